#pragma once
// Ordered JSON for every stored or exchanged document: key order and the
// difference between 1 and 1.0 survive a round trip, which signatures over JSON
// text and sync comparisons rely on.

#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace zorva {

using Json = nlohmann::ordered_json;

inline std::string toStd(const QString& text) { return text.toStdString(); }
inline QString fromStd(const std::string& text) { return QString::fromStdString(text); }

// Parses UTF-8 JSON text; throws nlohmann::json::parse_error on malformed input.
Json parseJson(const QByteArray& bytes);
// The same, yielding nothing instead of throwing.
std::optional<Json> tryParseJson(const QByteArray& bytes);

// Compact text when indent < 0, pretty-printed otherwise. Invalid UTF-8 in
// strings is replaced rather than thrown on, so a stray byte never loses a file.
QByteArray jsonBytes(const Json& value, int indent = -1);
QString jsonText(const Json& value, int indent = -1);

// Typed reads that treat a missing key or a value of another type as absent.
std::optional<QString> jsonString(const Json& object, const char* key);
std::optional<bool> jsonBool(const Json& object, const char* key);
std::optional<qint64> jsonInt(const Json& object, const char* key);
std::optional<double> jsonNumber(const Json& object, const char* key);

} // namespace zorva

namespace nlohmann {
template <>
struct adl_serializer<QString> {
    static void to_json(ordered_json& j, const QString& s) { j = s.toStdString(); }
    static void to_json(json& j, const QString& s) { j = s.toStdString(); }
    template <typename BasicJson>
    static void from_json(const BasicJson& j, QString& s) { s = QString::fromStdString(j.template get<std::string>()); }
};
} // namespace nlohmann
