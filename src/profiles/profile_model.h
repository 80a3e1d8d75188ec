#pragma once
// One local profile: who uses the application on this computer. A profile's
// tool data lives in its data file (profile_store.h); its link to an online
// account is its account session, kept in the profile's assets folder.

#include "utils/json_fwd.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <stdexcept>

namespace zorva {

class AppLocalizations;

enum class ProfileRole { Student, Teacher };
enum class ProfileGender { Male, Female };

QString toName(ProfileRole role);
QString toName(ProfileGender gender);
// Unknown names give nothing; readers of stored profiles then take student / male.
std::optional<ProfileRole> profileRoleFromName(const QString& name);
std::optional<ProfileGender> profileGenderFromName(const QString& name);

// A stored or imported profile that cannot be read.
class ProfileFormatError : public std::runtime_error {
public:
    explicit ProfileFormatError(const QString& message);
};

struct ProfileModel {
    QString id;
    QString name;
    ProfileRole role = ProfileRole::Student;
    ProfileGender gender = ProfileGender::Male;
    QDateTime createdAt;  // local time
    // The microseconds past createdAt's millisecond (0-999), which QDateTime
    // cannot hold: an imported creation time keeps them.
    int createdAtMicros = 0;

    bool operator==(const ProfileModel&) const = default;

    // {"id", "name", "role", "gender", "createdAt"}; createdAt is local ISO 8601
    // without a zone, with milliseconds and, when not zero, microseconds
    // (2025-01-05T08:15:02.045 or 2025-01-05T08:15:02.045123).
    Json toJson() const;
    // Requires string "id", "name" and an ISO 8601 "createdAt"; throws
    // ProfileFormatError otherwise. An unknown role or gender reads as student / male;
    // a longer name is capped (cappedProfileName).
    static ProfileModel fromJson(const Json& json);

    ProfileModel copyWith(std::optional<QString> newName, std::optional<ProfileGender> newGender = std::nullopt) const;

    // The packaged picture, "assets/icons/roles/<gender>_<role>.png".
    QString avatarAsset() const;
};

// The longest profile name, in UTF-16 code units: what the name field takes.
inline constexpr int kMaxProfileNameLength = 28;
// `name` cut to kMaxProfileNameLength code units, never inside a surrogate pair.
// A stored or imported name can be of any length, and the screens that list
// profiles lay out every name they hold.
QString cappedProfileName(const QString& name);

// The name given to the profile made on the very first run.
inline const QString kFirstProfileName = QStringLiteral("الملف الأول");
// The name of a profile found by its data file alone, its list entry gone.
inline const QString kRecoveredProfileName = QStringLiteral("ملف مستعاد");

namespace ProfileDisplayName {
// How screens show a profile's name: the first profile's stored Arabic name reads
// "First profile" under the English catalogue.
QString displayName(const ProfileModel& profile, const AppLocalizations& localizations);
} // namespace ProfileDisplayName

// Local ISO 8601 text of a moment, with milliseconds, then `micros` (the
// microseconds past the millisecond) when not zero, and no zone designator.
QString localIsoText(const QDateTime& time, int micros = 0);
// Reads ISO 8601 date-times ("2025-01-05", "2025-01-05T08:15", "...:02.045123",
// with or without "Z" or an offset) as local time; nothing when it does not parse.
// The microseconds past the millisecond go to `micros` when given.
std::optional<QDateTime> parseIsoDateTime(const QString& text, int* micros = nullptr);

} // namespace zorva
