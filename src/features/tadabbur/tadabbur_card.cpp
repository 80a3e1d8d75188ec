/*
 * Shows tadabbur entries as cards and turns them into text and pictures for sharing. The list
 * makes one card per entry, or a message when there are none, and a card lays out all its parts in
 * its constructor. The heart on each card then follows the favourites object it was given, which
 * must outlive it. Copying and the picture share the helpers for the reference and source line,
 * which use a fixed language, so what leaves the app does not change with the interface language.
 */
#include "features/tadabbur/tadabbur_card.h"

#include "base/async.h"
#include "base/detail_joiner.h"
#include "features/content_status/content_ui.h"
#include "features/mushaf/surah_name.h"
#include "features/quran_topics/quran_verse_card.h"
#include "features/tadabbur/tadabbur_favorites.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/reader_selection.h"
#include "mushafcore/ui/verse_image.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "widgets/copy_text.h"
#include "widgets/quran_quoted_text.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_rounded_box.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QPointer>

namespace zorva {

namespace {

using namespace tadabbur_style;

// The boxes are given this function and not a finished colour, so the tint is worked out from
// whichever palette is passed in.
QColor tadabburPanelFill(const QPalette& context)
{
    return withOpacity(ZorvaScheme(context).primary, kPanelTint);
}

// Makes a round icon button without a parent; the layout it is added to gives it one. The tooltip
// also serves as the accessible name, since the button has no text. A caller that must change the
// icon later gets it through `view`, as the heart does; the copy and picture buttons leave it
// null.
QAbstractButton* tadabburAction(const QString& icon, const QString& tooltip, const QString& name,
                                ZorvaIconView** view = nullptr)
{
    auto* button = new ZorvaInkWell(kActionSize / 2.0);
    button->setObjectName(name);
    button->setFixedSize(kActionSize, kActionSize);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    const int iconSize = kActionSize * 3 / 5;
    auto* shown = new ZorvaIconView(icon, iconSize, button);
    shown->setColor(ZorvaScheme(button->palette()).hint);
    // Lets presses and releases go through the icon to the button under it.
    shown->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Half of the remaining space on each side centres the icon: a button of 40 would get an icon
    // of 24 placed at 8, 8.
    shown->move((kActionSize - iconSize) / 2, (kActionSize - iconSize) / 2);
    if (view)
        *view = shown;
    return button;
}

QuranQuotedText* tadabburQuoted(const QString& text, const ZorvaTextStyle& style, const QString& name)
{
    QuranQuotedText::Props props;
    props.text = text;
    props.style = style;
    props.textDirection = Qt::RightToLeft;
    auto* view = new QuranQuotedText(std::move(props));
    view->setObjectName(name);
    return view;
}

// The layout makes `content` a child of the panel, which then owns and deletes it.
QWidget* tadabburPanel(QWidget* content, const QString& name)
{
    auto* panel = new ZorvaRoundedBox(kPanelRadius, tadabburPanelFill);
    panel->setObjectName(name);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->addWidget(content);
    return panel;
}

} // namespace

QString tadabburSourceLine()
{
    return AppLocalizations::forLanguage(false).tadabburSourceLine();
}

// An entry from 5 to 5 takes the single form, one from 5 to 7 the form with both ends. Words and
// digits both follow `l10n` and not the interface, which lets tadabburArabicReference() ask for
// Arabic in an English window.
QString tadabburRangeLabel(const AppLocalizations& l10n, const TadabburEntry& entry)
{
    const bool arabic = l10n.localeName() == u"ar";
    if (entry.fromAyah == entry.toAyah)
        return fillIn(l10n.tadabburRangeOne(), {{u"ayah", arabicDigits(entry.fromAyah, arabic)}});
    return fillIn(l10n.tadabburRangeMany(),
                  {{u"from", arabicDigits(entry.fromAyah, arabic)}, {u"to", arabicDigits(entry.toAyah, arabic)}});
}

QString tadabburArabicReference(const TadabburEntry& entry)
{
    const QString range = tadabburRangeLabel(AppLocalizations::forLanguage(false), entry);
    const QString name = surahNameIn(QStringLiteral("ar"), entry.surah);
    // Without a surah name the range stands alone, with no separator in front of it.
    return name.isEmpty() ? range : name + detailJoiner(true) + range;
}

// The ayah comes first in its quotation marks with the reference on the next line, then the
// entry's text, then the source, with a blank line between these parts. A missing ayah and one of
// only spaces are treated alike: the text then starts with the reference.
QString tadabburCardText(const TadabburEntry& entry)
{
    const QString ayah = entry.ayahText.value_or(QString()).trimmed();
    QString text = ayah.isEmpty() ? tadabburArabicReference(entry)
                                  : QString(QuranQuotedText::kOpen) + ayah + QString(QuranQuotedText::kClose)
                                        + u'\n' + tadabburArabicReference(entry);
    text += QStringLiteral("\n\n") + entry.text.trimmed();
    text += QStringLiteral("\n\n") + tadabburSourceLine();
    return text;
}

// Looks an ayah up in the reader's Quran. It gives nothing when the surah is out of range, when
// the reader has no controller yet or when its model is not loaded, so callers must be ready for
// an empty answer at any time.
std::optional<QString> tadabburMushafAyah(int surah, int ayah)
{
    if (surah < 1 || !mushafcore::QuranCtrl::hasInstance())
        return std::nullopt;
    const mushafcore::QuranCtrl& quran = mushafcore::QuranCtrl::instance();
    if (!quran.isModelLoaded() || surah > int(quran.surahs().size()))
        return std::nullopt;
    // Surah 1 sits at index 0, hence the minus one. The ayah is found by its number and not by its
    // position, so an unknown number ends in nullopt instead of reading past the list.
    for (const mushafcore::AyahModel& model : quran.surahs()[size_t(surah - 1)].ayahs)
        if (model.numberInSurah == ayah)
            return model.text;
    return std::nullopt;
}

// --- the heart ---

TadabburFavoriteButton::TadabburFavoriteButton(TadabburEntry entry, TadabburFavorites& favorites, QWidget* parent)
    : QWidget(parent), m_entry(std::move(entry)), m_favorites(favorites)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The tooltip starts empty because follow(), called at the end of this constructor, sets it
    // together with the icon and the checked state.
    m_button = tadabburAction(QStringLiteral("favorite_border"), QString(), QStringLiteral("tadabburFavorite"), &m_icon);
    layout->addWidget(m_button);
    // The click only asks the favourites to change; the heart is redrawn by follow() when they
    // report the change.
    connect(m_button, &QAbstractButton::clicked, this, [this] {
        fireAndForget(m_favorites.toggle(m_entry), QStringLiteral("[tadabbur] favourite"));
    });
    // Every heart listens to the shared object, so a change made from another card or window shows
    // here too.
    connect(&m_favorites, &Observable::changed, this, &TadabburFavoriteButton::follow);
    follow();
}

bool TadabburFavoriteButton::selected() const
{
    return m_favorites.contains(m_entry);
}

void TadabburFavoriteButton::follow()
{
    const AppLocalizations& t = AppLocalizations::of();
    const bool on = selected();
    const ZorvaScheme scheme(palette());
    m_icon->setName(on ? QStringLiteral("favorite") : QStringLiteral("favorite_border"));
    m_icon->setColor(on ? scheme.error : scheme.hint);
    const QString tip = on ? t.tadabburRemoveFavorite() : t.tadabburAddFavorite();
    m_button->setToolTip(tip);
    m_button->setAccessibleName(tip);
    m_button->setCheckable(true);
    // A click flips a checkable button by itself, so the checked state is set again from the
    // favourites, along with the icon and the tooltip.
    m_button->setChecked(on);
}

// --- the card ---

TadabburCard::TadabburCard(TadabburEntry entry, bool showSurah, TadabburFavorites& favorites, QWidget* parent)
    : QWidget(parent), m_entry(std::move(entry))
{
    // `entry` has already been moved from, so everything in this body has to read m_entry.
    setObjectName(QStringLiteral("tadabburCard_") + m_entry.key());
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme(palette());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kCardPadding, 12, kCardPadding, kCardPadding);
    column->setSpacing(12);

    m_label = tadabburRangeLabel(t, m_entry);
    // A surah without a name in the interface language leaves the label as the range alone.
    if (showSurah) {
        const QString name = surahNameIn(content_ui::languageCode(), m_entry.surah);
        if (!name.isEmpty())
            m_label = name + detailJoiner(content_ui::languageCode() == u"ar") + m_label;
    }
    auto* header = new QHBoxLayout;
    header->setSpacing(4);
    auto* chip = new ZorvaRoundedBox(10, tadabburPanelFill);
    chip->setObjectName(QStringLiteral("tadabburLabel"));
    auto* chipLayout = new QHBoxLayout(chip);
    chipLayout->setContentsMargins(10, 3, 10, 3);
    ZorvaText* chipText = content_ui::text(m_label, ZorvaTextRole::LabelMedium, scheme.primary);
    chipText->setMaxLines(2);
    chipText->setOverflow(ZorvaTextOverflow::Ellipsis);
    chipLayout->addWidget(chipText);
    // With Maximum the chip may shrink but does not grow beyond its text, so the stretch after it
    // takes the free width and pushes the buttons to the far end.
    chip->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    header->addWidget(chip, 0, Qt::AlignVCenter);
    header->addStretch(1);
    m_favorite = new TadabburFavoriteButton(m_entry, favorites);
    header->addWidget(m_favorite);
    m_copy = tadabburAction(QStringLiteral("content_copy"), t.tadabburCopyCard(), QStringLiteral("tadabburCopy"));
    connect(m_copy, &QAbstractButton::clicked, this, &TadabburCard::copy);
    header->addWidget(m_copy);
    m_image = tadabburAction(QStringLiteral("image"), t.tadabburCardImage(), QStringLiteral("tadabburImage"));
    connect(m_image, &QAbstractButton::clicked, this, &TadabburCard::image);
    header->addWidget(m_image);
    column->addLayout(header);

    // The card's own words are Arabic whatever the interface language.
    auto* block = new QWidget;
    block->setLayoutDirection(Qt::RightToLeft);
    auto* blockColumn = new QVBoxLayout(block);
    blockColumn->setContentsMargins(0, 0, 0, 0);
    blockColumn->setSpacing(10);
    if (m_entry.ayahText) {
        ZorvaText* ayah = content_ui::text(m_entry.ayahText->trimmed(), ZorvaTextRole::BodyLarge);
        ayah->setTextStyle(ZorvaEduTheme::quranStyle(scheme.primary, kQuoteSize));
        ayah->setTextDirection(Qt::RightToLeft);
        ayah->setAlignment(Qt::AlignHCenter);
        blockColumn->addWidget(tadabburPanel(ayah, QStringLiteral("tadabburAyah")));
    }
    ZorvaTextStyle body = scheme.text(ZorvaTextRole::BodyLarge);
    body.height = kBodyHeight;
    // A waqfa is split into text, attribution and question, and a maani into word and meaning,
    // where the optional parts get a widget only if the parser found them. The other two kinds are
    // shown whole. There is no default branch, so a compiler can warn when a new kind is not
    // handled here.
    switch (m_entry.kind) {
    case TadabburKind::waqfa: {
        const TadabburWaqfa parts = TadabburWaqfa::parse(m_entry.text);
        blockColumn->addWidget(tadabburQuoted(parts.text, body, QStringLiteral("tadabburText")));
        if (parts.attribution) {
            ZorvaTextStyle strong = body;
            strong.weight = QFont::Bold;
            strong.color = scheme.primary;
            ZorvaText* source = content_ui::text(*parts.attribution, ZorvaTextRole::BodyLarge);
            source->setObjectName(QStringLiteral("tadabburAttribution"));
            source->setTextStyle(strong);
            source->setTextDirection(Qt::RightToLeft);
            blockColumn->addWidget(source);
        }
        if (parts.question) {
            ZorvaTextStyle asked = scheme.text(ZorvaTextRole::BodyMedium);
            asked.height = kQuestionHeight;
            blockColumn->addWidget(
                tadabburPanel(tadabburQuoted(*parts.question, asked, QStringLiteral("tadabburQuestionText")),
                              QStringLiteral("tadabburQuestion")));
        }
        break;
    }
    case TadabburKind::amal:
    case TadabburKind::tawjih:
        blockColumn->addWidget(tadabburQuoted(m_entry.text.trimmed(), body, QStringLiteral("tadabburText")));
        break;
    case TadabburKind::maani: {
        const TadabburMeaning parts = TadabburMeaning::parse(m_entry.text);
        if (parts.word) {
            // A role that gives no size above zero falls back to kWordFallbackSize. The step is
            // added in both cases, so a title of 16 gives 16 plus kWordStep.
            const double size = scheme.text(ZorvaTextRole::TitleMedium).size;
            ZorvaTextStyle wordStyle =
                ZorvaEduTheme::quranStyle(scheme.primary, (size > 0 ? size : kWordFallbackSize) + kWordStep);
            wordStyle.height = kQuestionHeight;
            ZorvaText* word = content_ui::text(*parts.word, ZorvaTextRole::TitleMedium);
            word->setObjectName(QStringLiteral("tadabburWord"));
            word->setTextStyle(wordStyle);
            word->setTextDirection(Qt::RightToLeft);
            blockColumn->addWidget(word);
        }
        blockColumn->addWidget(tadabburQuoted(parts.meaning, body, QStringLiteral("tadabburText")));
        break;
    }
    }
    // Stands after the switch, so cards of every kind end with the source.
    ZorvaText* source = content_ui::text(tadabburSourceLine(), ZorvaTextRole::BodySmall, scheme.hint);
    source->setObjectName(QStringLiteral("tadabburSource"));
    source->setTextDirection(Qt::RightToLeft);
    blockColumn->addWidget(source);
    column->addWidget(block);
}

void TadabburCard::copy()
{
    // The notice appears only if the clipboard took the text.
    if (SystemClipboard::writeOrLog(tadabburCardText(m_entry)))
        content_ui::notice(this, AppLocalizations::of().tadabburCopied());
}

void TadabburCard::image()
{
    // The entry's own ayah comes first. Without one the verse is gathered from the reader's Quran:
    // a range from 5 to 7 asks for 5, 6 and 7 and joins those it finds with spaces. Ayat that are
    // not found are left out, so the verse can still be empty when the dialog opens.
    QString verse = m_entry.ayahText.value_or(QString()).trimmed();
    if (verse.isEmpty()) {
        QStringList ayat;
        for (int ayah = m_entry.fromAyah; ayah <= m_entry.toAyah; ++ayah)
            if (const std::optional<QString> text = tadabburMushafAyah(m_entry.surah, ayah))
                ayat.append(*text);
        verse = ayat.join(u' ');
    }
    const std::vector<mushafcore::VerseShareEntry> entries{{verse, tadabburArabicReference(m_entry)}};
    mushafcore::showVerseImageDialog(this, entries,
                                     m_entry.text.trimmed() + QStringLiteral("\n\n") + tadabburSourceLine());
}

void TadabburCard::paintEvent(QPaintEvent*)
{
    // The palette is read at each paint, so the background and border follow a change of theme.
    const ZorvaScheme scheme(palette());
    content_ui::paintCard(*this, kCardRadius, scheme.surface, scheme.divider);
}

// --- the list ---

TadabburCardList::TadabburCardList(QList<TadabburEntry> entries, bool showSurah, TadabburFavorites& favorites,
                                   std::optional<QString> emptyText, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tadabburCardList"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The message takes the place of the scroll area, and the early return leaves m_cards empty.
    if (entries.isEmpty()) {
        auto* message = new ZorvaMessage(QStringLiteral("menu_book"),
                                         emptyText.value_or(AppLocalizations::of().tadabburNoCards()));
        message->setObjectName(QStringLiteral("tadabburEmpty"));
        layout->addWidget(message);
        return;
    }
    // quranStudyColumn() returns the scrolling widget and sets `column` to the layout inside it:
    // the cards go into the one, the other goes into this widget's layout.
    QVBoxLayout* column = nullptr;
    QWidget* scroll = quranStudyColumn(column, kCardGap);
    for (const TadabburEntry& entry : entries) {
        auto* card = new TadabburCard(entry, showSurah, favorites);
        m_cards.append(card);
        column->addWidget(card);
    }
    // Takes up the spare height, so that a few cards stay at the top instead of spreading over the
    // page.
    column->addStretch();
    layout->addWidget(scroll);
}

} // namespace zorva
