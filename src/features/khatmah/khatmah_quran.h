#pragma once
// What the khatmah screens read of the loaded Quran text: surah names, the
// ayahs of each page and lookups by unique ayah number. Everything answers
// empty while the reader has not loaded the text.

#include <QString>

#include <optional>
#include <vector>

namespace zorva::khatmah_quran {

struct Ayah {
    int uq = 0;
    int surah = 0;
    int numberInSurah = 0;
    QString plainText;
};

// The surahs are loaded and the pages number 604.
bool pagesLoaded();
int surahCount();
// With its diacritics and its leading word for surah.
QString surahArabicName(int surah);
QString surahEnglishName(int surah);
std::vector<Ayah> pageAyahs(int page);
std::optional<Ayah> ayahByUq(int uq);
std::optional<int> uqOf(int surah, int ayah);
// The surah that holds the unique ayah number.
std::optional<int> surahOfUq(int uq);

} // namespace zorva::khatmah_quran
