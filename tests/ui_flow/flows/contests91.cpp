// The weekly contest as a user meets it, against the loopback gateway's contest on
// the application's own clock: the home screen's tile, the sign-in card, this week's
// card, an attempt with a right answer, a question whose time runs out and the wait
// before the next one, the result, and the week card that shows the score; then
// the leaderboard of last week picked from the week picker, its podium, the claim
// of the prize won there, and the review of that week's answers. In Arabic, then
// English.

#include "flows/flow_support.h"

#include "content/live/contest_week.h"
#include "content/live/zorva_accounts.h"
#include "features/contests/contest_leaderboard.h"
#include "features/contests/contest_play_screen.h"
#include "features/contests/contest_review_screen.h"
#include "features/contests/contests_screen.h"
#include "features/contests/widgets/contest_components.h"
#include "features/contests/widgets/contest_prize.h"
#include "flow_clock.h"
#include "profiles/profile_manager.h"
#include "support/contest_functions.h"
#include "support/live_gateway_server.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_navigator.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QScrollArea>

namespace contests91_flow {

using namespace zorva;

namespace {

// Ties the account, the prize, the finished attempt and the phone number together: the server must
// know them all under this one id.
const QString kPlayerUid = u"flow-contest-player"_qs;

// Built on the first call and not at program start, then kept to the end of the process, so the
// accounts pointed at it never outlive it during the flow.
zorva::test::LiveGatewayServer* contestServer()
{
    static zorva::test::LiveGatewayServer server;
    return &server;
}

// Reads the application's clock, in UTC, so the server and the screens agree on which week it is
// and when time runs out. The call to contestServer() completes first, so the server is destroyed
// after the model that refers to it.
zorva::test::ContestFunctions* contestModel()
{
    static zorva::test::ContestFunctions model(*contestServer(), [] { return flow::appClock().now().toUTC(); });
    return &model;
}

// This week, opened by the server around now whatever the weekday, with three
// questions: the second has a short time so that it runs out on the user.
QString openThisWeek()
{
    const QDateTime now = flow::appClock().now().toUTC();
    const QString key = ContestWeek::of(now).key();
    // A reference into the model, so the lines below change the week the server will hand out.
    zorva::test::ContestFunctions::Week& week = contestModel()->week(key);
    week.number = 7;
    // The window reaches from an hour ago to three hours ahead. At 12:00 UTC it runs from 11:00 to
    // 15:00, which leaves ample room for both language passes.
    week.opensAt = now.addSecs(-3600);
    week.closesAt = now.addSecs(3 * 3600);
    week.questions = zorva::test::ContestFunctions::placeholderQuestions(3);
    // Index 1 is the second question. Its three seconds must stay longer than the pause and
    // picture playTheWeek() takes before it waits for the time to run out.
    week.questions[1].timeLimitSec = 3;
    // The server's wait between questions, 1.5 seconds. It also limits how long a verdict can be
    // photographed, which is why the pauses after each answer are short.
    contestModel()->gapMs = 1500;
    return key;
}

// Last week: closed and drawn, the player first among two who answered every
// question right, one answer right and one left to run out.
QString closeLastWeek()
{
    const QDateTime now = flow::appClock().now().toUTC();
    // Seven days back always falls in the week before, whatever the weekday, so this key differs
    // from the one openThisWeek() returns.
    const QString key = ContestWeek::of(now.addDays(-7)).key();
    zorva::test::ContestFunctions::Week& week = contestModel()->week(key);
    week.number = 6;
    week.closed = true;
    week.questions = zorva::test::ContestFunctions::placeholderQuestions(3);
    // The claim card that visitLastWeek() fills in belongs to a winner, so the week needs a
    // finished draw with the player among its prizes.
    week.prizeDrawn = true;
    week.prizeEligible = 2;
    week.prizes = {{kPlayerUid, 1}, {u"flow-contest-other"_qs, 2}};
    contestModel()->addFinished(key, kPlayerUid, {u"Sara"_qs, u"SA"_qs, u"sa/riyadh"_qs, u"Riyadh"_qs}, 3, 42000,
                                Json::array({Json{{"k", 0}, {"c", 0}, {"ok", true}},
                                             Json{{"k", 1}, {"c", nullptr}, {"ok", false}}}));
    contestModel()->addFinished(key, u"flow-contest-other"_qs, {u"Huda"_qs, u"EG"_qs, u"eg/cairo"_qs, u"Cairo"_qs}, 3,
                                51000);
    return key;
}

// Expects the contests page on top and leaves it there. It runs in both languages against the same
// server, so the second visit finds the claim of the first one already made.
void visitLastWeek(ContestsScreen* screen, const QString& lastWeek, const QString& lang)
{
    ContestLeaderboard* board = screen->leaderboard();
    // The week must be set and the loading over, as either alone could be true while the board is
    // still empty.
    flow::check(board && flow::waitFor([&] { return board->boardWeek() && !board->loading(); }),
                u"the leaderboard of this week shows under the week card"_qs);
    if (!board)
        return;
    flow::settle();
    flow::picture(u"contests-board-live-"_qs + lang);
    flow::click(flow::shownButton(board, u"contestWeekPicker"_qs), u"the week header"_qs);
    ZorvaDialog* dialog = nullptr;
    flow::check(flow::waitFor([&] { return (dialog = flow::topDialog()) != nullptr; }), u"the week picker opens"_qs);
    if (!dialog)
        return;
    flow::settle();
    flow::picture(u"contests-weeks-"_qs + lang);
    // Rows are named after their week key, so the one for last week is found without relying on
    // its place in the list or its translated label.
    flow::click(flow::shownButton(dialog, u"contestWeekRow_"_qs + lastWeek), u"last week"_qs);
    // The week and the loading flag are tested together, so boards still on screen from this week
    // do not pass for last week's.
    flow::check(flow::waitFor([&] { return board->boardWeek() == lastWeek && !board->loading(); }),
                u"last week's boards load"_qs);
    flow::check(flow::waitFor([&] { return board->findChild<ContestPrizePodium*>() != nullptr; }),
                u"last week's podium shows"_qs);
    flow::settle();
    flow::picture(u"contests-last-week-"_qs + lang);

    ContestPrizeClaimCard* card = board->claimCard();
    flow::check(card != nullptr, u"the winner is asked for a number"_qs);
    if (!card)
        return;
    // In the second language the number sent in the first is still on the server, so the card
    // opens as received and has to be switched back to entry before there is a field to fill.
    if (card->mode() == ContestPrizeClaimCard::Mode::received)
        flow::click(flow::shownButton(card, u"contestPrizeChange"_qs), u"Change number"_qs);
    QLineEdit* field = card->field();
    field->setFocus();
    // The inserted text replaces the selection, so a number left in the field does not mix with
    // the new one.
    field->selectAll();
    // Pasted: the keyboard of the scripted user types ASCII only.
    field->insert(lang == u"ar" ? u"٠٥١٢٣٤٥٦٧٨"_qs : u"+966 51 234 5678"_qs);
    flow::settle();
    flow::picture(u"contests-claim-entry-"_qs + lang);
    flow::click(flow::shownButton(card, u"contestPrizeSend"_qs), u"Send"_qs);
    flow::check(flow::waitFor([&] { return card->mode() == ContestPrizeClaimCard::Mode::received; }),
                u"the number is received"_qs);
    // Both spellings must end up the same. The Arabic pass enters the digits 0512345678, whose
    // leading 0 gives way to +966; the English pass enters +966 51 234 5678, which loses its
    // spaces. Each yields +966512345678.
    flow::check(contestModel()->claimedPhone(lastWeek, kPlayerUid) == u"+966512345678"_qs,
                u"the server keeps the number in its international form"_qs);
    flow::settle();
    flow::picture(u"contests-claim-received-"_qs + lang);
    // Down to the podium and the boards under it.
    if (auto* podium = board->findChild<ContestPrizePodium*>()) {
        // ensureWidgetVisible() works on a widget inside the scroll area, so the area is found by
        // climbing from the podium. Without one the loop ends at null and the scrolling is
        // skipped.
        QWidget* up = podium->parentWidget();
        while (up && !qobject_cast<QScrollArea*>(up))
            up = up->parentWidget();
        if (auto* area = qobject_cast<QScrollArea*>(up))
            area->ensureWidgetVisible(board->findChild<QWidget*>(u"contestScope"_qs), 0, 200);
        flow::settle();
        flow::picture(u"contests-podium-"_qs + lang);
    }

    flow::click(flow::shownButton(board, u"contestReview"_qs), u"Review the answers"_qs);
    auto* review = flow::topPage<ContestReviewScreen>();
    // Three is the number of questions closeLastWeek() gave that week.
    flow::check(review && flow::waitFor([&] { return !review->loading() && review->questions().size() == 3; }),
                u"the review shows last week's three questions"_qs);
    flow::settle();
    flow::picture(u"contests-review-"_qs + lang);
    if (ZorvaNavigator* navigator = flow::homeNavigator())
        navigator->pop();
    flow::settle();
}

// One full pass in one language, from home and back to it: the attempt on this week's contest
// first, then the visit to last week. The expected answers rest on the placeholder questions,
// where choice 0 is right for the first and choice 1 is wrong for the third.
void playTheWeek(ZorvaAccountSession& session, const QString& weekId, const QString& lastWeek, const QString& lang)
{
    // The player has already finished this week by the second pass, so the server is made to
    // forget it; otherwise the card would show a score and no start button.
    contestModel()->forgetAttempt(weekId, kPlayerUid);
    auto* screen = flow::openFromHome<ContestsScreen>(u"zorva_contests"_qs);
    flow::check(screen != nullptr, u"Zorva Contests open from home (%1)"_qs.arg(lang));
    if (!screen)
        return;
    // The session stays signed in between the passes, so the sign-in card is met, and its picture
    // taken, in the first language alone.
    if (!session.signedIn()) {
        flow::check(flow::waitFor([&] { return screen->body() == ContestsScreen::Body::signIn; }),
                    u"a signed-out user is asked to sign in"_qs);
        flow::settle();
        flow::picture(u"contests-sign-in-"_qs + lang);
        flow::click(flow::shownButton(screen, u"google"_qs), u"Continue with Google"_qs);
        flow::check(flow::waitFor([&] { return session.signedIn(); }), u"the profile is signed in"_qs);
    }
    flow::check(flow::waitFor([&] { return screen->body() == ContestsScreen::Body::week; }),
                u"this week's card shows once signed in"_qs);
    flow::settle();
    flow::picture(u"contests-week-"_qs + lang);

    flow::click(flow::shownButton(screen, u"contestStart"_qs), u"Start the contest"_qs);
    auto* play = flow::topPage<ContestPlayScreen>();
    // The null test comes first, so the wait is not entered when the play page failed to open.
    flow::check(play && flow::waitFor([&] { return play->choiceButtons().size() == 4; }),
                u"the first question shows with its four choices"_qs);
    if (!play)
        return;
    flow::settle();
    flow::picture(u"contest-question-"_qs + lang);

    flow::click(play->choiceButtons().value(0), u"the first choice"_qs);
    flow::check(flow::waitFor([&] { return play->verdict() == ContestPlayScreen::Verdict::correct; }),
                u"the right answer is marked right"_qs);
    // Kept to 150 ms because the verdict gives way to the next question after the server's 1.5
    // seconds.
    flow::settle(150);
    flow::picture(u"contest-right-"_qs + lang);

    // Positions count from 0, so 1 is the second question. The progress may hold no question
    // between two of them, hence the test before reading it.
    flow::check(flow::waitFor([&] { return play->progress().question && play->progress().question->position == 1; }),
                u"after the server's wait the second question comes"_qs);
    flow::settle(200);
    flow::picture(u"contest-second-"_qs + lang);
    // No choice is clicked here: the verdict has to come from the three seconds set in
    // openThisWeek() running out.
    flow::check(flow::waitFor([&] { return play->verdict() == ContestPlayScreen::Verdict::timeUp; }),
                u"its three seconds run out: time's up, the right answer shown"_qs);
    flow::settle(150);
    flow::picture(u"contest-time-up-"_qs + lang);

    flow::check(flow::waitFor([&] { return play->progress().question && play->progress().question->position == 2; }),
                u"the third question comes after the wait"_qs);
    flow::settle(200);
    flow::click(play->choiceButtons().value(1), u"a wrong choice"_qs);
    flow::check(flow::waitFor([&] { return play->verdict() == ContestPlayScreen::Verdict::wrong; }),
                u"the wrong answer is marked wrong"_qs);
    flow::settle(150);
    flow::picture(u"contest-wrong-"_qs + lang);
    flow::check(flow::waitFor([&] { return play->progress().finished; }), u"the attempt ends with its result"_qs);
    flow::settle();
    flow::picture(u"contest-result-"_qs + lang);

    flow::click(flow::shownButton(play, u"contestBackToContests"_qs), u"back to Zorva Contests"_qs);
    // The page keeps its week body before and after the attempt, so the body alone proves nothing;
    // the contestTaken widget is what shows that the card has the result.
    flow::check(flow::waitFor([&] {
                    return screen->body() == ContestsScreen::Body::week
                        && screen->findChild<QWidget*>(u"contestTaken"_qs) != nullptr;
                }),
                u"the week card now shows the score"_qs);
    flow::settle();
    flow::picture(u"contests-taken-"_qs + lang);
    visitLastWeek(screen, lastWeek, lang);
    // Returns all the way to home, since the next pass opens the contests from there again.
    if (ZorvaNavigator* navigator = flow::homeNavigator())
        navigator->popToHome();
    flow::settle();
}

void contests91()
{
    flow::waitForHome();
    // The lookup gives an optional; value_or() turns a missing one into null, so a single test
    // covers both cases.
    ZorvaAccounts* accounts = handedDown<ZorvaAccounts*>(flow::mainWindow()).value_or(nullptr);
    flow::check(accounts != nullptr, u"the root hands down the account sessions"_qs);
    if (!accounts)
        return flow::quitFromTheMenu();
    zorva::test::LiveGatewayServer& server = *contestServer();
    // The account has to be known to the server before the scripted browser signs in with the same
    // id.
    server.addAccount({kPlayerUid, u"Sara"_qs, u"sara@example.com"_qs, u"google.com"_qs});
    const QString weekId = openThisWeek();
    const QString lastWeek = closeLastWeek();
    // Points the accounts at the loopback server before any session is asked for, and lets a
    // scripted browser answer the sign-in as the player.
    flow::useLoopbackGateway(*accounts, server, flow::browserSigningIn(server, kPlayerUid));
    const auto profile = ProfileManager::instance().activeProfile();
    ZorvaAccountSession* session = profile ? &accounts->of(profile->id) : nullptr;
    // Whether the user is signed in can be trusted only once the session has read its file, and
    // playTheWeek() branches on it at the start.
    flow::check(session && flow::waitFor([&] { return session->loaded(); }), u"the session has read its file"_qs);
    if (!session)
        return flow::quitFromTheMenu();
    // Both passes share one session and one server, so what the Arabic pass leaves behind, the
    // sign-in and the claimed prize, is the starting point of the English one.
    for (const QString& lang : {u"ar"_qs, u"en"_qs}) {
        flow::useLanguage(lang);
        playTheWeek(*session, weekId, lastWeek, lang);
    }
    flow::quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("contests91", contests91);

} // namespace contests91_flow
