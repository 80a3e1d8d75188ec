#pragma once
// Fixed tables of the Quran's structure for code that needs the juz of an ayah
// or its prostration mark without loading the Quran model.

#include <array>

namespace zorva {

struct SurahAyah {
    int surah;
    int ayah;
    bool operator==(const SurahAyah&) const = default;
};

// The 240 starts of the hizb quarters of the Madinah mushaf (narration of Hafs)
// in reading order; juz n begins at quarter 8(n - 1).
extern const std::array<SurahAyah, 240> kQuarterStarts;

// The first page of each juz in the 604-page Madinah mushaf.
extern const std::array<int, 30> kJuzStartPages;
// The 15 prostration ayahs.
extern const std::array<SurahAyah, 15> kSajdaAyahs;

// The juz (1..30) holding the position; positions before 1:1 are in juz 1, and
// no range check is made.
int juzAt(int surah, int ayah);

bool isSajdaAyah(int surah, int ayah);
// The highest juz whose first page is not after the page (1 below page 22).
int juzOfPage(int page);

} // namespace zorva
