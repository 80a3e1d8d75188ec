#include "utils/json.h"

#include <utility>
#include <vector>

namespace zorva {

namespace {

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
    return std::move(*value);
}

std::optional<Json> tryParseJson(const QByteArray& bytes, QString* error)
{
    QString reason;
    std::optional<Json> value = decode(bytes, reason);
    if (!value && error)
        *error = reason;
    return value;
}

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

std::optional<qint64> jsonInt(const Json& object, const char* key)
{
    if (!object.is_object())
        return std::nullopt;
    auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer())
        return std::nullopt;
    return it->get<qint64>();
}

std::optional<double> jsonNumber(const Json& object, const char* key)
{
    if (!object.is_object())
        return std::nullopt;
    auto it = object.find(key);
    if (it == object.end() || !it->is_number())
        return std::nullopt;
    return it->get<double>();
}

} // namespace zorva
