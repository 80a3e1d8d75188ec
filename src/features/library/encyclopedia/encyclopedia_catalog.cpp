/*
 * Builds the table of encyclopedias on first use and finds its rows by id. The rows hold pointers
 * to AppLocalizations member functions instead of finished texts, so whoever shows a row calls
 * them on the localizations of that moment. The table is never changed or freed while the program
 * runs normally, which is why lookups can hand out plain pointers into it.
 */
#include "features/library/encyclopedia/encyclopedia_catalog.h"

#include "l10n/app_localizations.h"

namespace zorva {

// The rows are built by a lambda that runs once, when the static is first initialised; later calls
// return the same list.
const QList<EncyclopediaRow>& encyclopediaCatalog()
{
    using T = AppLocalizations;
    static const QList<EncyclopediaRow> rows = [] {
        // Adds the folders the rows leave out: the file "angels.json" becomes
        // "library/angels.json", and the card name gets the icons folder in front. The icon stays
        // bare because it is a name, not a path. The strings are read as Latin-1, so keep them to
        // ASCII.
        const auto row = [](const char* id, QString (T::*title)() const, QString (T::*subtitle)() const,
                            QString (T::*intro)() const, QString (T::*a11y)() const, const char* card,
                            const char* icon, const char* file) {
            return EncyclopediaRow{QString::fromLatin1(id), title, subtitle, intro, a11y,
                                   QStringLiteral("assets/icons/features/") + QString::fromLatin1(card),
                                   QString::fromLatin1(icon), QStringLiteral("library/") + QString::fromLatin1(file)};
        };
        return QList<EncyclopediaRow>{
            row("prophets_encyclopedia", &T::featProphetsEncyclopediaTitle, &T::featProphetsEncyclopediaSubtitle,
                &T::encIntroProphets, &T::featProphetsEncyclopediaOpenLabel, "prophets_encyclopedia.png",
                "auto_stories", "prophets.json"),
            row("angels_encyclopedia", &T::featAngelsEncyclopediaTitle, &T::featAngelsEncyclopediaSubtitle,
                &T::encIntroAngels, &T::featAngelsEncyclopediaOpenLabel, "angels_encyclopedia.png", "brightness_7",
                "angels.json"),
            row("companions_encyclopedia", &T::featCompanionsEncyclopediaTitle, &T::featCompanionsEncyclopediaSubtitle,
                &T::encIntroCompanions, &T::featCompanionsEncyclopediaOpenLabel, "companions_encyclopedia.png",
                "groups", "companions.json"),
            row("mothers_of_believers", &T::featMothersOfBelieversTitle, &T::featMothersOfBelieversSubtitle,
                &T::encIntroMothers, &T::featMothersOfBelieversOpenLabel, "mothers_of_believers.png", "diversity_1",
                "mothers_of_believers.json"),
            row("scholars", &T::featScholarsTitle, &T::featScholarsSubtitle, &T::encIntroScholars, &T::encOpenScholars,
                "scholars.png", "history_edu", "scholars.json"),
            row("mujahideen", &T::featMujahideenTitle, &T::featMujahideenSubtitle, &T::encIntroMujahideen,
                &T::encOpenMujahideen, "mujahideen.png", "shield", "mujahideen.json"),
            row("sunan_virtues", &T::featSunanVirtuesTitle, &T::featSunanVirtuesSubtitle, &T::encIntroSunanVirtues,
                &T::encOpenSunanVirtues, "sunan_virtues.png", "spa", "sunan_fadail.json"),
            // No picture of its own: it shares the scholars' card.
            row("abandoned_sunnahs", &T::featAbandonedSunnahsTitle, &T::featAbandonedSunnahsSubtitle,
                &T::encIntroAbandonedSunnahs, &T::encOpenAbandonedSunnahs, "scholars.png", "restore",
                "sunan_mahjoura.json"),
        };
    }();
    return rows;
}

// The pointer leads into the shared table, so the caller must not delete it. The loop variable has
// to stay a reference, or the address would be that of a local copy.
const EncyclopediaRow* encyclopediaRow(const QString& id)
{
    for (const EncyclopediaRow& row : encyclopediaCatalog())
        if (row.id == id)
            return &row;
    return nullptr;
}

// Uses the lookup's result directly, so the catalogue must keep a row with exactly this id.
QString prophetsEncyclopediaContentId()
{
    return encyclopediaRow(QStringLiteral("prophets_encyclopedia"))->contentId;
}

} // namespace zorva
