/*
 * Finds, for each verse, the others that are easily confused with it, and marks the words in which
 * two verses differ. Both jobs rest on the same normalisation, which reduces a word to bare
 * letters, so vowel signs and spelling variants of a letter do not count as differences. The build
 * turns words into integers, groups verses by their opening, searches for near-identical ones, and
 * then merges both results behind the curated pairs. The finished table is only read through its
 * lookups, which return copies.
 */
#include "features/mutashabihat/mutashabihat_index.h"

#include "utils/json.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <tuple>

namespace zorva {

namespace mutashabih_detail {

constexpr int kOpeningLength = 3;
// A group outside these two bounds is dropped whole, not cut down to size.
constexpr int kFamilyMin = 2;
constexpr int kFamilyMax = 12;
// Five is the shortest length at which need() lets one word differ: need(4) is 4, need(5) is 4.
constexpr int kNearMinimum = 5;
// Measured in verses that contain the word, not in occurrences.
constexpr int kRareWord = 50;
constexpr int kCommonRun = 3;
constexpr int kLastSurah = 114;

// Every kept code point lies in the Basic Multilingual Plane, so walking UTF-16
// units is the same as walking code points: a surrogate is never kept.
QChar normalizedUnit(char16_t c)
{
    if (c >= 0x064B && c <= 0x0652)
        return {};
    // The bare hamza (0x0621) and the tatweel (0x0640) lie inside the range kept at the end, so
    // they have to be dropped before it is reached.
    if (c == 0x0621 || c == 0x0640 || (c >= 0x0653 && c <= 0x065F) || c == 0x0670 || (c >= 0x06D6 && c <= 0x06ED))
        return {};
    // The alef forms fold to plain alef. 0x0671 lies outside the kept range and would be lost
    // without this case.
    if (c == 0x0622 || c == 0x0623 || c == 0x0625 || c == 0x0671)
        return QChar(0x0627);
    if (c == 0x0624)
        return QChar(0x0648);
    if (c == 0x0626 || c == 0x0649)
        return QChar(0x064A);
    if (c == 0x0629)
        return QChar(0x0647);
    if (c >= 0x0621 && c <= 0x064A)
        return QChar(c);
    // A null QChar tells the caller to drop the unit; digits, Latin letters and punctuation end
    // here.
    return {};
}

// Pieces between runs of whitespace; leading or trailing whitespace gives empty pieces.
QStringList splitAtSpaces(const QString& text)
{
    QStringList pieces;
    qsizetype start = 0;
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        if (text.at(i).isSpace()) {
            // For " ab c" the first piece is empty, since the text starts with a space; then
            // follow "ab" and "c".
            pieces.append(text.mid(start, i - start));
            while (i < size && text.at(i).isSpace())
                ++i;
            start = i;
        } else {
            ++i;
        }
    }
    // Appended even when nothing is left, so an empty text gives one empty piece, never an empty
    // list.
    pieces.append(text.mid(start));
    return pieces;
}

// 80 percent of n, rounded up in integers: 5 gives 499 / 100 = 4, 6 gives 579 / 100 = 5, 12 gives
// 1059 / 100 = 10.
int need(int n)
{
    return (n * 80 + 99) / 100;
}

// Walks both lists in step, so each must be sorted ascending. It stops as soon as `share` common
// entries are found and never learns the full overlap.
bool overlapAtLeast(const std::vector<int>& x, const std::vector<int>& y, int share)
{
    if (int(x.size()) < share || int(y.size()) < share)
        return false;
    int count = 0;
    size_t i = 0;
    size_t j = 0;
    while (i < x.size() && j < y.size()) {
        if (x[i] == y[j]) {
            if (++count >= share)
                return true;
            ++i;
            ++j;
        } else if (x[i] < y[j]) {
            ++i;
        } else {
            ++j;
        }
    }
    return false;
}

// Length of the longest stretch of adjacent tokens found in both lists: {1, 2, 3} and {9, 2, 3}
// give 2. A cell extends the run that ended one token earlier in both lists, so one previous row
// is enough.
int longestCommonRun(const std::vector<int>& a, const std::vector<int>& b)
{
    if (a.empty() || b.empty())
        return 0;
    std::vector<int> previous(b.size() + 1, 0);
    std::vector<int> row(b.size() + 1, 0);
    int longest = 0;
    for (int token : a) {
        // After the swap this row holds older values, and only matching cells are written below,
        // so stale runs would survive without the reset.
        std::fill(row.begin(), row.end(), 0);
        for (size_t j = 1; j <= b.size(); ++j) {
            if (b[j - 1] == token) {
                row[j] = previous[j - 1] + 1;
                longest = std::max(longest, row[j]);
            }
        }
        std::swap(previous, row);
    }
    return longest;
}

// Gives each surah a block of 2^31 keys. Even an ayah saturated to INT_MAX stays below the next
// block: surah 1 ends at 2^32 - 1 and surah 2 starts at 2^32.
qint64 verseKey(int surah, qint64 ayah)
{
    return qint64(surah) * (qint64(INT_MAX) + 1) + ayah;
}

} // namespace mutashabih_detail

using namespace mutashabih_detail;

QString normalizeMutashabihWord(const QString& word)
{
    QString normal;
    normal.reserve(word.size());
    for (QChar c : word) {
        const QChar kept = normalizedUnit(c.unicode());
        if (!kept.isNull())
            normal.append(kept);
    }
    return normal;
}

// Drops pieces that normalise to nothing, such as a lone pause sign or a number, so token
// positions can differ from written positions.
QStringList tokenizeMutashabih(const QString& text)
{
    QStringList tokens;
    for (const QString& piece : splitAtSpaces(text)) {
        QString normal = normalizeMutashabihWord(piece);
        if (!normal.isEmpty())
            tokens.append(std::move(normal));
    }
    return tokens;
}

// Marks the words of `text` that fall outside a longest common subsequence with `other`.
// Comparison uses normalised words, while the result holds one entry per written word in its
// original spelling.
std::vector<ComparisonWord> diffWords(const QString& text, const QString& other)
{
    // Without trimming, the empty pieces at the edges would come back as words.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QStringList written = splitAtSpaces(trimmed);
    std::vector<QString> normals;
    std::vector<int> contentPositions; // index into `written` of each content position
    normals.reserve(size_t(written.size()));
    for (qsizetype i = 0; i < written.size(); ++i) {
        normals.push_back(normalizeMutashabihWord(written[i]));
        if (!normals.back().isEmpty())
            contentPositions.push_back(int(i));
    }
    const QStringList theirs = tokenizeMutashabih(other);
    const size_t n = contentPositions.size();
    const size_t m = size_t(theirs.size());
    auto word = [&](size_t j) -> const QString& { return normals[size_t(contentPositions[j])]; };

    // table[j][k] is the most words that can still be matched from our word j and their word k
    // onwards. The extra zero row and column stand for a finished side, so the table is filled
    // from the end.
    std::vector<std::vector<int>> table(n + 1, std::vector<int>(m + 1, 0));
    for (size_t j = n; j-- > 0;) {
        for (size_t k = m; k-- > 0;) {
            if (word(j) == theirs[qsizetype(k)])
                table[j][k] = table[j + 1][k + 1] + 1;
            else
                table[j][k] = std::max(table[j + 1][k], table[j][k + 1]);
        }
    }
    std::vector<bool> matched(n, false);
    size_t j = 0;
    size_t k = 0;
    while (j < n && k < m) {
        if (word(j) == theirs[qsizetype(k)]) {
            matched[j] = true;
            ++j;
            // Skips their word only if that keeps strictly more matches. On a tie our word is
            // skipped and stays marked: "ktb qlm" against "qlm ktb" marks "ktb".
            ++k;
        } else if (table[j + 1][k] < table[j][k + 1]) {
            ++k;
        } else {
            ++j;
        }
    }

    std::vector<ComparisonWord> words;
    words.reserve(size_t(written.size()));
    size_t position = 0;
    for (qsizetype i = 0; i < written.size(); ++i) {
        bool differs = false;
        // A written word without letters has no slot in `matched`; it is never marked and must not
        // advance `position`.
        if (!normals[size_t(i)].isEmpty()) {
            differs = !matched[position];
            ++position;
        }
        words.push_back({differs, written[i]});
    }
    return words;
}

// The build looks curated entries up by this exact text, so a key such as "01:1" is never found.
QString mutashabihKey(int surah, int ayah)
{
    return QString::number(surah) + u':' + QString::number(ayah);
}

// Skips invalid entries one by one and keeps the rest; only text that does not parse fails as a
// whole.
MutashabihatLinks::Curated MutashabihatLinks::parseCurated(const QString& json)
{
    const Json document = parseJson(json.toUtf8());
    Curated curated;
    if (!document.is_object())
        return curated;
    for (const auto& [key, value] : document.items()) {
        if (!value.is_array())
            continue;
        std::vector<AyahRef> pairs;
        for (const Json& pair : value) {
            // Elements after the second are ignored.
            if (!pair.is_array() || pair.size() < 2)
                continue;
            // Fractions are cut off before the range test, so 2.9 becomes 2 and -1.5 becomes -1,
            // which is then rejected.
            const std::optional<int> surah = jsonIntegral<int>(pair[0], JsonWhole::Truncate);
            // No upper bound here: an ayah past its surah's end finds no verse at assembly.
            const std::optional<int> ayah = jsonSaturated<int>(pair[1], JsonWhole::Truncate);
            if (!surah || !ayah || *surah < 1 || *surah > kLastSurah || *ayah < 1)
                continue;
            pairs.push_back({*surah, *ayah});
        }
        // A key without a valid pair is left out, so an empty result means that the file gave no
        // pairs at all.
        if (!pairs.empty())
            curated.insert(QString::fromStdString(key), std::move(pairs));
    }
    return curated;
}

// Works on indexes into `verses` throughout and turns them back into references only at assembly.
// The stages depend on their order: word ids and frequencies must be complete before ranking, and
// both link lists before the merge.
MutashabihatLinks MutashabihatLinks::build(const MutashabihatInput& input)
{
    const Curated curated = parseCurated(input.json);
    const std::vector<MutashabihVerse>& verses = input.verses;
    const size_t count = verses.size();

    // Words become small integers once, so that every later comparison is cheap.
    QHash<QString, int> wordIds;
    std::vector<QString> wordTexts;
    std::vector<int> frequency;
    std::vector<std::vector<int>> tokens(count);
    QHash<qint64, int> verseAt;
    for (size_t v = 0; v < count; ++v) {
        verseAt.insert(verseKey(verses[v].surah, verses[v].ayah), int(v));
        for (const QString& token : tokenizeMutashabih(verses[v].text)) {
            auto found = wordIds.constFind(token);
            if (found == wordIds.constEnd()) {
                found = wordIds.insert(token, int(wordTexts.size()));
                wordTexts.push_back(token);
                frequency.push_back(0);
            }
            tokens[v].push_back(*found);
        }
        // Each verse adds at most 1 to a word's frequency, however often it repeats the word.
        std::vector<int> distinct = tokens[v];
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        for (int word : distinct)
            ++frequency[size_t(word)];
    }

    // Families: ayat that open with the same three words.
    std::vector<std::vector<int>> groups;
    std::map<std::tuple<int, int, int>, size_t> groupOf;
    for (size_t v = 0; v < count; ++v) {
        if (tokens[v].size() < size_t(kOpeningLength))
            continue;
        const auto opening = std::make_tuple(tokens[v][0], tokens[v][1], tokens[v][2]);
        // The new group's index is the current size, so the emplace_back below must follow at once
        // for that index to be valid.
        const auto [at, inserted] = groupOf.try_emplace(opening, groups.size());
        if (inserted)
            groups.emplace_back();
        groups[at->second].push_back(int(v));
    }
    std::vector<std::vector<int>> family(count);
    for (const std::vector<int>& group : groups) {
        if (group.size() < size_t(kFamilyMin) || group.size() > size_t(kFamilyMax))
            continue;
        bool oneText = true;
        bool oneSurah = true;
        for (int member : group) {
            oneText = oneText && tokens[size_t(member)] == tokens[size_t(group.front())];
            oneSurah = oneSurah && verses[size_t(member)].surah == verses[size_t(group.front())].surah;
        }
        // A refrain repeated within one surah is not a look-alike worth learning.
        if (oneText && oneSurah)
            continue;
        // Groups hold verses in input order, so each family list comes out in that order too.
        for (int member : group) {
            for (int other : group) {
                if (other != member)
                    family[size_t(member)].push_back(other);
            }
        }
    }

    // Near-identical ayat, by prefix filtering over features ranked rarest first.
    std::vector<int> compared; // the verses of 5 tokens or more, in order
    std::vector<std::vector<std::pair<int, int>>> features(count); // (word, nth)
    std::map<std::pair<int, int>, int> featureRank;
    for (size_t v = 0; v < count; ++v) {
        if (tokens[v].size() < size_t(kNearMinimum))
            continue;
        compared.push_back(int(v));
        std::map<int, int> seen;
        for (int word : tokens[v]) {
            // Numbering the occurrences turns a verse into a set: "ktb qlm ktb" gives (ktb, 1),
            // (qlm, 1) and (ktb, 2). A repeated word then matches only as often as both verses
            // have it.
            const std::pair<int, int> feature{word, ++seen[word]};
            features[v].push_back(feature);
            featureRank.emplace(feature, 0);
        }
    }
    std::vector<std::pair<int, int>> order;
    order.reserve(featureRank.size());
    for (const auto& [feature, rank] : featureRank)
        order.push_back(feature);
    // Ties are settled by the word's text and then by occurrence, so no two features compare equal
    // and the ranking does not depend on the order in which words got their ids.
    std::sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
        const int fa = frequency[size_t(a.first)];
        const int fb = frequency[size_t(b.first)];
        if (fa != fb)
            return fa < fb;
        if (a.first != b.first)
            return wordTexts[size_t(a.first)] < wordTexts[size_t(b.first)];
        return a.second < b.second;
    });
    for (size_t r = 0; r < order.size(); ++r)
        featureRank[order[r]] = int(r);
    std::vector<std::vector<int>> ranks(count);
    for (int v : compared) {
        for (const auto& feature : features[size_t(v)])
            ranks[size_t(v)].push_back(featureRank[feature]);
        // Ascending rank means rarest first, which the prefix below relies on, and overlapAtLeast
        // needs the order as well.
        std::sort(ranks[size_t(v)].begin(), ranks[size_t(v)].end());
    }
    // For each feature rank, the earlier verses that have it in their prefix.
    std::vector<std::vector<int>> listed(order.size());
    std::vector<std::vector<int>> near(count);
    // Holds the last verse k that collected d, so a candidate is taken once per k without clearing
    // the list each time.
    std::vector<int> lastSeenBy(count, -1);
    for (int k : compared) {
        const std::vector<int>& own = ranks[size_t(k)];
        const int n = int(own.size());
        // Two verses that share enough features must meet within their prefixes. With 10 features
        // 8 must be shared, so 7 shared ones follow the rarest shared one, which is therefore
        // among the first 3. A shorter prefix would miss pairs.
        const int prefix = n - need(n) + 1;
        std::vector<int> candidates;
        for (int i = 0; i < prefix; ++i) {
            std::vector<int>& under = listed[size_t(own[size_t(i)])];
            for (int d : under) {
                if (lastSeenBy[size_t(d)] != k) {
                    lastSeenBy[size_t(d)] = k;
                    candidates.push_back(d);
                }
            }
            // Added after the lookup, so each pair is met once, from its later verse.
            under.push_back(k);
        }
        for (int d : candidates) {
            // The longer verse sets the demand: lengths 10 and 12 need 10 shared features, not 8.
            const int share = need(std::max(n, int(ranks[size_t(d)].size())));
            if (!overlapAtLeast(own, ranks[size_t(d)], share))
                continue;
            // The refrain rule of the families, applied here to single pairs.
            if (tokens[size_t(k)] == tokens[size_t(d)] && verses[size_t(k)].surah == verses[size_t(d)].surah)
                continue;
            near[size_t(k)].push_back(d);
            near[size_t(d)].push_back(k);
        }
    }
    // Candidates were found in order of rank, so the lists need sorting by surah and ayah.
    for (std::vector<int>& list : near) {
        std::sort(list.begin(), list.end(), [&](int a, int b) {
            return std::tie(verses[size_t(a)].surah, verses[size_t(a)].ayah)
                   < std::tie(verses[size_t(b)].surah, verses[size_t(b)].ayah);
        });
    }

    // Assembly: curated first (checked for relevance), then the family, then the near-identical.
    auto relevant = [&](const std::vector<int>& a, const std::vector<int>& b) {
        if (a.empty() || b.empty())
            return true;
        // One shared word is enough if it is rare; otherwise three adjacent common words are
        // needed.
        for (int word : b) {
            if (frequency[size_t(word)] <= kRareWord && std::find(a.begin(), a.end(), word) != a.end())
                return true;
        }
        return longestCommonRun(a, b) >= kCommonRun;
    };
    MutashabihatLinks links;
    links.m_usesCurated = !curated.isEmpty();
    for (size_t v = 0; v < count; ++v) {
        const MutashabihVerse& verse = verses[v];
        std::vector<AyahRef> result;
        std::vector<int> resultVerses;
        // Adds a verse unless it is unknown, the verse itself, already listed or without tokens.
        // The first source to name a verse fixes its place, so the order of the calls below is the
        // order of the result.
        auto consider = [&](std::optional<int> other, AyahRef ref, bool guarded) {
            if (!other || size_t(*other) == v)
                return;
            if (std::find(resultVerses.begin(), resultVerses.end(), *other) != resultVerses.end())
                return;
            if (tokens[size_t(*other)].empty())
                return;
            if (guarded && !relevant(tokens[v], tokens[size_t(*other)]))
                return;
            resultVerses.push_back(*other);
            result.push_back(ref);
        };
        const auto found = curated.constFind(mutashabihKey(verse.surah, verse.ayah));
        if (found != curated.constEnd()) {
            // Curated pairs work one way: listing 3:1 under 1:1 does not put 1:1 under 3:1. Family
            // and near links are entered on both sides.
            for (const AyahRef& ref : *found) {
                const auto at = verseAt.constFind(verseKey(ref.surah, ref.ayah));
                consider(at == verseAt.constEnd() ? std::nullopt : std::optional<int>(*at), ref, true);
            }
        }
        for (int other : family[v])
            consider(other, {verses[size_t(other)].surah, verses[size_t(other)].ayah}, false);
        for (int other : near[v])
            consider(other, {verses[size_t(other)].surah, verses[size_t(other)].ayah}, false);
        // Verses without links enter neither map, so the surah and juz lookups list only verses
        // that have some.
        if (result.empty())
            continue;
        links.m_surahLinks[verse.surah][verse.ayah] = std::move(result);
        links.m_juzAyahs[verse.juz].push_back({verse.surah, verse.ayah});
    }
    return links;
}

std::vector<AyahRef> MutashabihatLinks::similarTo(int surah, int ayah) const
{
    const auto inSurah = m_surahLinks.find(surah);
    if (inSurah == m_surahLinks.end())
        return {};
    const auto found = inSurah->second.find(ayah);
    return found == inSurah->second.end() ? std::vector<AyahRef>{} : found->second;
}

// The inner map is ordered by key, so the ayat come out ascending.
std::vector<AyahRef> MutashabihatLinks::ayahsOfSurah(int surah) const
{
    std::vector<AyahRef> ayahs;
    const auto inSurah = m_surahLinks.find(surah);
    if (inSurah == m_surahLinks.end())
        return ayahs;
    for (const auto& [ayah, similar] : inSurah->second)
        ayahs.push_back({surah, ayah});
    return ayahs;
}

// The ayat come in the order in which the build read them.
std::vector<AyahRef> MutashabihatLinks::ayahsOfJuz(int juz) const
{
    const auto found = m_juzAyahs.find(juz);
    return found == m_juzAyahs.end() ? std::vector<AyahRef>{} : found->second;
}

} // namespace zorva
