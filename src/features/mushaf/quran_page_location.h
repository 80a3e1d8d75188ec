#pragma once
// Where a page of the main mushaf starts: its first surah and the number in it of
// the page's first ayah, as the Quran screen and the khatmah screens name a place.

#include <QString>

#include <optional>

namespace zorva {

struct QuranPageLocation {
    QString surahName; // "" when the Quran text is not loaded
    std::optional<int> ayah;
};
// The first surah on a page of the main mushaf and the number in it of the page's first ayah;
// a page outside 1..604 is taken as the nearest of them.
QuranPageLocation quranLocationForPage(int page, bool arabic);

} // namespace zorva
