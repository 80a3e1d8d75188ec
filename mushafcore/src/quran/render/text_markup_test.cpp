/*
 * Checks the span builders and list helpers by comparing the texts of the spans first and then the
 * styles of chosen ones. Expected styles are built by hand from raw colour values rather than
 * taken from MarkupColours, so a changed palette value shows up as a failure. The texts include
 * the spaces and line ends that the converters add, so the spacing rules are tested too.
 */
#include "quran/render/text_markup.h"

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

const QColor kPlain(0xFF222222u);

QStringList textsOf(const std::vector<StyledSpan>& spans)
{
    QStringList texts;
    for (const StyledSpan& span : spans)
        texts << span.text.value_or(QStringLiteral("<none>"));
    return texts;
}

TextStyle colour(quint32 argb, std::optional<QString> family = std::nullopt)
{
    return TextStyle{QColor::fromRgba(argb), std::move(family), std::nullopt, std::nullopt};
}

TEST(TextMarkup, ParagraphsAndBreaks)
{
    // The space after each letter is added by the text step, and the "\n" by the closing of the
    // paragraph.
    EXPECT_EQ(textsOf(toStyledText(QStringLiteral("<p>a</p><p>b</p>"), false, kPlain)),
              (QStringList{"a ", "\n", "b ", "\n"}));
    // The break's own line end takes the place of the paragraph's.
    EXPECT_EQ(textsOf(toStyledText(QStringLiteral("<p>a<br></p><p>b</p>"), false, kPlain)),
              (QStringList{"a ", "\n", "b ", "\n"}));
    // The plain colour is used as given in the dark setting too; only the palette colours depend
    // on it.
    const auto spans = toStyledText(QStringLiteral("<p>a</p>"), true, kPlain);
    EXPECT_EQ(spans[0].style, colour(kPlain.rgba()));
    EXPECT_TRUE(toStyledText(QString(), false, kPlain).empty());
}

TEST(TextMarkup, BracketRunsOfAHtmlTextNode)
{
    const auto spans = toStyledText(QStringLiteral("قال (الحمد) ثم [تعليق]"), false, kPlain);
    // The last span is the space put after the closing bracket, which lies outside the run and so
    // has the plain style.
    ASSERT_EQ(textsOf(spans), (QStringList{"قال ", "(الحمد)", " ثم ", "[تعليق]", " "}));
    EXPECT_EQ(spans[0].style, colour(kPlain.rgba()));
    EXPECT_EQ(spans[1].style, colour(0xFF008000, QStringLiteral("hafs")));
    EXPECT_EQ(spans[3].style, colour(0xFF814714));
    EXPECT_EQ(spans[4].style, colour(kPlain.rgba()));
    // A bracket run holding a brace pair is a quotation as a whole; the braces inside are skipped.
    const auto nested = toStyledText(QStringLiteral("x [a {b} c] y"), true, kPlain);
    ASSERT_EQ(textsOf(nested), (QStringList{"x ", "[a {b} c]", " y "}));
    EXPECT_EQ(nested[1].style, colour(0xFF6FCF8E, QStringLiteral("hafs")));
    // Dash runs do not cross a line break.
    EXPECT_EQ(toStyledText(QStringLiteral("a -b\nc- d"), false, kPlain).size(), 1u);
}

TEST(TextMarkup, ClassesAndEmphasis)
{
    // The class "x c1" shows that names are matched one by one within the attribute. The last span
    // stands outside the paragraph, so no line end follows it.
    const auto spans = toStyledText(
        QStringLiteral("<p><span class=\"x c1\">e</span><span class=\"grade\">g</span><b>s</b><qpc-hafs>q</qpc-hafs></p>"
                       "<span class=\"c1\">n</span>"),
        false, kPlain);
    ASSERT_EQ(textsOf(spans), (QStringList{"e ", "g ", "s ", "q ", "\n", "n "}));
    EXPECT_EQ(spans[0].style, colour(0xFFA24308));
    TextStyle grade = colour(0xFF0A5A46);
    grade.weight = 600;
    // 0.8 * 16, the size used where none is inherited. Multiplying by a power of two adds no
    // rounding, so exact comparison holds.
    grade.fontSize = 12.8;
    EXPECT_EQ(spans[1].style, grade);
    EXPECT_EQ(spans[2].style->weight, 800);
    EXPECT_EQ(spans[3].style, colour(0xFF008000, QStringLiteral("hafs")));
    // Without a surrounding style a class gives none: the text takes the plain colour.
    EXPECT_EQ(spans[5].style, colour(kPlain.rgba()));
}

TEST(TextMarkup, SurahInformationSentences)
{
    const auto spans = customTextSpans(QStringLiteral("أولا. ثم: [قال كذا. تم]"));
    // The stop inside the square brackets causes no line end, while the stop and the colon before
    // them each do. Text between runs has no style, unlike in the HTML route.
    ASSERT_EQ(textsOf(spans), (QStringList{"أولا. \nثم: \n", "[قال كذا. تم]"}));
    EXPECT_FALSE(spans[0].style);
    EXPECT_EQ(spans[1].style, colour(0xFF814714));
    EXPECT_EQ(customTextSpans(QStringLiteral("\"قول\" و{آية}"))[0].style, colour(0xFFA24308, QStringLiteral("naskh")));
    EXPECT_TRUE(customTextSpans(QString()).empty());
}

TEST(TextMarkup, MarkedNotes)
{
    const TextStyle base = colour(0xFF000000);
    TextStyle gold = colour(0xFFC9A24B);
    gold.weight = 700;
    const StyledSpan span = buildMarkedContentSpan(base, QStringLiteral("كلمة @اسم/ثانية"));
    // The slash disappears and a space takes its place, because a letter follows it directly. That
    // space is a child of its own in the base style.
    ASSERT_EQ(textsOf(span.children), (QStringList{"كلمة ", "اسم", " ", "ثانية"}));
    EXPECT_EQ(span.children[1].style, gold);
    EXPECT_EQ(span.children[3].style, base);

    const StyledSpan braces = buildMarkedContentSpan(base, QStringLiteral("a {b} (c)"));
    // Braces are replaced by the ornate pair, while parentheses stay as they are; each bracket is
    // a separate child.
    EXPECT_EQ(textsOf(braces.children), (QStringList{"a ", "\uFD3F", "b", "\uFD3E", " ", "(", "c", ")"}));
    // Unclosed marks leave the rest as it stands.
    for (const char* text : {"a @b", "a {b", "a (b"}) {
        // Each text starts with "a ", so the second child must be everything from position 2 on,
        // with the opening mark kept.
        const StyledSpan open = buildMarkedContentSpan(base, QString::fromUtf8(text));
        ASSERT_EQ(open.children.size(), 2u) << text;
        EXPECT_EQ(open.children[1].text, QString::fromUtf8(text).mid(2)) << text;
    }
    // The upper-case break becomes a space, the double space becomes one and the quote entity
    // vanishes, leaving a single child.
    EXPECT_EQ(textsOf(buildMarkedContentSpan(base, QStringLiteral("x<BR/>y  z&quot;")).children), (QStringList{"x y z"}));
}

TEST(TextMarkup, ParagraphsAndTrimming)
{
    // The empty piece between the two line ends must not count as a paragraph.
    const StyledSpan two = {QStringLiteral("one\n\ntwo"), colour(0xFF000000), {}, {}};
    const auto paragraphs = splitSpansIntoParagraphs({two});
    ASSERT_EQ(paragraphs.size(), 2u);
    EXPECT_EQ(paragraphs[0][0].text, QStringLiteral("one"));
    EXPECT_EQ(paragraphs[1][0].text, QStringLiteral("two"));

    // No-break and narrow no-break spaces count as white, so the first and last spans go entirely
    // and the middle one loses both edges.
    const std::vector<StyledSpan> padded = {{QStringLiteral(" \u00A0"), {}, {}, {}},
                                            {QStringLiteral("\u202F word  "), {}, {}, {}},
                                            {QStringLiteral("\t"), {}, {}, {}}};
    EXPECT_EQ(textsOf(trimSpanEdges(padded)), (QStringList{"word"}));
    // The parent's own text is all white, but its child keeps it in the list; just the text is
    // emptied.
    StyledSpan parent{QStringLiteral("  "), {}, {StyledSpan{QStringLiteral("child"), {}, {}, {}}}, {}};
    const auto kept = trimSpanEdges({parent});
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].text, QString());
}

} // namespace
} // namespace mushafcore
