/*
 * Writes a voice frame as one datagram and reads it back, both through the same fixed offsets, so
 * a field moved in one method must move in the other. Decoding checks length, magic, codec and
 * frameMs before it builds a frame, and a failed check gives an empty result.
 */
#include "features/lan/voice_frame.h"

#include <QtEndian>

#include <array>

namespace zorva {

namespace {

constexpr std::array<char, 4> kVoiceFrameMagic{'Z', 'T', 'S', 'V'};

void voiceFramePut16(char* at, quint16 value) { qToBigEndian(value, at); }
void voiceFramePut32(char* at, quint32 value) { qToBigEndian(value, at); }

} // namespace

QByteArray VoiceFrame::encode() const
{
    // The bytes start uninitialized; 4 + 2 + 4 + 4 + 2 header bytes and then the payload fill them
    // all.
    QByteArray bytes(kHeaderBytes + payload.size(), Qt::Uninitialized);
    char* out = bytes.data();
    std::copy(kVoiceFrameMagic.begin(), kVoiceFrameMagic.end(), out);
    voiceFramePut16(out + 4, quint16(codec));
    // The mask wraps rather than clamps: 2^32 + 7 goes out as 7.
    voiceFramePut32(out + 6, quint32(quint64(seq) & 0xffffffffu));
    voiceFramePut32(out + 10, quint32(quint64(sessionId) & 0xffffffffu));
    voiceFramePut16(out + 14, quint16(frameMs));
    std::copy(payload.cbegin(), payload.cend(), out + kHeaderBytes);
    return bytes;
}

std::optional<VoiceFrame> VoiceFrame::decode(QByteArrayView datagram)
{
    // The length goes first, so every read below stays inside the datagram.
    if (datagram.size() < kMinDatagramBytes || datagram.size() > kMaxDatagramBytes)
        return std::nullopt;
    const char* in = datagram.data();
    if (!std::equal(kVoiceFrameMagic.begin(), kVoiceFrameMagic.end(), in))
        return std::nullopt;
    const quint16 codec = qFromBigEndian<quint16>(in + 4);
    if (codec != 1 && codec != 2)
        return std::nullopt;
    const quint16 frameMs = qFromBigEndian<quint16>(in + 14);
    if (frameMs < kMinFrameMs || frameMs > kMaxFrameMs)
        return std::nullopt;
    VoiceFrame frame;
    frame.codec = codec;
    frame.seq = qFromBigEndian<quint32>(in + 6);
    frame.sessionId = qFromBigEndian<quint32>(in + 10);
    frame.frameMs = frameMs;
    // toByteArray copies the bytes, so the frame stays valid after the datagram's buffer is
    // reused.
    frame.payload = datagram.sliced(kHeaderBytes).toByteArray();
    return frame;
}

} // namespace zorva
