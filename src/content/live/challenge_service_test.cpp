// The challenge client against the loopback gateway's room server: the request
// as it is sent, the refusal each failure becomes, the retry waits, the clock
// offset of a room read, the code reader, and two accounts playing one room.
#include "content/live/challenge_service.h"

#include "support/challenge_world.h"

#include <gtest/gtest.h>

#include <chrono>

namespace zorva {
namespace {

using test::wait;
using Fault = test::LiveGatewayServer::Fault;
using namespace std::chrono_literals;

// Awaits a step and turns a thrown ChallengeException into a value, so one EXPECT_EQ can compare
// the refusal; nothing means the step ended normally. The step's own result is dropped, which lets
// the helper take steps that return nothing too. Other exceptions, ZorvaSignedOut among them, pass
// through to the caller.
template <typename T>
QCoro::Task<std::optional<ChallengeRefusal>> challengeRefusalOf(QCoro::Task<T> task)
{
    try {
        co_await std::move(task);
    } catch (const ChallengeException& error) {
        co_return error.refusal();
    }
    co_return std::nullopt;
}

// Builds an error answer as JSON text. With 400, "FAILED_PRECONDITION" and "full" the body is
// {"error":{"status":"FAILED_PRECONDITION","message":"no","details":{"reason":"full"}}}; a null
// reason leaves "details" out. The words are pasted in unescaped, so they must hold no quotes or
// backslashes.
Fault challengeRefusalFault(int http, const char* status, const char* reason)
{
    const QByteArray details = reason ? QByteArray(R"(,"details":{"reason":")") + reason + "\"}" : QByteArray();
    return Fault::raw(http, QByteArray(R"({"error":{"status":")") + status + R"(","message":"no")" + details + "}}");
}

class ChallengeServiceTest : public ::testing::Test {
protected:
    test::ChallengeWorld w;
    // The retry pauses asked for by all services made through service(), in order. It is never
    // emptied between steps, so a test that counts pauses clears it first.
    QList<std::chrono::milliseconds> waits;
    void SetUp() override { w.signInBoth(); }
    // The log grows over the whole test, so tests read its last entry or compare its size with one
    // taken earlier.
    QList<test::LiveGatewayServer::Call> calls() const { return w.world.server.calls(u"eduContest"_qs); }
    // A service whose retry waits are recorded and end at once.
    ChallengeService service(ZorvaAccountSession& session, ChallengeService::Random random = {})
    {
        // The wait callback keeps a pointer to the fixture, so the service must not outlive the
        // test. An empty `random` is passed on as it is and selects the generator seeded by the
        // system.
        return ChallengeService(session, &w.world.clock, std::move(random), [this](std::chrono::milliseconds pause) {
            waits.append(pause);
            return recordedWait();
        });
    }
    // A coroutine of its own, so that the callback above stays a plain function: a lambda that is
    // itself a coroutine reaches its captures through the lambda object, which would then have to
    // live until the coroutine ends.
    static QCoro::Task<> recordedWait() { co_return; }
};

TEST_F(ChallengeServiceTest, TheRequestCarriesTheArgumentsThenOpAndStep)
{
    ChallengeService amina = service(*w.amina);
    const ChallengePlace place{u"sa/riyadh"_qs, u"Riyadh"_qs, u"SA"_qs};
    const QString code =
        wait(amina.create({15, ChallengeCategory::fiqh, ChallengeLevel::medium}, true, place));
    // The answers are compared as text, so the order of the keys counts as well: the step's
    // arguments come first, then "op" and "step".
    EXPECT_EQ(jsonText(calls().last().data),
              uR"({"settings":{"count":15,"category":"fiqh","level":"medium"},"open":true,"countryCode":"SA","cityKey":"sa/riyadh","cityLabel":"Riyadh","op":"challenge","step":"create"})"_qs);
    EXPECT_TRUE(calls().last().bearer.has_value());
    // Without a known country the place carries its label alone.
    wait(amina.join(code, ChallengePlace{std::nullopt, QString(), std::nullopt}));
    EXPECT_EQ(jsonText(calls().last().data),
              QStringLiteral(R"({"code":"%1","cityLabel":"","op":"challenge","step":"join"})").arg(code));
    // Arguments that bring their own "step" or "op" cannot redirect a request: both are dropped
    // and the real ones are put at the end, while "q" stays.
    EXPECT_EQ(jsonText(ChallengeService::request(u"mine"_qs, parseJson(R"({"step":"x","q":1,"op":"y"})"))),
              uR"({"q":1,"op":"challenge","step":"mine"})"_qs);

    // A photo goes as padded standard Base64; without one the key is not sent at all.
    wait(amina.setupRovez(u"amina"_qs, u"ar"_qs, u"Amina"_qs, QByteArray("\x89PNG?>")));
    // The last three bytes, 47 3F 3E, encode to "Rz8+". Their final six bits are 62, which is "+"
    // in the standard alphabet and "-" in the URL one, so this photo tells the two apart.
    EXPECT_EQ(calls().last().data.value("photo", ""), "iVBORz8+");
    wait(amina.setupRovez(u"amina"_qs, u"ar"_qs, u"Amina"_qs, std::nullopt));
    EXPECT_EQ(jsonText(calls().last().data),
              uR"({"name":"Amina","handle":"amina","locale":"ar","op":"challenge","step":"rovezSetup"})"_qs);
    EXPECT_TRUE(w.rooms.profile(test::ChallengeWorld::kAmina)->ready()) << "the stored photo stays";

    wait(amina.report(code, test::ChallengeWorld::kBilal));
    // The caller gives no reason; the client fills in this fixed word, as it does with "part" in
    // the account report below.
    EXPECT_EQ(calls().last().data.value("reason", ""), "behaviour");
    wait(amina.reportAccount(u"k-bilal"_qs, u"note"_qs));
    EXPECT_EQ(jsonText(calls().last().data),
              uR"({"key":"k-bilal","part":"other","text":"note","op":"challenge","step":"rovezReport"})"_qs);
    wait(amina.block(u"k-bilal"_qs));
    // The fallback is false, so a request without the key fails here as well.
    EXPECT_EQ(calls().last().data.value("on", false), true);
}

TEST_F(ChallengeServiceTest, EachFailureBecomesItsRefusal)
{
    ChallengeService amina = service(*w.amina);
    struct Case {
        const char* name;
        Fault fault;
        ChallengeRefusal refusal;
    };
    // The reason is looked at before the status: NOT_FOUND with "code" is `code`, NOT_FOUND alone
    // is `gone`. Reasons are wire words and not enum names, hence "not_host" is known and
    // "notHost" ends as `failed`. A reason that is not known, or that belongs to the client alone
    // such as "offline", also ends as `failed`.
    const Case cases[] = {
        {"a reason naming a refusal", challengeRefusalFault(400, "FAILED_PRECONDITION", "full"),
         ChallengeRefusal::full},
        {"not_host", challengeRefusalFault(403, "PERMISSION_DENIED", "not_host"), ChallengeRefusal::notHost},
        {"notHost is no wire word", challengeRefusalFault(403, "PERMISSION_DENIED", "notHost"),
         ChallengeRefusal::failed},
        {"paused", challengeRefusalFault(400, "FAILED_PRECONDITION", "paused"), ChallengeRefusal::closed},
        {"taken", challengeRefusalFault(400, "FAILED_PRECONDITION", "taken"), ChallengeRefusal::handle},
        {"photo_big", challengeRefusalFault(400, "INVALID_ARGUMENT", "photo_big"), ChallengeRefusal::photo},
        {"media_format", challengeRefusalFault(400, "INVALID_ARGUMENT", "media_format"), ChallengeRefusal::photo},
        {"a reason before its status", challengeRefusalFault(404, "NOT_FOUND", "code"), ChallengeRefusal::code},
        {"not found, no reason", challengeRefusalFault(404, "NOT_FOUND", nullptr), ChallengeRefusal::gone},
        {"aborted", challengeRefusalFault(409, "ABORTED", nullptr), ChallengeRefusal::busy},
        {"exhausted", challengeRefusalFault(429, "RESOURCE_EXHAUSTED", nullptr), ChallengeRefusal::limit},
        {"the server cannot say offline", challengeRefusalFault(400, "FAILED_PRECONDITION", "offline"),
         ChallengeRefusal::failed},
        {"another status", challengeRefusalFault(403, "PERMISSION_DENIED", nullptr), ChallengeRefusal::failed},
        {"a server fault", Fault::internal(), ChallengeRefusal::failed},
        {"no connection", Fault::cut(), ChallengeRefusal::offline},
    };
    for (const Case& c : cases) {
        // One fault is enough because mine() is sent once. With a step that retries, the server
        // fault would be used up by the first attempt and the second would succeed.
        w.world.server.failNext(u"eduContest"_qs, c.fault);
        EXPECT_EQ(wait(challengeRefusalOf(amina.mine())), c.refusal) << c.name;
    }
    // Answers without what the step promises.
    const auto answering = [&](const char* result) {
        // Wraps the text as a successful answer, so what follows tests the reading of results and
        // not of errors.
        w.world.server.failNext(u"eduContest"_qs, Fault::raw(200, QByteArray(R"({"result":)") + result + "}"));
    };
    answering(R"({"code":""})");
    // A created room is useless without its code, so an empty one is a failure. For matchmaking
    // below, the same answer just means that no room was found.
    EXPECT_EQ(wait(challengeRefusalOf(amina.create({}, false, {}))), ChallengeRefusal::failed);
    answering(R"({"code":7})");
    EXPECT_EQ(wait(amina.join(u"ABC234"_qs, {})), u"ABC234"_qs) << "join keeps the code it sent";
    answering(R"({"code":""})");
    EXPECT_EQ(wait(amina.matchmake({})), std::nullopt);
    answering(R"({"ready":true,"profile":"amina"})");
    // "profile" must be an object; a string there makes the whole answer unreadable, even with
    // "ready" present.
    EXPECT_EQ(wait(challengeRefusalOf(amina.rovezMe(u"en"_qs))), ChallengeRefusal::failed);
    answering(R"({"room":{"code":"ABC234","hostUid":"h","status":"lobby"}})");
    EXPECT_EQ(wait(challengeRefusalOf(amina.room(u"ABC234"_qs))), ChallengeRefusal::failed)
        << "a readable room without the server's time";
    answering(R"({"state":"FREE"})");
    // The state names are matched with their case, and a word that is not recognised counts as
    // `invalid`, so a handle is never reported free by mistake.
    EXPECT_EQ(wait(amina.checkHandle(u"amina"_qs)), RovezHandleState::invalid);
    EXPECT_EQ(ChallengeException(ChallengeRefusal::notHost).toString(), u"ChallengeException(notHost)"_qs);
}

TEST_F(ChallengeServiceTest, AnswersAndPingsRetryWithGrowingRandomWaits)
{
    // The random source gives its highest value, then 0, then its highest.
    QList<qint64> asked;
    ChallengeService amina = service(*w.amina, [&](qint64 highest) {
        asked.append(highest);
        // The size is read after the append, so the second draw is the one that gives 0.
        return asked.size() == 2 ? qint64(0) : highest;
    });
    const Fault busy = challengeRefusalFault(400, "FAILED_PRECONDITION", "busy");
    const QString code = wait(amina.create({}, false, {}));

    // Creating the room was a call too, so the count starts after it.
    const int before = int(calls().size());
    w.world.server.failNext(u"eduContest"_qs, busy, 3);
    wait(amina.ping(code));
    EXPECT_EQ(calls().size(), before + 4);
    EXPECT_EQ(asked, (QList<qint64>{250, 500, 1000}));
    // A pause is a base of 250 ms, doubled after each failure, plus a draw from 0 up to that base:
    // 250 + 250, 500 + 0, 1000 + 1000. Three failures and the success make the four sends allowed.
    EXPECT_EQ(waits, (QList<std::chrono::milliseconds>{500ms, 500ms, 2000ms}));

    struct Case {
        const char* name;
        Fault fault;
        int times;
        std::optional<ChallengeRefusal> refusal;
        int sent;
    };
    // `times` equals `sent` in each row, so a case uses up its faults and leaves none for the next
    // one.
    const Case cases[] = {
        {"a fourth busy answer fails", busy, 4, ChallengeRefusal::busy, 4},
        {"server faults are retried too", Fault::internal(), 4, ChallengeRefusal::failed, 4},
        {"a full room is not retried", challengeRefusalFault(400, "FAILED_PRECONDITION", "full"), 1,
         ChallengeRefusal::full, 1},
        {"nor is being offline", Fault::cut(), 1, ChallengeRefusal::offline, 1},
    };
    for (const Case& c : cases) {
        waits.clear();
        const int sentBefore = int(calls().size());
        w.world.server.failNext(u"eduContest"_qs, c.fault, c.times);
        // The room is still in the lobby, which does not matter here: the fault answers in place
        // of the room server.
        EXPECT_EQ(wait(challengeRefusalOf(amina.answer(code, 0))), c.refusal) << c.name;
        EXPECT_EQ(calls().size(), sentBefore + c.sent) << c.name;
        // Pauses lie between attempts, so there is one fewer than the sends; after the last
        // failure the refusal is thrown without waiting.
        EXPECT_EQ(waits.size(), c.sent - 1) << c.name;
    }
    // Other steps are sent once.
    const int sentBefore = int(calls().size());
    w.world.server.failNext(u"eduContest"_qs, busy);
    EXPECT_EQ(wait(challengeRefusalOf(amina.ready(code, true))), ChallengeRefusal::busy);
    EXPECT_EQ(calls().size(), sentBefore + 1);
}

TEST_F(ChallengeServiceTest, EveryServiceDrawsItsOwnRandomWaits)
{
    const Fault busy = challengeRefusalFault(400, "FAILED_PRECONDITION", "busy");
    // Runs one fresh service through four busy answers, which gives three pauses before ping gives
    // up. The faults cover all four sends, so the room need not exist, and the refusal is caught
    // and ignored.
    const auto drawn = [&](ZorvaAccountSession& session) {
        waits.clear();
        ChallengeService fresh = service(session);
        w.world.server.failNext(u"eduContest"_qs, busy, 4);
        wait(challengeRefusalOf(fresh.ping(u"ABC234"_qs)));
        return waits;
    };
    const QList<std::chrono::milliseconds> first = drawn(*w.amina);
    const QList<std::chrono::milliseconds> second = drawn(*w.bilal);
    ASSERT_EQ(first.size(), 3);
    for (const QList<std::chrono::milliseconds>& series : {first, second}) {
        for (int index = 0; index < 3; ++index) {
            // The bases are 250, 500 and 1000 ms, and the draw adds between nothing and the base,
            // so the pauses lie in 250 to 500, 500 to 1000 and 1000 to 2000, ends included.
            const auto base = std::chrono::milliseconds(250 << index);
            EXPECT_GE(series[index], base);
            EXPECT_LE(series[index], 2 * base);
        }
    }
    // A generator with a fixed seed would draw the same series in every client.
    EXPECT_NE(first, second);
}

TEST_F(ChallengeServiceTest, ARoomReadMeasuresHowFarTheServerClockIsAhead)
{
    // Three minutes and a quarter of a second: the odd 250 ms would show an offset rounded to
    // whole seconds.
    w.serverAheadMs = 3 * 60 * 1000 + 250;
    ChallengeService amina = service(*w.amina);
    const QString code = wait(amina.create({}, false, {}));
    const ChallengeRoomRead read = wait(amina.room(code));
    // Exact equality holds because the test clock moves only when a test advances it, so no local
    // time passes during the read.
    EXPECT_EQ(read.clockOffsetMs, w.serverAheadMs);
    EXPECT_EQ(read.room.code(), code);
    EXPECT_EQ(read.room.status(), ChallengeStatus::lobby);
    EXPECT_EQ(read.room.hostUid(), test::ChallengeWorld::kAmina);
}

// The clock a service was given can go while a read is under way (a screen's test
// clock, the program's at quit): the read still ends and touches nothing of it.
TEST_F(ChallengeServiceTest, AReadUnderWayWhenItsClockGoesEndsWithoutIt)
{
    // A clock apart from the world's, since this one is destroyed halfway while the server goes on
    // needing its own.
    auto clock = std::make_unique<test::FakeClock>();
    ChallengeService amina(*w.amina, clock.get(), {}, [](std::chrono::milliseconds) { return recordedWait(); });
    const QString code = wait(amina.create({}, false, {}));
    // A QCoro task runs at once up to its first suspension, so the read has begun before the clock
    // is destroyed on the next line. The service holds the clock through a QPointer, which turns
    // null at that moment.
    QCoro::Task<ChallengeRoomRead> reading = amina.room(code);
    clock.reset();
    // The offset is not compared, as it may now rest on the machine's clock.
    EXPECT_EQ(wait(std::move(reading)).room.code(), code);
}

TEST_F(ChallengeServiceTest, WithoutAnAccountAStepEndsSignedOut)
{
    ChallengeService amina = service(*w.amina);
    wait(w.amina->signOut());
    EXPECT_EQ(amina.uid(), std::nullopt);
    const int sent = int(calls().size());
    // This is not a ChallengeException, so the helper for refusals would let it through. The
    // unchanged count below shows that the step ended before a request was sent.
    EXPECT_THROW(wait(amina.mine()), ZorvaSignedOut);
    EXPECT_EQ(calls().size(), sent);
}

TEST(ChallengeCodeTest, CodesAreReadFromTypedTextAndLinks)
{
    // A code is six characters at the end of the text, after trimming and in either case. A
    // closing slash or a seventh character gives nothing rather than a shortened code, and 0, 1,
    // I, L and O are refused, not read as their lookalikes.
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {"  ab3kx9 ", u"AB3KX9"_qs},
        {"https://zorvaeducation.app/c/ab3kx9", u"AB3KX9"_qs},
        {"https://zorvaeducation.app/c/ab3kx9/", std::nullopt},
        {"AB3KX", std::nullopt},
        {"AB3KX92", std::nullopt},
        {"AB3KX0", std::nullopt},
        {"AB3KX1", std::nullopt},
        {"AB3KXI", std::nullopt},
        {"AB3KXL", std::nullopt},
        {"AB3KXO", std::nullopt},
        {"AB 3KX9", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, code] : cases)
        EXPECT_EQ(ChallengeService::codeIn(QString::fromUtf8(text)), code) << text;
    EXPECT_EQ(ChallengeService::inviteLink(u"AB3KX9"_qs), u"https://zorvaeducation.app/c/AB3KX9"_qs);
    EXPECT_EQ(ChallengeService::codeIn(ChallengeService::inviteLink(u"HJK789"_qs)), u"HJK789"_qs);
}

TEST_F(ChallengeServiceTest, TwoAccountsPlayARoundToTheStandings)
{
    ChallengeService amina = service(*w.amina);
    ChallengeService bilal = service(*w.bilal);
    // The number after the choices is the index of the right one, counted from 0: "C" for the
    // first question, "B" for the second.
    w.rooms.setQuestions({{u"Placeholder one"_qs, {u"A"_qs, u"B"_qs, u"C"_qs, u"D"_qs}, 2, u"Source one"_qs},
                          {u"Placeholder two"_qs, {u"A"_qs, u"B"_qs, u"C"_qs, u"D"_qs}, 1, u"Source two"_qs}});
    const QString code = wait(amina.create({2, ChallengeCategory::all, ChallengeLevel::easy}, false, {}));
    EXPECT_EQ(wait(amina.mine()), code);
    // Well formed but belonging to no room, so the refusal comes from the server.
    EXPECT_EQ(wait(challengeRefusalOf(bilal.join(u"ABCDEF"_qs, {}))), ChallengeRefusal::code);
    EXPECT_EQ(wait(bilal.join(*ChallengeService::codeIn(code.toLower()), {})), code);
    EXPECT_EQ(wait(challengeRefusalOf(bilal.start(code))), ChallengeRefusal::notHost);

    wait(amina.ready(code, true));
    EXPECT_EQ(wait(bilal.room(code)).room.status(), ChallengeStatus::lobby) << "one player is not ready yet";
    // The last player to become ready starts the game; no start step is sent.
    wait(bilal.ready(code, true));
    ChallengeRoom room = wait(bilal.room(code)).room;
    ASSERT_EQ(room.status(), ChallengeStatus::playing);
    EXPECT_EQ(room.round(), 0);
    ASSERT_TRUE(room.question());
    EXPECT_EQ(room.question()->prompt, u"Placeholder one"_qs);
    EXPECT_EQ(room.correctIndex(), std::nullopt) << "not before the reveal";
    EXPECT_EQ(room.phaseEndsMs(), w.world.clock.nowMs() + test::ChallengeFunctions::kQuestionMs);

    // Both answer: the reveal comes at once.
    wait(amina.answer(code, 2));
    EXPECT_TRUE(wait(bilal.room(code)).room.player(test::ChallengeWorld::kAmina)->answered);
    wait(bilal.answer(code, 0));
    room = wait(amina.room(code)).room;
    EXPECT_TRUE(room.reveal());
    EXPECT_EQ(room.correctIndex(), 2);
    EXPECT_EQ(room.source(), u"Source one"_qs);
    // A busy answer is retried, so this sends four times. The pauses end at once and the clock
    // stands still, so the question is still closed at the last attempt.
    EXPECT_EQ(wait(challengeRefusalOf(amina.answer(code, 2))), ChallengeRefusal::busy) << "the question is closed";

    // The reveal ends on the server's clock; the second question times out for Bilal.
    w.world.clock.advance(std::chrono::milliseconds(test::ChallengeFunctions::kRevealMs));
    room = wait(amina.room(code)).room;
    EXPECT_FALSE(room.reveal());
    EXPECT_EQ(room.round(), 1);
    wait(amina.answer(code, 1));
    // One answer out of two does not close the question; its full time has to pass.
    w.world.clock.advance(std::chrono::milliseconds(test::ChallengeFunctions::kQuestionMs));
    room = wait(bilal.room(code)).room;
    EXPECT_TRUE(room.reveal());
    EXPECT_EQ(room.player(test::ChallengeWorld::kBilal)->missed, 1);
    w.world.clock.advance(std::chrono::milliseconds(test::ChallengeFunctions::kRevealMs));
    room = wait(bilal.room(code)).room;
    ASSERT_EQ(room.status(), ChallengeStatus::finished);
    EXPECT_EQ(room.winnerUid(), test::ChallengeWorld::kAmina);
    QList<std::pair<QString, int>> ranks;
    for (const ChallengeStanding& standing : room.standings())
        ranks.append({standing.player.name, int(standing.player.score)});
    // Amina chose 2 and then 1, both right; Bilal chose 0 where 2 was right and then let the time
    // run out.
    EXPECT_EQ(ranks, (QList<std::pair<QString, int>>{{u"Amina"_qs, 2}, {u"Bilal"_qs, 0}}));
    EXPECT_EQ(wait(amina.mine()), std::nullopt) << "a finished room is no one's room";
}

TEST_F(ChallengeServiceTest, AKickedPlayerCannotComeBackAndALeaverDropsOut)
{
    ChallengeService amina = service(*w.amina);
    ChallengeService bilal = service(*w.bilal);
    const QString code = wait(amina.create({}, true, {}));
    EXPECT_EQ(wait(bilal.matchmake({})), code) << "an open room is found";
    wait(amina.kick(code, test::ChallengeWorld::kBilal));
    // A kicked player can still read the room, which is how their client learns of it. Joining and
    // pinging are refused.
    EXPECT_EQ(wait(bilal.room(code)).room.player(test::ChallengeWorld::kBilal)->state, ChallengePlayerState::kicked);
    EXPECT_EQ(wait(challengeRefusalOf(bilal.join(code, {}))), ChallengeRefusal::kicked);
    EXPECT_EQ(wait(challengeRefusalOf(bilal.ping(code))), ChallengeRefusal::kicked);

    wait(amina.leave(code));
    const ChallengeRoom room = wait(amina.room(code)).room;
    // A player who leaves stays in the room's list with a new state, while the standings pass over
    // those who left or were kicked.
    EXPECT_EQ(room.player(test::ChallengeWorld::kAmina)->state, ChallengePlayerState::left);
    EXPECT_TRUE(room.standings().isEmpty()) << "nobody is left in the lobby";
    EXPECT_EQ(wait(amina.mine()), std::nullopt);
}

} // namespace
} // namespace zorva
