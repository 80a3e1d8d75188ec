#pragma once
// A riwayah recitation for tests: a resumable stream player on the test's clock,
// audio focus and sleep timer, reading its timing files through the test.

#include "content/stream/media_stream_player.h"
#include "features/audio/riwayah_recitation.h"

#include <memory>

namespace zorva::test {

inline std::unique_ptr<RiwayahRecitation> fixtureRiwayahRecitation(Clock& clock, AlertAudioFocus& focus,
                                                                   SleepTimer& sleepTimer,
                                                                   RiwayahRecitation::AssetReader readAsset)
{
    StreamPlayerOptions options;
    options.resumable = true;
    options.focus = &focus;
    options.sleepTimer = &sleepTimer;
    options.clock = &clock;
    return std::make_unique<RiwayahRecitation>(std::make_unique<MediaStreamPlayer>(options), clock,
                                               std::move(readAsset));
}

} // namespace zorva::test
