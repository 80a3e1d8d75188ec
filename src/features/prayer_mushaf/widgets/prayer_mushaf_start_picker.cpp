/*
 * Asks for a starting point, either a surah with an optional ayah number or a page, and turns it
 * into one ayah's unique number. User input changes the mode, the surah or a field's text, and
 * refresh() then brings the visible row, the range hint and the error line into step with that
 * state. submit() runs resolve(); a number found ends the dialog, while a failure marks the input
 * invalid and leaves the dialog open. The page table is fetched once, on first need, so page mode
 * has to pass through ensurePages() before its range or its lookup is used.
 * showPrayerMushafStartPicker() wraps all this in a coroutine that gives the caller the number or
 * nothing.
 */
#include "features/prayer_mushaf/widgets/prayer_mushaf_start_picker.h"

#include "base_ui/zorva_dialog.h"
#include "features/content_status/content_ui.h"
#include "features/mushaf/surah_name.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "utils/arabic_digits.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include "mushafcore/quran_ctrl.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace zorva {

namespace {

constexpr int kPickerGap = 12;
constexpr int kPickerMenuHeight = 360;

// The label is made without a parent; the layout it is added to gives it one. The context supplies
// the scheme for its text style.
ZorvaText* pickerText(const QString& text, ZorvaTextRole role, const QWidget& context)
{
    return new ZorvaText(text, ZorvaScheme::of(context).text(role));
}

QLineEdit* pickerNumberField(const QString& name)
{
    auto* field = new QLineEdit;
    field->setObjectName(name);
    // The pattern accepts ASCII, Arabic-Indic and extended Arabic-Indic digits, the same three
    // sets that parsePrayerMushafNumber() reads. The star lets the field be empty, which the ayah
    // field needs because empty has a meaning there.
    field->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9\u0660-\u0669\u06F0-\u06F9]*")), field));
    field->setInputMethodHints(Qt::ImhDigitsOnly);
    return field;
}

} // namespace

// Both Arabic digit ranges are shifted onto ASCII by their distance from their own zero: U+0661
// U+0662 becomes "12" and gives 12. Other characters are copied as they are, so a letter makes
// toInt() fail. Empty text and a number too large for int give no value as well.
std::optional<int> parsePrayerMushafNumber(const QString& text)
{
    QString ascii;
    ascii.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x0660 && u <= 0x0669)
            ascii.append(QChar(u'0' + (u - 0x0660)));
        else if (u >= 0x06F0 && u <= 0x06F9)
            ascii.append(QChar(u'0' + (u - 0x06F0)));
        else
            ascii.append(c);
    }
    bool ok = false;
    const int value = ascii.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

// Keeps the smallest ayah number seen for a page, so the order of the source list does not matter:
// 9 and then 8 on page 2 leave 2 -> 8. Ayat without a positive page are left out.
std::map<int, int> prayerMushafPagesOfThePrint()
{
    std::map<int, int> pages;
    for (const mushafcore::AyahModel& ayah : mushafcore::QuranCtrl::instance().allAyahs()) {
        const int page = ayah.page();
        if (page <= 0)
            continue;
        const auto found = pages.find(page);
        if (found == pages.end() || ayah.number < found->second)
            pages[page] = ayah.number;
    }
    return pages;
}

PrayerMushafStartPicker::PrayerMushafStartPicker(std::shared_ptr<const PrayerMushafCorpus> corpus,
                                                 std::optional<int> presetUq, PrayerMushafPages pages,
                                                 ZorvaDialog* dialog, QWidget* parent)
    : QWidget(parent), m_corpus(std::move(corpus)), m_pagesSource(std::move(pages)), m_dialog(dialog)
{
    setObjectName(QStringLiteral("prayerMushafStartPicker"));
    // An empty std::function would throw when called, so the reader's own page data stands in for
    // it.
    if (!m_pagesSource)
        m_pagesSource = prayerMushafPagesOfThePrint;
    const AppLocalizations& l10n = AppLocalizations::of();
    const bool arabic = !l10n.isEnglish();
    // Without a preset the first ayah is looked up; a number the corpus does not know falls back
    // to surah 1.
    const std::optional<PrayerMushafAyah> preset = m_corpus->ayahByUq(presetUq.value_or(1));
    m_surah = preset ? preset->surah : 1;

    // The dialog's surface has no padding of its own: without this the texts touch
    // its edge, and the first letter of an Arabic line is cut there.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(content_ui::kDialogPadding, content_ui::kDialogPadding, content_ui::kDialogPadding,
                               content_ui::kDialogPadding);
    column->setSpacing(kPickerGap);
    column->addWidget(pickerText(l10n.prayerMushafWhereStart(), ZorvaTextRole::TitleLarge, *this));

    auto* segments = new QHBoxLayout;
    // A QButtonGroup is exclusive by default, so checking one segment unchecks the other.
    auto* group = new QButtonGroup(this);
    const auto segment = [&](const QString& text, const QString& icon, const QString& name) {
        auto* button = new ZorvaButton(ZorvaButton::Kind::Outlined, text, icon);
        button->setObjectName(name);
        button->setCheckable(true);
        group->addButton(button);
        segments->addWidget(button, 1);
        return button;
    };
    m_bySurah = segment(l10n.prayerMushafBySurah(), QStringLiteral("menu_book"), QStringLiteral("prayerPickBySurah"));
    m_byPage = segment(l10n.prayerMushafByPage(), QStringLiteral("auto_stories"), QStringLiteral("prayerPickByPage"));
    m_bySurah->setChecked(true);
    // clicked comes from the user and not from setChecked(), so the setChecked() inside setBy()
    // does not call back into it.
    connect(m_bySurah, &QAbstractButton::clicked, this, [this] { setBy(By::Surah); });
    connect(m_byPage, &QAbstractButton::clicked, this, [this] { setBy(By::Page); });
    column->addLayout(segments);

    m_surahRow = new QWidget;
    auto* surahColumn = new QVBoxLayout(m_surahRow);
    surahColumn->setContentsMargins(0, 0, 0, 0);
    surahColumn->addWidget(pickerText(l10n.prayerMushafBySurah(), ZorvaTextRole::LabelLarge, *this));
    m_surahMenu = new QComboBox;
    m_surahMenu->setObjectName(QStringLiteral("prayerSurahMenu"));
    m_surahMenu->setEditable(true);
    m_surahMenu->setInsertPolicy(QComboBox::NoInsert);
    const QString language = arabic ? QStringLiteral("ar") : QStringLiteral("en");
    // Items are added in surah order, so the item at index i is surah i + 1. The index arithmetic
    // here and in pickSurah() rests on that.
    for (int s = 1; s <= 114; ++s)
        m_surahMenu->addItem(arabicDigits(s, arabic) + QStringLiteral(". ") + surahNameIn(language, s), s);
    m_surahMenu->completer()->setFilterMode(Qt::MatchContains);
    m_surahMenu->completer()->setCompletionMode(QCompleter::PopupCompletion);
    // 360 divided by 36 shows ten rows at a time.
    m_surahMenu->setMaxVisibleItems(kPickerMenuHeight / 36);
    m_surahMenu->setCurrentIndex(m_surah - 1);
    // activated is sent for a user's choice and not for setCurrentIndex(), so pickSurah() can set
    // the index without calling itself.
    connect(m_surahMenu, &QComboBox::activated, this, [this](int index) { pickSurah(index + 1); });
    surahColumn->addWidget(m_surahMenu);
    surahColumn->addWidget(pickerText(l10n.prayerMushafFromAyah(), ZorvaTextRole::LabelLarge, *this));
    m_ayahField = pickerNumberField(QStringLiteral("prayerAyahField"));
    // Ayah 1 is left as an empty field, which resolve() reads as 1, so the range hint stays
    // visible.
    if (preset && preset->ayah > 1)
        m_ayahField->setText(QString::number(preset->ayah));
    surahColumn->addWidget(m_ayahField);
    m_ayahError = pickerText(QString(), ZorvaTextRole::BodySmall, *this);
    surahColumn->addWidget(m_ayahError);
    column->addWidget(m_surahRow);

    m_pageRow = new QWidget;
    auto* pageColumn = new QVBoxLayout(m_pageRow);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    pageColumn->addWidget(pickerText(l10n.prayerMushafPageNumber(), ZorvaTextRole::LabelLarge, *this));
    m_pageField = pickerNumberField(QStringLiteral("prayerPageField"));
    pageColumn->addWidget(m_pageField);
    m_pageError = pickerText(QString(), ZorvaTextRole::BodySmall, *this);
    pageColumn->addWidget(m_pageError);
    column->addWidget(m_pageRow);

    for (QLineEdit* field : {m_ayahField, m_pageField}) {
        // textEdited is not sent for setText() or clear(), so this runs for typing alone and takes
        // an old error away at the first change.
        connect(field, &QLineEdit::textEdited, this, [this] {
            m_invalid = false;
            refresh();
        });
        connect(field, &QLineEdit::returnPressed, this, [this] { submit(); });
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new ZorvaButton(ZorvaButton::Kind::Text, l10n.prayerMushafCancel());
    cancel->setObjectName(QStringLiteral("prayerPickCancel"));
    connect(cancel, &QAbstractButton::clicked, this, [this] {
        if (m_dialog)
            m_dialog->dismiss();
    });
    auto* start = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.prayerMushafStart(), QStringLiteral("play_arrow"));
    start->setObjectName(QStringLiteral("prayerPickStart"));
    connect(start, &QAbstractButton::clicked, this, [this] { submit(); });
    buttons->addWidget(cancel);
    buttons->addWidget(start);
    m_cancel = cancel;
    m_start = start;
    column->addLayout(buttons);
    refresh();
}

// A click has already checked the button, but a call from code has not, so it is checked here too.
// The pages must be loaded before refresh(), because the range text reads the last page.
void PrayerMushafStartPicker::setBy(By by)
{
    m_by = by;
    m_invalid = false;
    (by == By::Surah ? m_bySurah : m_byPage)->setChecked(true);
    if (by == By::Page)
        ensurePages();
    refresh();
}

// The ayah number is cleared because it belonged to the surah chosen before and may lie beyond the
// end of the new one.
void PrayerMushafStartPicker::pickSurah(int surah)
{
    m_surah = std::clamp(surah, 1, 114);
    m_surahMenu->setCurrentIndex(m_surah - 1);
    m_ayahField->clear();
    m_invalid = false;
    refresh();
}

void PrayerMushafStartPicker::ensurePages()
{
    if (m_pageFirstAyah)
        return;
    m_pageFirstAyah = m_pagesSource();
    // The map is ordered by page, so its last key is the highest page; an empty map gives 0.
    m_lastPage = m_pageFirstAyah->empty() ? 0 : m_pageFirstAyah->rbegin()->first;
}

QString PrayerMushafStartPicker::rangeText() const
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const bool arabic = !l10n.isEnglish();
    const int last = m_by == By::Surah ? m_corpus->ayahCountOf(m_surah) : m_lastPage;
    return fillIn(l10n.prayerMushafRange(), {{u"first", arabicDigits(1, arabic)}, {u"last", arabicDigits(last, arabic)}});
}

// Reads the error label of the current mode, which is empty unless the last submit failed.
QString PrayerMushafStartPicker::errorText() const
{
    return (m_by == By::Surah ? m_ayahError : m_pageError)->text();
}

// Both error labels are emptied and hidden first, then the one for the current mode is filled if
// the input is invalid. That way an error cannot remain on the row that was switched away from.
// The error text is the allowed range itself.
void PrayerMushafStartPicker::refresh()
{
    m_surahRow->setVisible(m_by == By::Surah);
    m_pageRow->setVisible(m_by == By::Page);
    const QString range = rangeText();
    QLineEdit* field = m_by == By::Surah ? m_ayahField : m_pageField;
    field->setPlaceholderText(range);
    ZorvaTextStyle error = ZorvaScheme::of(*this).text(ZorvaTextRole::BodySmall);
    error.color = ZorvaScheme::of(*this).error;
    for (ZorvaText* text : {m_ayahError, m_pageError}) {
        text->setTextStyle(error);
        text->setText(QString());
        text->setVisible(false);
    }
    ZorvaText* shown = m_by == By::Surah ? m_ayahError : m_pageError;
    shown->setText(m_invalid ? range : QString());
    shown->setVisible(m_invalid);
}

// Gives the unique number for the current input without changing the invalid mark. A page must be
// a key of the table, so a number between 1 and the last page still fails if no ayah is listed for
// it. An empty ayah field means ayah 1, but an empty page field gives nothing.
std::optional<int> PrayerMushafStartPicker::resolve()
{
    if (m_by == By::Page) {
        ensurePages();
        const std::optional<int> page = parsePrayerMushafNumber(m_pageField->text().trimmed());
        if (!page)
            return std::nullopt;
        const auto found = m_pageFirstAyah->find(*page);
        return found == m_pageFirstAyah->end() ? std::nullopt : std::optional<int>(found->second);
    }
    const QString text = m_ayahField->text().trimmed();
    const std::optional<int> ayah = text.isEmpty() ? std::optional<int>(1) : parsePrayerMushafNumber(text);
    if (!ayah)
        return std::nullopt;
    // The corpus decides whether the surah has this ayah, so 0 or a number past the end gives no
    // result.
    const std::optional<PrayerMushafAyah> at = m_corpus->ayahAt(m_surah, *ayah);
    return at ? std::optional<int>(at->uq) : std::nullopt;
}

// On failure the dialog stays open with the range shown as the error. Without a dialog a valid
// choice has no further effect.
void PrayerMushafStartPicker::submit()
{
    const std::optional<int> uq = resolve();
    if (!uq) {
        m_invalid = true;
        refresh();
        return;
    }
    if (m_dialog)
        m_dialog->done(*uq);
}

QCoro::Task<std::optional<int>> showPrayerMushafStartPicker(QWidget* context,
                                                            std::shared_ptr<const PrayerMushafCorpus> corpus,
                                                            std::optional<int> ayahUq, PrayerMushafPages pages)
{
    // Named first: a capturing temporary inside co_await is destroyed twice by GCC 12.
    ZorvaDialog::Builder builder = [corpus, ayahUq, pages](ZorvaDialog& dialog) {
        return new PrayerMushafStartPicker(corpus, ayahUq, pages, &dialog);
    };
    QCoro::Task<std::optional<QVariant>> shown = showZorvaDialog(context, std::move(builder));
    const std::optional<QVariant> result = co_await std::move(shown);
    // A dialog that ends without a value, or with one that is not a number, counts as cancelled.
    if (!result || !result->canConvert<int>())
        co_return std::nullopt;
    co_return result->toInt();
}

} // namespace zorva
