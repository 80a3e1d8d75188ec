/*
 * Shows the occasions of revelation on two pages: a list of the surahs with their report counts,
 * and the reports of one surah as cards. The first page loads the book together with the verse
 * index, then gives each row its surah's reports and the index, so the second page has nothing to
 * load. Every load has an attempt number, and one that finishes late or after its screen is gone
 * changes nothing. Report text is parsed into paragraphs of runs, which become either grading rows
 * or selectable rich text, right to left in any interface language.
 */
#include "features/asbab/asbab_screen.h"

#include "base/async.h"
#include "base/log.h"
#include "content/content_root.h"
#include "features/content_status/content_missing.h"
#include "features/content_status/content_ui.h"
#include "features/mushaf/mushaf_screen.h"
#include "features/mushaf/surah_name.h"
#include "features/quran_topics/quran_study_page.h"
#include "features/quran_topics/quran_verse_card.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_number_badge.h"
#include "widgets/zorva_rounded_box.h"
#include "widgets/zorva_selectable_text.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QAccessible>
#include <algorithm>
#include <QBoxLayout>
#include <QPointer>

namespace zorva {

namespace {

// The list runs from 1 through this number, so surahs without a report get a row too.
constexpr int kAsbabSurahs = 114;
constexpr int kAsbabRowHeight = 60;
constexpr double kAsbabRowRadius = 12;
constexpr double kAsbabCardRadius = 16;
constexpr int kAsbabCardGap = 16;
constexpr double kAsbabTint = 0.08;
constexpr double kAsbabQuoteSize = 22;
constexpr double kAsbabBodyHeight = 1.9;

// Handed to the rounded boxes as a function instead of a finished colour, so that the tint is
// derived from a palette when a box asks for it.
QColor asbabTint(const QPalette& context)
{
    return withOpacity(ZorvaScheme(context).primary, kAsbabTint);
}

// A small rounded label in the primary colour.
QWidget* asbabChip(const QString& text, const QString& name)
{
    auto* chip = new ZorvaRoundedBox(10, asbabTint);
    chip->setObjectName(name);
    auto* layout = new QHBoxLayout(chip);
    layout->setContentsMargins(10, 3, 10, 3);
    const ZorvaScheme scheme(chip->palette());
    layout->addWidget(content_ui::text(text, ZorvaTextRole::LabelMedium, scheme.primary));
    // The chip also sits inside the tappable surah row; without this it could take the click meant
    // for the row.
    chip->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Fixed both ways, so a layout with room to spare does not stretch the chip beyond its text
    // and margins.
    chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return chip;
}

// One surah in the list. With a count of 0 the title is dimmed and the chip left out, but the row
// can still be tapped and leads to a page saying there are no reports.
class AsbabSurahRow : public ZorvaInkWell {
public:
    AsbabSurahRow(int surah, int count, std::function<void()> onTap) : ZorvaInkWell(kAsbabRowRadius)
    {
        setObjectName(QStringLiteral("asbabSurah_") + QString::number(surah));
        setMinimumHeight(kAsbabRowHeight);
        const ZorvaScheme scheme(palette());
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 8, 12, 8);
        row->setSpacing(12);
        row->addWidget(new ZorvaNumberBadge(content_ui::number(surah)));
        const QString name = surahNameIn(content_ui::languageCode(), surah);
        ZorvaText* title = content_ui::text(name, ZorvaTextRole::TitleMedium);
        if (count == 0) {
            ZorvaTextStyle muted = scheme.text(ZorvaTextRole::TitleMedium);
            muted.color = scheme.hint;
            title->setTextStyle(muted);
        }
        title->setMaxLines(1);
        title->setOverflow(ZorvaTextOverflow::Ellipsis);
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The title takes the spare width, which pushes the chip and chevron to the far end; a
        // name too long for what is left is cut with an ellipsis.
        row->addWidget(title, 1, Qt::AlignVCenter);
        if (count > 0)
            row->addWidget(asbabChip(content_ui::number(count), QStringLiteral("asbabCount")), 0, Qt::AlignVCenter);
        auto* chevron = new ZorvaIconView(QStringLiteral("chevron_right"), 22);
        chevron->setMirroredInRightToLeft(true);
        chevron->setColor(scheme.hint);
        chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(chevron);
        // The count is shown in a separate chip, so it is added to the row's spoken name: a surah
        // with 3 reports reads as its name, a comma and 3, one without reports as the name alone.
        setAccessibleName(count > 0 ? name + QStringLiteral(", ") + content_ui::number(count) : name);
        connect(this, &QAbstractButton::clicked, this, std::move(onTap));
    }
};

QWidget* asbabSourceNote()
{
    auto* box = new ZorvaRoundedBox(12, asbabTint);
    box->setObjectName(QStringLiteral("asbabSourceNote"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(10);
    auto* book = new ZorvaIconView(QStringLiteral("menu_book"), 22);
    book->setColor(ZorvaScheme(box->palette()).primary);
    row->addWidget(book, 0, Qt::AlignTop);
    row->addWidget(content_ui::text(AppLocalizations::of().asbabSourceNote(), ZorvaTextRole::BodyMedium), 1);
    return box;
}

// One paragraph of a report: a grading row when every run is a grading note, else
// rich text with quotations and bold runs.
QWidget* asbabParagraph(const AsbabParagraph& paragraph, const ZorvaScheme& scheme)
{
    // A single run that is not a grading note sends the whole paragraph to the rich text below,
    // where its grading runs look like plain text unless they are also quotations or bold. all_of
    // is true for an empty list, so a paragraph without runs would count as grading.
    const bool grading =
        std::all_of(paragraph.cbegin(), paragraph.cend(), [](const AsbabRun& run) { return run.grade; });
    if (grading) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("asbabGrade"));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        auto* verified = new ZorvaIconView(QStringLiteral("verified"), 18);
        verified->setColor(scheme.primary);
        layout->addWidget(verified, 0, Qt::AlignTop);
        // Runs are joined with nothing between them, since any spacing is part of their text;
        // trimming affects just the two ends of the result.
        QString joined;
        for (const AsbabRun& run : paragraph)
            joined += run.text;
        ZorvaText* text = content_ui::text(joined.trimmed(), ZorvaTextRole::BodySmall, scheme.primary);
        text->setTextDirection(Qt::RightToLeft);
        layout->addWidget(text, 1);
        return row;
    }
    ZorvaTextStyle body = scheme.text(ZorvaTextRole::BodyLarge);
    body.height = kAsbabBodyHeight;
    QList<ZorvaTextSpan> spans;
    for (const AsbabRun& run : paragraph) {
        ZorvaTextStyle style = body;
        style.height.reset(); // the paragraph's line height
        // Quotation is tested before bold, so a run that is both gets the primary colour as well
        // as the weight.
        if (run.quran) {
            style.color = scheme.primary;
            style.weight = QFont::Bold;
        } else if (run.strong) {
            style.weight = QFont::Bold;
        }
        spans.append(ZorvaTextSpan{run.text, style});
    }
    // Selectable, so a reader can copy a report.
    auto* text = new ZorvaSelectableText;
    text->setObjectName(QStringLiteral("asbabParagraph"));
    text->setContent(spans, body);
    text->setTextDirection(Qt::RightToLeft);
    // Sized to the whole report; a scroll bar would only show rounding.
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return text;
}

// One report: the ayah chip, the verse it concerns and the text. The verse may be null, and then
// the quotation and the button to the mushaf are left out while the chip and the report still
// appear.
class AsbabNarrationCard : public QWidget {
public:
    AsbabNarrationCard(const AsbabNarration& narration, const QuizVerse* verse, StudyMushafOpener openMushaf)
    {
        setObjectName(QStringLiteral("asbabNarration_") + QString::number(narration.ayah));
        const ZorvaScheme scheme(palette());
        const AppLocalizations& t = AppLocalizations::of();
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(16, 12, 16, 16);
        column->setSpacing(12);
        auto* header = new QHBoxLayout;
        header->addWidget(asbabChip(fillIn(t.asbabVerseChip(), {{u"ayah", content_ui::number(narration.ayah)}}),
                                    QStringLiteral("asbabVerseChip")));
        header->addStretch();
        if (verse) {
            auto* show = new ZorvaButton(ZorvaButton::Kind::Text, t.quranStudyShowInMushaf(), QStringLiteral("open_in_new"));
            show->setObjectName(QStringLiteral("asbabShowInMushaf"));
            // The page number is copied because the click comes long after this constructor, and
            // the surah page does not keep the verse index that owns the verse.
            const int page = verse->page;
            connect(show, &QAbstractButton::clicked, this, [this, page, openMushaf] {
                // The opener may be empty, in which case the click does nothing. Opening is a
                // coroutine, so it is started without waiting and given a label to identify it.
                if (openMushaf)
                    fireAndForget(openMushaf(this, page), QStringLiteral("asbab: open the mushaf"));
            });
            header->addWidget(show);
        }
        column->addLayout(header);
        auto* text = new QWidget;
        // Set on the container because child widgets inherit it: in a left-to-right interface the
        // icon of a grading row still stands to the right of its text. The card's header lies
        // outside and follows the interface.
        text->setLayoutDirection(Qt::RightToLeft);
        auto* textColumn = new QVBoxLayout(text);
        textColumn->setContentsMargins(0, 0, 0, 0);
        textColumn->setSpacing(10);
        if (verse) {
            auto* quote = new ZorvaRoundedBox(12, asbabTint);
            quote->setObjectName(QStringLiteral("asbabQuote"));
            auto* quoteLayout = new QVBoxLayout(quote);
            quoteLayout->setContentsMargins(14, 10, 14, 10);
            quoteLayout->addWidget(quranStudyAyah(verse->text, scheme.primary, kAsbabQuoteSize));
            textColumn->addWidget(quote);
        }
        for (const AsbabParagraph& paragraph : parseAsbabHtml(narration.text))
            textColumn->addWidget(asbabParagraph(paragraph, scheme));
        column->addWidget(text);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ZorvaScheme scheme(palette());
        content_ui::paintCard(*this, kAsbabCardRadius, scheme.surface, scheme.divider);
    }
};

} // namespace

// Collects what the screen needs from the running application. The screen takes these as a struct,
// so other sources can be passed to its constructor instead.
AsbabServices AsbabServices::app(const QWidget* context)
{
    AsbabServices services;
    // With no content root handed down to the context this is null, which load turns into a
    // failure message instead of reading through it.
    services.root = handedDown<ContentRoot*>(context).value_or(nullptr);
    services.service = &AsbabService::instance();
    // A function, not a ready index, so that a retry asks for the verses again.
    services.verses = [] { return QuranVerseIndex::shared(); };
    services.openMushaf = [](QWidget* from, int page) { return zorva::openMushaf(from, page); };
    return services;
}

AsbabScreen::AsbabScreen(AsbabServices services, QWidget* parent) : QWidget(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("asbabScreen"));
    auto* screen = new QVBoxLayout(this);
    screen->setContentsMargins(0, 0, 0, 0);
    screen->setSpacing(0);
    screen->addWidget(content_ui::pageBar(this, AppLocalizations::of().featAsbabNuzulTitle()));
    auto* holder = new QVBoxLayout;
    screen->addLayout(holder, 1);
    m_holder = QuranStudyBody(holder);
    // Has to come last: load puts the busy view into m_holder before it first waits, so the holder
    // must already be in place.
    retry();
}

void AsbabScreen::retry()
{
    // Raising the number makes any load still running out of date. If attempt 1 is waiting when a
    // retry starts attempt 2, attempt 1 finds 1 != 2 on its return and leaves the page alone.
    fireAndForget(load(++m_attempt), QStringLiteral("asbab: load"));
}

// Swaps the view and records the state before it signals, so a receiver of bodyChanged finds both
// up to date.
void AsbabScreen::setBody(Body body, QWidget* content)
{
    m_holder.replace(content);
    m_body = body;
    emit bodyChanged();
}

// Loads the book and the verses and chooses the body to show. Failures end up as a view with a way
// to retry, not as an error passed to the caller.
QCoro::Task<> AsbabScreen::load(int attempt)
{
    // The screen can be closed while the load is suspended; this pointer turns null then, where a
    // bare this would dangle.
    QPointer<AsbabScreen> self(this);
    setBody(Body::loading, quranStudyBusy());
    QuranStudyLoad<std::shared_ptr<const AsbabBySurah>> loaded;
    if (!m_services.root || !m_services.service || !m_services.verses) {
        loaded.failure = QStringLiteral("the content root is not there");
    } else {
        QCoro::Task<QuranStudyLoad<std::shared_ptr<const AsbabBySurah>>> loading =
            awaitWithVerses(m_services.service->load(*m_services.root), m_services.verses());
        loaded = co_await std::move(loading);
    }
    // The pointer is tested first because m_attempt is itself a member and cannot be read once the
    // screen is gone.
    if (!self || attempt != m_attempt)
        co_return;
    // A missing book counts as failure even without a message. A missing verse index is not tested
    // for here, since the surah page can do without it.
    if (!loaded.failure.isEmpty() || !loaded.content) {
        logLine(QStringLiteral("asbab: not loaded: ") + loaded.failure);
        m_failure = loaded.failure;
        // A book that is simply not there is brought by a pack, which a retry cannot do.
        if (m_services.root
            && contentProblem(*m_services.root, {QString::fromLatin1(AsbabService::kContentId)})
                == ContentProblem::notInstalled) {
            setBody(Body::failed, new ContentNotInstalledView(AppLocalizations::of().featAsbabNuzulTitle(),
                                                              m_services.root->registry(), [this] { retry(); }));
            co_return;
        }
        auto* message = new ZorvaMessage(QStringLiteral("error_outline"), AppLocalizations::of().asbabLoadFailed(),
                                         AppLocalizations::of().quranStudyTryAgain(), [this] { retry(); });
        message->setObjectName(QStringLiteral("asbabLoadFailed"));
        setBody(Body::failed, message);
        co_return;
    }
    m_failure.clear();
    const std::shared_ptr<const AsbabBySurah> bySurah = loaded.content;
    const VerseIndexPtr verses = loaded.verses;
    QVBoxLayout* column = nullptr;
    QWidget* list = quranStudyColumn(column, 6);
    column->addWidget(asbabSourceNote());
    for (int surah = 1; surah <= kAsbabSurahs; ++surah) {
        // A surah the book has no entry for yields an empty list, hence a count of 0 and a dimmed
        // row.
        const QList<AsbabNarration> narrations = bySurah->value(surah);
        const StudyMushafOpener open = m_services.openMushaf;
        // The handler holds its own copies of the reports, the index pointer and the opener, so a
        // tap does not depend on the local variables of this load.
        column->addWidget(new AsbabSurahRow(surah, int(narrations.size()), [this, narrations, surah, verses, open] {
            fireAndForget(openAsbabSurah(this, narrations, surah, verses, open), QStringLiteral("asbab: surah"));
        }));
    }
    // Takes up the height left over, so the rows stay together at the top.
    column->addStretch();
    setBody(Body::loaded, list);
}

// Shows the reports of one surah from data already loaded. An empty list gives a message instead
// of cards.
AsbabSurahScreen::AsbabSurahScreen(QList<AsbabNarration> narrations, int surah, VerseIndexPtr verses,
                                   StudyMushafOpener openMushaf, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("asbabSurahScreen"));
    auto* screen = new QVBoxLayout(this);
    screen->setContentsMargins(0, 0, 0, 0);
    screen->setSpacing(0);
    screen->addWidget(content_ui::pageBar(this, surahNameIn(content_ui::languageCode(), surah)));
    if (narrations.isEmpty()) {
        auto* message = new ZorvaMessage(QStringLiteral("info"), AppLocalizations::of().asbabNoneInSurah());
        message->setObjectName(QStringLiteral("asbabNone"));
        screen->addWidget(message, 1);
        // The message is on the page from the start and takes no focus, so an alert is raised for
        // screen readers to announce it.
        QAccessibleEvent live(message, QAccessible::Alert);
        QAccessible::updateAccessibility(&live);
        return;
    }
    QVBoxLayout* column = nullptr;
    screen->addWidget(quranStudyColumn(column, kAsbabCardGap), 1);
    for (const AsbabNarration& narration : narrations) {
        // The index may be null; the card then gets no verse and shows the report alone.
        const QuizVerse* verse = verses ? verses->verse(surah, narration.ayah) : nullptr;
        column->addWidget(new AsbabNarrationCard(narration, verse, openMushaf));
    }
    column->addStretch();
}

// The services are looked up from the context that opens the page, because the new screen has no
// parent yet through which a content root could be found.
QCoro::Task<> openAsbab(QWidget* context)
{
    co_await pushQuranStudyPage(context, new AsbabScreen(AsbabServices::app(context)), QStringLiteral("asbab_nuzul"));
}

// Everything but the context is taken by value, so the coroutine owns its data and the caller's
// copies may go away while it is suspended. Surah 2 is pushed under the name asbab_nuzul/2.
QCoro::Task<> openAsbabSurah(QWidget* context, QList<AsbabNarration> narrations, int surahNumber,
                             VerseIndexPtr verses, StudyMushafOpener openMushaf)
{
    co_await pushQuranStudyPage(context,
                           new AsbabSurahScreen(std::move(narrations), surahNumber, std::move(verses),
                                                std::move(openMushaf)),
                           QStringLiteral("asbab_nuzul/") + QString::number(surahNumber));
}

} // namespace zorva
