#pragma once
// A value a widget paints (a colour, a scale, an opacity, an elevation) that
// moves to each new target over a set time and curve instead of jumping. It
// runs on the shared animation clock (tests step it) and jumps when motion is
// reduced. The tween owns its run, so it stops with the widget that holds it.

#include "widgets/zorva_animation.h"

#include <QColor>
#include <QEasingCurve>

#include <functional>
#include <memory>

namespace zorva {

double zorvaTweenMix(double from, double to, double t);
// Channel by channel, alpha too: "nothing painted" is the colour at opacity 0.
QColor zorvaTweenMix(const QColor& from, const QColor& to, double t);
// False while motion is reduced: every move is then a jump.
bool zorvaTweensAllowed();

template <typename T>
class ZorvaTween {
public:
    // `changed` runs on every step of a move and on every jump (a widget's update()).
    ZorvaTween(int durationMs, T value, std::function<void()> changed, QEasingCurve curve = QEasingCurve::Linear)
        : m_run(std::make_unique<ZorvaAnimationController>(durationMs)), m_curve(std::move(curve)), m_from(value),
          m_to(value), m_changed(std::move(changed))
    {
        QObject::connect(m_run.get(), &ZorvaAnimationController::valueChanged, m_run.get(), [this] {
            if (m_changed && !m_restarting)
                m_changed();
        });
    }
    ZorvaTween(const ZorvaTween&) = delete;
    ZorvaTween& operator=(const ZorvaTween&) = delete;

    T value() const
    {
        if (!m_run->isAnimating())
            return m_to;
        return zorvaTweenMix(m_from, m_to, m_curve.valueForProgress(m_run->value()));
    }
    const T& target() const { return m_to; }
    bool isAnimating() const { return m_run->isAnimating(); }
    int duration() const { return m_run->duration(); }

    // Moves from what is shown now to `target`; at once when motion is reduced.
    void moveTo(const T& target)
    {
        if (target == m_to)
            return;
        if (!zorvaTweensAllowed()) {
            jumpTo(target);
            return;
        }
        m_from = value();
        m_to = target;
        restart(0, true);
    }
    // Goes on with `other`'s move from where it stands, as if it had been this one's:
    // a widget rebuilt mid-move hands its move to its successor.
    void takeOver(const ZorvaTween& other)
    {
        m_from = other.m_from;
        m_to = other.m_to;
        restart(other.m_run->value(), other.isAnimating());
    }
    void jumpTo(const T& value)
    {
        m_run->stop();
        const bool same = value == m_to && m_from == m_to;
        m_from = m_to = value;
        if (!same && m_changed)
            m_changed();
    }

private:
    // Sets the run to `progress` (and on from there), then reports the one change:
    // resetting the run must not show the target for a moment.
    void restart(double progress, bool run)
    {
        m_restarting = true;
        m_run->stop();
        m_run->setValue(progress);
        if (run)
            m_run->forward();
        m_restarting = false;
        if (m_changed)
            m_changed();
    }

    std::unique_ptr<ZorvaAnimationController> m_run;
    QEasingCurve m_curve;
    T m_from;
    T m_to;
    std::function<void()> m_changed;
    bool m_restarting = false;
};

} // namespace zorva
