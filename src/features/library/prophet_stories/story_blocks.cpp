/*
 * Turns the blocks of a story into widgets, and an ayah block into its quotation, reference and
 * mushaf page. storyBlockView picks a branch by the kind of block, builds the widget with its text
 * at the reader's scale, and sets the direction at the end. For ayat it wraps a StoryAyahView,
 * which works out its text once through storyAyahText and passes the page to the caller's function
 * when clicked. The scale goes in while a view is built, so another text size calls for new views.
 */
#include "features/library/prophet_stories/story_blocks.h"

#include "base_ui/zorva_card.h"
#include "base/async.h"
#include "features/content_status/content_ui.h"
#include "features/seerah/seerah_screen.h"
#include "l10n/app_localizations.h"
#include "mushafcore/mushaf_print_manager.h"
#include "mushafcore/quran_models.h"
#include "mushafcore/ui/arabic_prose.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "utils/arabic_text.h"
#include "widgets/quran_quoted_text.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace zorva {

namespace {

// Size of quoted ayat at scale 1.0; at 1.6 it becomes 22 * 1.6 = 35.2.
constexpr double kStoryAyahSize = 22;
// Line height of prose. It is not multiplied by the scale, because storyScaled changes the size
// alone.
constexpr double kStoryProseHeight = 1.9;

// Takes the style by value, so the caller's copy stays as it was. Scaling a style twice would
// multiply the factors.
ZorvaTextStyle storyScaled(ZorvaTextStyle style, double scale)
{
    style.size *= scale;
    return style;
}

// A text in a role of the scheme at the reader's size.
ZorvaText* storyScaledText(const QString& text, ZorvaTextRole role, std::optional<QColor> colour, double scale)
{
    ZorvaText* shown = content_ui::text(text, role, colour);
    // The style is read back from the finished text, so the role's font and colour stay and the
    // size alone changes.
    shown->setTextStyle(storyScaled(shown->textStyle(), scale));
    return shown;
}

ZorvaTextStyle storyProseStyle(double scale)
{
    ZorvaTextStyle style = ZorvaScheme(qApp->palette()).text(ZorvaTextRole::BodyLarge);
    style.height = kStoryProseHeight;
    return storyScaled(style, scale);
}

// Justified prose whose quotations take the Quran style and are never stretched.
QWidget* storyProse(const QString& text, const ZorvaTextStyle& style, Qt::LayoutDirection direction)
{
    // Derived from the prose style, which is already scaled, so quotations grow with the text
    // around them.
    const ZorvaTextStyle quoted = QuranQuotedText::ayahStyle(nullptr, style);
    std::vector<mushafcore::ProseRun> runs;
    for (const ZorvaTextSpan& span : QuranQuotedText::spans(text, quoted)) {
        // A span without a style of its own is plain prose. A style without a valid colour takes
        // the prose colour, so a run is not given an invalid one.
        const ZorvaTextStyle& chosen = span.style ? *span.style : style;
        runs.push_back({span.text, chosen.font(), chosen.color.isValid() ? chosen.color : style.color});
    }
    mushafcore::ArabicProse::Options options;
    options.font = style.font();
    options.color = style.color;
    options.direction = direction;
    options.lineSpacing = style.lineSpacing();
    // Justifying widens words to fill a line; the words listed here, the quoted ones among them,
    // keep their natural shape.
    options.neverStretched = QStringList{mushafcore::ArabicProse::kProphetName} + QuranQuotedText::quotedWords(text);
    auto* prose = new mushafcore::ArabicProse(runs, options);
    prose->setObjectName(QStringLiteral("storyProse"));
    // The whole text as one string, for assistive tools, since the prose is handed over as
    // separate runs.
    prose->setAccessibleName(text);
    return prose;
}

// Puts a small lead, such as a badge or a bullet, beside a body that takes the remaining width.
// The lead is held at the top, so it stays by the first line when the body wraps.
QWidget* storyRow(QWidget* lead, QWidget* body, int spacing = 10)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->addWidget(lead, 0, Qt::AlignTop);
    layout->addWidget(body, 1);
    return row;
}

// Sets content beside a coloured strip. Headings pass no tint and get no padding; hadiths pass one
// and get room inside the filled card, so the text does not touch its edge.
QWidget* storyBarred(QWidget* content, const QColor& bar, std::optional<QColor> tint)
{
    auto* card = new ZorvaCard(ZorvaCard::Look{
        .radius = 10, .fill = tint ? ZorvaCard::fixed(*tint) : ZorvaCard::Colour{}});
    auto* layout = new QHBoxLayout(card);
    // No margin on the strip's side, so the bar sits right at the edge of the card.
    layout->setContentsMargins(0, 0, tint ? 12 : 0, 0);
    layout->setSpacing(12);
    auto* strip = new ZorvaCard(ZorvaCard::Look{.radius = 2, .fill = ZorvaCard::fixed(bar)});
    strip->setFixedWidth(4);
    layout->addWidget(strip);
    auto* inner = new QVBoxLayout;
    inner->setContentsMargins(0, tint ? 10 : 0, 0, tint ? 10 : 0);
    inner->addWidget(content);
    // The stretch gives the content all the width left by the 4 pixel strip.
    layout->addLayout(inner, 1);
    return card;
}

} // namespace

// The reference is filled in every case; the quotation and the page only when the whole range is
// there. Callers take an empty quotation as "unavailable". Surah and ayah numbers count from 1,
// and from must not be above to.
StoryAyahText storyAyahText(const AyahBlock& block, const std::vector<mushafcore::SurahModel>& surahs)
{
    StoryAyahText out;
    // Surahs are found by position, so surah 2 needs at least two entries. An empty list, as
    // before the Quran is loaded, holds none.
    const bool held = int(surahs.size()) >= block.surah;
    const QString range = block.from == block.to ? QString::number(block.from)
                                                 : QString::number(block.from) + u'–' + QString::number(block.to);
    const QString surahName = held ? ArabicText::stripDiacritics(surahs[size_t(block.surah - 1)].name)
                                   : QString::number(block.surah);
    // For surah 2, ayat 1 to 5, this gives the name without vowel marks, a colon and ١–٥, all in
    // square brackets.
    out.reference = u'[' + surahName + QStringLiteral(": ") + shapeArabicDigits(range) + u']';
    if (!held)
        return out;
    const mushafcore::SurahModel& surah = surahs[size_t(block.surah - 1)];
    // A range that runs past the end is not cut short: 6 to 9 in a surah of 7 ayat gives no
    // quotation at all.
    if (int(surah.ayahs.size()) < block.to)
        return out;
    QStringList pieces;
    for (int i = block.from; i <= block.to; ++i) {
        const mushafcore::AyahModel& ayah = surah.ayahs[size_t(i - 1)];
        // Stored text may have spaces at its ends; trimming leaves exactly one before each ayah's
        // number.
        pieces << ayah.text.trimmed() + QStringLiteral(" ﴿") + arabicDigits(ayah.numberInSurah, true) + u'﴾';
    }
    out.quotation = pieces.join(u' ');
    // A range opens at the page of its first ayah, even if it runs on to later pages.
    const mushafcore::AyahModel& first = surah.ayahs[size_t(block.from - 1)];
    out.page = mushafcore::Mushaf1405::instance().pageOf(first.number, first.storedPage);
    // Without a usable page from the print, the page stored with the ayah is used.
    if (out.page <= 0)
        out.page = first.storedPage;
    return out;
}

// Works out m_text at the start and does not keep the surahs, so the list need not outlive the
// view. The parts built below depend on that result: a quotation or a note, and a book icon if the
// view opens.
StoryAyahView::StoryAyahView(const AyahBlock& block, const std::vector<mushafcore::SurahModel>& surahs, double scale,
                             std::function<void(int page)> openAt, QWidget* parent)
    : QWidget(parent), m_text(storyAyahText(block, surahs)), m_openAt(std::move(openAt))
{
    setObjectName(QStringLiteral("storyAyah"));
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme(qApp->palette());
    const QColor gold = ZorvaEduTheme::goldOn(qApp->palette());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(8);
    if (!m_text.quotation.isEmpty()) {
        auto* quote = new ZorvaText(m_text.quotation, storyScaled(ZorvaEduTheme::quranStyle(scheme.text(ZorvaTextRole::BodyLarge).color,
                                                                                              kStoryAyahSize), scale));
        quote->setObjectName(QStringLiteral("storyAyahText"));
        quote->setAlignment(Qt::AlignHCenter);
        // Quotation and reference are Arabic in every language, so their direction is set here and
        // does not follow the page's.
        quote->setLayoutDirection(Qt::RightToLeft);
        column->addWidget(quote);
    } else {
        ZorvaText* none = storyScaledText(t.storyAyahUnavailable(), ZorvaTextRole::BodyMedium, scheme.hint, scale);
        none->setObjectName(QStringLiteral("storyAyahUnavailable"));
        none->setAlignment(Qt::AlignHCenter);
        column->addWidget(none);
    }
    auto* referenceRow = new QHBoxLayout;
    referenceRow->setSpacing(6);
    // This stretch and the one after the icon keep the reference and the icon together in the
    // middle.
    referenceRow->addStretch(1);
    ZorvaText* reference = content_ui::text(m_text.reference, ZorvaTextRole::LabelLarge, gold);
    ZorvaTextStyle bold = storyScaled(reference->textStyle(), scale);
    bold.weight = int(QFont::Bold);
    reference->setTextStyle(bold);
    reference->setObjectName(QStringLiteral("storyAyahReference"));
    reference->setLayoutDirection(Qt::RightToLeft);
    referenceRow->addWidget(reference);
    // The icon, the tooltip and the hand cursor promise a click, so they appear under the same
    // condition that mouseReleaseEvent checks.
    if (opens()) {
        auto* book = new ZorvaIconView(QStringLiteral("menu_book"), 18);
        book->setObjectName(QStringLiteral("storyAyahBook"));
        book->setColor(gold);
        referenceRow->addWidget(book);
        setToolTip(t.storyOpensMushaf());
        setCursor(Qt::PointingHandCursor);
    }
    referenceRow->addStretch(1);
    column->addLayout(referenceRow);
    // Lets clicks on the text or icon reach the view itself, so its whole area acts as one button.
    // It has to come after addLayout: the widgets of the reference row become children of the view
    // only then, and findChildren would miss them earlier.
    for (QWidget* part : findChildren<QWidget*>())
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void StoryAyahView::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // Qt sends the release to the widget that was pressed, even when the pointer has left it; the
    // rect test lets a reader cancel by dragging away. m_openAt may be empty, and calling an empty
    // std::function would throw.
    if (event->button() == Qt::LeftButton && opens() && rect().contains(event->position().toPoint()) && m_openAt)
        m_openAt(m_text.page);
}

// Builds the view of one block, without a parent; the caller takes it over by placing it in a
// layout. surahs and openMushafAt matter to ayah blocks only.
QWidget* storyBlockView(const StoryBlock& block, const std::vector<mushafcore::SurahModel>& surahs, double scale,
                        Qt::LayoutDirection direction, std::function<void(int page)> openMushafAt)
{
    const ZorvaScheme scheme(qApp->palette());
    const QColor primary = ZorvaEduTheme::emeraldOn(qApp->palette());
    QWidget* view = nullptr;
    if (const auto* heading = std::get_if<HeadingBlock>(&block)) {
        ZorvaTextStyle style = storyScaled(scheme.text(ZorvaTextRole::TitleLarge), scale);
        // Weight, colour and line height are set on a copy of the role's style, so other titles
        // are not affected.
        style.weight = int(QFont::ExtraBold);
        style.color = primary;
        style.height = 1.5;
        auto* text = new ZorvaText(heading->text, style);
        text->setObjectName(QStringLiteral("storyHeading"));
        // The visible style alone would not tell assistive tools that this text is a heading.
        text->setAccessibleDescription(QStringLiteral("heading"));
        auto* box = new QWidget;
        auto* layout = new QVBoxLayout(box);
        // More room above than below ties the heading to the text that follows it.
        layout->setContentsMargins(0, 18, 0, 4);
        layout->addWidget(storyBarred(text, ZorvaEduTheme::goldOn(qApp->palette()), std::nullopt));
        view = box;
    } else if (const auto* para = std::get_if<ParaBlock>(&block)) {
        view = storyProse(para->text, storyProseStyle(scale), direction);
    } else if (const auto* ayah = std::get_if<AyahBlock>(&block)) {
        auto* card = new ZorvaCard(ZorvaCard::Look{
            .radius = 12, .fill = [](const QPalette& p) { return withOpacity(ZorvaEduTheme::goldOn(p), 0.08); }});
        auto* layout = new QVBoxLayout(card);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new StoryAyahView(*ayah, surahs, scale, std::move(openMushafAt)));
        view = card;
    } else if (const auto* hadith = std::get_if<HadithBlock>(&block)) {
        auto* inside = new QWidget;
        auto* column = new QVBoxLayout(inside);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        ZorvaTextStyle style = storyProseStyle(scale);
        // Set after the shared prose style is made, so a hadith differs from a paragraph in weight
        // alone.
        style.weight = int(QFont::DemiBold);
        column->addWidget(storyProse(hadith->text, style, direction));
        // Source and grade are each optional. A hadith with source "s" and an empty grade gets the
        // row without a chip, and one with neither gets no row, so no empty gap is left below the
        // text.
        if (!hadith->source.isEmpty() || !hadith->grade.isEmpty()) {
            auto* row = new QHBoxLayout;
            row->setSpacing(8);
            if (!hadith->source.isEmpty()) {
                ZorvaText* source = storyScaledText(hadith->source, ZorvaTextRole::BodySmall, scheme.hint, scale);
                source->setObjectName(QStringLiteral("storyHadithSource"));
                row->addWidget(source, 0);
            }
            if (!hadith->grade.isEmpty()) {
                const QColor success = ZorvaEduTheme::successOn(qApp->palette());
                auto* chip = new ZorvaCard(ZorvaCard::Look{.radius = 12, .fill = ZorvaCard::fixed(withOpacity(success, 0.14))});
                chip->setObjectName(QStringLiteral("storyHadithGrade"));
                auto* chipRow = new QHBoxLayout(chip);
                chipRow->setContentsMargins(10, 2, 10, 2);
                chipRow->addWidget(storyScaledText(hadith->grade, ZorvaTextRole::LabelMedium, success, scale));
                row->addWidget(chip, 0);
            }
            // Takes up the spare width, so source and chip stay together at the start of the row.
            row->addStretch(1);
            column->addLayout(row);
        }
        view = storyBarred(inside, primary, withOpacity(primary, 0.06));
        view->setObjectName(QStringLiteral("storyHadith"));
    } else if (const auto* lessons = std::get_if<LessonsBlock>(&block)) {
        auto* box = new QWidget;
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        // Lessons are numbered from 1 in list order; item 0 gets ١. Its text goes through the same
        // prose as paragraphs, so quotations inside lessons are styled as well.
        for (int i = 0; i < lessons->items.size(); ++i) {
            auto* badge = new ZorvaCard(ZorvaCard::Look{.radius = 12, .fill = ZorvaCard::fixed(withOpacity(primary, 0.14))});
            auto* badgeRow = new QHBoxLayout(badge);
            badgeRow->setContentsMargins(10, 2, 10, 2);
            // Lesson numbers are Arabic-Indic in every language.
            ZorvaText* number = storyScaledText(arabicDigits(i + 1, true), ZorvaTextRole::LabelLarge, primary, scale);
            number->setObjectName(QStringLiteral("storyLessonNumber"));
            badgeRow->addWidget(number);
            column->addWidget(storyRow(badge, storyProse(lessons->items[i], storyProseStyle(scale), direction)));
        }
        view = box;
    } else if (const auto* sources = std::get_if<SourcesBlock>(&block)) {
        auto* box = new QWidget;
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        // One style for the bullet and the item, so that both keep the same size and line height.
        ZorvaTextStyle small = storyScaled(scheme.text(ZorvaTextRole::BodySmall), scale);
        small.color = scheme.hint;
        small.height = 1.7;
        for (const QString& item : sources->items) {
            auto* line = new ZorvaText(item, small);
            line->setObjectName(QStringLiteral("storySource"));
            column->addWidget(storyRow(new ZorvaText(QStringLiteral("•"), small), line, 6));
        }
        // The key is tested in the condition itself, so a feature block with another key falls
        // through to the last branch.
        view = box;
    } else if (const auto* feature = std::get_if<FeatureBlock>(&block); feature && feature->key == u"prophet_seerah_events") {
        // The one feature a story links to: the sirah, opened from this story.
        auto* link = new ZorvaButton(ZorvaButton::Kind::Outlined, feature->label, QStringLiteral("open_in_new"));
        link->setObjectName(QStringLiteral("storyFeature"));
        // The link is both the context and the captured pointer: the connection ends with the
        // button, so the function cannot run on one that is gone. The click does not wait for the
        // opening, which goes on as a task of its own.
        QObject::connect(link, &QAbstractButton::clicked, link,
                         [link] { fireAndForget(openSeerah(link), QStringLiteral("story: open the sirah")); });
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(link);
        line->addStretch(1);
        view = row;
    } else {
        // A link to a feature this program does not have takes no space.
        auto* none = new QWidget;
        none->setObjectName(QStringLiteral("storyFeature"));
        // A widget of height 0 and not a null pointer, because view is used right below and
        // callers add the result to a layout.
        none->setFixedHeight(0);
        view = none;
    }
    // Set on the outermost widget, from where Qt passes it on to children without a direction of
    // their own. The ayah quotation and reference set theirs and stay right to left.
    view->setLayoutDirection(direction);
    return view;
}

} // namespace zorva
