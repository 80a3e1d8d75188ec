/*
 * Builds the render blocks of a page from a print's stored lines and words. buildPage first has
 * buildAyahEndMaps find where the ayahs end, then walks the lines in order, turning word ids into
 * segments, spacing them, and finding the surah of a basmalah from the text below it.
 * forActivePrint prepares a renderer with the store and the lookups these steps call. Lines that
 * lack the data they need are left out, so a page can come out shorter or empty.
 */
#include "mushafcore/page_blocks.h"

#include "mushafcore/mushaf_print_manager.h"
#include "mushafcore/quran_getters.h"

#include <QRegularExpression>

namespace mushafcore {

namespace {

constexpr char16_t kNarrowNoBreakSpace = u'\u202F';

// The first code point's UTF-16 length (a surrogate pair counts 2).
qsizetype firstCodePointLength(const QString& text)
{
    if (text.size() >= 2 && text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate())
        return 2;
    return text.isEmpty() ? 0 : 1;
}

bool hasMoreThanOneCodePoint(const QString& text) { return text.size() > firstCodePointLength(text); }

} // namespace

// The highest word number met for an ayah is taken as its end mark, and a walk back from its last
// id finds the word before it. Ids 10, 11 and 12 with word numbers 1, 2 and 3 give the highest
// number 3 and the end word 11. Only words on the given lines count, so this relies on ayahs
// ending there.
AyahEndMaps QpcV4PageRenderer::buildAyahEndMaps(const std::vector<QpcV4AyahInfoLine>& lines) const
{
    AyahEndMaps maps;
    QHash<int, int> endId;
    std::vector<int> order; // keys in insertion order
    for (const QpcV4AyahInfoLine& line : lines) {
        if (line.lineType != QpcV4LineType::ayah || !line.firstWordId || !line.lastWordId)
            continue;
        for (int id = *line.firstWordId; id <= *line.lastWordId; ++id) {
            const auto found = store->words.constFind(id);
            if (found == store->words.constEnd())
                continue;
            const int key = ayahKeyOf(found->surah, found->ayah);
            if (!endId.contains(key))
                order.push_back(key);
            endId.insert(key, id);
            auto max = maps.maxWordIndexByAyahKey.find(key);
            if (max == maps.maxWordIndexByAyahKey.end())
                maps.maxWordIndexByAyahKey.insert(key, found->word);
            else if (found->word > *max)
                *max = found->word;
        }
    }
    for (int key : order) {
        const int maxWord = maps.maxWordIndexByAyahKey.value(key);
        int b = endId.value(key);
        while (b > 0) {
            const auto word = store->words.constFind(b);
            if (word == store->words.constEnd() || ayahKeyOf(word->surah, word->ayah) != key || word->word != maxWord)
                break;
            --b;
        }
        // If the walk runs down to 0, as for an ayah whose only word has id 1, the ayah's last id
        // is used instead.
        maps.endWordIdByAyahKey.insert(key, b > 0 ? b : endId.value(key));
    }
    return maps;
}

// Appends to out and returns true once a word was split, which tells buildPage not to split
// another. made keeps the split to the first word added on the line.
bool QpcV4PageRenderer::buildAyahSegmentsForLine(int first, int last, bool split, const AyahEndMaps& maps,
                                                 std::vector<QpcV4WordSegment>& out) const
{
    int made = 0;
    bool done = false;
    for (int id = first; id <= last; ++id) {
        const auto found = store->words.constFind(id);
        if (found == store->words.constEnd())
            continue;
        const QpcV4Word& word = *found;
        const int key = ayahKeyOf(word.surah, word.ayah);
        const auto max = maps.maxWordIndexByAyahKey.constFind(key);
        const bool endGlyph = max != maps.maxWordIndexByAyahKey.constEnd() && *max == word.word;
        // Without end mark words, the end of an ayah is shown by isAyahEnd on the word before.
        // When they are kept, the mark's own segment carries that flag instead.
        if (endGlyph && !keepEndMarkWords)
            continue;
        const int uq = ayahUqOf ? ayahUqOf(word.surah, word.ayah) : 0;
        if (uq == 0)
            continue;
        QpcV4WordSegment segment{id, uq, word.surah, word.ayah, word.word, word.text, false, QString(), false, false};
        if (endGlyph) {
            segment.isAyahEnd = true;
            segment.isEndMark = true;
            out.push_back(std::move(segment));
            continue;
        }
        segment.isAyahEnd = !keepEndMarkWords && maps.endWordIdByAyahKey.value(key, -1) == id;
        if (word.text.isEmpty())
            continue;
        if (plainTextOf)
            segment.plainText = plainTextOf(word).value_or(QString());
        if (split && made == 0) {
            // A text of the code points A and B becomes A, the narrow space, B. Measuring the head
            // keeps a surrogate pair from being cut in two.
            const qsizetype head = firstCodePointLength(word.text);
            segment.glyphText = word.text.left(head) + QChar(kNarrowNoBreakSpace) + word.text.mid(head);
            made = 2;
            done = true;
        } else {
            segment.hasHizbMark = hizbMarkWordIds.contains(id) && hasMoreThanOneCodePoint(word.text);
            ++made;
        }
        out.push_back(std::move(segment));
    }
    return done;
}

// Shares the missing width among the gaps: a full measure of 20 em, a line of 18 em and 11 words
// give 2 / 10 = 0.2 em, or wordGapEm if that is larger. A hizb mark adds one gap. A single word
// has none and returns before the division.
double QpcV4PageRenderer::wordGapOf(const QpcV4AyahInfoLine& line, const std::vector<QpcV4WordSegment>& segments,
                                    int page) const
{
    const double full = pageLineEm ? pageLineEm(page) : 0.0;
    if (full <= 0)
        return 0.0;
    int gaps = static_cast<int>(segments.size()) - 1;
    for (const QpcV4WordSegment& segment : segments)
        gaps += segment.hasHizbMark ? 1 : 0;
    if (gaps <= 0)
        return 0.0;
    if (line.isCentered || line.lineEm <= 0)
        return wordGapEm;
    return std::max(wordGapEm, (full - line.lineEm) / gaps);
}

// Takes the surah from the first word of the next ayah line. If no such line follows on the page,
// or its word isn't stored, buildPage leaves the basmalah out.
std::optional<int> QpcV4PageRenderer::inferBasmalahSurahNumber(size_t index,
                                                               const std::vector<QpcV4AyahInfoLine>& lines) const
{
    for (size_t i = index + 1; i < lines.size(); ++i) {
        const QpcV4AyahInfoLine& line = lines[i];
        if (line.lineType != QpcV4LineType::ayah || !line.firstWordId)
            continue;
        const auto word = store->words.constFind(*line.firstWordId);
        if (word == store->words.constEnd())
            return std::nullopt;
        return word->surah;
    }
    return std::nullopt;
}

std::vector<QpcV4RenderBlock> QpcV4PageRenderer::buildPage(int page) const
{
    std::vector<QpcV4RenderBlock> blocks;
    if (!store)
        return blocks;
    const auto found = store->lines.constFind(page);
    if (found == store->lines.constEnd() || found->empty())
        return blocks;
    const std::vector<QpcV4AyahInfoLine>& lines = *found;
    const AyahEndMaps maps = buildAyahEndMaps(lines);
    // True until a word of the page has been split, so a line without a usable word passes the
    // split on to the next. Prints that keep end mark words never split.
    bool pending = true;
    blocks.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const QpcV4AyahInfoLine& line = lines[i];
        switch (line.lineType) {
        case QpcV4LineType::ayah: {
            if (!line.firstWordId || !line.lastWordId)
                break;
            std::vector<QpcV4WordSegment> segments;
            const bool done = buildAyahSegmentsForLine(*line.firstWordId, *line.lastWordId,
                                                       pending && !keepEndMarkWords, maps, segments);
            if (!segments.empty()) {
                const double gap = wordGapOf(line, segments, page);
                blocks.emplace_back(QpcV4AyahLineBlock{line.isCentered, std::move(segments), gap});
            }
            if (done)
                pending = false;
            break;
        }
        case QpcV4LineType::basmallah:
            if (const std::optional<int> surah = inferBasmalahSurahNumber(i, lines))
                blocks.emplace_back(QpcV4BasmallahBlock{*surah});
            break;
        case QpcV4LineType::surahName:
            if (line.surahNumber)
                blocks.emplace_back(QpcV4SurahHeaderBlock{*line.surahNumber});
            break;
        }
    }
    return blocks;
}

std::shared_ptr<QpcV4PageRenderer> QpcV4PageRenderer::forActivePrint(std::shared_ptr<const QpcV4AssetsStore> builtIn,
                                                                     std::shared_ptr<const QuranGetters> quran)
{
    auto renderer = std::make_shared<QpcV4PageRenderer>();
    const Mushaf1405& print = Mushaf1405::instance();
    if (print.isActive() && print.store()) {
        renderer->store = print.store();
        renderer->keepEndMarkWords = true;
        // Asks the print at each call, while the gap and the hizb words are taken once here, so
        // the renderer belongs to the print active when it was made.
        renderer->pageLineEm = [](int page) { return Mushaf1405::instance().lineEm(page); };
        renderer->wordGapEm = print.wordGapEm();
        renderer->hizbMarkWordIds = print.hizbMarkWords();
    } else {
        renderer->store = std::move(builtIn);
    }
    auto index = std::make_shared<QHash<int, int>>();
    for (const AyahModel& ayah : quran->allAyahs())
        index->insert(ayahKeyOf(ayah.surahNumber, ayah.numberInSurah), ayah.number);
    // Gives 0 for an unknown ayah, and buildAyahSegmentsForLine then drops its words.
    renderer->ayahUqOf = [index](int surah, int ayah) { return index->value(ayahKeyOf(surah, ayah), 0); };
    auto splitter = std::make_shared<PlainWordSplitter>([quran, index](int surah, int ayah) {
        // The ayah's number serves as a position counted from 1, so number 1 reads element 0.
        // Outside the range the text is empty and no word is found.
        const int uq = index->value(ayahKeyOf(surah, ayah), 0);
        return uq >= 1 && uq <= static_cast<int>(quran->allAyahs().size()) ? quran->allAyahs()[static_cast<size_t>(uq - 1)].ayaTextEmlaey
                                                                           : QString();
    });
    renderer->plainTextOf = [splitter](const QpcV4Word& word) { return splitter->word(word.surah, word.ayah, word.word); };
    return renderer;
}

PlainWordSplitter::PlainWordSplitter(std::function<QString(int, int)> plainTextOfAyah)
    : m_text(std::move(plainTextOfAyah))
{
}

// Splits an ayah on the first request and keeps the list. wordNumber counts from 1: in a text of
// three words 3 gives the last, while 0 and 4 give nothing.
std::optional<QString> PlainWordSplitter::word(int surah, int ayah, int wordNumber)
{
    const int key = ayahKeyOf(surah, ayah);
    auto found = m_cache.find(key);
    if (found == m_cache.end()) {
        // Split on plain spaces only: a no-break space joins what the mushaf prints as
        // one word (يا أيها), so word n stays printed word n.
        static const QRegularExpression spaces(QStringLiteral("[ \\t\\r\\n]+"));
        found = m_cache.insert(key, m_text(surah, ayah).split(spaces, Qt::SkipEmptyParts));
    }
    if (wordNumber < 1 || wordNumber > found->size())
        return std::nullopt;
    return found->at(wordNumber - 1);
}

} // namespace mushafcore
