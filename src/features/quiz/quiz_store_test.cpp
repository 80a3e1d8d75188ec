/*
 * Checks the quiz store through its public calls and through the raw JSON it leaves behind. Each
 * test works on the active profile of a profile store kept in a temporary directory. put() plants
 * a section as stored data, the store's tasks are waited on one at a time, and section() reads the
 * outcome back, so a wrong write shows even when the returned number is right.
 */
#include "features/quiz/quiz_store.h"

#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "support/fake_clock.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "utils/json.h"

#include <gtest/gtest.h>

namespace zorva {
namespace quiz_store_test {

// The order of the members matters: store takes dir and clock, and quiz takes profiles, so each is
// declared after what it is built from.
class QuizStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::wait(profiles.load(&store));
        // The id is read after the load; put() and section() both use it to address the profile.
        id = profiles.activeId().value();
    }
    void put(const Json& section) { test::wait(profiles.writeToolData(id, QuizStore::kSection, section)); }
    Json section() { return test::wait(profiles.readToolData(id, QuizStore::kSection)); }

    test::TempDir dir;
    test::FakeClock clock{QDateTime(QDate(2026, 3, 10), QTime(12, 0))};
    ProfileStore store{dir.path(), clock};
    ProfileManager profiles{clock};
    QuizStore quiz{profiles};
    QString id;
};

TEST_F(QuizStoreTest, TheDailyStreakCountsCalendarDays)
{
    EXPECT_FALSE(test::wait(quiz.isDailyDone(QDate(2026, 3, 28))));
    EXPECT_EQ(test::wait(quiz.completeDaily(QDate(2026, 3, 28))), 1);
    EXPECT_EQ(test::wait(quiz.completeDaily(QDate(2026, 3, 28))), 1) << "once a day";
    EXPECT_TRUE(test::wait(quiz.isDailyDone(QDate(2026, 3, 28))));
    // Europe's clocks go forward in the night to 29 March 2026: that day has 23
    // hours, and the day after it still follows it.
    EXPECT_EQ(test::wait(quiz.completeDaily(QDate(2026, 3, 29))), 2);
    EXPECT_EQ(test::wait(quiz.completeDaily(QDate(2026, 3, 30))), 3);
    // From 30 March to 1 April the 31st is left out, so the run of 3 ends. The new day counts
    // itself, which gives 1, not 0.
    EXPECT_EQ(test::wait(quiz.completeDaily(QDate(2026, 4, 1))), 1) << "a day was missed";
    EXPECT_EQ(section()["dailyLastDate"], "2026-04-01");
    EXPECT_EQ(section()["dailyStreak"], 1);
    // The year is padded to four digits, so 987 becomes 0987.
    EXPECT_EQ(QuizStore::dayKey(QDate(987, 1, 2)), QStringLiteral("0987-01-02"));
}

TEST_F(QuizStoreTest, PointsAndBestRunOnlyGrow)
{
    // A key the store does not own; the last check shows that the writes in between left it in
    // place.
    put(Json{{"other", "kept"}});
    EXPECT_EQ(test::wait(quiz.recordBestStreak(0)), 0);
    EXPECT_FALSE(section().contains("bestStreak")) << "no write when nothing is better";
    EXPECT_EQ(test::wait(quiz.recordBestStreak(4)), 4);
    EXPECT_EQ(test::wait(quiz.recordBestStreak(4)), 4);
    EXPECT_EQ(test::wait(quiz.recordBestStreak(2)), 4);
    EXPECT_EQ(test::wait(quiz.addPoints(0)), 0);
    EXPECT_TRUE(section().contains("points")) << "an unchanged total is written";
    EXPECT_EQ(test::wait(quiz.addPoints(36)), 36);
    // A negative amount is ignored: the total stays 36 and does not fall to -14.
    EXPECT_EQ(test::wait(quiz.addPoints(-50)), 36);
    EXPECT_EQ(test::wait(quiz.points()), 36);
    EXPECT_EQ(test::wait(quiz.bestStreak()), 4);
    EXPECT_EQ(section()["other"], "kept");
}

// Codes 1 to 30 name one juz and -1 the whole mushaf. A missing code and those just outside, 0, 31
// and -2, read as juzAmma. The second half checks the way back, from scope to stored code.
TEST_F(QuizStoreTest, ScopeCodes)
{
    const struct {
        std::optional<int> code;
        QuizScope scope;
    } cases[] = {
        {std::nullopt, QuizScope::juzAmma()}, {0, QuizScope::juzAmma()},     {31, QuizScope::juzAmma()},
        {-2, QuizScope::juzAmma()},           {1, QuizScope::chosen(1)},     {30, QuizScope::chosen(30)},
        {-1, QuizScope::fullMushaf()},
    };
    for (const auto& c : cases) {
        put(c.code ? Json{{"scope", *c.code}} : Json::object());
        // 999 only labels the case without a code in the failure text.
        EXPECT_EQ(test::wait(quiz.scope()), c.scope) << (c.code ? *c.code : 999);
    }
    // A chosen juz without a number is stored as 30.
    test::wait(quiz.setScope({QuizScopeKind::chosenJuz, std::nullopt}));
    EXPECT_EQ(section()["scope"], 30);
    test::wait(quiz.setScope(QuizScope::fullMushaf()));
    EXPECT_EQ(section()["scope"], -1);
    test::wait(quiz.setScope(QuizScope::chosen(7)));
    EXPECT_EQ(section()["scope"], 7);
}

TEST_F(QuizStoreTest, AFigureOfTheWrongTypeFailsAndWritesNothing)
{
    const struct {
        Json section;
        bool daily; // the damage is in what completeDaily reads, else in what addPoints reads
    } cases[] = {
        {Json{{"points", "12"}}, false},
        {Json{{"points", 1.5}}, false},
        {Json{{"dailyLastDate", 20260310}}, true},
        {Json{{"dailyStreak", "3"}}, true},
    };
    for (const auto& c : cases) {
        put(c.section);
        if (c.daily)
            EXPECT_THROW(test::wait(quiz.completeDaily(QDate(2026, 3, 10))), QuizStoreTypeError) << c.section.dump();
        else
            EXPECT_THROW(test::wait(quiz.addPoints(5)), QuizStoreTypeError) << c.section.dump();
        // Comparing the whole section also catches a half-done write, such as a new dailyLastDate
        // stored beside the unreadable dailyStreak.
        EXPECT_EQ(section(), c.section);
    }
}

} // namespace quiz_store_test
} // namespace zorva
