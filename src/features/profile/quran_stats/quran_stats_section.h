#pragma once
// The "Reading statistics" block of the profile window: reading pace, streak and
// the next completion, the last 30 days, the time of day of reading, the month
// calendar of reading days, tasbih and adhkar regularity, and six badges. It
// shows a waiting card until its owner's read completes and a failure card with
// a retry if it fails. It keeps three pieces of view state (the pace range, the
// chart unit, the calendar month) and computes every figure with QuranStatsCalc.
// The finish estimate aims at the profile's active khatmah when the khatmah store
// the root hands down holds one.

#include "features/profile/quran_stats/quran_stats_record.h"
#include "utils/queued_once.h"
#include "widgets/zorva_themed_widget.h"

#include <QDate>
#include <QPointer>

#include <functional>
#include <optional>

class QAbstractButton;

namespace zorva {

class Clock;
class KhatmahStore;
class StatsBarChart;
class StatsMonthGrid;
class ZorvaChoiceChip;
class ZorvaText;

class QuranStatsSection : public ZorvaThemedWidget {
    Q_OBJECT
public:
    static constexpr int kCardGap = 16;
    // The most minutes of reading time credited to one page.
    static constexpr int kMinutesPerPageCap = 5;

    enum class Range { Week, Month, Lifetime };
    enum class Unit { Pages, Minutes };
    enum class Badge { FirstKhatmah, TenKhatmahs, WeekStreak, ThirtyDayStreak, FirstMushaf, HundredHours };

    // The owner starts the read and passes its outcome; `onRetry` asks it to read again.
    QuranStatsSection(QString profileId, std::function<void()> onRetry, const Clock& clock, QWidget* parent = nullptr);

    QString profileId() const { return m_profileId; }
    void showPending();
    void showFailed();
    void showRecord(const QuranStatsRecord& record);
    void setKhatmahsCompleted(std::optional<qint64> khatmahs);

    Range range() const { return m_range; }
    void setRange(Range range);
    Unit unit() const { return m_unit; }
    void setUnit(Unit unit);
    QDate month() const { return m_month; }
    void setMonth(const QDate& month);

    // Which badges are earned for a record and a number of completed khatmahs.
    static bool earned(Badge badge, const ReadingStats& stats, qint64 khatmahs);
    // Reading time as shown: "0", "M min", or "H h M min" (Arabic "س" and "د").
    static QString duration(qint64 seconds, bool arabic);

    // The shown texts, for tests: every ZorvaText in order, by object name.
    ZorvaText* findText(const QString& name) const;
    QStringList cardTitles() const;
    QList<QAbstractButton*> rangeChips() const { return m_rangeChips; }
    QList<QAbstractButton*> unitChips() const { return m_unitChips; }
    QAbstractButton* previousMonthButton() const { return m_previousMonth; }
    QAbstractButton* nextMonthButton() const { return m_nextMonth; }
    QAbstractButton* retryButton() const { return m_retry; }
    StatsBarChart* chart() const { return m_chart; }
    StatsMonthGrid* monthGrid() const { return m_grid; }

protected:
    void restyle() override;

private:
    enum class State { Pending, Failed, Ready };
    void scheduleBuild();
    void build();
    // The khatmah store the root hands down, once the section is shown under it.
    KhatmahStore* khatmahStore();
    QWidget* paceCard(const ReadingStats& stats, const QDateTime& now);
    QWidget* streakCard(const ReadingStats& stats, const QDateTime& now);
    QWidget* lastDaysCard(const ReadingStats& stats, const QDateTime& now);
    QWidget* whenCard(const ReadingStats& stats);
    QWidget* calendarCard(const ReadingStats& stats, const QDateTime& now);
    QWidget* activityCard(const QString& title, const QString& icon, const QString& rateLabel,
                          const QString& runLabel, double average, int run);
    QWidget* badgesCard(const ReadingStats& stats);

    QString m_profileId;
    std::function<void()> m_onRetry;
    const Clock& m_clock;
    State m_state = State::Pending;
    QuranStatsRecord m_record;
    std::optional<qint64> m_khatmahs;
    QPointer<KhatmahStore> m_khatmahStore;
    Range m_range = Range::Month;
    Unit m_unit = Unit::Pages;
    QDate m_month;
    QueuedOnce m_rebuild{this, [this] { build(); }};

    QList<QAbstractButton*> m_rangeChips;
    QList<QAbstractButton*> m_unitChips;
    QAbstractButton* m_previousMonth = nullptr;
    QAbstractButton* m_nextMonth = nullptr;
    QAbstractButton* m_retry = nullptr;
    StatsBarChart* m_chart = nullptr;
    StatsMonthGrid* m_grid = nullptr;
};

} // namespace zorva
