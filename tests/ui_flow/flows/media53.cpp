// The media hub as a user meets it: Media from home, then the lectures, the two
// mosques' lessons and the assorted recitations from the hub, each listed from a
// feed served on loopback, and back; then the imams' schedule from home, in
// Arabic and again in English.

#include "flows/flow_support.h"

#include "content/feeds/feed_client.h"
#include "services/app_settings.h"
#include "base/async.h"
#include "features/media/feed_state_view.h"
#include "features/media/haramain_screens.h"
#include "features/media/readings_screen.h"
#include "features/media/lectures_screen.h"
#include "features/media/media_hub_screen.h"
#include "features/media/video_card.h"
#include "support/http_test_server.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_navigator.h"

#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>

namespace media53_flow {

using namespace zorva;

namespace {

// Three lectures by two speakers. The flow counts the cards and expects a speaker choice, so the
// number of items and the number of different names both matter.
QByteArray media53Feed()
{
    // Neutral stand-in titles: the real lectures come from the makers' server.
    Json items = Json::array();
    const char* speakers[] = {"Speaker A", "Speaker B", "Speaker A"};
    // Ten letters and one digit make eleven characters, the length of a YouTube id. The index has
    // to stay a single digit for that, and for the durations, to hold.
    for (int i = 0; i < 3; ++i)
        items.push_back({{"id", "l" + std::to_string(i)},
                         {"order", 10 - i},
                         {"titleAr", "Lecture " + std::to_string(i + 1)},
                         {"speakerAr", speakers[i]},
                         {"youtubeId", "abcdefghij" + std::to_string(i)},
                         {"duration", "30:0" + std::to_string(i)}});
    return jsonBytes(Json{{"version", 1}, {"feed", "lectures"}, {"generatedAt", "2026-03-01T09:05:00Z"}, {"items", items}});
}

// Stand-in names and titles: the real schedule and talks come from the makers' server.
QByteArray media53Lessons()
{
    Json items = Json::array();
    // Read together with the mosques below: Makkah has fiqh, quran and fiqh, which is two subjects
    // in three talks, and hajj belongs to Madinah alone. A subject choice that ignored the mosque
    // would therefore show one entry too many.
    const char* subjects[] = {"fiqh", "quran", "fiqh", "hajj"};
    const char* mosques[] = {"makkah", "makkah", "makkah", "madinah"};
    // The index also makes the day of the start time, from 2026-03-01 to 2026-03-04. The leading
    // zero is part of the text, so this works for at most nine items.
    for (int i = 0; i < 4; ++i)
        items.push_back({{"youtubeId", "abcdefghij" + std::to_string(i)},
                         {"title", "Talk " + std::to_string(i + 1)},
                         {"mosque", mosques[i]},
                         {"kind", i == 1 ? "lecture" : "lesson"},
                         {"lecturer", "Speaker " + std::to_string(i % 2 + 1)},
                         {"subject", subjects[i]},
                         {"startsAt", "2026-03-0" + std::to_string(i + 1) + "T18:00:00Z"}});
    return jsonBytes(Json{{"version", 1}, {"feed", "haramain_lessons"}, {"generatedAt", "2026-03-01T09:05:00Z"}, {"items", items}});
}

QByteArray media53Readings()
{
    Json items = Json::array();
    // The flow only counts the listed rows and never plays one, so nothing needs to answer at the
    // audio links.
    for (int i = 0; i < 3; ++i)
        items.push_back({{"id", "r" + std::to_string(i)},
                         {"order", i},
                         {"title", "Recitation " + std::to_string(i + 1)},
                         {"reciter", "Reciter " + std::to_string(i + 1)},
                         {"audioUrl", "https://127.0.0.1:9/r" + std::to_string(i) + ".mp3"}});
    return jsonBytes(Json{{"version", 1}, {"feed", "readings"}, {"generatedAt", "2026-03-01T09:05:00Z"}, {"items", items}});
}

// Today and tomorrow in Makkah, as the screen works them out from the computer's clock.
QByteArray media53Imams()
{
    // Read once, so that both days are counted from the same moment even if midnight passes while
    // the feed is built.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Json items = Json::array();
    for (int d = 0; d < 2; ++d) {
        // The date is taken after the change to Makkah's time. At 22:30 UTC on 1 March it is
        // already 01:30 on 2 March there, so the first day of the feed is the 2nd.
        const QDate day = atMakkah(now.addDays(d)).date();
        const QDateTime midnight(day, QTime(0, 0), Qt::UTC); // Makkah's calendar day, read as UTC
        Json rows = Json::array();
        // Minutes after midnight in Makkah: dhuhr at 12:20 is 12 * 60 + 20 = 740.
        const std::pair<const char*, int> prayers[] = {{"fajr", 5 * 60}, {"dhuhr", 12 * 60 + 20}, {"asr", 15 * 60 + 40},
                                                       {"maghrib", 18 * 60 + 10}, {"isha", 19 * 60 + 40}};
        for (const auto& prayer : prayers) {
            // Makkah is three hours ahead of UTC all year, so three hours are taken off. Asr at
            // 15:40 is 940 minutes or 56400 seconds; less 10800 that leaves 45600, which is 12:40
            // UTC.
            const QDateTime at = midnight.addSecs(qint64(prayer.second) * 60 - 3 * 3600);
            rows.push_back({{"prayer", prayer.first},
                            {"at", at.toString(Qt::ISODate).toStdString()},
                            {"imam", {{"ar", "Imam A"}, {"en", "Imam A"}}},
                            {"muezzin", {{"ar", "Muezzin B"}}}});
        }
        // The day's key is made by the application's own haramainDayKey, not by a date format
        // repeated here.
        items.push_back({{"mosque", "makkah"}, {"date", haramainDayKey(day).toStdString()}, {"rows", rows}});
    }
    return jsonBytes(Json{{"version", 1}, {"feed", "haramain_imams"}, {"generatedAt", "2026-03-01T09:05:00Z"}, {"items", items}});
}

// The imams' schedule from home: today's prayers listed, then back home.
void media53Imams(const QString& language)
{
    // Starts from home and has to end there, because it is run twice. The language only goes into
    // the names of the check and the picture; switching the interface is left to the caller.
    auto* imams = flow::openFromHome<HaramainImamsScreen>(u"haramain_imams"_qs);
    flow::check(imams != nullptr, QStringLiteral("Haramain Imams opens its screen from home (%1)").arg(language));
    if (!imams)
        return;
    // The feed holds ten rows, five for each of two days. Five on the page means that only one day
    // is shown at a time.
    flow::check(flow::waitFor([&] { return imams->rows().size() == 5; }), u"today's five prayers are listed"_qs);
    flow::check(imams->dayChoice() != nullptr, u"two announced days offer the day choice"_qs);
    flow::settle();
    flow::picture(u"imams-"_qs + language);
    flow::click(flow::shownButton(imams, u"pageBack"_qs), u"the imams' back button"_qs);
    // A depth of 1 means that home alone is left on the navigator.
    flow::check(flow::waitFor([&] { return flow::homeNavigator()->depth() == 1; }), u"back goes home"_qs);
}

void media53()
{
    flow::waitForHome();
    zorva::test::HttpTestServer server;
    server.route("/feeds/lectures.json",
                 [](const zorva::test::HttpRequest&) { return zorva::test::HttpResponse::json(media53Feed()); });
    server.route("/feeds/haramain_lessons.json",
                 [](const zorva::test::HttpRequest&) { return zorva::test::HttpResponse::json(media53Lessons()); });
    server.route("/feeds/readings.json",
                 [](const zorva::test::HttpRequest&) { return zorva::test::HttpResponse::json(media53Readings()); });
    // The body is built at each request, so "today" is the day on which the screen fetches the
    // schedule and not the day on which the flow began.
    server.route("/feeds/haramain_imams.json",
                 [](const zorva::test::HttpRequest&) { return zorva::test::HttpResponse::json(media53Imams()); });
    // A fresh folder for what the client keeps, so no feed from an earlier run can be listed in
    // place of the served one.
    QTemporaryDir kept;
    HttpFeedClient client(server.url(QStringLiteral("/")), kept.path(), &zorva::test::directClient);
    // The client is a local object installed by its address. It has to be in place before a media
    // screen asks for a feed, and taken out again on each way out of this function.
    FeedClient::installInstance(&client);

    auto* hub = flow::openFromHome<MediaHubScreen>(u"media"_qs);
    flow::check(hub != nullptr, u"Media opens the media hub from home"_qs);
    if (!hub) {
        FeedClient::installInstance(nullptr);
        return flow::quitFromTheMenu();
    }
    flow::settle();
    // Finds a tile by its object name, which does not change with the language of the interface;
    // null when the hub has no such tile.
    const auto tile = [hub](const QString& name) -> ZorvaActionTile* {
        for (ZorvaActionTile* each : hub->tiles())
            if (each->objectName() == name)
                return each;
        return nullptr;
    };
    // The size is tested first, so the three indexes are valid. Names and order are both checked.
    flow::check(hub->tiles().size() >= 3 && hub->tiles()[0]->objectName() == u"mediaHubHaramain" &&
                    hub->tiles()[1]->objectName() == u"mediaHubLectures" && hub->tiles()[2]->objectName() == u"mediaHubReadings",
                u"the hub's tiles: Haramain Lessons, Zorva Lectures, Assorted Recitations"_qs);
    flow::picture(u"hub"_qs);

    QTest::mouseClick(tile(u"mediaHubLectures"_qs)->tapArea(), Qt::LeftButton);
    LecturesScreen* lectures = nullptr;
    flow::waitFor([&] {
        ZorvaNavigator* navigator = flow::homeNavigator();
        return (lectures = navigator ? qobject_cast<LecturesScreen*>(navigator->top()) : nullptr) != nullptr;
    });
    flow::check(lectures != nullptr, u"the lectures screen opens from the hub"_qs);
    if (lectures) {
        // Waits for the list state itself, so a page that is still loading or shows an error does
        // not pass.
        flow::check(flow::waitFor([&] { return lectures->stateView()->state().kind == FeedViewKind::list; }),
                    u"the lectures feed is listed"_qs);
        flow::settle();
        int cards = 0;
        // findChildren also returns hidden cards. Each visible one adds 1 and each hidden one 0,
        // so the sum is what a user can see.
        for (auto* card : lectures->findChildren<VideoCard*>(u"lectureCard"_qs))
            cards += card->isVisible();
        flow::check(cards == 3, u"three lecture cards"_qs);
        flow::check(lectures->speakerChoice() != nullptr, u"two speakers offer the speaker choice"_qs);
        // Opening the hub and then the lectures must cost one request in all; a second would mean
        // that the feed was loaded twice.
        flow::check(server.requestCount("/feeds/lectures.json") == 1, u"the feed was fetched once"_qs);
        flow::picture(u"lectures"_qs);
        flow::click(flow::shownButton(lectures, u"pageBack"_qs), u"the lectures' back button"_qs);
        // Compares with the very hub opened before, so a second hub put on top would not pass for
        // going back.
        flow::check(flow::waitFor([&] { return flow::homeNavigator()->top() == hub; }), u"back goes to the hub"_qs);
    }

    if (ZorvaActionTile* lessonsTile = tile(u"mediaHubHaramain"_qs)) {
        QTest::mouseClick(lessonsTile->tapArea(), Qt::LeftButton);
        HaramainLessonsScreen* lessons = nullptr;
        flow::waitFor([&] { return (lessons = qobject_cast<HaramainLessonsScreen*>(flow::homeNavigator()->top())) != nullptr; });
        flow::check(lessons != nullptr, u"Haramain Lessons opens from the hub"_qs);
        if (lessons) {
            // Four talks are served and three are expected, so this also shows that the page
            // starts on the Grand Mosque and leaves out the talk from Madinah.
            flow::check(flow::waitFor([&] { return lessons->cards().size() == 3; }),
                        u"the Grand Mosque's three talks are listed"_qs);
            // Three entries: fiqh, quran and the one for all talks. Fiqh comes twice among the
            // three talks but is offered once.
            flow::check(lessons->subjectChoice() != nullptr && lessons->subjectChoice()->count() == 3,
                        u"two subjects and All talks in the subject choice"_qs);
            flow::settle();
            flow::picture(u"haramain-lessons"_qs);
            // Segment 1 is the second mosque. Only the fourth item of the feed belongs to it, so
            // the count falls from three to one.
            flow::click(lessons->mosqueChoice()->segment(1), u"the Prophet's Mosque"_qs);
            flow::check(flow::waitFor([&] { return lessons->cards().size() == 1; }), u"the Prophet's Mosque's talk"_qs);
            flow::click(flow::shownButton(lessons, u"pageBack"_qs), u"the lessons' back button"_qs);
            flow::check(flow::waitFor([&] { return flow::homeNavigator()->top() == hub; }), u"back goes to the hub"_qs);
        }
    }
    if (ZorvaActionTile* readingsTile = tile(u"mediaHubReadings"_qs)) {
        QTest::mouseClick(readingsTile->tapArea(), Qt::LeftButton);
        ReadingsScreen* readings = nullptr;
        flow::waitFor([&] { return (readings = qobject_cast<ReadingsScreen*>(flow::homeNavigator()->top())) != nullptr; });
        flow::check(readings != nullptr, u"Assorted Recitations opens from the hub"_qs);
        if (readings) {
            flow::check(flow::waitFor([&] { return readings->rows().size() == 3; }), u"three recitations are listed"_qs);
            flow::settle();
            flow::picture(u"readings"_qs);
            flow::click(flow::shownButton(readings, u"pageBack"_qs), u"the readings' back button"_qs);
            flow::check(flow::waitFor([&] { return flow::homeNavigator()->top() == hub; }), u"back goes to the hub"_qs);
        }
    }
    flow::click(flow::shownButton(hub, u"pageBack"_qs), u"the hub's back button"_qs);
    flow::check(flow::waitFor([&] { return flow::homeNavigator()->depth() == 1; }), u"back closes the hub"_qs);

    media53Imams(u"ar"_qs);
    // The change of language is started but not waited for here, so the language code is polled
    // below before the schedule is opened again.
    fireAndForget(AppSettings::instance().setLocale(QLocale(u"en"_qs)), u"flow english"_qs);
    flow::check(flow::waitFor([] { return AppSettings::instance().languageCode() == u"en"; }), u"the interface is English"_qs);
    flow::settle(600);
    media53Imams(u"en"_qs);
    // Done before the function returns, since the client is destroyed then and the installed
    // pointer would be left pointing at it.
    FeedClient::installInstance(nullptr);
    flow::quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("media53", media53);

} // namespace media53_flow
