// The dhikr counter's model, history and store: what a tap does, the chain of
// the prayer's dhikrs, sessions and days, the statistics, and how the store
// coalesces and undoes its writes.

#include "features/tasbih/services/tasbih_store.h"

#include "l10n/app_localizations.h"
#include "support/fake_clock.h"
#include "support/fake_tool_data.h"
#include "support/gate.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Every time below is an offset from this instant. Mid-morning local time keeps offsets of up to
// an hour on the day key 2026-03-10, which several tests look up.
const QDateTime kTen(QDate(2026, 3, 10), QTime(10, 0));

Json json(const char* text) { return Json::parse(text); }

TEST(TasbihModelTest, StoredRecordsReadLeniently)
{
    // A missing target reads as 33. A present one is truncated and then held within 1 to 99999, so
    // 12.9 becomes 12, -3 becomes 1 and 250000 becomes 99999. A record without a usable id or text
    // is dropped whole: text of blanks alone is empty once trimmed.
    const struct {
        const char* record;
        std::optional<TasbihCustomDhikr> read;
    } customs[] = {
        {R"({"id": "c:1", "text": "  one  "})", TasbihCustomDhikr{u"c:1"_qs, u"one"_qs, 33}},
        {R"({"id": "c:1", "text": "x", "target": 0})", TasbihCustomDhikr{u"c:1"_qs, u"x"_qs, 1}},
        {R"({"id": "c:1", "text": "x", "target": -3})", TasbihCustomDhikr{u"c:1"_qs, u"x"_qs, 1}},
        {R"({"id": "c:1", "text": "x", "target": 250000})", TasbihCustomDhikr{u"c:1"_qs, u"x"_qs, 99999}},
        {R"({"id": "c:1", "text": "x", "target": 12.9})", TasbihCustomDhikr{u"c:1"_qs, u"x"_qs, 12}},
        {R"({"id": "c:1", "text": "   "})", std::nullopt},
        {R"({"id": "", "text": "x"})", std::nullopt},
        {R"({"text": "x"})", std::nullopt},
        {R"("c:1")", std::nullopt},
    };
    for (const auto& c : customs)
        EXPECT_EQ(TasbihCustomDhikr::fromJson(json(c.record)), c.read) << c.record;
    // Of two records with the same id the first wins, and an element that is no object is skipped
    // without ending the read. Four elements therefore leave "a" and "c:2".
    const std::vector<TasbihCustomDhikr> list = TasbihCustomDhikr::decodeList(
        json(R"([{"id": "c:1", "text": "a"}, {"id": "c:1", "text": "b"}, 5, {"id": "c:2", "text": "c"}])"));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].text, u"a");
    EXPECT_EQ(list[1].id, u"c:2");

    // The second argument is the target to fall back on. Here 0.5 gives 100, whereas a custom
    // dhikr's 0 above is raised to 1. A negative count and a count of rounds stored as a string
    // both read as 0.
    const TasbihTally tally = TasbihTally::fromJson(json(R"({"count": -4, "rounds": "2", "target": 0.5})"), 100);
    EXPECT_EQ(tally, (TasbihTally{0, 0, 0, 100}));
    EXPECT_EQ(TasbihTally::fromJson(json(R"({"count": 3.7, "total": 9, "target": 250000})"), 33),
              (TasbihTally{3, 0, 9, 99999}));

    // Two ids asked for in the same millisecond must still differ, so the second is one higher.
    // mid(2) skips the "c:" prefix to compare the numbers.
    const QString a = TasbihCustomDhikr::newId(1000);
    const QString b = TasbihCustomDhikr::newId(1000);
    EXPECT_EQ(b.mid(2).toLongLong(), a.mid(2).toLongLong() + 1);

    const std::unique_ptr<AppLocalizations> english = lookupAppLocalizations(QLocale(QStringLiteral("en")));
    const AppLocalizations& en = *english;
    EXPECT_EQ(TasbihEntry(TasbihDhikr::free).shown(en), u"Free");
    EXPECT_TRUE(TasbihEntry(TasbihDhikr::free).display(en).isEmpty());
    // These two entries share a label but must differ in what is shown, or the user could not tell
    // them apart in a list.
    EXPECT_EQ(TasbihEntry(TasbihDhikr::lailahaillallah).label(en), TasbihEntry(TasbihDhikr::tahlilOnly).label(en));
    EXPECT_NE(TasbihEntry(TasbihDhikr::lailahaillallah).shown(en), TasbihEntry(TasbihDhikr::tahlilOnly).shown(en));
    EXPECT_EQ(TasbihEntry(TasbihDhikr::lailahaillallah).defaultTarget(), 1);
    EXPECT_EQ(TasbihEntry(TasbihDhikr::salatTashahhud).defaultTarget(), 10);
    EXPECT_EQ(TasbihEntry(TasbihDhikr::hawqala).defaultTarget(), 100);

    using Presets = std::vector<int>;
    // The presets are 33 and 99 plus the entry's own default, sorted and without repeats: a
    // default of 1 goes in front, 100 goes last and 33 adds nothing. Free counting has no default
    // to add.
    EXPECT_EQ(TasbihStore::targetPresetsFor(TasbihDhikr::subhanallah), (Presets{33, 99}));
    EXPECT_EQ(TasbihStore::targetPresetsFor(TasbihDhikr::lailahaillallah), (Presets{1, 33, 99}));
    EXPECT_EQ(TasbihStore::targetPresetsFor(TasbihDhikr::salatTashahhud), (Presets{10, 33, 99}));
    EXPECT_EQ(TasbihStore::targetPresetsFor(TasbihDhikr::hawqala), (Presets{33, 99, 100}));
    EXPECT_EQ(TasbihStore::targetPresetsFor(TasbihDhikr::free), (Presets{33, 99}));

    // A negative lifetime is ignored and the tallies are summed instead: 5 + 7 = 12, with the 3
    // skipped because it is not an object.
    EXPECT_EQ(TasbihStore::lifetimeOf(json(R"({"lifetime": -1, "tallies": {"a": {"total": 5}, "b": {"total": 7}, "c": 3}})")), 12);
    EXPECT_EQ(TasbihStore::lifetimeOf(json(R"({"lifetime": 9})")), 9);
    EXPECT_EQ(TasbihStore::lifetimeOf(json("{}")), 0);
}

TEST(TasbihHistoryTest, TapsCreditTimeSessionsAndDays)
{
    TasbihHistory history;
    int ids = 0;
    const std::function<QString()> newId = [&ids] { return QStringLiteral("s%1").arg(ids++); };
    // A tap credits the time since the one before, at most 12 seconds. The first credits 0, the
    // second 5, and the third 12 of its 35, which makes 17.
    for (int seconds : {0, 5, 40})
        history.recordTap(1, u"hawqala"_qs, newId, kTen.addSecs(seconds), 100, u"x"_qs);
    ASSERT_EQ(history.sessions.size(), 1u);
    EXPECT_EQ(history.sessions[0].seconds, 17);
    EXPECT_EQ(history.sessions[0].taps, 3);
    EXPECT_EQ(history.days.at(u"2026-03-10"_qs).seconds, 17);
    EXPECT_EQ(history.days.at(u"2026-03-10"_qs).sessions, 1);
    // A clock set back credits nothing.
    history.recordTap(4, u"hawqala"_qs, newId, kTen.addSecs(10), 100, u"x"_qs);
    EXPECT_EQ(history.sessions[0].seconds, 17);

    // A tap for another key closes the session; reopening keeps its figures and
    // its first tap afterwards credits at most 12 seconds.
    history.recordTap(1, u"free"_qs, newId, kTen.addSecs(60), 0, u"Free"_qs);
    // The newest session stands first, so the closed hawqala session has moved to index 1. Its end
    // is the time of the tap that closed it.
    EXPECT_EQ(history.sessions.size(), 2u);
    EXPECT_EQ(history.sessions[1].end, kTen.addSecs(60).toMSecsSinceEpoch());
    const QString first = history.sessions[1].id;
    // Reopening moves the session back to the front and closes the free one, which is now at index
    // 1. The day still counts 2 sessions, since only newly started ones add to it.
    ASSERT_TRUE(history.reopen(first, kTen.addSecs(3600)));
    EXPECT_EQ(history.open()->id, first);
    EXPECT_TRUE(history.sessions[1].end) << "the open one was closed";
    EXPECT_EQ(history.days.at(u"2026-03-10"_qs).sessions, 2) << "reopening starts no session";
    history.recordTap(5, u"hawqala"_qs, newId, kTen.addSecs(3600), 100, u"x"_qs);
    // 17 seconds from before plus the capped 12 make 29. The taps are 5 because the one made with
    // the clock set back counted too, though it credited no time.
    EXPECT_EQ(history.open()->seconds, 29);
    EXPECT_EQ(history.open()->taps, 5);
    // Reopening the open session changes nothing.
    ASSERT_TRUE(history.reopen(first, kTen.addSecs(3601)));
    EXPECT_EQ(history.sessions.size(), 2u);
    EXPECT_FALSE(history.open()->end);

    // A stored session without taps is removed when it closes.
    TasbihHistory stored = TasbihHistory::fromJson(json(R"({"sessions": [{"id": "s", "k": "free", "s": 5, "t": 0}]})"));
    stored.closeOpen(kTen);
    EXPECT_TRUE(stored.sessions.empty());
}

TEST(TasbihHistoryTest, TrimsSessionsAndOldDetail)
{
    TasbihHistory history;
    int ids = 0;
    const std::function<QString()> newId = [&ids] { return QStringLiteral("s%1").arg(ids++); };
    // The keys alternate because a tap for the same key would extend the open session. This way
    // each tap starts one, s0 to s30, and the limit of 30 pushes out s0.
    for (int i = 0; i < 31; ++i) {
        history.recordTap(1, i % 2 ? u"a"_qs : u"b"_qs, newId, kTen.addSecs(i), 0, {});
    }
    ASSERT_EQ(history.sessions.size(), 30u);
    EXPECT_EQ(history.sessions.back().id, u"s1") << "the oldest went";

    // Recording a tap also trims old days. At 60 days a day loses its split by entry but keeps its
    // totals, while at 59 it keeps both.
    TasbihHistory days = TasbihHistory::fromJson(json(R"({"days": {
        "2026-01-10": {"t": 5, "s": 1, "d": 3, "p": {"a": 5}},
        "2026-01-09": {"t": 4, "s": 1, "p": {"a": 4}}}})"));
    days.recordTap(1, u"b"_qs, newId, kTen, 0, {}); // 2026-03-10: 59 and 60 days later
    EXPECT_FALSE(days.days.at(u"2026-01-10"_qs).byEntry.empty());
    EXPECT_TRUE(days.days.at(u"2026-01-09"_qs).byEntry.empty());
    EXPECT_EQ(days.days.at(u"2026-01-09"_qs).taps, 4);
    // An empty split and a time of 0 are left out of the stored form, so "p" and "d" are absent
    // here.
    EXPECT_EQ(days.toJson()["days"]["2026-01-09"], json(R"({"t": 4, "s": 1})"));

    // Only real, zero-padded dates survive: 2023 had no 29 February, and "1" is not a two-digit
    // month. The day that stays reads its bad numbers as 0. "t" is written even at 0, unlike "s".
    const TasbihHistory odd = TasbihHistory::fromJson(json(R"({"days": {
        "2024-03-01": {"t": -3, "s": "x"}, "2023-02-29": {"t": 9}, "2024-1-05": {"t": 1}}})"));
    ASSERT_EQ(odd.days.size(), 1u);
    EXPECT_EQ(odd.days.at(u"2024-03-01"_qs).taps, 0);
    EXPECT_EQ(odd.toJson(), json(R"({"v": 1, "sessions": [], "days": {"2024-03-01": {"t": 0}}})"));
    // An absurdly long session makes the whole read throw, where the bad values above were merely
    // dropped or read as 0. Callers of fromJson must be ready for that.
    EXPECT_THROW(TasbihHistory::fromJson(json(R"({"sessions": [{"id": "s", "k": "a", "s": 9e15}]})")),
                 TasbihFormatError);
    for (const char* key : {"2024-02-30", "2024-13-01", "2024-1-05", "24-01-05"})
        EXPECT_EQ(TasbihHistory::dayNumber(QString::fromLatin1(key)), std::nullopt) << key;
    // A tie goes to the first key, and an entry with 0 taps can't be the top one.
    EXPECT_EQ(TasbihHistory::topOf({{u"a"_qs, 3}, {u"b"_qs, 3}}), u"a");
    EXPECT_EQ(TasbihHistory::topOf({{u"a"_qs, 0}}), std::nullopt);
}

TEST(TasbihHistoryTest, StreaksAveragesAndTheWeek)
{
    // Each pair is days before kTen and taps on that day. Every day gets one session, no seconds
    // and no split by entry.
    const auto historyOf = [](std::vector<std::pair<int, int>> daysAgo) {
        TasbihHistory history;
        for (const auto& [ago, taps] : daysAgo) {
            const QString key = TasbihHistory::keyOf(kTen.addDays(-ago));
            history.days[key] = TasbihDay{key, taps, 1, 0, {}};
        }
        return history;
    };
    // A day without taps ends the current streak only once it is over. Today may be empty and the
    // streak still counts back from yesterday, but with yesterday empty as well it is 0.
    TasbihStatsSnapshot s = historyOf({{1, 10}, {2, 10}, {3, 10}}).snapshot(kTen);
    EXPECT_EQ(s.currentStreak, 3) << "today has no taps yet";
    EXPECT_EQ(historyOf({{0, 1}, {1, 10}, {2, 10}, {3, 10}}).snapshot(kTen).currentStreak, 4);
    EXPECT_EQ(historyOf({{2, 10}, {3, 10}}).snapshot(kTen).currentStreak, 0);

    // Days 1, 2, 3, 10 and 11 of a month.
    TasbihHistory month;
    // 1 to 3 February is a run of 3 and beats the 2 of 10 and 11 February. The gap between them
    // must break the run.
    for (int day : {1, 2, 3, 10, 11}) {
        const QString key = QStringLiteral("2026-02-%1").arg(day, 2, 10, QLatin1Char('0'));
        month.days[key] = TasbihDay{key, 1, 0, 0, {}};
    }
    EXPECT_EQ(month.snapshot(kTen).longestStreak, 3);

    // The average takes recent days that have taps: (40 + 20) / 2 = 30, with the day 45 days back
    // left out. The best day, the total of 150 and the active days do include it.
    s = historyOf({{3, 40}, {20, 20}, {45, 90}}).snapshot(kTen);
    EXPECT_EQ(s.dailyAverage, 30);
    EXPECT_EQ(s.bestDay, 90);
    EXPECT_EQ(s.totalTaps, 150);
    EXPECT_EQ(s.activeDays, 3);
    EXPECT_EQ(s.sessions, 3);
    EXPECT_EQ(s.todayTaps, 0);
    ASSERT_EQ(s.week.size(), 7u);
    // The week runs from the oldest day to today, empty days included. Index 3 is 7 March, three
    // days ago, hence 40.
    EXPECT_EQ(s.week.front().first, QDate(2026, 3, 4));
    EXPECT_EQ(s.week.back().first, QDate(2026, 3, 10));
    EXPECT_EQ(s.week[3].second, 40);
}

class TasbihStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = std::make_unique<TasbihStore>(data, clock);
        // Loading is asynchronous, so the event loop has to run before the store holds a profile.
        // Tests start from a loaded, empty section.
        test::settle();
        ASSERT_TRUE(store->loaded());
    }
    void TearDown() override
    {
        // The store goes first, then what it still had queued runs while the clock and the data
        // exist. For the same reason the store is the last member declared.
        store.reset();
        test::settle();
    }
    // Taps `n` times, a second apart.
    void tap(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            clock.advance(std::chrono::seconds(1));
            // A failed ASSERT here leaves only this helper, and the calling test goes on.
            ASSERT_TRUE(store->increment(l10n));
        }
    }
    // Reads what was saved, not the store's memory, so a test must settle before it looks here.
    Json section() const { return data.stored(u"p1"_qs, TasbihStore::kSection); }

    const std::unique_ptr<AppLocalizations> english = lookupAppLocalizations(QLocale(QStringLiteral("en")));
    const AppLocalizations& l10n = *english;
    test::FakeClock clock{kTen};
    test::FakeToolData data;
    std::unique_ptr<TasbihStore> store;
};

TEST_F(TasbihStoreTest, TheChainWalksFromSubhanallahToAstaghfirullah)
{
    store->select(TasbihDhikr::subhanallah);
    // The helper stops at 32 so that the 33rd tap can be made by hand and its result examined.
    tap(32);
    EXPECT_EQ(store->state().count, 32);
    clock.advance(std::chrono::seconds(1));
    EXPECT_TRUE(store->increment(l10n)->completedRound);
    EXPECT_EQ(store->current().key(), u"alhamdulillah");
    // state() follows the current entry, so this 0 belongs to alhamdulillah. The finished round
    // has to be read through stateFor.
    EXPECT_EQ(store->state().count, 0);
    EXPECT_EQ(store->stateFor(TasbihDhikr::subhanallah).rounds, 1);
    EXPECT_EQ(store->history().open(), nullptr) << "the chain's round closed the session";
    ASSERT_EQ(store->history().sessions.size(), 1u);
    EXPECT_EQ(store->history().sessions[0].taps, 33);
    EXPECT_EQ(store->history().sessions[0].endCount, 0);

    tap(33);
    EXPECT_EQ(store->current().key(), u"allahuakbar");
    EXPECT_EQ(store->history().sessions.size(), 2u);
    tap(33);
    EXPECT_EQ(store->current().key(), u"lailahaillallah");
    tap(1);
    EXPECT_EQ(store->current().key(), u"astaghfirullah");
    tap(33);
    EXPECT_EQ(store->current().key(), u"astaghfirullah") << "the chain does not wrap around";
    EXPECT_EQ(store->state().count, 0);
    EXPECT_EQ(store->state().rounds, 1);
    EXPECT_TRUE(store->history().open()) << "an unchained round leaves its session open";
    // 33 + 33 + 33 + 1 + 33 taps: the lifetime counts on over finished rounds and changes of
    // entry.
    EXPECT_EQ(store->lifetime(), 133);

    // A custom dhikr's round never moves on; free counting never completes one.
    const TasbihCustomDhikr mine = store->addCustom(u" mine "_qs, 3).value();
    tap(3);
    EXPECT_EQ(store->current().key(), mine.id);
    EXPECT_EQ(store->state().rounds, 1);
    store->select(TasbihDhikr::free);
    // 120 taps go past both presets, 33 and 99, without completing a round.
    for (int i = 0; i < 120; ++i)
        EXPECT_FALSE(store->increment(l10n)->completedRound);
    EXPECT_EQ(store->history().open()->goal, 0);
}

TEST_F(TasbihStoreTest, TargetsSelectAndResume)
{
    store->select(TasbihDhikr::hawqala);
    tap(50);
    // Lowering the target of the selected entry leaves its count alone. 50 stays, and the next tap
    // makes 51, which is past 33 and completes the round.
    store->setTargetFor(TasbihDhikr::hawqala, 33);
    EXPECT_EQ(store->state().count, 50);
    clock.advance(std::chrono::seconds(1));
    EXPECT_TRUE(store->increment(l10n)->completedRound) << "a count past a lowered target completes at the next tap";
    EXPECT_EQ(store->state().count, 0);
    store->setTargetFor(TasbihDhikr::hawqala, 250000);
    EXPECT_EQ(store->targetOf(TasbihDhikr::hawqala), 99999);
    // A target of 0 is ignored rather than raised to 1, so the 99999 from the line before stands.
    store->setTargetFor(TasbihDhikr::hawqala, 0);
    EXPECT_EQ(store->targetOf(TasbihDhikr::hawqala), 99999);

    // A session ended at 40 resumes at 0 under a target of 33, at 40 under 100 and for free counting.
    store->setTargetFor(TasbihDhikr::hawqala, 100);
    tap(40);
    // A copy, because the calls below close and reorder the sessions while the test still needs
    // the record.
    const TasbihSessionRecord forty = *store->history().open();
    store->select(TasbihDhikr::free);
    tap(40);
    const TasbihSessionRecord free = *store->history().open();
    ASSERT_TRUE(store->resume(forty));
    EXPECT_EQ(store->current().key(), u"hawqala");
    EXPECT_EQ(store->state().count, 40);
    store->setTargetFor(TasbihDhikr::hawqala, 33);
    // Leaves hawqala first, so that resuming forty again is a real change of entry under the new
    // target of 33.
    ASSERT_TRUE(store->resume(free));
    ASSERT_TRUE(store->resume(forty));
    EXPECT_EQ(store->state().count, 0);
    ASSERT_TRUE(store->resume(free));
    EXPECT_EQ(store->state().count, 40);
    // All other fields still match, which shows that resume looks the session up by its id alone.
    TasbihSessionRecord gone = forty;
    gone.id = u"nowhere"_qs;
    EXPECT_FALSE(store->resume(gone));

    // Selecting an entry whose count reached its target shows it at 0.
    store->setTargetFor(TasbihDhikr::hawqala, 100);
    store->select(TasbihDhikr::hawqala);
    tap(20);
    store->select(TasbihDhikr::free);
    // The target drops below the 20 while another entry is selected. The count is judged when
    // hawqala is selected again: 20 is past 10, so it starts at 0.
    store->setTargetFor(TasbihDhikr::hawqala, 10);
    store->select(TasbihDhikr::hawqala);
    EXPECT_EQ(store->state().count, 0);
}

TEST_F(TasbihStoreTest, TenTapsDuringAPendingWriteMakeOneMoreWrite)
{
    test::Gate gate;
    // The fake holds each update it starts while this is set, which keeps the first write under
    // way as the next taps arrive.
    data.hold = &gate;
    tap(1);
    test::settle();
    EXPECT_EQ(data.updatesStarted, 1);
    tap(10);
    test::settle();
    EXPECT_EQ(data.updatesStarted, 1) << "the taps wait behind the write under way";
    // Cleared before the gate opens, so that the second write isn't held as well.
    data.hold = nullptr;
    gate.open();
    test::settle();
    // Eleven taps, two writes: the first carries 1 tap and the second the state after all 11, as
    // it collects its values when it runs.
    EXPECT_EQ(data.updatesStarted, 2);
    EXPECT_EQ(data.updates, 2);
    EXPECT_EQ(section()["lifetime"], 11);
    EXPECT_EQ(section()["tallies"]["free"]["count"], 11);
    EXPECT_EQ(section()["last"], "free");
    EXPECT_EQ(section()["history"]["sessions"][0]["t"], 11);
}

TEST_F(TasbihStoreTest, AFailedSaveGoesBackToWhatWasLastSaved)
{
    tap(5);
    // Saves the 5 taps first; they are the state that the failure below must bring back.
    test::settle();
    test::Gate gate;
    data.hold = &gate;
    store->select(TasbihDhikr::hawqala);
    tap(3);
    data.failUpdates = 1;
    data.hold = nullptr;
    gate.open();
    test::settle();
    EXPECT_TRUE(store->takeSaveFailure());
    EXPECT_FALSE(store->takeSaveFailure()) << "told once";
    // The rollback covers the change of entry as well as the 3 taps: free is current again at 5,
    // and hawqala's session is gone from the history.
    EXPECT_EQ(store->current().key(), u"free");
    EXPECT_EQ(store->state().count, 5);
    EXPECT_EQ(store->stateFor(TasbihDhikr::hawqala).count, 0);
    EXPECT_EQ(store->lifetime(), 5);
    EXPECT_EQ(store->history().sessions.size(), 1u);
    EXPECT_EQ(section()["lifetime"], 5);
    // Other keys of the section stay as they were.
    data.sections[{u"p1"_qs, TasbihStore::kSection}]["note"] = "kept";
    tap(1);
    test::settle();
    EXPECT_EQ(section()["note"], "kept");
    EXPECT_EQ(section()["lifetime"], 6);
}

TEST_F(TasbihStoreTest, ASwitchSavesForThePreviousProfileAndTheLastEntryComesBack)
{
    test::Gate gate;
    data.hold = &gate;
    const TasbihCustomDhikr mine = store->addCustom(u"mine"_qs, 7).value();
    tap(2); // queued behind the held write
    // The switch comes while p1's changes are still unsaved. They must land in p1 even though the
    // store already belongs to p2, and p2's load waits until the held write is through.
    data.switchTo(u"p2"_qs);
    EXPECT_FALSE(store->loaded());
    data.hold = nullptr;
    gate.open();
    test::settle();
    EXPECT_TRUE(store->loaded());
    EXPECT_EQ(store->current().key(), u"free");
    const Json first = data.stored(u"p1"_qs, TasbihStore::kSection);
    EXPECT_EQ(first["last"], mine.id.toStdString());
    EXPECT_EQ(first["history"]["sessions"][0]["t"], 2);
    EXPECT_TRUE(first["history"]["sessions"][0].contains("e")) << "the switch closed the session";

    data.switchTo(u"p1"_qs);
    test::settle();
    EXPECT_EQ(store->current().key(), mine.id);
    // The store held p2's state in between, so this 2 was read back from p1's section.
    EXPECT_EQ(store->state().count, 2);
    store->deleteCustom(mine);
    EXPECT_EQ(store->current().key(), u"free");
    test::settle();
    // A "last" naming a deleted dhikr opens on free counting.
    data.sections[{u"p1"_qs, TasbihStore::kSection}]["last"] = mine.id.toStdString();
    data.applyAccount(TasbihStore::kSection, data.stored(u"p1"_qs, TasbihStore::kSection));
    test::settle();
    EXPECT_EQ(store->current().key(), u"free");
}

TEST_F(TasbihStoreTest, ClosingSavesTheEndedSession)
{
    tap(4);
    // This first save holds the session still open, so the "e" checked below can only come from
    // dispose.
    test::settle();
    store->dispose();
    test::settle();
    EXPECT_TRUE(section()["history"]["sessions"][0].contains("e"));
    EXPECT_EQ(section()["history"]["sessions"][0]["t"], 4);
}

} // namespace
} // namespace zorva
