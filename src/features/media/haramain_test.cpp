/*
 * Checks the two mosque feeds from the bottom up: first the plain functions that read days and
 * lessons from JSON and order them, then the two screens that show them. The early tests build
 * JSON items, pass them through the real fromJson readers and compare what the schedule, subject
 * and detail functions return for fixed instants. The screen tests serve the same kind of items
 * from a local HTTP server, load them through a real HttpFeedClient, and then click and reload as
 * a user would. Time comes from fixed UTC instants or a fake clock, and browser links go to a
 * recorder, so results depend neither on the day of the run nor on a browser.
 */
#include "features/media/haramain_screens.h"

#include "base/async.h"
#include "features/media/feed_state_view.h"
#include "features/media/video_card.h"
#include "l10n/app_localizations.h"
#include "support/fake_clock.h"
#include "support/http_test_server.h"
#include "support/scoped_time_zone.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "support/window_screen_test.h"
#include "utils/arabic_digits.h"
#include "widgets/browser_link.h"
#include "widgets/zorva_ink_well.h"

#include <QComboBox>
#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

#include <array>

namespace zorva {
namespace {

// Reads an ISO instant as UTC. Text ending in Z is already UTC after parsing; without a zone
// suffix Qt would take it as local time, and setting the spec then keeps the same clock reading
// but calls it UTC.
QDateTime haramainUtc(const char* iso)
{
    QDateTime at = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
    at.setTimeSpec(Qt::UTC);
    return at;
}

// A day of the feed; rows as (prayer, UTC instant, imam Arabic, imam English, muezzin Arabic).
Json haramainDayJson(const char* mosque, const char* date, std::vector<std::array<const char*, 5>> rows,
                     const char* hijri = nullptr)
{
    // "rows" starts as an explicit empty array, so a day given no rows still carries the key, with
    // [] as its value.
    Json day = {{"mosque", mosque}, {"date", date}, {"rows", Json::array()}};
    if (hijri)
        day["hijri"] = hijri;
    for (const auto& r : rows) {
        Json row = {{"prayer", r[0]}, {"at", r[1]}};
        // A null Arabic name leaves the whole imam out, and the English name in r[3] is then not
        // looked at. That is how a row with a muezzin and no imam is written.
        if (r[2]) {
            row["imam"] = {{"ar", r[2]}};
            if (r[3])
                row["imam"]["en"] = r[3];
        }
        if (r[4])
            row["muezzin"] = {{"ar", r[4]}};
        day["rows"].push_back(row);
    }
    return day;
}

// Items that fromJson rejects are skipped without a word, so a mistake in test data shows up as a
// missing day. Callers that rely on a full list should check its size first.
std::vector<HaramainImamDay> haramainDays(const std::vector<Json>& items)
{
    std::vector<HaramainImamDay> days;
    for (const Json& item : items)
        if (std::optional<HaramainImamDay> day = HaramainImamDay::fromJson(item))
            days.push_back(*day);
    return days;
}

// The data is out of order on purpose: the 7th comes before the 6th, and Asr before Dhuhr. The
// expected indexes count after sorting by time, so on the 6th Dhuhr is row 0 and Asr is row 1.
TEST(HaramainImamsDay, MakkahsDayAndTheNextPrayerAtTheHourBoundaries)
{
    // Rows at 12:20 and 15:40 Makkah time (09:20Z, 12:40Z) on the 6th; Makkah's midnight is 21:00Z.
    const std::vector<HaramainImamDay> items = haramainDays({
        haramainDayJson("makkah", "2026-03-07", {{{"fajr", "2026-03-07T02:00:00Z", "أ", nullptr, nullptr}}}),
        haramainDayJson("makkah", "2026-03-06",
                        {{{"asr", "2026-03-06T12:40:00Z", "ب", nullptr, nullptr}},
                         {{"dhuhr", "2026-03-06T09:20:00Z", "أ", nullptr, nullptr}}}),
        haramainDayJson("makkah", "2026-03-08", {{{"fajr", "2026-03-08T02:00:00Z", "أ", nullptr, nullptr}}}),
        haramainDayJson("madinah", "2026-03-09", {{{"fajr", "2026-03-09T02:00:00Z", "ج", nullptr, nullptr}}}),
    });
    // Stops here if a day was dropped while reading; otherwise the cases below would fail for a
    // reason that has nothing to do with the schedule.
    ASSERT_EQ(items.size(), 4u);
    // One instant and choice with the schedule expected from it. A null chosen means no day was
    // picked, and next is an index into the rows of the shown day, not into the days.
    struct Case {
        const char* now;
        HaramainMosque mosque;
        const char* chosen;
        const char* today;
        const char* tomorrow;
        QStringList days;
        const char* shown; // empty: none
        int next;          // -1: none
    };
    const QStringList all{u"2026-03-06"_qs, u"2026-03-07"_qs, u"2026-03-08"_qs};
    // What is left once Makkah's date is the 7th: days before today are no longer offered.
    const QStringList fromSeventh{u"2026-03-07"_qs, u"2026-03-08"_qs};
    const auto M = HaramainMosque::makkah;
    // Makkah is three hours ahead of UTC, so 20:59:59Z is 23:59:59 there and 21:00:00Z begins the
    // next date. One second apart on the 5th, today moves from the 5th to the 6th; the 6th is
    // shown both times, but a next prayer is marked only when the shown day is today. A row counts
    // as past from its own instant: at 09:19:59Z Dhuhr (row 0) is next, at 09:20:00Z it is Asr
    // (row 1). A chosen day no longer on offer falls back to the first one left.
    const std::vector<Case> cases{
        {"2026-03-06T10:00:00Z", M, nullptr, "2026-03-06", "2026-03-07", all, "2026-03-06", 1}, // 13:00 Makkah
        {"2026-03-06T09:19:59Z", M, nullptr, "2026-03-06", "2026-03-07", all, "2026-03-06", 0},
        {"2026-03-06T09:20:00Z", M, nullptr, "2026-03-06", "2026-03-07", all, "2026-03-06", 1}, // at the row: past
        {"2026-03-06T12:39:59Z", M, nullptr, "2026-03-06", "2026-03-07", all, "2026-03-06", 1},
        {"2026-03-06T12:40:00Z", M, nullptr, "2026-03-06", "2026-03-07", all, "2026-03-06", -1}, // after the last
        {"2026-03-05T21:00:00Z", M, nullptr, "2026-03-06", "2026-03-07", all, "2026-03-06", 0},  // Makkah's midnight
        {"2026-03-05T20:59:59Z", M, nullptr, "2026-03-05", "2026-03-06", all, "2026-03-06", -1}, // a day ahead: none
        {"2026-03-06T20:59:59Z", M, nullptr, "2026-03-06", "2026-03-07", all, "2026-03-06", -1},
        {"2026-03-06T21:00:00Z", M, nullptr, "2026-03-07", "2026-03-08", fromSeventh, "2026-03-07", 0},
        {"2026-03-06T21:30:00Z", M, nullptr, "2026-03-07", "2026-03-08", fromSeventh, "2026-03-07", 0},
        {"2026-03-06T10:00:00Z", M, "2026-03-07", "2026-03-06", "2026-03-07", all, "2026-03-07", -1}, // tomorrow
        {"2026-03-06T10:00:00Z", M, "2026-03-01", "2026-03-06", "2026-03-07", all, "2026-03-06", 1}, // gone day
        {"2026-03-06T21:00:00Z", M, "2026-03-06", "2026-03-07", "2026-03-08", fromSeventh, "2026-03-07", 0},
        {"2026-03-08T21:00:00Z", M, nullptr, "2026-03-09", "2026-03-10", {}, "", -1}, // only past days
        {"2026-03-06T10:00:00Z", HaramainMosque::madinah, nullptr, "2026-03-06", "2026-03-07", {u"2026-03-09"_qs},
         "2026-03-09", -1},
    };
    for (const Case& c : cases) {
        // Names the instant and the choice in a failure message, since the cases share the same
        // assertions.
        SCOPED_TRACE(testing::Message() << c.now << " chosen " << (c.chosen ? c.chosen : "none"));
        const HaramainSchedule schedule =
            haramainSchedule(items, c.mosque, c.chosen ? std::optional<QString>(QString::fromLatin1(c.chosen)) : std::nullopt,
                             haramainUtc(c.now));
        EXPECT_EQ(schedule.today, QString::fromLatin1(c.today));
        EXPECT_EQ(schedule.tomorrow, QString::fromLatin1(c.tomorrow));
        QStringList days;
        for (const HaramainImamDay& day : schedule.days)
            days.append(day.date);
        EXPECT_EQ(days, c.days);
        if (*c.shown) {
            // Must be an ASSERT: the next line dereferences the optional and uses it as an index
            // into days.
            ASSERT_TRUE(schedule.shown);
            EXPECT_EQ(schedule.days[size_t(*schedule.shown)].date, QString::fromLatin1(c.shown));
        } else {
            EXPECT_FALSE(schedule.shown);
        }
        // No next prayer is an empty optional, mapped to -1 so that both outcomes fit one
        // comparison; a real row index is never negative.
        EXPECT_EQ(schedule.next.value_or(-1), c.next);
    }
}

TEST(HaramainImamsDay, DayKeysAndTheMakkahClockWhateverTheComputersZone)
{
    // The key is padded to four, two and two digits. The year 987 becomes 0987, which keeps keys
    // in date order when they are compared as text.
    EXPECT_EQ(haramainDayKey(QDate(2026, 3, 7)), u"2026-03-07");
    EXPECT_EQ(haramainDayKey(QDate(987, 1, 2)), u"0987-01-02");
    // New York is far enough from Makkah to expose a use of local time: 12:40Z is 7:40 in the
    // morning there and 15:40 in Makkah.
    test::ScopedTimeZone zone("America/New_York");
    const QDateTime at = haramainUtc("2026-03-06T12:40:00Z");
    EXPECT_EQ(haramainMakkahTime(at, false), u"3:40 PM");
    EXPECT_EQ(haramainMakkahTime(at, true), QString::fromUtf8("٣:٤٠ م"));
    // 21:30Z is 00:30 in Makkah, so the date taken after conversion is already the 7th although
    // the UTC date is the 6th.
    EXPECT_EQ(haramainDayKey(atMakkah(haramainUtc("2026-03-06T21:30:00Z")).date()), u"2026-03-07");
}

// Each mosque opens the authority's own page of its imams and muezzins, not the
// site's front page.
TEST(HaramainImamsDay, EachMosqueHasItsOwnOfficialPage)
{
    EXPECT_EQ(haramainImamsOfficialPage(HaramainMosque::makkah).toString(),
              u"https://www.alharamain.gov.sa/ar/almasjed_alharam/imem-muadhen-makka");
    EXPECT_EQ(haramainImamsOfficialPage(HaramainMosque::madinah).toString(),
              u"https://www.alharamain.gov.sa/ar/almasjed_alnabawi/imem-muadhen-madina");
}

TEST(HaramainImamsDay, DaysAndRowsReadOnlyWithWhatTheyNeed)
{
    const auto read = [](const char* text) { return HaramainImamDay::fromJson(Json::parse(text)); };
    // Six rows go in and two come out, Isha and Fajr. Asr names nobody, Dhuhr has "noon" where an
    // instant belongs, the next has no prayer, and Maghrib's imam has an English name but no
    // Arabic one, which does not count as a person. Isha survives with just a muezzin, so either
    // of the two people is enough.
    const std::optional<HaramainImamDay> day = read(R"({"mosque":"madinah","date":"2026-03-07","hijri":"18 رمضان",
        "rows":[{"prayer":"isha","at":"2026-03-07T17:00:00Z","muezzin":{"ar":"م","en":"M"}},
                {"prayer":"fajr","at":"2026-03-07T02:00:00Z","imam":{"ar":"ع"}},
                {"prayer":"asr","at":"2026-03-07T12:00:00Z"},
                {"prayer":"dhuhr","at":"noon","imam":{"ar":"ع"}},
                {"at":"2026-03-07T09:00:00Z","imam":{"ar":"ع"}},
                {"prayer":"maghrib","at":"2026-03-07T15:00:00Z","imam":{"en":"E"}}]})");
    ASSERT_TRUE(day);
    EXPECT_EQ(day->mosque, HaramainMosque::madinah);
    ASSERT_EQ(day->rows.size(), 2u) << "rows without a time, a prayer or a person are dropped";
    EXPECT_EQ(day->rows[0].prayer, u"fajr") << "rows go by time";
    EXPECT_EQ(day->rows[1].muezzin, (HaramainPerson{u"م"_qs, u"M"_qs}));
    // Four ways for a whole day to be refused: an unknown mosque, a month without its leading
    // zero, rows that are all dropped, and no rows at all. A day that reads successfully therefore
    // has at least one row here.
    EXPECT_FALSE(read(R"({"mosque":"aqsa","date":"2026-03-07","rows":[{"prayer":"fajr","at":"2026-03-07T02:00:00Z","imam":{"ar":"ع"}}]})"));
    EXPECT_FALSE(read(R"({"mosque":"makkah","date":"2026-3-07","rows":[{"prayer":"fajr","at":"2026-03-07T02:00:00Z","imam":{"ar":"ع"}}]})"));
    EXPECT_FALSE(read(R"({"mosque":"makkah","date":"2026-03-07","rows":[{"prayer":"fajr","at":"2026-03-07T02:00:00Z"}]})"));
    EXPECT_FALSE(read(R"({"mosque":"makkah","date":"2026-03-07","rows":[]})"));

    const HaramainPerson arabicOnly{u"ع"_qs, std::nullopt};
    EXPECT_EQ(arabicOnly.name(false), u"ع") << "English falls back to the Arabic name";
    EXPECT_EQ((HaramainPerson{u"ع"_qs, u"A"_qs}).name(true), u"ع");
    EXPECT_EQ((HaramainPerson{u"ع"_qs, u"A"_qs}).name(false), u"A");
}

// The id is added to ten fixed letters, so a one-character id gives the eleven characters of a
// YouTube video id. Keep ids to one character; the same character ends the title, which is how the
// tests recognise a talk.
Json haramainLessonJson(const char* id, const char* mosque, const char* startsAt, const char* subject = nullptr)
{
    Json lesson = {{"youtubeId", std::string("abcdefghij") + id}, {"title", std::string("Talk ") + id}, {"mosque", mosque}};
    // Without a start time the key is left out rather than set to null, which makes an undated
    // talk.
    if (startsAt)
        lesson["startsAt"] = startsAt;
    if (subject)
        lesson["subject"] = subject;
    return lesson;
}

// As with the days, rejected items vanish quietly; in these tests they would show as missing
// titles or wrong counts.
std::vector<HaramainLesson> haramainLessons(const std::vector<Json>& items)
{
    std::vector<HaramainLesson> lessons;
    for (const Json& item : items)
        if (std::optional<HaramainLesson> lesson = HaramainLesson::fromJson(item))
            lessons.push_back(*lesson);
    return lessons;
}

// Each case lists its items in an order different from the expected one, or adds talks of the
// other mosque, so returning the feed unchanged would fail. The minute-apart case shows that the
// time counts and not just the date, and "2020-01-01" that a date alone still ranks as dated.
TEST(HaramainLessonsOrder, LatestFirstUndatedLastPerMosque)
{
    struct Case {
        const char* what;
        std::vector<Json> items;
        HaramainMosque mosque;
        QStringList titles;
    };
    const std::vector<Case> cases{
        {"March, February, then the undated one",
         {haramainLessonJson("u", "makkah", nullptr), haramainLessonJson("f", "makkah", "2026-02-01T18:00:00Z"),
          haramainLessonJson("m", "makkah", "2026-03-01T18:00:00Z")},
         HaramainMosque::makkah,
         {u"Talk m"_qs, u"Talk f"_qs, u"Talk u"_qs}},
        {"the other mosque's talks are left out",
         {haramainLessonJson("a", "madinah", "2026-03-01T18:00:00Z"), haramainLessonJson("b", "makkah", "2026-03-02T18:00:00Z"),
          haramainLessonJson("c", "madinah", "2026-03-03T18:00:00Z")},
         HaramainMosque::madinah,
         {u"Talk c"_qs, u"Talk a"_qs}},
        {"minutes apart on one day",
         {haramainLessonJson("1", "makkah", "2026-03-01T18:00:00Z"), haramainLessonJson("2", "makkah", "2026-03-01T18:01:00Z")},
         HaramainMosque::makkah,
         {u"Talk 2"_qs, u"Talk 1"_qs}},
        {"undated ones keep the feed's order after the dated",
         {haramainLessonJson("x", "makkah", nullptr), haramainLessonJson("y", "makkah", nullptr),
          haramainLessonJson("d", "makkah", "2020-01-01")},
         HaramainMosque::makkah,
         {u"Talk d"_qs, u"Talk x"_qs, u"Talk y"_qs}},
        {"no talks of this mosque", {haramainLessonJson("a", "makkah", nullptr)}, HaramainMosque::madinah, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList titles;
        for (const HaramainLesson& lesson : haramainLessonsOf(haramainLessons(c.items), c.mosque))
            titles.append(lesson.title);
        EXPECT_EQ(titles, c.titles);
    }
}

// Talk 2 has no subject and is counted under an empty QString, in second place because it is met
// second. Fiqh stays first with 3 although two of its talks come later.
TEST(HaramainLessonsOrder, SubjectsCountedInOrderOfFirstAppearance)
{
    const std::vector<HaramainLesson> lessons = haramainLessons(
        {haramainLessonJson("1", "makkah", nullptr, "fiqh"), haramainLessonJson("2", "makkah", nullptr),
         haramainLessonJson("3", "makkah", nullptr, "fiqh"), haramainLessonJson("4", "makkah", nullptr, "quran"),
         haramainLessonJson("5", "makkah", nullptr, "fiqh")});
    const std::vector<std::pair<QString, int>> expected{{u"fiqh"_qs, 3}, {QString(), 1}, {u"quran"_qs, 1}};
    EXPECT_EQ(haramainSubjectCounts(lessons), expected);
}

// Adds nothing to its base; it gives the text tests a suite of their own, to be run in each
// direction below.
class HaramainTextsTest : public test::WindowScreenTest {};

TEST_P(HaramainTextsTest, ACardsDetailsFollowTheInterfaceLanguage)
{
    // Fixes the zone so that the short date does not depend on the computer: 18:00Z is 21:00 in
    // Riyadh, still March 1, while a zone further east could already be on March 2.
    test::ScopedTimeZone zone("Asia/Riyadh");
    // Dereferences the result unchecked, so each text passed here must be a lesson that fromJson
    // accepts.
    const auto lesson = [](const char* text) { return *HaramainLesson::fromJson(Json::parse(text)); };
    // The part is 3.7 to show that the fraction is cut off, not rounded: the series detail says
    // part 3.
    const HaramainLesson full = lesson(R"({"youtubeId":"abcdefghijk","title":"T","mosque":"makkah","lecturer":"L",
        "kind":"sermon","seriesTitle":"S","part":3.7,"startsAt":"2026-03-01T18:00:00Z","hijri":"12 رمضان 1447"})");
    const HaramainLesson noPart = lesson(R"({"youtubeId":"abcdefghijk","title":"T","mosque":"makkah","seriesTitle":"S",
        "part":0,"kind":"khutbah","startsAt":"2026-03-01T18:00:00Z"})");
    // Has a series title but neither a part nor a date. A series title alone makes no detail, so
    // the list comes out empty.
    const HaramainLesson partless = lesson(R"({"youtubeId":"abcdefghijk","title":"T","mosque":"makkah","seriesTitle":"S"})");
    if (rtl()) {
        EXPECT_EQ(haramainLessonDetails(full, true),
                  (QStringList{u"L"_qs, QString::fromUtf8("S — الحلقة ٣"), QString::fromUtf8("١٢ رمضان ١٤٤٧")}));
        EXPECT_EQ(haramainLessonKind(full), QString::fromUtf8("خطبة"));
        // Without a Hijri date the Arabic interface shows the short Gregorian date.
        EXPECT_EQ(haramainLessonDetails(noPart, true),
                  QStringList{shapeArabicDigits(QLocale(QLocale::Arabic, QLocale::SaudiArabia)
                                                    .toString(QDate(2026, 3, 1), QLocale::ShortFormat))});
    } else {
        EXPECT_EQ(haramainLessonDetails(full, false), (QStringList{u"L"_qs, u"S — part 3"_qs, u"3/1/26"_qs}))
            << "English shows the Gregorian date even with a Hijri one";
        EXPECT_EQ(haramainLessonKind(full), u"Sermon");
        EXPECT_EQ(haramainLessonDetails(noPart, false), QStringList{u"3/1/26"_qs}) << "part 0: no series detail";
    }
    EXPECT_TRUE(haramainLessonKind(noPart).isEmpty()) << "a kind outside the five has no label";
    EXPECT_TRUE(haramainLessonDetails(partless, rtl()).isEmpty());
}

// A TEST_P body does not run until its suite is instantiated, so this line has to stay with the
// fixture.
ZORVA_IN_BOTH_DIRECTIONS(HaramainTextsTest);

// Wraps items in the envelope the feed client loads. The name matches the feed's file name in the
// routes below, and generatedAt is fixed so that it does not vary between runs.
QByteArray haramainFeed(const char* name, const std::vector<Json>& items)
{
    return jsonBytes(Json{{"version", 1}, {"feed", name}, {"generatedAt", "2026-03-01T09:05:00Z"}, {"items", items}});
}

// Shared setting for the screen tests: a local server, a fresh directory for the client's feed
// files, and a browser opener that can be replaced. GoogleTest builds a new fixture for each test,
// so none of these carries over to the next one.
class HaramainScreensTest : public test::WindowScreenTest {
protected:
    // The order matters. The window goes first and pending events are settled while the recording
    // opener is still in place; only then is the previous opener put back. The client and clock
    // are locals of the test body and are already gone when this runs, so no load may still be
    // under way when a body ends.
    void TearDown() override
    {
        window.reset();
        test::settle();
        // The opener is shared by the whole process and the recorder captures this fixture. Left
        // in place, it would point at a destroyed object in the next test.
        BrowserLink::opener() = m_opener;
        WindowScreenTest::TearDown();
    }
    void recordBrowser()
    {
        // Keeps the address and reports success, so the screen behaves as if the link had opened
        // while no browser starts.
        BrowserLink::opener() = [this](const QString& address) -> QCoro::Task<bool> {
            opened.append(address);
            co_return true;
        };
    }
    // Saved while the fixture is being built, before recordBrowser can replace it.
    BrowserLink::Opener m_opener = BrowserLink::opener();
    QStringList opened;
    test::TempDir dir;
    test::HttpTestServer server;
};

TEST_P(HaramainScreensTest, TheImamsScreenShowsTodayWithItsNextPrayerAndFollowsTheChoices)
{
    // In early March London is on UTC, so Dhuhr at 09:20Z would read 9:20 if the screen used local
    // time instead of Makkah's 12:20.
    test::ScopedTimeZone zone("Europe/London");
    std::vector<Json> items{
        haramainDayJson("makkah", "2026-03-06",
                        {{{"dhuhr", "2026-03-06T09:20:00Z", "إمام أ", "Imam A", "مؤذن أ"}},
                         {{"asr", "2026-03-06T12:40:00Z", "إمام ب", nullptr, "مؤذن ب"}},
                         {{"tarawih9", "2026-03-06T18:00:00Z", nullptr, nullptr, "مؤذن ج"}}},
                        "17 رمضان 1447"),
        haramainDayJson("makkah", "2026-03-07", {{{"fajr", "2026-03-07T02:00:00Z", "إمام أ", "Imam A", nullptr}}}),
        haramainDayJson("madinah", "2026-03-06", {{{"fajr", "2026-03-06T02:00:00Z", "إمام د", "Imam D", nullptr}}}),
    };
    // The handler captures items by reference and builds its answer per request, so changing the
    // vector later in the test changes what the next load receives.
    server.route("/feeds/haramain_imams.json",
                 [&items](const test::HttpRequest&) { return test::HttpResponse::json(haramainFeed("haramain_imams", items)); });
    HttpFeedClient client(server.url(QStringLiteral("/")), dir.path(QStringLiteral("feeds")), test::directClient);
    test::FakeClock clock(haramainUtc("2026-03-06T10:00:00Z")); // 13:00 in Makkah
    recordBrowser();
    auto* screen = new HaramainImamsScreen(client, clock);
    showInWindow(screen, {}, QSize(900, 900));
    // Waits for the first load to finish; the settle after it lets the widgets catch up before
    // they are inspected.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->feed().last().has_value(); }));
    test::settle();
    ASSERT_EQ(screen->stateView()->state().kind, FeedViewKind::list);
    ASSERT_NE(screen->mosqueChoice(), nullptr);
    EXPECT_FALSE(screen->mosqueChoice()->checkMark());
    EXPECT_EQ(screen->mosqueChoice()->selected(), 0);
    // Two days: the drop-down, on today.
    ASSERT_NE(screen->dayChoice(), nullptr);
    // Three days are served, but the Madinah one does not belong to the chosen mosque.
    ASSERT_EQ(screen->dayChoice()->count(), 2);
    EXPECT_EQ(screen->dayChoice()->currentIndex(), 0);
    EXPECT_EQ(screen->dayChoice()->itemText(0),
              en("Today — Friday, March 6, 2026 · 17 رمضان 1447", "اليوم — الجمعة، ٦ مارس ٢٠٢٦ · ١٧ رمضان ١٤٤٧"));
    EXPECT_TRUE(screen->dayChoice()->itemText(1).startsWith(en("Tomorrow — ", "غدًا — ")));
    // These are the rows on screen now. After a change of day or mosque the test calls rows()
    // again instead of keeping this list.
    QList<HaramainPrayerRow*> rows = screen->rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0]->prayerText(), en("Dhuhr", "الظهر"));
    EXPECT_EQ(rows[0]->timeText(), en("12:20 PM", "١٢:٢٠ م")) << "Makkah's clock, not London's";
    EXPECT_EQ(rows[0]->imamText(), en("Imam A", "إمام أ"));
    EXPECT_EQ(rows[1]->imamText(), QString::fromUtf8("إمام ب")) << "no English name: the Arabic one";
    EXPECT_EQ(rows[1]->muezzinText(), QString::fromUtf8("مؤذن ب"));
    EXPECT_TRUE(rows[2]->prayerText().isEmpty()) << "a prayer outside the table has no name";
    EXPECT_TRUE(rows[2]->imamText().isEmpty());
    EXPECT_FALSE(rows[0]->isNext());
    EXPECT_TRUE(rows[1]->isNext()) << "13:00 in Makkah: Asr at 15:40 comes next";
    EXPECT_EQ(rows[1]->accessibleName(), en("Next prayer", "الصلاة القادمة"));
    EXPECT_FALSE(rows[2]->isNext());
    shootBothThemes(QStringLiteral("haramain_imams"));

    // Tomorrow's day marks no prayer.
    screen->dayChoice()->setCurrentIndex(1);
    // QComboBox emits activated only when a user picks an item, not from setCurrentIndex, so the
    // test emits it by hand. Without this line the screen would not hear of the choice.
    emit screen->dayChoice()->activated(1);
    test::settle();
    EXPECT_EQ(screen->chosenDay(), u"2026-03-07");
    ASSERT_EQ(screen->rows().size(), 1);
    EXPECT_FALSE(screen->rows()[0]->isNext());

    // The other mosque: its first day again, a plain title for its one day.
    screen->mosqueChoice()->segment(1)->click();
    test::settle();
    EXPECT_EQ(screen->mosque(), HaramainMosque::madinah);
    EXPECT_EQ(screen->chosenDay(), std::nullopt);
    EXPECT_EQ(screen->dayChoice(), nullptr);
    ASSERT_NE(screen->dayTitle(), nullptr);
    EXPECT_EQ(screen->dayTitle()->text(), en("Today — Friday, March 6, 2026", "اليوم — الجمعة، ٦ مارس ٢٠٢٦"));
    screen->officialPage()->click();
    test::settle();
    EXPECT_EQ(opened, QStringList{u"https://www.alharamain.gov.sa/ar/almasjed_alnabawi/imem-muadhen-madina"_qs});
    screen->mosqueChoice()->segment(0)->click();
    test::settle();
    ASSERT_NE(screen->dayChoice(), nullptr);
    EXPECT_EQ(screen->dayChoice()->currentIndex(), 0) << "back to the mosque's first day, whatever was chosen";

    // Past midnight in Makkah only the 7th is left; after it nothing is announced.
    clock.setNow(haramainUtc("2026-03-07T21:00:00Z"));
    // 21:00Z on the 7th is the start of the 8th in Makkah. The second item is Makkah's 7th; with
    // it removed, Makkah keeps just the 6th, which is past, so there is no day to show.
    items.erase(items.begin() + 1);
    fireAndForget(screen->feed().load(), QStringLiteral("reload"));
    // qWaitFor tests its condition before it waits, so this relies on the feed already reporting
    // that it is loading when fireAndForget returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->feed().loading(); }));
    test::settle();
    EXPECT_TRUE(screen->rows().isEmpty());
    ASSERT_NE(screen->tryAgain(), nullptr);
    EXPECT_TRUE(screen->tryAgain()->isEnabled());
    shoot(QStringLiteral("haramain_imams_not_announced"));
    screen->tryAgain()->click();
    // Three requests: the first load, the reload above, and the one started by this click.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount("/feeds/haramain_imams.json") == 3; }));
    // The client is the test's: the load ends before it goes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->feed().loading(); }));
}

TEST_P(HaramainScreensTest, WithoutAServerBothScreensSayTheyAreOffline)
{
    // An empty address means there is no server to ask, and the new directory holds no kept copy
    // to fall back on, so offline is the one state left.
    HttpFeedClient client(QUrl(), dir.path(QStringLiteral("feeds")), test::directClient);
    test::FakeClock clock;
    auto* imams = new HaramainImamsScreen(client, clock);
    showInWindow(imams, {}, QSize(800, 600));
    // A load that fails also sets last(), so this wait ends without a server too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return imams->feed().last().has_value(); }));
    test::settle();
    EXPECT_EQ(imams->stateView()->state().kind, FeedViewKind::offline);
    shoot(QStringLiteral("haramain_imams_offline"));
    auto* lessons = new HaramainLessonsScreen(client);
    showInWindow(lessons, {}, QSize(800, 600));
    ASSERT_TRUE(QTest::qWaitFor([&] { return lessons->feed().last().has_value(); }));
    test::settle();
    EXPECT_EQ(lessons->stateView()->state().kind, FeedViewKind::offline);
}

TEST_P(HaramainScreensTest, TheLessonsScreenListsAMosquesTalksNewestFirstAndNarrowsThemBySubject)
{
    std::vector<Json> items{
        haramainLessonJson("1", "makkah", "2026-02-01T18:00:00Z", "fiqh"),
        haramainLessonJson("2", "makkah", "2026-03-01T18:00:00Z", "quran"),
        haramainLessonJson("3", "makkah", nullptr, "fiqh"),
        haramainLessonJson("4", "makkah", "2026-01-01T18:00:00Z", "fiqh"),
        haramainLessonJson("5", "madinah", "2026-03-01T18:00:00Z", "hajj"),
    };
    // Set by position: items[1] is Talk 2 and items[0] is Talk 1. Talk 2 gets a known kind and a
    // lecturer, Talk 1 a kind that has no label.
    items[1]["kind"] = "lecture";
    items[1]["lecturer"] = "L";
    items[0]["kind"] = "khutbah";
    server.route("/feeds/haramain_lessons.json", [&items](const test::HttpRequest&) {
        return test::HttpResponse::json(haramainFeed("haramain_lessons", items));
    });
    HttpFeedClient client(server.url(QStringLiteral("/")), dir.path(QStringLiteral("feeds")), test::directClient);
    recordBrowser();
    auto* screen = new HaramainLessonsScreen(client);
    showInWindow(screen, {}, QSize(1000, 900));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->feed().last().has_value(); }));
    test::settle();
    ASSERT_EQ(screen->stateView()->state().kind, FeedViewKind::list);
    // Asks the screen for its cards on each call, so the same helper can be used after every
    // choice and reload.
    const auto titles = [screen] {
        QStringList out;
        for (VideoCard* card : screen->cards())
            out.append(card->titleText()->text());
        return out;
    };
    // March, February and January, then Talk 3, which has no date. Talk 5 belongs to Madinah and
    // is absent.
    EXPECT_EQ(titles(), (QStringList{u"Talk 2"_qs, u"Talk 1"_qs, u"Talk 4"_qs, u"Talk 3"_qs}));
    QList<VideoCard*> cards = screen->cards();
    EXPECT_EQ(cards[0]->badges(), (QList<VideoBadge>{{en("Lecture", "محاضرة"), video_card::kDarkBadge}}));
    EXPECT_TRUE(cards[1]->badges().isEmpty()) << "an unknown kind has no badge";
    // Compares just the beginning, up to the lecturer. What follows varies with the interface
    // language, and this test fixes no time zone.
    EXPECT_TRUE(cards[0]->tapArea()->accessibleName().startsWith(en("Lecture, Talk 2, L, ", "محاضرة، Talk 2، L، ")));
    ASSERT_NE(screen->subjectChoice(), nullptr);
    // "All talks" plus the two subjects of Makkah; hajj belongs to the other mosque.
    ASSERT_EQ(screen->subjectChoice()->count(), 3);
    EXPECT_EQ(screen->subjectChoice()->itemText(0), en("All talks", "كل الدروس"));
    // Subjects in the order the newest-first list meets them.
    EXPECT_EQ(screen->subjectChoice()->itemText(1), en("Qur'an (1)", "القرآن (١)"));
    EXPECT_EQ(screen->subjectChoice()->itemText(2), en("Fiqh (3)", "الفقه (٣)"));
    shootBothThemes(QStringLiteral("haramain_lessons"));
    cards[0]->tapArea()->click();
    test::settle();
    EXPECT_EQ(opened, QStringList{u"https://www.youtube.com/watch?v=abcdefghij2"_qs});

    screen->subjectChoice()->setCurrentIndex(2);
    // Emitted by hand for the same reason as on the imams screen: setting the index alone does not
    // count as a user's choice.
    emit screen->subjectChoice()->activated(2);
    test::settle();
    EXPECT_EQ(screen->chosenSubject(), u"fiqh");
    EXPECT_EQ(titles(), (QStringList{u"Talk 1"_qs, u"Talk 4"_qs, u"Talk 3"_qs}));

    // The other mosque clears the subject; its one subject needs no drop-down.
    screen->mosqueChoice()->segment(1)->click();
    test::settle();
    EXPECT_EQ(screen->chosenSubject(), std::nullopt);
    EXPECT_EQ(screen->subjectChoice(), nullptr);
    EXPECT_EQ(titles(), QStringList{u"Talk 5"_qs});
    screen->mosqueChoice()->segment(0)->click();
    test::settle();
    screen->subjectChoice()->setCurrentIndex(1);
    emit screen->subjectChoice()->activated(1);
    test::settle();
    EXPECT_EQ(screen->chosenSubject(), u"quran");

    // The chosen subject is gone after a reload: every talk, "All talks" chosen.
    items.erase(items.begin() + 1);
    // The item just erased is Talk 2, the single quran talk, so the subject chosen above no longer
    // exists in the reloaded feed.
    fireAndForget(screen->feed().load(), QStringLiteral("reload"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->feed().loading(); }));
    test::settle();
    EXPECT_EQ(screen->chosenSubject(), std::nullopt);
    EXPECT_EQ(screen->subjectChoice(), nullptr) << "only fiqh is left";
    EXPECT_EQ(titles(), (QStringList{u"Talk 1"_qs, u"Talk 4"_qs, u"Talk 3"_qs}));

    // A mosque with no talks in a loaded feed says so.
    items = {haramainLessonJson("1", "makkah", nullptr)};
    // The assignment above fills the same vector that the server's handler refers to, so this
    // reload gets one Makkah talk and nothing for Madinah.
    fireAndForget(screen->feed().load(), QStringLiteral("reload"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->feed().loading(); }));
    test::settle();
    screen->mosqueChoice()->segment(1)->click();
    test::settle();
    // The feed itself is not empty, only this mosque's share of it, so the screen shows its own
    // message in place of cards.
    EXPECT_TRUE(screen->cards().isEmpty());
    ASSERT_NE(screen->noTalks(), nullptr);
    EXPECT_EQ(screen->noTalks()->text(), en("No talks have been indexed for this choice.", "لم يُفهرس أي درس لهذا الاختيار."));
    shoot(QStringLiteral("haramain_lessons_none"));
}

ZORVA_IN_BOTH_DIRECTIONS(HaramainScreensTest);

} // namespace
} // namespace zorva
