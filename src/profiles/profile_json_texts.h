#pragma once
// JSON texts that a profile's data keeps inside string fields: the reader's
// bookmark list (itself a list of bookmark texts) and stopped ayahs, and the
// adhkar sets in the account's form. The data file's own checks see them as
// plain strings, so each is decoded under the strict rules of utils/json.h
// before anything reads it. A text the decoder refuses is damage: it is kept
// word for word in a set-aside file and never decoded again.

#include "utils/json.h"

#include <QString>

#include <optional>
#include <vector>

namespace zorva {

struct ProfileJsonTextField {
    const char* section;
    const char* key;
    // The text is a list whose string elements are JSON texts in turn.
    bool holdsTexts = false;
};

// Every field of a profile's data that holds JSON text.
const std::vector<ProfileJsonTextField>& profileJsonTextFields();

// Why the decoder refuses the text `value` holds, or, when `holdsTexts`, one of
// the texts of the list it decodes to; nothing when `value` is no text or all of
// it decodes. Only refusals count: a text that decodes to another shape is its
// reader's business.
std::optional<QString> refusedJsonText(const Json& value, bool holdsTexts);

// The first refused text of the data (a profile data file's whole object), named
// "<section>.<key>: <reason>".
std::optional<QString> refusedJsonTextIn(const Json& data);

} // namespace zorva
