/*
 * Checks the built-in table of tajweed rules and the JSON form of a single rule. The first test
 * reads the raw table for its shape, then goes through getTajweedRulesListForLanguage to compare
 * order, colours and names with literal values. The second builds TajweedRuleModel objects from
 * small JSON values, covering defaults, key order, the round trip and rejected input. Changing a
 * name, a colour or the order of the rules in the table means changing the literals here too.
 */
#include "mushafcore/tajweed_rules_list.h"

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

TEST(TajweedRules, TheTableNamesEightColoursInEighteenLanguages)
{
    const nlohmann::ordered_json& table = tajweedRules();
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0]["defaultLanguage"], "ar");
    const std::vector<std::string> codes = {"ar", "en", "bn", "id", "ur", "tr", "ku", "ms", "sw",
                                            "ru", "de", "zh", "es", "fil", "am", "ne", "ko", "so"};
    EXPECT_EQ(table[0]["languages"].get<std::vector<std::string>>(), codes);
    ASSERT_EQ(table[0]["rules"].size(), 8u);
    for (const auto& rule : table[0]["rules"]) {
        std::vector<std::string> keys;
        // ordered_json walks keys in the order they were inserted, so comparing the collected keys
        // with codes checks the order as well as the set.
        for (const auto& [code, name] : rule["text"].items()) {
            keys.push_back(code);
            EXPECT_FALSE(name.get<std::string>().empty());
        }
        EXPECT_EQ(keys, codes) << "every rule names every language, in table order";
    }

    const std::vector<TajweedRuleModel>& english = getTajweedRulesListForLanguage(QStringLiteral("en"));
    const std::vector<std::pair<quint32, const char*>> expected = {
        {0xFF787878, "Sakin letter (non-vowelled)"},
        {0xFFC8489A, "Madd: 2 counts"},
        {0xFFC25E00, "Madd Munfasil: 2, 4, or 6 counts"},
        {0xFFDE1A5C, "Madd Muttasil: 4 or 5 counts"},
        {0xFFE30000, "Madd Lazim: 6 counts"},
        {0xFF1E8F4A, "Ghunna/ikhfa’"},
        {0xFF008BA0, "Qalqala (echo)"},
        {0xFF2A64B8, "Tafkhim (heavy/emphatic pronunciation)"},
    };
    ASSERT_EQ(english.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(english[i].index, int(i));
        // The colours have their alpha byte set, so 0xFF787878 is 4286085240, past the range of a
        // signed 32-bit int; hence the comparison in qint64.
        EXPECT_EQ(english[i].color, qint64(expected[i].first)) << i;
        EXPECT_EQ(english[i].nameFor(QStringLiteral("en")), QString::fromUtf8(expected[i].second)) << i;
    }
    const std::vector<TajweedRuleModel>& arabic = getTajweedRulesListForLanguage(QStringLiteral("ar"));
    EXPECT_EQ(arabic[2].nameFor(QStringLiteral("ar")), QStringLiteral("المد المنفصل ٢ أو ٤ أو ٦ حركات"));
    // The list was asked for in Arabic, yet its rules still answer in German and Chinese: each
    // carries its names in the other languages too.
    EXPECT_EQ(arabic[5].nameFor(QStringLiteral("de")), QStringLiteral("Ghunna/Ikhfa"));
    EXPECT_EQ(arabic[7].nameFor(QStringLiteral("zh")), QStringLiteral("重音（厚重发音）"));
    // A language the table lacks falls back to Arabic.
    EXPECT_EQ(arabic[6].nameFor(QStringLiteral("fr")), QStringLiteral("قلقلة"));
}

TEST(TajweedRules, ARuleReadsFromJsonAndWritesItsKeysInOrder)
{
    using TajweedJson = nlohmann::ordered_json;
    // A bare string as text is taken as the Arabic name, and a missing index stays unset and is
    // written back as null. The colour 4278190335 is 0xFF0000FF.
    const TajweedRuleModel plain = TajweedRuleModel::fromJson(TajweedJson{{"color", 4278190335LL}, {"text", "غنة"}});
    EXPECT_EQ(plain.index, std::nullopt);
    EXPECT_EQ(plain.text, (std::map<QString, QString>{{QStringLiteral("ar"), QStringLiteral("غنة")}}));
    EXPECT_EQ(plain.toJson().dump(), R"({"index":null,"color":4278190335,"text":{"ar":"غنة"}})");
    EXPECT_TRUE(TajweedRuleModel::fromJson(TajweedJson{{"color", 1}}).text.empty());

    // The keys come in another order than toJson writes them, so the round trip below compares
    // models, not text.
    const TajweedRuleModel full = TajweedRuleModel::fromJson(TajweedJson::parse(R"({"text":{"en":"x","ar":"ي"},"index":3,"color":7})"));
    EXPECT_EQ(full.index, 3);
    EXPECT_EQ(TajweedRuleModel::fromJson(full.toJson()), full);

    // The third case fails for its missing colour, since a plain string is a valid text. The
    // library's own exceptions do not derive from std::runtime_error, so one that escaped fromJson
    // unconverted would fail this check.
    for (const char* bad : {R"({"color":1.5})", R"({"color":"red"})", R"({"text":"x"})", R"({"color":1,"index":"2"})",
                            R"({"color":1,"text":{"en":3}})", R"({"color":1,"text":[]})"})
        EXPECT_THROW(TajweedRuleModel::fromJson(TajweedJson::parse(bad)), std::runtime_error) << bad;
}

} // namespace
} // namespace mushafcore
