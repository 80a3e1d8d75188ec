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

} // namespace test
