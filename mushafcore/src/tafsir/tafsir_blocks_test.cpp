/*
 * Checks how layoutTafsirSpans groups a run of styled spans into blocks of a quote and a body, and
 * which styles isAyahQuote accepts as a quote. The first test drives the layout with hand-made
 * spans and compares span texts, the second probes the style rule by itself, and the third feeds
 * real toStyledText output to the layout. That last step ties the two ends together: if the
 * converter's quote colour or family moved away from what isAyahQuote expects, the hand-made spans
 * would still pass and the third test would fail.
 */
#include "tafsir/tafsir_blocks.h"

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

// A style is attached when at least one of the two is given, and the missing one stays empty
// inside it. Prose built below thus has a colour and no family, while a span with neither has no
// style at all.
StyledSpan blockSpan(const QString& text, std::optional<QColor> colour, std::optional<QString> family)
{
    StyledSpan span;
    span.text = text;
    if (colour || family) {
        TextStyle style;
        style.color = colour;
        style.family = family;
        span.style = style;
    }
    return span;
}

StyledSpan blockProse(const QString& text) { return blockSpan(text, QColor(0xFF222222u), std::nullopt); }
StyledSpan blockQuote(const QString& text) { return blockSpan(text, QColor(0xFF008000u), QStringLiteral("hafs")); }
StyledSpan blockQuoteDark(const QString& text)
{
    return blockSpan(text, QColor(0xFF6FCF8Eu), QStringLiteral("packages/mushafcore/hafs"));
}

// A block written as the texts of its spans, after trimming.
struct ExpectedTafsirBlock {
    QStringList quote;
    QStringList body;
};

QStringList tafsirBlockTexts(const std::vector<StyledSpan>& spans)
{
    QStringList out;
    for (const StyledSpan& span : spans)
        out << span.text.value_or(QStringLiteral("<none>"));
    return out;
}

TEST(TafsirBlocks, QuotesOpenBlocksOnlyWhereASentenceEnds)
{
    struct Case {
        const char* name;
        std::vector<StyledSpan> spans;
        std::vector<ExpectedTafsirBlock> blocks;
    };
    // The expected texts also fix the trimming: white space goes at the outer edges of a quote or
    // body, not between its spans. In the inline case " the sentence." keeps its leading space
    // because two spans stand before it, while " after it" opens its body and loses it.
    const std::vector<Case> cases = {
        {"a text that begins with a quote: the commentary is the same block's body",
         {blockQuote("{first quote}"), blockProse(" the commentary. ")},
         {{{"{first quote}"}, {"the commentary."}}}},
        {"a quote after a colon starts a new block",
         {blockProse("Opening words:"), blockQuote(" {a quote}"), blockProse(" after it")},
         {{{}, {"Opening words:"}}, {{"{a quote}"}, {"after it"}}}},
        {"a quote after a word stays inline in the running text",
         {blockProse("in the middle of"), blockQuote("(a quote)"), blockProse(" the sentence.")},
         {{{}, {"in the middle of", "(a quote)", " the sentence."}}}},
        {"a blank span between quote pieces stays with the quote: one quote box",
         {blockQuote("{one}"), blockProse("  "), blockQuote("{two}"), blockProse(" then prose")},
         {{{"{one}", "  ", "{two}"}, {"then prose"}}}},
        {"the quote green in another family is plain body text",
         {blockProse("Done."), blockSpan("{green}", QColor(0xFF008000u), QStringLiteral("naskh")), blockProse(" more")},
         {{{}, {"Done.", "{green}", " more"}}}},
        {"the dark quote green under the package path is a quote",
         {blockProse("Asked?"), blockQuoteDark("{dark quote}")},
         {{{}, {"Asked?"}}, {{"{dark quote}"}, {}}}},
        {"the Arabic question mark and semicolon end sentences",
         {blockProse(u"first\u061F"_qs), blockQuote("{q1}"), blockProse(u"second\u061B"_qs), blockQuote("{q2}")},
         {{{}, {u"first\u061F"_qs}}, {{"{q1}"}, {u"second\u061B"_qs}}, {{"{q2}"}, {}}}},
        {"a line break span ends the sentence; trailing white space of a word does not",
         {blockProse("a line"), blockProse("\n"), blockQuote("{after the break}"), blockProse(" word \n"), blockQuote("{inline}")},
         {{{}, {"a line"}}, {{"{after the break}"}, {"word \n", "{inline}"}}}},
        {"a quote directly after another block's quote is the same quote",
         {blockQuote("{one}"), blockQuote("{two}")},
         {{{"{one}", "{two}"}, {}}}},
        {"a span without text is blank: it stays with the quote",
         {blockQuote("{q}"), StyledSpan{}, blockProse(" end")},
         {{{"{q}", "<none>"}, {"end"}}}},
        {"nothing, and only white space, give no block", {blockProse("  "), blockProse("\n")}, {}},
        {"no spans", {}, {}},
    };
    for (const Case& c : cases) {
        const std::vector<TafsirBlock> blocks = layoutTafsirSpans(c.spans);
        // The fatal form is needed because the loop below indexes c.blocks by the position in
        // blocks. A wrong count ends the whole test here, so the cases after it do not run.
        ASSERT_EQ(blocks.size(), c.blocks.size()) << c.name;
        for (size_t i = 0; i < blocks.size(); ++i) {
            EXPECT_EQ(tafsirBlockTexts(blocks[i].quote), c.blocks[i].quote) << c.name << ", block " << i;
            EXPECT_EQ(tafsirBlockTexts(blocks[i].body), c.blocks[i].body) << c.name << ", block " << i;
        }
    }
}

TEST(TafsirBlocks, WhatCountsAsAnAyahQuote)
{
    struct Case {
        std::optional<QColor> colour;
        std::optional<QString> family;
        bool quote;
    };
    // Colour and family must both match. The near misses change one thing at a time: a longer
    // family name, another family, a blue channel one step off (0xFF008001), half transparency,
    // and a missing colour or family. fromRgba is used for the transparent case because the plain
    // QRgb constructor ignores alpha and would give the opaque green.
    for (const Case& c : {
             Case{QColor(0xFF008000u), QStringLiteral("hafs"), true},
             Case{QColor(0xFF6FCF8Eu), QStringLiteral("packages/mushafcore/hafs"), true},
             Case{QColor(0xFF008000u), QStringLiteral("hafsx"), false},
             Case{QColor(0xFF008000u), QStringLiteral("naskh"), false},
             Case{QColor(0xFF008001u), QStringLiteral("hafs"), false},
             Case{QColor::fromRgba(0x80008000u), QStringLiteral("hafs"), false},
             Case{std::nullopt, QStringLiteral("hafs"), false},
             Case{QColor(0xFF008000u), std::nullopt, false},
         }) {
        TextStyle style;
        style.color = c.colour;
        style.family = c.family;
        EXPECT_EQ(isAyahQuote(style), c.quote) << (c.colour ? c.colour->name(QColor::HexArgb).toStdString() : "none") << " "
                                              << c.family.value_or(QStringLiteral("none")).toStdString();
    }
    // A span without any style is not a quote, which is a separate case from a style whose fields
    // are empty.
    EXPECT_FALSE(isAyahQuote(std::nullopt));
}

// The converter's quotes are what the layout takes for quotes.
TEST(TafsirBlocks, TheMarkupConvertersQuotesOpenBlocks)
{
    // Light and dark markup use different quote greens, so both run through the same expectations.
    for (const bool dark : {false, true}) {
        const std::vector<TafsirBlock> blocks = layoutTafsirSpans(
            toStyledText(QStringLiteral("<p>Placeholder heading:</p><p><span class=\"qpc-hafs\">placeholder quote</span> "
                                        "placeholder commentary (inline quote) continues.</p>"),
                         dark, QColor(0xFF111111u)));
        // The heading's colon ends a sentence, so the quote opens a second block. The bracketed
        // words in the commentary carry no quote class and must stay in that block's body.
        ASSERT_EQ(blocks.size(), 2u) << dark;
        EXPECT_TRUE(blocks[0].quote.empty());
        // The texts are joined because the number of spans the converter makes is not what is
        // being tested.
        EXPECT_EQ(tafsirBlockTexts(blocks[0].body).join(QString()), QStringLiteral("Placeholder heading:"));
        EXPECT_EQ(tafsirBlockTexts(blocks[1].quote).join(QString()), QStringLiteral("placeholder quote"));
        // Simplified first, so that line breaks or doubled spaces from the markup do not decide
        // the result.
        EXPECT_EQ(tafsirBlockTexts(blocks[1].body).join(QString()).simplified(),
                  QStringLiteral("placeholder commentary (inline quote) continues."));
    }
}

} // namespace
} // namespace mushafcore
