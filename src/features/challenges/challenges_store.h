#pragma once
// The active profile's personal challenges, kept in its "challenges" tool data.
// A change shows at once and is then written behind one chain shared by every
// challenges store; the write applies the same change again to the section as
// stored. A failed write puts the record back unless something else changed it
// since, and fails the caller.

#include "features/challenges/challenge.h"
#include "utils/observable.h"

#include <QCoroTask>

#include <functional>
#include <optional>

namespace zorva {

class Clock;
class ProfileToolData;

class ChallengesStore : public Observable {
    Q_OBJECT
public:
    static inline const QString kSection = QStringLiteral("challenges");

    ChallengesStore(ProfileToolData& profiles, Clock& clock, std::function<bool()> female, QObject* parent = nullptr);
    ~ChallengesStore() override;

    const ChallengesRecord& record() const { return m_record; }
    bool loaded() const { return m_loaded; }
    bool failed() const { return m_failed; }
    Clock& clock() const { return m_clock; }
    // The built-in challenges not hidden (the mosque one not for a female profile), then the user's own.
    std::vector<Challenge> challenges() const;
    bool hasHidden() const;

    QCoro::Task<> reload();
    QCoro::Task<ChallengeCheckIn> toggle(Challenge challenge, int part);
    QCoro::Task<> addCustom(QString title, QStringList parts);
    QCoro::Task<> remove(Challenge challenge);
    QCoro::Task<> restoreHidden();
    void dispose();

private:
    using Change = std::function<ChallengesRecord(const ChallengesRecord&)>;
    QCoro::Task<> apply(Change change);
    void onProfiles();

    ProfileToolData& m_profiles;
    Clock& m_clock;
    std::function<bool()> m_female;
    std::optional<QString> m_profileId;
    int m_revision = 0;
    ChallengesRecord m_record;
    quint64 m_version = 0;
    bool m_loaded = false;
    bool m_failed = false;
    bool m_disposed = false;
    qint64 m_lastId = 0;
};

} // namespace zorva
