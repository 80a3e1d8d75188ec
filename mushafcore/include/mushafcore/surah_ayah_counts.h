#pragma once
// The standard count of ayahs of each of the 114 surahs (6,236 in all), for
// code that must know a surah's length before the Quran text is loaded.

namespace mushafcore {

constexpr int kSurahCount = 114;
constexpr int kAyahTotal = 6236;

// 0 outside 1..114.
int surahAyahCount(int surah);
// The unique number (1..6236) of an ayah; 0 when the surah or ayah does not exist.
int absoluteAyahNumber(int surah, int ayah);

} // namespace mushafcore
