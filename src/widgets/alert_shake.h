#pragma once
// Draws attention to its child: while active, the child swings four times with
// a small swell and lift, dying away in the first 45% of each cycle, then rests
// for the rest of it, round and round. It stays still while the desktop asks
// for reduced motion, and starts by itself when that is turned off. The child
// keeps its place in the layout; only its drawing moves.

#include <QTransform>
#include <QWidget>

namespace zorva {

class ZorvaAnimationController;

class AlertShake : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDefaultCycleMs = 2000;
    static constexpr double kSwingPart = 0.45;
    static constexpr int kSwings = 4;
    static constexpr double kSwell = 0.2;
    static constexpr double kTurn = 0.44;
    static constexpr double kLift = 5;

    AlertShake(QWidget* child, bool active, int cycleMs = kDefaultCycleMs, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    bool isActive() const { return m_active; }
    void setActive(bool active);
    // Whether the child is moving now.
    bool isMoving() const;
    ZorvaAnimationController* controller() const { return m_controller; }

    // The swing at a point v of the cycle: sin(2π·4·a)·(1 − a) with a = v / 0.45, 0 from a = 1 on.
    static double swing(double v);
    // How a child of `size` is drawn at a point v of the cycle (in the child's coordinates).
    static QTransform transformAt(double v, const QSizeF& size);
    // The child's drawing transform now (identity while still).
    QTransform currentTransform() const;

private:
    void sync();

    QWidget* m_child;
    bool m_active;
    ZorvaAnimationController* m_controller;
};

} // namespace zorva
