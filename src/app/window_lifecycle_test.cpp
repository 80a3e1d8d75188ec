/*
 * Runs a WindowLifecycle against a real QMainWindow, a shell joined to a fake host and a clock
 * moved by hand, and checks what closing, quitting, opening and a login launch do. A test sets up
 * the stored choice, tray or recitation first, then calls start(), which builds the object under
 * test, and then acts through the window, the shell or the host. Most outcomes are read from two
 * flags: background.isConcealed() tells that the application was put away, and
 * desktop.preventsClose() turns false once a quit has really closed the window.
 */
#include "app/window_lifecycle.h"

#include "app/background_mode.h"
#include "app/keep_running_choice.h"
#include "mushafcore/audio_ctrl.h"
#include "mushafcore/quran_content.h"
#include "mushafcore/reader_box.h"
#include "mushafcore/readers_constants.h"
#include "mushafcore/testing/blank_recitation_reader.h"
#include "mushafcore/testing/fake_media_backend.h"
#include "mushafcore/testing/manual_playback_clock.h"
#include "mushafcore/testing/manual_reader_clock.h"
#include "mushafcore/testing/one_file_content.h"
#include "platform/app_shell.h"
#include "services/app_exit_tasks.h"
#include "support/fake_clock.h"
#include "support/fake_host.h"
#include "support/log_capture.h"
#include "support/print_qt.h"
#include "support/wait.h"
#include "utils/completion.h"

#include <QMainWindow>
#include <gtest/gtest.h>

#include <stdexcept>

namespace zorva {
namespace {

using namespace std::chrono_literals;

// Members are declared in the order they depend on each other. C++ destroys them in reverse, so
// lifecycle, declared last, goes first, while the window, shell and background its destructor and
// connections refer to still exist.
class WindowLifecycleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The answers are in place before start(), because a login launch already conceals inside
        // the WindowLifecycle constructor.
        for (const char* method : {"trimMemory", "beginBackgroundActivity", "endBackgroundActivity"})
            host.reply(QString::fromLatin1(method), QVariant());
        // These differ from the 120, 90, 1150 x 760 used in the first test, so finding the new
        // numbers there proves a fresh save.
        settings = {{DesktopWindow::kXKey, 100.0}, {DesktopWindow::kYKey, 80.0},
                    {DesktopWindow::kWidthKey, 1100.0}, {DesktopWindow::kHeightKey, 750.0}};
    }

    // The order counts: the shell must have read the arguments before launchedAtLogin() decides
    // whether the desktop window shows, and the lifecycle comes last because its constructor may
    // conceal at once.
    void start(const QStringList& arguments = {})
    {
        shell.initialize(arguments);
        desktop.initialize([this](const QString& key) { return settings.value(key).toBool(); },
                           [this](const QString& key) -> std::optional<double> {
                               if (!settings.contains(key))
                                   return std::nullopt;
                               return settings.value(key).toDouble();
                           },
                           !shell.launchedAtLogin());
        // The services are filled by position, so their order must match the struct. The
        // recitation function is copied here, so a test has to set it before start(); failWrites
        // is read at each write and may change later.
        lifecycle = std::make_unique<WindowLifecycle>(WindowLifecycle::Services{
            desktop, shell, exitTasks, background, keepRunning,
            [this](QString key, bool value) -> QCoro::Task<> {
                // Thrown inside a coroutine, the error surfaces where persistBounds() awaits the
                // write. Only the bool writer looks at the flag.
                if (failWrites)
                    throw std::runtime_error("settings file is read-only");
                settings.insert(key, value);
                // The key is noted as well as stored, because writing an unchanged value again
                // would not show in settings.
                written << key;
                co_return;
            },
            [this](QString key, double value) -> QCoro::Task<> {
                settings.insert(key, value);
                written << key;
                co_return;
            },
            recitation});
    }

    // The close button, as the window manager sends it.
    void pressClose()
    {
        window.close();
        test::settle();
    }

    test::FakeClock clock;
    test::FakeHost host;
    AppShell shell{host.appEnd()};
    AppExitTasks exitTasks{clock};
    BackgroundMode background{shell, clock};
    QVariantMap stored;
    // With nothing stored this returns no value, and the choice then keeps the application
    // running, as the first test shows.
    KeepRunningChoice keepRunning{[this](const QString& key) -> std::optional<QString> {
        if (!stored.contains(key))
            return std::nullopt;
        return stored.value(key).toString();
    }};
    QMainWindow window;
    bool trayAvailable = true;
    // One fixed 1920 x 1080 screen keeps the bounds independent of the machine. The tray is asked
    // for through the member, so a test can take it away before start().
    DesktopWindow desktop{window,
                          {[] { return QList<QRect>{QRect(0, 0, 1920, 1080)}; }, [] { return QRect(0, 0, 1920, 1080); },
                           []() -> std::optional<QRect> { return std::nullopt; }},
                          [this] { return trayAvailable; }};
    QVariantMap settings;
    QStringList written;
    bool failWrites = false;
    // Left empty, WindowLifecycle falls back to AudioCtrl::instance().
    std::function<mushafcore::AudioCtrl*()> recitation;
    std::unique_ptr<WindowLifecycle> lifecycle;
};

TEST_F(WindowLifecycleTest, TheCloseButtonHidesAndTheHostsOpenShowsAgain)
{
    start();
    window.setGeometry(120, 90, 1150, 760);
    pressClose();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(desktop.preventsClose()) << "the application is still running";
    EXPECT_TRUE(background.isConcealed());
    EXPECT_EQ(settings.value(DesktopWindow::kXKey), QVariant(120.0)) << "bounds saved as the window hid";
    EXPECT_EQ(settings.value(DesktopWindow::kWidthKey), QVariant(1150.0));

    // This takes the whole way from the host through the shell's open callback to reveal(), which
    // must bring back both the background state and the window.
    test::wait(host.callApp(QStringLiteral("open")));
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(background.isConcealed());
    EXPECT_EQ(window.geometry(), QRect(120, 90, 1150, 760));
}

// A surah recited on the fake player; closing the window to the background stops
// it, minimising does not.
TEST_F(WindowLifecycleTest, HidingTheWindowStopsTheRecitation)
{
    mushafcore::testing::OneFileContent content;
    // The id is made of the first active reader's path name and surah 36 padded to three digits,
    // to match listenToSurah(36) below.
    content.id = QStringLiteral("audio/surah/%1/036.mp3")
                     .arg(mushafcore::ReadersConstants::activeSurah().at(0).readerNamePath);
    content.path = QStringLiteral("/recitations/036.mp3");
    mushafcore::QuranContent::setSource(&content);
    mushafcore::MemoryReaderBox box;
    mushafcore::ReaderBox::setCurrent(&box);
    mushafcore::testing::ManualPlaybackClock playerClock;
    mushafcore::testing::ManualReaderClock ctrlClock;
    mushafcore::testing::FakeMediaBackend player{playerClock};
    player.script(QUrl::fromLocalFile(content.path), mushafcore::testing::FakeMedia{600s});
    mushafcore::testing::BlankRecitationReader reader;
    mushafcore::AudioCtrl ctrl{player, reader, ctrlClock};
    test::wait(ctrl.listenToSurah(36));
    playerClock.advance(100ms);
    test::settle();
    // Without this, a player that never started would pass the check after closing.
    ASSERT_TRUE(player.playing());

    recitation = [&ctrl] { return &ctrl; };
    start();
    window.showMinimized();
    test::settle();
    EXPECT_TRUE(player.playing()) << "minimised, the recitation goes on";
    window.showNormal();
    test::settle();
    pressClose();
    EXPECT_TRUE(background.isConcealed());
    EXPECT_FALSE(player.playing());
    EXPECT_FALSE(ctrl.state().playing.get());

    // The recitation function refers to ctrl, a local that dies before the fixture does, so the
    // lifecycle goes first. The source and box set above are locals too and are unset for the same
    // reason.
    lifecycle.reset();
    mushafcore::QuranContent::setSource(nullptr);
    mushafcore::ReaderBox::setCurrent(nullptr);
}

TEST_F(WindowLifecycleTest, WithKeepRunningOffTheCloseButtonQuits)
{
    stored.insert(KeepRunningChoice::kKey, QStringLiteral("false"));
    // The choice was built before the value was stored, so it has to read it again.
    keepRunning.refresh();
    start();
    QStringList ran;
    int key = 0;
    exitTasks.setOnQuit(&key, [&ran]() -> QCoro::Task<> {
        ran << QStringLiteral("flush");
        co_return;
    });
    pressClose();
    test::settle();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(desktop.preventsClose()) << "the window really closed";
    EXPECT_EQ(ran, QStringList{QStringLiteral("flush")});
    // The window was still visible when quit() began, so its bounds were saved on the way out.
    EXPECT_TRUE(written.contains(DesktopWindow::kMaximizedKey));
}

TEST_F(WindowLifecycleTest, AHoldingExitTaskMakesTheCloseButtonQuit)
{
    start();
    int room = 0;
    // The task has no work to do; being registered is enough to make isEmpty() false and send the
    // close button to quit() although keep-running is on.
    exitTasks.set(&room, []() -> QCoro::Task<> { co_return; });
    pressClose();
    test::settle();
    EXPECT_FALSE(desktop.preventsClose());
    EXPECT_FALSE(background.isConcealed());
}

TEST_F(WindowLifecycleTest, QuittingWhileHiddenKeepsTheSavedBoundsAndStopsWithinFourSeconds)
{
    start();
    pressClose();
    // Forgets what the first close saved, so any key found later was written by the quit.
    written.clear();
    auto never = std::make_shared<Completion>();
    int sync = 0;
    exitTasks.setOnQuit(&sync, [never] { return waitFor(never); });

    test::wait(host.callApp(QStringLiteral("quit")));
    test::settle();
    // quit() sets the flag before its first await, so it is already true while the tasks are
    // pending.
    EXPECT_TRUE(lifecycle->isQuitting());
    EXPECT_TRUE(desktop.preventsClose()) << "still waiting for the exit tasks";
    // Checks both sides of the limit: 3999 ms still waits, and 1 ms more makes the 4000 at which
    // the window closes.
    clock.advanceAndSettle(3999ms);
    EXPECT_TRUE(desktop.preventsClose());
    clock.advanceAndSettle(1ms);
    EXPECT_FALSE(desktop.preventsClose());
    EXPECT_TRUE(written.isEmpty()) << "a hidden window's bounds are not written again";
    // The task given up on ends after all.
    never->complete();
    test::settle();
    EXPECT_FALSE(desktop.preventsClose());
}

TEST_F(WindowLifecycleTest, UnsavedBoundsAreLoggedAndTheQuitGoesOn)
{
    test::LogCapture log;
    failWrites = true;
    start();
    // persistBounds() catches the failed write itself and logs it once, so quit() goes on to the
    // exit tasks and the close.
    shell.quit();
    test::settle();
    EXPECT_FALSE(desktop.preventsClose());
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("window bounds not saved: ")),
              QStringList{QStringLiteral("window bounds not saved: settings file is read-only")});
}

TEST_F(WindowLifecycleTest, ALoginLaunchStartsHiddenInTheBackground)
{
    start({QStringLiteral("--startup")});
    // No settling is needed: the window is left unshown and the background concealed by the time
    // start() returns.
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(background.isConcealed());
    shell.open();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(background.isConcealed());
}

TEST_F(WindowLifecycleTest, WithoutATrayTheWindowWaitsMinimisedAndComesBackFromTheTaskBar)
{
    trayAvailable = false;
    start();
    pressClose();
    EXPECT_TRUE(window.isMinimized()) << "nothing else could bring a hidden window back";
    EXPECT_TRUE(background.isConcealed());
    // Arrives as restoredByUser, which is connected to reveal(), so the background state ends as
    // well.
    window.showNormal(); // the task bar
    test::settle();
    EXPECT_FALSE(background.isConcealed());
    EXPECT_FALSE(window.isMinimized());
}

TEST_F(WindowLifecycleTest, DisposingRemovesTheHandlers)
{
    start();
    lifecycle.reset();
    shell.open();
    shell.quit();
    test::settle();
    // Preventing the close stays switched on after the lifecycle is gone, so the request is
    // refused and no quit follows from it.
    pressClose();
    EXPECT_TRUE(desktop.preventsClose()) << "nothing is listening any more";
}

} // namespace
} // namespace zorva
