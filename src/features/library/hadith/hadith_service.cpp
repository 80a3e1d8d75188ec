/*
 * Reads the hadith collections from JSON files, parses them on worker threads and answers lookups
 * and searches over the result. load() hands out the kept list or runs read(), which fetches one
 * file per collection, has parseHadithBook decode it in a worker and passes the lot to install().
 * install() builds the lists, chapter runs, number-to-position maps and two byte corpora that the
 * const methods read, so before a load and after release() these find nothing. Positions are
 * indexes into one collection's list, sorted by number, while search works on indexes into one
 * list joined from the collections. Search keys and queries must be normalised the same way, or
 * matches are lost.
 */
#include "features/library/hadith/hadith_service.h"

#include "base/detail_joiner.h"
#include "content/content_root.h"
#include "l10n/app_localizations.h"
#include "utils/arabic_digits.h"
#include "utils/arabic_text.h"
#include "utils/json.h"

#include <QThreadPool>
#include <QtConcurrent>

#include <QCoroFuture>

#include <algorithm>
#include <cstring>

namespace zorva {

namespace {

// A number under one of the keys the file format names: absent when missing or
// null, cut toward zero when it has a fraction, and a failed file for any other
// type (a number written as text included) or a number no 64-bit integer holds.
std::optional<qint64> hadithFileNumber(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (!it->is_number())
        throw HadithFormatError(std::string("hadith: \"") + key + "\" is not a number");
    if (const std::optional<qint64> number = jsonIntegral<qint64>(*it, JsonWhole::Truncate))
        return number;
    throw HadithFormatError(std::string("hadith: \"") + key + "\" is out of range");
}

// A text under one of the keys the format names, trimmed; empty when missing or null.
QString hadithFileText(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return {};
    if (!it->is_string())
        throw HadithFormatError(std::string("hadith: \"") + key + "\" is not a text");
    return QString::fromStdString(it->get_ref<const std::string&>()).trimmed();
}

// Joins the narrator and the text of the "english" object with a line break, or gives whichever of
// the two is present. A missing or non-object "english" counts as no English text, while a wrong
// type inside the object still throws from hadithFileText and fails the file.
QString hadithEnglishOf(const Json& entry)
{
    const auto it = entry.find("english");
    if (it == entry.end() || !it->is_object())
        return {};
    const QString narrator = hadithFileText(*it, "narrator");
    const QString text = hadithFileText(*it, "text");
    if (narrator.isEmpty())
        return text;
    return text.isEmpty() ? narrator : narrator + u'\n' + text;
}

// An absent book means no restriction, so a search without a chosen collection accepts hadiths
// from all of them.
bool hadithInScope(const Hadith& hadith, const std::optional<HadithBook>& book)
{
    return !book || hadith.book == *book;
}

} // namespace

// --- collections ---

QString HadithBookX::id(HadithBook book)
{
    // The id is both the file name read() asks for and the first part of a key, so changing it
    // loses the file and makes keys built with the old id unreadable.
    return book == HadithBook::velkor ? QStringLiteral("velkor") : QStringLiteral("muslim");
}

QString HadithBookX::name(HadithBook book, bool arabic)
{
    const AppLocalizations& t = AppLocalizations::forLanguage(!arabic);
    return book == HadithBook::velkor ? t.hadithBookVelkor() : t.hadithBookMuslim();
}

// The match is exact, case included: "muslim" is found and "Muslim" is not.
std::optional<HadithBook> HadithBookX::byId(QStringView id)
{
    for (HadithBook book : kHadithBooks) {
        if (id == HadithBookX::id(book))
            return book;
    }
    return std::nullopt;
}

// --- hadiths and chapters ---

QString Hadith::keyOf(HadithBook book, qint64 number)
{
    // parseKey reads this form back, so the two must change together. Number 12 of the collection
    // "muslim" gives "muslim/12".
    return HadithBookX::id(book) + u'/' + QString::number(number);
}

// Gives nothing unless the key is a known id, one slash and a number of at least 1: "muslim/12"
// passes, while "muslim", "muslim/1/2", "muslim/-3" and "muslim/0" are refused. Leading zeros
// pass, so "muslim/012" also means number 12.
std::optional<std::pair<HadithBook, qint64>> Hadith::parseKey(QStringView key)
{
    const QList<QStringView> parts = key.split(u'/');
    if (parts.size() != 2)
        return std::nullopt;
    const std::optional<HadithBook> book = HadithBookX::byId(parts[0]);
    // Plain decimal digits only: no sign, no spaces, no other digits.
    const bool plain = !parts[1].isEmpty() &&
                       std::all_of(parts[1].begin(), parts[1].end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    // Stays false when the part is not plain digits, and toLongLong leaves it false when the
    // digits overflow 64 bits, so the one test below covers both.
    bool ok = false;
    const qint64 number = plain ? parts[1].toLongLong(&ok) : 0;
    if (!book || !ok || number < 1)
        return std::nullopt;
    return std::pair{*book, number};
}

QString Hadith::reference(bool arabic) const
{
    return HadithBookX::name(book, arabic) + (arabic ? detailJoiner(true) : QStringLiteral(" \u2022 ")) + arabicDigits(idInBook, arabic);
}

// Falls back to the other language when the asked one is empty. Nothing comes back when both are,
// so a caller can tell an untitled chapter from a titled one without testing for empty text.
std::optional<QString> HadithChapter::title(bool arabicFirst) const
{
    const QString& asked = arabicFirst ? arabic : english;
    const QString& other = arabicFirst ? english : arabic;
    if (!asked.isEmpty())
        return asked;
    if (!other.isEmpty())
        return other;
    return std::nullopt;
}

// Has the same shape as a hadith's key: "muslim/5" may be chapter 5 or hadith 5. Nothing in the
// text tells them apart, so the two kinds must not share one set of keys.
QString HadithChapter::key() const
{
    return HadithBookX::id(book) + u'/' + QString::number(id);
}

// --- the worker's parse ---

namespace {

// Turns list elements into entries in file order, leaving the search keys empty for
// parseHadithBook to fill. It runs either once on the whole list or on several threads, one chunk
// each, so it must not touch shared state.
std::vector<HadithIndexed> hadithEntriesOf(HadithBook book, const Json& list)
{
    std::vector<HadithIndexed> entries;
    entries.reserve(list.size());
    for (const Json& entry : list) {
        if (!entry.is_object())
            continue;
        // Every typed key is read before the entry may be skipped, so a wrong type fails the file wherever it is.
        const std::optional<qint64> number = hadithFileNumber(entry, "idInBook");
        QString arabic = hadithFileText(entry, "arabic");
        QString english = hadithEnglishOf(entry);
        const std::optional<qint64> chapter = hadithFileNumber(entry, "chapterId");
        // One language is enough to keep an entry. Without a number it could not be sorted or
        // looked up, and without any text there is nothing to show.
        if (!number || (arabic.isEmpty() && english.isEmpty()))
            continue;
        HadithIndexed indexed;
        indexed.hadith = Hadith{book, *number, std::move(arabic), std::move(english), chapter};
        entries.push_back(std::move(indexed));
    }
    return entries;
}

// A file cut for decoding on several threads: the document with an empty list in
// place of its "hadiths", and that list's elements as JSON arrays of a few thousand.
struct HadithSplitFile {
    // Still holds the "chapters" and the other keys, so decoding it checks the rest of the file
    // and supplies the titles.
    QByteArray skeleton;
    // In file order, which the later joining of the results relies on.
    QList<QByteArray> chunks;
};

// The end of the string that opens at `open` (its closing quote), or -1.
qsizetype hadithStringEnd(const char* data, qsizetype size, qsizetype open)
{
    qsizetype from = open + 1;
    while (from < size) {
        const void* quote = std::memchr(data + from, '"', size_t(size - from));
        if (!quote)
            return -1;
        const qsizetype at = static_cast<const char*>(quote) - data;
        // Counts the backslashes directly before the quote. An odd count means the quote is
        // escaped and the string goes on; an even count means the backslashes escape each other.
        // In "a\"b" the middle quote has one, so the search moves on to the last; in "a\\" the
        // final quote has two and closes the string.
        qsizetype slashes = 0;
        while (at - 1 - slashes > open && data[at - 1 - slashes] == '\\')
            ++slashes;
        if (slashes % 2 == 0)
            return at;
        from = at + 1;
    }
    return -1;
}

// The four characters JSON allows between tokens, tested directly so that the locale has no say as
// it would with isspace.
bool hadithSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// Nothing when the file is not a plain object with one "hadiths" array: it is then
// decoded whole, which gives the same result or error, only on one thread.
std::optional<HadithSplitFile> hadithSplit(const QByteArray& bytes, int wanted)
{
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size && hadithSpace(data[i]))
        ++i;
    if (i >= size || data[i] != '{')
        return std::nullopt;
    // Depth 1 is inside the outer object and depth 2 inside one of its values, so the elements of
    // the list are separated by the commas seen at depth 2 between open and close.
    int depth = 0;
    qsizetype open = -1;
    qsizetype close = -1;
    std::vector<qsizetype> commas;
    static const QByteArray kKey = QByteArrayLiteral("\"hadiths\"");
    for (; i < size; ++i) {
        const char c = data[i];
        if (c == '"') {
            const qsizetype end = hadithStringEnd(data, size, i);
            if (end < 0)
                return std::nullopt;
            // Only a key of the outer object counts. The same text deeper down is ignored, and so
            // is a value such as {"name": "hadiths"}, because no colon follows it.
            if (depth == 1 && end - i + 1 == kKey.size() && std::memcmp(data + i, kKey.constData(), size_t(kKey.size())) == 0) {
                qsizetype next = end + 1;
                while (next < size && hadithSpace(data[next]))
                    ++next;
                if (next < size && data[next] == ':') {
                    ++next;
                    while (next < size && hadithSpace(data[next]))
                        ++next;
                    // A second "hadiths" key, or one whose value is not an array, is left to the
                    // whole decode.
                    if (open >= 0 || next >= size || data[next] != '[')
                        return std::nullopt;
                    open = next;
                }
            }
            // Jumps over the string, so brackets and commas inside a text are not taken for
            // structure.
            i = end;
        } else if (c == '{' || c == '[') {
            // A chunk's elements sit one level less deep than in the full document, so a file near
            // the limit could pass in pieces and fail whole. Giving up here lets the whole decode
            // decide.
            if (++depth >= kMaxJsonDepth)
                return std::nullopt;
        } else if (c == '}' || c == ']') {
            // The depth is tested before it is lowered, so this is the bracket that ends the list
            // itself and not an array inside an element.
            if (depth == 2 && open >= 0 && close < 0 && c == ']')
                close = i;
            --depth;
        } else if (c == ',' && depth == 2 && open >= 0 && close < 0) {
            commas.push_back(i);
        }
    }
    if (open < 0 || close < 0)
        return std::nullopt;
    HadithSplitFile split;
    split.skeleton = bytes.left(open) + QByteArrayLiteral("[]") + bytes.mid(close + 1);
    // The smallest size of a piece in bytes, not a count of entries. With 8,000,000 bytes and 8
    // threads wanted, a cut falls on the first comma at least 1,000,000 bytes after the piece
    // began. Both lower bounds of 1 guard the division and very short lists.
    const qsizetype step = std::max<qsizetype>(1, (close - open) / std::max(1, wanted));
    qsizetype start = open + 1;
    // The closing bracket serves as the final cut, so what follows the last used comma becomes a
    // piece whatever its size.
    commas.push_back(close);
    for (const qsizetype cut : commas) {
        if (cut != close && cut - start < step)
            continue;
        const QByteArray piece = bytes.mid(start, cut - start);
        const bool blank = std::all_of(piece.begin(), piece.end(), hadithSpace);
        // An empty element ("[1,,2]", "[1,]") is no JSON; an empty list is.
        if (blank && !(cut == close && start == open + 1))
            throw JsonDecodeError("hadith: an empty element in the hadiths list");
        if (!blank)
            split.chunks.append(QByteArrayLiteral("[") + piece + QByteArrayLiteral("]"));
        // Steps over the comma, which belongs to neither piece.
        start = cut + 1;
    }
    return split;
}

// Carries a chunk's failure back as a value, so the thread that joins the results can rethrow the
// original exception instead of what QtConcurrent would make of it.
struct HadithChunkResult {
    std::vector<HadithIndexed> entries;
    std::exception_ptr error;
};

} // namespace

// Throws for a file that is no valid JSON or breaks the format; entries that are merely unusable
// are skipped. The entries come back in ascending order of number with their search keys filled,
// and install() depends on both.
HadithParsedBook parseHadithBook(HadithBook book, const QByteArray& bytes)
{
    // A large file is decoded on the pool's threads, a few thousand entries each.
    constexpr qsizetype kSplitFrom = 1 << 20;
    const std::optional<HadithSplitFile> split =
        bytes.size() >= kSplitFrom ? hadithSplit(bytes, QThreadPool::globalInstance()->maxThreadCount())
                                   : std::nullopt;
    // When the file was split, this decodes the skeleton, whose list is empty; the entries then
    // come from the chunks and not from this document.
    const Json document = parseJson(split ? split->skeleton : bytes);
    if (!document.is_object())
        throw HadithFormatError("hadith: not a book object");
    const auto list = document.find("hadiths");
    if (list == document.end() || !list->is_array())
        throw HadithFormatError("hadith: no hadiths list");

    HadithParsedBook parsed;
    if (split) {
        // The results come back in the order of the chunks, whichever thread finishes first.
        const QList<HadithChunkResult> results =
            QtConcurrent::blockingMapped(split->chunks, [book](const QByteArray& chunk) {
                HadithChunkResult result;
                try {
                    result.entries = hadithEntriesOf(book, parseJson(chunk));
                } catch (...) {
                    result.error = std::current_exception();
                }
                return result;
            });
        // The errors are looked at before anything is joined, and the first one in file order is
        // the one thrown.
        for (const HadithChunkResult& result : results) {
            if (result.error)
                std::rethrow_exception(result.error);
        }
        for (const HadithChunkResult& result : results)
            parsed.entries.insert(parsed.entries.end(), std::make_move_iterator(result.entries.begin()),
                                  std::make_move_iterator(result.entries.end()));
    } else {
        parsed.entries = hadithEntriesOf(book, *list);
    }
    // The chapter runs and lastNumber rely on this order. Being stable, the sort keeps entries
    // with equal numbers in file order, so the outcome does not depend on how the file was cut.
    std::stable_sort(parsed.entries.begin(), parsed.entries.end(), [](const HadithIndexed& a, const HadithIndexed& b) {
        return a.hadith.idInBook < b.hadith.idInBook;
    });

    // Titles are optional: without a "chapters" array the book still loads, and its chapters have
    // empty titles.
    if (const auto chapters = document.find("chapters"); chapters != document.end() && chapters->is_array()) {
        for (const Json& entry : *chapters) {
            if (!entry.is_object())
                continue;
            const std::optional<qint64> id = hadithFileNumber(entry, "id");
            HadithChapterTitles titles{hadithFileText(entry, "arabic"), hadithFileText(entry, "english")};
            // A chapter without an id is dropped after its texts were checked. When an id occurs
            // twice, the later titles replace the earlier ones.
            if (id)
                parsed.titles[*id] = std::move(titles);
        }
    }

    // The search forms are made here, once per load and off the interface's thread,
    // the entries shared among the pool's threads: each one's forms depend on it alone.
    QtConcurrent::blockingMap(parsed.entries, [](HadithIndexed& indexed) {
        // search() passes the query through the same calls as these two lines. A change here
        // without one there makes texts unfindable.
        indexed.arabicKey = ArabicText::normalizeForSearch(indexed.hadith.arabic).toUtf8();
        indexed.englishKey = indexed.hadith.english.toLower().toUtf8();
        indexed.arabicAscii = hadithAsciiMask(indexed.arabicKey);
        indexed.englishAscii = hadithAsciiMask(indexed.englishKey);
    });
    return parsed;
}

// --- the service ---

HadithService& HadithService::instance()
{
    static HadithService service;
    return service;
}

QCoro::Task<QList<Hadith>> HadithService::load(const ContentRoot& root)
{
    // A copy each time: a task's return moves from a member it is handed, and would
    // leave the kept texts empty for the next caller.
    if (m_all)
        co_return QList<Hadith>(*m_all);
    // The pointer is used again after the coroutine suspends, so the root passed to load() must
    // live until the load has finished.
    const ContentRoot* source = &root;
    QCoro::Task<QList<Hadith>> loading = m_load.run([this, source] { return read(*source); });
    co_return co_await std::move(loading);
}

// Nothing is installed until the files have all been read and parsed, so a failure in the second
// file leaves the service as it was, without the first one's hadiths.
QCoro::Task<QList<Hadith>> HadithService::read(const ContentRoot& root)
{
    struct Outcome {
        std::optional<HadithParsedBook> book;
        std::exception_ptr error;
    };
    std::vector<std::pair<HadithBook, HadithParsedBook>> parsed;
    // One file after the other, each in a worker of its own that gets a copy of the bytes.
    for (HadithBook book : kHadithBooks) {
        const std::optional<QByteArray> bytes =
            co_await root.read(QStringLiteral("hadith/") + HadithBookX::id(book) + QStringLiteral(".json"));
        // A collection whose file is missing is left out and the others still load.
        if (!bytes)
            continue;
        // The lambda owns its bytes and returns any exception in the Outcome, to be rethrown after
        // the wait with its type intact.
        const auto parse = [book, data = *bytes] {
            Outcome result;
            try {
                result.book = parseHadithBook(book, data);
            } catch (...) {
                result.error = std::current_exception();
            }
            return result;
        };
        QFuture<Outcome> parsing = QtConcurrent::run(parse);
        Outcome outcome = co_await parsing;
        if (outcome.error)
            std::rethrow_exception(outcome.error);
        parsed.emplace_back(book, std::move(*outcome.book));
    }
    install(std::move(parsed));
    // install() has just set m_all and nothing suspends in between, so release() cannot run first
    // on this thread. With no files found it holds an empty list, which load() then hands out
    // without reading again until release().
    co_return QList<Hadith>(*m_all);
}

// Builds everything in locals and replaces the members at the end, so the old data stays whole
// while the new is being made.
void HadithService::install(std::vector<std::pair<HadithBook, HadithParsedBook>> parsed)
{
    std::map<HadithBook, Collection> collections;
    std::map<HadithBook, std::pair<int, int>> ranges;
    auto index = std::make_shared<std::vector<HadithIndexed>>();
    QList<Hadith> all;
    for (auto& [book, result] : parsed) {
        // A file without one usable hadith leaves its collection out, as a missing one does.
        if (result.entries.empty())
            continue;
        Collection collection;
        collection.hadithList.reserve(qsizetype(result.entries.size()));
        // The hadiths are copied here, before the entries are moved into the index further down;
        // swapping the two steps would fill the list with emptied texts.
        for (const HadithIndexed& entry : result.entries)
            collection.hadithList.append(entry.hadith);
        collection.chapterRuns = chaptersOf(collection.hadithList, result.titles);
        for (int i = 0; i < collection.hadithList.size(); ++i)
            collection.positions.insert(collection.hadithList[i].idInBook, i);
        all.append(collection.hadithList);
        index->insert(index->end(), std::make_move_iterator(result.entries.begin()),
                      std::make_move_iterator(result.entries.end()));
        // A half-open range in the joined index. Moving the elements out leaves the vector's size
        // unchanged, so it can still be subtracted: books of 3 and 2 entries get {0, 3} and {3,
        // 5}.
        ranges[book] = {int(index->size() - result.entries.size()), int(index->size())};
        collections.emplace(book, std::move(collection));
    }
    Corpus arabic;
    Corpus english;
    // Sizes both corpora beforehand, one extra byte per key for its closing NUL, so the appends
    // below need not reallocate.
    for (Corpus* corpus : {&arabic, &english}) {
        qsizetype total = 0;
        for (const HadithIndexed& entry : *index)
            total += (corpus == &arabic ? entry.arabicKey : entry.englishKey).size() + 1;
        corpus->bytes.reserve(total);
        corpus->starts.reserve(index->size() + 1);
        corpus->ascii.reserve(index->size());
    }
    // Entry i of the index, of starts and of ascii must describe the same hadith, so the three are
    // filled in step. Keys "ab" and "c" give the bytes ab, NUL, c, NUL and the starts 0 and 3.
    for (HadithIndexed& entry : *index) {
        arabic.starts.push_back(arabic.bytes.size());
        arabic.bytes.append(entry.arabicKey).append('\0');
        arabic.ascii.push_back(entry.arabicAscii);
        english.starts.push_back(english.bytes.size());
        english.bytes.append(entry.englishKey).append('\0');
        english.ascii.push_back(entry.englishAscii);
        // The corpus holds them now; the entries need not keep a second copy.
        entry.arabicKey.clear();
        entry.englishKey.clear();
    }
    // One more start marks the end of the last key, so starts[i + 1] is valid for the last entry
    // too; in the example above it is 5.
    arabic.starts.push_back(arabic.bytes.size());
    english.starts.push_back(english.bytes.size());
    m_collections = std::move(collections);
    m_index = std::move(index);
    m_arabic = std::move(arabic);
    m_english = std::move(english);
    m_ranges = std::move(ranges);
    m_all = std::move(all);
}

// Lists handed out earlier are copies and stay usable. The next load() finds no kept list and
// reads the files again.
void HadithService::release()
{
    m_all.reset();
    m_collections.clear();
    m_index.reset();
    m_arabic = {};
    m_english = {};
    m_ranges.clear();
}

// Digits alone look up a number, anything else is searched as text in both languages. Hits come in
// index order: collection by collection, then by number.
QList<Hadith> HadithService::search(const QString& query, std::optional<HadithBook> book, int limit) const
{
    QList<Hadith> hits;
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty() || !m_index)
        return hits;
    // Makes a number typed in Arabic digits equal to the Latin one, so either way of writing 42
    // finds number 42.
    const QString digits = ArabicText::toLatinDigits(trimmed);
    const bool digitsOnly =
        !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (digitsOnly) {
        bool ok = false;
        const qint64 number = digits.toLongLong(&ok);
        // A number too large for 64 bits matches no hadith and is not searched as text.
        if (!ok)
            return hits;
        // The same number can occur in several collections, so the whole index is scanned, and
        // limit does not apply to these hits.
        for (const HadithIndexed& entry : *m_index) {
            if (entry.hadith.idInBook == number && hadithInScope(entry.hadith, book))
                hits.append(entry.hadith);
        }
        return hits;
    }
    const QByteArray arabicNeedle = ArabicText::normalizeForSearch(trimmed).toUtf8();
    const QByteArray englishNeedle = trimmed.toLower().toUtf8();
    int from = 0;
    int end = int(m_index->size());
    if (book) {
        const auto range = m_ranges.find(*book);
        if (range == m_ranges.end())
            return hits;
        std::tie(from, end) = range->second;
    }
    const HadithAsciiMask arabicMask = hadithAsciiMask(arabicNeedle);
    const HadithAsciiMask englishMask = hadithAsciiMask(englishNeedle);
    // The next entry each key finds, merged in index order.
    int arabicAt = arabicNeedle.isEmpty() ? end : m_arabic.next(arabicNeedle, arabicMask, from, end);
    int englishAt = m_english.next(englishNeedle, englishMask, from, end);
    while (hits.size() < limit) {
        // Takes the nearer of the two finds. With Arabic at 4 and English at 2, entry 2 is added
        // and only English moves on; with both at 4, the entry is added once and both move on, so
        // no hadith appears twice.
        const int at = std::min(arabicAt, englishAt);
        if (at >= end)
            break;
        hits.append((*m_index)[size_t(at)].hadith);
        if (arabicAt == at)
            arabicAt = m_arabic.next(arabicNeedle, arabicMask, at + 1, end);
        if (englishAt == at)
            englishAt = m_english.next(englishNeedle, englishMask, at + 1, end);
    }
    return hits;
}

// Sets one bit for each ASCII byte that occurs, in two 64-bit words: "a" is 97, so it sets bit 33
// of word 1. Bytes of 128 and above, such as those of Arabic letters in UTF-8, leave no bit.
HadithAsciiMask hadithAsciiMask(const QByteArray& bytes)
{
    HadithAsciiMask mask{};
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 128)
            mask[byte >> 6] |= quint64(1) << (byte & 63);
    }
    return mask;
}

// Gives the index of the first entry in [from, end) whose key contains the needle, or end when
// there is none; search() relies on end meaning "no more".
int HadithService::Corpus::next(const QByteArray& needle, const HadithAsciiMask& mask, int from, int end) const
{
    // A NUL would reach across two keys.
    if (from >= end || needle.contains('\0'))
        return end;
    // A key lacking one of the needle's ASCII bytes cannot contain it and is skipped without a
    // search. Passing proves nothing, since order and other bytes are not looked at; a needle
    // without ASCII has an empty mask, which every key passes.
    const auto holds = [&mask](const HadithAsciiMask& key) {
        return (key[0] & mask[0]) == mask[0] && (key[1] & mask[1]) == mask[1];
    };
    int at = from;
    while (at < end) {
        // A run of keys that hold every ASCII byte of the needle, searched as one
        // (the NUL between two keys keeps a match inside one).
        while (at < end && !holds(ascii[size_t(at)]))
            ++at;
        if (at >= end)
            break;
        // A few dozen at a time: a word in every entry is found in the first.
        constexpr int kLongestRun = 32;
        int runEnd = at + 1;
        while (runEnd < end && runEnd - at < kLongestRun && holds(ascii[size_t(runEnd)]))
            ++runEnd;
        const qsizetype begin = starts[size_t(at)];
        const qsizetype stop = starts[size_t(runEnd)];
        const void* found =
            memmem(bytes.constData() + begin, size_t(stop - begin), needle.constData(), size_t(needle.size()));
        if (found) {
            const qsizetype offset = static_cast<const char*>(found) - bytes.constData();
            // The entry whose bytes hold the offset: the last start at or before it.
            const auto after = std::upper_bound(starts.begin() + at, starts.begin() + runEnd, offset);
            return int(after - starts.begin()) - 1;
        }
        at = runEnd;
    }
    return end;
}

// The pointer leads into m_collections and is good only until the next install() or release().
// Null means the collection is not loaded.
const HadithService::Collection* HadithService::collectionOf(HadithBook book) const
{
    const auto it = m_collections.find(book);
    return it == m_collections.end() ? nullptr : &it->second;
}

// Follows the order of kHadithBooks and leaves out collections whose file was missing or had no
// usable hadith.
QList<HadithBook> HadithService::books() const
{
    QList<HadithBook> loaded;
    for (HadithBook book : kHadithBooks) {
        if (collectionOf(book))
            loaded.append(book);
    }
    return loaded;
}

QList<Hadith> HadithService::collection(HadithBook book) const
{
    const Collection* found = collectionOf(book);
    return found ? found->hadithList : QList<Hadith>();
}

QList<HadithChapter> HadithService::chaptersFor(HadithBook book) const
{
    const Collection* found = collectionOf(book);
    return found ? found->chapterRuns : QList<HadithChapter>();
}

// Takes a position in the collection's list, not a hadith number. The binary search works because
// chaptersOf makes runs with ascending starts that do not overlap. There may be gaps: with runs
// covering 0 to 2 and 5 to 8, position 4 falls in neither and gives nothing.
std::optional<HadithChapter> HadithService::chapterAt(HadithBook book, int position) const
{
    const Collection* found = collectionOf(book);
    if (!found)
        return std::nullopt;
    const QList<HadithChapter>& runs = found->chapterRuns;
    int low = 0;
    int high = int(runs.size()) - 1;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        const HadithChapter& run = runs[middle];
        if (position < run.start)
            high = middle - 1;
        else if (position < run.start + run.count)
            return run;
        else
            low = middle + 1;
    }
    return std::nullopt;
}

// Goes by position rather than by the hadith's chapterId, because one chapter id can have several
// runs and the position tells which of them is meant.
std::optional<HadithChapter> HadithService::chapterOf(const Hadith& hadith) const
{
    const std::optional<int> position = positionOf(hadith);
    return position ? chapterAt(hadith.book, *position) : std::nullopt;
}

std::optional<int> HadithService::positionOf(const Hadith& hadith) const
{
    const Collection* found = collectionOf(hadith.book);
    if (!found)
        return std::nullopt;
    const auto it = found->positions.constFind(hadith.idInBook);
    return it == found->positions.constEnd() ? std::nullopt : std::optional<int>(*it);
}

std::optional<Hadith> HadithService::find(HadithBook book, qint64 number) const
{
    const Collection* found = collectionOf(book);
    if (!found)
        return std::nullopt;
    const auto it = found->positions.constFind(number);
    return it == found->positions.constEnd() ? std::nullopt : std::optional<Hadith>(found->hadithList[*it]);
}

// A malformed key and a well-formed key for a number that is not loaded both give nothing.
std::optional<Hadith> HadithService::byKey(QStringView key) const
{
    const auto parsed = Hadith::parseKey(key);
    return parsed ? find(parsed->first, parsed->second) : std::nullopt;
}

// The list is sorted by number, so its last element has the highest one. That is not the count of
// hadiths, as numbers may be missing. 0 means the collection is not loaded.
qint64 HadithService::lastNumber(HadithBook book) const
{
    const Collection* found = collectionOf(book);
    return found && !found->hadithList.isEmpty() ? found->hadithList.last().idInBook : 0;
}

// Groups neighbours with the same chapter id into runs. Ids 1, 1, none, 2 give a run at 0 with 2
// hadiths and a run at 3 with 1. An id that comes back after another chapter starts a second run
// with the same id and titles.
QList<HadithChapter> HadithService::chaptersOf(const QList<Hadith>& hadiths,
                                               const std::map<qint64, HadithChapterTitles>& titles)
{
    QList<HadithChapter> runs;
    int i = 0;
    while (i < hadiths.size()) {
        const std::optional<qint64> chapterId = hadiths[i].chapterId;
        int end = i + 1;
        while (end < hadiths.size() && hadiths[end].chapterId == chapterId)
            ++end;
        // Neighbours without a chapter are grouped too, as two absent ids compare equal, but they
        // make no run and so leave the gap chapterAt allows for.
        if (chapterId) {
            HadithChapter run;
            run.book = hadiths[i].book;
            run.id = *chapterId;
            if (const auto named = titles.find(*chapterId); named != titles.end()) {
                run.arabic = named->second.arabic;
                run.english = named->second.english;
            }
            run.start = i;
            run.count = end - i;
            run.fromNumber = hadiths[i].idInBook;
            run.toNumber = hadiths[i].idInBook;
            // Takes the lowest and highest number by looking at the whole run, so the range is
            // right whatever the order of the list passed in.
            for (int k = i; k < end; ++k) {
                run.fromNumber = std::min(run.fromNumber, hadiths[k].idInBook);
                run.toNumber = std::max(run.toNumber, hadiths[k].idInBook);
            }
            runs.append(std::move(run));
        }
        i = end;
    }
    return runs;
}

} // namespace zorva
