/*
 * Tests the word rules, the curated file's parser and the build of the similarity table, first on
 * small invented verses and finally on the whole text. Helpers turn short Latin spellings into
 * Arabic letters, supply filler words that differ from each other, and number verses as they are
 * added. Many cases sit on both sides of a limit, and the texts are chosen so that a known rule
 * decides whether two verses are linked. Expected lists are mostly compared in full, so the order
 * of the links is tested along with their presence.
 */
#include "features/mutashabihat/mutashabihat_index.h"

#include "utils/json.h"

#include "mushafcore/testing/quran_fixture.h"

#include <gtest/gtest.h>

#include <set>

namespace zorva {
namespace mutashabihat_index_test {

// Fixture words are written in a Latin transliteration, one letter each, and
// turned into Arabic letters here, so that the tables stay readable.
QString ar(const char* latin)
{
    // Lower-case letters and H, S and T map to letters that normalisation leaves alone. The last
    // two rows hold the forms that it folds into another letter or drops.
    static const QHash<QChar, char16_t> letters = {
        {u'a', 0x0627}, {u'b', 0x0628}, {u't', 0x062A}, {u'j', 0x062C}, {u'h', 0x062D}, {u'd', 0x062F},
        {u'r', 0x0631}, {u'z', 0x0632}, {u's', 0x0633}, {u'S', 0x0635}, {u'T', 0x0637}, {u'e', 0x0639},
        {u'g', 0x063A}, {u'f', 0x0641}, {u'q', 0x0642}, {u'k', 0x0643}, {u'l', 0x0644}, {u'm', 0x0645},
        {u'n', 0x0646}, {u'H', 0x0647}, {u'w', 0x0648}, {u'y', 0x064A},
        {u'A', 0x0623}, {u'I', 0x0625}, {u'M', 0x0622}, {u'W', 0x0671}, {u'P', 0x0629}, {u'Y', 0x0649},
        {u'\'', 0x0621}, {u'_', 0x0640}, {u'O', 0x0624}, {u'E', 0x0626},
    };
    QString out;
    // Characters without an entry pass through, which keeps the spaces between words.
    for (QChar c : QString::fromUtf8(latin))
        out.append(letters.contains(c) ? QChar(letters.value(c)) : c);
    return out;
}

// --- word rules -------------------------------------------------------------

TEST(MutashabihatWordsTest, NormalisesEachWordToItsBareLetters)
{
    // Built from code points because combining marks are hard to read in source text.
    const QString fatha(QChar(0x064E)), shadda(QChar(0x0651)), sukun(QChar(0x0652)), tanween(QChar(0x064B));
    const QString superAlef(QChar(0x0670)), madda(QChar(0x0653)), smallHigh(QChar(0x06D6)), smallWaw(QChar(0x06E5));
    const struct {
        QString word;
        QString expected;
    } cases[] = {
        {ar("k") + fatha + ar("t") + fatha + ar("b") + sukun, ar("ktb")},
        {ar("r") + shadda + fatha + ar("b") + superAlef + tanween, ar("rb")},
        {ar("A") + ar("M") + ar("I") + ar("W"), ar("aaaa")},
        {ar("O") + ar("E") + ar("Y"), ar("wyy")},
        {ar("kP"), ar("kH")},
        {ar("'"), QString()},
        {ar("k_tb"), ar("ktb")},
        {ar("b") + madda + smallHigh + smallWaw, ar("b")},
        // Digits of both scripts, Latin and punctuation are dropped; so is a
        // Persian letter above the Arabic block.
        {QStringLiteral("abc123"), QString()},
        {QString(QChar(0x0661)) + QChar(0x06F2) + QChar(0x06DD), QString()},
        {ar("b") + QChar(0x067E) + ar("t") + QStringLiteral(".,"), ar("bt")},
        // A letter outside the Basic Multilingual Plane never survives as a half.
        {ar("b") + QString::fromUcs4(U"\U0001F600") + ar("t"), ar("bt")},
    };
    // The table covers the outcomes for a unit: kept, folded into another letter, or dropped. A
    // word may end up empty, as the lone hamza does.
    for (const auto& c : cases)
        EXPECT_EQ(normalizeMutashabihWord(c.word), c.expected) << c.word.toStdString();
}

TEST(MutashabihatWordsTest, TokenizingDropsWordsWithNothingLeft)
{
    const QString pause(QChar(0x06D6));
    // The leading spaces give an empty piece, and the pause sign, "12" and "abc" normalise to
    // nothing, so two of the pieces remain.
    EXPECT_EQ(tokenizeMutashabih(QStringLiteral("  ") + ar("ktb") + QStringLiteral(" \t") + pause + QStringLiteral(" 12 ")
                                 + ar("qlm") + QStringLiteral(" abc\n")),
              QStringList({ar("ktb"), ar("qlm")}));
    EXPECT_TRUE(tokenizeMutashabih(QStringLiteral("   ")).isEmpty());
    EXPECT_TRUE(tokenizeMutashabih(QString()).isEmpty());
}

// Reduces the result to its flags, so the table below can leave out the words themselves.
std::vector<bool> differing(const std::vector<ComparisonWord>& words)
{
    std::vector<bool> flags;
    for (const ComparisonWord& word : words)
        flags.push_back(word.differs);
    return flags;
}

// Each expected list has one flag per written word of `text`, including words without letters.
// Words that only `other` has leave no trace: "drs" in the swap case shows up only through the
// unmatched "qlm".
TEST(MutashabihatWordsTest, DiffWordsMarksWhatTheOtherAyahLacks)
{
    const QString pause(QChar(0x06D6));
    const struct {
        const char* name;
        QString text;
        QString other;
        std::vector<bool> expected;
    } cases[] = {
        {"empty", QString(), ar("ktb"), {}},
        {"all space", QStringLiteral("  \t "), ar("ktb"), {}},
        {"identical", ar("ktb qlm nwr"), ar("ktb qlm nwr"), {false, false, false}},
        {"only extra word is a pause sign", ar("ktb qlm ") + pause + ar(" nwr"), ar("ktb qlm nwr"),
         {false, false, false, false}},
        {"one word swapped", ar("ktb qlm nwr"), ar("ktb drs nwr"), {false, true, false}},
        {"extra word at the end", ar("ktb qlm nwr bab"), ar("ktb qlm nwr"), {false, false, false, true}},
        {"harakat do not make a difference", ar("k") + QChar(0x064E) + ar("tb qlm"), ar("ktb qlm"), {false, false}},
        // The second occurrence matches only a second one in the other ayah.
        {"repeated word", ar("ktb ktb qlm"), ar("ktb qlm"), {false, true, false}},
        // A tie moves past the written word: the first word is the one marked.
        {"tie skips the written word", ar("ktb qlm"), ar("qlm ktb"), {true, false}},
        {"nothing in common", ar("ktb qlm"), QString(), {true, true}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(differing(diffWords(c.text, c.other)), c.expected) << c.name;

    // The written words come back as written, harakat and all.
    const QString written = ar("k") + QChar(0x064E) + ar("tb");
    // The leading space and the double space must not create empty words, hence the size of
    // exactly 2.
    const std::vector<ComparisonWord> words = diffWords(QStringLiteral(" ") + written + QStringLiteral("  ") + ar("qlm"),
                                                        ar("ktb"));
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0], (ComparisonWord{false, written}));
    EXPECT_EQ(words[1], (ComparisonWord{true, ar("qlm")}));
}

// --- curated file -------------------------------------------------------------

TEST(MutashabihatCuratedTest, TakesOnlyTheValidPairs)
{
    // Under "1:2" only [2.9, 5.7] survives, cut to 2:5. The others fail on a surah of 115, 0 or
    // -1, an ayah of 0, a surah given as text, a single element, or not being a list.
    const MutashabihatLinks::Curated curated = MutashabihatLinks::parseCurated(QStringLiteral(R"({
        "2:35": [[7, 19], [20, 117, "extra", 4]],
        "1:2": [[115, 1], [0, 3], [3, 0], [2.9, 5.7], ["2", 5], [4], 7, {"s": 1}, [-1.5, 2]],
        "1:3": [[115, 1]],
        "1:4": "not a list",
        "1:5": [[1, 100000]]
    })"));
    // "2:35", "1:2" and "1:5" remain. "1:3" loses its only pair and "1:4" is no list, so neither
    // key is stored.
    EXPECT_EQ(curated.size(), 3);
    EXPECT_EQ(curated.value(QStringLiteral("2:35")), (std::vector<AyahRef>{{7, 19}, {20, 117}}));
    EXPECT_EQ(curated.value(QStringLiteral("1:2")), (std::vector<AyahRef>{{2, 5}}));
    // The parser has no verses to compare with, so an ayah beyond the end of its surah is kept at
    // this stage.
    EXPECT_EQ(curated.value(QStringLiteral("1:5")), (std::vector<AyahRef>{{1, 100000}}));
    EXPECT_FALSE(curated.contains(QStringLiteral("1:3")));

    // Valid JSON with the wrong top level gives an empty result, while the unclosed object below
    // throws.
    EXPECT_TRUE(MutashabihatLinks::parseCurated(QStringLiteral("[[1, 2]]")).isEmpty());
    EXPECT_TRUE(MutashabihatLinks::parseCurated(QStringLiteral("{}")).isEmpty());
    EXPECT_THROW(MutashabihatLinks::parseCurated(QStringLiteral("{\"1:1\": [[2, 3]]")), JsonDecodeError);
}

// --- build --------------------------------------------------------------------

struct Fixture {
    std::vector<MutashabihVerse> verses;
    // An empty object means no curated pairs, so by default links come from the texts alone.
    QString json = QStringLiteral("{}");

    // Adds an ayah to `surah` (numbered in order) and returns its reference.
    AyahRef add(int surah, const QString& text, int juz = 1)
    {
        // Counts the ayat of this surah added so far, so surahs may be added in any order or
        // interleaved.
        int ayah = 1;
        for (const MutashabihVerse& verse : verses)
            ayah += verse.surah == surah ? 1 : 0;
        verses.push_back({ayah, juz, surah, text});
        return {surah, ayah};
    }
    MutashabihatLinks build() const { return MutashabihatLinks::build({json, verses}); }
};

// Distinct filler words made of two letters each: never shared by accident.
QString filler(int i)
{
    static const char letters[] = "btjhdrzsSTegfqkmn";
    // The array's closing zero is not a letter. That leaves 17, so the words are distinct for i
    // below 17 * 17 = 289: filler(0) is "lbb" and filler(18) is "ltt". None of the 17 is a letter
    // that other forms fold into.
    const int n = int(sizeof(letters)) - 1;
    const char word[] = {'l', letters[i % n], letters[(i / n) % n], 0};
    return ar(word);
}

QString words(std::initializer_list<const char*> latin)
{
    QStringList list;
    for (const char* word : latin)
        list.append(ar(word));
    return list.join(u' ');
}

// No text here has more than four tokens, one short of the near-identical test, so a link can come
// only from the opening.
TEST(MutashabihatBuildTest, OpeningGroupsNeedThreeTokensAndTwoToTwelveMembers)
{
    const struct {
        const char* name;
        int members;
        int tokens;
        bool linked;
    } cases[] = {
        {"two tokens join no group", 2, 2, false},
        {"exactly three tokens do", 2, 3, true},
        {"a group of one", 1, 4, false},
        {"a group of twelve", 12, 4, true},
        {"a group of thirteen", 13, 4, false},
    };
    for (const auto& c : cases) {
        Fixture fixture;
        std::vector<AyahRef> refs;
        for (int m = 0; m < c.members; ++m) {
            // With two tokens the members are identical and still not linked, because the opening
            // needs three.
            QStringList text = QStringList{ar("ktb"), ar("qlm"), ar("nwr")}.mid(0, std::min(c.tokens, 3));
            if (c.tokens > 3)
                text.append(filler(m)); // the rest differs, so only the opening can link them
            // One surah each, so that no refrain rule applies.
            refs.push_back(fixture.add(m + 1, text.join(u' ')));
        }
        const MutashabihatLinks links = fixture.build();
        const std::vector<AyahRef> similar = links.similarTo(refs[0].surah, refs[0].ayah);
        if (c.linked) {
            // The first verse should list all the others in the order they were added. With
            // thirteen members the group is dropped whole, so the first verse gets nothing rather
            // than a list of twelve.
            std::vector<AyahRef> others(refs.begin() + 1, refs.end());
            EXPECT_EQ(similar, others) << c.name;
        } else {
            EXPECT_TRUE(similar.empty()) << c.name;
        }
    }
}

// The group is skipped only if both the text and the surah are the same for all its members, and
// the cases break one condition at a time. Three or four tokens are too few for the near-identical
// test to add links.
TEST(MutashabihatBuildTest, ARefrainWithinOneSurahIsNotLinked)
{
    const QString refrain = words({"ktb", "qlm", "nwr"});
    const struct {
        const char* name;
        std::vector<std::pair<int, QString>> ayat; // surah, text
        bool linked;
    } cases[] = {
        {"same text, one surah", {{1, refrain}, {1, refrain}, {1, refrain}}, false},
        {"same text, two surahs", {{1, refrain}, {1, refrain}, {2, refrain}}, true},
        {"one surah, texts differ", {{1, refrain}, {1, refrain + u' ' + ar("bab")}}, true},
    };
    for (const auto& c : cases) {
        Fixture fixture;
        for (const auto& [surah, text] : c.ayat)
            fixture.add(surah, text);
        const MutashabihatLinks links = fixture.build();
        // In the case with two surahs the first verse gets 2 links, one of them to its twin in the
        // same surah, because the rule judges the group and not each pair.
        EXPECT_EQ(links.similarTo(1, 1).size(), c.linked ? c.ayat.size() - 1 : 0u) << c.name;
    }
}

// Two ayat of `a` and `b` tokens sharing `shared` of them, none in their openings.
std::pair<QString, QString> overlapping(int a, int b, int shared)
{
    QStringList first;
    QStringList second;
    int next = 0;
    for (int i = 0; i < shared; ++i) {
        const QString word = filler(next++);
        first.append(word);
        second.append(word);
    }
    // The unshared words go in front. They shift the shared ones, so the two openings differ and
    // the family rule cannot link the pair.
    while (first.size() < a)
        first.prepend(filler(next++));
    while (second.size() < b)
        second.prepend(filler(next++));
    return {first.join(u' '), second.join(u' ')};
}

// The cases sit on the limit: a longest length of 10 needs 8, 12 needs 10, 5 needs 4 and 6 needs
// 5. Each pair of rows with equal lengths lies one shared word apart.
TEST(MutashabihatBuildTest, NearIdenticalAyatShareEightyPercentOfTheLongerOne)
{
    const struct {
        int a;
        int b;
        int shared;
        bool linked;
    } cases[] = {
        {10, 10, 8, true},
        {10, 10, 7, false},
        {10, 12, 10, true},
        {10, 12, 9, false},
        {5, 5, 4, true},
        {5, 6, 4, false}, // 80% of 6 rounded up is 5
    };
    for (const auto& c : cases) {
        Fixture fixture;
        const auto [first, second] = overlapping(c.a, c.b, c.shared);
        fixture.add(1, first);
        fixture.add(2, second);
        const MutashabihatLinks links = fixture.build();
        const std::vector<AyahRef> expected = c.linked ? std::vector<AyahRef>{{2, 1}} : std::vector<AyahRef>{};
        EXPECT_EQ(links.similarTo(1, 1), expected) << c.a << "/" << c.b << " sharing " << c.shared;
        // Near links are entered on both sides, so the second verse must agree with the first.
        EXPECT_EQ(links.similarTo(2, 1).empty(), !c.linked);
    }
}

TEST(MutashabihatBuildTest, ARepeatedWordCountsOncePerOccurrence)
{
    // Five tokens each, 4 shared features needed. 1:1 and 3:1 reach 4 only by
    // pairing both occurrences of "ktb"; 2:1 has one, which pairs once.
    Fixture fixture;
    // The first three words differ from verse to verse, so no family forms and only the
    // near-identical test decides.
    fixture.add(1, words({"ktb", "qlm", "ktb", "nwr", "bab"}));
    fixture.add(2, words({"drs", "qlm", "ktb", "nwr", "bab"}));
    fixture.add(3, words({"frs", "ktb", "ktb", "nwr", "bab"}));
    const MutashabihatLinks links = fixture.build();
    EXPECT_EQ(links.similarTo(1, 1), (std::vector<AyahRef>{{2, 1}, {3, 1}}));
    // 2:1 and 3:1 share one "ktb", "nwr" and "bab": 3 of the 4 needed.
    EXPECT_EQ(links.similarTo(2, 1), (std::vector<AyahRef>{{1, 1}}));
    // Similarity does not carry over: 2:1 and 3:1 both resemble 1:1 but not each other.
    EXPECT_EQ(links.similarTo(3, 1), (std::vector<AyahRef>{{1, 1}}));
}

TEST(MutashabihatBuildTest, IdenticalLongAyatLinkOnlyAcrossSurahs)
{
    // Openings differ from the text by a leading word so that only the near-identical test can link.
    const QString text = words({"ktb", "qlm", "nwr", "bab", "drs"});
    {
        // The list stays empty only if the refrain rule holds twice, once for the group with the
        // same opening and once for the near-identical pair. The ayah in between has two tokens,
        // too few for either test.
        Fixture fixture;
        fixture.add(1, text);
        fixture.add(1, words({"frs"}) + u' ' + filler(1));
        fixture.add(1, text);
        EXPECT_TRUE(fixture.build().similarTo(1, 1).empty());
    }
    {
        Fixture fixture;
        fixture.add(1, text);
        fixture.add(2, text);
        // The pair has the same opening and the same text, so both tests find it; the merge lists
        // it once.
        EXPECT_EQ(fixture.build().similarTo(1, 1), (std::vector<AyahRef>{{2, 1}}));
    }
}

TEST(MutashabihatBuildTest, NearListsAreInMushafOrderAfterTheFamily)
{
    // The verses with "sqf" and "mkn" share 5 of 6 tokens with 5:1, exactly what length 6 needs.
    // 2:1 has four tokens, so only its opening can link it.
    Fixture fixture;
    const QString shared = words({"qlm", "nwr", "bab", "drs", "frs"});
    fixture.add(5, ar("ktb") + u' ' + shared);                       // 5:1
    fixture.add(3, ar("sqf") + u' ' + shared);                       // 3:1, near
    fixture.add(2, ar("ktb") + u' ' + ar("qlm nwr") + u' ' + filler(2)); // 2:1, family of 5:1
    fixture.add(1, ar("mkn") + u' ' + shared);                       // 1:1, near
    const MutashabihatLinks links = fixture.build();
    // The family comes first although its surah lies between the two near ones. Those are sorted
    // by surah, although 3:1 was added before 1:1.
    EXPECT_EQ(links.similarTo(5, 1), (std::vector<AyahRef>{{2, 1}, {1, 1}, {3, 1}}));
}

TEST(MutashabihatBuildTest, CuratedReferencesComeFirstAndMustBeRelevant)
{
    Fixture fixture;
    // "common" occurs in more than 50 ayat, so it is no rare word.
    const QString common = ar("fy");
    const QString common2 = ar("mn");
    const QString common3 = ar("ela");
    // 51 is the smallest count above the limit of 50. These ayat stay unlinked themselves: their
    // shared opening makes a group of 51, beyond the maximum of 12, and four tokens are too few
    // for the near-identical test.
    for (int i = 0; i < 51; ++i)
        fixture.add(10, common + u' ' + common2 + u' ' + common3 + u' ' + filler(i));
    // "ktb" stands in three ayat of this fixture, so it counts as rare and makes 3:1 and 5:1
    // relevant.
    const AyahRef own = fixture.add(1, ar("ktb") + u' ' + common + u' ' + common2 + u' ' + common3 + u' ' + ar("qlm"));
    const AyahRef onlyCommon = fixture.add(2, common2 + u' ' + common + u' ' + ar("nwr bab"));
    const AyahRef rare = fixture.add(3, ar("drs ktb"));
    const AyahRef run = fixture.add(4, ar("sqf") + u' ' + common + u' ' + common2 + u' ' + common3);
    const AyahRef family = fixture.add(5, ar("ktb") + u' ' + common + u' ' + common2 + u' ' + ar("drs frs"));
    const AyahRef unmatchedKey = fixture.add(6, ar("qlm nwr"));
    // The curated order differs from the order of the verses, so the result shows which of the two
    // is kept.
    fixture.json = QStringLiteral(R"({"1:1": [[2, 1], [9, 1], [1, 99], [5, 1], [3, 1], [4, 1], [1, 1], [3, 1]],
                                      "01:1": [[6, 1]], " 1:1": [[6, 1]]})");
    const MutashabihatLinks links = fixture.build();
    // 2:1 shares only common words, in another order (a run of 1): dropped. 3:1
    // shares a rare word, 4:1 a run of three common ones. 9:1 and 1:99 name no
    // ayah. 5:1 comes in its curated place and once, though it is also family.
    // The ayah itself, the repeat and the keys that are not exactly "1:1" are dropped.
    EXPECT_EQ(links.similarTo(own.surah, own.ayah),
              (std::vector<AyahRef>{family, rare, run}));
    // 2:1 is named under 1:1 but has no entry, family or near verse of its own, so its list is
    // empty whatever happened to that pair.
    EXPECT_TRUE(links.similarTo(onlyCommon.surah, onlyCommon.ayah).empty());
    EXPECT_TRUE(links.similarTo(unmatchedKey.surah, unmatchedKey.ayah).empty());
    // Family links are never checked for relevance: 5:1 keeps 1:1.
    EXPECT_EQ(links.similarTo(family.surah, family.ayah), (std::vector<AyahRef>{own}));
}

// A top level that is no object only takes away the curated pairs, and the family link remains.
// Text that does not parse makes the whole build throw.
TEST(MutashabihatBuildTest, CuratedLinksSurviveAFileWithoutAnObject)
{
    Fixture fixture;
    fixture.add(1, words({"ktb", "qlm", "nwr"}));
    fixture.add(2, words({"ktb", "qlm", "nwr", "bab"}));
    fixture.json = QStringLiteral("[[1, 2]]");
    EXPECT_EQ(fixture.build().similarTo(1, 1), (std::vector<AyahRef>{{2, 1}}));
    fixture.json = QStringLiteral("{");
    EXPECT_THROW(fixture.build(), JsonDecodeError);
}

// The three ayat with the common opening form one family; the others have a single word and no
// links. The opening runs across both surahs and both juz, so each lookup has to pick its own
// part.
TEST(MutashabihatBuildTest, LookupsBySurahAndJuz)
{
    Fixture fixture;
    const QString opening = words({"ktb", "qlm", "nwr"});
    fixture.add(1, ar("bab"), 1);
    fixture.add(1, opening + u' ' + filler(1), 1);      // 1:2
    fixture.add(2, ar("bab"), 1);
    fixture.add(2, opening + u' ' + filler(2), 2);      // 2:2
    fixture.add(2, opening + u' ' + filler(3), 2);      // 2:3
    fixture.add(2, ar("drs"), 2);
    const MutashabihatLinks links = fixture.build();
    EXPECT_EQ(links.ayahsOfSurah(2), (std::vector<AyahRef>{{2, 2}, {2, 3}}));
    // 1:1 and 2:1 are in juz 1 too, but the lookups list only ayat that have links.
    EXPECT_EQ(links.ayahsOfJuz(1), (std::vector<AyahRef>{{1, 2}}));
    EXPECT_EQ(links.ayahsOfJuz(2), (std::vector<AyahRef>{{2, 2}, {2, 3}}));
    // Unknown surahs, juz and ayat give empty lists and do not throw.
    EXPECT_TRUE(links.ayahsOfSurah(3).empty());
    EXPECT_TRUE(links.ayahsOfJuz(30).empty());
    EXPECT_TRUE(links.similarTo(1, 1).empty());
    EXPECT_TRUE(links.similarTo(99, 1).empty());
}

// --- the real text ------------------------------------------------------------

std::vector<MutashabihVerse> realVerses()
{
    // Flattens the surahs in the order given, since the build puts families and juz lists in input
    // order.
    std::vector<MutashabihVerse> verses;
    for (const mushafcore::SurahModel& surah : mushafcore::test::generatedSurahs()) {
        for (const mushafcore::AyahModel& ayah : surah.ayahs)
            verses.push_back({ayah.numberInSurah, ayah.juz, surah.number, ayah.ayaTextEmlaey});
    }
    return verses;
}

// Looks in one direction only, so the test calls it twice for each pair.
bool linked(const MutashabihatLinks& links, AyahRef a, AyahRef b)
{
    const std::vector<AyahRef> forward = links.similarTo(a.surah, a.ayah);
    return std::find(forward.begin(), forward.end(), b) != forward.end();
}

TEST(MutashabihatRealTextTest, WellKnownLookAlikesAreLinked)
{
    const std::vector<MutashabihVerse> verses = realVerses();
    // The number of ayat in the common count. It guards the checks below, which would mean little
    // on a partial text.
    ASSERT_EQ(verses.size(), 6236u);
    // No curated pairs, so every link found here comes from the texts.
    const MutashabihatLinks links = MutashabihatLinks::build({QStringLiteral("{}"), verses});
    // Pairs a memoriser is warned about, checked by reading them side by side.
    const std::pair<AyahRef, AyahRef> pairs[] = {
        {{2, 5}, {31, 5}},
        {{2, 48}, {2, 123}},
        {{77, 15}, {83, 10}},
        {{7, 54}, {10, 3}},
        {{23, 5}, {70, 29}},
    };
    for (const auto& [a, b] : pairs) {
        EXPECT_TRUE(linked(links, a, b)) << a.surah << ":" << a.ayah << " ~ " << b.surah << ":" << b.ayah;
        EXPECT_TRUE(linked(links, b, a)) << b.surah << ":" << b.ayah << " ~ " << a.surah << ":" << a.ayah;
    }
    // The refrain of surah 55 repeats one text within one surah and is never linked.
    EXPECT_TRUE(links.similarTo(55, 13).empty());
    // Every list names real ayat, never the ayah itself, never twice.
    for (const MutashabihVerse& verse : verses) {
        const std::vector<AyahRef> similar = links.similarTo(verse.surah, verse.ayah);
        std::set<std::pair<int, int>> seen;
        for (const AyahRef& ref : similar) {
            EXPECT_FALSE(ref.surah == verse.surah && ref.ayah == verse.ayah);
            // insert() reports false for a reference already in the set, which reveals a repeat in
            // the list.
            EXPECT_TRUE(seen.insert({ref.surah, ref.ayah}).second);
        }
    }
}

} // namespace mutashabihat_index_test
} // namespace zorva
