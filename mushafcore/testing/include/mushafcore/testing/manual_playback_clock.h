#pragma once
// A playback clock that stands still until the test moves it.

#include "mushafcore/playback_clock.h"

namespace mushafcore::testing {

class ManualPlaybackClock final : public PlaybackClock {
    Q_OBJECT
public:
    using PlaybackClock::PlaybackClock;

    std::chrono::microseconds now() const override { return m_now; }
    void advance(std::chrono::microseconds step)
    {
        m_now += step;
        emit moved();
    }

private:
    std::chrono::microseconds m_now{std::chrono::seconds(1000)};
};

} // namespace mushafcore::testing
