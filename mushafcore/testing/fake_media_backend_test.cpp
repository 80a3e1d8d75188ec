// What the fake does beyond the rules every backend keeps (media_backend_test.cpp):
// scripted load times and failures.

#include "mushafcore/testing/fake_media_backend.h"

#include "support/print_qt.h"
#include "support/wait.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace mushafcore;
using namespace mushafcore::testing;
using namespace std::chrono_literals;

TEST(FakeMediaBackend, LoadsTakeTheirScriptedTimeAndFailWhenScriptedTo)
{
    ManualPlaybackClock clock;
    FakeMediaBackend backend(clock);
    const QUrl slow(QStringLiteral("https://media.test/slow.mp3"));
    const QUrl broken(QStringLiteral("https://media.test/broken.mp3"));
    backend.script(slow, FakeMedia{3s, 2s, {}});
    backend.script(broken, FakeMedia{3s, {}, QStringLiteral("bad file")});
    QSignalSpy errors(&backend, &MediaBackend::errorOccurred);

    backend.load({slow});
    // Running the event loop does not finish this load; its script has a load time, so only the
    // clock can.
    zorva::test::settle();
    clock.advance(1500ms);
    EXPECT_EQ(backend.processingState(), ProcessingState::loading);
    // 1500 ms and 500 ms add up to the scripted 2 s, and the load is ready exactly on that limit.
    clock.advance(500ms);
    EXPECT_EQ(backend.processingState(), ProcessingState::ready);
    EXPECT_EQ(backend.duration(), 3s);

    backend.play();
    EXPECT_FALSE(backend.engineIsPaused());
    // The position starts at zero when the load finishes, so one second at normal speed gives 1 s.
    clock.advance(1s);
    EXPECT_EQ(backend.position(), 1s);
    backend.failNow(QStringLiteral("the stream dropped"));
    EXPECT_EQ(errors.count(), 1);
    EXPECT_EQ(errors.last().first().toString(), QStringLiteral("the stream dropped"));
    EXPECT_EQ(backend.processingState(), ProcessingState::idle);
    EXPECT_FALSE(backend.playing());

    try {
        // This script has no load time, so the failure arrives through the event loop without
        // moving the clock.
        zorva::test::wait(backend.open({broken}));
        ADD_FAILURE() << "a scripted failure opened";
    } catch (const MediaError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("bad file"));
    }

    backend.setSpeed(2.0);
    backend.setVolume(150);
    EXPECT_EQ(backend.engineSpeed(), 2.0);
    // The fake stores the volume it is handed, so the limit of 100 was applied before the engine
    // was called.
    EXPECT_EQ(backend.engineVolume(), 100);
    EXPECT_EQ(backend.playlist(), QList<QUrl>{}) << "a failed load leaves nothing loaded";
}
