/*
 * Prepares a page turn and drives its progress. begin() paints the current and landing pages into
 * an atlas and points the scene's cells at it; drag() sets progress directly, and release() picks
 * a side and lets the clock run a spring towards it. Dragging and springing both go through
 * show(), which converts progress for the layout and tells the scene. The outcome from release()
 * resolves when the leaf rests, or as false if another release() or end() comes first. The clock
 * is held by reference and must outlive the curl.
 */
#include "leafcurl/engine.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace leafcurl {

namespace {

class TimerCurlClock final : public CurlClock {
public:
    TimerCurlClock()
    {
        m_elapsed.start();
        m_timer.setInterval(16);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_tick)
                m_tick();
        });
    }
    double nowSeconds() const override { return m_elapsed.nsecsElapsed() / 1e9; }
    void startTicking(std::function<void()> tick) override
    {
        m_tick = std::move(tick);
        m_timer.start();
    }
    void stopTicking() override
    {
        m_timer.stop();
        m_tick = nullptr;
    }

private:
    QElapsedTimer m_elapsed;
    QTimer m_timer;
    std::function<void()> m_tick;
};

// Cells of a turn: base left, base right, front, back, side.
struct TurnCells {
    int baseLeft, baseRight, front, back, side;
};

// In a spread, cells 0 and 1 hold the current near and far halves, 2 and 3 the landing ones; a
// single page has 0 for current and 1 for landing. A forward spread lifts cell 1 with cell 2 on
// its back, uncovering 3 while 0 stays in place.
TurnCells turnCellsFor(BookCurlLayout layout, bool forward)
{
    if (layout == BookCurlLayout::spread)
        return forward ? TurnCells { 0, 3, 1, 2, 1 } : TurnCells { 2, 1, 0, 3, -1 };
    return forward ? TurnCells { 1, 1, 0, 1, 1 } : TurnCells { 1, 0, 1, 1, -1 };
}

} // namespace

std::unique_ptr<CurlClock> makeTimerCurlClock() { return std::make_unique<TimerCurlClock>(); }

void CurlOutcome::onDone(std::function<void(bool)> then)
{
    if (m_done)
        then(m_value);
    else
        m_then.push_back(std::move(then));
}

void CurlOutcome::complete(bool value)
{
    if (m_done)
        return;
    m_done = true;
    m_value = value;
    // Moved out before the callbacks run, so one that registers another cannot disturb the loop;
    // m_done is already set, so the newcomer runs at once.
    auto then = std::move(m_then);
    m_then.clear();
    for (auto& callback : then)
        callback(value);
}

BookCurl::BookCurl(const BookFlipEffects& effects, CurlClock& clock)
    : m_clock(clock)
    , m_scene(42, 30)
{
    m_scene.material = BookFlipMaterial {};
    m_scene.effects = effects;
}

BookCurl::~BookCurl() { dispose(); }

void BookCurl::begin(bool forward, const QImage& photograph, BookCurlLayout layout, const QRectF& bookRect,
    Qt::LayoutDirection textDirection, double grab, const QImage* landingPhotograph)
{
    // Ending the previous turn first resolves its outcome as false, and leaves the curl inactive
    // if the atlas cannot be made below.
    end();
    m_layout = layout;
    m_textDirection = textDirection;
    // Without a landing photograph the current pages fill the landing cells too, and noLanding
    // keeps the turn from completing.
    const QImage& landing = landingPhotograph ? *landingPhotograph : photograph;
    const bool rtl = textDirection == Qt::RightToLeft;
    const QRectF left(bookRect.left(), bookRect.top(), bookRect.width() / 2, bookRect.height());
    const QRectF right(bookRect.left() + bookRect.width() / 2, bookRect.top(), bookRect.width() / 2, bookRect.height());
    const QRectF nearHalf = rtl ? right : left, farHalf = rtl ? left : right;
    struct Source {
        const QImage* image;
        QRectF rect;
    };
    std::vector<Source> sources;
    const bool spread = layout == BookCurlLayout::spread;
    if (spread)
        sources = { { &photograph, nearHalf }, { &photograph, farHalf }, { &landing, nearHalf }, { &landing, farHalf } };
    else
        sources = { { &photograph, bookRect }, { &landing, bookRect } };
    const int rows = spread ? 2 : 1;
    const auto [cw, ch] = bookFlipAtlasCell(int(std::lround(sources[0].rect.width())),
        int(std::lround(sources[0].rect.height())), rows);
    auto atlas = std::make_shared<QImage>(2 * cw, rows * ch, QImage::Format_ARGB32_Premultiplied);
    if (atlas->isNull() || photograph.isNull())
        throw std::runtime_error("the page atlas could not be made");
    atlas->fill(Qt::transparent);
    {
        QPainter painter(atlas.get());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        for (size_t i = 0; i < sources.size(); ++i) {
            const QRect cell((int(i) % 2) * cw, (int(i) / 2) * ch, cw, ch);
            painter.save();
            painter.setClipRect(cell);
            if (rtl) {
                // Mirrors within the cell: x becomes 2·left + width − x, so in a cell from 100 to
                // 200 the left edge lands on the right one.
                painter.translate(cell.left() + cell.left() + cell.width(), 0);
                painter.scale(-1, 1);
            }
            painter.drawImage(QRectF(cell), *sources[i].image, sources[i].rect);
            painter.restore();
        }
    }
    const TurnCells cells = turnCellsFor(layout, forward);
    m_scene.atlas = std::move(atlas);
    m_scene.atlasColumns = 2;
    m_scene.cellWidth = cw;
    m_scene.cellHeight = ch;
    m_scene.baseLeftCell = cells.baseLeft;
    m_scene.baseRightCell = cells.baseRight;
    m_scene.frontCell = cells.front;
    m_scene.backCell = cells.back;
    // std::clamp would let a NaN through, so a non-finite grab becomes the middle.
    m_scene.grab = std::isfinite(grab) ? std::clamp(grab, 0.0, 1.0) : 0.5;
    m_scene.side = cells.side;
    m_scene.noLanding = landingPhotograph == nullptr;
    m_scene.active = true;
    show(0);
}

void BookCurl::show(double x)
{
    m_progress = x;
    // A single page uses only half of a two-page turn: forward runs from 0 to 0.5, backward from
    // 0.5 to 1. Half way through a backward drag the scene is at 0.75.
    if (m_layout == BookCurlLayout::spread)
        m_scene.progress = x;
    else
        m_scene.progress = m_scene.side > 0 ? 0.5 * x : 0.5 + 0.5 * x;
    m_scene.frame();
}

void BookCurl::drag(double progress)
{
    if (!m_scene.active)
        return;
    stopSpring();
    const double p = std::isfinite(progress) ? progress : 0.0;
    // With nowhere to land the leaf resists: however far the drag goes, progress does not pass
    // 0.1, and a drag of 0.3 gives 0.1·(1 − e^−0.9) ≈ 0.059.
    if (m_scene.noLanding)
        show(0.1 * (1.0 - std::exp(-3.0 * std::max(p, 0.0))));
    else
        show(std::clamp(p, 0.0, 1.0));
}

CurlFuture BookCurl::release(double velocity)
{
    if (!m_scene.active) {
        auto done = std::make_shared<CurlOutcome>();
        done->complete(false);
        return done;
    }
    const double v = std::isfinite(velocity) ? velocity : 0.0;
    m_target = !m_scene.noLanding
            && (m_progress + physics.velocityLookahead * v > physics.commitProgress || v > physics.flingVelocity)
        ? 1
        : 0;
    // An earlier outcome is still open here if a drag caught the leaf in mid-spring, because
    // drag() stops the spring without resolving it.
    if (m_pending)
        std::exchange(m_pending, nullptr)->complete(false);
    auto handle = std::make_shared<CurlOutcome>();
    m_pending = handle;
    stopSpring();
    // Setting the value first lets a leaf already at its target finish at once.
    onTick(m_progress, 0.0);
    m_springing = true;
    m_springStart = m_clock.nowSeconds();
    m_springFrom = m_progress;
    m_springVelocity = v;
    m_clock.startTicking([this] { tick(); });
    return handle;
}

void BookCurl::tick()
{
    if (!m_springing)
        return;
    // Critically damped: x(t) = target + (d0 + (v0 + ω·d0)·t)·e^(−ωt).
    const double omega = std::sqrt(physics.stiffness);
    // The curve is evaluated from the start time, not stepped, so late frames change how often it
    // is sampled but not its shape.
    const double t = std::max(0.0, m_clock.nowSeconds() - m_springStart);
    const double d0 = m_springFrom - m_target;
    const double b = m_springVelocity + omega * d0;
    const double e = std::exp(-omega * t);
    const double value = m_target + (d0 + b * t) * e;
    // The size of the curve's derivative; at t = 0 it reduces to the release velocity.
    const double speed = std::abs((b - omega * (d0 + b * t)) * e);
    onTick(value, speed);
}

void BookCurl::onTick(double value, double speed)
{
    show(std::clamp(value, 0.0, 1.0));
    // Position alone is not enough: a hard fling can reach the target, or be clamped to it, while
    // still moving. Once both have settled, the second show() puts the leaf on exactly 0 or 1.
    if (std::abs(m_progress - m_target) < physics.restTolerance && speed < 0.06) {
        stopSpring();
        show(m_target);
        if (m_pending)
            std::exchange(m_pending, nullptr)->complete(m_target == 1 && !m_scene.noLanding);
    }
}

void BookCurl::stopSpring()
{
    if (m_springing) {
        m_springing = false;
        m_clock.stopTicking();
    }
}

void BookCurl::end()
{
    stopSpring();
    if (m_pending)
        std::exchange(m_pending, nullptr)->complete(false);
    // Listeners told by frame() find the scene inactive and without an atlas, while this local
    // reference keeps the image alive until they have run.
    auto atlas = std::move(m_scene.atlas);
    m_scene.atlas.reset();
    m_scene.active = false;
    m_scene.noLanding = false;
    m_scene.side = 0;
    m_scene.progress = 0;
    m_progress = 0;
    m_scene.frame();
    atlas.reset();
}

void BookCurl::dispose()
{
    if (m_disposed)
        return;
    end();
    m_disposed = true;
}

} // namespace leafcurl
