#include "utils/json.h"

#include <utility>
#include <vector>

namespace zorva {

namespace {

// The library's own document builder, stopped at the depth limit, with every
// parse failure (a number out of range included) kept as text instead of thrown.
class DepthLimitedBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
    using Base = nlohmann::detail::json_sax_dom_parser<Json>;

public:
    explicit DepthLimitedBuilder(Json& root) : Base(root, false) {}

    bool start_object(std::size_t size) { return enter() && Base::start_object(size); }
    bool start_array(std::size_t size) { return enter() && Base::start_array(size); }
    bool end_object()
    {
        --m_depth;
        return Base::end_object();
    }
    bool end_array()
    {
        --m_depth;
        return Base::end_array();
    }
    bool parse_error(std::size_t, const std::string&, const Json::exception& error)
    {
        m_error = error.what();
        return false;
    }

    const std::string& error() const { return m_error; }

private:
    bool enter()
    {
        if (++m_depth <= kMaxJsonDepth)
            return true;
        m_error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return false;
    }

    int m_depth = 0;
    std::string m_error;
};

std::optional<Json> decode(const QByteArray& bytes, QString& error)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        error = QStringLiteral("a byte-order mark before the document");
        return std::nullopt;
    }
    // JSON has no raw NUL anywhere (inside a string it must be escaped), and the
    // library stops reading at one, which would let anything follow it.
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0) {
        error = QStringLiteral("a NUL byte at offset %1").arg(nul);
        return std::nullopt;
    }
    Json root;
    DepthLimitedBuilder builder(root);
    bool decoded = false;
    try {
        decoded = Json::sax_parse(bytes.constData(), bytes.constData() + bytes.size(), &builder);
    } catch (const Json::exception& failure) {
        error = QString::fromUtf8(failure.what());
        return std::nullopt;
    }
    if (!decoded) {
        error = QString::fromStdString(builder.error());
        return std::nullopt;
    }
    return root;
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
