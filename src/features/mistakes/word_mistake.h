#pragma once
// One word of the Quran that the user marked as a recitation mistake, with how
// many times it was marked and when last, and its stored form in the profile's
// "wordMistakes" section.

#include "utils/json_fwd.h"

#include <mushafcore/page_reader_state.h>

#include <QString>

#include <optional>

namespace zorva {

struct WordMistake {
    int s = 0;
    int a = 0;
    int w = 0;
    QString t;
    int n = 0;
    qint64 at = 0;

    // Nothing when s, a, w or n is absent or not above 0; numbers may come as
    // any number or as text.
    static std::optional<WordMistake> fromJson(const Json& map);
    Json toJson() const;
    static QString keyOf(const mushafcore::WordRef& ref);
    mushafcore::WordRef ref() const { return {s, a, w}; }
    WordMistake copyWith(int count, qint64 time, QString text) const;
    bool operator==(const WordMistake&) const = default;
};

} // namespace zorva
