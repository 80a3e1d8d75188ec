// The recitation controller on the scripted fake player, with a manual player
// clock and a manual controller clock that the tests move together.

#include "tests/recitation_ctrl_fixture.h"

namespace mushafcore {

namespace {

// --- surah listening

TEST_F(AudioCtrlTest, EndActionsNextRepeatAndStop)
{
    struct Case {
        SurahEndAction action;
        int surahAfter;
        bool playingAfter;
        ProcessingState stateAfter;
    };
    const Case cases[] = {
        {SurahEndAction::next, 3, true, ProcessingState::ready},
        {SurahEndAction::repeat, 2, true, ProcessingState::ready},
        {SurahEndAction::stop, 2, false, ProcessingState::ready},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toName(c.action).toStdString());
        installSurah(2, 5s);
        installSurah(3, 5s);
        ctrl.setSurahEndAction(c.action);
        run(ctrl.listenToSurah(2));
        // Runs 200 ms past the 5 s surah, so whatever the end action opened has played for about
        // 0.2 s. That is why the position check below allows up to 300 ms.
        advance(5200ms);
        EXPECT_EQ(ctrl.listeningSurahNumber(), c.surahAfter);
        EXPECT_EQ(ctrl.state().playing.get(), c.playingAfter);
        EXPECT_EQ(player.processingState(), c.stateAfter);
        // Whatever followed starts from its beginning (or, stopped, waits there).
        EXPECT_LT(player.position(), 300ms);
        // The chosen action is stored by its name, not by its number, so renaming an enumerator's
        // text would orphan the stored setting.
        EXPECT_EQ(box.values.value(QStringLiteral("SURAH_END_ACTION")).get<std::string>(), toName(c.action).toStdString());
        run(ctrl.stopListening());
        advance(1500ms); // past the duplicate guard of the previous case
    }
}

// The pause arrives while nothing is ready to be paused yet. It must be remembered through the
// load, for a repeat as well as for the next surah.
TEST_F(AudioCtrlTest, APauseWhileTheEndActionOpensWhatFollowsHolds)
{
    for (const SurahEndAction action : {SurahEndAction::repeat, SurahEndAction::next}) {
        SCOPED_TRACE(toName(action).toStdString());
        installSurah(2, 5s);
        installSurah(3, 5s);
        ctrl.setSurahEndAction(action);
        run(ctrl.listenToSurah(2));
        // What follows the end takes a second to open.
        const QUrl following = installSurah(action == SurahEndAction::repeat ? 2 : 3, 5s);
        // Scripted after surah 2 has begun playing: for a repeat, what follows is that same surah,
        // and an earlier script would delay the first open as well.
        player.script(following, FakeMedia{5s, 1s});
        // 100 ms past the end, with a 1 s open under way, puts the pause below firmly inside the
        // loading state. The controller already counts as playing here, as the two assertions
        // confirm.
        advance(5100ms);
        ASSERT_EQ(player.processingState(), ProcessingState::loading);
        ASSERT_TRUE(ctrl.state().playing.get());
        run(ctrl.pausePlayer());
        // The open finishes about 0.9 s into this wait, so a forgotten pause would have about 0.6
        // s to show itself as a playing player and a position beyond 300 ms.
        advance(1500ms);
        EXPECT_EQ(player.processingState(), ProcessingState::ready);
        EXPECT_FALSE(player.playing());
        EXPECT_FALSE(ctrl.state().playing.get());
        EXPECT_LT(player.position(), 300ms);
        run(ctrl.stopListening());
        advance(1500ms); // past the duplicate guard of the previous case
    }
}

TEST_F(AudioCtrlTest, NextOnTheLastPlayableSurahLeavesThePlayerPaused)
{
    installSurah(114, 2s);
    run(ctrl.listenToSurah(120)); // clamped to 114
    EXPECT_EQ(ctrl.listeningSurahNumber(), 114);
    // Goes 200 ms past the end of the 2 s surah. There is no surah after 114, so the number has to
    // stay and both the controller's and the player's playing flags have to drop.
    advance(2200ms);
    EXPECT_EQ(ctrl.listeningSurahNumber(), 114);
    EXPECT_FALSE(ctrl.state().playing.get());
    EXPECT_FALSE(player.playing());
}

TEST_F(AudioCtrlTest, TwoCompletionsWithinOneSecondLeadToOneEndAction)
{
    // Surahs shorter than the guard: the second surah's end comes 0.4 s after the
    // first's and is taken for the same end.
    for (int surah = 1; surah <= 4; ++surah)
        installSurah(surah, 400ms);
    ctrl.setSurahEndAction(SurahEndAction::next);
    run(ctrl.listenToSurah(1));
    // Covers both ends, at about 0.4 s and 0.8 s. Surahs 3 and 4 are installed so that a second
    // end action would have something to open and would show as a number above 2.
    advance(1000ms);
    EXPECT_EQ(ctrl.listeningSurahNumber(), 2);
    // The ignored end leaves the player where it finished: completed, with nothing opened after
    // it.
    EXPECT_EQ(player.processingState(), ProcessingState::completed);
}

TEST_F(AudioCtrlTest, PositionIsSavedAtMostEveryThreeSecondsUnlessItJumps)
{
    installSurah(5, 120s);
    run(ctrl.listenToSurah(5));
    // Moves in 100 ms steps so that the position is reported many times a second, which gives the
    // three-second limit something to hold back.
    advance(10s, 100ms);
    EXPECT_EQ(ctrl.state().lastPositionSeconds.get(), 10);
    const QList<int> saved = box.intWrites(QStringLiteral("LAST_POSITION"));
    // The state follows the position to 10 s, but the last write was at 9 s and the next is not
    // due before 12 s.
    EXPECT_EQ(saved, (QList<int>{0, 3, 6, 9}));
    // A jump from 10 s to 60 s is written at once, without waiting for the three seconds to pass.
    player.seek(60s);
    settle();
    EXPECT_EQ(box.intWrites(QStringLiteral("LAST_POSITION")).last(), 60);
    EXPECT_EQ(box.values.value(QStringLiteral("LAST_SURAH")).get<int>(), 5);
    // The stored index counts from zero, so surah 5 is index 4, while LAST_SURAH holds the surah
    // number itself.
    EXPECT_EQ(box.values.value(QStringLiteral("SELECTED_SURAH_INDEX")).get<int>(), 4);
}

// --- nothing to play

TEST_F(AudioCtrlTest, ARecitationNeitherInstalledNorStreamedSaysSoOnlyWhenAskedFor)
{
    // No stream source at all: the surah and the ayah asked for cannot play.
    run(ctrl.listenToSurah(7));
    EXPECT_FALSE(player.playing());
    // Comparing the whole list checks the count too: a second notice for the same request would
    // fail here. Clearing the list between requests keeps each check to its own request.
    EXPECT_EQ(notices, QList<ReciterStreamNotice>{ReciterStreamNotice::unavailable});
    notices.clear();
    run(ctrl.playAyah(1, true));
    EXPECT_EQ(notices, QList<ReciterStreamNotice>{ReciterStreamNotice::unavailable});
    notices.clear();
    // An unreachable stream says that instead, once.
    ReciterStreams::instance().setSource(&stream);
    // The source is now set but offline, which separates this case from the one above where there
    // was no source to ask.
    stream.online = false;
    run(ctrl.listenToSurah(7));
    EXPECT_EQ(notices, QList<ReciterStreamNotice>{ReciterStreamNotice::offline});
    ReciterStreams::instance().setSource(nullptr);
}

// --- stream recovery

TEST_F(AudioCtrlTest, ADroppedStreamIsReconnectedAfterTwoFourAndEightSecondsThenLost)
{
    ReciterStreams::instance().setSource(&stream);
    const QUrl url = streamUrl(7);
    player.script(url, FakeMedia{300s});
    run(ctrl.listenToSurah(7));
    advance(10s, 100ms);
    ASSERT_TRUE(player.playing());

    // Collects the time from the drop to each loading state, so the entries are cumulative: about
    // 2 s, 6 s and 14 s for delays of 2, 4 and 8 s.
    QList<Micros> reopenedAfter;
    const Micros droppedAt = ctrlClock.now();
    QObject::connect(&player, &MediaBackend::processingStateChanged, &player, [&](ProcessingState state) {
        if (state == ProcessingState::loading)
            reopenedAfter.append(ctrlClock.now() - droppedAt);
    });
    // The refusal is scripted before the drop so that every reopen of this address fails. The
    // stream playing now is unaffected until failNow breaks it.
    player.script(url, FakeMedia{300s, {}, QStringLiteral("connection refused")});
    player.failNow(QStringLiteral("connection reset"));
    settle();
    EXPECT_EQ(ctrl.state().surahStreamHealth.get(), SurahStreamHealth::reconnecting);
    // Outlasts the 14 s that the three delays add up to, leaving about 6 s in which a fourth
    // attempt would be counted.
    advance(20s, 100ms);

    ASSERT_EQ(reopenedAfter.size(), 3);
    // Each reconnect waits its delay after the previous failure: 2 s, then 4, then 8.
    EXPECT_NEAR(double(reopenedAfter[0].count()) / 1e6, 2.0, 0.15);
    // Subtracting the previous entry turns the cumulative times back into single delays, for
    // example 6 s less 2 s is 4 s.
    EXPECT_NEAR(double((reopenedAfter[1] - reopenedAfter[0]).count()) / 1e6, 4.0, 0.15);
    EXPECT_NEAR(double((reopenedAfter[2] - reopenedAfter[1]).count()) / 1e6, 8.0, 0.15);
    EXPECT_EQ(ctrl.state().surahStreamHealth.get(), SurahStreamHealth::lost);
    EXPECT_FALSE(ctrl.state().playing.get());
    // The listener hears of the loss once, after the last attempt, and not at each failed
    // reconnect.
    EXPECT_EQ(notices, (QList<ReciterStreamNotice>{ReciterStreamNotice::connectionLost}));
}

// The address keeps its working script here, so the first reconnect succeeds and the recovery has
// to stay silent.
TEST_F(AudioCtrlTest, AReconnectedStreamResumesAtTheLastGoodPosition)
{
    ReciterStreams::instance().setSource(&stream);
    const QUrl url = streamUrl(7);
    player.script(url, FakeMedia{300s});
    run(ctrl.listenToSurah(7));
    advance(30s, 250ms);
    player.failNow(QStringLiteral("connection reset"));
    // The first reconnect comes 2 s after the drop, which leaves about 0.5 s of playing.
    advance(2500ms, 100ms);
    EXPECT_EQ(ctrl.state().surahStreamHealth.get(), SurahStreamHealth::ok);
    EXPECT_TRUE(player.playing());
    // The drop was at about 30 s and roughly half a second has played since. A stream restarted
    // from its beginning would still be below 1 s.
    EXPECT_GE(player.position(), 29s);
    EXPECT_LT(player.position(), 32s);
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(AudioCtrlTest, ADropWhileThePlayerIsPausedIsLeftAlone)
{
    ReciterStreams::instance().setSource(&stream);
    const QUrl url = streamUrl(7);
    player.script(url, FakeMedia{300s});
    run(ctrl.listenToSurah(7));
    advance(3s, 100ms);
    run(ctrl.pausePlayer());
    player.failNow(QStringLiteral("connection reset"));
    // Longer than the 14 s that all three reconnect delays take together, so recovery started by
    // mistake would have reached its end and raised a notice by now.
    advance(20s, 250ms);
    EXPECT_EQ(ctrl.state().surahStreamHealth.get(), SurahStreamHealth::ok);
    EXPECT_TRUE(notices.isEmpty());
}

// --- the alert hold

TEST_F(AudioCtrlTest, HoldResumeAndKeepPaused)
{
    // What happens between the hold and its resume. Each case but the first must cancel the
    // resume.
    enum class Meanwhile { nothing, listenerPlays, otherSurah, otherReciter, keptPausedFirst };
    struct Case {
        const char* what;
        Meanwhile meanwhile;
        bool resumes;
    };
    const Case cases[] = {
        {"unchanged: resumes", Meanwhile::nothing, true},
        {"the listener pressed play: left to the listener", Meanwhile::listenerPlays, false},
        {"another surah chosen: not resumed", Meanwhile::otherSurah, false},
        {"another reciter chosen: not resumed", Meanwhile::otherReciter, false},
        {"kept paused first: resume does nothing", Meanwhile::keptPausedFirst, false},
    };
    installSurah(9, 300s);
    installSurah(10, 300s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The reciter case leaves reciter 1 selected, so each pass puts reciter 0 back before it
        // starts listening.
        run(ctrl.selectSurahReciter(0));
        run(ctrl.listenToSurah(9));
        advance(5s, 100ms);
        const std::shared_ptr<RecitationHold> hold = run(ctrl.holdForAlert());
        ASSERT_TRUE(hold);
        EXPECT_FALSE(player.playing());
        switch (c.meanwhile) {
        case Meanwhile::nothing:
            break;
        case Meanwhile::listenerPlays:
            // Plays and then pauses again, so the player is silent when the hold resumes. If it
            // were left playing, the check below could not tell the listener's play from the
            // hold's. The next case pauses for the same reason.
            run(ctrl.resumeSurah());
            run(ctrl.pausePlayer());
            break;
        case Meanwhile::otherSurah:
            run(ctrl.listenToSurah(10));
            run(ctrl.pausePlayer());
            break;
        case Meanwhile::otherReciter:
            run(ctrl.selectSurahReciter(1));
            break;
        case Meanwhile::keptPausedFirst:
            // Keeping the pause uses up the hold, so the resume called on the same object
            // afterwards has no effect.
            run(hold->keepPaused());
            break;
        }
        const Micros before = player.position();
        run(hold->resume());
        advance(1s, 100ms);
        EXPECT_EQ(player.playing(), c.resumes);
        if (c.resumes) {
            EXPECT_EQ(ctrl.listeningSurahNumber(), 9);
            // Resuming continues from the held position; reopening surah 9 from its start would
            // fall behind the 5 s already heard.
            EXPECT_GE(player.position(), before);
        }
        run(ctrl.stopListening());
    }
}

// An empty pointer means there was nothing to hold, so a caller has to test the result before it
// uses it.
TEST_F(AudioCtrlTest, NothingPlayingGivesNoHold)
{
    EXPECT_FALSE(run(ctrl.holdForAlert()));
}

// --- reciters

TEST_F(AudioCtrlTest, SelectingTheSelectedReciterStoresNothing)
{
    // Reselecting the current index is a no-op for both reciters: not even the same value is
    // written again.
    run(ctrl.selectAyahReciter(ctrl.state().ayahReaderIndex.get()));
    run(ctrl.selectSurahReciter(ctrl.state().surahReaderIndex.get()));
    EXPECT_TRUE(box.writes.isEmpty());
    // Attached after the two no-op selections, so the count of 2 below belongs to the real changes
    // alone, one for each reciter.
    QSignalSpy rebuilt(&ctrl, &AudioCtrl::rebuildRequested);
    run(ctrl.selectAyahReciter(4));
    run(ctrl.selectSurahReciter(3));
    EXPECT_EQ(box.values.value(QStringLiteral("AYAH_READER_INDEX")).get<int>(), 4);
    // The ayah reciter is stored twice, as an index and as its path name, and the two must name
    // the same reciter.
    EXPECT_EQ(box.values.value(QStringLiteral("AYAH_AUDIO_PLAYER_SOUND")).get<std::string>(),
              ReadersConstants::activeAyah().at(4).readerNamePath.toStdString());
    EXPECT_EQ(box.values.value(QStringLiteral("SURAH_READER_INDEX")).get<int>(), 3);
    EXPECT_EQ(rebuilt.count(), 2);
}

TEST_F(AudioCtrlTest, AFailedReconnectingSourceChangeRaisesNoNotice)
{
    ReciterStreams::instance().setSource(&stream);
    player.script(streamUrl(1), FakeMedia{10s, {}, QStringLiteral("refused")});
    // The second argument marks the change as part of a reconnect. The failure is still returned,
    // but the notice is left to the recovery, which may yet succeed on a later attempt.
    EXPECT_FALSE(run(ctrl.changeAudioSource(std::nullopt, true)));
    EXPECT_TRUE(notices.isEmpty());
    // The same failure on an ordinary change does reach the listener, which shows that the silence
    // above comes from the flag.
    EXPECT_FALSE(run(ctrl.changeAudioSource()));
    EXPECT_EQ(notices, (QList<ReciterStreamNotice>{ReciterStreamNotice::connectionLost}));
}

// --- repeat modes

TEST_F(AudioCtrlTest, RepeatModesExcludeOneAnother)
{
    SurahState& s = ctrl.state();
    // Writes the state directly, because the controller's own calls switch modes off as they start
    // others and could not leave all four armed at once.
    auto armAll = [&] {
        s.ayahRepeatCount.set(2);
        s.surahRepeatCount.set(3);
        s.rangeSurah.set(2);
        s.rangeStartAyah.set(1);
        s.rangeEndAyah.set(3);
        s.rangeRounds.set(2);
        s.repeatPage.set(4);
        s.pageRounds.set(2);
    };
    struct Case {
        const char* what;
        std::function<void()> act;
        bool ayah, surah, range, page; // still armed afterwards
    };
    // Starting a range or page repeat clears the other three modes. Cycling the ayah or surah
    // repeat on clears page repeat alone. Cycling one off, or clearing one, leaves the others as
    // they were. The counts are preset to 0 or -1 so that one cycle step lands on 2 or 0.
    const Case cases[] = {
        {"range repeat started", [&] { run(ctrl.startAdvancedRangeRepeat(2, 2, 4, 3)); }, false, false, true, false},
        {"page repeat started", [&] { run(ctrl.startPageRepeat(2, 5, false)); }, false, false, false, true},
        {"ayah repeat cycled on", [&] { s.ayahRepeatCount.set(0); run(ctrl.cycleAyahRepeat()); }, true, true, true, false},
        {"surah repeat cycled on", [&] { s.surahRepeatCount.set(0); ctrl.cycleSurahRepeat(); }, true, true, true, false},
        {"ayah repeat cycled off", [&] { s.ayahRepeatCount.set(-1); run(ctrl.cycleAyahRepeat()); }, false, true, true, true},
        {"range repeat cleared", [&] { run(ctrl.clearAdvancedRangeRepeat()); }, true, true, false, true},
        {"page repeat cleared", [&] { run(ctrl.clearPageRepeat()); }, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        armAll();
        c.act();
        // Compared with zero and not tested as positive, because -1 stands for endless and counts
        // as armed.
        EXPECT_EQ(s.ayahRepeatCount.get() != 0, c.ayah);
        EXPECT_EQ(s.surahRepeatCount.get() != 0, c.surah);
        EXPECT_EQ(s.isRangeRepeatActive(), c.range);
        EXPECT_EQ(s.isPageRepeatActive(), c.page);
    }
}

TEST_F(AudioCtrlTest, InvalidRepeatRequestsChangeNothing)
{
    SurahState& s = ctrl.state();
    s.ayahRepeatCount.set(2);
    run(ctrl.startAdvancedRangeRepeat(1, 3, 8, 2)); // surah 1 has 7 ayahs
    // The arguments are surah, first ayah, last ayah and rounds: this range ends before it starts,
    // and the next one asks for no rounds.
    run(ctrl.startAdvancedRangeRepeat(1, 4, 3, 2));
    run(ctrl.startAdvancedRangeRepeat(1, 1, 7, 0));
    // Here the rounds come first and the page second: page 605 is rejected, and in the next call
    // zero rounds are.
    run(ctrl.startPageRepeat(2, 605, true));
    run(ctrl.startPageRepeat(0, 3, true));
    // A rejected request must return before it clears anything, or the ayah repeat set above would
    // be lost without a new mode to replace it.
    EXPECT_EQ(s.ayahRepeatCount.get(), 2);
    EXPECT_FALSE(s.isRangeRepeatActive());
    EXPECT_FALSE(s.isPageRepeatActive());

    // The smallest valid range, one ayah that is also the surah's last, with -1 for endless
    // rounds.
    run(ctrl.startAdvancedRangeRepeat(1, 7, 7, -1));
    EXPECT_TRUE(s.isRangeRepeatActive());
    EXPECT_EQ(s.rangeRoundsLeft.get(), 0); // endless shows no count
}

TEST(RepeatCount, CyclesThroughTwoThreeEndlessAndOff)
{
    // Off, two, three, endless and off again. Counts outside the cycle, such as 5 or 1, go to off
    // and not to a neighbouring step.
    const std::pair<int, int> cases[] = {{0, 2}, {2, 3}, {3, -1}, {-1, 0}, {5, 0}, {1, 0}};
    for (const auto& [from, to] : cases)
        EXPECT_EQ(nextRepeatCount(from), to) << from;
}

TEST(Talqeen, GapIsTheAyahLengthKeptBetweenFourHundredMillisecondsAndThreeMinutes)
{
    // Lengths in milliseconds: 200 is raised to 400, 2500 passes unchanged, and 300000 (five
    // minutes) is cut to 180000. An unknown length of 0 still gives the shortest gap.
    const std::pair<qint64, qint64> cases[] = {{200, 400}, {400, 400}, {2500, 2500}, {300000, 180000}, {0, 400}};
    for (const auto& [ayah, gap] : cases)
        EXPECT_EQ(AudioCtrl::talqeenPause(ayah).count(), gap) << ayah;
}

// --- ayahs: the continuous runner over stitched clips

TEST_F(ContinuousRunTest, PlaysEightAyatAtOnceThenTheRestStitchedAheadWithTheHighlightOnTime)
{
    // The run is expected as two files, ayahs 1 to 8 and then 9 to 20. Both are scripted before
    // playing starts, so the fake player knows their lengths when it opens them.
    installAyahClips(kSurah, 20);
    scriptStitched(1, 8);
    scriptStitched(9, 20);
    recordPlayed();
    run(ctrl.playAyah(reader.uq(kSurah, 1), false));
    ASSERT_TRUE(ctrl.state().playing.get());
    EXPECT_FALSE(ctrl.state().preparingAyahs.get());
    // The rest is joined in the background while the first chunk plays. The file
    // appears before the worker hands the clip over: wait for the hand-over, or a
    // busy machine lets the walk below reach the chunk's end first.
    ASSERT_TRUE(waitUntil([&] { return ctrl.state().continuousEngine->hasNextChunk(); }));
    EXPECT_TRUE(QFile::exists(stitchedPath(9, 20)));

    // Walk through both chunks one frame at a time; each new highlight must come
    // within a frame of its ayah's start in the file that plays.
    const Micros frame = samplesToTime(kFrameSamples);
    // Starts at 0, which is no ayah, so the first highlight counts as a change and is recorded.
    int lastSeen = 0;
    int chunkFirstAyah = 1;
    QList<int> highlighted;
    // The step limit ends the walk if the highlight stalls, and the comparison of the lists below
    // then fails instead of the test hanging.
    for (int step = 0; step < 2000 && ctrl.state().playing.get(); ++step) {
        advance(frame, frame);
        // Positions restart with the second file, so ayah starts are measured from ayah 9 once
        // chunk 1 (counted from zero) plays.
        if (ctrl.state().continuousEngine && ctrl.state().continuousEngine->chunk() == 1)
            chunkFirstAyah = 9;
        const int uq = ctrl.state().currentAyahUQ.get();
        if (uq != lastSeen && ctrl.state().continuousEngine) {
            const int ayah = uq - reader.uq(kSurah, 1) + 1;
            highlighted.append(ayah);
            const Micros late = player.position() - startIn(chunkFirstAyah, ayah);
            // Rows and positions both truncate to microseconds; a few may part them.
            EXPECT_GE(late, -1ms) << "ayah " << ayah;
            EXPECT_LE(late, frame + 1ms) << "ayah " << ayah;
            lastSeen = uq;
        }
        // Stops once the twentieth highlight is seen, before the end of the surah can hand over to
        // anything else.
        if (highlighted.size() == 20)
            break;
    }
    QList<int> expected;
    for (int ayah = 1; ayah <= 20; ++ayah)
        expected.append(ayah);
    EXPECT_EQ(highlighted, expected);
    EXPECT_EQ(playedFiles, (QList<QUrl>{QUrl::fromLocalFile(stitchedPath(1, 8)), QUrl::fromLocalFile(stitchedPath(9, 20))}));
    // The page follows the recitation.
    EXPECT_FALSE(reader.turnedTo.empty());
    EXPECT_EQ(reader.turnedTo.back(), reader.quran().getPageNumberByAyahUqNumber(reader.uq(kSurah, 20)));
    EXPECT_EQ(reader.selected.back(), reader.uq(kSurah, 20));
}

TEST_F(ContinuousRunTest, AMissingClipPausesTheRecitationWithALogLine)
{
    installAyahClips(kSurah, 20, {12});
    scriptStitched(1, 8);
    // Only 9-11 can be joined: the clip is named after the request and the count it holds.
    player.script(QUrl::fromLocalFile(stitchedPath(9, 20, QStringLiteral("_c3"))), FakeMedia{startIn(9, 12)});
    zorva::test::LogCapture log;
    run(ctrl.playAyah(reader.uq(kSurah, 1), false));
    ASSERT_TRUE(waitUntil([&] { return ctrl.state().continuousEngine->hasNextChunk(); }));
    EXPECT_TRUE(QFile::exists(stitchedPath(9, 20, QStringLiteral("_c3"))));
    // The first term is the length of ayahs 1 to 8 and the second that of 9 to 11, so this runs
    // 500 ms past the last sound that could be joined.
    advance(startIn(1, 9) + startIn(9, 12) + 500ms, 50ms);
    EXPECT_FALSE(ctrl.state().playing.get());
    EXPECT_FALSE(player.playing());
    // Exactly one line is logged, and it names ayah 12, the first that is absent, not ayah 9 where
    // the chunk began.
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("[AudioController] Continuous recitation paused")),
              QStringList{QStringLiteral("[AudioController] Continuous recitation paused: ayah %1 could not be stitched.")
                              .arg(reader.uq(kSurah, 12))});
}

TEST_F(ContinuousRunTest, ASecondRunDropsTheFirstRunsLateResults)
{
    // The clips of both runs are scripted, so the first run's results would be playable if they
    // were taken by mistake.
    installAyahClips(kSurah, 20);
    scriptStitched(1, 8);
    scriptStitched(5, 12);
    scriptStitched(13, 20);
    scriptStitched(9, 20);
    // Both requests start before either has stitched anything.
    QCoro::Task<> first = ctrl.playAyah(reader.uq(kSurah, 1), false);
    QCoro::Task<> second = ctrl.playAyah(reader.uq(kSurah, 5), false);
    // The newer request is finished first, then the older one, so the older run reports back when
    // the engine already belongs to its successor.
    run(std::move(second));
    run(std::move(first));
    settle();
    EXPECT_EQ(player.playlist().value(0), QUrl::fromLocalFile(stitchedPath(5, 12)));
    ASSERT_TRUE(ctrl.state().continuousEngine);
    EXPECT_EQ(ctrl.state().continuousEngine->timeline().firstAyahUQ(), reader.uq(kSurah, 5));
    ASSERT_TRUE(waitUntil([&] { return ctrl.state().continuousEngine->hasNextChunk(); }));
    // The only chunk appended belongs to the second run.
    EXPECT_EQ(ctrl.state().continuousEngine->set().timelines().size(), 2u);
    // The second run's first chunk holds the eight ayahs 5 to 12, so its rest begins at 13. A
    // chunk starting at 9 would have come from the first run.
    EXPECT_EQ(ctrl.state().continuousEngine->set().timelines().back().firstAyahUQ(), reader.uq(kSurah, 13));
}

TEST_F(ContinuousRunTest, RunBoundsOfARangeAPageAndOneAyah)
{
    installAyahClips(kSurah, 20);
    // A page repeat starts with the page's first surah, whichever that is.
    const int page = reader.quran().getPageNumberByAyahUqNumber(reader.uq(kSurah, 1));
    const std::vector<QuranPageSegment> segments = ctrl.quranPageSegments(page);
    ASSERT_FALSE(segments.empty());
    const int pageSurah = segments.front().surah;
    const int pageFirst = segments.front().firstAyah;
    const int pageLast = segments.front().lastAyah;
    // The page may open with a surah other than kSurah, whose clips are not installed above, so
    // its ayahs are added up to the last one on the page.
    installAyahClips(pageSurah, pageLast);

    struct Case {
        const char* what;
        std::function<void()> arm;
        int startAyah;
        int first, last; // ayahs of the first stitched clip
        int loopRounds;  // 0: no loop
        int surah = kSurah;
    };
    // A range or page clip ends with its last ayah, while one repeated ayah keeps the rest of the
    // surah in its clip (7 to 20) and loops inside it. A page with several surah segments cannot
    // loop within one clip, so its first segment is expected to carry a single round.
    const Case cases[] = {
        {"range 3-5, twice", [&] { run(ctrl.startAdvancedRangeRepeat(kSurah, 3, 5, 2)); }, 0, 3, 5, 2},
        {"the surah's part of a page, three times", [&] { run(ctrl.startPageRepeat(3, page, true)); }, 0, pageFirst,
         pageLast, segments.size() == 1 ? 3 : 1, pageSurah},
        {"one ayah three times", [&] { ctrl.state().ayahRepeatCount.set(3); run(ctrl.playAyah(reader.uq(kSurah, 7), false)); },
         0, 7, 20, 3},
        {"one ayah alone", [&] { ctrl.state().rangeSurah.set(0); run(ctrl.startAdvancedRangeRepeat(kSurah, 6, 6, -1)); },
         0, 6, 6, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Comes before arm(), which starts playing at once and needs the clip's script in place.
        scriptStitched(c.first, c.last, {}, c.surah);
        c.arm();
        ASSERT_TRUE(ctrl.state().continuousEngine);
        EXPECT_EQ(player.playlist().value(0), QUrl::fromLocalFile(stitchedPath(c.first, c.last, {}, c.surah)));
        const std::optional<ContinuousLoop>& loop = ctrl.state().continuousEngine->loop();
        if (c.loopRounds == 0) {
            EXPECT_FALSE(loop);
        } else {
            ASSERT_TRUE(loop);
            EXPECT_EQ(loop->rounds, c.loopRounds);
        }
        // Stops the run and then clears each mode, because a repeat left armed would shape the
        // bounds of the next case.
        run(ctrl.stopAllAudio());
        ctrl.state().clearPageRepeat();
        ctrl.state().clearRangeRepeat();
        ctrl.state().ayahRepeatCount.set(0);
    }
}

TEST_F(ContinuousRunTest, AReportBehindAPositionAlreadyTakenLightsNoAyahAgain)
{
    installAyahClips(kSurah, 20);
    scriptStitched(3, 4);
    scriptStitched(5, 12);
    // Ayah 4 begins here in the clip of ayahs 3 and 4. A position on either side of this point
    // decides which ayah is lit.
    const Micros boundary = startIn(3, 4);
    struct Case {
        const char* what;
        int lap;        // the lap in which the player goes back, 1 or 2
        bool seek;      // a seek through the player alone (as the media session does), not a late report
        QList<int> heard;
    };
    // Two laps of 3 and 4, then ayah 5 from the following clip. A late report adds nothing to that
    // list, while a real seek in lap one lights 3 and 4 once more.
    const Case cases[] = {
        {"a late report back over the boundary, first lap", 1, false, {3, 4, 3, 4, 5}},
        {"a late report back over the boundary, last lap", 2, false, {3, 4, 3, 4, 5}},
        {"a seek back over the boundary is followed", 1, true, {3, 4, 3, 4, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QList<int> heard;
        QList<int> left;
        const QMetaObject::Connection ayahWatch =
            QObject::connect(&ctrl.state().currentAyahUQ, &ReaderValueBase::changed, [&] {
                heard.append(ctrl.state().currentAyahUQ.get() - reader.uq(kSurah, 1) + 1);
            });
        const QMetaObject::Connection lapWatch = QObject::connect(&ctrl.state().rangeRoundsLeft, &ReaderValueBase::changed,
                                                                  [&] { left.append(ctrl.state().rangeRoundsLeft.get()); });
        // Both watches are connected before this call, so the first highlight and the initial
        // round count are recorded too.
        run(ctrl.startAdvancedRangeRepeat(kSurah, 3, 4, 2));
        ASSERT_TRUE(ctrl.state().continuousEngine);
        ASSERT_TRUE(ctrl.state().continuousEngine->loop());

        // Into ayah 4 of the lap, lit by the first report past its start.
        const qsizetype lit = c.lap == 1 ? 2 : 4;
        for (int step = 0; step < 200 && heard.size() < lit; ++step)
            advance(20ms);
        ASSERT_EQ(heard.size(), lit);
        ASSERT_EQ(heard.back(), 4);
        ASSERT_GE(player.position(), boundary);
        // Steps of 20 ms leave the player just past the boundary, so a report from 15 ms before it
        // falls back into ayah 3.
        ASSERT_LT(player.position(), boundary + 40ms);
        if (c.seek)
            player.seek(boundary - 100ms);
        else
            player.reportLaggingPosition(boundary - 15ms);
        settle();

        // The rest of the range; it then hands over to the next ayah.
        for (int step = 0; step < 200 && ctrl.state().rangeRounds.get() != 0; ++step)
            advance(20ms);
        EXPECT_EQ(heard, c.heard);
        // The same in every case: going back, whether by a late report or by a seek, uses up no
        // round.
        EXPECT_EQ(left, (QList<int>{2, 1, 0}));
        // The lambdas hold references to lists that live for one pass, so both connections have to
        // go before the pass ends.
        QObject::disconnect(ayahWatch);
        QObject::disconnect(lapWatch);
        // Stopped, the hand-over's pending continuation finds nothing to play on.
        run(ctrl.stopAllAudio());
        ctrlClock.advance(1s);
        settle();
        ctrl.state().clearRangeRepeat();
        // Clears the current ayah after the watches are gone, so the next case begins with none
        // lit and its list starts clean.
        ctrl.state().currentAyahUQ.set(0);
    }
}

TEST_F(ContinuousRunTest, AnAyahHeldForAnAlertResumesOnlyIfNothingChanged)
{
    installAyahClips(kSurah, 20);
    scriptStitched(1, 8);
    scriptStitched(9, 20);
    run(ctrl.playAyah(reader.uq(kSurah, 1), false));
    advance(1s, 50ms);
    // Unlike stopping, a hold pauses the player and keeps the engine, so the same run can go on
    // from where it was.
    std::shared_ptr<RecitationHold> hold = run(ctrl.holdForAlert());
    ASSERT_TRUE(hold);
    EXPECT_FALSE(player.playing());
    ASSERT_TRUE(ctrl.state().continuousEngine); // kept for the resume
    run(hold->resume());
    EXPECT_TRUE(player.playing());
    EXPECT_TRUE(ctrl.state().playing.get());

    // A different recitation started during the alert is not resumed over.
    hold = run(ctrl.holdForAlert());
    scriptStitched(3, 10);
    run(ctrl.playAyah(reader.uq(kSurah, 3), false));
    // Paused so that the player is silent before the old hold resumes; playing afterwards could
    // then come from nothing but that hold.
    run(ctrl.pausePlayer());
    run(hold->resume());
    EXPECT_FALSE(player.playing());
}

} // namespace

} // namespace mushafcore
