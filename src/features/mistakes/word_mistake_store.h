#pragma once
// The active profile's marked words in its "wordMistakes" section, as
// {"words": [...]} in the order the words were first marked. No cache.

#include "features/mistakes/word_mistake.h"

#include <QCoroTask>

#include <utility>
#include <vector>

namespace zorva {

class ProfileToolData;

// Marks by word key, in insertion order.
using WordMistakeMap = std::vector<std::pair<QString, WordMistake>>;

class WordMistakeStore {
public:
    static inline const QString kSection = QStringLiteral("wordMistakes");

    explicit WordMistakeStore(ProfileToolData& profiles) : m_profiles(profiles) {}

    // Unreadable entries are skipped; a later duplicate wins at the first one's place.
    // A "words" that is not a list fails.
    QCoro::Task<WordMistakeMap> read();
    QCoro::Task<> write(const WordMistakeMap& marks);

private:
    ProfileToolData& m_profiles;
};

} // namespace zorva
