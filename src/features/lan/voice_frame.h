#pragma once
// The lan feature's voice link: one UDP datagram per 20 ms of 16 kHz mono speech
// (the frame below), the two codecs that fill its payload (voice_codec.h), the
// jitter buffer that puts received frames back in order (voice_jitter_buffer.h) and
// the half-duplex link itself (voice_link.h).
//
// The frame is what two copies of the app exchange, so its bytes never change:
//   0  4  magic "ZTSV"
//   4  2  codec id (1 PCM, 2 Opus)
//   6  4  seq
//   10 4  sessionId (the turn on the floor)
//   14 2  frameMs, 2 to 60
//   16 n  payload, 1 to 1,024 bytes
// every number big-endian.

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace zorva {

struct VoiceFrame {
    static constexpr int kHeaderBytes = 16;
    static constexpr int kMaxPayloadBytes = 1024;
    static constexpr int kMinDatagramBytes = kHeaderBytes + 1;
    static constexpr int kMaxDatagramBytes = kHeaderBytes + kMaxPayloadBytes;
    static constexpr int kMinFrameMs = 2;
    static constexpr int kMaxFrameMs = 60;

    int codec = 0;
    // Counters that run past 2^32 on the sender's side; the wire keeps their low 32 bits.
    qint64 sessionId = 0;
    qint64 seq = 0;
    int frameMs = 20;
    QByteArray payload;

    bool operator==(const VoiceFrame&) const = default;

    QByteArray encode() const;
    // Nothing for a datagram that breaks any rule of the layout; never reads past its end.
    static std::optional<VoiceFrame> decode(QByteArrayView datagram);
};

} // namespace zorva
