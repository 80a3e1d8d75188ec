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
        QStringList tokens = tokenize(entry.text);
        if (tokens.isEmpty())
            continue;
        const int e = matcher.entryCount();
        QSet<QString> seen;
        for (const QString& token : std::as_const(tokens))
            if (!seen.contains(token)) {
                seen.insert(token);
                matcher.m_postings[token].push_back(e);
            }
        matcher.m_ayahs.push_back(entry.ayahUq);
        matcher.m_tokens.push_back(std::move(tokens));
    }
    return matcher;
}

QStringList AyahVoiceMatcher::tokenize(const QString& text) { return tokenizeArabic(text); }

int AyahVoiceMatcher::editDistance(const QString& a, const QString& b)
{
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
    const double words = static_cast<double>(query.size());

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
    std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    if (candidates.size() > static_cast<size_t>(kMaxCandidates))
        candidates.resize(kMaxCandidates);

    std::unordered_map<int, double> memo;
    auto scoreOf = [&](int e) {
        const auto found = memo.find(e);
        if (found != memo.end())
            return found->second;
        const double s = align(query, m_tokens[e]) / words;
        memo.emplace(e, s);
        return s;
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
            if (c < 0 || c + 1 >= count || m_ayahs[c + 1] != m_ayahs[c] + 1)
                continue;
            const double p = align(query, m_tokens[c] + m_tokens[c + 1]) / words;
            if (p > std::max(scoreOf(c), scoreOf(c + 1)) + kPairGain && p > bestOf(c))
                best[c] = p;
        }
    }
    std::vector<VoiceSearchHit> hits;
    for (const auto& [e, score] : best)
        if (score >= kMinHitScore)
            hits.push_back({m_ayahs[e], score});
    std::sort(hits.begin(), hits.end(), [](const VoiceSearchHit& a, const VoiceSearchHit& b) {
        return a.score != b.score ? a.score > b.score : a.ayahUq < b.ayahUq;
    });
    if (hits.size() > static_cast<size_t>(kMaxHits))
        hits.resize(kMaxHits);
    return hits;
}

bool AyahVoiceMatcher::isConfident(const QString& heard, const std::vector<VoiceSearchHit>& hits)
{
    if (hits.empty() || tokenize(heard).size() < 3)
        return false;
    if (hits[0].score < kConfidentScore)
        return false;
    return hits.size() == 1 || hits[1].score <= hits[0].score - kConfidentLead;
}

} // namespace zorva
