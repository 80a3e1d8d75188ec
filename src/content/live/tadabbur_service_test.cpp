// The tadabbur client against the loopback gateway: its configuration reading,
// the failure each gateway error becomes, and the 2 MiB answer cap.
#include "content/live/tadabbur_service.h"

#include "support/tadabbur_world.h"
#include "support/temp_dir.h"
#include "support/zorva_session_fixture.h"

#include <QFile>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::wait;


// Feeds parsed JSON straight to fromAnswer(), so neither a session nor a server takes part. The
// case name is printed with a mismatch, since all cases share the same three checks.
TEST(TadabburConfigReadingTest, CountsEnabledAndVersionAreReadByTheirRules)
{
    struct Case {
        const char* name;
        const char* answer;
        QMap<int, QList<int>> counts;
        bool enabled;
        QString version;
    };
    // In the first case only "2" and "114" survive: 0 and 115 are outside the range, "word" is no
    // number, and the value of "7" is not an array. An empty array is kept, so surah 114 appears
    // with an empty list.
    const Case cases[] = {
        {"members outside 1..114 and words are skipped, odd elements count 0",
         R"({"counts": {"0": [1], "115": [2], "word": [3], "2": [3, "x", 1.5], "114": [], "7": 4}, "version": "v3"})",
         {{2, {3, 0, 0}}, {114, {}}}, true, u"v3"_qs},
        {"no enabled key", R"({})", {}, true, {}},
        {"enabled null", R"({"enabled": null})", {}, true, {}},
        {"enabled as text", R"({"enabled": "false"})", {}, true, {}},
        {"only the literal false disables", R"({"enabled": false, "version": 3})", {}, false, {}},
        {"counts not an object", R"({"counts": [[1, 2]]})", {}, true, {}},
        {"a key with a leading zero is that surah", R"({"counts": {"05": [6], "2.0": [1]}})", {{5, {6}}}, true, {}},
    };
    for (const Case& c : cases) {
        const TadabburConfigValue value = TadabburConfigValue::fromAnswer(parseJson(c.answer));
        EXPECT_EQ(value.counts, c.counts) << c.name;
        EXPECT_EQ(value.enabled, c.enabled) << c.name;
        EXPECT_EQ(value.version, c.version) << c.name;
    }
}

// Each test gets its own server world, folder and session for profile p1. The session starts
// without an account, so a test that needs one calls signIn() first.
class TadabburServiceTest : public ::testing::Test {
protected:
    test::ZorvaSessionWorld world;
    test::TempDir folder;
    std::unique_ptr<ZorvaAccountSession> session;

    void SetUp() override
    {
        session = std::make_unique<ZorvaAccountSession>(u"p1"_qs, folder.path(), world.services);
        world.server.tadabbur().items.insert(2, uR"([{"i": 1, "k": 0, "f": 1, "t": 2, "x": "Placeholder"}])"_qs);
        world.server.tadabbur().version = u"v1"_qs;
    }
    // Signs in without a login exchange: a saved session with a refresh token the server issued is
    // sealed and written where the session keeps its file. The session object is then replaced,
    // which leaves a service built earlier with a null session pointer, so build the service after
    // this call.
    void signIn()
    {
        const QString refresh = world.server.issueRefreshToken(u"uid-amina"_qs);
        ZorvaSavedSession saved{world.amina(), refresh};
        QFile file(session->filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(world.protection.seal(jsonBytes(saved.toJson())));
        file.close();
        // A fresh session reads the file.
        session = std::make_unique<ZorvaAccountSession>(u"p1"_qs, folder.path(), world.services);
    }
    // A 200 answer of exactly `bytes` bytes whose items are one valid card.
    static QByteArray answerOf(qint64 bytes)
    {
        // The padding fills what the fixed parts leave: head is 46 bytes and tail is 3, so 2097152
        // bytes need 2097103 letters. A size below 49 cannot be met.
        const QByteArray head = R"({"result":{"items":"[]","version":"v1","pad":")";
        const QByteArray tail = R"("}})";
        return head + QByteArray(bytes - head.size() - tail.size(), 'x') + tail;
    }
};

TEST_F(TadabburServiceTest, ASignedInAccountGetsASurahAndTheConfiguration)
{
    signIn();
    TadabburService service(*session);
    const TadabburSurahAnswer answer = wait(service.surah(2));
    EXPECT_EQ(answer.items, uR"([{"i": 1, "k": 0, "f": 1, "t": 2, "x": "Placeholder"}])"_qs);
    EXPECT_EQ(answer.version, u"v1"_qs);
    const QList<test::LiveGatewayServer::Call> calls = world.server.calls(u"eduTadabbur"_qs);
    // The count is asserted, not just expected, because the next lines index the first call.
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].data, parseJson(R"({"op": "surah", "surah": 2})"));
    EXPECT_TRUE(calls[0].bearer.has_value());

    world.server.tadabbur().counts = parseJson(R"({"2": [1, 2]})");
    const TadabburConfigValue config = wait(service.config());
    EXPECT_EQ(config.counts, (QMap<int, QList<int>>{{2, {1, 2}}}));
    EXPECT_EQ(world.server.calls(u"eduTadabbur"_qs).last().data, parseJson(R"({"op": "config"})"));
}

TEST_F(TadabburServiceTest, EachGatewayFailureBecomesItsTadabburFailure)
{
    {
        // This service lives in its own scope because signIn() below replaces the session it
        // points to.
        TadabburService service(*session);
        EXPECT_EQ(wait(test::tadabburFailureOf(service.surah(2))), TadabburFailure::signedOut) << "no account";
        // With no account the call fails before a request reaches the server.
        EXPECT_EQ(world.server.callCount(u"eduTadabbur"_qs), 0);
    }
    signIn();
    TadabburService service(*session);
    using Fault = test::LiveGatewayServer::Fault;
    struct Case {
        const char* name;
        Fault fault;
        TadabburFailure failure;
    };
    // The last case differs from the others: the call itself succeeds with status 200, and surah()
    // throws because items is an array. The withdrawn case shows that the status text in the body
    // is what counts.
    const Case cases[] = {
        {"a fault status", Fault::internal(), TadabburFailure::unavailable},
        {"another refusal", Fault::permissionDenied(), TadabburFailure::unavailable},
        {"withdrawn",
         Fault::raw(400, R"({"error":{"status":"FAILED_PRECONDITION","message":"gone"}})"),
         TadabburFailure::withdrawn},
        {"a cut connection", Fault::cut(), TadabburFailure::offline},
        {"items that are not text", Fault::raw(200, R"({"result":{"items":[],"version":"v1"}})"),
         TadabburFailure::unavailable},
    };
    for (const Case& c : cases) {
        world.server.failNext(u"eduTadabbur"_qs, c.fault);
        // The fault is used up by this one call, so the next case starts with its own.
        EXPECT_EQ(wait(test::tadabburFailureOf(service.surah(2))), c.failure) << c.name;
    }
}

TEST_F(TadabburServiceTest, ARejectedTokenIsRenewedOnceThenTheSessionEnds)
{
    signIn();
    TadabburService service(*session);
    const QByteArray unauthenticated = R"({"error":{"status":"UNAUTHENTICATED","message":"stale"}})";
    // One fault rejects only the first request; the token is renewed and the repeated request
    // succeeds, which makes two calls on the server.
    world.server.failNext(u"eduTadabbur"_qs, test::LiveGatewayServer::Fault::raw(401, unauthenticated));
    EXPECT_EQ(wait(service.surah(2)).version, u"v1"_qs) << "the renewed token is taken";
    EXPECT_EQ(world.server.callCount(u"eduTadabbur"_qs), 2);
    EXPECT_TRUE(session->signedIn());

    // Two faults reject the repeated request as well. There is no third try: the call reports
    // signedOut and the session loses its account.
    world.server.failNext(u"eduTadabbur"_qs, test::LiveGatewayServer::Fault::raw(401, unauthenticated), 2);
    EXPECT_EQ(wait(test::tadabburFailureOf(service.surah(2))), TadabburFailure::signedOut);
    EXPECT_FALSE(session->signedIn());
}

// Pins kAnswerCap as an inclusive limit: 2 * 1024 * 1024 = 2097152 bytes pass, and 2097153 fail as
// unavailable although the body is otherwise a valid answer.
TEST_F(TadabburServiceTest, AnAnswerOfTwoMebibytesIsTakenAndOneByteMoreIsRefused)
{
    signIn();
    TadabburService service(*session);
    world.server.failNext(u"eduTadabbur"_qs, test::LiveGatewayServer::Fault::raw(200, answerOf(2097152)));
    EXPECT_EQ(wait(service.surah(2)).items, u"[]"_qs);
    world.server.failNext(u"eduTadabbur"_qs, test::LiveGatewayServer::Fault::raw(200, answerOf(2097153)));
    EXPECT_EQ(wait(test::tadabburFailureOf(service.surah(2))), TadabburFailure::unavailable);
}

} // namespace
} // namespace zorva
