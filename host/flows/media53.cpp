// The media hub as a user meets it: Media from home, then the lectures from the
// hub, listed from a feed served on loopback and grouped by speaker, and back.

#include "flows/flow_support.h"

#include "content/feeds/feed_client.h"
#include "features/media/feed_state_view.h"
#include "features/media/lectures_screen.h"
#include "features/media/media_hub_screen.h"
#include "features/media/video_card.h"
#include "support/http_test_server.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_navigator.h"

#include <QTemporaryDir>
#include <QTest>

using namespace zorva;

namespace {

// Builds the feed body: three items shared by two speakers, which gives the flow both a card count
// and a speaker choice to check.
QByteArray media53Feed()
{
    // Neutral stand-in titles: the real lectures come from the makers' server.
    Json items = Json::array();
    const char* speakers[] = {"Speaker A", "Speaker B", "Speaker A"};
    // `order` falls while the titles count up: the first item is "Lecture 1" with order 10, the
    // last "Lecture 3" with order 8. Ten letters and a digit give each youtubeId the eleven
    // characters of a real one.
    for (int i = 0; i < 3; ++i)
        items.push_back({{"id", "l" + std::to_string(i)},
                         {"order", 10 - i},
                         {"titleAr", "Lecture " + std::to_string(i + 1)},
                         {"speakerAr", speakers[i]},
                         {"youtubeId", "abcdefghij" + std::to_string(i)},
                         {"duration", "30:0" + std::to_string(i)}});
    return jsonBytes(Json{{"version", 1}, {"feed", "lectures"}, {"generatedAt", "2026-03-01T09:05:00Z"}, {"items", items}});
}

// The server, the folder and the feed client live on this function's stack. Each return after the
// client is installed must therefore uninstall it first, or FeedClient would keep a pointer to a
// destroyed object.
void media53()
{
    flow::waitForHome();
    zorva::test::HttpTestServer server;
    server.route("/feeds/lectures.json",
                 [](const zorva::test::HttpRequest&) { return zorva::test::HttpResponse::json(media53Feed()); });
    QTemporaryDir kept;
    // Declared after the server and the folder, so it is destroyed before them.
    HttpFeedClient client(server.url(QStringLiteral("/")), kept.path(), &zorva::test::directClient);
    // Installed before the hub opens, so that a fetch made as a screen is built already goes to
    // the loopback server.
    FeedClient::installInstance(&client);

    auto* hub = flow::openFromHome<MediaHubScreen>(u"media"_qs);
    flow::check(hub != nullptr, u"Media opens the media hub from home"_qs);
    if (!hub) {
        FeedClient::installInstance(nullptr);
        return flow::quitFromTheMenu();
    }
    flow::settle();
    // The empty test comes first because front() needs at least one tile.
    flow::check(!hub->tiles().isEmpty() && hub->tiles().front()->objectName() == u"mediaHubLectures",
                u"the hub's first tile opens the lectures"_qs);
    flow::picture(u"hub"_qs);

    QTest::mouseClick(hub->tiles().front()->tapArea(), Qt::LeftButton);
    LecturesScreen* lectures = nullptr;
    flow::waitFor([&] {
        ZorvaNavigator* navigator = flow::homeNavigator();
        return (lectures = navigator ? qobject_cast<LecturesScreen*>(navigator->top()) : nullptr) != nullptr;
    });
    flow::check(lectures != nullptr, u"the lectures screen opens from the hub"_qs);
    if (lectures) {
        flow::check(flow::waitFor([&] { return lectures->stateView()->state().kind == FeedViewKind::list; }),
                    u"the lectures feed is listed"_qs);
        flow::settle();
        int cards = 0;
        // Hidden cards are not counted; a visible one adds 1.
        for (auto* card : lectures->findChildren<VideoCard*>(u"lectureCard"_qs))
            cards += card->isVisible();
        flow::check(cards == 3, u"three lecture cards"_qs);
        // Speaker A has two of the three lectures, so the list holds two names.
        flow::check(lectures->speakerChoice() != nullptr, u"two speakers offer the speaker choice"_qs);
        // Counts requests since the server started, so a fetch by the hub followed by another from
        // the lectures screen would fail here.
        flow::check(server.requestCount("/feeds/lectures.json") == 1, u"the feed was fetched once"_qs);
        flow::picture(u"lectures"_qs);
        flow::click(flow::shownButton(lectures, u"pageBack"_qs), u"the lectures' back button"_qs);
        flow::check(flow::waitFor([&] { return flow::homeNavigator()->top() == hub; }), u"back goes to the hub"_qs);
    }
    flow::click(flow::shownButton(hub, u"pageBack"_qs), u"the hub's back button"_qs);
    flow::check(flow::waitFor([&] { return flow::homeNavigator()->depth() == 1; }), u"back closes the hub"_qs);
    // Both pages have been closed by now, and the client still exists.
    FeedClient::installInstance(nullptr);
    flow::quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("media53", media53);
