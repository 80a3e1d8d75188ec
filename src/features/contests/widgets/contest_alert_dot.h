#pragma once
// The red pulsing dot with an exclamation mark that says this week's contest is
// open: on the home cards of the weekly contests and the daily challenges, and on
// the contest banner. Callers place it; it is not read by assistive technology.
// It pulses a few times each time it comes into sight (shown, its window shown
// again, a dialog over it closed), then rests, so a screen left alone draws nothing.

#include <QStringList>
#include <QWidget>

#include <functional>

namespace zorva {

class ContestLive;
class ZorvaAnimationController;

class ContestAlertDot : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPulseMs = 900;
    // Pulses, there and back, each time the dot comes into sight.
    static constexpr int kPulses = 3;
    static constexpr QRgb kRed = 0xFFE23744;
    // At the pulse's height the dot grows by this much, and its glow reaches past the
    // circle by the spread and half the blur.
    static constexpr double kPulseGrowth = 0.18;
    static constexpr double kGlowSpread = 4;
    static constexpr double kGlowBlur = 14;
    // The radius the glow reaches at the pulse's height, for a circle of `size`: the
    // widget is as large as that, so the glow fades out before its edges.
    static double reach(double size) { return (1 + kPulseGrowth) * (size / 2 + kGlowSpread + kGlowBlur / 2); }

    explicit ContestAlertDot(double size, QWidget* parent = nullptr);
    ~ContestAlertDot() override;

    double diameter() const { return m_size; }
    // The pulse's eased value, 0 to 1 and back.
    double pulse() const;
    bool pulsing() const;
    // Where the circle's centre lies inside the widget.
    QPointF centre() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void follow();
    // Visible, not covered by a dialog, its window shown, motion allowed.
    bool inSight() const;
    void onPulseFrame(double value);

    double m_size;
    ZorvaAnimationController* m_pulse;
    bool m_wasInSight = false;
    int m_pulsesLeft = 0;
    double m_lastValue = 0;
};

// A dot that shows itself while the contest alerts on any of its features.
// It listens to the live flag for as long as it exists.
class ContestAlertSpot : public ContestAlertDot {
    Q_OBJECT
public:
    ContestAlertSpot(double size, ContestLive& live, std::function<QStringList()> featureIds,
                     QWidget* parent = nullptr);
    ~ContestAlertSpot() override;
    // Shows or hides the dot by the flag now.
    void refresh();

private:
    ContestLive& m_live;
    std::function<QStringList()> m_featureIds;
};

} // namespace zorva
