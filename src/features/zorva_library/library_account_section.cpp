#include "features/zorva_library/library_account_section.h"

#include "content/live/account_fields.h"

namespace zorva {
namespace AccountFields {
namespace {

struct LibraryEntry {
    Json entry;
    std::string key;
    std::string part;
};

std::vector<LibraryEntry> fieldLibraryEntries(const Json& section)
{
    std::vector<LibraryEntry> entries;
    if (!section.is_object())
        return entries;
    for (const auto& [key, value] : section.items()) {
        const auto slash = key.find('/');
        if (slash == std::string::npos || slash == 0 || slash + 1 == key.size() || !value.is_object())
            continue;
        entries.push_back({value, key, key.substr(slash + 1)});
    }
    return entries;
}

std::optional<std::string> fieldLibraryKey(const Json& section, const std::string& part, const AccountContext& context)
{
    for (const auto& [key, value] : section.items()) {
        const auto slash = key.find('/');
        if (slash != std::string::npos && key.substr(slash + 1) == part)
            return key;
    }
    const auto book = context.libraryParts.constFind(fromStd(part));
    if (book == context.libraryParts.constEnd())
        return std::nullopt;
    return toStd(*book) + "/" + part;
}

Field libraryPagesField()
{
    return Field{u"pref_library_book_pages_v1"_qs,
                 [](const Json& section, const std::optional<Json>& base, const AccountContext&) -> std::optional<Json> {
                     const auto entries = fieldLibraryEntries(section);
                     if (entries.empty())
                         return std::nullopt;
                     Json result = map(base.value_or(Json(nullptr)));
                     for (const LibraryEntry& entry : entries) {
                         const auto page = fieldAt(entry.entry, "page");
                         if (page && page->is_number_integer())
                             result[entry.part] = *page;
                     }
                     return fieldTextValue(result);
                 },
                 [](Json& section, const Json& incoming, const AccountContext& context) {
                     const Json pages = map(incoming);
                     for (const auto& [part, value] : pages.items()) {
                         const auto key = fieldLibraryKey(section, part, context);
                         const auto whole = fieldWhole(value);
                         if (!key || !whole)
                             continue;
                         Json entry = fieldAt(section, *key).value_or(Json::object());
                         if (!entry.is_object())
                             entry = Json::object();
                         entry["page"] = *whole;
                         section[*key] = entry;
                     }
                 },
                 {}};
}

Field libraryNotesField()
{
    return Field{u"pref_library_book_notes_v1"_qs,
                 [](const Json& section, const std::optional<Json>& base, const AccountContext&) -> std::optional<Json> {
                     const auto entries = fieldLibraryEntries(section);
                     if (entries.empty())
                         return std::nullopt;
                     Json result = map(base.value_or(Json(nullptr)));
                     for (const LibraryEntry& entry : entries) {
                         const auto notes = fieldAt(entry.entry, "notes");
                         if (notes && notes->is_object() && !notes->empty())
                             result[entry.part] = *notes;
                         else
                             result.erase(entry.part);
                     }
                     return fieldTextValue(result);
                 },
                 [](Json& section, const Json& incoming, const AccountContext& context) {
                     const Json notes = map(incoming);
                     for (const LibraryEntry& entry : fieldLibraryEntries(section)) {
                         if (notes.contains(entry.part) || !entry.entry.contains("notes"))
                             continue;
                         Json copy = entry.entry;
                         copy.erase("notes");
                         section[entry.key] = copy;
                     }
                     for (const auto& [part, value] : notes.items()) {
                         const auto key = fieldLibraryKey(section, part, context);
                         if (!key || !value.is_object())
                             continue;
                         Json entry = fieldAt(section, *key).value_or(Json::object());
                         if (!entry.is_object())
                             entry = Json::object();
                         entry["notes"] = value;
                         section[*key] = entry;
                     }
                 },
                 {}};
}

} // namespace
} // namespace AccountFields

std::unique_ptr<SectionBridge> zorvaLibraryAccountSection()
{
    using namespace AccountFields;
    return std::make_unique<FieldBridge>(
        u"zorvaLibrary"_qs, std::vector<Field>{libraryPagesField(), libraryNotesField()});
}

} // namespace zorva
