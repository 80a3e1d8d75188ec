/*
 * Gives the process one shared monotonic clock read in microseconds, so the span between two
 * readings is unaffected by wall-time changes.
 */
#include "mushafcore/playback_clock.h"

namespace mushafcore {

namespace {

class SteadyPlaybackClock final : public PlaybackClock {
public:
    std::chrono::microseconds now() const override
    {
        return std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    }
};

} // namespace

PlaybackClock& PlaybackClock::steady()
{
    static SteadyPlaybackClock clock;
    return clock;
}

} // namespace mushafcore
