// The courses board from the home screen over a loopback content server, in
// Arabic and English, and the donation banner under the home services.

#include "flows/flow_support.h"

#include "base/async.h"
#include "content/feeds/feed_client.h"
#include "features/donation/donation_card.h"
#include "features/manabir/manabir_screen.h"
#include "features/tasbih/screens/tasbih_screen.h"
#include "features/media/feed_state_view.h"
#include "services/app_settings.h"
#include "support/http_test_server.h"
#include "utils/json.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_navigator.h"

#include <QScrollArea>
#include <QTemporaryDir>

#include <memory>

namespace feeds96_flow {

using namespace zorva;

namespace {

// Two courses, one live lesson and one notice: feeds96Board(language) counts on that split, with
// two cards on the first shelf and n1 alone on the third.
QByteArray feeds96Board()
{
    // Two hours ahead of now, 7200 seconds, so that the lesson is still to come whenever the flow
    // runs.
    const QDateTime soon = QDateTime::currentDateTimeUtc().addSecs(2 * 3600);
    Json items = Json::array({
        Json{{"id", "c1"}, {"kind", "course"}, {"title", "Placeholder course one"}, {"url", "https://courses.example/c1"},
             {"presenter", "Presenter A"}},
        Json{{"id", "c2"}, {"kind", "course"}, {"title", "Placeholder course two"}, {"url", "https://www.youtube.com/watch?v=x"}},
        Json{{"id", "l1"}, {"kind", "live"}, {"title", "Placeholder live lesson"}, {"url", "https://live.example/l1"},
             {"startsAt", soon.toString(Qt::ISODate).toStdString()}},
        Json{{"id", "n1"}, {"kind", "notice"}, {"title", "Placeholder announcement"}, {"url", "https://courses.example/n1"},
             {"body", "Placeholder text of the announcement."}, {"linkKind", "register"}},
    });
    return jsonBytes(Json{{"version", 1}, {"feed", "manabir"}, {"generatedAt", "2026-03-01T09:00:00Z"}, {"items", items}});
}

// Walks the board that the overload above describes. It is opened from home and left by its own
// back button, so feeds96Banner can look for the banner on the home screen right after.
void feeds96Board(const QString& language)
{
    auto* board = flow::openFromHome<ManabirScreen>(u"manabir_alilm"_qs);
    flow::check(board != nullptr, QStringLiteral("the courses board opens from home (%1)").arg(language));
    if (!board)
        return;
    flow::check(flow::waitFor([&] { return board->stateView()->state().kind == FeedViewKind::list; }),
                u"the board's feed is listed"_qs);
    flow::settle();
    flow::check(board->shownShelf() == ManabirKind::course && board->cardIds().size() == 2, u"two courses on the first shelf"_qs);
    flow::picture(u"board-courses-"_qs + language);
    // Segments count from 0, so this is the third.
    flow::click(board->shelves()->segment(2), u"the announcements shelf"_qs);
    flow::settle();
    flow::check(board->cardIds() == QStringList{u"n1"_qs}, u"the announcement is shown"_qs);
    flow::picture(u"board-notices-"_qs + language);
    flow::click(flow::shownButton(board, u"pageBack"_qs), u"the board's back button"_qs);
    flow::check(flow::waitFor([&] { return flow::homeNavigator()->depth() == 1; }), u"back goes home"_qs);
}

void feeds96Banner(const QString& language)
{
    auto* banner = flow::visibleWidget<DonationCard>();
    flow::check(banner != nullptr, u"the donation banner is under the services"_qs);
    if (!banner)
        return;
    // A widget scrolled out of sight still counts as visible, so the picture could miss the
    // banner. The walk goes up past the viewport, which lies between the content and its
    // QScrollArea, and stops at the nearest area.
    for (QWidget* up = banner->parentWidget(); up; up = up->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
            scroll->ensureWidgetVisible(banner);
            break;
        }
    flow::settle();
    flow::picture(u"home-donation-"_qs + language);
}

// The donation feed: no campaign, or one with a manual figure of `collected` against 10,000.
QByteArray feeds96Donation(std::optional<qint64> collected)
{
    Json items = Json::array();
    // Tests whether a figure is given, not its value: 0 would still serve a campaign, with nothing
    // collected.
    if (collected)
        items.push_back(Json{{"url", "https://donate.example/c/1"},
                             {"progress", {{"target", 10000}, {"collected", *collected}, {"manual", true}}}});
    return jsonBytes(Json{{"version", 1}, {"feed", "donation"}, {"generatedAt", "2026-03-01T09:00:00Z"}, {"items", items}});
}

// The compact row under the tasbih counter in its three states: the card's own words
// with no campaign, the remaining amount, and the campaign complete.
void feeds96DonationRow(const QString& language, DonationCampaignStore& store, QByteArray& served)
{
    auto* tasbih = flow::openFromHome<TasbihScreen>(u"rosary"_qs);
    flow::check(tasbih != nullptr, u"the tasbih counter opens from home"_qs);
    if (!tasbih)
        return;
    // Searched under the counter's page, because the home banner is a DonationCard too.
    auto* row = tasbih->findChild<DonationCard*>();
    flow::check(row && row->isCompact() && flow::waitFor([&] { return row->isVisible(); }),
                u"the compact donation row is under the counter"_qs);
    if (!row)
        return;
    struct State {
        const char* name;
        std::optional<qint64> collected;
        const char* english;
        const char* arabic;
    };
    // The expected texts follow from the target of 10,000: 2,500 collected leaves 7,500, and
    // 12,000 is past it, so the campaign is complete.
    const State states[] = {
        {"empty", std::nullopt, "Give a little, and the reward is yours", "تبرّع مع إحسان"},
        {"progress", 2500, "Remaining: 7,500 SAR", "المتبقّي: 7,500 ر.س"},
        {"complete", 12000, "The campaign is complete — may Allah reward you", "اكتملت الحملة، جزاكم الله خيرًا"},
    };
    for (const State& state : states) {
        // A check still under way (the row's own, or the last state's) has read the
        // feed as it was: a check asked now would join it and never see the new one.
        flow::check(flow::waitFor([&] { return !store.isChecking(); }), u"no donation check is under way"_qs);
        // This is the array the loopback route answers from, so it must change before the check is
        // started.
        served = feeds96Donation(state.collected);
        fireAndForget(store.checkForUpdate(), u"flow donation check"_qs);
        const QString expected = QString::fromUtf8(language == u"en" ? state.english : state.arabic);
        // The row is rebuilt on the store's notice: look it up again each time.
        flow::check(flow::waitFor([&] {
                        // A null here only means another try. The text alone is not enough: the
                        // complete flag must agree, false for no campaign (taken as 0) and for
                        // 2,500, true for 12,000.
                        auto* shown = tasbih->findChild<DonationCard*>();
                        return shown && shown->texts().contains(expected)
                               && shown->isComplete() == (state.collected.value_or(0) >= 10000);
                    }),
                    u"the row shows "_qs + expected);
        flow::settle();
        flow::picture(u"tasbih-donation-"_qs + QLatin1String(state.name) + u'-' + language);
    }
    flow::click(flow::shownButton(tasbih, u"pageBack"_qs), u"the counter's back button"_qs);
    flow::check(flow::waitFor([&] { return flow::homeNavigator()->depth() == 1; }), u"back goes home"_qs);
}

void feeds96()
{
    flow::waitForHome();
    // The locals are declared in order of use: the client is given the server's address and the
    // folder, and the store is given the client. They are destroyed in reverse order, so each
    // outlives what was built on it.
    zorva::test::HttpTestServer server;
    const QByteArray board = feeds96Board();
    server.route("/feeds/manabir.json", [board](const zorva::test::HttpRequest&) { return zorva::test::HttpResponse::json(board); });
    QTemporaryDir kept;
    HttpFeedClient client(server.url(QStringLiteral("/")), kept.path(), &zorva::test::directClient);
    // Must be in place before the board opens, so that its feed comes from the loopback server.
    FeedClient::installInstance(&client);
    // A store over the loopback feed for the screens opened from here on.
    auto donationFeed = std::make_shared<QByteArray>(feeds96Donation(std::nullopt));
    // The lambda reads the array at each request, so what feeds96DonationRow assigns is what the
    // next check gets; the shared pointer keeps the array alive for as long as the route holds it.
    server.route("/feeds/donation.json",
                 [donationFeed](const zorva::test::HttpRequest&) { return zorva::test::HttpResponse::json(*donationFeed); });
    DonationCampaignStore donations(client, {u"donate.example"_qs});
    DonationCampaignStore::installInstance(&donations);

    feeds96Board(u"ar"_qs);
    feeds96Banner(u"ar"_qs);
    feeds96DonationRow(u"ar"_qs, donations, *donationFeed);
    // The change is started without waiting and then awaited through languageCode(); the longer
    // settle gives the home screen time to redraw in English.
    fireAndForget(AppSettings::instance().setLocale(QLocale(u"en"_qs)), u"flow english"_qs);
    flow::check(flow::waitFor([] { return AppSettings::instance().languageCode() == u"en"; }), u"the interface is English"_qs);
    flow::settle(600);
    feeds96Board(u"en"_qs);
    feeds96Banner(u"en"_qs);
    feeds96DonationRow(u"en"_qs, donations, *donationFeed);
    // The installed instances are locals of this function, so they are withdrawn while both still
    // exist, the store first because it was built on the client.
    DonationCampaignStore::installInstance(nullptr);
    FeedClient::installInstance(nullptr);
    flow::quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("feeds96", feeds96);

} // namespace feeds96_flow
