#pragma once
// The teacher lock: a password on a teacher profile's classroom, kept as a
// PBKDF2-HMAC-SHA256 hash with its salt and iteration count in the profile's
// tool-data section "teacherAccount". Local only: nothing to recover a
// forgotten password with; removing the lock needs the current one.

#include <QCoroTask>
#include <QString>

namespace zorva {

class ProfileToolData;

// unlocked: no lock. locked: a lock that checks passwords. damaged: a lock record
// that cannot check any password (a section of another type, a salt or hash that
// is missing or not Base64, a count out of range): it stays shut, and only a
// reset with a new password opens it.
enum class TeacherLockState { unlocked, locked, damaged };

class TeacherGate {
public:
    static inline const QString kSection = QStringLiteral("teacherAccount");
    static constexpr int kIterations = 120000;
    static constexpr int kMinimumLength = 4;
    static constexpr int kSaltBytes = 16;
    static constexpr int kKeyBytes = 32;
    // A stored count above this is damage, not a stronger lock: checking it
    // would hold the app for minutes.
    static constexpr int kMaxIterations = 10'000'000;

    explicit TeacherGate(ProfileToolData& profiles) : m_profiles(profiles) {}

    // True for a lock, damaged or not.
    QCoro::Task<bool> isProtected(QString profileId) const;
    QCoro::Task<TeacherLockState> state(QString profileId) const;
    // False, and nothing written, for fewer than kMinimumLength UTF-16 code units.
    QCoro::Task<bool> setPassword(QString profileId, QString password) const;
    QCoro::Task<> clearPassword(QString profileId) const;
    // True for an unlocked profile. A locked one is true only for the right
    // password; a damaged section (no salt, bad Base64, wrong types, fewer
    // iterations than kIterations) is never true.
    QCoro::Task<bool> verify(QString profileId, QString password) const;
    // Replaces a damaged lock by one with this password; false, and nothing
    // written, for a short password or a lock that is not damaged (a sound lock is
    // changed only with its current password).
    QCoro::Task<bool> resetDamaged(QString profileId, QString password) const;

private:
    ProfileToolData& m_profiles;
};

} // namespace zorva
