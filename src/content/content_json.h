#pragma once
// Small JSON helpers shared by the signed documents of the content subsystem
// (manifest, catalog, release note).

#include "utils/json_fwd.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace zorva {

// Display names or notes by language code, in document order.
using LanguageTexts = std::vector<std::pair<QString, QString>>;

// The text under a language code, if present.
std::optional<QString> textFor(const LanguageTexts& texts, const QString& languageCode);

// A value as it reads in a message: a string as itself, anything else as JSON
// text ("null" for null).
QString jsonValueText(const Json& value);

// A JSON integer that fits in 64 signed bits; a number with a fraction never counts.
std::optional<qint64> jsonInteger(const Json& value);

// The string entries of a JSON object, in order; entries of other types are dropped.
LanguageTexts stringEntries(const Json& object);

// Serialises texts as a JSON object in their order.
Json textsToJson(const LanguageTexts& texts);

// The value under a key, or null when the key is absent.
Json jsonField(const Json& object, const char* key);

// True for a JSON integer greater than the limit (a format version too new to read).
bool isIntegerAbove(const Json& value, qint64 limit);

// True when the text is exactly 64 lowercase hexadecimal digits.
bool isLowerHexDigest(const QString& text);

} // namespace zorva
