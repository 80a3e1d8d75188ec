#pragma once
// The counter's statistics: today's Hijri date, the streak, lifetime figures,
// the last seven days as bars and as a line, and a month calendar of counting
// days with their Hijri dates. Rebuilt from the store's history on every change.

#include "features/tasbih/widgets/tasbih_subpage.h"
#include "platform/umm_al_qura_calendar.h"

#include <QCoroTask>
#include <QDate>

#include <functional>
#include <optional>
#include <vector>

class QBoxLayout;

namespace zorva {

class Clock;
class TasbihStore;

// The chart's top for a largest value: 10 under 1, else the first of p, 2p, 5p, 10p at least as large.
qint64 tasbihNiceTop(qint64 max);

// Bars or a line over seven days, the oldest at the start edge.
class TasbihWeekChart : public QWidget {
    Q_OBJECT
public:
    enum class Kind { bars, line };
    TasbihWeekChart(Kind kind, std::vector<qint64> values, QStringList labels, QWidget* parent = nullptr);
    qint64 top() const { return m_top; }
    // Where day `i`'s bar stands (empty for a day without taps); in widget coordinates.
    QRectF barRect(int i) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF plot() const;
    Kind m_kind;
    std::vector<qint64> m_values;
    QStringList m_labels;
    qint64 m_top;
};

class TasbihStatsPage : public TasbihSubpage {
    Q_OBJECT
public:
    using HijriOf = std::function<std::optional<HijriDate>(const QDate&)>;
    static constexpr int kWideFrom = 900;

    TasbihStatsPage(TasbihStore& store, Clock& clock, HijriOf hijri, QWidget* parent = nullptr);

    QDate shownMonth() const { return m_month; }
    QDate selectedDay() const { return m_selected; }
    void showMonth(const QDate& month);
    void select(const QDate& day);
    void showToday();

    static QCoro::Task<> open(QWidget* context, TasbihStore& store, Clock& clock);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    QString hijriLine(const QDate& date) const;
    QWidget* buildCalendar(const QDate& today, qint64 best);

    TasbihStore& m_store;
    Clock& m_clock;
    HijriOf m_hijri;
    QDate m_month;
    QDate m_selected;
    QBoxLayout* m_columns = nullptr;
};

} // namespace zorva
