#pragma once
// Shaping the daily list: the customise dialog (show or hide each fixed
// worship, the daily portion's pages, the order of the user's own worships),
// the choice of what a deletion takes with it, and the editor of one of the
// user's own worships, which returns the worship and writes nothing itself.

#include "features/worship_tracker/worship_models.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>

class QLineEdit;

namespace zorva {

class WorshipTrackerStore;
class ZorvaChoiceChip;
class ZorvaText;

// Runs a store change and tells the user when it failed; never fails itself.
using WorshipGuard = std::function<QCoro::Task<>(std::function<QCoro::Task<>()>)>;

// The weekday numbers (1 Monday .. 7 Sunday) from the locale's first day of the
// week; `firstDayIndex` is 0 Sunday .. 6 Saturday.
QList<int> worshipWeekOrder(int firstDayIndex);
// Times a day as typed in any of the three digit sets: 1 when unreadable, then 1..1000.
int worshipTypedTimes(const QString& typed);

class CustomWorshipEditor : public QWidget {
    Q_OBJECT
public:
    CustomWorshipEditor(std::optional<CustomWorship> existing, std::function<QDateTime()> now,
                        QWidget* parent = nullptr);

    QLineEdit* nameField() const { return m_name; }
    QLineEdit* timesField() const { return m_target; }
    ZorvaChoiceChip* everyDayChip() const { return m_everyDay; }
    QList<ZorvaChoiceChip*> dayChips() const { return m_dayChips; }
    bool nameError() const { return m_nameError; }
    const std::set<int>& weekdays() const { return m_weekdays; }
    // The worship to return, or none while the name is missing (the error then shows).
    std::optional<CustomWorship> save();

private:
    void toggleDay(int day);
    void refresh();

    std::optional<CustomWorship> m_existing;
    std::function<QDateTime()> m_now;
    QLineEdit* m_name;
    QLineEdit* m_target;
    ZorvaText* m_error;
    ZorvaChoiceChip* m_everyDay;
    QList<ZorvaChoiceChip*> m_dayChips;
    QList<int> m_order;
    std::set<int> m_weekdays;
    bool m_nameError = false;
};

QCoro::Task<std::optional<CustomWorship>> showCustomWorshipEditor(QWidget* context, std::optional<CustomWorship> existing,
                                                                  std::function<QDateTime()> now);
// True: erase its record too; false: keep it; none: cancelled.
QCoro::Task<std::optional<bool>> showDeleteWorshipChoice(QWidget* context);

class WorshipCustomizeDialog : public QWidget {
    Q_OBJECT
public:
    WorshipCustomizeDialog(WorshipTrackerStore& store, WorshipGuard guard, bool female, QWidget* parent = nullptr);

private:
    void rebuild();
    QCoro::Task<> edit(CustomWorship worship);
    QCoro::Task<> remove(QString id);

    WorshipTrackerStore& m_store;
    WorshipGuard m_guard;
    bool m_female;
    QWidget* m_body = nullptr;
};

} // namespace zorva
