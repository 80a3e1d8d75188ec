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

    // Opens the chosen output (else the default one) for `sampleRate` Hz and `channels`
    // channels over a new empty ring, when none is open (the caller asks hasEngine()
    // first). True when it plays; otherwise false with the reason.
    bool start(int sampleRate, int channels, QString* reason);
    // Closes the output, when open, empties the ring and forgets the chosen output.
    void stop();
    // Plays on the output of this id (empty: the default) from now on; a running
    // stream moves there with its ring. False with the reason for an id not listed
    // or an output that does not open (the stream then stays where it was).
    bool setOutput(const QByteArray& deviceId, QString* reason);
    // Whether an output stream exists (it may have been interrupted by the system).
    bool hasEngine() const { return m_hasEngine; }

    PcmQueue& queue() { return m_queue; }

private:
    PcmQueue m_queue;
    QByteArray m_output;
    QAudioFormat m_format;
    std::unique_ptr<QThread> m_audioThread;
    // Lives on the audio thread; deleted there.
    PcmSpeaker* m_speaker = nullptr;
    bool m_hasEngine = false;
};

} // namespace zorva::pcm
