/*
 * Finds the first JSON text inside a profile's data that the strict parser refuses. A fixed table
 * names the section and key pairs to look at; each value found there is decoded, and for a list of
 * texts its string elements are decoded too. The check ends at the first refusal, and nothing here
 * changes the data.
 */
#include "profiles/profile_json_texts.h"

namespace zorva {

const std::vector<ProfileJsonTextField>& profileJsonTextFields()
{
    static const std::vector<ProfileJsonTextField> fields = {
        {"reader", "bookmarks", true},
        {"reader", "stoppedAyahs", false},
        {"stats", "adhkarSets", false},
    };
    return fields;
}

std::optional<QString> refusedJsonText(const Json& value, bool holdsTexts)
{
    if (!value.is_string())
        return std::nullopt;
    const std::string& text = value.get_ref<const std::string&>();
    QString error;
    const std::optional<Json> decoded = tryParseJson(QByteArray::fromStdString(text), &error);
    if (!decoded) {
        // An empty text is how an absent list was always stored; readers take it as none.
        if (text.empty())
            return std::nullopt;
        return error;
    }
    if (!holdsTexts || !decoded->is_array())
        return std::nullopt;
    for (const Json& element : *decoded) {
        // The inner call passes false, so the check goes one level deep. With a list of the texts
        // {} and {, the first passes and the second gives "an element: " and the parser's reason.
        if (std::optional<QString> refused = refusedJsonText(element, false))
            return QStringLiteral("an element: ") + *refused;
    }
    return std::nullopt;
}

std::optional<QString> refusedJsonTextIn(const Json& data)
{
    if (!data.is_object())
        return std::nullopt;
    for (const ProfileJsonTextField& field : profileJsonTextFields()) {
        const auto section = data.find(field.section);
        if (section == data.end() || !section->is_object())
            continue;
        const auto value = section->find(field.key);
        if (value == section->end())
            continue;
        if (std::optional<QString> refused = refusedJsonText(*value, field.holdsTexts))
            return QStringLiteral("%1.%2: %3").arg(QLatin1String(field.section), QLatin1String(field.key), *refused);
    }
    return std::nullopt;
}

} // namespace zorva
