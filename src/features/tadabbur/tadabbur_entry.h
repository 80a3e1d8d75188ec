#pragma once
// features/tadabbur/ owns the tadabbur reflections: the cards of a surah and the
// rules that split a card's text (this file), the feature's configuration, the
// sealed vault and the repository, the favourites, the cards on screen, the
// screens and the start-up binding.
//
// The card list format, as the service sends it and the vault keeps it: a JSON
// array of objects {"i": id, "k": kind code, "f": first ayah, "t": last ayah,
// "x": text, "a": quoted Quran text}; "n" and "p" are read and ignored.

#include "utils/json.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace zorva {

// By code: 0 reflection stop, 1 action, 2 guidance, 3 meaning.
enum class TadabburKind { waqfa = 0, amal = 1, tawjih = 2, maani = 3 };
inline constexpr TadabburKind kTadabburKinds[] = {TadabburKind::waqfa, TadabburKind::amal, TadabburKind::tawjih,
                                                  TadabburKind::maani};

struct TadabburEntry {
    int id = 0;
    int surah = 0; // the surah that was asked for
    TadabburKind kind = TadabburKind::waqfa;
    int fromAyah = 1;
    int toAyah = 1;
    std::optional<QString> ayahText; // untrimmed; none when absent or blank
    QString text;                    // untrimmed; never blank
    bool operator==(const TadabburEntry&) const = default;

    // "2:17": the surah, a colon, the id, both in decimal.
    static QString favoriteKey(int surah, int id);
    QString key() const { return favoriteKey(surah, id); }
    bool covers(int ayah) const { return fromAyah <= ayah && ayah <= toAyah; }
    // Nothing for an element that breaks a rule of the card format.
    static std::optional<TadabburEntry> fromJson(int surah, const Json& element);
};

struct TadabburSurah {
    QString version; // may be empty
    QList<TadabburEntry> entries;

    // Nothing when the items text is not a JSON array; elements that break a rule
    // are dropped, the others keep their order.
    static std::optional<TadabburSurah> decode(int surah, const QString& version, const QString& items);
    // The entries of that kind, in order; with an ayah only those that cover it.
    QList<TadabburEntry> ofKind(TadabburKind kind, std::optional<int> ayah = std::nullopt) const;
    int countFor(int ayah) const;
};
using TadabburSurahPtr = std::shared_ptr<const TadabburSurah>;

// A reflection stop's text, its source at the end and its closing question.
struct TadabburWaqfa {
    QString text;
    std::optional<QString> attribution;
    std::optional<QString> question;
    bool operator==(const TadabburWaqfa&) const = default;
    static TadabburWaqfa parse(const QString& text);
};

// A meaning card: "word % meaning", or the meaning alone.
struct TadabburMeaning {
    std::optional<QString> word;
    QString meaning;
    bool operator==(const TadabburMeaning&) const = default;
    static TadabburMeaning parse(const QString& text);
};

} // namespace zorva
