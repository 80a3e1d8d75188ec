#include "widgets/floating_lockup.h"

#include "base_ui/shown_in_window.h"
#include "base_ui/zorva_dialog.h"
#include "widgets/logo_lockup.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/motion.h"
#include "widgets/zorva_animation.h"

#include <QEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace zorva {

namespace {
// The controller runs through one full cycle, 0 → 1 → 0 of the picture's value.
double valueAt(double cycle)
{
    return cycle <= 0.5 ? 2 * cycle : 2 - 2 * cycle;
}
// Where in the cycle the value is 0.5 on its way up: the resting middle.
constexpr double kMiddle = 0.25;
} // namespace

FloatingLockup::FloatingLockup(QWidget* parent) : QWidget(parent), m_curve(QEasingCurve::BezierSpline)
{
    // The standard ease-in-out: cubic Bézier (0.42, 0) (0.58, 1).
    m_curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&Motion::instance(), &Observable::changed, this, &FloatingLockup::updateMotion);
    connect(&ZorvaDialogCover::instance(), &ZorvaDialogCover::changed, this, [this](QWidget* over) {
        if (over == shownInWindow(this))
            updateMotion();
    });
}

FloatingLockup::~FloatingLockup() = default;

ZorvaAnimationController& FloatingLockup::controller()
{
    if (!m_controller) {
        m_controller = std::make_unique<ZorvaAnimationController>(2 * kHalfCycleMs);
        m_controller->setValue(kMiddle);
        m_controller->setFrameInterval(kStepSearchMs);
        connect(m_controller.get(), &ZorvaAnimationController::valueChanged, this, &FloatingLockup::onFrame);
    }
    return *m_controller;
}

double FloatingLockup::controllerValue() const
{
    return m_controller ? valueAt(m_controller->value()) : 0.5;
}

double FloatingLockup::drift() const
{
    return m_controller ? driftAt(m_controller->value()) : 0.0;
}

double FloatingLockup::driftAt(double cycle) const
{
    return -kDrift + 2 * kDrift * m_curve.valueForProgress(valueAt(cycle));
}

double FloatingLockup::screenScale() const
{
    // On a scaled stage the lockup is a window of its own to Qt, drawn through the
    // stage's transform: a pixel of its own is less than a pixel of the screen.
    double scale = devicePixelRatioF();
    const QWidget* widget = this;
    for (int depth = 0; depth < kMaxStages; ++depth) {
        const QGraphicsProxyWidget* proxy = widget->window()->graphicsProxyWidget();
        if (!proxy || !proxy->scene() || proxy->scene()->views().isEmpty())
            break;
        const QGraphicsView* view = proxy->scene()->views().front();
        scale *= std::abs((proxy->sceneTransform() * view->viewportTransform()).m22());
        widget = view;
    }
    return scale;
}

double FloatingLockup::paintStep() const
{
    return kPaintStep / std::max(kSmallestScale, screenScale());
}

double FloatingLockup::stepped(double drift, double step)
{
    return std::round(drift / step) * step;
}

int FloatingLockup::nextFrameMs() const
{
    return m_controller ? m_controller->frameInterval() : 0;
}

int FloatingLockup::msToNextStep() const
{
    // The drift is a known function of time, so the next visible step is found ahead
    // of time and the clock sleeps until then instead of ticking through the frames
    // that would paint nothing.
    const double now = m_controller->value();
    const double step = paintStep();
    const double current = stepped(driftAt(now), step);
    constexpr double kCycleMs = 2.0 * kHalfCycleMs;
    for (int ms = kStepSearchMs; ms < kHalfCycleMs; ms += kStepSearchMs) {
        double cycle = now + ms / kCycleMs;
        cycle -= std::floor(cycle);
        if (stepped(driftAt(cycle), step) != current)
            return ms;
    }
    return kHalfCycleMs;
}

void FloatingLockup::onFrame()
{
    if (m_controller && m_controller->isAnimating())
        m_controller->setFrameInterval(msToNextStep());
    if (steppedDrift() == m_painted)
        return;
    ++m_repaints;
    update();
}

bool FloatingLockup::isMoving() const
{
    return m_controller && m_controller->isAnimating();
}

bool FloatingLockup::drawsDarkVariant() const
{
    return ZorvaEduTheme::isDark(palette());
}

void FloatingLockup::updateMotion()
{
    const Motion& motion = Motion::instance();
    ZorvaAnimationController& animation = controller();
    if (motion.reduceMotion()) {
        // At rest in the middle.
        animation.stop();
        animation.setValue(kMiddle);
        onFrame();
    } else if (!motion.tickersEnabled() || !isVisible() || m_heldStill || ZorvaDialogCover::covers(this)) {
        // Nothing moves where nobody can see it; it carries on from here later.
        animation.stop();
    } else if (!animation.isAnimating()) {
        animation.repeat();
        animation.setFrameInterval(msToNextStep());
    }
}

void FloatingLockup::setHeldStill(bool held)
{
    if (held == m_heldStill)
        return;
    m_heldStill = held;
    updateMotion();
}

void FloatingLockup::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateMotion();
}

void FloatingLockup::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    updateMotion();
}

void FloatingLockup::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        update();
}

void FloatingLockup::paintEvent(QPaintEvent*)
{
    m_painted = steppedDrift();
    const QRectF picture = LogoLockup::containedIn(QRectF(rect()));
    const bool dark = drawsDarkVariant();
    QPainter painter(this);
    painter.resetTransform();
    // From the lockup's own pixels to the screen's: the screen's ratio and the scale
    // of any stage the lockup lies on.
    const QTransform toScreen = painter.deviceTransform();
    const QSizeF scale(std::abs(toScreen.m11()), std::abs(toScreen.m22()));
    // Where the drawing lands, in screen pixels: the whole pixels are a plain copy of
    // a picture drawn once, at the screen's own size, with the fraction inside it. A
    // copy at a fractional offset, or scaled by the stage, was filtered on every drift
    // step, on all the pool's threads.
    const QPointF at = toScreen.map(picture.topLeft() + QPointF(0, m_painted));
    const QPointF whole(std::floor(at.x()), std::floor(at.y()));
    // On the paint step the fraction takes two values; kept to a 64th of a pixel, the
    // sums that reach them do not draw the picture again for a rounding error.
    const QPointF fraction(std::round((at.x() - whole.x()) * 64) / 64, std::round((at.y() - whole.y()) * 64) / 64);
    const QSize pixels(int(std::ceil(picture.width() * scale.width())) + 1,
                       int(std::ceil(picture.height() * scale.height())) + 1);
    Shifted* shifted = &m_pictures[m_nextPicture];
    for (Shifted& kept : m_pictures)
        if (kept.fraction == fraction && kept.scale == scale)
            shifted = &kept;
    if (shifted->picture.size() != pixels || shifted->scale != scale || shifted->dark != dark ||
        shifted->fraction != fraction) {
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter drawing(&image);
        drawing.translate(fraction);
        drawing.scale(scale.width(), scale.height());
        LogoLockup::paint(drawing, QRectF(QPointF(0, 0), picture.size()), dark);
        drawing.end();
        shifted->picture = QPixmap::fromImage(std::move(image));
        shifted->scale = scale;
        shifted->dark = dark;
        shifted->fraction = fraction;
        m_nextPicture = (m_nextPicture + 1) % int(m_pictures.size());
    }
    // Drawn in the screen's pixels, one to one.
    painter.setWorldTransform(QTransform::fromTranslate(whole.x(), whole.y()) * toScreen.inverted());
    painter.drawPixmap(QPoint(0, 0), shifted->picture);
}

} // namespace zorva
