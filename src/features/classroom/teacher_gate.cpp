#include "features/classroom/teacher_gate.h"

#include "profiles/profile_tool_data.h"
#include "utils/crypto.h"
#include "utils/json.h"
#include "utils/off_thread.h"

namespace zorva {

namespace {

std::optional<QByteArray> teacherGateBase64(const Json& section, const char* key)
{
    const auto found = section.find(key);
    if (found == section.end() || !found->is_string())
        return std::nullopt;
    const QByteArray text = QByteArray::fromStdString(found->get<std::string>());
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

bool teacherGateHasHash(const Json& section)
{
    const auto hash = section.find("hash");
    return hash != section.end() && !(hash->is_string() && hash->get<std::string>().empty());
}

} // namespace

QCoro::Task<bool> TeacherGate::isProtected(QString profileId) const
{
    QCoro::Task<Json> reading = m_profiles.readToolData(profileId, kSection);
    const Json section = co_await std::move(reading);
    co_return teacherGateHasHash(section);
}

QCoro::Task<bool> TeacherGate::setPassword(QString profileId, QString password) const
{
    if (password.size() < kMinimumLength)
        co_return false;
    const QByteArray salt = crypto::randomBytes(kSaltBytes);
    QCoro::Task<QByteArray> deriving = teacherGateDerive(password, salt, kIterations);
    const QByteArray key = co_await std::move(deriving);
    const Json section{{"salt", QString::fromLatin1(salt.toBase64())},
                       {"hash", QString::fromLatin1(key.toBase64())},
                       {"iterations", kIterations}};
    ProfileToolData::Transform replace = [section](Json) { return section; };
    QCoro::Task<> writing = m_profiles.updateToolData(profileId, kSection, std::move(replace));
    co_await std::move(writing);
    co_return true;
}

QCoro::Task<> TeacherGate::clearPassword(QString profileId) const
{
    ProfileToolData::Transform clear = [](Json) { return Json::object(); };
    QCoro::Task<> writing = m_profiles.updateToolData(profileId, kSection, std::move(clear));
    co_await std::move(writing);
}

QCoro::Task<bool> TeacherGate::verify(QString profileId, QString password) const
{
    QCoro::Task<Json> reading = m_profiles.readToolData(profileId, kSection);
    const Json section = co_await std::move(reading);
    if (!teacherGateHasHash(section))
        co_return true;
    // A lock whose salt went missing is damaged, not open.
    const std::optional<QByteArray> salt = teacherGateBase64(section, "salt");
    const std::optional<QByteArray> hash = teacherGateBase64(section, "hash");
    if (!salt || !hash || salt->isEmpty() || hash->isEmpty())
        co_return false;
    qint64 iterations = kIterations;
    if (section.contains("iterations")) {
        const std::optional<qint64> stored = jsonInt(section, "iterations");
        // A lowered count would make the stored hash cheap to attack; refuse it.
        if (!stored || *stored < kIterations || *stored > kMaxIterations)
            co_return false;
        iterations = *stored;
    }
    QCoro::Task<QByteArray> deriving = teacherGateDerive(password, *salt, int(iterations));
    const QByteArray key = co_await std::move(deriving);
    co_return crypto::constantTimeEqual(key, *hash);
}

} // namespace zorva
