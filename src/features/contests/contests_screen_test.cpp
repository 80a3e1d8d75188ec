// The contests screen and its play against the loopback gateway's contest, in
// both languages: the week card, a whole attempt (a right answer, a time-out with
// the wait before the next question, a failed answer whose clock keeps running
// and whose retry the server answers once), the result and the played week.
#include "features/contests/contest_play_screen.h"
#include "features/contests/contest_store.h"
#include "features/contests/contests_screen.h"
#include "features/contests/widgets/contest_components.h"
#include "features/contests/widgets/contest_labels.h"

#include "l10n/app_localizations.h"
#include "support/contest_screen_fixture.h"
#include "support/contest_world.h"
#include "support/fake_tool_data.h"
#include "support/interface_language.h"
#include "support/pictures.h"
#include "support/sign_in_card_check.h"
#include "theme/zorva_fonts.h"
#include "utils/arabic_digits.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <unicode/unistr.h>

namespace zorva {
namespace {

using test::wait;
using Fault = test::LiveGatewayServer::Fault;

// Runs the screen as the navigator's home page against the fixture's server, store and clock. Time
// comes from the world's clock, while the waits run the real event loop.
class ContestsScreenTest : public test::ContestScreenFixture {
protected:
    ContestsScreen* open()
    {
        auto* screen = new ContestsScreen(*store, w->session.get(), w->world.clock);
        navigator->setHome(screen, u"contests"_qs);
        navigator->show();
        return screen;
    }
    // Tells whether the screen's own badge request has gone out. The screen sends it without
    // waiting, so tests wait for it before they read the last call or make the next call fail.
    bool profileAsked() const
    {
        for (const auto& call : w->contestCalls())
            if (call.data["op"] == "profile")
                return true;
        return false;
    }
    // Null while any other screen is on top, which also makes it the check that play has opened.
    ContestPlayScreen* play() { return qobject_cast<ContestPlayScreen*>(navigator->top()); }
    // The server's clock and the screen's move together; the play clock's tick reads it.
    void pass(std::chrono::milliseconds step)
    {
        w->world.clock.advanceAndSettle(step);
        QTest::qWait(2 * ContestPlayScreen::kTickMs);
    }
};

TEST_P(ContestsScreenTest, SignedOutShowsTheSignInCard)
{
    ContestsScreen* screen = open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->body() == ContestsScreen::Body::signIn; }, 10000));
    // Signed out, the screen must not ask the contest service for anything, and the bar has no
    // refresh button.
    EXPECT_EQ(w->contestCalls().size(), 0);
    EXPECT_FALSE(screen->findChild<QAbstractButton*>(u"contestRefresh"_qs));
    picture(u"contests_sign_in"_qs);
}

TEST_P(ContestsScreenTest, TheSignInCardAsksTheServiceForItsMethodsAndRetries)
{
    // Set up before the screen opens, so the server is ready when the sign-in card asks for its
    // methods.
    test::prepareSignInCard(w->server());
    ContestsScreen* screen = open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->body() == ContestsScreen::Body::signIn; }, 10000));
    test::checkSignInCard(screen, w->server(), w->world.browserOpens, AppLocalizations::of().contestNeedsAccount(),
                          [this](const QString& name) { picture(name); }, u"contests_card"_qs);
}

TEST_P(ContestsScreenTest, AnAttemptFromTheWeekCardToTheResult)
{
    const AppLocalizations& t = AppLocalizations::of();
    w->signIn();
    w->contest.gapMs = 4000;
    // The first question's right choice is index 0, picked below with key 1. Giving the second one
    // index 3 shows that the time-out marks this question's own answer and not a leftover from the
    // one before.
    w->contest.week(test::ContestWorld::kWeek).questions[1].correctIndex = 3;
    ContestsScreen* screen = open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->body() == ContestsScreen::Body::week; }, 10000));
    EXPECT_EQ(shown(screen, "contestOpenNow"), t.contestOpenNow());
    EXPECT_EQ(shown(screen, "contestAppearsAs"), fillIn(t.contestAppearsAs(), {{u"name", u"Amina"_qs}}));
    // 10:00 UTC on Wednesday: the week closes at 21:00 UTC, 11 hours on.
    EXPECT_EQ(shown(screen, "contestCountdown"),
              arabicDigits(fillIn(t.contestClosesIn(), {{u"time", t.contestHours(11)}}), arabic()));
    picture(u"contests_open"_qs);

    auto* startButton = screen->findChild<QAbstractButton*>(u"contestStart"_qs);
    ASSERT_TRUE(startButton);
    // The badge request must be out of the way first, as the test later takes the last call to be
    // the start request.
    ASSERT_TRUE(QTest::qWaitFor([&] { return profileAsked(); }, 10000));
    test::drain();
    startButton->click();
    // A second press while the first runs sends nothing.
    if (auto* again = screen->findChild<QAbstractButton*>(u"contestStart"_qs))
        again->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return play() != nullptr; }, 10000));
    EXPECT_EQ(w->contest.attempt(test::ContestWorld::kWeek, u"uid-amina"_qs).has_value(), true);
    int starts = 0;
    for (const auto& call : w->contestCalls())
        starts += call.data["op"] == "start";
    EXPECT_EQ(starts, 1);
    const Json sent = w->contestCalls().last().data;
    EXPECT_EQ(sent["cityKey"], "sa/riyadh");
    EXPECT_EQ(sent["name"], "Amina");

    ContestPlayScreen* playing = play();
    ASSERT_EQ(playing->choiceButtons().size(), 4);
    EXPECT_EQ(playing->secondsLeft(), 30);
    EXPECT_EQ(shown(playing, "contestQuestionOf"),
              arabicDigits(fillIn(t.contestQuestionOf(), {{u"n", u"1"_qs}, {u"total", u"3"_qs}}), arabic()));
    picture(u"contest_question"_qs);

    // A right answer by its key, then the next question after the pause.
    pass(std::chrono::seconds(3));
    EXPECT_EQ(playing->secondsLeft(), 27);
    QTest::keyClick(playing, Qt::Key_1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing->verdict().has_value(); }, 10000));
    EXPECT_EQ(*playing->verdict(), ContestPlayScreen::Verdict::correct);
    EXPECT_EQ(playing->choiceButtons()[0]->state(), ContestChoiceState::right);
    picture(u"contest_right"_qs);
    pass(std::chrono::seconds(4)); // the server's gap between questions
    // position counts from 0, so the question shown to the user as number 2 has position 1.
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing->progress().question && playing->progress().question->position == 1; }, 10000));
    EXPECT_FALSE(playing->verdict());

    // The time runs out: one answer with no choice, the right one shown.
    const int judged = w->contest.judgedAnswers();
    pass(std::chrono::seconds(30));
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing->verdict().has_value(); }, 10000));
    EXPECT_EQ(*playing->verdict(), ContestPlayScreen::Verdict::timeUp);
    EXPECT_EQ(playing->choiceButtons()[3]->state(), ContestChoiceState::right);
    EXPECT_EQ(shown(playing, "contestVerdict"), t.contestTimeUp());
    EXPECT_TRUE(w->contestCalls().last().data["choice"].is_null());
    picture(u"contest_time_up"_qs);
    EXPECT_LE(w->contest.judgedAnswers(), judged + 1);
    pass(std::chrono::seconds(4));
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing->progress().question && playing->progress().question->position == 2; }, 10000));

    // The answer fails on the way: the failure shows, the question and its clock
    // stay, and the clock still ends the question when its time runs out.
    w->server().failNext(u"eduContest"_qs, Fault::cut());
    pass(std::chrono::seconds(2));
    playing->choiceButtons()[1]->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing->failure().has_value(); }, 10000));
    EXPECT_EQ(*playing->failure(), ContestFailure::offline);
    EXPECT_EQ(playing->choiceButtons()[1]->state(), ContestChoiceState::picked);
    // If 28 seconds are left here, the next step brings it to 26, and passing another 28 goes
    // beyond the end of the question. The verdict then has to be a time-out, although a choice had
    // been picked.
    const int before = playing->secondsLeft();
    pass(std::chrono::seconds(2));
    EXPECT_EQ(playing->secondsLeft(), before - 2);
    picture(u"contest_answer_failed"_qs);
    pass(std::chrono::seconds(before));
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing->verdict().has_value(); }, 10000))
        << "the countdown is re-armed after a failed answer";
    EXPECT_EQ(*playing->verdict(), ContestPlayScreen::Verdict::timeUp);
    // After the last question only the screen's own pause stands before the result.
    pass(std::chrono::milliseconds(ContestPlayScreen::kPauseMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing->progress().finished; }, 10000));
    // One point of three: the first answer was right and the other two questions ran out of time.
    EXPECT_EQ(shown(playing, "contestScore"),
              arabicDigits(fillIn(t.contestYourScore(), {{u"score", u"1"_qs}, {u"max", u"3"_qs}}), arabic()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->playedClosesAt().has_value(); }, 10000));
    // The recorded instant is the close of the week played, 21:00 UTC on the same day, passed on
    // by the contests screen's callback.
    EXPECT_EQ(*store->playedClosesAt(), QDateTime(QDate(2025, 1, 1), QTime(21, 0), Qt::UTC));
    picture(u"contest_result"_qs);

    // Back on the contests screen, the week card shows the score.
    playing->findChild<QAbstractButton*>(u"contestBackToContests"_qs)->click();
    // Going back makes the contests screen reload, so the score arrives a moment later and has to
    // be waited for. With the attempt finished, the card has no start button.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown(screen, "contestTaken").isEmpty(); }, 10000));
    EXPECT_TRUE(screen->findChild<QAbstractButton*>(u"contestStart"_qs) == nullptr);
}

// Noon UTC on Thursday is 15:00 at UTC+3, which leaves 9 hours to midnight, when the next week
// opens. The second half checks that a failed reload replaces the week card.
TEST_P(ContestsScreenTest, OnThursdayTheCardIsClosedWithTheCountdown)
{
    const AppLocalizations& t = AppLocalizations::of();
    w->world.clock.setNow(QDateTime(QDate(2025, 1, 2), QTime(12, 0), Qt::UTC)); // 9 h before Friday in UTC+3
    w->signIn();
    ContestsScreen* screen = open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->body() == ContestsScreen::Body::week; }, 10000));
    EXPECT_EQ(shown(screen, "contestClosedNow"), t.contestClosedNow());
    EXPECT_EQ(shown(screen, "contestCountdown"),
              arabicDigits(fillIn(t.contestNextOpensIn(), {{u"time", t.contestHours(9)}}), arabic()));
    EXPECT_FALSE(screen->findChild<QAbstractButton*>(u"contestStart"_qs));
    picture(u"contests_closed"_qs);

    // The badges the first load asked for are in before the network goes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return profileAsked(); }, 10000));
    // Without this the cut could hit the badge request, whose failure is only logged, and the
    // reload would succeed.
    test::drain();
    w->server().failNext(u"eduContest"_qs, Fault::cut());
    // reload turns the contest failure into the failure body and does not throw, so the wait
    // returns normally.
    wait(screen->reload());
    EXPECT_EQ(screen->body(), ContestsScreen::Body::failure);
    EXPECT_EQ(screen->failure(), ContestFailure::offline);
}

// Each TEST_P above runs once in English and once in Arabic, which is why the expected texts are
// built from the localizations and passed through arabicDigits.
INSTANTIATE_TEST_SUITE_P(Languages, ContestsScreenTest, ::testing::Values("en", "ar"));

// Checks the texts on fixed examples first, then every Arabic hour count up to 130 against ICU,
// which decides the plural category independently of the code under test.
TEST(ContestLabelsTest, SpokenDurationsFollowThePluralRulesOfIcu)
{
    // Every count's text must be the form of the category ICU's CLDR rules give.
    struct Case {
        qint64 minutes;
        const char* en;
        const char* ar;
    };
    // Each duration gets 59 extra seconds, which must be dropped and not rounded up: 59 seconds is
    // still less than a minute, and 60 minutes and 59 seconds is one hour. A part that is zero is
    // left out, so 300 minutes is 5 hours with no minutes.
    const Case cases[] = {
        {0, "less than a minute", "أقل من دقيقة"},
        {60, "one hour", "ساعة"},
        {61, "one hour and one minute", "ساعة ودقيقة"},
        {122, "2 hours and 2 minutes", "ساعتان ودقيقتان"},
        {300, "5 hours", "5 ساعات"},
        {23 * 60 + 15, "23 hours and 15 minutes", "23 ساعة و15 دقيقة"},
        {11, "11 minutes", "11 دقيقة"},
        {3, "3 minutes", "3 دقائق"},
    };
    for (const Case& c : cases) {
        const std::chrono::milliseconds duration = std::chrono::minutes(c.minutes) + std::chrono::seconds(59);
        EXPECT_EQ(contestSpokenDuration(duration, AppLocalizations::forLanguage(true)), QString::fromUtf8(c.en));
        EXPECT_EQ(contestSpokenDuration(duration, AppLocalizations::forLanguage(false)), QString::fromUtf8(c.ar));
    }
    // Whole hours 1..130 in Arabic: the word form of each count is the one of
    // the CLDR category that ICU gives it.
    UErrorCode status = U_ZERO_ERROR;
    // forLocale hands over a rule object that the caller must delete, hence the unique_ptr.
    std::unique_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(icu::Locale("ar"), status));
    ASSERT_TRUE(U_SUCCESS(status));
    const AppLocalizations& ar = AppLocalizations::forLanguage(false);
    // Arabic puts 3 to 10 in "few", and again 103 to 110, so running to 130 covers the second
    // range as well. 100 to 102 fall in "other": 102 takes the number with the singular word and
    // not the dual form.
    for (int hours = 1; hours <= 130; ++hours) {
        // toUTF8String appends to its target, so the string has to be new and empty for each
        // count.
        std::string category;
        rules->select(hours).toUTF8String(category);
        const QString spoken = contestSpokenDuration(std::chrono::hours(hours), ar);
        const QString number = QString::number(hours);
        if (category == "one")
            EXPECT_EQ(spoken, u"ساعة") << hours;
        else if (category == "two")
            EXPECT_EQ(spoken, u"ساعتان") << hours;
        else if (category == "few")
            EXPECT_EQ(spoken, number + u" ساعات"_qs) << hours;
        else
            EXPECT_EQ(spoken, number + u" ساعة"_qs) << hours << " " << category;
    }
    // The clock drops part seconds, so 59900 ms reads 0:59. It has no hours field: 3600 seconds is
    // 60:00, and 75 minutes and 5 seconds stays 75:05, here in Arabic digits.
    EXPECT_EQ(contestClock(std::chrono::milliseconds(59900), false), u"0:59");
    EXPECT_EQ(contestClock(std::chrono::seconds(3600), false), u"60:00");
    EXPECT_EQ(contestClock(std::chrono::seconds(75 * 60 + 5), true), u"٧٥:٠٥");
    const AppLocalizations& en = AppLocalizations::forLanguage(true);
    EXPECT_EQ(contestChoiceLabel(en, ContestAsk::whichJuz, u"30"_qs, false), u"Juz 30");
    EXPECT_EQ(contestChoiceLabel(AppLocalizations::forLanguage(false), ContestAsk::whichJuz, u"30"_qs, true),
              u"الجزء ٣٠");
    // A value that is not a plain number is shown as it came, without the word Juz.
    EXPECT_EQ(contestChoiceLabel(en, ContestAsk::whichJuz, u"30a"_qs, false), u"30a");
    EXPECT_EQ(contestDifficultyLabel(en, 0), u"Easy");
    // 7 reads the same as 0, so a level without a name of its own still gets a label.
    EXPECT_EQ(contestDifficultyLabel(en, 7), u"Easy");
    EXPECT_EQ(contestPlaceLine(std::nullopt, QString()), QString());
    // The country code does not appear in the line when the city has a label.
    EXPECT_EQ(contestPlaceLine(u"SA"_qs, u"Riyadh"_qs), u"Riyadh");
}

} // namespace
} // namespace zorva
