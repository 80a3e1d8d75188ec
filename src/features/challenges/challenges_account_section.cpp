/*
 * Ties three preference keys to the section's field names custom, progress and points, each
 * through the field helper for its shape; the hidden ids get no field here.
 */
#include "features/challenges/challenges_account_section.h"

#include "content/live/account_fields.h"

namespace zorva {

std::unique_ptr<SectionBridge> challengesAccountSection()
{
    using namespace AccountFields;
    return std::make_unique<FieldBridge>(
        u"challenges"_qs, std::vector<Field>{itemsField(u"pref_challenges_custom_v1"_qs, "custom"),
                                             objectsField(u"pref_challenge_progress_v1"_qs, "progress"),
                                             intField(u"pref_challenge_points_v1"_qs, "points")});
}

} // namespace zorva
