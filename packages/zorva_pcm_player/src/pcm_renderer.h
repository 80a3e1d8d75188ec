#pragma once
// The speaker behind the player: Qt Multimedia's audio sink pulling float samples from
// the ring. The sink lives on an audio thread of the renderer's own, so its pulls run
// beside the application's thread and never wait for it; the application's thread
// starts and stops it.

#include "pcm_queue.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QString>

#include <memory>

class QAudioSink;
class QThread;

namespace zorva::pcm {

class PcmSpeaker;

class PcmRenderer {
public:
    PcmRenderer();
    ~PcmRenderer();
    PcmRenderer(const PcmRenderer&) = delete;
    PcmRenderer& operator=(const PcmRenderer&) = delete;

    // Opens the default output for `sampleRate` Hz and `channels` channels over a new
    // empty ring, when none is open (the caller asks hasEngine() first). True when it
    // plays; otherwise false with the reason.
    bool start(int sampleRate, int channels, QString* reason);
    // Closes the output, when open, and empties the ring.
    void stop();
    // Whether an output stream exists (it may have been interrupted by the system).
    bool hasEngine() const { return m_hasEngine; }

    PcmQueue& queue() { return m_queue; }

private:
    PcmQueue m_queue;
    std::unique_ptr<QThread> m_audioThread;
    // Lives on the audio thread; deleted there.
    PcmSpeaker* m_speaker = nullptr;
    bool m_hasEngine = false;
};

} // namespace zorva::pcm
