/*
 * Checks decodeFeed and loadFeed against one valid document that is altered in a single way per
 * case. writtenFeed parses that document, a test edits its own copy as JSON, bytesOf turns it back
 * into bytes, and the answer is compared with expected values or with nothing. Editing the JSON
 * tree rather than its text keeps such a feed well-formed, so what is refused is the key or value
 * and not the syntax. Syntax faults are tried separately, as raw bytes.
 */
#include "prayer_feed.h"

#include "support/print_qt.h"

#include <QFile>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <functional>

namespace zorva::widget {
namespace {

using FeedDocument = nlohmann::ordered_json;

// A feed as the application writes it, with the two keys the widget does not read.
FeedDocument writtenFeed()
{
    // Holds a whole and a fractional instant, a prayer and a sunrise, and an instant of 0, which
    // is a valid value and must not read as missing.
    return FeedDocument::parse(R"({
      "version": 1, "language": "ar", "rtl": true, "app": "/opt/zorva/zorva_host",
      "strings": {"title": "T", "next": "N", "left": "{prayer} in {time}", "open": "O"},
      "days": [
        {"date": "2024-05-01", "times": [
          {"name": "f", "full": "F", "time": "٤:١٠ ص", "at": 1714525800000, "prayer": true},
          {"name": "s", "full": "S", "time": "٥:٣٥ ص", "at": 1714531000000.25, "prayer": false}]},
        {"date": "2024-05-02", "times": [
          {"name": "z", "full": "Z", "time": "00:00", "at": 0, "prayer": true}]}
      ]})");
}

QByteArray bytesOf(const FeedDocument& document)
{
    return QByteArray::fromStdString(document.dump());
}

TEST(PrayerFeedTest, AWrittenFeedDecodesFieldByFieldAndIgnoresUnknownKeys)
{
    const std::optional<PrayerFeed> feed = decodeFeed(bytesOf(writtenFeed()));
    ASSERT_TRUE(feed);
    // Filled by position in declaration order, so swapping two text members in the header would
    // still compile here and fail only when run. 1714531000000.25 fits a double exactly, which
    // lets plain equality hold.
    const PrayerFeed expected{
        QStringLiteral("ar"),
        true,
        {QStringLiteral("T"), QStringLiteral("N"), QStringLiteral("O")},
        {{QStringLiteral("2024-05-01"),
          {{QStringLiteral("f"), QStringLiteral("F"), QStringLiteral("٤:١٠ ص"), 1714525800000.0, true},
           {QStringLiteral("s"), QStringLiteral("S"), QStringLiteral("٥:٣٥ ص"), 1714531000000.25, false}}},
         {QStringLiteral("2024-05-02"), {{QStringLiteral("z"), QStringLiteral("Z"), QStringLiteral("00:00"), 0.0, true}}}}};
    EXPECT_EQ(*feed, expected);
}

TEST(PrayerFeedTest, AFeedWithNoDaysIsAFeed)
{
    FeedDocument document = writtenFeed();
    // An empty list is valid, unlike the object in the "days not a list" case below.
    document["days"] = FeedDocument::array();
    const std::optional<PrayerFeed> feed = decodeFeed(bytesOf(document));
    ASSERT_TRUE(feed);
    EXPECT_TRUE(feed->days.isEmpty());
    EXPECT_EQ(feed->strings.open, QStringLiteral("O"));
}

// Any fault anywhere discards the whole file, never a part of it.
TEST(PrayerFeedTest, AnyMissingOrMistypedKeyOrAnotherVersionMeansNoFeed)
{
    using Change = std::function<void(FeedDocument&)>;
    // Some cases are near misses: 1.5 would pass as 1 if it were truncated, and the missing
    // "prayer" sits in the last time of the last day, so a fault at the very end must still
    // discard the days before it.
    const std::vector<std::pair<const char*, Change>> cases{
        {"version 2", [](FeedDocument& d) { d["version"] = 2; }},
        {"version 0", [](FeedDocument& d) { d["version"] = 0; }},
        {"no version", [](FeedDocument& d) { d.erase("version"); }},
        {"version as text", [](FeedDocument& d) { d["version"] = "1"; }},
        {"version with a fraction", [](FeedDocument& d) { d["version"] = 1.5; }},
        {"Version in capitals", [](FeedDocument& d) { d["Version"] = d["version"]; d.erase("version"); }},
        {"RTL in capitals", [](FeedDocument& d) { d["RTL"] = d["rtl"]; d.erase("rtl"); }},
        {"rtl as text", [](FeedDocument& d) { d["rtl"] = "true"; }},
        {"no language", [](FeedDocument& d) { d.erase("language"); }},
        {"strings without open", [](FeedDocument& d) { d["strings"].erase("open"); }},
        {"strings not an object", [](FeedDocument& d) { d["strings"] = FeedDocument::array(); }},
        {"days not a list", [](FeedDocument& d) { d["days"] = FeedDocument::object(); }},
        {"a day without date", [](FeedDocument& d) { d["days"][0].erase("date"); }},
        {"a day's times missing", [](FeedDocument& d) { d["days"][1].erase("times"); }},
        {"a time that is not an object", [](FeedDocument& d) { d["days"][1]["times"][0] = 5; }},
        {"the last time without prayer", [](FeedDocument& d) { d["days"][1]["times"][0].erase("prayer"); }},
        {"an instant as text", [](FeedDocument& d) { d["days"][0]["times"][0]["at"] = "1714525800000"; }},
        {"a name that is null", [](FeedDocument& d) { d["days"][0]["times"][1]["name"] = nullptr; }},
        {"a top level that is a list", [](FeedDocument& d) { d = FeedDocument::array({d}); }},
    };
    for (const auto& [name, change] : cases) {
        // Built anew for each case, so the changes never add up and one refusal proves one fault.
        FeedDocument document = writtenFeed();
        change(document);
        EXPECT_EQ(decodeFeed(bytesOf(document)), std::nullopt) << name;
    }
    EXPECT_EQ(decodeFeed(QByteArray()), std::nullopt);
    // Only the closing brace is missing here: all the keys are present and the document is still
    // refused.
    EXPECT_EQ(decodeFeed(bytesOf(writtenFeed()).chopped(1)), std::nullopt) << "a file cut short";
    EXPECT_EQ(decodeFeed("not json"), std::nullopt);
}

TEST(PrayerFeedTest, TheFileIsReadWholeEachTimeAndAMissingOneIsNoFeed)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("prayer.json"));
    EXPECT_EQ(loadFeed(path), std::nullopt);

    FeedDocument document = writtenFeed();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytesOf(document));
    // Closing flushes the bytes; loadFeed opens the path on its own and could otherwise find a
    // short file.
    file.close();
    ASSERT_TRUE(loadFeed(path));
    EXPECT_EQ(loadFeed(path)->language, QStringLiteral("ar"));

    // "en" is as long as "ar", so the file keeps its size and only its content tells the two feeds
    // apart.
    document["language"] = "en";
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytesOf(document));
    file.close();
    EXPECT_EQ(loadFeed(path)->language, QStringLiteral("en")) << "nothing is cached";
}

} // namespace
} // namespace zorva::widget
