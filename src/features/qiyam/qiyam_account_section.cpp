/*
 * Translates between the qiyam mushaf's local section and its account preferences, one field per
 * setting. The text size has its own pair of functions because the account holds it as a whole
 * number while the section may hold a fraction.
 */
#include "features/qiyam/qiyam_account_section.h"

#include "content/live/account_fields.h"

#include <cmath>

namespace zorva {
namespace AccountFields {
namespace {

// Halves away from zero, like std::round; nothing past qint64.
std::optional<qint64> fieldRounded(const Json& value)
{
    // A value that is not a number gives no result, so the size is then left out of what goes to
    // the account.
    if (!value.is_number())
        return std::nullopt;
    return jsonIntegral<qint64>(Json(std::round(value.get<double>())), JsonWhole::Whole);
}

Field qiyamFontSizeField()
{
    const std::string local = "fontSize";
    return Field{u"pref_quran_qiyam_font_size_v1"_qs,
                 [local](const Json& section, const std::optional<Json>&, const AccountContext&) -> std::optional<Json> {
                     const auto value = fieldAt(section, local);
                     if (!value)
                         return std::nullopt;
                     if (const auto rounded = fieldRounded(*value))
                         return Json(*rounded);
                     return std::nullopt;
                 },
                 [local](Json& section, const Json& incoming, const AccountContext&) {
                     // An incoming value that is not a number removes the local size.
                     if (!incoming.is_number()) {
                         fieldErase(section, local);
                         return;
                     }
                     const auto current = fieldAt(section, local);
                     // Sizes that round alike count as equal, so a local 22.4 stays 22.4 when 22
                     // comes in; assigning it would lose the fraction.
                     if (current && current->is_number() && fieldRounded(*current) == fieldRounded(incoming))
                         return;
                     section[local] = incoming.get<double>();
                 },
                 {}};
}

} // namespace
} // namespace AccountFields

std::unique_ptr<SectionBridge> qiyamMushafAccountSection()
{
    using namespace AccountFields;
    return std::make_unique<FieldBridge>(
        u"qiyamMushaf"_qs, std::vector<Field>{intField(u"pref_quran_qiyam_ayah_v1"_qs, "ayah"), qiyamFontSizeField(),
                                              doubleField(u"pref_quran_qiyam_scroll_speed_v1"_qs, "scrollSpeed"),
                                              jsonTextField(u"pref_quran_qiyam_rakaat_v1"_qs, "rakaat")});
}

} // namespace zorva
