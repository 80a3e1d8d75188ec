#pragma once
// Voice search's side of the Quran: a word index of every ayah's plain spelling and a
// matcher that scores ayahs, and pairs of consecutive ayahs, against recognised text
// by an order-keeping, spelling-tolerant word alignment. Immutable once built, so a
// copy can go to a worker and be searched there.

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace zorva {

struct VoiceSearchEntry {
    int ayahUq = 0;
    // The plain-spelling text, not the one the mushaf displays.
    QString text;
};

struct VoiceSearchHit {
    int ayahUq = 0;
    // The share of the recited words found, in order, in the ayah (or ayah pair).
    double score = 0;
    bool operator==(const VoiceSearchHit&) const = default;
};

class AyahVoiceMatcher {
public:
    static constexpr int kMaxCandidates = 400;
    static constexpr int kMaxHits = 20;
    static constexpr double kMinHitScore = 0.5;
    static constexpr double kMinSimilarity = 0.7;
    static constexpr double kPairGain = 0.15;
    static constexpr double kConfidentScore = 0.85;
    static constexpr double kConfidentLead = 0.1;

    AyahVoiceMatcher() = default;
    // Entries in Quran order; an ayah whose text gives no token is left out.
    static AyahVoiceMatcher build(const std::vector<VoiceSearchEntry>& entries);
    static QStringList tokenize(const QString& text);

    // Best first, at most kMaxHits, none below kMinHitScore; nothing for fewer than 2 words.
    std::vector<VoiceSearchHit> search(const QString& heard) const;
    int entryCount() const { return static_cast<int>(m_ayahs.size()); }

    // Whether the best hit is sure enough to be opened at once.
    static bool isConfident(const QString& heard, const std::vector<VoiceSearchHit>& hits);
    // The weighted longest common subsequence of words: each query word adds its
    // similarity to the entry word it is aligned with, when that is at least kMinSimilarity.
    static double align(const QStringList& query, const QStringList& entry);
    // 1 for equal tokens, else 1 - Levenshtein distance / the longer length.
    static double similarity(const QString& a, const QString& b);
    static int editDistance(const QString& a, const QString& b);

private:
    class Similarities;
    double alignIds(const std::vector<int>& entry, Similarities& similarities) const;

    std::vector<int> m_ayahs;
    // Each entry's tokens in text order, as numbers into m_vocabulary, so a search
    // compares each pair of words once.
    std::vector<std::vector<int>> m_tokenIds;
    QStringList m_vocabulary;
    QHash<QString, std::vector<int>> m_postings;
    QHash<QString, int> m_idOf;
};

} // namespace zorva
