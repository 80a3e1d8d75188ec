#include "features/search/search_query.h"

#include <gtest/gtest.h>

using namespace zorva;

namespace {

std::string sq(const QString& text) { return text.toStdString(); }

QStringList queryTokenTexts(const SearchQuery& query)
{
    QStringList out;
    for (const SearchQuery::Token& token : query.tokens())
        out.append(token.text);
    return out;
}

} // namespace

TEST(SearchQuery, TextsTooShortGiveNoQuery)
{
    const QString cases[] = {
        QString(),
        QStringLiteral("   "),
        QStringLiteral("a"),
        QStringLiteral(u" ب "),
        // Harakat and shadda only.
        QStringLiteral(u"\u064E\u0651\u0650"),
        QStringLiteral("?!,.;"),
        // One letter between punctuation.
        QStringLiteral(u"(ع)"),
    };
    for (const QString& raw : cases)
        EXPECT_FALSE(SearchQuery::parse(raw)) << sq(raw);
}

TEST(SearchQuery, ParsesNormalisedWordsAndTheirArticleFreeForms)
{
    struct Case {
        QString raw;
        QString normalized;
        QStringList tokens;
        QList<std::optional<QString>> withoutArticle;
    };
    const Case cases[] = {
        {QStringLiteral("ab"), QStringLiteral("ab"), {QStringLiteral("ab")}, {std::nullopt}},
        {QStringLiteral("Ab"), QStringLiteral("ab"), {QStringLiteral("ab")}, {std::nullopt}},
        // Alef with hamza folded, teh marbuta to heh; the article comes off.
        {QStringLiteral(u"الأمانة"), QStringLiteral(u"الامانه"), {QStringLiteral(u"الامانه")},
         {QStringLiteral(u"امانه")}},
        // Four letters with the article: nothing would be left worth matching.
        {QStringLiteral(u"الحج"), QStringLiteral(u"الحج"), {QStringLiteral(u"الحج")}, {std::nullopt}},
        // Exactly five: three letters remain.
        {QStringLiteral(u"العلم"), QStringLiteral(u"العلم"), {QStringLiteral(u"العلم")}, {QStringLiteral(u"علم")}},
        // Diacritics dropped, blanks and punctuation reduced to one space.
        {QStringLiteral(u"  بِسْمِ ،  ٱللَّهِ!! "), QStringLiteral(u"بسم ، الله"),
         {QStringLiteral(u"بسم"), QStringLiteral(u"،"), QStringLiteral(u"الله")},
         {std::nullopt, std::nullopt, std::nullopt}},
        {QStringLiteral("Verify, HADITH"), QStringLiteral("verify hadith"),
         {QStringLiteral("verify"), QStringLiteral("hadith")}, {std::nullopt, std::nullopt}},
    };
    for (const Case& c : cases) {
        const std::optional<SearchQuery> query = SearchQuery::parse(c.raw);
        ASSERT_TRUE(query) << sq(c.raw);
        EXPECT_EQ(sq(query->normalized()), sq(c.normalized)) << sq(c.raw);
        EXPECT_EQ(queryTokenTexts(*query), c.tokens) << sq(c.raw);
        ASSERT_EQ(query->tokens().size(), c.withoutArticle.size()) << sq(c.raw);
        for (qsizetype i = 0; i < c.withoutArticle.size(); ++i)
            EXPECT_EQ(query->tokens()[i].withoutArticle, c.withoutArticle[i]) << sq(c.raw) << " token " << i;
    }
}

TEST(SearchQuery, PhraseAndWordRules)
{
    struct Case {
        QString raw;
        QString key; // already normalised, as the index keeps it
        bool phrase;
        bool matches;
    };
    const Case cases[] = {
        // Inside a word, and across the key'sq word boundaries.
        {QStringLiteral(u"صلا"), QStringLiteral(u"اقيموا الصلاه"), true, true},
        {QStringLiteral(u"موا الص"), QStringLiteral(u"اقيموا الصلاه"), true, true},
        // Two words apart and in the other order: only the word rule.
        {QStringLiteral(u"الصبر الشكر"), QStringLiteral(u"الشكر نصف والصبر نصف"), false, true},
        // One word missing fails the word rule.
        {QStringLiteral(u"الصبر الحلم"), QStringLiteral(u"الشكر نصف والصبر نصف"), false, false},
        // The article-free form is found where the key has the word without it.
        {QStringLiteral(u"الرحمة"), QStringLiteral(u"وسعت رحمه ربك"), false, true},
        // Too short for an article-free form: حج alone does not answer الحج.
        {QStringLiteral(u"الحج"), QStringLiteral(u"حج مبرور"), false, false},
        // A word found inside a longer word of the key.
        {QStringLiteral(u"علم"), QStringLiteral(u"العلما ورثه"), true, true},
        // Arabic-Indic digits are not ASCII digits.
        {QStringLiteral(u"\u0661\u0665"), QStringLiteral("chapter 15"), false, false},
        {QStringLiteral("15"), QStringLiteral("chapter 15"), true, true},
        // Case folded on the query side too.
        {QStringLiteral("Mercy"), QStringLiteral("the mercy of"), true, true},
    };
    for (const Case& c : cases) {
        const std::optional<SearchQuery> query = SearchQuery::parse(c.raw);
        ASSERT_TRUE(query) << sq(c.raw);
        EXPECT_EQ(query->isPhraseMatch(c.key), c.phrase) << sq(c.raw) << " in " << sq(c.key);
        EXPECT_EQ(query->matches(c.key), c.matches) << sq(c.raw) << " in " << sq(c.key);
    }
}

TEST(RankedHits, CapsAndOrdersStrongBeforeWeak)
{
    RankedHits<int> none(0);
    EXPECT_TRUE(none.isFull());
    none.addExact(1);
    none.addLoose(2);
    EXPECT_TRUE(none.results().isEmpty());

    // The collection loop as every category runs it: weak, strong, strong with a cap of 2.
    struct Candidate {
        int id;
        bool strong;
    };
    const Candidate candidates[] = {{1, false}, {2, true}, {3, true}};
    RankedHits<int> two(2);
    QList<int> tested;
    for (const Candidate& candidate : candidates) {
        if (two.isFull())
            break;
        tested.append(candidate.id);
        if (candidate.strong)
            two.addExact(candidate.id);
        else
            two.addLoose(candidate.id);
    }
    EXPECT_EQ(two.results(), (QList<int>{2, 1}));
    EXPECT_EQ(tested, (QList<int>{1, 2}));

    // Without the loop'sq stop, adds past the cap are still refused.
    RankedHits<int> capped(3);
    for (int i = 0; i < 5; ++i)
        capped.addLoose(i);
    EXPECT_EQ(capped.results(), (QList<int>{0, 1, 2}));
    RankedHits<int> strongOnly(2);
    for (int i = 0; i < 4; ++i)
        strongOnly.addExact(i);
    strongOnly.addLoose(7);
    EXPECT_EQ(strongOnly.results(), (QList<int>{0, 1}));
}
