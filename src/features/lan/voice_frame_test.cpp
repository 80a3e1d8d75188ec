// The voice frame is what two copies of the app exchange: the datagrams here are
// written out byte by byte from the frame's layout, not made by the encoder.

#include "features/lan/voice_frame.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Header bytes: magic, codec, seq, sessionId, frameMs.
QByteArray voiceFrameHeader(quint16 codec, quint32 seq, quint32 session, quint16 frameMs)
{
    // Shifts spell out each number high byte first, so a wrong byte order in the encoder cannot
    // cancel out here.
    const unsigned char bytes[16] = {
        0x5A, 0x54, 0x53, 0x56,
        static_cast<unsigned char>(codec >> 8), static_cast<unsigned char>(codec),
        static_cast<unsigned char>(seq >> 24), static_cast<unsigned char>(seq >> 16),
        static_cast<unsigned char>(seq >> 8), static_cast<unsigned char>(seq),
        static_cast<unsigned char>(session >> 24), static_cast<unsigned char>(session >> 16),
        static_cast<unsigned char>(session >> 8), static_cast<unsigned char>(session),
        static_cast<unsigned char>(frameMs >> 8), static_cast<unsigned char>(frameMs)};
    // The length is given because the header holds zero bytes: without it the copy would end at
    // the first one, such as the high byte of codec 1.
    return QByteArray(reinterpret_cast<const char*>(bytes), 16);
}

TEST(VoiceFrameTest, EncodesTheHeaderBigEndianAheadOfThePayload)
{
    // sessionId comes before seq in the struct but after it on the wire. All eight counter bytes
    // differ, so swapped fields or bytes would show in the expected dump.
    VoiceFrame frame{.codec = 2, .sessionId = 0x0A0B0C0D, .seq = 0x01020304, .frameMs = 20,
                     .payload = QByteArray::fromHex("c0ffee")};
    EXPECT_EQ(frame.encode().toHex(' '), QByteArray("5a 54 53 56 00 02 01 02 03 04 0a 0b 0c 0d 00 14 c0 ff ee"));

    // Counters past 2^32 keep their low 32 bits on the wire.
    frame.seq = qint64(1) << 32;
    frame.sessionId = (qint64(1) << 32) + 7;
    // Eight bytes from offset 6 are seq and then sessionId: 2^32 leaves 0 and 2^32 + 7 leaves 7.
    EXPECT_EQ(frame.encode().mid(6, 8).toHex(' '), QByteArray("00 00 00 00 00 00 00 07"));
}

TEST(VoiceFrameTest, DecodesHandWrittenDatagrams)
{
    const QByteArray pcm(640, '\x11');
    struct Case {
        const char* what;
        QByteArray datagram;
        int codec;
        qint64 seq;
        qint64 session;
        int frameMs;
        QByteArray payload;
    };
    // Several cases sit on the limits that decode still accepts: 17 and 1,040 bytes, frameMs 2 and
    // 60. The counter 0xFFFFFFFF must come back as 4294967295, not -1, which holds because decode
    // reads it as quint32 before widening to qint64.
    const Case cases[] = {
        {"a PCM frame", voiceFrameHeader(1, 5, 3, 20) + pcm, 1, 5, 3, 20, pcm},
        {"an Opus frame", voiceFrameHeader(2, 0, 0, 20) + QByteArray::fromHex("4808"), 2, 0, 0, 20,
         QByteArray::fromHex("4808")},
        {"the largest counters", voiceFrameHeader(1, 0xFFFFFFFFu, 0xFFFFFFFEu, 20) + "x", 1, 4294967295LL, 4294967294LL, 20,
         "x"},
        {"17 bytes: a one-byte payload", voiceFrameHeader(2, 1, 1, 20) + "z", 2, 1, 1, 20, "z"},
        {"1,040 bytes", voiceFrameHeader(1, 9, 2, 20) + QByteArray(1024, 'p'), 1, 9, 2, 20, QByteArray(1024, 'p')},
        {"frameMs 2", voiceFrameHeader(1, 0, 0, 2) + "a", 1, 0, 0, 2, "a"},
        {"frameMs 60", voiceFrameHeader(1, 0, 0, 60) + "a", 1, 0, 0, 60, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<VoiceFrame> frame = VoiceFrame::decode(c.datagram);
        // ASSERT and not EXPECT, since the lines below dereference the optional; a failure ends
        // the whole test, later cases included.
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->codec, c.codec);
        EXPECT_EQ(frame->seq, c.seq);
        EXPECT_EQ(frame->sessionId, c.session);
        EXPECT_EQ(frame->frameMs, c.frameMs);
        EXPECT_EQ(frame->payload, c.payload);
        // And the encoder gives back the very same bytes.
        EXPECT_EQ(frame->encode(), c.datagram);
    }
}

TEST(VoiceFrameTest, RefusesMalformedShortAndOversizedDatagrams)
{
    QByteArray badMagic = voiceFrameHeader(1, 0, 0, 20) + "a";
    // The first three letters still match, so this datagram is refused only if the fourth is
    // compared too.
    badMagic[3] = 'W';
    struct Case {
        const char* what;
        QByteArray datagram;
    };
    // 16 and 1,041 bytes lie just outside the accepted lengths. Codec 0x0101 and frameMs 0x0114
    // have low bytes 1 and 20 that would pass alone, so refusing them shows that both bytes are
    // read: as whole numbers they are 257 and 276.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"a magic only", QByteArray("ZTSV")},
        {"16 bytes: a header without payload", voiceFrameHeader(1, 0, 0, 20)},
        {"1,041 bytes", voiceFrameHeader(1, 0, 0, 20) + QByteArray(1025, 'p')},
        {"64 KiB", voiceFrameHeader(1, 0, 0, 20) + QByteArray(65'000, 'p')},
        {"another magic", badMagic},
        {"codec 0", voiceFrameHeader(0, 0, 0, 20) + "a"},
        {"codec 3", voiceFrameHeader(3, 0, 0, 20) + "a"},
        {"codec 0x0101", voiceFrameHeader(0x0101, 0, 0, 20) + "a"},
        {"frameMs 0", voiceFrameHeader(1, 0, 0, 0) + "a"},
        {"frameMs 1", voiceFrameHeader(1, 0, 0, 1) + "a"},
        {"frameMs 61", voiceFrameHeader(1, 0, 0, 61) + "a"},
        {"frameMs 0x0114", voiceFrameHeader(1, 0, 0, 0x0114) + "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(VoiceFrame::decode(c.datagram));
    }
    // A view shorter than the buffer it points into is read to its own end only.
    const QByteArray whole = voiceFrameHeader(1, 0, 0, 20) + "abc";
    EXPECT_FALSE(VoiceFrame::decode(QByteArrayView(whole.constData(), 16)));
    // The buffer holds 19 bytes, but a 17-byte view leaves room for one payload byte, so the b and
    // c behind it must not appear.
    EXPECT_EQ(VoiceFrame::decode(QByteArrayView(whole.constData(), 17))->payload, QByteArray("a"));
}

} // namespace
} // namespace zorva
