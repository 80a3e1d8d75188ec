/*
 * Converts between JSON values and the plain types that the content documents use, and checks
 * single fields. Values of an unexpected type are mostly answered with null, nothing or false, so
 * callers can test a field without checking its type first.
 */
#include "content/content_json.h"
#include "utils/json.h"

#include <limits>

namespace zorva {

std::optional<QString> textFor(const LanguageTexts& texts, const QString& languageCode)
{
    // The first entry wins when a code occurs twice.
    for (const auto& [code, text] : texts) {
        if (code == languageCode)
            return text;
    }
    return std::nullopt;
}

QString jsonValueText(const Json& value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return jsonText(value);
}

std::optional<qint64> jsonInteger(const Json& value)
{
    return jsonIntegral<qint64>(value);
}

LanguageTexts stringEntries(const Json& object)
{
    LanguageTexts texts;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.value().is_string())
            texts.emplace_back(QString::fromStdString(it.key()), QString::fromStdString(it.value().get<std::string>()));
    }
    return texts;
}

Json textsToJson(const LanguageTexts& texts)
{
    Json object = Json::object();
    // Assignment by key keeps one entry per code, so the last text of a repeated code is written.
    for (const auto& [code, text] : texts)
        object[code.toStdString()] = text.toStdString();
    return object;
}

Json jsonField(const Json& object, const char* key)
{
    // Reading an absent key of a const object is not allowed, so presence is checked first. A
    // value that is not an object also gives null.
    return object.is_object() && object.contains(key) ? object[key] : Json();
}

bool isIntegerAbove(const Json& value, qint64 limit)
{
    // Unsigned values may exceed the signed range. A negative limit is handled first because its
    // cast would wrap: -1 would become the largest 64-bit number.
    if (value.is_number_unsigned())
        return limit < 0 || value.get<std::uint64_t>() > std::uint64_t(limit);
    return value.is_number_integer() && value.get<std::int64_t>() > limit;
}

bool isLowerHexDigest(const QString& text)
{
    if (text.size() != 64)
        return false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f')))
            return false;
    }
    return true;
}

} // namespace zorva
