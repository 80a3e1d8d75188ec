#pragma once
// The curl controller: packs the two photographs of a turn into one atlas,
// maps the host's drag onto the leaf and finishes a released turn with a
// critically damped spring on the host's frame clock.

#include "leafcurl/scene.h"

#include <QImage>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace leafcurl {

// The host's animation clock: its time and a tick every frame while asked.
class CurlClock {
public:
    virtual ~CurlClock() = default;
    virtual double nowSeconds() const = 0;
    virtual void startTicking(std::function<void()> tick) = 0;
    virtual void stopTicking() = 0;
};

// A clock on a ~16 ms timer, for hosts that have no frame clock of their own.
std::unique_ptr<CurlClock> makeTimerCurlClock();

// The outcome of a released turn, completed once.
class CurlOutcome {
public:
    bool isDone() const { return m_done; }
    bool value() const { return m_value; }
    // Runs `then` with the outcome, at once when it is already known.
    void onDone(std::function<void(bool)> then);
    void complete(bool value);

private:
    bool m_done = false;
    bool m_value = false;
    std::vector<std::function<void(bool)>> m_then;
};
using CurlFuture = std::shared_ptr<CurlOutcome>;

class BookCurl {
public:
    BookCurl(const BookFlipEffects& effects, CurlClock& clock);
    ~BookCurl();
    BookCurl(const BookCurl&) = delete;
    BookCurl& operator=(const BookCurl&) = delete;

    // `bookRect` is the book in photograph pixels; the photographs are only
    // read during the call. Throws std::runtime_error when no atlas can be made.
    void begin(bool forward, const QImage& photograph, BookCurlLayout layout, const QRectF& bookRect,
        Qt::LayoutDirection textDirection, double grab, const QImage* landingPhotograph);
    void drag(double progress);
    CurlFuture release(double velocity);
    void end();
    void dispose();

    const BookFlipPhysics physics;
    FlipScene& scene() { return m_scene; }
    const FlipScene& scene() const { return m_scene; }
    BookCurlLayout layout() const { return m_layout; }
    Qt::LayoutDirection textDirection() const { return m_textDirection; }
    double progress() const { return m_progress; }
    int target() const { return m_target; }
    bool springing() const { return m_springing; }

private:
    void show(double x);
    void onTick(double value, double speed);
    void tick();
    void stopSpring();

    CurlClock& m_clock;
    FlipScene m_scene;
    BookCurlLayout m_layout = BookCurlLayout::single;
    Qt::LayoutDirection m_textDirection = Qt::LeftToRight;
    int m_target = 0;
    double m_progress = 0;
    CurlFuture m_pending;
    bool m_springing = false;
    double m_springStart = 0, m_springFrom = 0, m_springVelocity = 0;
    bool m_disposed = false;
};

} // namespace leafcurl
