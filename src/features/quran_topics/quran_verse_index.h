#pragma once
// Every ayah of the Quran in memory, built once per process from the quiz corpus:
// looked up by surah and ayah, and searched by phrase over texts normalised once.
// The topics screen and the occasions of revelation share it.

#include "features/quiz/quiz_engine.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace zorva {

class QuranVerseIndex {
public:
    static constexpr int kSearchCap = 50;
    using CorpusLoader = std::function<QCoro::Task<QuizCorpus::Verses>()>;

    explicit QuranVerseIndex(QuizCorpus::Verses verses);

    // The process-wide index; the first call builds it, later calls share that
    // build. A failed build is not kept, so the next call starts again.
    static QCoro::Task<std::shared_ptr<const QuranVerseIndex>> shared();
    // Where shared() takes the corpus from (the reader's Quran text unless a test
    // says otherwise); forgets any index already built.
    static void setCorpusLoader(CorpusLoader loader);
    // Forgets the index built (it holds the quiz's copy of every ayah too); the
    // next shared() builds it again. A build under way is left to finish.
    static void release();

    const std::vector<QuizVerse>& verses() const { return *m_verses; }
    const QuizVerse* verse(int surah, int ayah) const;
    // At most kSearchCap verses in Quran order whose text holds the whole phrase.
    QList<const QuizVerse*> search(QStringView text) const;

private:
    QuizCorpus::Verses m_verses;
    QHash<int, const QuizVerse*> m_byKey; // surah * 1000 + ayah
    QList<QString> m_normalized;          // parallel to the verses
};

using VerseIndexPtr = std::shared_ptr<const QuranVerseIndex>;

} // namespace zorva
