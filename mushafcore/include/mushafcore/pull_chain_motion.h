#pragma once
// The lamp's pull chain without its widget: its measures, the curves of a pull
// and of a nudge, where it hangs beside the open book, and the pull / nudge /
// switch-at-the-bottom rules, stepped by whatever clock drives it.

#include <QMarginsF>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>
#include <vector>

namespace mushafcore {

struct PullChainMotion {
    static constexpr double kDuration = 1.9; // seconds of one motion
    static constexpr double kBottom = 0.17;  // seconds until a pull bottoms out
    static constexpr double kBusy = 0.6;     // a new tap is ignored this long into a pull

    // Share of the largest pull at `t` seconds.
    static double drop(bool pulled, double t);
    // Sway angle in radians at `t` seconds.
    static double swing(bool pulled, double t, double swing0);
};

struct ChainGeometry {
    double height = 0;

    double beadRadius() const;
    double hitHalf() const { return 7.92 * beadRadius(); }
    double restLength() const { return 0.26 * height; }
    double largestPull() const { return 0.055 * height; }
    double beadSpacing() const { return 2.7 * beadRadius(); }
    // The touch box's height: rest length, largest pull, connector, pull and a bead radius.
    double reach() const;
    bool operator==(const ChainGeometry& other) const { return height == other.height; }

    // The touch box in a window of `size`, centred in the margin right of the open
    // book (laid out clear of the bars' `chrome`); none when that margin is narrower
    // than twice the box.
    static std::optional<QRectF> touchBoxIn(QSizeF size, double dpr, QMarginsF chrome = {});
    // Distances along the chain of the beads drawn from `from` on, for a chain
    // pulled down by `pull` and `length` long.
    std::vector<double> beadsFrom(double from, double pull, double length) const;
};

// The chain's pull / nudge / switch rules; `now` is seconds on the driving clock.
class PullChainState {
public:
    explicit PullChainState(std::function<void()> onToggle) : m_onToggle(std::move(onToggle)) {}

    void pull(double now);
    void nudge(double now);
    // Called on every frame of the motion.
    void tick(double now);

    bool running(double now) const { return m_start && now - *m_start < PullChainMotion::kDuration; }
    bool isMoving() const { return m_start.has_value(); }
    double seconds(double now) const;
    bool pulled() const { return m_pulled; }
    double swing0() const { return m_swing0; }

private:
    std::function<void()> m_onToggle;
    std::optional<double> m_start;
    bool m_pulled = false;
    double m_swing0 = 0;
    bool m_switched = true;
};

} // namespace mushafcore
