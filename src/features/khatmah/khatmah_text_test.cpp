/*
 * Checks the khatmah wording in English and Arabic, mostly through tables of inputs and exact
 * expected strings. The first tests need only the localized templates; one of them lays a line out
 * with Qt to see where its words are really drawn. The fixture at the end supplies generated Quran
 * text for the lookups of surahs and ayahs. Dates are built from a fixed "now", so results don't
 * depend on the day the tests run.
 */
#include "features/khatmah/khatmah_text.h"

#include "features/khatmah/khatmah_plan.h"
#include "l10n/app_localizations.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/testing/generated_reader.h"
#include "support/wait.h"

#include "l10n/plural.h"

#include <QFont>
#include <QGlyphRun>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// The flag is inverted because forLanguage takes true for English.
const AppLocalizations& khatmahTextsIn(bool arabic) { return AppLocalizations::forLanguage(!arabic); }

TEST(KhatmahTexts, UnitsAndTheirRangesByName)
{
    // The quarters cover both edges of the arithmetic: 1 is the first of hizb 1, and 240 gives 239
    // % 4 + 1 = 4 and 239 / 4 + 1 = 60. A range with equal ends must read as a single unit.
    const struct {
        KhatmahUnitRange range;
        bool arabic;
        QString label;
    } cases[] = {
        {{KhatmahUnit::quarter, 7, 7}, false, u"Quarter 3 of hizb 2"_qs},
        {{KhatmahUnit::quarter, 7, 7}, true, u"الربع ٣ من الحزب ٢"_qs},
        {{KhatmahUnit::quarter, 1, 1}, false, u"Quarter 1 of hizb 1"_qs},
        {{KhatmahUnit::quarter, 240, 240}, false, u"Quarter 4 of hizb 60"_qs},
        {{KhatmahUnit::quarter, 5, 8}, false, u"Quarter 1 of hizb 2 to Quarter 4 of hizb 2"_qs},
        {{KhatmahUnit::quarter, 5, 8}, true, u"من الربع ١ من الحزب ٢ إلى الربع ٤ من الحزب ٢"_qs},
        {{KhatmahUnit::juz, 3, 5}, false, u"Juz 3 - 5"_qs},
        {{KhatmahUnit::juz, 3, 5}, true, u"الجزء ٣ - ٥"_qs},
        {{KhatmahUnit::juz, 30, 30}, true, u"الجزء ٣٠"_qs},
        {{KhatmahUnit::hizb, 59, 60}, false, u"Hizb 59 - 60"_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(khatmahUnitsLabel(c.range, khatmahTextsIn(c.arabic), c.arabic), c.label) << c.label.toStdString();
}

TEST(KhatmahTexts, AnAyahOpensWithAtMostFiveWords)
{
    // Five words stand whole and a sixth brings the ellipsis. Tabs, line breaks and repeated
    // spaces become single spaces, and empty text stays empty, without isolating marks.
    const struct {
        QString text;
        QString opening;
    } cases[] = {
        {u"one two three four five"_qs, u"\u2067one two three four five\u2069"_qs},
        {u"one two three four five six"_qs, u"\u2067one two three four five…\u2069"_qs},
        {u"  one\ttwo \n three  "_qs, u"\u2067one two three\u2069"_qs},
        {u""_qs, u""_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(khatmahAyahOpening(c.text), c.opening) << c.text.toStdString();
}

// The middle of where the glyphs of characters [at, at + length) are drawn, as Qt lays the line out.
double drawnCentre(const QTextLayout& layout, qsizetype at, qsizetype length)
{
    // One stretch of characters may be drawn as several glyph runs, so their boxes are united
    // before the middle is taken.
    QRectF box;
    for (const QGlyphRun& run : layout.glyphRuns(int(at), int(length)))
        box |= run.boundingRect();
    return box.center().x();
}

TEST(KhatmahTexts, AnOpeningsEllipsisEndsTheArabicQuotationOnItsLeftInBothInterfaces)
{
    // Neutral placeholder words in Arabic script, six of them, so the opening is cut.
    const QString ayah = u"كلمة أولى ثانية ثالثة رابعة خامسة سادسة"_qs;
    const QString opening = khatmahAyahOpening(ayah);
    // The same opening is set in a left-to-right and a right-to-left line, since its inner order
    // must not depend on the text around it.
    for (const bool arabic : {false, true}) {
        const QString line = fillIn(khatmahTextsIn(arabic).khatmahWirdStarts(),
                                    {{u"surah", u"2"_qs}, {u"ayah", u"142"_qs}, {u"opening", opening}});
        QTextLayout layout(line, QFont());
        QTextOption option;
        option.setTextDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine drawn = layout.createLine();
        // The line is made wide enough to hold everything, because horizontal positions can be
        // compared only while all the words share one line.
        drawn.setLineWidth(4000);
        layout.endLayout();
        const qsizetype ellipsis = line.indexOf(u'…');
        const qsizetype first = line.indexOf(u"كلمة"_qs);
        const qsizetype last = line.indexOf(u"رابعة"_qs);
        // indexOf gives -1 for text that is not found, which would make the measurements below
        // meaningless, so the test stops here instead.
        ASSERT_GE(ellipsis, 0);
        ASSERT_GE(first, 0);
        ASSERT_GE(last, 0);
        // Read from the right: the first word, the fifth, then the ellipsis.
        const double firstAt = drawnCentre(layout, first, 4);
        // This is the fifth word, the last one kept before the ellipsis; 4 and 5 are the lengths
        // in characters of the two words measured.
        const double lastAt = drawnCentre(layout, last, 5);
        const double ellipsisAt = drawnCentre(layout, ellipsis, 1);
        EXPECT_GT(firstAt, lastAt) << (arabic ? "ar" : "en");
        EXPECT_LT(ellipsisAt, lastAt) << (arabic ? "ar" : "en");
    }
}

TEST(KhatmahTexts, TheDatesLineOfARound)
{
    // These times carry no zone and so are local, matching the conversion to local time in
    // khatmahDate; the expected days hold in any time zone.
    const QDateTime now(QDate(2025, 3, 10), QTime(18, 0));
    const qint64 morning = QDateTime(QDate(2025, 3, 10), QTime(7, 0)).toMSecsSinceEpoch();
    const qint64 noon = QDateTime(QDate(2025, 3, 10), QTime(12, 0)).toMSecsSinceEpoch();
    const qint64 weekBefore = QDateTime(QDate(2025, 3, 3), QTime(9, 0)).toMSecsSinceEpoch();
    const AppLocalizations& english = khatmahTextsIn(false);
    const AppLocalizations& arabic = khatmahTextsIn(true);
    // Arabic joins its parts with the Arabic comma, English with a middle dot.
    const auto partsOf = [](const std::optional<QString>& line) {
        // A missing line becomes an empty list, so a size check reports it before any part is
        // read.
        return line ? line->split(line->contains(u"، "_qs) ? u"، "_qs : u" · "_qs) : QStringList();
    };

    // Started today, not done: the start alone, no day has gone by.
    QStringList parts = partsOf(khatmahDatesLine(english, u"en"_qs, false, 0, now, morning));
    ASSERT_EQ(parts.size(), 1);
    EXPECT_TRUE(parts[0].startsWith(u"Started on "_qs)) << parts[0].toStdString();
    // The Gregorian date is checked as the bracketed ending, which leaves the Hijri date before it
    // free.
    EXPECT_TRUE(parts[0].endsWith(u"(10 March 2025)"_qs)) << parts[0].toStdString();
    parts = partsOf(khatmahDatesLine(arabic, u"ar"_qs, false, 0, now, morning));
    ASSERT_EQ(parts.size(), 1);
    // Begun yesterday evening: one day has gone by.
    const qint64 yesterday = QDateTime(QDate(2025, 3, 9), QTime(22, 0)).toMSecsSinceEpoch();
    // From 22:00 to 18:00 the next day is only 20 hours, yet it counts as one day: calendar days
    // are counted, not spans of 24 hours.
    parts = partsOf(khatmahDatesLine(arabic, u"ar"_qs, false, 0, now, yesterday));
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[1], u"مضى يوم واحد"_qs);
    parts = partsOf(khatmahDatesLine(english, u"en"_qs, false, 0, now, yesterday));
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[1], u"1 day so far"_qs);

    // Started and completed the same day: three parts, the last the day it took.
    parts = partsOf(khatmahDatesLine(english, u"en"_qs, true, noon, now, morning));
    // The parts are the start, the completion and the duration. No elapsed part appears, since
    // that belongs to rounds still in progress.
    ASSERT_EQ(parts.size(), 3);
    EXPECT_TRUE(parts[1].startsWith(u"Completed on "_qs)) << parts[1].toStdString();
    EXPECT_EQ(parts[2], u"Took 1 day"_qs);

    // A week on, in Arabic: its digits too.
    parts = partsOf(khatmahDatesLine(arabic, u"ar"_qs, false, 0, now, weekBefore));
    ASSERT_EQ(parts.size(), 2);
    EXPECT_TRUE(parts[0].startsWith(u"بدأتها في "_qs)) << parts[0].toStdString();
    EXPECT_TRUE(parts[0].contains(u"٢٠٢٥"_qs)) << parts[0].toStdString();
    // The count inside the sentence must have Arabic digits as well, not only the dates.
    EXPECT_EQ(parts[1], u"مضت ٧ أيام"_qs) << "3 to 10 March";

    // With neither time known, a completed round still has a line of one plain word, while one not
    // done has no line at all.
    EXPECT_EQ(khatmahDatesLine(english, u"en"_qs, true, 0, now, 0), std::optional<QString>(u"Completed"_qs));
    EXPECT_EQ(khatmahDatesLine(arabic, u"ar"_qs, true, 0, now, 0), std::optional<QString>(u"أتممتها"_qs));
    EXPECT_EQ(khatmahDatesLine(english, u"en"_qs, false, 0, now, 0), std::nullopt);
    // Done without a start: the end alone, and no duration.
    parts = partsOf(khatmahDatesLine(english, u"en"_qs, true, noon, now, 0));
    ASSERT_EQ(parts.size(), 1);
    EXPECT_TRUE(parts[0].startsWith(u"Completed on "_qs));

    Khatmah unnamed;
    EXPECT_EQ(khatmahName(unnamed, english), u"Khatmah"_qs);
    EXPECT_EQ(khatmahName(unnamed, arabic), u"ختمة"_qs);
    // A name the reader gave is shown as it is, even in the Arabic interface.
    unnamed.name = u"Ramadan"_qs;
    EXPECT_EQ(khatmahName(unnamed, arabic), u"Ramadan"_qs);
}

// Over the generated Quran text, which has the printed mushaf's surahs and pages.
class KhatmahQuranTextsTest : public mushafcore::test::GeneratedQuranFixture {};

TEST_F(KhatmahQuranTextsTest, SurahNamesAndWhereTheReaderStands)
{
    EXPECT_EQ(khatmahSurahName(2, false), u"Al-Baqarah"_qs);
    EXPECT_EQ(khatmahSurahName(2, true), u"البقرة"_qs) << "without its leading word for surah";
    // 0 and 115 lie just outside the 114 surahs, one on each side, and must give an empty name.
    EXPECT_TRUE(khatmahSurahName(0, true).isEmpty());
    EXPECT_TRUE(khatmahSurahName(115, false).isEmpty());
    // The label is made from the two surah numbers alone; the page numbers play no part in it.
    EXPECT_EQ(sahabaPortionLabel(SahabaPortion{.number = 1, .firstSurah = 2, .lastSurah = 4, .firstPage = 2, .lastPage = 106}, khatmahTextsIn(false), false),
              u"From Surah Al-Baqarah to the end of Surah An-Nisa"_qs);

    // Surah 1 has 7 ayahs, so 2:255 is number 7 + 255 = 262 in the whole text. 6236 is the last
    // ayah, and 6237 lies just past it. The Arabic names here keep their word for surah.
    const struct {
        int page;
        int ayahUq;
        bool arabic;
        QString name;
        std::optional<int> ayah;
    } cases[] = {
        // No ayah held: the page's first surah, and no ayah number.
        {50, 0, false, u"Ali 'Imran"_qs, std::nullopt},
        {50, 0, true, u"سورة آل عمران"_qs, std::nullopt},
        // The held ayah wins over the page: 2:255.
        {50, 262, false, u"Al-Baqarah"_qs, 255},
        {1, 6236, true, u"سورة الناس"_qs, 6},
        // No such ayah: nothing at all.
        {50, 6237, false, u""_qs, std::nullopt},
    };
    // Page and ayah are both set in every case, so a wrong order of preference between them would
    // show up as the wrong surah.
    for (const auto& c : cases) {
        Khatmah khatmah;
        khatmah.currentPage = c.page;
        khatmah.ayahUq = c.ayahUq;
        const QuranPageLocation place = khatmahPlace(khatmah, c.arabic);
        EXPECT_EQ(place.surahName, c.name) << c.page << " " << c.ayahUq;
        EXPECT_EQ(place.ayah, c.ayah) << c.page << " " << c.ayahUq;
    }
}

} // namespace
} // namespace zorva
