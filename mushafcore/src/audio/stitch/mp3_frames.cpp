/*
 * Finds and measures Layer III frames from their headers, without decoding audio. scan leaves out
 * an ID3v2 tag in front and an ID3v1 tag behind, looks for the first believable frame, sets a Xing
 * or Info frame aside and then steps from frame to frame by computed length, adding up samples.
 * frameAt is the one header parser, and audioFrames uses it to walk again the range that scan
 * found. scanFile reads the bytes from disk, and scanPath does the same on a pool thread.
 */
#include "mushafcore/mp3_frames.h"

#include "base/bounded_read.h"
#include "base/file_system_error.h"

#include <QFile>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoroFuture>

#include <algorithm>
#include <array>
#include <cstring>

namespace mushafcore {

namespace {

// Layer III bit rates in kbit/s by index; 0 marks free format (index 0) and the
// forbidden index 15.
constexpr std::array<int, 16> kMpeg1Kbps = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
constexpr std::array<int, 16> kMpeg2Kbps = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};

// Sample rates by version bits (0: MPEG-2.5, 1: reserved, 2: MPEG-2, 3: MPEG-1) and index.
constexpr std::array<std::array<int, 3>, 4> kSampleRates = {{
    {11025, 12000, 8000},
    {0, 0, 0},
    {22050, 24000, 16000},
    {44100, 48000, 32000},
}};

inline const uchar* bytesOf(QByteArrayView view)
{
    return reinterpret_cast<const uchar*>(view.data());
}

} // namespace

QString Mp3Scan::toString() const
{
    // Goes through microseconds and cuts to whole milliseconds: 1152 samples at 44100 Hz are 26122
    // us, shown as 26 ms. A scan without a rate shows 0 instead of dividing by zero.
    const qint64 durationMs = sampleRate > 0 ? samples * 1000000 / sampleRate / 1000 : 0;
    return QStringLiteral("Mp3Scan(frames: %1, samples: %2, %3Hz, %4ch, %5ms, cbr: %6, headerFrame: %7)")
        .arg(frames)
        .arg(samples)
        .arg(sampleRate)
        .arg(channels)
        .arg(durationMs)
        .arg(isConstantBitrate() ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(headerFrame ? QStringLiteral("true") : QStringLiteral("false"));
}

qint64 Mp3Scan::playableSamples() const
{
    if (!lameTag)
        return samples;
    // 23040 samples with a delay of 576 and a padding of 1000 leave 21464. A tag claiming more
    // than the clip holds gives 0, not a negative count.
    return std::max<qint64>(0, samples - encoderDelay - encoderPadding);
}

qint64 Mp3Frames::id3v2Length(QByteArrayView bytes)
{
    const uchar* b = bytesOf(bytes);
    if (bytes.size() < 10 || b[0] != 'I' || b[1] != 'D' || b[2] != '3')
        return 0;
    // The size is sync-safe; its bytes are taken as stored, so a damaged size byte
    // gives a length past the end and no tag.
    const qint64 size = (qint64(b[6]) << 21) | (qint64(b[7]) << 14) | (qint64(b[8]) << 7) | qint64(b[9]);
    // The stored size leaves out the 10-byte header: size bytes 0, 0, 2, 1 mean 257, so the tag
    // takes 267 bytes.
    qint64 length = size + 10;
    if (b[5] & 0x10)
        length += 10; // footer
    return length > bytes.size() ? 0 : length;
}

qint64 Mp3Frames::id3v1Length(QByteArrayView bytes)
{
    if (bytes.size() < 128)
        return 0;
    const uchar* tag = bytesOf(bytes) + bytes.size() - 128;
    return tag[0] == 'T' && tag[1] == 'A' && tag[2] == 'G' ? 128 : 0;
}

// Takes the raw version bits and index from the header and answers in bit/s, with 0 for what
// cannot be used: version 3, index 9 gives 128000.
int Mp3Frames::layer3Bitrate(int version, int index)
{
    if (version < 0 || version > 3 || version == 1 || index < 0 || index > 15)
        return 0;
    return (version == 3 ? kMpeg1Kbps[index] : kMpeg2Kbps[index]) * 1000;
}

int Mp3Frames::sampleRateOf(int version, int index)
{
    if (version < 0 || version > 3 || index < 0 || index > 2)
        return 0;
    return kSampleRates[version][index];
}

// Reads the header at pos and returns a frame only when all of it fits before limit. limit must
// not exceed the size of bytes, because the reads are checked against limit alone.
std::optional<Mp3Frame> Mp3Frames::frameAt(QByteArrayView bytes, qint64 pos, qint64 limit)
{
    if (pos < 0 || pos + 4 > limit)
        return std::nullopt;
    const uchar* h = bytesOf(bytes) + pos;
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0)
        return std::nullopt;
    const int version = (h[1] >> 3) & 3;
    if (version == 1)
        return std::nullopt;
    if (((h[1] >> 1) & 3) != 1) // Layer III only
        return std::nullopt;
    const int bitrateIndex = h[2] >> 4;
    const int rateIndex = (h[2] >> 2) & 3;
    // The rate table has three columns; index 3 is reserved.
    if (rateIndex == 3)
        return std::nullopt;
    const int padding = (h[2] >> 1) & 1;
    const int channels = (h[3] >> 6) == 3 ? 1 : 2;
    const bool mpeg1 = version == 3;
    const int bitrate = layer3Bitrate(version, bitrateIndex);
    // Free format states no bit rate, so the frame's length could not be computed.
    if (bitrate == 0)
        return std::nullopt;
    const int sampleRate = sampleRateOf(version, rateIndex);
    const int samples = mpeg1 ? 1152 : 576;
    // At 128000 bit/s and 44100 Hz this is 144 * 128000 / 44100 = 417 bytes, or 418 with the
    // padding bit. The rate cannot be zero here, as the reserved version and index are already
    // refused.
    const int length = (samples / 8) * bitrate / sampleRate + padding;
    if (length < 4 || pos + length > limit)
        return std::nullopt;
    return Mp3Frame{pos, length, samples, bitrate, sampleRate, channels};
}

// The offset counts from the frame's start: 4 header bytes, 2 for a CRC when the protection bit is
// clear, then the side information, so 36 for MPEG-1 stereo without CRC. It can lie past the end
// of a small frame, so callers compare it with the length.
int Mp3Frames::headerTagOffset(QByteArrayView bytes, const Mp3Frame& frame)
{
    const uchar* b = bytesOf(bytes) + frame.offset;
    const bool mpeg1 = frame.samples == 1152;
    const bool mono = frame.channels == 1;
    const int sideInfo = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    const int crc = (b[1] & 1) == 0 ? 2 : 0;
    return 4 + crc + sideInfo;
}

// How many bytes of main data the frame borrows from those before it; 0 when it borrows none, or
// when it is too short to say. In MPEG-1 the bytes 0x80 0x80 give 257.
int Mp3Frames::mainDataBegin(QByteArrayView bytes, const Mp3Frame& frame)
{
    const uchar* b = bytesOf(bytes) + frame.offset;
    const int at = 4 + ((b[1] & 1) == 0 ? 2 : 0);
    if (at + 2 > frame.length)
        return 0;
    // 9 bits in MPEG-1, 8 in MPEG-2 and 2.5.
    return frame.samples == 1152 ? (b[at] << 1) | (b[at + 1] >> 7) : b[at];
}

bool Mp3Frames::isHeaderFrame(QByteArrayView bytes, const Mp3Frame& frame)
{
    // The tag sits right after the side information (and the CRC when there is
    // one): anywhere else, "Xing" or "Info" is audio data that happens to spell it.
    const uchar* b = bytesOf(bytes) + frame.offset;
    const qint64 at = headerTagOffset(bytes, frame);
    if (at + 4 > frame.length)
        return false;
    return std::memcmp(b + at, "Xing", 4) == 0 || std::memcmp(b + at, "Info", 4) == 0;
}

std::optional<qint64> Mp3Frames::lameTagOffset(QByteArrayView bytes, const Mp3Frame& frame)
{
    if (!isHeaderFrame(bytes, frame))
        return std::nullopt;
    const uchar* b = bytesOf(bytes) + frame.offset;
    qint64 at = headerTagOffset(bytes, frame);
    if (at + 8 > frame.length)
        return std::nullopt;
    const quint32 flags = (quint32(b[at + 4]) << 24) | (quint32(b[at + 5]) << 16) | (quint32(b[at + 6]) << 8) | b[at + 7];
    // Each flag bit announces an optional field: frame count, byte count, a 100-byte seek table,
    // quality. With all four set the encoder's part starts 120 bytes after the tag name.
    at += 8 + ((flags & 1) ? 4 : 0) + ((flags & 2) ? 4 : 0) + ((flags & 4) ? 100 : 0) + ((flags & 8) ? 4 : 0);
    // Version string (9), revision and method, lowpass, replay gain (8), flags,
    // bit rate, then delay and padding as two 12-bit numbers.
    if (at + 24 > frame.length)
        return std::nullopt;
    // The encoders whose tags gapless decoders trust.
    const char* version = reinterpret_cast<const char*>(b + at);
    if (std::memcmp(version, "LAME", 4) != 0 && std::memcmp(version, "Lavf", 4) != 0
        && std::memcmp(version, "Lavc", 4) != 0)
        return std::nullopt;
    // Counted from the start of bytes, not of the frame; readLameTag relies on that.
    return frame.offset + at;
}

void Mp3Frames::readLameTag(QByteArrayView bytes, const Mp3Frame& frame, Mp3Scan& scan)
{
    const std::optional<qint64> at = lameTagOffset(bytes, frame);
    if (!at)
        return;
    const uchar* gapless = bytesOf(bytes) + *at + 21;
    scan.lameTag = true;
    // Two 12-bit numbers share three bytes: 0x24 0x04 0x5C give a delay of 0x240 = 576 and a
    // padding of 0x45C = 1116.
    scan.encoderDelay = (gapless[0] << 4) | (gapless[1] >> 4);
    scan.encoderPadding = ((gapless[1] & 0x0F) << 8) | gapless[2];
}

// bytes must be the same data the scan was made from, since audioStart and audioEnd are offsets
// into it.
QList<Mp3Frame> Mp3Frames::audioFrames(QByteArrayView bytes, const Mp3Scan& scan)
{
    QList<Mp3Frame> frames;
    frames.reserve(scan.frames);
    qint64 cursor = scan.audioStart;
    while (cursor < scan.audioEnd) {
        const std::optional<Mp3Frame> frame = frameAt(bytes, cursor, scan.audioEnd);
        if (!frame)
            break;
        frames.append(*frame);
        cursor += frame->length;
    }
    return frames;
}

std::optional<Mp3Scan> Mp3Frames::scan(QByteArrayView bytes)
{
    const qint64 start = id3v2Length(bytes);
    const qint64 end = bytes.size() - id3v1Length(bytes);

    // The first frame is one that another frame follows, or that ends the data:
    // a lone 0xFFE pattern inside a tag or in garbage is not taken for a frame.
    std::optional<Mp3Frame> first;
    for (qint64 i = start; i < end; ++i) {
        const std::optional<Mp3Frame> candidate = frameAt(bytes, i, end);
        if (!candidate)
            continue;
        const qint64 next = i + candidate->length;
        if (next >= end || frameAt(bytes, next, end)) {
            first = candidate;
            break;
        }
    }
    if (!first)
        return std::nullopt;

    Mp3Scan result;
    result.dataStart = start;
    result.dataEnd = end;
    result.firstFrame = first->offset;
    result.headerFrame = isHeaderFrame(bytes, *first);
    // The header frame carries no recitation, so it is kept out of the frame and sample counts.
    result.audioStart = result.headerFrame ? first->offset + first->length : first->offset;
    if (result.headerFrame)
        readLameTag(bytes, *first, result);

    qint64 cursor = result.audioStart;
    int lastBitrate = -1;
    while (cursor < end) {
        const std::optional<Mp3Frame> frame = frameAt(bytes, cursor, end);
        if (!frame)
            break; // no resynchronisation: a damaged frame ends the audio
        // In a constant-rate clip this inserts once instead of for every frame.
        if (frame->bitrate != lastBitrate) {
            result.bitrates.insert(frame->bitrate);
            lastBitrate = frame->bitrate;
        }
        result.samples += frame->samples;
        ++result.frames;
        result.sampleRate = frame->sampleRate;
        result.channels = frame->channels;
        cursor += frame->length;
    }
    // A header frame with no audio after it is no clip.
    if (result.frames == 0)
        return std::nullopt;
    // Falls short of dataEnd when a damaged or cut frame stopped the walk.
    result.audioEnd = cursor;
    return result;
}

// Tells whether the end of one piece and the start of another make up exactly one frame, and how
// many samples it holds. A 417-byte frame split into 200 and 217 bytes passes; one byte more or
// less, or another rate or channel count than the scan's, gives nothing.
std::optional<int> Mp3Frames::joinedFrameSamples(QByteArrayView tail, QByteArrayView head, const Mp3Scan& scan)
{
    if (tail.isEmpty() || head.isEmpty())
        return std::nullopt;
    QByteArray joined;
    joined.reserve(tail.size() + head.size());
    joined.append(tail.data(), tail.size());
    joined.append(head.data(), head.size());
    const std::optional<Mp3Frame> frame = frameAt(joined, 0, joined.size());
    if (!frame || frame->length != joined.size() || frame->sampleRate != scan.sampleRate
        || frame->channels != scan.channels)
        return std::nullopt;
    return frame->samples;
}

std::optional<Mp3Scan> Mp3Frames::scanFile(const QString& path)
{
    std::unique_ptr<QFile> file;
    try {
        file = zorva::openStoredFile(path);
    } catch (const zorva::FileSystemError&) {
        // A pipe, link or folder where a clip should be is an unreadable clip.
        return std::nullopt;
    }
    const QByteArray bytes = file->readAll();
    // readAll returns what it got even when reading fails, so without this check a partly read
    // file would pass for a shorter clip.
    if (file->error() != QFileDevice::NoError)
        return std::nullopt;
    return scan(bytes);
}

// The path is taken by value: a reference could dangle once the coroutine suspends and the
// caller's string is gone.
QCoro::Task<std::optional<Mp3Scan>> Mp3Frames::scanPath(QString path)
{
    QFuture<std::optional<Mp3Scan>> scanned = QtConcurrent::run(&Mp3Frames::scanFile, path);
    co_return co_await scanned;
}

} // namespace mushafcore
