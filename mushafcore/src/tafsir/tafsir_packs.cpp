/*
 * Forwards pack questions and change notices to optional callbacks on one shared object, which
 * answers no or nothing while they are unset.
 */
#include "mushafcore/tafsir_packs.h"

namespace mushafcore {

TafsirPacks& TafsirPacks::instance()
{
    static TafsirPacks packs;
    return packs;
}

bool TafsirPacks::offers(const TafsirNameModel& entry) const
{
    // An entry is offered only when it could also be downloaded.
    return isOffered && downloadControl && isOffered(entry);
}

std::optional<QString> TafsirPacks::titleOf(const TafsirNameModel& entry, const QString& languageCode) const
{
    return installedTitle ? installedTitle(entry, languageCode) : std::nullopt;
}

void TafsirPacks::contentChanged()
{
    if (refresh)
        refresh();
}

} // namespace mushafcore
