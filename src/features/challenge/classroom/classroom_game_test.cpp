/*
 * Plays whole classroom games on a ClassroomGameController with no network and no screen. Each
 * game takes its questions from a fixture bank, and asking for a student's view in the lobby is
 * what gives that student a seat. After start(), answers and the passing of time move the game
 * between question, reveal, tie-break and end. Time is a fake clock that the controller reads when
 * ticked, so the tests step to the exact millisecond where a phase ends.
 */
#include "features/challenge/classroom/classroom_game.h"

#include "support/challenge_bank_fixture.h"
#include "support/fake_clock.h"
#include "support/wait.h"

#include <QHash>
#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>

namespace zorva {
namespace {

using namespace std::chrono_literals;

// Choices count from 0, so 0 is a wrong answer that is still in range, and the tests use it as
// such.
constexpr int kClassroomRight = 1; // the fixture's fiqh questions are answered by choice 2, its Quran ones by 1

// Holds one controller per test. Call openWith() or makeController() first, since the other
// helpers need a controller and most of them an open game.
class ClassroomGameTest : public ::testing::Test {
protected:
    // Declared before the controller that is built on it: members are destroyed in reverse order,
    // so the controller goes first.
    test::FakeClock clock;
    std::unique_ptr<ClassroomGameController> controller;

    // A controller over `easy` Quran questions of difficulty 1.
    void makeController(int easy, bool suspends = false)
    {
        const std::vector<ChallengeQuestion> questions =
            test::challengeQuestions({{ChallengeCategory::quran, {{1, easy}}}});
        // With `suspends` set the bank does not arrive at once, which keeps open() waiting so that
        // a test can act in between.
        controller = std::make_unique<ClassroomGameController>(clock, test::challengeBankLoader(questions, suspends));
        // A fixed seed makes the draw of questions the same on each run.
        controller->setRandom(ChallengeRandom(11));
    }

    // Seats the students in the order given, through the same viewFor() call that a student's poll
    // ends in; there is no separate join.
    void openWith(int easy, int count, std::initializer_list<const char*> students)
    {
        makeController(easy);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(test::wait(controller->open(ChallengeCategory::quran, count, ChallengeLevel::easy)));
        for (const char* id : students)
            controller->viewFor(QString::fromLatin1(id), QStringLiteral("Name ") + QString::fromLatin1(id));
    }

    // Dereferences the game, so it may be called only while one is open.
    const ClassroomGame& game() const { return *controller->game(); }
    int round() const { return game().round(); }
    // Answers the round now on show; a test of a wrong round calls the controller itself.
    bool answer(const char* id, int choice) { return controller->answer(QString::fromLatin1(id), round(), choice); }
    void pass(std::chrono::milliseconds duration)
    {
        // The clock moves before the tick, because the tick compares the phase's end with the time
        // it finds.
        clock.advance(duration);
        controller->tick();
    }
    // Needs an open game. In the lobby this would also rename a seated student to "x", so it is
    // for students without a seat or for after the start.
    Json view(const char* id) { return *controller->viewFor(QString::fromLatin1(id), QStringLiteral("x")); }
};

// Follows the seat rules through the lobby and past the start: sixty at most, none for an empty
// id, and a name that can change only until the game begins.
TEST_F(ClassroomGameTest, SeatsAreTakenOnlyInTheLobbyAndAtMostSixty)
{
    makeController(10);
    EXPECT_FALSE(controller->viewFor(QStringLiteral("s1"), QStringLiteral("A")).has_value()) << "no game, no view";
    EXPECT_FALSE(controller->start());
    ASSERT_TRUE(test::wait(controller->open(ChallengeCategory::quran, 10, ChallengeLevel::easy)));
    // Counts the change signals: sixty new seats must give exactly sixty.
    QSignalSpy changes(controller.get(), &Observable::changed);
    for (int i = 0; i < 60; ++i)
        controller->viewFor(QStringLiteral("s%1").arg(i), QStringLiteral("Student %1").arg(i));
    EXPECT_EQ(changes.count(), 60);
    // The 61st student still gets a view, only with seated false.
    EXPECT_FALSE(view("s60")["seated"].get<bool>());
    EXPECT_EQ(game().seats().size(), 60);
    EXPECT_FALSE(controller->viewFor(QString(), QStringLiteral("nobody"))->at("seated").get<bool>());
    // A known id in the lobby keeps its seat and takes the new name, so s0 stays at the front.
    controller->viewFor(QStringLiteral("s0"), QStringLiteral("Renamed"));
    EXPECT_EQ(game().seats().front().name, QStringLiteral("Renamed"));
    ASSERT_TRUE(controller->start());
    controller->viewFor(QStringLiteral("s0"), QStringLiteral("Too late"));
    EXPECT_EQ(game().seats().front().name, QStringLiteral("Renamed"));
    // A latecomer sees the question but may not answer it.
    const Json late = *controller->viewFor(QStringLiteral("late"), QStringLiteral("L"));
    EXPECT_FALSE(late["seated"].get<bool>());
    EXPECT_FALSE(late["answering"].get<bool>());
    EXPECT_TRUE(late.contains("question"));
    EXPECT_FALSE(controller->answer(QStringLiteral("late"), 0, kClassroomRight));
}

// A game needs two seats; a refused start leaves the lobby open for more.
TEST_F(ClassroomGameTest, OneSeatCannotStart)
{
    openWith(10, 5, {"a"});
    EXPECT_FALSE(controller->start());
    EXPECT_EQ(game().status(), ClassroomGameStatus::lobby);
}

TEST_F(ClassroomGameTest, OnlyAFirstInTimeInRangeAnswerCounts)
{
    openWith(10, 5, {"a", "b", "c"});
    ASSERT_TRUE(controller->start());
    // The four choices are 0 to 3, so -1 and 4 are the nearest values outside.
    EXPECT_FALSE(answer("a", -1));
    EXPECT_FALSE(answer("a", 4));
    // An answer names its round, and one for a round not on show is refused even if the choice is
    // right.
    EXPECT_FALSE(controller->answer(QStringLiteral("a"), round() + 1, kClassroomRight));
    EXPECT_TRUE(answer("a", kClassroomRight));
    EXPECT_FALSE(answer("a", 0)) << "the first answer is final";
    EXPECT_EQ(view("a")["chosen"], kClassroomRight);
    EXPECT_TRUE(answer("b", 0));
    // Two of three have answered, so the question still waits for c or for the time.
    EXPECT_FALSE(game().revealing());
    pass(15s);
    ASSERT_TRUE(game().revealing()) << "nobody else answered: the reveal comes with the time";
    EXPECT_FALSE(answer("c", kClassroomRight)) << "no answer during the reveal";
    EXPECT_FALSE(controller->answer(QStringLiteral("c"), 0, kClassroomRight));
    EXPECT_EQ(game().standings().front().seat.id, QStringLiteral("a"));
    EXPECT_EQ(game().standings().front().seat.score, 1);
}

TEST_F(ClassroomGameTest, TheLastAnswerRevealsAtOnceAndTheNextQuestionFollowsFiveSecondsLater)
{
    openWith(10, 3, {"a", "b"});
    ASSERT_TRUE(controller->start());
    // Three seconds go by first, so that a reveal timed from the question's start would differ
    // from one timed from the last answer.
    pass(3s);
    EXPECT_TRUE(answer("a", kClassroomRight));
    EXPECT_TRUE(answer("b", kClassroomRight));
    EXPECT_TRUE(game().revealing());
    // The reveal runs from the last answer: it ends 8 s after the start, not at 15 + 5 = 20 s.
    EXPECT_EQ(*game().phaseEnds(), clock.now().addMSecs(5000));
    const Json revealed = view("a");
    EXPECT_EQ(revealed["correctIndex"], kClassroomRight);
    // One millisecond short changes nothing; reaching the end exactly moves on.
    pass(4999ms);
    EXPECT_EQ(round(), 0);
    pass(1ms);
    EXPECT_EQ(round(), 1);
    EXPECT_FALSE(game().revealing());
    EXPECT_EQ(*game().phaseEnds(), clock.now().addMSecs(15000));
}

TEST_F(ClassroomGameTest, ATieBetweenTwoOfFiveIsDecidedByThoseTwoAlone)
{
    // Twelve questions with two asked leave ten in the pool to decide a tie.
    openWith(12, 2, {"a", "b", "c", "d", "e"});
    ASSERT_TRUE(controller->start());
    for (int r = 0; r < 2; ++r) {
        // a and b answer right twice, c once, d and e never.
        answer("a", kClassroomRight);
        answer("b", kClassroomRight);
        answer("c", r == 0 ? kClassroomRight : 0);
        answer("d", 0);
        answer("e", 0);
        ASSERT_TRUE(game().revealing());
        // All five have answered, so the reveal is already on and its 5 s are all that is left of
        // the round.
        pass(5s);
    }
    ASSERT_EQ(game().status(), ClassroomGameStatus::playing);
    EXPECT_TRUE(game().deciding());
    // Rounds keep counting into the tie-break: 0 and 1 were the game, 2 is the first deciding one.
    EXPECT_EQ(round(), 2);
    EXPECT_EQ(game().answeringCount(), 2);
    EXPECT_FALSE(view("c")["answering"].get<bool>());
    EXPECT_TRUE(view("a")["answering"].get<bool>());
    EXPECT_FALSE(answer("c", kClassroomRight));
    answer("a", 0);
    answer("b", kClassroomRight);
    ASSERT_TRUE(game().revealing()) << "both deciders answered";
    pass(5s);
    ASSERT_EQ(game().status(), ClassroomGameStatus::finished);
    EXPECT_EQ(game().winnerId(), QStringLiteral("b"));
    EXPECT_TRUE(view("b")["won"].get<bool>());
    EXPECT_EQ(view("a")["winner"], "Name b");
    std::vector<std::pair<QString, int>> ranks;
    for (const ClassroomStanding& s : game().standings())
        ranks.push_back({s.seat.id + u'=' + QString::number(s.seat.score), s.rank});
    // The deciding point counts in the score: b goes from 2 to 3 and a stays at 2. The equal d and
    // e share rank 4.
    EXPECT_EQ(ranks, (std::vector<std::pair<QString, int>>{{QStringLiteral("b=3"), 1},
                                                            {QStringLiteral("a=2"), 2},
                                                            {QStringLiteral("c=1"), 3},
                                                            {QStringLiteral("d=0"), 4},
                                                            {QStringLiteral("e=0"), 4}}));
}

TEST_F(ClassroomGameTest, ATieWithAnEmptyPoolEndsWithoutAWinnerAndASharedFirstRank)
{
    // Fifty asked of twelve: all twelve are played and none is left to decide.
    openWith(12, 50, {"a", "b"});
    EXPECT_EQ(game().questions().size(), 12u);
    EXPECT_EQ(game().allQuestions().size(), 12u);
    ASSERT_TRUE(controller->start());
    // Each round takes 15 + 5 = 20 s, and with no answers both students end on 0.
    for (int r = 0; r < 12; ++r) {
        ASSERT_EQ(round(), r);
        // Nobody answers: 15 s, then the 5 s reveal.
        pass(15s);
        ASSERT_TRUE(game().revealing());
        pass(5s);
    }
    ASSERT_EQ(game().status(), ClassroomGameStatus::finished);
    EXPECT_FALSE(game().winnerId().has_value());
    const Json finished = view("a");
    // The winner and phaseEndsMs keys stay in the finished view with null values, while the
    // question is left out altogether.
    EXPECT_TRUE(finished["winner"].is_null());
    EXPECT_TRUE(finished["phaseEndsMs"].is_null());
    EXPECT_FALSE(finished.contains("question"));
    ASSERT_EQ(finished["standings"].size(), 2u);
    EXPECT_EQ(finished["standings"][0]["rank"], 1);
    EXPECT_EQ(finished["standings"][1]["rank"], 1);
}

// One of six questions is played and nobody scores, so all three are tied for first and five
// questions are left to decide.
TEST_F(ClassroomGameTest, AllEqualAtTheEndWithQuestionsLeftDecidesAmongEveryone)
{
    openWith(6, 1, {"a", "b", "c"});
    ASSERT_TRUE(controller->start());
    pass(15s);
    pass(5s);
    EXPECT_TRUE(game().deciding());
    EXPECT_EQ(game().answeringCount(), 3);
}

// Compares the order of the keys in the written text, which a lookup by key would not notice. Both
// students have answered, so this is the view during the reveal.
TEST_F(ClassroomGameTest, TheViewKeepsItsKeyOrder)
{
    openWith(10, 3, {"a", "b"});
    ASSERT_TRUE(controller->start());
    answer("a", kClassroomRight);
    answer("b", 0);
    const Json revealing = view("a");
    QProcess jq;
    // keys_unsorted lists the keys as they stand in the text, and -c puts each of the two results
    // on one line.
    jq.start(QStringLiteral("jq"), {QStringLiteral("-c"), QStringLiteral("keys_unsorted, .question")});
    ASSERT_TRUE(jq.waitForStarted());
    jq.write(jsonBytes(revealing));
    // jq reads until its input ends, so without this it would not finish.
    jq.closeWriteChannel();
    ASSERT_TRUE(jq.waitForFinished());
    const QList<QByteArray> lines = jq.readAllStandardOutput().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QByteArray(R"(["status","seated","round","total","deciding","answering","revealing","nowMs",)"
                                   R"("phaseEndsMs","question","correctIndex","source","chosen","winner","won","standings"])"));
    // The end of the prompt depends on which question was drawn, so it is taken from the view
    // itself.
    EXPECT_EQ(lines[1], QByteArray(R"({"ask":"whichSurah","prompt":"Placeholder prompt quran1-)")
                            + revealing["question"]["prompt"].get<QString>().section(u'-', 1).toUtf8()
                            + R"(","choices":["Choice A","Choice B","Choice C","Choice D"],"surah":2,"ayah":5})");
    EXPECT_EQ(revealing["nowMs"], clock.now().toMSecsSinceEpoch());
}

// A student's poll over the network is answered with the written view: it is the
// view's own bytes whatever moved since the poll before (a seat renamed, a score,
// the question, the winner), for each seated student and for one without a seat.
TEST_F(ClassroomGameTest, TheWrittenViewIsTheViewsOwnBytesWhateverMoved)
{
    // A quote and a backslash in an id and a name must be escaped in JSON, which shows up any
    // place that writes them raw.
    const QString quoted = QStringLiteral("b\"\\");
    QHash<QString, QString> names{{QStringLiteral("a"), QStringLiteral("Name a")},
                                  {quoted, QStringLiteral("\u00dcnal \"b\" \\ \u00e9")},
                                  {QStringLiteral("c"), QStringLiteral("Name c")}};
    makeController(12);
    ASSERT_TRUE(test::wait(controller->open(ChallengeCategory::quran, 2, ChallengeLevel::easy)));
    for (const QString& id : {QStringLiteral("a"), quoted, QStringLiteral("c")})
        controller->viewFor(id, names[id]);
    const auto sameBytes = [&](const char* when, const std::vector<QString>& askers) {
        for (const QString& id : askers) {
            // The bytes are asked for first, so in the lobby it is this call that must apply a new
            // name; the viewFor() after it then finds nothing to change.
            const std::optional<QByteArray> written = controller->viewBytesFor(id, names.value(id));
            ASSERT_TRUE(written.has_value()) << when;
            EXPECT_EQ(written->toStdString(), jsonBytes(*controller->viewFor(id, names.value(id))).toStdString())
                << when << ": " << qPrintable(id);
        }
    };
    const std::vector<QString> seated{QStringLiteral("a"), quoted, QStringLiteral("c")};
    sameBytes("in the lobby", seated);
    names[QStringLiteral("a")] = QStringLiteral("Renamed");
    sameBytes("a seat renamed in the lobby", seated);
    ASSERT_EQ(game().seats().front().name, QStringLiteral("Renamed"));
    ASSERT_TRUE(controller->start());
    std::vector<QString> everyone = seated;
    everyone.push_back(QStringLiteral("stranger"));
    sameBytes("the first question", everyone);
    ASSERT_TRUE(controller->answer(quoted, round(), kClassroomRight));
    sameBytes("one answered right", everyone);
    answer("a", kClassroomRight);
    answer("c", 0);
    ASSERT_TRUE(game().revealing());
    sameBytes("the reveal", everyone);
    pass(5s);
    ASSERT_EQ(round(), 1);
    sameBytes("the second question", everyone);
    // The scores end as a 2 and the other two 1 each, so a wins without a tie-break.
    answer("a", kClassroomRight);
    controller->answer(quoted, round(), 0);
    answer("c", kClassroomRight);
    pass(5s);
    ASSERT_EQ(game().status(), ClassroomGameStatus::finished);
    ASSERT_EQ(game().winnerId(), QStringLiteral("a"));
    sameBytes("the winner", everyone);
    // The empty name passed here changes nothing, since names are fixed once the game has started.
    EXPECT_EQ(QByteArray(jsonBytes((*controller->viewFor(QStringLiteral("a"), QString()))["standings"][0])),
              QByteArray(R"({"name":"Renamed","score":2,"rank":1,"me":true})"));
}

TEST_F(ClassroomGameTest, ADisposedControllerOpensNothing)
{
    makeController(10, true);
    // The task runs until the bank loader suspends, so dispose() comes while the opening is still
    // under way.
    QCoro::Task<bool> opening = controller->open(ChallengeCategory::quran, 5, ChallengeLevel::easy);
    controller->dispose();
    EXPECT_FALSE(test::wait(std::move(opening)));
    EXPECT_EQ(controller->game(), nullptr);
    // Replaces the disposed controller with a fresh one, so the next refusal comes from the size
    // of the bank.
    makeController(4);
    EXPECT_FALSE(test::wait(controller->open(ChallengeCategory::quran, 5, ChallengeLevel::easy))) << "4 questions: no level";
}

} // namespace
} // namespace zorva
