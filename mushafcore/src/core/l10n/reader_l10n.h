#pragma once
// The reader's own choice of text by language. For now the Arabic text serves
// "ar" and the English text every other language; the other languages' texts
// arrive with the reader's full localisation, which replaces this one function.

#include <QString>

namespace mushafcore {

inline QString qlPick(const QString& languageCode, const QString& arabic, const QString& english)
{
    return languageCode == QLatin1String("ar") ? arabic : english;
}

} // namespace mushafcore
