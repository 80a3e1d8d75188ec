#pragma once
// The main window's operations for the rest of the application: restoring and
// saving its bounds, revealing and hiding it, title, full screen, zoom and
// minimise, and keeping the close button from closing it while the application
// decides what a close means.
//
// Saved bounds (settings keys "window.x", "window.y", "window.width",
// "window.height", "window.maximized") are restored at start only when enough of
// them lies on some display; otherwise the window is centred at its size.

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace zorva {

class DesktopWindow : public QObject {
    Q_OBJECT
public:
    static inline const QString kXKey = QStringLiteral("window.x");
    static inline const QString kYKey = QStringLiteral("window.y");
    static inline const QString kWidthKey = QStringLiteral("window.width");
    static inline const QString kHeightKey = QStringLiteral("window.height");
    static inline const QString kMaximizedKey = QStringLiteral("window.maximized");

    static constexpr QSize kDefaultSize{1280, 820};
    static constexpr QSize kMinimumSize{1024, 700};
    // A rectangle counts as on a display when at least this much of it, each way, is visible there.
    static constexpr int kMinVisible = 120;

    // The display facility: the visible area of every display (may throw when the
    // platform cannot tell), the primary display's visible area and that of the
    // display under the mouse pointer.
    struct Displays {
        std::function<QList<QRect>()> visibleAreas;
        std::function<QRect()> primaryArea;
        std::function<std::optional<QRect>()> pointerArea;
    };
    static Displays systemDisplays();

    using ReadBool = std::function<bool(const QString& key)>;
    using ReadDouble = std::function<std::optional<double>(const QString& key)>;
    using WriteBool = std::function<QCoro::Task<>(QString key, bool value)>;
    using WriteDouble = std::function<QCoro::Task<>(QString key, double value)>;

    // Whether a window hidden in the background can be brought back: on this
    // desktop, through the system tray. By default, whether a tray is there.
    using BackgroundReachable = std::function<bool()>;
    static bool systemTrayAvailable();

    explicit DesktopWindow(QWidget& window, Displays displays = systemDisplays(),
                           BackgroundReachable backgroundReachable = systemTrayAvailable, QObject* parent = nullptr);
    ~DesktopWindow() override;

    // The main window of the process, bound once by the entry point.
    static DesktopWindow& instance();
    static void installInstance(DesktopWindow* window);
    static bool hasInstance();

    QWidget& widget() const { return *m_window; }

    // Start-up step "window": restores the saved bounds (the very first run opens
    // maximised) and shows the window, or keeps it hidden and maximises it at its
    // first reveal when that is due.
    void initialize(const ReadBool& readBool, const ReadDouble& readDouble, bool show);
    // Brings the window back: out of the minimised state, onto a display, shown and focused.
    void reveal();
    // Hides the window; where nothing could bring a hidden window back (no system
    // tray), it is minimised instead, so the task bar still holds it.
    void conceal();
    bool isMinimizedForBackground() const { return m_minimizedForBackground; }
    bool isVisible() const;
    void setTitle(const QString& title);
    void setFullScreen(bool on);
    // Maximised → restored; anything else → maximised.
    void toggleZoom();
    void minimize();
    // Writes whether the window is maximised and, when it is not, its bounds.
    // Nothing while minimised or in full screen. The bounds are read at once.
    QCoro::Task<> persistBounds(WriteBool writeBool, WriteDouble writeDouble);

    bool maximizeOnReveal() const { return m_maximizeOnReveal; }

    // While on, the close button only reports closeRequested() and the window stays.
    void setPreventClose(bool prevent);
    bool preventsClose() const { return m_preventClose; }
    // Closes the window for good; the host program ends when it has closed.
    void close();

    // At least kMinVisible × kMinVisible of `rect` lies within some display's visible area.
    bool onSomeDisplay(const QRect& rect) const;

signals:
    // The close button was pressed while closing is prevented; sent from the event loop.
    void closeRequested();
    // The user brought back a window that conceal() had minimised (from the task bar).
    void restoredByUser();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void centreOn(const QRect& area);

    QPointer<QWidget> m_window;
    Displays m_displays;
    BackgroundReachable m_backgroundReachable;
    bool m_maximizeOnReveal = false;
    bool m_minimizedForBackground = false;
    bool m_preventClose = false;
};

} // namespace zorva
