/*
 * Drives BackgroundMode through a real navigator, a fake host that records calls and a fake clock
 * that moves only when told. Two kinds of waiting matter here: test::settle() lets queued work
 * such as the cache release run, while advancing the clock is what makes the trims fall due.
 * Several tests fill process-wide caches and services, so they check the effect of hiding by
 * reading again through those services, and some put the shared state back at the end.
 */
#include "app/background_mode.h"

#include "content/content_registry.h"
#include "features/arabic_language/arabic_language_pack_test.h"
#include "features/quran_topics/quran_verse_index.h"
#include "content/content_root.h"
#include "features/mushaf/waqf_imams_catalog.h"
#include "features/mushaf/waqf_pack_test.h"
#include "support/test_paths.h"
#include "utils/json.h"
#include "platform/app_shell.h"
#include "support/fake_clock.h"
#include "support/fake_host.h"
#include "support/print_qt.h"
#include "support/wait.h"

#include <QLabel>
#include <QPixmap>
#include <QPixmapCache>
#include <gtest/gtest.h>

namespace zorva {
namespace {

using namespace std::chrono_literals;

// Members are built in the order they are declared: the shell needs the host's channel end, and
// mode needs the shell and the clock. The navigator comes last, so it is destroyed first, while
// the observer it was given is still alive.
class BackgroundModeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The three host methods that BackgroundMode reaches through the shell get an empty reply,
        // so the calls it fires without waiting can finish.
        for (const char* method : {"trimMemory", "beginBackgroundActivity", "endBackgroundActivity"})
            host.reply(QString::fromLatin1(method), QVariant());
        // The observer has to be in place before the home page is set. Otherwise the first page
        // pushed later would sit at the bottom of the tracked stack, and conceal() would spare
        // that one.
        navigator.addObserver(&mode.routeStack());
        navigator.setHome(named(QStringLiteral("home")));
    }
    QWidget* named(const QString& name)
    {
        auto* page = new QLabel(name);
        page->setObjectName(name);
        return page;
    }

    test::FakeClock clock;
    test::FakeHost host;
    AppShell shell{host.appEnd()};
    BackgroundMode mode{shell, clock};
    ZorvaNavigator navigator;
};

// Notes the pages by object name as they are removed, which shows the order as well as the result.
struct RemovalOrder : NavigatorObserver {
    QStringList removed;
    void didPush(ZorvaNavigator&, QWidget*) override {}
    void didRemove(ZorvaNavigator&, QWidget* page) override { removed << page->objectName(); }
};

TEST_F(BackgroundModeTest, ConcealingLeavesOnlyTheHomeScreenRemovingTheTopFirst)
{
    RemovalOrder order;
    navigator.addObserver(&order);
    for (const char* name : {"one", "two", "three"})
        navigator.push(named(QString::fromLatin1(name)), QString::fromLatin1(name));
    // Home counts too: one home page and three pushed ones make four.
    EXPECT_EQ(mode.trackedRoutes(), 4);
    mode.conceal();
    EXPECT_TRUE(mode.isConcealed());
    EXPECT_EQ(navigator.depth(), 1);
    EXPECT_EQ(order.removed, (QStringList{QStringLiteral("three"), QStringLiteral("two"), QStringLiteral("one")}));
    EXPECT_EQ(mode.trackedRoutes(), 1);
}

// Hides twice. The first time reveal() comes before the event loop runs, so the queued release
// finds the window shown and leaves the picture in the cache. The second time nothing reveals it,
// and settling alone is enough to empty the cache: the drop hangs on the event loop, and the fake
// clock never moves.
TEST_F(BackgroundModeTest, CachesAreDroppedAfterTheFrameUnlessRevealedFirst)
{
    QPixmap picture(8, 8);
    QPixmapCache::insert(QStringLiteral("card"), picture);
    mode.conceal();
    mode.reveal();
    test::settle();
    QPixmap found;
    EXPECT_TRUE(QPixmapCache::find(QStringLiteral("card"), &found)) << "revealed within the same frame";

    mode.conceal();
    test::settle();
    EXPECT_FALSE(QPixmapCache::find(QStringLiteral("card"), &found));
}

// Concealing drops the pictures first, then each service's data, always in this order.
TEST(BackgroundModeCaches, AreDroppedInTheirOrder)
{
    EXPECT_EQ(BackgroundMode::droppedCaches(),
              (QStringList{QStringLiteral("decoded images"), QStringLiteral("global search index"),
                           QStringLiteral("Arabic-language library"), QStringLiteral("hadith collections"),
                           QStringLiteral("topics verse index"), QStringLiteral("quiz corpus"),
                           QStringLiteral("similar verses"), QStringLiteral("voice search index"),
                           QStringLiteral("tadabbur cards"), QStringLiteral("ayah video texts"),
                           QStringLiteral("waqf imams")}));
}

// Tells a cached answer from a fresh read by changing the file underneath. It starts with two
// stops for 2:255 and is rewritten with three. The catalog goes on answering 2 while shown and
// answers 3 once hiding has made it drop what it had read.
TEST_F(BackgroundModeTest, TheImamsStopsAreReadAgainAfterHiding)
{
    test::TempDir dir;
    const test::TestKeyPair key = test::TestKeyPair::generate();
    const ContentPaths paths = ContentPaths::under(dir.path(QStringLiteral("user")), dir.path(QStringLiteral("machine")));
    ContentRegistry registry{paths};
    test::wait(registry.scan());
    ContentRoot root{paths, registry, key.publicHex, ::test::buildDir() + QStringLiteral("/assets")};
    // Makes one stop for each word from 1 up to the number asked for, so file(2) holds 2:255:1 and
    // 2:255:2 and the expected count is 2.
    const auto file = [](int stops) {
        Json json = Json::parse(R"({"format": 1, "imam": "dani", "coverage": [[2, 255, 255]], "stops": {}})");
        for (int word = 1; word <= stops; ++word)
            json["stops"]["2:255:" + std::to_string(word)] = Json::parse(R"({"words": ["x"], "rulings": [{"grade": "taam", "vol": 0, "page": 1}]})");
        return jsonBytes(json);
    };
    test::installWaqfPack(dir, key, root, {{QStringLiteral("waqf/imams/dani.json"), file(2)}});
    WaqfImamsCatalog& catalog = WaqfImamsCatalog::instance();
    catalog.setContentRoot(&root);
    EXPECT_EQ(test::wait(catalog.countFor(2, 255)), std::optional<int>(2));

    test::rewriteWaqfFile(registry, QStringLiteral("dani"), file(3));
    EXPECT_EQ(test::wait(catalog.countFor(2, 255)), std::optional<int>(2)) << "kept while shown";
    mode.conceal();
    test::settle();
    EXPECT_EQ(test::wait(catalog.countFor(2, 255)), std::optional<int>(3));

    // The catalog is shared by the whole process, while root is a local of this test. Both the
    // data and the pointer must go before root does.
    catalog.release();
    catalog.setContentRoot(nullptr);
}

// The one ayah the verse index is built from, counting the builds.
QCoro::Task<QuizCorpus::Verses> countedCorpus(int* builds)
{
    ++*builds;
    co_return std::make_shared<const std::vector<QuizVerse>>(
        std::vector<QuizVerse>{QuizVerse{1, QStringLiteral("Fixture"), 1, 1, QStringLiteral("fixture text"), 1, 1, true}});
}

// Uses a different proof for each cache. The library's pack is uninstalled after the first load,
// so a later load can succeed only from memory and must throw once that memory is dropped. The
// verse index counts how often its corpus is built: one build serves both requests while shown,
// and hiding leads to a second.
TEST_F(BackgroundModeTest, TheArabicLibraryAndTheTopicsVerseIndexAreReadAgainAfterHiding)
{
    ArabicLanguage::release(); // whatever an earlier test left
    test::ArabicLanguagePackRoot pack;
    const Json proverb = Json::parse(R"({"id": "p1", "reviewedOn": "2025-01-31", "category": "proverbs",
        "passages": [{"text": "Fixture text"}], "title": "Fixture title", "author": "Fixture author",
        "source": "Fixture source", "sourceUrl": "https://example.org/source"})");
    ASSERT_TRUE(pack.install(jsonBytes(Json{{"schema", 1}, {"entries", Json::array({proverb})}})));
    const ArabicLanguageEntries loaded = test::wait(ArabicLanguage::load(pack.root()));
    ASSERT_EQ(loaded->size(), 1);
    ASSERT_TRUE(pack.uninstall());
    EXPECT_EQ(test::wait(ArabicLanguage::load(pack.root())), loaded) << "kept while shown";

    int builds = 0;
    QuranVerseIndex::setCorpusLoader([&builds] { return countedCorpus(&builds); });
    const VerseIndexPtr first = test::wait(QuranVerseIndex::shared());
    EXPECT_EQ(test::wait(QuranVerseIndex::shared()), first);
    EXPECT_EQ(builds, 1) << "shared while shown";

    mode.conceal();
    test::settle();
    EXPECT_THROW(test::wait(ArabicLanguage::load(pack.root())), ArabicLanguageUnavailable)
        << "the library was read again, and its pack is gone";
    const VerseIndexPtr second = test::wait(QuranVerseIndex::shared());
    EXPECT_EQ(builds, 2);
    ASSERT_NE(second->verse(1, 1), nullptr);
    // The loader refers to the local builds counter, so it must not stay installed after the test
    // returns.
    QuranVerseIndex::setCorpusLoader({});
}

// The second hide comes at 4 s, so at 8 s the first timer would already have fired at 5 s, yet the
// count is still 0. The first trim comes at 9 s, five seconds after the second hide. The 899 s and
// 1 s steps then pin the period to exactly 900 s, and an hour after reveal() adds nothing.
TEST_F(BackgroundModeTest, MemoryIsTrimmedFiveSecondsAfterHidingThenEveryFifteenMinutes)
{
    mode.conceal();
    clock.advanceAndSettle(4s);
    mode.conceal(); // concealing again starts the trims over
    clock.advanceAndSettle(4s);
    EXPECT_EQ(host.count(QStringLiteral("trimMemory")), 0);
    clock.advanceAndSettle(1s);
    EXPECT_EQ(host.count(QStringLiteral("trimMemory")), 1);
    clock.advanceAndSettle(899s);
    EXPECT_EQ(host.count(QStringLiteral("trimMemory")), 1);
    clock.advanceAndSettle(1s);
    EXPECT_EQ(host.count(QStringLiteral("trimMemory")), 2);
    clock.advanceAndSettle(900s);
    EXPECT_EQ(host.count(QStringLiteral("trimMemory")), 3);
    mode.reveal();
    EXPECT_FALSE(mode.isTrimScheduled());
    clock.advanceAndSettle(1h);
    EXPECT_EQ(host.count(QStringLiteral("trimMemory")), 3);
}

TEST_F(BackgroundModeTest, TheBackgroundHoldFollowsConcealedOrAlerts)
{
    // Settles before reading, as the calls are sent without being awaited. The filter keeps begin
    // and end calls in order and leaves out other host calls.
    const auto holds = [this] {
        test::settle();
        QStringList sent;
        for (const QString& method : host.methods())
            if (method.endsWith(QStringLiteral("BackgroundActivity")))
                sent << method;
        return sent;
    };
    mode.holdForAlerts(true);
    EXPECT_EQ(holds(), QStringList{QStringLiteral("beginBackgroundActivity")});
    mode.conceal();
    mode.reveal();
    EXPECT_EQ(holds().size(), 1) << "an alert still holds";
    mode.holdForAlerts(false);
    EXPECT_EQ(holds(), (QStringList{QStringLiteral("beginBackgroundActivity"), QStringLiteral("endBackgroundActivity")}));
    // With the alert hold gone, hiding by itself sends the third call, a new begin, and revealing
    // sends the matching end.
    mode.conceal();
    EXPECT_EQ(holds().size(), 3);
    mode.reveal();
    EXPECT_EQ(holds().last(), QStringLiteral("endBackgroundActivity"));
}

} // namespace
} // namespace zorva
