/*
 * Builds the sync section as a field bridge with a single items field for the notes' preference.
 */
#include "features/ayah_notes/ayah_notes_account_section.h"

#include "content/live/account_fields.h"

namespace zorva {

std::unique_ptr<SectionBridge> ayahNotesAccountSection()
{
    using namespace AccountFields;
    return std::make_unique<FieldBridge>(
        u"ayahNotes"_qs, std::vector<Field>{itemsField(u"pref_quran_ayah_notes_v1"_qs, "notes")});
}

} // namespace zorva
