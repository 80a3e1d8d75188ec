/*
 * Controls the main window: restores its saved bounds, shows or conceals it, and saves the bounds
 * again. initialize() decides between the saved place and a centred one; reveal() and conceal()
 * then move the window between the screen and the background. When nothing could bring back a
 * hidden window, conceal() minimises it instead, and a flag lets eventFilter() notice when it is
 * restored. The same filter holds back close events while m_preventClose is set and reports them
 * as closeRequested. Screen queries go through the Displays functions, so they can be replaced.
 */
#include "platform/desktop_window.h"

#include "base/async.h"
#include "base/json_number.h"
#include "base/log.h"
#include "l10n/app_localizations.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWidget>

#include <cmath>
#include <stdexcept>

namespace zorva {

namespace {
// Not owned: set by installInstance() and cleared when that window object is destroyed.
DesktopWindow* g_instance = nullptr;

QRect primaryScreenArea()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(QPoint(0, 0), DesktopWindow::kDefaultSize);
}
} // namespace

DesktopWindow::Displays DesktopWindow::systemDisplays()
{
    Displays displays;
    displays.visibleAreas = [] {
        const QList<QScreen*> screens = QGuiApplication::screens();
        // An empty list is reported as an error, which onSomeDisplay() catches and logs.
        if (screens.isEmpty())
            throw std::runtime_error("no display is attached");
        QList<QRect> areas;
        for (QScreen* screen : screens)
            areas.append(screen->availableGeometry());
        return areas;
    };
    displays.primaryArea = primaryScreenArea;
    displays.pointerArea = []() -> std::optional<QRect> {
        if (QScreen* screen = QGuiApplication::screenAt(QCursor::pos()))
            return screen->availableGeometry();
        return std::nullopt;
    };
    return displays;
}

bool DesktopWindow::systemTrayAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

DesktopWindow::DesktopWindow(QWidget& window, Displays displays, BackgroundReachable backgroundReachable,
                             QObject* parent)
    : QObject(parent),
      m_window(&window),
      m_displays(std::move(displays)),
      m_backgroundReachable(std::move(backgroundReachable))
{
    // Without this filter neither closeRequested nor restoredByUser would be sent.
    window.installEventFilter(this);
}

DesktopWindow::~DesktopWindow()
{
    // Another object may have been installed since; destroying this one must not clear that one.
    if (g_instance == this)
        g_instance = nullptr;
}

DesktopWindow& DesktopWindow::instance()
{
    // installInstance() has to come first; code that may run earlier can ask hasInstance().
    Q_ASSERT_X(g_instance, "DesktopWindow::instance", "the entry point binds the main window first");
    return *g_instance;
}

void DesktopWindow::installInstance(DesktopWindow* window)
{
    g_instance = window;
}

bool DesktopWindow::hasInstance()
{
    return g_instance != nullptr;
}

void DesktopWindow::initialize(const ReadBool& readBool, const ReadDouble& readDouble, bool show)
{
    const std::optional<double> x = readDouble(kXKey);
    const std::optional<double> y = readDouble(kYKey);
    // Kept in its raw form too: a width that is stored but unusable still counts as saved bounds,
    // so it does not lead to the maximised first run.
    const std::optional<double> savedWidth = readDouble(kWidthKey);
    const std::optional<double> savedHeight = readDouble(kHeightKey);
    // A stored length or corner past any screen is as bad as none (the sum of
    // two near an int's end would overflow in the rectangle).
    const auto pixels = [](std::optional<double> stored) -> std::optional<int> {
        // 1280.4 becomes 1280, while 2000000 is dropped and the default takes its place.
        const std::optional<int> read = stored ? integralFromDouble<int>(std::round(*stored), JsonWhole::Whole) : std::nullopt;
        return read && std::abs(*read) <= 1'000'000 ? read : std::nullopt;
    };
    const QSize size(pixels(savedWidth).value_or(kDefaultSize.width()), pixels(savedHeight).value_or(kDefaultSize.height()));

    std::optional<QPoint> position;
    // Both coordinates are needed, and the rectangle has to show on a present display. A corner
    // saved on a monitor now unplugged is dropped and the window is centred.
    if (pixels(x) && pixels(y)) {
        const QPoint corner(*pixels(x), *pixels(y));
        if (onSomeDisplay(QRect(corner, size)))
            position = corner;
    }
    // No saved width means no saved bounds at all: the very first run opens maximised.
    const bool maximise = readBool(kMaximizedKey) || !savedWidth;

    QWidget& window = *m_window;
    window.setMinimumSize(kMinimumSize);
    window.setWindowTitle(AppLocalizations::of().appName());
    // The client area, as persistBounds saves it, so the window does not creep by
    // its frame at every start.
    if (position)
        window.setGeometry(QRect(*position, size));
    else {
        // Resized first, because centreOn() works from the window's current size.
        window.resize(size);
        centreOn(m_displays.primaryArea());
    }

    if (show) {
        if (maximise)
            window.showMaximized();
        else
            window.show();
        window.raise();
        window.activateWindow();
    } else {
        // Kept for the first reveal(), as a start in the background shows no maximised window now.
        m_maximizeOnReveal = maximise;
        // If the background is reachable the window just stays unshown; otherwise conceal()
        // minimises it so the user can still find it.
        if (!m_backgroundReachable())
            conceal();
    }
}

void DesktopWindow::reveal()
{
    // Cleared before the state changes below, or eventFilter() would report this reveal as a
    // restore by the user.
    m_minimizedForBackground = false;
    QWidget& window = *m_window;
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    // The display may have gone while the window was away. The screen under the pointer is
    // preferred, then the primary one.
    if (!window.isMaximized() && !onSomeDisplay(window.geometry())) {
        const std::optional<QRect> pointer = m_displays.pointerArea();
        centreOn(pointer ? *pointer : m_displays.primaryArea());
    }
    window.show();
    window.raise();
    window.activateWindow();
    // Applies once; later reveals keep whatever state the user chose.
    if (m_maximizeOnReveal) {
        m_maximizeOnReveal = false;
        window.showMaximized();
    }
}

void DesktopWindow::conceal()
{
    if (m_backgroundReachable()) {
        m_window->hide();
        return;
    }
    // Sets this apart from minimize(), which leaves the flag alone, so restoring after that sends
    // no restoredByUser.
    m_minimizedForBackground = true;
    m_window->showMinimized();
}

bool DesktopWindow::isVisible() const
{
    return m_window && m_window->isVisible();
}

void DesktopWindow::setTitle(const QString& title)
{
    m_window->setWindowTitle(title);
}

void DesktopWindow::setFullScreen(bool on)
{
    QWidget& window = *m_window;
    // Only the full-screen bit changes, so a maximised window is still maximised when it leaves
    // full screen.
    window.setWindowState(on ? window.windowState() | Qt::WindowFullScreen
                             : window.windowState() & ~Qt::WindowFullScreen);
}

void DesktopWindow::toggleZoom()
{
    if (m_window->isMaximized())
        m_window->showNormal();
    else
        m_window->showMaximized();
}

void DesktopWindow::minimize()
{
    m_window->showMinimized();
}

QCoro::Task<> DesktopWindow::persistBounds(WriteBool writeBool, WriteDouble writeDouble)
{
    // Read before the first write: the caller may hide or close the window meanwhile.
    const QWidget& window = *m_window;
    // Such bounds are not the ones to restore, so nothing is written and the earlier values stay.
    if (window.isMinimized() || window.isFullScreen())
        co_return;
    const bool maximized = window.isMaximized();
    const QRect bounds = window.geometry();

    co_await writeBool(kMaximizedKey, maximized);
    // A maximised window keeps the bounds it had before.
    if (maximized)
        co_return;
    co_await writeDouble(kXKey, bounds.left());
    co_await writeDouble(kYKey, bounds.top());
    co_await writeDouble(kWidthKey, bounds.width());
    co_await writeDouble(kHeightKey, bounds.height());
}

void DesktopWindow::setPreventClose(bool prevent)
{
    m_preventClose = prevent;
}

void DesktopWindow::close()
{
    // Cleared first, or eventFilter() would hold back this close as well.
    m_preventClose = false;
    m_window->close();
}

bool DesktopWindow::onSomeDisplay(const QRect& rect) const
{
    QList<QRect> areas;
    try {
        areas = m_displays.visibleAreas();
    } catch (...) {
        logLine(QStringLiteral("window: displays unreadable: ") + errorText(std::current_exception()));
        // Counts as not visible, so the callers centre the window instead of trusting its place.
        return false;
    }
    for (const QRect& area : std::as_const(areas)) {
        // Each display is judged alone: two slivers on neighbouring screens do not add up, and
        // both width and height have to reach kMinVisible.
        const QRect shared = area.intersected(rect);
        if (shared.width() >= kMinVisible && shared.height() >= kMinVisible)
            return true;
    }
    return false;
}

void DesktopWindow::centreOn(const QRect& area)
{
    QRect bounds(QPoint(0, 0), m_window->size());
    bounds.moveCenter(area.center());
    m_window->setGeometry(bounds);
}

bool DesktopWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::WindowStateChange && m_minimizedForBackground
        && !m_window->isMinimized()) {
        // Cleared before the signal is queued, so one concealment gives at most one
        // restoredByUser.
        m_minimizedForBackground = false;
        QMetaObject::invokeMethod(this, &DesktopWindow::restoredByUser, Qt::QueuedConnection);
    }
    if (watched == m_window && event->type() == QEvent::Close && m_preventClose) {
        event->ignore();
        // Told after the close event has ended: the answer may well be to close.
        QMetaObject::invokeMethod(this, &DesktopWindow::closeRequested, Qt::QueuedConnection);
        // Returning true ends the event here, so the window itself never sees the close.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zorva
