#pragma once
// A quick structural and checksum test of an sfnt font file (TrueType or
// OpenType) before its bytes go anywhere near the text engine: table directory,
// the head table's magic number and the whole-file checksum.

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace mushafcore {

// A page font that failed the test; also thrown where a caller must stop.
struct DamagedPageFont : std::runtime_error {
    DamagedPageFont(QString print, int page, QString source);
    QString print;   // "1421" (built-in), "1405" or "madinah1421"
    int page = 0;
    QString source;  // "pack", "cache" or "asset"
    QString text() const;
};

class FontFileCheck {
public:
    static bool isIntact(const QByteArray& bytes);
    static quint32 sum(const QByteArray& bytes);
};

} // namespace mushafcore
