#pragma once
// The night reading plan of the active profile, in its "muqantirin" tool data
// under "plan". Saves of one store run one at a time in call order.

#include "features/qiyam/muqantirin_plan.h"
#include "utils/serial_queue.h"

#include <QCoroTask>

namespace zorva {

class ProfileToolData;

class MuqantirinStore {
public:
    static inline const QString kSection = QStringLiteral("muqantirin");

    explicit MuqantirinStore(ProfileToolData& profiles) : m_profiles(profiles) {}

    QCoro::Task<MuqantirinPlan> load(VerseCounts counts);
    // Without an active profile nothing is written.
    QCoro::Task<> save(MuqantirinPlan plan);

private:
    ProfileToolData& m_profiles;
    SerialQueue m_chain;
};

} // namespace zorva
