#include "content/feeds/dashboard_items.h"

#include <QRegularExpression>

namespace zorva {

namespace {

bool dashboardMatches(const QRegularExpression& pattern, const QString& text)
{
    return pattern.match(text).hasMatch();
}

// An integer written as one: 3.0 is a real number and breaks every integer rule.
std::optional<qint64> dashboardInteger(const Json& object, const char* key)
{
    return jsonInt(object, key, JsonWhole::IntegerOnly);
}

std::optional<qint64> dashboardSize(const Json& object, const char* key, qint64 most)
{
    const std::optional<qint64> size = dashboardInteger(object, key);
    if (!size || *size < 1 || *size > most)
        return std::nullopt;
    return size;
}

} // namespace

QString feedName(const Json& object, const char* key)
{
    return jsonString(object, key).value_or(QString()).trimmed();
}

std::optional<VideoBackgroundTone> videoBackgroundToneFromName(const QString& name)
{
    if (name == u"dark")
        return VideoBackgroundTone::dark;
    if (name == u"light")
        return VideoBackgroundTone::light;
    return std::nullopt;
}

bool VideoBackground::isId(const QString& id)
{
    static const QRegularExpression pattern(QStringLiteral("^v_[a-z0-9]{12}$"));
    return dashboardMatches(pattern, id);
}

std::optional<VideoBackground> VideoBackground::fromJson(const Json& object)
{
    if (!object.is_object() || jsonString(object, "type") != u"background")
        return std::nullopt;
    VideoBackground background;
    background.id = jsonString(object, "id").value_or(QString());
    const std::optional<VideoBackgroundTone> tone = videoBackgroundToneFromName(jsonString(object, "tone").value_or(QString()));
    background.nameAr = feedName(object, "nameAr");
    background.nameEn = feedName(object, "nameEn");
    const std::optional<qint64> duration = dashboardInteger(object, "durationMs");
    const std::optional<qint64> bytes = dashboardSize(object, "bytes", kMaxBytes);
    const std::optional<qint64> thumbBytes = dashboardSize(object, "thumbBytes", kMaxThumbBytes);
    if (!isId(background.id) || !tone || background.nameAr.isEmpty() || !duration || *duration <= 0 || !bytes ||
        !thumbBytes)
        return std::nullopt;
    background.tone = *tone;
    background.bytes = *bytes;
    background.thumbBytes = *thumbBytes;
    static const QRegularExpression colour(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    if (const std::optional<QString> text = jsonString(object, "color"); text && dashboardMatches(colour, *text))
        background.color = text->mid(1).toInt(nullptr, 16);
    background.order = dashboardInteger(object, "order").value_or(0);
    return background;
}

std::optional<DashboardSoundKind> dashboardSoundKindFromName(const QString& name)
{
    if (name == u"adhan")
        return DashboardSoundKind::adhan;
    if (name == u"alert")
        return DashboardSoundKind::alert;
    if (name == u"both")
        return DashboardSoundKind::both;
    return std::nullopt;
}

bool isUploadedSoundId(const QString& id)
{
    static const QRegularExpression pattern(QStringLiteral("^u_[a-z0-9]{12}$"));
    return dashboardMatches(pattern, id);
}

std::optional<DashboardSoundEntry> dashboardSoundEntryFromJson(const Json& object)
{
    if (!object.is_object())
        return std::nullopt;
    const std::optional<QString> id = jsonString(object, "id");
    if (!id)
        return std::nullopt;
    const QString type = jsonString(object, "type").value_or(QString());
    const QString nameAr = feedName(object, "nameAr");
    const QString nameEn = feedName(object, "nameEn");
    if (type == u"sound") {
        const std::optional<DashboardSoundKind> kind = dashboardSoundKindFromName(jsonString(object, "kind").value_or(QString()));
        const std::optional<qint64> bytes = dashboardSize(object, "bytes", DashboardSound::kMaxBytes);
        if (!isUploadedSoundId(*id) || !kind || nameAr.isEmpty() || !bytes)
            return std::nullopt;
        return DashboardSound{*id, *kind, nameAr, nameEn, jsonBool(object, "hidden").value_or(false), *bytes};
    }
    if (type == u"withdrawn") {
        if (!isUploadedSoundId(*id))
            return std::nullopt;
        return WithdrawnDashboardSound{*id};
    }
    if (type == u"rename") {
        static const QRegularExpression packaged(QStringLiteral("^[a-z][a-z0-9_]{0,31}$"));
        if (!dashboardMatches(packaged, *id) || (nameAr.isEmpty() && nameEn.isEmpty()))
            return std::nullopt;
        return DashboardSoundRename{*id, nameAr, nameEn};
    }
    return std::nullopt;
}

} // namespace zorva
