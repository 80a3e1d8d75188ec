// One set of rules for every media backend: the libmpv backend on local files and
// over loopback HTTP (with a null audio output), and the scripted fake that tests
// of the players built on it use. The fake passing the same tests is what lets
// those tests stand for the real player.

#include "mushafcore/mpv_media_backend.h"
#include "mushafcore/testing/fake_media_backend.h"
#include "mushafcore/testing/test_media.h"

#include "support/http_test_server.h"
#include "support/print_qt.h"
#include "support/wait.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

using namespace mushafcore;
using namespace std::chrono_literals;
using mushafcore::testing::FakeMedia;
using mushafcore::testing::FakeMediaBackend;
using mushafcore::testing::ManualPlaybackClock;

namespace {

constexpr Micros kClipLength = 3s;

// Hides which backend and which clock a test runs on, so that one test body serves all of them.
// Tests measure time with now() and let it pass with runUntil().
class Rig {
public:
    virtual ~Rig() = default;
    virtual MediaBackend& backend() = 0;
    // A 3 s clip; each index names another address.
    virtual QUrl clip(int index) = 0;
    // An address of an accepted form with nothing behind it, so the failure comes from the engine
    // and not from the address check.
    virtual QUrl missing() = 0;
    // The clock the backend reads.
    virtual Micros now() = 0;
    // Lets playback run until `done` holds or `limit` of clock time has passed.
    virtual bool runUntil(const std::function<bool()>& done, Micros limit) = 0;
    // How far apart two clock readings may be for the same moment of playback.
    virtual Micros slack() const = 0;
};

// Time stands still here until runUntil advances the manual clock, so seconds of playback need no
// real waiting.
class FakeRig final : public Rig {
public:
    FakeRig()
    {
        // Addresses 0 to 3 are scripted as playable; missing() is left out.
        for (int i = 0; i < 4; ++i)
            m_backend.script(clip(i), FakeMedia{kClipLength, {}, {}});
    }
    MediaBackend& backend() override { return m_backend; }
    QUrl clip(int index) override { return QUrl(QStringLiteral("https://media.test/clip%1.mp3").arg(index)); }
    QUrl missing() override { return QUrl(QStringLiteral("https://media.test/missing.mp3")); }
    Micros now() override { return m_clock.now(); }
    bool runUntil(const std::function<bool()>& done, Micros limit) override
    {
        const Micros end = m_clock.now() + limit;
        while (true) {
            // Pending work is settled before the condition is checked, and the condition before
            // the limit, so a result due exactly at the limit still counts. A limit of 300 ms
            // takes 60 steps.
            zorva::test::settle();
            if (done())
                return true;
            if (m_clock.now() >= end)
                return false;
            m_clock.advance(5ms);
        }
    }
    // One step of the manual clock, the finest difference runUntil can see.
    Micros slack() const override { return 5ms; }

private:
    ManualPlaybackClock m_clock;
    FakeMediaBackend m_backend{m_clock};
};

// Plays in real time, so its limits and its slack are stretches of wall-clock time.
class MpvRig : public Rig {
public:
    MediaBackend& backend() override { return m_backend; }
    // The index is ignored: the items of a playlist are the same file, and currentIndex tells them
    // apart.
    QUrl clip(int) override { return QUrl::fromLocalFile(fixtures::threeSecondClip()); }
    QUrl missing() override { return QUrl::fromLocalFile(fixtures::mediaFolder() + QStringLiteral("/missing.mp3")); }
    Micros now() override { return PlaybackClock::steady().now(); }
    bool runUntil(const std::function<bool()>& done, Micros limit) override
    {
        QElapsedTimer elapsed;
        elapsed.start();
        // A nested event loop keeps Qt events flowing during the wait, while the timer looks at
        // the condition every 5 ms.
        QEventLoop loop;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            // Nanoseconds are divided by 1000 to compare with the limit, which counts
            // microseconds.
            if (done() || elapsed.nsecsElapsed() / 1000 >= limit.count())
                loop.quit();
        });
        poll.start();
        // A condition that already holds returns at once instead of waiting for the first tick.
        if (!done())
            loop.exec();
        // The loop also quits when the limit passes, so the condition is asked once more to tell
        // the two apart.
        return done();
    }
    Micros slack() const override { return 250ms; }

private:
    MpvMediaBackend m_backend{MpvMediaBackend::Options{QStringLiteral("null")}};
};

// Serves the clip with byte ranges, as a media server does.
class MpvHttpRig final : public MpvRig {
public:
    MpvHttpRig()
    {
        const QByteArray body = fixtures::readFile(fixtures::threeSecondClip());
        // The handler holds its own copy of the body, because it answers requests long after the
        // constructor has returned.
        m_server.setFallback([body](const zorva::test::HttpRequest& request) {
            // This is what makes missing() fail: its path does not begin with /clip.
            if (!request.path.startsWith("/clip"))
                return zorva::test::HttpResponse::text(404, "not found");
            zorva::test::HttpResponse response;
            response.headers = {{"Content-Type", "audio/mpeg"}, {"Accept-Ranges", "bytes"}};
            const QByteArray range = request.header("range");
            qint64 from = 0;
            if (range.startsWith("bytes=")) {
                // For "bytes=1000-" the dash is at 10, so the 4 characters from 6 on give 1000. An
                // end given in the range is ignored and the reply runs to the last byte: with 5000
                // bytes, the header says bytes 1000-4999/5000.
                from = range.mid(6, range.indexOf('-') - 6).toLongLong();
                response.status = 206;
                response.headers.append({"Content-Range", "bytes " + QByteArray::number(from) + '-'
                                                              + QByteArray::number(body.size() - 1) + '/'
                                                              + QByteArray::number(body.size())});
            }
            response.body = body.mid(from);
            return response;
        });
    }
    // The number changes the address but not the content, since the server sends the same clip for
    // any path beginning with /clip.
    QUrl clip(int index) override { return m_server.url(QStringLiteral("/clip%1.mp3").arg(index)); }
    QUrl missing() override { return m_server.url(QStringLiteral("/missing.mp3")); }

private:
    zorva::test::HttpTestServer m_server;
};

using RigFactory = std::function<std::unique_ptr<Rig>()>;

// Holds a factory instead of a rig, so that each test starts with a new backend.
struct RigKind {
    const char* name;
    RigFactory make;
};

// What a backend said, in order.
struct Record {
    // The connections hang on m_context, so they end with the record. Position events are stamped
    // with the rig's clock as they arrive.
    explicit Record(Rig& rig) : m_rig(rig)
    {
        MediaBackend& b = rig.backend();
        QObject::connect(&b, &MediaBackend::positionChanged, &m_context,
                         [this](Micros p) { positions.append({m_rig.now(), p}); });
        QObject::connect(&b, &MediaBackend::processingStateChanged, &m_context,
                         [this](ProcessingState s) { states.append(s); });
        QObject::connect(&b, &MediaBackend::currentIndexChanged, &m_context, [this](int i) { indexes.append(i); });
        QObject::connect(&b, &MediaBackend::completed, &m_context, [this] { ++completions; });
        QObject::connect(&b, &MediaBackend::errorOccurred, &m_context, [this](const QString& e) { errors.append(e); });
    }
    QList<std::pair<Micros, Micros>> positions; // (clock, position)
    QList<ProcessingState> states;
    QList<int> indexes;
    int completions = 0;
    QStringList errors;

private:
    Rig& m_rig;
    QObject m_context;
};

// The rules a backend has to keep, run once for each kind of rig. Tests reach the backend through
// the rig, so they hold no engine-specific code.
class MediaBackendContract : public ::testing::TestWithParam<RigKind> {
protected:
    void SetUp() override { m_rig = GetParam().make(); }
    MediaBackend& backend() { return m_rig->backend(); }
    Rig& rig() { return *m_rig; }

    // Plays to the end and returns the clock time from play to completion. On the
    // way it checks that position reads move with the clock (at `speed`) from the
    // moment the engine starts moving: `worstDrift` is how far they strayed.
    Micros playToEnd(double speed, Micros& worstDrift)
    {
        const Micros started = rig().now();
        const Micros initial = backend().position();
        std::optional<std::pair<Micros, Micros>> origin; // (clock, position) once moving
        worstDrift = Micros::zero();
        backend().play();
        const bool ended = rig().runUntil(
            [&] {
                // Outside ready the position is held still, so comparing it with the clock would
                // count buffering as drift.
                if (backend().processingState() == ProcessingState::ready) {
                    const Micros now = rig().now();
                    const Micros position = backend().position();
                    // The first read that has moved becomes the origin, which keeps the engine's
                    // start-up delay out of the drift.
                    if (!origin && position > initial)
                        origin.emplace(now, position);
                    // With an origin of 0.1 s at clock 10 s and speed 1.5, a read at clock 11 s
                    // should have moved 1.5 s, to 1.6 s. Close to the end the expected move is
                    // capped at what was left of the clip.
                    if (origin) {
                        // Nothing plays past the end.
                        const Micros expected =
                            std::min(Micros(std::llround(double((now - origin->first).count()) * speed)),
                                     *backend().duration() - origin->second);
                        const Micros moved = position - origin->second;
                        worstDrift = std::max(worstDrift, Micros(std::abs((moved - expected).count())));
                    }
                }
                return backend().processingState() == ProcessingState::completed;
            },
            10s);
        EXPECT_TRUE(ended) << "no completion";
        EXPECT_TRUE(origin) << "the position never moved";
        // Includes the start-up delay, which is why callers compare it within the rig's slack.
        return rig().now() - started;
    }

    std::unique_ptr<Rig> m_rig;
};

TEST_P(MediaBackendContract, PlaysAClipToItsEndWithPositionEventsThatFollowTheClock)
{
    Record record(rig());
    zorva::test::wait(backend().open({rig().clip(0)}));
    EXPECT_EQ(backend().processingState(), ProcessingState::ready);
    EXPECT_FALSE(backend().playing());
    EXPECT_EQ(backend().currentIndex(), 0);
    ASSERT_TRUE(backend().duration());
    // In microseconds: the reported length may be up to 50 ms off the nominal 3 s.
    EXPECT_NEAR(double(backend().duration()->count()), double(kClipLength.count()), 50000.0);
    EXPECT_LT(backend().position(), 50ms);

    // Position events start with playback, not before.
    record.positions.clear();
    Micros drift;
    const Micros took = playToEnd(1.0, drift);
    EXPECT_LE(drift, 50ms) << "position reads drift from the clock";
    EXPECT_NEAR(double(took.count()), double(backend().duration()->count()), double(rig().slack().count()));

    EXPECT_EQ(record.completions, 1);
    EXPECT_EQ(backend().processingState(), ProcessingState::completed);
    EXPECT_TRUE(backend().playing()) << "playing is what was asked; completion does not clear it";
    // Exact equality holds because completion reports the duration itself as the last position.
    EXPECT_EQ(backend().position(), *backend().duration());
    // Stops the test here if there are too few events, as the checks below read the list by index
    // and its last entry.
    ASSERT_GE(record.positions.size(), 10) << "position events while playing";
    for (qsizetype i = 1; i < record.positions.size(); ++i)
        EXPECT_GE(record.positions[i].second, record.positions[i - 1].second) << i;
    EXPECT_EQ(record.positions.last().second, *backend().duration());
    EXPECT_EQ(record.errors, QStringList());
}

TEST_P(MediaBackendContract, SpeedOneAndAHalfShortensPlayback)
{
    zorva::test::wait(backend().open({rig().clip(0)}));
    backend().setSpeed(1.5);
    EXPECT_EQ(backend().speed(), 1.5);
    Micros drift;
    const Micros took = playToEnd(1.5, drift);
    // 3 s at speed 1.5 should take 2 s.
    EXPECT_NEAR(double(took.count()), double(kClipLength.count()) / 1.5, double(rig().slack().count()));
    // Media time runs 1.5 times as fast as the wall clock here, and so does any
    // lag of the engine's position reports behind it.
    EXPECT_LE(drift, 100ms);
    EXPECT_THROW(backend().setSpeed(0), MediaError);
    EXPECT_THROW(backend().setSpeed(std::nan("")), MediaError);
}

TEST_P(MediaBackendContract, PlaylistAdvancesAndJumpsBetweenItems)
{
    Record record(rig());
    // Starting at 2 s leaves 1 s of the first item, so the change to the second comes soon and its
    // time can be checked.
    zorva::test::wait(backend().open({rig().clip(0), rig().clip(1), rig().clip(2)}, 0, 2s));
    EXPECT_EQ(backend().count(), 3);
    EXPECT_NEAR(double(backend().position().count()), 2e6, 30000.0) << "the start position";
    EXPECT_FALSE(backend().hasPrevious());
    EXPECT_TRUE(backend().hasNext());

    const Micros t0 = rig().now();
    backend().play();
    ASSERT_TRUE(rig().runUntil([&] { return backend().currentIndex() == 1; }, 5s));
    EXPECT_NEAR(double((rig().now() - t0).count()), 1e6, double(rig().slack().count()))
        << "the first item played from 2 s to its end";
    EXPECT_EQ(backend().processingState(), ProcessingState::ready) << "items follow each other without loading";

    backend().next();
    // The index changes inside the call to next(), before the engine has answered, so no waiting
    // is needed.
    EXPECT_EQ(backend().currentIndex(), 2);
    ASSERT_TRUE(rig().runUntil([&] { return backend().processingState() == ProcessingState::ready; }, 5s));
    // Playback goes on during the jump, so the position may already have left zero when ready is
    // seen.
    EXPECT_LT(backend().position(), 500ms);
    EXPECT_FALSE(backend().hasNext());

    backend().previous();
    ASSERT_TRUE(rig().runUntil([&] { return backend().processingState() == ProcessingState::ready; }, 5s));
    EXPECT_EQ(backend().currentIndex(), 1);

    backend().seek(2500ms, 2);
    ASSERT_TRUE(rig().runUntil([&] { return backend().processingState() == ProcessingState::ready; }, 5s));
    EXPECT_NEAR(double(backend().position().count()), 2.5e6, 100000.0);
    const Micros t1 = rig().now();
    // Waits for the signal, which belongs to the end of the whole playlist. The last item starts
    // at 2.5 s, so about 0.5 s remains.
    ASSERT_TRUE(rig().runUntil([&] { return record.completions == 1; }, 5s));
    EXPECT_NEAR(double((rig().now() - t1).count()), 0.5e6, double(rig().slack().count()));
    // In order: the load, the automatic advance, next(), previous() and the seek to item 2.
    EXPECT_EQ(record.indexes, (QList<int>{0, 1, 2, 1, 2}));
    EXPECT_THROW(backend().seek(0s, 3), MediaError);
}

TEST_P(MediaBackendContract, PauseHoldsThePositionAndASeekAfterTheEndPlaysAgain)
{
    zorva::test::wait(backend().open({rig().clip(0)}, 0, 2s));
    backend().play();
    ASSERT_TRUE(rig().runUntil([&] { return backend().position() >= 2300ms; }, 5s));
    backend().pause();
    EXPECT_FALSE(backend().playing());
    const Micros held = backend().position();
    // A condition that is never true just lets 300 ms pass.
    rig().runUntil([] { return false; }, 300ms);
    // The engine may still report a slightly later position after the pause, so 50 ms of movement
    // is allowed.
    EXPECT_LE(std::abs((backend().position() - held).count()), 50000) << "paused, the position stays";

    backend().play();
    ASSERT_TRUE(rig().runUntil([&] { return backend().processingState() == ProcessingState::completed; }, 5s));
    // No play() is needed: completion leaves the playing flag set.
    backend().seek(1s);
    ASSERT_TRUE(rig().runUntil([&] { return backend().position() >= 1500ms; }, 5s))
        << "still playing, a seek from the end plays on";
    EXPECT_EQ(backend().processingState(), ProcessingState::ready);
}

// A loop over a clip's last part seeks back from a position listener the moment
// the end is reported, even the report that comes with the item's completion.
TEST_P(MediaBackendContract, ASeekBackFromThePositionReportAtTheEndPlaysOn)
{
    zorva::test::wait(backend().open({rig().clip(0)}, 0, 2s));
    int seeksBack = 0;
    QObject context;
    QObject::connect(&backend(), &MediaBackend::positionChanged, &context, [&](Micros position) {
        // The counter limits this to one seek; otherwise the clip would loop for as long as the
        // test ran. The duration is checked first because it can be unknown.
        if (seeksBack == 0 && backend().duration() && position >= *backend().duration()) {
            ++seeksBack;
            backend().seek(Micros::zero());
        }
    });
    backend().play();
    ASSERT_TRUE(rig().runUntil([&] { return seeksBack == 1; }, 5s)) << "the end was reported";
    // Reaching 800 ms shows real playback from the start, not just a position that was reset.
    ASSERT_TRUE(rig().runUntil([&] { return backend().position() >= 800ms; }, 5s))
        << "the clip plays again from its start; it stays at " << backend().position().count() << " us, state "
        << int(backend().processingState()) << ", playing " << backend().playing();
    EXPECT_TRUE(backend().playing());
    EXPECT_NE(backend().processingState(), ProcessingState::completed);
}

TEST_P(MediaBackendContract, StopUnloadsAndANewPlaylistPlays)
{
    zorva::test::wait(backend().open({rig().clip(0)}));
    backend().play();
    ASSERT_TRUE(rig().runUntil([&] { return backend().position() >= 300ms; }, 5s));
    backend().stop();
    EXPECT_EQ(backend().processingState(), ProcessingState::idle);
    EXPECT_FALSE(backend().playing());
    EXPECT_EQ(backend().currentIndex(), -1);
    EXPECT_EQ(backend().position(), 0s);
    EXPECT_FALSE(backend().duration());
    // Gives late reports from the stopped engine time to arrive, so that the next check would
    // notice them.
    rig().runUntil([] { return false; }, 200ms);
    EXPECT_EQ(backend().processingState(), ProcessingState::idle) << "nothing of the old playlist comes back";

    zorva::test::wait(backend().open({rig().clip(1)}));
    backend().play();
    EXPECT_TRUE(rig().runUntil([&] { return backend().position() >= 300ms; }, 5s));
}

TEST_P(MediaBackendContract, ItemsThatCannotBePlayedAreErrors)
{
    Record record(rig());
    // The failure shows up twice: as the exception from open and as one errorOccurred signal.
    EXPECT_THROW(zorva::test::wait(backend().open({rig().missing()})), MediaError);
    EXPECT_EQ(record.errors.size(), 1);
    EXPECT_EQ(backend().processingState(), ProcessingState::idle);

    // A later item that fails stops the playlist there.
    zorva::test::wait(backend().open({rig().clip(0), rig().missing()}, 0, 2500ms));
    backend().play();
    ASSERT_TRUE(rig().runUntil([&] { return record.errors.size() == 2; }, 5s));
    EXPECT_EQ(backend().processingState(), ProcessingState::idle);
    EXPECT_FALSE(backend().playing());
    EXPECT_EQ(record.completions, 0);
}

TEST_P(MediaBackendContract, OnlyFilesAndWebAddressesAreOpened)
{
    const char* refused[] = {"ftp://example.org/a.mp3", "memory://AAAA", "edl://a.mp3,0,1", "lavf://file:/a.mp3",
                             "relative/a.mp3", "file://host/share/a.mp3", "http:///no-host.mp3", "av://lavfi:sine"};
    for (const char* address : refused) {
        // The refused address comes second, after a playable one, to show that the whole list is
        // checked before anything loads.
        EXPECT_THROW(zorva::test::wait(backend().open({rig().clip(0), QUrl(QString::fromLatin1(address))})), MediaError)
            << address;
        EXPECT_EQ(backend().processingState(), ProcessingState::idle) << address;
    }
    EXPECT_THROW(zorva::test::wait(backend().open({})), MediaError);
    // Index 1 is one past the end of a list with one item.
    EXPECT_THROW(zorva::test::wait(backend().open({rig().clip(0)}, 1)), MediaError);
}

// Turns the exception of a failed open into a text the test can compare. The address is copied
// into the coroutine, but the backend and the error are references and must outlive it.
QCoro::Task<> openCatching(MediaBackend& backend, QUrl address, std::optional<QString>& error)
{
    const QList<QUrl> items{address};
    try {
        co_await backend.open(items);
    } catch (const MediaError& thrown) {
        error = thrown.message();
    }
}

TEST_P(MediaBackendContract, ANewLoadReplacesOneInProgress)
{
    std::optional<QString> firstError;
    // The coroutine runs up to its wait inside open before this line finishes, so the first load
    // is in progress when the second begins.
    QCoro::Task<> pending = openCatching(backend(), rig().clip(0), firstError);
    zorva::test::wait(backend().open({rig().clip(1)}, 0, 1s));
    // Lets the first coroutine resume and store its error before it is checked.
    zorva::test::settle();
    EXPECT_EQ(firstError, QStringLiteral("loading interrupted"));
    EXPECT_NEAR(double(backend().position().count()), 1e6, 30000.0);
}

// Runs the whole contract three times. The names become part of the test names, where letters,
// digits and underscores are allowed.
INSTANTIATE_TEST_SUITE_P(
    Backends, MediaBackendContract,
    ::testing::Values(RigKind{"fake", [] { return std::unique_ptr<Rig>(new FakeRig); }},
                      RigKind{"mpv_file", [] { return std::unique_ptr<Rig>(new MpvRig); }},
                      RigKind{"mpv_http", [] { return std::unique_ptr<Rig>(new MpvHttpRig); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
