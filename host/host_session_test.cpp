// The host program as the desktop sees it: started on its own X server, driven
// through X11 like a window manager and a system tray would drive it.

#include "support/print_qt.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <csignal>
#include <sys/stat.h>
#include <optional>

namespace zorva::host::host_session_test {
namespace {

constexpr int kWaitMs = 60000;
constexpr int kQuitMs = 60000;

// An X server of our own, so nothing depends on the caller's display.
class XServer {
public:
    bool start()
    {
        m_process.setProgram(QStringLiteral("Xvfb"));
        m_process.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                QStringLiteral("0"), QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"),
                                QStringLiteral("tcp")});
        m_process.start();
        if (!m_process.waitForStarted(5000))
            return false;
        QByteArray number;
        while (!number.contains('\n') && m_process.waitForReadyRead(30000))
            number += m_process.readAllStandardOutput();
        m_name = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
        return !number.trimmed().isEmpty();
    }
    ~XServer()
    {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    QString name() const { return m_name; }

private:
    QProcess m_process;
    QString m_name;
};

// The test's own connection: finds the program's window, acts as the window
// manager would, and owns the system tray selection like a tray would.
class Desktop {
public:
    explicit Desktop(const QString& name) : m_display(XOpenDisplay(name.toLatin1().constData()))
    {
        // The program answers pings to the root window, for those who watch its structure.
        if (m_display)
            XSelectInput(m_display, DefaultRootWindow(m_display), StructureNotifyMask);
    }
    ~Desktop()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool isOpen() const { return m_display != nullptr; }
    Atom atom(const char* name) { return XInternAtom(m_display, name, False); }

    void becomeSystemTray()
    {
        Window root = DefaultRootWindow(m_display);
        m_tray = XCreateSimpleWindow(m_display, root, 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(m_display, atom("_NET_SYSTEM_TRAY_S0"), m_tray, CurrentTime);
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = root;
        event.xclient.message_type = atom("MANAGER");
        event.xclient.format = 32;
        event.xclient.data.l[0] = CurrentTime;
        event.xclient.data.l[1] = long(atom("_NET_SYSTEM_TRAY_S0"));
        event.xclient.data.l[2] = long(m_tray);
        XSendEvent(m_display, root, False, StructureNotifyMask, &event);
        XFlush(m_display);
    }

    // The window that asked the tray to dock it, once one has.
    std::optional<Window> dockedIcon()
    {
        pump();
        return m_icon;
    }

    // Completes once the program has handled every X event sent to it before: a
    // window manager's ping, which Qt answers at once through the root window.
    bool roundTrip(Window window)
    {
        const long stamp = ++m_pings;
        sendProtocol(window, "_NET_WM_PING", stamp);
        return QTest::qWaitFor(
            [&] {
                pump();
                return m_pongs.contains(stamp);
            },
            kWaitMs);
    }

    // The program's main window: the top-level window titled with the app's name.
    std::optional<Window> mainWindow()
    {
        Window root = DefaultRootWindow(m_display), parent = 0, *children = nullptr;
        unsigned int count = 0;
        std::optional<Window> found;
        if (!XQueryTree(m_display, root, &root, &parent, &children, &count))
            return found;
        for (unsigned int i = 0; i < count && !found; ++i) {
            const QString title = text(children[i], "_NET_WM_NAME");
            if (title == QStringLiteral("زورفا") || title == QStringLiteral("Zorva"))
                found = children[i];
        }
        XFree(children);
        return found;
    }

    bool isMapped(Window window)
    {
        XWindowAttributes attributes;
        return XGetWindowAttributes(m_display, window, &attributes) && attributes.map_state == IsViewable;
    }

    QRect geometry(Window window)
    {
        XWindowAttributes attributes;
        XGetWindowAttributes(m_display, window, &attributes);
        int x = 0, y = 0;
        Window child;
        XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
        return QRect(x, y, attributes.width, attributes.height);
    }

    QList<Atom> states(Window window)
    {
        QList<Atom> found;
        Atom type;
        int format;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_display, window, atom("_NET_WM_STATE"), 0, 64, False, XA_ATOM, &type, &format,
                               &count, &after, &data) == Success && data) {
            for (unsigned long i = 0; i < count; ++i)
                found << reinterpret_cast<Atom*>(data)[i];
            XFree(data);
        }
        return found;
    }
    bool isMaximized(Window window)
    {
        const QList<Atom> all = states(window);
        return all.contains(atom("_NET_WM_STATE_MAXIMIZED_VERT")) && all.contains(atom("_NET_WM_STATE_MAXIMIZED_HORZ"));
    }

    // What a window manager does when the user un-maximises and then moves and
    // resizes the window.
    void placeNormally(Window window, const QRect& rect)
    {
        XChangeProperty(m_display, window, atom("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace, nullptr, 0);
        XMoveResizeWindow(m_display, window, rect.x(), rect.y(), unsigned(rect.width()), unsigned(rect.height()));
        XFlush(m_display);
    }

    // The window manager's close button.
    void pressClose(Window window) { sendProtocol(window, "WM_DELETE_WINDOW", CurrentTime); }

    // A left click on the tray icon.
    void click(Window window)
    {
        for (int type : {ButtonPress, ButtonRelease}) {
            XEvent event{};
            event.xbutton.type = type;
            event.xbutton.window = window;
            event.xbutton.root = DefaultRootWindow(m_display);
            event.xbutton.subwindow = None;
            event.xbutton.time = CurrentTime;
            event.xbutton.x = 4;
            event.xbutton.y = 4;
            event.xbutton.same_screen = True;
            event.xbutton.button = Button1;
            event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
            XSendEvent(m_display, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
        }
        XFlush(m_display);
    }

private:
    // A window manager's message of one of the protocols a window takes part in.
    void sendProtocol(Window window, const char* protocol, long time)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = atom("WM_PROTOCOLS");
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(atom(protocol));
        event.xclient.data.l[1] = time;
        event.xclient.data.l[2] = long(window);
        XSendEvent(m_display, window, False, NoEventMask, &event);
        XFlush(m_display);
    }

    void pump()
    {
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type != ClientMessage)
                continue;
            if (event.xclient.message_type == atom("_NET_SYSTEM_TRAY_OPCODE") && event.xclient.data.l[1] == 0)
                m_icon = Window(event.xclient.data.l[2]);
            if (event.xclient.message_type == atom("WM_PROTOCOLS")
                && Atom(event.xclient.data.l[0]) == atom("_NET_WM_PING"))
                m_pongs.insert(event.xclient.data.l[1]);
        }
    }

    QString text(Window window, const char* property)
    {
        Atom type;
        int format;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        QString value;
        if (XGetWindowProperty(m_display, window, atom(property), 0, 256, False, atom("UTF8_STRING"), &type, &format,
                               &count, &after, &data) == Success && data) {
            value = QString::fromUtf8(reinterpret_cast<const char*>(data), int(count));
            XFree(data);
        }
        return value;
    }

    Display* m_display;
    Window m_tray = 0;
    std::optional<Window> m_icon;
    long m_pings = 0;
    QSet<long> m_pongs;
};

// A keyring prompter that takes every request and never shows a prompt: what the
// user meets when the prompt opens on no screen they can see.
class SilentPrompter : public QDBusVirtualObject {
public:
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.type() != QDBusMessage::MethodCallMessage)
            return false;
        ++requests;
        connection.send(message.createReply());
        return true;
    }
    QString introspect(const QString&) const override { return {}; }
    int requests = 0;
};

// A session bus of the test's own with gnome-keyring's secret service on it and
// no keyring made yet, so the first key to be kept needs a password from the
// user, asked through the silent prompter.
class UnansweredKeyStore {
public:
    bool start(const QString& home)
    {
        m_bus.start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!m_bus.waitForStarted(5000))
            return false;
        QByteArray line;
        while (!line.contains('\n') && m_bus.waitForReadyRead(10000))
            line += m_bus.readAllStandardOutput();
        m_address = QString::fromLatin1(line.trimmed());
        m_connection = QDBusConnection::connectToBus(m_address, QStringLiteral("zorva-test-prompter"));
        // Owned before the keyring asks, so the desktop's own prompter is never started.
        if (!m_connection.isConnected() ||
            !m_connection.registerVirtualObject(QStringLiteral("/org/gnome/keyring/Prompter"), &m_prompter) ||
            !m_connection.registerService(QStringLiteral("org.gnome.keyring.SystemPrompter")))
            return false;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        m_keyring.setProcessEnvironment(environment);
        m_keyring.start(QStringLiteral("gnome-keyring-daemon"),
                        {QStringLiteral("--foreground"), QStringLiteral("--components=secrets")});
        if (!m_keyring.waitForStarted(5000))
            return false;
        return QTest::qWaitFor(
            [this] {
                return m_connection.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value();
            },
            kWaitMs);
    }
    ~UnansweredKeyStore()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("zorva-test-prompter"));
        for (QProcess* process : {&m_keyring, &m_bus}) {
            process->terminate();
            process->waitForFinished(5000);
        }
    }
    QString address() const { return m_address; }
    int prompts() const { return m_prompter.requests; }

private:
    QProcess m_bus;
    QProcess m_keyring;
    QString m_address;
    QDBusConnection m_connection{QString()};
    SilentPrompter m_prompter;
};

class HostSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            GTEST_SKIP() << "no Xvfb on this machine";
        program = QDir(qEnvironmentVariable("ZORVA_TEST_BUILD_DIR")).filePath(QStringLiteral("host/zorva_host"));
        if (!QFile::exists(program))
            GTEST_SKIP() << "zorva_host is not built";
        ASSERT_TRUE(server.start());
        desktop.emplace(server.name());
        ASSERT_TRUE(desktop->isOpen());
    }

    std::unique_ptr<QProcess> launch(const QStringList& arguments = {})
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), server.name());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        if (busAddress)
            environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), *busAddress);
        else
            environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(program, arguments);
        EXPECT_TRUE(process->waitForStarted(5000));
        return process;
    }

    QString dataPath(const QString& relative) const
    {
        return home.filePath(QStringLiteral("data/Zorva/Zorva Duvirirar/") + relative);
    }
    void plant(const QString& relative, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(dataPath(relative)).absolutePath());
        QFile file(dataPath(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    QByteArray planted(const QString& relative) const
    {
        QFile file(dataPath(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The start-up steps the program reported as failed, in order. "data
    // protection" fails wherever no secret service runs, as on a bare X server.
    static QStringList failedSteps(const QString& output)
    {
        static const QRegularExpression line(QStringLiteral("Zorva startup: \"([^\"]+)\" failed and was skipped"));
        QStringList steps;
        for (auto it = line.globalMatch(output); it.hasNext();) {
            const QString step = it.next().captured(1);
            if (step != QStringLiteral("data protection"))
                steps << step;
        }
        return steps;
    }

    QString settingsText() const
    {
        QFile file(home.filePath(QStringLiteral("data/Zorva/Zorva Duvirirar/settings.json")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Asks the program to end the way the session does, and waits for it.
    bool terminates(QProcess& process, int withinMs)
    {
        ::kill(pid_t(process.processId()), SIGTERM);
        return process.waitForFinished(withinMs) && process.exitStatus() == QProcess::NormalExit;
    }

    // The main window once it is on screen.
    std::optional<Window> waitForShownWindow()
    {
        std::optional<Window> window;
        const bool shown = QTest::qWaitFor(
            [&] { return (window = desktop->mainWindow()) && desktop->isMapped(*window); }, kWaitMs);
        return shown ? window : std::nullopt;
    }

    QString program;
    XServer server;
    std::optional<Desktop> desktop;
    QTemporaryDir home;
    // The session bus the program is started on; none by default, as on a bare X server.
    std::optional<QString> busAddress;
};

TEST_F(HostSessionTest, OpenCloseToTheTrayReopenQuitAndRestore)
{
    desktop->becomeSystemTray();

    // First run: the window opens maximised, and the status item docks in the tray.
    auto first = launch();
    std::optional<Window> window = waitForShownWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(desktop->isMaximized(*window));
    std::optional<Window> icon;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (icon = desktop->dockedIcon()).has_value(); }, kWaitMs))
        << "the status item asked the tray to dock it";

    // The close button hides the window; the program keeps running, so a click on
    // the status item brings it back.
    desktop->pressClose(*window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop->isMapped(*window); }, kWaitMs));
    desktop->click(*icon);
    EXPECT_TRUE(QTest::qWaitFor([&] { return desktop->isMapped(*window); }, kWaitMs));
    EXPECT_EQ(first->state(), QProcess::Running);

    // Quitting saves the window state and ends; the exit tasks alone may take 4 s,
    // and a loaded machine needs some time beyond that to end the process.
    EXPECT_TRUE(terminates(*first, kQuitMs)) << first->readAll().toStdString();
    EXPECT_TRUE(settingsText().contains(QStringLiteral("\"window.maximized\":true"))) << settingsText().toStdString();

    // Second run: still maximised; the user restores and places the window, then quits.
    auto second = launch();
    window = waitForShownWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(desktop->isMaximized(*window));
    const QRect placed(150, 90, 1100, 760);
    desktop->placeNormally(*window, placed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop->geometry(*window) == placed; }, kWaitMs));
    // The program has seen the new state before it is asked to quit.
    ASSERT_TRUE(desktop->roundTrip(*window));
    EXPECT_TRUE(terminates(*second, kQuitMs));
    EXPECT_TRUE(settingsText().contains(QStringLiteral("\"window.maximized\":false"))) << settingsText().toStdString();

    // Third run: the rectangle comes back.
    auto third = launch();
    window = waitForShownWindow();
    ASSERT_TRUE(window);
    EXPECT_FALSE(desktop->isMaximized(*window));
    EXPECT_EQ(desktop->geometry(*window), placed);
    EXPECT_TRUE(terminates(*third, kQuitMs));
}

TEST_F(HostSessionTest, ALoginStartStaysHiddenUntilAsked)
{
    desktop->becomeSystemTray(); // where the hidden application stays reachable
    auto process = launch({QStringLiteral("--startup")});
    // The status item docks once start-up, its window step included, has run.
    std::optional<Window> icon;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (icon = desktop->dockedIcon()).has_value(); }, kWaitMs))
        << process->readAll().toStdString();
    ASSERT_TRUE(desktop->roundTrip(*icon));
    std::optional<Window> window = desktop->mainWindow();
    EXPECT_FALSE(window && desktop->isMapped(*window)) << "a login start showed the window";

    // Asked through the status item, the window opens.
    desktop->click(*icon);
    window = waitForShownWindow();
    EXPECT_TRUE(window) << "the status item did not open the window";
    EXPECT_TRUE(terminates(*process, kQuitMs));
}

// A second start hands its link to the copy that runs, which shows its window
// again, and ends at once without a window of its own.
TEST_F(HostSessionTest, ASecondStartHandsOverToTheRunningCopyAndEnds)
{
    desktop->becomeSystemTray();
    auto first = launch();
    const std::optional<Window> window = waitForShownWindow();
    ASSERT_TRUE(window);
    desktop->pressClose(*window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop->isMapped(*window); }, kWaitMs));

    auto second = launch({QStringLiteral("zorvaeducation://open")});
    EXPECT_TRUE(second->waitForFinished(kWaitMs)) << "the second copy ended";
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0) << second->readAll().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return desktop->isMapped(*window); }, kWaitMs)) << "the first copy showed its window";
    EXPECT_EQ(desktop->mainWindow(), window) << "one main window only";
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_TRUE(terminates(*first, kQuitMs));
}

// Two starts at the same moment: one runs, the other hands over and ends.
TEST_F(HostSessionTest, TwoStartsAtOnceLeaveOneCopyRunning)
{
    desktop->becomeSystemTray();
    auto a = launch();
    auto b = launch();
    ASSERT_TRUE(QTest::qWaitFor([&] { return a->state() == QProcess::NotRunning || b->state() == QProcess::NotRunning; },
                                kWaitMs));
    QProcess& ended = a->state() == QProcess::NotRunning ? *a : *b;
    QProcess& running = &ended == a.get() ? *b : *a;
    EXPECT_EQ(ended.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(ended.exitCode(), 0) << ended.readAll().toStdString();
    EXPECT_TRUE(waitForShownWindow().has_value());
    EXPECT_EQ(running.state(), QProcess::Running);
    EXPECT_TRUE(terminates(running, kQuitMs));
}

// Damaged and hostile files in every stored place: the program starts, every
// file comes back from its backup, and only what could not be restored is
// reported (as a failed start-up step, which the home screen lists).
TEST_F(HostSessionTest, HostileStoredFilesAreRestoredAndTheProgramStarts)
{
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
    const QByteArray settings = R"({"app.redesignReset":true,"app.locale":"en","app.languageChosen":true,)"
                                R"("app.termsAccepted":"2026-10-05","prayer.method":"egyptian"})";
    const QByteArray index = R"({"formatVersion":1,"profiles":[{"id":"p1","name":"Kept","role":"student",)"
                             R"("gender":"male","createdAt":"2025-01-05T08:15:02.045"}],"activeId":"p1"})";
    plant(QStringLiteral("settings.json"), deep);
    plant(QStringLiteral("settings.json.bak"), settings);
    plant(QStringLiteral("settings.json.Ab12Cd"), "{\"app.");
    plant(QStringLiteral("profiles/index.json"), R"({"profiles":{}})");
    plant(QStringLiteral("profiles/index.json.bak"), index);
    plant(QStringLiteral("reader/quran_reader.json"), "\xEF\xBB\xBF{\"last_page\":1}");
    plant(QStringLiteral("reader/quran_reader.json.bak"), R"({"last_page":9})");
    plant(QStringLiteral("packs/quran.bad/.installed"), "{}");
    plant(QStringLiteral("packs/quran.bad/.manifest.json"), R"({"formatVersion":1e400})");

    auto first = launch();
    EXPECT_TRUE(waitForShownWindow().has_value());
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_TRUE(terminates(*first, kQuitMs));
    const QString output = QString::fromUtf8(first->readAll());
    EXPECT_EQ(failedSteps(output), QStringList{}) << output.toStdString();
    EXPECT_TRUE(settingsText().contains(QStringLiteral("\"prayer.method\":\"egyptian\""))) << settingsText().toStdString();
    EXPECT_FALSE(QFileInfo::exists(dataPath(QStringLiteral("settings.json.Ab12Cd"))));
    EXPECT_TRUE(planted(QStringLiteral("profiles/index.json")).contains("\"Kept\""));
    // The backup's content came back; the reader may have added its own keys since.
    const QJsonObject reader = QJsonDocument::fromJson(planted(QStringLiteral("reader/quran_reader.json"))).object();
    EXPECT_EQ(reader.value(QStringLiteral("last_page")).toInt(), 9) << planted(QStringLiteral("reader/quran_reader.json")).toStdString();
    EXPECT_EQ(QDir(dataPath(QString())).entryList({QStringLiteral("settings.json.unreadable-*")}, QDir::Files).size(), 1);

    // Settings with no good copy left: the program still starts, and says so.
    plant(QStringLiteral("settings.json"), "{\"app.locale\":\"en\"}" + QByteArray(1, '\0') + "garbage");
    QFile::remove(dataPath(QStringLiteral("settings.json.bak")));
    auto second = launch();
    EXPECT_TRUE(waitForShownWindow().has_value());
    EXPECT_TRUE(terminates(*second, kQuitMs));
    const QString secondOutput = QString::fromUtf8(second->readAll());
    EXPECT_EQ(failedSteps(secondOutput), QStringList{QStringLiteral("settings")}) << secondOutput.toStdString();
    EXPECT_TRUE(secondOutput.contains(QStringLiteral("Zorva startup: \"settings\" failed and was skipped — the "
                                                     "settings file was damaged and no good copy of it was left")));
}

// What a run without the program's own mask left in the data folder (folders 0755,
// files 0644) is closed to other users at the next start, entry by entry; a link
// there, and what it points at, are left as they are.
TEST_F(HostSessionTest, WhatAnOpenRunLeftInTheDataFolderIsClosedToOthersAtStart)
{
    const mode_t mask = ::umask(022);
    const QStringList files = {
        QStringLiteral("lan-updates/ZorvaDoderudaz-9.0.0-Linux.tar.gz"),
        QStringLiteral("group/Widgets/prayer.json"),
        QStringLiteral("mushafcore/mushafcore_json_cache/v1/a.json"),
        QStringLiteral("profiles/p1/.assets/attachments/st_1/1_scan.png"),
    };
    for (const QString& file : files)
        plant(file, "x");
    // A download a killed run left half-way goes at start; its folder is closed all the same.
    const QString part = QStringLiteral("lan-downloads/p.zorvapack.part");
    plant(part, "x");
    QDir().mkpath(dataPath(QStringLiteral("packs/week1")));
    QDir().mkpath(dataPath(QStringLiteral(".staging")));
    QDir().mkpath(dataPath(QStringLiteral(".downloads")));
    ::umask(mask);
    QFile outside(home.filePath(QStringLiteral("outside.txt")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    ASSERT_TRUE(outside.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ReadGroup | QFileDevice::ReadOther));
    ASSERT_TRUE(QFile::link(outside.fileName(), dataPath(QStringLiteral("linked.txt"))));
    const auto modeOf = [](const QString& path) {
        struct stat status {};
        return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 0777) : -1;
    };
    ASSERT_EQ(modeOf(dataPath(QStringLiteral("lan-downloads"))), 0755);

    const QStringList folders = {
        QStringLiteral("lan-downloads"),
        QStringLiteral("lan-updates"),
        QStringLiteral("group"),
        QStringLiteral("group/Widgets"),
        QStringLiteral("mushafcore/mushafcore_json_cache/v1"),
        QStringLiteral("profiles/p1/.assets"),
        QStringLiteral("profiles/p1/.assets/attachments"),
        QStringLiteral("profiles/p1/.assets/attachments/st_1"),
        QStringLiteral(".downloads"),
        QStringLiteral("packs"),
        QStringLiteral("packs/week1"),
        QStringLiteral(".staging"),
    };
    const auto closed = [&] {
        for (const QString& folder : folders)
            if (modeOf(dataPath(folder)) != 0700)
                return false;
        for (const QString& file : files)
            if (modeOf(dataPath(file)) != 0600)
                return false;
        return !QFileInfo::exists(dataPath(part));
    };
    auto process = launch();
    EXPECT_TRUE(waitForShownWindow().has_value());
    EXPECT_TRUE(QTest::qWaitFor(closed, kWaitMs));
    EXPECT_TRUE(terminates(*process, kQuitMs));
    for (const QString& folder : folders)
        EXPECT_EQ(modeOf(dataPath(folder)), 0700) << folder.toStdString();
    for (const QString& file : files)
        EXPECT_EQ(modeOf(dataPath(file)), 0600) << file.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dataPath(part)));
    EXPECT_EQ(modeOf(outside.fileName()), 0644);
    EXPECT_TRUE(QFileInfo(dataPath(QStringLiteral("linked.txt"))).isSymLink());
}

// A key store whose password prompt never shows holds up neither the quit nor
// the window: asked to end while start-up waits for the key, the program ends,
// and left alone it starts without sealing after its bounded wait, and says so.
TEST_F(HostSessionTest, AKeyStorePromptThatNeverShowsHoldsUpNeitherTheQuitNorTheWindow)
{
    UnansweredKeyStore keys;
    ASSERT_TRUE(keys.start(home.path())) << "dbus-daemon and gnome-keyring-daemon are needed";
    busAddress = keys.address();

    auto waiting = launch();
    ASSERT_TRUE(QTest::qWaitFor([&] { return keys.prompts() > 0; }, kWaitMs)) << waiting->readAll().toStdString();
    EXPECT_TRUE(terminates(*waiting, kQuitMs)) << "a request to end during start-up was not taken";

    auto run = launch();
    EXPECT_TRUE(waitForShownWindow().has_value()) << "no window while the key store says nothing";
    EXPECT_TRUE(terminates(*run, kQuitMs));
    const QString output = QString::fromUtf8(run->readAll());
    EXPECT_TRUE(output.contains(QStringLiteral("Zorva startup: \"data protection\" failed and was skipped — "
                                               "DataProtectionException: the Keychain gave no sealing key within 15 s")))
        << output.toStdString();
    EXPECT_EQ(failedSteps(output), QStringList{}) << output.toStdString();
}

// Files put in the place of the settings and of the device identity, a folder
// where a file should be, and a profile file of 1.2 GB: each is set aside and its
// backup used, the window opens and a request to end is honoured.
TEST_F(HostSessionTest, StoredFilesThatAreNotTheirsGiveWayToTheirBackups)
{
    const QByteArray settings = R"({"app.redesignReset":true,"app.locale":"en","app.languageChosen":true,)"
                                R"("app.termsAccepted":"2026-10-05","prayer.method":"egyptian"})";
    const QByteArray index = R"({"formatVersion":1,"profiles":[{"id":"p1","name":"Kept","role":"student",)"
                             R"("gender":"male","createdAt":"2025-01-05T08:15:02.045"}],"activeId":"p1"})";
    // A key pair made by Python's cryptography package.
    const QByteArray identity =
        R"({"formatVersion":1,"privateKey":"8845f3734a03da939cc2da8ffb4644d893b2025fdcf8380ba84925933e872b3e",)"
        R"("publicKey":"0421a939ef3fd5de6dc4c4bdc7f03189567f0dacbca18aaa818b89f15c690dda4d1e583e64d1a7f7c11b5418ef4b5d)"
        R"(ba9d1af09ec8369b5e8c34eeb9cbc86b7572"})";
    const QByteArray data = R"({"tasbih":{"kept":true},"_sections":{"tasbih":1700000000000}})";
    plant(QStringLiteral("settings.json"), R"({"junk":"x"})");
    plant(QStringLiteral("settings.json.bak"), settings);
    ASSERT_TRUE(QDir().mkpath(dataPath(QStringLiteral("device_identity.json/inside"))));
    plant(QStringLiteral("device_identity.json.bak"), identity);
    plant(QStringLiteral("profiles/index.json"), index);
    plant(QStringLiteral("profiles/p1.data.json.bak"), data);
    {
        QFile huge(dataPath(QStringLiteral("profiles/p1.data.json")));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        huge.write(R"({"tasbih":{"kept":")");
        // Sparse: 1.2 GB to whoever reads it, nothing on the disk.
        ASSERT_TRUE(huge.resize(qint64(1200) * 1000 * 1000));
    }

    auto run = launch();
    EXPECT_TRUE(waitForShownWindow().has_value());
    EXPECT_TRUE(terminates(*run, kQuitMs));
    const QString output = QString::fromUtf8(run->readAll());
    EXPECT_EQ(failedSteps(output), QStringList{}) << output.toStdString();
    // The huge file is refused by its size alone, never read.
    EXPECT_TRUE(output.contains(QStringLiteral("p1.data.json: unreadable, set aside: larger than 16777216 bytes")))
        << output.toStdString();
    EXPECT_TRUE(settingsText().contains(QStringLiteral("\"prayer.method\":\"egyptian\""))) << settingsText().toStdString();
    EXPECT_FALSE(settingsText().contains(QStringLiteral("junk")));
    EXPECT_EQ(planted(QStringLiteral("device_identity.json")), identity);
    EXPECT_EQ(planted(QStringLiteral("device_identity.json.bak")), identity);
    EXPECT_TRUE(planted(QStringLiteral("profiles/p1.data.json")).contains("\"kept\":true"));
    const QDir folder(dataPath(QString()));
    EXPECT_EQ(folder.entryList({QStringLiteral("settings.json.unreadable-*")}, QDir::Files).size(), 1);
    EXPECT_EQ(folder.entryList({QStringLiteral("device_identity.json.unreadable-*")}, QDir::Dirs).size(), 1);
    EXPECT_EQ(QDir(dataPath(QStringLiteral("profiles")))
                  .entryList({QStringLiteral("p1.data.json.unreadable-*")}, QDir::Files)
                  .size(),
              1);
}

// The program as cmake --install lays it out, moved after the install, started in a
// mount namespace where the source and build trees are empty: it shows its window
// with its fonts and runs its plug-in from its own folders, and the install's links
// entry, the user's and the autostart entry start the installed program where it is
// now and show the icon the install ships.
class InstalledProgramTest : public HostSessionTest {
protected:
    void SetUp() override
    {
        HostSessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
        if (unshare.isEmpty() || QProcess::execute(unshare, {QStringLiteral("-rm"), QStringLiteral("true")}) != 0)
            GTEST_SKIP() << "this system makes no user and mount namespace, in which the build tree is hidden";
        // The program's launch goes through the namespace: the trees are hidden first.
        // A folder named with a space and a dollar, which an entry's Exec quotes and escapes.
        // (A double quote is left to the login item's own tests: the sanitizers' symbolizer,
        // which the program asks at its end, takes module paths in double quotes and waits
        // forever on one that holds a quote.)
        installed = work.filePath(QStringLiteral("moved here $HOME/bin/zorva_host"));
        program = unshare;
    }

    // LeakSanitizer reads its suppressions as the program ends, when the trees are
    // hidden: the program started here reads a copy outside them.
    void keepLeakSuppressionsInSight()
    {
        QString options = qEnvironmentVariable("LSAN_OPTIONS");
        const QRegularExpression named(QStringLiteral("suppressions=([^:]+)"));
        const QRegularExpressionMatch found = named.match(options);
        if (!found.hasMatch())
            return;
        // The sanitizers' options are split at spaces, which the test's folders have.
        ASSERT_TRUE(m_leakFolder.isValid());
        const QString copy = m_leakFolder.filePath(QStringLiteral("lsan-suppressions.txt"));
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(found.captured(1), copy));
        options.replace(found.capturedStart(1), found.capturedLength(1), copy);
        m_leakOptions.emplace(qgetenv("LSAN_OPTIONS"));
        qputenv("LSAN_OPTIONS", options.toUtf8());
    }
    // The programs of later tests read the suppressions where they are.
    ~InstalledProgramTest() override
    {
        if (m_leakOptions)
            qputenv("LSAN_OPTIONS", *m_leakOptions);
    }

    QStringList hiddenStart() const
    {
        const QString script = QStringLiteral(
            "for tree in \"$1\" \"$2\"; do [ ! -d \"$tree\" ] || mount -t tmpfs none \"$tree\" || exit 9; done; "
            "exec \"$3\"");
        return {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), script, QStringLiteral("sh"),
                QDir(qEnvironmentVariable("ZORVA_TEST_BUILD_DIR")).absolutePath(),
                QDir(qEnvironmentVariable("ZORVA_TEST_SOURCE_DIR")).absolutePath(), installed};
    }

    // A desktop entry's Exec argument for the test's paths, which hold spaces, quotes and
    // dollars and none of the format's other reserved characters: quoted, with a quote
    // and a dollar escaped by a backslash that the value's escaping writes twice.
    static QString execArgument(const QString& path)
    {
        if (!path.contains(QLatin1Char(' ')) && !path.contains(QLatin1Char('"')) && !path.contains(QLatin1Char('$')))
            return path;
        QString escaped = path;
        escaped.replace(QStringLiteral("\""), QStringLiteral("\\\\\"")).replace(QStringLiteral("$"), QStringLiteral("\\\\$"));
        return QLatin1Char('"') + escaped + QLatin1Char('"');
    }

    // desktop-file-validate's complaints about an entry; empty when it passes.
    static QString validationErrors(const QString& entry)
    {
        QProcess validate;
        validate.setProcessChannelMode(QProcess::MergedChannels);
        validate.start(QStringLiteral("desktop-file-validate"), {entry});
        if (!validate.waitForFinished(30000))
            return QStringLiteral("desktop-file-validate (desktop-file-utils) is needed");
        return validate.exitCode() == 0 ? QString() : QString::fromUtf8(validate.readAll()) + QStringLiteral("(failed)");
    }

    static QString fileText(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // The files mapped into the process, as the kernel names them.
    static QStringList mappedFiles(qint64 pid)
    {
        QStringList files;
        for (const QString& line : fileText(QStringLiteral("/proc/%1/maps").arg(pid)).split(QLatin1Char('\n'))) {
            const qsizetype slash = line.indexOf(QLatin1Char('/'));
            if (slash >= 0 && !files.contains(line.mid(slash)))
                files << line.mid(slash);
        }
        return files;
    }

    QTemporaryDir work;
    QString installed;
    std::optional<QByteArray> m_leakOptions;
    QTemporaryDir m_leakFolder{QDir::tempPath() + QStringLiteral("/zorva-lsan-XXXXXX")};
};

TEST_F(InstalledProgramTest, RunsFromItsPrefixWithTheBuildTreeHidden)
{
    const QString staged = work.filePath(QStringLiteral("staged"));
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral("cmake"), {QStringLiteral("--install"), qEnvironmentVariable("ZORVA_TEST_BUILD_DIR"),
                                            QStringLiteral("--prefix"), staged});
    ASSERT_TRUE(install.waitForFinished(kWaitMs * 5));
    ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();

    // Links start the program where it was installed, and show the icon the install ships.
    const QString stagedEntry = staged + QStringLiteral("/share/applications/zorva-duvirirar.desktop");
    const QString entry = fileText(stagedEntry);
    EXPECT_TRUE(entry.contains(QStringLiteral("\nExec=") + execArgument(staged + QStringLiteral("/bin/zorva_host"))
                               + QStringLiteral(" %u\n")))
        << entry.toStdString();
    EXPECT_TRUE(entry.contains(QStringLiteral("\nMimeType=x-scheme-handler/zorvaeducation;\n"))) << entry.toStdString();
    EXPECT_TRUE(entry.contains(QStringLiteral("\nIcon=zorva-duvirirar\n"))) << entry.toStdString();

    // The user's links entry, as the set-up writes it, names the program where it was too.
    const QString userEntry = home.filePath(QStringLiteral("data/applications/zorva-duvirirar.desktop"));
    QProcess setup;
    QProcessEnvironment setupEnvironment = QProcessEnvironment::systemEnvironment();
    setupEnvironment.insert(QStringLiteral("ZORVA_HOST_PROGRAM"), staged + QStringLiteral("/bin/zorva_host"));
    setupEnvironment.insert(QStringLiteral("ZORVA_DESKTOP_ENTRY_DIR"), QFileInfo(userEntry).absolutePath());
    setupEnvironment.insert(QStringLiteral("ZORVA_DESKTOP_ICON"),
                            staged + QStringLiteral("/share/icons/hicolor/256x256/apps/zorva-duvirirar.png"));
    setup.setProcessEnvironment(setupEnvironment);
    setup.setProcessChannelMode(QProcess::MergedChannels);
    setup.start(QStringLiteral("bash"), {qEnvironmentVariable("ZORVA_TEST_SOURCE_DIR")
                                         + QStringLiteral("/scripts/setup-desktop-entry.sh")});
    ASSERT_TRUE(setup.waitForFinished(kWaitMs));
    ASSERT_EQ(setup.exitCode(), 0) << setup.readAll().toStdString();

    const QString moved = QFileInfo(installed).absolutePath().chopped(4);
    ASSERT_TRUE(QDir().rename(staged, moved));
    desktop->becomeSystemTray();
    keepLeakSuppressionsInSight();
    auto process = launch(hiddenStart());
    const std::optional<Window> window = waitForShownWindow();
    ASSERT_TRUE(window) << process->readAll().toStdString();

    // The application library and the voice link's speaker, which the program opens as it
    // starts, come from the moved prefix, and so do the fonts the window is drawn with.
    const QStringList mapped = mappedFiles(process->processId());
    const auto fromPrefix = [&](const QString& end) {
        return std::any_of(mapped.begin(), mapped.end(), [&](const QString& file) {
            return file.startsWith(moved + QLatin1Char('/')) && file.endsWith(end);
        });
    };
    EXPECT_TRUE(fromPrefix(QStringLiteral("/zorva-duvirirar/libzorva_app.so"))) << mapped.join(u'\n').toStdString();
    EXPECT_TRUE(fromPrefix(QStringLiteral("/zorva-duvirirar/plugins/libzorva_pcm_player.so")))
        << mapped.join(u'\n').toStdString();
    EXPECT_TRUE(fromPrefix(QStringLiteral(".ttf"))) << mapped.join(u'\n').toStdString();

    // At its first start the program turns starting at login on, for itself where it is now.
    const QString autostart = home.filePath(QStringLiteral("config/autostart/zorva-duvirirar.desktop"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(autostart); }, kWaitMs));
    EXPECT_TRUE(fileText(autostart).contains(QStringLiteral("\nExec=") + execArgument(installed)
                                            + QStringLiteral(" --startup\n")))
        << fileText(autostart).toStdString();

    // The links entries follow the moved program; every entry names the icon, which the
    // moved prefix holds where the icon theme looks for it.
    const QString movedEntry = moved + QStringLiteral("/share/applications/zorva-duvirirar.desktop");
    EXPECT_TRUE(fileText(movedEntry).contains(QStringLiteral("\nExec=") + execArgument(installed)
                                             + QStringLiteral(" %u\n")))
        << fileText(movedEntry).toStdString();
    EXPECT_TRUE(fileText(userEntry).contains(QStringLiteral("\nExec=") + execArgument(installed)
                                            + QStringLiteral(" %u\n")))
        << fileText(userEntry).toStdString();
    for (const QString& each : {movedEntry, userEntry, autostart}) {
        EXPECT_TRUE(fileText(each).contains(QStringLiteral("\nIcon=zorva-duvirirar\n"))) << fileText(each).toStdString();
        EXPECT_EQ(validationErrors(each), QString()) << each.toStdString();
    }
    for (const int size : {16, 48, 256}) {
        const QImage icon(moved + QStringLiteral("/share/icons/hicolor/%1x%1/apps/zorva-duvirirar.png").arg(size));
        EXPECT_EQ(icon.size(), QSize(size, size)) << size;
    }

    EXPECT_TRUE(terminates(*process, kQuitMs));
    const QString output = QString::fromUtf8(process->readAll());
    EXPECT_EQ(failedSteps(output), QStringList{}) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("no packaged font files"))) << output.toStdString();
}

} // namespace
} // namespace zorva::host::host_session_test