#pragma once
// Every memorization plan of the active profile, in its "hifzSchedule" tool
// data under "plans", in creation order. Each operation is one whole
// read-change-write of the section; other keys of the section are kept. A
// stored plan of the wrong shape fails the operation and nothing is written.

#include "features/memorization/memorization_plan.h"

#include <QCoroTask>

#include <vector>

namespace zorva {

class Clock;
class ProfileToolData;

class MemorizationStore {
public:
    static inline const QString kSection = QStringLiteral("hifzSchedule");

    MemorizationStore(ProfileToolData& profiles, Clock& clock) : m_profiles(profiles), m_clock(clock) {}

    QCoro::Task<std::vector<MemorizationPlan>> list();
    // Without an active profile the plan is returned but stored nowhere.
    QCoro::Task<MemorizationPlan> create(QString name, MemorizationOrder order, MemorizationPace pace, int perDay,
                                         int startPage);
    QCoro::Task<MemorizationPlan> rename(MemorizationPlan plan, QString name);
    QCoro::Task<> remove(QString id);
    QCoro::Task<MemorizationPlan> toggleStep(MemorizationPlan plan, MemStep step);
    QCoro::Task<MemorizationPlan> completePortion(MemorizationPlan plan);

    Clock& clock() const { return m_clock; }

private:
    QCoro::Task<MemorizationPlan> replace(MemorizationPlan plan);

    ProfileToolData& m_profiles;
    Clock& m_clock;
};

} // namespace zorva
