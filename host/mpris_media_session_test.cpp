// The recitation's media session as the desktop sees it. The test runs on a
// private session bus (dbus-run-session); the host program's side publishes MPRIS
// there, the application's side drives the recitation controller on the fake
// player the controller tests use, and a client connection of the test's own (and
// dbus-send, the desktop's own tool) calls MPRIS as a sound applet would.

#include "linux_host.h"
#include "mpris_media_session.h"

#include "mushafcore/audio_ctrl.h"
#include "mushafcore/audio_handler.h"
#include "mushafcore/readers_constants.h"
#include "mushafcore/reciter_hosts.h"
#include "mushafcore/reciter_names.h"
#include "mushafcore/testing/recitation_fixture.h"
#include "platform/app_shell.h"
#include "platform/host_media_session.h"

#include "support/print_qt.h"
#include "support/wait.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace zorva::host {
namespace {

// A named connection of its own makes the test a separate bus client; the same name closes it
// again in TearDown.
const QString kClient = QStringLiteral("mpris-test-client");
const QString kService = QString::fromLatin1(MprisMediaSession::kServiceName);
const QString kPath = QString::fromLatin1(MprisMediaSession::kObjectPath);
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// A D-Bus value as plain Qt values: nested dictionaries and variants unpacked.
QVariant plain(const QVariant& value)
{
    // The exact type is checked as well, since canConvert also accepts types that merely convert.
    // Variants can nest, hence the recursion.
    if (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        return plain(value.value<QDBusVariant>().variant());
    // Qt hands over containers it was not told how to read as a QDBusArgument; this is how
    // Metadata arrives from a Get.
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        const QDBusArgument argument = value.value<QDBusArgument>();
        if (argument.currentType() == QDBusArgument::MapType) {
            QVariantMap map = qdbus_cast<QVariantMap>(argument);
            for (auto it = map.begin(); it != map.end(); ++it)
                it.value() = plain(it.value());
            return map;
        }
        // Arrays are read as string lists, which fits xesam:artist, the array the metadata carries
        // here. Arrays of other element types would need a branch of their own.
        if (argument.currentType() == QDBusArgument::ArrayType)
            return qdbus_cast<QStringList>(argument);
    }
    return value;
}

// What the client saw in PropertiesChanged.
class PropertiesWatcher : public QObject {
    Q_OBJECT
public:
    QList<QVariantMap> changes;
    QList<qlonglong> seeks;

public slots:
    // The slots' signatures are matched as text by the SLOT() strings in SetUp; a change here has
    // to be made there too, or the connect fails.
    void onSeeked(qlonglong position) { seeks.append(position); }
    void onChanged(const QString& interface, const QVariantMap& changed, const QStringList&)
    {
        if (interface != kPlayer)
            return;
        QVariantMap values;
        for (auto it = changed.constBegin(); it != changed.constEnd(); ++it)
            values.insert(it.key(), plain(it.value()));
        changes.append(values);
    }
};

// Both ends of the program in one process: the controller reports through `session` and `channel`
// to `host`, which publishes MPRIS on the session bus, and `client` talks to it from a second
// connection. Commands come back across the channel through `shell`. The service answers on the
// test's own event loop, so tests must wait by running that loop, not by blocking.
class MprisMediaSessionTest : public ::testing::Test, protected mushafcore::testing::RecitationRig {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "runs on a private session bus (dbus-run-session)";
        shell.initialize({});
        // Closes the return path: without this handler the desktop's commands would reach the
        // shell but not `session`.
        shell.setOnMediaCommand([this](const QVariant& command) { session.command(command); });
        mushafcore::MediaSessionService::setCurrent(&session);
        mushafcore::AudioHandler::setLabelLanguage(QStringLiteral("en"));
        const mushafcore::ReaderInfo reciter = mushafcore::ReadersConstants::activeSurah().at(0);
        // Fixing the label language and the first reciter's name gives the tests a known artist to
        // expect, Reciter Zero.
        mushafcore::ReciterNames::overrides().insert(reciter.name, {reciter.name, QStringLiteral("Reciter Zero")});
        for (const int surah : {1, 2, 3})
            installSurah(surah);
        client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, kClient);
        ASSERT_TRUE(client.isConnected());
        // Subscribed before any session is started, so the first announcements are caught as well.
        // The service name need not have an owner yet.
        ASSERT_TRUE(client.connect(kService, kPath, kProperties, QStringLiteral("PropertiesChanged"), &watcher,
                                   SLOT(onChanged(QString, QVariantMap, QStringList))));
        ASSERT_TRUE(client.connect(kService, kPath, kPlayer, QStringLiteral("Seeked"), &watcher, SLOT(onSeeked(qlonglong))));
    }
    void TearDown() override
    {
        // Playback ends while the session is still current, so a last report has somewhere to go.
        // The static pointer is cleared afterwards, before `session` is destroyed with the
        // fixture.
        test::wait(ctrl.stopAllAudio());
        test::settle();
        mushafcore::MediaSessionService::setCurrent(nullptr);
        mushafcore::AudioHandler::setLabelLanguage(QString());
        // connectToBus returns the existing connection for a name already in use, so without this
        // the next test would get the old one.
        QDBusConnection::disconnectFromBus(kClient);
    }

    // Makes a surah appear installed and playable without a real file: the content id maps to a
    // made-up path, and the fake player is scripted with media for that path. The length is the
    // surah's number in minutes, so surah 3 lasts 180 s.
    void installSurah(int surah)
    {
        const mushafcore::ReaderInfo reciter = mushafcore::ReadersConstants::activeSurah().at(0);
        const QString path = QStringLiteral("/recitations/%1/%2.mp3").arg(reciter.readerNamePath).arg(surah);
        // The installed surah's content id, as the reciter packs name it.
        content.files.insert(QStringLiteral("audio/surah/%1/%2.mp3").arg(reciter.readerNamePath).arg(surah, 3, 10, QLatin1Char('0')),
                             path);
        content.prefixes.insert(mushafcore::ReciterPacks::prefixOf(mushafcore::ReciterKind::surah, reciter));
        player.script(QUrl::fromLocalFile(path), mushafcore::testing::FakeMedia{std::chrono::minutes(surah)});
    }
    const mushafcore::SurahModel& surah(int number) const { return reader.surahs().at(std::size_t(number - 1)); }

    // Runs the loop until `done` holds; false when it does not within the limit.
    static bool waitUntil(const std::function<bool()>& done, int limitMs = 10000)
    {
        QElapsedTimer timer;
        timer.start();
        // `done` is checked before the clock, so a condition that already holds succeeds at once.
        // A condition may run the loop itself, as property() does, and the wait can then take
        // longer than limitMs.
        while (!done()) {
            if (timer.elapsed() > limitMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        }
        return true;
    }
    // A call from the client; the reply is awaited on the event loop, which the
    // service in this same process needs to answer.
    QDBusMessage call(const QString& interface, const QString& method, const QVariantList& arguments = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, interface, method);
        message.setArguments(arguments);
        QDBusPendingCall pending = client.asyncCall(message);
        // EXPECT, not ASSERT, because ASSERT returns without a value and this function has to
        // return a message.
        EXPECT_TRUE(waitUntil([&pending] { return pending.isFinished(); })) << method.toStdString();
        return pending.reply();
    }
    QVariant property(const QString& name)
    {
        const QDBusMessage reply = call(kProperties, QStringLiteral("Get"), {kPlayer, name});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        // A reply without arguments gives an invalid QVariant, so the caller's comparison fails
        // rather than reading an argument that is not there.
        return reply.arguments().isEmpty() ? QVariant() : plain(reply.arguments().first());
    }
    // Calls a Player method and waits for the PropertiesChanged that says `key` became `value`.
    bool commandUntil(const QString& method, const QString& key, const std::function<bool(const QVariant&)>& value)
    {
        // Counted before the call, because the signal may arrive before the reply. With 5 changes
        // seen, only index 5 and later count, so an old announcement of the same value cannot
        // satisfy the wait.
        const qsizetype seen = watcher.changes.size();
        const QDBusMessage reply = call(kPlayer, method);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return waitUntil([&] {
            for (qsizetype i = seen; i < watcher.changes.size(); ++i)
                if (watcher.changes[i].contains(key) && value(watcher.changes[i].value(key)))
                    return true;
            return false;
        });
    }
    static std::function<bool(const QVariant&)> is(const QString& text)
    {
        return [text](const QVariant& value) { return value.toString() == text; };
    }
    static std::function<bool(const QVariant&)> titled(const QString& title)
    {
        return [title](const QVariant& value) {
            return value.toMap().value(QStringLiteral("xesam:title")).toString() == title;
        };
    }

    // Order matters: members are destroyed last to first, so the host and the application's
    // objects go before the channel and the window they were given.
    QMainWindow window;
    HostChannel channel;
    LinuxHost host{channel.host(), window, {}};
    AppShell shell{channel.app()};
    int unavailableNotices = 0;
    HostMediaSession session{channel.app(), [this] { ++unavailableNotices; }};
    QDBusConnection client{QString()};
    PropertiesWatcher watcher;
};

// Follows one run through the buttons, checking both what the bus announces and what the player or
// controller did, as a right announcement alone would not prove that playback changed.
TEST_F(MprisMediaSessionTest, TheDesktopDrivesTheRecitation)
{
    test::wait(ctrl.onInit());
    ASSERT_TRUE(ctrl.state().audioServiceReady.get());
    EXPECT_EQ(unavailableNotices, 0);
    EXPECT_TRUE(client.interface()->isServiceRegistered(kService));
    // The state reaches the service as a report, so the property is polled, not read once. Paused
    // also shows that an item is set: without one the status is Stopped.
    ASSERT_TRUE(waitUntil([this] { return property(QStringLiteral("PlaybackStatus")) == QStringLiteral("Paused"); }))
        << "the last surah waits, paused";

    test::wait(ctrl.listenToSurah(1));
    ASSERT_TRUE(waitUntil([this] { return property(QStringLiteral("PlaybackStatus")) == QStringLiteral("Playing"); }));
    const QVariantMap metadata = property(QStringLiteral("Metadata")).toMap();
    EXPECT_EQ(metadata.value(QStringLiteral("xesam:title")).toString(), surah(1).englishName);
    EXPECT_EQ(metadata.value(QStringLiteral("xesam:artist")).toStringList(), QStringList{QStringLiteral("Reciter Zero")});
    EXPECT_EQ(metadata.value(QStringLiteral("xesam:album")).toString(),
              QStringLiteral("The Holy Quran • %1 ayahs").arg(surah(1).ayahs.size()));
    EXPECT_EQ(metadata.value(QStringLiteral("mpris:length")).toLongLong(), 60'000'000);
    EXPECT_FALSE(metadata.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path().isEmpty());
    EXPECT_EQ(property(QStringLiteral("CanGoNext")), true);

    ASSERT_TRUE(commandUntil(QStringLiteral("PlayPause"), QStringLiteral("PlaybackStatus"), is(QStringLiteral("Paused"))));
    EXPECT_FALSE(player.playing());
    EXPECT_FALSE(ctrl.state().playing.get()) << "the reader's own controls show the pause";
    ASSERT_TRUE(commandUntil(QStringLiteral("PlayPause"), QStringLiteral("PlaybackStatus"), is(QStringLiteral("Playing"))));
    EXPECT_TRUE(player.playing());

    ASSERT_TRUE(commandUntil(QStringLiteral("Next"), QStringLiteral("Metadata"), titled(surah(2).englishName)));
    EXPECT_EQ(ctrl.listeningSurahNumber(), 2);
    EXPECT_TRUE(player.playing());
    // Polled apart from the title, as the new title may be announced before the length is known.
    ASSERT_TRUE(waitUntil([this] {
        return property(QStringLiteral("Metadata")).toMap().value(QStringLiteral("mpris:length")).toLongLong() ==
               120'000'000;
    })) << "the second surah is two minutes long";

    ASSERT_TRUE(commandUntil(QStringLiteral("Previous"), QStringLiteral("Metadata"), titled(surah(1).englishName)));
    EXPECT_EQ(ctrl.listeningSurahNumber(), 1);

    // Stop puts the player into idle, which playbackStatus() maps to Stopped.
    ASSERT_TRUE(commandUntil(QStringLiteral("Stop"), QStringLiteral("PlaybackStatus"), is(QStringLiteral("Stopped"))));
    EXPECT_EQ(player.processingState(), mushafcore::ProcessingState::idle);
}

TEST_F(MprisMediaSessionTest, SeekingMovesThePlayerAndSaysWhereItLanded)
{
    // Gives surah 3 a follower, so that the seek past the end below has a track to go to.
    installSurah(4);
    test::wait(ctrl.onInit());
    test::wait(ctrl.listenToSurah(3));
    ASSERT_TRUE(waitUntil([this] { return property(QStringLiteral("CanSeek")) == true; }));
    // Paused, so the position stands still and can be compared exactly after each seek.
    ASSERT_TRUE(commandUntil(QStringLiteral("Pause"), QStringLiteral("PlaybackStatus"), is(QStringLiteral("Paused"))));

    // Seek is relative: 90 s on from the start.
    const qsizetype before = watcher.changes.size();
    // The cast matters: the Seek slot takes a 64-bit integer, and a plain int would go out as
    // another D-Bus type. 90 s lies within surah 3's 180 s, so this stays a seek.
    QDBusMessage reply = call(kPlayer, QStringLiteral("Seek"), {qlonglong(90'000'000)});
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage);
    ASSERT_TRUE(waitUntil([this] { return player.position() == 90s; }));
    ASSERT_TRUE(waitUntil([this] { return watcher.seeks.contains(90'000'000); })) << "Seeked says where it landed";
    EXPECT_EQ(property(QStringLiteral("Position")).toLongLong(), 90'000'000);
    EXPECT_EQ(watcher.changes.size(), before) << "a seek changes no announced property";

    // SetPosition names the current track; another track's id is ignored.
    const QDBusObjectPath track =
        property(QStringLiteral("Metadata")).toMap().value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>();
    call(kPlayer, QStringLiteral("SetPosition"), {QVariant::fromValue(MprisMediaSession::trackPath(QStringLiteral("7"))),
                                                  qlonglong(10'000'000)});
    // An ignored call gives nothing to wait for, so the test settles first and then checks that
    // the position is still 90 s.
    test::settle();
    EXPECT_EQ(player.position(), 90s);
    call(kPlayer, QStringLiteral("SetPosition"), {QVariant::fromValue(track), qlonglong(10'000'000)});
    ASSERT_TRUE(waitUntil([this] { return player.position() == 10s; }));

    // Past the end of the track is the next track, as MPRIS has it.
    call(kPlayer, QStringLiteral("Seek"), {qlonglong(200'000'000)});
    // 10 s plus 200 s is 210 s, beyond the 180 s of surah 3, so seek() turns into next().
    ASSERT_TRUE(waitUntil([this] { return ctrl.listeningSurahNumber() == 4; }));
}

// A client outside the process: dbus-send, as a desktop script would call it.
TEST_F(MprisMediaSessionTest, DbusSendReadsTheTitleAndTogglesPlayback)
{
    test::wait(ctrl.onInit());
    test::wait(ctrl.listenToSurah(2));
    ASSERT_TRUE(waitUntil([this] { return property(QStringLiteral("PlaybackStatus")) == QStringLiteral("Playing"); }));

    // Runs the tool while the event loop goes on: the service that must answer it lives in this
    // process, so a blocking QProcess::waitForFinished would stall both.
    auto dbusSend = [](const QStringList& arguments) {
        auto process = std::make_shared<QProcess>();
        process->start(QStringLiteral("dbus-send"), QStringList{QStringLiteral("--session"), QStringLiteral("--print-reply"),
                                                                QStringLiteral("--dest=") + kService, kPath} +
                                                        arguments);
        EXPECT_TRUE(waitUntil([&process] { return process->state() == QProcess::NotRunning; }, 20000));
        EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
        return QString::fromUtf8(process->readAllStandardOutput());
    };
    const QString metadata = dbusSend({kProperties + QStringLiteral(".Get"), QStringLiteral("string:") + kPlayer,
                                       QStringLiteral("string:Metadata")});
    // dbus-send prints a dictionary entry as its key's string, then its variant.
    const QRegularExpression title(QStringLiteral(R"("xesam:title"\s+variant\s+string "%1")")
                                       .arg(QRegularExpression::escape(surah(2).englishName)));
    // The patterns allow any whitespace between tokens, so they do not depend on dbus-send's
    // indentation. The artist is an array even for one name.
    const QRegularExpression artist(QStringLiteral(R"("xesam:artist"\s+variant\s+array \[\s+string "Reciter Zero")"));
    EXPECT_TRUE(title.match(metadata).hasMatch()) << metadata.toStdString();
    EXPECT_TRUE(artist.match(metadata).hasMatch()) << metadata.toStdString();

    dbusSend({kPlayer + QStringLiteral(".PlayPause")});
    EXPECT_TRUE(waitUntil([this] { return !player.playing(); }));
    const QString status = dbusSend({kProperties + QStringLiteral(".Get"), QStringLiteral("string:") + kPlayer,
                                     QStringLiteral("string:PlaybackStatus")});
    EXPECT_TRUE(status.contains(QStringLiteral("\"Paused\""))) << status.toStdString();
}

// The waiting surah is an item, so MprisMediaSession does pass the play command on; it is the
// application's side that does not start playback.
TEST_F(MprisMediaSessionTest, ASystemPlayBeforeTheUserPlayedStartsNothing)
{
    test::wait(ctrl.onInit());
    ASSERT_TRUE(waitUntil([this] { return property(QStringLiteral("PlaybackStatus")) == QStringLiteral("Paused"); }));
    const QDBusMessage reply = call(kPlayer, QStringLiteral("Play"));
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage);
    test::settle();
    EXPECT_FALSE(player.playing());
    EXPECT_EQ(property(QStringLiteral("PlaybackStatus")), QStringLiteral("Paused"));
}

// The session on its own, fed reports as the application sends them: an item's
// artwork and length reach the desktop, and the buttons follow the controls offered.
TEST_F(MprisMediaSessionTest, ReportsBecomeMetadataAndButtons)
{
    QList<QVariantMap> commands;
    // The controller is not started here, so the name and the path are still free for this
    // session. `commands` is declared first because the callback refers to it.
    MprisMediaSession own(QDBusConnection::sessionBus(), [&commands](const QVariantMap& command) { commands.append(command); });
    ASSERT_EQ(own.start(), MprisMediaSession::Start::published);
    const QString art = QUrl::fromLocalFile(QStringLiteral("/tmp/reciter.png")).toString();
    own.update({{QStringLiteral("playing"), false},
                {QStringLiteral("processingState"), QStringLiteral("ready")},
                {QStringLiteral("position"), qlonglong(5'000'000)},
                {QStringLiteral("controls"), QStringList{QStringLiteral("play")}},
                {QStringLiteral("systemActions"), QStringList{}},
                {QStringLiteral("item"), QVariantMap{{QStringLiteral("id"), QStringLiteral("7")},
                                                     {QStringLiteral("title"), QStringLiteral("Title")},
                                                     {QStringLiteral("album"), QStringLiteral("Album")},
                                                     {QStringLiteral("artist"), QString()},
                                                     {QStringLiteral("duration"), qlonglong(42'000'000)},
                                                     {QStringLiteral("artUri"), art}}}});
    const QVariantMap metadata = property(QStringLiteral("Metadata")).toMap();
    EXPECT_EQ(metadata.value(QStringLiteral("mpris:artUrl")).toString(), art);
    EXPECT_EQ(metadata.value(QStringLiteral("mpris:length")).toLongLong(), 42'000'000);
    EXPECT_FALSE(metadata.contains(QStringLiteral("xesam:artist"))) << "no reciter, no artist";
    EXPECT_EQ(metadata.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>(),
              MprisMediaSession::trackPath(QStringLiteral("7")));
    EXPECT_EQ(property(QStringLiteral("Position")).toLongLong(), 5'000'000);
    // The controls list only play and the system actions are empty, so both buttons are off
    // although an item is present.
    EXPECT_EQ(property(QStringLiteral("CanGoNext")), false);
    EXPECT_EQ(property(QStringLiteral("CanSeek")), false);

    // Without next or seek on offer the desktop's Next and Seek send nothing; PlayPause on a paused item plays.
    call(kPlayer, QStringLiteral("Next"));
    call(kPlayer, QStringLiteral("Seek"), {qlonglong(1'000'000)});
    call(kPlayer, QStringLiteral("PlayPause"));
    // Slots run before their reply is sent and each call waits for its reply, so the list is
    // complete here. The assertion also guards first() against an empty list.
    ASSERT_EQ(commands.size(), 1);
    EXPECT_EQ(commands.first().value(QStringLiteral("command")).toString(), QStringLiteral("play"));

    // Nothing current: the desktop sees no track and a stopped player.
    own.update({{QStringLiteral("playing"), false}, {QStringLiteral("processingState"), QStringLiteral("idle")}});
    // The report has no item key, which clears the item left from the earlier report.
    EXPECT_EQ(property(QStringLiteral("PlaybackStatus")), QStringLiteral("Stopped"));
    EXPECT_EQ(property(QStringLiteral("Metadata")).toMap().value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path(),
              QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
}

// The desktop refuses the session (here its object path is taken on the program's
// own connection): the user is told once, and recitation goes on without it.
TEST_F(MprisMediaSessionTest, ARefusedSessionTellsTheUserAndRecitationGoesOn)
{
    QObject squatter;
    // Object paths are per connection, so the squatter must sit on sessionBus(), which the host
    // publishes on, and not on `client`.
    ASSERT_TRUE(QDBusConnection::sessionBus().registerObject(kPath, &squatter));
    test::wait(ctrl.onInit());
    EXPECT_FALSE(ctrl.state().audioServiceReady.get());
    EXPECT_EQ(unavailableNotices, 1);
    // start() registers the path before it asks for a name, so a refusal there leaves no name on
    // the bus.
    EXPECT_FALSE(client.interface()->isServiceRegistered(kService).value());
    test::wait(ctrl.listenToSurah(1));
    EXPECT_TRUE(player.playing());
    // The connection is shared by the tests in this process, so the path has to be freed for the
    // next one.
    QDBusConnection::sessionBus().unregisterObject(kPath);
}

// A second program that holds the name, as another copy on the same desktop would:
// this one takes the name MPRIS gives a further instance.
TEST_F(MprisMediaSessionTest, ASecondCopyTakesAnInstanceName)
{
    // A bus name belongs to a connection, so a second connection is enough to play the other copy.
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("mpris-other"));
    ASSERT_TRUE(other.registerService(kService));
    test::wait(ctrl.onInit());
    EXPECT_TRUE(ctrl.state().audioServiceReady.get());
    ASSERT_TRUE(host.mediaSession());
    // The suffix is this process's id, so just the prefix is compared.
    EXPECT_TRUE(host.mediaSession()->serviceName().startsWith(kService + QStringLiteral(".instance")));
    // Released so that later tests can take the plain name again.
    other.unregisterService(kService);
    QDBusConnection::disconnectFromBus(QStringLiteral("mpris-other"));
}

} // namespace
} // namespace zorva::host

#include "mpris_media_session_test.moc"
