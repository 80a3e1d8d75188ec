#include "features/mushaf/quran_page_location.h"

#include "features/mushaf/surah_name.h"
#include "mushafcore/quran_library.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace zorva {

namespace {
constexpr int kQuranLocationPages = 604;
}

QuranPageLocation quranLocationForPage(int page, bool arabic)
{
    // A page from a stored plan or a count may run past either end of the mushaf;
    // it names the nearest page rather than nothing.
    page = std::clamp(page, 1, kQuranLocationPages);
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
