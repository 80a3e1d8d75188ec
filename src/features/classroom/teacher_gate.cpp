/*
 * Keeps a password lock in one section of a profile's tool data and decides whether a given
 * password opens it. The helpers turn the stored JSON into a lock or a verdict of unlocked, locked
 * or damaged, and the public methods read the section, apply that verdict and derive keys on a
 * worker thread. setPassword() and clearPassword() write without asking for the current password,
 * so a caller that requires it runs verify() first. The gate holds no lock state of its own, but
 * it must outlive the tasks it returns.
 */
#include "features/classroom/teacher_gate.h"

#include "profiles/profile_tool_data.h"
#include "utils/crypto.h"
#include "utils/json.h"
#include "utils/off_thread.h"

namespace zorva {

namespace {

// Gives no value for a missing key, a value that is not text or bad Base64. Empty text decodes to
// empty bytes, so the caller checks lengths itself.
std::optional<QByteArray> teacherGateBase64(const Json& section, const char* key)
{
    const auto found = section.find(key);
    if (found == section.end() || !found->is_string())
        return std::nullopt;
    const QByteArray text = QByteArray::fromStdString(found->get<std::string>());
    // Without the abort option Qt skips characters outside the alphabet, and "***" would decode to
    // empty bytes instead of failing.
    QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

// The derivation takes a noticeable moment: it runs on the worker pool on copies.
QCoro::Task<QByteArray> teacherGateDerive(QString password, QByteArray salt, int iterations)
{
    auto work = [password, salt, iterations] {
        return crypto::pbkdf2Sha256(password.toUtf8(), salt, iterations, TeacherGate::kKeyBytes);
    };
    QByteArray key = offThreadValue(co_await offThread(std::move(work)));
    co_return key;
}

// A missing or empty hash means no lock was set, which is the state clearPassword() leaves. A hash
// of another type, such as the number 5, counts as present and is then found damaged.
bool teacherGateHasHash(const Json& section)
{
    const auto hash = section.find("hash");
    return hash != section.end() && !(hash->is_string() && hash->get<std::string>().empty());
}

// What a lock needs to check a password: nothing when it is damaged.
struct TeacherGateLock {
    QByteArray salt;
    QByteArray hash;
    int iterations = TeacherGate::kIterations;
};

std::optional<TeacherGateLock> teacherGateLockOf(const Json& section)
{
    // A lock whose salt went missing is damaged, not open.
    const std::optional<QByteArray> salt = teacherGateBase64(section, "salt");
    const std::optional<QByteArray> hash = teacherGateBase64(section, "hash");
    // The hash must be exactly 32 bytes. One cut to 24 Base64 characters decodes to 18 and is
    // refused.
    if (!salt || !hash || salt->isEmpty() || hash->size() != TeacherGate::kKeyBytes)
        return std::nullopt;
    TeacherGateLock lock{*salt, *hash, TeacherGate::kIterations};
    // A record without a count is checked with kIterations. Since a stored count below kIterations
    // is refused, raising that constant would turn locks saved with the present 120000 into
    // damaged ones.
    if (section.contains("iterations")) {
        const std::optional<qint64> stored = jsonInt(section, "iterations");
        // A lowered count would make the stored hash cheap to attack; a huge one
        // would hold the program for good. Either is damage.
        if (!stored || *stored < TeacherGate::kIterations || *stored > TeacherGate::kMaxIterations)
            return std::nullopt;
        // The cast cannot overflow, as the count is at most 10,000,000 here.
        lock.iterations = int(*stored);
    }
    return lock;
}

// The order matters: a list or a number has no "hash" entry, so without the type check first it
// would pass as unlocked.
TeacherLockState teacherGateStateOf(const std::optional<Json>& stored)
{
    if (!stored)
        return TeacherLockState::unlocked;
    // Any other type in place of the record is damage: never an open door.
    if (!stored->is_object())
        return TeacherLockState::damaged;
    if (!teacherGateHasHash(*stored))
        return TeacherLockState::unlocked;
    return teacherGateLockOf(*stored) ? TeacherLockState::locked : TeacherLockState::damaged;
}

} // namespace

QCoro::Task<TeacherLockState> TeacherGate::state(QString profileId) const
{
    QCoro::Task<std::optional<Json>> reading = m_profiles.readToolDataAsStored(profileId, kSection);
    const std::optional<Json> stored = co_await std::move(reading);
    co_return teacherGateStateOf(stored);
}

// A damaged lock counts as protected, so damage to the record does not read as an absent lock.
QCoro::Task<bool> TeacherGate::isProtected(QString profileId) const
{
    QCoro::Task<TeacherLockState> reading = state(profileId);
    const TeacherLockState lock = co_await std::move(reading);
    co_return lock != TeacherLockState::unlocked;
}

QCoro::Task<bool> TeacherGate::setPassword(QString profileId, QString password) const
{
    if (password.size() < kMinimumLength)
        co_return false;
    // Drawn anew on each call, so setting the same password twice stores different hashes.
    const QByteArray salt = crypto::randomBytes(kSaltBytes);
    QCoro::Task<QByteArray> deriving = teacherGateDerive(password, salt, kIterations);
    const QByteArray key = co_await std::move(deriving);
    const Json section{{"salt", QString::fromLatin1(salt.toBase64())},
                       {"hash", QString::fromLatin1(key.toBase64())},
                       {"iterations", kIterations}};
    // Ignores the old content and replaces the whole section, which is how resetDamaged() gets rid
    // of a record of any shape.
    ProfileToolData::Transform replace = [section](Json) { return section; };
    QCoro::Task<> writing = m_profiles.updateToolData(profileId, kSection, std::move(replace));
    co_await std::move(writing);
    co_return true;
}

QCoro::Task<> TeacherGate::clearPassword(QString profileId) const
{
    // An object without a hash reads as unlocked.
    ProfileToolData::Transform clear = [](Json) { return Json::object(); };
    QCoro::Task<> writing = m_profiles.updateToolData(profileId, kSection, std::move(clear));
    co_await std::move(writing);
}

QCoro::Task<bool> TeacherGate::verify(QString profileId, QString password) const
{
    QCoro::Task<std::optional<Json>> reading = m_profiles.readToolDataAsStored(profileId, kSection);
    const std::optional<Json> stored = co_await std::move(reading);
    // The state and the lock parts come from the same read, so a write in between cannot make them
    // disagree.
    const TeacherLockState lock = teacherGateStateOf(stored);
    if (lock == TeacherLockState::unlocked)
        co_return true;
    if (lock == TeacherLockState::damaged)
        co_return false;
    // Dereferencing is valid because the locked state is returned only when this same call gave a
    // value.
    const TeacherGateLock parts = *teacherGateLockOf(*stored);
    QCoro::Task<QByteArray> deriving = teacherGateDerive(password, parts.salt, parts.iterations);
    const QByteArray key = co_await std::move(deriving);
    // The comparison time does not reveal how many leading bytes matched.
    co_return crypto::constantTimeEqual(key, parts.hash);
}

QCoro::Task<bool> TeacherGate::resetDamaged(QString profileId, QString password) const
{
    if (password.size() < kMinimumLength)
        co_return false;
    QCoro::Task<TeacherLockState> reading = state(profileId);
    const TeacherLockState lock = co_await std::move(reading);
    // An unlocked profile is refused here as well as a sound lock.
    if (lock != TeacherLockState::damaged)
        co_return false;
    QCoro::Task<bool> setting = setPassword(profileId, password);
    const bool set = co_await std::move(setting);
    co_return set;
}

} // namespace zorva
