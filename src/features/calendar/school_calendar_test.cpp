/*
 * Checks how JSON text becomes a SchoolCalendar, how its events are judged against a moment in
 * time, and which calendar SchoolCalendarController ends up showing. The parse tests build small
 * JSON strings through two helpers, so that a case can vary one field of an otherwise valid event.
 * The controller tests write a packaged copy into a temporary directory, load it and count the
 * change signals. The feed tests reuse that fixture with a local server and a feed client, and
 * show the order of preference between a fresh published calendar, a kept copy on disk and the
 * packaged one.
 */
#include "features/calendar/school_calendar.h"

#include "content/content_registry.h"
#include "content/content_root.h"
#include "content/feeds/feed_client.h"
#include "support/feed_server.h"
#include "support/log_capture.h"
#include "support/pack_builder.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/wait.h"
#include "utils/json.h"

#include <QFile>
#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// The argument is the inside of the events array, so several events are joined with commas, and a
// piece that is no object can be passed as well.
Json schoolCalendarOf(const std::string& events)
{
    return parseJson(QByteArray::fromStdString(R"({"events": [)" + events + "]}"));
}

// One event of an otherwise valid calendar, read on its own.
std::optional<SchoolEvent> readOneSchoolEvent(const std::string& event)
{
    const std::optional<SchoolCalendar> calendar = SchoolCalendar::parse(schoolCalendarOf(event));
    // When the only event is refused, parse gives no calendar at all, so a failed parse and an
    // unexpected count both come back as "not kept".
    if (!calendar || calendar->events().size() != 1)
        return std::nullopt;
    return calendar->events().first();
}

TEST(SchoolCalendarTest, EventRulesDecideWhatIsKept)
{
    // A valid names member shared by the cases about other fields, so that such a case can only
    // fail for the field it is about.
    const std::string ar = R"("names": {"ar": "حدث"})";
    struct Case {
        const char* what;
        std::string json;
        bool kept;
        // Refused cases leave both dates as invalid QDates; they are never compared there.
        QDate start{}, end{};
    };
    // An Arabic name of this length costs the whole event, while in the next test an English name
    // of the same length costs only that language.
    const std::string longName(81, 'x');
    // The limit on length counts both ends: 1 January to 30 May 2025 is 31 + 28 + 31 + 30 + 30 =
    // 150 days and is kept, and one day more is refused.
    const Case cases[] = {
        {"a plain day", R"({"id": "a", "start": "2025-09-01", )" + ar + "}", true, {2025, 9, 1}, {2025, 9, 1}},
        {"end null is one day", R"({"id": "a", "start": "2025-09-01", "end": null, )" + ar + "}", true, {2025, 9, 1}, {2025, 9, 1}},
        {"a range", R"({"id": "a", "start": "2025-09-01", "end": "2025-09-10", )" + ar + "}", true, {2025, 9, 1}, {2025, 9, 10}},
        {"150 days counting both ends", R"({"id": "a", "start": "2025-01-01", "end": "2025-05-30", )" + ar + "}", true,
         {2025, 1, 1}, {2025, 5, 30}},
        {"151 days", R"({"id": "a", "start": "2025-01-01", "end": "2025-05-31", )" + ar + "}", false},
        {"end before start", R"({"id": "a", "start": "2025-09-10", "end": "2025-09-01", )" + ar + "}", false},
        {"end not a date", R"({"id": "a", "start": "2025-09-10", "end": "soon", )" + ar + "}", false},
        {"no such day", R"({"id": "a", "start": "2024-02-30", )" + ar + "}", false},
        {"one-digit month and day", R"({"id": "a", "start": "2024-2-3", )" + ar + "}", false},
        {"a line break after the date", R"({"id": "a", "start": "2024-02-03\n", )" + ar + "}", false},
        {"Arabic-Indic digits", R"({"id": "a", "start": "٢٠٢٤-٠٢-٠٣", )" + ar + "}", false},
        {"no start", R"({"id": "a", )" + ar + "}", false},
        {"an id with a space", R"({"id": "a b", "start": "2025-09-01", )" + ar + "}", false},
        {"an id of 41 characters", R"({"id": ")" + std::string(41, 'i') + R"(", "start": "2025-09-01", )" + ar + "}", false},
        {"no Arabic name", R"({"id": "a", "start": "2025-09-01", "names": {"en": "Event"}})", false},
        {"an Arabic name too long", R"({"id": "a", "start": "2025-09-01", "names": {"ar": ")" + longName + R"("}})", false},
        {"an Arabic name of spaces", R"({"id": "a", "start": "2025-09-01", "names": {"ar": "   "}})", false},
        {"not an object", R"("a")", false},
    };
    for (const Case& c : cases) {
        const std::optional<SchoolEvent> event = readOneSchoolEvent(c.json);
        EXPECT_EQ(event.has_value(), c.kept) << c.what;
        // An event kept against expectation has already failed the check above and has no expected
        // dates to compare, so both conditions are needed.
        if (event && c.kept) {
            EXPECT_EQ(event->start, c.start) << c.what;
            EXPECT_EQ(event->end, c.end) << c.what;
        }
    }
}

TEST(SchoolCalendarTest, NamesKindsAndTheEstimatedFlag)
{
    // One event carries several faulty names together and is still kept, because its Arabic name
    // is usable. In the raw string the \n stays a backslash and a letter, so it is the JSON reader
    // that turns it into a line break.
    const std::optional<SchoolEvent> event = readOneSchoolEvent(R"({"id": "x_1-A", "start": "2025-09-01", "kind": "holiday",
        "estimated": true, "names": {"ar": "  إجازة \n  قصيرة ", "en": ")" + std::string(81, 'e') + R"(",
        "fr": "Vacances", "EN": "upper", "engl": "four", "de": 3}})");
    ASSERT_TRUE(event);
    EXPECT_EQ(event->kind, SchoolEventKind::holiday);
    EXPECT_TRUE(event->estimated);
    EXPECT_EQ(event->names.value(u"ar"_qs), u"إجازة قصيرة"_qs) << "trimmed, white space runs made one space";
    EXPECT_EQ(event->names.keys(), (QStringList{u"ar"_qs, u"fr"_qs})) << "too long, upper-case, four letters and non-text dropped";
    EXPECT_EQ(event->name(u"fr"_qs), u"Vacances"_qs);
    EXPECT_EQ(event->name(u"en"_qs), u"إجازة قصيرة"_qs) << "no English name: the Arabic one";

    struct KindCase {
        const char* kind;
        SchoolEventKind expected;
    };
    // Each kind is spliced in as raw JSON, hence the quotes inside the strings. "Holiday" shows
    // that matching is case-sensitive, and 7 that a value which is not text gives the kind other
    // instead of dropping the event.
    for (const KindCase& c : {KindCase{R"("start")", SchoolEventKind::start}, KindCase{R"("end")", SchoolEventKind::end},
                              KindCase{R"("Holiday")", SchoolEventKind::other}, KindCase{"7", SchoolEventKind::other}}) {
        const auto read = readOneSchoolEvent(R"({"id": "k", "start": "2025-09-01", "kind": )" + std::string(c.kind) + R"(, "names": {"ar": "ب"}})");
        ASSERT_TRUE(read) << c.kind;
        EXPECT_EQ(read->kind, c.expected) << c.kind;
    }
    // Text and numbers do not count as true, and a flag of the wrong type does not cost the event
    // either.
    for (const char* flag : {R"("true")", "1", "false", "null"}) {
        const auto read = readOneSchoolEvent(R"({"id": "k", "start": "2025-09-01", "estimated": )" + std::string(flag) + R"(, "names": {"ar": "ب"}})");
        ASSERT_TRUE(read) << flag;
        EXPECT_FALSE(read->estimated) << flag;
    }
    const auto english = readOneSchoolEvent(R"({"id": "k", "start": "2025-09-01", "names": {"ar": "ب", "en": "B"}})");
    ASSERT_TRUE(english);
    EXPECT_EQ(english->name(u"de"_qs), u"B"_qs) << "another language falls back to English first";
}

TEST(SchoolCalendarTest, CalendarRules)
{
    // b and c start on the same day, so the end decides between them: c ends on the 5th and b on
    // the 20th. a starts on the 10th and comes last.
    const std::string a = R"({"id": "a", "start": "2025-09-10", "end": "2025-09-12", "names": {"ar": "أ"}})";
    const std::string b = R"({"id": "b", "start": "2025-09-01", "end": "2025-09-20", "names": {"ar": "ب"}})";
    const std::string c = R"({"id": "c", "start": "2025-09-01", "end": "2025-09-05", "names": {"ar": "ج"}})";
    // It starts before all the others, so if it replaced the first "a" it would head the sorted
    // list. Duplicates are settled by their place in the input, not by date.
    const std::string again = R"({"id": "a", "start": "2025-01-01", "names": {"ar": "مكرر"}})";
    const std::string bad = R"({"id": "z", "start": "2025-13-01", "names": {"ar": "س"}})";

    const std::optional<SchoolCalendar> calendar = SchoolCalendar::parse(schoolCalendarOf(a + "," + b + "," + again + "," + c + "," + bad));
    ASSERT_TRUE(calendar);
    QStringList order;
    for (const SchoolEvent& event : calendar->events())
        order << event.id;
    EXPECT_EQ(order, (QStringList{u"c"_qs, u"b"_qs, u"a"_qs})) << "by start, then end; the later duplicate and the bad one skipped";
    EXPECT_EQ(calendar->events().last().names.value(u"ar"_qs), u"أ"_qs) << "the first of two with one id stays";

    const std::optional<SchoolCalendar> empty = SchoolCalendar::parse(schoolCalendarOf(""));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_FALSE(SchoolCalendar::parse(schoolCalendarOf(bad))) << "nothing left of a non-empty list";
    EXPECT_FALSE(SchoolCalendar::parse(parseJson(R"({"events": {}})")));
    EXPECT_FALSE(SchoolCalendar::parse(parseJson(R"({})")));
    EXPECT_FALSE(SchoolCalendar::parse(parseJson(R"([])")));

    std::string many;
    // The ids run from e0 to e120 and are all different, so no event is dropped as a duplicate and
    // the count alone decides.
    for (int i = 0; i < 121; ++i)
        many += (i ? "," : "") + (R"({"id": "e)" + std::to_string(i) + R"(", "start": "2025-09-01", "names": {"ar": "ب"}})");
    EXPECT_FALSE(SchoolCalendar::parse(schoolCalendarOf(many))) << "121 events are not a calendar";
    // The sequence ",{" occurs only between two events, so the last one found stands before e120.
    // Cutting there leaves e0 to e119, which is 120 events and still valid JSON once wrapped.
    many.resize(many.rfind(",{"));
    const auto hundredTwenty = SchoolCalendar::parse(schoolCalendarOf(many));
    ASSERT_TRUE(hundredTwenty);
    EXPECT_EQ(hundredTwenty->events().size(), 120);
}

// The number in a status is the days until the start while upcoming, the days left after the
// current one while ongoing, and 0 once past.
TEST(SchoolCalendarTest, StatusOnCountsWholeDaysFromTheMomentsOwnDay)
{
    SchoolEvent event;
    event.start = QDate(2025, 3, 20);
    event.end = QDate(2025, 3, 29);
    struct Case {
        QDateTime moment;
        SchoolEventStatus status;
    };
    // Dates are subtracted, not hours: one minute before the 20th still gives 20 - 19 = 1 day.
    // Noon on the 27th gives 29 - 27 = 2, and the last day itself gives 0 while the event is still
    // ongoing.
    const Case cases[] = {
        {QDateTime(QDate(2025, 3, 19), QTime(23, 59)), {SchoolEventPhase::upcoming, 1}},
        {QDateTime(QDate(2025, 3, 9), QTime(0, 0)), {SchoolEventPhase::upcoming, 11}},
        {QDateTime(QDate(2025, 3, 20), QTime(0, 0)), {SchoolEventPhase::ongoing, 9}},
        {QDateTime(QDate(2025, 3, 27), QTime(12, 0)), {SchoolEventPhase::ongoing, 2}},
        {QDateTime(QDate(2025, 3, 29), QTime(23, 0)), {SchoolEventPhase::ongoing, 0}},
        {QDateTime(QDate(2025, 3, 30), QTime(0, 1)), {SchoolEventPhase::past, 0}},
        // Late evening in a zone far ahead of UTC is still that zone's day.
        {QDateTime(QDate(2025, 3, 19), QTime(23, 30), QTimeZone(14 * 3600)), {SchoolEventPhase::upcoming, 1}},
        {QDateTime(QDate(2025, 3, 30), QTime(0, 30), QTimeZone(-10 * 3600)), {SchoolEventPhase::past, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(event.statusOn(c.moment), c.status) << c.moment.toString(Qt::ISODate).toStdString() << " gave "
                                                      << toString(event.statusOn(c.moment)).toStdString();
    EXPECT_EQ(toString({SchoolEventPhase::ongoing, 3}), u"SchoolEventStatus(ongoing, 3)"_qs);
    // Both ends count: 29 - 20 + 1 = 10.
    EXPECT_EQ(event.lengthInDays(), 10);
    EXPECT_FALSE(event.isSingleDay());
}

TEST(SchoolCalendarTest, OnAndUpcomingKeepCalendarOrder)
{
    const auto calendar = SchoolCalendar::parse(schoolCalendarOf(
        R"({"id": "past", "start": "2025-02-01", "end": "2025-02-05", "names": {"ar": "أ"}},
           {"id": "long", "start": "2025-03-01", "end": "2025-03-31", "names": {"ar": "ب"}},
           {"id": "day", "start": "2025-03-10", "names": {"ar": "ج"}},
           {"id": "later", "start": "2025-06-26", "names": {"ar": "د"}})"));
    ASSERT_TRUE(calendar);
    const auto ids = [](const QList<SchoolEvent>& events) {
        QStringList out;
        for (const SchoolEvent& event : events)
            out << event.id;
        return out;
    };
    // 23:30 local on 9 March: the local day, whatever UTC says.
    const QDateTime evening(QDate(2025, 3, 9), QTime(23, 30));
    // "day" begins half an hour after this moment, so it is not yet included.
    EXPECT_EQ(ids(calendar->on(evening)), QStringList{u"long"_qs});
    EXPECT_EQ(ids(calendar->on(QDate(2025, 3, 10))), (QStringList{u"long"_qs, u"day"_qs}));
    EXPECT_EQ(ids(calendar->on(QDate(2025, 2, 6))), QStringList{});
    // upcoming() also returns what is already running: "long" began on 1 March and lasts until the
    // 31st. Only "past", which has ended, is left out.
    EXPECT_EQ(ids(calendar->upcoming(evening)), (QStringList{u"long"_qs, u"day"_qs, u"later"_qs}));
    EXPECT_EQ(ids(calendar->upcoming(QDateTime(QDate(2025, 3, 11), QTime(8, 0)))), (QStringList{u"long"_qs, u"later"_qs}));
}

class SchoolCalendarControllerTest : public ::testing::Test {
protected:
    // The first "assets" is the directory handed to root below; the rest is the path looked up
    // beneath it.
    void writePackaged(const QByteArray& bytes) { dir.write(u"assets/assets/calendar/school_calendar.json"_qs, bytes); }

    // The order of these members matters: paths is built from dir, registry from paths, and root
    // from all three. They are destroyed in reverse, so the directory object outlasts its users.
    test::TempDir dir;
    ContentPaths paths = ContentPaths::under(dir.path(u"user"_qs), dir.path(u"machine"_qs));
    ContentRegistry registry{paths};
    ContentRoot root{paths, registry, test::TestKeyPair::generate().publicHex, dir.path(u"assets"_qs)};
};

TEST_F(SchoolCalendarControllerTest, LoadsThePackagedCopyAndTellsItsListeners)
{
    writePackaged(R"({"events": [{"id": "s", "kind": "start", "start": "2025-08-24", "names": {"ar": "بداية", "en": "Start"}}]})");
    SchoolCalendarController controller(&root);
    int told = 0;
    QObject::connect(&controller, &Observable::changed, [&] { ++told; });
    EXPECT_FALSE(controller.calendar()) << "nothing before the first load";
    test::wait(controller.load());
    ASSERT_TRUE(controller.calendar());
    ASSERT_EQ(controller.calendar()->events().size(), 1);
    EXPECT_EQ(controller.calendar()->events().first().name(u"en"_qs), u"Start"_qs);
    EXPECT_EQ(told, 1);

    test::wait(controller.load());
    EXPECT_EQ(told, 2) << "a later load loads again";
    // A load after dispose still has to finish, since the test waits for it; it just sends no
    // signal.
    controller.dispose();
    test::wait(controller.load());
    EXPECT_EQ(told, 2) << "nobody is told after dispose";
}

TEST_F(SchoolCalendarControllerTest, AMissingOrUnreadableCopyGivesTheEmptyCalendarAndSaysWhy)
{
    struct Case {
        const char* what;
        // No value means that no file is written at all, which is a different case from a file
        // with unusable content.
        std::optional<QByteArray> bytes;
        QString logged;
    };
    // The expected log text is only a prefix, because what follows the last colon is the detail of
    // the failure. The byte 0xff never occurs in valid UTF-8.
    const Case cases[] = {
        {"missing", std::nullopt, u"school calendar: the bundled copy is missing"_qs},
        {"not JSON", QByteArray("{\"events\": ["), u"school calendar: the bundled copy is unreadable: "_qs},
        {"not UTF-8", QByteArray("{\"events\": [\"\xff\"]}"), u"school calendar: the bundled copy is unreadable: "_qs},
        {"not a calendar", QByteArray("{\"events\": 3}"), QString()},
    };
    for (const Case& c : cases) {
        // The cases share one directory, so the copy written by the case before is removed first
        // and the result does not depend on their order.
        QFile::remove(dir.path(u"assets/assets/calendar/school_calendar.json"_qs));
        if (c.bytes)
            writePackaged(*c.bytes);
        // Created before the controller so that it sees the lines written during the load, and
        // anew for each case so that the count of one holds.
        test::LogCapture log;
        SchoolCalendarController controller(&root);
        test::wait(controller.load());
        ASSERT_TRUE(controller.calendar()) << c.what;
        EXPECT_TRUE(controller.calendar()->isEmpty()) << c.what;
        // A case with no expected line checks only the calendar.
        if (!c.logged.isEmpty()) {
            EXPECT_EQ(log.linesStartingWith(c.logged).size(), 1) << c.what << ": " << log.lines().join(u'|').toStdString();
        }
    }
}

TEST(SchoolCalendarPackagedTest, TheShippedCopyIsACalendar)
{
    // The file is parsed directly, without a controller, because a controller would turn a broken
    // copy into an empty calendar and hide the fault.
    QFile file(::test::sourceDir() + u"/assets/calendar/school_calendar.json"_qs);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(SchoolCalendar::parse(parseJson(file.readAll())));
}

// The published calendar over the packaged one, from the content server's feed.
class SchoolCalendarFeedTest : public SchoolCalendarControllerTest {
protected:
    // client takes its address from server, and controller points to client, so they are declared
    // in this order and destroyed in reverse.
    test::FeedServer server;
    HttpFeedClient client{server.root(), dir.path(u"feeds"_qs), test::directClient};
    SchoolCalendarController controller{&root, nullptr, &client};

    // Call it only after a load: before the first one calendar() holds nothing, and it is
    // dereferenced here without a check.
    QStringList ids() const
    {
        QStringList found;
        for (const SchoolEvent& event : controller.calendar()->events())
            found << event.id;
        return found;
    }
    // A running number is added to the id, so calendarJson("published") holds "published0", and a
    // list of 121 events has no duplicates.
    static QByteArray calendarJson(const QString& id, int events = 1)
    {
        Json list = Json::array();
        for (int i = 0; i < events; ++i)
            list.push_back(Json{{"id", (id + QString::number(i)).toStdString()}, {"start", "2025-08-24"}, {"names", {{"ar", "بداية"}}}});
        return jsonBytes(Json{{"events", list}});
    }
};

TEST_F(SchoolCalendarFeedTest, APublishedCalendarReplacesThePackagedOneAndOneWithoutACalendarBringsItBack)
{
    writePackaged(calendarJson(u"packaged"_qs));
    // The first item is no object and the second has only an event without start or names, so both
    // are passed over for the third.
    server.publish("school_calendar", "[7,{\"events\":[{\"id\":\"bad\"}]}," + calendarJson(u"published"_qs) + "]");
    QSignalSpy changes(&controller, &Observable::changed);
    test::wait(controller.load());
    EXPECT_EQ(ids(), QStringList{u"published0"_qs}) << "the first item that is a calendar";
    EXPECT_EQ(changes.size(), 2) << "the packaged calendar, then the fresh one";

    // 121 events make no calendar: the snapshot has none, so the packaged one shows again.
    server.publish("school_calendar", "[" + calendarJson(u"e"_qs, 121) + "]");
    test::wait(controller.load());
    EXPECT_EQ(ids(), QStringList{u"packaged0"_qs});
    // The first load had no kept copy yet and told the listeners twice. The second tells them
    // three times, which makes 2 + 3 = 5.
    EXPECT_EQ(changes.size(), 5) << "held, kept and fresh copies each tell the listeners";
}

TEST_F(SchoolCalendarFeedTest, OfflineTheKeptPublishedCopyIsShown)
{
    writePackaged(calendarJson(u"packaged"_qs));
    // Written by hand into the directory given to client, in the form in which it keeps a feed, so
    // that no earlier online load is needed.
    dir.write(u"feeds/school_calendar.json"_qs,
              R"({"version":1,"feed":"school_calendar","generatedAt":"2026-03-01","items":[)" + calendarJson(u"kept"_qs) + "]}");
    server.http().stop();
    test::wait(controller.load());
    EXPECT_EQ(ids(), QStringList{u"kept0"_qs});
}

} // namespace
} // namespace zorva
