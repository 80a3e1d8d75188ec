/*
 * Plays whole games through the public calls and checks turns, scores, ranks and the point at
 * which a game ends. The helpers build a game from one run of fixture questions split into regular
 * and reserve, feed it answers in turn order, and flatten the standings into name=score and rank
 * pairs. The sizes of the two parts decide whether a tie leads to a deciding round or ends the
 * game.
 */
#include "features/challenge/local/local_challenge_game.h"

#include "support/challenge_bank_fixture.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

constexpr int kRight = 1; // the fixture's questions are all answered by choice 1
constexpr int kWrong = 0;

// Draws regular + reserve questions in one go and cuts the list at regular, so the two parts share
// no position in the drawn list.
LocalChallengeGame localTestGame(const QStringList& players, int regular, int reserve, bool losePoints = false)
{
    const std::vector<ChallengeQuestion> all =
        test::challengeQuestions({{ChallengeCategory::fiqh, {{1, regular + reserve}}}});
    return LocalChallengeGame(losePoints, players, {all.begin(), all.begin() + regular},
                              {all.begin() + regular, all.end()});
}

// Each answer is given to whoever's turn it is, then the game moves on.
void localTestPlay(LocalChallengeGame& game, std::initializer_list<int> answers)
{
    for (int choice : answers) {
        // Fails when the list holds more answers than the game has turns, since the game would
        // silently ignore the extra ones. ASSERT leaves only this helper, not the calling test.
        ASSERT_FALSE(game.finished());
        game.answer(choice);
        game.next();
    }
}

std::vector<std::pair<QString, int>> localTestRanks(const LocalChallengeGame& game)
{
    std::vector<std::pair<QString, int>> out;
    for (const LocalStanding& s : game.standings())
        out.push_back({game.players()[s.player] + u'=' + QString::number(s.score), s.rank});
    return out;
}

TEST(LocalChallengeGame, OneLeaderAtTheEndOfTheRegularRoundsWins)
{
    LocalChallengeGame game = localTestGame({QStringLiteral("A"), QStringLiteral("B")}, 2, 3);
    EXPECT_EQ(game.turnName(), QStringLiteral("A"));
    game.answer(kRight);
    EXPECT_TRUE(game.wasCorrect());
    // The first of two regular questions never ends the round, even though A already leads alone.
    EXPECT_FALSE(game.isLast());
    game.next();
    EXPECT_EQ(game.turnName(), QStringLiteral("B"));
    game.answer(kWrong);
    EXPECT_FALSE(game.wasCorrect());
    EXPECT_TRUE(game.isLast());
    game.next();
    EXPECT_TRUE(game.finished());
    // The index stays on the last question played; finishing does not advance it.
    EXPECT_EQ(game.index(), 1);
    EXPECT_EQ(localTestRanks(game),
              (std::vector<std::pair<QString, int>>{{QStringLiteral("A=1"), 1}, {QStringLiteral("B=0"), 2}}));
    EXPECT_EQ(game.winners(), QStringList{QStringLiteral("A")});
}

TEST(LocalChallengeGame, ATieTheReserveCannotServeEndsWithEveryLeaderWinning)
{
    LocalChallengeGame game = localTestGame({QStringLiteral("A"), QStringLiteral("B")}, 2, 1);
    game.answer(kRight);
    game.next();
    game.answer(kRight);
    // One reserve question left for two tied players: no deciding round.
    EXPECT_TRUE(game.isLast());
    game.next();
    EXPECT_TRUE(game.finished());
    EXPECT_EQ(game.winners(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(localTestRanks(game),
              (std::vector<std::pair<QString, int>>{{QStringLiteral("A=1"), 1}, {QStringLiteral("B=1"), 1}}));
}

TEST(LocalChallengeGame, DecidingRoundsTurnOnlyAmongTheTiedUntilOneLeads)
{
    const QStringList players{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    // Nine regular questions, three turns each: A and B end on 3, C on 2.
    for (bool bothRightFirst : {false, true}) {
        LocalChallengeGame game = localTestGame(players, 9, 5);
        // Turns run A, B, C three times over, so the single wrong answer at the end is C's third.
        // Five reserve questions remain for two leaders, which opens a deciding round.
        localTestPlay(game, {kRight, kRight, kRight, kRight, kRight, kRight, kRight, kRight, kWrong});
        ASSERT_FALSE(game.finished());
        ASSERT_TRUE(game.deciding().has_value());
        EXPECT_EQ(game.decidingNames(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
        EXPECT_EQ(game.turnName(), QStringLiteral("A"));
        if (bothRightFirst) {
            // Both scores rise to 4, so the tie stands; three reserve questions are left and a
            // second round between the same two begins.
            localTestPlay(game, {kRight, kRight});
            ASSERT_FALSE(game.finished());
            EXPECT_EQ(game.decidingNames(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
        }
        game.answer(kWrong);
        // A's miss alone settles nothing: B still has a turn in this round.
        EXPECT_FALSE(game.isLast());
        game.next();
        EXPECT_EQ(game.turnName(), QStringLiteral("B"));
        game.answer(kRight);
        // B now leads alone, so the game ends with reserve questions unused.
        EXPECT_TRUE(game.isLast());
        game.next();
        ASSERT_TRUE(game.finished());
        EXPECT_EQ(game.winners(), QStringList{QStringLiteral("B")});
        const QString b = bothRightFirst ? QStringLiteral("B=5") : QStringLiteral("B=4");
        const QString a = bothRightFirst ? QStringLiteral("A=4") : QStringLiteral("A=3");
        EXPECT_EQ(localTestRanks(game),
                  (std::vector<std::pair<QString, int>>{{b, 1}, {a, 2}, {QStringLiteral("C=2"), 3}}))
            << bothRightFirst;
    }
}

TEST(LocalChallengeGame, LostPointsGoBelowZeroButNeverInADecidingRound)
{
    LocalChallengeGame game = localTestGame({QStringLiteral("A"), QStringLiteral("B")}, 2, 4, true);
    // The tie is at -1 each, which checks that leaders are found among negative scores too.
    localTestPlay(game, {kWrong, kWrong});
    EXPECT_EQ(game.scores(), (std::vector<int>{-1, -1}));
    ASSERT_TRUE(game.deciding().has_value());
    game.answer(kWrong);
    // The same wrong answer that cost a point in the regular rounds costs none here, so B wins
    // with 0 against -1.
    EXPECT_EQ(game.scores(), (std::vector<int>{-1, -1}));
    game.next();
    game.answer(kRight);
    game.next();
    EXPECT_TRUE(game.finished());
    EXPECT_EQ(game.winners(), QStringList{QStringLiteral("B")});
}

TEST(LocalChallengeGame, SharedScoresShareARankAndTheNextSkips)
{
    // Without a reserve, the tie between B and C ends the game at once, and A takes rank 3 because
    // two players stand ahead.
    LocalChallengeGame game = localTestGame({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, 3, 0);
    localTestPlay(game, {kWrong, kRight, kRight});
    EXPECT_TRUE(game.finished());
    EXPECT_EQ(localTestRanks(game), (std::vector<std::pair<QString, int>>{
                                        {QStringLiteral("B=1"), 1}, {QStringLiteral("C=1"), 1}, {QStringLiteral("A=0"), 3}}));
}

TEST(LocalChallengeGame, CallsOutOfOrderChangeNothing)
{
    LocalChallengeGame game = localTestGame({QStringLiteral("A"), QStringLiteral("B")}, 2, 0);
    // Nothing has been answered yet, so the index must not move.
    game.next();
    EXPECT_EQ(game.index(), 0);
    game.answer(kRight);
    // The second answer to the same question must change neither the stored choice nor the score.
    game.answer(kWrong);
    EXPECT_EQ(game.chosen(), kRight);
    EXPECT_EQ(game.scores(), (std::vector<int>{1, 0}));
    game.next();
    game.answer(kRight);
    game.next();
    ASSERT_TRUE(game.finished());
    const std::vector<int> scores = game.scores();
    // After the end, both calls must leave scores and index as they were.
    game.answer(kRight);
    game.next();
    EXPECT_EQ(game.scores(), scores);
    EXPECT_EQ(game.index(), 1);
}

} // namespace
} // namespace zorva
