#pragma once
// A recorded tasmee session as the log keeps it: the pages recited, how many
// recitation words they hold, the words the marker marked wrong, the takes
// recorded and the marker's note; with its score and grade.

#include "features/tasmee/tasmee_session_bar.h"
#include "utils/json.h"

#include <QString>

#include <optional>
#include <vector>

namespace zorva {

struct TasmeeMarkedWord {
    int surah = 0;
    int ayah = 0;
    int word = 0;
    // The plain spelling; may be empty.
    QString text;

    Json toJson() const;
    // None when the surah, ayah or word number is missing or below 1.
    static std::optional<TasmeeMarkedWord> fromJson(const Json& value);
    bool operator==(const TasmeeMarkedWord&) const = default;
};

struct TasmeeTake {
    // A bare file name inside the takes folder.
    QString file;
    qint64 at = 0;
    qint64 ms = 0;

    Json toJson() const;
    // None when the file name is empty.
    static std::optional<TasmeeTake> fromJson(const Json& value);
    bool operator==(const TasmeeTake&) const = default;
};

namespace TasmeeScore {
// round(100 × (words − marks) ÷ words) with halves away from zero; 0 without words.
int percent(int marks, int words);
}

struct TasmeeSession {
    static constexpr int kMaxTakes = 5;

    QString id;
    qint64 from = 0;
    qint64 to = 0;
    std::vector<int> pages;
    int words = 0;
    std::vector<TasmeeMarkedWord> marks;
    std::vector<TasmeeTake> takes;
    QString note;

    int score() const { return TasmeeScore::percent(int(marks.size()), words); }
    TasmeeGrade grade() const { return tasmeeGradeOf(score()); }

    Json toJson() const;
    // None when the id is missing or empty, or the word count is negative.
    static std::optional<TasmeeSession> fromJson(const Json& value);
    bool operator==(const TasmeeSession&) const = default;
};

// "ts" and the time in microseconds since the epoch in base 36.
QString makeTasmeeSessionId(qint64 microsSinceEpoch);

} // namespace zorva
