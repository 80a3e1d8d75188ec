#pragma once
// A text edition's pages as read from its data file: flowing pages carry whole
// ayahs, lined pages reproduce the printed lines word by word, with the ayah
// numbers as words of their own.

#include "content/quran_divisions.h"
#include "utils/json_fwd.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace zorva {

struct MushafTextSurah {
    int number = 1;
    int startPage = 1;
    QString name;
    bool operator==(const MushafTextSurah&) const = default;
};

struct MushafAyah {
    int surah = 1;
    int ayah = 1;
    QString text; // may carry its own end mark and number
    bool operator==(const MushafAyah&) const = default;
};

enum class MushafLineKind { surahName, basmala, ayah };

struct MushafLine {
    MushafLineKind kind = MushafLineKind::ayah;
    QStringList words; // reading order
    bool operator==(const MushafLine&) const = default;
};

struct MushafTextPage {
    int number = 0;
    QList<MushafAyah> ayat;
    QList<MushafLine> lines;
    bool isLined() const { return !lines.isEmpty(); }
};

// What an edition's index lists. juzPages holds the first page of juz 1..30, or
// nothing when that is not known.
struct MushafContents {
    QList<MushafTextSurah> surahs;
    QList<int> juzPages;
    bool operator==(const MushafContents&) const = default;
};

// A data or metadata file that breaks its format; what() says where.
class MushafDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class MushafTextData {
public:
    // Throws MushafDataError. Entries of the wrong shape are skipped, but a wrong
    // type inside an entry fails the whole file.
    static MushafTextData fromJson(const Json& object);

    int pageCount() const { return m_pageCount; }
    const QString& basmala() const { return m_basmala; }
    const QList<MushafTextSurah>& surahs() const { return m_surahs; }

    // The lists are shared with the data, not copied.
    MushafTextPage page(int n) const;
    // The ayahs shown on the page, in reading order. On a lined page an ayah
    // counts where its number word stands.
    QList<SurahAyah> ayatOn(int n) const;
    // In surah-table order.
    QList<int> surahsOpeningOn(int n) const;
    // The last surah starting on or before the page.
    int surahAt(int n) const;
    // The surah running at the top of the page.
    int lastSurahBefore(int n) const;
    // "" when the table has no such surah.
    QString nameOf(int surah) const;

private:
    int surahWalk(int n, bool inclusive) const;

    int m_pageCount = 0;
    QString m_basmala;
    QList<MushafTextSurah> m_surahs;
    QHash<int, QList<MushafAyah>> m_ayat;
    QHash<int, QList<MushafLine>> m_lines;
};

// A JSON number truncated toward zero; values beyond int saturate rather than wrap.
int truncatedJsonNumber(const Json& number);

// The invisible marks (joiners, direction marks, no-break spaces, byte-order
// mark) that may surround an ayah number word.
bool isNumberWordMark(QChar c);

// The ayah number a word of a lined page stands for: Arabic-Indic digits only,
// once invisible marks and tatweel are dropped.
std::optional<int> asAyahNumber(const QString& word);

} // namespace zorva
