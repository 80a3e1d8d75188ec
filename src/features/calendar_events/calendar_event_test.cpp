/*
 * Checks the date arithmetic of a single appointment: which days it falls on, which day comes
 * next, when it reminds, and how it is stored and put into words. The events are built by hand and
 * asked through an AppHijri over real settings, so a test can change the Hijri correction and ask
 * the same event again. Fixed tables pin down the edge cases, and a randomized test compares the
 * quick search with a plain walk over the days. Further fixtures repeat parts of this in a zone
 * with daylight saving and in both languages.
 */
#include "features/calendar_events/calendar_event.h"

#include "features/calendar_events/appointment_format.h"
#include "features/prayer_times/app_hijri.h"
#include "features/prayer_times/prayer_settings.h"
#include "l10n/install_localizations.h"
#include "platform/umm_al_qura_calendar.h"
#include "support/scoped_time_zone.h"
#include "support/fake_prayer_storage.h"
#include "support/wait.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <ctime>

namespace zorva {
namespace {

class CalendarEventTest : public ::testing::Test {
protected:
    test::FakePrayerStorage storage;
    PrayerSettings settings{storage};
    // Reads the correction from the settings at each question, so a later setHijriOffset() changes
    // the answers without building it anew.
    AppHijri hijri{settings};

    // Builds a complete event with an id and a title, since reading it back would refuse one
    // without them.
    static CalendarEvent make(EventCalendar calendar, int y, int m, int d, EventRepeat repeat,
                              std::optional<int> minute = std::nullopt)
    {
        CalendarEvent e;
        e.id = "e_1";
        e.title = "T";
        e.calendar = calendar;
        e.year = y;
        e.month = m;
        e.day = d;
        e.repeat = repeat;
        e.minuteOfDay = minute;
        // Saved long before the dates in the tests, because reminders up to the last save are left
        // out.
        e.createdAt = e.editedAt = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
        return e;
    }
    // The date must be in the table; the result is dereferenced without a check.
    static QDate h(int y, int m, int d) { return *UmmAlQuraCalendar::toGregorian(y, m, d); }
};

// A day the month lacks moves to that month's last day, and only there. The 31st falls on 28
// February 2025 and on 30 April, while in the leap year 2024 it falls on 29 February and no longer
// on the 28th.
TEST_F(CalendarEventTest, RepeatsFallOnTheLastDayOfShorterMonths)
{
    using R = EventRepeat;
    using C = EventCalendar;
    struct Case {
        CalendarEvent event;
        QDate day;
        bool occurs;
    };
    const CalendarEvent monthly31 = make(C::gregorian, 2025, 1, 31, R::monthly);
    const CalendarEvent leapMonthly = make(C::gregorian, 2024, 1, 31, R::monthly);
    const CalendarEvent yearly29 = make(C::gregorian, 2024, 2, 29, R::yearly);
    // 4 March 2025 is a Tuesday. 25 February is one too but lies before the first day, so it does
    // not count.
    const CalendarEvent tuesday = make(C::gregorian, 2025, 3, 4, R::weekly);
    const CalendarEvent once = make(C::gregorian, 2025, 3, 4, R::none);
    // Each repeating event has days that must match and days that must not, among them a day
    // before the start, which no repeat may reach back to.
    const Case cases[] = {
        {monthly31, {2025, 2, 28}, true},  {monthly31, {2025, 2, 27}, false}, {monthly31, {2025, 3, 31}, true},
        {monthly31, {2025, 4, 30}, true},  {monthly31, {2024, 12, 31}, false}, {leapMonthly, {2024, 2, 29}, true},
        {leapMonthly, {2024, 2, 28}, false}, {yearly29, {2025, 2, 28}, true}, {yearly29, {2028, 2, 29}, true},
        {yearly29, {2028, 2, 28}, false},  {yearly29, {2025, 3, 1}, false},  {tuesday, {2025, 3, 11}, true},
        {tuesday, {2025, 2, 25}, false},   {tuesday, {2025, 3, 12}, false},  {once, {2025, 3, 4}, true},
        {once, {2026, 3, 4}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.event.occursOn(hijri, c.day), c.occurs)
            << toName(c.event.repeat).toStdString() << " " << c.day.toString(Qt::ISODate).toStdString();
}

TEST_F(CalendarEventTest, HijriDatesFollowTheTableAndTheCorrection)
{
    // A Dhu al-Hijjah of 29 days and one of 30, found in the table.
    int shortYear = 0;
    int longYear = 0;
    // The conditional picks which variable gets the year, and the loop ends once both are set; 0
    // means not found yet.
    for (int y = 1440; y < 1460 && !(shortYear && longYear); ++y)
        (*UmmAlQuraCalendar::daysInMonth(y, 12) == 29 ? shortYear : longYear) = y;
    ASSERT_TRUE(shortYear && longYear);
    // Begins in 1439, before the years searched above, so each year found lies after its start.
    const CalendarEvent yearly = make(EventCalendar::hijri, 1439, 12, 30, EventRepeat::yearly);
    EXPECT_TRUE(yearly.occursOn(hijri, h(shortYear, 12, 29)));
    EXPECT_TRUE(yearly.occursOn(hijri, h(longYear, 12, 30)));
    // With 30 days in the month the event stays on the 30th; matching the 29th as well would give
    // two occurrences in one year.
    EXPECT_FALSE(yearly.occursOn(hijri, h(longYear, 12, 29)));
    // The start is in month 1, yet the length that counts is that of the month asked about, here
    // month 12.
    const CalendarEvent monthly = make(EventCalendar::hijri, 1439, 1, 30, EventRepeat::monthly);
    EXPECT_TRUE(monthly.occursOn(hijri, h(shortYear, 12, 29)));
    EXPECT_TRUE(monthly.occursOn(hijri, h(longYear, 12, 30)));

    const CalendarEvent ramadan = make(EventCalendar::hijri, 1446, 9, 1, EventRepeat::none);
    const CalendarEvent march = make(EventCalendar::gregorian, 2025, 3, 1, EventRepeat::none);
    EXPECT_EQ(ramadan.firstDay(hijri), QDate(2025, 3, 1));
    // With a correction of one day the Hijri date runs ahead, so 1 Ramadan 1446 comes on 28
    // February instead of 1 March. The event pinned to the Gregorian calendar stays where it is.
    test::wait(settings.setHijriOffset(1));
    EXPECT_EQ(ramadan.firstDay(hijri), QDate(2025, 2, 28));
    EXPECT_TRUE(ramadan.occursOn(hijri, QDate(2025, 2, 28)));
    EXPECT_EQ(march.firstDay(hijri), QDate(2025, 3, 1));

    // The table has no day for the year 1501. Without a first day there is no next one either,
    // even for a yearly event.
    const CalendarEvent outside = make(EventCalendar::hijri, 1501, 1, 1, EventRepeat::yearly);
    EXPECT_FALSE(outside.firstDay(hijri).has_value());
    EXPECT_FALSE(outside.nextDay(hijri, QDateTime(QDate(2025, 1, 1), QTime(0, 0))).has_value());
}

// The reference answer uses only occursOn(), so the search and the day test must agree with each
// other for every kind of repeat.
TEST_F(CalendarEventTest, FirstOnOrAfterAgreesWithADayByDaySearch)
{
    // Whatever the direct guess does, the answer is the first day that occurs.
    QRandomGenerator random(65);
    const EventRepeat repeats[] = {EventRepeat::none, EventRepeat::weekly, EventRepeat::monthly, EventRepeat::yearly};
    for (int i = 0; i < 600; ++i) {
        // Corrections from -2 to 2, changed for each round.
        test::wait(settings.setHijriOffset(int(random.bounded(5)) - 2));
        const bool isHijri = random.bounded(2) == 0;
        const EventRepeat repeat = repeats[random.bounded(4)];
        // Days up to 30 or 31 are drawn for any month, so dates such as 31 April come up too.
        const CalendarEvent event =
            isHijri ? make(EventCalendar::hijri, 1440 + int(random.bounded(10)), 1 + int(random.bounded(12)),
                           1 + int(random.bounded(30)), repeat)
                    : make(EventCalendar::gregorian, 2018 + int(random.bounded(10)), 1 + int(random.bounded(12)),
                           1 + int(random.bounded(31)), repeat);
        // Starts between January 2017 and December 2027, so the search begins before, within or
        // after the event's own span.
        const QDate from = QDate(2017, 1, 1).addDays(random.bounded(4000));
        std::optional<QDate> expected;
        // 6000 days are more than 16 years, which reaches past the latest start that can be drawn
        // and past a full year's wait after it. A one-time event that is already over leaves the
        // expected value empty.
        for (QDate d = from; d < from.addDays(6000); d = d.addDays(1))
            if (event.occursOn(hijri, d)) {
                expected = d;
                break;
            }
        ASSERT_EQ(event.firstOnOrAfter(hijri, from), expected)
            << (isHijri ? "hijri " : "gregorian ") << toName(repeat).toStdString() << " " << event.year << "-"
            << event.month << "-" << event.day << " from " << from.toString(Qt::ISODate).toStdString();
    }
}

// After 1 June-month 1500 the next yearly date would lie in 1501, outside the table, so the search
// must end with nothing instead of running on. From a month earlier it still finds the day.
TEST_F(CalendarEventTest, TheSearchGivesUpPastTheTable)
{
    const CalendarEvent late = make(EventCalendar::hijri, 1500, 6, 1, EventRepeat::yearly);
    EXPECT_EQ(late.firstOnOrAfter(hijri, h(1500, 6, 2)), std::nullopt);
    EXPECT_EQ(late.firstOnOrAfter(hijri, h(1500, 5, 2)), h(1500, 6, 1));
}

TEST_F(CalendarEventTest, NextDayAndReminderInstants)
{
    const QDate today(2025, 3, 9);
    const auto at = [&](int hour, int minute) { return QDateTime(today, QTime(hour, minute)); };
    const CalendarEvent onceAtTen = make(EventCalendar::gregorian, 2025, 3, 9, EventRepeat::none, 600);
    EXPECT_EQ(onceAtTen.nextDay(hijri, at(9, 59)), today);
    // At its own minute an appointment is not over yet; one minute later it is.
    EXPECT_EQ(onceAtTen.nextDay(hijri, at(10, 0)), today);
    EXPECT_EQ(onceAtTen.nextDay(hijri, at(10, 1)), std::nullopt);
    const CalendarEvent onceAllDay = make(EventCalendar::gregorian, 2025, 3, 9, EventRepeat::none);
    // Without a time it lasts the whole day.
    EXPECT_EQ(onceAllDay.nextDay(hijri, at(23, 59)), today);
    const CalendarEvent weeklyAtTen = make(EventCalendar::gregorian, 2025, 3, 9, EventRepeat::weekly, 600);
    // Today's occurrence at 10:00 is over at 11:00, so the answer is 9 + 7 = 16 March.
    EXPECT_EQ(weeklyAtTen.nextDay(hijri, at(11, 0)), QDate(2025, 3, 16));

    struct Lead {
        EventLead lead;
        QDateTime expected;
    };
    // The event has no time, so the lead is taken from 09:00: an hour before is 08:00, a day
    // before is 09:00 on 8 March.
    const Lead leads[] = {
        {EventLead::atTime, at(9, 0)},
        {EventLead::hourBefore, at(8, 0)},
        {EventLead::dayBefore, QDateTime(today.addDays(-1), QTime(9, 0))},
    };
    for (const Lead& l : leads) {
        CalendarEvent e = onceAllDay;
        e.lead = l.lead;
        EXPECT_EQ(e.reminderAt(today), l.expected) << toName(l.lead).toStdString();
        // The search is strictly after the given moment: a second earlier finds the instant, the
        // instant itself finds nothing, since the event happens once.
        EXPECT_EQ(e.nextReminderAfter(hijri, l.expected.addSecs(-1)), l.expected);
        EXPECT_EQ(e.nextReminderAfter(hijri, l.expected), std::nullopt);
    }
    // With a time of its own the lead counts from that: 10:00 less an hour is 09:00.
    CalendarEvent timed = onceAtTen;
    timed.lead = EventLead::hourBefore;
    EXPECT_EQ(timed.reminderAt(today), at(9, 0));
}

TEST_F(CalendarEventTest, RemindersInAWindowLeaveOutItsStartAndTheLastSave)
{
    CalendarEvent e = make(EventCalendar::gregorian, 2025, 3, 1, EventRepeat::weekly, 600);
    const QDateTime first(QDate(2025, 3, 1), QTime(10, 0));
    const QDateTime second(QDate(2025, 3, 8), QTime(10, 0));
    // Captures the event by reference, so the changes made to it further down take effect in later
    // calls.
    const auto instants = [&](const QDateTime& from, const QDateTime& to) {
        QList<QDateTime> list;
        for (const EventOccurrence& o : e.remindersBetween(hijri, from, to))
            list << o.at;
        return list;
    };
    // The window opens a minute before the first reminder and closes on the second, so both are in
    // it.
    EXPECT_EQ(instants(first.addSecs(-60), second), (QList<QDateTime>{first, second}));
    // Leaving out the start and keeping the end lets windows follow one another without reporting
    // an instant twice or missing one.
    EXPECT_EQ(instants(first, second), QList<QDateTime>{second}) << "from is left out, to is kept";
    EXPECT_TRUE(instants(first, first).isEmpty());
    // Saved exactly at the second instant, which is enough to drop it along with the first.
    e.editedAt = second;
    EXPECT_TRUE(instants(first.addSecs(-60), second).isEmpty()) << "nothing at or before the last save";
    // Puts the save back before the first reminder, so that only the switched-off reminder can
    // empty the list.
    e.editedAt = first.addSecs(-3600);
    e.remind = false;
    EXPECT_TRUE(instants(first.addSecs(-60), second).isEmpty());
}

TEST_F(CalendarEventTest, ReadsAndWritesItsStoredForm)
{
    const auto read = [](const char* json) { return CalendarEvent::fromJson(parseJson(QByteArray(json))); };
    // Month 13, day 0, an empty id, a blank title and a value that is not an object each make the
    // whole event unreadable.
    EXPECT_FALSE(read(R"({"id": "e_1", "title": "x", "y": 1446, "m": 13, "d": 1})"));
    EXPECT_FALSE(read(R"({"id": "e_1", "title": "x", "y": 1446, "m": 1, "d": 0})"));
    EXPECT_FALSE(read(R"({"id": "", "title": "x", "y": 1446, "m": 1, "d": 1})"));
    EXPECT_FALSE(read(R"({"id": "e_1", "title": "  ", "y": 1446, "m": 1, "d": 1})"));
    EXPECT_FALSE(read(R"([1])"));

    // Lesser errors cost only their own field. Minute 1440 is one past the last of the day, 1439,
    // and is dropped; 1446.7 loses its fraction; an unknown repeat and values of the wrong type
    // for remind and lead fall back to the defaults.
    const auto loose = read(R"({"id": "e_1", "title": " x ", "y": 1446.7, "m": 1, "d": 1, "min": 1440,
                                "repeat": "daily", "remind": "yes", "lead": 3})");
    ASSERT_TRUE(loose);
    EXPECT_EQ(loose->title, "x");
    EXPECT_EQ(loose->year, 1446);
    EXPECT_FALSE(loose->minuteOfDay.has_value());
    EXPECT_EQ(loose->repeat, EventRepeat::none);
    EXPECT_EQ(loose->calendar, EventCalendar::hijri);
    EXPECT_EQ(loose->lead, EventLead::atTime);
    EXPECT_TRUE(loose->remind);
    // Without a creation time the epoch is used, and a missing edit time takes the creation time.
    EXPECT_EQ(loose->createdAt, QDateTime::fromMSecsSinceEpoch(0));
    EXPECT_EQ(loose->editedAt, loose->createdAt);

    CalendarEvent e = make(EventCalendar::gregorian, 2025, 4, 30, EventRepeat::yearly, 615);
    e.note = "n";
    e.lead = EventLead::dayBefore;
    // Outside the ten icon kinds, yet kept as it is through writing and reading.
    e.icon = 12;
    e.color = 3;
    // The times carry odd milliseconds, so the comparison below would notice a form that rounds to
    // seconds.
    e.createdAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123);
    e.editedAt = QDateTime::fromMSecsSinceEpoch(1'700'000'100'456);
    const Json written = e.toJson();
    QStringList keys;
    for (auto it = written.begin(); it != written.end(); ++it)
        keys << fromStd(it.key());
    // The order of the keys is part of the check, so a new field also needs its place in this
    // list.
    EXPECT_EQ(keys, (QStringList{"id", "title", "note", "cal", "y", "m", "d", "min", "remind", "repeat", "lead", "icon",
                                 "color", "createdAt", "editedAt"}));
    EXPECT_EQ(written["cal"], "gregorian");
    EXPECT_EQ(written["lead"], "dayBefore");
    EXPECT_EQ(CalendarEvent::fromJson(written), e);
    // A missing time is stored by leaving the key out.
    e.minuteOfDay.reset();
    EXPECT_FALSE(e.toJson().contains("min"));
}

// Day counts across a daylight-saving change, in a zone that has one.
class DaylightSavingTest : public CalendarEventTest {
protected:
    // Puts the process in this zone while the test runs; the local times built in the test bodies
    // depend on it.
    test::ScopedTimeZone m_zone{"Europe/Berlin"};
};

TEST_F(DaylightSavingTest, DayCountsIgnoreTheShortAndTheLongDay)
{
    // 30 March 2025 had 23 hours in Berlin, 26 October 25.
    const QDateTime beforeSpring(QDate(2025, 3, 29), QTime(23, 30));
    // From midnight on the 29th to midnight on the 31st only 47 hours pass, and whole days of 24
    // hours would come to 1. Counting dates gives 2.
    EXPECT_EQ(appointmentDaysUntil(QDate(2025, 3, 31), beforeSpring), 2);
    EXPECT_EQ(appointmentDaysUntil(QDate(2025, 10, 27), QDateTime(QDate(2025, 10, 25), QTime(0, 30))), 2);
    // Weekly from Friday 28 March at 00:30, so the next day from the 29th on is Friday 4 April,
    // across the change.
    const CalendarEvent daily = make(EventCalendar::gregorian, 2025, 3, 28, EventRepeat::weekly, 30);
    EXPECT_EQ(daily.firstOnOrAfter(hijri, QDate(2025, 3, 29)), QDate(2025, 4, 4));
    const CalendarEvent spring = make(EventCalendar::gregorian, 2025, 3, 31, EventRepeat::none, 540);
    // The reminder keeps its wall-clock time of 09:00 on the first day after the change.
    EXPECT_EQ(spring.reminderAt(QDate(2025, 3, 31)), QDateTime(QDate(2025, 3, 31), QTime(9, 0)));
}

// Runs each test once per language with the matching texts installed. Arabic is installed again
// afterwards, so the language of one test does not carry over into the next.
class AppointmentTextsTest : public CalendarEventTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override { installAppLocalizations(QLocale(QString::fromLatin1(GetParam()))); }
    void TearDown() override { installAppLocalizations(QLocale(QStringLiteral("ar"))); }
    QString lang() const { return QString::fromLatin1(GetParam()); }
    bool arabic() const { return lang() == QLatin1String("ar"); }
};

TEST_P(AppointmentTextsTest, CountdownsTakeThePluralFormOfTheirCount)
{
    const QDate today(2025, 3, 9);
    const QDateTime now(today, QTime(8, 0));
    const CalendarEvent allDay = make(EventCalendar::gregorian, 2025, 3, 9, EventRepeat::none);
    // An appointment at 12:00 today, seen the given time before it.
    const auto timed = [&](qint64 secondsAhead) {
        CalendarEvent e = allDay;
        e.minuteOfDay = 12 * 60;
        return appointmentCountdown(e, today, QDateTime(today, QTime(12, 0)).addSecs(-secondsAhead), lang());
    };
    struct Case {
        QString got;
        const char* en;
        const char* ar;
    };
    // Times round down to whole units: 59 minutes 30 seconds reads as 59 minutes, 2 hours 59
    // minutes as 2 hours, but 30 seconds still as a minute. A time already passed today reads as
    // today. In Arabic 1 and 2 have forms without a number, and 3, 11 and 100 each take a
    // different form of the noun, which is why these counts are chosen.
    const Case cases[] = {
        {timed(30), "In a minute", "بعد دقيقة"},
        {timed(59 * 60 + 30), "In 59 minutes", "بعد ٥٩ دقيقة"},
        {timed(61 * 60), "In an hour", "بعد ساعة"},
        {timed(2 * 3600 + 59 * 60), "In 2 hours", "بعد ساعتين"},
        {timed(3 * 3600), "In 3 hours", "بعد ٣ ساعات"},
        {timed(-60), "Today", "اليوم"},
        {appointmentCountdown(allDay, today, now, lang()), "Today", "اليوم"},
        {appointmentCountdown(allDay, today.addDays(1), now, lang()), "Tomorrow", "غدًا"},
        {appointmentCountdown(allDay, today.addDays(2), now, lang()), "In 2 days", "بعد يومين"},
        {appointmentCountdown(allDay, today.addDays(3), now, lang()), "In 3 days", "بعد ٣ أيام"},
        {appointmentCountdown(allDay, today.addDays(11), now, lang()), "In 11 days", "بعد ١١ يومًا"},
        {appointmentCountdown(allDay, today.addDays(100), now, lang()), "In 100 days", "بعد ١٠٠ يوم"},
        {appointmentCountdown(allDay, today.addDays(-1), now, lang()), "Yesterday", "أمس"},
        {appointmentCountdown(allDay, today.addDays(-2), now, lang()), "2 days ago", "قبل يومين"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, QString::fromUtf8(arabic() ? c.ar : c.en));
}

TEST_P(AppointmentTextsTest, TheDateLinePutsThePinnedCalendarFirst)
{
    // 9 Ramadan 1446 and 9 March 2025 are the same day without a correction, and minute 630 is
    // 10:30.
    CalendarEvent e = make(EventCalendar::hijri, 1446, 9, 9, EventRepeat::none, 630);
    const QDate day(2025, 3, 9);
    const QString expectedHijriFirst =
        arabic() ? QStringLiteral("٩ رمضان ١٤٤٦، الأحد ٩ مارس ٢٠٢٥، ١٠:٣٠ ص")
                 : QStringLiteral("9 Ramadan 1446 · Sunday 9 March 2025 · 10:30 AM");
    EXPECT_EQ(appointmentDateLine(hijri, e, day, lang()), expectedHijriFirst);
    // Only the calendar changes while the year field stays 1446; the line still shows 2025, so
    // both dates come from the day passed in.
    e.calendar = EventCalendar::gregorian;
    e.minuteOfDay.reset();
    EXPECT_EQ(appointmentDateLine(hijri, e, day, lang()),
              arabic() ? QStringLiteral("الأحد ٩ مارس ٢٠٢٥، ٩ رمضان ١٤٤٦") : QStringLiteral("Sunday 9 March 2025 · 9 Ramadan 1446"));
    // Minute 0 must read as 12, not 0, and 810 = 13 * 60 + 30 as 1:30 in the afternoon.
    EXPECT_EQ(appointmentClock(0, lang()), arabic() ? QStringLiteral("١٢:٠٠ ص") : QStringLiteral("12:00 AM"));
    EXPECT_EQ(appointmentClock(810, lang()), arabic() ? QStringLiteral("١:٣٠ م") : QStringLiteral("1:30 PM"));
}

// Uses the language code as the test name suffix, so a failure shows which language it belongs to.
INSTANTIATE_TEST_SUITE_P(BothLanguages, AppointmentTextsTest, ::testing::Values("en", "ar"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
} // namespace zorva
