#pragma once
// A reader clock that stands still until the test moves it; sleeps still waiting
// when it goes end with ClockStopped (see support/parked_sleeps.h).

#include "mushafcore/reader_clock.h"
#include "support/parked_sleeps.h"

namespace mushafcore::testing {

class ManualReaderClock final : public ReaderClock {
    Q_OBJECT
public:
    using ReaderClock::ReaderClock;
    ~ManualReaderClock() override { m_sleeps.stop(); }

    std::chrono::microseconds now() const override
    {
        const std::chrono::microseconds value = m_now;
        m_now += m_tick;
        return value;
    }
    QCoro::Task<> sleep(std::chrono::milliseconds duration) override
    {
        const zorva::test::CountedSleep counted(m_sleepers);
        zorva::test::ParkedSleeps<std::chrono::microseconds>::Until until = m_sleeps.until(m_now + duration, m_now);
        co_await until;
    }

    // Moves the clock on; the sleeps it passes resume on the next turn of the loop.
    void advance(std::chrono::microseconds step)
    {
        m_now += step;
        m_sleeps.reach(m_now);
    }
    // Every read of now() moves the clock on by this much afterwards.
    void setTick(std::chrono::microseconds tick) { m_tick = tick; }
    int sleepers() const { return m_sleepers; }

private:
    mutable std::chrono::microseconds m_now{std::chrono::seconds(100)};
    std::chrono::microseconds m_tick{0};
    int m_sleepers = 0;
    zorva::test::ParkedSleeps<std::chrono::microseconds> m_sleeps{this};
};

} // namespace mushafcore::testing
