#pragma once
// The table of similar verses of the whole Quran and the word rules that the
// build and the screens share. Pure computation: no files, no screens, no
// shared state, so the build can run on a worker with copied input.

#include <QHash>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace zorva {

struct AyahRef {
    int surah = 0;
    int ayah = 0;
    bool operator==(const AyahRef&) const = default;
};

// One ayah as the build reads it; `text` is the plain (imla'i) spelling.
struct MutashabihVerse {
    int ayah = 0;
    int juz = 0;
    int surah = 0;
    QString text;
};

struct MutashabihatInput {
    QString json; // the curated file's text
    std::vector<MutashabihVerse> verses; // every ayah, in mushaf order
};

// A written word and whether the other ayah lacks it.
struct ComparisonWord {
    bool differs = false;
    QString text;
    bool operator==(const ComparisonWord&) const = default;
};

QString normalizeMutashabihWord(const QString& word);
QStringList tokenizeMutashabih(const QString& text);
std::vector<ComparisonWord> diffWords(const QString& text, const QString& other);

// The surah, a colon and the ayah, unpadded: the curated file's keys.
QString mutashabihKey(int surah, int ayah);

class MutashabihatLinks {
public:
    using Curated = QHash<QString, std::vector<AyahRef>>;

    // Malformed JSON throws JsonDecodeError; any other top level gives nothing.
    static Curated parseCurated(const QString& json);
    // One argument, copied in and out, so it can run on a worker.
    static MutashabihatLinks build(const MutashabihatInput& input);

    std::vector<AyahRef> similarTo(int surah, int ayah) const;
    std::vector<AyahRef> ayahsOfSurah(int surah) const;
    std::vector<AyahRef> ayahsOfJuz(int juz) const;
    // Whether the curated file gave any pairs; an empty one leaves only the mushaf's own text.
    bool usesCuratedList() const { return m_usesCurated; }

private:
    std::map<int, std::map<int, std::vector<AyahRef>>> m_surahLinks;
    std::map<int, std::vector<AyahRef>> m_juzAyahs;
    bool m_usesCurated = false;
};

} // namespace zorva
