#pragma once
// The layout file of a pack print ("<path>/layout.json"): its word table, its
// printed lines page by page, the line width of each page and, optionally, the
// centre of every ayah-end mark. Parsed strictly, into the same store the
// built-in print uses.

#include "mushafcore/qpc_v4_assets.h"

#include <QByteArray>
#include <QPointF>
#include <QSet>

#include <memory>
#include <optional>
#include <vector>

namespace mushafcore {

inline constexpr int kQuranAyahCount = 6236;

struct Mushaf1405Layout {
    std::shared_ptr<const QpcV4AssetsStore> store;
    std::vector<int> ayahPages;   // 6236: page on which ayah n begins, at n - 1
    std::vector<double> lineEm;   // 604: line width of page p in em, at p - 1
    std::optional<std::vector<QPointF>> markCentres;

    // Throws FormatError ("mushaf layout: ...") or a JSON error.
    static Mushaf1405Layout parse(const QByteArray& bytes);
};

enum class MushafPrint { madinah1441, madinah1405, madinah1421 };

struct MushafPrintNames {
    static QString storageName(MushafPrint print);
    static std::optional<MushafPrint> fromStorage(const std::optional<QString>& name);
};

// One pack print, as a constant.
struct MushafFontArchive {
    MushafPrint print;
    QString path;
    QString familyPrefix;
    QString surahFrame;
    QString pageFrame;
    double wordGapEm = 0.0;
    QSet<int> hizbMarkWords;

    QString fontId(int page) const;
    QString fontFamily(int page) const;
    QString layoutId() const { return path + QStringLiteral("/layout.json"); }
    QString packId() const { return QString(path).replace(u'/', u'.'); }

    // Line widths widened for word gaps; throws when a line's page is outside 1..604.
    std::vector<double> spacedLineEm(const Mushaf1405Layout& layout) const;

    static const MushafFontArchive& madinah1405();
    static const MushafFontArchive& madinah1421();
    // Both, 1405 first.
    static const std::vector<const MushafFontArchive*>& all();
    static const MushafFontArchive* of(MushafPrint print);
};

struct PreparedLayout {
    std::shared_ptr<const Mushaf1405Layout> layout;
    std::vector<double> lineEm;
};

// What the background worker runs: parse, then widen.
PreparedLayout prepareMushafLayout(const MushafFontArchive& archive, const QByteArray& bytes);

} // namespace mushafcore
