#include "mushafcore/reader_texts.h"

#include "support/catalogue_text.h"

#include <gtest/gtest.h>

#include <iterator>

namespace mushafcore {
namespace {

using ::test::hasArabicLetter;
using ::test::hasWords;

TEST(ReaderTexts, EveryLineGivesItsArabicAndEnglishTextInItsPlace)
{
    struct Line {
        const char* name;
        QString (*text)(const QString&);
        QStringView ar;
        QStringView en;
    };
    // The table's Arabic comes first, unlike the App's: a line written the other way
    // round is caught here.
    const Line lines[] = {
#define READER_TEXT(name, arabic, english, ...) {#name, &ql::name, u"" arabic, u"" english},
#include "core/l10n/reader_all_texts.inc"
#undef READER_TEXT
    };
    ASSERT_GT(std::size(lines), 0u);
    for (const Line& line : lines) {
        EXPECT_FALSE(line.en.isEmpty()) << line.name;
        EXPECT_EQ(line.text(QStringLiteral("ar")), line.ar.toString()) << line.name;
        EXPECT_EQ(line.text(QStringLiteral("en")), line.en.toString()) << line.name;
        // A text the same in both languages (Arabic-only labels, an English-only
        // announcement) or without words is fine.
        if (line.ar != line.en && hasWords(line.en)) {
            EXPECT_FALSE(hasArabicLetter(line.en)) << line.name << " has Arabic in its English text";
            if (!line.ar.isEmpty()) {
                EXPECT_TRUE(hasArabicLetter(line.ar)) << line.name << " has no Arabic in its Arabic text";
            }
        }
    }
}

TEST(ReaderTexts, FurtherLanguagesAndTheirFallbacksFollowThePicker)
{
    // A line with the further languages' texts, and one without them.
    EXPECT_EQ(ql::wordAudioStop(QStringLiteral("fa")), QStringLiteral("توقف"));
    EXPECT_EQ(ql::wordAudioStop(QStringLiteral("de")), QStringLiteral("Stopp"));
    EXPECT_EQ(ql::wordAudioStop(QStringLiteral("xx")), QStringLiteral("إيقاف"));
    EXPECT_EQ(ql::indexSurahs(QStringLiteral("de")), QStringLiteral("Surahs"));
    EXPECT_EQ(ql::indexSurahs(QStringLiteral("ur")), QStringLiteral("السور"));
    EXPECT_EQ(ql::indexSurahs(QString()), QStringLiteral("السور"));
    // The Indonesian heading is capitalised where the tooltip is not.
    EXPECT_EQ(ql::wordAudioRepeatWordSegmentHeading(QStringLiteral("id")), QStringLiteral("Ulangi Segmen Kata"));
    EXPECT_EQ(ql::wordAudioRepeatWordSegment(QStringLiteral("id")), QStringLiteral("Ulangi segmen kata"));
}

TEST(ReaderTexts, FillPutsEachValueInItsPlaceOnce)
{
    struct Case {
        QString text;
        QString expected;
    };
    const QString surah = QStringLiteral("البقرة");
    const Case cases[] = {
        {QStringLiteral("Surah {number}: {name}"), QStringLiteral("Surah 2: البقرة")},
        {QStringLiteral("{name}{name}"), QStringLiteral("البقرةالبقرة")},
        // Names without a value, lone braces and braces inside a value stay as written.
        {QStringLiteral("{other} {number"), QStringLiteral("{other} {number")},
        {QStringLiteral("} {value}"), QStringLiteral("} {number}")},
        {QString(), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qlFill(c.text, {{u"number", QStringLiteral("2")},
                                  {u"name", surah},
                                  {u"value", QStringLiteral("{number}")}}),
                  c.expected)
            << c.text.toStdString();
    }
}

} // namespace
} // namespace mushafcore
