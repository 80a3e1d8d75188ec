// The night-prayer driver over the recitation controller, on the scripted fake
// player with the manual clocks.

#include "mushafcore/qiyam_recitation.h"

#include "tests/recitation_ctrl_fixture.h"

namespace mushafcore {

namespace {

// Adds a driver to the continuous recitation fixture, bound to that fixture's own controller
// instead of the process-wide one, with clips for ayahs 1 to 20 of kSurah.
class QiyamRecitationTest : public ContinuousRunTest {
protected:
    void SetUp() override
    {
        ContinuousRunTest::SetUp();
        installAyahClips(kSurah, 20);
    }
    void TearDown() override
    {
        // The callbacks capture locals of the test body, which are gone by now, so the controller
        // has to forget them before the base class tears down.
        driver.detach();
        ContinuousRunTest::TearDown();
    }
    int uq(int ayah, int surah = kSurah) const { return reader.uq(surah, ayah); }
    QUrl stitched(int first, int last, int surah = kSurah) { return QUrl::fromLocalFile(stitchedPath(first, last, {}, surah)); }

    QList<int> marks;
    // As a member of the derived class it is destroyed before the base's ctrl, which its
    // destructor may still reach through detach().
    QiyamRecitation driver{[this] { return &ctrl; }};
};

TEST_F(QiyamRecitationTest, PausesOnceAtTheRakahEndAndTellsTheScreenAfterThePause)
{
    scriptStitched(1, 8);
    scriptStitched(9, 20);
    // Starting from false makes the later check fail if the callback is never called or comes
    // while the player still runs.
    bool pausedWhenTold = false;
    driver.attach([&](int ayah) {
        pausedWhenTold = !player.playing();
        marks.append(ayah);
    });
    // Set after attach(), which would have cleared it.
    driver.setPauseAfter(uq(3));
    run(driver.start(uq(1)));
    ASSERT_TRUE(player.playing());
    EXPECT_EQ(driver.recitingAyah.get(), uq(1));

    // The start of ayah 4 in the clip that begins with ayah 1 is also the end of ayah 3, where the
    // stop is due.
    const Micros rakahEnd = startIn(1, 4);
    // Running 300 ms past the end in 10 ms steps gives a late stop the chance to show up in the
    // position checks below.
    advance(rakahEnd + 300ms, 10ms);
    EXPECT_FALSE(player.playing());
    EXPECT_FALSE(driver.playing.get());
    EXPECT_EQ(marks, QList<int>{uq(3)});
    EXPECT_TRUE(pausedWhenTold);
    // It stops within the tolerance before the ayah's end, never inside the next ayah.
    EXPECT_GE(player.position(), rakahEnd - 30ms - 10ms);
    EXPECT_LE(player.position(), rakahEnd);
    // The stop consumes its mark; this is what lets the resumed recitation pass the same place.
    EXPECT_FALSE(ctrl.state().pauseAfterAyahUQ);
    ASSERT_TRUE(driver.pausedAt());
    EXPECT_EQ(*driver.pausedAt(), uq(3));

    // One-shot: the resumed recitation plays through the following rak'ah ends.
    scriptStitched(3, 10);
    run(driver.resume());
    ASSERT_TRUE(player.playing());
    // resume() goes through start(), so a new clip from ayah 3 to 10 replaces the one from 1 to 8.
    EXPECT_EQ(player.playlist().value(0), stitched(3, 10));
    // This plays through the ends of ayahs 3 to 6, so a mark that survived would pause again and
    // add a second entry.
    advance(startIn(3, 7), 20ms);
    EXPECT_TRUE(player.playing());
    EXPECT_EQ(marks.size(), 1);
}

TEST_F(QiyamRecitationTest, APositionThatSkipsTheRakahsLastAyahStillPausesShowingIt)
{
    scriptStitched(1, 8);
    driver.attach([&](int ayah) { marks.append(ayah); });
    driver.setPauseAfter(uq(3));
    run(driver.start(uq(1)));
    // Small steps bring the recitation 100 ms into ayah 2, so that the only jump in this test is
    // the one that follows.
    advance(startIn(1, 2) + 100ms, 10ms);
    ASSERT_EQ(driver.recitingAyah.get(), uq(2));
    // A busy machine: the next position the player reports is already past the
    // rak'ah's end, the whole of ayah 3 unseen.
    advance(startIn(1, 4) - startIn(1, 2), startIn(1, 4) - startIn(1, 2));
    // That single jump went from 100 ms into ayah 2 to 100 ms into ayah 4. The mark must be
    // recognised by having been passed, not by ayah 3 having been current.
    EXPECT_EQ(marks, QList<int>{uq(3)});
    EXPECT_FALSE(driver.playing.get());
    // Neither the ayah last seen, 2, nor the one under the position, 4, may be shown, because the
    // rak'ah ended with 3.
    EXPECT_EQ(driver.recitingAyah.get(), uq(3));
    EXPECT_EQ(ctrl.state().currentAyahUQ.get(), uq(3));
}

TEST_F(QiyamRecitationTest, DetachLeavesPlaybackButDropsTheRakahStop)
{
    scriptStitched(1, 8);
    driver.attach([&](int ayah) { marks.append(ayah); });
    driver.setPauseAfter(uq(2));
    run(driver.start(uq(1)));
    // Detached while ayah 1 still plays, before the mark at ayah 2 is reached.
    driver.detach();
    EXPECT_FALSE(ctrl.state().pauseAfterAyahUQ);
    EXPECT_FALSE(ctrl.state().onPauseMark);
    // Going on to ayah 4 passes the end of ayah 2, where the dropped mark would have paused.
    advance(startIn(1, 4), 20ms);
    EXPECT_TRUE(player.playing());
    EXPECT_TRUE(marks.isEmpty());
    // The published values keep their last values once detached.
    EXPECT_EQ(driver.recitingAyah.get(), uq(1));
}

TEST_F(QiyamRecitationTest, StepsWithinTheRunningRecitationOrStartAnew)
{
    // The case that crosses the surah border needs clips in the following surah as well.
    installAyahClips(kSurah + 1, 8);
    driver.attach([](int) {});
    struct Case {
        const char* what;
        int from;        // ayah of kSurah the recitation starts at; 0: none started
        Micros playFor;  // how long it plays before the step
        bool pauseFirst;
        int delta;
        int fromUq;      // the controller's current ayah when nothing started
        // What plays afterwards: the file and where in it (none: nothing loaded).
        std::optional<QUrl> file;
        Micros position;
        int currentUq;
        bool playing;
    };
    // In the last two cases the clamp leaves the target equal to the base: 6236 + 1 comes back to
    // 6236, and 1 - 1 = 0 comes up to 1. Ayah 20 ends its surah, so its clip holds that ayah alone
    // and the step has to load another.
    const Case cases[] = {
        {"next while playing skips inside the clip", 1, 100ms, false, +1, 0, stitched(1, 8), startIn(1, 2), uq(2), true},
        {"previous while playing skips back inside the clip", 1, startIn(1, 2) + 100ms, false, -1, 0, stitched(1, 8),
         Micros::zero(), uq(1), true},
        {"next while paused starts anew at the following ayah", 1, 100ms, true, +1, 0, stitched(2, 9), Micros::zero(),
         uq(2), true},
        {"next on a surah's last ayah starts the next surah", 20, 100ms, false, +1, 0, stitched(1, 8, kSurah + 1),
         Micros::zero(), uq(1, kSurah + 1), true},
        {"next at the Quran's last ayah does nothing", 0, {}, false, +1, 6236, std::nullopt, Micros::zero(), 6236, false},
        {"previous at the first ayah does nothing", 0, {}, false, -1, 1, std::nullopt, Micros::zero(), 1, false},
    };
    scriptStitched(1, 8);
    scriptStitched(2, 9);
    scriptStitched(20, 20);
    scriptStitched(1, 8, {}, kSurah + 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.from > 0) {
            run(driver.start(uq(c.from)));
            ASSERT_TRUE(player.playing());
            advance(c.playFor, 10ms);
            if (c.pauseFirst)
                run(driver.pause());
        } else {
            // step() takes its base from the reciting ayah or, if that is empty, from this value,
            // so the limits can be tested without playing anything.
            ctrl.state().currentAyahUQ.set(c.fromUq);
        }
        run(c.delta > 0 ? driver.next() : driver.previous());
        settle();
        if (c.file) {
            EXPECT_EQ(player.playlist().value(0), *c.file);
            // A skip lands on the ayah's start in the running clip; a new run plays its clip from the start.
            EXPECT_GE(player.position(), c.position);
            EXPECT_LE(player.position(), c.position + 30ms);
        } else {
            // An empty playlist proves that the step returned before start(), which would have
            // loaded a clip.
            EXPECT_TRUE(player.playlist().isEmpty());
        }
        EXPECT_EQ(ctrl.state().currentAyahUQ.get(), c.currentUq);
        EXPECT_EQ(player.playing(), c.playing);
        // Each case must begin with nothing loaded, or the empty playlist expected by the last two
        // would not hold.
        run(ctrl.stopAllAudio());
        advance(1500ms, 50ms);
    }
}

TEST_F(QiyamRecitationTest, FollowsOnlyAyahRecitationAndCountsReciterChanges)
{
    installSurah(2, 60s);
    run(ctrl.listenToSurah(2));
    ASSERT_TRUE(ctrl.state().playing.get());
    // Attaching while a surah plays leaves m_driving false: the ayah stays hidden although the
    // playing state is still mirrored.
    driver.attach([](int) {});
    EXPECT_FALSE(driver.recitingAyah.get());
    EXPECT_TRUE(driver.playing.get());

    scriptStitched(1, 8);
    // start() takes the player over from surah listening by switching surah mode off.
    run(driver.start(uq(1)));
    EXPECT_EQ(driver.recitingAyah.get(), uq(1));
    advance(startIn(1, 2) + 40ms, 20ms);
    EXPECT_EQ(driver.recitingAyah.get(), uq(2));

    // Surah listening started elsewhere takes the recitation away from the screen.
    run(ctrl.listenToSurah(2));
    advance(200ms);
    EXPECT_FALSE(driver.recitingAyah.get());

    // A screen opened over a paused ayah recitation follows it.
    run(ctrl.stopAllAudio());
    run(driver.start(uq(1)));
    run(driver.pause());
    // A second attach() without a detach() in between is allowed. Nothing plays at this point, so
    // it is the paused resume point that makes the driver follow.
    driver.attach([](int) {});
    EXPECT_EQ(driver.recitingAyah.get(), uq(1));
    EXPECT_FALSE(driver.playing.get());

    // attach() does not reset the counter, so the check is relative. Had the first attach() left
    // its watchers behind, each change would count twice and give before + 4.
    const int before = driver.readerRevision.get();
    run(ctrl.selectAyahReciter(1));
    run(ctrl.selectAyahReciter(2));
    EXPECT_EQ(driver.readerRevision.get(), before + 2);
}

TEST_F(QiyamRecitationTest, RequestsWhilePreparingAreDropped)
{
    // The flag is set by hand, so the driver sees a controller that is busy preparing for as long
    // as the test needs.
    ctrl.state().preparingAyahs.set(true);
    run(driver.start(uq(1)));
    // start() returned before touching the state or the player.
    EXPECT_TRUE(player.playlist().isEmpty());
    ctrl.state().preparingAyahs.set(false);

    scriptStitched(1, 8);
    run(driver.start(uq(1)));
    ASSERT_TRUE(player.playing());
    ctrl.state().preparingAyahs.set(true);
    run(driver.pause());
    EXPECT_TRUE(player.playing());
    ctrl.state().preparingAyahs.set(false);
    // The earlier pause was dropped, not queued, so it has to be asked for again once the flag is
    // down.
    run(driver.pause());
    EXPECT_FALSE(player.playing());
}

TEST_F(QiyamRecitationTest, RestoresTheStoredSpeedOrLogsWhyNot)
{
    struct Case {
        std::optional<nlohmann::ordered_json> stored;
        double speedAfter;
        QStringList logged;
    };
    // Absent and non-numeric values are passed over silently. 0 is a number, so it reaches the
    // player, whose refusal is logged while the recitation keeps playing at 1.0.
    const Case cases[] = {
        {1.25, 1.25, {}},
        {std::nullopt, 1.0, {}},
        {"fast", 1.0, {}},
        {0, 1.0, {QStringLiteral("[QiyamRecitation] Qiyam recitation could not restore the speed: speed 0 is out of range")}},
    };
    scriptStitched(1, 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored->dump() : "absent");
        // The 1.25 of the first case would otherwise carry over into the cases that expect 1.0.
        player.setSpeed(1.0);
        box.values.remove(QString::fromLatin1(StorageConstants::kAudioSpeed));
        if (c.stored)
            box.values.insert(QString::fromLatin1(StorageConstants::kAudioSpeed), *c.stored);
        // Created anew for each case, so lines logged by an earlier one are not counted.
        zorva::test::LogCapture log;
        run(driver.start(uq(1)));
        EXPECT_TRUE(player.playing());
        EXPECT_DOUBLE_EQ(player.engineSpeed(), c.speedAfter);
        EXPECT_EQ(log.linesStartingWith(QStringLiteral("[QiyamRecitation]")), c.logged);
        run(ctrl.stopAllAudio());
        advance(1500ms);
    }
}

TEST_F(QiyamRecitationTest, ReaderNameIsTheStoredNameOrEmptyOutsideTheList)
{
    const QList<ReaderInfo> readers = ReadersConstants::activeAyah();
    ASSERT_GT(readers.size(), 1);
    // The indices sit on both sides of each bound: 0 and 1 are inside, while -1 and the list's
    // size are just outside.
    const struct {
        int index;
        QString name;
    } cases[] = {{0, readers.at(0).name}, {1, readers.at(1).name}, {-1, QString()}, {int(readers.size()), QString()}};
    for (const auto& c : cases) {
        ctrl.state().ayahReaderIndex.set(c.index);
        EXPECT_EQ(driver.readerName(), c.name) << c.index;
    }
    // If the stored name were itself empty, the cases inside and outside the list could not be
    // told apart.
    EXPECT_FALSE(readers.at(0).name.isEmpty());
}

} // namespace

} // namespace mushafcore
