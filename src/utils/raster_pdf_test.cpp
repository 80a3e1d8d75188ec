/*
 * Pins down the bytes that RasterPdf::build writes and the samples that RasterPdfPage compresses.
 * The layout tests give build a fakePage with a readable payload and follow the cross-reference
 * entries back to their objects. The pixel tests decompress the result with zlib and compare it
 * with the source. The last test takes real pages through both classes into a file, which qpdf
 * checks and pdftoppm renders, so it needs both tools installed.
 */
#include "utils/raster_pdf.h"

#include "support/temp_dir.h"
#include "support/wait.h"
#include "utils/argument_error.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>
#include <zlib.h>

namespace zorva {

namespace {

// expectedSize is the room given to zlib: a longer stream fails the status check, while a shorter
// one shows in the size of the returned array.
QByteArray inflate(const QByteArray& compressed, qsizetype expectedSize)
{
    QByteArray out(expectedSize, Qt::Uninitialized);
    uLongf size = uLongf(expectedSize);
    const int status = uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                                  reinterpret_cast<const Bytef*>(compressed.constData()), uLong(compressed.size()));
    EXPECT_EQ(status, Z_OK);
    out.resize(qsizetype(size));
    return out;
}

// RGBA pixels: the upper half in one colour, the lower half in another, so the
// row order shows in a rendering.
QByteArray twoBands(int width, int height, QRgb top, QRgb bottom)
{
    QByteArray rgba;
    rgba.reserve(4 * width * height);
    for (int y = 0; y < height; ++y) {
        // An odd height gives the extra row to the lower band: of 99 rows, 49 are top and 50
        // bottom.
        const QRgb c = y < height / 2 ? top : bottom;
        for (int x = 0; x < width; ++x) {
            rgba.append(char(qRed(c)));
            rgba.append(char(qGreen(c)));
            rgba.append(char(qBlue(c)));
            rgba.append(char(0xFF));
        }
    }
    return rgba;
}

// The default data is no zlib stream; build copies it without looking inside, so the tests can
// find it as plain text. Its 6 bytes are the /Length expected below.
RasterPdfPage fakePage(int width, int height, const QByteArray& data = QByteArrayLiteral("pixels"))
{
    return RasterPdfPage(width, height, data);
}

// Checks the cross-reference table against the file: every entry is 20 bytes and
// points at its object's first line, and startxref points at the table.
void expectConsistentXref(const QByteArray& pdf, int objects)
{
    // A failed ASSERT leaves this helper but not the calling test, and it requires the void return
    // type.
    const qsizetype startxref = pdf.lastIndexOf("startxref\n");
    ASSERT_GE(startxref, 0);
    const qsizetype xref = pdf.mid(startxref + 10).split('\n').first().toLongLong();
    ASSERT_TRUE(pdf.mid(xref).startsWith("xref\n0 " + QByteArray::number(objects + 1) + "\n"));
    // xref + 5 skips "xref\n"; the next line end closes the "0 7" line, and the entries start
    // right after it.
    const qsizetype table = pdf.indexOf('\n', xref + 5) + 1;
    EXPECT_EQ(pdf.mid(table, 20), QByteArray("0000000000 65535 f \n"));
    for (int n = 1; n <= objects; ++n) {
        // Entry 0 is the free one, so object n sits n × 20 bytes into the table.
        const QByteArray entry = pdf.mid(table + 20 * n, 20);
        ASSERT_TRUE(entry.endsWith(" 00000 n \n")) << entry.toStdString();
        // Read as decimal in spite of the leading zeros: "0000000015" is offset 15.
        const qsizetype offset = entry.left(10).toLongLong();
        EXPECT_TRUE(pdf.mid(offset).startsWith(QByteArray::number(n) + " 0 obj\n")) << "object " << n;
    }
    // The trailer must follow the last entry directly, which rules out surplus entries.
    EXPECT_TRUE(pdf.mid(table + 20 * (objects + 1)).startsWith("trailer\n<< /Size " + QByteArray::number(objects + 1)
                                                               + " /Root 1 0 R /Info 3 0 R >>\nstartxref\n"));
    EXPECT_TRUE(pdf.endsWith("\n%%EOF\n"));
}

// ASSERT cannot be used in a function that returns a value, so a missing tool is recorded here and
// the caller stops on the empty path.
QString tool(const char* name)
{
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
    EXPECT_FALSE(path.isEmpty()) << name << " is not installed (scripts/debian-packages.txt lists it)";
    return path;
}

} // namespace

TEST(RasterPdf, OnePageDocumentLayout)
{
    const RasterPdfPage pages[] = {fakePage(1654, 2339)};
    const QByteArray pdf = RasterPdf::build(pages, QStringLiteral("ab"));

    EXPECT_TRUE(pdf.startsWith(QByteArray("%PDF-1.4\n\x25\xE2\xE3\xCF\xD3\x0A", 15)));
    // The header takes 15 bytes, 9 for the version line and 6 for the binary line, so object 1
    // starts at offset 15.
    EXPECT_TRUE(pdf.mid(15).startsWith("1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"));
    EXPECT_TRUE(pdf.contains("2 0 obj\n<< /Type /Pages /Kids [4 0 R] /Count 1 >>\nendobj\n"));
    EXPECT_TRUE(pdf.contains("3 0 obj\n<< /Title <FEFF00610062> /Producer "
                             "<FEFF005A006F0072007600610020004400650073006B0074006F0070> >>\nendobj\n"));
    EXPECT_TRUE(pdf.contains("4 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] /Resources << "
                             "/XObject << /Im0 6 0 R >> >> /Contents 5 0 R >>\nendobj\n"));
    // The 36 counts the drawing commands alone; the line break before endstream is not part of the
    // stream.
    EXPECT_TRUE(pdf.contains("5 0 obj\n<< /Length 36 >>\nstream\nq 595.28 0 0 841.89 0 0 cm /Im0 Do Q\n"
                             "endstream\nendobj\n"));
    EXPECT_TRUE(pdf.contains("6 0 obj\n<< /Type /XObject /Subtype /Image /Width 1654 /Height 2339 /ColorSpace "
                             "/DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /Length 6 >>\nstream\npixels\n"
                             "endstream\nendobj\n"));
    // One page makes 3 + 3 × 1 = 6 objects.
    EXPECT_FALSE(pdf.contains("7 0 obj"));
    expectConsistentXref(pdf, 6);
}

TEST(RasterPdf, ThreePagesNumberTheirObjectsInOrder)
{
    // Payloads of 1, 2 and 3 bytes make a swapped picture show in its /Length.
    const RasterPdfPage pages[] = {fakePage(10, 14, "a"), fakePage(10, 14, "bb"), fakePage(10, 14, "ccc")};
    const QByteArray pdf = RasterPdf::build(pages, QString());

    EXPECT_TRUE(pdf.contains("<< /Type /Pages /Kids [4 0 R 7 0 R 10 0 R] /Count 3 >>"));
    EXPECT_TRUE(pdf.contains("<< /Title <FEFF> /Producer"));
    EXPECT_TRUE(pdf.contains("7 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] /Resources << "
                             "/XObject << /Im0 9 0 R >> >> /Contents 8 0 R >>"));
    // The third page has i = 2, so its picture is object 3 × 2 + 6 = 12.
    EXPECT_TRUE(pdf.contains("12 0 obj\n<< /Type /XObject /Subtype /Image /Width 10 /Height 14 /ColorSpace "
                             "/DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /Length 3 >>\nstream\nccc\n"));
    EXPECT_FALSE(pdf.contains("13 0 obj"));
    expectConsistentXref(pdf, 12);
}

TEST(RasterPdf, TitlesAreUtf16CodeUnitsInHex)
{
    const RasterPdfPage pages[] = {fakePage(1, 1)};
    struct Case {
        QString title;
        QByteArray hex;
    };
    // Four digits per code unit, not per character: "a" is padded to 0061, and the emoji takes
    // eight digits as D83D and DE00.
    const Case cases[] = {
        {QStringLiteral(u"أذكار"), "<FEFF06230630064306270631>"},
        {QStringLiteral("ab"), "<FEFF00610062>"},
        {QString(), "<FEFF>"},
        {QStringLiteral(u"😀)"), "<FEFFD83DDE000029>"}, // a surrogate pair, and a parenthesis left as it is
    };
    for (const Case& c : cases) {
        const QByteArray pdf = RasterPdf::build(pages, c.title);
        EXPECT_TRUE(pdf.contains("<< /Title " + c.hex + " /Producer")) << c.title.toStdString();
    }
}

TEST(RasterPdf, RefusesAnEmptyPageList)
{
    // Caught by hand rather than with EXPECT_THROW, to look at the argument's name and the message
    // too.
    try {
        RasterPdf::build({}, QStringLiteral("x"));
        FAIL() << "no error";
    } catch (const ArgumentError& error) {
        EXPECT_EQ(error.name(), QStringLiteral("pages"));
        EXPECT_STREQ(error.what(), "a PDF needs a page");
    }
}

TEST(RasterPdfPage, FromRgbaCompressesTheRgbSamples)
{
    const int width = 3;
    const int height = 2;
    QByteArray rgba;
    // Pixel 2 holds 20, 21, 22 and alpha 127. The colour samples end at 52, so an alpha byte left
    // in the output cannot pass for a colour.
    for (int i = 0; i < width * height; ++i)
        for (char byte : {char(10 * i), char(10 * i + 1), char(10 * i + 2), char(0x7F)})
            rgba.append(byte);

    const RasterPdfPage page = test::wait(RasterPdfPage::fromRgba(rgba, width, height));
    EXPECT_EQ(page.width(), width);
    EXPECT_EQ(page.height(), height);
    ASSERT_GE(page.data().size(), 2);
    EXPECT_EQ(quint8(page.data()[0]), 0x78); // zlib header, deflate with a 32 KiB window

    QByteArray rgb;
    for (int i = 0; i < width * height; ++i)
        for (char byte : {char(10 * i), char(10 * i + 1), char(10 * i + 2)})
            rgb.append(byte);
    // The 16 spare bytes let surplus output show up as a difference in content instead of a zlib
    // error.
    EXPECT_EQ(inflate(page.data(), rgb.size() + 16), rgb);
}

TEST(RasterPdfPage, LargePageSurvivesTheSlicedConversion)
{
    // Larger than one conversion slice, with a size that does not divide it evenly.
    const int width = 317;
    // 317 × 211 is 66887 pixels; at 16384 a slice that makes four full slices and a last one of
    // 1351.
    const int height = 211;
    QByteArray rgba(4 * width * height, Qt::Uninitialized);
    // i * 7 alone repeats every 256 bytes, and a full slice reads 65536 source bytes, a multiple
    // of that, so a repeated or skipped slice would look right. Adding i / 13 breaks the cycle.
    for (qsizetype i = 0; i < rgba.size(); ++i)
        rgba[i] = char((i * 7 + i / 13) & 0xFF);
    const QByteArray compressed = RasterPdfPage::deflateRgb(rgba);
    const QByteArray rgb = inflate(compressed, 3 * width * height);
    ASSERT_EQ(rgb.size(), 3 * width * height);
    // ASSERT stops at the first wrong sample rather than reporting thousands of them.
    for (qsizetype p = 0; p < qsizetype(width) * height; ++p) {
        ASSERT_EQ(rgb[3 * p], rgba[4 * p]);
        ASSERT_EQ(rgb[3 * p + 1], rgba[4 * p + 1]);
        ASSERT_EQ(rgb[3 * p + 2], rgba[4 * p + 2]);
    }
}

TEST(RasterPdfPage, WrongSizesAreRefusedBeforeAnyWork)
{
    struct Case {
        qsizetype bytes;
        int width;
        int height;
        const char* message;
    };
    // 2 × 2 needs 16 bytes, so 15 and 17 miss by one on either side. For 0 × 5 the byte count does
    // match, 0 = 0, and the check for sizes above 0 has to refuse it.
    const Case cases[] = {
        {15, 2, 2, "not 2 × 2 RGBA pixels"},
        {17, 2, 2, "not 2 × 2 RGBA pixels"},
        {0, 0, 5, "not 0 × 5 RGBA pixels"},
        {4, 1, -1, "not 1 × -1 RGBA pixels"},
    };
    for (const Case& c : cases) {
        try {
            // The task is not awaited: the exception has to come out of the call itself.
            auto task = RasterPdfPage::fromRgba(QByteArray(c.bytes, 'x'), c.width, c.height);
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const ArgumentError& error) {
            EXPECT_EQ(error.name(), QStringLiteral("rgba"));
            // Compared as UTF-8 text because the message contains ×, which is not ASCII.
            EXPECT_EQ(QString::fromUtf8(error.what()), QString::fromUtf8(c.message));
            EXPECT_EQ(error.value(), QString::number(c.bytes));
        }
    }
}

TEST(RasterPdf, ThreePageFileIsValidAndRendersAtA4)
{
    const QString qpdf = tool("qpdf");
    const QString pdftoppm = tool("pdftoppm");
    ASSERT_FALSE(qpdf.isEmpty());
    ASSERT_FALSE(pdftoppm.isEmpty());

    // Pictures at the A4 aspect ratio, each page with its own two colours.
    const int width = 70;
    // 99 / 70 is about 1.414, as is 841.89 / 595.28, so stretching to the page hardly distorts the
    // picture.
    const int height = 99;
    const QRgb colours[3][2] = {
        {qRgb(200, 30, 30), qRgb(30, 30, 200)},
        {qRgb(30, 160, 60), qRgb(240, 200, 20)},
        {qRgb(20, 20, 20), qRgb(250, 250, 250)},
    };
    QList<RasterPdfPage> pages;
    for (const auto& pair : colours)
        pages.append(test::wait(RasterPdfPage::fromRgba(twoBands(width, height, pair[0], pair[1]), width, height)));
    const QByteArray pdf = RasterPdf::build(pages, QStringLiteral(u"أذكار الصباح"));

    test::TempDir dir;
    const QString file = dir.write(QStringLiteral("adhkar.pdf"), pdf);

    QProcess check;
    check.start(qpdf, {QStringLiteral("--check"), file});
    ASSERT_TRUE(check.waitForFinished(30000));
    // qpdf exits with 0 only when it has neither errors nor warnings, so a file it merely has to
    // repair fails as well.
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString()
                                   << check.readAllStandardError().toStdString();

    // At 72 dots per inch one pixel is one point: 595.28 × 841.89 rounds up to 596 × 842.
    QProcess render;
    // The last argument is a name prefix; pdftoppm appends the page number, giving page-1.png to
    // page-3.png.
    render.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"), file,
                            dir.path(QStringLiteral("page"))});
    ASSERT_TRUE(render.waitForFinished(30000));
    ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();

    for (int i = 0; i < 3; ++i) {
        const QImage image(dir.path(QStringLiteral("page-%1.png").arg(i + 1)));
        ASSERT_FALSE(image.isNull()) << "page " << i + 1 << " was not rendered";
        EXPECT_EQ(image.size(), QSize(596, 842)) << "page " << i + 1;
        // The picture fills the page, upper band at the top.
        EXPECT_EQ(image.pixel(300, 200) & 0xFFFFFF, colours[i][0] & 0xFFFFFF) << "page " << i + 1;
        // The bands meet near row 49 / 99 × 842 ≈ 417, so rows 200 and 640 lie well away from any
        // blending at the border. The mask leaves alpha out.
        EXPECT_EQ(image.pixel(300, 640) & 0xFFFFFF, colours[i][1] & 0xFFFFFF) << "page " << i + 1;
        // Points a few pixels from two opposite corners show that the picture reaches the page's
        // edges.
        EXPECT_EQ(image.pixel(5, 5) & 0xFFFFFF, colours[i][0] & 0xFFFFFF) << "page " << i + 1;
        EXPECT_EQ(image.pixel(590, 836) & 0xFFFFFF, colours[i][1] & 0xFFFFFF) << "page " << i + 1;
    }
    EXPECT_FALSE(QFileInfo::exists(dir.path(QStringLiteral("page-4.png"))));
}

} // namespace zorva
