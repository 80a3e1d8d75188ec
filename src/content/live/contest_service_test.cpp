// The contest client against the loopback gateway's stateful contest: the
// overview's request and reading, a whole attempt with a time-out and the wait
// between questions, a retried answer, the boards' ranks, the claim, and the
// failure each refusal becomes.
#include "content/live/contest_service.h"

#include "support/contest_world.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::wait;
using Fault = test::LiveGatewayServer::Fault;

class ContestServiceTest : public ::testing::Test {
protected:
    test::ContestWorld w;
};

TEST_F(ContestServiceTest, OverviewAsksForFourWeeksAndReadsTheOpenWeek)
{
    w.signIn();
    w.contest.week(u"2024-12-20"_qs).closed = true;
    w.contest.week(u"2024-12-20"_qs).questions = test::ContestFunctions::placeholderQuestions(2);
    // A week the server lists whose opening lies ahead stays out of the list.
    w.contest.week(u"2025-01-10"_qs).opensAt = QDateTime(QDate(2025, 1, 9), QTime(21, 0), Qt::UTC);
    ContestService service(*w.session);
    const Json place{{"countryCode", "SA"}, {"labels", {"Riyadh"}}, {"fallback", "sa/riyadh"}};
    const ContestOverview overview = wait(service.overview(w.world.clock.now(), place));
    const Json sent = w.contestCalls().last().data;
    EXPECT_EQ(sent["op"], "overview");
    // Four consecutive Fridays: the week before the open one, the open week itself and the two
    // after it.
    EXPECT_EQ(sent["weekIds"], parseJson(R"(["2024-12-20", "2024-12-27", "2025-01-03", "2025-01-10"])"));
    EXPECT_EQ(sent["limit"], 12);
    EXPECT_EQ(sent["place"], place);
    ASSERT_TRUE(overview.stage.openWeek);
    EXPECT_EQ(overview.stage.openWeek->key(), test::ContestWorld::kWeek);
    ASSERT_TRUE(overview.stage.openMeta);
    EXPECT_EQ(overview.stage.openMeta->maxScore, 1 + 1 + 1);
    EXPECT_EQ(overview.stage.resultsWeek.key(), u"2024-12-20");
    EXPECT_EQ(overview.cityKey, u"sa/riyadh"_qs);
    QStringList listed;
    for (const ContestMeta& meta : overview.weeks)
        listed << meta.id;
    // List equality compares order as well, so the newest week must come first, and neither
    // 2025-01-03 nor 2025-01-10 may appear although both were asked for.
    EXPECT_EQ(listed, (QStringList{u"2024-12-27"_qs, u"2024-12-20"_qs}));
    EXPECT_FALSE(overview.entry) << "nothing played yet";
}

TEST_F(ContestServiceTest, AnAttemptRunsOnTheServersClockToItsResult)
{
    w.signIn();
    // The wait between questions, in milliseconds; the clock has to move 4 s after each answer
    // before the next question is handed out.
    w.contest.gapMs = 4000;
    // Question 1 gets index 2 as its right choice, which the timed-out answer must later name as
    // "Choice C2" and the review must return.
    w.contest.week(test::ContestWorld::kWeek).questions[1].correctIndex = 2;
    ContestService service(*w.session);
    ContestIdentity identity{u"Amina"_qs, u"SA"_qs, u"sa/riyadh"_qs, u"Riyadh"_qs, false};
    ContestProgress progress = wait(service.start(identity));
    EXPECT_EQ(w.contestCalls().last().data,
              parseJson(R"({"name": "Amina", "countryCode": "SA", "cityKey": "sa/riyadh", "cityLabel": "Riyadh",
                            "hidden": false, "op": "start"})"));
    ASSERT_TRUE(progress.question);
    EXPECT_FALSE(progress.finished);
    EXPECT_EQ(progress.remainingMs, 30000);

    // A right answer after 5 s; the next question is not due for 4 s.
    w.world.clock.advance(std::chrono::seconds(5));
    // The arguments are the choice, the question's position and the week, so this is choice 0 for
    // question 0.
    progress = wait(service.answer(0, 0, test::ContestWorld::kWeek));
    EXPECT_EQ(progress.correct, true);
    EXPECT_EQ(progress.timedOut, false);
    // While the wait lasts the reply carries no question and tells in nextInMs how long it still
    // takes.
    EXPECT_FALSE(progress.question);
    EXPECT_EQ(progress.nextInMs, 4000);
    EXPECT_EQ(progress.score, 1);

    // The answer is sent again (its reply was lost): the same verdict, no refusal, one judgement.
    const int judged = w.contest.judgedAnswers();
    const ContestProgress retried = wait(service.answer(0, 0, test::ContestWorld::kWeek));
    EXPECT_EQ(retried.correct, true);
    EXPECT_EQ(retried.score, 1);
    EXPECT_EQ(w.contest.judgedAnswers(), judged);

    // After the wait the second question comes; its time runs out.
    w.world.clock.advance(std::chrono::seconds(4));
    // A second start does not begin a new attempt: it fetches the question that has come due, at
    // position 1, and the score of 1 survives to the end.
    progress = wait(service.start(identity));
    ASSERT_TRUE(progress.question);
    EXPECT_EQ(progress.question->position, 1);
    // One second past the 30 s that a question allows, so the server must treat the answer as
    // late.
    w.world.clock.advance(std::chrono::seconds(31));
    progress = wait(service.answer(std::nullopt, 1, test::ContestWorld::kWeek));
    const Json sent = w.contestCalls().last().data;
    EXPECT_TRUE(sent["choice"].is_null());
    EXPECT_EQ(sent["hold"], true);
    EXPECT_EQ(progress.timedOut, true);
    EXPECT_EQ(progress.correct, false);
    EXPECT_EQ(progress.correctChoice, u"Choice C2"_qs);

    w.world.clock.advance(std::chrono::seconds(4));
    progress = wait(service.start(identity));
    ASSERT_TRUE(progress.question);
    w.world.clock.advance(std::chrono::seconds(2));
    progress = wait(service.answer(1, 2, test::ContestWorld::kWeek));
    EXPECT_EQ(progress.correct, false);
    EXPECT_TRUE(progress.finished);
    EXPECT_EQ(progress.score, 1);
    EXPECT_EQ(progress.correctCount, 1);
    // The sum is 37000 ms. The 4 s waits are not counted, and the timed-out question counts its
    // limit of 30000 ms, not the 31000 ms that passed on the clock.
    EXPECT_EQ(progress.durationMs, 5000 + 30000 + 2000);

    const ContestOverview overview = wait(service.overview(w.world.clock.now()));
    ASSERT_TRUE(overview.entry);
    EXPECT_TRUE(overview.entry->finished);
    ASSERT_EQ(overview.entry->answers.size(), 3);
    // A timed-out question keeps its place among the answers with an empty choice, so index 1
    // still means question 1.
    EXPECT_EQ(overview.entry->answers[1].c, std::nullopt);
    EXPECT_TRUE(overview.entry->answers[0].ok);

    const ContestReview review = wait(service.review(test::ContestWorld::kWeek));
    ASSERT_EQ(review.questions.size(), 3);
    EXPECT_EQ(review.questions[1].correctIndex, 2);
}

TEST_F(ContestServiceTest, BoardsRankTiesTogether)
{
    w.signIn();
    const QString week = test::ContestWorld::kWeek;
    const auto player = [](const char* name, const char* city) {
        return test::ContestFunctions::Player{QString::fromLatin1(name), u"SA"_qs, QString::fromLatin1(city),
                                              u"City"_qs, false};
    };
    // Score, then duration in milliseconds. Equal scores are split by the shorter time, so u1
    // leads u2; u3 and u4 match in both and must share a rank.
    w.contest.addFinished(week, u"u1"_qs, player("One", "sa/riyadh"), 9, 50000);
    w.contest.addFinished(week, u"u2"_qs, player("Two", "sa/jeddah"), 9, 60000);
    w.contest.addFinished(week, u"u3"_qs, player("Three", "sa/riyadh"), 7, 40000);
    w.contest.addFinished(week, u"u4"_qs, player("Four", "sa/riyadh"), 7, 40000);
    w.contest.addFinished(week, u"u5"_qs, player("Five", "sa/jeddah"), 3, 10000);
    auto hidden = player("Hidden", "sa/riyadh");
    hidden.hidden = true;
    // With 12 points in 1 s this player would lead the board if it were not hidden.
    w.contest.addFinished(week, u"u6"_qs, hidden, 12, 1000);
    w.contest.week(week).prizes.insert(u"u1"_qs, 1);
    ContestService service(*w.session);
    const ContestBoards boards = wait(service.boards(week, u"sa/riyadh"_qs));
    ASSERT_TRUE(boards.world && boards.city);
    QList<int> ranks;
    QStringList uids;
    for (const ContestBoardRow& row : boards.world->entries) {
        ranks << row.rank;
        uids << row.uid;
    }
    // The two tied at 3 use up rank 4 as well, so the next player is 5.
    EXPECT_EQ(ranks, (QList<int>{1, 2, 3, 3, 5}));
    EXPECT_EQ(uids.first(), u"u1");
    EXPECT_FALSE(uids.contains(u"u6"_qs)) << "a hidden player is not on the boards";
    EXPECT_EQ(boards.world->entries[0].prize, 1);
    ranks.clear();
    for (const ContestBoardRow& row : boards.city->entries)
        ranks << row.rank;
    // The city board ranks anew among u1, u3 and u4; the two players from sa/jeddah leave no gaps.
    EXPECT_EQ(ranks, (QList<int>{1, 2, 2}));
    EXPECT_FALSE(boards.entry) << "Amina did not play";
}

TEST_F(ContestServiceTest, APrizeClaimKeepsTheNumberOnTheServerOnly)
{
    w.signIn();
    const QString week = u"2024-12-20"_qs;
    w.contest.week(week).closed = true;
    w.contest.week(week).prizes.insert(u"uid-amina"_qs, 2);
    ContestService service(*w.session);
    EXPECT_EQ(wait(service.claimPrize(week, u"+966551234567"_qs)), u"+966551234567"_qs);
    EXPECT_EQ(w.contest.claimedPhone(week, u"uid-amina"_qs), u"+966551234567"_qs);
    EXPECT_EQ(wait(test::contestFailureOf(service.claimPrize(u"2024-12-13"_qs, u"+966551234567"_qs))),
              ContestFailure::closed)
        << "no prize in that week";
    // A reply with status 200 is still a failure when its phone is a number instead of a string.
    w.server().failNext(u"eduContest"_qs, Fault::raw(200, R"({"result":{"phone":966551234567}})"));
    EXPECT_EQ(wait(test::contestFailureOf(service.claimPrize(week, u"+966551234567"_qs))),
              ContestFailure::unavailable);
}

TEST_F(ContestServiceTest, RefusalsBecomeContestFailuresAndTheSessionEndsPassThrough)
{
    {
        ContestService service(*w.session);
        wait(w.session->load());
        EXPECT_THROW(wait(service.overview(w.world.clock.now())), ZorvaSignedOut) << "no account";
        // The refusal comes from the client itself, before a request leaves.
        EXPECT_EQ(w.contestCalls().size(), 0);
    }
    w.signIn();
    ContestService service(*w.session);
    const QByteArray unauthenticated = R"({"error":{"status":"UNAUTHENTICATED","message":"stale"}})";
    const QByteArray closed = R"({"error":{"status":"FAILED_PRECONDITION","message":"closed"}})";
    struct Case {
        const char* name;
        QList<Fault> faults;
        // Empty means that the call succeeds.
        std::optional<ContestFailure> failure;
    };
    const Case cases[] = {
        {"a cut connection", {Fault::cut()}, ContestFailure::offline},
        {"a fault status", {Fault::internal()}, ContestFailure::unavailable},
        {"another refusal", {Fault::permissionDenied()}, ContestFailure::unavailable},
        {"invalid", {Fault::raw(400, R"({"error":{"status":"INVALID_ARGUMENT","message":"x"}})")},
         ContestFailure::invalid},
        {"renewed, then closed", {Fault::raw(401, unauthenticated), Fault::raw(400, closed)}, ContestFailure::closed},
        {"renewed, then answered", {Fault::raw(401, unauthenticated)}, std::nullopt},
    };
    for (const Case& c : cases) {
        // Faults wait in a queue, one for each request. A case must list just as many as its call
        // uses up, or the rest would hit the next case.
        for (const Fault& fault : c.faults)
            w.server().failNext(u"eduContest"_qs, fault);
        EXPECT_EQ(wait(test::contestFailureOf(service.boards(test::ContestWorld::kWeek))), c.failure) << c.name;
    }
    EXPECT_TRUE(w.session->signedIn());
    // Two refusals in a row also fail the retry that follows the renewal, and only then does the
    // session end.
    w.server().failNext(u"eduContest"_qs, Fault::raw(401, unauthenticated), 2);
    EXPECT_THROW(wait(service.boards(test::ContestWorld::kWeek)), ZorvaSignedOut);
    EXPECT_FALSE(w.session->signedIn());
}

TEST_F(ContestServiceTest, AStartOutsideTheOpenWeekIsRefusedAsClosed)
{
    w.signIn();
    // 15:00 on Thursday in UTC+3 lies after the close at 2025-01-01 21:00 UTC and before the next
    // week's start at 2025-01-02 21:00 UTC.
    w.world.clock.setNow(QDateTime(QDate(2025, 1, 2), QTime(12, 0), Qt::UTC)); // the Thursday
    ContestService service(*w.session);
    EXPECT_EQ(wait(test::contestFailureOf(service.start({}))), ContestFailure::closed);
    EXPECT_EQ(service.uid(), u"uid-amina"_qs);
    EXPECT_EQ(service.displayName(), u"Amina"_qs);
}

} // namespace
} // namespace zorva
