#pragma once
// The Xing/Info header frame that opens a stitched clip. It tells players how many
// frames and bytes follow and where each tenth of the time lies (so a joined clip
// of several bit rates is timed and sought right), and its LAME tag carries the
// encoder delay before the first part's sound and the padding after the last
// part's, which gapless players drop.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>

namespace mushafcore {

struct InfoFrameSpec {
    QByteArray firstHeader;  // the 4 header bytes of the first audio frame
    QList<int> frameLengths; // every audio frame that follows, in order
    QList<int> frameBitrates;
    // The 36 bytes of the first part's LAME tag: the encoder's own fields are kept.
    // Without one no LAME tag is written and players drop no delay.
    std::optional<QByteArray> lameTemplate;
    int encoderDelay = 0;
    int encoderPadding = 0;
    quint16 audioCrc = 0; // of every audio byte after the header frame
};

// CRC-16 as the LAME tag uses it (polynomial 0x8005, reflected, from `crc`).
quint16 lameCrc16(QByteArrayView bytes, quint16 crc = 0);
// The CRC of A followed by B, from the CRC of each and the length of B.
quint16 lameCrc16Combine(quint16 first, quint16 second, qint64 secondLength);
// The CRC of a clip's audio frames that its LAME tag holds, when the tag's own CRC
// shows the tag whole: `headerFrameBytes` from the frame's start, the tag at `tagOffset`.
std::optional<quint16> taggedAudioCrc(QByteArrayView headerFrameBytes, qint64 tagOffset);

// The header frame; none when the first header is not a Layer III header.
std::optional<QByteArray> buildInfoFrame(const InfoFrameSpec& spec);

} // namespace mushafcore
