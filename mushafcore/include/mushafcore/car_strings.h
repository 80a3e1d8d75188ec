#pragma once
// The media session's texts in the reader's interface language: which surah name
// leads (Arabic for Arabic-script languages and when no language is known yet),
// and the media browser's two entries of its own.

#include <QString>

namespace mushafcore {

class CarStrings {
public:
    // The English name, unless the language leads with Arabic or there is no English name.
    static QString surahPrimary(const QString& language, const QString& arabicName, const QString& englishName);
    // The other one of the two.
    static QString surahSecondary(const QString& language, const QString& arabicName, const QString& englishName);
    static QString resume(const QString& language);
    static QString ayahByAyah(const QString& language);

private:
    // No language (empty), "ar", "ur" or "fa".
    static bool leadsWithArabic(const QString& language);
};

} // namespace mushafcore
