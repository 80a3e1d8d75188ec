/*
 * Draws a child widget swinging by painting it through a transform, without moving it in the
 * layout. A repeating controller supplies the point of the cycle, each change of its value asks
 * the graphics effect for a repaint, and the effect fetches the current transform as it draws.
 * Whether the controller runs is decided in sync(), called at construction, when the active flag
 * changes and when the Motion settings change.
 */
#include "widgets/alert_shake.h"

#include "widgets/motion.h"
#include "widgets/zorva_animation.h"

#include <QBoxLayout>
#include <QGraphicsEffect>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace zorva {

namespace {

// Paints the shaken widget through the current transform; it may reach past
// the widget's own box, as a swollen, turned child does.
class ShakeEffect : public QGraphicsEffect {
public:
    explicit ShakeEffect(AlertShake* shake) : QGraphicsEffect(shake), m_shake(shake) {}

    QRectF boundingRectFor(const QRectF& rect) const override
    {
        // Half the diagonal, enlarged by the full swell, covers the box at every angle. For 32 by
        // 32 that is 1.2 · 45.25 / 2 ≈ 27.2 to each side of the centre; the lift is added at the
        // top only, as the child does not sink. A smaller box would let the drawing be cut off.
        const double reach = (1 + AlertShake::kSwell) * std::hypot(rect.width(), rect.height()) / 2;
        const QPointF centre = rect.center();
        return QRectF(centre.x() - reach, centre.y() - reach - AlertShake::kLift, 2 * reach,
                      2 * reach + AlertShake::kLift);
    }

protected:
    void draw(QPainter* painter) override
    {
        const QTransform transform = m_shake->currentTransform();
        // At rest the source is painted directly, which spares the pixmap and any smoothing.
        if (transform.isIdentity()) {
            drawSource(painter);
            return;
        }
        QPoint offset;
        const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        if (picture.isNull())
            return;
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->setRenderHint(QPainter::Antialiasing);
        // Combined with the painter's own transform rather than replacing it, so the widget's
        // position in the window is kept.
        painter->setTransform(transform, true);
        painter->drawPixmap(offset, picture);
        painter->restore();
    }

private:
    AlertShake* m_shake;
};

} // namespace

AlertShake::AlertShake(QWidget* child, bool active, int cycleMs, QWidget* parent)
    : QWidget(parent), m_child(child), m_active(active), m_controller(new ZorvaAnimationController(cycleMs, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    auto* effect = new ShakeEffect(this);
    setGraphicsEffect(effect);
    connect(m_controller, &ZorvaAnimationController::valueChanged, effect, &QGraphicsEffect::update);
    connect(&Motion::instance(), &Observable::changed, this, &AlertShake::sync);
    sync();
}

void AlertShake::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    sync();
}

bool AlertShake::isMoving() const
{
    return m_controller->isAnimating();
}

// Safe to repeat with nothing changed: a shake already running is not restarted. Being inactive or
// under reduced motion comes first and resets the cycle, even in a hidden window.
void AlertShake::sync()
{
    const Motion& motion = Motion::instance();
    if (!m_active || motion.reduceMotion()) {
        m_controller->reset();
    } else if (!motion.tickersEnabled()) {
        // A hidden window pauses the shake where it is.
        m_controller->stop();
    } else if (!m_controller->isAnimating()) {
        m_controller->repeat();
    }
    // Needed besides valueChanged, because the transform also depends on whether the controller is
    // animating.
    if (auto* effect = graphicsEffect())
        effect->update();
}

double AlertShake::swing(double v)
{
    const double a = v / kSwingPart;
    // Past this point 1 − a would be negative and the swings would grow again.
    if (a >= 1)
        return 0;
    return std::sin(2 * std::numbers::pi * kSwings * a) * (1 - a);
}

QTransform AlertShake::transformAt(double v, const QSizeF& size)
{
    const double s = swing(v);
    // Swell and lift use the size of the swing and are the same to both sides; only the turn takes
    // its sign. At the first peak, s = 0.9375: scale 1.1875, turn 0.4125 radians, lift about 4.7.
    const double m = std::abs(s);
    const QPointF centre(size.width() / 2, size.height() / 2);
    // Applied to a point last to first: swell, then turn, both about the centre, then lift.
    QTransform transform;
    transform.translate(0, -kLift * m);
    transform.translate(centre.x(), centre.y());
    transform.rotateRadians(kTurn * s);
    transform.scale(1 + kSwell * m, 1 + kSwell * m);
    transform.translate(-centre.x(), -centre.y());
    return transform;
}

QTransform AlertShake::currentTransform() const
{
    if (!m_controller->isAnimating())
        return QTransform();
    // Uses this widget's size for the child's, which holds because the layout has no margins.
    return transformAt(m_controller->value(), QSizeF(size()));
}

} // namespace zorva
