#pragma once
// The logo lockup drifting gently up and down: 3 px either way, a full cycle
// every 8 s, easing at both ends. It rests in the middle while motion is reduced
// and pauses while tickers are off or a dialog covers it. Only the drawing moves, never the layout, and
// only the lockup's own box is painted again, and only when the drawing has
// moved by a visible step (half a pixel of the screen, through any scaled stage
// it lies on): an idle home screen repaints a few times a second, not at every
// animation frame.

#include <QEasingCurve>
#include <QPixmap>
#include <QWidget>

#include <array>
#include <memory>


namespace zorva {

class ZorvaAnimationController;

class FloatingLockup : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHalfCycleMs = 4000;
    static constexpr double kDrift = 3.0;
    // The smallest move that is painted, in device pixels.
    static constexpr double kPaintStep = 0.5;
    // The animation wakes only when the drawing reaches its next paint step, worked
    // out to this many milliseconds: at most about three wakes a second.
    static constexpr int kStepSearchMs = 10;

    explicit FloatingLockup(QWidget* parent = nullptr);
    ~FloatingLockup() override;

    // The controller's value, 0 to 1; 0.5 is the resting middle.
    double controllerValue() const;
    // The vertical offset of the drawing now.
    double drift() const;
    // The offset the last paint drew, on the paint step.
    double paintedDrift() const { return m_painted; }
    // How many times it asked to be painted again since it was made.
    int repaintRequests() const { return m_repaints; }
    // Milliseconds from the last frame to the frame that paints the next step.
    int nextFrameMs() const;
    bool isMoving() const;
    // The dark variant is drawn in a dark scheme.
    bool drawsDarkVariant() const;
    // Held still by its owner while the screen it lies on is hidden: on a scaled
    // stage the lockup is a window of its own to Qt and hears of no hiding.
    void setHeldStill(bool held);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateMotion();
    void onFrame();
    // The drift at a point of the cycle (0 to 1 of the controller's run).
    double driftAt(double cycle) const;
    // Screen pixels to one of the lockup's own: the screen's ratio times the scale
    // of every stage it is drawn through.
    double screenScale() const;
    // The smallest painted move in the lockup's own pixels, on this screen.
    double paintStep() const;
    // A drift rounded to a paint step.
    static double stepped(double drift, double step);
    double steppedDrift() const { return stepped(drift(), paintStep()); }
    int msToNextStep() const;
    ZorvaAnimationController& controller();

    // Created on first use; one run is a full cycle, up and back down.
    std::unique_ptr<ZorvaAnimationController> m_controller;
    QEasingCurve m_curve;
    // Stages within stages followed up to this depth.
    static constexpr int kMaxStages = 8;
    // A stage drawing nothing has scale 0; the step stays finite.
    static constexpr double kSmallestScale = 0.05;
    // The drawing at its size on the screen, at the two half-pixel phases of the
    // drift, each redrawn only when its size, variant or scale changes: from step to
    // step only its whole-pixel offset moves.
    struct Shifted {
        QPixmap picture;
        QSizeF scale;
        bool dark = false;
        QPointF fraction{-1, -1};
    };
    std::array<Shifted, 2> m_pictures;
    int m_nextPicture = 0;
    double m_painted = 0;
    int m_repaints = 0;
    bool m_heldStill = false;
};

} // namespace zorva
