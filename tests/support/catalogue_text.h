#pragma once
// What the catalogue checks ask of a text, shared by the application's and the
// reader's catalogues.

#include <QChar>
#include <QStringView>

namespace test {

inline bool hasArabicLetter(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x0620 && c.unicode() <= 0x064A)
            return true;
    }
    return false;
}

// Whether a text has a letter of any script outside its {placeholders}.
inline bool hasWords(QStringView text)
{
    bool inPlaceholder = false;
    for (QChar c : text) {
        if (c == u'{')
            inPlaceholder = true;
        else if (c == u'}')
            inPlaceholder = false;
        else if (!inPlaceholder && c.isLetter())
            return true;
    }
    return false;
}

// Whether a text joins its parts with the middle dot or the bullet of Latin text
// (a bullet that opens a line marks a list item and is fine). Beside Arabic-Indic
// digits either dot reads as a zero; Arabic text joins with the Arabic comma.
inline bool hasLatinJoiner(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c != 0x00B7 && c != 0x2022)
            continue;
        qsizetype before = i - 1;
        while (before >= 0 && text[before] == u' ')
            --before;
        if (before >= 0 && text[before] != u'\n')
            return true;
    }
    return false;
}

} // namespace test
