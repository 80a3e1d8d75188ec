// The repository over the loopback gateway: a surah loads once and is kept sealed,
// opens again without the service, is refreshed when the version moves, and the
// feature's withdrawal wipes it; the kept configuration's reading rules.
#include "features/tadabbur/tadabbur_repository.h"

#include "support/log_capture.h"
#include "support/tadabbur_world.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::wait;


// GoogleTest builds a new fixture for each test, so clears and the world start afresh every time.
class TadabburRepositoryTest : public ::testing::Test {
protected:
    test::TadabburWorld world;
    int clears = 0;

    // Counts only requests whose op is surah, so configuration requests to the same function do
    // not disturb the totals.
    int surahCalls() const
    {
        int count = 0;
        for (const auto& call : world.live->server.calls(u"eduTadabbur"_qs))
            count += jsonString(call.data, "op") == u"surah"_qs ? 1 : 0;
        return count;
    }
    QList<int> idsOf(const TadabburSurahPtr& surah) const
    {
        QList<int> ids;
        for (const TadabburEntry& entry : surah->entries)
            ids.append(entry.id);
        return ids;
    }
};

TEST_F(TadabburRepositoryTest, ASurahReadOnceOpensAgainFromItsSealedCopyWithoutTheService)
{
    world.signIn();
    world.server().tadabbur().version = u"v1"_qs;
    // The configured version equals the server's, so the stored copy counts as current and no
    // second request is due.
    wait(world.config->apply({{}, true, u"v1"_qs}));
    TadabburService service(world.session());
    const TadabburSurahPtr first = wait(world.repository->surah(2, &service));
    EXPECT_EQ(idsOf(first), (QList<int>{11, 12, 13, 14, 15}));
    EXPECT_EQ(surahCalls(), 1);

    // Sealed: the file holds none of the cards' words.
    QFile file(world.repository->vault().fileOf(2));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray sealed = file.readAll();
    EXPECT_FALSE(sealed.contains("placeholder"));
    // The opened text is compared whole, so the order of v and items and the unchanged card text
    // are checked as well.
    EXPECT_EQ(world.protection.protection().unprotect(sealed, KeySealing::kTadabburPurpose),
              jsonBytes(Json{{"v", "v1"}, {"items", test::kTadabburSurahTwo}}));

    // A new run, no service: the vault answers, and the reader's count with it.
    world.restart();
    const TadabburSurahPtr again = wait(world.repository->surah(2));
    EXPECT_EQ(idsOf(again), idsOf(first));
    EXPECT_EQ(wait(world.repository->cachedCount(2, 5)), 3);
    EXPECT_EQ(wait(world.repository->cachedCount(3, 1)), std::nullopt) << "a surah never read";
    EXPECT_EQ(wait(test::tadabburFailureOf(world.repository->surah(3))), TadabburFailure::offline);
    // The total is still the 1 from before the restart, so neither the reopened surah nor the
    // misses went online.
    EXPECT_EQ(surahCalls(), 1);
}

TEST_F(TadabburRepositoryTest, TheServiceBeingDownServesTheCopyOfAnyVersionAndAFreshSurahFails)
{
    world.signIn();
    TadabburService service(world.session());
    wait(world.repository->surah(2, &service));
    world.restart();
    // The version moved on: the copy is no longer current, so the service is asked.
    wait(world.config->apply({{}, true, u"v2"_qs}));
    // Two faults are queued, one for each of the next two requests: surah 2 falls back on its
    // stored copy, while surah 3 has none and reports the failure.
    world.server().failNext(u"eduTadabbur"_qs, test::LiveGatewayServer::Fault::internal(), 2);
    TadabburService again(world.session());
    EXPECT_EQ(idsOf(wait(world.repository->surah(2, &again))).size(), 5) << "the stale copy";
    EXPECT_EQ(wait(test::tadabburFailureOf(world.repository->surah(3, &again))), TadabburFailure::unavailable);

    // Up again: the next request with the service refreshes the copy.
    world.server().tadabbur().version = u"v2"_qs;
    world.server().tadabbur().items.insert(2, uR"([{"i": 99, "k": 1, "f": 1, "t": 1, "x": "Newer"}])"_qs);
    // Dropping the memory leaves the older copy in the vault; since that copy is not v2, id 99 can
    // come only from the service.
    world.repository->release();
    EXPECT_EQ(idsOf(wait(world.repository->surah(2, &again))), (QList<int>{99}));
}

TEST_F(TadabburRepositoryTest, ConcurrentRequestsShareOneLoadAndAWrongShapeAnswerWritesNothing)
{
    world.signIn();
    TadabburService one(world.session());
    TadabburService two(world.session());
    // QCoro tasks begin running when called, so the first request can already be pending when the
    // second one looks for it. Comparing the shared pointers checks that both got the same object,
    // not just equal cards.
    QCoro::Task<TadabburSurahPtr> a = world.repository->surah(2, &one);
    QCoro::Task<TadabburSurahPtr> b = world.repository->surah(2, &two);
    EXPECT_EQ(wait(std::move(a)), wait(std::move(b)));
    EXPECT_EQ(surahCalls(), 1);

    // The items text is a string, but one holding an object instead of a card list, so decoding
    // refuses it before anything is written.
    world.server().failNext(u"eduTadabbur"_qs,
                            test::LiveGatewayServer::Fault::raw(200, R"({"result":{"items":"{}","version":""}})"));
    EXPECT_EQ(wait(test::tadabburFailureOf(world.repository->surah(3, &one))), TadabburFailure::unavailable);
    EXPECT_FALSE(QFile::exists(world.repository->vault().fileOf(3)));
}

TEST_F(TadabburRepositoryTest, AVaultFileOfTheWrongShapeIsNoCopy)
{
    struct Case {
        const char* name;
        QByteArray plain;
    };
    // The first three are refused while the wrapper is read; the fourth has a valid wrapper and
    // fails only when the cards are decoded.
    const Case cases[] = {
        {"items as an array", R"({"v": "v1", "items": []})"},
        {"not an object", R"(["x"])"},
        {"not JSON", "{"},
        {"items not a card list", R"({"v": "v1", "items": "{}"})"},
    };
    for (const Case& c : cases) {
        // QFile does not create missing folders.
        QDir().mkpath(world.vaultFolder());
        QFile file(world.repository->vault().fileOf(2));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(world.protection.protection().protect(c.plain, KeySealing::kTadabburPurpose));
        file.close();
        world.repository->release();
        EXPECT_EQ(wait(test::tadabburFailureOf(world.repository->surah(2))), TadabburFailure::offline) << c.name;
    }
    // A blob that does not open is logged and left in place.
    test::LogCapture log;
    QFile file(world.repository->vault().fileOf(2));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Plain bytes in place of a sealed blob make unprotect throw, which is logged, unlike the
    // wrong shapes above.
    file.write("not sealed");
    file.close();
    EXPECT_EQ(wait(test::tadabburFailureOf(world.repository->surah(2))), TadabburFailure::offline);
    EXPECT_EQ(log.linesStartingWith(u"[tadabbur] copy of 2 unreadable: "_qs).size(), 1);
    EXPECT_TRUE(QFile::exists(world.repository->vault().fileOf(2)));
}

TEST_F(TadabburRepositoryTest, AWithdrawnServiceTurnsTheFeatureOffOnceAndWipesTheVault)
{
    world.signIn();
    TadabburService service(world.session());
    wait(world.repository->surah(2, &service));
    ASSERT_TRUE(QDir(world.vaultFolder()).exists());
    world.server().tadabbur().withdrawn = true;
    int notices = 0;
    QObject::connect(world.config.get(), &Observable::changed, [&notices] { ++notices; });
    // This hook counts its runs and still performs the real clear, so the check that the vault
    // folder is gone holds.
    world.config->setClearHook([this]() -> QCoro::Task<> {
        ++clears;
        co_await world.repository->clear();
    });
    EXPECT_EQ(wait(test::tadabburFailureOf(world.repository->surah(3, &service))), TadabburFailure::withdrawn);
    EXPECT_FALSE(world.config->enabled());
    EXPECT_FALSE(QDir(world.vaultFolder()).exists());
    // The switch is checked before any copy is looked for, so surah 2 reports withdrawal and not
    // offline.
    EXPECT_EQ(wait(test::tadabburFailureOf(world.repository->surah(2))), TadabburFailure::withdrawn);
    EXPECT_EQ(wait(world.repository->cachedCount(2, 1)), std::nullopt);
    // apply() notifies on each call but runs the hook only on the change from on to off: two calls
    // give two notices and one clear.
    wait(world.config->withdrawn());
    EXPECT_EQ(clears, 1) << "already off";
    EXPECT_EQ(notices, 2);
    EXPECT_THROW(wait(world.repository->surah(115)), TadabburArgumentError);

    world.restart();
    EXPECT_FALSE(world.config->enabled()) << "kept";
}

TEST(TadabburKeptConfigTest, TheKeptTextIsReadByItsRules)
{
    struct Case {
        const char* name;
        const char* text;
        std::optional<TadabburConfigValue> value;
    };
    // In the second case "no" is not a JSON false, so enabled is true; 7 is not a string, so the
    // version is empty; "x" is no number and "3" holds no array, so both drop out, while "200"
    // stays with its non-integers as 0.
    const Case cases[] = {
        {"written form", R"({"enabled":false,"version":"v9","counts":{"2":[1,2]}})",
         TadabburConfigValue{{{2, {1, 2}}}, false, u"v9"_qs}},
        {"loose values", R"({"enabled":"no","version":7,"counts":{"x":[1],"200":[1,"a",2.5],"3":5}})",
         TadabburConfigValue{{{200, {1, 0, 0}}}, true, {}}},
        {"not an object", "[]", std::nullopt},
        {"not JSON", "{", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TadabburConfig::readKept(QString::fromUtf8(c.text)), c.value) << c.name;
    // Listed as 10 then 2, written as 2 then 10: the map orders its keys as numbers, not as text.
    const TadabburConfigValue value{{{10, {1}}, {2, {3, 4}}}, true, u"v"_qs};
    EXPECT_EQ(TadabburConfig::keptText(value), uR"({"enabled":true,"version":"v","counts":{"2":[3,4],"10":[1]}})"_qs);
}

} // namespace
} // namespace zorva
