#include "mushafcore/tafsir_packs.h"

namespace mushafcore {

TafsirPacks& TafsirPacks::instance()
{
    static TafsirPacks packs;
    return packs;
}

bool TafsirPacks::offers(const TafsirNameModel& entry) const
{
    return isOffered && downloadControl && isOffered(entry);
}

void TafsirPacks::contentChanged()
{
    if (refresh)
        refresh();
}

} // namespace mushafcore
