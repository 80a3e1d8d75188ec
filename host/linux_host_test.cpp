/*
 * Calls the host's channel methods from the application's end and checks each reply's kind and
 * value, then checks the desktop entries that LoginItem and followProgram write by letting
 * external tools read and launch them. The tests steer the host through process-wide environment
 * variables (the bus address, PATH, XDG_CONFIG_HOME), so a variable must be set before the object
 * that reads it is built and put back where later tests depend on it. Programs are replaced by
 * small shell scripts that write down how they were started, and the tests compare that record.
 * The entry tests need gio, desktop-file-validate and bash on the machine.
 */
#include "desktop_opener.h"
#include "linux_host.h"
#include "login_item.h"

#include "support/print_qt.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

namespace zorva::host {
namespace {

// The desktop's services are tested on a private session bus (host_desktop_test.cpp);
// these tests see none, so nothing reaches the desktop of whoever runs them.
struct NoSessionBus {
    // The address names no usable transport, so connecting fails. Qt keeps one session bus
    // connection per process, so this has to run before anything asks for
    // QDBusConnection::sessionBus().
    NoSessionBus() { qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:"); }
};

// The member order matters. The bus address is set first, because the LinuxHost constructor
// already asks for the session bus. The window and the channel come before the host, which keeps
// references to both, so on destruction the host goes first.
struct HostFixture {
    NoSessionBus noBus;
    QMainWindow window;
    HostChannel channel;
    // The empty argument list lacks "--startup", so this host counts as started by the user and
    // not at login.
    LinuxHost host{channel.host(), window, {}};

    // Returns the whole reply, which is a QVariant, a ChannelError or a ChannelNotImplemented.
    // Callers pick the alternative themselves, and std::get throws when the reply holds another
    // one.
    ChannelReply call(const QString& method, const QVariant& argument = {})
    {
        return test::wait(channel.app().invoke(method, argument));
    }
};

TEST(LinuxHostTest, OpenUrlRefusesEverythingButHttpsWithAHost)
{
    HostFixture f;
    for (const char* address : {"http://example.org", "file:///etc/passwd", "https:///nohost", "javascript:x"}) {
        const ChannelReply reply = f.call(QStringLiteral("openUrl"),
                                          QVariantMap{{QStringLiteral("url"), QString::fromLatin1(address)}});
        // Refusal is an ordinary false and not a channel error. The assertion also keeps the
        // std::get below from throwing on another alternative.
        ASSERT_TRUE(std::holds_alternative<QVariant>(reply)) << address;
        EXPECT_EQ(std::get<QVariant>(reply), QVariant(false)) << address;
    }
    // Without an argument the map is empty and the address becomes an empty string, which takes
    // the same refusing path.
    const ChannelReply missing = f.call(QStringLiteral("openUrl"));
    EXPECT_EQ(std::get<QVariant>(missing), QVariant(false));
}

// A stand-in for the desktop's xdg-open, first on PATH while it lives: it writes
// the address it was given to `record`, then runs `then`.
class FakeXdgOpen {
public:
    // The old PATH is saved in the initialiser list, before the body changes it. The temporary
    // folder also exists by then, so record() can already be used in the script's text.
    explicit FakeXdgOpen(const QByteArray& then) : m_path(qgetenv("PATH"))
    {
        QFile script(m_dir.filePath(QStringLiteral("xdg-open")));
        script.open(QIODevice::WriteOnly);
        // The quoted "$1" and printf without a newline keep the address byte for byte, so given()
        // can be compared with the page directly. Since `then` runs last, it decides the exit
        // status or keeps the process alive.
        script.write("#!/bin/sh\nprintf '%s' \"$1\" > '" + record().toUtf8() + "'\n" + then + "\n");
        // Closed before anyone runs it: Linux refuses to execute a file that is still open for
        // writing.
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The folder goes in front of the old PATH and does not replace it, so this script is
        // found first while commands such as sleep are still found behind it.
        qputenv("PATH", m_dir.path().toUtf8() + ':' + m_path);
    }
    // The destructor's body runs before the members are destroyed, so PATH stops naming the folder
    // before QTemporaryDir deletes it. Two of these alive at once must end in reverse order, or
    // PATH would keep a deleted folder.
    ~FakeXdgOpen() { qputenv("PATH", m_path); }

    QString record() const { return m_dir.filePath(QStringLiteral("given")); }
    // Gives an empty string when the script never ran, so a comparison with the page then fails.
    QString given() const
    {
        QFile file(record());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_path;
};

// The answer is what xdg-open made of the page: its exit status says whether it
// found a browser, and one that keeps running runs the browser it started.
TEST(LinuxHostTest, OpenUrlAnswersWhetherTheDesktopsOpenerOpenedThePage)
{
    // The ? and & would be special to a shell, so an exact match in the record shows that the
    // address travelled as one untouched argument.
    const QString page = QStringLiteral("https://signin.example.test/?handle=h1&lang=ar");
    const QVariantMap argument{{QStringLiteral("url"), page}};
    {
        // "xdg-open: no method available for opening": no browser on this desktop.
        FakeXdgOpen opener("exit 3");
        HostFixture f;
        EXPECT_EQ(std::get<QVariant>(f.call(QStringLiteral("openUrl"), argument)), QVariant(false));
        EXPECT_EQ(opener.given(), page);
    }
    {
        FakeXdgOpen opener("exit 0");
        HostFixture f;
        EXPECT_EQ(std::get<QVariant>(f.call(QStringLiteral("openUrl"), argument)), QVariant(true));
        EXPECT_EQ(opener.given(), page);
    }
    {
        // A browser that xdg-open runs in its foreground, until the test ends it.
        FakeXdgOpen opener("exec sleep 600");
        // Built directly, because LinuxHost fixes the settling time to kSettleMs, while here 200
        // ms keeps the test short. The exec in the script replaces the shell, so the process being
        // watched is the sleep itself.
        DesktopOpener desktop(200);
        std::optional<bool> opened;
        desktop.open(page, [&](bool answer) { opened = answer; });
        // The wait gives up after 20 s, far sooner than the 600 s of the sleep. An answer that
        // arrives in time therefore cannot come from the script's exit.
        ASSERT_TRUE(QTest::qWaitFor([&] { return opened.has_value(); }, 20000));
        EXPECT_EQ(opened, true);
        EXPECT_EQ(opener.given(), page);
    }
}

// Whatever the desktop offers, every method of the channel gets an answer of its
// kind: a missing service gives a neutral value, never "not implemented".
TEST(LinuxHostTest, EveryMethodOfTheChannelIsAnswered)
{
    // No desktop's settings program is started from a test.
    qputenv("XDG_CURRENT_DESKTOP", "");
    HostFixture f;
    // `null` stands for an invalid QVariant, the reply of methods that only acknowledge. It
    // differs from a false, which is a valid value of type bool.
    enum class Kind { null, boolean, text, map };
    const QVariantMap none;
    // The rows run in order against one host, so a row sees what earlier ones left behind. The
    // arguments are chosen to have little effect: setStartup asks for off, openUrl has no address
    // and so starts nothing, and the display hold with token 7 is released two rows later.
    // takeLink gives null because no link was forwarded to this host.
    const std::vector<std::tuple<const char*, QVariantMap, Kind>> table{
        {"launchState", none, Kind::map},
        {"configure", none, Kind::null},
        {"prayerStatus", none, Kind::null},
        {"clearPrayerStatus", none, Kind::null},
        {"menuBarClock", none, Kind::null},
        {"hideMenuBarClock", none, Kind::null},
        {"notify", {{"title", "t"}, {"body", "b"}}, Kind::boolean},
        {"clearNotification", none, Kind::null},
        {"notificationStatus", none, Kind::text},
        {"requestNotifications", none, Kind::text},
        {"openNotificationSettings", none, Kind::boolean},
        {"planNotifications", none, Kind::null},
        {"withdrawNotifications", none, Kind::boolean},
        {"beginBackgroundActivity", none, Kind::null},
        {"endBackgroundActivity", none, Kind::null},
        {"trimMemory", none, Kind::boolean},
        {"startupState", none, Kind::map},
        {"setStartup", {{"enabled", false}}, Kind::boolean},
        {"openUrl", none, Kind::boolean},
        {"takeLink", none, Kind::null},
        {"holdDisplay", {{"token", 7}}, Kind::boolean},
        {"releaseDisplay", {{"token", 7}}, Kind::null},
        {"requestMicrophone", none, Kind::null},
        {"requestAttention", none, Kind::null},
        {"cancelAttention", none, Kind::null},
        {"widgetFeedFolder", none, Kind::text},
        {"reloadWidgets", none, Kind::null},
        {"appAction", none, Kind::null},
    };
    for (const auto& [method, argument, kind] : table) {
        const ChannelReply reply = f.call(QString::fromLatin1(method), argument);
        ASSERT_TRUE(std::holds_alternative<QVariant>(reply)) << method;
        const QVariant value = std::get<QVariant>(reply);
        // Only the type is checked here, since some values depend on the machine; the values that
        // are certain without a bus follow after the loop.
        switch (kind) {
        case Kind::null: EXPECT_FALSE(value.isValid()) << method; break;
        case Kind::boolean: EXPECT_EQ(value.typeId(), QMetaType::Bool) << method; break;
        case Kind::text: EXPECT_EQ(value.typeId(), QMetaType::QString) << method; break;
        case Kind::map: EXPECT_EQ(value.typeId(), QMetaType::QVariantMap) << method; break;
        }
    }
    // The host derives this text from whether a notification service is available, so without a
    // bus it is "denied" and never an error.
    EXPECT_EQ(std::get<QVariant>(f.call(QStringLiteral("notificationStatus"))), QVariant(QStringLiteral("denied")))
        << "no notification service";
    EXPECT_EQ(std::get<QVariant>(f.call(QStringLiteral("notify"))), QVariant(false));
    // A well-formed token gets past the argument check, so this false comes from the missing
    // service. A bad token would give a ChannelError instead.
    EXPECT_EQ(std::get<QVariant>(f.call(QStringLiteral("holdDisplay"), QVariantMap{{QStringLiteral("token"), 8}})),
              QVariant(false))
        << "no screen saver service";
    EXPECT_EQ(std::get<QVariant>(f.call(QStringLiteral("trimMemory"))), QVariant(true));
    EXPECT_EQ(std::get<QVariant>(f.call(QStringLiteral("withdrawNotifications"))), QVariant(false));
    // A name that handle() does not know falls through to its last branch, which is where the host
    // answers ChannelNotImplemented.
    EXPECT_TRUE(std::holds_alternative<ChannelNotImplemented>(f.call(QStringLiteral("holdTheDoor"))));
}

// The two methods treat a bad token differently on purpose of their contract: a hold that cannot
// be named later is an error, while a release that names nothing is acknowledged with null.
TEST(LinuxHostTest, ADisplayHoldNeedsAnIntegerTokenAndAReleaseWithoutOneDoesNothing)
{
    HostFixture f;
    // The host looks at the type and not at whether the value converts. QVariant would turn both
    // "7" and 7.0 into the integer 7, yet both are refused; only the int and long long types,
    // signed or unsigned, count.
    for (const QVariant& token : {QVariant(), QVariant(QStringLiteral("7")), QVariant(7.0)}) {
        QVariantMap argument;
        // The invalid QVariant stands for a missing key, so the map is left empty and does not
        // hold a null token.
        if (token.isValid())
            argument.insert(QStringLiteral("token"), token);
        const ChannelReply reply = f.call(QStringLiteral("holdDisplay"), argument);
        ASSERT_TRUE(std::holds_alternative<ChannelError>(reply)) << token.toString().toStdString();
        const ChannelError& error = std::get<ChannelError>(reply);
        EXPECT_EQ(error.code, QStringLiteral("bad_args"));
        EXPECT_EQ(error.message, QStringLiteral("holdDisplay needs a token"));
        EXPECT_FALSE(error.details.isValid());
    }
    EXPECT_EQ(std::get<QVariant>(f.call(QStringLiteral("releaseDisplay"))), QVariant());
}

// Starting at login is an autostart entry in the user's XDG folder (the test's own
// temporary one), read back by the desktop's tools.
TEST(LinuxHostTest, StartingAtLoginWritesAndRemovesTheAutostartEntry)
{
    HostFixture f;
    const QString entry = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/autostart/zorva-duvirirar.desktop");
    // Stops the test before the first setStartup call, so an entry in somebody's real
    // configuration folder is neither written nor removed.
    ASSERT_TRUE(entry.startsWith(QDir::tempPath())) << "the test runs on a temporary configuration folder";
    // Asks the host anew on each call. startupState is answered from LoginItem::isEnabled(), so
    // edits made to the file behind the host's back must show up here.
    const auto state = [&f] { return std::get<QVariant>(f.call(QStringLiteral("startupState"))).toMap(); };
    // Expects that no entry exists yet, so an entry left by another test would make this fail.
    // "machine" is a constant false on this host.
    EXPECT_EQ(state(), (QVariantMap{{QStringLiteral("enabled"), false}, {QStringLiteral("machine"), false}}));

    // True says more than that the write succeeded: after setEnabled the host asks isEnabled()
    // again and compares it with the value requested.
    EXPECT_EQ(std::get<QVariant>(f.call(QStringLiteral("setStartup"), QVariantMap{{QStringLiteral("enabled"), true}})),
              QVariant(true));
    ASSERT_TRUE(QFileInfo::exists(entry));
    EXPECT_EQ(state().value(QStringLiteral("enabled")), QVariant(true));
    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"), {entry});
    // Also fails when the tool is not installed, hence the hint about the package.
    ASSERT_TRUE(validate.waitForFinished(30000)) << "desktop-file-validate (desktop-file-utils) is needed";
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();

    // Turned off in the desktop's own settings: the entry stays but no longer counts.
    for (const char* off : {"Hidden=true", "X-GNOME-Autostart-enabled=false"}) {
        QFile file(entry);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        file.close();
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The enabled line is taken out before the new one is appended. Otherwise the second round
        // would leave X-GNOME-Autostart-enabled in the file twice, once true and once false.
        file.write(QByteArray(text).replace("X-GNOME-Autostart-enabled=true\n", "") + off + "\n");
        file.close();
        EXPECT_EQ(state().value(QStringLiteral("enabled")), QVariant(false)) << off;
        // The file still exists at this point, so turning on has to undo the "off" mark and may
        // not stop at finding an entry. It also restores a working entry for the next round.
        EXPECT_EQ(std::get<QVariant>(f.call(QStringLiteral("setStartup"), QVariantMap{{QStringLiteral("enabled"), true}})),
                  QVariant(true));
        EXPECT_EQ(state().value(QStringLiteral("enabled")), QVariant(true)) << "turned on again: " << off;
    }

    EXPECT_EQ(std::get<QVariant>(f.call(QStringLiteral("setStartup"), QVariantMap{{QStringLiteral("enabled"), false}})),
              QVariant(true));
    // Turning off through the host deletes the file, unlike the desktop's settings imitated above,
    // which leave it in place with a mark.
    EXPECT_FALSE(QFileInfo::exists(entry));
    EXPECT_EQ(state().value(QStringLiteral("enabled")), QVariant(false));
    // A missing flag means off.
    EXPECT_EQ(std::get<QVariant>(f.call(QStringLiteral("setStartup"))), QVariant(true));
    // The call without a flag found no entry to remove and still answered true, because the state
    // afterwards matches the one asked for.
    EXPECT_FALSE(QFileInfo::exists(entry));
}

// The host must report the failure as a plain false. It logs the reason and sends no ChannelError.
TEST(LinuxHostTest, AnAutostartFolderThatCannotBeWrittenAnswersFalse)
{
    QTemporaryDir config;
    // A file where the folder should be.
    QFile blocker(config.filePath(QStringLiteral("autostart")));
    // A plain file of that name stops the folder from being made even for root, whom permission
    // bits would not hold back.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    // Set before the fixture, because the LinuxHost constructor works out the autostart folder and
    // hands it to its LoginItem.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    {
        // The checks in this block are EXPECTs: a failing ASSERT would return from the test at
        // once and skip the line that restores XDG_CONFIG_HOME, leaving later tests on a deleted
        // folder.
        HostFixture f;
        EXPECT_EQ(std::get<QVariant>(f.call(QStringLiteral("setStartup"), QVariantMap{{QStringLiteral("enabled"), true}})),
                  QVariant(false));
        EXPECT_EQ(std::get<QVariant>(f.call(QStringLiteral("startupState"))).toMap().value(QStringLiteral("enabled")),
                  QVariant(false));
    }
    qputenv("XDG_CONFIG_HOME", saved);
}

// GLib's launcher reads the entry as every desktop does: the program it starts must
// be the one named, whatever characters its path holds, and get "--startup".
TEST(LoginItemTest, TheEntryStartsTheProgramWhateverItsPathHolds)
{
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    ASSERT_FALSE(gio.isEmpty()) << "gio (libglib2.0-bin) is needed";
    QTemporaryDir root;
    const QString record = root.filePath(QStringLiteral("started"));
    // (A % is written %%, as the format asks, but GLib looks for the program before it
    // reads that escape; desktop-file-validate checks that path below.)
    for (const char* folder : {"plain", "with space", "quote \" and $HOME", "back\\slash `tick`"}) {
        // Each name holds characters that are special inside a quoted Exec value: quote, dollar,
        // backslash and backtick. The plain folder is the control case.
        const QString dir = root.filePath(QString::fromUtf8(folder));
        ASSERT_TRUE(QDir().mkpath(dir)) << folder;
        const QString program = dir + QStringLiteral("/zorva_host");
        QFile stub(program);
        ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
        // Records the path it was started by and its arguments, joined by a bar. For the second
        // folder the record ends in "with space/zorva_host|--startup".
        stub.write("#!/bin/sh\nprintf '%s|%s' \"$0\" \"$*\" > '" + record.toUtf8() + "'\n");
        stub.close();
        stub.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Without this the wait below would be satisfied at once by the record of the round
        // before.
        QFile::remove(record);

        const QString autostart = root.filePath(QStringLiteral("autostart"));
        // The autostart folder is the same in each round, so from the second round on setEnabled
        // has to replace an entry written for another path.
        LoginItem item(autostart, program, QStringLiteral("zorva-duvirirar"));
        ASSERT_EQ(item.setEnabled(true), std::nullopt);
        QProcess launch;
        launch.start(gio, {QStringLiteral("launch"), item.entryPath()});
        ASSERT_TRUE(launch.waitForFinished(30000));
        EXPECT_EQ(launch.exitCode(), 0) << folder << ": " << launch.readAllStandardError().toStdString();
        // gio may return before the program has written anything, so its exit is not enough. The
        // size is polled and not mere existence, because the shell creates the file before printf
        // fills it. A new QFileInfo each time avoids its cached size.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(record).size() > 0; }, 20000)) << folder;
        QFile started(record);
        ASSERT_TRUE(started.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(started.readAll()), program + QStringLiteral("|--startup")) << folder;
    }

    // No program is made at this path, since the entry is only validated and never launched.
    LoginItem percent(root.filePath(QStringLiteral("autostart")), root.filePath(QStringLiteral("100% sure/zorva_host")),
                      root.filePath(QStringLiteral("100% sure/icons/zorva-duvirirar.png")));
    ASSERT_EQ(percent.setEnabled(true), std::nullopt);
    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"), {percent.entryPath()});
    ASSERT_TRUE(validate.waitForFinished(30000));
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
    // The validator may print warnings and still exit with 0, so empty output is the stricter
    // check. The output is still unread here when the line above passed, because googletest
    // evaluates the streamed message only on failure.
    EXPECT_EQ(QString::fromUtf8(validate.readAllStandardOutput()), QString()) << "no warning either";
}

// An entry written for this program follows it when its folder was moved: GLib's
// launcher then starts the program where it is now, with the entry's own arguments.
// Entries for a copy that is still there, for the final place of a staged copy, or for
// another program, stay as they are, and so does an entry the user removed.
TEST(LoginItemTest, AnEntryFollowsItsProgramOnlyWhenThatProgramIsGone)
{
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    ASSERT_FALSE(gio.isEmpty()) << "gio (libglib2.0-bin) is needed";
    QTemporaryDir root;
    const QString record = root.filePath(QStringLiteral("started"));
    // Makes an executable stub at the path, with its folders. The stubs share one record file, and
    // since each writes its own path, the record tells which copy was started.
    const auto makeProgram = [&](const QString& program) {
        EXPECT_TRUE(QDir().mkpath(QFileInfo(program).absolutePath()));
        QFile stub(program);
        EXPECT_TRUE(stub.open(QIODevice::WriteOnly));
        stub.write("#!/bin/sh\nprintf '%s|%s' \"$0\" \"$*\" > '" + record.toUtf8() + "'\n");
        stub.close();
        stub.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    };
    // The new place has odd characters too, so followProgram must escape the path it writes and
    // not just read the old one correctly.
    const QString now = root.filePath(QStringLiteral("now \"here\" $HOME `tick`/bin/zorva_host"));
    makeProgram(now);
    const QString icon = root.filePath(QStringLiteral("now \"here\" $HOME `tick`/icons/zorva-duvirirar.png"));
    const QString other = root.filePath(QStringLiteral("other copy/bin/zorva_host"));
    makeProgram(other);

    // The links entry as the set-up writes it, for a program that may be gone.
    const QString folder = root.filePath(QStringLiteral("applications"));
    const QString entry = folder + QStringLiteral("/zorva-duvirirar.desktop");
    // Writes the entry afresh through the real set-up script, which gets the program, folder and
    // icon from the environment, and returns its bytes for comparison. It uses EXPECT because
    // ASSERT returns without a value and would not compile in a lambda that returns one.
    const auto setUpFor = [&](const QString& program, const QString& entryIcon) {
        QProcess setup;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ZORVA_HOST_PROGRAM"), program);
        environment.insert(QStringLiteral("ZORVA_DESKTOP_ENTRY_DIR"), folder);
        environment.insert(QStringLiteral("ZORVA_DESKTOP_ICON"), entryIcon);
        setup.setProcessEnvironment(environment);
        setup.start(QStringLiteral("bash"), {qEnvironmentVariable("ZORVA_TEST_SOURCE_DIR")
                                             + QStringLiteral("/scripts/setup-desktop-entry.sh")});
        EXPECT_TRUE(setup.waitForFinished(30000));
        EXPECT_EQ(setup.exitCode(), 0) << setup.readAllStandardError().toStdString();
        QFile file(entry);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };

    const QString oldIcon = root.filePath(QStringLiteral("gone tree/icons/zorva-duvirirar.png"));
    // `named` is the program the entry was written for and `running` the one that calls
    // followProgram. `iconAfter` is the icon expected afterwards, equal to `entryIcon` where the
    // entry must stay as it is.
    struct Case {
        const char* what;
        QString named;
        QString running;
        QString entryIcon;
        bool follows;
        QString iconAfter;
    };
    // An entry is followed when the program it names is gone and has the running program's file
    // name; zorva_widgets differs in that name. In the last case the named program is missing too,
    // but the running path is a staging folder followed by the named path, so the entry already
    // points at where the copy will end up. An icon given by path is replaced, while one given by
    // theme name is kept.
    const Case cases[] = {
        {"a moved tree with odd characters", root.filePath(QStringLiteral("was \"there\" $x `t` \\b/bin/zorva_host")), now,
         oldIcon, true, icon},
        {"a moved install, whose icon has a name", root.filePath(QStringLiteral("staged/bin/zorva_host")), now,
         QStringLiteral("zorva-duvirirar"), true, QStringLiteral("zorva-duvirirar")},
        {"a copy still there", other, now, oldIcon, false, oldIcon},
        {"the program itself", now, now, oldIcon, false, oldIcon},
        {"another program that is gone", root.filePath(QStringLiteral("gone tree/bin/zorva_widgets")), now, oldIcon,
         false, oldIcon},
        {"the final place of a staged copy", QStringLiteral("/opt/zorva-final-place/bin/zorva_host"),
         root.filePath(QStringLiteral("stage/opt/zorva-final-place/bin/zorva_host")), oldIcon, false, oldIcon},
    };
    for (const Case& c : cases) {
        const QByteArray before = setUpFor(c.named, c.entryIcon);
        // Guards the test's own premise: a case that expects following is meaningless if the named
        // program exists.
        ASSERT_FALSE(QFileInfo::exists(c.named) && c.follows) << c.what;
        // nullopt means no error, both when the entry was changed and when it was left alone. Only
        // the bytes read back below tell the two apart.
        ASSERT_EQ(followProgram(entry, c.running, icon), std::nullopt) << c.what;
        QFile file(entry);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.what;
        const QByteArray after = file.readAll();
        if (!c.follows) {
            EXPECT_EQ(after, before) << c.what;
            continue;
        }
        // Only Exec and Icon change: the scheme it handles and the names stay.
        EXPECT_EQ(after.count('\n'), before.count('\n')) << c.what;
        // Together with the equal line count above, finding every other old line again shows that
        // nothing was dropped or added. The order of the lines is not checked.
        for (const QByteArray& line : before.split('\n')) {
            if (!line.startsWith("Exec=") && !line.startsWith("Icon=")) {
                EXPECT_TRUE(after.split('\n').contains(line)) << c.what << ": " << line.toStdString();
            }
        }
        EXPECT_TRUE(after.contains("\nIcon=" + c.iconAfter.toUtf8() + "\n")) << c.what << ": " << after.toStdString();
        QProcess validate;
        validate.start(QStringLiteral("desktop-file-validate"), {entry});
        ASSERT_TRUE(validate.waitForFinished(30000)) << "desktop-file-validate (desktop-file-utils) is needed";
        EXPECT_EQ(validate.exitCode(), 0) << c.what << ": " << validate.readAllStandardOutput().toStdString();
        QFile::remove(record);
        QProcess launch;
        // The link is passed along as an argument, as a desktop does when it opens one, so the
        // rewritten Exec line must still have its place for a URL.
        launch.start(gio, {QStringLiteral("launch"), entry, QStringLiteral("zorvaeducation://open")});
        ASSERT_TRUE(launch.waitForFinished(30000));
        EXPECT_EQ(launch.exitCode(), 0) << c.what << ": " << launch.readAllStandardError().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(record).size() > 0; }, 20000)) << c.what;
        QFile started(record);
        ASSERT_TRUE(started.open(QIODevice::ReadOnly));
        // Compares with `now`, which is the running program in each case that gets this far.
        EXPECT_EQ(QString::fromUtf8(started.readAll()), now + QStringLiteral("|zorvaeducation://open")) << c.what;
    }

    // An entry without an icon gets this one; the autostart entry keeps its argument.
    QDir().mkpath(root.filePath(QStringLiteral("autostart")));
    const QString autostart = root.filePath(QStringLiteral("autostart/zorva-duvirirar.desktop"));
    {
        QFile file(autostart);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Written by hand because this entry has to lack an Icon line, and its program lies in a
        // folder that was never made, so it counts as gone.
        file.write("[Desktop Entry]\nType=Application\nName=Zorva\nExec=\"" + root.filePath(QStringLiteral("gone tree/bin/zorva_host")).toUtf8()
                   + "\" --startup\nTerminal=false\nX-GNOME-Autostart-enabled=true\n");
    }
    ASSERT_EQ(followProgram(autostart, now, icon), std::nullopt);
    QFile file(autostart);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray followed = file.readAll();
    EXPECT_TRUE(followed.contains("\nIcon=" + icon.toUtf8() + "\n")) << followed.toStdString();
    // A LoginItem built for the new place must accept the followed entry as its own, or the
    // application would show starting at login as off after a move.
    EXPECT_TRUE(LoginItem(root.filePath(QStringLiteral("autostart")), now, icon).isEnabled());
    QFile::remove(record);
    QProcess launch;
    launch.start(gio, {QStringLiteral("launch"), autostart});
    ASSERT_TRUE(launch.waitForFinished(30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(record).size() > 0; }, 20000));
    QFile started(record);
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    // Only the program's path was exchanged: "--startup" survived, so the host can still tell a
    // login start from one by the user.
    EXPECT_EQ(QString::fromUtf8(started.readAll()), now + QStringLiteral("|--startup"));

    // An entry the user removed stays removed.
    ASSERT_TRUE(QFile::remove(entry));
    // A missing entry is no error, so a host whose user removed it starts without logging a
    // complaint.
    EXPECT_EQ(followProgram(entry, now, icon), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(entry));
}

} // namespace
} // namespace zorva::host
