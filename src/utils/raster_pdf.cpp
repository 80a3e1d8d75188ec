/*
 * Turns RGBA pixels into zlib-compressed RGB pages and joins such pages into one PDF held in
 * memory. fromRgba checks the size, runs deflateRgb on a worker and wraps the stream in a
 * RasterPdfPage; build later copies that stream unchanged into the file. Object numbers follow
 * from position, 1 to 3 for the document and then three for each page, so a reference can be
 * written before its target. The cross-reference table comes last because it needs the byte
 * offsets of the objects.
 */
#include "utils/raster_pdf.h"

#include "utils/argument_error.h"

#include <QCoroFuture>
#include <QList>
#include <QtConcurrent/QtConcurrentRun>

#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace zorva {

namespace {

// RGB bytes converted per slice: a multiple of 3, small enough to stay in cache.
constexpr qsizetype kSliceBytes = 3 * 16 * 1024;

QString rgbaMismatch(int width, int height)
{
    return QStringLiteral("not %1 × %2 RGBA pixels").arg(width).arg(height);
}

// The parameters are taken by value so that they live in the coroutine's frame while it is
// suspended.
QCoro::Task<RasterPdfPage> pageWhenCompressed(QFuture<QByteArray> compressed, int width, int height)
{
    // The future is a named object, not a temporary inside co_await: GCC 12
    // destroys such temporaries twice.
    QByteArray data = co_await compressed;
    co_return RasterPdfPage(width, height, std::move(data));
}

} // namespace

RasterPdfPage::RasterPdfPage(int width, int height, QByteArray zlibRgb)
    : m_width(width), m_height(height), m_data(std::move(zlibRgb))
{
    if (width <= 0 || height <= 0)
        throw ArgumentError(QStringLiteral("width"), QStringLiteral("a page needs a size above 0"),
                            QStringLiteral("%1 × %2").arg(width).arg(height));
}

// The byte count is compared in 64 bits: 4 × 30000 × 30000 is 3.6 billion, too much for an int.
QCoro::Task<RasterPdfPage> RasterPdfPage::fromRgba(QByteArray rgba, int width, int height)
{
    // Checked here rather than in the coroutine, so a wrong size is refused before
    // any worker starts.
    if (width <= 0 || height <= 0 || qint64(rgba.size()) != 4 * qint64(width) * qint64(height))
        throw ArgumentError(QStringLiteral("rgba"), rgbaMismatch(width, height), QString::number(rgba.size()));
    // The worker holds a shared reference to the caller's buffer: the pixels are
    // read in place, never copied.
    QFuture<QByteArray> compressed = QtConcurrent::run([rgba] { return deflateRgb(rgba); });
    return pageWhenCompressed(std::move(compressed), width, height);
}

QByteArray RasterPdfPage::deflateRgb(QByteArrayView rgba)
{
    // Whole pixels only: 7 bytes count as 1 pixel and the last 3 are ignored.
    const qsizetype pixels = rgba.size() / 4;
    const qsizetype rgbSize = pixels * 3;

    // Zeroed because deflateInit reads the allocator fields, where null selects zlib's own
    // allocator.
    z_stream stream{};
    if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK)
        throw std::runtime_error("zlib: cannot start compression");

    // deflateBound covers the worst case, so the output never has to grow; the
    // unused tail is handed back at the end.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(rgbSize))), Qt::Uninitialized);
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());

    std::vector<unsigned char> slice(static_cast<size_t>(kSliceBytes));
    const auto* source = reinterpret_cast<const unsigned char*>(rgba.data());
    qsizetype pixel = 0;
    int status = Z_OK;
    // The body runs at least once, so empty input still reaches Z_FINISH and gives a complete,
    // empty stream.
    do {
        const qsizetype count = std::min(pixels - pixel, kSliceBytes / 3);
        for (qsizetype i = 0; i < count; ++i) {
            const unsigned char* p = source + 4 * (pixel + i);
            slice[3 * i] = p[0];
            slice[3 * i + 1] = p[1];
            slice[3 * i + 2] = p[2];
        }
        // Advanced before deflate is called, so that the last slice is the one passed with
        // Z_FINISH.
        pixel += count;
        // The slice is overwritten in the next round, which relies on deflate having taken all of
        // it; it does while there is output room.
        stream.next_in = slice.data();
        stream.avail_in = uInt(3 * count);
        status = deflate(&stream, pixel == pixels ? Z_FINISH : Z_NO_FLUSH);
    } while (status == Z_OK && pixel < pixels);
    // Z_FINISH returns Z_OK while output is still outstanding; Z_STREAM_END or an error ends the
    // loop.
    while (status == Z_OK)
        status = deflate(&stream, Z_FINISH);
    const uLong written = stream.total_out;
    // Ended before the status is checked, so the throw below does not leak zlib's state.
    deflateEnd(&stream);
    if (status != Z_STREAM_END)
        throw std::runtime_error("zlib: compression failed");

    out.resize(qsizetype(written));
    out.squeeze();
    return out;
}

QByteArray RasterPdf::text(QStringView value)
{
    // The hexadecimal form needs no escaping of parentheses or backslashes; "ab" becomes
    // <FEFF00610062> and an empty value <FEFF>.
    QByteArray out("<FEFF");
    for (QChar c : value)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    out += '>';
    return out;
}

QByteArray RasterPdf::number(double value)
{
    // Format 'f' rules out an exponent, which PDF numbers do not allow.
    return QByteArray::number(value, 'f', 2);
}

QByteArray RasterPdf::build(std::span<const RasterPdfPage> pages, const QString& title)
{
    if (pages.empty())
        throw ArgumentError(QStringLiteral("pages"), QStringLiteral("a PDF needs a page"));

    const qsizetype count = qsizetype(pages.size());
    const QByteArray width = number(kPageWidth);
    const QByteArray height = number(kPageHeight);
    // PDF draws an image into a unit square, so this matrix scales it to the page; q and Q restore
    // the graphics state.
    const QByteArray content = "q " + width + " 0 0 " + height + " 0 0 cm /Im0 Do Q";

    // Reserve room for everything up front, so the pictures are copied once, straight
    // into place: the text around them is a few hundred bytes a page.
    qsizetype pictures = 0;
    for (const RasterPdfPage& page : pages)
        pictures += page.data().size();
    QByteArray out;
    out.reserve(pictures + 1024 + 2 * title.size() * 4 + count * 560);

    QList<qsizetype> offsets;
    offsets.reserve(3 + 3 * count);
    const auto begin = [&] {
        // The list's new length is the object's number, so the order of the calls below must match
        // the numbers used in the references.
        offsets.append(out.size());
        out += QByteArray::number(offsets.size()) + " 0 obj\n";
    };
    const auto object = [&](const QByteArray& dictionary) {
        begin();
        out += dictionary;
        out += "\nendobj\n";
    };
    const auto stream = [&](const QByteArray& dictionary, const QByteArray& bytes) {
        begin();
        out += dictionary;
        out += "\nstream\n";
        out += bytes;
        out += "\nendstream\nendobj\n";
    };

    out += "%PDF-1.4\n";
    // By PDF convention, a comment line with bytes above 127 marks the file as binary.
    out += QByteArray("\x25\xE2\xE3\xCF\xD3\x0A", 6);

    QByteArray kids;
    for (qsizetype i = 0; i < count; ++i) {
        if (i > 0)
            kids += ' ';
        // Page i owns objects 3i + 4 (page), 3i + 5 (content) and 3i + 6 (picture); for i = 1
        // these are 7, 8 and 9.
        kids += QByteArray::number(3 * i + 4) + " 0 R";
    }
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(count) + " >>");
    object("<< /Title " + text(title) + " /Producer " + text(kProducer) + " >>");

    for (qsizetype i = 0; i < count; ++i) {
        const RasterPdfPage& page = pages[size_t(i)];
        object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + width + " " + height
               + "] /Resources << /XObject << /Im0 " + QByteArray::number(3 * i + 6) + " 0 R >> >> /Contents "
               + QByteArray::number(3 * i + 5) + " 0 R >>");
        stream("<< /Length " + QByteArray::number(content.size()) + " >>", content);
        stream("<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(page.width()) + " /Height "
                   + QByteArray::number(page.height())
                   + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /Length "
                   + QByteArray::number(page.data().size()) + " >>",
               page.data());
    }

    const qsizetype xref = out.size();
    // Counts the free entry 0 as well: 6 objects give size 7.
    const QByteArray size = QByteArray::number(offsets.size() + 1);
    out += "xref\n0 " + size + "\n";
    out += "0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + size + " /Root 1 0 R /Info 3 0 R >>\nstartxref\n" + QByteArray::number(xref)
        + "\n%%EOF\n";
    return out;
}

} // namespace zorva
