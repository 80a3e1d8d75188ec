#include "core/utils/tajweed_rules_list.h"

#include <map>

#include <stdexcept>

namespace mushafcore {

namespace {

struct RuleRow {
    int index;
    quint32 color;
    const char* names[18];
};

constexpr const char* kLanguages[18] = {"ar", "en", "bn", "id", "ur", "tr", "ku", "ms", "sw",
                                        "ru", "de", "zh", "es", "fil", "am", "ne", "ko", "so"};

const RuleRow kRules[] = {
    {0, 0xFF999999U, {"الحرف الساكن",
        "Sakin letter (non-vowelled)",
        "সাকিন হরফ",
        "Huruf Sakin",
        "حرفِ ساکن",
        "Sâkin harf",
        "Tîpa sakîn",
        "Huruf Sakin",
        "Herufi Sakini",
        "Буква с сукуном",
        "Sukun-Buchstabe",
        "静符字母",
        "Letra sâkin (sin vocal)",
        "Letrang sakin (walang patinig)",
        "ሳኪን ፊደል (ያለ አናባቢ)",
        "साकिन अक्षर (स्वररहित)",
        "사킨 문자 (모음 없음)",
        "Xarafka saakinka ah (aan shakal lahayn)"}},
    {1, 0xFFFEC1E2U, {"مدّ حركتان",
        "Madd: 2 counts",
        "মদ্দ: ২ হারাকাত",
        "Mad: 2 harakat",
        "مد: ۲ حرکات",
        "Med: 2 hareke",
        "Med: 2 hereket",
        "Mad: 2 harakat",
        "Madd: harakati 2",
        "Мадд: 2 харакята",
        "Madd: 2 Harakat",
        "延长：2拍",
        "Madd: 2 tiempos",
        "Madd: 2 bilang",
        "መድ፡ 2 ሐረካ",
        "मद्द: 2 मात्रा",
        "마드: 2박",
        "Madd: 2 xarakaad"}},
    {2, 0xFFFE7D03U, {"المد المنفصل ٢ أو ٤ أو ٦ حركات",
        "Madd Munfasil: 2, 4, or 6 counts",
        "মদ্দে মুনফাসিল: ২, ৪ বা ৬ হারাকাত",
        "Mad Munfasil: 2, 4, atau 6 harakat",
        "مدِ منفصل: ۲، ۴ یا ۶ حرکات",
        "Med-i Munfasıl: 2, 4 veya 6 hareke",
        "Medê Munfesil: 2, 4 an 6 hereket",
        "Mad Munfasil: 2, 4 atau 6 harakat",
        "Madd Munfasil: harakati 2, 4, au 6",
        "Мадд Мунфасиль: 2, 4 или 6 харакятов",
        "Madd Munfasil: 2, 4 oder 6 Harakat",
        "分离延长：2、4或6拍",
        "Madd Munfasil: 2, 4 o 6 tiempos",
        "Madd Munfasil: 2, 4, o 6 bilang",
        "መድ ሙንፈሲል፡ 2፣ 4 ወይም 6 ሐረካ",
        "मद्द मुन्फसिल: 2, 4 वा 6 मात्रा",
        "마드 문파실: 2, 4, 또는 6박",
        "Madd Munfasil: 2, 4 ama 6 xarakaad"}},
    {3, 0xFFFF4D8EU, {"المد المتصل ٤ أو ٥ حركات",
        "Madd Muttasil: 4 or 5 counts",
        "মদ্দে মুত্তাসিল: ৪ বা ৫ হারাকাত",
        "Mad Muttasil: 4 atau 5 harakat",
        "مدِ متصل: ۴ یا ۵ حرکات",
        "Med-i Muttasıl: 4 veya 5 hareke",
        "Medê Muttasil: 4 an 5 hereket",
        "Mad Muttasil: 4 atau 5 harakat",
        "Madd Muttasil: harakati 4 au 5",
        "Мадд Муттасиль: 4 или 5 харакятов",
        "Madd Muttasil: 4 oder 5 Harakat",
        "连接延长：4或5拍",
        "Madd Muttasil: 4 o 5 tiempos",
        "Madd Muttasil: 4 o 5 bilang",
        "መድ ሙተሲል፡ 4 ወይም 5 ሐረካ",
        "मद्द मुत्तसिल: 4 वा 5 मात्रा",
        "마드 무타실: 4 또는 5박",
        "Madd Muttasil: 4 ama 5 xarakaad"}},
    {4, 0xFFE30000U, {"المد اللازم ٦ حركات",
        "Madd Lazim: 6 counts",
        "মদ্দে লাজিম: ৬ হারাকাত",
        "Mad Lazim: 6 harakat",
        "مدِ لازم: ۶ حرکات",
        "Med-i Lâzım: 6 hareke",
        "Medê Lazim: 6 hereket",
        "Mad Lazim: 6 harakat",
        "Madd Lazim: harakati 6",
        "Мадд Лязим: 6 харакятов",
        "Madd Lazim: 6 Harakat",
        "必然延长：6拍",
        "Madd Lazim: 6 tiempos",
        "Madd Lazim: 6 bilang",
        "መድ ላዚም፡ 6 ሐረካ",
        "मद्द लाजिम: 6 मात्रा",
        "마드 라짐: 6박",
        "Madd Laazim: 6 xarakaad"}},
    {5, 0xFF26B55DU, {"غنة/إخفاء",
        "Ghunna/ikhfa’",
        "ইখফা ও ঘুন্না",
        "Ikhfa dan Ghunna",
        "اخفاء اور غنہ",
        "İhfa ve Ghunna",
        "Ğunne / Îxfâ",
        "Ghunna/Ikhfa’",
        "Ghunna/Ikhfaa",
        "Гунна/Ихфа",
        "Ghunna/Ikhfa",
        "鼻音/隐匿",
        "Ghunna/Ikhfa’",
        "Ghunna/Ikhfa’",
        "ጉና/ኢኽፋእ",
        "गुन्ना/इख्फा",
        "군나/이크파",
        "Ghunna/Ikhfaa"}},
    {6, 0xFF00DEFFU, {"قلقلة",
        "Qalqala (echo)",
        "কলকালা",
        "Qalqala",
        "قلقلہ",
        "Kalkala",
        "Qelqele (dengdan)",
        "Qalqalah (gema)",
        "Qalqala (mwangwi)",
        "Калькаля (эхо)",
        "Qalqala (Echo)",
        "弹音（回声）",
        "Qalqala (eco)",
        "Qalqala (alingawngaw)",
        "ቀልቀላ (ማስተጋባት)",
        "कल्कला (प्रतिध्वनि)",
        "깔깔라 (울림)",
        "Qalqala (dhawaaq-celis)"}},
    {7, 0xFF3C84D5U, {"تفخيم الصوت",
        "Tafkhim (heavy/emphatic pronunciation)",
        "তাফখীম (ভারী উচ্চারণ)",
        "Tafkhim (bacaan tebal)",
        "تفخیم (بھاری ادائیگی)",
        "Tefhîm (kalın okuma)",
        "Tefxîm (xwendina stûr)",
        "Tafkhim (bacaan tebal)",
        "Tafkhim (matamshi mazito)",
        "Тафхим (твёрдое произношение)",
        "Tafkhim (kräftige Aussprache)",
        "重音（厚重发音）",
        "Tafkhim (pronunciación enfática)",
        "Tafkhim (mabigat na pagbigkas)",
        "ተፍኺም (ወፍራም አጠራር)",
        "तफखीम (भारी उच्चारण)",
        "타프킴 (강한 발음)",
        "Tafkhiim (ku dhawaaqid culus)"}},};

} // namespace

const nlohmann::ordered_json& tajweedRules()
{
    static const nlohmann::ordered_json table = [] {
        nlohmann::ordered_json languages = nlohmann::ordered_json::array();
        for (const char* code : kLanguages)
            languages.push_back(code);
        nlohmann::ordered_json rules = nlohmann::ordered_json::array();
        for (const RuleRow& row : kRules) {
            nlohmann::ordered_json text = nlohmann::ordered_json::object();
            for (int i = 0; i < 18; ++i)
                text[kLanguages[i]] = row.names[i];
            rules.push_back({{"index", row.index}, {"color", qint64(row.color)}, {"text", std::move(text)}});
        }
        nlohmann::ordered_json entry = {{"defaultLanguage", "ar"}, {"languages", languages}, {"rules", rules}};
        return nlohmann::ordered_json::array({entry});
    }();
    return table;
}

TajweedRuleModel TajweedRuleModel::fromJson(const nlohmann::ordered_json& map)
{
    if (!map.is_object())
        throw std::runtime_error("tajweed rule is not a map");
    TajweedRuleModel rule;
    if (!map.contains("color") || !map.at("color").is_number_integer())
        throw std::runtime_error("tajweed rule \"color\" is not an integer");
    rule.color = map.at("color").get<qint64>();
    if (map.contains("index") && !map.at("index").is_null()) {
        if (!map.at("index").is_number_integer())
            throw std::runtime_error("tajweed rule \"index\" is not an integer");
        rule.index = map.at("index").get<int>();
    }
    if (map.contains("text") && !map.at("text").is_null()) {
        const nlohmann::ordered_json& text = map.at("text");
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
    return {{"index", index ? nlohmann::ordered_json(*index) : nlohmann::ordered_json(nullptr)},
            {"color", color},
            {"text", std::move(names)}};
}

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
    return byLanguage.emplace(code, std::move(rules)).first->second;
}

} // namespace mushafcore
