#pragma once
// PDF documents whose every page is one full-page picture (the printed adhkar).
// The caller paints and rasterises each A4 page; RasterPdfPage compresses its
// pixels off the UI thread and RasterPdf lays the pages into a PDF 1.4 file with a
// classic cross-reference table. The pixel data is compressed once and copied once,
// into the file; nothing is decompressed or re-encoded on the way.

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <span>

namespace zorva {

// One page's picture: its size in pixels and its 8-bit RGB samples, three bytes a
// pixel, rows from the top, as one zlib stream (RFC 1950) without row filters.
class RasterPdfPage {
public:
    // Takes the compressed data as it is; throws ArgumentError unless both sizes
    // are above 0.
    RasterPdfPage(int width, int height, QByteArray zlibRgb);

    int width() const { return m_width; }
    int height() const { return m_height; }
    const QByteArray& data() const { return m_data; }

    // A page from RGBA pixels (four bytes a pixel, rows from the top; alpha is
    // dropped, pages are painted opaque). Checks the size at once, throwing
    // ArgumentError on "rgba" with "not W × H RGBA pixels", then compresses in a
    // background worker. The worker shares the caller's buffer instead of copying it.
    static QCoro::Task<RasterPdfPage> fromRgba(QByteArray rgba, int width, int height);

    // The RGB bytes of RGBA pixels as one zlib stream at the default level,
    // converted and compressed a slice at a time so that no full RGB copy is made.
    static QByteArray deflateRgb(QByteArrayView rgba);

private:
    int m_width;
    int m_height;
    QByteArray m_data;
};

class RasterPdf {
public:
    RasterPdf() = delete;

    // Every page is A4 (595.28 × 841.89 points) with its picture stretched over it.
    static constexpr double kPageWidth = 595.28;
    static constexpr double kPageHeight = 841.89;
    // Written into the document information of every file.
    static constexpr const char16_t* kProducer = u"Zorva Desktop";

    // The bytes of the finished file; throws ArgumentError on "pages" when there is
    // no page. Reads and writes no file.
    static QByteArray build(std::span<const RasterPdfPage> pages, const QString& title);

private:
    // A PDF text string: UTF-16BE with a byte-order mark, in hexadecimal.
    static QByteArray text(QStringView value);
    // A real number with exactly two decimals.
    static QByteArray number(double value);
};

} // namespace zorva
