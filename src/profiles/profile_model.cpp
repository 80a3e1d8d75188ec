/*
 * Converts a profile to and from JSON and derives from it the shown name and picture path. Writing
 * goes through toName and localIsoText; reading goes through the matching FromName functions and
 * parseIsoDateTime, so each pair must stay in step. Reading is strict about id, name and creation
 * time but lenient about role and gender. A creation time is held in two parts, a QDateTime to the
 * millisecond and a separate count of microseconds, which have to travel together.
 */
#include "profiles/profile_model.h"
#include "utils/json.h"

#include "l10n/app_localizations.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace zorva {

QString toName(ProfileRole role)
{
    // These words are both the stored JSON values and parts of the picture file names, so changing
    // one affects saved profiles and avatarAsset.
    return role == ProfileRole::Teacher ? QStringLiteral("teacher") : QStringLiteral("student");
}

QString toName(ProfileGender gender)
{
    return gender == ProfileGender::Female ? QStringLiteral("female") : QStringLiteral("male");
}

std::optional<ProfileRole> profileRoleFromName(const QString& name)
{
    if (name == QStringLiteral("student"))
        return ProfileRole::Student;
    if (name == QStringLiteral("teacher"))
        return ProfileRole::Teacher;
    return std::nullopt;
}

std::optional<ProfileGender> profileGenderFromName(const QString& name)
{
    if (name == QStringLiteral("male"))
        return ProfileGender::Male;
    if (name == QStringLiteral("female"))
        return ProfileGender::Female;
    return std::nullopt;
}

ProfileFormatError::ProfileFormatError(const QString& message) : std::runtime_error(message.toStdString()) {}

QString localIsoText(const QDateTime& time, int micros)
{
    const QString text = time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
    // Out-of-range micros are dropped, since a fourth digit would corrupt the fraction.
    if (micros <= 0 || micros > 999)
        return text;
    // Zero padding keeps the place value: .045 with 7 micros becomes .045007, not .0457.
    return text + QStringLiteral("%1").arg(micros, 3, 10, QLatin1Char('0'));
}

std::optional<QDateTime> parseIsoDateTime(const QString& text, int* micros)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d{1,9}))?)?)?\s*(Z|z|[+-]\d{2}(?::?\d{2})?)?$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const QString fraction = match.captured(7);
    // Padding on the right reads the digits as a fraction: "5" gives 500 ms, and "045123" gives 45
    // ms here and 123 micros below. Digits after the sixth are cut off, not rounded.
    const int millis = fraction.isEmpty() ? 0 : fraction.left(3).leftJustified(3, QLatin1Char('0')).toInt();
    if (micros)
        *micros = fraction.size() <= 3 ? 0 : fraction.mid(3, 3).leftJustified(3, QLatin1Char('0')).toInt();
    // Groups that did not match capture empty text, which toInt turns into 0, so a date alone
    // means midnight.
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(), millis);
    // The pattern checks only the shape; 2025-02-30 or 24:00 gets this far and is refused here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const QString zone = match.captured(8);
    if (zone.isEmpty())
        return QDateTime(date, time, Qt::LocalTime);
    int offsetSeconds = 0;
    if (zone.compare(QStringLiteral("Z"), Qt::CaseInsensitive) != 0) {
        // Without the colon, "+05:30" and "+0530" both become "0530": 5 * 3600 + 30 * 60 = 19800
        // seconds. For "+05" the minutes are empty and count as 0.
        const QString digits = QString(zone.mid(1)).remove(QLatin1Char(':'));
        offsetSeconds = digits.left(2).toInt() * 3600 + digits.mid(2).toInt() * 60;
        if (zone.startsWith(QLatin1Char('-')))
            offsetSeconds = -offsetSeconds;
    }
    return QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds).toLocalTime();
}

Json ProfileModel::toJson() const
{
    Json json = Json::object();
    json["id"] = id;
    json["name"] = name;
    json["role"] = toName(role);
    json["gender"] = toName(gender);
    json["createdAt"] = localIsoText(createdAt, createdAtMicros);
    return json;
}

ProfileModel ProfileModel::fromJson(const Json& json)
{
    const std::optional<QString> id = jsonString(json, "id");
    const std::optional<QString> name = jsonString(json, "name");
    const std::optional<QString> created = jsonString(json, "createdAt");
    if (!id || !name || !created)
        throw ProfileFormatError(QStringLiteral("a profile needs the texts id, name and createdAt"));
    int micros = 0;
    const std::optional<QDateTime> createdAt = parseIsoDateTime(*created, &micros);
    if (!createdAt)
        throw ProfileFormatError(QStringLiteral("invalid createdAt: ") + *created);
    ProfileModel profile;
    profile.id = *id;
    profile.name = cappedProfileName(*name);
    // The first value_or covers an absent text, the second an unknown one, so neither makes the
    // profile unreadable.
    profile.role = profileRoleFromName(jsonString(json, "role").value_or(QString())).value_or(ProfileRole::Student);
    profile.gender =
        profileGenderFromName(jsonString(json, "gender").value_or(QString())).value_or(ProfileGender::Male);
    profile.createdAt = *createdAt;
    profile.createdAtMicros = micros;
    return profile;
}

QString cappedProfileName(const QString& name)
{
    // Past this return the name is longer than the limit, so at(length) below is a valid index.
    if (name.size() <= kMaxProfileNameLength)
        return name;
    qsizetype length = kMaxProfileNameLength;
    // A pair cut in two would leave half a character.
    if (name.at(length - 1).isHighSurrogate() && name.at(length).isLowSurrogate())
        --length;
    return name.left(length);
}

ProfileModel ProfileModel::copyWith(std::optional<QString> newName, std::optional<ProfileGender> newGender) const
{
    ProfileModel copy = *this;
    // An absent value keeps the current one, whereas an empty string is a value and replaces the
    // name.
    if (newName)
        copy.name = *newName;
    if (newGender)
        copy.gender = *newGender;
    return copy;
}

QString ProfileModel::avatarAsset() const
{
    return QStringLiteral("assets/icons/roles/%1_%2.png").arg(toName(gender), toName(role));
}

QString ProfileDisplayName::displayName(const ProfileModel& profile, const AppLocalizations& localizations)
{
    // The match is on the stored text itself, so once renamed a profile shows its own name in
    // every language.
    if (profile.name == kFirstProfileName)
        return localizations.profileFirstName();
    if (profile.name == kRecoveredProfileName)
        return localizations.profileRecoveredName();
    return profile.name;
}

} // namespace zorva
