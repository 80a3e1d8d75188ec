// Personal challenges: the check-in rule against a table worked out by hand
// (streaks across gaps, points that never go below zero, level thresholds), the
// lenient reading of the stored section, the store's list and its rollback, and
// the page's completion message and level-up dialog.

#include "features/challenges/challenge.h"
#include "features/challenges/challenges_screen.h"
#include "features/challenges/challenges_store.h"

#include "support/dialogs.h"
#include "support/fake_clock.h"
#include "support/fake_tool_data.h"
#include "support/wait.h"
#include "support/window_screen_test.h"
#include "base/async.h"
#include "widgets/zorva_text.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// The hour is fixed, so the results depend on the day number alone.
QDateTime challengeDay(int day) { return QDateTime(QDate(2026, 3, day), QTime(7, 0)); }

TEST(ChallengeCheckInRule, StreaksPointsAndCompletionFollowTheTable)
{
    // Each row holds one check-in and the state expected after it, not the change it makes. One
    // record is carried through the rows, so their order matters.
    struct Step {
        int day;
        int part;
        bool completed;
        qint64 points, k, b, t;
    };
    // seed_mosque has five parts: the fifth completes the day.
    const Step mosque[] = {
        {10, 0, false, 5, 0, 0, 0}, {10, 1, false, 10, 0, 0, 0}, {10, 2, false, 15, 0, 0, 0},
        {10, 3, false, 20, 0, 0, 0}, {10, 4, true, 25, 1, 1, 1},
        {10, 4, false, 20, 1, 1, 1}, // unchecking keeps the completion
        {10, 4, false, 25, 1, 1, 1}, // checking again counts nothing twice
        {11, 0, false, 30, 1, 1, 1}, // yesterday's parts are not today's
    };
    ChallengesRecord r;
    for (const Step& s : mosque) {
        auto [checkIn, next] = r.toggled(u"seed_mosque"_qs, s.part, 5, challengeDay(s.day));
        // The rule leaves r as it was and returns a new record, which has to be put back for the
        // next row to build on.
        r = next;
        EXPECT_EQ(checkIn.completedToday, s.completed) << s.day << " " << s.part;
        const ChallengeProgress p = r.progressOf(u"seed_mosque"_qs);
        EXPECT_EQ(r.points, s.points);
        EXPECT_EQ((std::array<qint64, 3>{p.k, p.b, p.t}), (std::array<qint64, 3>{s.k, s.b, s.t})) << s.day << " " << s.part;
    }
    // The day is looked up by its ISO text and the answer is a set of part indexes, so the one
    // part checked on the 11th gives {0}.
    EXPECT_EQ(r.progressOf(u"seed_mosque"_qs).doneOn(u"2026-03-11"_qs), (std::set<int>{0}));

    // One-part challenge over days with a gap: 1, 2, then a new streak of 1 with the best kept.
    ChallengesRecord f;
    for (int day : {1, 2, 4}) {
        auto [checkIn, next] = f.toggled(u"seed_fajr"_qs, 0, 1, challengeDay(day));
        EXPECT_TRUE(checkIn.completedToday);
        f = next;
    }
    const ChallengeProgress p = f.progressOf(u"seed_fajr"_qs);
    EXPECT_EQ(p.k, 1);
    EXPECT_EQ(p.b, 2);
    EXPECT_EQ(p.t, 3);
    EXPECT_EQ(p.streakOn(challengeDay(5)), 1) << "yesterday's completion still counts";
    // The last completion is on the 4th. On the 5th that was yesterday, on the 6th it is two days
    // ago, so the streak reads as 0 although nothing was written in between.
    EXPECT_EQ(p.streakOn(challengeDay(6)), 0);

    // Points never go below zero; unchecking at 0 keeps 0.
    ChallengesRecord zero;
    // Only the progress is copied, so the part is already checked while the points start at 0.
    // Toggling it on the 4th is therefore an uncheck, and taking 5 from 0 must leave 0.
    zero.progress[u"seed_fajr"_qs] = f.progressOf(u"seed_fajr"_qs);
    EXPECT_EQ(zero.toggled(u"seed_fajr"_qs, 0, 1, challengeDay(4)).second.points, 0);
}

TEST(ChallengeCheckInRule, LevelsRiseAtTheThresholds)
{
    // The values on either side of 100, 300 and 1500 pin the exact point where the level changes;
    // 99999 shows that level 4 still holds far above the last of them.
    struct Case {
        qint64 points;
        int level;
    } cases[] = {{0, 0}, {99, 0}, {100, 1}, {299, 1}, {300, 2}, {700, 3}, {1499, 3}, {1500, 4}, {99999, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(challengeLevelForPoints(c.points), c.level) << c.points;
    ChallengesRecord r;
    r.points = 95;
    // 95 and the 5 for the part make 100, the first threshold, so the check-in reports level 1.
    const ChallengeCheckIn up = r.toggled(u"seed_fajr"_qs, 0, 1, challengeDay(1)).first;
    EXPECT_EQ(up.newLevel, 1);
    r.points = 100;
    // The checked part is copied in while the points stay at 100, so the next toggle unchecks it:
    // 100 - 5 = 95 falls back to level 0.
    r.progress[u"seed_fajr"_qs] = r.toggled(u"seed_fajr"_qs, 0, 1, challengeDay(1)).second.progressOf(u"seed_fajr"_qs);
    EXPECT_FALSE(r.toggled(u"seed_fajr"_qs, 0, 1, challengeDay(1)).first.newLevel) << "a level lost gives no event";
}

TEST(ChallengesRecordJson, ReadsLeniently)
{
    // Good entries are mixed with blank, negative, fractional, oversized and wrongly typed ones. A
    // bad entry is dropped or replaced by itself and the rest still loads.
    const ChallengesRecord r = ChallengesRecord::fromJson(Json::parse(R"({
        "custom": [{"id": "c_1", "title": "  Read  ", "parts": ["a", " "]}, {"id": "c_2", "title": "   "},
                   {"id": "c_3", "title": "Walk", "parts": [" x ", "y", 3]}, "x"],
        "hidden": ["seed_mosque", "", 4],
        "progress": {"seed_fajr": {"s": 1, "d": "2026-03-01", "p": [-1, 0, 2.7, 2, "x"], "k": -4, "b": 1e20, "t": 3.9},
                     "bad": 7},
        "points": -3})"));
    // "c_2" falls out for its blank title and "x" for not being an object, which leaves two.
    ASSERT_EQ(r.customs.size(), 2u);
    EXPECT_EQ(r.customs[0].title, u"Read");
    EXPECT_TRUE(r.customs[0].parts.isEmpty()) << "one part is a one-part challenge";
    EXPECT_EQ(r.customs[1].parts, (QStringList{u"x"_qs, u"y"_qs}));
    EXPECT_EQ(r.hidden, (QStringList{u"seed_mosque"_qs}));
    EXPECT_EQ(r.points, 0);
    ASSERT_EQ(r.progress.size(), 1u);
    const ChallengeProgress p = r.progress.at(u"seed_fajr"_qs);
    EXPECT_FALSE(p.s) << "only true starts it";
    // -1 is out of range, 2.7 is cut to 2 and merges with the 2 after it, and "x" is no number, so
    // {0, 2} remains.
    EXPECT_EQ(p.p, (std::set<int>{0, 2}));
    EXPECT_EQ(p.k, 0);
    // 1e20 is more than a qint64 can hold; reading caps it at 2 to the 31st.
    EXPECT_EQ(p.b, 2147483648LL);
    EXPECT_EQ(p.t, 3);
    // What was cleaned up on reading must survive being written and read again unchanged.
    EXPECT_EQ(ChallengesRecord::fromJson(r.toJson()), r);
}

// A coroutine of its own: the store's toggle answered through a value parameter.
QCoro::Task<ChallengeCheckIn> challengeToggle(ChallengesStore* store, Challenge c, int part)
{
    const ChallengeCheckIn result = co_await store->toggle(c, part);
    co_return result;
}

TEST(ChallengesStoreTest, ListsRemovesRestoresAndRollsBack)
{
    test::FakeClock clock{challengeDay(10)};
    test::FakeToolData data;
    bool female = true;
    // The flag is captured by reference, so flipping it later changes the list of this same store
    // without a reload.
    ChallengesStore store(data, clock, [&] { return female; });
    // The constructor only starts the load; settling lets it finish before the store is asked
    // anything.
    test::settle();
    ASSERT_TRUE(store.loaded());
    EXPECT_EQ(store.challenges().size(), 2u) << "no mosque challenge for a woman";
    const Challenge mosque = Challenge::builtIns()[1];
    test::wait(store.remove(mosque));
    EXPECT_TRUE(store.hasHidden());
    test::wait(store.restoreHidden());
    EXPECT_FALSE(store.hasHidden());
    female = false;
    EXPECT_EQ(store.challenges().size(), 3u);

    test::wait(store.addCustom(u"  Walk  "_qs, {u"a"_qs}));
    ASSERT_EQ(store.record().customs.size(), 1u);
    const Challenge own = store.record().customs[0];
    EXPECT_TRUE(own.parts.isEmpty());
    // Looks at the stored JSON, not the held record, to show that the trimmed title was really
    // written.
    EXPECT_EQ(data.stored(u"p1"_qs, ChallengesStore::kSection)["custom"][0]["title"], "Walk");
    // This check-in earns 5 points, which stay in the record when the challenge and its progress
    // are removed.
    test::wait(challengeToggle(&store, own, 0));
    test::wait(store.remove(own));
    EXPECT_TRUE(store.record().progress.empty()) << "an own challenge goes with its progress";

    data.failUpdates = 1;
    EXPECT_THROW(test::wait(challengeToggle(&store, Challenge::builtIns()[0], 0)), std::runtime_error);
    // The 5 points come from the own challenge above; had the failed check-in stayed, there would
    // be 10.
    EXPECT_EQ(store.record().points, 5) << "the failed check-in was put back";
}

class ChallengesScreenTest : public test::WindowScreenTest {
protected:
    void TearDown() override
    {
        // The window is closed while the clock and the data still exist, since the screen shown in
        // it refers to both.
        window.reset();
        WindowScreenTest::TearDown();
    }
    test::FakeClock clock{challengeDay(10)};
    test::FakeToolData data;
};

TEST_P(ChallengesScreenTest, CompletionIsToldAndALevelRaisedShowsItsDialog)
{
    ChallengesRecord record;
    // One part short of the first level, so a single check-in raises it.
    record.points = 95;
    data.sections[{u"p1"_qs, ChallengesStore::kSection}] = record.toJson();
    auto* screen = new ChallengesScreen(data, clock, [] { return false; });
    showInWindow(screen, {}, QSize(1000, 800));
    test::settle();
    ASSERT_TRUE(screen->store().loaded());
    ZorvaEduTheme::themeDataFor(ZorvaPalette::Zorva).applyTo(*qApp);
    shoot(u"challenges"_qs);
    ZorvaEduTheme::themeDataFor(ZorvaPalette::Dark).applyTo(*qApp);
    test::settle();
    shoot(u"challenges_dark"_qs);
    // The theme belongs to the whole application, so it is set back after the dark picture;
    // otherwise the later pictures would be dark too.
    ZorvaEduTheme::themeDataFor(ZorvaPalette::Zorva).applyTo(*qApp);

    // The task is not waited on, because the test itself has to press the button in the dialog
    // that the toggle opens.
    fireAndForget(screen->toggle(Challenge::builtIns()[0], 0), u"toggle"_qs);
    test::settle();
    ZorvaDialog* dialog = test::topDialog(window.get());
    ASSERT_NE(dialog, nullptr) << "95 to 100 points with a completion";
    EXPECT_EQ(dialog->content()->objectName(), u"levelUpDialog");
    shoot(u"challenges_level_up"_qs);
    dialog->content()->findChild<QAbstractButton*>(u"levelUpGreat"_qs)->click();
    test::settle();
    EXPECT_TRUE(window->notices.isEmpty()) << "the dialog stands in for the message";
    // The mosque challenge has five parts, so its first completes nothing, and going from 100 to
    // 105 points reaches no new level.
    fireAndForget(screen->toggle(Challenge::builtIns()[1], 0), u"toggle"_qs);
    test::settle();
    EXPECT_EQ(test::topDialog(window.get()), nullptr) << "a part that completes nothing is not announced";
    EXPECT_TRUE(window->notices.isEmpty());
    // This challenge was completed above, so the first toggle unchecks it and the second checks it
    // again. The points go 105, 100, 105, which stays in level 1, so no dialog is due either.
    fireAndForget(screen->toggle(Challenge::builtIns()[0], 0), u"toggle"_qs);
    test::settle();
    fireAndForget(screen->toggle(Challenge::builtIns()[0], 0), u"toggle"_qs);
    test::settle();
    EXPECT_TRUE(window->notices.isEmpty()) << "unchecking and checking again the same day tells nothing";
    fireAndForget(screen->toggle(Challenge::builtIns()[2], 0), u"toggle"_qs);
    // Settling between the parts lets each check-in finish before the next begins. The fifth
    // completes the day at 130 points, still level 1, so a message is shown and not the dialog.
    for (int part = 1; part < 5; ++part) {
        test::settle();
        fireAndForget(screen->toggle(Challenge::builtIns()[2], part), u"toggle"_qs);
    }
    test::settle();
    ASSERT_EQ(window->notices.size(), 1);
    EXPECT_EQ(window->notices.last(), en("Well done! You completed After-Prayer Adhkar Challenge today 🌟",
                                         "أحسنت! أكملت تحدي أذكار بعد الصلاة اليوم 🌟"));
    EXPECT_EQ(challengeGridFor(855).columns, 1);
    // Two columns and their gap need 420 + 16 + 420 = 856 points; one less leaves room for a
    // single column.
    EXPECT_EQ(challengeGridFor(856), (ChallengeGrid{2, 420}));
}

TEST_P(ChallengesScreenTest, TheAddDialogTurnsOnePartIntoAOneTimeChallenge)
{
    auto* dialog = new AddChallengeDialog;
    showInWindow(dialog, Qt::AlignTop, QSize(560, 600));
    // The title's length shows under it against its limit of sixty.
    auto* counter = dialog->findChild<ZorvaText*>(u"challengeTitleCounter"_qs);
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->text(), en("0/60", "٠/٦٠"));
    QTest::keyClicks(dialog->titleField(), u"Walk daily"_qs);
    EXPECT_EQ(counter->text(), en("10/60", "١٠/٦٠"));
    // Ten characters are already in the field, so only 50 of these 70 are taken.
    QTest::keyClicks(dialog->titleField(), QString(70, u'x'));
    EXPECT_EQ(dialog->titleField()->text().size(), 60);
    EXPECT_EQ(counter->text(), en("60/60", "٦٠/٦٠"));
    dialog->titleField()->clear();
    dialog->setHasParts(true);
    // Two fields are offered at once, the fewest that the store keeps as parts.
    ASSERT_EQ(dialog->partFields().size(), 2);
    dialog->partFields()[0]->setText(u"kept"_qs);
    dialog->setHasParts(false);
    dialog->setHasParts(true);
    EXPECT_EQ(dialog->partFields()[0]->text(), u"kept") << "texts survive a switch of type";
    dialog->removePart(1);
    EXPECT_EQ(dialog->partFields().size(), 1);
    dialog->removePart(0);
    EXPECT_EQ(dialog->partFields().size(), 1) << "the last field stays";
    shoot(u"challenge_add"_qs);
}

// Runs each TEST_P of the fixture once left to right and once right to left.
INSTANTIATE_TEST_SUITE_P(Directions, ChallengesScreenTest, ::testing::Values(Qt::LeftToRight, Qt::RightToLeft),
                         test::directionName);

} // namespace
} // namespace zorva
