#pragma once
// Arabic text for matching: diacritics removal and the one search key that every
// search in the application compares (global search, the libraries, the readers,
// voice search). Both sides of a comparison go through normalizeForSearch, so its
// mapping must stay exactly as it is. Pure functions, safe on any thread.

#include <QString>
#include <QStringView>

namespace zorva {

class ArabicText {
public:
    ArabicText() = delete;

    // Removes harakat, tanween, shadda, sukun, superscript alef and the small Quranic
    // annotation marks; keeps letters, hamza, tatweel, the end-of-ayah sign, the rub
    // el hizb sign and the place-of-sajdah sign.
    static QString stripDiacritics(QStringView text);

    // The search key: marks, tatweel and lone hamza dropped; alef forms folded to
    // alef, teh marbuta to heh, alef maksura and yeh with hamza to yeh, waw with hamza
    // to waw; ASCII letters lower-cased; every run of other characters (blanks,
    // punctuation, other scripts, emoji) becomes one space; no space at either end.
    static QString normalizeForSearch(QStringView text);

    // westernDigits of the text, trimmed.
    static QString toLatinDigits(QStringView text);
};

} // namespace zorva
