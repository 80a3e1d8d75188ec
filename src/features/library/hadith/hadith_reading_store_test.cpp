// The hadith reading store over profiles in memory and a clock the test moves:
// the quiet period before a place is written, whose profile a pending place
// goes to, account data taken up again, the saved list's writes and their
// failures, the decoders of a damaged section, and the write at quit.

#include "features/library/hadith/hadith_reading_store.h"

#include "services/app_exit_tasks.h"
#include "support/fake_clock.h"
#include "support/fake_tool_data.h"
#include "support/gate.h"
#include "support/wait.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using namespace std::chrono_literals;

Hadith placeholderHadith(HadithBook book, qint64 number)
{
    return Hadith{book, number, QStringLiteral("x"), QString(), std::nullopt};
}

class HadithReadingStoreTest : public ::testing::Test {
protected:
    HadithReadingStoreTest() : exitTasks(clock), store(exitTasks, clock) {}

    void attach() { test::wait(store.attach(profiles)); }
    Json section(const QString& profile = QStringLiteral("p1")) const
    {
        return profiles.stored(profile, HadithReadingStore::kSection);
    }
    // Lets queued work (a fired timer's flush, a chained write) run.
    void settle() { test::wait(store.flush()); }

    test::FakeClock clock;
    AppExitTasks exitTasks;
    test::FakeToolData profiles;
    HadithReadingStore store;
};

TEST_F(HadithReadingStoreTest, ThreeQuickStepsGiveOneWriteTwoSecondsAfterTheLast)
{
    attach();
    store.setLastRead(placeholderHadith(HadithBook::velkor, 1));
    clock.advanceAndSettle(900ms);
    store.setLastRead(placeholderHadith(HadithBook::velkor, 2));
    clock.advanceAndSettle(900ms);
    store.setLastRead(placeholderHadith(HadithBook::velkor, 3));
    // Memory follows at once.
    EXPECT_EQ(store.lastRead().at(HadithBook::velkor), 3);
    clock.advanceAndSettle(1999ms);
    EXPECT_EQ(profiles.updatesStarted, 0);
    clock.advanceAndSettle(1ms);
    test::settle();
    EXPECT_EQ(profiles.updates, 1);
    EXPECT_EQ(section()["lastRead"], (Json{{"velkor", 3}}));
    // The same place again writes nothing.
    store.setLastRead(placeholderHadith(HadithBook::velkor, 3));
    EXPECT_FALSE(store.hasPendingPlaces());
}

TEST_F(HadithReadingStoreTest, APendingPlaceGoesToTheProfileItWasReadIn)
{
    profiles.sections[{QStringLiteral("p1"), HadithReadingStore::kSection}] =
        Json{{"lastRead", {{"muslim", 9}, {"other", "kept"}}}, {"saved", {"muslim/9"}}, {"note", 1}};
    attach();
    store.setLastRead(placeholderHadith(HadithBook::velkor, 40));
    profiles.switchTo(QStringLiteral("p2"));
    test::settle();
    // A's section gains the place and keeps its other members; B's stays untouched.
    EXPECT_EQ(section(QStringLiteral("p1")),
              (Json{{"lastRead", {{"muslim", 9}, {"other", "kept"}, {"velkor", 40}}}, {"saved", {"muslim/9"}}, {"note", 1}}));
    EXPECT_TRUE(section(QStringLiteral("p2")).empty());
    EXPECT_TRUE(store.lastRead().empty());
    EXPECT_TRUE(store.saved().isEmpty());
    // Nothing more is written when the timer would have fired.
    clock.advanceAndSettle(3s);
    settle();
    EXPECT_EQ(profiles.updates, 1);
}

TEST_F(HadithReadingStoreTest, AccountDataForTheActiveProfileIsTakenUpAgain)
{
    attach();
    QSignalSpy changes(&store, &Observable::changed);
    profiles.applyAccount(HadithReadingStore::kSection, Json{{"lastRead", {{"muslim", 12}}}, {"saved", {"velkor/2"}}});
    test::settle();
    EXPECT_EQ(store.lastRead().at(HadithBook::muslim), 12);
    EXPECT_EQ(store.saved(), QStringList{QStringLiteral("velkor/2")});
    EXPECT_GE(changes.count(), 2); // cleared, then loaded
    // A notice that changes neither profile nor revision (a rename) reloads nothing.
    const int reads = profiles.reads;
    profiles.switchTo(QStringLiteral("p1"));
    settle();
    EXPECT_EQ(profiles.reads, reads);
}

TEST_F(HadithReadingStoreTest, ASavedHadithIsWrittenFromWhatIsStored)
{
    attach();
    const Hadith five = placeholderHadith(HadithBook::velkor, 5);
    const Hadith six = placeholderHadith(HadithBook::muslim, 6);
    EXPECT_TRUE(test::wait(store.toggleSaved(five)));
    // Account sync put a key there in between; the store's write keeps it.
    profiles.sections[{QStringLiteral("p1"), HadithReadingStore::kSection}]["saved"] = Json{"velkor/5", "muslim/1"};
    EXPECT_TRUE(test::wait(store.toggleSaved(six)));
    EXPECT_EQ(section()["saved"], (Json{"muslim/6", "velkor/5", "muslim/1"}));
    EXPECT_EQ(store.saved(), (QStringList{QStringLiteral("muslim/6"), QStringLiteral("velkor/5")}));
    EXPECT_FALSE(test::wait(store.toggleSaved(five)));
    EXPECT_EQ(section()["saved"], (Json{"muslim/6", "muslim/1"}));
    EXPECT_FALSE(store.isSaved(five));
}

TEST_F(HadithReadingStoreTest, AFailedSaveGoesBackUnlessTheListChangedSince)
{
    attach();
    const Hadith five = placeholderHadith(HadithBook::velkor, 5);
    profiles.failUpdates = 1;
    EXPECT_FALSE(test::wait(store.toggleSaved(five)));
    EXPECT_FALSE(store.isSaved(five));

    // The first write is held and fails; a second toggle meanwhile is the newer list.
    test::Gate gate;
    profiles.hold = &gate;
    profiles.failUpdates = 1;
    QCoro::Task<bool> first = store.toggleSaved(five);
    EXPECT_TRUE(store.isSaved(five));
    QCoro::Task<bool> second = store.toggleSaved(placeholderHadith(HadithBook::muslim, 1));
    profiles.hold = nullptr;
    gate.open();
    EXPECT_FALSE(test::wait(std::move(first)));
    EXPECT_TRUE(test::wait(std::move(second)));
    EXPECT_EQ(store.saved(), (QStringList{QStringLiteral("muslim/1"), QStringLiteral("velkor/5")}));
}

TEST_F(HadithReadingStoreTest, WithoutAnActiveProfileNothingChanges)
{
    profiles.active.reset();
    attach();
    const Hadith five = placeholderHadith(HadithBook::velkor, 5);
    EXPECT_FALSE(test::wait(store.toggleSaved(five)));
    store.setLastRead(five);
    EXPECT_TRUE(store.lastRead().empty());
    EXPECT_FALSE(store.hasPendingPlaces());
    EXPECT_EQ(profiles.updatesStarted, 0);
}

TEST_F(HadithReadingStoreTest, AFailedPlaceWriteIsLoggedAndNotTriedAgain)
{
    attach();
    profiles.failUpdates = 1;
    store.setLastRead(placeholderHadith(HadithBook::muslim, 3));
    test::wait(store.flush());
    EXPECT_EQ(store.lastRead().at(HadithBook::muslim), 3);
    EXPECT_TRUE(section().empty());
    clock.advanceAndSettle(3s);
    settle();
    EXPECT_EQ(profiles.updatesStarted, 1);
}

TEST_F(HadithReadingStoreTest, QuittingWritesAPlaceRecordedASecondBefore)
{
    attach();
    store.setLastRead(placeholderHadith(HadithBook::velkor, 8));
    clock.advanceAndSettle(1s);
    test::wait(exitTasks.run());
    EXPECT_EQ(section()["lastRead"], (Json{{"velkor", 8}}));
}

TEST(HadithReadingSection, DamagedMembersAreLeftOut)
{
    const Json section = {
        {"saved", Json::array({"velkor/3", "velkor/3", "other/1", 7, "muslim/0", "muslim/x"})},
        {"lastRead", {{"velkor", 5.0}, {"muslim", 12}, {"other", 2}}},
    };
    EXPECT_EQ(HadithReadingStore::decodeSaved(section), QStringList{QStringLiteral("velkor/3")});
    const std::map<HadithBook, qint64> places = HadithReadingStore::decodeLastRead(section);
    EXPECT_EQ(places, (std::map<HadithBook, qint64>{{HadithBook::muslim, 12}}));
    EXPECT_TRUE(HadithReadingStore::decodeLastRead(Json{{"lastRead", {{"velkor", 0}, {"muslim", "4"}}}}).empty());
    EXPECT_TRUE(HadithReadingStore::decodeSaved(Json{{"saved", "velkor/3"}}).isEmpty());
    EXPECT_TRUE(HadithReadingStore::decodeLastRead(Json::array()).empty());
}

} // namespace
} // namespace zorva
