/*
 * Builds the fixed table that joins the features' saved sections to account sync, and finds a
 * bridge in it by section name. The table is made on the first call to accountSections() and kept
 * until the process ends, and it owns the bridges: the raw pointers accountSection() hands out are
 * borrowed and must not be deleted. A new section needs one more push_back at its place in the
 * order, and the table's test checks the count and the first, tenth and last names.
 */
#include "app/account_sections.h"

#include "features/ayah_notes/ayah_notes_account_section.h"
#include "features/braem/braem_account_section.h"
#include "features/calendar_events/calendar_events_account_section.h"
#include "features/challenges/challenges_account_section.h"
#include "features/contests/contests_account_section.h"
#include "features/journal/account_journal_bridge.h"
#include "features/khatmah/khatmah_account_section.h"
#include "features/memorization/memorization_account_section.h"
#include "features/mushaf/mushaf_account_sections.h"
#include "features/prayer_mushaf/services/prayer_mushaf_account_section.h"
#include "features/profile/profile_stats_account_section.h"
#include "features/prophetic_medicine/prophetic_medicine_account_section.h"
#include "features/qiyam/qiyam_account_section.h"
#include "features/quiz/quiz_account_section.h"
#include "features/ramadan_qada/ramadan_qada_account_section.h"
#include "features/read_teacher/read_teacher_account_section.h"
#include "features/tadabbur/tadabbur_account_section.h"
#include "features/tasbih/services/tasbih_account_section.h"
#include "features/tasmee/tasmee_account_section.h"
#include "features/worship_tracker/worship_tracker_account_section.h"
#include "features/zakat/zakat_account_section.h"
#include "features/zorva_library/library_account_section.h"

namespace zorva {

namespace {

// The order of the calls is the order of the table, so moving one changes what every walk over
// accountSections() meets first.
AccountSections buildAccountSections()
{
    AccountSections bridges;
    bridges.push_back(readerAccountSection());
    bridges.push_back(ayahNotesAccountSection());
    bridges.push_back(khatmahsAccountSection());
    bridges.push_back(mushafEditionsAccountSection());
    bridges.push_back(prayerMushafAccountSection());
    bridges.push_back(qiyamMushafAccountSection());
    bridges.push_back(statsAccountSection());
    bridges.push_back(readingLogAccountSection());
    bridges.push_back(tasbihAccountSection());
    bridges.push_back(std::make_unique<JournalBridge>());
    bridges.push_back(calendarEventsAccountSection());
    bridges.push_back(challengesAccountSection());
    bridges.push_back(worshipTrackerAccountSection());
    bridges.push_back(ramadanQadaAccountSection());
    bridges.push_back(zakatAccountSection());
    bridges.push_back(propheticMedicineAccountSection());
    bridges.push_back(tadabburAccountSection());
    bridges.push_back(readTeacherAccountSection());
    bridges.push_back(contestsAccountSection());
    bridges.push_back(zorvaLibraryAccountSection());
    bridges.push_back(hifzScheduleAccountSection());
    bridges.push_back(braemAccountSection());
    bridges.push_back(quizAccountSection());
    bridges.push_back(tasmeeAccountSection());
    return bridges;
}

} // namespace

const AccountSections& accountSections()
{
    // A function-local static is initialised once, even if two threads make the first call
    // together, and being const it cannot gain or lose a bridge later.
    static const AccountSections bridges = buildAccountSections();
    return bridges;
}

const SectionBridge* accountSection(const QString& section)
{
    for (const auto& bridge : accountSections()) {
        // The match is exact and case-sensitive, and the first bridge with the name wins.
        if (bridge->section() == section)
            return bridge.get();
    }
    // An unknown name is an ordinary answer, so callers check for null before they use the bridge.
    return nullptr;
}

} // namespace zorva
