#include "utils/arabic_text.h"

#include <gtest/gtest.h>

namespace arabic_text_test {

using namespace zorva;

namespace {
std::string s(const QString& text) { return text.toStdString(); }

struct Case {
    QString in;
    QString out;
};
} // namespace

TEST(ArabicText, NormalizeForSearch)
{
    const Case cases[] = {
        // Diacritics and alef wasla, blanks around and between.
        {QStringLiteral(u"  ٱلْحَمْدُ لِلَّهِ  "), QStringLiteral(u"الحمد لله")},
        {QStringLiteral(u"إلى مَدْرَسَةٍ"), QStringLiteral(u"الي مدرسه")},
        {QStringLiteral(u"سُؤَال شيء قرآن"), QStringLiteral(u"سوال شي قران")},
        {QStringLiteral(u"Hello,   World!"), QStringLiteral(u"hello world")},
        {QString(), QString()},
        {QStringLiteral(u" \t\n!?.,;"), QString()},
        // Alef with hamza above and yeh with hamza; tatweel and lone hamza vanish.
        {QStringLiteral(u"أئمة"), QStringLiteral(u"ايمه")},
        {QStringLiteral(u"الرحمـــن"), QStringLiteral(u"الرحمن")},
        {QStringLiteral(u"سماء"), QStringLiteral(u"سما")},
        // Quranic marks (end of ayah, sajdah, small high marks) leave no trace and do
        // not split the word.
        {QStringLiteral(u"ٱلرَّحِيمِ۝١"), QStringLiteral(u"الرحيم١")},
        {QStringLiteral(u"يَسْجُدُونَ۩ ۞ قُلْ"), QStringLiteral(u"يسجدون قل")},
        {QStringLiteral(u"رَبِّ ٱلْعَٰلَمِينَ"), QStringLiteral(u"رب العلمين")},
        // Mixed Arabic and Latin: Latin lower-cased, punctuation and accents separate,
        // Arabic punctuation stays inside the word, digits are not unified.
        {QStringLiteral(u"Surah الفاتحة (Al-Fatiha) 1:7"), QStringLiteral(u"surah الفاتحه al fatiha 1 7")},
        {QStringLiteral(u"نعم؟"), QStringLiteral(u"نعم؟")},
        {QStringLiteral(u"نعم?"), QStringLiteral(u"نعم")},
        {QStringLiteral(u"قال، ثم"), QStringLiteral(u"قال، ثم")},
        {QStringLiteral(u"١٢ 12"), QStringLiteral(u"١٢ 12")},
        {QStringLiteral(u"Café ﷺ"), QStringLiteral(u"caf")},
        {QStringLiteral(u"آية😀أخرى"), QStringLiteral(u"ايه اخري")},
        {QStringLiteral(u"ABC_xyz-09"), QStringLiteral(u"abc xyz 09")},
        {QStringLiteral(u"ﷲ"), QString()}, // presentation forms lie outside the Arabic block
        {QStringLiteral(u"مُؤْمِن"), QStringLiteral(u"مومن")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s(ArabicText::normalizeForSearch(c.in)), s(c.out)) << s(c.in);
}

TEST(ArabicText, NormalizeForSearchKeepsTheSignsAboveLetters)
{
    // U+0610..U+061A are kept by the search key although stripDiacritics drops them.
    const QString text = QStringLiteral(u"محمد\u0610");
    EXPECT_EQ(s(ArabicText::normalizeForSearch(text)), s(text));
    EXPECT_EQ(s(ArabicText::stripDiacritics(text)), s(QStringLiteral(u"محمد")));
}

TEST(ArabicText, StripDiacritics)
{
    const Case cases[] = {
        {QStringLiteral(u"بِسْمِ"), QStringLiteral(u"بسم")},
        // Hamza and tatweel survive here, unlike in the search key.
        {QStringLiteral(u"سَمَاءٌ"), QStringLiteral(u"سماء")},
        {QStringLiteral(u"الرحمـــن"), QStringLiteral(u"الرحمـــن")},
        // End of ayah, rub el hizb and sajdah stay; the small annotation marks go.
        {QStringLiteral(u"ٱلْعَٰلَمِينَ ۝ ۞ ۩"), QStringLiteral(u"ٱلعلمين ۝ ۞ ۩")},
        {QStringLiteral(u"عَلِيمٌۭ"), QStringLiteral(u"عليم")},
        {QStringLiteral(u"Hello 😀 ١٢"), QStringLiteral(u"Hello 😀 ١٢")},
        {QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s(ArabicText::stripDiacritics(c.in)), s(c.out)) << s(c.in);
}

TEST(ArabicText, LoneSurrogatesPassThroughStripDiacritics)
{
    QString text = QStringLiteral(u"بِ");
    text.append(QChar(0xD83D)); // half of a pair
    EXPECT_EQ(ArabicText::stripDiacritics(text), QStringLiteral(u"ب") + QChar(0xD83D));
}

TEST(ArabicText, ToLatinDigits)
{
    EXPECT_EQ(s(ArabicText::toLatinDigits(QStringLiteral(u"  ٢٠٢٤ "))), "2024");
    EXPECT_EQ(s(ArabicText::toLatinDigits(QStringLiteral(u"\t۱۴۴۵ هـ\n"))), s(QStringLiteral(u"1445 هـ")));
}

} // namespace arabic_text_test
