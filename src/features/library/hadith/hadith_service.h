#pragma once
// The two hadith collections: their model, the parser of their content files
// ("hadith/<collection>.json", read through the content root and parsed in a
// background worker), the chapter runs and number lookups, and the search over
// texts normalised once per load. Nothing is read until a screen or the global
// search asks; the background mode lets all of it go again.

#include "utils/shared_attempt.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace zorva {

class ContentRoot;

// In their fixed order: the order of loading, of the flat list, of search results and of the chips.
enum class HadithBook { velkor, muslim };

inline constexpr std::array<HadithBook, 2> kHadithBooks{HadithBook::velkor, HadithBook::muslim};

struct HadithBookX {
    // "velkor", "muslim".
    static QString id(HadithBook book);
    static QString name(HadithBook book, bool arabic);
    static std::optional<HadithBook> byId(QStringView id);
};

struct Hadith {
    HadithBook book = HadithBook::velkor;
    // As the file gives it: any sign, and it may repeat.
    qint64 idInBook = 0;
    QString arabic;
    // The narrator line and the text, the non-empty ones joined by a line feed.
    QString english;
    std::optional<qint64> chapterId;

    static QString keyOf(HadithBook book, qint64 number);
    QString key() const { return keyOf(book, idInBook); }
    // A collection id, "/" and a number of at least 1; nothing otherwise.
    static std::optional<std::pair<HadithBook, qint64>> parseKey(QStringView key);
    // "<collection title> • <number>", the number in Arabic-Indic digits when `arabic`.
    QString reference(bool arabic) const;

    bool operator==(const Hadith&) const = default;
};

struct HadithChapterTitles {
    QString arabic;
    QString english;
    bool operator==(const HadithChapterTitles&) const = default;
};

// One run of consecutive hadiths of a collection that share a chapter id.
struct HadithChapter {
    HadithBook book = HadithBook::velkor;
    qint64 id = 0;
    QString arabic;
    QString english;
    // The run's first position in the collection's sorted list, and its length (at least 1).
    int start = 0;
    int count = 0;
    qint64 fromNumber = 0;
    qint64 toNumber = 0;

    // The title in the asked language, else in the other one, else nothing.
    std::optional<QString> title(bool arabic) const;
    // "<collection id>/<chapter id>".
    QString key() const;
    bool operator==(const HadithChapter&) const = default;
};

// A collection file of the wrong shape; the whole load fails with it.
class HadithFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One search entry: the hadith and its texts in the form a query is compared with,
// in UTF-8, where a byte search finds exactly the texts a search by characters would
// and runs several times faster over the whole index.
// Which ASCII bytes a key holds, one bit a byte: a key that lacks one of a needle's
// cannot hold the needle, and is passed without being searched.
using HadithAsciiMask = std::array<quint64, 2>;
HadithAsciiMask hadithAsciiMask(const QByteArray& bytes);

struct HadithIndexed {
    Hadith hadith;
    QByteArray arabicKey;
    QByteArray englishKey;
    HadithAsciiMask arabicAscii{};
    HadithAsciiMask englishAscii{};
};

// What the worker hands back for one file.
struct HadithParsedBook {
    std::vector<HadithIndexed> entries;
    std::map<qint64, HadithChapterTitles> titles;
};

// Parses one collection file's bytes (what the worker runs); throws
// HadithFormatError or JsonDecodeError.
HadithParsedBook parseHadithBook(HadithBook book, const QByteArray& bytes);

class HadithService {
public:
    static constexpr int kSearchLimit = 400;

    HadithService() = default;
    HadithService(const HadithService&) = delete;
    HadithService& operator=(const HadithService&) = delete;

    static HadithService& instance();

    // The flat list of all hadiths (it may be empty); concurrent callers share one
    // load, and a finished load stays until release(). Fails with the error of the
    // read or the parse, and then installs nothing.
    QCoro::Task<QList<Hadith>> load(const ContentRoot& root);
    // Index order (the first collection first, each by number), stopping at `limit`
    // for a text search; a number search finds every hadith of that number.
    QList<Hadith> search(const QString& query, std::optional<HadithBook> book = std::nullopt,
                         int limit = kSearchLimit) const;
    void release();

    bool isLoaded() const { return m_all.has_value(); }
    bool isLoading() const { return m_load.running(); }
    QList<HadithBook> books() const;
    QList<Hadith> collection(HadithBook book) const;
    QList<HadithChapter> chaptersFor(HadithBook book) const;
    std::optional<HadithChapter> chapterAt(HadithBook book, int position) const;
    std::optional<HadithChapter> chapterOf(const Hadith& hadith) const;
    std::optional<int> positionOf(const Hadith& hadith) const;
    std::optional<Hadith> find(HadithBook book, qint64 number) const;
    std::optional<Hadith> byKey(QStringView key) const;
    qint64 lastNumber(HadithBook book) const;

    // The chapter runs of a sorted list of hadiths.
    static QList<HadithChapter> chaptersOf(const QList<Hadith>& hadiths,
                                           const std::map<qint64, HadithChapterTitles>& titles);

private:
    struct Collection {
        QList<Hadith> hadithList;
        QList<HadithChapter> chapterRuns;
        QHash<qint64, int> positions;
    };
    QCoro::Task<QList<Hadith>> read(const ContentRoot& root);
    void install(std::vector<std::pair<HadithBook, HadithParsedBook>> parsed);
    const Collection* collectionOf(HadithBook book) const;

    std::optional<QList<Hadith>> m_all;
    SharedAttempt<QList<Hadith>> m_load;
    std::map<HadithBook, Collection> m_collections;
    // The search keys of all entries in index order, each key followed by a NUL (which
    // no needle holds), so that one substring search runs over all of them at once;
    // `starts` has each entry's first byte and, last, the end.
    struct Corpus {
        QByteArray bytes;
        std::vector<qsizetype> starts;
        std::vector<HadithAsciiMask> ascii;
        // The entry whose key holds the needle first, from entry `from` to `end`; `end`
        // when none. `mask`: hadithAsciiMask(needle).
        int next(const QByteArray& needle, const HadithAsciiMask& mask, int from, int end) const;
    };
    std::shared_ptr<const std::vector<HadithIndexed>> m_index;
    Corpus m_arabic;
    Corpus m_english;
    // Each collection's first entry in the index and the entry after its last.
    std::map<HadithBook, std::pair<int, int>> m_ranges;
};

} // namespace zorva
