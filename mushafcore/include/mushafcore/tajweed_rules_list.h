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
    qint64 color = 0;              // ARGB, as drawn on a light page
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

// A rule's colour as the page fonts ship it and as a light page draws it: the
// shipped tints are too pale on a light page, so its fonts are recoloured.
struct TajweedFontRecolour {
    QRgb shipped;
    QRgb onLightPage;
};
// Only the rules whose colour changes.
std::vector<TajweedFontRecolour> tajweedLightPageRecolours();
// The colour the page fonts ship for that rule (drawn as is on a dark page);
// nothing for an index the table lacks.
std::optional<QRgb> tajweedFontColour(int index);

// One entry: {"defaultLanguage", "languages", "rules"}; built on first use, never changed.
const nlohmann::ordered_json& tajweedRules();
// The rules in table order, each read for `code`.
const std::vector<TajweedRuleModel>& getTajweedRulesListForLanguage(const QString& code);

} // namespace mushafcore
