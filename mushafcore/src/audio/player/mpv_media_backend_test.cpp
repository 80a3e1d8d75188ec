// What outside media cannot make the libmpv backend do.

#include "mushafcore/mpv_media_backend.h"
#include "mushafcore/testing/test_media.h"

#include "support/http_test_server.h"
#include "support/print_qt.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

using namespace mushafcore;
using namespace std::chrono_literals;
using zorva::test::HttpRequest;
using zorva::test::HttpResponse;
using zorva::test::HttpTestServer;
using zorva::test::TempDir;

namespace {

// Runs the event loop for a while, so that whatever libmpv would do, it does.
void runFor(std::chrono::milliseconds span)
{
    // The backend reads libmpv's events in drainEvents, a queued call on this thread, so an event
    // loop has to turn here; a plain sleep would leave positions and states as they were.
    QEventLoop loop;
    QTimer::singleShot(span, &loop, &QEventLoop::quit);
    loop.exec();
}

// Sets an environment variable for one scope and puts back what was there before. The name is kept
// as a pointer, so it must outlive the object, as a string literal does.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value) : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        // qgetenv gives an empty array both for an unset variable and for an empty one, so m_had
        // decides between restoring and unsetting.
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    QByteArray m_old;
    bool m_had;
};

HttpResponse playlist(const QByteArray& text)
{
    return HttpResponse::text(200, text, "audio/x-mpegurl");
}

// Serves one real clip over HTTP and gives the tests a yes or no on whether an address leads to
// sound.
class MpvHardening : public ::testing::Test {
protected:
    MpvHardening()
    {
        const QByteArray clip = fixtures::readFile(fixtures::threeSecondClip());
        m_server.route("/clip.mp3", [clip](const HttpRequest&) { return HttpResponse::text(200, clip, "audio/mpeg"); });
    }
    // Opens `address` and plays for a while; true when any of it was played.
    bool plays(const QUrl& address)
    {
        MpvMediaBackend backend(MpvMediaBackend::Options{QStringLiteral("null")});
        bool played = false;
        // Connected before open, so a position reported while opening counts as well. Zero does
        // not count, since it is reported for an item that is merely loaded.
        QObject::connect(&backend, &MediaBackend::positionChanged, [&](Micros p) { played = played || p > 0s; });
        try {
            zorva::test::wait(backend.open({address}), 10000);
        } catch (const MediaError&) {
            return played;
        }
        backend.play();
        runFor(700ms);
        return played;
    }

    HttpTestServer m_server;
    const QString m_local = fixtures::threeSecondClip();
};

TEST_F(MpvHardening, UserConfigurationAndScriptsAreNotRead)
{
    TempDir home;
    const QString marker = home.path(QStringLiteral("the-script-ran"));
    // Each setting leaves its own trace: start=2 would put the position near 2 s right after
    // opening, and speed=3 would give a rate near 3.
    home.write(QStringLiteral("config/mpv/mpv.conf"), "speed=3\nstart=2\nvolume=0\n");
    home.write(QStringLiteral("config/mpv/scripts/mark.lua"),
               "io.open('" + marker.toUtf8() + "', 'w'):close()\n");
    home.write(QStringLiteral(".mpv/config"), "speed=3\nstart=2\n");
    // Both variables must be set before open, because libmpv is created and initialized with the
    // first item.
    const ScopedEnv config("XDG_CONFIG_HOME", home.path(QStringLiteral("config")).toUtf8());
    const ScopedEnv homeDir("HOME", home.path().toUtf8());

    MpvMediaBackend backend(MpvMediaBackend::Options{QStringLiteral("null")});
    zorva::test::wait(backend.open({QUrl::fromLocalFile(m_local)}));
    EXPECT_LT(backend.position(), 100ms) << "a start position from mpv.conf";
    QElapsedTimer clock;
    clock.start();
    backend.play();
    runFor(1000ms);
    // Microseconds played over microseconds elapsed: 1,000,000 / 1,000,000 is 1 at normal speed.
    const double rate = double(backend.position().count()) / double(clock.nsecsElapsed() / 1000);
    EXPECT_LT(rate, 1.5) << "a speed from mpv.conf";
    EXPECT_FALSE(QFile::exists(marker)) << "a user script ran";
}

TEST_F(MpvHardening, WebPlaylistsReachOnlyWebAddresses)
{
    m_server.route("/web.m3u", [this](const HttpRequest&) {
        return playlist("#EXTM3U\n" + m_server.url(QStringLiteral("/clip.mp3")).toEncoded() + "\n");
    });
    // The same local file is named in two ways, as a bare path here and as a file URL below.
    m_server.route("/local.m3u", [this](const HttpRequest&) { return playlist("#EXTM3U\n" + m_local.toUtf8() + "\n"); });
    m_server.route("/file-url.m3u", [this](const HttpRequest&) {
        return playlist("#EXTM3U\n" + QUrl::fromLocalFile(m_local).toEncoded() + "\n");
    });
    // Shows that playlists work at all; without it the two refusals below would also pass if
    // nothing ever played.
    EXPECT_TRUE(plays(m_server.url(QStringLiteral("/web.m3u")))) << "a web playlist of web addresses plays";
    EXPECT_FALSE(plays(m_server.url(QStringLiteral("/local.m3u"))));
    EXPECT_FALSE(plays(m_server.url(QStringLiteral("/file-url.m3u"))));
}

TEST_F(MpvHardening, StreamsFromTheWebCannotOpenLocalFiles)
{
    // Here the local file is named as a segment of an HLS stream rather than as a playlist entry.
    // The handlers copy this lambda because the server, a fixture member, outlives the test body.
    auto hls = [](const QByteArray& segment) {
        return playlist("#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:3\n#EXT-X-MEDIA-SEQUENCE:0\n"
                        "#EXTINF:3.0,\n" + segment + "\n#EXT-X-ENDLIST\n");
    };
    m_server.route("/web.m3u8", [this, hls](const HttpRequest&) {
        return hls(m_server.url(QStringLiteral("/clip.mp3")).toEncoded());
    });
    m_server.route("/local.m3u8", [this, hls](const HttpRequest&) { return hls(QUrl::fromLocalFile(m_local).toEncoded()); });
    EXPECT_TRUE(plays(m_server.url(QStringLiteral("/web.m3u8")))) << "a stream of web segments plays";
    EXPECT_FALSE(plays(m_server.url(QStringLiteral("/local.m3u8"))));
}

// The player starts libmpv with its first item: what was asked of it before then
// still holds.
TEST(MpvStart, SpeedAskedBeforeTheFirstItemHolds)
{
    MpvMediaBackend backend(MpvMediaBackend::Options{QStringLiteral("null")});
    // No libmpv handle exists yet, so engineSetSpeed returns early; ensureStarted applies the
    // stored speed once open has started the player.
    backend.setSpeed(2.0);
    zorva::test::wait(backend.open({QUrl::fromLocalFile(fixtures::threeSecondClip())}));
    QElapsedTimer clock;
    clock.start();
    backend.play();
    runFor(1000ms);
    const double rate = double(backend.position().count()) / double(clock.nsecsElapsed() / 1000);
    // One second at speed 2 plays about 2 s, within the three-second clip, for a rate near 2; a
    // lost speed would give about 1. The bound between them leaves room for a slow start.
    EXPECT_GT(rate, 1.6) << "played at " << rate << " of real time";
}

} // namespace
