/*
 * Runs the classroom game routes and their client against a real LAN server on the loopback
 * address, with a fake clock and a prepared question bank. The fixture builds controller, routes
 * and server in that order, since each is handed to the next. Tests steer the game directly
 * through the controller and look at it through ClassroomLanClient, or through raw probes where a
 * request must be malformed or come from another address.
 */
#include "features/challenge/classroom/classroom_game_routes.h"

#include "features/challenge/classroom/classroom_game.h"
#include "l10n/install_localizations.h"
#include "support/challenge_bank_fixture.h"
#include "support/fake_clock.h"
#include "support/lan_http_probe.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

// The probe URLs below spell this code out. Change both together, or those requests fail for the
// code and not for the reason under test.
constexpr char kClassroomRoutesCode[] = "246810";

class ClassroomGameRoutesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One test compares an error message word for word, so the language is fixed to English
        // first.
        installAppLocalizations(QLocale(QStringLiteral("en")));
        const std::vector<ChallengeQuestion> questions =
            test::challengeQuestions({{ChallengeCategory::quran, {{1, 8}}}});
        controller = std::make_unique<ClassroomGameController>(clock, test::challengeBankLoader(questions));
        routes = std::make_unique<ClassroomGameRoutes>(*controller);
        // Port 0 lets the system pick a free port, so the real one can be read only after start()
        // has finished.
        server = std::make_unique<LanPublishServer>(
            clock, LanServerOptions{.address = QHostAddress(QStringLiteral("127.0.0.1")), .port = 0});
        test::wait(server->start({}, QString::fromLatin1(kClassroomRoutesCode), routes.get()));
        port = *server->port();
    }

    void TearDown() override
    {
        // The server holds a plain pointer to the routes, so it stops before the fixture's members
        // are destroyed.
        server->stopNow();
        installAppLocalizations(QLocale(QStringLiteral("ar")));
    }

    // A QObject can't be copied; this works because the returned temporary is built directly in
    // the caller's variable.
    ClassroomLanClient client(const QString& code = QString::fromLatin1(kClassroomRoutesCode)) const
    {
        return ClassroomLanClient(QStringLiteral("127.0.0.1"), port, code);
    }

    test::FakeClock clock;
    std::unique_ptr<ClassroomGameController> controller;
    std::unique_ptr<ClassroomGameRoutes> routes;
    std::unique_ptr<LanPublishServer> server;
    quint16 port = 0;
};

TEST_F(ClassroomGameRoutesTest, StudentsJoinReadAndAnswerFromTheirOwnSeats)
{
    ClassroomLanClient amal(QStringLiteral("127.0.0.1"), port, QString::fromLatin1(kClassroomRoutesCode));
    ClassroomLanClient badr(QStringLiteral("127.0.0.1"), port, QString::fromLatin1(kClassroomRoutesCode));
    EXPECT_FALSE(test::wait(amal.gameState(QStringLiteral("s1"), QStringLiteral("Amal"))).has_value()) << "no game yet";
    ASSERT_TRUE(test::wait(controller->open(ChallengeCategory::quran, 3, ChallengeLevel::easy)));
    const std::optional<Json> lobby = test::wait(amal.gameState(QStringLiteral("s1"), QStringLiteral("  Amal  ")));
    ASSERT_TRUE(lobby.has_value());
    EXPECT_EQ((*lobby)["status"], "lobby");
    EXPECT_TRUE((*lobby)["seated"].get<bool>());
    // One character over the limit of 60, so the seat's name is expected to be cut, not refused.
    ASSERT_TRUE(test::wait(badr.gameState(QStringLiteral("s2"), QString(61, u'b'))).has_value());
    ASSERT_EQ(controller->game()->seats().size(), 2);
    EXPECT_EQ(controller->game()->seats()[0].name, QStringLiteral("Amal"));
    EXPECT_EQ(controller->game()->seats()[1].name.size(), ClassroomGameRoutes::kMaxNameLength);
    ASSERT_TRUE(controller->start());

    const int right = controller->game()->currentQuestion()->correctIndex;
    // Someone else on the network who knows the code cannot answer for Amal's seat.
    const Json stolen = test::lanProbe(
        port, {test::LanProbeRequest(QStringLiteral("POST"), QStringLiteral("/classroom/game/answer?code=246810"),
                                     Json{{"content-type", "application/json"}},
                                     QStringLiteral(R"({"studentId":"s1","round":0,"choice":%1})").arg(right),
                                     QStringLiteral("127.0.0.2"))});
    // A refused answer is still a 200; only the counted flag tells the student's side.
    EXPECT_EQ(stolen[0]["status"], 200);
    EXPECT_EQ(parseJson(stolen[0]["text"].get<QString>().toUtf8())["counted"], false);
    EXPECT_EQ(controller->game()->answeredCount(), 0);
    // Amal's own answer still counts, so the foreign attempt did not use up her round.
    EXPECT_TRUE(test::wait(amal.answerGame(QStringLiteral("s1"), 0, right)));
    EXPECT_FALSE(test::wait(amal.answerGame(QStringLiteral("s1"), 0, right))) << "one answer a round";
    const std::optional<Json> playing = test::wait(amal.gameState(QStringLiteral("s1"), QStringLiteral("Amal")));
    ASSERT_TRUE(playing.has_value());
    EXPECT_EQ((*playing)["chosen"], right);
}

TEST_F(ClassroomGameRoutesTest, BadRequestsAndAWrongCodeAreRefused)
{
    ASSERT_TRUE(test::wait(controller->open(ChallengeCategory::quran, 3, ChallengeLevel::easy)));
    ClassroomLanClient wrong = client(QStringLiteral("000000"));
    try {
        test::wait(wrong.gameState(QStringLiteral("s1"), QStringLiteral("A")));
        ADD_FAILURE() << "a wrong code was let in";
    } catch (const ClassroomLanException& error) {
        EXPECT_EQ(error.message(), QStringLiteral("The pairing code is incorrect."));
    }
    // Three malformed requests, each with the right code: an empty student id, a body that is an
    // array instead of an object, and a round sent as text instead of a number.
    const Json answers = test::lanProbe(
        port, {test::LanProbeRequest(QStringLiteral("GET"), QStringLiteral("/classroom/game?code=246810&studentId=")),
               test::LanProbeRequest(QStringLiteral("POST"), QStringLiteral("/classroom/game/answer?code=246810"),
                                     Json::object(), QStringLiteral("[1]")),
               test::LanProbeRequest(QStringLiteral("POST"), QStringLiteral("/classroom/game/answer?code=246810"),
                                     Json::object(), QStringLiteral(R"({"studentId":"s1","round":"0","choice":1})"))});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(answers[size_t(i)]["status"], 400) << i;
    // Nothing is expected to listen on port 1, so this checks that a failed connection also
    // arrives as ClassroomLanException.
    ClassroomLanClient nobody(QStringLiteral("127.0.0.1"), 1, QString::fromLatin1(kClassroomRoutesCode));
    EXPECT_THROW(test::wait(nobody.gameState(QStringLiteral("s1"), QStringLiteral("A"))), ClassroomLanException);
}

} // namespace
} // namespace zorva
