#pragma once
// The fixed catalogue of tafsirs and translations, and how a selection stored by
// an older catalogue is carried forward to this one.

#include "mushafcore/tafsir_name_model.h"

#include <QString>

#include <vector>

namespace mushafcore {

struct WithdrawnTafsir {
    int index = 0; // position in the catalogue of the version before
    QString fileName;
    QString replacementFileName;
};

struct TafsirCatalogStep {
    int version = 0;
    std::vector<WithdrawnTafsir> withdrawn;
};

struct TafsirCatalogMigration {
    static const std::vector<TafsirCatalogStep>& steps();
    static int currentVersion();
    static std::vector<TafsirCatalogStep> pending(int fromVersion);
};

namespace TafsirCatalogue {
// 25 tafsirs, then 29 translations.
const std::vector<TafsirNameModel>& defaults();
// File names of entries with a fixed role; found by search, never by position.
QString preferredFileName();
QString builtInDatabaseName();
QString turkishFileName();
QString urduFileName();
QString indonesianFileName();
inline constexpr int kDefaultCount = 54;

int indexOfFileName(const std::vector<TafsirNameModel>& catalogue, const QString& fileName);
int preferredIndex(const std::vector<TafsirNameModel>& catalogue);
int builtInIndex(const std::vector<TafsirNameModel>& catalogue);
// The first translation-format entry named "en"; -1 when absent.
int translationsStartIndex(const std::vector<TafsirNameModel>& catalogue);

// "in" -> "id", "iw" -> "he" and the like; the language part of a locale name.
QString canonicalLanguage(const QString& code);
// The interface language mapped to the catalogue's code of its translation.
QString translationEditionCodeFor(const QString& language);
// The mapped code when the catalogue has a translation of that name, else "en".
QString firstRunTranslationCode(const std::vector<TafsirNameModel>& catalogue, const QString& language);
} // namespace TafsirCatalogue

} // namespace mushafcore
