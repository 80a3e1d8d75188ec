// The host's answers as a desktop would give them. Each suite runs in a process of
// its own on a private session bus (dbus-run-session) and a virtual X display (see
// CMakeLists.txt), with the services the desktop would run: small mock services
// where a desktop answers over D-Bus (notifications, the screen saver), a secret
// service (gnome-keyring), a sound server (PulseAudio), and the X server's own view
// of the window and the system tray.

#include "linux_host.h"
#include "sound_inputs.h"
#include "tray_item.h"

#include "support/print_qt.h"
#include "support/sound_server.h"
#include "support/wait.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <qt6keychain/keychain.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace zorva::host {
namespace {

// Upper limit for the polled waits, in milliseconds. A wait ends as soon as its condition holds,
// so a passing test does not spend the whole time.
constexpr int kWaitMs = 20000;

// The host program's side with a recording application on the other end.
struct HostUnderTest {
    QMainWindow window;
    HostChannel channel;
    // The host is built from the channel and the window, so both are declared before it and
    // outlive it when the members are destroyed in reverse order.
    std::unique_ptr<LinuxHost> host = std::make_unique<LinuxHost>(channel.host(), window, QStringList());
    QStringList appCalls;
    QList<QVariantMap> states;

    // The handler plays the application: it notes each method the host calls, keeps the argument
    // of "state" calls separately, and answers with an empty value so that the host's call can
    // complete.
    HostUnderTest()
    {
        channel.app().setHandler([this](const QString& method, const QVariant& argument, MethodChannelEnd::Responder reply) {
            appCalls << method;
            if (method == QLatin1String("state"))
                states << argument.toMap();
            reply(QVariant());
        });
    }
    // Sends a request from the application's end and waits for the host's reply. The reply comes
    // back as it is, value or error, so a test that expects a refusal uses this one.
    ChannelReply call(const QString& method, const QVariant& argument = {})
    {
        return test::wait(channel.app().invoke(method, argument));
    }
    // For requests that should succeed: an error reply fails the test and gives an invalid
    // QVariant, so the test can carry on to its next expectation.
    QVariant result(const QString& method, const QVariant& argument = {})
    {
        const ChannelReply reply = call(method, argument);
        EXPECT_TRUE(std::holds_alternative<QVariant>(reply)) << method.toStdString();
        return std::holds_alternative<QVariant>(reply) ? std::get<QVariant>(reply) : QVariant();
    }
};

// A mock service on a connection of its own to the test's private bus.
class MockService {
public:
    // A named connection of its own makes the mock look like another program to the host, which
    // would not be so on the shared session connection. The object is registered before the
    // service name, so whoever sees the name can already reach it. Qt keeps a pointer to the
    // object, so it must outlive the mock; the tests declare it first.
    MockService(const QString& name, const QString& service, const QString& path, QDBusVirtualObject& object)
        : m_name(name), m_path(path), m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name))
    {
        EXPECT_TRUE(m_bus.isConnected()) << "the test runs on a session bus of its own";
        EXPECT_TRUE(m_bus.registerVirtualObject(path, &object));
        EXPECT_TRUE(m_bus.registerService(service));
    }
    // Giving up the connection name lets the next test in the same process use it again. The
    // service name goes with the connection, which matters to a test that starts by expecting no
    // service on the bus.
    ~MockService()
    {
        m_bus.unregisterObject(m_path);
        QDBusConnection::disconnectFromBus(m_name);
    }
    QDBusConnection& bus() { return m_bus; }

private:
    QString m_name;
    QString m_path;
    QDBusConnection m_bus;
};

// ---- Notifications ---------------------------------------------------------

const QString kNotifications = QStringLiteral("org.freedesktop.Notifications");
const QString kNotificationsPath = QStringLiteral("/org/freedesktop/Notifications");

// Plays the desktop's notification service: it records what is posted and closed and gives out ids
// as a real one would. Calls it does not know return false, and Qt then answers them with an
// error.
class NotificationServer : public QDBusVirtualObject {
public:
    // One Notify call as it arrived, with the id it was answered with. A replaces of 0 means the
    // notice is new.
    struct Posted {
        uint id = 0;
        uint replaces = 0;
        QString title;
        QString body;
        QStringList actions;
        QVariantMap hints;
    };
    QList<Posted> posted;
    QList<uint> closed;

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QList<QVariant> args = message.arguments();
        // The eight arguments are those of the desktop notification interface; the application
        // name, the icon and the timeout (0, 2 and 7) are not kept.
        if (message.member() == QLatin1String("Notify") && args.size() == 8) {
            Posted notice;
            notice.replaces = args[1].toUInt();
            // A replacement keeps the id it names, otherwise the next number is used. The first
            // notice gets 41; one that replaces 41 is answered with 41 again, and the counter
            // stays at 42.
            notice.id = notice.replaces ? notice.replaces : m_next++;
            notice.title = args[3].toString();
            notice.body = args[4].toString();
            notice.actions = args[5].toStringList();
            // Qt delivers a nested map still packed as a QDBusArgument, so it needs the cast;
            // reading it as a plain map would give nothing.
            notice.hints = qdbus_cast<QVariantMap>(args[6].value<QDBusArgument>());
            posted << notice;
            // Qt sends no reply of its own for a virtual object that returns true, so the caller
            // would wait for its id until the call timed out.
            connection.send(message.createReply(QVariant::fromValue(notice.id)));
            return true;
        }
        if (message.member() == QLatin1String("CloseNotification") && args.size() == 1) {
            closed << args[0].toUInt();
            connection.send(message.createReply());
            return true;
        }
        return false;
    }
    QString introspect(const QString&) const override { return {}; }

    // What a click on a notification (or one of its buttons) sends.
    static void invoke(QDBusConnection& bus, uint id, const QString& action)
    {
        // The signal has no addressee, so each listener on the bus gets it and has to tell its own
        // notices by the id. It must leave through the mock's connection, which owns the service
        // name, for listeners that match on the sender.
        QDBusMessage signal
            = QDBusMessage::createSignal(kNotificationsPath, kNotifications, QStringLiteral("ActionInvoked"));
        signal << id << action;
        bus.send(signal);
    }

private:
    // Starts away from 0, which as a replaces value stands for no earlier notice.
    uint m_next = 41;
};

TEST(NotificationServerTest, NoticesReachTheServiceAndAClickOpensTheApplication)
{
    HostUnderTest f;
    // No notification service yet: nothing can be shown.
    EXPECT_EQ(f.result(QStringLiteral("notificationStatus")), QVariant(QStringLiteral("denied")));
    EXPECT_EQ(f.result(QStringLiteral("notify"), QVariantMap{{QStringLiteral("title"), QStringLiteral("t")}}),
              QVariant(false));

    NotificationServer server;
    MockService service(QStringLiteral("mock-notifications"), kNotifications, kNotificationsPath, server);
    // The same host is asked again now that the service exists, so its answer has to follow the
    // bus and cannot be one kept from the first request.
    EXPECT_EQ(f.result(QStringLiteral("notificationStatus")), QVariant(QStringLiteral("authorized")));
    EXPECT_EQ(f.result(QStringLiteral("requestNotifications")), QVariant(QStringLiteral("authorized")));

    EXPECT_EQ(f.result(QStringLiteral("notify"), QVariantMap{{QStringLiteral("title"), QStringLiteral("Asr")},
                                                             {QStringLiteral("body"), QStringLiteral("It is time")}}),
              QVariant(true));
    ASSERT_EQ(server.posted.size(), 1);
    // A copy, because posting the next notice may move the list's elements in memory.
    const NotificationServer::Posted first = server.posted[0];
    EXPECT_EQ(first.title, QStringLiteral("Asr"));
    EXPECT_EQ(first.body, QStringLiteral("It is time"));
    EXPECT_EQ(first.replaces, 0u);
    // Actions travel as a flat list of key and label in turn, so two entries make one action and
    // entry 0 is its key.
    ASSERT_GE(first.actions.size(), 2);
    EXPECT_EQ(first.actions[0], QStringLiteral("default")) << "a click on the notification reaches the program";
    EXPECT_EQ(first.hints.value(QStringLiteral("desktop-entry")), QVariant(QStringLiteral("zorva-duvirirar")));

    // The immediate notice is one: the next replaces it, and clearing closes it.
    EXPECT_EQ(f.result(QStringLiteral("notify"), QVariantMap{{QStringLiteral("title"), QStringLiteral("Maghrib")}}),
              QVariant(true));
    ASSERT_EQ(server.posted.size(), 2);
    EXPECT_EQ(server.posted[1].replaces, first.id);
    EXPECT_EQ(f.result(QStringLiteral("clearNotification")), QVariant());
    // The close call may reach the mock after the host has replied, so the test polls for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.closed == QList<uint>{first.id}; }, kWaitMs));

    // A click on ours opens the application; another program's, or another action, does not.
    f.appCalls.clear();
    // An id of first.id + 100 was not given out by this server. Signals from one sender arrive in
    // order, so the two that must be ignored come before the one that counts.
    NotificationServer::invoke(service.bus(), first.id + 100, QStringLiteral("default"));
    NotificationServer::invoke(service.bus(), first.id, QStringLiteral("snooze"));
    NotificationServer::invoke(service.bus(), first.id, QStringLiteral("default"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.appCalls.isEmpty(); }, kWaitMs));
    // The extra round lets a second, unwanted call arrive before the list is compared as a whole.
    test::settle();
    EXPECT_EQ(f.appCalls, QStringList{QStringLiteral("open")});
}

// A planned notice is posted by the host at its time; once posted, withdrawing it
// says so, and a click on it opens the application like any other.
TEST(NotificationServerTest, APlannedNoticeIsPostedAtItsTimeAndCanBeClicked)
{
    HostUnderTest f;
    NotificationServer server;
    MockService service(QStringLiteral("mock-notifications"), kNotifications, kNotificationsPath, server);
    // Far enough ahead for the plan to be handed over and the list checked while still empty, yet
    // short enough to wait for.
    const qint64 soon = QDateTime::currentMSecsSinceEpoch() + 1500;
    // The second notice lies one hour (3,600,000 ms) after the first, so it is still pending when
    // it is withdrawn. That gives both answers of withdrawNotifications in one test: true for a
    // notice already posted, false for one still waiting.
    const QVariantList notices{
        QVariantMap{{QStringLiteral("id"), QStringLiteral("alert|dhuhr")}, {QStringLiteral("at"), soon},
                    {QStringLiteral("title"), QStringLiteral("Dhuhr")}, {QStringLiteral("body"), QStringLiteral("now")}},
        QVariantMap{{QStringLiteral("id"), QStringLiteral("alert|asr")}, {QStringLiteral("at"), soon + 3'600'000},
                    {QStringLiteral("title"), QStringLiteral("Asr")}},
    };
    EXPECT_EQ(f.result(QStringLiteral("planNotifications"), QVariantMap{{QStringLiteral("notices"), notices}}),
              QVariant());
    EXPECT_TRUE(server.posted.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.posted.isEmpty(); }, kWaitMs));
    EXPECT_EQ(server.posted[0].title, QStringLiteral("Dhuhr"));

    EXPECT_EQ(f.result(QStringLiteral("withdrawNotifications"),
                       QVariantMap{{QStringLiteral("ids"), QStringList{QStringLiteral("alert|dhuhr")}}}),
              QVariant(true))
        << "already delivered";
    EXPECT_EQ(f.result(QStringLiteral("withdrawNotifications"),
                       QVariantMap{{QStringLiteral("ids"), QStringList{QStringLiteral("alert|asr")}}}),
              QVariant(false))
        << "still pending, now withdrawn";

    // Forgets calls made before the click, so an "open" found below comes after it.
    f.appCalls.clear();
    NotificationServer::invoke(service.bus(), server.posted[0].id, QStringLiteral("default"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.appCalls.contains(QStringLiteral("open")); }, kWaitMs));
}

// ---- Screen saver ------------------------------------------------------------

const QString kScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");

// Plays the desktop's screen saver service. Each Inhibit is answered with a cookie, and the host
// must hand that same cookie back to end the inhibition.
class ScreenSaver : public QDBusVirtualObject {
public:
    QList<QStringList> inhibited; // application, reason
    // Cookies in the order they were handed back, not the tokens the application uses.
    QList<uint> uninhibited;
    // While set, Inhibit calls wait here, with their cookies, for answer().
    bool holdAnswers = false;
    // The message is kept with its cookie because the reply has to be made from the call it
    // answers.
    QList<std::pair<QDBusMessage, uint>> waiting;

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QList<QVariant> args = message.arguments();
        if (message.member() == QLatin1String("Inhibit") && args.size() == 2) {
            inhibited << QStringList{args[0].toString(), args[1].toString()};
            // Counted after the call is recorded, so the first Inhibit gets cookie 1, the second 2
            // and so on.
            const uint cookie = uint(inhibited.size());
            if (holdAnswers)
                waiting.append({message, cookie});
            else
                connection.send(message.createReply(QVariant::fromValue(cookie)));
            // True even when the reply is held back: false would make Qt send an error at once,
            // and the host would no longer be waiting.
            return true;
        }
        if (message.member() == QLatin1String("UnInhibit") && args.size() == 1) {
            uninhibited << args[0].toUInt();
            connection.send(message.createReply());
            return true;
        }
        return false;
    }
    QString introspect(const QString&) const override { return {}; }

    // The list is emptied before the replies go out, so a held call is answered once even if this
    // is called again. The bus must be the mock's, as the calls came in there. The hold itself
    // stays on.
    void answer(QDBusConnection& bus)
    {
        for (const auto& [message, cookie] : std::exchange(waiting, {}))
            bus.send(message.createReply(QVariant::fromValue(cookie)));
    }
};

TEST(ScreenSaverTest, EachTokenHoldsOneInhibitionUntilItIsReleased)
{
    // Kept by pointer so that the host can be destroyed in the middle of the test while the mock
    // is still there to record what it releases.
    auto f = std::make_unique<HostUnderTest>();
    // Without a reason the key is left out of the request altogether, which is the case where the
    // host uses its default.
    const auto hold = [&f](qint64 token, std::optional<QString> reason = std::nullopt) {
        QVariantMap argument{{QStringLiteral("token"), token}};
        if (reason)
            argument.insert(QStringLiteral("reason"), *reason);
        return f->result(QStringLiteral("holdDisplay"), argument);
    };
    EXPECT_EQ(hold(1), QVariant(false)) << "no screen saver service";

    ScreenSaver saver;
    MockService service(QStringLiteral("mock-screensaver"), kScreenSaver, kScreenSaverPath, saver);
    EXPECT_EQ(hold(1, QStringLiteral("Zorva Desktop: prayer mushaf")), QVariant(true));
    // Holding a token again succeeds without another Inhibit: the calls for tokens 1, 1 and 2
    // leave two entries in the mock's list.
    EXPECT_EQ(hold(1, QStringLiteral("Zorva Desktop: prayer mushaf")), QVariant(true));
    EXPECT_EQ(hold(2), QVariant(true));
    EXPECT_EQ(saver.inhibited,
              (QList<QStringList>{{QCoreApplication::applicationName(), QStringLiteral("Zorva Desktop: prayer mushaf")},
                                  {QCoreApplication::applicationName(), QStringLiteral("Zorva Desktop")}}))
        << "one inhibition a token; the default reason";

    // Cookies 1 and 2 belong to tokens 1 and 2.
    EXPECT_EQ(f->result(QStringLiteral("releaseDisplay"), QVariantMap{{QStringLiteral("token"), 2}}), QVariant());
    EXPECT_TRUE(QTest::qWaitFor([&] { return saver.uninhibited == QList<uint>{2}; }, kWaitMs));
    // Token 2 was released just above and 99 was not held, so neither may produce an UnInhibit.
    // Something that must not happen cannot be polled for, so the test lets events settle and then
    // compares the list.
    f->result(QStringLiteral("releaseDisplay"), QVariantMap{{QStringLiteral("token"), 2}});
    f->result(QStringLiteral("releaseDisplay"), QVariantMap{{QStringLiteral("token"), 99}});
    test::settle();
    EXPECT_EQ(saver.uninhibited, QList<uint>{2}) << "a token not held does nothing";

    // A token let go while the service has not answered yet is released once it has.
    saver.holdAnswers = true;
    // Started without waiting, because the reply cannot come before the mock answers; result()
    // would block here.
    QCoro::Task<ChannelReply> pending
        = f->channel.app().invoke(QStringLiteral("holdDisplay"), QVariantMap{{QStringLiteral("token"), 3}});
    // Once the mock holds the call, the release below falls between the request and its cookie,
    // when the host does not yet know what to hand back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return saver.waiting.size() == 1; }, kWaitMs));
    f->result(QStringLiteral("releaseDisplay"), QVariantMap{{QStringLiteral("token"), 3}});
    saver.answer(service.bus());
    // The hold still reports success; its cookie 3, from the third Inhibit, is then handed back
    // without a further request.
    EXPECT_EQ(std::get<QVariant>(test::wait(std::move(pending))), QVariant(true));
    EXPECT_TRUE(QTest::qWaitFor([&] { return saver.uninhibited == QList<uint>{2, 3}; }, kWaitMs));

    // The program ends: what it still holds is let go.
    f.reset();
    // Tokens 2 and 3 are already released, so ending the host adds cookie 1 for token 1 and
    // repeats neither of the others.
    EXPECT_TRUE(QTest::qWaitFor([&] { return saver.uninhibited == QList<uint>{2, 3, 1}; }, kWaitMs));
}

// ---- Secret service ------------------------------------------------------------

// gnome-keyring's secret service on the test's bus, its login keyring unlocked.
class SecretService {
public:
    // False when the daemon cannot be started or its service does not show up on the bus in time.
    bool start()
    {
        m_daemon.setProgram(QStringLiteral("gnome-keyring-daemon"));
        m_daemon.setArguments({QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                               QStringLiteral("--components=secrets")});
        m_daemon.start();
        if (!m_daemon.waitForStarted(10000))
            return false;
        // With --unlock the daemon reads the keyring's password from its standard input, and
        // closing the channel marks the end of it.
        m_daemon.write("test-password");
        m_daemon.closeWriteChannel();
        // A started process does not mean a ready service, so the bus is polled for the name that
        // keychain clients call.
        return QTest::qWaitFor(
            [] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value(); },
            kWaitMs);
    }
    // Waits for the daemon to end, so that the QProcess is not destroyed while its process is
    // still running.
    ~SecretService()
    {
        m_daemon.terminate();
        m_daemon.waitForFinished(5000);
    }

private:
    QProcess m_daemon;
};

// Reads the host's entry directly through QtKeychain, so a test sees what is stored and not what
// the host reports. An error, a missing entry included, gives an empty array.
QByteArray readKeyEntry()
{
    QKeychain::ReadPasswordJob job(QString::fromLatin1(LinuxHost::kKeychainService));
    job.setKey(QString::fromLatin1(LinuxHost::kKeychainKey));
    // The job lives on the stack; left to delete itself when finished, it would be freed a second
    // time.
    job.setAutoDelete(false);
    QEventLoop loop;
    // Connected before the job starts, so its end cannot be missed and leave the loop running for
    // good.
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    return job.error() == QKeychain::NoError ? job.binaryData() : QByteArray();
}

TEST(SecretServiceTest, TheSealingKeyIsMadeOnceAndAnEntryOfAnotherSizeIsNeverReplaced)
{
    // QtKeychain looks at the desktop named in the environment when it picks a backend, so this is
    // set before anything touches the keychain.
    qputenv("XDG_CURRENT_DESKTOP", "");
    // Declared before the host, so the daemon is still running while the host is destroyed.
    SecretService secrets;
    ASSERT_TRUE(secrets.start()) << "gnome-keyring-daemon is needed";
    HostUnderTest f;

    // Two calls at once, as on a first start: one key.
    QCoro::Task<ChannelReply> first = f.channel.app().invoke(QStringLiteral("protectionKey"));
    // Both requests are under way before either is waited for. If each looked for the entry, found
    // none and made its own, the two replies below would differ.
    QCoro::Task<ChannelReply> second = f.channel.app().invoke(QStringLiteral("protectionKey"));
    const ChannelReply firstReply = test::wait(std::move(first));
    const ChannelReply secondReply = test::wait(std::move(second));
    // Checked before std::get, which throws when the reply holds an error instead.
    ASSERT_TRUE(std::holds_alternative<QVariant>(firstReply));
    const QByteArray key = std::get<QVariant>(firstReply).toByteArray();
    EXPECT_EQ(key.size(), 32);
    EXPECT_EQ(std::get<QVariant>(secondReply).toByteArray(), key);
    EXPECT_EQ(readKeyEntry(), key) << "kept in the secret service";
    EXPECT_EQ(f.result(QStringLiteral("protectionKey")).toByteArray(), key) << "read again, not made again";

    // Half of the 32 bytes the host makes, so the entry exists but cannot serve as its key.
    const QByteArray shortKey(16, 'k');
    {
        // Writes over the entry under the same service and key names, as if something else had put
        // it there.
        QKeychain::WritePasswordJob write(QString::fromLatin1(LinuxHost::kKeychainService));
        write.setKey(QString::fromLatin1(LinuxHost::kKeychainKey));
        write.setAutoDelete(false);
        write.setBinaryData(shortKey);
        QEventLoop loop;
        QObject::connect(&write, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
        write.start();
        loop.exec();
        // Ends the test if the write failed, since the old key would still be stored and the
        // refusal expected below would have no cause.
        ASSERT_EQ(write.error(), QKeychain::NoError);
    }
    // The host gave out a good key a moment ago, yet has to refuse now: it reads the entry again
    // on each request. call() is used because an error is the expected reply.
    const ChannelReply refused = f.call(QStringLiteral("protectionKey"));
    ASSERT_TRUE(std::holds_alternative<ChannelError>(refused));
    EXPECT_EQ(std::get<ChannelError>(refused).code, QStringLiteral("keychain"));
    EXPECT_EQ(std::get<ChannelError>(refused).message, QStringLiteral("the Keychain refused the sealing key"));
    EXPECT_EQ(std::get<ChannelError>(refused).details, QVariant(-26275));
    // Refusing is not enough: a fresh key written over the entry would destroy what was there, so
    // the 16 bytes must still be found.
    EXPECT_EQ(readKeyEntry(), shortKey) << "left as it was";
}

// ---- Sound server ------------------------------------------------------------

TEST(SoundServerTest, TheMicrophoneFollowsTheSoundServersInputDevices)
{
    {
        // No sound server at all: nothing to record with.
        qputenv("PULSE_SERVER", "unix:/nonexistent/zorva-test/native");
        // The host is made after the variable is set, as the sound client looks up its server when
        // it connects. The block ends this host before a real server is started.
        HostUnderTest f;
        // The inputs are listed asynchronously and the state is unknown at first, so launchState
        // is asked for once that has passed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.host->soundInputs().state() != SoundInputs::State::unknown; }, kWaitMs));
        EXPECT_EQ(f.result(QStringLiteral("launchState")).toMap().value(QStringLiteral("microphone")),
                  QVariant(QStringLiteral("restricted")));
    }

    test::SoundServer sound;
    ASSERT_TRUE(sound.start()) << "pulseaudio and pactl are needed";
    HostUnderTest f;
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.host->soundInputs().state() != SoundInputs::State::unknown; }, kWaitMs));
    // A server without a real input gives the same "restricted" as no server at all.
    EXPECT_EQ(f.result(QStringLiteral("launchState")).toMap().value(QStringLiteral("microphone")),
              QVariant(QStringLiteral("restricted")))
        << "an output's monitor is no microphone";
    // Looks at the newest state the host has sent. Before the first one it gives an invalid
    // QVariant, which equals neither of the values waited for.
    const auto lastMicrophone = [&f] {
        return f.states.isEmpty() ? QVariant() : f.states.last().value(QStringLiteral("microphone"));
    };

    // A null source is a silent input, which the host should count as a microphone. The returned
    // string names the module and is needed to unload it again.
    const QString module = sound.loadModule(QStringLiteral("module-null-source"));
    ASSERT_FALSE(module.isEmpty());
    // Nothing is requested between loading the module and this wait, so the new value has to be
    // pushed by the host itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return lastMicrophone() == QStringLiteral("authorized"); }, kWaitMs))
        << "a microphone plugged in reaches the application as state";
    EXPECT_EQ(f.result(QStringLiteral("launchState")).toMap().value(QStringLiteral("microphone")),
              QVariant(QStringLiteral("authorized")));

    ASSERT_TRUE(sound.pactl({QStringLiteral("unload-module"), module}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return lastMicrophone() == QStringLiteral("restricted"); }, kWaitMs));

    // Asking again changes nothing while nothing changed: no state is sent.
    const qsizetype sent = f.states.size();
    EXPECT_EQ(f.result(QStringLiteral("requestMicrophone")), QVariant());
    // A fixed wait, because a message that must not come gives nothing to poll for.
    QTest::qWait(500);
    EXPECT_EQ(f.states.size(), sent);
}

// ---- The X server's view -------------------------------------------------------

class XView {
public:
    // A separate connection to the X server, so the tests read what the server holds and not what
    // Qt believes it has set. It is null when no display can be opened, so isOpen() has to be
    // checked before the other methods are used.
    XView() : m_display(XOpenDisplay(nullptr)) {}
    ~XView()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool isOpen() const { return m_display; }
    // A window without the hints property gives null, which counts as not urgent. The hints are
    // allocated by Xlib and have to be freed by the caller.
    bool urgent(WId window)
    {
        XWMHints* hints = XGetWMHints(m_display, ::Window(window));
        const bool set = hints && (hints->flags & XUrgencyHint);
        if (hints)
            XFree(hints);
        return set;
    }
    // Takes the role of a desktop's tray: it owns the tray selection of screen 0 and announces
    // itself on the root window, so that programs already running notice. The role lasts as long
    // as this connection, so the XView must stay alive while a test needs the tray.
    void becomeSystemTray()
    {
        const ::Window root = DefaultRootWindow(m_display);
        const Atom selection = XInternAtom(m_display, "_NET_SYSTEM_TRAY_S0", False);
        // An unmapped window of one pixel; it is there because a selection needs a window as its
        // owner.
        const ::Window tray = XCreateSimpleWindow(m_display, root, 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(m_display, selection, tray, CurrentTime);
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = root;
        event.xclient.message_type = XInternAtom(m_display, "MANAGER", False);
        event.xclient.format = 32;
        // The announcement carries the time, the selection and its new owner, in this order.
        // Format 32 means the values are passed as longs.
        event.xclient.data.l[0] = CurrentTime;
        event.xclient.data.l[1] = long(selection);
        event.xclient.data.l[2] = long(tray);
        // Sent to the clients that listen for structure changes on the root window, which is where
        // programs wait for a new tray.
        XSendEvent(m_display, root, False, StructureNotifyMask, &event);
        // Xlib buffers its requests and no further call on this connection would push them out, so
        // without the flush the announcement could stay unsent.
        XFlush(m_display);
    }

private:
    Display* m_display;
};

TEST(WindowManagerTest, AttentionIsTheUrgencyHintUntilTakenBack)
{
    XView x;
    ASSERT_TRUE(x.isOpen()) << "the test runs on an X display";
    HostUnderTest f;
    f.window.show();
    const WId window = f.window.winId();
    // The host's change travels over Qt's connection and may reach the server later than the reply
    // reaches the test, hence the polling.
    const auto urgentSoon = [&](bool wanted) { return QTest::qWaitFor([&] { return x.urgent(window) == wanted; }, kWaitMs); };
    EXPECT_FALSE(x.urgent(window));

    f.result(QStringLiteral("requestAttention"));
    EXPECT_TRUE(urgentSoon(true));
    f.result(QStringLiteral("requestAttention"));
    // One cancel has to undo both requests; a host that counted them would keep the hint with one
    // left over.
    f.result(QStringLiteral("cancelAttention"));
    EXPECT_TRUE(urgentSoon(false)) << "two requests, one hint, taken back at once";
    // A cancel with nothing outstanding must leave no trace. Were it counted, the total would go
    // from 0 to -1 and the request after it back to 0, leaving the hint unset.
    f.result(QStringLiteral("cancelAttention"));
    f.result(QStringLiteral("requestAttention"));
    EXPECT_TRUE(urgentSoon(true)) << "a new request after the last was taken back";
    f.result(QStringLiteral("cancelAttention"));
    EXPECT_TRUE(urgentSoon(false));
}

TEST(WindowManagerTest, TheTrayItemStandsWhileWantedOrWhileAClockShows)
{
    XView x;
    ASSERT_TRUE(x.isOpen());
    x.becomeSystemTray();
    // Qt learns of the tray from the announcement, so the test waits for it before the host with
    // its tray item is made.
    ASSERT_TRUE(QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, kWaitMs));
    HostUnderTest f;
    const TrayItem& tray = f.host->tray();
    // The labels are given while the item is not wanted, so a tray shown later in the test is due
    // to the clock and not to this setting.
    const QVariantMap notWanted{{QStringLiteral("tray"), false}, {QStringLiteral("open"), QStringLiteral("Open")},
                                {QStringLiteral("quit"), QStringLiteral("Quit")}};
    f.result(QStringLiteral("configure"), notWanted);
    EXPECT_FALSE(tray.isShown());
    f.result(QStringLiteral("menuBarClock"), QVariantMap{{QStringLiteral("title"), QStringLiteral("Asr 1:24:55")}});
    EXPECT_TRUE(tray.isShown()) << "a clock needs the item";
    f.result(QStringLiteral("menuBarClock"), QVariantMap{{QStringLiteral("title"), QString()}});
    EXPECT_TRUE(tray.isShown()) << "a cleared clock leaves it until the next rebuild";
    // Hiding the clock, unlike clearing its title, takes the item away at once, as the
    // configuration does not want it and no clock is left.
    f.result(QStringLiteral("hideMenuBarClock"));
    EXPECT_FALSE(tray.isShown());
    // With no clock, the setting alone is enough to bring the item back.
    f.result(QStringLiteral("configure"), QVariantMap{{QStringLiteral("tray"), true}});
    EXPECT_TRUE(tray.isShown());
}

} // namespace
} // namespace zorva::host
