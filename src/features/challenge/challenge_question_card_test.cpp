/*
 * Builds ChallengeQuestionCard and ChallengeResult inside a test window and checks what a player
 * sees and presses. The first two tests look at how prompt and choices are worded and framed per
 * kind of question. The third follows a card through an answer: a click reaches the owner's
 * callback, the owner changes its own list of looks, and refresh makes the buttons show it. The
 * last test presses the action of the end view. The suite runs in both layout directions, and
 * expected texts that differ between them are picked with rtl().
 */
#include "features/challenge/challenge_question_card.h"

#include "support/screen_test.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_text.h"

#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::ScreenTest;

class ChallengeQuestionCardTest : public ScreenTest {};

// A plain text question has neither box nor ask label and shows its prompt as given. The other
// kinds tested get both, with the prompt set between ornate brackets.
TEST_P(ChallengeQuestionCardTest, FramesAyahPromptsAndLeavesOwnWordingBare)
{
    // `framed` stands for the box, the ask label and the brackets together. `quranChoices` is
    // separate, because only completeAyah among these cases sets its answers in the Quran font.
    struct Case {
        ContestAsk ask;
        bool framed;
        bool quranChoices;
    };
    for (const Case& c : {Case{ContestAsk::text, false, false}, Case{ContestAsk::whichSurah, true, false},
                          Case{ContestAsk::completeAyah, true, true}, Case{ContestAsk::whichJuz, true, false}}) {
        // A new window per case: the card is its child, so Qt deletes the card together with the
        // window at the end of the round.
        auto window = showWindow({600, 800});
        auto* card = new ChallengeQuestionCard(c.ask, QStringLiteral("Prompt A"),
                                               {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                                QStringLiteral("d")},
                                               nullptr, nullptr, window.get());
        card->resize(560, 700);
        card->show();
        EXPECT_EQ(card->promptBox() != nullptr, c.framed) << int(c.ask);
        EXPECT_EQ(card->askText() != nullptr, c.framed) << int(c.ask);
        // U+FD3F opens and U+FD3E closes in string order. Bidi layout does not mirror this pair,
        // so swapping them would turn the brackets outward in Arabic text.
        if (c.framed)
            EXPECT_EQ(card->promptText()->text(), QStringLiteral("\uFD3F Prompt A \uFD3E"));
        else
            EXPECT_EQ(card->promptText()->text(), QStringLiteral("Prompt A"));
        // Only the font family is compared below, so the colour and size given here have no effect
        // on the result.
        const ZorvaTextStyle quran = ZorvaEduTheme::quranStyle(Qt::black, 20);
        // Has to stop the test on failure: choiceButton() returns null for an index out of range,
        // and button 0 is dereferenced next.
        ASSERT_EQ(card->choiceCount(), 4);
        const bool inQuranFont =
            card->choiceButton(0)->findChildren<ZorvaText*>().last()->textStyle().family == quran.family;
        EXPECT_EQ(inQuranFont, c.quranChoices) << int(c.ask);
    }
}

// A choice made only of digits gets the juz word in front: "30" becomes "Juz 30". In right-to-left
// the digits are also reshaped, even in a choice that stays without the word, so "2a" becomes
// "٢a". The leading space in " 7" is enough to make it no whole number.
TEST_P(ChallengeQuestionCardTest, WholeJuzNumbersAreNamedAndShapedByDirection)
{
    auto window = showWindow({600, 800});
    auto* card = new ChallengeQuestionCard(ContestAsk::whichJuz, QStringLiteral("p"),
                                           {QStringLiteral("30"), QStringLiteral("2a"), QStringLiteral(" 7"),
                                            QStringLiteral("12")},
                                           nullptr, nullptr, window.get());
    if (rtl()) {
        EXPECT_EQ(card->choiceButton(0)->label(), QStringLiteral("الجزء ٣٠"));
        EXPECT_EQ(card->choiceButton(1)->label(), QStringLiteral("٢a"));
    } else {
        EXPECT_EQ(card->choiceButton(0)->label(), QStringLiteral("Juz 30"));
        EXPECT_EQ(card->choiceButton(1)->label(), QStringLiteral("2a"));
    }
    // Not a whole number as written: shown as it is.
    EXPECT_FALSE(card->choiceButton(2)->label().contains(rtl() ? QStringLiteral("الجزء") : QStringLiteral("Juz")));
}

TEST_P(ChallengeQuestionCardTest, PressesReachTheOwnerOnlyWhileItListens)
{
    auto window = showWindow({600, 800});
    QList<int> pressed;
    // The card's state function reads this list by reference, so a later change to it is picked up
    // when refresh() asks again.
    std::vector<ContestChoiceState> looks(4, ContestChoiceState::idle);
    auto* card = new ChallengeQuestionCard(
        ContestAsk::text, QStringLiteral("p"),
        {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")},
        [&looks](int i) { return looks[size_t(i)]; }, [&pressed](int i) { pressed << i; }, window.get());
    card->resize(560, 700);
    card->show();
    // Lets the pending show and layout events run first, since mouseClick aims at the centre of
    // the button.
    QCoreApplication::processEvents();
    QTest::mouseClick(card->choiceButton(2), Qt::LeftButton);
    EXPECT_EQ(pressed, QList<int>{2});

    // The owner records the answer, shows the verdict and stops listening.
    looks[2] = ContestChoiceState::wrong;
    looks[0] = ContestChoiceState::right;
    // A null callback does two things at once: the buttons take their new states, and they are
    // disabled. Button 1 stays idle, yet the click on it below adds nothing to `pressed`.
    card->refresh(nullptr);
    EXPECT_EQ(card->choiceButton(0)->state(), ContestChoiceState::right);
    EXPECT_EQ(card->choiceButton(2)->state(), ContestChoiceState::wrong);
    EXPECT_EQ(card->choiceButton(1)->state(), ContestChoiceState::idle);
    QTest::mouseClick(card->choiceButton(1), Qt::LeftButton);
    EXPECT_EQ(pressed, QList<int>{2});
    EXPECT_FALSE(card->choiceButton(1)->isEnabled());

    // A card built inert shows its looks and reacts to nothing.
    auto* inert = new ChallengeQuestionCard(
        ContestAsk::text, QStringLiteral("p"),
        {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")},
        [](int i) { return i == 3 ? ContestChoiceState::picked : ContestChoiceState::idle; }, nullptr, window.get());
    inert->resize(560, 700);
    inert->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(inert->choiceButton(3)->state(), ContestChoiceState::picked);
    // The picked look does not make a button pressable; being enabled depends on the callback
    // alone.
    EXPECT_FALSE(inert->choiceButton(3)->isEnabled());
    QTest::mouseClick(inert->choiceButton(3), Qt::LeftButton);
    EXPECT_EQ(pressed, QList<int>{2});
}

TEST_P(ChallengeQuestionCardTest, ResultShowsTheHeadlineAndRunsItsOneAction)
{
    auto window = showWindow({600, 600});
    int runs = 0;
    auto* result = new ChallengeResult(QStringLiteral("The winner: A"), QStringLiteral("New contest"),
                                       [&runs] { ++runs; }, window.get());
    result->resize(600, 600);
    result->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(result->headline(), QStringLiteral("The winner: A"));
    EXPECT_EQ(result->actionButton()->text(), QStringLiteral("New contest"));
    EXPECT_TRUE(result->actionButton()->isVisible());
    QTest::mouseClick(result->actionButton(), Qt::LeftButton);
    // A counter instead of a flag, so an action connected twice would fail here as well.
    EXPECT_EQ(runs, 1);
}

ZORVA_IN_BOTH_DIRECTIONS(ChallengeQuestionCardTest);

} // namespace
} // namespace zorva
