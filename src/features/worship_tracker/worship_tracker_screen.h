#pragma once
// The worship tracker page: today's figures, today's board, the excuse switch
// while an excuse runs, and the week, figures and month cards; past days open
// in the day dialog. It owns one store and celebrates what becomes complete
// today while it is open.

#include "features/worship_tracker/worship_day_board.h"
#include "features/worship_tracker/worship_history.h"
#include "features/worship_tracker/worship_stats.h"
#include "features/worship_tracker/worship_tracker_store.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace zorva {

class ZorvaBodySlot;

class Clock;
class ProfileToolData;
class ZorvaScrollArea;

// Today's completion set: the names of the complete sections, "day" and "white".
std::set<QString> worshipCompletionOf(const WorshipTrackerStore& store, const QDate& today, bool arabic);
// The text that celebrates `fresh`, the texts just completed today.
QString worshipCelebration(const std::set<QString>& fresh, const QDate& today, bool female);

class WorshipTrackerScreen : public QWidget {
    Q_OBJECT
public:
    WorshipTrackerScreen(ProfileToolData& profiles, Clock& clock, WorshipTrackerStore::Sources sources,
                         std::function<bool()> female, QWidget* parent = nullptr);
    ~WorshipTrackerScreen() override;

    WorshipTrackerStore& store() const { return *m_store; }
    QDate month() const { return m_month; }
    const QList<QAbstractButton*>& actions() const { return m_actions; }
    WorshipFigures figuresFor(const QDate& today, const QString& language);
    int figuresComputed() const { return m_figuresComputed; }

    QCoro::Task<> setExcuse(bool on);
    QCoro::Task<> addWorship();
    QCoro::Task<> customize();
    QCoro::Task<> openDay(QDate date);
    // Runs a store change; a failure is logged and told; never fails itself.
    QCoro::Task<> guard(std::function<QCoro::Task<>()> action);
    void setPassedAt(std::function<WorshipIdSet(const QDateTime&)> passedAt) { m_passedAt = std::move(passedAt); }

protected:
    void changeEvent(QEvent* event) override;

private:
    void onChanged();
    void rebuild();
    void rebuildActions();
    QWidget* buildTracker();
    std::pair<WorshipDayLog, WorshipPlan> dayOf(const QDate& date) const;
    QDate today() const;
    bool offersExcuse() const;

    Clock& m_clock;
    std::unique_ptr<WorshipTrackerStore> m_store;
    std::function<bool()> m_female;
    std::function<WorshipIdSet(const QDateTime&)> m_passedAt;
    QDate m_month;
    // The month's day cells are rebuilt with the screen; their looks carry over.
    std::shared_ptr<WorshipMonthLooks> m_monthLooks = std::make_shared<WorshipMonthLooks>();
    std::shared_ptr<WorshipBoardLooks> m_boardLooks = std::make_shared<WorshipBoardLooks>();
    std::optional<std::set<QString>> m_lastCompletion;
    struct FiguresCache {
        QString key;
        quint64 version = 0;
        WorshipFigures figures;
    };
    std::optional<FiguresCache> m_figures;
    int m_figuresComputed = 0;
    QWidget* m_actionBox;
    QList<QAbstractButton*> m_actions;
    ZorvaBodySlot* m_holder;
    QWidget* m_content = nullptr;
};

// The page of the tracker over the application's profiles and clock.
QCoro::Task<> openWorshipTracker(QWidget* context);

} // namespace zorva
