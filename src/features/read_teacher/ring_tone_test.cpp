// The call ring tones on a scripted media player: one sound per start, a stop
// during loading keeps it silent, the chime plays once per start, the incoming
// ring pauses 1.6 s between plays and the ring-back none, and only a repeating
// ring stops a recitation.
#include "features/read_teacher/ring_tone.h"

#include "mushafcore/testing/fake_media_backend.h"
#include "support/fake_clock.h"
#include "support/log_capture.h"
#include "support/wait.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::wait;
using namespace std::chrono_literals;

// Two clocks run apart: playerClock moves the loading and playing of the fake player, clock moves
// the pause between repeats. That lets a test finish a sound without also using up the pause that
// follows it.
class RingToneTest : public ::testing::Test {
public:
    std::unique_ptr<MediaRingTone> tone(RingSound sound, std::chrono::milliseconds loadTime = 0ms)
    {
        const QString asset = ringSoundAsset(sound);
        // Drops "assets/" as the tone does, because the scripted address must equal the one
        // start() opens.
        const QUrl address = QUrl::fromLocalFile(u"/packaged/"_qs + asset.mid(7));
        MediaRingTone::Devices devices;
        // Runs at the tone's first start, not when the tone is made, so player and plays switch to
        // a second tone only then.
        devices.makeBackend = [this, address, loadTime] {
            auto backend = std::make_unique<mushafcore::testing::FakeMediaBackend>(playerClock);
            backend->script(address, mushafcore::testing::FakeMedia{1s, loadTime});
            // Borrowed: the tone owns the player, and this pointer is stale once the tone is
            // disposed or destroyed.
            player = backend.get();
            plays = std::make_unique<QSignalSpy>(backend.get(), &mushafcore::MediaBackend::playingChanged);
            return std::unique_ptr<mushafcore::MediaBackend>(std::move(backend));
        };
        devices.assetRoot = u"/packaged"_qs;
        devices.clock = &clock;
        devices.silenceRecitation = [this]() -> QCoro::Task<> {
            ++silenced;
            co_return;
        };
        return std::make_unique<MediaRingTone>(sound, std::move(devices));
    }
    // The player played through the sound's one second.
    void playThrough()
    {
        test::settle(); // the seek to the start settles first
        playerClock.advance(1s);
        test::settle();
    }
    int started() const
    {
        // Counts only changes to playing; the changes back to silence are in the same list.
        int count = 0;
        for (const QList<QVariant>& change : *plays)
            count += change.at(0).toBool() ? 1 : 0;
        return count;
    }

    test::FakeClock clock;
    mushafcore::testing::ManualPlaybackClock playerClock;
    mushafcore::testing::FakeMediaBackend* player = nullptr;
    std::unique_ptr<QSignalSpy> plays;
    int silenced = 0;
};

// A fresh fixture (and player clock) for each row of a table.
struct RingToneTestRow final : RingToneTest {
    // googletest leaves TestBody pure virtual; the empty override lets a row be created as a plain
    // local object.
    void TestBody() override {}
};

TEST_F(RingToneTest, TwoStartsPlayOneSoundAndAStopWhileLoadingStaysSilent)
{
    std::unique_ptr<MediaRingTone> ring = tone(RingSound::incoming);
    wait(ring->start());
    // Returns at the playing flag, which is why both the play count and the silence count stay at
    // 1.
    wait(ring->start());
    EXPECT_TRUE(player->playing());
    EXPECT_EQ(player->playlist(), QList<QUrl>{QUrl::fromLocalFile(u"/packaged/sounds/call/request.wav"_qs)});
    EXPECT_EQ(started(), 1);
    EXPECT_EQ(silenced, 1) << "the incoming ring stops a recitation";

    std::unique_ptr<MediaRingTone> slow = tone(RingSound::ringback, 200ms);
    test::LogCapture lines;
    // Not waited for: the task runs up to the 200 ms load and hangs there, so the stop falls
    // inside the load. Advancing by 300 ms then carries the player past the load's end, where a
    // tone that ignored the stop would be heard.
    QCoro::Task<> starting = slow->start();
    wait(slow->stop());
    playerClock.advance(300ms);
    wait(std::move(starting));
    EXPECT_EQ(started(), 0) << "nothing is heard";
    EXPECT_FALSE(slow->playing());
    EXPECT_TRUE(lines.linesStartingWith(u"[read-teacher] ring failed: "_qs).isEmpty()) << "a stop is no failure";
}

TEST_F(RingToneTest, EachSoundRepeatsAfterItsOwnPause)
{
    struct Case {
        RingSound sound;
        std::optional<std::chrono::milliseconds> pause;
        int silenced;
    };
    // The last number is how often a recitation is stopped: once for a repeating sound, not at all
    // for the chime.
    const Case cases[] = {{RingSound::incoming, 1600ms, 1}, {RingSound::ringback, 0ms, 1}, {RingSound::chime, {}, 0}};
    for (const Case& c : cases) {
        RingToneTestRow t;
        std::unique_ptr<MediaRingTone> ring = t.tone(c.sound);
        EXPECT_EQ(ringSoundPause(c.sound), c.pause) << toName(c.sound).toStdString();
        wait(ring->start());
        t.playThrough();
        if (!c.pause) {
            EXPECT_FALSE(ring->playing()) << "the chime plays once";
            EXPECT_EQ(t.player->processingState(), mushafcore::ProcessingState::completed);
            // Completion lowered the playing flag, so this start is not taken for a repeated one.
            wait(ring->start());
            test::settle();
            EXPECT_EQ(t.player->processingState(), mushafcore::ProcessingState::ready) << "and again on the next start";
            EXPECT_TRUE(ring->playing());
        } else {
            // For the incoming ring this stops at 1599 ms, still in the pause, and the last
            // millisecond below brings the repeat. The ring-back advances by 0 ms and must already
            // be playing again.
            t.clock.advanceAndSettle(*c.pause - (*c.pause > 0ms ? 1ms : 0ms));
            if (*c.pause > 0ms) {
                EXPECT_EQ(t.player->processingState(), mushafcore::ProcessingState::completed) << "still pausing";
                t.clock.advanceAndSettle(1ms);
            }
            EXPECT_EQ(t.player->processingState(), mushafcore::ProcessingState::ready) << toName(c.sound).toStdString();
            EXPECT_EQ(t.player->position(), 0s) << toName(c.sound).toStdString() << ": played again from the start";
            wait(ring->stop());
            // Ten seconds would hold six pauses of 1600 ms, so a repeat left armed would show.
            t.clock.advanceAndSettle(10s);
            EXPECT_FALSE(t.player->playing());
        }
        EXPECT_EQ(t.silenced, c.silenced) << toName(c.sound).toStdString();
        wait(ring->dispose());
    }
}

} // namespace
} // namespace zorva
