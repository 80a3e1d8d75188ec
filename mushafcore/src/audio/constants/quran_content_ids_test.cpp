/*
 * Compares the result of each id builder with a path written out by hand, so a changed folder,
 * separator or extension shows up as a failed row.
 */
#include "audio/constants/quran_content_ids.h"

#include <gtest/gtest.h>

using namespace mushafcore;

TEST(QuranContentIds, SpellsEachIdWithoutPaddingTheSurahNumber)
{
    // Surahs 2, 7, 18 and 114 cover one, two and three digits; padding to three would turn 7.json
    // into 007.json and fail.
    const std::pair<QString, const char*> cases[] = {
        {QuranContentIds::reciterSurah(QStringLiteral("F"), QStringLiteral("001.mp3")), "audio/surah/F/001.mp3"},
        {QuranContentIds::reciterAyah(QStringLiteral("F"), QStringLiteral("001001.mp3")), "audio/reciter/F/001001.mp3"},
        {QuranContentIds::wordAudio(QStringLiteral("001_001_001.mp3")), "audio/word/001_001_001.mp3"},
        {QuranContentIds::wordMeaning(7), "word/meaning/7.json"},
        {QuranContentIds::wordQeraat(2), "word/info/qeraat/2.json"},
        {QuranContentIds::wordTasreef(18), "word/info/tasreef/18.json"},
        {QuranContentIds::wordEerab(114), "word/info/eerab/114.json"},
        {QuranContentIds::tafsir(QStringLiteral("muyassar.json")), "tafsir/muyassar.json"},
        {QuranContentIds::tajweedAyah(114), "quran/tajweed/114.json"},
    };
    for (const auto& [id, expected] : cases)
        EXPECT_EQ(id, QString::fromLatin1(expected));
}
