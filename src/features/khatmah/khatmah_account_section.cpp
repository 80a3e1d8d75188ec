/*
 * Maps the "khatmahs" section to three account fields: the khatmah list, the archived count and
 * the daily record. The daily record brings its own conversions, which merge the two sides so that
 * neither simply replaces the other.
 */
#include "features/khatmah/khatmah_account_section.h"

#include "content/live/account_fields.h"
#include "features/khatmah/khair_daily.h"

namespace zorva {
namespace AccountFields {
namespace {

// A khatmah of a mushaf this device reads; the others pass through from the base.
bool madinahKhatmah(const Json& item)
{
    // A khatmah that names no mushaf counts as one this device reads.
    const auto mushaf = fieldAt(item, "mushaf");
    if (!mushaf || mushaf->is_null())
        return true;
    return *mushaf == "madinah" || *mushaf == "qiyam";
}

// The first function merges the local record with the base into the outgoing text, the second
// merges an incoming value into the section, and the third unites a local and a remote value.
Field khairDailyField()
{
    const std::string local = "khairDaily";
    return Field{u"pref_khair_daily_v1"_qs,
                 [local](const Json& section, const std::optional<Json>& base,
                         const AccountContext&) -> std::optional<Json> {
                     const auto value = fieldAt(section, local);
                     if (!value || !value->is_object())
                         return std::nullopt;
                     return fieldTextValue(
                         KhairDaily::merge(*value, decoded(base.value_or(Json(nullptr))).value_or(Json(nullptr))));
                 },
                 [local](Json& section, const Json& incoming, const AccountContext&) {
                     section[local] = KhairDaily::merge(fieldAt(section, local).value_or(Json(nullptr)),
                                                        decoded(incoming).value_or(Json(nullptr)));
                 },
                 [](const Json& localValue, const Json& remote) -> std::optional<Json> {
                     const Json remoteValue = decoded(remote).value_or(Json(nullptr));
                     const QString united = text(KhairDaily::merge(decoded(localValue).value_or(Json(nullptr)), remoteValue));
                     // The remote value goes through KhairDaily::read before the texts are
                     // compared, so the union is not measured against raw text. No result means
                     // that the union adds nothing to the remote side.
                     if (united == text(KhairDaily::read(remoteValue)))
                         return std::nullopt;
                     return Json(toStd(united));
                 }};
}

} // namespace
} // namespace AccountFields

std::unique_ptr<SectionBridge> khatmahsAccountSection()
{
    using namespace AccountFields;
    return std::make_unique<FieldBridge>(
        u"khatmahs"_qs, std::vector<Field>{itemsField(u"pref_khatmahs_v1"_qs, "khatmahs", madinahKhatmah),
                                           intField(u"pref_khatmahs_completed_archived_v1"_qs, "archivedRounds"),
                                           khairDailyField()});
}

} // namespace zorva
