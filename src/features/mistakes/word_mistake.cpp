/*
 * Converts a marked word to and from its stored JSON, reading leniently but writing one fixed
 * form. The four identifying and counting numbers pass through a positive-int check, and one bad
 * value rejects the entry, while the time and the text fall back to defaults.
 */
#include "features/mistakes/word_mistake.h"

#include "utils/json.h"

#include <cmath>
#include <limits>

namespace zorva {

namespace {

// An integer, a number truncated toward zero, or text that parses as one.
std::optional<qint64> mistakeLenientInt(const Json& map, const char* key)
{
    const auto it = map.find(key);
    if (it == map.end() || it->is_null())
        return std::nullopt;
    // A number 7.5 gives 7, but the text "7.5" gives nothing, because toLongLong() accepts whole
    // numbers only.
    if (it->is_number())
        return jsonIntegral<qint64>(*it, JsonWhole::Truncate);
    const QString text = it->is_string() ? QString::fromStdString(it->get<std::string>())
                                         : QString::fromStdString(it->dump());
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

std::optional<int> mistakePositive(const Json& map, const char* key)
{
    const std::optional<qint64> value = mistakeLenientInt(map, key);
    // The check follows truncation, so 0.9 becomes 0 and is refused. The upper bound keeps the
    // cast below from changing the value: 2147483648 is refused where int has 32 bits.
    if (!value || *value <= 0 || *value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*value);
}

} // namespace

std::optional<WordMistake> WordMistake::fromJson(const Json& map)
{
    if (!map.is_object())
        return std::nullopt;
    const std::optional<int> s = mistakePositive(map, "s");
    const std::optional<int> a = mistakePositive(map, "a");
    const std::optional<int> w = mistakePositive(map, "w");
    const std::optional<int> n = mistakePositive(map, "n");
    if (!s || !a || !w || !n)
        return std::nullopt;
    // A missing or unreadable time becomes 0, which sorts behind later times among equal counts.
    WordMistake mistake{*s, *a, *w, {}, *n, mistakeLenientInt(map, "at").value_or(0)};
    if (const auto t = map.find("t"); t != map.end() && !t->is_null())
        mistake.t = t->is_string() ? QString::fromStdString(t->get<std::string>()) : QString::fromStdString(t->dump());
    return mistake;
}

Json WordMistake::toJson() const
{
    Json map = Json::object();
    map["s"] = s;
    map["a"] = a;
    map["w"] = w;
    map["t"] = t.toStdString();
    map["n"] = n;
    map["at"] = at;
    return map;
}

// The separators keep keys distinct: 1:12:3 and 11:2:3 would otherwise both read 1123.
QString WordMistake::keyOf(const mushafcore::WordRef& ref)
{
    return QStringLiteral("%1:%2:%3").arg(ref.surah).arg(ref.ayah).arg(ref.word);
}

WordMistake WordMistake::copyWith(int count, qint64 time, QString text) const
{
    WordMistake copy = *this;
    copy.n = count;
    copy.at = time;
    copy.t = std::move(text);
    return copy;
}

} // namespace zorva
