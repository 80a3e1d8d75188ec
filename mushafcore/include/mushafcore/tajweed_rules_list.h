#pragma once
// The built-in table that names the colours of the tajweed page fonts, in the
// reader's languages, and the rule record read from it. The app's tajweed
// lessons take each lesson's colour from here by rule index.

#include <QColor>
#include <QString>

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace mushafcore {

struct TajweedRuleModel {
    qint64 color = 0;              // ARGB
    std::map<QString, QString> text; // language code -> the rule's name
    std::optional<int> index;      // lessons are keyed by it; none: no lesson link

    // Throws std::runtime_error on a "color" that is not a whole number, an
    // "index" that is neither a whole number nor null, or "text" of another shape.
    static TajweedRuleModel fromJson(const nlohmann::ordered_json& map);
    nlohmann::ordered_json toJson() const;
    TajweedRuleModel forLanguage(const QString& /*code*/) const { return *this; }
    // The name in that language, else the Arabic one.
    QString nameFor(const QString& code) const;
    QColor qcolor() const { return QColor::fromRgba(static_cast<QRgb>(color)); }
    bool operator==(const TajweedRuleModel&) const = default;
};

// One entry: {"defaultLanguage", "languages", "rules"}; built on first use, never changed.
const nlohmann::ordered_json& tajweedRules();
// The rules in table order, each read for `code`.
const std::vector<TajweedRuleModel>& getTajweedRulesListForLanguage(const QString& code);

} // namespace mushafcore
