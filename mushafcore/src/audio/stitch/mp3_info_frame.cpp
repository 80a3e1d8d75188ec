#include "audio/stitch/mp3_info_frame.h"

#include "mushafcore/mp3_frames.h"

#include <algorithm>
#include <array>
#include <set>

namespace mushafcore {

namespace {

constexpr int kXingFields = 4 + 4 + 4 + 4 + 100 + 4; // tag, flags, frames, bytes, seek table, quality
constexpr int kLameTagLength = 36;
constexpr int kLameCrcAt = 34; // the tag's own CRC closes it

void putBigEndian(QByteArray& bytes, int at, quint32 value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[at + i] = char((value >> (8 * (width - 1 - i))) & 0xFF);
}

// Eight tables, so that eight bytes are folded in per step: the clip's every audio
// byte passes through the CRC, which must not slow the copy of frames.
using CrcTables = std::array<std::array<quint16, 256>, 8>;

const CrcTables& crcTables()
{
    static const CrcTables tables = [] {
        CrcTables t{};
        for (int i = 0; i < 256; ++i) {
            quint16 c = quint16(i);
            for (int bit = 0; bit < 8; ++bit)
                c = (c & 1) ? quint16((c >> 1) ^ 0xA001) : quint16(c >> 1);
            t[0][i] = c;
        }
        for (int k = 1; k < 8; ++k) {
            for (int i = 0; i < 256; ++i)
                t[k][i] = quint16((t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF]);
        }
        return t;
    }();
    return tables;
}

} // namespace

quint16 lameCrc16(QByteArrayView bytes, quint16 crc)
{
    const CrcTables& t = crcTables();
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    qsizetype n = bytes.size();
    while (n >= 8) {
        quint64 v = 0;
        for (int i = 0; i < 8; ++i)
            v |= quint64(p[i]) << (8 * i);
        v ^= crc;
        crc = quint16(t[7][v & 0xFF] ^ t[6][(v >> 8) & 0xFF] ^ t[5][(v >> 16) & 0xFF] ^ t[4][(v >> 24) & 0xFF]
                      ^ t[3][(v >> 32) & 0xFF] ^ t[2][(v >> 40) & 0xFF] ^ t[1][(v >> 48) & 0xFF] ^ t[0][v >> 56]);
        p += 8;
        n -= 8;
    }
    while (n-- > 0)
        crc = quint16((crc >> 8) ^ t[0][(crc ^ *p++) & 0xFF]);
    return crc;
}

quint16 lameCrc16Combine(quint16 first, quint16 second, qint64 secondLength)
{
    // Appending zero bytes is linear in the CRC: square the one-zero-bit operator up
    // to the length (as zlib combines CRC-32s).
    using Matrix = std::array<quint16, 16>;
    auto times = [](const Matrix& m, quint16 v) {
        quint16 sum = 0;
        for (int i = 0; v != 0; ++i, v >>= 1) {
            if (v & 1)
                sum ^= m[i];
        }
        return sum;
    };
    auto square = [&](const Matrix& m) {
        Matrix out{};
        for (int i = 0; i < 16; ++i)
            out[i] = times(m, m[i]);
        return out;
    };
    if (secondLength <= 0)
        return first;
    Matrix odd{};
    odd[0] = 0xA001;
    for (int i = 1; i < 16; ++i)
        odd[i] = quint16(1 << (i - 1));
    Matrix even = square(odd); // two zero bits
    odd = square(even);        // four
    quint16 crc = first;
    qint64 length = secondLength;
    while (true) {
        even = square(odd); // first one zero byte, then doubling
        if (length & 1)
            crc = times(even, crc);
        length >>= 1;
        if (length == 0)
            break;
        odd = square(even);
        if (length & 1)
            crc = times(odd, crc);
        length >>= 1;
        if (length == 0)
            break;
    }
    return quint16(crc ^ second);
}

std::optional<quint16> taggedAudioCrc(QByteArrayView headerFrameBytes, qint64 tagOffset)
{
    if (tagOffset < 0 || tagOffset + kLameTagLength > headerFrameBytes.size())
        return std::nullopt;
    const auto* b = reinterpret_cast<const uchar*>(headerFrameBytes.data()) + tagOffset;
    const quint16 stored = quint16((b[kLameCrcAt] << 8) | b[kLameCrcAt + 1]);
    if (lameCrc16(headerFrameBytes.first(tagOffset + kLameCrcAt)) != stored)
        return std::nullopt;
    return quint16((b[32] << 8) | b[33]);
}

std::optional<QByteArray> buildInfoFrame(const InfoFrameSpec& spec)
{
    if (spec.firstHeader.size() < 4 || spec.frameLengths.size() != spec.frameBitrates.size())
        return std::nullopt;
    const auto* h = reinterpret_cast<const uchar*>(spec.firstHeader.constData());
    const int version = (h[1] >> 3) & 3;
    const int rateIndex = (h[2] >> 2) & 3;
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0 || version == 1 || ((h[1] >> 1) & 3) != 1 || rateIndex == 3)
        return std::nullopt;
    const bool mpeg1 = version == 3;
    const bool mono = (h[3] >> 6) == 3;
    const int sampleRate = Mp3Frames::sampleRateOf(version, rateIndex);
    const int sideInfo = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    const int tagAt = 4 + sideInfo; // written without a CRC
    const int needed = tagAt + kXingFields + (spec.lameTemplate ? kLameTagLength : 0);
    const int frameSamples = mpeg1 ? 1152 : 576;
    auto lengthAt = [&](int index) { return frameSamples / 8 * Mp3Frames::layer3Bitrate(version, index) / sampleRate; };

    // A clip of one bit rate keeps it in its header frame when the tag fits, and is
    // marked "Info" (constant) as encoders mark theirs; otherwise the smallest frame
    // that holds the tag, marked "Xing".
    const std::set<int> bitrates(spec.frameBitrates.cbegin(), spec.frameBitrates.cend());
    int bitrateIndex = 0;
    if (bitrates.size() == 1) {
        for (int i = 1; i < 15; ++i) {
            if (Mp3Frames::layer3Bitrate(version, i) == *bitrates.begin() && lengthAt(i) >= needed)
                bitrateIndex = i;
        }
    }
    const bool constant = bitrateIndex != 0;
    for (int i = 1; i < 15 && bitrateIndex == 0; ++i) {
        if (lengthAt(i) >= needed)
            bitrateIndex = i;
    }
    if (bitrateIndex == 0)
        return std::nullopt;
    const int length = lengthAt(bitrateIndex);

    QByteArray frame(length, '\0'); // zero side information: the frame itself sounds as silence
    frame[0] = char(0xFF);
    frame[1] = char((h[1] & 0xFE) | 0x01); // no CRC
    frame[2] = char((bitrateIndex << 4) | (rateIndex << 2)); // no padding, private bit clear
    frame[3] = char((h[3] & 0xC0) | (h[3] & 0x0F));          // the channel mode, without mode extension

    qint64 total = length;
    for (const int frameLength : spec.frameLengths)
        total += frameLength;
    const qint64 frames = spec.frameLengths.size();

    int at = tagAt;
    frame.replace(at, 4, constant ? "Info" : "Xing");
    putBigEndian(frame, at + 4, 0x0F, 4); // frames, bytes, seek table and quality follow
    putBigEndian(frame, at + 8, quint32(frames), 4);
    putBigEndian(frame, at + 12, quint32(total), 4);
    // Seek table: for each hundredth of the time, the byte where its frame starts, in 256ths of the file.
    qint64 offset = length;
    qint64 frameIndex = 0;
    for (int i = 0; i < 100; ++i) {
        const qint64 target = frames * i / 100;
        while (frameIndex < target) {
            offset += spec.frameLengths[frameIndex];
            ++frameIndex;
        }
        frame[at + 16 + i] = char(std::min<qint64>(255, offset * 256 / total));
    }
    putBigEndian(frame, at + 116, 0, 4);
    at += kXingFields;

    if (spec.lameTemplate) {
        const QByteArray& lame = *spec.lameTemplate;
        // The encoder's version, method, lowpass, flags and bit rate, misc and preset
        // fields stay; replay gain measured over one part is not the clip's.
        frame.replace(at, 11, lame.left(11));
        frame[at + 19] = lame[19];
        frame[at + 20] = lame[20];
        const quint32 gapless = (quint32(std::clamp(spec.encoderDelay, 0, 4095)) << 12)
            | quint32(std::clamp(spec.encoderPadding, 0, 4095));
        putBigEndian(frame, at + 21, gapless, 3);
        frame[at + 24] = lame[24];
        frame[at + 26] = lame[26];
        frame[at + 27] = lame[27];
        putBigEndian(frame, at + 28, quint32(total), 4);
        putBigEndian(frame, at + 32, spec.audioCrc, 2);
        putBigEndian(frame, at + kLameCrcAt, lameCrc16(QByteArrayView(frame).first(at + kLameCrcAt)), 2);
    }
    return frame;
}

} // namespace mushafcore
