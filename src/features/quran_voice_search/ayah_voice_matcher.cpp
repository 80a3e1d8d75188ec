/*
 * Finds the ayahs that best fit a piece of recognised speech. build() turns each entry into word
 * numbers and posts it under each of its distinct words. search() uses those postings to pick
 * candidates, scores them by aligning words in order, also tries neighbouring ayahs joined
 * together, and returns a sorted list. isConfident() then judges that list, so it needs the same
 * heard text and the order search() gave.
 */
#include "features/quran_voice_search/ayah_voice_matcher.h"

#include "features/prayer_mushaf/services/arabic_matching.h"

#include <QSet>

#include <algorithm>
#include <unordered_map>

namespace zorva {

AyahVoiceMatcher AyahVoiceMatcher::build(const std::vector<VoiceSearchEntry>& entries)
{
    AyahVoiceMatcher matcher;
    for (const VoiceSearchEntry& entry : entries) {
        // An entry without tokens is skipped before anything is stored, which keeps m_tokenIds and
        // m_ayahs parallel.
        QStringList tokens = tokenize(entry.text);
        if (tokens.isEmpty())
            continue;
        // The ayah is appended at the end of the loop, so the present count is the position this
        // entry will get.
        const int e = matcher.entryCount();
        std::vector<int> ids;
        ids.reserve(tokens.size());
        for (const QString& token : std::as_const(tokens)) {
            // A new word gets the next free number, which is also its place in m_vocabulary: the
            // words "a b a" become 0, 1, 0 in an empty matcher.
            auto id = matcher.m_idOf.constFind(token);
            if (id == matcher.m_idOf.constEnd()) {
                id = matcher.m_idOf.insert(token, static_cast<int>(matcher.m_vocabulary.size()));
                matcher.m_vocabulary.append(token);
            }
            ids.push_back(*id);
        }
        matcher.m_tokenIds.push_back(std::move(ids));
        // Posting an entry once per distinct word makes the count in search() a number of
        // different shared words, so an ayah that repeats a word gains nothing.
        QSet<QString> seen;
        for (const QString& token : std::as_const(tokens))
            if (!seen.contains(token)) {
                seen.insert(token);
                matcher.m_postings[token].push_back(e);
            }
        matcher.m_ayahs.push_back(entry.ayahUq);
    }
    return matcher;
}

QStringList AyahVoiceMatcher::tokenize(const QString& text) { return tokenizeArabic(text); }

int AyahVoiceMatcher::editDistance(const QString& a, const QString& b)
{
    // One row replaces the full table. Before row[j] is overwritten it holds the value from the
    // row above, and `diagonal` keeps the value above and to the left, which has already been
    // overwritten.
    std::vector<int> row(b.size() + 1);
    for (int j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (int i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + cost});
            diagonal = above;
        }
    }
    return row[b.size()];
}

double AyahVoiceMatcher::similarity(const QString& a, const QString& b)
{
    if (a == b)
        return 1;
    const qsizetype longer = std::max(a.size(), b.size());
    if (longer == 0)
        return 1;
    // One wrong letter in a word of four gives 0.75 and passes kMinSimilarity. One in a word of
    // three gives about 0.67 and does not.
    return 1.0 - static_cast<double>(editDistance(a, b)) / static_cast<double>(longer);
}

double AyahVoiceMatcher::align(const QStringList& query, const QStringList& entry)
{
    const qsizetype n = entry.size();
    std::vector<double> prev(n + 1, 0.0);
    std::vector<double> cur(n + 1, 0.0);
    for (const QString& q : query) {
        std::fill(cur.begin(), cur.end(), 0.0);
        for (qsizetype j = 1; j <= n; ++j) {
            const double s = similarity(q, entry[j - 1]);
            // A pair below the floor adds nothing. The zero is harmless, since the best of the
            // neighbouring cells is taken next and no cell is negative.
            const double diagonal = s >= kMinSimilarity ? prev[j - 1] + s : 0.0;
            cur[j] = std::max({diagonal, prev[j], cur[j - 1]});
        }
        // After the swap the newest row is in `prev`, which is why the result is read from there.
        // An empty query gives 0.
        std::swap(prev, cur);
    }
    return prev[n];
}

// The similarity of each query word to each word of the index, worked out the
// first time a search needs it. Only whether it reaches kMinSimilarity matters
// below that, so a length difference that rules it out skips the edit distance.
class AyahVoiceMatcher::Similarities {
public:
    // Keeps references to both lists, so they must outlive this object. A stored -1 means not yet
    // worked out, since 0 is a real result.
    Similarities(const QStringList& query, const QStringList& vocabulary)
        : m_query(query), m_vocabulary(vocabulary), m_values(size_t(query.size()) * size_t(vocabulary.size()), -1.0)
    {
    }
    qsizetype queryLength() const { return m_query.size(); }
    double at(qsizetype q, int token)
    {
        double& value = m_values[size_t(q) * size_t(m_vocabulary.size()) + size_t(token)];
        if (value < 0)
            value = compute(m_query[q], m_vocabulary[token]);
        return value;
    }

private:
    static double compute(const QString& a, const QString& b)
    {
        if (a == b)
            return 1;
        const qsizetype longer = std::max(a.size(), b.size());
        // Lengths 3 and 5 differ by 2, so the similarity is at most 1 - 2/5 = 0.6, and 0 is
        // returned at once. alignIds() treats every value below the floor alike.
        const qsizetype gap = std::abs(a.size() - b.size());
        // The distance is at least the gap: too far apart to reach the floor.
        if (longer > 0 && 1.0 - double(gap) / double(longer) < kMinSimilarity)
            return 0;
        return similarity(a, b);
    }

    const QStringList& m_query;
    const QStringList& m_vocabulary;
    std::vector<double> m_values;
};

// The same recurrence as align(), but over word numbers, so that repeated words reuse the stored
// similarities.
double AyahVoiceMatcher::alignIds(const std::vector<int>& entry, Similarities& similarities) const
{
    const size_t n = entry.size();
    std::vector<double> prev(n + 1, 0.0);
    std::vector<double> cur(n + 1, 0.0);
    for (qsizetype q = 0; q < similarities.queryLength(); ++q) {
        // The only cell the inner loop does not write. The others are overwritten before they are
        // read, so the swapped row needs no clearing.
        cur[0] = 0.0;
        for (size_t j = 1; j <= n; ++j) {
            const double s = similarities.at(q, entry[j - 1]);
            const double diagonal = s >= kMinSimilarity ? prev[j - 1] + s : 0.0;
            cur[j] = std::max({diagonal, prev[j], cur[j - 1]});
        }
        std::swap(prev, cur);
    }
    return prev[n];
}

std::vector<VoiceSearchHit> AyahVoiceMatcher::search(const QString& heard) const
{
    const QStringList query = tokenize(heard);
    if (query.size() < 2)
        return {};
    // Repeated words count here too. Each heard word adds at most 1 to an alignment, so a score
    // stays between 0 and 1.
    const double words = static_cast<double>(query.size());

    // Counts exact word matches only. An ayah becomes a candidate by sharing at least one word
    // spelled alike, and the tolerance for spelling comes in with the scoring.
    std::unordered_map<int, int> shared;
    QSet<QString> distinct;
    for (const QString& token : query) {
        if (distinct.contains(token))
            continue;
        distinct.insert(token);
        const auto postings = m_postings.constFind(token);
        if (postings == m_postings.constEnd())
            continue;
        for (const int e : *postings)
            ++shared[e];
    }
    std::vector<std::pair<int, int>> candidates(shared.begin(), shared.end());
    // Map order is unspecified, so ties go to the earlier entry. Otherwise the cut to
    // kMaxCandidates could keep different entries from run to run.
    std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    if (candidates.size() > static_cast<size_t>(kMaxCandidates))
        candidates.resize(kMaxCandidates);

    Similarities similarities(query, m_vocabulary);
    std::unordered_map<int, double> memo;
    auto scoreOf = [&](int e) {
        const auto found = memo.find(e);
        if (found != memo.end())
            return found->second;
        const double s = alignIds(m_tokenIds[e], similarities) / words;
        memo.emplace(e, s);
        return s;
    };
    // A pair is reached from both of its ayahs when both are candidates.
    std::unordered_map<int, double> pairMemo;
    auto pairScoreOf = [&](int c) {
        const auto found = pairMemo.find(c);
        if (found != pairMemo.end())
            return found->second;
        // Reads entry c + 1, so the caller has to check that it exists first.
        std::vector<int> joined = m_tokenIds[c];
        joined.insert(joined.end(), m_tokenIds[c + 1].begin(), m_tokenIds[c + 1].end());
        const double p = alignIds(joined, similarities) / words;
        pairMemo.emplace(c, p);
        return p;
    };
    std::unordered_map<int, double> best;
    auto bestOf = [&best](int e) {
        const auto found = best.find(e);
        return found == best.end() ? 0.0 : found->second;
    };
    const int count = entryCount();
    for (const auto& [q, sharedWords] : candidates) {
        const double s = scoreOf(q);
        if (s > bestOf(q))
            best[q] = s;
        // A recitation running across two ayahs is credited to the first of them.
        for (const int c : {q - 1, q}) {
            // Entries without tokens were left out, so neighbours in the list need not be
            // neighbours in the Quran. If ayah 11 is missing, 10 and 12 stand side by side but are
            // not joined.
            if (c < 0 || c + 1 >= count || m_ayahs[c + 1] != m_ayahs[c] + 1)
                continue;
            const double p = pairScoreOf(c);
            // Joining has to gain clearly over the better half. Two halves at 0.5 with a joined
            // score of 1.0 pass, as 1.0 exceeds 0.65. Halves at 0.9 and 0.2 do not, as the bar is
            // then 1.05.
            if (p > std::max(scoreOf(c), scoreOf(c + 1)) + kPairGain && p > bestOf(c))
                best[c] = p;
        }
    }
    std::vector<VoiceSearchHit> hits;
    for (const auto& [e, score] : best)
        if (score >= kMinHitScore)
            hits.push_back({m_ayahs[e], score});
    // Sorted before the cut, so the best hits survive it. Equal scores are listed in ayah order.
    std::sort(hits.begin(), hits.end(), [](const VoiceSearchHit& a, const VoiceSearchHit& b) {
        return a.score != b.score ? a.score > b.score : a.ayahUq < b.ayahUq;
    });
    if (hits.size() > static_cast<size_t>(kMaxHits))
        hits.resize(kMaxHits);
    return hits;
}

bool AyahVoiceMatcher::isConfident(const QString& heard, const std::vector<VoiceSearchHit>& hits)
{
    // A two-word text can still give hits, but it is too short to open one unasked.
    if (hits.empty() || tokenize(heard).size() < 3)
        return false;
    if (hits[0].score < kConfidentScore)
        return false;
    // A lone hit has no rival. Otherwise the runner-up must trail by kConfidentLead: 0.95 against
    // 0.80 is clear, 0.95 against 0.90 is not.
    return hits.size() == 1 || hits[1].score <= hits[0].score - kConfidentLead;
}

} // namespace zorva
