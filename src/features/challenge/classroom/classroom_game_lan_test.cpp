/*
 * Drives the classroom game over real loopback HTTP, against a live classroom with a two-student
 * roster and a small question bank. The fixture starts the teacher's side; each test then talks to
 * it through LiveClassroomClient, or through hand-made probes where a request must be one that
 * client would not send. The tests read the controller directly to check that a refused request
 * left the seats and answers unchanged. A join must come before any game request, because it
 * yields the token that ties a request to one student.
 */
#include "features/challenge/classroom/classroom_game.h"
#include "features/classroom/live/live_classroom_client.h"

#include "l10n/app_localizations.h"
#include "l10n/install_localizations.h"
#include "support/challenge_bank_fixture.h"
#include "support/fake_clock.h"
#include "support/lan_http_probe.h"
#include "support/live_classroom_teacher.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

// The classroom game as the live classroom serves it: students of the roster
// join the lesson, and the game routes act only for the token's student.
class ClassroomGameLanTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // English is fixed here because one test compares a refusal with its literal English
        // wording.
        installAppLocalizations(QLocale(QStringLiteral("en")));
        teacher = std::make_unique<test::LiveClassroomTeacher>(
            clock, std::vector<std::pair<QString, QString>>{{QStringLiteral("s1"), QStringLiteral("Amal")},
                                                            {QStringLiteral("s2"), QStringLiteral("Badr")}});
        controller().setLoader(test::challengeBankLoader(test::challengeQuestions({{ChallengeCategory::quran, {{1, 8}}}})));
    }

    void TearDown() override
    {
        // The teacher goes before the language changes back, so nothing it still runs sees the
        // switch.
        teacher.reset();
        installAppLocalizations(QLocale(QStringLiteral("ar")));
    }

    ClassroomGameController& controller() const { return teacher->service().game(); }

    // The join is awaited before the client is handed out, so the caller can send game requests at
    // once. Calling this twice for one id voids the first client's token.
    std::unique_ptr<LiveClassroomClient> joined(const QString& id) const
    {
        auto client = std::make_unique<LiveClassroomClient>(QStringLiteral("127.0.0.1"), teacher->port(), teacher->code());
        test::wait(client->join(id, QString(), QStringLiteral("pc")));
        return client;
    }

    // Builds a request with the right pairing code but any token and body. The code joins an
    // existing query with & or opens a new one with ?, so "/classroom/game?studentId=s2" gains
    // "&code=..." and "/classroom/game/answer" gains "?code=...". An empty token leaves the header
    // out altogether rather than sending it blank.
    test::LanProbeRequest raw(const QString& method, const QString& path, const QString& token,
                              std::optional<QString> body = std::nullopt) const
    {
        Json headers = Json::object();
        if (!token.isEmpty())
            headers["x-classroom-token"] = token;
        headers["content-type"] = "application/json";
        return test::LanProbeRequest(method, path + (path.contains(u'?') ? u'&' : u'?') + QStringLiteral("code=") + teacher->code(),
                                     headers, std::move(body));
    }

    // Joins over plain HTTP to get at the token itself. This is a real join, so a client that had
    // joined as the same student before loses its own token.
    QString tokenOf(const QString& id) const
    {
        const Json answer = test::lanProbe(
            teacher->port(), {raw(QStringLiteral("POST"), QStringLiteral("/classroom/join"), {},
                                  QStringLiteral(R"({"studentId":"%1"})").arg(id))});
        return parseJson(answer[0]["text"].get<QString>().toUtf8())["token"].get<QString>();
    }

    // Declared before the teacher, which is built with it: members are destroyed in reverse order,
    // so the clock outlives its user.
    test::FakeClock clock;
    std::unique_ptr<test::LiveClassroomTeacher> teacher;
};

TEST_F(ClassroomGameLanTest, StudentsPlayFromTheirOwnSeatsOnly)
{
    const AppLocalizations& t = AppLocalizations::of();
    std::unique_ptr<LiveClassroomClient> amal = joined(QStringLiteral("s1"));
    EXPECT_FALSE(test::wait(amal->gameState(QStringLiteral("s1"), QStringLiteral("Amal"))).has_value()) << "no game yet";
    ASSERT_TRUE(test::wait(controller().open(ChallengeCategory::quran, 3, ChallengeLevel::easy)));
    // Asking for the state in the lobby is also what takes the seat; there is no separate request
    // for it. The padded name is checked further down.
    const std::optional<Json> lobby = test::wait(amal->gameState(QStringLiteral("s1"), QStringLiteral("  Amal  ")));
    ASSERT_TRUE(lobby.has_value());
    EXPECT_EQ((*lobby)["status"], "lobby");
    EXPECT_TRUE((*lobby)["seated"].get<bool>());

    // Amal's token cannot seat Badr, nor read his view.
    EXPECT_EQ(test::classroomLanFailure(amal->gameState(QStringLiteral("s2"), QStringLiteral("Badr"))), t.challengeLanWrongCode());
    // Still one seat: the refused request did not seat Badr as a side effect.
    ASSERT_EQ(controller().game()->seats().size(), 1u);
    // Without a token nothing is served, whoever it names.
    const Json anonymous =
        test::lanProbe(teacher->port(), {raw(QStringLiteral("GET"), QStringLiteral("/classroom/game?studentId=s2"), {})});
    EXPECT_EQ(anonymous[0]["status"], 401);
    ASSERT_EQ(controller().game()->seats().size(), 1u);

    std::unique_ptr<LiveClassroomClient> badr = joined(QStringLiteral("s2"));
    // No name sent: the roster's name is shown; a long one is cut.
    ASSERT_TRUE(test::wait(badr->gameState(QStringLiteral("s2"), QString())).has_value());
    EXPECT_EQ(controller().game()->seats()[1].name, QStringLiteral("Badr"));
    // Asking again with another name renames the seat he already has instead of adding a third.
    ASSERT_TRUE(test::wait(badr->gameState(QStringLiteral("s2"), QString(61, u'b'))).has_value());
    // The name was sent with blanks on both sides, and they did not reach the seat.
    EXPECT_EQ(controller().game()->seats()[0].name, QStringLiteral("Amal"));
    EXPECT_EQ(controller().game()->seats()[1].name.size(), LiveClassroomService::kMaxGameName);
    ASSERT_TRUE(controller().start());

    // Read from the controller so that every attempt below carries the correct choice; a refusal
    // then cannot be put down to a wrong answer.
    const int right = controller().game()->currentQuestion()->correctIndex;
    // Badr, or anyone else who knows the code, cannot answer for Amal.
    EXPECT_EQ(test::classroomLanFailure(badr->answerGame(QStringLiteral("s1"), 0, right)), t.challengeLanWrongCode());
    const QString body = QStringLiteral(R"({"studentId":"s1","round":0,"choice":%1})").arg(right);
    // The same body is sent twice, first with no token and then with Badr's: a missing token gives
    // 401, another student's gives 403. tokenOf joins s2 afresh, so the badr client is not used
    // after this.
    const Json stolen = test::lanProbe(
        teacher->port(), {raw(QStringLiteral("POST"), QStringLiteral("/classroom/game/answer"), {}, body),
                          raw(QStringLiteral("POST"), QStringLiteral("/classroom/game/answer"), tokenOf(QStringLiteral("s2")), body)});
    EXPECT_EQ(stolen[0]["status"], 401);
    EXPECT_EQ(stolen[1]["status"], 403);
    EXPECT_EQ(controller().game()->answeredCount(), 0);

    EXPECT_TRUE(test::wait(amal->answerGame(QStringLiteral("s1"), 0, right)));
    // A repeated answer is reported as not counted, not as a failure, so nothing is thrown here.
    EXPECT_FALSE(test::wait(amal->answerGame(QStringLiteral("s1"), 0, right))) << "one answer a round";
    const std::optional<Json> playing = test::wait(amal->gameState(QStringLiteral("s1"), QStringLiteral("Amal")));
    ASSERT_TRUE(playing.has_value());
    EXPECT_EQ((*playing)["chosen"], right);

    // The lesson's end closes the game; the next lesson wants a new join.
    teacher->service().stop();
    // The service outlives its lesson, so the controller can still be asked; only its game is
    // gone.
    EXPECT_EQ(controller().game(), nullptr);
    test::wait(teacher->service().start());
    // The port and code are read again after the restart rather than kept from the first lesson.
    LiveClassroomClient again(QStringLiteral("127.0.0.1"), teacher->port(), teacher->code());
    test::wait(again.join(QStringLiteral("s1"), QString(), QString()));
    // An empty result, not an exception: the new join is accepted, but no game is open in this
    // lesson.
    EXPECT_FALSE(test::wait(again.gameState(QStringLiteral("s1"), QString())).has_value());
}

TEST_F(ClassroomGameLanTest, AStaleTokenIsDroppedSoTheClientJoinsAgain)
{
    std::unique_ptr<LiveClassroomClient> amal = joined(QStringLiteral("s1"));
    ASSERT_TRUE(amal->hasJoined());
    // Amal's computer joins again (the app restarted): the first client's token is void.
    std::unique_ptr<LiveClassroomClient> restarted = joined(QStringLiteral("s1"));
    EXPECT_EQ(test::classroomLanFailure(amal->gameState(QStringLiteral("s1"), QString())), AppLocalizations::of().liveClassroomNotJoined());
    // The second join happened in another object, so this client learns of it only from the
    // refusal, which makes it forget its token.
    EXPECT_FALSE(amal->hasJoined());
    test::wait(amal->join(QStringLiteral("s1"), QString(), QString()));
    // The request is accepted again and merely finds no game, which shows that the new token
    // works.
    EXPECT_FALSE(test::wait(amal->gameState(QStringLiteral("s1"), QString())).has_value());
}

TEST_F(ClassroomGameLanTest, BadRequestsAndAWrongCodeAreRefused)
{
    // A game is open, so the refusals below cannot come from there being none.
    ASSERT_TRUE(test::wait(controller().open(ChallengeCategory::quran, 3, ChallengeLevel::easy)));
    // Putting a letter in front makes the code wrong whatever code the teacher was given.
    LiveClassroomClient wrong(QStringLiteral("127.0.0.1"), teacher->port(), QStringLiteral("x") + teacher->code());
    EXPECT_EQ(test::classroomLanFailure(wrong.join(QStringLiteral("s1"), QString(), QString())),
              QStringLiteral("The pairing code is incorrect."));
    const QString token = tokenOf(QStringLiteral("s1"));
    // Code and token are valid in all four requests, so each 400 is about the content: an empty
    // student id, a body that is an array, a round given as text, and a missing choice.
    const Json answers = test::lanProbe(
        teacher->port(),
        {raw(QStringLiteral("GET"), QStringLiteral("/classroom/game?studentId="), token),
         raw(QStringLiteral("POST"), QStringLiteral("/classroom/game/answer"), token, QStringLiteral("[1]")),
         raw(QStringLiteral("POST"), QStringLiteral("/classroom/game/answer"), token,
             QStringLiteral(R"({"studentId":"s1","round":"zero","choice":1})")),
         raw(QStringLiteral("POST"), QStringLiteral("/classroom/game/answer"), token,
             QStringLiteral(R"({"studentId":"s1","round":0})"))});
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(answers[i]["status"], 400) << i;
    // Nothing is expected to listen on port 1, so the connection itself fails and the message is
    // about reaching the teacher, not about the code.
    LiveClassroomClient nobody(QStringLiteral("127.0.0.1"), 1, teacher->code());
    EXPECT_EQ(test::classroomLanFailure(nobody.join(QStringLiteral("s1"), QString(), QString())),
              AppLocalizations::of().challengeLanUnreachable());
}

} // namespace
} // namespace zorva
