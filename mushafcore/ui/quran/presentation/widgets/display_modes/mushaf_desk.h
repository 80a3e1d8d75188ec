#pragma once
// The wooden desk the open book lies on, the room light over it, and the scope
// that hands the current (animated) lighting to everything drawn on the desk.

#include "core/utils/desk_lighting.h"

#include <QImage>
#include <QMetaObject>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QScreen;
class QVariantAnimation;

namespace mushafcore {

class QuranCtrl;

// Provides the lighting to the widgets below it; moves between day and lamp over
// 1.4 s whenever the dark flag changes.
class DeskLightingScope : public QWidget {
    Q_OBJECT
public:
    explicit DeskLightingScope(bool isDark, QWidget* parent = nullptr);

    bool isDark() const { return m_isDark; }
    void setDark(bool isDark);
    const DeskLighting& lighting() const { return m_lighting; }
    // Jumps to `t` (0..1, before easing) of the running change; for stills of a change.
    void showChangeAt(double t);

    static DeskLightingScope* nearest(const QWidget* widget);
    // The lighting of the nearest scope above `widget`, the day where there is none.
    static DeskLighting of(const QWidget* widget);
    // Calls `onChange` on every lighting change of the scope above `widget`; the
    // returned connection is to be replaced when the widget moves.
    static QMetaObject::Connection subscribe(QWidget* widget, std::function<void()> onChange);

signals:
    void lightingChanged();

private:
    bool m_isDark;
    DeskLighting m_lighting;
    DeskLighting m_from;
    QVariantAnimation* m_animation = nullptr;
};

// The desk's light over a W × H canvas in two steps: the window glow, beams and corner
// shade, then the lamp's pool (nothing where the lighting has none), which `chrome`
// places around the book as the leaves lay it out.
void paintRoomLight(QPainter& painter, const DeskLighting& lighting, QSizeF size, double dpr);
void paintLampPool(QPainter& painter, const DeskLighting& lighting, QSizeF size, double dpr, QMarginsF chrome);
bool lampPoolShows(const DeskLighting& lighting);

// Whether the open book lies on the desk: only the dual-page display, not while
// the book fills the window, not while auto-scroll runs.
bool bookOnDesk(const QuranCtrl& ctrl, bool autoScrollRunning, bool forced, QSizeF window);
// Calls `onChange` whenever a reader value behind that test changes.
void watchBookOnDesk(QuranCtrl& ctrl, QObject* receiver, const std::function<void()>& onChange);

struct DeskPictureInputs;

// The desk surface: backdrop colour, wood picture, room light; cached as one layer.
class MushafDesk : public QWidget {
    Q_OBJECT
public:
    explicit MushafDesk(bool isDark, QWidget* parent = nullptr);
    void setDark(bool isDark);
    // What the host's bars cover of the top and bottom edge, as the book's leaves take it.
    void setChrome(QMarginsF chrome);

    static QString woodAsset() { return QStringLiteral("assets/images/desk_wood.jpg"); }
    // Decodes the wood picture for a desk on `screen`, and paints a desk of `size` in
    // the light at rest of that look, under pages of `paper` (invalid: the reader's
    // colour now), on the thread pool, ahead of the first desk shown, which takes them
    // (or waits for the work under way).
    static void prepareAhead(const QScreen* screen, QSize size, double dpr, bool isDark, const QColor& paper);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // What the desk's picture is painted from (a type of the source file).
    using Inputs = std::shared_ptr<const DeskPictureInputs>;
    Inputs inputs() const;
    void loadWood();
    void prepareFirstPaint();

    bool m_isDark;
    QMarginsF m_chrome;
    QImage m_wood;
    int m_woodHeight = 0;
    QImage m_cache;
    DeskLighting m_cachedLighting = DeskLighting::day();
    bool m_cacheValid = false;
    QMetaObject::Connection m_lightingConnection;
};

// The desk while the book lies on it, nothing otherwise. The caller tells it the
// forced flag and window size the reader screen uses.
class OpenBookDesk : public QWidget {
    Q_OBJECT
public:
    OpenBookDesk(bool isDark, QuranCtrl& ctrl, QWidget* parent = nullptr);
    void setDark(bool isDark);
    void setChrome(QMarginsF chrome);
    void setForced(bool forced);
    void setAutoScrollRunning(bool running);
    void refresh();
    bool deskShown() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QuranCtrl& m_ctrl;
    bool m_forced = false;
    bool m_autoScrollRunning = false;
    MushafDesk* m_desk;
};

} // namespace mushafcore
