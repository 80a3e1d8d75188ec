/*
 * Checks gunzip against data packed by the external gzip program, so the tests need that program
 * on the machine. Good streams must come back byte for byte, while damaged, cut or extended ones
 * and those past the size cap must give nothing.
 */
#include "base/gzip.h"

#include <QProcess>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace zorva {
namespace {

// Compressed by the gzip program itself, an encoder that owes nothing to zlib's
// inflate under test.
QByteArray gzipTool(const QByteArray& plain, const QString& level = QStringLiteral("-6"))
{
    QProcess gzip;
    gzip.start(QStringLiteral("gzip"), {QStringLiteral("-c"), QStringLiteral("-n"), level});
    // Empty output stands for a tool that did not start. Packing empty input still yields a header
    // and trailer, so the two cases stay apart.
    if (!gzip.waitForStarted())
        return {};
    gzip.write(plain);
    // gzip reads until its input ends; without this it would keep waiting and the call below would
    // run into its timeout.
    gzip.closeWriteChannel();
    gzip.waitForFinished(60000);
    return gzip.readAllStandardOutput();
}

// The fixed seed gives the same bytes on every run, and random bytes hardly compress, so the
// packed data stays about as large as the input.
QByteArray noise(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char& c : bytes)
        c = char(generator.bounded(256));
    return bytes;
}

TEST(Gunzip, InflatesWhatTheGzipToolWrote)
{
    const QByteArray text = QByteArray("{\"surahs\":[1,2,3]}\n").repeated(4000);
    // The text is 76000 bytes but packs so small that gunzip must grow its buffer by doubling; the
    // noise fits the first buffer, which is four times the packed size.
    for (const QByteArray& plain : {QByteArray(), QByteArray("x"), text, noise(300000)}) {
        for (const QString& level : {QStringLiteral("-1"), QStringLiteral("-9")}) {
            const QByteArray packed = gzipTool(plain, level);
            ASSERT_FALSE(packed.isEmpty()) << "the gzip program did not run";
            const std::optional<QByteArray> inflated = gunzip(packed);
            ASSERT_TRUE(inflated.has_value()) << plain.size() << " bytes at " << level.toStdString();
            EXPECT_EQ(*inflated, plain);
        }
    }
}

TEST(Gunzip, RefusesWhatIsNotOneWholeStream)
{
    const QByteArray packed = gzipTool(QByteArray("placeholder text ").repeated(500));
    ASSERT_GT(packed.size(), 20);
    QByteArray badSum = packed;
    badSum[badSum.size() - 6] = char(badSum[badSum.size() - 6] ^ 0x55); // inside the CRC-32 of the trailer
    QByteArray badLength = packed;
    // The trailer ends with a four-byte length, low byte first, so this changes its highest byte
    // and leaves the check sum right.
    badLength[badLength.size() - 1] = char(badLength[badLength.size() - 1] ^ 0x01);
    QByteArray badMagic = packed;
    badMagic[0] = 0x20;
    // qCompress puts a four-byte size before its zlib data, and mid(4) drops it. chopped(3) leaves
    // the data and check sum whole and cuts only the length.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty input", QByteArray()},
        {"plain text", QByteArray("{\"not\":\"gzip\"}")},
        {"a bare zlib stream", qCompress(QByteArray("abc")).mid(4)},
        {"the header alone", packed.left(10)},
        {"cut short inside the data", packed.left(packed.size() / 2)},
        {"cut short inside the trailer", packed.chopped(3)},
        {"a wrong check sum", badSum},
        {"a wrong length", badLength},
        {"a wrong magic number", badMagic},
        {"bytes after the stream", packed + QByteArray("tail")},
        {"a second member after the first", packed + packed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gunzip(c.bytes), std::nullopt) << c.what;
}

TEST(Gunzip, StopsAtTheSizeCap)
{
    const QByteArray plain = noise(100000);
    const QByteArray packed = gzipTool(plain);
    EXPECT_EQ(gunzip(packed, plain.size()), plain) << "exactly at the cap";
    // With a cap of 99999 the buffer may hold 100000 bytes; the extra byte gets filled, and that
    // is how gunzip sees the excess.
    EXPECT_EQ(gunzip(packed, plain.size() - 1), std::nullopt) << "one byte over";
    // Even a cap of 0 leaves one byte of room, so an empty stream can reach its end and succeed.
    EXPECT_EQ(gunzip(gzipTool(QByteArray()), 0), QByteArray());

    // A small file that would fill far more memory: 64 MiB of zeros packed into about 64 KiB.
    const QByteArray bomb = gzipTool(QByteArray(qsizetype(64) << 20, '\0'), QStringLiteral("-9"));
    // Makes sure the input really is small, under 256 KiB, so that the refusal below comes from
    // the 1 MiB cap on the output.
    ASSERT_LT(bomb.size(), 1 << 18);
    EXPECT_EQ(gunzip(bomb, qint64(1) << 20), std::nullopt);
}

} // namespace
} // namespace zorva
