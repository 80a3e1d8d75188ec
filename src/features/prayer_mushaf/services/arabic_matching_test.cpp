#include "features/prayer_mushaf/services/arabic_matching.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// The matching form of one code point, worked out by Python's unicodedata from the
// characters' classes and names alone: marks, digits, punctuation, spaces and other
// scripts go; Arabic base letters stay, the seats of hamza and alef wasla fold to the
// plain letter under them, alef maksura to yeh, teh marbuta to heh, and the Quranic
// annotation block (small high letters and signs) goes whatever its class.
constexpr char kUnicodeReference[] = R"(
import sys, unicodedata
ranges = [(0x0000, 0x0800), (0x08A0, 0x0900), (0xFB50, 0xFE00), (0xFE70, 0xFF00), (0x10000, 0x10010), (0x1F600, 0x1F602)]
fold = {'ALEF WITH MADDA ABOVE': 'ALEF', 'ALEF WITH HAMZA ABOVE': 'ALEF', 'ALEF WITH HAMZA BELOW': 'ALEF',
        'ALEF WASLA': 'ALEF', 'WAW WITH HAMZA ABOVE': 'WAW', 'YEH WITH HAMZA ABOVE': 'YEH', 'ALEF MAKSURA': 'YEH',
        'TEH MARBUTA': 'HEH', 'HAMZA': None}
for start, end in ranges:
    for cp in range(start, end):
        c = chr(cp)
        name = unicodedata.name(c, '')
        out = None
        basic = 0x0621 <= cp <= 0x064A or cp == 0x0671
        if basic and unicodedata.category(c) == 'Lo' and name.startswith('ARABIC LETTER '):
            letter = name[len('ARABIC LETTER '):]
            # Letters beside the 28 of the alphabet in this block (Kashmiri yeh and
            # the like) are no matching letters.
            if cp >= 0x0627 or letter in fold:
                letter = fold.get(letter, letter)
                out = None if letter is None else unicodedata.lookup('ARABIC LETTER ' + letter)
        sys.stdout.write('%x %s\n' % (cp, '-' if out is None else '%x' % ord(out)))
)";

TEST(ArabicMatchingTest, EveryCodePointAgreesWithUnicodeClassesAndNames)
{
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(kUnicodeReference)});
    ASSERT_TRUE(python.waitForFinished(60000)) << "python3 is needed";
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QList<QByteArray> lines = python.readAllStandardOutput().split('\n');
    int checked = 0;
    int kept = 0;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() != 2)
            continue;
        const char32_t cp = char32_t(fields[0].toUInt(nullptr, 16));
        const QString expected = fields[1] == "-" ? QString() : QString(QChar(char16_t(fields[1].toUInt(nullptr, 16))));
        const QString text = QString::fromUcs4(&cp, 1);
        EXPECT_EQ(normalizeArabic(text), expected) << "U+" << std::hex << uint32_t(cp);
        ++checked;
        kept += expected.isEmpty() ? 0 : 1;
    }
    EXPECT_GT(checked, 2000);
    // 36 letters of U+0627..U+064A less tatweel, plus the folded seats.
    EXPECT_GT(kept, 30);
}

TEST(ArabicMatchingTest, WordsFoldToTheSameBareForm)
{
    struct Case {
        QString written;
        QString bare;
    };
    // Neutral words: with vowels and shadda, a hamza on its alef, teh marbuta and
    // alef maksura at the end, tatweel, and the same words bare.
    for (const Case& c : {Case{u"\u0623\u064E\u0643\u064E\u0644\u064E"_qs, u"\u0627\u0643\u0644"_qs},
                          Case{u"\u0645\u064F\u062F\u064E\u0631\u0651\u0650\u0633\u064E\u0629\u064C"_qs,
                               u"\u0645\u062F\u0631\u0633\u0647"_qs},
                          Case{u"\u0645\u0633\u062A\u0634\u0641\u0649"_qs, u"\u0645\u0633\u062A\u0634\u0641\u064A"_qs},
                          Case{u"\u0643\u0640\u0640\u062A\u0627\u0628"_qs, u"\u0643\u062A\u0627\u0628"_qs},
                          Case{u"\u0633\u0624\u0627\u0644"_qs, u"\u0633\u0648\u0627\u0644"_qs},
                          Case{u"123 abc \u0661\u0662 \u064E\u0651 !?"_qs, QString()}}) {
        EXPECT_EQ(normalizeArabic(c.written), c.bare) << c.written.toStdString();
    }
}

TEST(ArabicMatchingTest, TokensAreTheNormalisedPiecesBetweenWhiteSpace)
{
    EXPECT_EQ(tokenizeArabic(u"  \u0643\u062A\u0627\u0628\t\u0642\u064E\u0644\u064E\u0645\u064C\n word 12 \u00A0\u0628\u064A\u062A\u2003 "_qs),
              (QStringList{u"\u0643\u062A\u0627\u0628"_qs, u"\u0642\u0644\u0645"_qs, u"\u0628\u064A\u062A"_qs}));
    EXPECT_TRUE(tokenizeArabic(u" \t\n "_qs).isEmpty());
    EXPECT_TRUE(tokenizeArabic(u"latin only 42"_qs).isEmpty());
}

} // namespace
} // namespace zorva
