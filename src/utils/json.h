#pragma once
// Ordered JSON for every stored or exchanged document: key order and the
// difference between 1 and 1.0 survive a round trip, which signatures over JSON
// text and sync comparisons rely on.
//
// parseJson and tryParseJson are the only way into a Json value from bytes that
// came from a file or from outside: they are stricter than the library alone
// (see below), and every way a document can fail to decode ends in the one
// JsonDecodeError, so a caller's damaged-file path sees every failure.

#include "base/json_number.h"
#include "base/strict_json.h"

#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

namespace zorva {

using Json = nlohmann::ordered_json;

inline std::string toStd(const QString& text) { return text.toStdString(); }
inline QString fromStd(const std::string& text) { return QString::fromStdString(text); }

// Bytes that are not one JSON document; what() says why.
class JsonDecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Decodes one JSON document from its UTF-8 bytes. Refused: malformed UTF-8 or
// JSON, a leading byte-order mark, any NUL byte (the library would take it for
// the end of the input), anything after the value, a number beyond the range of
// a double (1e400), and nesting deeper than kMaxJsonDepth. Throws JsonDecodeError.
Json parseJson(const QByteArray& bytes);
// The same, yielding nothing instead of throwing; the reason goes to `error`
// when given.
std::optional<Json> tryParseJson(const QByteArray& bytes, QString* error = nullptr);

// How many arrays and objects nest at the deepest point of the value (0 for a
// scalar). Walks the value without recursion.
int jsonDepth(const Json& value);

// Compact text when indent < 0, pretty-printed otherwise. Invalid UTF-8 in
// strings is replaced rather than thrown on, so a stray byte never loses a file.
QByteArray jsonBytes(const Json& value, int indent = -1);
QString jsonText(const Json& value, int indent = -1);

// Typed reads that treat a missing key or a value of another type as absent.
std::optional<QString> jsonString(const Json& object, const char* key);
std::optional<bool> jsonBool(const Json& object, const char* key);
// A JSON integer by default; see jsonIntegral (base/json_number.h), which is
// what every reader of a stored or received integer goes through, for the rules
// and for other integer types. Out of range is absent.
std::optional<qint64> jsonInt(const Json& object, const char* key, JsonWhole rule = JsonWhole::IntegerOnly);
std::optional<double> jsonNumber(const Json& object, const char* key);

// A text as it stands, anything else as its JSON text.
QString jsonTextForm(const Json& value);
// An integer, a number truncated toward zero (nothing when out of range), or the text form of anything else
// read as a decimal or 0x integer literal; nothing for what does not parse.
std::optional<qint64> jsonLenientInt(const Json& value);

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
