/*
 * Builds the statistics page afresh from the store's history whenever something changes, instead
 * of updating widgets in place. The constructor, showMonth, select and showToday set m_month and
 * m_selected and then call rebuild, which takes one snapshot, fills two columns of cards and hands
 * the finished tree to setBody. Only the shown month and the selected day survive from one tree to
 * the next. Buttons inside the tree queue their calls, because a rebuild replaces the very widgets
 * being clicked. The week charts paint themselves, with plot() as the frame shared by bars, line
 * and axis.
 */
#include "features/tasbih/pages/tasbih_stats_page.h"

#include "base_ui/zorva_card.h"
#include "features/calendar/hijri_conversion.h"
#include "features/prayer_times/app_hijri.h"
#include "features/prayer_times/prayer_settings.h"
#include "features/tasbih/services/tasbih_store.h"
#include "features/tasbih/widgets/tasbih_inks.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "utils/arabic_digits.h"
#include "utils/clock.h"
#include "widgets/zorva_accessible.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace zorva {

namespace {

const AppLocalizations& statsTexts() { return AppLocalizations::of(); }

// Follows the language of the counter's texts, not the system locale, so weekday names, month
// names and the first day of the week agree with the words around them.
QLocale statsLocale() { return QLocale(tasbih_ui::arabic() ? QStringLiteral("ar") : QStringLiteral("en")); }

// Joins the parts of spoken descriptions; Arabic has a comma of its own.
QString statsSeparator() { return tasbih_ui::arabic() ? QStringLiteral("، ") : QStringLiteral(", "); }

// The plot is 30 lower than its chart, 8 above it and the label row below: 170 leaves 140 for bars
// and 140 leaves 110 for the line.
constexpr int kStatsBarChartHeight = 170;
constexpr int kStatsLineChartHeight = 140;
// Kept free at the start edge for the three axis numbers, which use 32 of it and leave a gap of 4
// to the plot.
constexpr int kStatsAxisWidth = 36;
constexpr int kStatsLabelRow = 22;

// Adding the content to the layout makes the card its parent, so callers may pass a widget without
// one. The card itself has no parent until the caller puts it into a column.
ZorvaCard* statsCard(QWidget* content)
{
    // The colours are given as functions of a palette, not as fixed values taken from the theme of
    // this moment.
    auto* frame = new ZorvaCard(ZorvaCard::Look{
        .radius = 16,
        .fill = [](const QPalette& p) { return p.color(QPalette::Base); },
        .border = [](const QPalette& p) { return p.color(QPalette::Mid); },
    });
    auto* box = new QVBoxLayout(frame);
    box->setContentsMargins(16, 16, 16, 16);
    box->addWidget(content);
    return frame;
}

// The new layout installs itself on the widget, which must not have one yet. Its margins are zero
// so that the card's own 16 alone sets the distance to the border.
QVBoxLayout* statsColumn(QWidget* widget, int spacing = 8)
{
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

// The parent is dereferenced to find the scheme, so it must not be null. Without a colour the
// number keeps the one of its text role.
ZorvaText* statsNumber(qint64 value, ZorvaTextRole role, QWidget* parent, std::optional<QColor> color = std::nullopt)
{
    ZorvaTextStyle style = ZorvaScheme::of(*parent).text(role);
    style.weight = 800;
    if (color)
        style.color = *color;
    auto* text = new ZorvaText(tasbih_ui::digits(value), style, parent);
    return text;
}

// Label at the start, value at the end.
QWidget* statsFigureRow(const QString& label, qint64 value, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    // The stretch of 1 gives the label all the spare width, which pushes the value to the end edge
    // in either layout direction.
    line->addWidget(tasbih_ui::text(label, ZorvaTextRole::BodyMedium, std::nullopt, row), 1);
    line->addWidget(statsNumber(value, ZorvaTextRole::TitleMedium, row));
    // Label and value are joined here so that the row carries one full phrase as its accessible
    // name.
    row->setAccessibleName(label + u' ' + tasbih_ui::digits(value));
    return row;
}

// QDate and QLocale both number the weekdays from 1 for Monday to 7 for Sunday, so the number
// passes through unchanged.
QString statsWeekday(const QDate& date) { return statsLocale().dayName(date.dayOfWeek(), QLocale::ShortFormat); }

// One day of the calendar: its day, its Hijri day and a dot as strong as its taps.
class StatsDayCell : public QAbstractButton {
public:
    // A cell is fixed at construction: a new selection or count comes as a new cell from the next
    // rebuild. `best` is the largest daily count and sets the scale of the dot.
    StatsDayCell(const QDate& date, int hijriDay, qint64 taps, qint64 best, bool selected, bool today, bool future,
            QWidget* parent = nullptr)
        : QAbstractButton(parent), m_date(date), m_hijriDay(hijriDay), m_taps(taps), m_best(best),
          m_selected(selected), m_today(today), m_future(future)
    {
        // A disabled button emits no click, so a day to come can't be selected from the grid;
        // select() refuses one as well.
        setEnabled(!future);
        setCursor(future ? Qt::ArrowCursor : Qt::PointingHandCursor);
        setMinimumSize(36, 48);
        // Checkable only so that the button's checked state tells which day is selected.
        setCheckable(true);
        setChecked(selected);
    }
    QSize sizeHint() const override { return QSize(44, 52); }
    // The base class would toggle the checked state on every click. Left empty, the state stays as
    // constructed until the rebuild that follows a selection.
    void nextCheckState() override {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        const TasbihInks inks = TasbihInks::of(*this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The opacity holds for everything painted after it, so the whole cell of a future day is
        // faded.
        if (m_future)
            painter.setOpacity(0.35);
        const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
        // Selection comes before today: a selected today gets the filled box and not the outline
        // as well.
        if (m_selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(withOpacity(inks.primary, 0.16));
            painter.drawRoundedRect(box, 10, 10);
        } else if (m_today) {
            painter.setPen(QPen(inks.primary, 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(box, 10, 10);
        }
        ZorvaTextStyle dayStyle = ZorvaScheme::of(*this).text(ZorvaTextRole::BodyMedium);
        dayStyle.weight = m_selected ? 800 : 500;
        painter.setFont(dayStyle.font());
        painter.setPen(inks.text);
        // The cell is divided by height: the day number ends at 45 percent, the Hijri number takes
        // the next 30, and the dot sits 6 above the bottom. At 44 by 52 the box runs from 2 to 50,
        // the Hijri number from 23.6 to 38, and the dot is centred at 44.
        painter.drawText(QRectF(box.left(), box.top() + 2, box.width(), box.height() * 0.45),
                         Qt::AlignHCenter | Qt::AlignBottom, tasbih_ui::digits(m_date.day()));
        // Zero stands for a day without a Hijri number, and the space is then left blank.
        if (m_hijriDay > 0) {
            QFont small = ZorvaScheme::of(*this).text(ZorvaTextRole::LabelSmall).font();
            painter.setFont(small);
            painter.setPen(inks.hint);
            painter.drawText(QRectF(box.left(), box.top() + box.height() * 0.45, box.width(), box.height() * 0.3),
                             Qt::AlignHCenter | Qt::AlignTop, tasbih_ui::digits(m_hijriDay));
        }
        if (m_taps >= 1) {
            // The share of the best day is held between 0.14 and 1, so even one tap leaves a
            // visible dot: 1 of 100 is raised to 0.14 and painted at about 0.44 opacity, 25 of 100
            // at about 0.51, the best day at 1. The inner max keeps a best of 0 from dividing.
            const double intensity = std::clamp(double(m_taps) / std::max<qint64>(m_best, 1), 0.14, 1.0);
            painter.setPen(Qt::NoPen);
            painter.setBrush(withOpacity(inks.primary, 0.35 + 0.65 * intensity));
            painter.drawEllipse(QPointF(box.center().x(), box.bottom() - 6), 3, 3);
        }
    }

private:
    QDate m_date;
    int m_hijriDay;
    qint64 m_taps;
    qint64 m_best;
    bool m_selected;
    bool m_today;
    bool m_future;
};

// Returned without a parent; the layout it is added to gives it one. With only an icon to show,
// the tooltip serves as the accessible name too.
QAbstractButton* statsRoundButton(const QString& icon, const QString& tooltip, bool mirrored)
{
    auto* button = new ZorvaInkWell(18);
    button->setFixedSize(36, 36);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    auto* view = new ZorvaIconView(icon, 22, button);
    // A chevron for going back must point the other way when the layout runs from right to left.
    view->setMirroredInRightToLeft(mirrored);
    // The icon covers the middle of the button and would otherwise take the mouse events meant for
    // it.
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Centres the icon by hand: 7 + 22 + 7 makes the 36 of the button.
    view->move(7, 7);
    return button;
}

} // namespace

// p becomes the largest power of ten not above max, and the first fitting step from it wins. For
// 37, p is 10, 10 and 20 are too small and 50 is returned; for 100 it is 100 itself; for 7, p is 1
// and the result is 10. The result is at least 1, so charts can divide by it.
qint64 tasbihNiceTop(qint64 max)
{
    if (max < 1)
        return 10;
    qint64 p = 1;
    while (p * 10 <= max)
        p *= 10;
    for (const qint64 step : {p, 2 * p, 5 * p, 10 * p})
        if (step >= max)
            return step;
    return 10 * p;
}

// --- week chart ---

TasbihWeekChart::TasbihWeekChart(Kind kind, std::vector<qint64> values, QStringList labels, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_values(std::move(values)), m_labels(std::move(labels))
{
    // max_element of an empty vector can't be dereferenced, so no values count as 0, which gives a
    // top of 10. It must read m_values, since the parameter has already been moved from.
    m_top = tasbihNiceTop(m_values.empty() ? 0 : *std::max_element(m_values.begin(), m_values.end()));
    setFixedHeight(kind == Kind::bars ? kStatsBarChartHeight : kStatsLineChartHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize TasbihWeekChart::sizeHint() const { return QSize(320, height()); }

// The area for bars and line in widget coordinates, without the axis column, the label row and 8
// at the top for the upper half of the highest axis number. A bar chart 320 wide gets x 36 to 320
// and y 8 to 148; visualRect mirrors that to x 0 to 284 in a right-to-left layout.
QRectF TasbihWeekChart::plot() const
{
    const QRectF all(0, 8, width(), height() - 8 - kStatsLabelRow);
    // The axis column sits at the start edge.
    return QStyle::visualRect(layoutDirection(), rect(),
                              all.adjusted(kStatsAxisWidth, 0, 0, 0).toRect());
}

// Used by paintEvent for each bar, so what callers are told is what is painted. An index out of
// range and a count of 0 both give an empty rectangle. For a count of 30, a top of 50 and a plot
// 140 high, the bar is 84 high.
QRectF TasbihWeekChart::barRect(int i) const
{
    if (i < 0 || i >= int(m_values.size()) || m_values[i] <= 0)
        return {};
    const QRectF p = plot();
    // A slot is a seventh of the width however many values there are, which keeps bars, line
    // points and labels in step.
    const double slot = p.width() / 7;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Day 0 is the oldest and belongs at the start edge, so from right to left the slots are
    // counted back from the right.
    const double centre = rtl ? p.right() - slot * (i + 0.5) : p.left() + slot * (i + 0.5);
    const double h = p.height() * std::min(1.0, double(m_values[i]) / m_top);
    // A little under half of the slot, which leaves wide gaps between neighbouring days.
    const double w = slot * 0.46;
    return QRectF(centre - w / 2, p.bottom() - h, w, h);
}

void TasbihWeekChart::paintEvent(QPaintEvent*)
{
    const TasbihInks inks = TasbihInks::of(*this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF p = plot();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The middle line stands at the whole count it is labelled with (2 of a top of 5,
    // not 2.5), so a bar of that count reaches it; a top of 1 has none.
    const qint64 middle = m_top / 2;
    const double middleY = p.bottom() - p.height() * double(middle) / double(m_top);
    painter.setPen(QPen(withOpacity(inks.divider, 0.8), 1));
    for (const double y : {p.top(), middleY, p.bottom()})
        painter.drawLine(QPointF(p.left(), y), QPointF(p.right(), y));
    QFont small = ZorvaScheme::of(*this).text(ZorvaTextRole::LabelSmall).font();
    painter.setFont(small);
    painter.setPen(inks.hint);
    // plot() has moved the axis column to the other side in a right-to-left layout, so the numbers
    // follow it there.
    const QRectF axis = rtl ? QRectF(p.right() + 4, 0, kStatsAxisWidth - 4, height()) : QRectF(0, 0, kStatsAxisWidth - 4, height());
    // The side is already chosen by hand to face the plot; AlignAbsolute stops Qt from swapping
    // left and right a second time.
    const Qt::Alignment axisAlign = Qt::AlignAbsolute | (rtl ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
    // These values and the heights in `ys` are read by the same index and must stay in the same
    // order.
    const qint64 values[3] = {m_top, middle, 0};
    const double ys[3] = {p.top(), middleY, p.bottom()};
    // With a top of 1 the middle is 0 and lies on the base line, so its number is left out rather
    // than written over the base's own 0.
    for (int k = 0; k < 3; ++k)
        if (k != 1 || middle > 0)
            painter.drawText(QRectF(axis.left(), ys[k] - 8, axis.width(), 16), axisAlign, tasbih_ui::digits(values[k]));
    const double slot = p.width() / 7;
    for (int i = 0; i < std::min<int>(7, m_labels.size()); ++i) {
        // This is the left edge of the slot, hence i + 1 from the right in a right-to-left layout:
        // day 0 ends at the plot's right edge and begins one slot before it.
        const double left = rtl ? p.right() - slot * (i + 1) : p.left() + slot * i;
        painter.drawText(QRectF(left, p.bottom() + 4, slot, kStatsLabelRow - 4), Qt::AlignCenter, m_labels[i]);
    }
    // A week without counts shows axis and day names alone. Past this point there is at least one
    // value, which the line path below depends on.
    const bool any = std::any_of(m_values.begin(), m_values.end(), [](qint64 v) { return v > 0; });
    if (!any)
        return;
    if (m_kind == Kind::bars) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(inks.primary);
        for (int i = 0; i < int(m_values.size()); ++i) {
            const QRectF bar = barRect(i);
            // Days without taps have no bar at all, not a bar of height 0.
            if (bar.isEmpty())
                continue;
            // Only the top corners are rounded, so the bar stands flat on the base line. Each
            // curve uses the square corner as its control point.
            QPainterPath path;
            // Limited to half the width, so that on a narrow bar the two corner curves meet in the
            // middle and don't cross.
            const double r = std::min(6.0, bar.width() / 2);
            path.moveTo(bar.bottomLeft());
            path.lineTo(bar.left(), bar.top() + r);
            path.quadTo(bar.topLeft(), QPointF(bar.left() + r, bar.top()));
            path.lineTo(bar.right() - r, bar.top());
            path.quadTo(bar.topRight(), QPointF(bar.right(), bar.top() + r));
            path.lineTo(bar.bottomRight());
            path.closeSubpath();
            painter.drawPath(path);
        }
        return;
    }
    // The points stand at the centres of the same slots as the bars. Days of 0 stay in as points
    // on the base line, so the line spans the whole week.
    QPainterPath line;
    for (int i = 0; i < int(m_values.size()); ++i) {
        const double x = rtl ? p.right() - slot * (i + 0.5) : p.left() + slot * (i + 0.5);
        const double y = p.bottom() - p.height() * std::min(1.0, double(m_values[i]) / m_top);
        if (i == 0)
            line.moveTo(x, y);
        else
            line.lineTo(x, y);
    }
    // The filled shape is the line itself, led straight down from its last point, back along the
    // base to below its first point and closed.
    QPainterPath area = line;
    area.lineTo(line.currentPosition().x(), p.bottom());
    area.lineTo(line.elementAt(0).x, p.bottom());
    area.closeSubpath();
    // The fade spans the whole plot, not just the filled shape, so the colour at a given height is
    // the same in any week.
    QLinearGradient fade(0, p.top(), 0, p.bottom());
    fade.setColorAt(0, withOpacity(inks.primary, 0.25));
    fade.setColorAt(1, withOpacity(inks.primary, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fade);
    painter.drawPath(area);
    // Without clearing the brush, drawPath would fill the open line with the gradient once more.
    // The line goes on last so that it lies over the fill.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(inks.primary, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(line);
}

// --- page ---

TasbihStatsPage::TasbihStatsPage(TasbihStore& store, Clock& clock, HijriOf hijri, QWidget* parent)
    : TasbihSubpage(AppLocalizations::of().tasbihStatistics(), parent), m_store(store), m_clock(clock),
      m_hijri(std::move(hijri))
{
    setObjectName(QStringLiteral("tasbihStatsPage"));
    // Today is selected to begin with; the latest day of the history takes its place if it can be
    // read.
    const QDate today = m_clock.now().date();
    m_selected = today;
    const auto& days = m_store.history().days;
    if (!days.empty()) {
        // The last key of the map is taken as the latest day, so the keys must sort in order of
        // date.
        const QString latest = days.rbegin()->first;
        // A latest day beyond today, as after the clock was set back, is passed over: the page
        // never selects a future day.
        if (const std::optional<QDateTime> date = TasbihHistory::dateOf(latest); date && date->date() <= today)
            m_selected = date->date();
    }
    // m_month is the first of its month wherever it is set. The blank cells of the calendar and
    // the comparison with the current month rely on that.
    m_month = QDate(m_selected.year(), m_selected.month(), 1);
    // With the page as receiver, the connection ends when the page is destroyed. The store is held
    // by reference and has to outlive the page.
    connect(&m_store, &Observable::changed, this, &TasbihStatsPage::rebuild);
    rebuild();
}

// Any day of the wanted month will do. The selected day stays as it was, so the panel below the
// grid may describe a day outside the month shown.
void TasbihStatsPage::showMonth(const QDate& month)
{
    m_month = QDate(month.year(), month.month(), 1);
    rebuild();
}

// The day is checked against the clock at the time of the call, not against the date of the last
// rebuild. The shown month doesn't move.
void TasbihStatsPage::select(const QDate& day)
{
    if (day > m_clock.now().date())
        return;
    m_selected = day;
    rebuild();
}

// Moves both the selection and the month, unlike select and showMonth, which each change one of
// them.
void TasbihStatsPage::showToday()
{
    m_selected = m_clock.now().date();
    m_month = QDate(m_selected.year(), m_selected.month(), 1);
    rebuild();
}

// An empty string means there is no Hijri date, either because no converter was given or because
// it had no answer. Callers test for this and leave the line out.
QString TasbihStatsPage::hijriLine(const QDate& date) const
{
    const std::optional<HijriDate> h = m_hijri ? m_hijri(date) : std::nullopt;
    if (!h)
        return QString();
    const QString language = tasbih_ui::arabic() ? QStringLiteral("ar") : QStringLiteral("en");
    return tasbih_ui::shaped(QStringLiteral("%1 %2 %3 %4")
                                 .arg(h->day)
                                 .arg(HijriConversion::monthName(h->month, language))
                                 .arg(h->year)
                                 .arg(statsTexts().tasbihAh()));
}

// Crossing the threshold only turns the existing layout: at 900 the columns stand side by side, at
// 899 one above the other. The null check covers a resize before the first rebuild.
void TasbihStatsPage::resizeEvent(QResizeEvent* event)
{
    TasbihSubpage::resizeEvent(event);
    if (m_columns)
        m_columns->setDirection(event->size().width() >= kWideFrom ? QBoxLayout::LeftToRight
                                                                   : QBoxLayout::TopToBottom);
}

// Reads everything it shows anew, so any change to the history, the month or the selection can end
// in this one call. The new tree is complete before it replaces the shown one.
void TasbihStatsPage::rebuild()
{
    const AppLocalizations& t = statsTexts();
    // The clock is read once, so the snapshot, the Hijri pill and the calendar agree on the day
    // even when midnight passes during the build.
    const QDateTime now = m_clock.now();
    const QDate today = now.date();
    const TasbihHistory& history = m_store.history();
    const TasbihStatsSnapshot snap = history.snapshot(now);
    const TasbihInks inks = TasbihInks::of(*this);

    auto* content = new QWidget;
    // The direction is worked out here as well as in resizeEvent, since a rebuild at an unchanged
    // size brings no resize of the page.
    auto* outer = new QBoxLayout(width() >= kWideFrom ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, content);
    outer->setContentsMargins(16, 16, 16, 24);
    outer->setSpacing(16);
    // Points into the tree being built, so it must be replaced with each new tree; resizeEvent
    // would otherwise turn the layout of an old one.
    m_columns = outer;
    auto* leftBox = new QWidget(content);
    auto* left = statsColumn(leftBox, 16);
    auto* rightBox = new QWidget(content);
    auto* right = statsColumn(rightBox, 16);
    // Equal stretch gives both columns the same share of the width, and the top alignment keeps
    // the shorter one from being stretched to the height of the longer.
    outer->addWidget(leftBox, 1, Qt::AlignTop);
    outer->addWidget(rightBox, 1, Qt::AlignTop);

    // Today's Hijri date in a pill.
    const QString todayHijri = hijriLine(today);
    // No pill at all when the date has no Hijri counterpart, rather than an empty frame.
    if (!todayHijri.isEmpty()) {
        auto* pill = new ZorvaCard(ZorvaCard::Look{.radius = 20, .border = [](const QPalette& p) {
                                                       return p.color(QPalette::Mid);
                                                   }});
        auto* inside = new QHBoxLayout(pill);
        inside->setContentsMargins(16, 8, 16, 8);
        ZorvaText* line = tasbih_ui::text(todayHijri, ZorvaTextRole::TitleSmall, std::nullopt, pill);
        line->setObjectName(QStringLiteral("tasbihHijriToday"));
        line->setAlignment(Qt::AlignHCenter);
        inside->addWidget(line);
        left->addWidget(pill);
    }

    // Streak.
    {
        auto* box = new QWidget;
        auto* column = statsColumn(box);
        ZorvaText* title = tasbih_ui::text(t.tasbihYourStreak(), ZorvaTextRole::TitleMedium, std::nullopt, box);
        ZorvaText* streak = statsNumber(snap.currentStreak, ZorvaTextRole::DisplayMedium, box, inks.primary);
        streak->setObjectName(QStringLiteral("tasbihCurrentStreak"));
        // The unit is asked for with the number, because its wording depends on the count.
        const QString unit = t.tasbihStreakUnit(snap.currentStreak);
        ZorvaText* unitText = tasbih_ui::text(unit, ZorvaTextRole::BodyMedium, inks.hint, box);
        for (ZorvaText* text : {title, streak, unitText}) {
            text->setAlignment(Qt::AlignHCenter);
            column->addWidget(text);
        }
        // Joins heading, number and unit into one phrase; the three are separate texts on the
        // screen.
        box->setAccessibleName(t.tasbihYourStreak() + QStringLiteral(": ") + tasbih_ui::digits(snap.currentStreak) + u' ' + unit);
        auto* figures = new QWidget(box);
        auto* row = new QHBoxLayout(figures);
        row->setContentsMargins(0, 8, 0, 8);
        const std::pair<QString, qint64> items[] = {{t.tasbihTodayCounts(), snap.todayTaps},
                                                    {t.tasbihLongestStreak(), snap.longestStreak},
                                                    {t.tasbihActiveDays(), snap.activeDays}};
        // Each figure sits in a cell of equal stretch, so the three stay evenly spaced however
        // long their captions are.
        for (const auto& [label, value] : items) {
            auto* cell = new QWidget(figures);
            auto* cellColumn = statsColumn(cell, 2);
            ZorvaText* v = statsNumber(value, ZorvaTextRole::TitleLarge, cell);
            ZorvaText* l = tasbih_ui::text(label, ZorvaTextRole::LabelMedium, inks.hint, cell);
            v->setAlignment(Qt::AlignHCenter);
            l->setAlignment(Qt::AlignHCenter);
            cellColumn->addWidget(v);
            cellColumn->addWidget(l);
            row->addWidget(cell, 1);
        }
        column->addWidget(figures);
        // A streak of 0 gets the words for beginning one, a streak of 1 or more the words for
        // keeping it up.
        ZorvaText* closing = tasbih_ui::text(snap.currentStreak < 1 ? t.tasbihStreakStart() : t.tasbihStreakKeep(),
                                             ZorvaTextRole::BodySmall, inks.hint, box);
        closing->setAlignment(Qt::AlignHCenter);
        column->addWidget(closing);
        left->addWidget(statsCard(box));
    }

    // Journey.
    {
        auto* box = new QWidget;
        auto* column = statsColumn(box, 4);
        column->addWidget(tasbih_ui::text(t.tasbihJourney(), ZorvaTextRole::TitleMedium, std::nullopt, box));
        column->addWidget(statsFigureRow(t.tasbihTotalCounts(), snap.totalTaps, box));
        column->addWidget(statsFigureRow(t.tasbihSessions(), snap.sessions, box));
        column->addWidget(statsFigureRow(t.tasbihDailyAverage(), snap.dailyAverage, box));
        column->addWidget(statsFigureRow(t.tasbihBestDay(), snap.bestDay, box));
        column->addSpacing(8);
        column->addWidget(tasbih_ui::text(t.tasbihMostCounted(), ZorvaTextRole::LabelMedium, inks.hint, box));
        // Two cases lead to the placeholder below: a history without a top key, and a key for
        // which the store has no entry.
        const std::optional<TasbihEntry> top = snap.topKey ? m_store.entryFor(*snap.topKey) : std::nullopt;
        ZorvaText* most = top ? tasbih_ui::text(top->shown(t), ZorvaTextRole::TitleSmall, inks.primary, box)
                              : tasbih_ui::text(t.tasbihMostCountedPlaceholder(), ZorvaTextRole::BodyMedium,
                                                inks.hint, box);
        most->setObjectName(QStringLiteral("tasbihMostCounted"));
        column->addWidget(most);
        left->addWidget(statsCard(box));
    }

    // The week.
    {
        auto* box = new QWidget;
        auto* column = statsColumn(box);
        column->addWidget(tasbih_ui::text(t.tasbihLastSevenDays(), ZorvaTextRole::TitleMedium, std::nullopt, box));
        // Both charts are given the same numbers and labels, and so work out the same top; only
        // their heights differ.
        std::vector<qint64> values;
        QStringList labels;
        QStringList spoken;
        for (const auto& [date, taps] : snap.week) {
            values.push_back(taps);
            labels << statsWeekday(date);
            // The chart is painted and has no child texts to read out, so the counts go into its
            // accessible description, such as a weekday, a colon and its taps.
            spoken << statsWeekday(date) + QStringLiteral(": ") + tasbih_ui::digits(taps);
        }
        auto* bars = new TasbihWeekChart(TasbihWeekChart::Kind::bars, values, labels, box);
        bars->setObjectName(QStringLiteral("tasbihWeekBars"));
        bars->setAccessibleName(t.tasbihWeekAccessible());
        bars->setAccessibleDescription(spoken.join(statsSeparator()));
        column->addWidget(bars);
        column->addWidget(tasbih_ui::text(t.tasbihWeeklyTrend(), ZorvaTextRole::LabelMedium, inks.hint, box));
        auto* line = new TasbihWeekChart(TasbihWeekChart::Kind::line, values, labels, box);
        line->setObjectName(QStringLiteral("tasbihWeekLine"));
        // The bars above already read out the same seven days.
        hideFromScreenReaders(line);
        column->addWidget(line);
        right->addWidget(statsCard(box));
    }

    // Uses the day and the best count of the same snapshot, so the dots are scaled by the figure
    // listed under the best day.
    right->addWidget(statsCard(buildCalendar(today, snap.bestDay)));
    left->addStretch(1);
    right->addStretch(1);
    // The bounds take the content, the scroll area takes the bounds and the page takes both. This
    // is the last step because m_columns and every card already belong to the new tree.
    setBody(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Grid, content)));
}

// Returns a widget without a parent for the caller to wrap in a card. The grid shows m_month,
// while the panel beneath it describes m_selected.
QWidget* TasbihStatsPage::buildCalendar(const QDate& today, qint64 best)
{
    const AppLocalizations& t = statsTexts();
    const TasbihInks inks = TasbihInks::of(*this);
    const QLocale locale = statsLocale();
    const TasbihHistory& history = m_store.history();
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("tasbihCalendar"));
    auto* column = statsColumn(box);

    auto* head = new QHBoxLayout;
    head->addWidget(tasbih_ui::text(t.tasbihCalendar(), ZorvaTextRole::TitleMedium, std::nullopt, box), 1);
    auto* todayButton = new ZorvaButton(ZorvaButton::Kind::Text, t.tasbihToday(), QString(), box);
    todayButton->setObjectName(QStringLiteral("tasbihCalendarToday"));
    // showToday replaces the tree this button lives in. Queued, it runs only after the click has
    // been dealt with, and it is dropped if the page is gone by then.
    connect(todayButton, &QPushButton::clicked, this, [this] { QMetaObject::invokeMethod(this, &TasbihStatsPage::showToday, Qt::QueuedConnection); });
    head->addWidget(todayButton);
    column->addLayout(head);

    auto* monthBar = new QHBoxLayout;
    QAbstractButton* previous = statsRoundButton(QStringLiteral("chevron_left"), t.tasbihPreviousMonth(), true);
    previous->setObjectName(QStringLiteral("tasbihPreviousMonth"));
    QAbstractButton* next = statsRoundButton(QStringLiteral("chevron_right"), t.tasbihNextMonth(), true);
    next->setObjectName(QStringLiteral("tasbihNextMonth"));
    const QDate thisMonth(today.year(), today.month(), 1);
    // Both dates are firsts of a month, so the button is on for any earlier month and off once the
    // current one is shown. Going back has no such limit.
    next->setEnabled(m_month < thisMonth);
    connect(previous, &QAbstractButton::clicked, this, [this] {
        // The month is worked out at the click and passed along by value; the queued call doesn't
        // depend on what m_month is when it runs.
        const QDate to = m_month.addMonths(-1);
        QMetaObject::invokeMethod(this, [this, to] { showMonth(to); }, Qt::QueuedConnection);
    });
    connect(next, &QAbstractButton::clicked, this, [this] {
        const QDate to = m_month.addMonths(1);
        QMetaObject::invokeMethod(this, [this, to] { showMonth(to); }, Qt::QueuedConnection);
    });
    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    ZorvaText* monthName =
        tasbih_ui::text(tasbih_ui::shaped(locale.toString(m_month, QStringLiteral("MMMM yyyy"))),
                        ZorvaTextRole::TitleSmall, std::nullopt, box);
    monthName->setObjectName(QStringLiteral("tasbihMonthName"));
    monthName->setAlignment(Qt::AlignHCenter);
    names->addWidget(monthName);
    // The first plus the length less one: in a month of 30 days, 29 days after the first.
    const QDate last = m_month.addDays(m_month.daysInMonth() - 1);
    const std::optional<HijriDate> firstH = m_hijri ? m_hijri(m_month) : std::nullopt;
    const std::optional<HijriDate> lastH = m_hijri ? m_hijri(last) : std::nullopt;
    // Both ends must convert; with only one Hijri date known, the line under the month's name is
    // left out.
    if (firstH && lastH) {
        const QString language = tasbih_ui::arabic() ? QStringLiteral("ar") : QStringLiteral("en");
        QString span = HijriConversion::monthName(firstH->month, language);
        int year = firstH->year;
        // A Gregorian month mostly runs across two Hijri months, and both are then named with the
        // year of the later one. From month 12 of 1446 to month 1 of 1447 the line reads both
        // names and then 1447.
        if (lastH->month != firstH->month) {
            span += QStringLiteral(" – ") + HijriConversion::monthName(lastH->month, language);
            year = lastH->year;
        }
        ZorvaText* hijriSpan = tasbih_ui::text(
            tasbih_ui::shaped(span + u' ' + QString::number(year) + u' ' + t.tasbihAh()), ZorvaTextRole::LabelMedium,
            inks.hint, box);
        hijriSpan->setAlignment(Qt::AlignHCenter);
        names->addWidget(hijriSpan);
    }
    monthBar->addWidget(previous);
    // The stretch on the names keeps the two chevrons at the edges, whatever the length of the
    // month's name.
    monthBar->addLayout(names, 1);
    monthBar->addWidget(next);
    column->addLayout(monthBar);

    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    const int firstDay = int(locale.firstDayOfWeek());
    for (int i = 0; i < 7; ++i) {
        // Turns the column into a weekday number from 1 to 7. With a week starting on Saturday
        // (6), column 0 gives 6, column 1 gives 7 and column 2 wraps round to 1, Monday.
        const int weekday = (firstDay - 1 + i) % 7 + 1;
        ZorvaText* name = tasbih_ui::text(locale.dayName(weekday, QLocale::ShortFormat), ZorvaTextRole::LabelSmall,
                                          inks.hint, box);
        name->setAlignment(Qt::AlignHCenter);
        name->setObjectName(QStringLiteral("tasbihCalendarWeekday"));
        // Each day button speaks its own full date, so the column heads would only be repetition.
        hideFromScreenReaders(name);
        grid->addWidget(name, 0, i);
    }
    // Empty cells before the 1st. A month starting on Wednesday (3) in a week starting on Sunday
    // (7) gives (3 - 7 + 7) % 7 = 3. The added 7 matters because % keeps a negative sign in C++.
    const int blanks = (m_month.dayOfWeek() - firstDay + 7) % 7;
    for (int d = 1; d <= m_month.daysInMonth(); ++d) {
        const QDate date(m_month.year(), m_month.month(), d);
        // Cells are counted from 0 with the blanks included, and row 0 of the grid holds the
        // weekday names. After 3 blanks the 1st is cell 3, in row 1 and column 3, and the 5th is
        // cell 7, in row 2 and column 0.
        const int cell = blanks + d - 1;
        // The key is made from a time, and noon is a time that exists on every day; midnight can
        // be skipped by a clock change in some zones.
        const auto day = history.days.find(TasbihHistory::keyOf(QDateTime(date, QTime(12, 0))));
        const qint64 taps = day == history.days.end() ? 0 : day->second.taps;
        const std::optional<HijriDate> h = m_hijri ? m_hijri(date) : std::nullopt;
        auto* button = new StatsDayCell(date, h.value_or(HijriDate{}).day, taps, best, date == m_selected, date == today, date > today, box);
        button->setObjectName(QStringLiteral("tasbihDay_%1").arg(d));
        // The cell paints bare numbers, so its name spells them out: the full date, the Hijri day
        // with its month if known, then the taps.
        QStringList spoken{locale.toString(date, QLocale::LongFormat)};
        if (h) {
            spoken << tasbih_ui::shaped(QString::number(h->day)) + u' ' +
                          HijriConversion::monthName(h->month, tasbih_ui::arabic() ? u"ar"_qs : u"en"_qs);
        }
        spoken << tasbih_ui::shaped(t.tasbihTapsCount(int(taps)));
        button->setAccessibleName(spoken.join(statsSeparator()));
        // Selecting a day rebuilds the page and with it this button, so the call waits in the
        // queue with its own copy of the date.
        connect(button, &QAbstractButton::clicked, this, [this, date] {
            QMetaObject::invokeMethod(this, [this, date] { select(date); }, Qt::QueuedConnection);
        });
        grid->addWidget(button, 1 + cell / 7, cell % 7);
    }
    column->addLayout(grid);

    // The selected day.
    column->addSpacing(8);
    ZorvaText* full = tasbih_ui::text(tasbih_ui::shaped(locale.toString(m_selected, QStringLiteral("dddd d MMMM yyyy"))),
                                      ZorvaTextRole::TitleSmall, std::nullopt, box);
    full->setObjectName(QStringLiteral("tasbihSelectedDay"));
    column->addWidget(full);
    const QString selectedHijri = hijriLine(m_selected);
    if (!selectedHijri.isEmpty())
        column->addWidget(tasbih_ui::text(selectedHijri, ZorvaTextRole::BodySmall, inks.hint, box));
    // The key must be built from the same hour as in the grid above, so that the panel and the dot
    // describe the same record.
    const auto day = history.days.find(TasbihHistory::keyOf(QDateTime(m_selected, QTime(12, 0))));
    // A day with a record but no taps is treated like a day without a record, matching the missing
    // dot in its cell.
    if (day == history.days.end() || day->second.taps < 1) {
        ZorvaText* none = tasbih_ui::text(t.tasbihNoCountingDay(), ZorvaTextRole::BodyMedium, inks.hint, box);
        none->setObjectName(QStringLiteral("tasbihNoCountingDay"));
        column->addWidget(none);
    } else {
        column->addWidget(statsFigureRow(t.tasbihCounts(), day->second.taps, box));
        column->addWidget(statsFigureRow(t.tasbihSessions(), day->second.sessions, box));
        // The line is left out when the day has no top entry or when the store no longer knows its
        // key; the two figures above still stand.
        if (const std::optional<QString> key = day->second.topEntry())
            if (const std::optional<TasbihEntry> entry = m_store.entryFor(*key))
                column->addWidget(tasbih_ui::text(fillIn(t.tasbihMostCountedPrefix(), {{u"text", entry->shown(t)}}),
                                                  ZorvaTextRole::BodyMedium, std::nullopt, box));
    }
    return box;
}

// The store and the clock are kept by reference in the page, so they must stay alive for as long
// as it is open.
QCoro::Task<> TasbihStatsPage::open(QWidget* context, TasbihStore& store, Clock& clock)
{
    // Made on the first opening and kept until the program ends. The converter can therefore use
    // it without a capture, and it can't go away before the page does.
    static const AppHijri hijri(PrayerSettings::instance());
    auto* page = new TasbihStatsPage(store, clock, [](const QDate& date) { return hijri.fromDate(date); });
    co_await TasbihSubpage::open(context, QStringLiteral("rosary/stats"), page);
}

} // namespace zorva
