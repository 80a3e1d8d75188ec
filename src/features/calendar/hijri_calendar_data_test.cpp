/*
 * Checks how calendar JSON becomes lists, what those lists answer for a day or a month, and when a
 * loaded copy is kept. Most tests feed a small document written inline through calendarOf and
 * compare the resulting data directly. The load tests go through a content root over a temporary
 * directory instead, and clear the process-wide copy around each case. The last test reads the
 * calendar file in the source tree.
 */
#include "features/calendar/hijri_calendar_data.h"

#include "content/content_registry.h"
#include "content/content_root.h"
#include "features/calendar/hijri_calendar_reset_test.h"
#include "features/prayer_times/app_hijri.h"
#include "features/prayer_times/prayer_settings.h"
#include "support/fake_prayer_storage.h"
#include "support/log_capture.h"
#include "support/pack_builder.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/wait.h"

#include <QFile>

#include <gtest/gtest.h>

namespace zorva {
namespace {

HijriCalendarData calendarOf(const char* json)
{
    return HijriCalendarData::parse(QByteArray(json));
}

TEST(HijriCalendarData, SkipsEntriesThatBreakTheirRulesAndKeepsTheRestInFileOrder)
{
    // Each rejected occasion breaks one rule: a month above 12, a day given as a string, a name of
    // blanks only, a day written with a fraction, and an element that is no object. In the other
    // lists, a day of 0 or a year of 0 drops an event, and a blank in front of the rule's name or
    // an empty id drops a fast.
    const HijriCalendarData data = calendarOf(R"({
      "occasions": [
        {"id": "a", "month": 13, "day": 1, "name_ar": "x"},
        {"id": "b", "month": 1, "day": "5", "name_ar": "x"},
        {"id": "c", "month": 1, "day": 5, "name_ar": "   "},
        {"id": "d", "month": 1, "day": 5.0, "name_ar": "x"},
        "not an object",
        {"id": "e", "month": 2, "day": 3, "type": "  ", "name_ar": "  first  "},
        {"id": "f", "month": 2, "day": 30, "type": "eid", "name_ar": "second", "name_en": "Second"}
      ],
      "events": [
        {"month": 3, "year": 2, "name_ar": "undated"},
        {"month": 3, "day": null, "year": 5, "name_ar": "null day"},
        {"month": 3, "day": 0, "year": 2, "name_ar": "dropped"},
        {"month": 3, "day": 4, "year": 0, "name_ar": "dropped"},
        {"id": "ignored", "month": 3, "day": 4, "year": 9, "name_ar": "dated"}
      ],
      "fasting": [
        {"id": "w", "name_ar": "w", "rule": "weekday", "weekdays": [1, 4, 4.7, "2"]},
        {"id": "w0", "name_ar": "w", "rule": "weekday", "weekdays": []},
        {"id": "m", "name_ar": "m", "rule": "monthDays", "days": [13, 14, 15], "month": 9},
        {"id": "r", "name_ar": "r", "rule": "monthRange", "month": 12, "from": 1, "to": 9},
        {"id": "r0", "name_ar": "r", "rule": "monthRange", "month": 12, "from": 1, "to": 0},
        {"id": "k", "name_ar": "k", "rule": " weekday", "weekdays": [1]},
        {"id": "", "name_ar": "k", "rule": "weekday", "weekdays": [1]}
      ],
      "noFast": [{"month": 10, "day": 1}, {"month": 10, "day": 31}]
    })");

    ASSERT_EQ(data.occasions.size(), 2);
    EXPECT_EQ(data.occasions[0].id, "e");
    EXPECT_EQ(data.occasions[0].type, "occasion");
    EXPECT_EQ(data.occasions[0].nameAr, "first");
    EXPECT_TRUE(data.occasions[1].isEid());

    ASSERT_EQ(data.events.size(), 3);
    EXPECT_FALSE(data.events[0].day.has_value());
    EXPECT_FALSE(data.events[1].day.has_value());
    EXPECT_EQ(data.events[2].day, 4);

    ASSERT_EQ(data.fastRules.size(), 3);
    // 4.7 is cut to 4 and merges with the 4 already there, and the string "2" is skipped.
    EXPECT_EQ(data.fastRules[0].weekdays, (QSet<int>{1, 4}));
    EXPECT_EQ(data.fastRules[1].month, 0) << "a month beside monthDays has no effect";
    EXPECT_EQ(data.fastRules[2].id, "r");

    ASSERT_EQ(data.noFastDays.size(), 1);
    EXPECT_TRUE(data.noFastDays[0].reasonAr.isEmpty());
}

TEST(HijriCalendarData, AListThatIsNotAnArrayIsEmptyWhileTheOthersLoad)
{
    const HijriCalendarData data =
        calendarOf(R"({"occasions": "x", "noFast": [{"month": 12, "day": 10, "reason_ar": "r"}]})");
    EXPECT_TRUE(data.occasions.isEmpty());
    EXPECT_EQ(data.noFastDays.size(), 1);
}

TEST(HijriCalendarData, RefusesDocumentsThatAreNotACalendar)
{
    // Caught by hand because the message matters as well: load writes it to the log.
    try {
        calendarOf("[1, 2]");
        FAIL() << "an array was taken";
    } catch (const HijriCalendarFormatError& error) {
        EXPECT_STREQ(error.what(), "Not a Hijri calendar.");
    }
    EXPECT_THROW(calendarOf("{\"occasions\": ["), HijriCalendarFormatError);
    // The byte 0xff never occurs in valid UTF-8, so this fails on the encoding although the JSON
    // structure is complete.
    EXPECT_THROW(HijriCalendarData::parse(QByteArray("{\"a\": \"\xff\"}")), HijriCalendarFormatError);
}

TEST(HijriFastRule, MatchesByItsKind)
{
    const HijriCalendarData data = calendarOf(R"({"fasting": [
        {"id": "w", "name_ar": "w", "rule": "weekday", "weekdays": [1, 4]},
        {"id": "m", "name_ar": "m", "rule": "monthDays", "days": [13, 14, 15], "month": 9},
        {"id": "r", "name_ar": "r", "rule": "monthRange", "month": 12, "from": 1, "to": 9}]})");
    // These references and the pointers in the table lead into data, which has to outlive them
    // unchanged.
    const HijriFastRule& weekday = data.fastRules[0];
    const HijriFastRule& days = data.fastRules[1];
    const HijriFastRule& range = data.fastRules[2];
    struct Case {
        const HijriFastRule* rule;
        int day, month, weekday;
        bool matches;
    };
    // The weekday rule ignores day and month, so 20/3 matches on weekday 1 and 13/9 fails on
    // weekday 5. The monthDays rule matches in months 1 and 11 although its entry names 9. The
    // range takes both its ends, 1 and 9, and fails at 10 or in month 11.
    const Case cases[] = {
        {&weekday, 20, 3, 1, true},  {&weekday, 13, 9, 4, true},  {&weekday, 13, 9, 5, false},
        {&days, 13, 1, 2, true},     {&days, 15, 11, 7, true},    {&days, 16, 9, 1, false},
        {&range, 1, 12, 3, true},    {&range, 9, 12, 3, true},    {&range, 10, 12, 3, false},
        {&range, 5, 11, 3, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.rule->matches(c.day, c.month, c.weekday), c.matches)
            << c.rule->id.toStdString() << " " << c.day << "/" << c.month << " weekday " << c.weekday;

    IslamicOccasion arafah;
    arafah.id = "arafah";
    arafah.month = 12;
    arafah.day = 9;
    arafah.nameAr = "ع";
    const HijriFastRule fromOccasion = HijriFastRule::ofOccasion(arafah);
    EXPECT_TRUE(fromOccasion.matches(9, 12, 6));
    // Right day, wrong month; the next line has the right month and the wrong day. Both have to
    // fit, whatever the weekday.
    EXPECT_FALSE(fromOccasion.matches(9, 11, 6));
    EXPECT_FALSE(fromOccasion.matches(8, 12, 6));
}

TEST(HijriCalendarData, DayInfoPutsAFastingBanAboveTheRules)
{
    const HijriCalendarData data = calendarOf(R"({
      "occasions": [{"id": "o1", "month": 12, "day": 10, "name_ar": "أول", "name_en": ""},
                    {"id": "o2", "month": 12, "day": 10, "name_ar": "ثان"}],
      "events": [{"month": 12, "year": 3, "name_ar": "undated"},
                 {"month": 12, "day": 13, "year": 8, "name_ar": "e"}],
      "fasting": [{"id": "m", "name_ar": "أيام", "name_en": "Days", "rule": "monthDays", "days": [13]}],
      "noFast": [{"month": 12, "day": 13, "reason_ar": "سبب", "reason_en": "Reason"},
                 {"month": 12, "day": 10, "reason_ar": "عيد"}]
    })");
    const QDate friday(2025, 6, 6);

    const CalendarDayInfo ban = data.dayInfo(12, 13, friday);
    // The rule for day 13 is still listed; the ban shows in fastingRecommended and the headline.
    EXPECT_EQ(ban.rules.size(), 1);
    EXPECT_FALSE(ban.fastingRecommended());
    EXPECT_EQ(ban.headline(false), "Reason");
    EXPECT_EQ(ban.events.size(), 1) << "an undated event never belongs to a day";

    const CalendarDayInfo eid = data.dayInfo(12, 10, friday);
    // Two occasions share this day and the first in the file is taken. Its name also goes ahead of
    // the ban's reason for the same day.
    EXPECT_EQ(eid.occasion->id, "o1");
    EXPECT_EQ(eid.headline(false), "أول") << "an empty English name falls back to the Arabic";

    const CalendarDayInfo fast = data.dayInfo(1, 13, friday);
    EXPECT_TRUE(fast.fastingRecommended());
    EXPECT_EQ(fast.headline(true), "أيام");

    const CalendarDayInfo plain = data.dayInfo(1, 1, friday);
    EXPECT_FALSE(plain.headline(true).has_value());
}

TEST(HijriCalendarData, TextsFollowTheInterfaceLanguage)
{
    const HijriCalendarData data = calendarOf(R"({"events": [
        {"month": 1, "year": 1, "name_ar": "ع", "source_en": "Only English"},
        {"month": 1, "year": 1, "name_ar": "ع", "name_en": "E", "source_ar": "م", "source_en": "S"}]})");
    EXPECT_EQ(data.events[0].name(false), "ع");
    // The English source is present but counts only beside an Arabic one, so the result is empty
    // even in English.
    EXPECT_TRUE(data.events[0].source(false).isEmpty());
    EXPECT_EQ(data.events[1].name(false), "E");
    EXPECT_EQ(data.events[1].name(true), "ع");
    EXPECT_EQ(data.events[1].source(false), "S");
    EXPECT_EQ(data.events[1].source(true), "م");
}

TEST(HijriCalendarData, EventsOfAMonthByDayThenYearWithTheUndatedLast)
{
    const HijriCalendarData data = calendarOf(R"({"events": [
        {"month": 7, "year": 10, "name_ar": "u10"},
        {"month": 7, "day": 20, "year": 5, "name_ar": "d20"},
        {"month": 7, "year": 2, "name_ar": "u2"},
        {"month": 8, "day": 1, "year": 1, "name_ar": "other month"},
        {"month": 7, "day": 3, "year": 9, "name_ar": "d3y9"},
        {"month": 7, "day": 3, "year": 4, "name_ar": "d3y4"}]})");
    QStringList names;
    for (const HistoricEvent& event : data.eventsInMonth(7))
        names << event.nameAr;
    // Day 3 comes first with year 4 before 9, then day 20, then the undated pair by year, 2 before
    // 10. The month 8 event is filtered out.
    EXPECT_EQ(names, (QStringList{"d3y4", "d3y9", "d20", "u2", "u10"}));
}

TEST(HijriCalendarData, OccasionsOfAMonthLeaveOutADayTheMonthLacks)
{
    test::FakePrayerStorage storage;
    PrayerSettings settings(storage);
    // Built on the settings object, so the offset set further down reaches this same converter.
    const AppHijri hijri(settings);
    // By the published Umm al-Qura calendar Ramadan 1446 ran from 1 to 29 March 2025.
    const HijriCalendarData data = calendarOf(R"({"occasions": [
        {"id": "late", "month": 9, "day": 30, "name_ar": "x"},
        {"id": "b", "month": 9, "day": 27, "name_ar": "x"},
        {"id": "a1", "month": 9, "day": 1, "name_ar": "x"},
        {"id": "a2", "month": 9, "day": 1, "name_ar": "x"}]})");
    const QList<MonthOccasion> ramadan = data.occasionsInMonth(hijri, 1446, 9);
    ASSERT_EQ(ramadan.size(), 3);
    // a1 and a2 fall on the same day and keep their file order, while b moves behind them although
    // it stands before them in the file.
    EXPECT_EQ(ramadan[0].occasion.id, "a1");
    EXPECT_EQ(ramadan[1].occasion.id, "a2");
    EXPECT_EQ(ramadan[0].date, QDate(2025, 3, 1));
    EXPECT_EQ(ramadan[2].occasion.id, "b");
    EXPECT_EQ(ramadan[2].date, QDate(2025, 3, 27));

    // A correction of one day puts the Hijri date ahead, so the same Hijri month starts one
    // Gregorian day earlier.
    test::wait(settings.setHijriOffset(1));
    EXPECT_EQ(data.occasionsInMonth(hijri, 1446, 9)[0].date, QDate(2025, 2, 28));
}

class HijriCalendarLoad : public ::testing::Test {
protected:
    // The kept copy is static and outlives a test, so a case that ran earlier would otherwise
    // decide what load returns; clearing it afterwards protects the tests that follow.
    void SetUp() override { HijriCalendarDataTestAccess::forgetKept(); }
    void TearDown() override { HijriCalendarDataTestAccess::forgetKept(); }

    test::TempDir dir;
    // Declaration order matters: the members are initialised from top to bottom, and paths needs
    // dir, registry needs paths, and root needs them all.
    ContentPaths paths = ContentPaths::under(dir.path(QStringLiteral("user")), dir.path(QStringLiteral("machine")));
    ContentRegistry registry{paths};
    ContentRoot root{paths, registry, test::TestKeyPair::generate().publicHex, dir.path(QStringLiteral("assets"))};

    // The first assets in the path is the directory handed to root above; the rest is where the
    // calendar lies below it.
    void write(const QByteArray& bytes) { dir.write(QStringLiteral("assets/assets/content/data/hijri_calendar.json"), bytes); }
};

TEST_F(HijriCalendarLoad, KeepsTheFirstGoodCopyAndRetriesAfterAFailure)
{
    EXPECT_EQ(test::wait(HijriCalendarData::load(root)), nullptr) << "no calendar content yet";

    test::LogCapture log;
    write("[]");
    EXPECT_EQ(test::wait(HijriCalendarData::load(root)), nullptr);
    EXPECT_EQ(log.linesStartingWith("[hijri calendar] unreadable: "),
              QStringList{"[hijri calendar] unreadable: Not a Hijri calendar."});

    write(R"({"noFast": [{"month": 10, "day": 1}]})");
    // The two failures before left nothing behind, so this call reads the file again and succeeds.
    const HijriCalendarPtr first = test::wait(HijriCalendarData::load(root));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->noFastDays.size(), 1);

    write(R"({"noFast": []})");
    // Compares the pointers: the same object comes back although the file now has an empty list.
    EXPECT_EQ(test::wait(HijriCalendarData::load(root)), first) << "the kept copy is never read again";
}

TEST(HijriCalendarContent, ThePackagedCalendarGivesTheFastsTheRemindersKnow)
{
    // The calendar that ships with the application, as the reminders and the
    // worship tracker read it: these ids have kinds of their own there.
    QFile file(::test::sourceDir() + QStringLiteral("/assets/content/data/hijri_calendar.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const HijriCalendarData data = HijriCalendarData::parse(file.readAll());
    // A fast can be defined in either list, as a rule or as an occasion of type fast, so the ids
    // of both are gathered.
    QStringList ids;
    for (const HijriFastRule& rule : data.fastRules)
        ids << rule.id;
    for (const IslamicOccasion& occasion : data.occasions)
        if (occasion.type == QLatin1String("fast"))
            ids << occasion.id;
    for (const char* id : {"mon_thu", "white_days", "shawwal", "dhul_hijjah", "arafah", "ashura", "tasua"})
        EXPECT_TRUE(ids.contains(QLatin1String(id))) << id;
    // Neither Eid is a fasting day, whatever rule would match it.
    const QDate anyDay(2025, 1, 1);
    EXPECT_FALSE(data.dayInfo(10, 1, anyDay).fastingRecommended());
    EXPECT_FALSE(data.dayInfo(12, 10, anyDay).fastingRecommended());
    EXPECT_FALSE(data.dayInfo(12, 13, anyDay).fastingRecommended()) << "a white day that is a day of Tashreeq";
    EXPECT_TRUE(data.dayInfo(12, 9, anyDay).occasion.has_value());
}

} // namespace
} // namespace zorva
