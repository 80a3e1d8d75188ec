/*
 * Checks the prose widget through its public results: paragraphs, heights and the text of its
 * lines. Both tests build their widgets from the same options, so the expected sizes can be
 * computed from that font.
 */
#include "mushafcore/ui/arabic_prose.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

// Leaves line and paragraph spacing at their defaults, which the first test relies on for its
// expected heights.
ArabicProse::Options proseOptions()
{
    ArabicProse::Options options;
    options.font = QFont(QStringLiteral("packages/mushafcore/naskh"));
    options.font.setPixelSize(18);
    options.neverStretched = {QStringLiteral("محمد")};
    return options;
}

TEST(ArabicProseTest, BlankTextTakesNoSpaceAndParagraphsAreFourteenApart)
{
    ArabicProse blank(QStringLiteral(" \n  \n\t\n"), proseOptions());
    EXPECT_TRUE(blank.paragraphs().isEmpty());
    EXPECT_EQ(blank.heightForWidth(300), 0);
    EXPECT_EQ(blank.sizeHint(), QSize(0, 0));

    // The empty line between the words is no paragraph, so the height has two lines and a single
    // gap.
    ArabicProse two(QStringLiteral("  كلمة \n\n أخرى  "), proseOptions());
    EXPECT_EQ(two.paragraphs(), (QStringList{QStringLiteral("كلمة"), QStringLiteral("أخرى")}));
    const qreal line = QFontMetricsF(proseOptions().font).lineSpacing();
    EXPECT_EQ(two.heightForWidth(300), int(std::ceil(2 * line + 14)));

    // A line height of 1.9 at 18 pixels sets the baselines 34.2 apart.
    ArabicProse::Options tall = proseOptions();
    tall.lineSpacing = 18 * 1.9;
    ArabicProse spaced(QStringLiteral("  كلمة \n\n أخرى  "), tall);
    EXPECT_EQ(spaced.heightForWidth(300), int(std::ceil(2 * 34.2 + 14)));
}

TEST(ArabicProseTest, FullLinesAreFilledByKashidaAndTheLastLineIsLeftAlone)
{
    const QString text = QStringLiteral("قال النبي محمد صلى الله عليه وسلم كلمتان خفيفتان على اللسان ثقيلتان في "
                                        "الميزان حبيبتان إلى الرحمن سبحان الله وبحمده سبحان الله العظيم");
    ArabicProse prose(text, proseOptions());
    const QFontMetricsF metrics(proseOptions().font);
    const qreal width = 260;
    const std::vector<QStringList> lines = prose.linesAt(width);
    // The text has no line break and so forms one paragraph. At least three lines are needed to
    // have several filled ones beside the last.
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_GE(lines[0].size(), 3);
    int stretched = 0;
    QString joined;
    for (int i = 0; i < lines[0].size(); ++i) {
        const QString& line = lines[0][i];
        // Half a pixel is allowed for rounding between the two ways of measuring.
        EXPECT_LE(metrics.horizontalAdvance(line), width + 0.5) << i;
        if (line.contains(QChar(0x0640)))
            ++stretched;
        for (const QString& word : line.split(QLatin1Char(' '))) {
            QString bare = word;
            bare.remove(QChar(0x0640));
            // The first word is barred through the options. The second check covers words with
            // these letters, which the options do not list.
            if (bare == QStringLiteral("محمد") || bare.contains(QStringLiteral("لله"))) {
                EXPECT_EQ(word, bare) << "never stretched: " << word.toStdString();
            }
        }
        QString bare = line;
        // Lines come back trimmed, so one space is put back at each break before comparing with
        // the source.
        joined += (i ? QStringLiteral(" ") : QString()) + bare.remove(QChar(0x0640));
    }
    // Without this the test would also pass if no line were stretched at all.
    EXPECT_GT(stretched, 0);
    EXPECT_FALSE(lines[0].last().contains(QChar(0x0640))) << "the last line keeps its natural width";
    EXPECT_EQ(joined, text) << "only tatweel was added";
}

} // namespace
} // namespace mushafcore
