#pragma once
// Loads the per-surah word information files of installed packs and keeps them
// for the life of the process; only the meanings are dropped, when their pack
// changes. The page text's lookups are synchronous and never start a load.

#include "mushafcore/word_info_models.h"

#include <QCoroTask>
#include <QHash>
#include <QSet>

#include <memory>

namespace mushafcore {

class WordInfoRepository {
public:
    WordInfoRepository();

    // Throws std::logic_error for tajweed, which is served by ayah elsewhere.
    bool isKindAvailable(WordInfoKind kind) const;
    // Null when no pack has the surah's file or the file is not JSON; a file
    // whose "words" are not lists fails with WordInfoTypeError.
    QCoro::Task<std::optional<QiraatWordInfo>> getWordInfo(WordInfoKind kind, WordRef word);
    std::optional<QiraatWordInfo> getRecitationWordInfoSync(const WordRef& word) const;
    // True when this call loaded the surah's qira'at.
    QCoro::Task<bool> prewarmRecitationsSurah(int surah);
    // Drops the meanings only.
    void clearKind();
    bool isCached(WordInfoKind kind, int surah) const;

private:
    QCoro::Task<std::shared_ptr<const QiraatSurahWords>> ensureSurahLoaded(WordInfoKind kind, int surah);

    QHash<int, QHash<int, std::shared_ptr<const QiraatSurahWords>>> m_cache; // by kind, then surah
    QHash<int, QSet<int>> m_prewarming;
};

} // namespace mushafcore
