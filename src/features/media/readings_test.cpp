/*
 * Checks how readings are parsed and sorted, then drives a whole ReadingsScreen by clicks and the
 * Space key. The feed comes from a local HTTP server, while the stream side is steered by fields
 * of the shared rig: the addresses in "starting" start, "opened" and "seeks" record what the
 * player asked for, and "holdProbe" with "probeGate" keeps a connection pending. The long screen
 * test is one sequence, in which each step relies on the reading, the row states and the opened
 * addresses left by the step before.
 */
#include "features/media/readings_screen.h"
#include "features/media/media_stream_rig_test.h"

#include "features/listening/audio_seek_bar.h"
#include "features/media/feed_state_view.h"
#include "l10n/app_localizations.h"
#include "support/http_test_server.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "support/window_screen_test.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_text.h"

#include <QKeyEvent>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace zorva {
namespace {

// "fallbackUrl" is left out altogether when no fallback is given, so such a reading has a single
// source to try.
Json readingJson(const char* id, int order, const char* audio, const char* fallback = nullptr)
{
    Json item = {{"id", id}, {"order", order}, {"title", std::string("Reading ") + id}, {"audioUrl", audio}};
    if (fallback)
        item["fallbackUrl"] = fallback;
    return item;
}

// Covers the lenient and the strict side of parsing: texts are trimmed and an order of 7.8 becomes
// 7, while a reading that lacks a required field is dropped whole.
TEST(ReadingsFeed, ItemsReadWithTheirAddressesAndSortHighestOrderFirst)
{
    const auto read = [](const char* text) { return Reading::fromJson(Json::parse(text)); };
    const std::optional<Reading> both =
        read(R"({"id":"a","title":" T ","order":7.8,"reciter":" R ","audioUrl":"https://a.example/1.mp3","fallbackUrl":"https://b.example/1.mp3"})");
    ASSERT_TRUE(both);
    EXPECT_EQ(both->order, 7);
    EXPECT_EQ(both->title, u"T");
    EXPECT_EQ(both->reciter, u"R");
    EXPECT_EQ(both->sources, (QList<QUrl>{QUrl(u"https://a.example/1.mp3"_qs), QUrl(u"https://b.example/1.mp3"_qs)}));
    EXPECT_EQ(read(R"({"id":"a","title":"T","audioUrl":"https://a.example/1.mp3","fallbackUrl":"http://b.example/1.mp3"})")->sources.size(), 1)
        << "a fallback that is not https is ignored";
    // A numeric string is not converted: the order falls back to 0 and the reading is kept.
    EXPECT_EQ(read(R"({"id":"a","title":"T","order":"9","audioUrl":"https://a.example/1.mp3"})")->order, 0);
    // The four refusals are an audio address without https, an id that is blank once trimmed, a
    // missing title, and an https address with no host.
    EXPECT_FALSE(read(R"({"id":"a","title":"T","audioUrl":"http://a.example/1.mp3"})"));
    EXPECT_FALSE(read(R"({"id":" ","title":"T","audioUrl":"https://a.example/1.mp3"})"));
    EXPECT_FALSE(read(R"({"id":"a","audioUrl":"https://a.example/1.mp3"})"));
    EXPECT_FALSE(read(R"({"id":"a","title":"T","audioUrl":"https:///1.mp3"})"));

    // "z" and "w" share order 7 and are fed in that order, so the expected y, z, w, x also proves
    // that the sort is stable.
    std::vector<Reading> items;
    for (const auto& [id, order] : std::vector<std::pair<const char*, int>>{{"x", 3}, {"y", 10}, {"z", 7}, {"w", 7}})
        items.push_back(*Reading::fromJson(readingJson(id, order, "https://a.example/1.mp3")));
    QStringList ids;
    for (const Reading& reading : sortedReadings(items))
        ids.append(reading.id);
    EXPECT_EQ(ids, (QStringList{u"y"_qs, u"z"_qs, u"w"_qs, u"x"_qs}));
}

class ReadingsScreenTest : public test::WindowScreenTest, public test::MediaStreamRig {
protected:
    void SetUp() override
    {
        WindowScreenTest::SetUp();
        // The addresses x.mp3 and a.mp3 are absent on purpose: the first forces a fallback and the
        // second a failed reading.
        starting = {QUrl(u"https://a.example/b.mp3"_qs), QUrl(u"https://a.example/c.mp3"_qs)};
        duration = 300000ms;
        install();
    }
    void TearDown() override
    {
        // The window goes first, so the screen and its player are torn down and pending work has
        // run while the rig is still installed.
        window.reset();
        test::settle();
        restore();
        WindowScreenTest::TearDown();
    }
    bool waitStatus(ReadingsScreen* screen, StreamStatus status)
    {
        // Runs the event loop until the status is reached and returns false on timeout, so callers
        // assert on the result.
        return QTest::qWaitFor([&] { return screen->player().status() == status; });
    }
    void space(ReadingsScreen* screen)
    {
        // The key goes straight to the screen, so the test does not depend on which widget has the
        // focus.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(screen, &press);
        test::settle();
    }
};

TEST_P(ReadingsScreenTest, ReadingsPlayOneAtATimeWithTheirStateInTheRowAndTheBar)
{
    test::TempDir dir;
    test::HttpTestServer server;
    // The feed order a, b, c has orders 3, 10, 7, so rows 0, 1 and 2 show b, c and a. The row
    // numbers below refer to that.
    std::vector<Json> items{readingJson("a", 3, "https://a.example/a.mp3"),
                            readingJson("b", 10, "https://a.example/x.mp3", "https://a.example/b.mp3"),
                            readingJson("c", 7, "https://a.example/c.mp3")};
    items[1]["reciter"] = "R";
    server.route("/feeds/readings.json", [&items](const test::HttpRequest&) {
        return test::HttpResponse::json(
            jsonBytes(Json{{"version", 1}, {"feed", "readings"}, {"generatedAt", "2026-03-01T09:05:00Z"}, {"items", items}}));
    });
    HttpFeedClient client(server.url(QStringLiteral("/")), dir.path(QStringLiteral("feeds")), test::directClient);
    auto* screen = new ReadingsScreen(client);
    showInWindow(screen, {}, QSize(900, 700));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->feed().last().has_value(); }));
    test::settle();
    // These row pointers are used to the end of the test, so the list must not be rebuilt in
    // between.
    QList<ReadingRow*> rows = screen->rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0]->reading().id, u"b") << "order 10, 7, 3";
    EXPECT_EQ(rows[1]->reading().id, u"c");
    EXPECT_EQ(rows[2]->reading().id, u"a");
    EXPECT_EQ(rows[0]->secondText()->text(), u"R");
    EXPECT_FALSE(screen->bar()->isVisible());
    space(screen);
    EXPECT_EQ(screen->current(), std::nullopt) << "Space with no current reading does nothing";
    EXPECT_TRUE(opened.isEmpty());

    // The first address does not start: the fallback does.
    rows[0]->click();
    ASSERT_TRUE(waitStatus(screen, StreamStatus::playing));
    test::settle();
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(u"https://a.example/x.mp3"_qs), QUrl(u"https://a.example/b.mp3"_qs)}));
    EXPECT_EQ(rows[0]->status(), StreamStatus::playing);
    EXPECT_EQ(rows[1]->status(), StreamStatus::idle);
    EXPECT_EQ(rows[0]->button()->toolTip(), en("Pause", "إيقاف مؤقّت"));
    ASSERT_TRUE(screen->bar()->isVisible());
    EXPECT_EQ(screen->bar()->titleText()->text(), u"Reading b");
    EXPECT_EQ(screen->bar()->toggleButton()->toolTip(), en("Pause  (Space)", "إيقاف مؤقّت  (المسافة)"));
    shootBothThemes(QStringLiteral("readings_playing"));

    // Dragging the slider to 2:30 seeks to 150000 ms on release.
    screen->bar()->seekBar()->dragTo(150000ms);
    // One entry in "seeks" shows that the drag itself sent nothing to the player; 150000 ms is
    // half of the 300000 ms set up.
    screen->bar()->seekBar()->releaseDrag();
    test::settle();
    EXPECT_EQ(seeks, QList<qint64>{150000});

    rows[0]->click();
    ASSERT_TRUE(waitStatus(screen, StreamStatus::paused));
    EXPECT_TRUE(screen->bar()->isVisible());
    EXPECT_EQ(screen->bar()->toggleButton()->toolTip(), en("Play  (Space)", "تشغيل  (المسافة)"));
    space(screen);
    ASSERT_TRUE(waitStatus(screen, StreamStatus::playing)) << "Space resumes the paused reading";
    EXPECT_EQ(opened.size(), 2) << "resumed, not connected again";

    // Another reading replaces it; its single address fails.
    starting.clear();
    rows[2]->click();
    ASSERT_TRUE(waitStatus(screen, StreamStatus::failed));
    test::settle();
    EXPECT_EQ(opened.last(), QUrl(u"https://a.example/a.mp3"_qs));
    EXPECT_EQ(rows[0]->status(), StreamStatus::idle);
    EXPECT_EQ(rows[2]->status(), StreamStatus::failed);
    EXPECT_EQ(rows[2]->secondText()->text(),
              en("This recitation couldn't be played. Try again in a moment.", "تعذّر تشغيل هذه القراءة. أعد المحاولة بعد قليل."));
    EXPECT_EQ(rows[2]->button()->toolTip(), en("Try again", "إعادة المحاولة"));
    // The bar hides on failure, but the reading stays current, which is what lets Space retry it
    // below.
    EXPECT_FALSE(screen->bar()->isVisible());
    shoot(QStringLiteral("readings_failed"));
    // Reading "a" has one address, so a retry must add exactly one entry to "opened".
    const int before = int(opened.size());
    starting = {QUrl(u"https://a.example/a.mp3"_qs)};
    space(screen);
    ASSERT_TRUE(waitStatus(screen, StreamStatus::playing)) << "Space retries the failed reading";
    EXPECT_EQ(opened.size(), before + 1);

    // Pressing a reading while it connects stops it; pressing again connects anew.
    holdProbe = true;
    rows[1]->click();
    // With the probe held, the connecting state lasts long enough to check the row's texts.
    ASSERT_TRUE(waitStatus(screen, StreamStatus::connecting));
    test::settle();
    EXPECT_EQ(rows[1]->secondText()->text(), en("Connecting…", "جارٍ الاتصال…"));
    EXPECT_EQ(rows[1]->button()->toolTip(), en("Stop", "إيقاف"));
    rows[1]->click();
    // Idle has to be reached while the probe is still held, so stopping does not wait for the
    // connection to answer.
    ASSERT_TRUE(waitStatus(screen, StreamStatus::idle));
    // Lets the abandoned attempt run out before the next click, so its late answer cannot be mixed
    // up with the new connection.
    probeGate.open();
    test::settle();
    holdProbe = false;
    starting = {QUrl(u"https://a.example/c.mp3"_qs)};
    rows[1]->click();
    ASSERT_TRUE(waitStatus(screen, StreamStatus::playing));
    EXPECT_EQ(opened.last(), QUrl(u"https://a.example/c.mp3"_qs));
}

TEST_P(ReadingsScreenTest, WithoutAServerTheReadingsSayNoneIsSet)
{
    test::TempDir dir;
    HttpFeedClient client(QUrl(), dir.path(QStringLiteral("feeds")), test::directClient);
    auto* screen = new ReadingsScreen(client);
    showInWindow(screen, {}, QSize(800, 600));
    // The feed reports a result even with an empty server address, so the same wait works here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->feed().last().has_value(); }));
    test::settle();
    EXPECT_EQ(screen->stateView()->state().kind, FeedViewKind::noServer);
    EXPECT_FALSE(screen->bar()->isVisible());
    shootBothThemes(QStringLiteral("readings_no_server"));
}

ZORVA_IN_BOTH_DIRECTIONS(ReadingsScreenTest);

} // namespace
} // namespace zorva
