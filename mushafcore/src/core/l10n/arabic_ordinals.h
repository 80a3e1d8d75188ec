#pragma once
// Arabic ordinal words (the first ... the sixtieth) for the names of the juz and hizb
// divisions, which are written out in Arabic whatever the interface language: plain,
// as the reader's juz list names them, and with full vowel marks, as the printed page
// names them in its header.

namespace mushafcore::ArabicOrdinals {

inline constexpr const char* kPlain[60] = {
    "الأول", "الثاني", "الثالث", "الرابع",
    "الخامس", "السادس", "السابع", "الثامن",
    "التاسع", "العاشر", "الحادي عشر", "الثاني عشر",
    "الثالث عشر", "الرابع عشر", "الخامس عشر", "السادس عشر",
    "السابع عشر", "الثامن عشر", "التاسع عشر", "العشرون",
    "الحادي والعشرون", "الثاني والعشرون", "الثالث والعشرون", "الرابع والعشرون",
    "الخامس والعشرون", "السادس والعشرون", "السابع والعشرون", "الثامن والعشرون",
    "التاسع والعشرون", "الثلاثون", "الحادي والثلاثون", "الثاني والثلاثون",
    "الثالث والثلاثون", "الرابع والثلاثون", "الخامس والثلاثون", "السادس والثلاثون",
    "السابع والثلاثون", "الثامن والثلاثون", "التاسع والثلاثون", "الأربعون",
    "الحادي والأربعون", "الثاني والأربعون", "الثالث والأربعون", "الرابع والأربعون",
    "الخامس والأربعون", "السادس والأربعون", "السابع والأربعون", "الثامن والأربعون",
    "التاسع والأربعون", "الخمسون", "الحادي والخمسون", "الثاني والخمسون",
    "الثالث والخمسون", "الرابع والخمسون", "الخامس والخمسون", "السادس والخمسون",
    "السابع والخمسون", "الثامن والخمسون", "التاسع والخمسون", "الستون"};
inline constexpr const char* kJuz = "الجزء ";

// The units 1-9, the tens 10-60 and the teens 11-19; an ordinal past 20 is its unit,
// "and" and its ten, with "الحادي" for a unit of one.
inline constexpr const char* kClassicalUnits[9] = {"الأَوَّلُ", "الثَّانِي", "الثَّالِثُ", "الرَّابِعُ", "الخَامِسُ", "السَّادِسُ", "السَّابِعُ", "الثَّامِنُ", "التَّاسِعُ"};
inline constexpr const char* kClassicalTens[6] = {"العَاشِرُ", "العِشْرُونَ", "الثَّلَاثُونَ", "الأَرْبَعُونَ", "الخَمْسُونَ", "السِّتُّونَ"};
inline constexpr const char* kClassicalTeens[9] = {"الحَادِيَ", "الثَّانِيَ", "الثَّالِثَ", "الرَّابِعَ", "الخَامِسَ", "السَّادِسَ", "السَّابِعَ", "الثَّامِنَ", "التَّاسِعَ"};
inline constexpr const char* kClassicalTeenTen = " عَشَرَ";
inline constexpr const char* kClassicalOneOfTens = "الحَادِي";
inline constexpr const char* kClassicalAnd = " وَ";
inline constexpr const char* kClassicalJuz = "الجُزْءُ ";
inline constexpr const char* kClassicalHizb = "الحِزْبُ ";

} // namespace mushafcore::ArabicOrdinals
