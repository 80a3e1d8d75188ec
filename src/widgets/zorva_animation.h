#pragma once
// The components' animations: a value that runs from 0 to 1 over a duration,
// once or round and round, driven by one clock shared by every controller.
// Whether anything may move at all is Motion's answer (reduce motion); the
// component asks it before it starts. Tests put the clock in manual mode and
// step it, so every frame they look at is the same on every run.

#include <QObject>

namespace zorva {

class ZorvaAnimationController : public QObject {
    Q_OBJECT
public:
    // About 60 frames a second while anything runs.
    static constexpr int kFrameMs = 16;

    explicit ZorvaAnimationController(int durationMs, QObject* parent = nullptr);
    ~ZorvaAnimationController() override;

    int duration() const { return m_durationMs; }
    double value() const { return m_value; }
    bool isAnimating() const { return m_mode != Mode::Stopped; }
    bool isRepeating() const { return m_mode == Mode::Repeat; }

    // Runs once from the current value to 1, then emits finished().
    void forward();
    // Runs from the current value to 1, wraps to 0 and goes on until stopped.
    void repeat();
    // Stops where it is.
    void stop();
    // Stops and goes back to 0.
    void reset();
    // Jumps to a value in [0, 1] (a running controller carries on from there).
    void setValue(double value);
    // How often it needs a frame, kFrameMs unless set: a slow drift asks for
    // fewer, so an idle screen wakes up less. The clock ticks as often as the
    // most demanding running controller asks.
    void setFrameInterval(int ms);
    int frameInterval() const { return m_frameMs; }

    // --- the shared clock ---
    // Manual: time moves only through advanceClock, and nothing ticks by itself.
    static void setManualClock(bool manual);
    static bool manualClock();
    // Moves the manual clock on and gives every running controller its frame.
    static void advanceClock(int ms);
    // Milliseconds on the clock in use.
    static qint64 clockNow();
    // How often the real clock ticks now; 0 while it does not tick.
    static int clockInterval();

signals:
    void valueChanged(double value);
    void finished();

private:
    enum class Mode { Stopped, Forward, Repeat };
    friend class AnimationClock;

    void start(Mode mode);
    void frame(qint64 now);
    void changeValue(double value);

    int m_durationMs;
    int m_frameMs = kFrameMs;
    double m_value = 0;
    Mode m_mode = Mode::Stopped;
    // Where the current run started: the clock's time and the value then.
    qint64 m_startTime = 0;
    double m_startValue = 0;
};

} // namespace zorva
