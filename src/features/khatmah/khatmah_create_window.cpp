/*
 * Builds the window in which a new khatmah is planned and the dialog in which its surahs are
 * chosen. The window keeps the choices in members and in the days field; the handlers change them
 * and then call rebuild(), which recreates cards, chips, start chooser and preview from that
 * state. The name, days and page fields are made once in the constructor, so typing in them
 * survives a rebuild. On start, create() hands the choices to the store and closes the dialog with
 * the new id, which showCreateKhatmahWindow looks up.
 */
#include "features/khatmah/khatmah_create_window.h"

#include "features/khatmah/khatmah_plan.h"
#include "features/khatmah/khatmah_store.h"
#include "features/khatmah/khatmah_text.h"
#include "features/khatmah/khatmah_widgets.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "theme/zorva_icons.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "utils/arabic_text.h"
#include "base/async.h"
#include "base/log.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "base_ui/clear_layout.h"
#include "base_ui/zorva_dialog.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"
#include "widgets/zorva_flow.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QIntValidator>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <set>

namespace zorva {

namespace {

constexpr int kPadding = 24;
constexpr int kGap = 12;

QString createDigits(int n) { return arabicDigits(n, khatmah_ui::arabic()); }

// One selectable plan card.
class PlanOption : public ZorvaInkWell {
public:
    PlanOption(const QString& title, const QString& description, const QString& icon, bool selected)
        : ZorvaInkWell(14)
    {
        const QColor accent = ZorvaScheme::of(*this).primary;
        m_selected = selected;
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 12, 14, 12);
        row->setSpacing(12);
        auto* mark = new ZorvaIconView(icon, 26);
        mark->setColor(accent);
        row->addWidget(mark, 0, Qt::AlignTop);
        auto* column = new QVBoxLayout;
        column->setSpacing(2);
        ZorvaText* heading = khatmah_ui::text(title, ZorvaTextRole::TitleSmall,
                                              selected ? std::optional<QColor>(accent) : std::nullopt);
        column->addWidget(heading);
        column->addWidget(khatmah_ui::text(description, ZorvaTextRole::BodySmall, ZorvaScheme::of(*this).hint));
        row->addLayout(column, 1);
        if (selected) {
            auto* check = new ZorvaIconView(QStringLiteral("check_circle"), 22);
            check->setColor(accent);
            row->addWidget(check, 0, Qt::AlignVCenter);
        }
        // Icons and texts would otherwise take the clicks meant for the card. This has to come
        // after the layouts are filled and joined, since the texts in the inner column become
        // children of the card only when that column is added to the row.
        for (QWidget* child : findChildren<QWidget*>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A click on the selected card unchecks it for a moment, but pickPlan() then rebuilds the
        // cards and the new one is checked again.
        setCheckable(true);
        setChecked(selected);
        setAccessibleName(fillIn(AppLocalizations::of().khatmahPlanOptionAccessible(),
                                 {{u"title", title}, {u"description", description}}));
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        {
            // The inner block ends this painter before the base class paints, because a widget may
            // have only one active painter at a time.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            const ZorvaScheme scheme = ZorvaScheme::of(*this);
            // Half a pixel in on each side lets a line one pixel wide fall on whole pixels instead
            // of straddling two, and keeps it inside the widget.
            const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
            painter.setPen(QPen(m_selected ? scheme.primary : scheme.divider, m_selected ? 1.5 : 1));
            painter.setBrush(m_selected ? withOpacity(scheme.primary, 0.08) : QColor(Qt::transparent));
            painter.drawRoundedRect(box, 14, 14);
        }
        // Painted last, so what the base class draws lies over the card's fill and border.
        ZorvaInkWell::paintEvent(event);
    }

private:
    bool m_selected = false;
};

// The hint only suggests a digit keyboard and filters nothing, so the text may hold anything;
// those who read it parse it and choose a fallback.
QLineEdit* numberField(QWidget* parent, const QString& text)
{
    auto* field = new QLineEdit(text, parent);
    field->setInputMethodHints(Qt::ImhDigitsOnly);
    return field;
}

// The explanation of the seven portions' mnemonic, each of its letters set before the
// surah it stands for; the word comes from the catalogue so neither language's line
// carries the other's script.
QString famiExplanation(const AppLocalizations& l10n)
{
    QString letters = l10n.khatmahFamiWord();
    // Without the spaces each index is one letter, so letter 0 goes to l1, letter 1 to l2 and so
    // on.
    letters.remove(u' ');
    std::vector<MessageArg> args{{u"word", l10n.khatmahFamiWord()}};
    static constexpr const char16_t* names[] = {u"l1", u"l2", u"l3", u"l4", u"l5", u"l6", u"l7"};
    // The shorter side ends the loop: letters past the seventh are not used, and a word with fewer
    // letters leaves the later names without an argument.
    for (qsizetype i = 0; i < qsizetype(std::size(names)) && i < letters.size(); ++i)
        args.push_back({QStringView(names[size_t(i)]), QString(letters[i])});
    // The text lays out its lines from line separators; a plain newline would run the
    // letters on after the colon.
    return fillIn(l10n.khatmahFamiExplanation(), args).replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
}

} // namespace

// The first entry matters most: pickUnit() sets it, and pickPlan() falls back to it. For a whole
// reading it means one juz a day (30 in 30 days), one hizb a day (60 in 60), or two quarters a day
// (240 in 120).
std::vector<int> khatmahDayPresets(KhatmahPlan plan, KhatmahUnit unit)
{
    if (plan == KhatmahPlan::parts) {
        switch (unit) {
        case KhatmahUnit::juz: return {30, 15, 10, 7};
        case KhatmahUnit::hizb: return {60, 30, 20, 15};
        case KhatmahUnit::quarter: return {120, 80, 60, 30};
        }
    }
    return {7, 30, 60, 90};
}

// A surah is found by its number, by its name in the interface language or by its name in the
// other one. The number matches on any part of it, so "11" finds 11 and 110 to 114.
bool khatmahSurahMatches(int n, const QString& query, bool arabic)
{
    const QString key = ArabicText::normalizeForSearch(query);
    // A query that normalisation leaves empty, such as an empty search field, lets every surah
    // through.
    if (key.isEmpty())
        return true;
    // QString::number writes Latin digits, so digits typed in Arabic form must be converted before
    // the two can match.
    const QString typed = ArabicText::toLatinDigits(query.trimmed());
    if (!typed.isEmpty() && QString::number(n).contains(typed))
        return true;
    if (ArabicText::normalizeForSearch(khatmahSurahName(n, arabic)).contains(key))
        return true;
    return ArabicText::normalizeForSearch(khatmahSurahName(n, !arabic)).contains(key);
}

// Lays out the sections once. The layouts kept in members, such as m_plans and m_presetRow, stay
// empty here and are filled by rebuild(), which also shows or hides the sections around them.
CreateKhatmahWindow::CreateKhatmahWindow(KhatmahStore& store, QWidget* parent) : QWidget(parent), m_store(&store)
{
    setObjectName(QStringLiteral("createKhatmahWindow"));
    const AppLocalizations& l10n = AppLocalizations::of();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kGap);
    outer->addWidget(new ZorvaScrollArea(content, this), 1);

    column->addWidget(khatmah_ui::text(l10n.khatmahCreateTitle(), ZorvaTextRole::TitleLarge));
    m_name = new QLineEdit(content);
    m_name->setObjectName(QStringLiteral("khatmahNameField"));
    m_name->setPlaceholderText(l10n.khatmahNameHint());
    column->addWidget(khatmah_ui::labelled(l10n.khatmahNameLabel(), m_name));

    column->addWidget(khatmah_ui::text(l10n.khatmahTypeHeading(), ZorvaTextRole::TitleSmall));
    m_plans = new QVBoxLayout;
    m_plans->setSpacing(8);
    column->addLayout(m_plans);

    m_unitSection = new QWidget(content);
    auto* unitColumn = new QVBoxLayout(m_unitSection);
    unitColumn->setContentsMargins(0, 0, 0, 0);
    unitColumn->addWidget(khatmah_ui::text(l10n.khatmahUnitHeading(), ZorvaTextRole::TitleSmall));
    m_unitRow = new QVBoxLayout;
    unitColumn->addLayout(m_unitRow);
    column->addWidget(m_unitSection);

    m_surahSection = new QWidget(content);
    auto* surahColumn = new QVBoxLayout(m_surahSection);
    surahColumn->setContentsMargins(0, 0, 0, 0);
    auto* choose = new ZorvaButton(ZorvaButton::Kind::Tonal, l10n.khatmahChooseSurahs(), QStringLiteral("checklist"),
                                   m_surahSection);
    choose->setObjectName(QStringLiteral("khatmahChooseSurahs"));
    // The click only starts the coroutine and does not wait for it; the choice arrives later
    // through setChosenSurahs().
    connect(choose, &QPushButton::clicked, this, [this] { fireAndForget(pickSurahs(), QStringLiteral("khatmah")); });
    surahColumn->addWidget(choose, 0, Qt::AlignLeading);
    m_surahBody = new QVBoxLayout;
    surahColumn->addLayout(m_surahBody);
    column->addWidget(m_surahSection);

    m_durationSection = new QWidget(content);
    auto* durationColumn = new QVBoxLayout(m_durationSection);
    durationColumn->setContentsMargins(0, 0, 0, 0);
    durationColumn->addWidget(khatmah_ui::text(l10n.khatmahDurationHeading(), ZorvaTextRole::TitleSmall));
    m_presetRow = new QVBoxLayout;
    durationColumn->addLayout(m_presetRow);
    // This text is the only place the day count is kept: dayCount() parses it on each call, and
    // the presets work by writing into it.
    m_days = numberField(m_durationSection, createDigits(30));
    m_days->setObjectName(QStringLiteral("khatmahDaysField"));
    // textEdited fires for typing but not for setText, so code that writes the field calls
    // rebuild() itself and the work is done once.
    connect(m_days, &QLineEdit::textEdited, this, [this] { rebuild(); });
    durationColumn->addWidget(khatmah_ui::labelled(l10n.khatmahDaysLabel(), m_days));
    column->addWidget(m_durationSection);

    m_startSection = new QWidget(content);
    auto* startColumn = new QVBoxLayout(m_startSection);
    startColumn->setContentsMargins(0, 0, 0, 0);
    startColumn->addWidget(khatmah_ui::text(l10n.khatmahStartHeading(), ZorvaTextRole::TitleSmall));
    startColumn->addWidget(khatmah_ui::text(l10n.khatmahStartHint(), ZorvaTextRole::BodySmall,
                                            ZorvaScheme::of(*this).hint));
    auto* fields = new QHBoxLayout;
    fields->setSpacing(12);
    m_startChooser = new QVBoxLayout;
    fields->addLayout(m_startChooser, 1);
    m_page = numberField(m_startSection, createDigits(1));
    m_page->setObjectName(QStringLiteral("khatmahPageField"));
    // setStartPage() writes this field too. With textChanged that write would run typePage() and
    // rebuild a second time.
    connect(m_page, &QLineEdit::textEdited, this, &CreateKhatmahWindow::typePage);
    fields->addWidget(khatmah_ui::labelled(l10n.khatmahPageLabel(), m_page), 1);
    startColumn->addLayout(fields);
    m_preview = new QVBoxLayout;
    startColumn->addLayout(m_preview);
    column->addWidget(m_startSection);

    m_sahabaSection = new QWidget(content);
    auto* sahabaColumn = new QVBoxLayout(m_sahabaSection);
    sahabaColumn->setContentsMargins(0, 0, 0, 0);
    sahabaColumn->addWidget(khatmah_ui::text(l10n.khatmahSevenPortions(), ZorvaTextRole::TitleSmall));
    ZorvaText* fami = khatmah_ui::text(famiExplanation(l10n), ZorvaTextRole::BodySmall, ZorvaScheme::of(*this).hint);
    fami->setObjectName(QStringLiteral("khatmahFamiExplanation"));
    sahabaColumn->addWidget(fami);
    m_portions = new QVBoxLayout;
    m_portions->setSpacing(6);
    sahabaColumn->addLayout(m_portions);
    column->addWidget(m_sahabaSection);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(kPadding, 8, kPadding, kPadding);
    buttons->setSpacing(8);
    buttons->addStretch(1);
    auto* cancel = new ZorvaButton(ZorvaButton::Kind::Text, l10n.khatmahCancel(), QString(), this);
    cancel->setObjectName(QStringLiteral("khatmahCancel"));
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (ZorvaDialog* dialog = ZorvaDialog::of(this))
            dialog->dismiss();
    });
    m_create = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.khatmahStart(), QString(), this);
    m_create->setObjectName(QStringLiteral("khatmahStart"));
    connect(m_create, &QPushButton::clicked, this, [this] { fireAndForget(create(), QStringLiteral("khatmah")); });
    buttons->addWidget(cancel);
    buttons->addWidget(m_create);
    outer->addLayout(buttons);
    // Comes last because it uses every section, holder and field made above, the start button
    // included.
    rebuild();
}

// An empty or unreadable field counts as 0 days, and a negative number stays negative; canCreate()
// refuses both. Huge numbers are cut to a million before the narrowing to int, so they cannot
// wrap.
int CreateKhatmahWindow::dayCount() const
{
    const std::optional<qint64> typed = parseTypedInt(m_days->text());
    return typed ? int(std::clamp<qint64>(*typed, -1000000, 1000000)) : 0;
}

// The sahaba plan shows no days field: its length follows from the start page, and whatever the
// hidden field still holds is ignored.
int CreateKhatmahWindow::plannedDays() const
{
    return m_plan == KhatmahPlan::sahaba ? sahabaDaysFrom(m_startPage) : dayCount();
}

// The number of daily portions the choices lead to. For the even and sahaba plans that is the
// number of days itself; for surahs and parts it is computed from the start page as well and may
// differ from the days asked for.
int CreateKhatmahWindow::plannedWirds() const
{
    switch (m_plan) {
    case KhatmahPlan::surahs: return surahsWirdCount(plannedDays(), khatmahRunsFrom(khatmahRunsFor(m_surahs), m_startPage));
    case KhatmahPlan::parts: return partsWirdCount(plannedDays(), m_startPage, m_unit);
    default: return plannedDays();
    }
}

// Used twice: rebuild() enables the start button by it, and create() asks it again before saving.
// Only the surahs plan needs a surah, so an empty choice does not block the other plans.
bool CreateKhatmahWindow::canCreate() const
{
    return !m_saving && plannedDays() >= 1 && (m_plan != KhatmahPlan::surahs || !m_surahs.empty());
}

QString CreateKhatmahWindow::unitsPerDay() const
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const int n = partsUnitsPerDay(plannedDays(), m_startPage, m_unit);
    QString text;
    switch (m_unit) {
    case KhatmahUnit::juz: text = l10n.khatmahJuzPerDay(n); break;
    case KhatmahUnit::hizb: text = l10n.khatmahHizbPerDay(n); break;
    case KhatmahUnit::quarter: text = l10n.khatmahQuarterPerDay(n); break;
    }
    // The message takes the plain number, so the digits are converted in the finished text.
    return arabicDigits(text, khatmah_ui::arabic());
}

// The order counts, because rebuild() gives the first line the accent colour and the stronger
// style and sets the rest as notes. The sahaba plan gets no lines.
QStringList CreateKhatmahWindow::previewLines() const
{
    const AppLocalizations& l10n = AppLocalizations::of();
    QStringList lines;
    const int wirds = plannedWirds();
    if (m_plan == KhatmahPlan::even || m_plan == KhatmahPlan::surahs) {
        // Both the start page and page 604 are read, hence 605: starting at page 600 leaves 605 -
        // 600 = 5 pages.
        const int pages = m_plan == KhatmahPlan::even ? 605 - m_startPage
                                                      : khatmahRunPages(khatmahRunsFrom(khatmahRunsFor(m_surahs), m_startPage));
        // The division below rounds up, so that no page is left over: 604 pages in 30 portions
        // give (604 + 29) / 30 = 21, where plain division would give 20. The check also keeps the
        // divisor from being 0.
        if (wirds >= 1 && pages >= 1)
            lines << fillIn(l10n.khatmahPagesPerDay(), {{u"n", createDigits((pages + wirds - 1) / wirds)}});
    }
    if (m_plan == KhatmahPlan::parts && plannedDays() > 0) {
        lines << unitsPerDay();
        // Fewer portions than days gets a note with the real number of portions; the note on
        // uneven days is considered only when the portions fill the days.
        if (wirds < plannedDays())
            lines << fillIn(l10n.khatmahOneUnitEach(), {{u"n", createDigits(wirds)}});
        else if (partsUneven(plannedDays(), m_startPage, m_unit))
            lines << l10n.khatmahUnevenNote();
    }
    // A surahs plan can come out with more portions than the days asked for, and the note then
    // names that larger number.
    if (m_plan == KhatmahPlan::surahs && plannedDays() < wirds)
        lines << fillIn(l10n.khatmahFarApart(), {{u"n", createDigits(wirds)}});
    return lines;
}

// Finds the last chosen surah that begins at or before the page. With chosen surahs beginning on
// pages 2 and 50, page 30 gives the first and page 50 the second; a page before both gives the
// first as well.
int CreateKhatmahWindow::startSurahOf(int page) const
{
    std::vector<int> sorted = m_surahs;
    // Sorts a copy, as the loop below relies on ascending order to let the last match win and this
    // method may not change the member.
    std::sort(sorted.begin(), sorted.end());
    if (sorted.empty())
        return 1;
    int result = sorted.front();
    for (int surah : sorted)
        if (page >= khatmahSurahPages(surah).firstPage)
            result = surah;
    return result;
}

// On a change to parts, a day count that is one of the unit's presets is kept and any other is
// replaced by the first preset. With juz, 15 stays 15 but 90 becomes 30. The other plans leave the
// field alone.
void CreateKhatmahWindow::pickPlan(KhatmahPlan plan)
{
    m_plan = plan;
    if (plan == KhatmahPlan::parts) {
        const std::vector<int> presets = khatmahDayPresets(plan, m_unit);
        if (std::find(presets.begin(), presets.end(), dayCount()) == presets.end())
            m_days->setText(createDigits(presets.front()));
    }
    rebuild();
}

// Unlike pickPlan(), this resets the days even if the present count is among the new unit's
// presets: going from juz at 30 days to hizb gives 60.
void CreateKhatmahWindow::pickUnit(KhatmahUnit unit)
{
    m_unit = unit;
    m_days->setText(createDigits(khatmahDayPresets(KhatmahPlan::parts, unit).front()));
    rebuild();
}

// Leaves the field as typed, so that the text does not change under the user's cursor: 700 stays
// visible while the plan uses page 604. An empty or unreadable text counts as page 1.
void CreateKhatmahWindow::typePage(const QString& text)
{
    const std::optional<qint64> typed = parseTypedInt(text);
    m_startPage = typed ? int(std::clamp<qint64>(*typed, 1, kKhatmahPages)) : 1;
    rebuild();
}

// For a page that comes from a chooser and not from typing, so the field is written to match. It
// ends in a rebuild, and callers need not add one.
void CreateKhatmahWindow::setStartPage(int page)
{
    m_startPage = std::clamp(page, 1, kKhatmahPages);
    m_page->setText(createDigits(m_startPage));
    m_page->setCursorPosition(int(m_page->text().size()));
    rebuild();
}

void CreateKhatmahWindow::setChosenSurahs(std::vector<int> surahs)
{
    m_surahs = std::move(surahs);
    const std::vector<KhatmahRun> runs = khatmahRunsFor(m_surahs);
    // A start page outside the span of the new choice moves to its first page: with surahs
    // covering 50 to 76, page 1 becomes 50. A page in a gap between two runs stays. Either branch
    // rebuilds once, as setStartPage() does so itself.
    if (!runs.empty() && (m_startPage < runs.front().firstPage || m_startPage > runs.back().lastPage))
        setStartPage(runs.front().firstPage);
    else
        rebuild();
}

QCoro::Task<> CreateKhatmahWindow::pickSurahs()
{
    // The window may be destroyed while the selector is open, so this pointer is checked after the
    // wait, before any member is touched.
    QPointer<CreateKhatmahWindow> self(this);
    const std::optional<std::vector<int>> picked = co_await showSurahSelector(this, m_surahs);
    // A dismissed selector gives no value and leaves the choice as it was, whereas an empty list
    // is a real answer and clears it.
    if (picked && self)
        setChosenSurahs(*picked);
}

QCoro::Task<> CreateKhatmahWindow::create()
{
    if (!canCreate() || !m_store)
        co_return;
    QPointer<CreateKhatmahWindow> self(this);
    const QString failedText = AppLocalizations::of().khatmahNotSaved();
    // Set before the wait. From here canCreate() is false, so rebuild() disables the button and a
    // second call returns at once; otherwise two quick clicks could create two khatmahs.
    m_saving = true;
    rebuild();
    std::optional<Khatmah> created;
    std::exception_ptr failure;
    try {
        // plannedDays() and not the days field goes to the store, so a sahaba plan gets the length
        // worked out from its start page. Surahs and unit are passed for every plan, including
        // those that show no choice of them.
        created = co_await m_store->create(m_name->text(), plannedDays(), m_plan, m_startPage, m_surahs, m_unit);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Logged before the check on the window, so the failure is recorded even when the window
        // has gone in the meantime.
        logLine(QStringLiteral("[khatmah] not created: ") + errorText(failure));
        if (!self)
            co_return;
        // Only a failure clears the flag, which lets the user try again with the same choices.
        // After a success it stays set while the dialog closes.
        m_saving = false;
        rebuild();
        khatmah_ui::notice(this, failedText);
        co_return;
    }
    if (!self)
        co_return;
    // The dialog's result carries only the id. If the store gave no khatmah, the dialog closes as
    // it does on cancel.
    if (ZorvaDialog* dialog = ZorvaDialog::of(this)) {
        if (created)
            dialog->done(QVariant::fromValue(created->id));
        else
            dialog->dismiss();
    }
}

// Brings everything that depends on the choices up to date. It reads the choices and changes none
// of them, so it can run after any change, however small, and as often as needed.
void CreateKhatmahWindow::rebuild()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const bool arabic = khatmah_ui::arabic();

    // Deletion is deferred because rebuild() often runs inside a click on one of these very
    // widgets, and deleting the sender during its own signal would leave Qt working on a dead
    // object. Hiding them first keeps old and new from showing together.
    clearLayout(m_plans, LayoutWidgets::hideThenDeleteLater, NestedLayouts::emptied);
    const struct {
        KhatmahPlan plan;
        QString title;
        QString description;
        const char* icon;
    } options[] = {
        {KhatmahPlan::even, l10n.khatmahPlanEvenTitle(), l10n.khatmahPlanEvenText(), "calendar_month"},
        {KhatmahPlan::sahaba, l10n.khatmahPlanSahabaTitle(), l10n.khatmahPlanSahabaText(), "groups"},
        {KhatmahPlan::surahs, l10n.khatmahPlanSurahsTitle(), l10n.khatmahPlanSurahsText(), "checklist"},
        {KhatmahPlan::parts, l10n.khatmahPlanPartsTitle(), l10n.khatmahPlanPartsText(), "view_agenda"},
    };
    for (const auto& option : options) {
        auto* card = new PlanOption(option.title, option.description, QString::fromLatin1(option.icon),
                                    option.plan == m_plan);
        card->setObjectName(QStringLiteral("khatmahPlan_") + toName(option.plan));
        // Copied for the lambda, since `option` refers to a local array that is gone by the time
        // of a click.
        const KhatmahPlan plan = option.plan;
        connect(card, &QAbstractButton::clicked, this, [this, plan] { pickPlan(plan); });
        m_plans->addWidget(card);
    }

    m_unitSection->setVisible(m_plan == KhatmahPlan::parts);
    clearLayout(m_unitRow, LayoutWidgets::hideThenDeleteLater, NestedLayouts::emptied);
    if (m_plan == KhatmahPlan::parts) {
        auto* wrap = new ZorvaFlow(8);
        const std::pair<KhatmahUnit, QString> units[] = {{KhatmahUnit::juz, l10n.khatmahUnitChoiceJuz()},
                                                         {KhatmahUnit::hizb, l10n.khatmahUnitChoiceHizb()},
                                                         {KhatmahUnit::quarter, l10n.khatmahUnitChoiceQuarter()}};
        for (const auto& [unit, label] : units) {
            auto* chip = new ZorvaChoiceChip(label, unit == m_unit);
            chip->setObjectName(QStringLiteral("khatmahUnit_") + toName(unit));
            const KhatmahUnit chosen = unit;
            connect(chip, &QAbstractButton::clicked, this, [this, chosen] { pickUnit(chosen); });
            wrap->addWidget(chip);
        }
        m_unitRow->addLayout(wrap);
    }

    m_surahSection->setVisible(m_plan == KhatmahPlan::surahs);
    clearLayout(m_surahBody, LayoutWidgets::hideThenDeleteLater, NestedLayouts::emptied);
    if (m_plan == KhatmahPlan::surahs) {
        if (m_surahs.empty()) {
            m_surahBody->addWidget(khatmah_ui::text(l10n.khatmahNoSurahs(), ZorvaTextRole::BodySmall,
                                                    ZorvaScheme::of(*this).hint));
        } else {
            const std::vector<KhatmahRun> runs = khatmahRunsFor(m_surahs);
            ZorvaText* summary = khatmah_ui::text(
                arabicDigits(l10n.khatmahSurahsSummary(int(m_surahs.size()), khatmahRunPages(runs)), arabic),
                ZorvaTextRole::LabelLarge);
            summary->setObjectName(QStringLiteral("khatmahSurahSummary"));
            m_surahBody->addWidget(summary);
            auto* wrap = new ZorvaFlow(8);
            // The chips follow the order of the surah numbers whatever order m_surahs holds.
            std::vector<int> sorted = m_surahs;
            std::sort(sorted.begin(), sorted.end());
            for (int surah : sorted) {
                auto* chip = new ZorvaButton(ZorvaButton::Kind::Outlined, khatmahSurahName(surah, arabic),
                                             QStringLiteral("close"));
                chip->setObjectName(QStringLiteral("khatmahSurahChip_%1").arg(surah));
                connect(chip, &QPushButton::clicked, this, [this, surah] {
                    std::erase(m_surahs, surah);
                    rebuild();
                });
                wrap->addWidget(chip);
            }
            m_surahBody->addLayout(wrap);
        }
    }

    m_durationSection->setVisible(m_plan != KhatmahPlan::sahaba);
    clearLayout(m_presetRow, LayoutWidgets::hideThenDeleteLater, NestedLayouts::emptied);
    if (m_plan != KhatmahPlan::sahaba) {
        auto* wrap = new ZorvaFlow(8);
        for (int days : khatmahDayPresets(m_plan, m_unit)) {
            // The chip lights up by comparison with the day count, so typing 30 by hand marks the
            // preset of 30 as well.
            auto* chip = new ZorvaChoiceChip(arabicDigits(l10n.khatmahDaysPreset(days), khatmah_ui::arabic()),
                                             plannedDays() == days);
            chip->setObjectName(QStringLiteral("khatmahDays_%1").arg(days));
            connect(chip, &QAbstractButton::clicked, this, [this, days] {
                m_days->setText(createDigits(days));
                rebuild();
            });
            wrap->addWidget(chip);
        }
        m_presetRow->addLayout(wrap);
    }

    // A surahs plan has no page to start from until a surah is chosen; the other plans can start
    // at once.
    const bool showStart = m_plan != KhatmahPlan::surahs || !m_surahs.empty();
    m_startSection->setVisible(showStart);
    clearLayout(m_startChooser, LayoutWidgets::hideThenDeleteLater, NestedLayouts::emptied);
    // Both boxes lived in the layout just cleared and are about to be deleted. At most one is made
    // again below, so the pointers are reset to keep them from dangling.
    m_juz = nullptr;
    m_startSurah = nullptr;
    clearLayout(m_preview, LayoutWidgets::hideThenDeleteLater, NestedLayouts::emptied);
    if (showStart) {
        if (m_plan == KhatmahPlan::surahs) {
            m_startSurah = new QComboBox;
            m_startSurah->setObjectName(QStringLiteral("khatmahStartSurah"));
            std::vector<int> sorted = m_surahs;
            std::sort(sorted.begin(), sorted.end());
            for (int surah : sorted)
                m_startSurah->addItem(khatmahSurahName(surah, arabic), surah);
            // The start page may lie inside a surah and not at its beginning, so the row is found
            // through startSurahOf() and not by comparing first pages.
            m_startSurah->setCurrentIndex(m_startSurah->findData(startSurahOf(m_startPage)));
            // activated fires only on the user's choice. A signal that also followed
            // setCurrentIndex could turn a rebuild into another page change.
            connect(m_startSurah, &QComboBox::activated, this, [this](int index) {
                const int surah = m_startSurah->itemData(index).toInt();
                // Data that is missing converts to 0; the range check sends that to page 1 and
                // keeps khatmahSurahPages() within 1 to 114.
                setStartPage(surah >= 1 && surah <= 114 ? khatmahSurahPages(surah).firstPage : 1);
            });
            m_startChooser->addWidget(khatmah_ui::labelled(l10n.khatmahStartSurahLabel(), m_startSurah));
        } else {
            m_juz = khatmah_ui::juzBox();
            // Juz count from 1 and rows from 0, so juz 3 is row 2. The handler below needs no
            // shift, as the start pages are indexed from 0 too.
            m_juz->setCurrentIndex(khatmahJuzOfPage(m_startPage) - 1);
            connect(m_juz, &QComboBox::activated, this,
                    [this](int index) { setStartPage(juzStartPages()[size_t(index)]); });
            m_startChooser->addWidget(khatmah_ui::labelled(l10n.khatmahJuzLabel(), m_juz));
        }
        const QuranPageLocation place = quranLocationForPage(m_startPage, arabic);
        if (!place.surahName.isEmpty())
            m_preview->addWidget(khatmah_ui::text(
                fillIn(l10n.khatmahPlaceLine(), {{u"name", place.surahName}, {u"page", createDigits(m_startPage)}}),
                ZorvaTextRole::LabelLarge));
        const QStringList lines = previewLines();
        for (int i = 0; i < lines.size(); ++i) {
            ZorvaText* line = khatmah_ui::text(lines[i], i == 0 ? ZorvaTextRole::LabelLarge : ZorvaTextRole::BodySmall,
                                               i == 0 ? std::optional<QColor>(ZorvaScheme::of(*this).primary)
                                                      : std::nullopt);
            line->setObjectName(QStringLiteral("khatmahPreview_%1").arg(i));
            m_preview->addWidget(line);
        }
    }

    m_sahabaSection->setVisible(m_plan == KhatmahPlan::sahaba);
    clearLayout(m_portions, LayoutWidgets::hideThenDeleteLater, NestedLayouts::emptied);
    if (m_plan == KhatmahPlan::sahaba) {
        const int current = sahabaPortionAt(m_startPage);
        for (const SahabaPortion& portion : sahabaPortions()) {
            auto* row = new QWidget;
            row->setObjectName(QStringLiteral("khatmahPortion_%1").arg(portion.number));
            auto* layout = new QHBoxLayout(row);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(10);
            ZorvaText* badge = khatmah_ui::text(createDigits(portion.number), ZorvaTextRole::LabelLarge,
                                                ZorvaEduTheme::goldOn(palette()));
            badge->setFixedWidth(24);
            badge->setAlignment(Qt::AlignHCenter);
            layout->addWidget(badge);
            layout->addWidget(khatmah_ui::text(sahabaPortionLabel(portion, l10n, arabic), ZorvaTextRole::BodyMedium), 1);
            // Portions before the one that holds the start page will not be read: starting in the
            // third dims 1 and 2. The property records the same state on the row beside the
            // opacity effect.
            const bool passed = portion.number < current;
            row->setProperty("passed", passed);
            if (passed) {
                auto* dim = new QGraphicsOpacityEffect(row);
                dim->setOpacity(0.4);
                row->setGraphicsEffect(dim);
            }
            m_portions->addWidget(row);
        }
    }
    // Depends on the typed days, the chosen surahs and a save under way, so it is set again on
    // each rebuild.
    m_create->setEnabled(canCreate());
}

// --- the surah selector ---

namespace {

// Lets the user tick surahs in a searchable list. The picks live in a set, which keeps them unique
// and ascending, and the rows are only a view of it: a search hides rows, but surahs picked
// earlier stay picked and are handed back. Each change ends in refill(), which draws summary and
// rows anew.
class SurahSelector : public QWidget {
public:
    explicit SurahSelector(std::vector<int> chosen, QWidget* parent = nullptr)
        : QWidget(parent), m_picked(chosen.begin(), chosen.end())
    {
        setObjectName(QStringLiteral("khatmahSurahSelector"));
        const AppLocalizations& l10n = AppLocalizations::of();
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(20, 20, 20, 16);
        column->setSpacing(10);
        auto* header = new QHBoxLayout;
        auto* book = new ZorvaIconView(QStringLiteral("menu_book"), 24);
        book->setColor(ZorvaScheme::of(*this).primary);
        header->addWidget(book, 0, Qt::AlignTop);
        auto* titles = new QVBoxLayout;
        titles->addWidget(khatmah_ui::text(l10n.khatmahChooseSurahs(), ZorvaTextRole::TitleMedium));
        m_subtitle = khatmah_ui::text({}, ZorvaTextRole::BodySmall, ZorvaScheme::of(*this).hint);
        m_subtitle->setObjectName(QStringLiteral("khatmahSelectorSubtitle"));
        titles->addWidget(m_subtitle);
        header->addLayout(titles, 1);
        auto* close = new ZorvaButton(ZorvaButton::Kind::Text, QString(), QStringLiteral("close"));
        close->setObjectName(QStringLiteral("khatmahSelectorClose"));
        close->setToolTip(l10n.khatmahClose());
        close->setAccessibleName(l10n.khatmahClose());
        connect(close, &QPushButton::clicked, this, [this] {
            if (ZorvaDialog* dialog = ZorvaDialog::of(this))
                dialog->dismiss();
        });
        header->addWidget(close, 0, Qt::AlignTop);
        column->addLayout(header);
        m_search = new QLineEdit(this);
        m_search->setObjectName(QStringLiteral("khatmahSurahSearch"));
        m_search->setPlaceholderText(l10n.khatmahSearchSurahs());
        m_search->setClearButtonEnabled(true);
        m_search->addAction(ZorvaIcons::icon(QStringLiteral("search"), ZorvaScheme::of(*this).hint, 20),
                            QLineEdit::LeadingPosition);
        connect(m_search, &QLineEdit::textChanged, this, [this] { refill(); });
        column->addWidget(m_search);
        auto* listBox = new QWidget;
        m_list = new QVBoxLayout(listBox);
        m_list->setContentsMargins(0, 0, 0, 0);
        m_list->setSpacing(0);
        auto* scroll = new ZorvaScrollArea(listBox, this);
        scroll->setMinimumHeight(280);
        column->addWidget(scroll, 1);
        auto* buttons = new QHBoxLayout;
        m_clear = new ZorvaButton(ZorvaButton::Kind::Text, l10n.khatmahClear(), QString(), this);
        m_clear->setObjectName(QStringLiteral("khatmahSelectorClear"));
        connect(m_clear, &QPushButton::clicked, this, [this] {
            // Drops every pick, including those whose rows the search hides at the moment.
            m_picked.clear();
            refill();
        });
        auto* done = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.khatmahDone(), QString(), this);
        done->setObjectName(QStringLiteral("khatmahSelectorDone"));
        connect(done, &QPushButton::clicked, this, [this] {
            // The dialog passes its result as a QVariant, so the numbers travel in a QVariantList
            // that showSurahSelector() unpacks. An empty list still counts as an answer.
            QVariantList picked;
            for (int surah : m_picked)
                picked << surah;
            if (ZorvaDialog* dialog = ZorvaDialog::of(this))
                dialog->done(picked);
        });
        buttons->addWidget(m_clear);
        buttons->addStretch(1);
        buttons->addWidget(done);
        column->addLayout(buttons);
        // Needs the subtitle, the search field, the list and the clear button, so it runs once all
        // of them exist.
        refill();
    }
    QLineEdit* search() const { return m_search; }

private:
    void refill()
    {
        const AppLocalizations& l10n = AppLocalizations::of();
        const bool arabic = khatmah_ui::arabic();
        clearLayout(m_list, LayoutWidgets::hideThenDeleteLater, NestedLayouts::emptied);
        // khatmahRunsFor() is given a vector here, so the set is copied; the copy keeps its
        // ascending order.
        std::vector<int> picked(m_picked.begin(), m_picked.end());
        m_subtitle->setText(m_picked.empty()
                                ? l10n.khatmahNoSurahs()
                                : arabicDigits(l10n.khatmahSurahsSummary(int(m_picked.size()),
                                                                         khatmahRunPages(khatmahRunsFor(picked))),
                                               arabic));
        m_clear->setEnabled(!m_picked.empty());
        int shown = 0;
        for (int n = 1; n <= 114; ++n) {
            // The number and both names are tested for all 114 surahs on each refill, so the rows
            // that remain keep the order of the mushaf.
            if (!khatmahSurahMatches(n, m_search->text(), arabic))
                continue;
            ++shown;
            const KhatmahPageSpan pages = khatmahSurahPages(n);
            const QString subtitle =
                pages.firstPage == pages.lastPage
                    ? fillIn(l10n.khatmahSurahPage(), {{u"first", createDigits(pages.firstPage)}})
                    : fillIn(l10n.khatmahSurahPages(), {{u"first", createDigits(pages.firstPage)}, {u"last", createDigits(pages.lastPage)}});
            auto* box = new QCheckBox(fillIn(l10n.khatmahSurahRow(), {{u"n", createDigits(n)}, {u"name", khatmahSurahName(n, arabic)}}) +
                                      QStringLiteral("\n") + subtitle);
            box->setObjectName(QStringLiteral("khatmahSurahRow_%1").arg(n));
            // Set before the signal is connected, so that restoring a tick is not taken for a
            // user's change and does not queue another refill.
            box->setChecked(m_picked.count(n) != 0);
            connect(box, &QCheckBox::toggled, this, [this, n](bool on) {
                if (on)
                    m_picked.insert(n);
                else
                    m_picked.erase(n);
                // Queued because refill() clears away the very checkbox whose signal is being
                // handled; from the event loop it runs after the click is finished.
                QMetaObject::invokeMethod(this, [this] { refill(); }, Qt::QueuedConnection);
            });
            m_list->addWidget(box);
        }
        if (!shown) {
            ZorvaText* none = khatmah_ui::text(l10n.khatmahNoResults(), ZorvaTextRole::BodyMedium,
                                               ZorvaScheme::of(*this).hint);
            none->setObjectName(QStringLiteral("khatmahSurahNoResults"));
            none->setAlignment(Qt::AlignHCenter);
            m_list->addWidget(none);
        }
        // Takes up the spare height, so a few matching rows stay together at the top.
        m_list->addStretch(1);
    }

    std::set<int> m_picked;
    ZorvaText* m_subtitle;
    QLineEdit* m_search;
    QVBoxLayout* m_list;
    ZorvaButton* m_clear;
};

} // namespace

// Gives no value when the dialog was dismissed, and a list, possibly empty, when the user
// finished; pickSurahs() relies on that difference.
QCoro::Task<std::optional<std::vector<int>>> showSurahSelector(QWidget* context, std::vector<int> chosen)
{
    ZorvaDialogOptions options;
    options.maxWidth = 520;
    ZorvaDialog::Builder builder = [chosen](ZorvaDialog& dialog) {
        auto* selector = new SurahSelector(chosen);
        dialog.setInitialFocus(selector->search());
        return selector;
    };
    const std::optional<QVariant> result = co_await showZorvaDialog(context, std::move(builder), options);
    if (!result)
        co_return std::nullopt;
    std::vector<int> picked;
    for (const QVariant& surah : result->toList())
        picked.push_back(surah.toInt());
    co_return picked;
}

QCoro::Task<std::optional<Khatmah>> showCreateKhatmahWindow(QWidget* context, KhatmahStore& store)
{
    // The store may be destroyed while the dialog is open, which a plain reference could not show;
    // the pointer then becomes null.
    QPointer<KhatmahStore> guarded(&store);
    ZorvaDialogOptions options;
    options.maxWidth = 600;
    ZorvaDialog::Builder builder = [guarded](ZorvaDialog& dialog) -> QWidget* {
        auto* window = new CreateKhatmahWindow(*guarded);
        dialog.setInitialFocus(window->nameField());
        return window;
    };
    const std::optional<QVariant> result = co_await showZorvaDialog(context, std::move(builder), options);
    if (!result || !guarded)
        co_return std::nullopt;
    // Asks the store by id once the dialog has closed, so the caller gets the khatmah as the store
    // holds it at that moment.
    co_return guarded->byId(result->toString());
}

} // namespace zorva
