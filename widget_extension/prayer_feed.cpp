/*
 * Loads the prayer feed, a JSON file in the user's data folder, and decodes it into a PrayerFeed.
 * loadFeed reads the bytes, and decodeFeed walks the tree from the root to days to times through
 * small typed readers. One missing or mistyped value among those read yields no feed at all, so a
 * caller never gets part of one.
 */
#include "prayer_feed.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <nlohmann/json.hpp>

namespace zorva::widget {

namespace {
using FeedJson = nlohmann::ordered_json;

// Each reader fails the whole feed on a missing key or a value of another type.
const FeedJson* member(const FeedJson& object, const char* key)
{
    // The pointer borrows from the object, so it is valid only while the parsed root lives.
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<QString> textAt(const FeedJson& object, const char* key)
{
    const FeedJson* value = member(object, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return QString::fromStdString(value->get<std::string>());
}

std::optional<bool> flagAt(const FeedJson& object, const char* key)
{
    const FeedJson* value = member(object, key);
    if (!value || !value->is_boolean())
        return std::nullopt;
    return value->get<bool>();
}

std::optional<PrayerFeed::Time> readTime(const FeedJson& value)
{
    if (!value.is_object())
        return std::nullopt;
    const auto name = textAt(value, "name");
    const auto full = textAt(value, "full");
    const auto time = textAt(value, "time");
    const FeedJson* at = member(value, "at");
    const auto prayer = flagAt(value, "prayer");
    // Any JSON number will do for "at", whole or fractional; it is read as a double.
    if (!name || !full || !time || !at || !at->is_number() || !prayer)
        return std::nullopt;
    return PrayerFeed::Time{*name, *full, *time, at->get<double>(), *prayer};
}

std::optional<PrayerFeed::Day> readDay(const FeedJson& value)
{
    if (!value.is_object())
        return std::nullopt;
    const auto date = textAt(value, "date");
    const FeedJson* times = member(value, "times");
    if (!date || !times || !times->is_array())
        return std::nullopt;
    PrayerFeed::Day day{*date, {}};
    for (const FeedJson& entry : *times) {
        auto time = readTime(entry);
        if (!time)
            return std::nullopt;
        day.times.append(std::move(*time));
    }
    return day;
}
} // namespace

std::optional<PrayerFeed> decodeFeed(const QByteArray& bytes)
{
    // The last argument turns exceptions off: malformed input comes back as a discarded value,
    // tested next.
    const FeedJson root = FeedJson::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (root.is_discarded() || !root.is_object())
        return std::nullopt;

    // The version first: a feed of another layout is not read any further.
    const FeedJson* version = member(root, "version");
    if (!version || !version->is_number_integer())
        return std::nullopt;
    // The parser keeps non-negative integers as unsigned. Each kind is compared in its own type,
    // because an unsigned value beyond the signed range would wrap if read as signed: 2^64 - 1
    // would become -1.
    if (version->is_number_unsigned() ? version->get<std::uint64_t>() != std::uint64_t(kFeedVersion)
                                      : version->get<std::int64_t>() != kFeedVersion)
        return std::nullopt;

    const auto language = textAt(root, "language");
    const auto rtl = flagAt(root, "rtl");
    const FeedJson* strings = member(root, "strings");
    const FeedJson* days = member(root, "days");
    if (!language || !rtl || !strings || !strings->is_object() || !days || !days->is_array())
        return std::nullopt;
    const auto title = textAt(*strings, "title");
    const auto next = textAt(*strings, "next");
    const auto open = textAt(*strings, "open");
    if (!title || !next || !open)
        return std::nullopt;

    PrayerFeed feed{*language, *rtl, {*title, *next, *open}, {}};
    // An empty array is valid and gives a feed without days.
    for (const FeedJson& entry : *days) {
        auto day = readDay(entry);
        if (!day)
            return std::nullopt;
        feed.days.append(std::move(*day));
    }
    return feed;
}

QString feedPath()
{
    // GenericDataLocation carries no application name, so the path does not depend on which
    // program asks.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(data).filePath(QString::fromLatin1(kAppGroupFolder) + QStringLiteral("/Widgets/prayer.json"));
}

std::optional<PrayerFeed> loadFeed(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // readAll returns what it got even when reading fails midway, so the error is checked before
    // the bytes are decoded.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return decodeFeed(bytes);
}

} // namespace zorva::widget
