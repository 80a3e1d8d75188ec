/*
 * Reads and recolours the CPAL colour table of a font held as raw bytes, in place and without
 * changing its size. findCpal locates the table; the methods that work by colour hand a rule to
 * eachColourRecord, which applies it to the records one by one. Setting entries and reading
 * palette 0 go by entry number instead, so they follow each palette's first record index
 * themselves. A font without a usable table is left as it was.
 */
#include "quran/cpal_palette.h"

#include <QtEndian>

#include <cmath>
#include <functional>
#include <optional>

namespace mushafcore {

namespace {

// The numbers as the directory gives them; callers compare the offset with the font size before
// reading the table.
struct CpalTable {
    qsizetype offset = 0;
    qsizetype length = 0;
};

// The CPAL table, found by scanning the table directory; nothing when a record
// or the table would reach past the end of the font.
std::optional<CpalTable> findCpal(const QByteArray& font)
{
    if (font.size() < 12)
        return std::nullopt;
    const int tables = qFromBigEndian<quint16>(font.constData() + 4);
    for (int i = 0; i < tables; ++i) {
        // A 12-byte header comes first, then 16 bytes per table, so record 2 covers bytes 44 to
        // 59.
        const qsizetype record = 12 + 16 * qsizetype(i);
        if (record + 16 > font.size())
            return std::nullopt;
        if (font.mid(record, 4) != "CPAL")
            continue;
        const qsizetype offset = qFromBigEndian<quint32>(font.constData() + record + 8);
        const qsizetype length = qFromBigEndian<quint32>(font.constData() + record + 12);
        return CpalTable{offset, length};
    }
    return std::nullopt;
}

// Expects 0 to 1 and rounds to the nearest step: 0.5 * 255 = 127.5 becomes 128.
quint8 toByte(double component) { return static_cast<quint8>(std::lround(component * 255)); }

// Visits colour records 0..count-1 (blue, green, red, alpha) until one would end past the font.
void eachColourRecord(QByteArray& font, const std::function<void(uchar*)>& visit)
{
    const std::optional<CpalTable> cpal = findCpal(font);
    if (!cpal || cpal->offset + cpal->length > font.size() || cpal->offset + 12 > font.size())
        return;
    // This counts the records of the whole table, not of one palette, so a record shared by
    // palettes is visited once.
    const int records = qFromBigEndian<quint16>(font.constData() + cpal->offset + 6);
    const qsizetype start = cpal->offset + qsizetype(qFromBigEndian<quint32>(font.constData() + cpal->offset + 8));
    for (int r = 0; r < records; ++r) {
        const qsizetype at = start + 4 * qsizetype(r);
        if (at + 4 > font.size())
            return;
        // data() detaches a shared QByteArray, so other copies of the font keep their colours.
        visit(reinterpret_cast<uchar*>(font.data() + at));
    }
}

// Alpha is left out: bytes 10 20 30 FF (hex) give 0x302010.
quint32 rgbOf(const uchar* record) { return quint32(record[2]) << 16 | quint32(record[1]) << 8 | record[0]; }

} // namespace

void CpalPalette::clearAnnotationFrames(QByteArray& font)
{
    eachColourRecord(font, [](uchar* record) {
        // Only alpha changes. The colour bytes stay, so the record can still be matched by colour
        // later.
        if (rgbOf(record) == kAnnotationRgb)
            record[3] = 0;
    });
}

void CpalPalette::modifyCpalBaseColor(QByteArray& font)
{
    eachColourRecord(font, [](uchar* record) {
        const quint32 rgb = rgbOf(record);
        if (rgb == 0xA5A5A5 || rgb == 0xA3A5A5 || rgb == 0x9FA5A5)
            return;
        if (rgb == kAnnotationRgb) {
            record[3] = 0;
        } else if (record[0] <= 30 && record[1] <= 30 && record[2] <= 30 && record[3] >= 200) {
            // Near-black that is almost opaque turns opaque white: 20, 20, 20 with alpha 255
            // changes, with alpha 199 it does not.
            record[0] = record[1] = record[2] = record[3] = 255;
        } else if (rgb == 0xD8E9D8) {
            record[3] = 0;
        }
    });
}

void CpalPalette::modifyCpalAllColors(QByteArray& font, const QColor& colour)
{
    const quint8 red = toByte(colour.redF());
    const quint8 green = toByte(colour.greenF());
    const quint8 blue = toByte(colour.blueF());
    const quint8 alpha = toByte(colour.alphaF());
    eachColourRecord(font, [&](uchar* record) {
        const quint32 rgb = rgbOf(record);
        // Matches what the record holds now, so records painted in one of these colours are hidden
        // by a later call.
        if (rgb == 0x2CA4AB || rgb == 0xFF0080 || rgb == kAnnotationRgb || rgb == 0xD8E9D8) {
            record[3] = 0;
            return;
        }
        record[0] = blue;
        record[1] = green;
        record[2] = red;
        record[3] = alpha;
    });
}

void CpalPalette::replaceColours(QByteArray& font, const QMap<quint32, QColor>& byRgb)
{
    eachColourRecord(font, [&](uchar* record) {
        // Keys are 0xRRGGBB with a zero top byte; a key carrying alpha there never matches. Each
        // record is looked up once, so two colours can be swapped.
        const auto found = byRgb.constFind(rgbOf(record));
        if (found == byRgb.constEnd())
            return;
        record[0] = toByte(found->blueF());
        record[1] = toByte(found->greenF());
        record[2] = toByte(found->redF());
        record[3] = toByte(found->alphaF());
    });
}

bool CpalPalette::setCpalEntries(QByteArray& font, const QMap<int, QColor>& entries)
{
    if (font.size() <= 11)
        return false;
    const std::optional<CpalTable> cpal = findCpal(font);
    if (!cpal || cpal->offset + 12 > font.size())
        return false;
    const char* base = font.constData() + cpal->offset;
    const int entryCount = qFromBigEndian<quint16>(base + 2);
    const int palettes = qFromBigEndian<quint16>(base + 4);
    const qsizetype start = cpal->offset + qsizetype(qFromBigEndian<quint32>(base + 8));
    // The list of first record indices starts at byte 12, two bytes per palette. Checking it whole
    // here keeps the reads in the loop inside the font.
    if (cpal->offset + 12 + 2 * qsizetype(palettes) > font.size())
        return false;
    bool written = false;
    for (int p = 0; p < palettes; ++p) {
        // Read through the font again, not `base`, because data() below may move the bytes to a
        // new buffer.
        const int first = qFromBigEndian<quint16>(font.constData() + cpal->offset + 12 + 2 * p);
        for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
            if (it.key() < 0 || it.key() >= entryCount)
                continue;
            // Entry numbers count from the palette's first record: first 20 and key 3 give record
            // 23, 92 bytes past the start.
            const qsizetype at = start + 4 * qsizetype(first + it.key());
            if (at + 4 > font.size())
                continue;
            uchar* record = reinterpret_cast<uchar*>(font.data() + at);
            record[0] = toByte(it.value().blueF());
            record[1] = toByte(it.value().greenF());
            record[2] = toByte(it.value().redF());
            record[3] = toByte(it.value().alphaF());
            written = true;
        }
    }
    // True when at least one record was written, even if other entries were out of range.
    return written;
}

std::vector<QRgb> CpalPalette::palette0(const QByteArray& font)
{
    std::vector<QRgb> colours;
    const std::optional<CpalTable> cpal = findCpal(font);
    // 12 header bytes plus the 2-byte first index of palette 0.
    if (!cpal || cpal->offset + 14 > font.size())
        return colours;
    const char* base = font.constData() + cpal->offset;
    const int entryCount = qFromBigEndian<quint16>(base + 2);
    const qsizetype start = cpal->offset + qsizetype(qFromBigEndian<quint32>(base + 8));
    const int first = qFromBigEndian<quint16>(base + 12);
    for (int e = 0; e < entryCount; ++e) {
        const qsizetype at = start + 4 * qsizetype(first + e);
        // Stopping, not skipping, keeps list positions equal to entry numbers; a cut-off font
        // gives a shorter list.
        if (at + 4 > font.size())
            break;
        const auto* record = reinterpret_cast<const uchar*>(font.constData() + at);
        colours.push_back(qRgba(record[2], record[1], record[0], record[3]));
    }
    return colours;
}

} // namespace mushafcore
