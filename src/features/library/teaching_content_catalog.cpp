/*
 * Builds the fixed list of teaching collections on first use and finds entries in it by their key.
 * The list lives until the program ends, so pointers handed out by teachingContentSpec stay valid.
 */
#include "features/library/teaching_content_catalog.h"

#include "features/prayer/night_prayers_header.h"
#include "l10n/app_localizations.h"

namespace zorva {

const QList<TeachingContentSpec>& teachingContentCatalog()
{
    static const QList<TeachingContentSpec> catalogue = [] {
        // Keeps a pointer to the title method, not its text, so the title is looked up in the
        // language in use when it is shown.
        const auto spec = [](const char* key, QString (AppLocalizations::*title)() const, bool expandFirst) {
            return TeachingContentSpec{QString::fromLatin1(key), title, expandFirst, {}};
        };
        QList<TeachingContentSpec> out{
            spec("muslim_essentials", &AppLocalizations::featMuslimEssentialsTitle, false),
            spec("aqeedah_warnings", &AppLocalizations::featAqeedahWarningsTitle, false),
            spec("daily_fawaid", &AppLocalizations::featDailyFawaidTitle, true),
            spec("dua_etiquette", &AppLocalizations::featDuaEtiquetteTitle, false),
            spec("prayer_guidance", &AppLocalizations::featPrayerGuidanceTitle, false),
            spec("night_prayers", &AppLocalizations::featNightPrayersTitle, true),
            spec("ramadan_sunnahs", &AppLocalizations::featRamadanSunnahsTitle, true),
            spec("hajj_rituals", &AppLocalizations::featHajjRitualsTitle, true),
            spec("dawah", &AppLocalizations::featDawahTitle, true),
        };
        // Index 5 is "night_prayers", counted from 0; adding or moving an entry before it means
        // changing this index too.
        out[5].header = [](const ContentRoot* root) -> QWidget* { return new NightPrayersHeader(root); };
        return out;
    }();
    return catalogue;
}

// The match is exact, including case.
const TeachingContentSpec* teachingContentSpec(const QString& collection)
{
    for (const TeachingContentSpec& spec : teachingContentCatalog())
        if (spec.collection == collection)
            return &spec;
    return nullptr;
}

} // namespace zorva
