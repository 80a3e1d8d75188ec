#pragma once
// The lamp's brass bead chain, hanging in the free margin right of the open book:
// a click pulls it and switches the reader between its light and dark palettes
// when the pull bottoms out; hovering gives it a nudge.

#include "mushafcore/pull_chain_motion.h"

#include <QElapsedTimer>
#include <QMarginsF>
#include <QMetaObject>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace mushafcore {

class DeskLightingScope;
class QuranCtrl;
struct DeskLighting;

// Paints the chain for one moment of its motion.
void paintPullChain(QPainter& painter, QSizeF box, const ChainGeometry& geometry, bool pulled, double t,
                    double swing0, const DeskLighting& lighting);

// The touch box: motion, painting, pull and nudge.
class PullChain : public QWidget {
    Q_OBJECT
public:
    PullChain(ChainGeometry geometry, const QString& label, std::function<void()> onToggle, QWidget* parent);
    void setGeometryOfChain(ChainGeometry geometry);
    // Where the touch box lies in this widget; the rest of it only shows the chain's shadow.
    void setTouchBox(const QRectF& box);
    // The time source in seconds; a test steps it by hand and calls `tick()`.
    void setClock(std::function<double()> clock) { m_clock = std::move(clock); }
    void tick();
    void pull();
    void nudge();
    const PullChainState& state() const { return m_state; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    double now() const { return m_clock(); }
    void startTicker();

    ChainGeometry m_geometry;
    QRectF m_box;
    bool m_inside = false;
    std::function<void()> m_onToggle;
    PullChainState m_state;
    QElapsedTimer m_elapsed;
    std::function<double()> m_clock;
    QTimer m_ticker;
    QMetaObject::Connection m_lightingConnection;
};

class MushafPullChain : public QWidget {
    Q_OBJECT
public:
    MushafPullChain(bool isDark, const QString& label, std::function<void()> onToggle, QuranCtrl& ctrl,
                    QWidget* parent = nullptr);
    void setDark(bool isDark);
    void setLabel(const QString& label);
    // What the host's bars cover of the top and bottom edge, as the book's leaves take it.
    void setChrome(QMarginsF chrome);
    void setForced(bool forced);
    void setAutoScrollRunning(bool running);
    // The touch box, or an empty rectangle while the chain is not shown.
    QRect touchBox() const;
    PullChain* chain() const { return m_chain; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();

    QuranCtrl& m_ctrl;
    bool m_forced = false;
    bool m_autoScrollRunning = false;
    QMarginsF m_chrome;
    DeskLightingScope* m_scope;
    PullChain* m_chain;
    QRect m_touchBox;
};

} // namespace mushafcore
