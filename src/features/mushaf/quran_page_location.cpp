#include "features/mushaf/quran_page_location.h"

#include "features/mushaf/surah_name.h"
#include "mushafcore/quran_library.h"

#include <stdexcept>
#include <vector>

namespace zorva {

QuranPageLocation quranLocationForPage(int page, bool arabic)
{
    std::vector<mushafcore::AyahModel> ayahs;
    try {
        ayahs = mushafcore::QuranLibrary::getPageAyahsByPageNumber(page);
    } catch (const std::out_of_range&) {
        return {};
    }
    if (ayahs.empty())
        return {};
    const mushafcore::AyahModel& first = ayahs.front();
    QuranPageLocation location;
    location.surahName = surahNameIn(arabic ? QStringLiteral("ar") : QStringLiteral("en"), first.surahNumber);
    if (first.numberInSurah > 0)
        location.ayah = first.numberInSurah;
    return location;
}

} // namespace zorva
