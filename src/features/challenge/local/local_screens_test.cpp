/*
 * Drives the setup and play screens of a hot-seat game in a window, through key presses, clicks
 * and hand-emitted signals, and reads back both the widgets and the game object. The shared
 * fixture writes question banks to a temporary directory, opens a setup screen over them and can
 * carry it on to a running game. The banks have to be on disk before that screen is built, because
 * its constructor starts loading them. Expected texts come in English and Arabic, and the suite
 * runs in both directions.
 */
#include "features/challenge/local/local_play_screen.h"
#include "features/challenge/local/local_setup_screen.h"

#include "features/challenge/challenge_question_card.h"
#include "features/challenge/challenge_widgets.h"
#include "features/content_status/content_missing.h"
#include "support/challenge_bank_fixture.h"
#include "support/dialogs.h"
#include "support/shown_texts.h"
#include "support/signed_pack_root.h"
#include "support/window_screen_test.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_text.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::settle;
using test::shownTextsIn;

class LocalScreensTest : public test::WindowScreenTest {
protected:
    ZorvaNavigator* navigator = nullptr;
    test::TempDir banks;

    // Leaves a loaded setup screen on top of the navigator. A failed wait is reported with EXPECT
    // because the fatal ASSERT macros need a function that returns void.
    LocalSetupScreen* openSetup(int perDifficulty = 6)
    {
        test::writeChallengeBanks(banks, perDifficulty);
        navigator = showNavigator(this);
        auto* setup = new LocalSetupScreen(banks.path());
        navigator->push(setup, QStringLiteral("challenge-local"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return setup->loaded(); }, 10000));
        settle();
        return setup;
    }

    void type(LocalSetupScreen* setup, const QString& name, bool enter = true)
    {
        setup->nameField()->setText(name);
        // QLineEdit emits textEdited for user edits and not for setText(), so it is emitted by
        // hand; without it the screen would neither clear its name error nor update the start
        // button.
        emit setup->nameField()->textEdited(name);
        if (enter)
            emit setup->nameField()->returnPressed();
        settle();
    }

    // Returns null if the play screen did not reach the top of the navigator, so callers assert on
    // the result before they use it.
    LocalPlayScreen* startTwoPlayers(LocalSetupScreen* setup)
    {
        type(setup, QStringLiteral("Amal"));
        type(setup, QStringLiteral("Badr"));
        setup->start();
        settle();
        return playScreen();
    }

    QStringList notes() const { return shownTextsIn(window.get(), "challengeNote", window.get()); }

    LocalPlayScreen* playScreen() const { return qobject_cast<LocalPlayScreen*>(navigator->top()); }

    // Matches the exact shown text, so pass it in the language of the run. Null means that there
    // is no dialog or no such button in it.
    QPushButton* dialogButton(const QString& text) const
    {
        ZorvaDialog* dialog = test::topDialog(window.get());
        if (!dialog)
            return nullptr;
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == text)
                return button;
        return nullptr;
    }
};

// Follows one list of names from empty to started: one contestant is too few, a repeated name is
// refused, and a second name still in the field is enough to enable the start button.
TEST_P(LocalScreensTest, ATypedSecondNameJoinsWhenTheGameStarts)
{
    LocalSetupScreen* setup = openSetup();
    EXPECT_FALSE(setup->startButton()->isEnabled());
    type(setup, QStringLiteral("  Amal "));
    EXPECT_EQ(setup->players(), QStringList{QStringLiteral("Amal")});
    EXPECT_FALSE(setup->startButton()->isEnabled());
    type(setup, QStringLiteral("Amal"));
    EXPECT_EQ(setup->nameError(), en("This name is already on the list.", "هذا الاسم مضاف من قبل."));
    // A refused name stays in the field for correction; addPlayer() clears the field once a name
    // is accepted.
    EXPECT_EQ(setup->nameField()->text(), QStringLiteral("Amal"));
    type(setup, QStringLiteral("Badr"), false);
    EXPECT_FALSE(setup->nameError().has_value()) << "an edit clears the error";
    ASSERT_TRUE(setup->startButton()->isEnabled());
    QTest::mouseClick(setup->startButton(), Qt::LeftButton);
    settle();
    LocalPlayScreen* play = playScreen();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(navigator->routeNames().last(), QStringLiteral("challenge-local-play"));
    EXPECT_EQ(play->game().players(), (QStringList{QStringLiteral("Amal"), QStringLiteral("Badr")}));
    EXPECT_EQ(play->game().questions().size(), 10u);
    shoot(QStringLiteral("local_play"));
}

// With ten contestants listed, the refused name blocks start() as well: it calls addPlayer() first
// and returns when that fails, although ten players would be enough for a game.
TEST_P(LocalScreensTest, TheEleventhNameIsRefusedAndStartsNothing)
{
    LocalSetupScreen* setup = openSetup();
    for (int i = 0; i < 10; ++i)
        type(setup, QStringLiteral("P%1").arg(i));
    type(setup, QStringLiteral("Eleven"));
    EXPECT_EQ(setup->players().size(), 10);
    EXPECT_EQ(setup->nameError(), en("10 contestants is the limit.", "الحد الأقصى ١٠ متسابقين."));
    EXPECT_EQ(setup->nameField()->text(), QStringLiteral("Eleven"));
    setup->start();
    settle();
    EXPECT_EQ(navigator->top(), setup);
    shoot(QStringLiteral("local_setup_full"));
}

TEST_P(LocalScreensTest, CountsFollowWhatTheBankHoldsAndRoundToThePlayers)
{
    // Four easy questions of each difficulty and kind: 8 easy in all.
    LocalSetupScreen* setup = openSetup(4);
    // 20 is more than the 8 available, so the selection falls back to the largest count offered,
    // 5.
    setup->setCount(20);
    settle();
    const QStringList counts = [&] {
        QStringList shown;
        // Rebuilding the form hides the old chips and deletes them later, so the search may still
        // meet chips of an earlier form; the visibility test drops them. The asterisk marks the
        // checked chip, so one list shows both what is offered and what is selected.
        for (auto* chip : window->findChildren<ZorvaChoiceChip*>(QStringLiteral("localCountsChip")))
            if (chip->isVisibleTo(window.get()))
                shown << chip->text() + (chip->isChecked() ? QStringLiteral("*") : QString());
        return shown;
    }();
    EXPECT_EQ(counts, rtl() ? QStringList{QStringLiteral("٥*")} : QStringList{QStringLiteral("5*")});
    EXPECT_TRUE(notes().contains(en("The questions available for this choice: 8.", "الأسئلة المتاحة لهذا الاختيار: ٨.")))
        << notes().join(u'|').toStdString();
    // Three players, 5 selected, 8 available: 6 will be played.
    for (const char* name : {"A", "B", "C"})
        type(setup, QString::fromLatin1(name));
    EXPECT_TRUE(notes().contains(en("So everyone gets the same number, there will be 6 questions.",
                                    "ليأخذ الجميع العدد نفسه ستكون الأسئلة ٦.")))
        << notes().join(u'|').toStdString();
    // No tawhid or hadith questions: their chips are off and the note names them.
    int enabled = 0;
    for (auto* chip : window->findChildren<ZorvaChoiceChip*>(QStringLiteral("localCategoriesChip")))
        enabled += chip->isVisibleTo(window.get()) && chip->isEnabled();
    EXPECT_EQ(enabled, 3);
    EXPECT_TRUE(notes().contains(en("No reviewed, sourced questions yet for: Tawhid · Hadith.",
                                    "لا توجد بعد أسئلة معتمدة بمصادرها في: توحيد، حديث.")));
    setup->start();
    settle();
    ASSERT_NE(playScreen(), nullptr);
    EXPECT_EQ(playScreen()->game().questions().size(), 6u);
    // The 6 questions drawn plus the 2 that leftOver() put in reserve.
    EXPECT_EQ(playScreen()->game().allQuestions().size(), 8u);
}

// Two failures with different ways out: absent banks give a plain message, while a bank that
// cannot be read gives a retry button. This screen is built from a path, so the absent case does
// not offer a pack to install.
TEST_P(LocalScreensTest, AMissingBankSaysSoAndABrokenOneOffersRetry)
{
    navigator = showNavigator(this);
    auto* setup = new LocalSetupScreen(banks.path());
    navigator->push(setup, QStringLiteral("challenge-local"));
    settle();
    auto texts = [&] {
        QStringList all;
        for (ZorvaText* text : window->findChildren<ZorvaText*>())
            if (text->isVisibleTo(window.get()))
                all << text->text();
        return all;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return texts().contains(en("The question banks are not installed. They come with the makers' content.",
                                   "بنوك الأسئلة غير مثبّتة. تأتي مع محتوى الصانعين."));
    }, 5000)) << texts().join(u'|').toStdString();
    shoot(QStringLiteral("local_no_bank"));
    // The banks are written whole first and the Quran one is then replaced by unfinished JSON, so
    // the load fails on content and not on a missing file.
    test::writeChallengeBanks(banks, 6);
    banks.write(QLatin1String(kChallengeQuranBankPath), "{\"1\": [");
    setup->reload();
    ASSERT_TRUE(QTest::qWaitFor([&] { return texts().contains(en("Couldn't load the questions.", "تعذّر تحميل الأسئلة.")); },
                                5000));
    test::writeChallengeBanks(banks, 6);
    QPushButton* retry = nullptr;
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->isVisibleTo(window.get()) && button->text() == en("Retry", "إعادة المحاولة"))
            retry = button;
    ASSERT_NE(retry, nullptr);
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return setup->loaded() && setup->startButton(); }, 5000));
}

// Through the application's content root the banks are content like any other:
// not installed, the page names them, says what brings them and installs the pack from a file; once the
// pack is in, the page reads it at once.
TEST_P(LocalScreensTest, BanksNotInstalledOfferThePackAndTheGameOpensOnceItIsIn)
{
    // This screen gets a content root instead of a path, which makes problem() choose the view
    // that can install a pack.
    test::SignedPackRoot packs;
    navigator = showNavigator(this);
    auto* setup = new LocalSetupScreen(packs.root());
    navigator->push(setup, QStringLiteral("challenge-local"));
    ContentNotInstalledView* missing = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (missing = setup->findChild<ContentNotInstalledView*>()) != nullptr; }, 5000));
    settle();
    EXPECT_TRUE(missing->installButton()->isVisibleTo(window.get()));
    // What is missing by its name, and what brings it.
    EXPECT_EQ(missing->messageText()->text(),
              en("The question banks are not installed on this computer.", "بنوك الأسئلة غير مثبّتة على هذا الجهاز."));
    EXPECT_EQ(missing->hintText()->text(),
              missing->downloadButton()
                  ? en("They come in a content pack: install the pack from a file, or download it, to play.",
                       "تأتي في حزمة محتوى: ثبِّت الحزمة من ملف، أو نزِّلها، لتلعب.")
                  : en("They come in a content pack: install the pack from a file to play.",
                       "تأتي في حزمة محتوى: ثبِّت الحزمة من ملف لتلعب."));
    shoot(QStringLiteral("local_banks_not_installed"));

    test::writeChallengeBanks(banks, 6);
    ASSERT_TRUE(packs.install(QStringLiteral("challenge.banks"), {QStringLiteral("library")},
                              {{QString::fromLatin1(kChallengeQuranBankId), banks.read(QLatin1String(kChallengeQuranBankPath))},
                               {QString::fromLatin1(kChallengeShariaBankId), banks.read(QLatin1String(kChallengeShariaBankPath))}}));
    // The test does not call reload() here: the screen has to pick up the installed pack through
    // the callback it gave to the view.
    ASSERT_TRUE(QTest::qWaitFor([&] { return setup->loaded() && setup->startButton(); }, 10000));
    EXPECT_EQ(setup->findChild<ContentNotInstalledView*>(), nullptr);
}

// Plays a whole game from the keyboard. Enter before an answer, a second answer to the same
// question and a digit after the end must leave the game as it was.
TEST_P(LocalScreensTest, KeysAnswerOnceMoveOnAndEndAtTheResult)
{
    LocalSetupScreen* setup = openSetup();
    setup->setCount(5);
    LocalPlayScreen* play = startTwoPlayers(setup);
    ASSERT_NE(play, nullptr);
    // Five selected, two players: six questions.
    ASSERT_EQ(play->game().questions().size(), 6u);
    EXPECT_EQ(shownTextsIn(play, "localTurn", window.get()), QStringList{en("Amal's turn", "دور Amal")});
    // Qt numbers the digit keys consecutively, so Key_1 + index is the key for the choice at that
    // zero-based index.
    auto key = [&](int index, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(play, Qt::Key(Qt::Key_1 + index), modifiers);
        settle();
    };
    QTest::keyClick(play, Qt::Key_Return);
    settle();
    EXPECT_EQ(play->game().index(), 0) << "Enter before an answer does nothing";
    // The draw is random, so the right choice is read from the game and not written into the test.
    const int right = play->game().current().correctIndex;
    key(right);
    key((right + 1) % 4);
    EXPECT_EQ(play->game().chosen(), right);
    EXPECT_EQ(play->game().scores(), (std::vector<int>{1, 0}));
    EXPECT_EQ(shownTextsIn(play, "localVerdict", window.get()), QStringList{en("Correct", "إجابة صحيحة")});
    EXPECT_EQ(play->card()->choiceButton(right)->state(), ContestChoiceState::right);
    shoot(QStringLiteral("local_answered"));
    QTest::keyClick(play, Qt::Key_Space);
    settle();
    EXPECT_EQ(play->game().index(), 1);
    EXPECT_EQ(shownTextsIn(play, "localTurn", window.get()), QStringList{en("Badr's turn", "دور Badr")});
    // Badr misses once; the number pad answers the rest.
    const int wrong = (play->game().current().correctIndex + 1) % 4;
    // The index after the right one, wrapping past the fourth choice: with the right answer at 3,
    // this presses choice 0.
    key(wrong);
    EXPECT_EQ(play->card()->choiceButton(wrong)->state(), ContestChoiceState::wrong);
    EXPECT_EQ(shownTextsIn(play, "localVerdict", window.get()), QStringList{en("Wrong", "إجابة خاطئة")});
    QTest::keyClick(play, Qt::Key_Enter, Qt::KeypadModifier);
    settle();
    // A pass answers one question and moves on, so the loop ends after the last of the six. Both
    // presses are needed, since Return does nothing on an unanswered question.
    while (!play->game().finished()) {
        key(play->game().current().correctIndex, Qt::KeypadModifier);
        QTest::keyClick(play, Qt::Key_Return);
        settle();
    }
    const std::vector<int> scores = play->game().scores();
    QTest::keyClick(play, Qt::Key_1);
    EXPECT_EQ(play->game().scores(), scores);
    // Finished: back closes without asking, and the setup keeps its players.
    play->requestClose();
    settle();
    EXPECT_EQ(test::topDialog(window.get()), nullptr);
    EXPECT_EQ(navigator->top(), setup);
    EXPECT_EQ(setup->players(), (QStringList{QStringLiteral("Amal"), QStringLiteral("Badr")}));
}

// Tries three ways out of the confirmation in turn: keeping on, dismissing it, and leaving. The
// first two must keep the same screen on top.
TEST_P(LocalScreensTest, LeavingARunningGameAsksAndKeepGoingKeepsIt)
{
    LocalSetupScreen* setup = openSetup();
    LocalPlayScreen* play = startTwoPlayers(setup);
    ASSERT_NE(play, nullptr);
    // Picks choice 0, right or not, so that there is an answer to find again after the dialog
    // closes.
    QTest::keyClick(play, Qt::Key_1);
    play->requestClose();
    settle();
    QPushButton* keep = dialogButton(en("Keep going", "متابعة"));
    ASSERT_NE(keep, nullptr);
    shoot(QStringLiteral("local_leave"));
    // Its own narrow dialog in the wide window: the title larger than the text, and
    // going on, the safe answer, is the filled button.
    ZorvaDialog* asked = test::topDialog(window.get());
    // Gives the two width checks below a meaning: in a window of 460 or less, a dialog would meet
    // the limit without being narrow by itself.
    ASSERT_GT(window->width(), 600);
    EXPECT_LE(asked->options().maxWidth, 460);
    EXPECT_LE(asked->content()->width(), 460);
    auto* leaveButton = qobject_cast<ZorvaButton*>(dialogButton(en("Leave", "خروج")));
    ASSERT_NE(leaveButton, nullptr);
    EXPECT_EQ(qobject_cast<ZorvaButton*>(keep)->kind(), ZorvaButton::Kind::Filled);
    EXPECT_NE(leaveButton->kind(), ZorvaButton::Kind::Filled);
    auto* title = asked->findChild<ZorvaText*>(QStringLiteral("challengeLeaveTitle"));
    auto* text = asked->findChild<ZorvaText*>(QStringLiteral("challengeLeaveText"));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_GT(title->textStyle().size, text->textStyle().size);
    QTest::mouseClick(keep, Qt::LeftButton);
    settle();
    EXPECT_EQ(playScreen(), play);
    EXPECT_EQ(play->game().chosen(), 0);
    // Dismissed without an answer: the game goes on.
    play->requestClose();
    settle();
    ASSERT_NE(test::topDialog(window.get()), nullptr);
    test::topDialog(window.get())->dismiss();
    settle();
    EXPECT_EQ(test::topDialog(window.get()), nullptr);
    EXPECT_EQ(playScreen(), play);
    play->requestClose();
    settle();
    // Looked up again because this is a new dialog; the buttons found earlier belonged to the
    // first one.
    QPushButton* leave = dialogButton(en("Leave", "خروج"));
    ASSERT_NE(leave, nullptr);
    QTest::mouseClick(leave, Qt::LeftButton);
    settle();
    EXPECT_EQ(navigator->top(), setup);
}

TEST_P(LocalScreensTest, ANarrowWindowPutsTheScoreboardAbove)
{
    LocalSetupScreen* setup = openSetup();
    LocalPlayScreen* play = startTwoPlayers(setup);
    ASSERT_NE(play, nullptr);
    window->resize(700, 900);
    settle();
    EXPECT_FALSE(play->split()->wide());
    // The board may take up to 30 percent of the height; the extra 1 leaves room for rounding.
    EXPECT_LE(play->split()->board()->height(), int(play->split()->height() * 0.3) + 1);
    EXPECT_LT(play->split()->board()->mapTo(window.get(), QPoint()).y(),
              play->split()->mainView()->mapTo(window.get(), QPoint()).y());
    window->resize(1200, 900);
    settle();
    EXPECT_TRUE(play->split()->wide());
    EXPECT_EQ(play->split()->board()->width(), LocalPlayScreen::kBoardWidth);
    const int boardX = play->split()->board()->mapTo(window.get(), QPoint()).x();
    const int mainX = play->split()->mainView()->mapTo(window.get(), QPoint()).x();
    // In a right-to-left run the board is on the right, so boardX < mainX is false, and so is
    // !rtl().
    EXPECT_EQ(boardX < mainX, !rtl()) << "the board sits at the start edge";
}

// TEST_P only registers a pattern; without this instantiation none of the tests above would run.
ZORVA_IN_BOTH_DIRECTIONS(LocalScreensTest);

} // namespace
} // namespace zorva
