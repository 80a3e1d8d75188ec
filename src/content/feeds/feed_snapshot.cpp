/*
 * Turns the raw bytes of a feed document into a checked snapshot and supplies the readers that
 * pick typed values out of its JSON. Envelope faults throw FeedFormatError, while a value that
 * does not read gives an empty optional, 0 or false, so one bad field never raises an error by
 * itself. The https and video id readers build on the text reader and so see trimmed, non-blank
 * strings. The envelope's own timestamp goes through the same date reader as item dates.
 */
#include "content/feeds/feed_snapshot.h"

#include <QRegularExpression>
#include <QUrlQuery>

#include <cmath>

namespace zorva {

// The result must equal the document's "feed" member, which parseFeedSnapshot compares with it, so
// haramainLessons has to give "haramain_lessons". The empty string after the switch is reached
// only by a value outside the enumerators.
QString feedWireName(FeedName name)
{
    switch (name) {
    case FeedName::lectures: return QStringLiteral("lectures");
    case FeedName::readings: return QStringLiteral("readings");
    case FeedName::haramainLessons: return QStringLiteral("haramain_lessons");
    case FeedName::haramainImams: return QStringLiteral("haramain_imams");
    case FeedName::manabir: return QStringLiteral("manabir");
    case FeedName::donation: return QStringLiteral("donation");
    case FeedName::sounds: return QStringLiteral("sounds");
    case FeedName::reciters: return QStringLiteral("reciters");
    case FeedName::backgrounds: return QStringLiteral("backgrounds");
    case FeedName::schoolCalendar: return QStringLiteral("school_calendar");
    }
    return {};
}

// The pointer looks into the given load and is valid only as long as that load lives unchanged.
// The three results without a snapshot give null.
const FeedSnapshot* snapshotOf(const FeedLoad& load)
{
    if (const auto* fresh = std::get_if<FeedFresh>(&load))
        return &fresh->snapshot;
    if (const auto* cached = std::get_if<FeedCached>(&load))
        return &cached->snapshot;
    return nullptr;
}

FeedSnapshot parseFeedSnapshot(FeedName name, const QByteArray& bytes)
{
    QString error;
    const std::optional<Json> document = tryParseJson(bytes, &error);
    if (!document)
        throw FeedFormatError(QStringLiteral("not JSON: ") + error);
    if (!document->is_object())
        throw FeedFormatError(QStringLiteral("not an object"));
    // The test for a missing member comes first, because the iterator may be dereferenced only
    // after it. A missing version is reported as "null".
    const auto version = document->find("version");
    // 1.0 is a real number, not the integer the envelope asks for.
    if (version == document->end() || !version->is_number_integer() || version->get<qint64>() != 1)
        throw FeedFormatError(QStringLiteral("unsupported version ") +
                              (version == document->end() ? QStringLiteral("null") : jsonText(*version)));
    const QString wire = feedWireName(name);
    if (jsonString(*document, "feed") != wire)
        throw FeedFormatError(QStringLiteral("not the ") + wire + QStringLiteral(" feed"));
    const std::optional<QDateTime> generatedAt = feed::date(*document, "generatedAt");
    if (!generatedAt)
        throw FeedFormatError(QStringLiteral("no generatedAt"));
    const auto items = document->find("items");
    if (items == document->end() || !items->is_array())
        throw FeedFormatError(QStringLiteral("no items"));
    FeedSnapshot snapshot{*generatedAt, {}};
    // Entries that are not objects are dropped without an error, so one stray value does not cost
    // the whole feed. An empty array still gives an accepted snapshot.
    for (const Json& item : *items)
        if (item.is_object())
            snapshot.items.push_back(item);
    return snapshot;
}

namespace feed {

std::optional<QString> text(const Json& object, const char* key)
{
    std::optional<QString> value = jsonString(object, key);
    if (!value)
        return std::nullopt;
    QString trimmed = value->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

qint64 integer(const Json& object, const char* key)
{
    // Beyond the range of a 64-bit integer a truncated number means nothing.
    return jsonIntegral<qint64>(object, key, JsonWhole::Truncate).value_or(0);
}

std::optional<QDateTime> date(const Json& value)
{
    if (!value.is_string())
        return std::nullopt;
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(\.\d+)?)?(Z|[+-]\d{2}:\d{2})?)?$)"));
    const QRegularExpressionMatch match = pattern.match(fromStd(value.get<std::string>()));
    if (!match.hasMatch())
        return std::nullopt;
    // The pattern checks digits only: "2023-02-30" matches it and is refused here.
    const QDate day(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!day.isValid())
        return std::nullopt;
    // A bare date means midnight on this machine's clock, so its UTC value can fall on the day
    // before.
    if (match.captured(4).isEmpty())
        return QDateTime(day, QTime(0, 0), Qt::LocalTime).toUTC();
    int millis = 0;
    // The captured fraction includes its point: ".25" becomes 250. ".9996" rounds to 1000, which
    // QTime would refuse, hence the cap at 999 below.
    if (!match.captured(7).isEmpty())
        millis = int(std::lround(match.captured(7).toDouble() * 1000));
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(),
                     match.captured(6).isEmpty() ? 0 : match.captured(6).toInt(), std::min(millis, 999));
    if (!time.isValid())
        return std::nullopt;
    const QString zone = match.captured(8);
    QDateTime result;
    if (zone.isEmpty()) {
        result = QDateTime(day, time, Qt::LocalTime);
    } else if (zone == u"Z") {
        result = QDateTime(day, time, Qt::UTC);
    } else {
        const int sign = zone.startsWith(u'-') ? -1 : 1;
        const int hours = zone.mid(1, 2).toInt();
        const int minutes = zone.mid(4, 2).toInt();
        // The pattern lets "+99:99" through, so the range is checked here. "-05:30" gives -(5 *
        // 3600 + 30 * 60) = -19800 seconds, and 10:00 at that offset becomes 15:30 UTC.
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        result = QDateTime(day, time, Qt::OffsetFromUTC, sign * (hours * 3600 + minutes * 60));
    }
    if (!result.isValid())
        return std::nullopt;
    return result.toUTC();
}

std::optional<QDateTime> date(const Json& object, const char* key)
{
    if (!object.is_object())
        return std::nullopt;
    const auto found = object.find(key);
    if (found == object.end())
        return std::nullopt;
    return date(*found);
}

std::optional<QUrl> https(const Json& object, const char* key)
{
    const std::optional<QString> value = text(object, key);
    if (!value)
        return std::nullopt;
    // Strict mode refuses a malformed address instead of repairing it.
    const QUrl url(*value, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(u"https", Qt::CaseInsensitive) != 0 || url.host().isEmpty())
        return std::nullopt;
    return url;
}

bool isVideoId(const QString& text)
{
    // \z matches only at the very end, whereas $ would also accept a newline after the eleventh
    // character.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{11}\\z"));
    return pattern.match(text).hasMatch();
}

} // namespace feed

// The two forms cannot be confused, since one has 11 characters and the other 32. Uppercase
// hexadecimal digits are refused.
bool isThumbnailName(const QString& text)
{
    static const QRegularExpression picture(QStringLiteral("^[0-9a-f]{32}\\z"));
    return feed::isVideoId(text) || picture.match(text).hasMatch();
}

namespace feed {

// The check runs on the trimmed text, so callers should use the returned id and not the raw
// member, which may carry spaces.
std::optional<QString> videoId(const Json& object, const char* key)
{
    std::optional<QString> value = text(object, key);
    if (!value || !isVideoId(*value))
        return std::nullopt;
    return value;
}

bool flag(const Json& object, const char* key)
{
    return jsonBool(object, key).value_or(false);
}

QUrl youtubeVideo(const QString& id)
{
    QUrl url(QStringLiteral("https://www.youtube.com/watch"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("v"), id);
    url.setQuery(query);
    return url;
}

} // namespace feed

} // namespace zorva
