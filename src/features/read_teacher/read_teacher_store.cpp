/*
 * Keeps a student's gender and name, and the day of a notice, as text in one section of a
 * profile's tool data. Both writers build an object holding just their own keys and pass it to
 * merge, which lays it over the stored section. Both readers take a missing value as an ordinary
 * answer, nullopt or false. Names are cleaned on the way in and again on the way out, so a section
 * filled by other code meets the same rules.
 */
#include "features/read_teacher/read_teacher_store.h"

#include "profiles/profile_tool_data.h"
#include "utils/day_key.h"

#include <QRegularExpression>

#include <utility>

namespace zorva {
namespace {

// A first profile is created under this name; it says nothing about the student.
const QString kReadStoreFirstProfileName = QStringLiteral(u"الملف الأول");

} // namespace

// The profiles object is held by reference, so it must outlive this store.
ReadTeacherStore::ReadTeacherStore(ProfileToolData& profiles, QString profileId)
    : m_profiles(profiles), m_profileId(std::move(profileId))
{
}

QString ReadTeacherStore::cleanName(const QString& text)
{
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QString clean = QString(text).replace(spaces, QStringLiteral(" ")).trimmed();
    if (clean.size() > kNameLimit)
        clean = clean.left(kNameLimit).trimmed();
    return clean;
}

// The length is taken after cleaning, so " a " counts as one character and fails.
bool ReadTeacherStore::isValidName(const QString& text) { return cleanName(text).size() >= 2; }

QCoro::Task<std::optional<ReadStudent>> ReadTeacherStore::student() const
{
    QCoro::Task<Json> reading = m_profiles.readToolData(m_profileId, kSection);
    const Json section = co_await std::move(reading);
    const std::optional<QString> gender = jsonString(section, "gender");
    const std::optional<QString> name = jsonString(section, "name");
    // The words must match exactly, so "Male" is refused. Both optionals are tested before they
    // are dereferenced.
    if (!gender || !name || (*gender != u"male" && *gender != u"female"))
        co_return std::nullopt;
    const QString clean = cleanName(*name);
    // Comparing the cleaned name means extra spaces inside the default name do not let it through.
    if (!isValidName(clean) || clean == kReadStoreFirstProfileName)
        co_return std::nullopt;
    co_return ReadStudent{*gender == u"female" ? ReadGender::female : ReadGender::male, clean};
}

QCoro::Task<> ReadTeacherStore::saveStudent(ReadStudent student) const
{
    Json keys = Json::object();
    keys["gender"] = toStd(toName(student.gender));
    keys["name"] = toStd(cleanName(student.name));
    QCoro::Task<> writing = merge(std::move(keys));
    co_await std::move(writing);
}

QCoro::Task<bool> ReadTeacherStore::noticeReadOn(QDate day) const
{
    QCoro::Task<Json> reading = m_profiles.readToolData(m_profileId, kSection);
    const Json section = co_await std::move(reading);
    const std::optional<QString> stored = jsonString(section, "noticeDay");
    // Days are compared as text, so both sides have to come from dayKey.
    co_return stored && *stored == dayKey(day);
}

QCoro::Task<> ReadTeacherStore::markNoticeRead(QDate day) const
{
    Json keys = Json::object();
    keys["noticeDay"] = toStd(dayKey(day));
    QCoro::Task<> writing = merge(std::move(keys));
    co_await std::move(writing);
}

QCoro::Task<> ReadTeacherStore::merge(Json keys) const
{
    // One read-modify-write on the profiles' write chain: a concurrent write to
    // the section cannot be lost between the read and the write.
    QCoro::Task<> writing = m_profiles.updateToolData(m_profileId, kSection, [keys](Json current) {
        // A section of another kind, such as an array, would throw when indexed by a string key.
        if (!current.is_object())
            current = Json::object();
        // The merge is one level deep: a key given here replaces the stored value whole, nested
        // objects included.
        for (const auto& [key, value] : keys.items())
            current[key] = value;
        return current;
    });
    co_await std::move(writing);
}

} // namespace zorva
