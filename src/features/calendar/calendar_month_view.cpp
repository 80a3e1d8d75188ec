/*
 * Draws one month of the calendar as Qt widgets: a header, a grid of day cells and a legend. The
 * grid's constructor turns its inputs into marks, a school mark and an accessible name for each
 * cell; from then on the cells paint from what they hold. Taps and key presses go back out through
 * the callbacks handed in, so no widget here changes the month or the selection itself. The cells
 * and the legend share the dot painter and the mark colours, which keeps the legend true to the
 * grid. Days outside the month are kept as dimmed, inert padding.
 */
#include "features/calendar/calendar_month_view.h"

#include "features/calendar/calendar_style.h"
#include "features/calendar/hijri_conversion.h"
#include "features/calendar/school_calendar_layer.h"
#include "features/prayer_times/app_hijri.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"
#include "widgets/text_scale.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace zorva {

namespace {

constexpr int kCellHeight = 62; // times the text scale: its two numbers grow with it
constexpr int kDot = 7;
constexpr int kDotGap = 3;
constexpr double kTodayOutline = 1.6;
constexpr double kSelectedOutline = 1.2;
constexpr double kRingOutline = 1.4;
constexpr double kDayTodayFill = 0.10;
constexpr double kRowShade = 0.035;
constexpr double kOutsideOpacity = 0.35;
constexpr int kCellRadius = 10;
constexpr int kWeekdayRow = 28;
// Column order of the grid. Cells are placed by index modulo 7, so these names fit only when the
// first cell of the month grid is a Sunday.
const char* const kWeekdayKeys[] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};

// Appointments are drawn as a ring and the other marks as a filled disc. The shape matters because
// fast and appointment get the same gold from calendarMarkColor.
void paintDot(QPainter& painter, const QPointF& centre, CalendarMark mark, const QPalette& context)
{
    const QColor color = calendarMarkColor(mark, context);
    const QRectF box(centre.x() - kDot / 2.0, centre.y() - kDot / 2.0, kDot, kDot);
    if (mark == CalendarMark::appointment) {
        painter.setPen(QPen(color, kRingOutline));
        painter.setBrush(Qt::NoBrush);
        // A pen straddles its path, so the ring is pulled in by half its width: 5.6 across plus
        // 0.7 of pen on each side gives the same 7 as a filled dot.
        painter.drawEllipse(box.adjusted(kRingOutline / 2, kRingOutline / 2, -kRingOutline / 2, -kRingOutline / 2));
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(box);
    }
}

// One pixel larger than the dot on each side: in the 9 by 9 widget the dot covers 1 to 8, which
// leaves room for its antialiased edge.
class LegendDot : public QWidget {
public:
    LegendDot(CalendarMark mark, QWidget* parent) : QWidget(parent), m_mark(mark) { setFixedSize(kDot + 2, kDot + 2); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintDot(p, QRectF(rect()).center(), m_mark, palette());
    }

private:
    CalendarMark m_mark;
};

// The legend's school entry: a short amber bar, as the cells draw it.
class LegendSchoolBar : public QWidget {
public:
    explicit LegendSchoolBar(QWidget* parent) : QWidget(parent) { setFixedSize(14, kDot + 2); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // Centred vertically: in a height of 9 the bar runs from 3 to 6, the same 3 pixel
        // thickness and 1.5 radius as in the cells.
        path.addRoundedRect(QRectF(0, (height() - 3) / 2.0, width(), 3), 1.5, 1.5);
        p.fillPath(path, ZorvaEduTheme::amberOn(palette()));
    }
};

// The switch has no default, so a compiler can warn when a new mark is added without a label. The
// empty string after it serves values outside the enum.
QString markLabel(CalendarMark mark)
{
    const AppLocalizations& l = AppLocalizations::of();
    switch (mark) {
    case CalendarMark::occasion: return l.calMarkOccasion();
    case CalendarMark::fast: return l.calMarkFast();
    case CalendarMark::noFast: return l.calMarkNoFast();
    case CalendarMark::event: return l.calMarkEvent();
    case CalendarMark::appointment: return l.calMarkAppointment();
    }
    return {};
}

} // namespace

// Both the cells and the legend take their colours from here. An unlisted value gives an invalid
// QColor.
QColor calendarMarkColor(CalendarMark mark, const QPalette& context)
{
    switch (mark) {
    case CalendarMark::occasion: return ZorvaScheme(context).primary;
    case CalendarMark::fast: return ZorvaEduTheme::goldOn(context);
    case CalendarMark::noFast: return ZorvaEduTheme::errorOn(context);
    case CalendarMark::event: return ZorvaEduTheme::infoOn(context);
    case CalendarMark::appointment: return ZorvaEduTheme::goldOn(context);
    }
    return {};
}

// Finds the first and last day flagged as in the month and words the span between them. It relies
// on the cells being in date order, since the last one met is taken as the end.
QString calendarGregorianLabel(const HijriMonthGrid& grid)
{
    QDate first;
    QDate last;
    for (const HijriGridDay& cell : grid.cells) {
        if (!cell.inMonth)
            continue;
        if (!first.isValid())
            first = cell.date;
        last = cell.date;
    }
    // No day belongs to the month, so there is nothing to name and the label is empty.
    if (!first.isValid())
        return {};
    const AppLocalizations& l = AppLocalizations::of();
    QString months;
    if (first.year() == last.year() && first.month() == last.month()) {
        months = calendar_ui::gregorianMonthName(first.month());
    } else if (first.year() == last.year()) {
        months = fillIn(l.calMonthSpan(), {{u"first", calendar_ui::gregorianMonthName(first.month())},
                                           {u"last", calendar_ui::gregorianMonthName(last.month())}});
    } else {
        // Across a year change the first month carries its own year. For 20 December 2025 to 17
        // January 2026 the span is built from December with 2025 and plain January; the step below
        // then adds 2026 to the whole.
        months = fillIn(l.calMonthSpan(),
                        {{u"first", fillIn(l.calMonthYear(), {{u"month", calendar_ui::gregorianMonthName(first.month())},
                                                              {u"year", QString::number(first.year())}})},
                         {u"last", calendar_ui::gregorianMonthName(last.month())}});
    }
    // The last day's year is right for all three forms: in the first two it equals the first day's
    // year.
    const QString withYear = fillIn(l.calMonthYear(), {{u"month", months}, {u"year", QString::number(last.year())}});
    return calendar_ui::shaped(fillIn(l.calGregorianEra(), {{u"date", withYear}}));
}

// --- header ---

CalendarMonthHeader::CalendarMonthHeader(const HijriMonthGrid& grid, Action previous, Action next, Action sacredMonths,
                                         QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("calendarMonthHeader"));
    const AppLocalizations& l = AppLocalizations::of();
    // The header's colours are read once, at construction, while the day cells read theirs at each
    // paint.
    const ZorvaScheme scheme(parent ? parent->palette() : palette());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);

    // The step buttons keep their left-to-right order in both directions; which
    // one steps forward follows the reading direction.
    auto* steps = new QWidget(this);
    steps->setLayoutDirection(Qt::LeftToRight);
    auto* stepRow = new QHBoxLayout(steps);
    stepRow->setContentsMargins(0, 0, 0, 0);
    stepRow->setSpacing(8);
    // Taken from the parent or the application, because the steps widget itself is forced left to
    // right and would give the wrong answer.
    const bool rtl = (parent ? parent->layoutDirection() : QGuiApplication::layoutDirection()) == Qt::RightToLeft;
    // The label chosen here must agree with the assignment of m_previous and m_next below: in a
    // right-to-left layout the left chevron is the next month in both places.
    auto* left = calendar_ui::iconButton(QStringLiteral("chevron_left"), rtl ? l.calNextMonth() : l.calPreviousMonth(),
                                         scheme.primary, steps);
    auto* right = calendar_ui::iconButton(QStringLiteral("chevron_right"), rtl ? l.calPreviousMonth() : l.calNextMonth(),
                                          scheme.primary, steps);
    for (QToolButton* b : {left, right}) {
        b->setAutoRaise(false);
        b->setFixedSize(40, 40);
        stepRow->addWidget(b);
    }
    m_previous = rtl ? right : left;
    m_next = rtl ? left : right;
    m_previous->setObjectName(QStringLiteral("calendarPrevious"));
    m_next->setObjectName(QStringLiteral("calendarNext"));
    // An empty action means there is no month to step to: the button stays visible but disabled,
    // and nothing is connected, since calling an empty std::function throws.
    m_previous->setEnabled(bool(previous));
    m_next->setEnabled(bool(next));
    if (previous)
        connect(m_previous, &QToolButton::clicked, this, [previous] { previous(); });
    if (next)
        connect(m_next, &QToolButton::clicked, this, [next] { next(); });
    row->addWidget(steps, 0, Qt::AlignTop);
    row->addStretch(1);

    auto* labels = new QVBoxLayout;
    labels->setSpacing(4);
    m_hijri = calendar_ui::text(
        calendar_ui::shaped(fillIn(l.calHijriMonthYear(), {{u"month", HijriConversion::monthName(grid.month, calendar_ui::language())},
                                                            {u"year", QString::number(grid.year)}})),
        ZorvaTextRole::HeadlineSmall, scheme.primary, this);
    // The role's style is read back and changed in one field, so size and the rest still follow
    // HeadlineSmall.
    ZorvaTextStyle heavy = m_hijri->textStyle();
    heavy.weight = 800;
    m_hijri->setTextStyle(heavy);
    m_hijri->setObjectName(QStringLiteral("calendarHijriLabel"));
    m_hijri->setAlignment(Qt::AlignTrailing);
    labels->addWidget(m_hijri);
    // The badge is created only for a sacred month. Otherwise m_badge stays null, so callers of
    // sacredBadge() must check it.
    if (isSacredHijriMonth(grid.month)) {
        const QColor gold = ZorvaEduTheme::goldOn(scheme.context);
        auto* badge = new QToolButton(this);
        badge->setObjectName(QStringLiteral("calendarSacredBadge"));
        badge->setAutoRaise(true);
        badge->setCursor(Qt::PointingHandCursor);
        badge->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        badge->setIcon(ZorvaIcons::icon(QStringLiteral("shield_moon"), gold, 18));
        badge->setText(l.calSacredBadge());
        badge->setToolTip(l.calSacredTitle());
        QPalette p = badge->palette();
        // Only the text role is replaced; the icon was already tinted with the same gold when it
        // was made.
        p.setColor(QPalette::ButtonText, gold);
        badge->setPalette(p);
        // Without an action the badge still shows and stays enabled, but a click does nothing.
        if (sacredMonths)
            connect(badge, &QToolButton::clicked, this, [sacredMonths] { sacredMonths(); });
        labels->addWidget(badge, 0, Qt::AlignTrailing);
        m_badge = badge;
    }
    m_gregorian = calendar_ui::text(calendarGregorianLabel(grid), ZorvaTextRole::BodyMedium, scheme.hint, this);
    m_gregorian->setObjectName(QStringLiteral("calendarGregorianLabel"));
    m_gregorian->setAlignment(Qt::AlignTrailing);
    labels->addWidget(m_gregorian);
    row->addLayout(labels);
}

QString CalendarMonthHeader::hijriLabel() const
{
    return m_hijri->text();
}

QString CalendarMonthHeader::gregorianLabel() const
{
    return m_gregorian->text();
}

// --- day cell ---

CalendarSchoolMark CalendarSchoolMark::of(const SchoolCalendar* calendar, const QDate& day)
{
    // With no calendar the mark stays empty with both flags false, which paints no bar.
    CalendarSchoolMark mark;
    if (!calendar)
        return mark;
    mark.events = calendar->on(day);
    // The flags are merged over all events of the day. If one event ends on the 10th and another
    // starts on it, both flags are true and that day's bar is inset and rounded at both ends.
    for (const SchoolEvent& event : mark.events) {
        mark.starts = mark.starts || event.start == day;
        mark.ends = mark.ends || event.end == day;
    }
    return mark;
}

CalendarDayCell::CalendarDayCell(const HijriGridDay& day, bool today, bool selected, QList<CalendarMark> marks,
                                 std::function<void(QDate)> tapped, QWidget* parent)
    : QWidget(parent), m_day(day), m_today(today && day.inMonth), m_selected(selected && day.inMonth),
      m_marks(day.inMonth ? std::move(marks) : QList<CalendarMark>{}), m_tapped(day.inMonth ? std::move(tapped) : nullptr)
{
    // For a day outside the month the initialisers have already dropped today, selected, the marks
    // and the callback. The methods below can therefore test those members without asking inMonth
    // again.
    setObjectName(QStringLiteral("calendarDay-") + day.date.toString(Qt::ISODate));
    setMinimumHeight(scaledByText(kCellHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A non-empty callback is what makes a cell interactive: it decides the cursor and keyboard
    // focus here, and the mouse and key handlers test it too.
    if (m_tapped) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }
}

// The width is only a preference, as the grid stretches its seven columns equally. The height
// matches the minimum set in the constructor.
QSize CalendarDayCell::sizeHint() const
{
    return {48, scaledByText(kCellHeight)};
}

void CalendarDayCell::setSchoolMark(CalendarSchoolMark mark)
{
    // Days outside the month discard the mark, the same rule the constructor applies to the dots.
    m_school = m_day.inMonth ? std::move(mark) : CalendarSchoolMark{};
    update();
}

void CalendarDayCell::paintEvent(QPaintEvent*)
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset of 2 keeps the outline whole: half of the thickest pen, 0.8, falls outside the
    // path and still lies within the widget.
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    // Today wins over selected, so a day that is both shows only the filled today look.
    if (m_today) {
        QPainterPath path;
        path.addRoundedRect(box, kCellRadius, kCellRadius);
        p.fillPath(path, withOpacity(scheme.primary, kDayTodayFill));
        p.strokePath(path, QPen(scheme.primary, kTodayOutline));
    } else if (m_selected) {
        QPainterPath path;
        path.addRoundedRect(box, kCellRadius, kCellRadius);
        p.strokePath(path, QPen(scheme.primary, kSelectedOutline));
    }
    // Only the two numbers are dimmed. Full opacity is restored after them.
    if (!m_day.inMonth)
        p.setOpacity(kOutsideOpacity);
    QFont big = font();
    big.setPixelSize(18);
    big.setWeight(m_today ? QFont::ExtraBold : QFont::DemiBold);
    p.setFont(big);
    p.setPen(m_today ? scheme.primary : scheme.ink);
    // The bands are fixed from the top: Hijri number 6 to 30, Gregorian number 30 to 44, dots
    // centred on 50. In a cell 62 high the school bar takes 59 to 62, clear of the dots, which end
    // at 53.5.
    const QRectF top(0, 6, width(), 24);
    p.drawText(top, Qt::AlignCenter, calendar_ui::number(m_day.hijriDay));
    QFont small = font();
    small.setPixelSize(11);
    p.setFont(small);
    p.setPen(scheme.hint);
    p.drawText(QRectF(0, 30, width(), 14), Qt::AlignCenter, calendar_ui::number(m_day.date.day()));
    p.setOpacity(1);
    if (!m_marks.isEmpty()) {
        // There is one gap fewer than dots. Three marks take 21 + 6 = 27; in a cell 70 wide the
        // first centre is 21.5 + 3.5 = 25 and the next are 35 and 45.
        const double total = m_marks.size() * kDot + (m_marks.size() - 1) * kDotGap;
        double x = (width() - total) / 2 + kDot / 2.0;
        const double y = 50;
        // Marks read from the start side.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        for (int i = 0; i < m_marks.size(); ++i) {
            // Positions run left to right, so for right-to-left the list is read backwards: of
            // three marks, the last is drawn at the left and the first at the right, where reading
            // starts.
            const CalendarMark mark = m_marks[rtl ? m_marks.size() - 1 - i : i];
            paintDot(p, QPointF(x, y), mark, palette());
            x += kDot + kDotGap;
        }
    }
    if (!m_school.events.isEmpty()) {
        // Days of one event join into one bar: only its first and last day are inset and rounded.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const double inStart = m_school.starts ? 3 : 0;
        const double inEnd = m_school.ends ? 3 : 0;
        // Start and end are turned into left and right here. A starting day 70 wide spans 3 to 70
        // left to right, but 0 to 67 right to left.
        const double left = rtl ? inEnd : inStart;
        const double right = width() - (rtl ? inStart : inEnd);
        const QRectF bar(left, height() - 3, right - left, 3);
        QPainterPath path;
        // A middle day is a plain rectangle across the full width, so it meets the bars of its
        // neighbours without a notch.
        if (m_school.starts || m_school.ends)
            path.addRoundedRect(bar, 1.5, 1.5);
        else
            path.addRect(bar);
        // The rounded bar has curves at both ends, but a day that only ends an event must meet the
        // day before it squarely. A 2 pixel patch covers the 1.5 radius on the start side: left
        // normally, right in right-to-left.
        if (!m_school.starts && m_school.ends)
            path.addRect(QRectF(rtl ? bar.right() - 2 : bar.left(), bar.top(), 2, bar.height()));
        // The mirror case: the day only starts an event, so the end side is squared off towards
        // the next day.
        if (m_school.starts && !m_school.ends)
            path.addRect(QRectF(rtl ? bar.left() : bar.right() - 2, bar.top(), 2, bar.height()));
        // The patch overlaps the bar. Under the default odd-even rule the overlap would become a
        // hole; with winding fill it stays solid.
        path.setFillRule(Qt::WindingFill);
        p.fillPath(path, ZorvaEduTheme::amberOn(palette()));
    }
}

void CalendarDayCell::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt sends the release to the widget that was pressed even when the pointer has left it, so
    // the rect test lets the user cancel by dragging off the cell.
    if (m_tapped && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_tapped(m_day.date);
}

void CalendarDayCell::keyPressEvent(QKeyEvent* event)
{
    // Return is the main key and Enter the keypad one. Handled keys stop here; others go to the
    // base class, which ignores them so that a parent can act on them.
    if (m_tapped && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        m_tapped(m_day.date);
        return;
    }
    QWidget::keyPressEvent(event);
}

// --- grid ---

CalendarMonthGrid::CalendarMonthGrid(Inputs inputs, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("calendarMonthGrid"));
    const AppLocalizations& l = AppLocalizations::of();
    const bool ar = calendar_ui::arabic();
    const ZorvaScheme scheme(parent ? parent->palette() : palette());
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    // Zero spacing is needed for the school bars of neighbouring days to join.
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    for (int c = 0; c < 7; ++c) {
        auto* name = calendar_ui::text(l.calWeekdayShort(QString::fromLatin1(kWeekdayKeys[c])), ZorvaTextRole::LabelMedium,
                                       scheme.hint, this);
        name->setAlignment(Qt::AlignCenter);
        name->setFixedHeight(kWeekdayRow);
        grid->addWidget(name, 0, c);
        grid->setColumnStretch(c, 1);
    }
    m_headerHeight = kWeekdayRow;
    m_rows = inputs.grid.rows();
    const QString separator = l.commonListSeparator();
    for (int i = 0; i < inputs.grid.cells.size(); ++i) {
        const HijriGridDay& day = inputs.grid.cells[i];
        QList<CalendarMark> marks;
        CalendarDayInfo info;
        // The content is optional. Without it info keeps its default state, and the accessible
        // name below is still built from it.
        if (day.inMonth && inputs.content) {
            info = inputs.content->dayInfo(inputs.grid.month, day.hijriDay, day.date);
            // The order of these checks is the order of the dots, and it matches the order of the
            // legend's entries.
            if (info.occasion)
                marks << CalendarMark::occasion;
            if (info.fastingRecommended())
                marks << CalendarMark::fast;
            if (info.noFast)
                marks << CalendarMark::noFast;
            if (info.hasEvent())
                marks << CalendarMark::event;
        }
        if (day.inMonth && inputs.hasAppointments && inputs.hasAppointments(day.date))
            marks << CalendarMark::appointment;
        const bool today = day.date == inputs.today;
        const bool selected = inputs.selected && day.date == *inputs.selected;
        // The grid is the cell's parent and deletes it; m_cells only points to it.
        auto* cell = new CalendarDayCell(day, today, selected, marks, inputs.tapped, this);
        if (day.inMonth)
            cell->setSchoolMark(CalendarSchoolMark::of(inputs.school, day.date));
        if (day.inMonth) {
            // A screen reader can't see the dots or the bar, so the name spells out the day: both
            // numbers, then today, the headline, the historic events and the school events where
            // there are any.
            QStringList parts{calendar_ui::number(day.hijriDay), calendar_ui::number(day.date.day())};
            if (cell->isToday())
                parts << l.calToday();
            if (const auto headline = info.headline(ar))
                parts << *headline;
            for (const HistoricEvent& event : info.events)
                parts << event.name(ar);
            for (const SchoolEvent& event : cell->schoolMark().events)
                parts << schoolEventTitle(event, calendar_ui::language());
            cell->setAccessibleName(parts.join(separator));
        } else {
            // Padding days have no name to announce, and mouse events pass through them to the
            // grid.
            cell->setAccessibleName(QString());
            cell->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        // Row 0 holds the weekday names, hence the 1. Index 9 lands in row 2, column 2.
        grid->addWidget(cell, 1 + i / 7, i % 7);
        // Padding cells are kept too, so that index r * 7 is the first cell of week r, as
        // paintEvent expects.
        m_cells.append(cell);
    }
}

// Returns null for a date the grid shows only as padding, so callers must check the result even
// for a visible date.
CalendarDayCell* CalendarMonthGrid::cellOn(const QDate& date) const
{
    for (CalendarDayCell* cell : m_cells)
        if (cell->day().date == date && cell->day().inMonth)
            return cell;
    return nullptr;
}

void CalendarMonthGrid::paintEvent(QPaintEvent*)
{
    // Every second week is shaded lightly.
    QPainter p(this);
    const QColor shade = withOpacity(ZorvaScheme::of(*this).ink, kRowShade);
    // Counting from 0, weeks 1, 3 and 5 are shaded. The grid paints before its children, so the
    // shade lies beneath the cells, which fill no background except on today.
    for (int r = 1; r < m_rows; r += 2) {
        // Stops if the row count goes beyond the cells at hand, which keeps the index below in
        // range.
        if (m_cells.size() <= r * 7)
            break;
        const QRect first = m_cells[r * 7]->geometry();
        p.fillRect(QRect(0, first.top(), width(), first.height()), shade);
    }
}

// --- legend ---

CalendarLegend::CalendarLegend(bool withAppointments, QWidget* parent, bool withSchool) : QWidget(parent)
{
    setObjectName(QStringLiteral("calendarLegend"));
    const ZorvaScheme scheme(parent ? parent->palette() : palette());
    auto* flow = new ZorvaFlow(16, true, this);
    QList<CalendarMark> marks{CalendarMark::occasion, CalendarMark::fast, CalendarMark::noFast, CalendarMark::event};
    // Appointments are explained only when asked for, and come last among the dots, as in the
    // cells.
    if (withAppointments)
        marks << CalendarMark::appointment;
    for (CalendarMark mark : marks) {
        auto* entry = new QWidget(this);
        auto* row = new QHBoxLayout(entry);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        row->addWidget(new LegendDot(mark, entry));
        row->addWidget(calendar_ui::text(markLabel(mark), ZorvaTextRole::LabelMedium, scheme.hint, entry));
        flow->addWidget(entry);
    }
    // The school layer is no CalendarMark, so its entry is built apart from the loop, with a bar
    // instead of a dot.
    if (withSchool) {
        auto* entry = new QWidget(this);
        entry->setObjectName(QStringLiteral("calendarLegendSchool"));
        auto* row = new QHBoxLayout(entry);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        row->addWidget(new LegendSchoolBar(entry));
        row->addWidget(calendar_ui::text(AppLocalizations::of().calSchoolTitle(), ZorvaTextRole::LabelMedium, scheme.hint, entry));
        flow->addWidget(entry);
    }
}

} // namespace zorva
