/*
 * Checks the reveal controller against fake profile data, and the session controller against a
 * real session store in a temporary folder, both with the fake reader. Tests set the fakes' public
 * fields to put a page in a given state, call the controller, then read the result back from the
 * fakes, the stored section or the take files. Periods and session lengths are not waited for:
 * tick() is called directly and the fake clock is moved by hand.
 */
#include "features/tasmee/tasmee_controller.h"
#include "features/tasmee/tasmee_fakes_test.h"
#include "features/tasmee/tasmee_session_controller.h"
#include "features/tasmee/tasmee_store.h"

#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"

#include "support/fake_clock.h"
#include "support/fake_tool_data.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using mushafcore::WordRef;

// Works on one active profile, p1. store() replaces its whole tasmee section in memory without
// going through TasmeeStore, so a test can plant values that the setters would not write.
class TasmeeControllerTest : public ::testing::Test {
protected:
    void SetUp() override { data.active = u"p1"_qs; }
    void store(const Json& section) { data.sections[{u"p1"_qs, TasmeeStore::kSection}] = section; }

    test::FakeToolData data;
    test::FakeTasmeeReader reader;
};

TEST_F(TasmeeControllerTest, StoredSettingsReadWithinBoundsAndWritesKeepTheOtherKeys)
{
    struct Case {
        Json stored;
        int page;
        int seconds;
        bool autoNext;
        int controllerSeconds;
    };
    // The store clamps the page when reading (0 gives 1, 9999 gives 604) but returns the seconds
    // as they are, so 0 and -4 come through and the controller raises them to 1. Values of the
    // wrong type, such as "3" for the seconds, count as absent and give the defaults.
    const Case cases[] = {
        {Json::object(), 1, 5, true, 5},
        {Json::parse(R"({"page": 0, "timerSeconds": 8, "autoNextPage": false})"), 1, 8, false, 8},
        {Json::parse(R"({"page": 9999, "timerSeconds": 0})"), 604, 0, true, 1},
        {Json::parse(R"({"page": 77, "timerSeconds": -4})"), 77, -4, true, 1},
        {Json::parse(R"({"page": "12", "timerSeconds": "3", "autoNextPage": "no"})"), 1, 5, true, 5},
    };
    for (const Case& c : cases) {
        store(c.stored);
        EXPECT_EQ(test::wait(TasmeeStore::pageRead(data)), c.page) << c.stored.dump();
        EXPECT_EQ(test::wait(TasmeeStore::timerSeconds(data)), c.seconds) << c.stored.dump();
        EXPECT_EQ(test::wait(TasmeeStore::autoNextPage(data)), c.autoNext) << c.stored.dump();
        TasmeeController controller(reader, data);
        test::wait(controller.init());
        EXPECT_EQ(controller.intervalSeconds(), c.controllerSeconds) << c.stored.dump();
        controller.startTimer();
        // A stored interval under a second never makes a timer that spins.
        EXPECT_EQ(controller.timerIntervalMs(), c.controllerSeconds * 1000) << c.stored.dump();
    }

    // Page 700 is clamped on writing too and lands as 604. The key "other", which the store does
    // not know, and the seconds must survive both writes, so each setter has to merge into the
    // section and not replace it.
    store(Json::parse(R"({"other": 1, "timerSeconds": 8})"));
    test::wait(TasmeeStore::recordPage(data, 700));
    test::wait(TasmeeStore::setAutoNextPage(data, false));
    EXPECT_EQ(data.stored(u"p1"_qs, TasmeeStore::kSection),
              Json::parse(R"({"other": 1, "timerSeconds": 8, "page": 604, "autoNextPage": false})"));

    // Without an active profile: the defaults, and nothing written.
    data.active.reset();
    // The number of updates is compared, not the content, so a write that changed nothing would
    // also be noticed.
    const int updates = data.updates;
    EXPECT_EQ(test::wait(TasmeeStore::pageRead(data)), 1);
    EXPECT_EQ(test::wait(TasmeeStore::timerSeconds(data)), 5);
    test::wait(TasmeeStore::recordPage(data, 3));
    EXPECT_EQ(data.updates, updates);
}

TEST_F(TasmeeControllerTest, PageMovesStayInsideTheMushaf)
{
    struct Case {
        int from;
        int delta;
        int to;
        int turns;
    };
    // At both ends of the mushaf the clamped target equals the current page, so no turn is
    // expected.
    const Case cases[] = {{1, -1, 1, 0}, {604, 1, 604, 0}, {50, 1, 51, 1}, {50, -1, 49, 1}};
    for (const Case& c : cases) {
        reader.page = c.from;
        // Starts above zero so that the reset done by a turn can be seen.
        reader.revealed = 2;
        // The fake's turnTo() emits revealTick even for the page it is on, so a count of 0 shows
        // that gotoPage() never called it.
        QSignalSpy ticks(&reader, &TasmeeReader::revealTick);
        TasmeeController controller(reader, data);
        controller.gotoPage(c.delta);
        EXPECT_EQ(reader.page, c.to) << c.from << " by " << c.delta;
        EXPECT_EQ(ticks.count(), c.turns) << c.from << " by " << c.delta;
        if (c.turns) {
            EXPECT_EQ(reader.revealed, 0);
        }
    }
}

TEST_F(TasmeeControllerTest, TicksRevealThenTurnOrStop)
{
    // Page 12 has two ayahs, so two ticks reveal them and the third finds the page full. Pages not
    // listed here, such as 300 below, have no ayahs.
    reader.ayahs = {{12, 2}, {13, 4}, {604, 1}};
    reader.page = 12;
    TasmeeController controller(reader, data);
    controller.startTimer();
    controller.tick();
    controller.tick();
    EXPECT_EQ(reader.revealed, 2);
    // Fully shown: the next tick turns the page, hidden, and the timer goes on.
    controller.tick();
    EXPECT_EQ(reader.page, 13);
    EXPECT_EQ(reader.revealed, 0);
    EXPECT_TRUE(controller.timerRunning());
    controller.tick();
    EXPECT_EQ(reader.revealed, 1);

    test::wait(controller.setAutoNextPage(false));
    // Page 13 stands at one of four ayahs here. Showing all of them at once brings the next tick
    // straight to the choice between turning and stopping.
    controller.revealAll();
    controller.tick();
    EXPECT_EQ(reader.page, 13);
    EXPECT_FALSE(controller.timerRunning());

    // The last page stops even with the move on.
    test::wait(controller.setAutoNextPage(true));
    // Set on the fake directly, past gotoPage(), to reach the last page with its single ayah
    // already shown.
    reader.page = 604;
    reader.revealed = 1;
    controller.startTimer();
    controller.tick();
    EXPECT_EQ(reader.page, 604);
    EXPECT_FALSE(controller.timerRunning());

    // A page without ayahs is never all shown: ticks do nothing and the timer runs on.
    reader.page = 300;
    reader.revealed = 0;
    controller.startTimer();
    controller.tick();
    controller.tick();
    EXPECT_EQ(reader.page, 300);
    EXPECT_TRUE(controller.timerRunning());

    // A new interval restarts a running timer with its own period.
    test::wait(controller.setIntervalSeconds(3));
    EXPECT_EQ(controller.timerIntervalMs(), 3000);
    EXPECT_EQ(data.stored(u"p1"_qs, TasmeeStore::kSection).value("timerSeconds", 0), 3);
    controller.toggleTimer();
    EXPECT_FALSE(controller.timerRunning());
}

TEST_F(TasmeeControllerTest, ADisposeWhileLoadingLeavesTheControllerAsItWas)
{
    store(Json::parse(R"({"timerSeconds": 10, "autoNextPage": false})"));
    // Holds init() at its read of the settings, so that dispose() falls between the start of
    // loading and the arrival of the values.
    test::Gate gate;
    data.holdReads = &gate;
    TasmeeController controller(reader, data);
    QSignalSpy changes(&controller, &Observable::changed);
    QCoro::Task<> loading = controller.init();
    controller.dispose();
    data.holdReads = nullptr;
    gate.open();
    test::wait(std::move(loading));
    // The stored 10 and false must not show: the defaults, 5 and true, stay, and no change is
    // announced, neither by dispose() nor by the resumed init().
    EXPECT_EQ(controller.intervalSeconds(), 5);
    EXPECT_TRUE(controller.autoNextPage());
    EXPECT_EQ(changes.count(), 0);
    controller.tick();
    EXPECT_EQ(reader.revealed, 0);
}

// The session controller over real profiles, with the fake reader and recorder.
class TasmeeSessionControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::wait(profiles.load(&profileStore));
        // Pages 50 and 51 together make 200 words, which keeps the expected scores easy to work
        // out. Page 52 is listed with none, for the score of a session without words.
        reader.words = {{50, 120}, {51, 80}, {52, 0}};
        reader.ayahs = {{50, 7}, {51, 6}};
        // Just these two words have a spelling; a mark on another word is saved with an empty
        // text.
        reader.spellings.insert(WordRef{2, 255, 1}, u"first"_qs);
        reader.spellings.insert(WordRef{2, 255, 2}, u"second"_qs);
    }
    // Runs after the sessions local to a test are gone but before the fixture's members are, so
    // work a session left behind can still use the store and the callbacks.
    void TearDown() override { test::drain(); }

    // With withRecorder false, makeRecorder stays empty and micRefused has no effect. The
    // callbacks capture the fixture and write to its fields.
    TasmeeSessionController::Services services(bool withRecorder = true, bool micRefused = false)
    {
        TasmeeSessionController::Services s;
        s.clock = &clock;
        s.markMistake = [this](WordRef word) -> QCoro::Task<> {
            mistakes.push_back(word);
            co_return;
        };
        if (withRecorder) {
            s.makeRecorder = [this, micRefused](QString id, TasmeeSessionStore store) {
                auto recorder = std::make_unique<test::FakeTasmeeRecorder>(id, store, micRefused);
                lastRecorder = recorder.get();
                return std::unique_ptr<TasmeeRecorder>(std::move(recorder));
            };
        }
        s.savedOnRelease = [this](bool saved) { savedOnRelease = saved; };
        return s;
    }
    // Lists what is really on disk, sorted by name, so a test can compare the files with the takes
    // the session reports.
    QStringList takeFiles() const
    {
        return QDir(*store.ensureAudioDir()).entryList(QDir::Files, QDir::Name);
    }

    // The order of these members matters: the profile store is built from dir and clock, the
    // manager from clock, and the session store from the manager.
    test::TempDir dir;
    test::FakeClock clock{QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC)};
    ProfileStore profileStore{dir.path(), clock};
    ProfileManager profiles{clock};
    TasmeeSessionStore store{profiles};
    test::FakeTasmeeReader reader;
    std::vector<WordRef> mistakes;
    test::FakeTasmeeRecorder* lastRecorder = nullptr;
    // Empty until the callback has run, which tells a save not yet finished from one that failed.
    std::optional<bool> savedOnRelease;
};

TEST_F(TasmeeSessionControllerTest, PagesCountOnceAndASecondClickUnmarks)
{
    TasmeeSessionController session(reader, store, services());
    test::wait(session.start(50));
    ASSERT_TRUE(session.running());
    EXPECT_EQ(session.recorderState(), TasmeeRecorderState::recording);
    // Page 50 was counted by start(), so adding it again changes nothing, and page 0 is not a
    // page. What remains is 120 + 80 = 200 words.
    session.addPage(51);
    session.addPage(50);
    session.addPage(0);
    EXPECT_EQ(session.pages(), (std::vector<int>{50, 51}));
    EXPECT_EQ(session.words(), 200);
    EXPECT_EQ(session.score(), 100);

    reader.click(WordRef{2, 255, 1});
    EXPECT_EQ(session.markCount(), 1);
    EXPECT_EQ(session.score(), 100); // 199 of 200 is 99.5, rounded up
    reader.click(WordRef{2, 255, 2});
    // Two marks leave 198 of 200 words, exactly 99 percent.
    EXPECT_EQ(session.score(), 99);
    EXPECT_TRUE(reader.marked.contains(WordRef{2, 255, 2}));
    reader.click(WordRef{2, 255, 2});
    EXPECT_EQ(session.markCount(), 1);
    EXPECT_FALSE(reader.marked.contains(WordRef{2, 255, 2}));

    // A second start changes nothing; a page that cannot be laid out counts nothing.
    const QString id = *session.sessionId();
    test::wait(session.start(7));
    EXPECT_EQ(*session.sessionId(), id);
    // The fake throws when asked for the words of page 53. The session must absorb that and keep
    // its total of 200.
    reader.unlaidPages = {53};
    session.addPage(53);
    EXPECT_EQ(session.words(), 200);
}

TEST_F(TasmeeSessionControllerTest, APageLaidOutAfterTheSessionReachedItCountsItsWords)
{
    // The reader has not laid page 50 out yet when the session starts on it.
    reader.words[50] = 0;
    TasmeeSessionController session(reader, store, services(false));
    test::wait(session.start(50));
    session.addPage(51);
    EXPECT_EQ(session.words(), 80);
    // No page is added after this. The total rises from 80 to 200 because the session asks the
    // reader again and does not keep the count it got when it reached the page.
    reader.words[50] = 120;
    EXPECT_EQ(session.words(), 200);
    EXPECT_EQ(session.score(), 100) << "a clean session, not one of no words";
    const std::optional<TasmeeSession> saved = test::wait(session.finish(QString()));
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->words, 200);
    EXPECT_EQ(saved->score(), 100);
}

TEST_F(TasmeeSessionControllerTest, FinishingBeforeTheReaderLaidThePageOutWaitsForItsLayout)
{
    reader.words[50] = 0;
    // The 120 words appear only once layOut(50) has been awaited, so a saved total of 120 proves
    // that finish() waited for the layout before counting.
    reader.wordsOnceLaidOut[50] = 120;
    TasmeeSessionController session(reader, store, services(false));
    test::wait(session.start(50));
    EXPECT_EQ(session.words(), 0) << "not laid out yet";
    const std::optional<TasmeeSession> saved = test::wait(session.finish(QString()));
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->words, 120);
    EXPECT_EQ(saved->score(), 100) << "a clean session, not one of no words";
}

TEST_F(TasmeeSessionControllerTest, FinishingSavesTheSessionThenTheMistakesInMarkingOrder)
{
    TasmeeSessionController session(reader, store, services());
    test::wait(session.start(50));
    const QString id = *session.sessionId();
    // The second word is marked before the first on purpose: a result sorted by position in the
    // text would fail the checks below.
    const WordRef marked[] = {{2, 255, 2}, {2, 255, 1}, {3, 7, 4}};
    for (const WordRef& word : marked)
        reader.click(word);
    clock.advance(std::chrono::minutes(4));
    // The first take still records: finishing stops it and keeps it.
    const std::optional<TasmeeSession> saved = test::wait(session.finish(u"   "_qs));
    ASSERT_TRUE(saved.has_value());
    EXPECT_FALSE(session.running());
    // The reader must be given back clean, without the session's click handler or its marked
    // words.
    EXPECT_FALSE(static_cast<bool>(reader.tap));
    EXPECT_TRUE(reader.marked.isEmpty());

    const std::vector<TasmeeSession> listed = test::wait(store.list());
    ASSERT_EQ(listed.size(), 1u);
    const TasmeeSession& stored = listed[0];
    EXPECT_EQ(stored.id, id);
    // Four minutes are 240,000 milliseconds, and the clock has not moved since finish(), so the
    // start lies exactly that far before now.
    EXPECT_EQ(stored.from, clock.now().toMSecsSinceEpoch() - 240'000);
    EXPECT_EQ(stored.to, clock.now().toMSecsSinceEpoch());
    EXPECT_EQ(stored.pages, std::vector<int>{50});
    EXPECT_EQ(stored.words, 120);
    EXPECT_EQ(stored.note, u"");
    ASSERT_EQ(stored.marks.size(), 3u);
    EXPECT_EQ(stored.marks[0], (TasmeeMarkedWord{2, 255, 2, u"second"_qs}));
    EXPECT_EQ(stored.marks[2], (TasmeeMarkedWord{3, 7, 4, u""_qs}));
    ASSERT_EQ(stored.takes.size(), 1u);
    // The fake numbers takes from 0 and puts the session id in front.
    EXPECT_EQ(stored.takes[0].file, id + u"_0.m4a"_qs);
    EXPECT_EQ(takeFiles(), QStringList{id + u"_0.m4a"_qs});
    EXPECT_EQ(mistakes, (std::vector<WordRef>(std::begin(marked), std::end(marked))));

    // No session: nothing to finish.
    EXPECT_FALSE(test::wait(session.finish(u"x"_qs)).has_value());
}

TEST_F(TasmeeSessionControllerTest, CancellingDeletesTheTakesAndKeepsNothing)
{
    TasmeeSessionController session(reader, store, services());
    test::wait(session.start(50));
    // start() already began the first take, so stopping it and recording once more gives two takes
    // and two files.
    test::wait(session.stopTake());
    test::wait(session.startTake());
    test::wait(session.stopTake());
    EXPECT_EQ(session.takes().size(), 2u);
    EXPECT_EQ(takeFiles().size(), 2);
    reader.click(WordRef{2, 255, 1});
    test::wait(session.cancel());
    EXPECT_FALSE(session.running());
    EXPECT_TRUE(takeFiles().isEmpty());
    EXPECT_TRUE(test::wait(store.list()).empty());
    // Mistakes are handed on when a session is saved, not at the click, so a cancelled session
    // leaves none.
    EXPECT_TRUE(mistakes.empty());
    EXPECT_TRUE(reader.marked.isEmpty());
}

TEST_F(TasmeeSessionControllerTest, ASessionLeftRunningWhenTheMushafClosesIsSaved)
{
    auto session = std::make_unique<TasmeeSessionController>(reader, store, services());
    test::wait(session->start(51));
    reader.click(WordRef{2, 255, 1});
    const QString id = *session->sessionId();
    // Destroying the controller clears the reader at once, while the save goes on without it and
    // reports through savedOnRelease. The checks on the reader therefore need no wait, but those
    // on the store do.
    session.reset();
    EXPECT_FALSE(static_cast<bool>(reader.tap));
    EXPECT_TRUE(reader.marked.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([this] { return savedOnRelease.has_value(); }, 60000));
    EXPECT_TRUE(*savedOnRelease);
    const std::vector<TasmeeSession> listed = test::wait(store.list());
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].id, id);
    EXPECT_EQ(listed[0].marks.size(), 1u);
    // The take was still recording at the release and must be kept with the session.
    EXPECT_EQ(listed[0].takes.size(), 1u);
    EXPECT_EQ(mistakes.size(), 1u);
}

TEST_F(TasmeeSessionControllerTest, WithoutAMicrophoneTheSessionRunsUnrecorded)
{
    // The first pass has a recorder whose microphone is refused, the second has no recorder at
    // all. Both must look the same to the user of the session.
    for (const bool withRecorder : {true, false}) {
        TasmeeSessionController session(reader, store, services(withRecorder, true));
        test::wait(session.start(52));
        EXPECT_TRUE(session.micUnavailable()) << withRecorder;
        EXPECT_TRUE(session.takes().empty()) << withRecorder;
        // Page 52 has no words, and a session of no words scores 0, not 100.
        EXPECT_EQ(session.score(), 0) << withRecorder;
        const std::optional<TasmeeSession> saved = test::wait(session.finish(u" fine "_qs));
        ASSERT_TRUE(saved.has_value());
        EXPECT_EQ(saved->note, u"fine");
        EXPECT_TRUE(saved->takes.empty());
        // Gives the second session a later start than the first; both must be in the list at the
        // end.
        clock.advance(std::chrono::seconds(1));
    }
    EXPECT_EQ(test::wait(store.list()).size(), 2u);
}

} // namespace
} // namespace zorva
