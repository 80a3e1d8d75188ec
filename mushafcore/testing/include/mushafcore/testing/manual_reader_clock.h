#pragma once
// A reader clock that stands still until the test moves it; sleeps end when the
// clock passes their deadline. Optionally it ticks on every read, so work that
// times itself sees time pass without a test moving it by hand.

#include "mushafcore/reader_clock.h"

#include <QCoroSignal>

namespace mushafcore::testing {

class ManualReaderClock final : public ReaderClock {
    Q_OBJECT
public:
    using ReaderClock::ReaderClock;

    std::chrono::microseconds now() const override
    {
        const std::chrono::microseconds value = m_now;
        m_now += m_tick;
        return value;
    }
    QCoro::Task<> sleep(std::chrono::milliseconds duration) override
    {
        const std::chrono::microseconds deadline = m_now + duration;
        ++m_sleepers;
        while (m_now < deadline)
            co_await qCoro(this, &ManualReaderClock::moved);
        --m_sleepers;
    }

    void advance(std::chrono::microseconds step)
    {
        m_now += step;
        emit moved();
    }
    // Every read of now() moves the clock on by this much afterwards.
    void setTick(std::chrono::microseconds tick) { m_tick = tick; }
    int sleepers() const { return m_sleepers; }

signals:
    void moved();

private:
    mutable std::chrono::microseconds m_now{std::chrono::seconds(100)};
    std::chrono::microseconds m_tick{0};
    int m_sleepers = 0;
};

} // namespace mushafcore::testing
