/*
 * Draws a worship history as three cards: bars for the last seven days, a list of figures, and a
 * month grid of days to open. Each card builds its child widgets once, in its constructor, from
 * the values or callbacks handed to it. The month card does not turn its own page: the arrows and
 * day cells report through callbacks. Its cells share one WorshipMonthLooks, where each records
 * the colours it shows, so that a cell built later for the same date can fade on from them; that
 * needs the same looks object to be passed again.
 */
#include "features/worship_tracker/worship_history.h"

#include "features/worship_tracker/worship_widgets.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/zorva_accessible.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_rule.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"
#include "widgets/zorva_tween.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLocale>
#include <QPainter>

#include <cmath>

namespace zorva {

namespace {

const AppLocalizations& historyTexts() { return AppLocalizations::of(); }

QString historyFilled(QString text, std::initializer_list<std::pair<const char*, QString>> args)
{
    // Pairs are applied in order to the whole text, and a placeholder without a pair stays as it
    // is.
    for (const auto& [name, value] : args)
        text.replace(QLatin1Char('{') + QLatin1String(name) + QLatin1Char('}'), value);
    return text;
}

// Gives the number without a percent sign. Halves round away from zero: 0.125 becomes 12.5 and
// then 13.
QString worshipWholePercent(double share) { return worship_ui::digits(qint64(std::round(share * 100))); }

QString worshipDayCountText(int n) { return historyTexts().worshipDaysCount(n, worship_ui::digits(n)); }

// One day's bar of the week card: a stub at least, in the day's colour.
class WorshipDayBar : public QWidget {
public:
    explicit WorshipDayBar(double value) : m_value(value) { setFixedHeight(64); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A share of 0 still draws 0.06 of the 64 pixels, just under 4, and a share above 1 stops
        // at full height. The rectangle starts at height() - h, so the bar stands on the bottom
        // edge.
        const double h = height() * std::clamp(m_value, 0.06, 1.0);
        const double w = width() / 2.0;
        p.setPen(Qt::NoPen);
        p.setBrush(worshipShareColor(palette(), m_value));
        p.drawRoundedRect(QRectF((width() - w) / 2, height() - h, w, h), 4, 4);
    }

private:
    double m_value;
};

// A day of the month grid. Its fill and ring move to a new colour over a short
// fade, from what the cell it replaces showed.
class WorshipDayCell : public QAbstractButton {
public:
    WorshipDayCell(const QDate& date, bool open, bool today, std::optional<double> share, bool excused,
                   std::shared_ptr<WorshipMonthLooks> looks)
        : m_date(date), m_open(open), m_today(today), m_share(share), m_excused(excused), m_looks(std::move(looks)),
          m_fill(WorshipMonthCard::kColourMs, QColor(), [this] { changed(); }),
          m_ring(WorshipMonthCard::kColourMs, QColor(), [this] { changed(); }),
          m_ringWidth(WorshipMonthCard::kColourMs, 0.0, [this] { changed(); })
    {
        setObjectName(u"month-day-"_qs + worshipDayKey(date));
        setText(worship_ui::digits(date.day()));
        // A disabled button sends no clicked signal, so a day outside the open range cannot be
        // opened.
        setEnabled(open);
        setCursor(open ? Qt::PointingHandCursor : Qt::ArrowCursor);
        // Replaces the bare day number as the spoken name. The percentage is added only when the
        // day has a share, and the excuse suffix follows either form.
        QString name = worship_ui::date(date, worship_ui::DateForm::shortWeekday);
        if (share)
            name = historyFilled(historyTexts().worshipDayPercentDone(), {{"date", name}, {"percent", worshipWholePercent(*share)}});
        if (excused)
            name += historyTexts().worshipExcusedSuffix();
        setAccessibleName(name);
        setMinimumSize(28, 28);
        // Comes last because it reads the members set above and the palette of this widget.
        showLook();
    }
    QSize sizeHint() const override { return QSize(36, 36); }
    bool hasHeightForWidth() const override { return true; }
    // Square up to 44 pixels: a width of 36 gives a height of 36, a width of 60 gives 44.
    int heightForWidth(int width) const override { return std::min(width, 44); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        // The 4 pixels leave 2 on either side, room for the ring, whose pen is centred on the
        // circle's edge and so reaches outside it by half its width.
        const double side = std::min(width(), height()) - 4;
        const QRectF circle((width() - side) / 2, (height() - side) / 2, side, side);
        p.setBrush(m_fill.value());
        const double ring = m_ringWidth.value();
        // A QPen of width 0 would still draw a one-pixel line, so no ring has to mean no pen.
        p.setPen(ring > 0 ? QPen(m_ring.value(), ring) : QPen(Qt::NoPen));
        p.drawEllipse(circle);
        // A closed day is dimmed first, whatever its share. White is for fills above 0.55; a share
        // of exactly 0.55 keeps the normal ink.
        QColor ink = scheme.ink;
        if (!m_open)
            ink = withOpacity(scheme.hint, 0.5);
        else if (m_share && *m_share > 0.55)
            ink = Qt::white;
        QFont f = font();
        f.setBold(m_today);
        p.setFont(f);
        p.setPen(ink);
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    // Moves from the look the screen kept for this day (if any) to this cell's own.
    void showLook()
    {
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        WorshipMonthLooks::Look before;
        const bool known = m_looks && m_looks->days.contains(m_date);
        if (known)
            before = m_looks->days.value(m_date);
        // "No fill" and "no ring" are the other colour at no opacity, so a fade in or out keeps its hue.
        QColor fill = m_share ? worshipShareColor(palette(), *m_share) : QColor();
        QColor ring;
        double ringWidth = 0;
        // Today's gold ring wins over the excuse ring, so an excused today looks like any other
        // today here; its spoken name still tells of the excuse.
        if (m_today) {
            ring = ZorvaEduTheme::goldOn(palette());
            ringWidth = 2;
        } else if (m_excused) {
            ring = scheme.hint;
            ringWidth = 1.5;
        }
        // Claims the day for this cell. The cell it replaces may still be alive and fading, and
        // from here on its keep() finds another owner and writes nothing. The old colours are
        // carried over so that the record is never blank in between.
        if (m_looks)
            m_looks->days[m_date] = {this, before.fill, before.ring, before.ringWidth};
        // Both helpers test validity, not opacity: a kept colour at zero opacity is still valid
        // and is used as it stands. When neither side has a colour, the result is plain
        // transparent.
        const auto start = [](const QColor& was, const QColor& now) {
            return was.isValid() ? was : withOpacity(now.isValid() ? now : QColor(Qt::transparent), 0);
        };
        const auto end = [](const QColor& now, const QColor& was) {
            return now.isValid() ? now : withOpacity(was.isValid() ? was : QColor(Qt::transparent), 0);
        };
        // The jump sets where the fade begins, so it has to come before the move. When an excuse
        // has been lifted, the ring narrows from 1.5 to 0 while its colour fades out in its own
        // hue. A day with no record takes its final look at once.
        if (known) {
            m_fill.jumpTo(start(before.fill, fill));
            m_ring.jumpTo(start(before.ring, ring));
            m_ringWidth.jumpTo(before.ringWidth);
            m_fill.moveTo(end(fill, before.fill));
            m_ring.moveTo(end(ring, before.ring));
            m_ringWidth.moveTo(ringWidth);
        } else {
            m_fill.jumpTo(end(fill, QColor()));
            m_ring.jumpTo(end(ring, QColor()));
            m_ringWidth.jumpTo(ringWidth);
        }
        // Stores the starting look here as well, without relying on a tween to report a change.
        keep();
    }
    void changed()
    {
        keep();
        update();
    }
    // Writes what the cell shows now, while it is the day's latest cell.
    void keep()
    {
        if (!m_looks)
            return;
        WorshipMonthLooks::Look& look = m_looks->days[m_date];
        if (look.cell != this)
            return;
        look.fill = m_fill.value();
        look.ring = m_ring.value();
        look.ringWidth = m_ringWidth.value();
    }

    QDate m_date;
    bool m_open;
    bool m_today;
    std::optional<double> m_share;
    bool m_excused;
    // Declared ahead of the tweens because their callbacks reach it through keep(). Members are
    // destroyed in reverse order, so it also outlives them.
    std::shared_ptr<WorshipMonthLooks> m_looks;
    ZorvaTween<QColor> m_fill;
    ZorvaTween<QColor> m_ring;
    ZorvaTween<double> m_ringWidth;
};

QWidget* worshipFigureLine(const QString& label, const QString& value)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(worship_ui::text(label, int(ZorvaTextRole::BodyMedium)), 1);
    ZorvaText* v = worship_ui::text(value, int(ZorvaTextRole::TitleSmall), ZorvaScheme::of(*row).primary);
    line->addWidget(v);
    return row;
}

QWidget* worshipHeadingLine(const QString& title, const QString& end)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 0);
    line->addWidget(worship_ui::text(title, int(ZorvaTextRole::TitleSmall)), 1);
    if (!end.isEmpty())
        line->addWidget(worship_ui::text(end, int(ZorvaTextRole::BodySmall), ZorvaScheme::of(*row).hint));
    return row;
}

} // namespace

WorshipWeekFigures worshipWeekFigures(const QDate& today, const WorshipDayOf& dayOf)
{
    WorshipWeekFigures f;
    double sum = 0;
    int withShare = 0;
    // Runs from six days ago to today, so values[0] is the oldest day and values[6] is today;
    // WorshipWeekCard counts on that order.
    for (int i = 6; i >= 0; --i) {
        const auto [counts, plan] = dayOf(today.addDays(-i));
        const std::optional<double> share = worshipDayShare(plan, counts);
        f.values.append(share.value_or(0));
        // A day without a share shows as 0 in the bars but stays out of the average. With shares
        // of 0.5 and 1.0 and five days without one, overall is 1.5 / 2 = 0.75, not 1.5 / 7.
        if (share) {
            sum += *share;
            ++withShare;
        }
        // Prayers are counted from the plan even on a day without a share. A count of 1 or more
        // makes a prayer done.
        for (const WorshipPlanItem& item : worshipPlanItems(plan))
            if (item.kind == WorshipKind::prayer) {
                ++f.prayersTotal;
                if (worshipCount(counts, item.id) >= 1)
                    ++f.prayersDone;
            }
    }
    f.overall = withShare ? sum / withShare : 0;
    return f;
}

int worshipMonthLeadingCells(const QDate& firstOfMonth, int firstDayIndex)
{
    // Turns an index where 0 is Sunday into Qt's weekday, 1 for Monday to 7 for Sunday: 0 gives 7,
    // 1 gives 1, 6 gives 6.
    const int firstWeekday = ((firstDayIndex + 6) % 7) + 1;
    // The number of empty cells before the 1st. For a month starting on Wednesday (3) in a week
    // starting on Sunday (7), 3 - 7 is -4, and adding 7 gives 3. The addition is needed because %
    // keeps the minus sign in C++.
    return ((firstOfMonth.dayOfWeek() - firstWeekday) % 7 + 7) % 7;
}

// Qt numbers Sunday 7; the remainder makes it 0 and leaves the other days unchanged.
int worshipFirstDayIndex() { return int(worship_ui::locale().firstDayOfWeek()) % 7; }

WorshipWeekCard::WorshipWeekCard(const QDate& today, const WorshipDayOf& dayOf, QWidget* parent) : QWidget(parent)
{
    setObjectName(u"worshipWeekCard"_qs);
    m_figures = worshipWeekFigures(today, dayOf);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* bars = new QHBoxLayout;
    bars->setSpacing(4);
    for (int i = 0; i < 7; ++i) {
        const QDate date = today.addDays(i - 6);
        auto* day = new QWidget;
        auto* stack = new QVBoxLayout(day);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(6);
        stack->addWidget(new WorshipDayBar(m_figures.values[i]));
        const bool isToday = date == today;
        ZorvaText* name = worship_ui::text(worship_ui::date(date, worship_ui::DateForm::weekdayShort),
                                           int(isToday ? ZorvaTextRole::LabelLarge : ZorvaTextRole::LabelMedium),
                                           isToday ? ZorvaScheme::of(*day).primary : ZorvaScheme::of(*day).hint);
        name->setAlignment(Qt::AlignHCenter);
        name->setMaxLines(1);
        stack->addWidget(name);
        // Uses the same value as the bar, so a day without a share is read out as 0 percent.
        day->setAccessibleName(historyFilled(historyTexts().worshipDayPercentDone(),
                                      {{"date", worship_ui::date(date, worship_ui::DateForm::shortWeekday)},
                                       {"percent", worshipWholePercent(m_figures.values[i])}}));
        bars->addWidget(day, 1);
    }
    // This is the step that gives the seven day widgets a parent: bars had no widget of its own
    // while they were being added.
    column->addLayout(bars);
    auto* textsBox = new QWidget;
    auto* texts = new ZorvaFlow(16, false, textsBox);
    texts->addWidget(worship_ui::text(historyFilled(historyTexts().worshipWeekPrayers(),
                                             {{"done", worship_ui::digits(m_figures.prayersDone)},
                                              {"total", worship_ui::digits(m_figures.prayersTotal)}}),
                                      int(ZorvaTextRole::BodyMedium)));
    texts->addWidget(worship_ui::text(historyFilled(historyTexts().worshipWeekOverall(),
                                             {{"percent", worship_ui::percentText(m_figures.overall)}}),
                                      int(ZorvaTextRole::BodyMedium)));
    column->addWidget(textsBox);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new WorshipPanel(historyTexts().worshipWeekTitle(), content));
}

WorshipFiguresCard::WorshipFiguresCard(const WorshipFigures& f, QWidget* parent) : QWidget(parent)
{
    setObjectName(u"worshipFiguresCard"_qs);
    const AppLocalizations& t = historyTexts();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // Records each figure in m_lines as it is drawn, so the list keeps the order on screen.
    // Headings and rules are not recorded.
    const auto line = [&](const QString& label, const QString& value) {
        m_lines.append({label, value});
        column->addWidget(worshipFigureLine(label, value));
    };
    column->addWidget(worshipHeadingLine(t.worshipFiguresPrayers(),
                                  historyFilled(t.worshipSince(), {{"date", worship_ui::date(f.start, worship_ui::DateForm::shortWithYear)}})));
    // Nothing due yet shows a dash instead of dividing by zero. The cast keeps the fraction: 45 of
    // 50 is 0.9, where whole numbers would give 0.
    line(t.worshipCommitment(), f.prayers.due > 0 ? worship_ui::percentText(double(f.prayers.prayed) / f.prayers.due)
                                                  : QString::fromUtf8("—"));
    line(t.worshipCurrentStreak(), worshipDayCountText(f.prayers.currentStreak));
    line(t.worshipLongestStreak(), worshipDayCountText(f.prayers.bestStreak));
    if (f.excusedDays > 0)
        line(t.worshipExcuse(), worshipDayCountText(f.excusedDays));
    if (f.portion) {
        column->addWidget(ZorvaRule::horizontal());
        // No word is shown before there are days to judge. After that the current streak alone
        // decides: 3 days are steady, while 2 are on and off even if the longest streak is 20.
        const QString end = f.portion->days == 0 ? QString()
                            : f.portion->currentStreak >= 3 ? t.worshipSteady()
                                                            : t.worshipOnAndOff();
        column->addWidget(worshipHeadingLine(t.worshipSectionQuran(), end));
        line(t.worshipDaysRead(), worship_ui::digits(f.portion->doneDays) + u" / "_qs + worship_ui::digits(f.portion->days));
        line(t.worshipCurrentStreak(), worshipDayCountText(f.portion->currentStreak));
        line(t.worshipLongestStreak(), worshipDayCountText(f.portion->bestStreak));
    }
    if (!f.groups.isEmpty()) {
        column->addWidget(ZorvaRule::horizontal());
        column->addWidget(worshipHeadingLine(t.worshipGroupsHeading(), QString()));
        for (const WorshipGroupShare& g : f.groups) {
            line(g.label, worship_ui::percentText(g.share));
            const double share = g.share;
            class Bar : public QWidget {
            public:
                explicit Bar(double s) : m_s(s) { setFixedHeight(6); }

            protected:
                void paintEvent(QPaintEvent*) override
                {
                    QPainter p(this);
                    p.setRenderHint(QPainter::Antialiasing);
                    const QColor primary = ZorvaScheme::of(*this).primary;
                    p.setPen(Qt::NoPen);
                    p.setBrush(withOpacity(primary, 0.14));
                    p.drawRoundedRect(rect(), 3, 3);
                    // The painter does not mirror by itself, so a right-to-left layout needs the
                    // fill moved. At 200 pixels and a share of 0.25 the fill is 50 wide, from 0 to
                    // 50, or from 150 to 200 when mirrored.
                    QRectF fill(0, 0, width() * std::clamp(m_s, 0.0, 1.0), height());
                    if (layoutDirection() == Qt::RightToLeft)
                        fill.moveRight(width());
                    p.setBrush(primary);
                    p.drawRoundedRect(fill, 3, 3);
                }

            private:
                double m_s;
            };
            column->addWidget(new Bar(share));
        }
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new WorshipPanel(t.worshipFiguresTitle(), content));
}

WorshipMonthCard::WorshipMonthCard(Inputs in, QWidget* parent) : QWidget(parent)
{
    setObjectName(u"worshipMonthCard"_qs);
    const AppLocalizations& t = historyTexts();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // All three dates are brought to the 1st so that comparing them compares months. With a first
    // day of 20 March, March can still be reached and the previous arrow stops there.
    const QDate month(in.month.year(), in.month.month(), 1);
    const QDate firstMonth(in.firstDay.year(), in.firstDay.month(), 1);
    const QDate currentMonth(in.today.year(), in.today.month(), 1);

    auto* header = new QHBoxLayout;
    m_previous = worship_ui::iconButton(u"chevron_left"_qs, t.worshipPreviousMonth());
    m_previous->setObjectName(u"monthPrevious"_qs);
    m_next = worship_ui::iconButton(u"chevron_right"_qs, t.worshipNextMonth());
    m_next->setObjectName(u"monthNext"_qs);
    // The header row reverses in a right-to-left layout, so the chevrons must flip too or they
    // would point inwards.
    for (QAbstractButton* b : {m_previous, m_next})
        if (auto* icon = b->findChild<ZorvaIconView*>())
            icon->setMirroredInRightToLeft(true);
    m_previous->setEnabled(month > firstMonth);
    m_next->setEnabled(month < currentMonth);
    for (QAbstractButton* b : {m_previous, m_next})
        if (!b->isEnabled())
            if (auto* icon = b->findChild<ZorvaIconView*>())
                icon->setColor(withOpacity(ZorvaScheme::of(*content).hint, 0.5));
    // Copied, like month, because the parameter is gone once the constructor returns. setMonth
    // must be filled in, whereas openDay, share and covered are tested before they are called.
    // addMonths crosses years, so one back from January is December.
    const auto setMonth = in.setMonth;
    connect(m_previous, &QAbstractButton::clicked, this, [setMonth, month] { setMonth(month.addMonths(-1)); });
    connect(m_next, &QAbstractButton::clicked, this, [setMonth, month] { setMonth(month.addMonths(1)); });
    ZorvaText* title = worship_ui::text(worship_ui::date(month, worship_ui::DateForm::monthYear),
                                        int(ZorvaTextRole::TitleSmall));
    title->setAlignment(Qt::AlignHCenter);
    title->setObjectName(u"monthTitle"_qs);
    header->addWidget(m_previous);
    header->addWidget(title, 1);
    header->addWidget(m_next);
    column->addLayout(header);

    auto* grid = new QGridLayout;
    grid->setSpacing(4);
    const int f = worshipFirstDayIndex();
    const QLocale locale = worship_ui::locale();
    for (int i = 0; i < 7; ++i) {
        // The same conversion as in worshipMonthLeadingCells, moved on by i. With f = 6 the
        // columns get 6, 7, 1 and so on: Saturday, Sunday, Monday.
        const int weekday = ((f + 6 + i) % 7) + 1;
        ZorvaText* name = worship_ui::text(locale.dayName(weekday, QLocale::NarrowFormat), int(ZorvaTextRole::LabelSmall),
                                           ZorvaScheme::of(*content).hint);
        name->setAlignment(Qt::AlignHCenter);
        name->setObjectName(u"monthWeekday"_qs);
        // The narrow names would only be noise, since each day cell speaks its own date.
        hideFromScreenReaders(name);
        grid->addWidget(name, 0, i);
    }
    // Must use the same f as the names above, or the days would stand under the wrong weekdays.
    const int leading = worshipMonthLeadingCells(month, f);
    const int days = month.daysInMonth();
    for (int day = 1; day <= days; ++day) {
        const QDate date(month.year(), month.month(), day);
        // Both ends are included. Outside the range neither callback is asked, so the cell gets no
        // share and no excuse.
        const bool open = date >= in.firstDay && date <= in.today;
        const std::optional<double> share = open && in.share ? in.share(date) : std::nullopt;
        const bool excused = open && in.covered && in.covered(date);
        auto* cell = new WorshipDayCell(date, open, date == in.today, share, excused, in.looks);
        const auto openDay = in.openDay;
        connect(cell, &QAbstractButton::clicked, this, [openDay, date] {
            if (openDay)
                openDay(date);
        });
        // Row 0 holds the weekday names, hence the 1 added to the row. With 3 leading cells, day 1
        // has index 3 and goes to row 1, column 3; day 5 has index 7 and starts row 2.
        const int index = leading + day - 1;
        grid->addWidget(cell, 1 + index / 7, index % 7);
    }
    // Equal stretch shares spare width evenly among the seven columns, whatever their contents.
    for (int c = 0; c < 7; ++c)
        grid->setColumnStretch(c, 1);
    column->addLayout(grid);
    ZorvaText* hint = worship_ui::text(t.worshipMonthHint(), int(ZorvaTextRole::BodySmall), ZorvaScheme::of(*content).hint);
    hint->setAlignment(Qt::AlignHCenter);
    column->addWidget(hint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new WorshipPanel(t.worshipMonthTitle(), content));
}

} // namespace zorva
