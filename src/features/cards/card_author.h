#pragma once
// Whether a name may stand in a card's credit line: long enough, and not the
// application itself (its name in any script, disguised by spaces, look-alike
// digits, invisible marks, doubled letters or the Arabic article, or joined with
// words such as "app" or "team"). The product word is also a given name, so a
// full name that starts with it passes. Pure text functions.

#include <QString>

#include <optional>

namespace zorva {

enum class CardAuthorProblem { tooShort, reserved, fullName };

class CardAuthor {
public:
    // Nothing when the name is acceptable.
    static std::optional<CardAuthorProblem> reason(const QString& text);
    static bool isValid(const QString& text) { return !reason(text).has_value(); }
    // Lower case, look-alikes to letters, invisible marks and everything but
    // letters and combining marks dropped, alef and ya forms folded, runs of one
    // character made single.
    static QString normalize(const QString& text);
    // The characters normalize keeps: Unicode letters (L*) and marks (M*).
    static bool isNameCharacter(char32_t codePoint);
};

} // namespace zorva
