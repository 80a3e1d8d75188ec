/*
 * Computes the motion and shape of a hanging pull chain and decides when a pull fires its
 * callback. PullChainMotion maps seconds since the start to drop and sway, while PullChainState
 * holds that start and needs regular calls of tick, which fires the callback once the chain
 * reaches the bottom and later ends the motion. With animations disabled, pull fires it directly.
 */
#include "mushafcore/pull_chain_motion.h"

#include "core/utils/mushaf_book_geometry.h"
#include "core/utils/reader_curves.h"
#include "mushafcore/reader_motion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mushafcore {

double PullChainMotion::drop(bool pulled, double t)
{
    if (!pulled || t <= 0 || t >= kDuration)
        return 0;
    if (t < kBottom)
        return CubicCurve::easeOutCubic().transform(t / kBottom);
    const double u = t - kBottom;
    // The cosine starts at 1, where the ease-out ended, so there is no jump at the bottom.
    // Negative values are the rebound above rest.
    return std::exp(-6.5 * u) * std::cos(2 * std::numbers::pi * u / 0.5);
}

double PullChainMotion::swing(bool pulled, double t, double swing0)
{
    if (t <= 0)
        return pulled ? swing0 : 0;
    if (t >= kDuration)
        return 0;
    // The sway inherited from an interrupted motion fades linearly to 0 at the bottom, where the
    // sine below also starts from 0.
    if (pulled && t < kBottom)
        return swing0 * (1 - t / kBottom);
    const double u = pulled ? t - kBottom : t;
    const double amplitude = pulled ? 0.07 : 0.025;
    return amplitude * std::exp(-2.4 * u) * std::sin(2 * std::numbers::pi * u / 0.9);
}

double ChainGeometry::beadRadius() const
{
    return std::clamp(0.003 * height, 2.0, 4.0);
}

double ChainGeometry::reach() const
{
    const double r = beadRadius();
    return restLength() + largestPull() + 1.6 * r + 2 * 3.6 * r + r;
}

std::optional<QRectF> ChainGeometry::touchBoxIn(QSizeF size, double dpr, QMarginsF chrome)
{
    if (!std::isfinite(size.width()) || !std::isfinite(size.height()) || size.width() <= 0 || size.height() <= 0)
        return std::nullopt;
    const ChainGeometry g{size.height()};
    const QRectF book = MushafBookLayout::bookIn(size, dpr, chrome);
    if (book.isEmpty())
        return std::nullopt;
    const double width = 2 * g.hitHalf();
    const double margin = size.width() - book.right();
    // The margin must hold twice the touch box, or there is no chain.
    if (margin < 2 * width)
        return std::nullopt;
    return QRectF(book.right() + margin / 2 - g.hitHalf(), 0, width, g.reach());
}

std::vector<double> ChainGeometry::beadsFrom(double from, double pull, double length) const
{
    const double b = beadSpacing();
    double phase = std::fmod(pull, b);
    // std::fmod keeps the sign of a negative pull, so this brings the phase into 0..b.
    if (phase < 0)
        phase += b;
    std::vector<double> out;
    // Starts at least one step before -from, whatever the phase, and the test below drops the
    // surplus beads.
    for (double s = phase - (std::ceil(from / b) + 1) * b; s <= length; s += b) {
        if (s >= -from)
            out.push_back(s);
    }
    return out;
}

double PullChainState::seconds(double now) const
{
    if (!m_start)
        return 0;
    return std::clamp(now - *m_start, 0.0, PullChainMotion::kDuration);
}

void PullChainState::pull(double now)
{
    if (ReaderMotion::animationsDisabled()) {
        m_onToggle();
        return;
    }
    const bool moving = running(now);
    const double t = seconds(now);
    if (m_pulled && moving && t < PullChainMotion::kBusy)
        return;
    // Must be read before m_pulled and m_start are overwritten, as it depends on the old motion.
    m_swing0 = moving ? PullChainMotion::swing(m_pulled, t, m_swing0) : 0;
    m_pulled = true;
    m_switched = false;
    m_start = now;
}

void PullChainState::nudge(double now)
{
    if (running(now) || ReaderMotion::animationsDisabled())
        return;
    // m_switched is left alone: once a pull has set it, it keeps tick from firing the callback
    // during a nudge.
    m_pulled = false;
    m_swing0 = 0;
    m_start = now;
}

void PullChainState::tick(double now)
{
    if (!m_start)
        return;
    const double t = seconds(now);
    if (!m_switched && t >= PullChainMotion::kBottom) {
        // Set before the callback, so that a tick from inside it cannot fire again. A late tick
        // still fires first and only then ends the motion.
        m_switched = true;
        m_onToggle();
    }
    if (now - *m_start >= PullChainMotion::kDuration)
        m_start.reset();
}

} // namespace mushafcore
