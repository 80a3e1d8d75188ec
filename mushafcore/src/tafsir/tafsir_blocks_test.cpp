#include "tafsir/tafsir_blocks.h"

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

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

StyledSpan prose(const QString& text) { return blockSpan(text, QColor(0xFF222222u), std::nullopt); }
StyledSpan quoted(const QString& text) { return blockSpan(text, QColor(0xFF008000u), QStringLiteral("hafs")); }
StyledSpan quotedDark(const QString& text)
{
    return blockSpan(text, QColor(0xFF6FCF8Eu), QStringLiteral("packages/mushafcore/hafs"));
}

// A block written as the texts of its spans, after trimming.
struct Expected {
    QStringList quote;
    QStringList body;
};

QStringList textsOf(const std::vector<StyledSpan>& spans)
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
        std::vector<Expected> blocks;
    };
    const std::vector<Case> cases = {
        {"a text that begins with a quote: the commentary is the same block's body",
         {quoted("{first quote}"), prose(" the commentary. ")},
         {{{"{first quote}"}, {"the commentary."}}}},
        {"a quote after a colon starts a new block",
         {prose("Opening words:"), quoted(" {a quote}"), prose(" after it")},
         {{{}, {"Opening words:"}}, {{"{a quote}"}, {"after it"}}}},
        {"a quote after a word stays inline in the running text",
         {prose("in the middle of"), quoted("(a quote)"), prose(" the sentence.")},
         {{{}, {"in the middle of", "(a quote)", " the sentence."}}}},
        {"a blank span between quote pieces stays with the quote: one quote box",
         {quoted("{one}"), prose("  "), quoted("{two}"), prose(" then prose")},
         {{{"{one}", "  ", "{two}"}, {"then prose"}}}},
        {"the quote green in another family is plain body text",
         {prose("Done."), blockSpan("{green}", QColor(0xFF008000u), QStringLiteral("naskh")), prose(" more")},
         {{{}, {"Done.", "{green}", " more"}}}},
        {"the dark quote green under the package path is a quote",
         {prose("Asked?"), quotedDark("{dark quote}")},
         {{{}, {"Asked?"}}, {{"{dark quote}"}, {}}}},
        {"the Arabic question mark and semicolon end sentences",
         {prose(u"first\u061F"_qs), quoted("{q1}"), prose(u"second\u061B"_qs), quoted("{q2}")},
         {{{}, {u"first\u061F"_qs}}, {{"{q1}"}, {u"second\u061B"_qs}}, {{"{q2}"}, {}}}},
        {"a line break span ends the sentence; trailing white space of a word does not",
         {prose("a line"), prose("\n"), quoted("{after the break}"), prose(" word \n"), quoted("{inline}")},
         {{{}, {"a line"}}, {{"{after the break}"}, {"word \n", "{inline}"}}}},
        {"a quote directly after another block's quote is the same quote",
         {quoted("{one}"), quoted("{two}")},
         {{{"{one}", "{two}"}, {}}}},
        {"a span without text is blank: it stays with the quote",
         {quoted("{q}"), StyledSpan{}, prose(" end")},
         {{{"{q}", "<none>"}, {"end"}}}},
        {"nothing, and only white space, give no block", {prose("  "), prose("\n")}, {}},
        {"no spans", {}, {}},
    };
    for (const Case& c : cases) {
        const std::vector<TafsirBlock> blocks = layoutTafsirSpans(c.spans);
        ASSERT_EQ(blocks.size(), c.blocks.size()) << c.name;
        for (size_t i = 0; i < blocks.size(); ++i) {
            EXPECT_EQ(textsOf(blocks[i].quote), c.blocks[i].quote) << c.name << ", block " << i;
            EXPECT_EQ(textsOf(blocks[i].body), c.blocks[i].body) << c.name << ", block " << i;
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
    EXPECT_FALSE(isAyahQuote(std::nullopt));
}

// The converter's quotes are what the layout takes for quotes.
TEST(TafsirBlocks, TheMarkupConvertersQuotesOpenBlocks)
{
    for (const bool dark : {false, true}) {
        const std::vector<TafsirBlock> blocks = layoutTafsirSpans(
            toStyledText(QStringLiteral("<p>Placeholder heading:</p><p><span class=\"qpc-hafs\">placeholder quote</span> "
                                        "placeholder commentary (inline quote) continues.</p>"),
                         dark, QColor(0xFF111111u)));
        ASSERT_EQ(blocks.size(), 2u) << dark;
        EXPECT_TRUE(blocks[0].quote.empty());
        EXPECT_EQ(textsOf(blocks[0].body).join(QString()), QStringLiteral("Placeholder heading:"));
        EXPECT_EQ(textsOf(blocks[1].quote).join(QString()), QStringLiteral("placeholder quote"));
        EXPECT_EQ(textsOf(blocks[1].body).join(QString()).simplified(),
                  QStringLiteral("placeholder commentary (inline quote) continues."));
    }
}

} // namespace
} // namespace mushafcore
