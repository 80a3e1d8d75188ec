#include "mushafcore/reader_clock.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QTimer>

namespace mushafcore {

namespace {

class SteadyReaderClock final : public ReaderClock {
public:
    SteadyReaderClock() { m_started.start(); }
    std::chrono::microseconds now() const override { return std::chrono::microseconds(m_started.nsecsElapsed() / 1000); }
    QCoro::Task<> sleep(std::chrono::milliseconds duration) override
    {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(duration);
        co_await timer;
    }

private:
    QElapsedTimer m_started;
};

} // namespace

ReaderClock& ReaderClock::steady()
{
    static SteadyReaderClock clock;
    return clock;
}

} // namespace mushafcore
