/*
 * Runs a table of Arabic and English spellings through revelationTypeIsMakki, including some that
 * must give no answer.
 */
#include "utils/surah_facts.h"

#include <QString>

#include <gtest/gtest.h>

using namespace zorva;

TEST(SurahFacts, RevelationTypeIsMakki)
{
    // "Madinah" gives nothing because "madin" begins with neither "medin" nor "madan"; the bare
    // article gives nothing because removing it leaves an empty text.
    const std::pair<QString, std::optional<bool>> cases[] = {
        {QStringLiteral(u"مَكِّيَّة"), true},
        {QStringLiteral(u"مكية"), true},
        {QStringLiteral(u"  المكية "), true},
        {QStringLiteral(u"المدنية"), false},
        {QStringLiteral(u"مَدَنِيَّة"), false},
        {QStringLiteral("Meccan"), true},
        {QStringLiteral("MECCAN"), true},
        {QStringLiteral("Makkiyah"), true},
        {QStringLiteral("Medinan"), false},
        {QStringLiteral(" madaniyah"), false},
        {QStringLiteral("Madinah"), std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral(u"ال"), std::nullopt},
        {QStringLiteral("Other"), std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(revelationTypeIsMakki(text), expected) << text.toStdString();
}
