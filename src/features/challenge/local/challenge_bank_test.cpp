/*
 * Follows questions from JSON text through validation, loading, counting and drawing to the source
 * line under an answer. Most tests run a table of cases, each with a label that names the failing
 * row. Banks come either from JSON passed to the parsers, from files in a temporary directory, or
 * straight from question lists that state how many exist per category and difficulty. Draws use
 * fixed seeds, and the expectations are about quotas, order and membership, not about which
 * question lands where.
 */
#include "features/challenge/local/challenge_bank.h"

#include "l10n/install_localizations.h"
#include "support/challenge_bank_fixture.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <set>

namespace zorva {
namespace {

using test::challengeQuestions;
using test::challengeQuranItem;
using test::challengeShariaItem;

// Keeps repeats, so comparing its length with that of a set exposes a question drawn twice.
std::vector<QString> challengeTestIds(const std::vector<ChallengeQuestion>& questions)
{
    std::vector<QString> ids;
    for (const ChallengeQuestion& q : questions)
        ids.push_back(q.id);
    return ids;
}

// A difficulty without questions gets no entry, so expected maps must leave it out instead of
// listing a zero.
std::map<int, int> challengeTestByDifficulty(const std::vector<ChallengeQuestion>& questions)
{
    std::map<int, int> out;
    for (const ChallengeQuestion& q : questions)
        ++out[q.difficulty];
    return out;
}

// Each case alters one thing in a valid item, so a drop can be blamed on that rule. The kept cases
// guard against a parser that refuses too much.
TEST(ChallengeBankParse, QuranItemsBreakingAnyRuleAreDropped)
{
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
        bool kept;
    };
    // The pair about equal choices fixes that comparison is exact: a trailing space is enough to
    // make two choices different.
    const std::vector<Case> cases = {
        {"valid", [](Json&) {}, true},
        {"three choices", [](Json& j) { j["choices"].erase(3); }, false},
        {"five choices", [](Json& j) { j["choices"].push_back("Choice E"); }, false},
        {"blank choice", [](Json& j) { j["choices"][2] = "  "; }, false},
        {"two equal choices", [](Json& j) { j["choices"][3] = "Choice A"; }, false},
        {"choices differing only by a space", [](Json& j) { j["choices"][3] = "Choice A "; }, true},
        {"correct 4", [](Json& j) { j["correctIndex"] = 4; }, false},
        {"correct -1", [](Json& j) { j["correctIndex"] = -1; }, false},
        {"correct as text", [](Json& j) { j["correctIndex"] = "1"; }, false},
        {"mode text", [](Json& j) { j["mode"] = "text"; }, false},
        {"mode completeAyah", [](Json& j) { j["mode"] = "completeAyah"; }, true},
        {"surah 0", [](Json& j) { j["surah"] = 0; }, false},
        {"ayah missing", [](Json& j) { j.erase("ayah"); }, false},
        {"blank prompt", [](Json& j) { j["prompt"] = " \n"; }, false},
        {"no id", [](Json& j) { j.erase("id"); }, false},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so one change cannot leak into the next.
        Json item = challengeQuranItem(QStringLiteral("q1"));
        c.change(item);
        // The key "2" supplies the difficulty expected below.
        const Json bank{{"2", Json::array({item})}};
        const std::vector<ChallengeQuestion> parsed = parseQuranBank(jsonBytes(bank));
        EXPECT_EQ(parsed.size(), c.kept ? 1u : 0u) << c.what;
        // EXPECT_EQ carries on after a failure, so the emptiness test prevents reading the first
        // element of an empty result.
        if (c.kept && !parsed.empty()) {
            EXPECT_EQ(parsed[0].difficulty, 2) << c.what;
            EXPECT_EQ(parsed[0].category, ChallengeCategory::quran);
            EXPECT_FALSE(parsed[0].source.has_value());
            EXPECT_EQ(parsed[0].surah, 2);
        }
    }
}

TEST(ChallengeBankParse, QuranKeysOutsideOneToThreeOrNotIntegersDropTheirLists)
{
    const Json item = challengeQuranItem(QStringLiteral("q"));
    // The lists fall for different reasons: "x" and "1.5" are not integers, "0" and "4" are out of
    // range, and "1" holds text. Under "3" the number 7 is skipped while the item beside it
    // survives, which leaves one question.
    const Json bank{{"x", Json::array({item})},   {"0", Json::array({item})}, {"4", Json::array({item})},
                    {"3", Json::array({item, 7})}, {"1", "not a list"},        {"1.5", Json::array({item})}};
    const std::vector<ChallengeQuestion> parsed = parseQuranBank(jsonBytes(bank));
    // ASSERT stops the test here, because the next line needs an element to read.
    ASSERT_EQ(parsed.size(), 1u);
    EXPECT_EQ(parsed[0].difficulty, 3);
}

TEST(ChallengeBankParse, ShariaItemsNeedApprovalASourceAndABankKey)
{
    struct Case {
        // Names the case in failure messages.
        const char* what;
        std::function<void(Json&)> change;
        // Doubles as the verdict: a category means the item is kept under it, nullopt that it is
        // dropped.
        std::optional<ChallengeCategory> category;
    };
    // Approval has to be the JSON value true; false, a missing field and the text "true" are all
    // refused. The category cases show that the bank says "aqeedah" where the code says tawhid,
    // and that the code's own name is not accepted.
    const std::vector<Case> cases = {
        {"valid fiqh", [](Json&) {}, ChallengeCategory::fiqh},
        {"aqeedah is tawhid", [](Json& j) { j["category"] = "aqeedah"; }, ChallengeCategory::tawhid},
        {"hadith", [](Json& j) { j["category"] = "hadith"; }, ChallengeCategory::hadith},
        {"the name tawhid", [](Json& j) { j["category"] = "tawhid"; }, std::nullopt},
        {"quran", [](Json& j) { j["category"] = "quran"; }, std::nullopt},
        {"approved false", [](Json& j) { j["approved"] = false; }, std::nullopt},
        {"approved missing", [](Json& j) { j.erase("approved"); }, std::nullopt},
        {"approved as text", [](Json& j) { j["approved"] = "true"; }, std::nullopt},
        {"blank source", [](Json& j) { j["source"] = " "; }, std::nullopt},
        {"difficulty 4", [](Json& j) { j["difficulty"] = 4; }, std::nullopt},
        {"difficulty 0", [](Json& j) { j["difficulty"] = 0; }, std::nullopt},
        {"two equal choices", [](Json& j) { j["choices"][1] = "Option 1"; }, std::nullopt},
    };
    for (const Case& c : cases) {
        Json item = challengeShariaItem(QStringLiteral("s1"));
        c.change(item);
        // The stray string must be skipped without costing the valid item next to it, so the count
        // is 1 or 0.
        const Json bank{{"questions", Json::array({item, "junk"})}};
        const std::vector<ChallengeQuestion> parsed = parseShariaBank(jsonBytes(bank));
        ASSERT_EQ(parsed.size(), c.category ? 1u : 0u) << c.what;
        if (c.category) {
            EXPECT_EQ(parsed[0].category, *c.category) << c.what;
            EXPECT_EQ(parsed[0].ask, ContestAsk::text);
            EXPECT_EQ(parsed[0].source, QStringLiteral("Placeholder reference s1"));
            EXPECT_FALSE(parsed[0].surah.has_value());
        }
    }
}

// Try blocks are used where the message matters as well as the type. ADD_FAILURE is reached only
// if nothing was thrown.
TEST(ChallengeBankParse, BanksOfTheWrongShapeFailAsAWhole)
{
    try {
        parseQuranBank("[1, 2]");
        ADD_FAILURE() << "a list was taken for a Quran bank";
    } catch (const ChallengeBankFormatError& error) {
        EXPECT_STREQ(error.what(), "Quran bank: not a map");
    }
    // Three ways to have no list: questions is an object, the key is absent, or the whole text is
    // a list.
    for (const QByteArray& text : {QByteArray("{\"questions\": {}}"), QByteArray("{}"), QByteArray("[]")}) {
        try {
            parseShariaBank(text);
            ADD_FAILURE() << text.constData();
        } catch (const ChallengeBankFormatError& error) {
            EXPECT_STREQ(error.what(), "Sharia bank: no list");
        }
    }
    // Text that is cut off fails while decoding, before any shape is looked at, hence the other
    // exception type.
    EXPECT_THROW(parseQuranBank("{\"1\": ["), JsonDecodeError);
}

// The steps share one directory and depend on their order: empty at first, then both banks
// written, then one of them spoiled.
TEST(ChallengeBankLoad, ReadsBothBanksQuranFirstAndTellsAMissingBankApart)
{
    test::TempDir dir;
    EXPECT_THROW(test::wait(ChallengeBank::load(dir.path())), ChallengeBankMissing);
    // The 2 is the number of questions per category and difficulty. Quran and fiqh together give 4
    // at difficulty 2, and 4 over each of three difficulties gives the 12 expected for advanced.
    test::writeChallengeBanks(dir, 2);
    const ChallengeBank bank = test::wait(ChallengeBank::load(dir.path()));
    EXPECT_EQ(bank.countAt(ChallengeCategory::quran, 1), 2);
    EXPECT_EQ(bank.countAt(ChallengeCategory::fiqh, 3), 2);
    EXPECT_EQ(bank.countAt(ChallengeCategory::all, 2), 4);
    EXPECT_EQ(bank.available(ChallengeCategory::all, ChallengeLevel::advanced), 12);
    // The Quran file is still good, so the error must come from the Sharia half. It also shows
    // that the exception type survives the way back from the worker.
    dir.write(QLatin1String(kChallengeShariaBankPath), "{\"questions\": 3}");
    EXPECT_THROW(test::wait(ChallengeBank::load(dir.path())), ChallengeBankFormatError);
}

TEST(ChallengeBankCounts, LevelsNeedTheirTopDifficultyAndFiveQuestions)
{
    struct Case {
        const char* what;
        std::map<int, int> quran;
        ChallengeLevel level;
        bool has;
    };
    // Both conditions are tried separately: 9 easy and 9 medium are plenty but lack a hard
    // question, while 2, 2 and 1 just reach five with one hard question.
    const std::vector<Case> cases = {
        {"4 in all", {{1, 4}}, ChallengeLevel::easy, false},
        {"5 easy", {{1, 5}}, ChallengeLevel::easy, true},
        {"many easy, no medium", {{1, 20}, {3, 2}}, ChallengeLevel::medium, false},
        {"4 easy + 1 medium", {{1, 4}, {2, 1}}, ChallengeLevel::medium, true},
        {"advanced with one hard", {{1, 2}, {2, 2}, {3, 1}}, ChallengeLevel::advanced, true},
        {"advanced without hard", {{1, 9}, {2, 9}}, ChallengeLevel::advanced, false},
    };
    for (const Case& c : cases) {
        // With only Quran questions in the bank, all has to agree with quran at each level tried,
        // and fiqh has to offer nothing.
        const ChallengeBank bank(challengeQuestions({{ChallengeCategory::quran, c.quran}}));
        EXPECT_EQ(bank.hasLevel(ChallengeCategory::quran, c.level), c.has) << c.what;
        EXPECT_EQ(bank.hasLevel(ChallengeCategory::all, c.level), c.has) << c.what;
        EXPECT_FALSE(bank.hasLevel(ChallengeCategory::fiqh, c.level)) << c.what;
    }
    // Easy has just 4 questions, but medium reaches 5, and one playable level is enough for the
    // category.
    const ChallengeBank bank(challengeQuestions({{ChallengeCategory::quran, {{1, 4}, {2, 1}}}}));
    EXPECT_TRUE(bank.hasCategory(ChallengeCategory::quran));
    EXPECT_FALSE(bank.hasCategory(ChallengeCategory::hadith));
}

TEST(ChallengeBankDraw, QuotasSpreadEvenlyWithTheRestOnTheHardest)
{
    struct Case {
        const char* what;
        std::map<int, int> inBank;
        ChallengeLevel level;
        int count;
        std::map<int, int> drawn;
    };
    // For 9 questions from decks of 9, 2 and 1, the quotas start at 3, 2 and 1, and the missing 3
    // come from the easy deck, making 6. Asking for 50 with only 7 in the bank returns those 7.
    const std::vector<Case> cases = {
        {"advanced 10", {{1, 9}, {2, 9}, {3, 9}}, ChallengeLevel::advanced, 10, {{1, 3}, {2, 3}, {3, 4}}},
        {"advanced 11", {{1, 9}, {2, 9}, {3, 9}}, ChallengeLevel::advanced, 11, {{1, 3}, {2, 4}, {3, 4}}},
        {"medium 10, few medium", {{1, 8}, {2, 3}}, ChallengeLevel::medium, 10, {{1, 7}, {2, 3}}},
        {"short on hard, easy fills", {{1, 9}, {2, 2}, {3, 1}}, ChallengeLevel::advanced, 9, {{1, 6}, {2, 2}, {3, 1}}},
        {"more than available", {{1, 3}, {2, 4}}, ChallengeLevel::medium, 50, {{1, 3}, {2, 4}}},
    };
    for (const Case& c : cases) {
        const ChallengeBank bank(challengeQuestions({{ChallengeCategory::fiqh, c.inBank}}));
        // The seed decides which questions come out, not how many per difficulty.
        ChallengeRandom random(7);
        const std::vector<ChallengeQuestion> drawn = bank.draw(ChallengeCategory::fiqh, c.count, c.level, random);
        EXPECT_EQ(challengeTestByDifficulty(drawn), c.drawn) << c.what;
        // A game runs from easy to hard and asks nothing twice.
        EXPECT_TRUE(std::is_sorted(drawn.begin(), drawn.end(),
                                   [](const auto& a, const auto& b) { return a.difficulty < b.difficulty; }))
            << c.what;
        // Equal sizes mean that no id occurs twice.
        const std::vector<QString> ids = challengeTestIds(drawn);
        EXPECT_EQ(std::set<QString>(ids.begin(), ids.end()).size(), ids.size()) << c.what;
    }
}

TEST(ChallengeBankDraw, AllAlternatesBetweenTheCategoriesThatHaveQuestions)
{
    // Tawhid has nothing at difficulty 1: the deck turns among the other three.
    const ChallengeBank bank(challengeQuestions({{ChallengeCategory::quran, {{1, 4}}},
                                                 {ChallengeCategory::fiqh, {{1, 4}}},
                                                 {ChallengeCategory::tawhid, {{2, 4}}},
                                                 {ChallengeCategory::hadith, {{1, 2}}}}));
    // The order of the categories is random, so the alternation is tried with several seeds.
    for (unsigned seed = 1; seed <= 5; ++seed) {
        ChallengeRandom random(seed);
        const std::vector<ChallengeQuestion> drawn = bank.draw(ChallengeCategory::all, 10, ChallengeLevel::easy, random);
        ASSERT_EQ(drawn.size(), 10u);
        // Hadith has two questions, so exactly the first two rounds hold three categories. Their
        // order within a round is open, which is why sets are compared.
        for (int round = 0; round < 2; ++round) {
            std::set<ChallengeCategory> kinds;
            for (int i = 0; i < 3; ++i)
                kinds.insert(drawn[size_t(round * 3 + i)].category);
            EXPECT_EQ(kinds, (std::set{ChallengeCategory::quran, ChallengeCategory::fiqh, ChallengeCategory::hadith}))
                << "seed " << seed << " round " << round;
        }
        // Hadith ran out: the rest alternates between the two left.
        EXPECT_NE(drawn[6].category, drawn[7].category);
        EXPECT_NE(drawn[8].category, drawn[9].category);
    }
}

TEST(ChallengeBankDraw, TheReserveHoldsEveryOtherQuestionOfTheLevel)
{
    // The seven questions at difficulty 3 and the three fiqh ones are there to be left out of both
    // lists.
    const ChallengeBank bank(challengeQuestions({{ChallengeCategory::quran, {{1, 6}, {2, 5}, {3, 7}}},
                                                 {ChallengeCategory::fiqh, {{1, 3}}}}));
    ChallengeRandom random(3);
    const std::vector<ChallengeQuestion> drawn = bank.draw(ChallengeCategory::quran, 5, ChallengeLevel::medium, random);
    const std::vector<ChallengeQuestion> reserve = bank.leftOver(ChallengeCategory::quran, ChallengeLevel::medium,
                                                                 random, drawn);
    // Medium covers 6 + 5 = 11 Quran questions, and 5 of them were drawn.
    EXPECT_EQ(reserve.size(), 6u);
    std::set<QString> all;
    for (const auto* list : {&drawn, &reserve})
        for (const ChallengeQuestion& q : *list) {
            // The set spans both lists, so insertion fails for a repeat within one list and for an
            // overlap between the two.
            EXPECT_TRUE(all.insert(q.id).second) << q.id.toStdString();
            EXPECT_EQ(q.category, ChallengeCategory::quran);
            EXPECT_LE(q.difficulty, 2);
        }
    EXPECT_EQ(all.size(), 11u);
    // Asking for more than exist takes the whole level, which must leave the reserve empty.
    const std::vector<ChallengeQuestion> everything =
        bank.draw(ChallengeCategory::quran, 50, ChallengeLevel::medium, random);
    EXPECT_TRUE(bank.leftOver(ChallengeCategory::quran, ChallengeLevel::medium, random, everything).empty());
}

TEST(ChallengeBankLabels, LevelCodesAndTheSourceLine)
{
    struct Code {
        std::optional<QString> code;
        ChallengeLevel level;
    };
    // Codes are case-sensitive, and an unknown or absent one falls back to easy. The absent code
    // is passed as a default-built Json.
    for (const Code& c : {Code{QStringLiteral("medium"), ChallengeLevel::medium},
                          Code{QStringLiteral("advanced"), ChallengeLevel::advanced},
                          Code{QStringLiteral("hard"), ChallengeLevel::easy}, Code{QStringLiteral("Medium"), ChallengeLevel::easy},
                          Code{std::nullopt, ChallengeLevel::easy}})
        EXPECT_EQ(challengeLevelOfCode(c.code ? Json(*c.code) : Json()), c.level) << c.code.value_or(QStringLiteral("none")).toStdString();

    QWidget ltr;
    // Set explicitly because the shape of the digits depends on the widget's direction.
    ltr.setLayoutDirection(Qt::LeftToRight);
    // The texts are installed for the program as a whole, so this must precede the English
    // expectations, and the Arabic install further down replaces it.
    installAppLocalizations(QLocale(QStringLiteral("en")));
    // No surah of that number: its number stands in for the name.
    EXPECT_EQ(challengeSourceLine(ltr, 999, 12, std::nullopt), QStringLiteral("Source: 999, ayah 12"));
    EXPECT_EQ(challengeSourceLine(ltr, std::nullopt, std::nullopt, QStringLiteral("Ref 3")), QStringLiteral("Source: Ref 3"));
    // A surah without its ayah does not make a reference, and there is no source to fall back on.
    EXPECT_EQ(challengeSourceLine(ltr, 2, std::nullopt, std::nullopt), QString());
    EXPECT_EQ(challengeSourceLine(ltr, std::nullopt, std::nullopt, std::nullopt), QString());
    QWidget rtl;
    rtl.setLayoutDirection(Qt::RightToLeft);
    installAppLocalizations(QLocale(QStringLiteral("ar")));
    EXPECT_EQ(challengeSourceLine(rtl, 999, 12, std::nullopt), QStringLiteral("المصدر: ٩٩٩، الآية ١٢"));
}

} // namespace
} // namespace zorva
