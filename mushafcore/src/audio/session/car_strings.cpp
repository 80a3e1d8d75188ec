/*
 * Picks which of a surah's two names comes first for a language code, and passes the fixed labels
 * on to the reader's texts.
 */
#include "mushafcore/car_strings.h"

#include "mushafcore/reader_texts.h"

namespace mushafcore {

bool CarStrings::leadsWithArabic(const QString& language)
{
    return language.isEmpty() || language == QLatin1String("ar") || language == QLatin1String("ur") ||
           language == QLatin1String("fa");
}

QString CarStrings::surahPrimary(const QString& language, const QString& arabicName, const QString& englishName)
{
    return !leadsWithArabic(language) && !englishName.isEmpty() ? englishName : arabicName;
}

// The same test as surahPrimary with the results swapped; without an English name, this is the
// empty one.
QString CarStrings::surahSecondary(const QString& language, const QString& arabicName, const QString& englishName)
{
    return !leadsWithArabic(language) && !englishName.isEmpty() ? arabicName : englishName;
}

QString CarStrings::resume(const QString& language) { return ql::mediaResume(language); }

QString CarStrings::ayahByAyah(const QString& language) { return ql::mediaAyahByAyah(language); }

} // namespace mushafcore
