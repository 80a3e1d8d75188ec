/*
 * Paints a gold bead chain with a round pull at its end, hung from the top centre of its touch
 * box, and turns clicks and keys into pulls. MushafPullChain decides in refresh() whether the
 * chain shows and where, then hands geometry and touch box to the inner PullChain. PullChain feeds
 * pulls, hovers and timer ticks to a motion state that holds the toggle callback. On each paint it
 * passes that state's time to paintPullChain, which works out the whole pose afresh. The lighting
 * comes from the DeskLightingScope placed between the two widgets.
 */
#include "mushafcore/ui/mushaf_pull_chain.h"

#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_state.h"
#include "mushafcore/reader_motion.h"
#include "quran/presentation/widgets/display_modes/mushaf_desk.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace mushafcore {
namespace {

const QColor kGoldRamp[4] = {QColor(0xFFFFF8DCu), QColor(0xFFF5D776u), QColor(0xFFC08A22u), QColor(0xFF5E3C0Cu)};
const QColor kLink(0xFF5E3C0Cu);

// A disc of `radius` in `colour` whose rim fades out over `soft`.
void softDisc(QPainter& painter, QPointF centre, double radius, double soft, const QColor& colour)
{
    QRadialGradient disc(centre, radius + soft);
    disc.setColorAt(0, colour);
    // The colour is solid up to radius - soft and gone at radius + soft: radius 4 with soft 1
    // gives a stop at 3/5 = 0.6. The max keeps the stop at 0 or above when soft is larger than
    // radius.
    disc.setColorAt(std::max(0.0, (radius - soft) / (radius + soft)), colour);
    QColor clear = colour;
    clear.setAlpha(0);
    disc.setColorAt(1, clear);
    painter.setPen(Qt::NoPen);
    painter.setBrush(disc);
    painter.drawEllipse(centre, radius + soft, radius + soft);
}

// One pose of the chain in the painter's coordinates. The angle is in radians, 0 hanging straight
// down and positive leaning right.
struct ChainShape {
    std::vector<QPointF> beads;
    QPointF end;
    double endAngle = 0;
};

} // namespace

// Keeps no state between calls: the same arguments give the same picture. All lengths derive from
// g.height and the bead radius, while `box` only supplies the horizontal centre.
void paintPullChain(QPainter& painter, QSizeF box, const ChainGeometry& g, bool pulled, double t, double swing0,
                    const DeskLighting& lighting)
{
    const double H = g.height, r = g.beadRadius();
    const double pull = PullChainMotion::drop(pulled, t) * g.largestPull();
    const double rest = g.restLength();
    const double length = rest + pull;
    const QPointF anchor(box.width() / 2, 0);
    const auto angleAt = [&](double s) {
        // Points further down follow the swing later, by up to 0.05 s at the rest length, so the
        // chain bends instead of turning like a rod. Halfway down the lag is 0.025 s; beyond the
        // rest length it stays 0.05 s. At t = 0 the lower points ask for negative times, so
        // swing() has to accept those.
        return PullChainMotion::swing(pulled, t - 0.05 * std::clamp(s / rest, 0.0, 1.0), swing0);
    };
    const auto at = [&](double s) {
        const double a = angleAt(s);
        return anchor + QPointF(std::sin(a), std::cos(a)) * s;
    };
    const auto shapeFrom = [&](double from) {
        ChainShape shape;
        for (double s : g.beadsFrom(from, pull, length))
            shape.beads.push_back(at(s));
        shape.end = at(length);
        shape.endAngle = angleAt(length);
        return shape;
    };
    const auto drawShape = [&](const ChainShape& shape, const std::function<void(QPointF, double)>& bead,
                               const QPen& link, const std::function<void(const QRectF&)>& connector) {
        QPainterPath line;
        if (!shape.beads.empty()) {
            line.moveTo(shape.beads.front());
            for (const QPointF& p : shape.beads)
                line.lineTo(p);
            line.lineTo(shape.end);
        }
        // With no beads the path is empty, yet the connector and the pull below are still drawn.
        painter.strokePath(line, link);
        for (const QPointF& p : shape.beads)
            bead(p, r);
        painter.save();
        painter.translate(shape.end);
        // QPainter turns clockwise for positive degrees with y pointing down, so the sign is
        // flipped to make the local y axis follow the chain's last direction.
        painter.rotate(-shape.endAngle * 180 / M_PI);
        connector(QRectF(QPointF(-0.55 * r, 0), QPointF(0.55 * r, 1.6 * r)));
        // The pull's top lies at 5.2r - 3.6r = 1.6r, exactly where the connector ends. Changing
        // one of these numbers means changing the others, and the highlight's centre below.
        bead(QPointF(0, 5.2 * r), 3.6 * r);
        painter.restore();
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    // Shadow first, as one soft translucent layer.
    const double m = lighting.contactShadow.blur * H * 0.4;
    const QPointF offset = lighting.castShadow.offset * H;
    {
        QColor shade = lighting.shadowColor;
        shade.setAlphaF(float(std::clamp(lighting.contactShadow.opacity, 0.0, 1.0) * shade.alphaF()));
        painter.save();
        painter.translate(offset);
        const QPen link(shade, 0.5 * r, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        const auto bead = [&](QPointF c, double radius) { softDisc(painter, c, radius, m, shade); };
        // The shadow starts further down than the chain. With an offset of 6, a blur of 4 and r =
        // 5 it starts at 6 + 4 + 13.5 = 23.5, so even the faded rim of a bead there stays clear of
        // the top edge.
        drawShape(shapeFrom(std::max(offset.y(), 0.0) + m + 2.7 * r), bead, link,
                  [&](const QRectF& rect) { painter.fillRect(rect, shade); });
        painter.restore();
    }

    QColor ramp[4];
    for (int i = 0; i < 4; ++i)
        ramp[i] = lighting.lit(kGoldRamp[i]);
    const auto sphere = [&](QPointF c, double radius) {
        const QRectF square(c - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
        const QPointF focus = c + QPointF(lighting.keyLight.x() * radius, lighting.keyLight.y() * radius);
        // The gradient is centred on the lit side and reaches two radii, so it still covers the
        // far rim when the focus sits as far out as the near rim. The side away from the light
        // gets the darker stops.
        QRadialGradient gold(focus, 2 * radius);
        const double stops[4] = {0, 0.2, 0.55, 1};
        for (int i = 0; i < 4; ++i)
            gold.setColorAt(stops[i], ramp[i]);
        painter.setPen(Qt::NoPen);
        painter.setBrush(gold);
        painter.drawEllipse(square);
    };
    const QPen link(lighting.lit(kLink), 0.5 * r, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const ChainShape chain = shapeFrom(r);
    drawShape(chain, sphere, link, [&](const QRectF& rect) {
        // This g is the gradient and hides the chain geometry of the same name. Dark, bright, dark
        // across the width makes the flat connector look round.
        QLinearGradient g(rect.topLeft(), rect.topRight());
        g.setColorAt(0, lighting.lit(kLink));
        g.setColorAt(0.5, lighting.lit(QColor(0xFFF5D776u)));
        g.setColorAt(1, lighting.lit(kLink));
        QPainterPath path;
        path.addRoundedRect(rect, r / 2, r / 2);
        painter.fillPath(path, g);
    });

    // Highlight on the pull, toward the key light.
    painter.translate(chain.end);
    painter.rotate(-chain.endAngle * 180 / M_PI);
    // The offset is half the pull's radius of 3.6r. It is taken in the turned frame, as the pull's
    // own shading is, so the two swing together.
    const QPointF spot = QPointF(0, 5.2 * r) + lighting.keyLight * 1.8 * r;
    QColor shine(0xFFFFF8DCu);
    shine.setAlphaF(0.85f);
    const double radius = 0.648 * r, soft = 0.57735 * 0.324 * r + 0.5;
    softDisc(painter, spot, radius, soft, shine);
    painter.restore();
}

PullChain::PullChain(ChainGeometry geometry, const QString& label, std::function<void()> onToggle, QWidget* parent)
    : QWidget(parent), m_geometry(geometry), m_onToggle(std::move(onToggle)), m_state([this] {
          if (m_onToggle)
              m_onToggle();
      })
{
    m_elapsed.start();
    // Seconds since construction, from a timer that does not follow changes to the system clock.
    m_clock = [this] { return m_elapsed.nsecsElapsed() / 1e9; };
    setToolTip(label);
    setAccessibleName(label);
    // Without tracking, moves arrive only while a button is down and hovering could not nudge the
    // chain.
    setMouseTracking(true);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    m_ticker.setInterval(16);
    connect(&m_ticker, &QTimer::timeout, this, &PullChain::tick);
}

void PullChain::setGeometryOfChain(ChainGeometry geometry)
{
    if (geometry == m_geometry)
        return;
    m_geometry = geometry;
    update();
}

void PullChain::startTicker()
{
    // Starting a running QTimer restarts its interval, so repeated pulls would keep putting off
    // the next frame.
    if (!m_ticker.isActive())
        m_ticker.start();
}

void PullChain::tick()
{
    m_state.tick(now());
    if (!m_state.isMoving())
        m_ticker.stop();
    // Also needed after the timer has stopped: this last repaint shows the chain at rest.
    update();
}

void PullChain::pull()
{
    m_state.pull(now());
    // The state may not be moving after a pull; then no timer is needed and the single repaint
    // shows the result.
    if (m_state.isMoving())
        startTicker();
    update();
}

void PullChain::nudge()
{
    m_state.nudge(now());
    if (m_state.isMoving())
        startTicker();
    update();
}

void PullChain::setTouchBox(const QRectF& box)
{
    m_box = box;
    update();
}

void PullChain::mouseMoveEvent(QMouseEvent* event)
{
    const bool inside = m_box.contains(event->position());
    // Only the step from outside to inside nudges; moving about within the box does not set the
    // chain swinging again.
    if (inside && !m_inside)
        nudge();
    m_inside = inside;
    setCursor(inside ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Ignored moves go on to the parent widget, so hovering here does not swallow them.
    event->ignore();
}

void PullChain::leaveEvent(QEvent*)
{
    m_inside = false;
}

void PullChain::mousePressEvent(QMouseEvent* event)
{
    // The widget is larger than the touch box to make room for the shadow; presses in that border
    // are passed to the parent.
    if (!m_box.contains(event->position())) {
        event->ignore();
        return;
    }
    pull();
}

void PullChain::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        pull();
    else
        QWidget::keyPressEvent(event);
}

void PullChain::showEvent(QShowEvent*)
{
    // A widget can be shown many times. Dropping the earlier connection first keeps one
    // subscription instead of one more per show.
    disconnect(m_lightingConnection);
    m_lightingConnection = DeskLightingScope::subscribe(this, [this] { update(); });
}

void PullChain::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.translate(m_box.topLeft());
    // At rest the time is 0, and `pulled` alone tells the two resting poses apart.
    const double t = m_state.isMoving() ? m_state.seconds(now()) : 0;
    paintPullChain(painter, m_box.size(), m_geometry, m_state.pulled(), t, m_state.swing0(), DeskLightingScope::of(this));
}

// The chain is a child of the scope, which is a child of this widget, so Qt deletes both. m_scope
// must be declared before m_chain, whose initialiser uses it. The height of 0 stands until
// refresh() finds a box.
MushafPullChain::MushafPullChain(bool isDark, const QString& label, std::function<void()> onToggle, QuranCtrl& ctrl,
                                 QWidget* parent)
    : QWidget(parent), m_ctrl(ctrl), m_scope(new DeskLightingScope(isDark, this)),
      m_chain(new PullChain(ChainGeometry{0}, label, std::move(onToggle), m_scope))
{
    setAttribute(Qt::WA_TranslucentBackground);
    watchBookOnDesk(ctrl, this, [this] { refresh(); });
    refresh();
}

void MushafPullChain::setDark(bool isDark) { m_scope->setDark(isDark); }

void MushafPullChain::setLabel(const QString& label)
{
    m_chain->setToolTip(label);
    m_chain->setAccessibleName(label);
}

void MushafPullChain::setChrome(QMarginsF chrome)
{
    if (chrome == m_chrome)
        return;
    m_chrome = chrome;
    refresh();
}

void MushafPullChain::setForced(bool forced)
{
    m_forced = forced;
    refresh();
}

void MushafPullChain::setAutoScrollRunning(bool running)
{
    m_autoScrollRunning = running;
    refresh();
}

QRect MushafPullChain::touchBox() const
{
    // isHidden() is true only after an explicit hide, so the box is also reported while a parent
    // is not yet shown. m_touchBox keeps its old value while the chain is hidden, hence the check.
    return m_scope->isHidden() ? QRect() : m_touchBox;
}

void MushafPullChain::resizeEvent(QResizeEvent*)
{
    refresh();
}

// Every change that matters to visibility or place ends up here, and calling it again is harmless.
// No box means either no book on the desk or no room found for the chain.
void MushafPullChain::refresh()
{
    const QSizeF area = size();
    const auto box = bookOnDesk(m_ctrl, m_autoScrollRunning, m_forced, area)
                         ? ChainGeometry::touchBoxIn(area, devicePixelRatioF(), m_chrome)
                         : std::nullopt;
    if (!box) {
        m_scope->hide();
        // This widget itself stays shown, so it must let the pointer through to what lies beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
        return;
    }
    // Widgets clip their painting, so the chain's widget reaches past the touch box
    // by the longest shadow either lighting casts; only the box answers the pointer.
    const double pad = 0.03 * area.height() + 3 * 0.4 * 0.01 * area.height() + ChainGeometry{area.height()}.beadRadius();
    // There is no padding at the top, where the chain hangs from. For a height of 1000 the pad is
    // 30 + 12 plus one bead radius.
    const QRect r = box->adjusted(-pad, 0, pad, pad).toAlignedRect();
    m_scope->setGeometry(r);
    m_chain->setGeometry(0, 0, r.width(), r.height());
    m_chain->setGeometryOfChain(ChainGeometry{area.height()});
    // The box moves into the chain's own coordinates and keeps its fraction: left 1000.4 with pad
    // 50 gives a widget at 950 and a local left of 50.4.
    m_chain->setTouchBox(box->translated(-r.topLeft()));
    m_touchBox = box->toAlignedRect();
    m_scope->show();
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // Outside the mask this widget neither paints nor takes the pointer, so the rest of the page
    // stays usable.
    setMask(QRegion(r));
}

} // namespace mushafcore
