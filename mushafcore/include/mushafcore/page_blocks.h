#pragma once
// The page model of the mushaf renderer: one render block per printed line of a
// page (surah banner, basmalah, ayah line with its word segments), built from the
// active print's line layout. Every page component reads these blocks.

#include "mushafcore/qpc_v4_assets.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace mushafcore {

class QuranGetters;

// Surah number × 1000 + ayah number.
inline int ayahKeyOf(int surah, int ayah) { return surah * 1000 + ayah; }

struct QpcV4WordSegment {
    int wordId = 0;
    int ayahUq = 0;
    int surah = 0;
    int ayah = 0;
    int wordNumber = 0;
    QString glyphText;
    bool isAyahEnd = false;
    QString plainText;
    bool isEndMark = false;
    bool hasHizbMark = false;
    bool operator==(const QpcV4WordSegment&) const = default;
};

struct QpcV4SurahHeaderBlock {
    int surahNumber = 0;
    bool operator==(const QpcV4SurahHeaderBlock&) const = default;
};
struct QpcV4BasmallahBlock {
    int surahNumber = 0;
    bool operator==(const QpcV4BasmallahBlock&) const = default;
};
struct QpcV4AyahLineBlock {
    bool isCentered = false;
    std::vector<QpcV4WordSegment> segments;
    double wordGap = 0.0; // em of the page font
    bool operator==(const QpcV4AyahLineBlock&) const = default;
};
// All words of one ayah on a page, for the flowing layout.
struct QpcV4AyahFlowBlock {
    std::vector<QpcV4WordSegment> segments;
    bool operator==(const QpcV4AyahFlowBlock&) const = default;
};

using QpcV4RenderBlock = std::variant<QpcV4SurahHeaderBlock, QpcV4BasmallahBlock, QpcV4AyahLineBlock, QpcV4AyahFlowBlock>;

struct AyahEndMaps {
    // Ayah key to the word after which the ayah's end mark is drawn on this page.
    QHash<int, int> endWordIdByAyahKey;
    // Ayah key to its largest word number on this page (the end glyph's).
    QHash<int, int> maxWordIndexByAyahKey;
};

class QpcV4PageRenderer {
public:
    std::shared_ptr<const QpcV4AssetsStore> store;
    std::function<int(int surahNumber, int ayahNumber)> ayahUqOf;
    std::function<std::optional<QString>(const QpcV4Word&)> plainTextOf;
    bool keepEndMarkWords = false;
    std::function<double(int page)> pageLineEm;
    double wordGapEm = 0.0;
    QSet<int> hizbMarkWordIds;

    std::vector<QpcV4RenderBlock> buildPage(int page) const;

    // Filled as the reader fills it: from the active pack print when there is one,
    // else from the built-in store; ayahs and their plain words from the model.
    static std::shared_ptr<QpcV4PageRenderer> forActivePrint(std::shared_ptr<const QpcV4AssetsStore> builtIn,
                                                             std::shared_ptr<const QuranGetters> quran);

    AyahEndMaps buildAyahEndMaps(const std::vector<QpcV4AyahInfoLine>& lines) const;
    double wordGapOf(const QpcV4AyahInfoLine& line, const std::vector<QpcV4WordSegment>& segments, int page) const;
    std::optional<int> inferBasmalahSurahNumber(size_t index, const std::vector<QpcV4AyahInfoLine>& lines) const;

private:
    // Gives whether the narrow space went into a word of this line.
    bool buildAyahSegmentsForLine(int first, int last, bool split, const AyahEndMaps& maps,
                                  std::vector<QpcV4WordSegment>& out) const;
};

// The plain-script word n (from 1) of an ayah's text, as the renderers label
// words: the text split on runs of spaces (a no-break space does not split), cached
// per ayah key.
class PlainWordSplitter {
public:
    explicit PlainWordSplitter(std::function<QString(int surah, int ayah)> plainTextOfAyah);
    std::optional<QString> word(int surah, int ayah, int wordNumber);

private:
    std::function<QString(int, int)> m_text;
    QHash<int, QStringList> m_cache;
};

} // namespace mushafcore
