/*
 * Translates between a local section, a JSON object, and the values an account stores under its
 * own keys. A FieldBridge walks a list of Fields, each holding a reader, a writer and perhaps a
 * function that unites two sides. Encoding runs the readers, which may use the last known account
 * value as a base so that parts unknown here survive; decoding runs the writers over the section.
 * Objects and lists travel as JSON text inside a string, and the helpers accept that text as well
 * as plain JSON. Values of the wrong kind are mostly treated as absent instead of raising an
 * error.
 */
#include "content/live/account_fields.h"

#include <QSet>

#include <algorithm>
#include <map>

namespace zorva {
namespace AccountFields {

// A value of an object, or nothing when absent or the value is no object.
std::optional<Json> fieldAt(const Json& object, const std::string& key)
{
    if (!object.is_object())
        return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end())
        return std::nullopt;
    // Returns a copy, so changing the result does not change the object.
    return *it;
}

// The overlay is one level deep: {"a":1,"b":{"c":1}} under {"b":{"d":2}} gives
// {"a":1,"b":{"d":2}}, so a nested object is replaced whole. A null in `over` also replaces. If
// `under` is no object it counts as empty; if `over` is none, it adds nothing.
Json fieldOverlay(Json under, const Json& over)
{
    if (!under.is_object())
        under = Json::object();
    if (over.is_object()) {
        for (const auto& [key, value] : over.items())
            under[key] = value;
    }
    return under;
}

void fieldErase(Json& section, const std::string& key)
{
    // Erasing by key throws on a JSON value that is no object, hence the test.
    if (section.is_object())
        section.erase(key);
}

// A number cut toward zero, or nothing when it is no number or past qint64.
std::optional<qint64> fieldWhole(const Json& value)
{
    if (!value.is_number())
        return std::nullopt;
    return jsonIntegral<qint64>(value, JsonWhole::Truncate);
}

// Wraps the value's JSON text in a JSON string, the form decoded() reads back.
Json fieldTextValue(const Json& value) { return Json(toStd(text(value))); }

// Unwraps one layer: the string "[1,2]" becomes an array, while a value that is no string comes
// back as it is. Null, an empty string, text that does not parse and the text "null" all give
// nothing, so callers have a single case for "no value".
std::optional<Json> decoded(const Json& value)
{
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        return value;
    const std::string& raw = value.get_ref<const std::string&>();
    if (raw.empty())
        return std::nullopt;
    auto parsed = tryParseJson(QByteArray::fromStdString(raw));
    if (!parsed || parsed->is_null())
        return std::nullopt;
    return parsed;
}

// The objects of a list, in order: [1,{"id":2}] gives [{"id":2}]. Anything that is no list gives
// an empty array, so callers can loop without a check.
Json maps(const Json& value)
{
    Json result = Json::array();
    const auto items = decoded(value);
    if (items && items->is_array()) {
        for (const Json& item : *items) {
            if (item.is_object())
                result.push_back(item);
        }
    }
    return result;
}

// Unlike maps(), keeps entries of whatever kind.
Json list(const Json& value)
{
    const auto items = decoded(value);
    return items && items->is_array() ? *items : Json::array();
}

// Falls back to an empty object, which lets a missing base be overlaid like any other.
Json map(const Json& value)
{
    const auto object = decoded(value);
    return object && object->is_object() ? *object : Json::object();
}

// Equality by value for numbers, so 1 and 1.0 are the same whichever way they were stored; other
// kinds are compared by their serialized bytes.
bool sameAccountValue(const Json& a, const Json& b)
{
    if (a.is_number() && b.is_number()) {
        if (!a.is_number_float() && !b.is_number_float()) {
            // The same whole number may be held signed on one side and unsigned on the other. Both
            // are brought to quint64; a side that has no such form, as -1, makes them unequal
            // instead of wrapping round to a huge number.
            if (a.is_number_unsigned() || b.is_number_unsigned()) {
                const auto ua = jsonIntegral<quint64>(a);
                const auto ub = jsonIntegral<quint64>(b);
                return ua && ub && *ua == *ub;
            }
            return a.get<qint64>() == b.get<qint64>();
        }
        return a.get<double>() == b.get<double>();
    }
    return jsonBytes(a) == jsonBytes(b);
}

QString text(const Json& value) { return jsonText(value); }

// Builds the outgoing list from the local items, each completed from the base item with the same
// id. A base item missing locally is left out, which is how a local removal reaches the account,
// unless `keep` rejects it.
QString overlayItems(const Json& items, const Json& baseValue, const ItemKeep& keep, const ItemMerge& merge)
{
    const Json baseItems = maps(baseValue);
    std::map<std::string, Json> byId;
    for (const Json& item : baseItems) {
        // Base items without an id are not indexed and so never matched. If an id occurs twice,
        // the later item counts.
        if (const auto id = fieldAt(item, "id"))
            byId[jsonBytes(*id).toStdString()] = item;
    }
    Json output = Json::array();
    for (const Json& item : items) {
        std::optional<Json> base;
        if (const auto id = fieldAt(item, "id")) {
            const auto it = byId.find(jsonBytes(*id).toStdString());
            if (it != byId.end())
                base = it->second;
        }
        // A given `merge` decides the whole item and receives an empty base for a new one. Without
        // it the local keys win and keys found in the base alone stay.
        if (merge)
            output.push_back(merge(item, base));
        else
            output.push_back(fieldOverlay(base.value_or(Json::object()), item));
    }
    // Items that `keep` rejects are not taken into the local list, so their absence there is no
    // removal. With base ids 1 and 2, `keep` rejecting 2 and local item 1, the result holds 1 and
    // 2.
    if (keep) {
        for (const Json& item : baseItems) {
            if (!keep(item))
                output.push_back(item);
        }
    }
    return text(output);
}

// Remote items come first and unchanged, followed by the local ones whose id the remote lacks. For
// a shared id the remote item wins. Nothing is returned when the local side adds nothing, so the
// remote value can stand.
std::optional<Json> uniteItems(const Json& local, const Json& remote, const std::string& id)
{
    Json result = maps(remote);
    QSet<QByteArray> remoteIds;
    // An item without the id field counts as having the id null.
    for (const Json& item : result)
        remoteIds.insert(jsonBytes(fieldAt(item, id).value_or(Json(nullptr))));
    bool added = false;
    for (const Json& item : maps(local)) {
        if (!remoteIds.contains(jsonBytes(fieldAt(item, id).value_or(Json(nullptr))))) {
            result.push_back(item);
            added = true;
        }
    }
    if (!added)
        return std::nullopt;
    return fieldTextValue(result);
}

std::optional<Json> uniteValues(const Json& local, const Json& remote, bool sorted)
{
    Json result = list(remote);
    // Local values are compared with this copy, not with the growing result, so a value listed
    // twice locally is added twice: remote [1,2] and local [2,3,3] give [1,2,3,3].
    const Json remoteValues = result;
    bool added = false;
    for (const Json& value : list(local)) {
        const bool known = std::any_of(remoteValues.begin(), remoteValues.end(),
                                       [&](const Json& other) { return sameAccountValue(value, other); });
        if (!known) {
            result.push_back(value);
            added = true;
        }
    }
    if (!added)
        return std::nullopt;
    // Sorting happens only after something was added, so an unsorted remote list with nothing new
    // is not rewritten. Order follows the jsonTextForm results, not a numeric comparison, and
    // equal forms keep remote before local.
    if (sorted) {
        std::vector<Json> values(result.begin(), result.end());
        std::stable_sort(values.begin(), values.end(),
                         [](const Json& a, const Json& b) { return jsonTextForm(a) < jsonTextForm(b); });
        result = Json(values);
    }
    return fieldTextValue(result);
}

namespace {
// A field whose local value is stored as it arrives when `holds` accepts it.
Field fieldOfKind(const QString& key, const std::string& local, bool (*holds)(const Json&), Unite unite)
{
    return Field{key,
                 [local, holds](const Json& section, const std::optional<Json>&,
                                const AccountContext&) -> std::optional<Json> {
                     const auto value = fieldAt(section, local);
                     if (value && holds(*value))
                         return value;
                     return std::nullopt;
                 },
                 [local, holds](Json& section, const Json& incoming, const AccountContext&) {
                     if (holds(incoming))
                         section[local] = incoming;
                     else
                         fieldErase(section, local);
                 },
                 std::move(unite)};
}
} // namespace

// Has no unite function, so FieldBridge::unite() yields nothing for it.
Field boolField(const QString& key, const std::string& local)
{
    return fieldOfKind(key, local, [](const Json& value) { return value.is_boolean(); }, {});
}

// Whole numbers in both directions: a local or incoming 3.7 becomes 3. Reading leaves out what is
// no number or does not fit.
Field intField(const QString& key, const std::string& local)
{
    return Field{key,
                 [local](const Json& section, const std::optional<Json>&, const AccountContext&) -> std::optional<Json> {
                     const auto value = fieldAt(section, local);
                     if (!value)
                         return std::nullopt;
                     if (const auto whole = fieldWhole(*value))
                         return Json(*whole);
                     return std::nullopt;
                 },
                 [local](Json& section, const Json& incoming, const AccountContext&) {
                     // A value of another kind, null included, removes the local one, unlike a
                     // number out of range.
                     if (!incoming.is_number()) {
                         fieldErase(section, local);
                         return;
                     }
                     // A number past any integer is damage, not a value: the local one stays.
                     if (const auto whole = fieldWhole(incoming))
                         section[local] = *whole;
                 },
                 {}};
}

// Whole numbers are accepted too and turned into doubles, both when read and when written.
Field doubleField(const QString& key, const std::string& local)
{
    return Field{key,
                 [local](const Json& section, const std::optional<Json>&, const AccountContext&) -> std::optional<Json> {
                     const auto value = fieldAt(section, local);
                     if (value && value->is_number())
                         return Json(value->get<double>());
                     return std::nullopt;
                 },
                 [local](Json& section, const Json& incoming, const AccountContext&) {
                     if (incoming.is_number())
                         section[local] = incoming.get<double>();
                     else
                         fieldErase(section, local);
                 },
                 {}};
}

Field stringField(const QString& key, const std::string& local, Unite unite)
{
    return fieldOfKind(key, local, [](const Json& value) { return value.is_string(); }, std::move(unite));
}

// Carries a JSON value of whatever kind as text: local [1,2] leaves as the string "[1,2]" and
// comes back as an array. Incoming text that is empty, "null" or does not parse erases the local
// value.
Field jsonTextField(const QString& key, const std::string& local, Unite unite)
{
    return Field{key,
                 [local](const Json& section, const std::optional<Json>&, const AccountContext&) -> std::optional<Json> {
                     const auto value = fieldAt(section, local);
                     if (!value || value->is_null())
                         return std::nullopt;
                     return fieldTextValue(*value);
                 },
                 [local](Json& section, const Json& incoming, const AccountContext&) {
                     if (const auto value = decoded(incoming))
                         section[local] = *value;
                     else
                         fieldErase(section, local);
                 },
                 std::move(unite)};
}

// For one object whose keys may be known to one side alone. Reading lays the local object over the
// base: base {"a":1,"z":9} and local {"a":2} give {"a":2,"z":9}.
Field objectField(const QString& key, const std::string& local)
{
    return Field{key,
                 [local](const Json& section, const std::optional<Json>& base,
                         const AccountContext&) -> std::optional<Json> {
                     const auto value = fieldAt(section, local);
                     if (!value || !value->is_object())
                         return std::nullopt;
                     return fieldTextValue(fieldOverlay(map(base.value_or(Json(nullptr))), *value));
                 },
                 [local](Json& section, const Json& incoming, const AccountContext&) {
                     const auto value = decoded(incoming);
                     if (!value || !value->is_object()) {
                         fieldErase(section, local);
                         return;
                     }
                     // Laid over the present local object, so keys the incoming value lacks stay
                     // as they are.
                     section[local] = fieldOverlay(fieldAt(section, local).value_or(Json::object()), *value);
                 },
                 {}};
}

// For an object of entries by id. Writing replaces the whole local object, and a value that cannot
// be read as an object leaves an empty one.
Field objectsField(const QString& key, const std::string& local)
{
    return Field{key,
                 [local](const Json& section, const std::optional<Json>& base,
                         const AccountContext&) -> std::optional<Json> {
                     const auto value = fieldAt(section, local);
                     if (!value || !value->is_object())
                         return std::nullopt;
                     const Json baseEntries = map(base.value_or(Json(nullptr)));
                     Json result = Json::object();
                     // The loop goes over local ids, so an entry found in the base alone is
                     // dropped, while a shared entry keeps its base-only keys. Base
                     // {"x":{"a":1},"y":{}} and local {"x":{"b":2}} give {"x":{"a":1,"b":2}}.
                     for (const auto& [id, entry] : value->items()) {
                         const auto baseEntry = fieldAt(baseEntries, id);
                         if (entry.is_object() && baseEntry && baseEntry->is_object())
                             result[id] = fieldOverlay(*baseEntry, entry);
                         else
                             result[id] = entry;
                     }
                     return fieldTextValue(result);
                 },
                 [local](Json& section, const Json& incoming, const AccountContext&) { section[local] = map(incoming); },
                 {}};
}

// For a list of objects matched by id. The reader needs a local array; without one the key is not
// sent. Uniting uses neither `keep` nor `merge`.
Field itemsField(const QString& key, const std::string& local, ItemKeep keep, ItemMerge merge)
{
    return Field{key,
                 [local, keep, merge](const Json& section, const std::optional<Json>& base,
                                      const AccountContext&) -> std::optional<Json> {
                     const auto value = fieldAt(section, local);
                     if (!value || !value->is_array())
                         return std::nullopt;
                     return Json(toStd(overlayItems(maps(*value), base.value_or(Json(nullptr)), keep, merge)));
                 },
                 [local, keep](Json& section, const Json& incoming, const AccountContext&) {
                     // Rejected items are left out of the section; the reader puts them back from
                     // the base through overlayItems(), so `keep` must be the same on both ways.
                     Json kept = Json::array();
                     for (const Json& item : maps(incoming)) {
                         if (!keep || keep(item))
                             kept.push_back(item);
                     }
                     section[local] = kept;
                 },
                 [](const Json& local, const Json& remote) { return uniteItems(local, remote); }};
}

FieldBridge::FieldBridge(QString section, std::vector<Field> fields)
    : m_section(std::move(section)), m_fields(std::move(fields))
{
}

QStringList FieldBridge::keys() const
{
    QStringList names;
    for (const Field& field : m_fields)
        names << field.key;
    return names;
}

// A field whose reader gives nothing has no key in the result, not a null. Each reader gets the
// base value under its own account key, or nothing if the base lacks it.
Json FieldBridge::encode(const Json& section, const Json& base, const AccountContext& context) const
{
    Json values = Json::object();
    for (const Field& field : m_fields) {
        const std::string key = toStd(field.key);
        if (auto value = field.read(section, fieldAt(base, key), context))
            values[key] = std::move(*value);
    }
    return values;
}

// A key missing from `incoming` leaves the local value alone. A key present with null does reach
// the writer, which for the kinds above erases the value or empties the collection.
Json FieldBridge::decode(Json section, const Json& incoming, const AccountContext& context) const
{
    if (!section.is_object())
        section = Json::object();
    for (const Field& field : m_fields) {
        if (const auto value = fieldAt(incoming, toStd(field.key)))
            field.write(section, *value, context);
    }
    return section;
}

// Nothing can mean three things: the key is unknown, its field has no unite function, or the local
// side had nothing to add.
std::optional<Json> FieldBridge::unite(const QString& key, const Json& local, const Json& remote) const
{
    for (const Field& field : m_fields) {
        if (field.key == key)
            return field.unite ? field.unite(local, remote) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace AccountFields
} // namespace zorva
