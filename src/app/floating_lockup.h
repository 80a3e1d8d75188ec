#pragma once
// The logo lockup drifting gently up and down: 3 px either way, a full cycle
// every 8 s, easing at both ends. It rests in the middle while motion is reduced
// and pauses while tickers are off. Only the drawing moves, never the layout.

#include <QEasingCurve>
#include <QWidget>

#include <memory>


namespace zorva {

class ZorvaAnimationController;

class FloatingLockup : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHalfCycleMs = 4000;
    static constexpr double kDrift = 3.0;

    explicit FloatingLockup(QWidget* parent = nullptr);
    ~FloatingLockup() override;

    // The controller's value, 0 to 1; 0.5 is the resting middle.
    double controllerValue() const;
    // The vertical offset of the drawing now.
    double drift() const;
    bool isMoving() const;
    // The dark variant is drawn in a dark scheme.
    bool drawsDarkVariant() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateMotion();
    ZorvaAnimationController& controller();

    // Created on first use; one run is a full cycle, up and back down.
    std::unique_ptr<ZorvaAnimationController> m_controller;
    QEasingCurve m_curve;
};

} // namespace zorva
