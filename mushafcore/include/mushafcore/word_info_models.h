#pragma once
// The kinds of word information and the parsed per-surah word files. One file
// format serves meanings, qira'at, morphology and i'rab: an array of ayahs, each
// with its words, each word with its text and the kind's content.

#include "mushafcore/page_reader_state.h"

#include <QString>

#include <array>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

class QByteArray;
class QJsonArray;

namespace mushafcore {

// The order is the order of the word sheet's tabs.
enum class WordInfoKind { meaning, recitations, tasreef, eerab, tajweed };
inline constexpr std::array<WordInfoKind, 5> kWordInfoKinds = {WordInfoKind::meaning, WordInfoKind::recitations,
                                                              WordInfoKind::tasreef, WordInfoKind::eerab,
                                                              WordInfoKind::tajweed};

QString wordInfoKindName(WordInfoKind kind);
// The content-id prefix of the kind's files; empty for tajweed, whose notes come by ayah.
QString wordInfoKindPrefix(WordInfoKind kind);
// The file of one surah, e.g. "word/info/qeraat/2.json"; empty for tajweed.
QString wordInfoContentId(WordInfoKind kind, int surah);
// The tab title in the reader language.
QString wordInfoKindLabel(WordInfoKind kind, const QString& languageCode);

struct QiraatWordInfo {
    int wordNumber = 0;
    QString word;
    QString content;
    bool hasKhilaf = false;
    bool operator==(const QiraatWordInfo&) const = default;
};

struct QiraatAyahWords {
    int ayaNumber = 0;
    std::vector<QiraatWordInfo> words; // in file order
    // The first word carrying the number.
    const QiraatWordInfo* wordByNumber(int number) const;
};

// A "words" member that is not a list: the whole file is unusable.
class WordInfoTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct QiraatSurahWords {
    std::map<int, QiraatAyahWords> ayahs;

    std::optional<QiraatWordInfo> lookup(const WordRef& word) const;
    // Throws WordInfoTypeError.
    static QiraatSurahWords fromJson(const QJsonArray& ayahs);
};

} // namespace mushafcore
