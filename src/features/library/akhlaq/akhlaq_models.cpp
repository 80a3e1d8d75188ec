/*
 * Turns decoded JSON into trait records, lenient about what is absent and strict about types. The
 * `fromJson` functions first check that their value is an object, then read its fields through the
 * `akhlaq_json` helpers. Lists are converted element by element, and the first bad one throws
 * AkhlaqFormatError out of the whole call, so no half-filled record is returned.
 */
#include "features/library/akhlaq/akhlaq_models.h"

namespace zorva {

QString stemOf(ProphetTraitSet set)
{
    return set == ProphetTraitSet::khalq ? QStringLiteral("khalq") : QStringLiteral("akhlaq");
}

namespace akhlaq_json {

QString text(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return {};
    if (!it->is_string())
        throw AkhlaqFormatError(std::string("trait field \"") + key + "\" is not a text");
    return fromStd(it->get<std::string>());
}

const Json& list(const Json& object, const char* key)
{
    // Static, so that the reference returned for a missing list stays valid. In the other case the
    // reference points into `object`, which the caller must keep alive while using it.
    static const Json kNone = Json::array();
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return kNone;
    if (!it->is_array())
        throw AkhlaqFormatError(std::string("trait field \"") + key + "\" is not a list");
    return *it;
}

const Json& object(const Json& value, const char* what)
{
    if (!value.is_object())
        throw AkhlaqFormatError(std::string(what) + " is not an object");
    return value;
}

} // namespace akhlaq_json

namespace {

// Stricter than a named text field: a null element is an error here, so `["a", null]` throws
// instead of giving an empty second text.
QString akhlaqPlainText(const Json& value)
{
    if (!value.is_string())
        throw AkhlaqFormatError("a list of texts holds something else");
    return fromStd(value.get<std::string>());
}

} // namespace

AkhlaqEvidence AkhlaqEvidence::fromJson(const Json& json)
{
    const Json& o = akhlaq_json::object(json, "an evidence");
    // The values fill the struct by position. All four are QStrings, so a changed order of fields
    // would still compile and put texts in the wrong place.
    return {akhlaq_json::text(o, "text"), akhlaq_json::text(o, "ref"), akhlaq_json::text(o, "narrator"),
            akhlaq_json::text(o, "tr")};
}

AkhlaqSeerah AkhlaqSeerah::fromJson(const Json& json)
{
    const Json& o = akhlaq_json::object(json, "an episode");
    AkhlaqSeerah seerah{akhlaq_json::text(o, "text"), {}};
    for (const Json& point : akhlaq_json::list(o, "points"))
        seerah.points.append(akhlaqPlainText(point));
    return seerah;
}

AkhlaqQuote AkhlaqQuote::fromJson(const Json& json)
{
    const Json& o = akhlaq_json::object(json, "a saying");
    return {akhlaq_json::text(o, "text"), akhlaq_json::text(o, "source")};
}

AkhlaqTrait AkhlaqTrait::fromJson(const Json& json)
{
    const Json& o = akhlaq_json::object(json, "a trait");
    AkhlaqTrait trait;
    trait.id = akhlaq_json::text(o, "id");
    trait.name = akhlaq_json::text(o, "name");
    // A missing or null definition leaves `lang` and `istilah` empty; one of any other non-object
    // type throws.
    if (const auto definition = o.find("definition"); definition != o.end() && !definition->is_null()) {
        const Json& d = akhlaq_json::object(*definition, "a definition");
        trait.lang = akhlaq_json::text(d, "lang");
        trait.istilah = akhlaq_json::text(d, "istilah");
    }
    for (const Json& e : akhlaq_json::list(o, "daleel_ayat"))
        trait.daleelAyat.append(AkhlaqEvidence::fromJson(e));
    for (const Json& e : akhlaq_json::list(o, "daleel_ahadith"))
        trait.daleelAhadith.append(AkhlaqEvidence::fromJson(e));
    for (const Json& e : akhlaq_json::list(o, "seerah"))
        trait.seerah.append(AkhlaqSeerah::fromJson(e));
    for (const Json& e : akhlaq_json::list(o, "aqwal"))
        trait.aqwal.append(AkhlaqQuote::fromJson(e));
    for (const Json& e : akhlaq_json::list(o, "fawaid"))
        trait.fawaid.append(akhlaqPlainText(e));
    return trait;
}

} // namespace zorva
