/*
 * Finds a surah by number in the reader's loaded list and returns its name in Arabic or English.
 * The widget variant only derives the language code from a locale and passes it on.
 */
#include "features/mushaf/surah_name.h"

#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_library.h"
#include "utils/arabic_text.h"

#include <QLocale>

#include <algorithm>
#include <QWidget>

namespace zorva {

QString surahNameIn(const QString& languageCode, int surah)
{
    const std::vector<mushafcore::SurahModel>& surahs = mushafcore::QuranLibrary::quranCtrl().surahs();
    // Must precede the index below: zero, negative numbers and an empty list all end here with an
    // empty name.
    if (surah <= 0 || surah > static_cast<int>(surahs.size()))
        return {};
    // The list is in surah order, but a list with gaps must not name the wrong surah.
    const mushafcore::SurahModel* model = &surahs[static_cast<size_t>(surah - 1)];
    if (model->number != surah) {
        const auto found = std::find_if(surahs.begin(), surahs.end(),
                                        [surah](const mushafcore::SurahModel& s) { return s.number == surah; });
        if (found == surahs.end())
            return {};
        model = &*found;
    }
    if (languageCode == u"ar")
        return ArabicText::stripDiacritics(model->name);
    return model->englishName;
}

QString surahDisplayName(const QWidget* context, int surah)
{
    // Without a widget the application's default locale decides the language.
    const QLocale locale = context ? context->locale() : QLocale();
    return surahNameIn(QLocale::languageToCode(locale.language()), surah);
}

} // namespace zorva
