// The khatmah store over profiles' tool data held in memory: what each change
// writes, the day's reading, rounds, deletion, a failed write and account data
// that arrives between two changes.

#include "features/khatmah/khatmah_plan.h"
#include "features/khatmah/khatmah_store.h"

#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "support/fake_clock.h"
#include "support/fake_tool_data.h"
#include "support/gate.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

const QDateTime kMorning(QDate(2026, 3, 10), QTime(9, 0));

class KhatmahStoreTest : public ::testing::Test {
protected:
    void SetUp() override { load(); }

    void load()
    {
        // Builds a new store over the same data and clock. The load is asynchronous, so settle()
        // has to run before the store can be expected to be loaded.
        store = std::make_unique<KhatmahStore>(data, clock);
        test::settle();
        ASSERT_TRUE(store->loaded());
    }
    // What has been written for profile p1, as JSON, for comparison with what the store holds in
    // memory.
    Json section() const { return data.stored(u"p1"_qs, KhatmahStore::kSection); }
    Khatmah make(KhatmahPlan plan = KhatmahPlan::even, int startPage = 1, int days = 30, std::vector<int> surahs = {})
    {
        // The name has spaces around it on purpose, so that each khatmah made here also passes
        // through the trimming.
        const std::optional<Khatmah> k =
            test::wait(store->create(u" Ramadan "_qs, days, plan, startPage, std::move(surahs), KhatmahUnit::juz));
        EXPECT_TRUE(k);
        return k.value_or(Khatmah());
    }
    Khatmah record(const QString& id, int page, bool latch = true)
    {
        // value() throws if the store knows no khatmah with this id, which fails the test at this
        // point.
        return test::wait(store->recordPage(id, page, latch)).value();
    }
    void nextDay(int hour = 9) { clock.setNow(QDateTime(clock.now().date().addDays(1), QTime(hour, 0))); }

    // The store is declared after the clock and the data it refers to, so it is destroyed before
    // them.
    test::FakeClock clock{kMorning};
    test::FakeToolData data;
    std::unique_ptr<KhatmahStore> store;
};

TEST_F(KhatmahStoreTest, CreateNormalisesAndWritesTheNewKhatmahFirst)
{
    const Khatmah first = make();
    EXPECT_EQ(first.name, u"Ramadan");
    EXPECT_EQ(first.id, QString::number(kMorning.toMSecsSinceEpoch() * 1000));
    EXPECT_EQ(first.startMillis, kMorning.toMSecsSinceEpoch());
    EXPECT_EQ(first.currentPage, 1);
    EXPECT_EQ(first.dayStartPage, 0);
    EXPECT_EQ(first.todayKey, u"2026-03-10");
    EXPECT_EQ(first.reminderMinutes, 1200);
    EXPECT_EQ(first.pagesToday(), 1) << "the start page counts as read on the first day";

    // The same microsecond gives the next id.
    const Khatmah second = make(KhatmahPlan::sahaba, 300, 99);
    // The fake clock has not moved since the first khatmah, so the id is one higher instead of
    // equal.
    EXPECT_EQ(second.id.toLongLong(), first.id.toLongLong() + 1);
    // Page 300 lies in the fourth of seven portions, which leaves 4 days; the 99 passed in is
    // ignored.
    EXPECT_EQ(second.targetDays, 4);
    EXPECT_EQ(section()["khatmahs"].size(), 2u);
    EXPECT_EQ(section()["khatmahs"][0]["id"], second.id.toStdString()) << "newest first";
    EXPECT_EQ(KhatmahRecord::fromJson(section()).khatmahs, store->record().khatmahs);
    EXPECT_TRUE(section()["khairDaily"]["k"].contains(first.id.toStdString()));

    // Both numbers fall outside 1 to 114, so no surah is left and nothing is created.
    EXPECT_EQ(test::wait(store->create({}, 30, KhatmahPlan::surahs, 1, {0, 115}, KhatmahUnit::juz)), std::nullopt);
    EXPECT_EQ(make(KhatmahPlan::even, 0).startPage, 1);
    // The list is unsorted and has a duplicate, and start page 1 lies before surah 18, which
    // begins on page 293.
    const Khatmah chosen = make(KhatmahPlan::surahs, 1, 7, {67, 18, 67});
    EXPECT_EQ(chosen.surahs, (std::vector<int>{18, 67}));
    EXPECT_EQ(chosen.startPage, 293) << "clamped to the chosen surahs' pages";
    EXPECT_EQ(make(KhatmahPlan::parts, 1, 30, {5}).surahs, std::vector<int>{});
}

TEST_F(KhatmahStoreTest, RecordingPagesThroughTheDaysAndTheRound)
{
    const QString id = make().id;
    // Counting writes shows whether a call reached the data at all, which the returned khatmah
    // alone cannot tell.
    const int writes = data.updates;
    EXPECT_EQ(record(id, 1).currentPage, 1);
    EXPECT_EQ(data.updates, writes) << "the page already recorded today writes nothing";

    Khatmah k = record(id, 21);
    EXPECT_EQ(k.pagesToday(), 21);
    EXPECT_EQ(k.goalPagesDone(), 21);
    EXPECT_EQ(data.updates, writes + 1);

    // Reading backwards on the same day keeps the day's start.
    k = record(id, 10);
    EXPECT_EQ(k.dayStartPage, 0);
    EXPECT_EQ(k.pagesToday(), 10);

    // The first record of a new day starts the day at the page reached before.
    ASSERT_TRUE(test::wait(store->setPosition(id, 10, 77)));
    nextDay();
    k = record(id, 10);
    EXPECT_EQ(k.todayKey, u"2026-03-11");
    EXPECT_EQ(k.dayStartPage, 10);
    EXPECT_EQ(k.pagesToday(), 0);
    EXPECT_EQ(k.ayahUq, 77) << "the same page keeps its ayah";
    EXPECT_EQ(Khatmah::fromJson(section()["khatmahs"][0]).todayKey, u"2026-03-11");
    k = record(id, 30);
    EXPECT_EQ(k.pagesToday(), 20);
    // The ayah belonged to page 10, so moving to page 30 clears it.
    EXPECT_EQ(k.ayahUq, 0);

    // Jumping to the last page completes the round; later days keep it completed.
    clock.advance(std::chrono::hours(1));
    // 700 is clamped to 604, the final page of this plan.
    k = record(id, 700);
    EXPECT_EQ(k.currentPage, 604);
    EXPECT_TRUE(k.done);
    EXPECT_EQ(k.doneMillis, clock.nowMs());
    const qint64 doneAt = k.doneMillis;
    nextDay();
    // With the latch on, turning back to page 100 keeps the round completed, with its first
    // completion time.
    k = record(id, 100);
    EXPECT_TRUE(k.done);
    EXPECT_EQ(k.doneMillis, doneAt);
    // With the latch off, page 90 is short of the final page, so both the flag and its time are
    // cleared.
    k = record(id, 90, false);
    EXPECT_FALSE(k.done);
    EXPECT_EQ(k.doneMillis, 0);
}

TEST_F(KhatmahStoreTest, ASurahsPlanRefusesPagesOutsideItsSurahs)
{
    // The chosen surahs cover pages 293-304 and 440-445. Start page 1 is raised to 293, and page
    // 350 falls in the gap between them.
    const Khatmah k = make(KhatmahPlan::surahs, 1, 7, {18, 36});
    const int writes = data.updates;
    EXPECT_EQ(record(k.id, 350), k);
    EXPECT_EQ(record(k.id, 0), k) << "page 0 is page 1, outside the surahs";
    EXPECT_EQ(data.updates, writes);
    const std::optional<Khatmah> placed = test::wait(store->setPosition(k.id, 350, 4000));
    EXPECT_EQ(placed->currentPage, 293);
    // The page was refused, so ayah 4000 must not end up on page 293.
    EXPECT_EQ(placed->ayahUq, 0);
    // The day started at 292, one before the first page, so pages 293 to 300 make 8.
    EXPECT_EQ(record(k.id, 300).pagesToday(), 8);
}

TEST_F(KhatmahStoreTest, RestartBeginsANewRoundAtThePlansBeginning)
{
    const QString id = make(KhatmahPlan::sahaba, 300).id;
    EXPECT_EQ(test::wait(store->restart(id)), std::nullopt) << "not completed yet";
    clock.advance(std::chrono::hours(2));
    const qint64 doneAt = record(id, 604).doneMillis;
    nextDay();
    // The restart happens a day after completion, which tells the new start time apart from the
    // old completion time in the checks below.
    const Khatmah next = test::wait(store->restart(id)).value();
    EXPECT_EQ(next.completions, 1);
    EXPECT_EQ(next.rounds, (std::vector<KhatmahRound>{{kMorning.toMSecsSinceEpoch(), doneAt}}));
    EXPECT_EQ(next.startPage, 1);
    EXPECT_EQ(next.currentPage, 1);
    EXPECT_EQ(next.dayStartPage, 0);
    EXPECT_EQ(next.targetDays, 7);
    EXPECT_FALSE(next.done);
    EXPECT_EQ(next.doneMillis, 0);
    EXPECT_EQ(next.startMillis, clock.nowMs());
    EXPECT_EQ(store->record().completedCount(), 1);
}

TEST_F(KhatmahStoreTest, DeletingKeepsTheCompletedCountAndOtherChanges)
{
    const QString id = make().id;
    // Completions are put straight into the stored JSON, then applied as account data so that the
    // store loads them. Finishing the current round brings the count from 2 to 3.
    data.sections[{u"p1"_qs, KhatmahStore::kSection}]["khatmahs"][0]["completions"] = 2;
    data.applyAccount(KhatmahStore::kSection, section());
    test::settle();
    record(id, 604);
    EXPECT_EQ(store->record().completedCount(), 3);
    test::wait(store->remove(id));
    EXPECT_TRUE(store->record().khatmahs.empty());
    EXPECT_EQ(store->record().archivedRounds, 3);
    EXPECT_EQ(section()["archivedRounds"], 3);
    // The daily snapshot drops the khatmah with the same write that removes it.
    EXPECT_FALSE(section()["khairDaily"]["k"].contains(id.toStdString()));

    const QString other = make().id;
    for (const auto& [minutes, stored] : {std::pair{-5, -1}, {1500, 1439}, {75, 75}})
        EXPECT_EQ(test::wait(store->setReminder(other, minutes))->reminderMinutes, stored);
    clock.advance(std::chrono::minutes(5));
    test::wait(store->markOpened(other));
    EXPECT_EQ(Khatmah::fromJson(section()["khatmahs"][0]).openedMillis, clock.nowMs());
}

TEST_F(KhatmahStoreTest, ActiveIsTheKhatmahReadMostToday)
{
    EXPECT_EQ(store->active(), std::nullopt);
    const QString b = make().id;
    const QString a = make().id; // listed first
    // Without a new day both would still count one page read, the start page of the day they were
    // made.
    nextDay();
    EXPECT_EQ(store->active()->id, a) << "nothing read today: the first not done";
    // Both days start at page 1, so b has 5 pages and a has 3. Recording page 6 for a then makes
    // it 5 to 5.
    record(b, 6);
    record(a, 4);
    EXPECT_EQ(store->active()->id, b);
    record(a, 6);
    EXPECT_EQ(store->active()->id, a) << "a tie goes to the first in the list";
    record(a, 604);
    record(b, 604);
    EXPECT_EQ(store->active(), std::nullopt);
}

TEST_F(KhatmahStoreTest, AFailedWriteBringsBackTheRecordAndFailsTheCaller)
{
    const QString id = make().id;
    // A copy, because the record in the store changes at once and is put back after the failure.
    const KhatmahRecord before = store->record();
    data.failUpdates = 1;
    QSignalSpy changes(store.get(), &Observable::changed);
    EXPECT_THROW(test::wait(store->recordPage(id, 50)), std::runtime_error);
    EXPECT_EQ(changes.count(), 2) << "shown at once, then put back";
    EXPECT_EQ(store->record(), before);
    EXPECT_EQ(KhatmahRecord::fromJson(section()), before);
    // The chain goes on after a failure.
    EXPECT_EQ(record(id, 50).currentPage, 50);
}

TEST_F(KhatmahStoreTest, AccountDataWrittenWhileAChangeWaitsSurvivesIt)
{
    const QString id = make().id;
    // The gate holds the write open, so the account's data can arrive after the change is shown
    // and before it is stored.
    test::Gate gate;
    data.hold = &gate;
    QCoro::Task<std::optional<Khatmah>> pending = store->recordPage(id, 40);
    test::settle();
    EXPECT_EQ(store->byId(id)->currentPage, 40) << "shown before it is written";

    // Account sync brings a khatmah from another computer meanwhile.
    Json account = section();
    Khatmah remote = Khatmah::fromJson(Json::object());
    remote.id = u"remote"_qs;
    remote.currentPage = 300;
    account["khatmahs"].push_back(remote.toJson());
    data.applyAccount(KhatmahStore::kSection, account);
    // Cleared before the gate opens, so that later writes are not held.
    data.hold = nullptr;
    gate.open();
    test::wait(std::move(pending));
    test::settle();

    const KhatmahRecord stored = KhatmahRecord::fromJson(section());
    // Both sides survive because the change is applied to the account's list: page 40 comes from
    // here and the second khatmah from the account.
    ASSERT_EQ(stored.khatmahs.size(), 2u);
    EXPECT_EQ(stored.khatmahs[0].currentPage, 40);
    EXPECT_EQ(stored.khatmahs[1].id, u"remote");
    ASSERT_TRUE(store->loaded());
    EXPECT_EQ(store->record(), stored) << "the store read the account's data again";
}

TEST_F(KhatmahStoreTest, ProfilesSwitchLoadsAndAFailedReadCanBeRetried)
{
    make();
    // Set before the switch, so that the very first read of p2 fails. The old profile's record has
    // to be gone at once, before that read has ended.
    data.failReads = true;
    data.switchTo(u"p2"_qs);
    EXPECT_FALSE(store->loaded());
    EXPECT_TRUE(store->record().khatmahs.empty());
    test::settle();
    EXPECT_TRUE(store->loadFailed());
    // Nothing may be created on top of a record that was never read.
    EXPECT_EQ(test::wait(store->create({}, 30, KhatmahPlan::even, 1, {}, KhatmahUnit::juz)), std::nullopt);
    data.failReads = false;
    test::wait(store->reload());
    EXPECT_TRUE(store->loaded());
    EXPECT_FALSE(store->loadFailed());
    EXPECT_TRUE(store->record().khatmahs.empty());
    data.switchTo(u"p1"_qs);
    test::settle();
    EXPECT_EQ(store->record().khatmahs.size(), 1u);

    // A section with a value of the wrong type cannot be read.
    data.applyAccount(KhatmahStore::kSection, Json::parse(R"({"khatmahs": [{"currentPage": "12"}]})"));
    test::settle();
    EXPECT_TRUE(store->loadFailed());
    EXPECT_FALSE(store->loaded());
}

// The real profile manager: what one run of the application wrote, the next reads.
TEST(KhatmahStoreRestartTest, AnotherStoreReadsWhatTheFirstWrote)
{
    test::TempDir dir;
    test::FakeClock clock{kMorning};
    ProfileStore files{dir.path(), clock};
    ProfileManager profiles{clock};
    test::wait(profiles.load(&files));
    if (!profiles.activeId())
        test::wait(profiles.createProfile(u"Reader"_qs, ProfileRole::Student, ProfileGender::Male));
    ASSERT_TRUE(profiles.activeId());
    QString id;
    {
        // The inner scope destroys this store, so the second one can know only what went through
        // the profile manager.
        KhatmahStore first(profiles, clock);
        // The real manager reads its files off the UI thread: wait for the load itself.
        ASSERT_TRUE(QTest::qWaitFor([&] { return first.loaded(); }, 20000));
        const std::optional<Khatmah> made =
            test::wait(first.create(u"Mine"_qs, 10, KhatmahPlan::parts, 30, {}, KhatmahUnit::hizb));
        ASSERT_TRUE(made);
        id = made->id;
        test::wait(first.recordPage(id, 45));
    }
    KhatmahStore again(profiles, clock);
    ASSERT_TRUE(QTest::qWaitFor([&] { return again.loaded(); }, 20000));
    const std::optional<Khatmah> k = again.byId(id);
    ASSERT_TRUE(k);
    EXPECT_EQ(k->name, u"Mine");
    EXPECT_EQ(k->plan, KhatmahPlan::parts);
    EXPECT_EQ(k->unit, KhatmahUnit::hizb);
    EXPECT_EQ(k->currentPage, 45);
    // Reading started on page 30, but the first portion opens with the hizb that holds it, on page
    // 22.
    EXPECT_EQ(k->wirds().front().firstPage, 22);
    EXPECT_EQ(test::wait(KhatmahStore::completedOf(profiles, profiles.activeId().value())), 0);
}

} // namespace
} // namespace zorva
