#pragma once
// Finds the MPEG audio (Layer III) frames of an MP3 file without decoding them:
// where the audio starts and ends, how many frames and samples it holds, its rate
// and channels. The stitcher copies frames by these offsets; the video maker reads
// a voice clip's length from it.

#include <QByteArrayView>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>
#include <set>

namespace mushafcore {

struct Mp3Scan {
    qint64 audioStart = 0;  // first counted frame (after a Xing/Info header frame)
    qint64 audioEnd = 0;    // just after the last whole frame counted
    int frames = 0;
    qint64 samples = 0;     // per channel
    int sampleRate = 0;     // of the last frame counted
    int channels = 0;       // of the last frame counted
    std::set<int> bitrates; // bits per second
    bool headerFrame = false;
    qint64 dataStart = 0;   // length of a leading ID3v2 tag
    qint64 firstFrame = 0;  // the header frame when there is one
    qint64 dataEnd = 0;     // file length minus a trailing ID3v1 tag
    // The LAME tag of the header frame, when it has one: the samples of encoder
    // delay before the sound and of padding after it, which gapless players drop.
    bool lameTag = false;
    int encoderDelay = 0;
    int encoderPadding = 0;

    bool isConstantBitrate() const { return bitrates.size() == 1; }
    // What a gapless player plays: the counted samples less the tagged delay and padding.
    qint64 playableSamples() const;
    QString toString() const;
    bool operator==(const Mp3Scan&) const = default;
};

// One frame found at an offset.
struct Mp3Frame {
    qint64 offset = 0;
    int length = 0;
    int samples = 0;
    int bitrate = 0;
    int sampleRate = 0;
    int channels = 0;
};

class Mp3Frames {
public:
    // Reads the file on a worker thread; none when it cannot be read or holds no frames.
    static QCoro::Task<std::optional<Mp3Scan>> scanPath(QString path);
    // The same, on the calling thread.
    static std::optional<Mp3Scan> scanFile(const QString& path);
    static std::optional<Mp3Scan> scan(QByteArrayView bytes);
    static qint64 id3v2Length(QByteArrayView bytes);
    static qint64 id3v1Length(QByteArrayView bytes);
    // Samples of the one frame made of `tail` followed by `head` (the halves of a
    // frame cut in two), when they make exactly one frame of the scan's format.
    static std::optional<int> joinedFrameSamples(QByteArrayView tail, QByteArrayView head, const Mp3Scan& scan);
    // The frames the scan counted, in file order.
    static QList<Mp3Frame> audioFrames(QByteArrayView bytes, const Mp3Scan& scan);
    // How many bytes of earlier frames the frame's audio data starts in (the bit
    // reservoir); 0 when the frame holds all of its own data.
    static int mainDataBegin(QByteArrayView bytes, const Mp3Frame& frame);
    // Where a Xing/Info tag sits in a frame of this header: after the side information.
    static int headerTagOffset(QByteArrayView bytes, const Mp3Frame& frame);
    // Offset in the file of the LAME tag (its version string) in a Xing/Info header
    // frame, when the frame holds one.
    static std::optional<qint64> lameTagOffset(QByteArrayView bytes, const Mp3Frame& frame);
    // A Layer III bit rate in bits per second from a header's version bits (3 MPEG-1,
    // 2 MPEG-2, 0 MPEG-2.5) and bit-rate index; 0 for free format and forbidden values.
    static int layer3Bitrate(int version, int index);
    // A sample rate in Hz from a header's version bits and rate index; 0 when reserved.
    static int sampleRateOf(int version, int index);
    // The Layer III frame whose header starts at `offset` and which ends at or before `limit`.
    static std::optional<Mp3Frame> frameAt(QByteArrayView bytes, qint64 offset, qint64 limit);

private:
    // The frame holds the tag of a Xing or Info header frame.
    static bool isHeaderFrame(QByteArrayView bytes, const Mp3Frame& frame);
    static void readLameTag(QByteArrayView bytes, const Mp3Frame& frame, Mp3Scan& scan);
};

} // namespace mushafcore
