#include "platform/desktop_window.h"

#include "support/log_capture.h"
#include "support/print_qt.h"
#include "support/wait.h"

#include <QMainWindow>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <stdexcept>

namespace zorva {
namespace {

// Two side-by-side displays; the second can be unplugged.
struct FakeDisplays {
    QRect primary{0, 0, 1920, 1080};
    // Starts where the primary ends: a window at x = 2000 lies 80 px inside this display and
    // wholly off the primary, which covers x = 0 to 1919.
    QRect second{1920, 0, 1600, 900};
    bool secondAttached = true;
    bool unreadable = false;
    std::optional<QRect> pointer;

    // The lambdas capture this object's address, so it has to stay in place for as long as the
    // facility is used.
    DesktopWindow::Displays facility()
    {
        return {[this] {
                    if (unreadable)
                        throw std::runtime_error("the display server went away");
                    QList<QRect> areas{primary};
                    if (secondAttached)
                        areas.append(second);
                    return areas;
                },
                [this] { return primary; }, [this] { return pointer; }};
    }
};

// One map serves reading and writing, so what persistBounds() writes is what a later start() would
// read. The list of writes keeps the keys in order, repeats included.
struct Settings {
    QVariantMap values;
    QStringList writes;

    DesktopWindow::ReadBool readBool()
    {
        // A missing key reads as false, because an invalid QVariant converts to false.
        return [this](const QString& key) { return values.value(key).toBool(); };
    }
    DesktopWindow::ReadDouble readDouble()
    {
        return [this](const QString& key) -> std::optional<double> {
            // Without this check a missing key would read as 0.0, which is a valid coordinate, and
            // "never saved" could not be told from "saved at 0".
            if (!values.contains(key))
                return std::nullopt;
            return values.value(key).toDouble();
        };
    }
    DesktopWindow::WriteBool writeBool()
    {
        // The body never suspends and a QCoro task starts at once, so the value is stored by the
        // time the call returns.
        return [this](QString key, bool value) -> QCoro::Task<> {
            values.insert(key, value);
            writes << key;
            co_return;
        };
    }
    DesktopWindow::WriteDouble writeDouble()
    {
        return [this](QString key, double value) -> QCoro::Task<> {
            values.insert(key, value);
            writes << key;
            co_return;
        };
    }
};

class DesktopWindowTest : public ::testing::Test {
protected:
    QMainWindow window;
    FakeDisplays displays;
    bool trayAvailable = true;
    // Declared after the window, displays and tray flag it uses: members are built in this order
    // and destroyed in reverse, so it goes before the window does.
    DesktopWindow desktop{window, displays.facility(), [this] { return trayAvailable; }};
    Settings settings;

    void start(bool show = true) { desktop.initialize(settings.readBool(), settings.readDouble(), show); }
    void persist() { test::wait(desktop.persistBounds(settings.writeBool(), settings.writeDouble())); }
};

TEST_F(DesktopWindowTest, TheFirstRunOpensMaximisedAtTheDefaultSizeCentred)
{
    start();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isMaximized());
    EXPECT_EQ(window.minimumSize(), QSize(1024, 700));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("زورفا"));
    // Leaving the maximised state brings out the normal geometry set underneath it.
    window.showNormal();
    // x = (1920 - 1280) / 2 = 320 and y = (1080 - 820) / 2 = 130.
    EXPECT_EQ(window.geometry(), QRect(320, 130, 1280, 820)) << "centred on the primary display";
}

TEST_F(DesktopWindowTest, SavedBoundsOnADisplayAreRestored)
{
    // The rectangle spans x 2000 to 3099 and y 50 to 799, wholly inside the second display.
    settings.values = {{DesktopWindow::kXKey, 2000.0}, {DesktopWindow::kYKey, 50.0},
                       {DesktopWindow::kWidthKey, 1100.0}, {DesktopWindow::kHeightKey, 750.0},
                       {DesktopWindow::kMaximizedKey, false}};
    start();
    EXPECT_FALSE(window.isMaximized());
    EXPECT_EQ(window.geometry(), QRect(2000, 50, 1100, 750));
}

TEST_F(DesktopWindowTest, SavedBoundsOnAGoneDisplayAreCentredAtTheSavedSize)
{
    settings.values = {{DesktopWindow::kXKey, 2000.0}, {DesktopWindow::kYKey, 50.0},
                       {DesktopWindow::kWidthKey, 1100.0}, {DesktopWindow::kHeightKey, 750.0}};
    displays.secondAttached = false;
    start();
    // Centred on the primary at the saved size: (1920 - 1100) / 2 = 410 and (1080 - 750) / 2 =
    // 165.
    EXPECT_EQ(window.geometry(), QRect(410, 165, 1100, 750));

    // Only 100 px would still show on the primary display: not enough.
    settings.values.insert(DesktopWindow::kXKey, 1820.0);
    // Moves the window off the centred position left by the first start; otherwise the check below
    // would pass even if the second start moved nothing.
    window.move(0, 0);
    start();
    EXPECT_EQ(window.geometry().topLeft(), QPoint(410, 165));
}

TEST_F(DesktopWindowTest, UnreadableDisplaysAreLoggedAndCountAsOffScreen)
{
    test::LogCapture log;
    displays.unreadable = true;
    // This rectangle lies wholly on the primary display, so only the failed reading can make the
    // answer false.
    EXPECT_FALSE(desktop.onSomeDisplay(QRect(0, 0, 500, 500)));
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("window: ")),
              QStringList{QStringLiteral("window: displays unreadable: the display server went away")});
}

TEST_F(DesktopWindowTest, ALoginStartStaysHiddenAndMaximisesAtTheFirstReveal)
{
    settings.values = {{DesktopWindow::kWidthKey, 1100.0}, {DesktopWindow::kHeightKey, 750.0},
                       {DesktopWindow::kMaximizedKey, true}};
    start(false);
    EXPECT_FALSE(window.isVisible());
    // Maximising is put off while the window is hidden; maximizeOnReveal() carries it until the
    // first reveal, which uses it up.
    EXPECT_FALSE(window.isMaximized());
    EXPECT_TRUE(desktop.maximizeOnReveal());
    desktop.reveal();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isMaximized());
    EXPECT_FALSE(desktop.maximizeOnReveal());
}

TEST_F(DesktopWindowTest, RevealBringsAWindowBackOntoTheDisplayUnderThePointer)
{
    settings.values = {{DesktopWindow::kXKey, 2000.0}, {DesktopWindow::kYKey, 50.0},
                       {DesktopWindow::kWidthKey, 1100.0}, {DesktopWindow::kHeightKey, 750.0}};
    start();
    desktop.conceal();
    EXPECT_FALSE(desktop.isVisible());
    displays.secondAttached = false;
    // A display left of the primary, hence the negative x. The primary is still attached, so
    // landing here shows that the pointer's display is preferred to it.
    displays.pointer = QRect(-1600, 0, 1600, 900);
    desktop.reveal();
    EXPECT_TRUE(desktop.isVisible());
    const QPoint offCentre = window.geometry().center() - displays.pointer->center();
    // QRect::center() rounds to whole pixels, so one pixel of difference on each axis is allowed.
    EXPECT_LE(offCentre.manhattanLength(), 2) << "centred on the pointer's display";
    EXPECT_EQ(window.size(), QSize(1100, 750));
}

TEST_F(DesktopWindowTest, WithoutATrayConcealMinimisesAndReportsTheUsersRestore)
{
    trayAvailable = false;
    start(false);
    EXPECT_TRUE(window.isMinimized()) << "a login start waits in the task bar";
    QSignalSpy restored(&desktop, &DesktopWindow::restoredByUser);
    // Called on the widget itself, past DesktopWindow, this plays the part of the user restoring
    // the window from the task bar.
    window.showNormal();
    EXPECT_TRUE(restored.wait(20000));
    desktop.conceal();
    EXPECT_TRUE(desktop.isMinimizedForBackground());
    desktop.reveal();
    EXPECT_FALSE(desktop.isMinimizedForBackground());
    EXPECT_FALSE(window.isMinimized());
    // Delivers whatever is still queued, so a restoredByUser() wrongly caused by reveal() would be
    // counted below. The one expected signal is from the earlier showNormal().
    QCoreApplication::processEvents();
    EXPECT_EQ(restored.count(), 1) << "the application's own reveal is no user restore";
}

TEST_F(DesktopWindowTest, PersistBoundsWritesTheRectangleOnlyWhenNotMaximised)
{
    settings.values = {{DesktopWindow::kXKey, 100.0}, {DesktopWindow::kYKey, 60.0},
                       {DesktopWindow::kWidthKey, 1100.0}, {DesktopWindow::kHeightKey, 750.0}};
    start();
    // Differs from the restored bounds in every value, so the values checked below must come from
    // the window as it is now.
    window.setGeometry(150, 70, 1200, 800);
    persist();
    EXPECT_EQ(settings.writes, (QStringList{DesktopWindow::kMaximizedKey, DesktopWindow::kXKey, DesktopWindow::kYKey,
                                            DesktopWindow::kWidthKey, DesktopWindow::kHeightKey}));
    EXPECT_EQ(settings.values.value(DesktopWindow::kXKey), QVariant(150.0));
    EXPECT_EQ(settings.values.value(DesktopWindow::kHeightKey), QVariant(800.0));

    settings.writes.clear();
    window.showMaximized();
    persist();
    // While maximised only the flag is written. Writing the geometry too would replace the normal
    // bounds with the size of the whole display.
    EXPECT_EQ(settings.writes, QStringList{DesktopWindow::kMaximizedKey});
    EXPECT_EQ(settings.values.value(DesktopWindow::kMaximizedKey), QVariant(true));
    EXPECT_EQ(settings.values.value(DesktopWindow::kWidthKey), QVariant(1200.0)) << "the bounds before maximising stay";

    settings.writes.clear();
    window.showFullScreen();
    persist();
    window.showMinimized();
    persist();
    // The list was cleared before the full-screen step, so this covers both states: neither writes
    // even the maximised flag.
    EXPECT_TRUE(settings.writes.isEmpty());
}

TEST_F(DesktopWindowTest, ZoomMinimiseAndFullScreen)
{
    settings.values = {{DesktopWindow::kWidthKey, 1100.0}, {DesktopWindow::kHeightKey, 750.0}};
    start();
    desktop.toggleZoom();
    EXPECT_TRUE(window.isMaximized());
    desktop.toggleZoom();
    EXPECT_FALSE(window.isMaximized());
    desktop.setFullScreen(true);
    EXPECT_TRUE(window.isFullScreen());
    desktop.setFullScreen(false);
    EXPECT_FALSE(window.isFullScreen());
    desktop.minimize();
    EXPECT_TRUE(window.isMinimized());
    // reveal() also ends a minimised state that came from minimize() rather than from conceal().
    desktop.reveal();
    EXPECT_FALSE(window.isMinimized());
    desktop.setTitle(QStringLiteral("Zorva"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Zorva"));
}

TEST_F(DesktopWindowTest, WhilePreventedTheCloseButtonOnlyReportsTheRequest)
{
    start();
    QSignalSpy requests(&desktop, &DesktopWindow::closeRequested);
    desktop.setPreventClose(true);
    // QWidget::close() returns false when the close event is not accepted, which is how the
    // prevention shows to the caller.
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    // The signal comes from the event loop, so it has to be waited for rather than counted
    // straight after close().
    EXPECT_TRUE(requests.wait(20000));
    desktop.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(desktop.preventsClose());
    // Still one: closing through DesktopWindow lifts the prevention and sends no further request.
    EXPECT_EQ(requests.count(), 1);
}

} // namespace
} // namespace zorva
