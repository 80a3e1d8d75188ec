/*
 * Builds the "prayer_mushaf" section as a FieldBridge that pairs three preference keys with their
 * field names: the ayah as an integer, the font size as a double, light as a boolean.
 */
#include "features/prayer_mushaf/services/prayer_mushaf_account_section.h"

#include "content/live/account_fields.h"

namespace zorva {

std::unique_ptr<SectionBridge> prayerMushafAccountSection()
{
    using namespace AccountFields;
    return std::make_unique<FieldBridge>(
        u"prayer_mushaf"_qs, std::vector<Field>{intField(u"pref_prayer_mushaf_ayah_v1"_qs, "ayah"),
                                                doubleField(u"pref_prayer_mushaf_font_size_v1"_qs, "fontSize"),
                                                boolField(u"pref_prayer_mushaf_light_v1"_qs, "light")});
}

} // namespace zorva
