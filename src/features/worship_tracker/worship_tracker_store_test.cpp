// The tracker store over tool data held in memory, and the excuse watch that
// the prayer alerts ask: loading, the write chain, rollback, stale loads, the
// Quran portion ticked by pages read, and which alerts an excuse holds back.

#include "features/worship_tracker/worship_excuse.h"
#include "features/worship_tracker/worship_tracker_store.h"

#include "profiles/profile_manager.h"
#include "support/fake_clock.h"
#include "support/fake_tool_data.h"
#include "support/gate.h"
#include "support/wait.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// A coroutine of its own with the pages as a value, not a capturing lambda.
QCoro::Task<std::map<QString, int>> storePages(std::map<QString, int> pages)
{
    // A parameter is copied into the coroutine frame, whereas a lambda's captures stay in the
    // closure and are lost with it.
    co_return pages;
}

const QDateTime kStoreMorning(QDate(2024, 3, 20), QTime(9, 0));
const QDate kStoreToday = kStoreMorning.date();

// The clock and the data are declared before the store, so the store, which refers to both, is
// destroyed first.
class WorshipStoreTest : public ::testing::Test {
protected:
    std::unique_ptr<WorshipTrackerStore> makeStore()
    {
        WorshipTrackerStore::Sources sources;
        // The map is copied when a load asks for it, so a test has to fill pages before calling
        // load().
        sources.pages = [this](QString) { return storePages(pages); };
        return std::make_unique<WorshipTrackerStore>(data, clock, sources);
    }
    // A second call builds a new store over the same data, which stands for a restart. The
    // assertion leaves only this helper, not the test that called it.
    void load()
    {
        store = makeStore();
        test::settle();
        ASSERT_TRUE(store->loaded());
    }
    // Reads what is stored for p1, so a test can compare it with what the store shows.
    Json section() const { return data.stored(u"p1"_qs, WorshipTrackerStore::kSection); }

    test::FakeClock clock{kStoreMorning};
    test::FakeToolData data;
    std::map<QString, int> pages;
    std::unique_ptr<WorshipTrackerStore> store;
};

TEST_F(WorshipStoreTest, FirstLoadWritesSinceAndLaterLoadsKeepIt)
{
    load();
    EXPECT_EQ(store->settings().since, u"2024-03-20");
    EXPECT_EQ(section()["settings"]["since"], "2024-03-20");
    // Three days on, today is 23 March. The new store must find the start day already stored and
    // leave it at 20 March.
    clock.setNow(kStoreMorning.addDays(3));
    load();
    EXPECT_EQ(store->settings().since, u"2024-03-20");
    // The fallback passed here is 23 March, so getting 20 March back proves that the stored key
    // was used.
    EXPECT_EQ(store->sinceOr(kStoreToday.addDays(3)), kStoreToday);
}

TEST_F(WorshipStoreTest, WithoutAProfileItLoadsEmptyAndChangesNothing)
{
    data.active.reset();
    load();
    EXPECT_EQ(store->record(), WorshipRecord::empty());
    test::wait(store->setCount(kStoreToday, u"fajr"_qs, 1));
    EXPECT_TRUE(store->loggedOn(kStoreToday).empty());
    // Counts the start day as well: with no active profile, not even that first write is
    // attempted.
    EXPECT_EQ(data.updatesStarted, 0);
}

// The gate keeps the first read pending, so the tick arrives while there is no loaded record. The
// empty day after the load shows that the tick was dropped and not queued for later.
TEST_F(WorshipStoreTest, ChangesBeforeTheLoadAreIgnored)
{
    test::Gate gate;
    data.holdReads = &gate;
    store = makeStore();
    test::wait(store->setCount(kStoreToday, u"fajr"_qs, 1));
    EXPECT_FALSE(store->loaded());
    gate.open();
    data.holdReads = nullptr;
    test::settle();
    ASSERT_TRUE(store->loaded());
    EXPECT_TRUE(store->loggedOn(kStoreToday).empty());
}

TEST_F(WorshipStoreTest, QuickChangesAllReachTheStoredSectionOverWhatSyncWrote)
{
    load();
    test::Gate gate;
    data.hold = &gate;
    // QCoro tasks start running when called, so both edits have reached the shown record before
    // either task is awaited.
    QCoro::Task<> first = store->setCount(kStoreToday, u"fajr"_qs, 1);
    QCoro::Task<> second = store->setCount(kStoreToday, u"asr"_qs, 1);
    EXPECT_EQ(store->loggedOn(kStoreToday).size(), 2u) << "shown at once";
    // Another device's day arrives before the writes run.
    Json synced = section();
    synced["log"]["2024-03-19"] = Json{{"isha", 1}};
    // Replaces the section while both writes are held. They must be applied on top of it: writing
    // back a record captured earlier would lose the isha of 19 March.
    data.sections[{u"p1"_qs, WorshipTrackerStore::kSection}] = synced;
    data.hold = nullptr;
    gate.open();
    test::wait(std::move(first));
    test::wait(std::move(second));
    EXPECT_EQ(section()["log"]["2024-03-20"], (Json{{"asr", 1}, {"fajr", 1}}));
    EXPECT_EQ(section()["log"]["2024-03-19"], (Json{{"isha", 1}}));
}

TEST_F(WorshipStoreTest, AFailedWriteRollsBackOnlyWhatNothingChangedSince)
{
    load();
    data.failUpdates = 1;
    // The error travels through the awaited task to the caller, and with no later edit in the way
    // the tick disappears again.
    EXPECT_THROW(test::wait(store->setCount(kStoreToday, u"fajr"_qs, 1)), std::runtime_error);
    EXPECT_TRUE(store->loggedOn(kStoreToday).empty()) << "rolled back";

    test::Gate gate;
    data.hold = &gate;
    data.failUpdates = 1;
    // Both edits are shown before the first write fails. Undoing it by restoring the record from
    // before fajr would also wipe out asr.
    QCoro::Task<> failing = store->setCount(kStoreToday, u"fajr"_qs, 1);
    QCoro::Task<> later = store->setCount(kStoreToday, u"asr"_qs, 1);
    data.hold = nullptr;
    gate.open();
    EXPECT_THROW(test::wait(std::move(failing)), std::runtime_error);
    test::wait(std::move(later));
    // What is shown keeps both ticks, while the stored day checked below has only asr, because the
    // write of fajr failed.
    EXPECT_EQ(store->loggedOn(kStoreToday), (WorshipDayLog{{u"fajr"_qs, 1}, {u"asr"_qs, 1}}))
        << "the later change stays in what is shown";
    EXPECT_EQ(section()["log"]["2024-03-20"], (Json{{"asr", 1}}));
}

TEST_F(WorshipStoreTest, PagesReadTickTheQuranPortionWithoutStoringIt)
{
    // The two days sit on either side of the default goal: 20 pages tick the portion and 19 do
    // not, so the goal is 20.
    pages = {{u"2024-03-20"_qs, 20}, {u"2024-03-19"_qs, 19}};
    load();
    EXPECT_EQ(store->loggedOn(kStoreToday), (WorshipDayLog{{u"quran_wird"_qs, 1}}));
    EXPECT_TRUE(store->loggedOn(kStoreToday.addDays(-1)).empty());
    EXPECT_TRUE(store->record().log.empty());
    // Raising the goal removes the derived tick without any edit to the log: 20 pages fall short
    // of the clamped 604.
    test::wait(store->setWirdPages(700));
    EXPECT_EQ(store->settings().wirdPages, 604);
    EXPECT_FALSE(store->wirdReadOn(kStoreToday));
}

TEST_F(WorshipStoreTest, AStaleLoadOfAnotherProfileIsNotShown)
{
    // Each profile has a different prayer ticked on the same day, so the day shown tells which
    // load won.
    data.sections[{u"p1"_qs, WorshipTrackerStore::kSection}] = Json{{"log", {{"2024-03-20", {{"fajr", 1}}}}}};
    data.sections[{u"p2"_qs, WorshipTrackerStore::kSection}] = Json{{"log", {{"2024-03-20", {{"isha", 1}}}}}};
    test::Gate gate;
    data.holdReads = &gate;
    store = makeStore();
    // The profile changes while the read for p1 is still held at the gate, which leaves that read
    // stale once it finishes.
    data.switchTo(u"p2"_qs);
    data.holdReads = nullptr;
    gate.open();
    test::settle();
    ASSERT_TRUE(store->loaded());
    EXPECT_EQ(store->loggedOn(kStoreToday), (WorshipDayLog{{u"isha"_qs, 1}}));
}

TEST_F(WorshipStoreTest, ExcuseStartsEndsAndMarksThroughTheStore)
{
    load();
    test::wait(store->setCount(kStoreToday, u"fajr"_qs, 1));
    // The clock goes back five days after fajr was ticked on the 20th, so the excuse can start on
    // the 15th and end on the day of the tick.
    clock.setNow(QDateTime(QDate(2024, 3, 15), QTime(8, 0)));
    test::wait(store->startExcuse());
    EXPECT_EQ(section()["settings"]["ex"]["f"], "2024-03-15");
    clock.setNow(kStoreMorning);
    test::wait(store->endExcuse({u"fajr"_qs}));
    const WorshipExcuse stored = WorshipExcuse::fromJson(section()["settings"]["ex"]);
    EXPECT_FALSE(stored.isOpen());
    // The 15th to the 19th are whole excused days, five in all. The 20th, when the excuse ends, is
    // not among them and excuses only the ids passed in.
    EXPECT_EQ(stored.days.size(), 5u);
    EXPECT_EQ(stored.idsOn(kStoreToday), (WorshipIdSet{u"fajr"_qs}));
    // Today's fajr was ticked before: excused and done, it stays in the plan.
    const WorshipPlan plan = store->planOn(kStoreToday, false);
    EXPECT_EQ(plan[0].items[1].id, u"fajr");
    // Clearing a single day inside the finished range works without touching the excuse's start or
    // end.
    test::wait(store->setDayExcused(kStoreToday.addDays(-1), false));
    EXPECT_FALSE(store->settings().excuse.covers(kStoreToday.addDays(-1)));
}

// --- excuse watch ---

PrayerAlert storeAlert(PrayerAlertKind kind, PrayerEvent event, const QDateTime& time, int n = 0)
{
    // For post-adhan alerts, time is when the alert fires and n the minutes since the adhan: ten
    // minutes after dhuhr goes with n = 10.
    PrayerAlert a;
    a.kind = kind;
    a.event = event;
    a.time = time;
    a.n = n;
    return a;
}

TEST(WorshipExcuseWatchTest, HoldsBackOnlyPostAdhanAlertsOfTheFivePrayersOnTheAdhansDay)
{
    test::FakeToolData data;
    WorshipRecord record;
    record.settings.excuse.days = {u"2024-03-15"_qs};
    data.sections[{u"p1"_qs, WorshipExcuseWatch::kSection}] = record.toJson(kStoreMorning);
    test::Gate gate;
    data.holdReads = &gate;
    WorshipExcuseWatch watch(data);
    // The watch's first read is already waiting at the gate; clearing the pointer affects only
    // reads that start later.
    data.holdReads = nullptr;
    const QDateTime dhuhr(QDate(2024, 3, 15), QTime(12, 10));
    EXPECT_FALSE(watch.holdsBack(storeAlert(PrayerAlertKind::postAdhan, PrayerEvent::dhuhr, dhuhr.addSecs(600), 10)))
        << "nothing is held before the first read";
    gate.open();
    test::settle();

    // Thirty minutes after 23:40 is 00:10 on the 16th, so the day of the alert alone would give
    // the wrong answer. Going back n minutes lands on the excused 15th. The fajr case at 05:20
    // goes back to 05:10, still the 16th, and is not held.
    const QDateTime isha(QDate(2024, 3, 15), QTime(23, 40));
    // The first five cases keep the day and the prayer and vary the kind of alert; the next two
    // keep the kind and vary the event.
    struct Case {
        PrayerAlert alert;
        bool held;
    } cases[] = {
        {storeAlert(PrayerAlertKind::postAdhan, PrayerEvent::dhuhr, dhuhr.addSecs(600), 10), true},
        {storeAlert(PrayerAlertKind::adhan, PrayerEvent::dhuhr, dhuhr), false},
        {storeAlert(PrayerAlertKind::preAdhan, PrayerEvent::dhuhr, dhuhr.addSecs(-600), 10), false},
        {storeAlert(PrayerAlertKind::iqamah, PrayerEvent::dhuhr, dhuhr.addSecs(1200), 20), false},
        {storeAlert(PrayerAlertKind::windowEnd, PrayerEvent::dhuhr, dhuhr.addSecs(3600), 30), false},
        {storeAlert(PrayerAlertKind::postAdhan, PrayerEvent::sunrise, dhuhr, 10), false},
        {storeAlert(PrayerAlertKind::postAdhan, PrayerEvent::midnight, dhuhr, 10), false},
        // After midnight, but the adhan was on the excused day.
        {storeAlert(PrayerAlertKind::postAdhan, PrayerEvent::isha, isha.addSecs(30 * 60), 30), true},
        {storeAlert(PrayerAlertKind::postAdhan, PrayerEvent::fajr, QDateTime(QDate(2024, 3, 16), QTime(5, 20)), 10), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(watch.holdsBack(c.alert), c.held) << qPrintable(c.alert.key());
}

TEST(WorshipExcuseWatchTest, RereadsOnWritesAndProfileChangesAndNotifiesOnlyOnChange)
{
    test::FakeToolData data;
    WorshipExcuseWatch watch(data);
    test::settle();
    // Attached after the first read has settled, so the counts cover only what the test does from
    // here on.
    QSignalSpy changed(&watch, &Observable::changed);

    WorshipRecord record;
    record.log[u"2024-03-20"_qs] = {{u"fajr"_qs, 1}};
    data.sections[{u"p1"_qs, WorshipExcuseWatch::kSection}] = record.toJson(kStoreMorning);
    watch.onWrite({false, u"p1"_qs, WorshipExcuseWatch::kSection});
    test::settle();
    EXPECT_EQ(changed.count(), 0) << "a tick leaves the excuse alone";

    record.settings.excuse.openSince = u"2024-03-20"_qs;
    data.sections[{u"p1"_qs, WorshipExcuseWatch::kSection}] = record.toJson(kStoreMorning);
    // The stored excuse has already changed, so a reread caused by either of these two notices
    // would show up as a signal.
    watch.onWrite({false, u"p2"_qs, WorshipExcuseWatch::kSection});
    watch.onWrite({false, u"p1"_qs, u"challenges"_qs});
    test::settle();
    EXPECT_EQ(changed.count(), 0) << "other profiles and sections are not read";
    watch.onWrite({false, u"p1"_qs, WorshipExcuseWatch::kSection});
    test::settle();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(watch.excuse().isOpen());

    // Nothing is stored for p2, so the open excuse of p1 gives way to a closed one, and that is a
    // change to report.
    data.switchTo(u"p2"_qs);
    test::settle();
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FALSE(watch.excuse().isOpen());

    // No onWrite() call goes with this one: the watch has to notice the account data by itself.
    data.applyAccount(WorshipExcuseWatch::kSection, record.toJson(kStoreMorning));
    test::settle();
    EXPECT_EQ(changed.count(), 3) << "account data raises the revision";
    EXPECT_TRUE(watch.excuse().isOpen());
}

TEST(WorshipExcuseWatchTest, TheLastStartedReadWinsAndAFailedReadKeepsTheExcuse)
{
    test::FakeToolData data;
    WorshipRecord open;
    open.settings.excuse.openSince = u"2024-03-01"_qs;
    data.sections[{u"p1"_qs, WorshipExcuseWatch::kSection}] = open.toJson(kStoreMorning);
    WorshipExcuseWatch watch(data);
    test::settle();
    ASSERT_TRUE(watch.excuse().isOpen());

    // The read fails while an excuse is open. Treating the failure as an empty record would let
    // alerts through in the middle of it.
    data.failReads = true;
    watch.onWrite({false, u"p1"_qs, WorshipExcuseWatch::kSection});
    test::settle();
    EXPECT_TRUE(watch.excuse().isOpen());

    data.failReads = false;
    // A blank record has no open excuse, so from here a closed excuse means that the newer read
    // was taken.
    data.sections[{u"p1"_qs, WorshipExcuseWatch::kSection}] = WorshipRecord().toJson(kStoreMorning);
    test::Gate gate;
    data.holdReads = &gate;
    watch.onWrite({false, u"p1"_qs, WorshipExcuseWatch::kSection}); // held until the gate opens
    data.holdReads = nullptr;
    watch.onWrite({false, u"p1"_qs, WorshipExcuseWatch::kSection}); // started later, finishes first
    test::settle();
    EXPECT_FALSE(watch.excuse().isOpen());
    // By the time the older read gets to the data, it holds the open excuse again.
    data.sections[{u"p1"_qs, WorshipExcuseWatch::kSection}] = open.toJson(kStoreMorning);
    // The older read now finishes last and finds the open excuse; if the last to finish won, the
    // excuse would open again.
    gate.open();
    test::settle();
    EXPECT_FALSE(watch.excuse().isOpen()) << "the older read lost";
}

} // namespace
} // namespace zorva
