/*
 * Converts a date between the Gregorian and Hijri calendars and lets the user pick its day, month
 * or year from a list. m_date, a Gregorian date, is the single stored value, and m_hijriInput
 * decides which calendar is edited; the other side is derived from it. A tap on a field runs
 * openPicker, which awaits pickValue and passes the choice to pick. From there setGregorian or
 * setHijri fills in the parts not chosen, and setDate limits the date and calls rebuild. rebuild
 * discards the whole body and creates it anew, so no label is updated in place.
 */
#include "features/calendar/date_converter.h"

#include "features/calendar/calendar_style.h"
#include "features/calendar/hijri_conversion.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_icons.h"
#include "base/async.h"
#include "utils/clock.h"
#include "widgets/text_scale.h"
#include "widgets/zorva_button.h"
#include "base_ui/zorva_dialog.h"
#include "widgets/zorva_icon_view.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_section_heading.h"
#include "widgets/zorva_text.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace zorva {

namespace {

constexpr int kRowHeight = 48; // times the text scale
constexpr int kPickerWidth = 420;
constexpr int kRowsAbove = 3;
constexpr double kResultTint = 0.08;

// The first of the month always exists, so the length can be asked before a day is known: 2024 and
// 2 give 29, 2023 and 2 give 28.
int converterMonthLength(int year, int month)
{
    return QDate(year, month, 1).daysInMonth();
}

// One line of the input panel: the label at the start, the value and an expand
// icon at the end; the whole line opens the picker.
class ConverterField : public QWidget {
public:
    // The parent supplies the palette and must not be null. Label and value are fixed at
    // construction; a new value appears because the converter replaces the whole line.
    ConverterField(const QString& label, const QString& value, std::function<void()> tapped, QWidget* parent)
        : QWidget(parent), m_tapped(std::move(tapped))
    {
        const ZorvaScheme scheme(parent->palette());
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(label + AppLocalizations::of().commonListSeparator() + value);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(4, 8, 4, 8);
        row->addWidget(calendar_ui::text(label, ZorvaTextRole::BodyMedium, scheme.hint, this), 1);
        auto* shown = calendar_ui::text(value, ZorvaTextRole::TitleSmall, scheme.ink, this);
        ZorvaTextStyle bold = shown->textStyle();
        bold.weight = QFont::Bold;
        shown->setTextStyle(bold);
        shown->setAlignment(Qt::AlignTrailing);
        row->addWidget(shown);
        auto* more = new ZorvaIconView(QStringLiteral("expand_more"), 20, this);
        more->setColor(scheme.hint);
        row->addWidget(more);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // A release outside the line is ignored, so dragging off before letting go cancels the
        // tap.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_tapped();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
            m_tapped();
        else
            QWidget::keyPressEvent(event);
    }

private:
    std::function<void()> m_tapped;
};

QString fieldLabel(DateConverter::Field field)
{
    const AppLocalizations& l = AppLocalizations::of();
    switch (field) {
    case DateConverter::Field::day: return l.convDay();
    case DateConverter::Field::month: return l.convMonth();
    case DateConverter::Field::year: return l.convYear();
    }
    return {};
}

} // namespace

DateConverter::DateConverter(const AppHijri& hijri, Clock& clock, QWidget* parent)
    : QWidget(parent), m_hijri(hijri), m_clock(clock)
{
    setObjectName(QStringLiteral("dateConverter"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Order matters: rebuild() converts m_date and adds the body to this widget's layout, so both
    // the layout and the date must exist before it runs.
    m_date = HijriConversion::clampPickable(today());
    rebuild();
}

// Goes through the injected clock, so a test can fix the day, and converts to local time first
// because the calendar day depends on the zone.
QDate DateConverter::today() const
{
    return m_clock.now().toLocalTime().date();
}

// Lists the choices for one field, given the other two parts of the current date. In Gregorian
// input with February 2024 shown, the day list has 29 entries; the month and year lists do not
// depend on the date.
QList<PickerItem> DateConverter::items(Field field) const
{
    QList<PickerItem> list;
    const auto numbers = [&list](int from, int to) {
        for (int v = from; v <= to; ++v)
            list.append({calendar_ui::number(v), v});
    };
    if (!m_hijriInput) {
        switch (field) {
        case Field::day: numbers(1, converterMonthLength(m_date.year(), m_date.month())); break;
        case Field::month:
            for (int m = 1; m <= 12; ++m)
                list.append({calendar_ui::gregorianMonthName(m), m});
            break;
        case Field::year:
            numbers(HijriConversion::firstPickable().year(), HijriConversion::lastPickable().year());
            break;
        }
        return list;
    }
    const std::optional<HijriDate> h = HijriConversion::toHijri(m_hijri, m_date);
    // An empty list stands for a date that has no Hijri equivalent.
    if (!h)
        return list;
    switch (field) {
    case Field::day: numbers(1, HijriConversion::daysInMonth(h->year, h->month)); break;
    case Field::month:
        for (int m = 1; m <= 12; ++m)
            list.append({HijriConversion::monthName(m, calendar_ui::language()), m});
        break;
    case Field::year: {
        // The Hijri year range is derived by converting the two ends of the Gregorian one, so both
        // inputs offer the same span. If either end cannot be converted the list stays empty.
        const auto first = HijriConversion::toHijri(m_hijri, HijriConversion::firstPickable());
        const auto last = HijriConversion::toHijri(m_hijri, HijriConversion::lastPickable());
        if (first && last)
            numbers(first->year, last->year);
        break;
    }
    }
    return list;
}

// The number that the picker marks as chosen, in the calendar being edited. 0 means that the Hijri
// conversion failed.
int DateConverter::currentValue(Field field) const
{
    if (m_hijriInput) {
        const std::optional<HijriDate> h = HijriConversion::toHijri(m_hijri, m_date);
        if (!h)
            return 0;
        return field == Field::day ? h->day : field == Field::month ? h->month : h->year;
    }
    return field == Field::day ? m_date.day() : field == Field::month ? m_date.month() : m_date.year();
}

// Months are shown by name, while days and years are numbers in the digits of the interface.
QString DateConverter::inputValue(Field field) const
{
    const int value = currentValue(field);
    if (field == Field::month)
        return m_hijriInput ? HijriConversion::monthName(value, calendar_ui::language())
                            : calendar_ui::gregorianMonthName(value);
    return calendar_ui::number(value);
}

void DateConverter::pick(Field field, int value)
{
    // Turns the one picked value into three optional parts of which exactly one is set. Picking
    // month 2 passes an empty day, 2 and an empty year, and the setters take the empty parts from
    // the current date.
    const auto only = [field, value](Field f) { return f == field ? std::optional<int>(value) : std::nullopt; };
    if (m_hijriInput)
        setHijri(only(Field::day), only(Field::month), only(Field::year));
    else
        setGregorian(only(Field::day), only(Field::month), only(Field::year));
}

// The day is clamped to the resulting month, because a picked month or year can make it
// impossible: from 31 January 2023, month 2 gives 28 February 2023. Without this QDate would be
// invalid.
void DateConverter::setGregorian(std::optional<int> day, std::optional<int> month, std::optional<int> year)
{
    const int y = year.value_or(m_date.year());
    const int m = month.value_or(m_date.month());
    const int d = std::clamp(day.value_or(m_date.day()), 1, converterMonthLength(y, m));
    setDate(QDate(y, m, d));
}

// The missing parts come from the Hijri form of m_date, not from the Gregorian one. The day is
// fitted after year and month are settled, since the length of the month depends on both. If
// either conversion fails, the date stays as it was.
void DateConverter::setHijri(std::optional<int> day, std::optional<int> month, std::optional<int> year)
{
    const std::optional<HijriDate> h = HijriConversion::toHijri(m_hijri, m_date);
    if (!h)
        return;
    const int y = year.value_or(h->year);
    const int m = month.value_or(h->month);
    const int d = HijriConversion::clampDay(y, m, day.value_or(h->day));
    if (const std::optional<QDate> date = HijriConversion::toGregorian(m_hijri, y, m, d))
        setDate(*date);
}

// The common end of picking and of the Today button. Limiting the date here means that neither
// path has to check the range, and the rebuild shows the limited date.
void DateConverter::setDate(const QDate& date)
{
    m_date = HijriConversion::clampPickable(date);
    rebuild();
}

// Changes which calendar is edited and leaves m_date alone, so swapping twice restores the same
// view without rounding or loss.
void DateConverter::swap()
{
    m_hijriInput = !m_hijriInput;
    rebuild();
}

void DateConverter::goToToday()
{
    setDate(today());
}

// Gives the date in the calendar that is not being edited. It returns an empty string if the Hijri
// conversion fails, though rebuild() shows no result in that case.
QString DateConverter::resultText() const
{
    const AppLocalizations& l = AppLocalizations::of();
    if (m_hijriInput) {
        const QString date = QStringLiteral("%1 %2 %3")
                                 .arg(QString::number(m_date.day()), calendar_ui::gregorianMonthName(m_date.month()),
                                      QString::number(m_date.year()));
        return calendar_ui::shaped(fillIn(l.calGregorianEra(), {{u"date", date}}));
    }
    const std::optional<HijriDate> h = HijriConversion::toHijri(m_hijri, m_date);
    return h ? calendar_ui::hijriFull(h->day, h->month, h->year) : QString();
}

void DateConverter::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The flag is a member of the context object, as the queued call needs: it is written again
    // when that call runs.
    calendar_ui::rebuildAfterChange(event, this, m_rebuildQueued, [this] { rebuild(); });
}

void DateConverter::rebuild()
{
    const AppLocalizations& l = AppLocalizations::of();
    // Deletes the old body at once, with all its buttons and fields. Code running inside one of
    // their signals must therefore not call this directly.
    delete m_body;
    // Cleared because the return below can leave the converter without a body, and the next
    // rebuild would otherwise delete the same pointer again.
    m_body = nullptr;
    if (!HijriConversion::toHijri(m_hijri, m_date))
        return;
    m_body = new QWidget(this);
    const ZorvaScheme scheme(palette());
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->addWidget(new ZorvaSectionHeading(l.convTitle(), m_body), 1);
    // The button is left out when the shown date is already today, as it would change nothing.
    if (m_date != today()) {
        auto* todayButton = new ZorvaButton(ZorvaButton::Kind::Text, l.calToday(), QString(), m_body);
        todayButton->setObjectName(QStringLiteral("converterToday"));
        // goToToday() ends in rebuild(), which deletes this button. Queuing the call lets the
        // clicked signal finish first; the swap button below does the same for the same reason.
        connect(todayButton, &QPushButton::clicked, this, [this] {
            QMetaObject::invokeMethod(this, [this] { goToToday(); }, Qt::QueuedConnection);
        });
        header->addWidget(todayButton);
    }
    auto* swapButton = calendar_ui::iconButton(QStringLiteral("swap_vert"), l.convSwap(), scheme.primary, m_body);
    swapButton->setObjectName(QStringLiteral("converterSwap"));
    connect(swapButton, &QToolButton::clicked, this, [this] {
        QMetaObject::invokeMethod(this, [this] { swap(); }, Qt::QueuedConnection);
    });
    header->addWidget(swapButton);
    column->addLayout(header);
    column->addWidget(calendar_ui::text(l.convNote(), ZorvaTextRole::BodySmall, scheme.hint, m_body));

    auto* input = new calendar_ui::Panel([](const ZorvaScheme& s) { return std::pair{s.surface, s.divider}; }, 1, m_body);
    input->setObjectName(QStringLiteral("converterInput"));
    auto* inputColumn = new QVBoxLayout(input);
    inputColumn->setContentsMargins(14, 10, 14, 10);
    inputColumn->setSpacing(0);
    inputColumn->addWidget(calendar_ui::text(m_hijriInput ? l.convHijri() : l.convGregorian(), ZorvaTextRole::LabelMedium,
                                             scheme.primary, input));
    for (const Field field : {Field::day, Field::month, Field::year}) {
        // The picker is a coroutine and a tap handler cannot await it, so it is started and left
        // to finish by itself.
        auto* line = new ConverterField(fieldLabel(field), inputValue(field),
                                        [this, field] { fireAndForget(openPicker(field), QStringLiteral("date converter")); },
                                        input);
        line->setObjectName(QStringLiteral("converterField%1").arg(int(field)));
        inputColumn->addWidget(line);
    }
    column->addWidget(input);

    auto* arrow = new ZorvaIconView(QStringLiteral("arrow_downward"), 22, m_body);
    arrow->setColor(scheme.hint);
    column->addWidget(arrow, 0, Qt::AlignHCenter);

    auto* result = new calendar_ui::Panel(
        [](const ZorvaScheme& s) { return std::pair{withOpacity(s.primary, kResultTint), withOpacity(s.primary, 0.3)}; }, 1,
        m_body);
    result->setObjectName(QStringLiteral("converterResult"));
    auto* resultColumn = new QVBoxLayout(result);
    resultColumn->setContentsMargins(14, 10, 14, 12);
    resultColumn->setSpacing(4);
    resultColumn->addWidget(calendar_ui::text(m_hijriInput ? l.convGregorian() : l.convHijri(),
                                              ZorvaTextRole::LabelMedium, scheme.primary, result));
    resultColumn->addWidget(
        calendar_ui::text(calendar_ui::weekdayName(m_date), ZorvaTextRole::BodyMedium, scheme.ink, result));
    auto* converted = calendar_ui::text(resultText(), ZorvaTextRole::HeadlineSmall, scheme.primary, result);
    ZorvaTextStyle bold = converted->textStyle();
    bold.weight = QFont::Bold;
    converted->setTextStyle(bold);
    converted->setObjectName(QStringLiteral("converterResultText"));
    resultColumn->addWidget(converted);
    // The weekday and the converted date are joined into one name, which is what the accessibility
    // event at the end makes known.
    result->setAccessibleName(calendar_ui::weekdayName(m_date) + l.commonListSeparator() + resultText());
    column->addWidget(result);
    layout()->addWidget(m_body);
    // A changed result is announced.
    QAccessibleEvent changed(result, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

QCoro::Task<> DateConverter::openPicker(Field field)
{
    // The converter can be destroyed while the picker is open. The guarded pointer turns null
    // then, and the code after the await touches no member without testing it.
    QPointer<DateConverter> self(this);
    const std::optional<int> value = co_await pickValue(this, fieldLabel(field), items(field), currentValue(field));
    if (self && value)
        self->pick(field, *value);
}

// Shows the items in a scrolling dialog and returns the chosen value, or nothing if the dialog
// ends without one. Parameters are taken by value because they must outlive the suspension.
QCoro::Task<std::optional<int>> pickValue(QWidget* context, QString title, QList<PickerItem> items, int current)
{
    ZorvaDialog::Builder builder = [title, items, current](ZorvaDialog& dialog) -> QWidget* {
        const ZorvaScheme scheme = ZorvaScheme::of(dialog);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(16, 20, 16, 8);
        column->setSpacing(8);
        column->addWidget(calendar_ui::text(title, ZorvaTextRole::TitleLarge, scheme.ink, content));
        auto* list = new QWidget;
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        const int rowHeight = scaledByText(kRowHeight);
        // Stays -1 if no item equals current; no row is then marked and the list starts at its
        // top.
        int currentIndex = -1;
        for (int i = 0; i < items.size(); ++i) {
            const PickerItem item = items[i];
            const bool chosen = item.value == current;
            auto* row = new QToolButton(list);
            row->setObjectName(QStringLiteral("pickerRow-%1").arg(item.value));
            row->setAutoRaise(true);
            row->setCursor(Qt::PointingHandCursor);
            row->setFixedHeight(rowHeight);
            row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            row->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            row->setText(item.label);
            // Set explicitly so that icon and text follow the dialog's reading direction.
            row->setLayoutDirection(dialog.layoutDirection());
            if (chosen) {
                currentIndex = i;
                QFont bold = row->font();
                bold.setBold(true);
                row->setFont(bold);
                QPalette p = row->palette();
                p.setColor(QPalette::ButtonText, scheme.primary);
                row->setPalette(p);
                row->setIcon(ZorvaIcons::icon(QStringLiteral("check"), scheme.primary, 20));
                // Keyboard users start at the present value instead of at the top of a long list.
                dialog.setInitialFocus(row);
            }
            // Captures the value itself, not the loop's item, which is gone by the time of the
            // click.
            QObject::connect(row, &QToolButton::clicked, &dialog, [d = &dialog, value = item.value] { d->done(value); });
            rows->addWidget(row);
        }
        auto* scroll = new ZorvaScrollArea(list, content);
        scroll->setObjectName(QStringLiteral("pickerList"));
        column->addWidget(scroll, 1);
        // The chosen row shows as the fourth one when the list is long enough. The
        // list gets its height only once the dialog is laid out, so the offset
        // follows the scroll range until it fits.
        QScrollBar* bar = scroll->verticalScrollBar();
        // Leaves three rows above the chosen one. With index 10 and rows of 48 pixels the offset
        // is (10 - 3) * 48 = 336; index 2, or -1 for no match, gives 0.
        const int target = std::max(0, currentIndex - kRowsAbove) * rowHeight;
        // Shared because the lambda is copied into both the signal connection and the timer, and
        // the two copies must see the same flag.
        const auto placed = std::make_shared<bool>(false);
        const auto place = [bar, target, placed] {
            if (*placed)
                return;
            // For a target of 336 and a range still at 0 this sets 0 and waits. Once the maximum
            // reaches, say, 800, it sets 336 and marks the job done, so later range changes do not
            // undo the user's scrolling.
            bar->setValue(std::min(target, bar->maximum()));
            *placed = bar->maximum() >= target;
        };
        QObject::connect(bar, &QScrollBar::rangeChanged, scroll, place);
        // Covers the case where the range does not change after the connection is made, so that no
        // signal would arrive.
        QTimer::singleShot(0, scroll, place);
        return content;
    };
    ZorvaDialogOptions options;
    options.maxWidth = kPickerWidth;
    const std::optional<QVariant> result = co_await showZorvaDialog(context, std::move(builder), options);
    // An absent result or one that is not a number becomes nullopt, and openPicker then leaves the
    // date unchanged.
    if (!result || !result->canConvert<int>())
        co_return std::nullopt;
    co_return result->toInt();
}

} // namespace zorva
