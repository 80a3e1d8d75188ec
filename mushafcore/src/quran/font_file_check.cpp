/*
 * Judges from the bytes alone whether a font file is whole. isIntact goes from the header through
 * the table directory and the required tables to the sum over the entire file, and each step makes
 * sure that the reads of the next stay inside the data. DamagedPageFont is the exception that
 * names the print, page and source of a bad font.
 */
#include "mushafcore/font_file_check.h"

#include <QHash>

namespace mushafcore {

namespace {

// Does no bounds check: the caller must know that four bytes are there.
quint32 checkBe32(const QByteArray& bytes, qsizetype at)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData()) + at;
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
}

quint16 checkBe16(const QByteArray& bytes, qsizetype at)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData()) + at;
    return quint16(p[0] << 8 | p[1]);
}

// The array of five takes exactly four characters and the terminator, so "CFF " needs its space.
constexpr quint32 tagOf(const char (&tag)[5])
{
    return quint32(uchar(tag[0])) << 24 | quint32(uchar(tag[1])) << 16 | quint32(uchar(tag[2])) << 8 | uchar(tag[3]);
}

} // namespace

// The base class is built first, so the message uses both names before they are moved into the
// members.
DamagedPageFont::DamagedPageFont(QString printName, int pageNumber, QString sourceName)
    : std::runtime_error(QStringLiteral("DamagedPageFont: %1 page %2 (%3)").arg(printName).arg(pageNumber).arg(sourceName).toStdString())
    , print(std::move(printName))
    , page(pageNumber)
    , source(std::move(sourceName))
{
}

QString DamagedPageFont::text() const { return QString::fromUtf8(what()); }

quint32 FontFileCheck::sum(const QByteArray& bytes)
{
    // Unsigned on purpose: the total wraps modulo 2^32, as the font checksum requires.
    quint32 total = 0;
    const qsizetype whole = bytes.size() / 4 * 4;
    for (qsizetype at = 0; at < whole; at += 4)
        total += checkBe32(bytes, at);
    if (whole < bytes.size()) {
        quint32 last = 0;
        // Fills the last word from the top, as if zeros followed: a single byte 05 adds
        // 0x05000000.
        for (qsizetype at = whole; at < bytes.size(); ++at)
            last |= quint32(uchar(bytes[at])) << (24 - 8 * (at - whole));
        total += last;
    }
    return total;
}

bool FontFileCheck::isIntact(const QByteArray& bytes)
{
    const qint64 length = bytes.size();
    if (length < 12)
        return false;
    const quint32 version = checkBe32(bytes, 0);
    if (version != 0x00010000 && version != tagOf("OTTO") && version != tagOf("true"))
        return false;
    const int tables = checkBe16(bytes, 4);
    if (tables < 1 || tables > 64 || 12 + 16 * qint64(tables) > length)
        return false;
    QHash<quint32, quint32> offsets;
    for (int i = 0; i < tables; ++i) {
        const qsizetype record = 12 + 16 * i;
        const quint32 offset = checkBe32(bytes, record + 8);
        const quint32 size = checkBe32(bytes, record + 12);
        // Added in 64 bits, because 0xFFFFFFF0 + 0x20 would wrap to 0x10 in 32 bits and pass.
        if (qint64(offset) + qint64(size) > length)
            return false;
        offsets.insert(checkBe32(bytes, record), offset);
    }
    if (!offsets.contains(tagOf("head")) || !offsets.contains(tagOf("cmap")))
        return false;
    // Outlines come either as glyf together with loca, or as CFF; one half of the pair is not
    // enough.
    if (!(offsets.contains(tagOf("glyf")) && offsets.contains(tagOf("loca"))) && !offsets.contains(tagOf("CFF ")))
        return false;
    const qint64 head = offsets.value(tagOf("head"));
    // The length test guards the read of bytes 12 to 15: the directory loop accepts a head table
    // shorter than 16 bytes at the end of the file.
    if (head + 16 > length || checkBe32(bytes, head + 12) != 0x5F0F3CF5)
        return false;
    // The head table holds an adjustment chosen so that a finished font adds up to this constant;
    // a changed byte anywhere shifts the sum.
    return sum(bytes) == 0xB1B0AFBA;
}

} // namespace mushafcore
