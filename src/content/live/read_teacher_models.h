#pragma once
// The records of the read-to-a-teacher service ("eduTasmee"), each read from the
// decoded answer. Readers take whatever the server sends: a value of the wrong
// kind reads as its default. The one exception is a request without an id, which
// fails its reader (and the whole answer it is part of) with ReadFormatError.

#include "utils/json.h"

#include <QDateTime>
#include <QList>
#include <set>
#include <QString>
#include <QUrl>

#include <optional>
#include <stdexcept>

namespace zorva {

enum class ReadGender { male, female };
enum class ReadTrack { quran, mutoon };
enum class ReadStatus { pending, ringing, accepted, active, declined, cancelled, ended };
enum class ReadApplicationStatus { pending, approved, declined, revoked };

QString toName(ReadGender gender);
QString toName(ReadTrack track);
QString toName(ReadStatus status);
QString toName(ReadApplicationStatus status);
// "female" is female; anything else male.
ReadGender readGenderOf(const Json& value);
// Only the two exact words name a gender.
std::optional<ReadGender> readGenderMaybe(const Json& value);
ReadTrack readTrackOf(const Json& value);
ReadStatus readStatusOf(const Json& value);
ReadApplicationStatus readApplicationStatusOf(const Json& value);

class ReadFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The shared reading rules, for the service's own answers too.
namespace read_rules {
QString text(const Json& object, const char* key);
qint64 whole(const Json& object, const char* key);
std::optional<double> real(const Json& object, const char* key);
bool flag(const Json& object, const char* key);
std::optional<QDateTime> time(const Json& object, const char* key);
// The value under `key` when it is an object, else an empty object.
Json object(const Json& object, const char* key);
// The value under `key` when it is a list, else an empty list.
Json list(const Json& object, const char* key);
} // namespace read_rules

struct ReadRequest {
    QString id;
    ReadStatus status = ReadStatus::pending;
    ReadTrack track = ReadTrack::quran;
    ReadGender gender = ReadGender::male;
    QString studentUid;
    QString studentName;
    QString teacherUid;
    QString teacherName;
    qint64 position = 0;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> respondedAt;
    std::optional<QDateTime> activeAt;
    std::optional<QDateTime> endedAt;
    qint64 durationSeconds = 0;
    qint64 rating = 0;

    bool operator==(const ReadRequest&) const = default;
    // Throws ReadFormatError "a request without an id".
    static ReadRequest read(const Json& value);
    // Nothing for null; otherwise read().
    static std::optional<ReadRequest> maybe(const Json& value);
};

struct ReadRecord {
    qint64 sessions = 0;
    qint64 ratingCount = 0;
    std::optional<double> rating;

    bool operator==(const ReadRecord&) const = default;
    static ReadRecord read(const Json& value);
};

struct ReadProfile {
    QString name;
    std::optional<ReadGender> gender;
    bool verified = false;
    bool online = false;
    std::set<ReadTrack> tracks;
    ReadRecord quran;
    ReadRecord mutoon;

    bool operator==(const ReadProfile&) const = default;
    static ReadProfile read(const Json& value);
    static std::optional<ReadProfile> maybe(const Json& value);
};

struct ReadTeacher {
    QString uid;
    QString name;
    ReadGender gender = ReadGender::male;
    bool busy = false;
    qint64 queued = 0;
    ReadRecord record;

    bool operator==(const ReadTeacher&) const = default;
    static ReadTeacher read(const Json& value);
};

struct ReadDesk {
    ReadProfile profile;
    QList<ReadRequest> queue;
    std::optional<ReadRequest> live;
    bool closed = false;
    bool desktopOff = false;

    bool operator==(const ReadDesk&) const = default;
    static ReadDesk read(const Json& answer);
};

struct ReadNudge {
    QString id;
    QString teacherUid;
    QString teacherName;
    ReadGender gender = ReadGender::male;

    bool operator==(const ReadNudge&) const = default;
    static ReadNudge read(const Json& value);
};

struct ReadMine {
    std::optional<ReadRequest> request;
    std::optional<QDateTime> cooldownUntil;
    std::optional<ReadNudge> nudge;

    bool operator==(const ReadMine&) const = default;
    static ReadMine read(const Json& answer);
};

struct ReadApplication {
    ReadApplicationStatus status = ReadApplicationStatus::pending;
    QString name;
    std::optional<ReadGender> gender;
    ReadTrack track = ReadTrack::quran;
    std::optional<QString> declineReason;
    std::optional<QDateTime> createdAt;

    bool operator==(const ReadApplication&) const = default;
    static ReadApplication read(const Json& value);
};

struct ReadApplyBan {
    QDateTime until;
    std::optional<QString> reason;

    bool operator==(const ReadApplyBan&) const = default;
};

struct ReadStanding {
    std::optional<ReadApplication> application;
    std::optional<ReadApplyBan> applyBan;
    std::optional<ReadProfile> profile;

    bool operator==(const ReadStanding&) const = default;
    static ReadStanding read(const Json& answer);
};

struct ReadDonation {
    QUrl url;
    std::optional<QString> title;
    std::optional<qint64> target;
    std::optional<qint64> collected;

    bool operator==(const ReadDonation&) const = default;
    // Nothing unless `url` is an https address with a host.
    static std::optional<ReadDonation> maybe(const Json& donate);
};

struct ReadConfig {
    bool quranOpen = false;
    bool mutoonOpen = false;
    bool desktopOff = false;
    std::optional<QString> notice;
    std::optional<ReadDonation> donation;

    bool operator==(const ReadConfig&) const = default;
    static ReadConfig read(const Json& answer);
};

} // namespace zorva
