/*
 * Parses JSON, writes it back as text and reads typed values out of it. Both parsing entry points
 * share one decoder and differ only in how they report failure: one throws, the other returns
 * nothing. The readers treat a missing key and a value of the wrong type alike, as nothing, so
 * callers need no type checks of their own. The lenient integer reader goes further and also
 * accepts numbers written as text.
 */
#include "utils/json.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

namespace zorva {

namespace {

// error is written only on failure and otherwise keeps its old content.
std::optional<Json> decode(const QByteArray& bytes, QString& error)
{
    std::string reason;
    std::optional<Json> value =
        decodeStrictJson<Json>(std::string_view(bytes.constData(), std::size_t(bytes.size())), &reason);
    if (!value)
        error = QString::fromStdString(reason);
    return value;
}

} // namespace

Json parseJson(const QByteArray& bytes)
{
    QString error;
    std::optional<Json> value = decode(bytes, error);
    if (!value)
        throw JsonDecodeError(error.toStdString());
    // Moves the tree out of the optional rather than copying it.
    return std::move(*value);
}

// error may be null when the caller does not need the reason.
std::optional<Json> tryParseJson(const QByteArray& bytes, QString* error)
{
    QString reason;
    std::optional<Json> value = decode(bytes, reason);
    if (!value && error)
        *error = reason;
    return value;
}

// Counts nested arrays and objects: 7 has depth 0, [] has 1 and {"a":[1]} has 2. An explicit stack
// replaces recursion, so deeply nested input cannot exhaust the call stack here.
int jsonDepth(const Json& value)
{
    int deepest = 0;
    std::vector<std::pair<const Json*, int>> pending{{&value, 0}};
    while (!pending.empty()) {
        const auto [node, above] = pending.back();
        pending.pop_back();
        if (!node->is_structured())
            continue;
        const int depth = above + 1;
        deepest = std::max(deepest, depth);
        for (const Json& child : *node)
            pending.emplace_back(&child, depth);
    }
    return deepest;
}

QByteArray jsonBytes(const Json& value, int indent)
{
    // Invalid UTF-8 in a string is replaced instead of making dump throw. A negative indent gives
    // compact text on one line.
    const std::string text = value.dump(indent, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}

QString jsonText(const Json& value, int indent)
{
    return QString::fromUtf8(jsonBytes(value, indent));
}

std::optional<QString> jsonString(const Json& object, const char* key)
{
    if (!object.is_object())
        return std::nullopt;
    auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

std::optional<bool> jsonBool(const Json& object, const char* key)
{
    if (!object.is_object())
        return std::nullopt;
    auto it = object.find(key);
    if (it == object.end() || !it->is_boolean())
        return std::nullopt;
    return it->get<bool>();
}

std::optional<qint64> jsonInt(const Json& object, const char* key, JsonWhole rule)
{
    return jsonIntegral<qint64>(object, key, rule);
}

std::optional<double> jsonNumber(const Json& object, const char* key)
{
    if (!object.is_object())
        return std::nullopt;
    auto it = object.find(key);
    if (it == object.end() || !it->is_number())
        return std::nullopt;
    // Integers are accepted as well; beyond 2^53 they may lose precision as a double.
    return it->get<double>();
}

// A string comes back without quotes or escapes, anything else as its JSON text, such as true or
// [1,2].
QString jsonTextForm(const Json& value)
{
    if (value.is_string())
        return fromStd(value.get<std::string>());
    return fromStd(value.dump());
}

// Accepts text with outer spaces, one sign and an optional 0x: " -0x1F " gives -31 and "+7" gives
// 7. "1.5", "- 5" and true give nothing.
std::optional<qint64> jsonLenientInt(const Json& value)
{
    if (value.is_null())
        return std::nullopt;
    if (value.is_number())
        return jsonIntegral<qint64>(value, JsonWhole::Truncate);
    QString text = jsonTextForm(value).trimmed();
    bool negative = false;
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
        negative = text.startsWith(QLatin1Char('-'));
        text.remove(0, 1);
    }
    // Only one sign has been removed, so a second one, as in "--5", is refused here, as is a sign
    // with nothing after it.
    if (text.isEmpty() || text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+')))
        return std::nullopt;
    bool ok = false;
    qint64 parsed = 0;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const QString digits = text.mid(2);
        // toLongLong would take a sign or spaces after the prefix too.
        if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return isxdigit(c.unicode()) && c.unicode() < 128; }))
            return std::nullopt;
        parsed = digits.toLongLong(&ok, 16);
    } else {
        if (!std::all_of(text.begin(), text.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }))
            return std::nullopt;
        parsed = text.toLongLong(&ok, 10);
    }
    // Digits that do not fit in 64 signed bits clear ok, so an overflow gives nothing instead of a
    // wrapped number.
    if (!ok)
        return std::nullopt;
    return negative ? -parsed : parsed;
}

} // namespace zorva
