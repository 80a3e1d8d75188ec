#pragma once
// MPEG audio frames built from the standard's header layout and tables, for
// scanner tests and benchmarks: a header and a silent body of the right length.

#include <QByteArray>

#include <array>

namespace mushafcore::fixtures {

enum class MpegVersion { mpeg1, mpeg2, mpeg25 };

struct FrameSpec {
    MpegVersion version = MpegVersion::mpeg1;
    int kbps = 128;
    int sampleRate = 44100;
    bool mono = false;
    bool padding = false;
};

inline int samplesPerFrame(const FrameSpec& spec)
{
    return spec.version == MpegVersion::mpeg1 ? 1152 : 576;
}

// ISO/IEC 11172-3 and 13818-3, Layer III: bytes = samples / 8 * bit rate / rate + padding.
inline int frameLength(const FrameSpec& spec)
{
    return samplesPerFrame(spec) / 8 * spec.kbps * 1000 / spec.sampleRate + (spec.padding ? 1 : 0);
}

inline QByteArray frameHeader(const FrameSpec& spec)
{
    static constexpr std::array<int, 15> kMpeg1 = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static constexpr std::array<int, 15> kMpeg2 = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    const auto& kbpsTable = spec.version == MpegVersion::mpeg1 ? kMpeg1 : kMpeg2;
    int bitrateIndex = 0;
    for (int i = 1; i < int(kbpsTable.size()); ++i)
        bitrateIndex = kbpsTable[i] == spec.kbps ? i : bitrateIndex;
    static constexpr std::array<std::array<int, 3>, 3> kRates = {{{44100, 48000, 32000},
                                                                 {22050, 24000, 16000},
                                                                 {11025, 12000, 8000}}};
    static constexpr std::array<int, 3> kVersionBits = {3, 2, 0};
    const int row = int(spec.version);
    int rateIndex = 0;
    for (int i = 0; i < 3; ++i)
        rateIndex = kRates[row][i] == spec.sampleRate ? i : rateIndex;
    const int versionBits = kVersionBits[row];
    QByteArray header(4, '\0');
    header[0] = char(0xFF);
    header[1] = char(0xE0 | (versionBits << 3) | (1 << 1) | 1); // Layer III, no CRC
    header[2] = char((bitrateIndex << 4) | (rateIndex << 2) | (spec.padding ? 2 : 0));
    header[3] = char(spec.mono ? 0xC0 : 0x00);
    return header;
}

inline QByteArray frame(const FrameSpec& spec)
{
    QByteArray bytes = frameHeader(spec);
    bytes.append(QByteArray(frameLength(spec) - 4, '\0'));
    return bytes;
}

inline QByteArray frames(const FrameSpec& spec, int count)
{
    return frame(spec).repeated(count);
}

// Where a Xing or Info tag goes: after the 4-byte header and the side
// information, whose size the standard gives per version and channel mode.
inline int headerTagOffset(const FrameSpec& spec)
{
    const bool mpeg1 = spec.version == MpegVersion::mpeg1;
    return 4 + (mpeg1 ? (spec.mono ? 17 : 32) : (spec.mono ? 9 : 17));
}

// A Xing-style header frame: the tag after the side information, or at `at`.
inline QByteArray infoFrame(const FrameSpec& spec, const char* tag = "Info", int at = -1)
{
    QByteArray bytes = frame(spec);
    bytes.replace(at < 0 ? headerTagOffset(spec) : at, 4, QByteArray(tag, 4));
    return bytes;
}

inline QByteArray id3v2Tag(int payload, bool footer = false)
{
    QByteArray tag("ID3\x04\x00", 5);
    tag.append(char(footer ? 0x10 : 0x00));
    tag.append(char((payload >> 21) & 0x7F));
    tag.append(char((payload >> 14) & 0x7F));
    tag.append(char((payload >> 7) & 0x7F));
    tag.append(char(payload & 0x7F));
    tag.append(QByteArray(payload, '\0'));
    if (footer)
        tag.append(QByteArray("3DI\x04\x00", 5) + tag.mid(5, 5));
    return tag;
}

inline QByteArray id3v1Tag()
{
    QByteArray tag("TAG");
    tag.append(QByteArray(125, ' '));
    return tag;
}

} // namespace mushafcore::fixtures
