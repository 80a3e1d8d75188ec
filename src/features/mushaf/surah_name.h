#pragma once
// Surah names for the application's screens, from the reader's own surah list.

#include <QString>

class QWidget;

namespace zorva {

// "" outside 1..the surahs the reader holds; Arabic without diacritics for "ar",
// the English name for any other code.
QString surahNameIn(const QString& languageCode, int surah);
// In the language of the widget's locale.
QString surahDisplayName(const QWidget* context, int surah);

} // namespace zorva
