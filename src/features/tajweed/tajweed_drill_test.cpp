// The drill's order, scoring and credits over a seeded generator and a real profile store.
#include "features/tajweed/tajweed_drill_screen.h"

#include "base/async.h"
#include "features/quiz/quiz_store.h"
#include "l10n/app_localizations.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "support/fake_clock.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_fonts.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QDir>
#include <QSignalSpy>

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

namespace zorva {
namespace tajweed_drill_test {

// A text with an English entry alone, which is why the fixture below switches the app to English.
TajweedText plain(const QString& english)
{
    return TajweedText{{{QStringLiteral("en"), english}}};
}

// Questions whose right choice names itself, so a tile's text tells whether it is right.
TajweedLesson drillLesson(int questions, int choices = 4)
{
    TajweedLesson lesson;
    lesson.id = QStringLiteral("fixture");
    lesson.ruleIndex = 1;
    lesson.title = plain(QStringLiteral("Fixture lesson"));
    for (int q = 0; q < questions; ++q) {
        TajweedQuestion question;
        question.prompt = plain(QStringLiteral("Question %1").arg(q));
        // Spreads the answers over the positions: with 4 choices, questions 0 to 5 have answers 0,
        // 3, 2, 1, 0, 3. A mix-up of choice index and tile position would therefore show.
        question.answer = (q * 3) % choices;
        for (int c = 0; c < choices; ++c)
            question.choices.push_back(plain(c == question.answer ? QStringLiteral("right %1").arg(q)
                                                                  : QStringLiteral("wrong %1.%2").arg(q).arg(c)));
        lesson.questions.push_back(question);
    }
    return lesson;
}

TEST(TajweedDrillItemsTest, AnOrderIsAPermutationWhoseRightPositionLeadsToTheAnswer)
{
    const TajweedLesson lesson = drillLesson(6, 4);
    std::set<std::vector<QString>> orders;
    for (std::uint32_t seed : {1u, 2u, 3u, 99u}) {
        QuizRandom random(seed);
        const std::vector<TajweedDrillItem> items = buildTajweedDrillItems(lesson, random);
        // A second generator is needed because the first has already moved on; the same seed must
        // start from the same draws.
        QuizRandom again(seed);
        EXPECT_EQ(buildTajweedDrillItems(lesson, again), items) << "one seed gives one drill";
        ASSERT_EQ(items.size(), lesson.questions.size());
        std::vector<QString> prompts;
        for (const TajweedDrillItem& item : items) {
            // Sorted, a permutation of four choices is 0 to 3 again, so a lost or doubled choice
            // shows up here.
            std::vector<int> sorted = item.order;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3}));
            // Follows the path the screen takes, from position through order to choice, and must
            // end at the text that names itself right.
            const QString shown = item.question.choices[size_t(item.order[size_t(item.correctPosition)])](u"en"_qs);
            EXPECT_TRUE(shown.startsWith(u"right"_qs)) << shown.toStdString();
            prompts.push_back(item.question.prompt(u"en"_qs));
        }
        std::vector<QString> sortedPrompts = prompts;
        std::sort(sortedPrompts.begin(), sortedPrompts.end());
        EXPECT_EQ(sortedPrompts, (std::vector<QString>{u"Question 0"_qs, u"Question 1"_qs, u"Question 2"_qs,
                                                       u"Question 3"_qs, u"Question 4"_qs, u"Question 5"_qs}));
        // A set keeps equal orders once, so more than one entry means that at least two of the
        // four seeds differ.
        orders.insert(prompts);
    }
    EXPECT_GT(orders.size(), 1u) << "other seeds give other orders";
}

TEST(TajweedDrillItemsTest, PercentRoundsHalvesUp)
{
    // 5 of 8 is 62.5 and pins the rounding of halves to 63; 0 of 0 must give 0 and not divide by
    // zero.
    const std::vector<std::tuple<int, int, int>> cases = {{2, 3, 67}, {1, 3, 33}, {5, 8, 63}, {0, 4, 0}, {4, 4, 100}, {0, 0, 0}};
    for (const auto& [right, total, percent] : cases)
        EXPECT_EQ(tajweedDrillPercent(right, total), percent) << right << " of " << total;
}

// Gives each test a profile of its own in a temporary directory, with real stores on top of it.
class TajweedDrillScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZorvaFonts::registerPackaged();
        installAppLocalizations(QLocale(QStringLiteral("en")));
        ZorvaEduTheme::setLanguage(QStringLiteral("en"));
        // The profile must be loaded before its id can be read, and the section helpers below need
        // that id.
        test::wait(profiles.load(&store));
        id = profiles.activeId().value();
    }
    void TearDown() override
    {
        // The language is shared by the whole test program, so it is set back to Arabic for the
        // tests that follow.
        installAppLocalizations(QLocale(QStringLiteral("ar")));
        ZorvaEduTheme::setLanguage(QStringLiteral("ar"));
    }
    Json section(const char* name) { return test::wait(profiles.readToolData(id, QString::fromLatin1(name))); }
    void put(const char* name, const Json& value)
    {
        test::wait(profiles.writeToolData(id, QString::fromLatin1(name), value));
    }
    // The generator's seed goes up with every call: the first drill uses 7, the first again() uses
    // 8, which makes the orders repeatable yet different from each other.
    std::unique_ptr<TajweedDrillScreen> drill(TajweedLesson lesson, std::uint32_t seed = 7)
    {
        return std::make_unique<TajweedDrillScreen>(std::move(lesson), progress, quiz,
                                                    [seed]() mutable { return QuizRandom(seed++); });
    }
    // Answers every question, right where `right` says so, and presses Finish.
    void play(TajweedDrillScreen& screen, const std::vector<bool>& right)
    {
        for (size_t i = 0; i < right.size(); ++i) {
            const TajweedDrillItem& item = screen.items()[i];
            const int correct = item.correctPosition;
            // The neighbour of the right tile is a wrong one, wrapping at the end: with the right
            // one at 3 of 4, position 0 is pressed. This needs at least two choices.
            screen.choose(right[i] ? correct : (correct + 1) % int(item.order.size()));
            if (i + 1 < right.size())
                screen.next();
        }
        // The spy listens before the last next(), which starts the finish. Should the signal come
        // before next() returns, the count catches it and no wait is needed.
        QSignalSpy ended(&screen, &TajweedDrillScreen::finishEnded);
        screen.next();
        ASSERT_TRUE(ended.count() > 0 || ended.wait(10000));
    }
    // Saves a picture when the environment variable names a directory, and otherwise does nothing,
    // so ordinary runs write no images.
    static void shot(QWidget& screen, const QString& name)
    {
        const QString dir = qEnvironmentVariable("ZORVA_SHOTS_DIR");
        if (dir.isEmpty() || !QDir().mkpath(dir))
            return;
        screen.resize(900, 900);
        screen.grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
    }
    // A missing label gives an empty string, which makes the comparison fail instead of crashing
    // the test.
    QString shownText(QWidget& root, const QString& name)
    {
        auto* text = root.findChild<ZorvaText*>(name);
        return text ? text->text() : QString();
    }

    // Order matters here: later members take references to earlier ones, so they are built after
    // them and destroyed before them.
    test::TempDir dir;
    test::FakeClock clock{QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC)};
    ProfileStore store{dir.path(), clock};
    ProfileManager profiles{clock};
    TajweedProgressStore progress{profiles, clock};
    QuizStore quiz{profiles};
    QString id;
};

TEST_F(TajweedDrillScreenTest, ScoresCreditsAndTheBestShownAfterEachDrill)
{
    // A starting balance shows that points are added to it, 5 + 40 = 45, and that a run of 4
    // replaces the stored 3.
    put("quiz", Json{{"points", 5}, {"bestStreak", 3}});
    auto screen = drill(drillLesson(5));
    // Four right in a row, then a wrong one: 80%, 40 points, a run of 4.
    play(*screen, {true, true, true, true, false});
    EXPECT_TRUE(screen->finished());
    EXPECT_EQ(screen->percent(), 80);
    EXPECT_EQ(section("quiz")["points"], 45);
    EXPECT_EQ(section("quiz")["bestStreak"], 4);
    EXPECT_EQ(section("tajweed")["best"]["fixture"], 80);
    EXPECT_EQ(shownText(*screen, u"tajweedDrillPercent"_qs), u"80%"_qs);
    EXPECT_EQ(shownText(*screen, u"tajweedDrillGrade"_qs), u"Good"_qs);
    EXPECT_EQ(shownText(*screen, u"tajweedDrillRightOf"_qs), u"4 of 5"_qs);
    EXPECT_EQ(shownText(*screen, u"tajweedDrillBest"_qs), u"Best so far: 80%"_qs);
    shot(*screen, u"tajweed_drill_result_en"_qs);

    const std::vector<TajweedDrillItem> first = screen->items();
    screen->again();
    EXPECT_FALSE(screen->finished());
    EXPECT_EQ(screen->index(), 0);
    EXPECT_EQ(screen->correct(), 0);
    EXPECT_NE(screen->items(), first) << "a new generator gives a new order";
    // One right of five is 20% and 10 points: the balance goes from 45 to 55, while the best score
    // of 80 and the best run of 4 stand.
    play(*screen, {false, true, false, false, false});
    EXPECT_EQ(shownText(*screen, u"tajweedDrillBest"_qs), u"Best so far: 80%"_qs) << "a lower drill shows the earlier best";
    EXPECT_EQ(section("quiz")["points"], 55);
    EXPECT_EQ(section("quiz")["bestStreak"], 4);
    screen->again();
    // Five in a row beats both records, so the best score becomes 100% and the best run 5.
    play(*screen, {true, true, true, true, true});
    EXPECT_EQ(shownText(*screen, u"tajweedDrillBest"_qs), u"Best so far: 100%"_qs);
    EXPECT_EQ(section("quiz")["bestStreak"], 5);
}

TEST_F(TajweedDrillScreenTest, AnAnsweredQuestionTakesNoSecondAnswerAndFinishCountsOnce)
{
    auto screen = drill(drillLesson(2));
    const TajweedDrillItem item = screen->items()[0];
    const int wrong = (item.correctPosition + 1) % 4;
    screen->choose(wrong);
    screen->choose(item.correctPosition);
    EXPECT_EQ(screen->correct(), 0) << "the second press changes nothing";
    EXPECT_EQ(screen->choiceState(wrong), TajweedDrillScreen::ChoiceState::wrong);
    EXPECT_EQ(screen->choiceState(item.correctPosition), TajweedDrillScreen::ChoiceState::correct);
    // Two places on from the right tile is neither the right one nor the one pressed, so it must
    // stay unmarked.
    EXPECT_EQ(screen->choiceState((item.correctPosition + 2) % 4), TajweedDrillScreen::ChoiceState::idle);
    shot(*screen, u"tajweed_drill_wrong_en"_qs);
    screen->next();
    screen->choose(screen->items()[1].correctPosition);
    QSignalSpy ended(screen.get(), &TajweedDrillScreen::finishEnded);
    // Three attempts in a row: the first next() sets the finishing flag before it waits, so the
    // second and the direct call to finish() return without touching the stores.
    screen->next();
    screen->next();
    fireAndForget(screen->finish(), u"second finish"_qs);
    ASSERT_TRUE(ended.wait(10000));
    // Lets events still pending run, so that a second finishEnded would be counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(section("quiz")["points"], 10) << "Finish pressed again adds the points once";
}

TEST_F(TajweedDrillScreenTest, AFailedStoreCallKeepsTheQuestionAndRecordsNothingAfterIt)
{
    // An array where the scores by lesson belong makes recordScore() fail, the first of the three
    // store calls.
    put("tajweed", Json{{"best", Json::array()}});
    auto screen = drill(drillLesson(1));
    screen->choose(screen->items()[0].correctPosition);
    QSignalSpy ended(screen.get(), &TajweedDrillScreen::finishEnded);
    screen->next();
    // The signal comes for a failed finish too; the flags below tell which outcome it was.
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_FALSE(screen->finished());
    EXPECT_FALSE(screen->finishing());
    EXPECT_NE(screen->findChild<QWidget*>(u"tajweedDrillQuestion"_qs), nullptr);
    EXPECT_FALSE(section("quiz").contains("points")) << "the later store calls are not made";
    EXPECT_EQ(section("tajweed"), (Json{{"best", Json::array()}}));

    // With the section readable again, the same button must work: the answer is still set, so
    // next() goes straight back into finish().
    put("tajweed", Json::object());
    screen->next();
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_TRUE(screen->finished()) << "the button starts the finish anew";
    EXPECT_EQ(section("quiz")["points"], 10);
}

TEST_F(TajweedDrillScreenTest, ALessonWithoutQuestionsSaysItHasNoDrill)
{
    auto screen = drill(drillLesson(0));
    EXPECT_EQ(shownText(*screen, u"tajweedNoDrill"_qs), u"This lesson has no drill."_qs);
    // Both calls must return at their guards, as there is no item for the index to point to.
    screen->choose(0);
    screen->next();
    EXPECT_FALSE(screen->finished());
}

} // namespace tajweed_drill_test
} // namespace zorva
