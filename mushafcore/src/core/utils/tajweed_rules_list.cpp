/*
 * Serves the tajweed rules from a table compiled into the program. The rows become a JSON table,
 * which is parsed back into models and narrowed to one language on request, while the colour
 * lookups read the rows directly. The JSON table and the language lists are built on first use,
 * kept until the program ends and handed out as const references.
 */
#include "mushafcore/tajweed_rules_list.h"

#include "base/json_number.h"
#include <map>

#include <stdexcept>

namespace mushafcore {

namespace {

struct RuleRow {
    int index;
    quint32 color;
    quint32 fontColor;
    // Position is the only link to a language: names[i] is in the language kLanguages[i].
    const char* names[18];
};

// The order must match the names in every rule row. Another language needs a new entry here and in
// each row, and the count 18 raised in both arrays and in the loop that pairs them.
constexpr const char* kLanguages[18] = {"ar", "en", "bn", "id", "ur", "tr", "ku", "ms", "sw",
                                        "ru", "de", "zh", "es", "fil", "am", "ne", "ko", "so"};

const RuleRow kRules[] = {
#include "core/l10n/tajweed_rule_names.inc"
};

} // namespace

const nlohmann::ordered_json& tajweedRules()
{
    // A static initialised by a lambda is built once, even if several threads ask for it first.
    static const nlohmann::ordered_json table = [] {
        nlohmann::ordered_json languages = nlohmann::ordered_json::array();
        for (const char* code : kLanguages)
            languages.push_back(code);
        nlohmann::ordered_json rules = nlohmann::ordered_json::array();
        for (const RuleRow& row : kRules) {
            nlohmann::ordered_json text = nlohmann::ordered_json::object();
            for (int i = 0; i < 18; ++i)
                text[kLanguages[i]] = row.names[i];
            // The colour is widened to a signed 64-bit number, so a value above 2147483647 stays
            // positive.
            rules.push_back({{"index", row.index}, {"color", qint64(row.color)}, {"text", std::move(text)}});
        }
        nlohmann::ordered_json entry = {{"defaultLanguage", "ar"}, {"languages", languages}, {"rules", rules}};
        // The single entry is wrapped in an array, which is why readers of the table go through
        // its element 0.
        return nlohmann::ordered_json::array({entry});
    }();
    return table;
}

// Each pair leads from the colour in the font to the colour in the table; rows where the two agree
// need no change and are left out.
std::vector<TajweedFontRecolour> tajweedLightPageRecolours()
{
    std::vector<TajweedFontRecolour> recolours;
    for (const RuleRow& row : kRules)
        if (row.fontColor != row.color)
            recolours.push_back({row.fontColor, row.color});
    return recolours;
}

// Searches by the row's own index, not its position, and gives nothing for an index that no row
// has.
std::optional<QRgb> tajweedFontColour(int index)
{
    for (const RuleRow& row : kRules)
        if (row.index == index)
            return row.fontColor;
    return std::nullopt;
}

TajweedRuleModel TajweedRuleModel::fromJson(const nlohmann::ordered_json& map)
{
    if (!map.is_object())
        throw std::runtime_error("tajweed rule is not a map");
    TajweedRuleModel rule;
    // The colour is the one required field. Index and text may be absent or null, but a value of
    // the wrong type throws.
    const std::optional<qint64> color = zorva::jsonIntegral<qint64>(map, "color");
    if (!color)
        throw std::runtime_error("tajweed rule \"color\" is not an integer");
    rule.color = *color;
    if (map.contains("index") && !map.at("index").is_null()) {
        const std::optional<int> index = zorva::jsonIntegral<int>(map.at("index"));
        if (!index)
            throw std::runtime_error("tajweed rule \"index\" is not an integer");
        rule.index = *index;
    }
    if (map.contains("text") && !map.at("text").is_null()) {
        const nlohmann::ordered_json& text = map.at("text");
        // A bare string is taken as the Arabic name, the language that nameFor() falls back to.
        if (text.is_string()) {
            rule.text[QStringLiteral("ar")] = QString::fromStdString(text.get<std::string>());
        } else if (text.is_object()) {
            for (const auto& [code, name] : text.items()) {
                if (!name.is_string())
                    throw std::runtime_error("tajweed rule name is not a string");
                rule.text[QString::fromStdString(code)] = QString::fromStdString(name.get<std::string>());
            }
        } else {
            throw std::runtime_error("tajweed rule \"text\" is neither a string nor a map");
        }
    }
    return rule;
}

nlohmann::ordered_json TajweedRuleModel::toJson() const
{
    nlohmann::ordered_json names = nlohmann::ordered_json::object();
    for (const auto& [code, name] : text)
        names[code.toStdString()] = name.toStdString();
    // A missing index is written as null, which fromJson() reads back as missing.
    return {{"index", index ? nlohmann::ordered_json(*index) : nlohmann::ordered_json(nullptr)},
            {"color", color},
            {"text", std::move(names)}};
}

// Tries the language asked for, then Arabic, and returns an empty string when neither has a name.
QString TajweedRuleModel::nameFor(const QString& code) const
{
    if (auto found = text.find(code); found != text.end())
        return found->second;
    auto arabic = text.find(QStringLiteral("ar"));
    return arabic != text.end() ? arabic->second : QString();
}

const std::vector<TajweedRuleModel>& getTajweedRulesListForLanguage(const QString& code)
{
    // Read once per language; callers share the list and never change it.
    static std::map<QString, std::vector<TajweedRuleModel>> byLanguage;
    auto found = byLanguage.find(code);
    if (found != byLanguage.end())
        return found->second;
    std::vector<TajweedRuleModel> rules;
    const nlohmann::ordered_json& table = tajweedRules();
    if (!table.empty() && table[0].contains("rules"))
        for (const nlohmann::ordered_json& rule : table[0].at("rules"))
            if (rule.is_object())
                rules.push_back(TajweedRuleModel::fromJson(rule).forLanguage(code));
    // Storing comes last, so a rule that throws while being parsed leaves no partial list behind.
    // A std::map does not move its elements, so references returned earlier stay valid as
    // languages are added.
    return byLanguage.emplace(code, std::move(rules)).first->second;
}

} // namespace mushafcore
