/*
 * Checks which state a media feed shows, how a controller loads it, and what the lectures screen,
 * the video cards and the media hub make of it. Some tests script the answers through a fake
 * client and hold them on a gate to see the state in between; others serve JSON from a loopback
 * server through the real client. A load is started, the event loop runs until it has settled, and
 * then the widgets are read. Localizations, browser opener, download control and reciter tables
 * are shared by the whole process, so tests that change them reset them.
 */
#include "features/media/feed_controller.h"
#include "features/media/feed_state_view.h"
#include "features/media/lectures_screen.h"
#include "features/media/media_hub_screen.h"
#include "features/media/video_card.h"

#include "base/async.h"
#include "content/feeds/dashboard_reciters.h"
#include "content/feeds/feed_client.h"
#include "l10n/app_localizations.h"
#include "support/feed_server.h"
#include "support/scoped_time_zone.h"
#include "support/gate.h"
#include "support/http_test_server.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "support/window_screen_test.h"
#include "widgets/browser_link.h"
#include "widgets/motion.h"
#include "widgets/zorva_animation.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_section_heading.h"
#include "widgets/zorva_text.h"
#include "features/listening/sleep_timer_button.h"
#include "features/content_status/content_ui.h"
#include "mushafcore/reciter_hosts.h"
#include "mushafcore/readers_constants.h"
#include "mushafcore/reciter_artwork.h"
#include "mushafcore/reciter_names.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoroSignal>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>


namespace zorva {
namespace {

// A snapshot made on 1 March 2026 at 09:05 UTC. The banner test shows it in Asia/Riyadh, three
// hours ahead, as 12:05 PM.
FeedSnapshot mediaSnapshot(std::vector<Json> items = {})
{
    return {QDateTime(QDate(2026, 3, 1), QTime(9, 5), Qt::UTC), std::move(items)};
}

// Answers what the test set, holding each answer until the gate opens when asked to.
class ScriptedFeedClient : public FeedClient {
public:
    FeedLoad next = FeedOffline{};
    bool hold = false;
    int calls = 0;
    // Each opening lets the loads waiting at that moment go on. A load started later, with hold
    // still set, waits for the next opening.
    test::Gate gate;

    QCoro::Task<FeedLoad> load(FeedName) override
    {
        ++calls;
        // The answer is copied before the wait. A test may therefore set next for the following
        // load while this one is still held.
        FeedLoad result = next;
        if (hold)
            co_await qCoro(&gate, &test::Gate::opened);
        co_return result;
    }
};

struct MediaTestItem {
    QString id;
    static std::optional<MediaTestItem> fromJson(const Json& item)
    {
        // feed::text gives nothing for a missing id and also for one of blanks alone, as the
        // controller test's third item shows.
        std::optional<QString> id = feed::text(item, "id");
        if (!id)
            return std::nullopt;
        return MediaTestItem{*id};
    }
};

TEST(MediaFeedState, EachResultAndLoadChoosesItsDisplay)
{
    using K = FeedViewKind;
    const FeedLoad fresh = FeedFresh{mediaSnapshot()};
    const FeedLoad kept = FeedCached{mediaSnapshot(), true};
    // In expected, the second value says that the kept-copy banner is shown, true for the kept
    // cases alone, and the third that a retry is offered. A running load turns the third to false.
    struct Case {
        const char* what;
        std::optional<FeedLoad> last;
        bool loading;
        bool items;
        FeedViewState expected;
    };
    // A running load replaces a plain error or the first blank view with progress, but a snapshot
    // already received stays in view, even an empty one: "kept, empty, reloading" is still empty
    // with its banner. A missing server offers no retry, since loading again would not bring one.
    const std::vector<Case> cases{
        {"nothing yet", std::nullopt, false, false, {K::progress, false, false}},
        {"first load running", std::nullopt, true, false, {K::progress, false, false}},
        {"unavailable", FeedUnavailable{}, false, false, {K::unavailable, false, true}},
        {"unavailable, reloading", FeedUnavailable{}, true, false, {K::progress, false, false}},
        {"offline", FeedOffline{}, false, false, {K::offline, false, true}},
        {"offline, reloading", FeedOffline{}, true, false, {K::progress, false, false}},
        {"no server", FeedNoServer{}, false, false, {K::noServer, false, false}},
        {"fresh list", fresh, false, true, {K::list, false, true}},
        {"fresh list, reloading", fresh, true, true, {K::list, false, false}},
        {"fresh, empty", fresh, false, false, {K::empty, false, true}},
        {"kept list", kept, false, true, {K::list, true, true}},
        {"kept list, reloading", kept, true, true, {K::list, true, false}},
        {"kept, empty", kept, false, false, {K::empty, true, true}},
        {"kept, empty, reloading", kept, true, false, {K::empty, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(feedViewState(c.last, c.loading, c.items), c.expected);
    }
}

TEST(MediaFeedController, OneLoadAtATimeAndNothingAfterDisposal)
{
    ScriptedFeedClient client;
    // Of these four items the second has no id and the third a blank one, so two are left, and b
    // moves from place 3 to place 1.
    client.next = FeedFresh{mediaSnapshot({Json::parse(R"({"id":"a"})"), Json::parse(R"({"x":1})"),
                                           Json::parse(R"({"id":"  "})"), Json::parse(R"({"id":"b"})")})};
    client.hold = true;
    FeedController<MediaTestItem> controller(FeedName::lectures, client);
    int notices = 0;
    QObject::connect(&controller, &Observable::changed, [&notices] { ++notices; });
    // load() runs up to the client's wait before it returns, so the count and the flag can be read
    // at once, without the event loop. The second call finds a load running and neither asks the
    // client nor sends a notice.
    fireAndForget(controller.load(), QStringLiteral("first"));
    fireAndForget(controller.load(), QStringLiteral("second"));
    EXPECT_EQ(client.calls, 1);
    EXPECT_TRUE(controller.loading());
    EXPECT_EQ(notices, 1);
    client.gate.open();
    test::settle();
    EXPECT_FALSE(controller.loading());
    EXPECT_EQ(notices, 2);
    ASSERT_EQ(controller.items().size(), 2u) << "items that do not read are dropped";
    EXPECT_EQ(controller.items()[1].id, u"b");

    // The start of the third load is the third notice. dispose() comes while the answer is held,
    // so the offline result finds a closed controller: no fourth notice, and last() keeps the
    // fresh one.
    client.next = FeedOffline{};
    fireAndForget(controller.load(), QStringLiteral("third"));
    controller.dispose();
    client.gate.open();
    test::settle();
    EXPECT_EQ(notices, 3) << "the result after disposal tells nobody";
    EXPECT_TRUE(std::holds_alternative<FeedFresh>(*controller.last())) << "and is dropped";
}

TEST(MediaFeedController, AControllerGoneWhileItsLoadRunsIsLeftAlone)
{
    ScriptedFeedClient client;
    client.hold = true;
    auto controller = std::make_unique<FeedController<MediaTestItem>>(FeedName::lectures, client);
    fireAndForget(controller->load(), QStringLiteral("load"));
    // dispose() and then the destruction both happen while the coroutine waits. Opening the gate
    // resumes it, and it must end without touching the freed object; a crash here, not the count
    // below, is the failure to look for.
    controller->dispose();
    controller.reset();
    client.gate.open();
    test::settle();
    EXPECT_EQ(client.calls, 1);
}

// Pins the zone, since the banner shows local time and would otherwise differ from machine to
// machine. The Arabic localizations are installed again afterwards because the test switches a
// setting shared by the process.
class KeptCopyTimeZone : public ::testing::Test {
protected:
    void TearDown() override { installAppLocalizations(QLocale(QStringLiteral("ar"))); }
    test::ScopedTimeZone m_zone{"Asia/Riyadh"};
};

TEST_F(KeptCopyTimeZone, TheBannerNamesTheLocalDateAndTime)
{
    // The second value says why the copy is shown: false for a refresh that failed, true for no
    // connection. It picks the first half of the sentence.
    const FeedCached stale{mediaSnapshot(), false};
    const FeedCached offline{mediaSnapshot(), true};
    installAppLocalizations(QLocale(QStringLiteral("en")));
    EXPECT_EQ(KeptCopyNotice(stale, nullptr).text()->text(),
              u"Couldn't refresh — this is the last copy saved on this computer, from Mar 1, 2026 12:05 PM.");
    EXPECT_EQ(KeptCopyNotice(offline, nullptr).text()->text(),
              u"You're offline — this is the last copy saved on this computer, from Mar 1, 2026 12:05 PM.");
    installAppLocalizations(QLocale(QStringLiteral("ar")));
    // The notice is a temporary that ends with this statement, so the text is copied out and the
    // pointer to its label is not kept.
    const QString arabic = KeptCopyNotice(offline, nullptr).text()->text();
    EXPECT_TRUE(arabic.startsWith(QString::fromUtf8("لا يوجد اتصال — هذه آخر نسخة محفوظة على هذا الجهاز، من ")));
    // Arabic-Indic digits of the local day and time: 1 March 2026, 12:05.
    EXPECT_TRUE(arabic.contains(QString::fromUtf8("١ مارس ٢٠٢٦"))) << arabic.toStdString();
    EXPECT_TRUE(arabic.contains(QString::fromUtf8("١٢:٠٥"))) << arabic.toStdString();
}

class MediaScreensTest : public test::WindowScreenTest {
protected:
    void TearDown() override
    {
        window.reset();
        test::settle();
        BrowserLink::opener() = m_opener;
        WindowScreenTest::TearDown();
    }
    // Finds the visible widget among those of one name, as a replaced view can stay in the tree,
    // hidden, for a while. It gives nullptr when none is visible, which the tests use to prove
    // that a state is gone.
    QWidget* shown(const char* name) const
    {
        for (QWidget* widget : window->findChildren<QWidget*>(QString::fromLatin1(name)))
            if (widget->isVisible())
                return widget;
        return nullptr;
    }
    BrowserLink::Opener m_opener = BrowserLink::opener();
};

TEST_P(MediaScreensTest, TheStateViewShowsEachStateWithItsTextsAndRetry)
{
    ScriptedFeedClient client;
    client.hold = true;
    client.next = FeedUnavailable{};
    FeedController<MediaTestItem> controller(FeedName::lectures, client);
    int built = 0;
    // Builds the list for the view. The notice may be null; when there is one the builder has to
    // place it, here at the top of its column. The counter shows how often the view asked for a
    // new list.
    auto* view = new FeedStateView(controller, QStringLiteral("EMPTY"), [&built](KeptCopyNotice* notice) {
        ++built;
        auto* list = new QWidget;
        list->setObjectName(QStringLiteral("testList"));
        auto* column = new QVBoxLayout(list);
        if (notice)
            column->addWidget(notice);
        column->addStretch(1);
        return list;
    });
    showInWindow(view);
    fireAndForget(controller.load(), QStringLiteral("load"));
    test::settle();
    EXPECT_NE(shown("feedProgress"), nullptr);

    client.gate.open();
    test::settle();
    auto* message = qobject_cast<ZorvaMessage*>(shown("feedUnavailable"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->messageText()->text(), en("The list couldn't be loaded right now. Try again in a moment.",
                                                 "تعذّر تحميل القائمة الآن. أعد المحاولة بعد قليل."));
    ASSERT_NE(message->actionButton(), nullptr);
    EXPECT_EQ(message->actionButton()->text(), en("Try again", "إعادة المحاولة"));
    shoot(QStringLiteral("media_feed_unavailable"));

    // Try again, answered offline.
    client.next = FeedOffline{};
    // next is set before the click because the fake copies it when the load starts.
    message->actionButton()->click();
    test::settle();
    EXPECT_EQ(client.calls, 2);
    EXPECT_NE(shown("feedProgress"), nullptr) << "no list to keep while the retry runs";
    client.gate.open();
    test::settle();
    message = qobject_cast<ZorvaMessage*>(shown("feedOffline"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->messageText()->text(), en("This section needs the internet, and there's no connection right now.",
                                                 "هذا القسم يحتاج إلى الإنترنت، ولا يوجد اتصال الآن."));
    shoot(QStringLiteral("media_feed_offline"));

    // A kept copy with no items: the banner over the screen's empty message.
    client.next = FeedCached{mediaSnapshot(), true};
    message->actionButton()->click();
    test::settle();
    client.gate.open();
    test::settle();
    ASSERT_NE(shown("feedEmpty"), nullptr);
    ASSERT_NE(shown("keptCopyNotice"), nullptr);
    auto* empty = shown("feedEmpty")->findChild<ZorvaMessage*>();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->messageText()->text(), u"EMPTY");
    EXPECT_NE(empty->actionButton(), nullptr);
    EXPECT_EQ(built, 0);

    // A kept list: built once, with the banner; a reload keeps it and withholds the banner's retry.
    client.next = FeedCached{mediaSnapshot({Json::parse(R"({"id":"a"})")}), false};
    empty->actionButton()->click();
    test::settle();
    client.gate.open();
    test::settle();
    ASSERT_NE(shown("testList"), nullptr);
    EXPECT_EQ(built, 1);
    auto* notice = qobject_cast<KeptCopyNotice*>(shown("keptCopyNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->icon()->name(), u"history");
    EXPECT_TRUE(notice->retryButton()->isEnabled());
    shoot(QStringLiteral("media_feed_kept"));
    // The reload will answer a fresh list with no items.
    client.next = FeedFresh{mediaSnapshot()};
    notice->retryButton()->click();
    test::settle();
    EXPECT_TRUE(controller.loading());
    // The notice's parent is the list it was built into. Finding that same widget shows that the
    // old list stayed and that no equal one took its place.
    EXPECT_EQ(shown("testList"), notice->parentWidget()) << "the list stays while it reloads";
    EXPECT_FALSE(notice->retryButton()->isEnabled());
    EXPECT_EQ(built, 1);

    // A fresh answer with no items: the empty message and no banner.
    client.gate.open();
    test::settle();
    ASSERT_NE(shown("feedEmpty"), nullptr);
    EXPECT_EQ(shown("keptCopyNotice"), nullptr);
}

TEST_P(MediaScreensTest, AVideoCardWithoutPictureOrSubtitleStillOpens)
{
    int opened = 0;
    VideoCard::Props props;
    props.title = QStringLiteral("Title");
    props.semanticLabel = QStringLiteral("Title label");
    props.badges = {VideoBadge{QStringLiteral("12:30"), video_card::kDarkBadge}};
    props.onOpen = [&opened] { ++opened; };
    auto* card = new VideoCard(std::move(props));
    showInWindow(card, Qt::AlignTop, QSize(400, 400));
    test::settle();
    EXPECT_FALSE(card->showsThumbnail());
    EXPECT_EQ(card->subtitleText(), nullptr);
    EXPECT_EQ(card->tapArea()->accessibleName(), u"Title label");
    card->tapArea()->click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(card->height(), card->heightForWidth(card->width()));
}

TEST(MediaVideoGrid, ColumnsOfAtLeast280SixteenApart)
{
    // A column of 280 and its gap of 16 make 296, and the last column needs no gap, hence the
    // added 16. (575 + 16) / 296 is just under 2 and gives one column, 576 gives exactly 2, and
    // 872 gives 888 / 296 = 3. Width 0 gives 0, raised to 1.
    struct Case {
        double width;
        int columns;
    };
    // floor((W + 16) / 296), never below one.
    for (const Case c : {Case{0, 1}, Case{279, 1}, Case{575, 1}, Case{576, 2}, Case{871, 2}, Case{872, 3}, Case{1200, 4}})
        EXPECT_EQ(videoGridColumns(c.width), c.columns) << c.width;
}

// Makes an item that Lecture::fromJson accepts. The video id is ten letters plus the first letter
// of id, eleven in all, so id must not be empty. The Arabic title ends with id, which lets tests
// tell lectures apart by the last letter. A null argument leaves its key out and does not write a
// JSON null.
Json mediaLectureJson(const char* id, int order, const char* speakerAr, const char* speakerEn = nullptr,
                 const char* titleEn = nullptr)
{
    Json item = {{"id", id}, {"order", order}, {"titleAr", std::string("عنوان ") + id}, {"youtubeId", "abcdefghij" + std::string(id).substr(0, 1)}};
    if (speakerAr)
        item["speakerAr"] = speakerAr;
    if (speakerEn)
        item["speakerEn"] = speakerEn;
    if (titleEn)
        item["titleEn"] = titleEn;
    return item;
}

TEST(MediaLectures, ItemsReadOnlyWithTheirRequiredValues)
{
    const auto read = [](const char* text) { return Lecture::fromJson(Json::parse(text)); };
    // This item shows three conversions: order 7.9 is cut to 7, blanks around the title are
    // removed, and thumb is taken from a real boolean.
    const std::optional<Lecture> full = read(R"({"id":"x","order":7.9,"titleAr":" ع ","titleEn":"T","speakerAr":"س",
        "youtubeId":"abcDEF_-123","duration":"1:02:03","thumb":true})");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->order, 7);
    EXPECT_EQ(full->titleAr, QString::fromUtf8("ع"));
    EXPECT_EQ(full->duration, u"1:02:03");
    EXPECT_TRUE(full->thumb);
    // The string "true" is not a boolean: the thumbnail is left off, but the item is still read.
    // It has no order either, so that value is optional too.
    EXPECT_FALSE(read(R"({"id":"x","titleAr":"ع","youtubeId":"abcDEF_-123","thumb":"true"})")->thumb);
    EXPECT_FALSE(read(R"({"titleAr":"ع","youtubeId":"abcDEF_-123"})"));
    EXPECT_FALSE(read(R"({"id":" ","titleAr":"ع","youtubeId":"abcDEF_-123"})"));
    EXPECT_FALSE(read(R"({"id":"x","titleAr":"  ","youtubeId":"abcDEF_-123"})"));
    // A video id has eleven characters, with _ and - allowed beside letters and digits. The three
    // cases break one rule at a time: ten characters, a slash, and a number, which has eleven
    // digits and fails by its type.
    EXPECT_FALSE(read(R"({"id":"x","titleAr":"ع","youtubeId":"abcDEF_-12"})")) << "ten characters";
    EXPECT_FALSE(read(R"({"id":"x","titleAr":"ع","youtubeId":"abcDEF_-12/"})"));
    EXPECT_FALSE(read(R"({"id":"x","titleAr":"ع","youtubeId":12345678901})"));
}

TEST(MediaLectures, GroupedBySpeakerInOrderOfFirstAppearanceHighestOrderFirst)
{
    std::vector<Lecture> items;
    // Taken highest order first, the lectures run e 12, b 10, c 7, d 5, a 3, f 1. The speakers
    // therefore first appear as زيد, Amr and nobody, and the first group holds e, c, a.
    for (const Json& json : {mediaLectureJson("a", 3, "زيد"), mediaLectureJson("b", 10, nullptr, "Amr"),
                             mediaLectureJson("c", 7, "زيد", "Zayd"), mediaLectureJson("d", 5, nullptr),
                             mediaLectureJson("e", 12, "زيد"), mediaLectureJson("f", 1, nullptr)})
        items.push_back(*Lecture::fromJson(json));
    const std::vector<LectureGroup> groups = groupLectures(items, QStringLiteral("en"));
    struct Expected {
        QString key;
        QString label;
        QStringList ids;
    };
    const auto ids = [](const LectureGroup& g) {
        QStringList out;
        for (const Lecture& l : g.lectures)
            out.append(l.titleAr.right(1));
        return out;
    };
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].key, QString::fromUtf8("زيد"));
    // Lecture c, further down the same group, does name "Zayd" in English, but the label follows
    // e, which does not.
    EXPECT_EQ(groups[0].label, QString::fromUtf8("زيد")) << "the first lecture of the group names no English speaker";
    EXPECT_EQ(ids(groups[0]), (QStringList{"e", "c", "a"}));
    // Without an Arabic speaker the English name serves as key.
    EXPECT_EQ(groups[1].key, u"Amr");
    EXPECT_EQ(ids(groups[1]), QStringList{"b"});
    // Lectures without a speaker share one group with an empty key and a translated label.
    EXPECT_EQ(groups[2].key, QString());
    EXPECT_EQ(groups[2].label, AppLocalizations::of().lecturesOtherGroup());
    EXPECT_EQ(ids(groups[2]), (QStringList{"d", "f"}));

    // English falls back to Arabic when the item has no English value, as h shows; Arabic uses the
    // Arabic one even when English is there.
    const Lecture english = *Lecture::fromJson(mediaLectureJson("g", 0, "س", "S", "Title"));
    const Lecture arabicOnly = *Lecture::fromJson(mediaLectureJson("h", 0, "س"));
    EXPECT_EQ(english.title(QStringLiteral("en")), u"Title");
    EXPECT_EQ(english.title(QStringLiteral("ar")), QString::fromUtf8("عنوان g"));
    EXPECT_EQ(arabicOnly.title(QStringLiteral("en")), QString::fromUtf8("عنوان h"));
    EXPECT_EQ(arabicOnly.speaker(QStringLiteral("en")), QString::fromUtf8("س"));
    EXPECT_EQ(english.speaker(QStringLiteral("en")), u"S");
}

QByteArray mediaLecturesFeed(const std::vector<Json>& items)
{
    Json document = {{"version", 1}, {"feed", "lectures"}, {"generatedAt", "2026-03-01T09:05:00Z"}, {"items", items}};
    return jsonBytes(document);
}

TEST_P(MediaScreensTest, TheLecturesScreenListsTheServedFeedAndNarrowsItBySpeaker)
{
    test::TempDir dir;
    test::HttpTestServer server;
    std::vector<Json> items{mediaLectureJson("a", 3, "زيد", "Zayd", "First"), mediaLectureJson("b", 10, "عمرو", "Amr"),
                            mediaLectureJson("c", 7, "زيد", "Zayd")};
    items.back()["duration"] = "45:00";
    // The route holds a reference to items and builds its answer at each request, so the
    // assignment near the end of the test changes what the reload gets.
    server.route("/feeds/lectures.json", [&items](const test::HttpRequest&) {
        return test::HttpResponse::json(mediaLecturesFeed(items));
    });
    HttpFeedClient client(server.url(QStringLiteral("/")), dir.path(QStringLiteral("feeds")), test::directClient);
    QStringList opened;
    BrowserLink::opener() = [&opened](const QString& address) -> QCoro::Task<bool> {
        opened.append(address);
        co_return true;
    };
    auto* screen = new LecturesScreen(client);
    showInWindow(screen, {}, QSize(1000, 800));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->feed().last().has_value(); }));
    test::settle();
    ASSERT_EQ(screen->stateView()->state().kind, FeedViewKind::list);
    QStringList headings;
    for (auto* heading : screen->findChildren<ZorvaSectionHeading*>(QStringLiteral("lecturesGroupHeading")))
        if (heading->isVisible())
            headings.append(heading->titleText()->text());
    // Amr comes first although a Zayd lecture opens the feed: by order the lectures run b 10, c 7,
    // a 3.
    const QStringList expectedHeadings = rtl() ? QStringList{QString::fromUtf8("عمرو"), QString::fromUtf8("زيد")}
                                               : QStringList{u"Amr"_qs, u"Zayd"_qs};
    EXPECT_EQ(headings, expectedHeadings);
    shoot(QStringLiteral("lectures"));

    QComboBox* choice = screen->speakerChoice();
    ASSERT_NE(choice, nullptr);
    ASSERT_EQ(choice->count(), 3);
    EXPECT_EQ(choice->itemText(0), en("All sheikhs", "كل المشايخ"));
    // setCurrentIndex does not send activated, which Qt keeps for a choice made by the user. The
    // test sends it after the index is set, as a real choice would. Entry 0 stands for everybody,
    // so index 2 is the second speaker, Zayd.
    choice->setCurrentIndex(2);
    emit choice->activated(2);
    test::settle();
    // The choice is kept as the group's key, Arabic in both languages, and not as the label shown.
    EXPECT_EQ(screen->chosenSpeaker(), QString::fromUtf8("زيد"));
    QList<VideoCard*> cards;
    for (auto* card : screen->findChildren<VideoCard*>(QStringLiteral("lectureCard")))
        if (card->isVisible())
            cards.append(card);
    ASSERT_EQ(cards.size(), 2);
    // Highest order first within the group; the duration is the badge and part of the label.
    EXPECT_EQ(cards[0]->titleText()->text(), QString::fromUtf8("عنوان c"));
    EXPECT_EQ(cards[0]->badges(), (QList<VideoBadge>{{u"45:00"_qs, video_card::kDarkBadge}}));
    EXPECT_EQ(cards[1]->titleText()->text(), rtl() ? QString::fromUtf8("عنوان a") : u"First"_qs);
    EXPECT_EQ(cards[0]->tapArea()->accessibleName(),
              rtl() ? QString::fromUtf8("عنوان c، زيد، 45:00") : QString::fromUtf8("عنوان c, Zayd, 45:00"));
    shoot(QStringLiteral("lectures_speaker"));
    cards[0]->tapArea()->click();
    test::settle();
    EXPECT_EQ(opened, QStringList{u"https://www.youtube.com/watch?v=abcdefghijc"_qs});

    // The chosen speaker's lectures vanish in a reload: every group shows again.
    items = {mediaLectureJson("b", 10, "عمرو", "Amr"), mediaLectureJson("d", 1, nullptr)};
    fireAndForget(screen->feed().load(), QStringLiteral("reload"));
    // loading() is already true when load() has returned, so this wait cannot end before the
    // reload has run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->feed().loading(); }));
    test::settle();
    EXPECT_EQ(screen->chosenSpeaker(), std::nullopt);
    ASSERT_NE(screen->speakerChoice(), nullptr);
    EXPECT_EQ(screen->speakerChoice()->currentIndex(), 0);
}

TEST_P(MediaScreensTest, ALecturesCardShowsItsFeedThumbnailAndOneWithoutStaysOnThePlaceholder)
{
    test::TempDir dir;
    test::HttpTestServer server;
    // Lecture a gets the thumb flag and b does not, yet a picture is served for both. If b stays
    // on the placeholder, it is because of its flag and not because a picture was missing.
    std::vector<Json> items{mediaLectureJson("a", 3, "زيد"), mediaLectureJson("b", 2, "زيد")};
    items[0]["thumb"] = true;
    server.route("/feeds/lectures.json", [&items](const test::HttpRequest&) {
        return test::HttpResponse::json(mediaLecturesFeed(items));
    });
    const QByteArray jpeg = test::feedJpegBytes(QStringLiteral("white"));
    ASSERT_FALSE(jpeg.isEmpty());
    test::serveFeedThumbnails(server, {"abcdefghija", "abcdefghijb"}, jpeg);
    HttpFeedClient client(server.url(QStringLiteral("/")), dir.path(QStringLiteral("feeds")), test::directClient);
    auto* screen = new LecturesScreen(client);
    showInWindow(screen, {}, QSize(1000, 800));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->feed().last().has_value(); }));
    test::settle();
    QList<VideoCard*> cards = screen->findChildren<VideoCard*>(QStringLiteral("lectureCard"));
    ASSERT_EQ(cards.size(), 2);
    VideoCard* withThumb = cards[0]->titleText()->text().endsWith(u'a') ? cards[0] : cards[1];
    VideoCard* without = withThumb == cards[0] ? cards[1] : cards[0];
    ASSERT_TRUE(QTest::qWaitFor([&] { return withThumb->showsThumbnail(); }, 10000)) << "the feed's thumbnail came";
    test::settle();
    // By pixels, in the picture's corner away from the play button: the white
    // thumbnail against the placeholder's dark brown.
    const auto pictureCorner = [](VideoCard* card) { return test::videoCardPictureCorner(card); };
    // JPEG does not keep colours exactly, so the white picture is checked by a lightness limit.
    // The placeholder is painted and must match to the bit.
    EXPECT_GT(pictureCorner(withThumb).lightness(), 200) << qPrintable(pictureCorner(withThumb).name());
    EXPECT_EQ(pictureCorner(without).rgb(), video_card::kPlaceholder.rgb()) << "no thumb: the placeholder";
    EXPECT_FALSE(without->showsThumbnail());
    shoot(QStringLiteral("lectures_thumbnails"));
}

// How far right of the picture's centre the play button reaches, in pixels: the
// first point on that line that shows the placeholder's brown again.
int videoCardPlayReach(QWidget* card)
{
    QWidget* picture = card->findChild<QWidget*>(QStringLiteral("videoCardPicture"));
    const QImage shot = picture->grab().toImage();
    const QPoint centre(picture->width() / 2, picture->height() / 2);
    // Starts in the middle and walks right one pixel at a time. A button that covers the pixels 0
    // to 26 from the centre gives 27.
    for (int dx = 0; centre.x() + dx < shot.width(); ++dx) {
        const QColor c = shot.pixelColor(centre.x() + dx, centre.y());
        const QColor p = video_card::kPlaceholder;
        // The three channel differences are added, so a pixel that is off by 2 in each still
        // counts as placeholder (6), and one off by 7 in a single channel does not.
        if (std::abs(c.red() - p.red()) + std::abs(c.green() - p.green()) + std::abs(c.blue() - p.blue()) <= 6)
            return dx;
    }
    return -1;
}

TEST_P(MediaScreensTest, TheHoveredCardsPlayButtonGrowsOverItsFadeAndShrinksBack)
{
    test::TempDir dir;
    test::HttpTestServer server;
    std::vector<Json> items{mediaLectureJson("a", 3, "زيد")};
    server.route("/feeds/lectures.json", [&items](const test::HttpRequest&) {
        return test::HttpResponse::json(mediaLecturesFeed(items));
    });
    HttpFeedClient client(server.url(QStringLiteral("/")), dir.path(QStringLiteral("feeds")), test::directClient);
    auto* screen = new LecturesScreen(client);
    showInWindow(screen, {}, QSize(1000, 800));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->feed().last().has_value(); }));
    test::settle();
    auto* card = screen->findChild<VideoCard*>(QStringLiteral("lectureCard"));
    ASSERT_NE(card, nullptr);
    QTest::mouseMove(window.get(), QPoint(2, 2));
    test::settle();
    // 52 wide with a border of 1.5: about 27 from the centre, 29 to 30 grown by a tenth.
    const int rest = videoCardPlayReach(card);
    EXPECT_GE(rest, 26);
    EXPECT_LE(rest, 28);

    QTest::mouseMove(card, card->rect().center());
    test::settle();
    ASSERT_TRUE(card->isHovered());
    // The animation clock is moved by hand, so the sizes do not depend on how fast the machine
    // runs. Counted from the hover, the steps stop at 5, 75 and 155: hardly begun, on the way,
    // finished.
    ZorvaAnimationController::advanceClock(5);
    EXPECT_EQ(videoCardPlayReach(card), rest) << "the button has not jumped";
    ZorvaAnimationController::advanceClock(70);
    const int halfway = videoCardPlayReach(card);
    shoot(QStringLiteral("video_card_play_growing"));
    ZorvaAnimationController::advanceClock(80);
    const int grown = videoCardPlayReach(card);
    EXPECT_GE(grown, rest + 2);
    EXPECT_GT(halfway, rest) << "part-way it has grown some";
    EXPECT_LT(halfway, grown) << "but not all the way";
    shoot(QStringLiteral("video_card_play_grown"));

    QTest::mouseMove(window.get(), QPoint(2, 2));
    test::settle();
    ASSERT_FALSE(card->isHovered());
    // The way back is stopped at 75 and 155 too. It must pass between the two sizes and end at
    // exactly the resting one.
    ZorvaAnimationController::advanceClock(75);
    const int shrinking = videoCardPlayReach(card);
    EXPECT_GT(shrinking, rest);
    EXPECT_LT(shrinking, grown);
    ZorvaAnimationController::advanceClock(80);
    EXPECT_EQ(videoCardPlayReach(card), rest);

    // With motion reduced it grows at once.
    Motion::instance().setReduceMotion(true);
    // No advanceClock follows this move, so the full size must be there without an animation step.
    QTest::mouseMove(card, card->rect().center());
    test::settle();
    EXPECT_EQ(videoCardPlayReach(card), grown);
}

// No connection would bring a server the build does not name: the screen says
// which is missing and offers no retry.
TEST_P(MediaScreensTest, WithoutAServerTheLecturesScreenSaysNoneIsSet)
{
    test::TempDir dir;
    HttpFeedClient client(QUrl(), dir.path(QStringLiteral("feeds")), test::directClient);
    auto* screen = new LecturesScreen(client);
    showInWindow(screen, {}, QSize(900, 640));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->feed().last().has_value(); }));
    test::settle();
    EXPECT_EQ(screen->stateView()->state().kind, FeedViewKind::noServer);
    auto* message = qobject_cast<ZorvaMessage*>(shown("feedNoServer"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(shown("feedOffline"), nullptr);
    EXPECT_EQ(message->messageText()->text(),
              en("This section's content comes from a content server, and this copy of the program has none set.",
                 "يأتي محتوى هذا القسم من خادم محتوى، ولم يُضبط خادم في هذه النسخة من البرنامج."));
    EXPECT_EQ(message->actionButton(), nullptr) << "no retry";
    shootBothThemes(QStringLiteral("lectures_no_server"));
}

TEST_P(MediaScreensTest, TheHubListsOnlyWhatItCanOpen)
{
    int lectures = 0;
    int downloads = 0;
    // An opener left unset takes its tile out of the hub. The first hub below has the lectures
    // opener alone, so one tile is expected.
    MediaHubOpeners openers;
    openers.lectures = [&lectures](QWidget*) -> QCoro::Task<> {
        ++lectures;
        co_return;
    };
    auto* bare = new MediaHubScreen(openers);
    showInWindow(bare, {}, QSize(900, 700));
    test::settle();
    ASSERT_EQ(bare->tiles().size(), 1);
    EXPECT_EQ(bare->tiles()[0]->titleText()->text(), en("Zorva Lectures", "محاضرات زورفا"));
    EXPECT_EQ(bare->tiles()[0]->tapArea()->accessibleName(), en("Open Zorva Lectures", "افتح محاضرات زورفا"));

    openers.myDownloads = [&downloads](QWidget*) -> QCoro::Task<> {
        ++downloads;
        co_return;
    };
    int radio = 0;
    openers.radio = [&radio](QWidget*) -> QCoro::Task<> {
        ++radio;
        co_return;
    };
    auto* hub = new MediaHubScreen(openers);
    showInWindow(hub, {}, QSize(900, 700));
    test::settle();
    ASSERT_EQ(hub->tiles().size(), 3);
    EXPECT_EQ(hub->tiles()[2]->titleText()->text(), en("Quran Radio", "إذاعة القرآن الكريم"));
    EXPECT_EQ(hub->tiles()[2]->tapArea()->accessibleName(), en("Open Quran Radio", "افتح إذاعة القرآن الكريم"));
    EXPECT_EQ(hub->tiles()[1]->titleText()->text(), en("My downloads", "تنزيلاتي"));
    EXPECT_EQ(hub->tiles()[1]->subtitleText()->text(),
              en("Reciters installed on this computer — they play offline",
                 "القرّاء المثبّتون على هذا الجهاز — يُسمعون بلا إنترنت"));
    EXPECT_EQ(hub->tiles()[1]->tileColor(), ZorvaEduTheme::goldOn(hub->palette()));
    // The title bar carries the application's sleep timer.
    EXPECT_NE(hub->findChild<SleepTimerButton*>(), nullptr);
    auto* footer = hub->findChild<QWidget*>(QStringLiteral("mediaHubFooter"));
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->findChild<ZorvaText*>()->text(),
              en("The broadcast, radio, lectures and lessons need the internet; your downloads play without it.",
                 "البث والإذاعة والمحاضرات والدروس تحتاج إلى الإنترنت، وتنزيلاتي تُسمع بلا إنترنت."));
    shootBothThemes(QStringLiteral("media_hub"));
    // One click for each tile. Counters at exactly 1 show that a tile calls its own opener and no
    // other.
    hub->tiles()[0]->tapArea()->click();
    hub->tiles()[1]->tapArea()->click();
    hub->tiles()[2]->tapArea()->click();
    test::settle();
    EXPECT_EQ(lectures, 1);
    EXPECT_EQ(downloads, 1);
    EXPECT_EQ(radio, 1);
}

TEST(MediaHubReciters, ColumnsFollowTheWidthWithAtLeastOne)
{
    // The cases fit floor((W + 16) / 160), never below one: 303 gives 319 / 160, still 1, while
    // 304 gives exactly 2, and 900 gives 916 / 160 = 5.7, cut to 5.
    const std::pair<int, int> cases[] = {{0, 1}, {100, 1}, {303, 1}, {304, 2}, {463, 2}, {464, 3}, {900, 5}};
    for (const auto& [width, columns] : cases)
        EXPECT_EQ(MediaHubRecitersPreview::columnsFor(width), columns) << width;
}

TEST_P(MediaScreensTest, TheRecitersPreviewShowsTheFirstNineListedAndFollowsThePacks)
{
    // The packs are one object for the whole process. Its download control is saved here and put
    // back at the end, because it decides which reciters other tests see listed.
    mushafcore::ReciterPacks& packs = mushafcore::ReciterPacks::instance();
    const mushafcore::ReciterPacks::DownloadControl before = packs.downloadControl;
    packs.downloadControl = {};
    // The hub gets a pointer to this value and hears when it changes. The test uses it to announce
    // pack changes without installing anything.
    ObservableValue<int> packsChanged(0);
    QList<std::optional<int>> opened;
    MediaHubOpeners openers;
    openers.listening = [&opened](QWidget*, std::optional<int> reciter) -> QCoro::Task<> {
        opened.append(reciter);
        co_return;
    };
    auto* hub = new MediaHubScreen(openers, &packsChanged);
    showInWindow(hub, {}, QSize(900, 900));
    test::settle();
    // Nothing installed and no downloads here: no reciter to list, and no heading either.
    ASSERT_NE(hub->recitersPreview(), nullptr);
    EXPECT_FALSE(hub->recitersPreview()->isVisible());
    EXPECT_TRUE(hub->recitersPreview()->tiles().isEmpty());

    // Downloads make every catalogued reciter listable; the open hub follows.
    packs.downloadControl = [](QWidget*, mushafcore::ReciterKind, const mushafcore::ReaderInfo&) -> QWidget* {
        return nullptr;
    };
    // Replacing the control tells nobody. The changed value is the notice on which the open hub
    // lists again.
    packsChanged.setValue(1);
    test::settle();
    MediaHubRecitersPreview* preview = hub->recitersPreview();
    EXPECT_TRUE(preview->isVisible());
    const QList<mushafcore::ReaderInfo> listed = mushafcore::ReadersConstants::listedSurahReaders();
    // More reciters must be listed than the preview shows, or the count below would not prove that
    // it stops at the limit.
    ASSERT_GT(listed.size(), MediaHubRecitersPreview::kMostShown);
    ASSERT_EQ(preview->tiles().size(), MediaHubRecitersPreview::kMostShown);
    for (int i = 0; i < preview->tiles().size(); ++i)
        EXPECT_EQ(preview->tiles()[i]->accessibleName(),
                  mushafcore::ReciterNames::display(listed[i].name, content_ui::languageCode()));
    EXPECT_EQ(preview->columns(), MediaHubRecitersPreview::columnsFor(preview->width()));
    // Tiles of a row are equally wide and in reading order.
    QAbstractButton* first = preview->tiles()[0];
    QAbstractButton* second = preview->tiles()[1];
    EXPECT_NEAR(first->width(), second->width(), 1);
    EXPECT_EQ(first->y(), second->y());
    EXPECT_EQ(first->x() < second->x(), !rtl());

    preview->tiles()[2]->click();
    preview->viewAll()->click();
    test::settle();
    ASSERT_EQ(opened.size(), 2);
    // The tile passes the reader's own index, not its place in the preview. Asking for the full
    // list passes no reciter.
    EXPECT_EQ(opened[0], std::optional<int>(int(listed[2].index)));
    EXPECT_EQ(opened[1], std::nullopt);
    shootBothThemes(QStringLiteral("media_hub_reciters"));
    packs.downloadControl = before;
}

// A refresh of the published reciter catalogue reaches the open hub: a
// reciter the catalogue hides leaves the preview, with no pack change at all.
TEST_P(MediaScreensTest, TheRecitersPreviewFollowsACatalogueRefresh)
{
    mushafcore::ReciterPacks& packs = mushafcore::ReciterPacks::instance();
    const mushafcore::ReciterPacks::DownloadControl before = packs.downloadControl;
    packs.downloadControl = [](QWidget*, mushafcore::ReciterKind, const mushafcore::ReaderInfo&) -> QWidget* {
        return nullptr;
    };
    test::TempDir feeds;
    test::FeedServer server;
    HttpFeedClient client{server.root(), feeds.path(QStringLiteral("feeds")), test::directClient};
    DashboardReciters catalogue{client};
    MediaHubOpeners openers;
    openers.listening = [](QWidget*, std::optional<int>) -> QCoro::Task<> { co_return; };
    // No pack signal is passed, so a change in the preview can come from the catalogue alone.
    auto* hub = new MediaHubScreen(openers, nullptr, &catalogue);
    showInWindow(hub, {}, QSize(900, 900));
    test::settle();
    const QList<mushafcore::ReaderInfo> listed = mushafcore::ReadersConstants::listedSurahReaders();
    ASSERT_GT(listed.size(), MediaHubRecitersPreview::kMostShown);
    // Asks the preview for its tiles at each call, as a refresh may replace them. An empty preview
    // gives an empty name and not a crash.
    const auto firstTile = [hub] {
        const QList<QAbstractButton*>& tiles = hub->recitersPreview()->tiles();
        return tiles.isEmpty() ? QString() : tiles.first()->accessibleName();
    };
    const QString language = content_ui::languageCode();
    ASSERT_EQ(firstTile(), mushafcore::ReciterNames::display(listed[0].name, language));

    // The first listed reciter's name is set into a one-entry catalogue that hides it. listed was
    // copied before, so listed[1] is the one expected to move up.
    server.publish("reciters", QByteArray(R"([{"type":"edit","id":"b_1","name":")") + listed[0].name.toUtf8()
                                   + R"(","hidden":true}])");
    test::wait(catalogue.refresh());
    test::settle();
    EXPECT_EQ(firstTile(), mushafcore::ReciterNames::display(listed[1].name, language))
        << "the hidden reciter left the open hub";

    // Reader list, names and artwork are shared by the process, and the refresh may have written
    // into them. Emptying them keeps the hidden reciter from being absent in later tests.
    mushafcore::ReadersConstants::setDashboardReaders({}, {}, {}, {});
    mushafcore::ReciterNames::overrides().clear();
    mushafcore::ReciterArtwork::overrides().clear();
    packs.downloadControl = before;
}

ZORVA_IN_BOTH_DIRECTIONS(MediaScreensTest);

} // namespace
} // namespace zorva
