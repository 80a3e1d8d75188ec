#pragma once
// What read to a teacher keeps for one profile: how the student wants to be
// called and of which gender they are, and the day the safety notice was last
// shown. It lives in the profile's "readTeacher" tool data; every write merges
// its keys into the section so that keys written by others stay. Nothing is
// kept in memory: each call reads the section again.

#include "content/live/read_teacher_models.h"

#include <QCoroTask>
#include <QDate>
#include <QString>

#include <optional>

namespace zorva {

class ProfileToolData;

// The student as the service sees them.
struct ReadStudent {
    ReadGender gender = ReadGender::male;
    QString name;
    bool operator==(const ReadStudent&) const = default;
};

class ReadTeacherStore {
public:
    static inline const QString kSection = QStringLiteral("readTeacher");
    static constexpr int kNameLimit = 28;

    ReadTeacherStore(ProfileToolData& profiles, QString profileId);

    // None while the stored details are missing, of another gender word, or the
    // name is too short or the default name of a first profile.
    QCoro::Task<std::optional<ReadStudent>> student() const;
    QCoro::Task<> saveStudent(ReadStudent student) const;
    QCoro::Task<bool> noticeReadOn(QDate day) const;
    QCoro::Task<> markNoticeRead(QDate day) const;

    // White space runs become one space, the ends are trimmed, and the result is
    // cut to the name limit (and trimmed again).
    static QString cleanName(const QString& text);
    static bool isValidName(const QString& text);

private:
    QCoro::Task<> merge(Json keys) const;

    ProfileToolData& m_profiles;
    QString m_profileId;
};

} // namespace zorva
