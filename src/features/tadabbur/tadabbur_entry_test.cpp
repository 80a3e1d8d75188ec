// The card format and the splitting of a card's text, case by case.
#include "features/tadabbur/tadabbur_entry.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

TEST(TadabburEntryTest, CardsThatBreakARuleAreDroppedAndTheOthersKeepTheirOrder)
{
    // Cards 2 to 7 break one rule each, and their text or missing text shows which. Card 9 checks
    // that an ayah range has no upper limit and that a quotation of the wrong type is ignored
    // without dropping the card.
    const QString items = uR"([
        {"i": 1, "k": 0, "f": 1, "t": 1, "x": "  first  ", "a": "  quoted  ", "n": 9, "p": "x"},
        {"i": 2, "k": 4, "f": 1, "t": 1, "x": "kind 4"},
        {"i": 3, "k": 1, "f": 0, "t": 1, "x": "from 0"},
        {"i": 4, "k": 1, "f": 3, "t": 2, "x": "to below from"},
        {"i": 5, "k": 2, "f": 1, "t": 1, "x": "   "},
        {"i": 6, "k": 2, "f": 1, "t": 1},
        {"i": 7.0, "k": 2, "f": 1, "t": 1, "x": "id not an integer"},
        "not an object",
        {"i": 8, "k": 3, "f": 2, "t": 5, "x": "kept", "a": "   "},
        {"i": 9, "k": 2, "f": 400, "t": 900, "x": "no upper bound", "a": 3}
    ])"_qs;
    const std::optional<TadabburSurah> surah = TadabburSurah::decode(2, u"v1"_qs, items);
    ASSERT_TRUE(surah);
    EXPECT_EQ(surah->version, u"v1"_qs);
    QList<int> ids;
    for (const TadabburEntry& entry : surah->entries)
        ids.append(entry.id);
    EXPECT_EQ(ids, (QList<int>{1, 8, 9}));
    const TadabburEntry& first = surah->entries[0];
    EXPECT_EQ(first.text, u"  first  "_qs) << "stored untrimmed";
    EXPECT_EQ(first.ayahText, u"  quoted  "_qs);
    EXPECT_EQ(first.surah, 2);
    EXPECT_EQ(first.key(), u"2:1"_qs);
    EXPECT_EQ(surah->entries[1].ayahText, std::nullopt) << "blank quoted text";
    EXPECT_EQ(surah->entries[1].kind, TadabburKind::maani);
    EXPECT_EQ(surah->entries[2].ayahText, std::nullopt) << "quoted text that is not a string";

    // Card 1 covers only ayah 1 and card 8 covers 2 to 5, so ayah 3 and ayah 1 are covered by one
    // card each. Card 8 is the only meaning card, and it ends before ayah 6.
    EXPECT_EQ(surah->countFor(3), 1);
    EXPECT_EQ(surah->countFor(1), 1);
    EXPECT_EQ(surah->ofKind(TadabburKind::maani, 6).size(), 0);
    EXPECT_EQ(surah->ofKind(TadabburKind::maani).size(), 1);

    // The third text is valid JSON, but a string that merely contains brackets; it has to be
    // refused like the object and the unparsable texts.
    for (const char* notArray : {"{}", "not json", "\"[]\"", ""})
        EXPECT_FALSE(TadabburSurah::decode(2, {}, QString::fromUtf8(notArray))) << notArray;
    // A list whose elements are all dropped is still a list: the result is an empty surah, not
    // nothing.
    EXPECT_TRUE(TadabburSurah::decode(2, {}, u"[1, 2]"_qs)->entries.isEmpty()) << "an array without a valid card";
}

TEST(TadabburEntryTest, AReflectionSplitsIntoTextSourceAndQuestion)
{
    // Neutral placeholder words; the labels are the format's own.
    const QString question = QStringLiteral(u"\u0627\u0644\u0633\u0624\u0627\u0644");
    // Two words, so that the pattern's white space inside a source name is exercised too.
    const QString source = QStringLiteral(u"\u0645\u0635\u062f\u0631 \u0645\u0627");
    struct Case {
        const char* name;
        QString text;
        TadabburWaqfa parts;
    };
    // The expected parts show where the cuts fall: the mark before a source stays with the text, a
    // full stop after its numbers stays with the source, and a question runs to the end, over
    // further lines. "Placeholder 12" keeps its number because Latin letters cannot form a source
    // name.
    const Case cases[] = {
        {"plain", u"Placeholder text.  \n"_qs, {u"Placeholder text."_qs, std::nullopt, std::nullopt}},
        {"a question line",
         u"Placeholder text\n  "_qs + question + u" : what now?\n more  "_qs,
         {u"Placeholder text"_qs, std::nullopt, question + u" : what now?\n more"_qs}},
        {"a source after a full stop", u"Placeholder text. "_qs + source + u": 12/3"_qs,
         {u"Placeholder text."_qs, source + u": 12/3"_qs, std::nullopt}},
        {"a source in Arabic-Indic digits with a range", u"Text\u060C "_qs + source + u" \u0661\u0662-\u0661\u0664."_qs,
         {u"Text\u060C"_qs, source + u" \u0661\u0662-\u0661\u0664."_qs, std::nullopt}},
        {"a text that is only a source", source + u": 12"_qs, {source + u": 12"_qs, std::nullopt, std::nullopt}},
        {"a source before the question",
         u"Placeholder. "_qs + source + u" 4\n"_qs + question + u": why?"_qs,
         {u"Placeholder."_qs, source + u" 4"_qs, question + u": why?"_qs}},
        {"a number without a source name", u"Placeholder 12"_qs, {u"Placeholder 12"_qs, std::nullopt, std::nullopt}},
    };
    // The parts are compared one by one, with the case name, so a failure tells which part of
    // which case differs.
    for (const Case& c : cases) {
        const TadabburWaqfa parts = TadabburWaqfa::parse(c.text);
        EXPECT_EQ(parts.text, c.parts.text) << c.name;
        EXPECT_EQ(parts.attribution, c.parts.attribution) << c.name;
        EXPECT_EQ(parts.question, c.parts.question) << c.name;
    }
}

TEST(TadabburEntryTest, AMeaningSplitsAtItsFirstPercentSign)
{
    // Only the first sign separates; the second one belongs to the meaning.
    EXPECT_EQ(TadabburMeaning::parse(u" word % the meaning % more "_qs),
              (TadabburMeaning{u"word"_qs, u"the meaning % more"_qs}));
    // With nothing before the sign there is no word, and the sign itself is kept.
    EXPECT_EQ(TadabburMeaning::parse(u"%the whole "_qs), (TadabburMeaning{std::nullopt, u"%the whole"_qs}));
    EXPECT_EQ(TadabburMeaning::parse(u" no mark "_qs), (TadabburMeaning{std::nullopt, u"no mark"_qs}));
}

} // namespace
} // namespace zorva
