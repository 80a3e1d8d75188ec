// A week's results as a player reaches them from the contests screen, against the
// loopback contest, in both languages: the live week's empty board, the week
// picker, a closed week with its podium and the claim card (an invalid number that
// never leaves, then a claim whose number is never logged), my rank in the city
// and the world, the review of the answers, another player's profile and its
// report, and the own profile with every badge.
#include "features/contests/contest_leaderboard.h"
#include "features/contests/contest_profile_screen.h"
#include "features/contests/contest_review_screen.h"
#include "features/contests/contest_store.h"
#include "features/contests/contests_screen.h"
#include "features/contests/widgets/contest_board_list.h"
#include "features/contests/widgets/contest_components.h"
#include "features/contests/widgets/contest_prize.h"

#include "base_ui/zorva_dialog.h"
#include "l10n/app_localizations.h"
#include "support/contest_screen_fixture.h"
#include "support/contest_world.h"
#include "support/dialogs.h"
#include "support/fake_tool_data.h"
#include "support/interface_language.h"
#include "support/pictures.h"
#include "support/test_paths.h"
#include "theme/zorva_fonts.h"
#include "utils/arabic_digits.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::wait;

// A week goes by its date. The same string keys the week at the fake server and ends the object
// name of its row in the picker.
const QString kLastWeek = u"2024-12-20"_qs;

// A function-local list because a Qt message handler is a plain function pointer and can't capture
// one from the test.
QStringList& contestResultsLog()
{
    static QStringList lines;
    return lines;
}

// Keeps the message text and passes nothing on, so log output is silent until the previous handler
// is put back.
void contestResultsCapture(QtMsgType, const QMessageLogContext&, const QString& message)
{
    contestResultsLog().append(message);
}

class ContestResultsTest : public test::ContestScreenFixture {
protected:
    // The base fixture comes first, since it provides the navigator and the contest world used
    // here. Signing in comes last, with the finished week already in place for whatever the client
    // asks for afterwards.
    void SetUp() override
    {
        ContestScreenFixture::SetUp();
        navigator->resize(820, 900);

        // Last week: closed and drawn. Amina came second in the draw; her first
        // answer was right, the second ran out, the third has no record.
        using Functions = test::ContestFunctions;
        Functions::Week& last = w->contest.week(kLastWeek);
        last.number = 6;
        last.closed = true;
        last.questions = Functions::placeholderQuestions(3);
        last.questions[2].source = u"Placeholder source"_qs;
        last.prizeDrawn = true;
        last.prizeEligible = 3;
        // Each pair is a uid and its place in the draw, which is separate from the score: Amina is
        // second here but last of the three by points.
        last.prizes = {{u"uid-amina"_qs, 2}, {u"uid-sara"_qs, 1}};
        Functions::Player amina{u"Amina"_qs, u"SA"_qs, u"sa/riyadh"_qs, u"Riyadh"_qs, false, {{u"first"_qs, 1}}};
        // Scores of 3, 6 and 5 fix the ranks the tests expect: Sara, Omar, Amina in the world, and
        // Omar before Amina in Riyadh. In the answers k is the question's position and a null c
        // means none was chosen; position 7 lies outside the three questions, so the third is left
        // without a record. Amina's one badge, "first", is what her profile counts later.
        w->contest.addFinished(kLastWeek, u"uid-amina"_qs, amina, 3, 95000,
                               Json::array({Json{{"k", 0}, {"c", 0}, {"ok", true}},
                                            Json{{"k", 1}, {"c", nullptr}, {"ok", false}},
                                            Json{{"k", 7}, {"c", 1}, {"ok", false}}}));
        w->contest.addFinished(kLastWeek, u"uid-sara"_qs, {u"Sara"_qs, u"EG"_qs, u"eg/cairo"_qs, u"Cairo"_qs}, 6, 80000);
        w->contest.addFinished(kLastWeek, u"uid-omar"_qs, {u"Omar"_qs, u"SA"_qs, u"sa/riyadh"_qs, u"Riyadh"_qs}, 5, 70000);
        w->signIn();
    }
    QString digits(const QString& text) const { return arabicDigits(text, arabic()); }
    // Returns with the board on the week it opens with, which is the running one; a test then
    // moves to last week through the picker or loadBoard(). The first wait is for the week view,
    // the second for its board. The checks are EXPECT because ASSERT can't be used in a function
    // that returns a value.
    ContestsScreen* openOnLastWeek()
    {
        auto* screen = new ContestsScreen(*store, w->session.get(), w->world.clock);
        navigator->setHome(screen, u"contests"_qs);
        navigator->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen->body() == ContestsScreen::Body::week; }, 10000));
        ContestLeaderboard* board = screen->leaderboard();
        EXPECT_TRUE(QTest::qWaitFor([&] { return board->boardWeek() && !board->loading(); }, 10000));
        return screen;
    }
    // Counts the contest requests sent so far with this op. Tests compare the count before and
    // after a step to tell whether it reached the server.
    int calls(const char* op) const
    {
        int n = 0;
        for (const auto& call : w->contestCalls())
            n += call.data["op"] == op;
        return n;
    }
};

// Follows one player from the running week through the picker to last week, then from the city
// board to the world board. The request counts show which steps are answered from what is already
// loaded.
TEST_P(ContestResultsTest, TheLiveWeekThenLastWeekWithItsPrizesAndRanks)
{
    const AppLocalizations& t = AppLocalizations::of();
    ContestsScreen* screen = openOnLastWeek();
    ContestLeaderboard* board = screen->leaderboard();
    // This week is open and nobody finished it.
    EXPECT_EQ(*board->boardWeek(), test::ContestWorld::kWeek);
    EXPECT_NE(board->findChild<ContestLiveTag*>(), nullptr);
    EXPECT_EQ(shown(board, "contestLiveNote"), t.contestLiveNote());
    EXPECT_EQ(board->findChild<QWidget*>(u"contestReview"_qs), nullptr) << "no review while the week runs";
    EXPECT_EQ(shown(board, "contestParticipants"), digits(t.contestParticipants(0)));
    EXPECT_EQ(board->findChild<ContestPrizePodium*>(), nullptr);
    picture(u"board_live"_qs);

    // The picker lists both weeks, this one checked; choosing it again loads nothing.
    auto* picker = board->findChild<QAbstractButton*>(u"contestWeekPicker"_qs);
    ASSERT_TRUE(picker && picker->isEnabled());
    // Taken before the picker opens, so it also covers a request made by opening it, not just by
    // choosing the checked week.
    const int boardsBefore = calls("board");
    picker->click();
    ZorvaDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = test::topDialog(navigator.get())) != nullptr; }, 5000));
    picture(u"board_weeks"_qs);
    auto* same = dialog->findChild<QAbstractButton*>(u"contestWeekRow_"_qs + test::ContestWorld::kWeek);
    ASSERT_TRUE(same && same->isChecked());
    same->click();
    test::drain();
    EXPECT_EQ(calls("board"), boardsBefore);

    // Looked up again so that the test doesn't rely on the first button having survived the
    // dialog.
    picker = board->findChild<QAbstractButton*>(u"contestWeekPicker"_qs);
    picker->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = test::topDialog(navigator.get())) != nullptr; }, 5000));
    auto* last = dialog->findChild<QAbstractButton*>(u"contestWeekRow_"_qs + kLastWeek);
    ASSERT_TRUE(last && !last->isChecked());
    last->click();
    // Both conditions are needed: before the click takes effect the old board is already not
    // loading.
    ASSERT_TRUE(QTest::qWaitFor([&] { return board->boardWeek() == kLastWeek && !board->loading(); }, 10000));
    test::drain();

    EXPECT_EQ(shown(board, "contestBoardTitle"), digits(fillIn(t.contestWeekBoard(), {{u"number", u"6"_qs}})));
    EXPECT_EQ(board->findChild<ContestLiveTag*>(), nullptr);
    EXPECT_EQ(board->findChild<QWidget*>(u"contestLiveNote"_qs), nullptr);
    auto* podium = board->findChild<ContestPrizePodium*>();
    ASSERT_TRUE(podium);
    // The steps are listed as they stand, with the winner in the middle. The 3 in the draw note
    // below is the week's prizeEligible.
    EXPECT_EQ(podium->stepPlaces(), (QList<int>{2, 1, 3}));
    EXPECT_EQ(podium->drawNote(), digits(t.contestDrawNote(3)));
    ASSERT_TRUE(board->claimCard());
    // No number has been sent yet, so the card asks for one. Its title goes by the place in the
    // draw, second, not by Amina's third place on the world board.
    EXPECT_EQ(board->claimCard()->mode(), ContestPrizeClaimCard::Mode::entry);
    EXPECT_EQ(shown(board->claimCard(), "contestPrizeTitle"), t.contestWon2());

    // City scope first: Amina and Omar of Riyadh; Amina is second of two.
    EXPECT_EQ(board->scope(), ContestLeaderboard::Scope::city);
    EXPECT_EQ(shown(board, "contestYouRanked"), digits(fillIn(t.contestYouRanked(), {{u"rank", u"2"_qs}, {u"total", u"2"_qs}})));
    auto* list = board->findChild<ContestBoardList*>();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->rows().size(), 2);
    EXPECT_TRUE(list->rows()[1]->mine());
    picture(u"board_last_week_city"_qs);

    auto* scope = board->findChild<ZorvaSegmented*>(u"contestScope"_qs);
    ASSERT_TRUE(scope);
    // Counted after last week has loaded, so the change of scope has to add nothing to it.
    const int boardsNow = calls("board");
    scope->segment(1)->click();
    test::drain();
    EXPECT_EQ(board->scope(), ContestLeaderboard::Scope::world);
    EXPECT_EQ(calls("board"), boardsNow) << "both boards are loaded already";
    // All three finishers count now: Sara with 6, Omar with 5, then Amina with 3.
    EXPECT_EQ(shown(board, "contestYouRanked"), digits(fillIn(t.contestYouRanked(), {{u"rank", u"3"_qs}, {u"total", u"3"_qs}})));
    list = board->findChild<ContestBoardList*>();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->rows().size(), 3);
    EXPECT_EQ(list->rows()[0]->row().name, u"Sara"_qs);
    EXPECT_EQ(shown(board, "contestParticipants"), digits(t.contestParticipants(3)));
    ASSERT_TRUE(board->claimCard()) << "the claim card stays with its week";
    picture(u"board_last_week_world"_qs);
}

// Takes the field through three stages: which characters it keeps, a number refused before any
// request, and an accepted number with the log watched all the way.
TEST_P(ContestResultsTest, AClaimSendsOnlyAValidNumberAndNeverLogsIt)
{
    ContestsScreen* screen = openOnLastWeek();
    ContestLeaderboard* board = screen->leaderboard();
    // Loads last week directly; the way through the picker has a test of its own.
    QCoro::Task<> loading = board->loadBoard(kLastWeek);
    wait(std::move(loading));
    test::drain();
    ContestPrizeClaimCard* card = board->claimCard();
    ASSERT_TRUE(card);
    QLineEdit* field = card->field();
    // The typing below needs a field that is on screen. On failure the three values tell whether
    // the card, the board or the field itself is hidden.
    ASSERT_TRUE(field->isVisible()) << card->isVisible() << board->isVisible() << field->isVisibleTo(card);

    // Typing keeps digits of the three sets and the number's punctuation, 24 at most.
    field->setFocus();
    // The letters a, b, c and x are dropped while the space and the digits stay, which leaves "
    // 051".
    QTest::keyClicks(field, u"abc 05x1"_qs);
    EXPECT_EQ(field->text(), u" 051");
    field->selectAll();
    // Inserted in one go, as a paste would be. The part up to the space before the Arabic digits
    // takes 19 of the 24 places, so five of those ten digits fit and the rest is cut.
    field->insert(u"+966 (5) 1234-5678 ٠١٢٣٤٥٦٧٨٩ zz"_qs);
    EXPECT_EQ(field->text(), u"+966 (5) 1234-5678 ٠١٢٣٤");
    // The third digit set, checked on the filter itself.
    EXPECT_EQ(ContestPrizeClaimCard::acceptedPhoneText(u"۰۱۲۳-abc"_qs), u"۰۱۲۳-");

    // A number the rules refuse never reaches the server.
    field->setText(u"12"_qs);
    const int claimsBefore = calls("claim");
    QCoro::Task<> refused = card->send();
    wait(std::move(refused));
    EXPECT_TRUE(card->invalid());
    EXPECT_EQ(calls("claim"), claimsBefore);
    // What a screen reader is told of the card: the error text, as the send ends.
    const auto spoken = [card] {
        return QAccessible::queryAccessibleInterface(card)->text(QAccessible::Description);
    };
    EXPECT_EQ(spoken(), arabic() ? u"اكتب رقمًا صحيحًا، مثل 0512345678 أو +966512345678"_qs
                                 : u"Enter a valid number, such as +966512345678"_qs);
    EXPECT_NE(card->findChild<QWidget*>(u"contestPrizeInvalid"_qs), nullptr);
    auto* sendButton = card->findChild<QAbstractButton*>(u"contestPrizeSend"_qs);
    ASSERT_TRUE(sendButton && sendButton->isEnabled());
    // What is left, "1", is no valid number either: the error goes with the edit and returns only
    // with another send.
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_FALSE(card->invalid()) << "an edit clears the error";
    picture(u"claim_entry"_qs);

    // The log is emptied and the handler set before the number enters the field, so typing,
    // sending and the answer are all covered.
    contestResultsLog().clear();
    const QtMessageHandler previous = qInstallMessageHandler(contestResultsCapture);
    field->setText(u"0512345678"_qs);
    QTest::keyClick(field, Qt::Key_Return);
    const bool received = QTest::qWaitFor([&] { return card->mode() == ContestPrizeClaimCard::Mode::received; }, 10000);
    // Put back before the assertion: a failing ASSERT leaves the test at once, and the capturing
    // handler would stay installed for the tests after it.
    qInstallMessageHandler(previous);
    ASSERT_TRUE(received);
    // The number is stored in international form: 0512345678 loses its leading 0 and gains +966.
    EXPECT_EQ(w->contest.claimedPhone(kLastWeek, u"uid-amina"_qs), u"+966512345678"_qs);
    EXPECT_EQ(shown(card, "contestPrizeNumber"), u"+966512345678");
    EXPECT_EQ(spoken(), arabic() ? u"تم استلام رقمك، سنتواصل معك قريبًا بإذن الله"_qs
                                 : u"We've received your number and will contact you soon, God willing"_qs);
    // These nine digits occur in both 0512345678 and +966512345678, so one search finds either
    // spelling.
    for (const QString& line : contestResultsLog())
        EXPECT_FALSE(line.contains(u"512345678")) << line.toStdString();
    picture(u"claim_received"_qs);

    // "Change number" goes back to the field, keeping the number.
    auto* change = card->findChild<QAbstractButton*>(u"contestPrizeChange"_qs);
    ASSERT_TRUE(change);
    change->click();
    EXPECT_EQ(card->mode(), ContestPrizeClaimCard::Mode::entry);
    // The field holds the number as it was received, in international form, not as it was typed.
    EXPECT_EQ(card->field()->text(), u"+966512345678");
}

// The three answers seeded for Amina each lead to a different card: right, ran out, and no record.
TEST_P(ContestResultsTest, TheReviewMarksRightWrongAndUnanswered)
{
    const AppLocalizations& t = AppLocalizations::of();
    ContestsScreen* screen = openOnLastWeek();
    ContestLeaderboard* board = screen->leaderboard();
    QCoro::Task<> loading = board->loadBoard(kLastWeek);
    wait(std::move(loading));
    test::drain();
    auto* review = board->findChild<QAbstractButton*>(u"contestReview"_qs);
    ASSERT_TRUE(review);
    review->click();
    // The review is on top as soon as the click returns; only its content has to be waited for.
    auto* screenOfReview = qobject_cast<ContestReviewScreen*>(navigator->top());
    ASSERT_TRUE(screenOfReview);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screenOfReview->loading(); }, 10000));
    test::drain();
    const QList<ContestReviewCard*> cards = screenOfReview->findChildren<ContestReviewCard*>();
    ASSERT_EQ(cards.size(), 3);
    // Right: its right choice is also the picked one.
    EXPECT_EQ(cards[0]->outcome(), u"right");
    auto* first = cards[0]->findChild<QWidget*>(u"contestReviewChoice_1"_qs);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->property("mark").toString(), u"right");
    EXPECT_TRUE(first->findChild<ZorvaText*>()->text().endsWith(u"("_qs + t.contestYourAnswer() + u")"_qs));
    // Ran out: error border, nothing picked, "No answer".
    EXPECT_EQ(cards[1]->outcome(), u"wrong");
    EXPECT_NE(cards[1]->findChild<QWidget*>(u"contestReviewNoAnswer"_qs), nullptr);
    for (auto* choice : cards[1]->findChildren<ZorvaText*>(u"contestReviewChoiceText"_qs))
        EXPECT_FALSE(choice->text().contains(t.contestYourAnswer()));
    // No record at all (the answer for position 7 matches no question): neutral.
    EXPECT_EQ(cards[2]->outcome(), u"none");
    EXPECT_EQ(cards[2]->findChild<QWidget*>(u"contestReviewNoAnswer"_qs), nullptr);
    EXPECT_EQ(shown(cards[2], "contestReviewSource"), fillIn(t.contestSource(), {{u"source", u"Placeholder source"_qs}}));
    picture(u"review"_qs);
}

// Opens Sara's profile from a board row and Amina's from the bar, so both sides of mine() are seen
// on the same screen class.
TEST_P(ContestResultsTest, ProfilesOfAnotherPlayerAndOfMine)
{
    const AppLocalizations& t = AppLocalizations::of();
    ContestsScreen* screen = openOnLastWeek();
    ContestLeaderboard* board = screen->leaderboard();
    QCoro::Task<> loading = board->loadBoard(kLastWeek);
    wait(std::move(loading));
    // Sara plays from Cairo and isn't on Amina's city board. On the world board her 6 points put
    // her in the first row.
    board->setScope(ContestLeaderboard::Scope::world);
    test::drain();
    auto* list = board->findChild<ContestBoardList*>();
    ASSERT_TRUE(list);
    list->rows()[0]->click();
    auto* other = qobject_cast<ContestProfileScreen*>(navigator->top());
    ASSERT_TRUE(other);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !other->loading(); }, 10000));
    EXPECT_FALSE(other->mine());
    EXPECT_TRUE(other->offersReport());
    EXPECT_EQ(shown(other, "contestProfileName"), u"Sara");
    EXPECT_EQ(other->findChild<ContestBadgeShelf*>(), nullptr) << "nothing earned: no badge section";
    EXPECT_EQ(other->findChildren<QWidget*>(u"contestRecentRow"_qs).size(), 1);
    picture(u"profile_other"_qs);
    // The action is triggered directly, without opening the menu. The fake server's list then
    // shows that the report carries the uid.
    auto* report = other->findChild<QAction*>(u"contestReport"_qs);
    ASSERT_TRUE(report);
    report->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->contest.reported().size() == 1; }, 10000));
    EXPECT_EQ(w->contest.reported().first(), u"uid-sara");
    // Back to the contests screen, whose bar holds the button for the own profile.
    navigator->pop();

    // The own profile from the bar: every badge, locked ones too, and the count.
    auto* mineButton = screen->findChild<QAbstractButton*>(u"contestMyBadges"_qs);
    ASSERT_TRUE(mineButton);
    mineButton->click();
    auto* own = qobject_cast<ContestProfileScreen*>(navigator->top());
    ASSERT_TRUE(own);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !own->loading(); }, 10000));
    EXPECT_TRUE(own->mine());
    EXPECT_FALSE(own->offersReport());
    // The one earned badge is the "first" that Amina was seeded with; the total is the size of the
    // whole catalogue.
    EXPECT_EQ(shown(own, "contestEarnedCount"), digits(fillIn(t.contestEarnedOf(), {{u"earned", u"1"_qs}, {u"total", u"25"_qs}})));
    auto* shelf = own->findChild<ContestBadgeShelf*>();
    ASSERT_TRUE(shelf);
    EXPECT_EQ(shelf->groups().size(), 6);
    EXPECT_EQ(shelf->tiles().size(), 25) << "the second-place record stands in for its badge";
    auto* bestRank = own->findChild<QWidget*>(u"contestStatBestRank"_qs);
    ASSERT_TRUE(bestRank);
    // The card shows the world rank, third, not her second place in the city.
    EXPECT_EQ(shown(bestRank, "contestStatValue"), digits(u"3"_qs));
    picture(u"profile_mine"_qs);
}

TEST_P(ContestResultsTest, TheProfileWindowsBadgesFollowTheStore)
{
    const AppLocalizations& t = AppLocalizations::of();
    // Made before the store has any badges, so the tiles checked below can only come from
    // following its change.
    ContestBadgesSection section(*store);
    EXPECT_TRUE(section.tiles().isEmpty());
    EXPECT_EQ(section.summary(), t.profileWindowNoBadges());
    QCoro::Task<> remembered = store->rememberBadges({{u"first"_qs, 1}, {u"swift"_qs, 3}, {u"someday"_qs, 2}});
    wait(std::move(remembered));
    test::drain();
    // "someday" isn't in the catalogue, so two of the three remembered ids count. By key "first"
    // would come before "swift"; the tiles follow the catalogue instead.
    ASSERT_EQ(section.tiles().size(), 2) << "only earned catalogue badges";
    EXPECT_EQ(section.tiles()[0]->model().badge->id, u"swift") << "catalogue order";
    EXPECT_EQ(section.tiles()[0]->countPin(), digits(u"×3"_qs));
    EXPECT_EQ(section.summary(), digits(fillIn(t.contestEarnedOf(), {{u"earned", u"2"_qs}, {u"total", u"25"_qs}})));
}

// Earned badges wrap into rows 8 apart side by side and 16 apart from row to row.
TEST_P(ContestResultsTest, TheProfileWindowsBadgesWrapWithTheirOwnRowGap)
{
    // Seven badges, the first of the catalogue, make rows of three, three and one at the width
    // below, so tile 3 opens the second row.
    QMap<QString, int> won;
    for (const ContestBadge& badge : contestBadges()) {
        if (won.size() == 7)
            break;
        won.insert(badge.id, 1);
    }
    wait(store->rememberBadges(won));
    test::drain();
    QWidget holder;
    holder.setLayoutDirection(QGuiApplication::layoutDirection());
    auto* column = new QVBoxLayout(&holder);
    column->setContentsMargins(0, 0, 0, 0);
    auto* section = new ContestBadgesSection(*store, &holder);
    column->addWidget(section);
    // Takes the spare height; otherwise it could go to the section and stretch the gaps that are
    // measured.
    column->addStretch(1);
    // Three tiles of 104 and two gaps of 8 fit a row of 330, a fourth does not.
    holder.resize(330, 900);
    holder.show();
    // Positions and sizes are read only after the layout has run on the shown widget.
    test::settle();
    const QList<ContestBadgeTile*> tiles = section->tiles();
    ASSERT_EQ(tiles.size(), 7);
    // Brings the tiles into the holder's coordinates, so they can be compared whatever widgets lie
    // between.
    const auto place = [&holder](QWidget* tile) { return QRect(tile->mapTo(&holder, QPoint(0, 0)), tile->size()); };
    const QRect first = place(tiles[0]);
    const QRect second = place(tiles[1]);
    const QRect below = place(tiles[3]);
    EXPECT_EQ(second.top(), first.top());
    // Measured between centres and without sign, because the second tile lies to the left of the
    // first in Arabic. Two tiles of 104 with a gap of 8 are 112 apart.
    EXPECT_EQ(std::abs(second.center().x() - first.center().x()), 104 + 8);
    EXPECT_EQ(below.left(), first.left());
    // QRect::bottom() is the last row of pixels inside, hence the 1: a tile 100 high at the top
    // ends at 99, and the next row starts at 116.
    EXPECT_EQ(below.top() - (first.bottom() + 1), 16) << "the gap between rows of badges";
    // A name that wraps inside the tile's width makes its tile, and its row, taller:
    // every line shows, and nothing of it runs into the row below.
    for (ContestBadgeTile* tile : tiles)
        for (ZorvaText* name : tile->findChildren<ZorvaText*>()) {
            // Labels hidden within the tile take no part in its layout, so their sizes mean
            // nothing here.
            if (!name->isVisibleTo(tile))
                continue;
            // The first check says that the label is tall enough for its text wrapped at this
            // width, the second that the label ends inside the tile.
            EXPECT_GE(name->height(), name->heightForWidth(name->width())) << name->text().toStdString();
            EXPECT_LE(name->geometry().bottom(), tile->height() - 1) << name->text().toStdString();
        }
    // The language is part of the file name, so the two runs don't overwrite each other's picture.
    holder.grab().save(::test::screenshotPath(u"profile_badges_rows_%1.png"_qs.arg(QString::fromLatin1(GetParam()))));
}

// Each test runs once per language; GetParam() gives the code.
INSTANTIATE_TEST_SUITE_P(Languages, ContestResultsTest, ::testing::Values("en", "ar"));

} // namespace
} // namespace zorva
