#pragma once
// Every stream player made while it lives plays on a fake media backend that the
// test scripts, reaches any address, and silences nothing; the shared
// collaborators are put back when it goes.

#include "content/stream/media_stream_player.h"

#include "mushafcore/testing/fake_media_backend.h"
#include "mushafcore/testing/manual_playback_clock.h"

#include <functional>
#include <vector>

namespace zorva::test {

class ScriptedStreams {
public:
    using Script = std::function<void(mushafcore::testing::FakeMediaBackend&)>;

    ScriptedStreams(mushafcore::testing::ManualPlaybackClock& clock, Script script)
        : m_saved(MediaStreamPlayer::collaborators())
    {
        MediaStreamPlayer::Collaborators& shared = MediaStreamPlayer::collaborators();
        shared.engineFactory = [this, &clock, script = std::move(script)](bool) {
            auto backend = std::make_unique<mushafcore::testing::FakeMediaBackend>(clock);
            script(*backend);
            backends.push_back(backend.get());
            return std::make_unique<BackendStreamEngine>(std::move(backend));
        };
        shared.probe = [](QUrl) -> QCoro::Task<bool> { co_return true; };
        shared.silenceReader = {};
    }
    ~ScriptedStreams() { MediaStreamPlayer::collaborators() = m_saved; }
    ScriptedStreams(const ScriptedStreams&) = delete;
    ScriptedStreams& operator=(const ScriptedStreams&) = delete;

    std::vector<mushafcore::testing::FakeMediaBackend*> backends;

private:
    MediaStreamPlayer::Collaborators m_saved;
};

} // namespace zorva::test
