#pragma once
// The active profile's personal challenges, kept in its "challenges" tool data
// behind one chain shared by every challenges store.

#include "features/challenges/challenge.h"
#include "profiles/profile_section_store.h"
#include "utils/observable.h"

#include <QCoroTask>

#include <functional>

namespace zorva {

class Clock;
class ProfileToolData;

class ChallengesStore : public Observable {
    Q_OBJECT
public:
    static inline const QString kSection = QStringLiteral("challenges");

    ChallengesStore(ProfileToolData& profiles, Clock& clock, std::function<bool()> female, QObject* parent = nullptr);

    const ChallengesRecord& record() const { return m_section.record(); }
    bool loaded() const { return m_section.loaded(); }
    bool failed() const { return m_section.loadFailed(); }
    Clock& clock() const { return m_clock; }
    // The built-in challenges not hidden (the mosque one not for a female profile), then the user's own.
    std::vector<Challenge> challenges() const;
    bool hasHidden() const;

    QCoro::Task<> reload() { return m_section.reload(); }
    QCoro::Task<ChallengeCheckIn> toggle(Challenge challenge, int part);
    QCoro::Task<> addCustom(QString title, QStringList parts);
    QCoro::Task<> remove(Challenge challenge);
    QCoro::Task<> restoreHidden();
    void dispose();

private:
    using Change = ProfileSectionStore<ChallengesRecord>::Change;

    Clock& m_clock;
    std::function<bool()> m_female;
    ProfileSectionStore<ChallengesRecord> m_section;
    qint64 m_lastId = 0;
};

} // namespace zorva
