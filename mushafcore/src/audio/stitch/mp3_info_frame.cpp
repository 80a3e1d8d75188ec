#include "audio/stitch/mp3_info_frame.h"

#include <algorithm>
#include <array>
#include <set>

namespace mushafcore {

namespace {

constexpr std::array<int, 16> kInfoMpeg1Kbps = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
constexpr std::array<int, 16> kInfoMpeg2Kbps = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
constexpr std::array<std::array<int, 3>, 4> kInfoSampleRates = {{
    {11025, 12000, 8000},
    {0, 0, 0},
    {22050, 24000, 16000},
    {44100, 48000, 32000},
}};

constexpr int kXingFields = 4 + 4 + 4 + 4 + 100 + 4; // tag, flags, frames, bytes, seek table, quality
constexpr int kLameTagLength = 36;
constexpr int kLameCrcAt = 34; // the tag's own CRC closes it

void putBigEndian(QByteArray& bytes, int at, quint32 value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[at + i] = char((value >> (8 * (width - 1 - i))) & 0xFF);
}

const std::array<quint16, 256>& crcTable()
{
    static const std::array<quint16, 256> table = [] {
        std::array<quint16, 256> t{};
        for (int i = 0; i < 256; ++i) {
            quint16 c = quint16(i);
            for (int bit = 0; bit < 8; ++bit)
                c = (c & 1) ? quint16((c >> 1) ^ 0xA001) : quint16(c >> 1);
            t[i] = c;
        }
        return t;
    }();
    return table;
}

} // namespace

quint16 lameCrc16(QByteArrayView bytes, quint16 crc)
{
    const auto& table = crcTable();
    for (const char byte : bytes)
        crc = quint16((crc >> 8) ^ table[(crc ^ quint8(byte)) & 0xFF]);
    return crc;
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
    const int sampleRate = kInfoSampleRates[version][rateIndex];
    const auto& kbpsTable = mpeg1 ? kInfoMpeg1Kbps : kInfoMpeg2Kbps;
    const int sideInfo = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    const int tagAt = 4 + sideInfo; // written without a CRC
    const int needed = tagAt + kXingFields + (spec.lameTemplate ? kLameTagLength : 0);
    const int frameSamples = mpeg1 ? 1152 : 576;
    auto lengthAt = [&](int index) { return frameSamples / 8 * kbpsTable[index] * 1000 / sampleRate; };

    // A clip of one bit rate keeps it in its header frame when the tag fits, and is
    // marked "Info" (constant) as encoders mark theirs; otherwise the smallest frame
    // that holds the tag, marked "Xing".
    const std::set<int> bitrates(spec.frameBitrates.cbegin(), spec.frameBitrates.cend());
    int bitrateIndex = 0;
    if (bitrates.size() == 1) {
        for (int i = 1; i < 15; ++i) {
            if (kbpsTable[i] * 1000 == *bitrates.begin() && lengthAt(i) >= needed)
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
