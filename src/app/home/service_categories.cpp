/*
 * Holds the fixed table of categories and pairs it with whichever features the caller passes in.
 * The table is built on the first call and then shared by reference, and resolveCategories walks
 * it from front to back, so the order of the result comes from the table and not from the input.
 * Each resolved entry points into the table but owns copies of its features.
 */
#include "app/home/service_categories.h"

#include <QHash>

namespace zorva {

const std::vector<ServiceCategory>& serviceCategories()
{
    // Built once, even if threads race to the first call, and const from then on, so pointers to
    // its elements stay valid for callers that keep them.
    static const std::vector<ServiceCategory> categories = [] {
        const auto make = [](const char* id, const char* icon, std::initializer_list<const char*> ids) {
            ServiceCategory c{QString::fromLatin1(id), QString::fromLatin1(icon), {}};
            for (const char* f : ids)
                c.featureIds << QString::fromLatin1(f);
            return c;
        };
        return std::vector<ServiceCategory>{
            make("quran", "menu_book",
                 {"quran", "prayer_mushaf", "tadabbur", "topical_quran_search", "audio_tafsir", "asbab_nuzul",
                  "quran_mutashabihat", "quran_radio", "quran_live_broadcast", "listening", "tajweed"}),
            make("media", "volume_up", {"media"}),
            make("doderudaz", "school",
                 {"memorization_test", "memorization_schedule", "kids_khatmah", "quran_quiz", "mistakes",
                  "read_teacher", "zorva_contests", "family_contest"}),
            make("library", "local_library", {"zorva_library"}),
            make("prophet", "favorite", {"prophet_akhlaq", "prophet_khalq", "prophet_seerah_events"}),
            make("sunnah", "auto_stories",
                 {"prophetic_sunnah", "hadith_authenticity", "sunan_virtues", "abandoned_sunnahs",
                  "prophetic_medicine", "ramadan_sunnahs"}),
            make("haramain", "holiday_village", {"haramain_lessons", "haramain_imams"}),
            make("adhkar", "spa",
                 {"rosary", "morning_prayers", "evening_prayers", "prayer_supplication",
                  "supplications_after_prayer", "sleep_supplication", "waking_prayers", "quran_supplication",
                  "prophet_supplication", "occasion_supplication", "dua_etiquette", "personal_duas",
                  "islamic_ruqyah", "reward_adhkar"}),
            make("prayer", "mosque",
                 {"how_to_pray", "istikhara_prayer", "prayer_guidance", "zakat_calculator", "night_prayers",
                  "ramadan_qada", "worship_tracker", "khair_race"}),
            make("hajj", "mosque", {"hajj_rituals", "hajj_umrah_supplication"}),
            make("knowledge", "lightbulb",
                 {"manabir_alilm", "fatwa", "arabic_language", "mens_fiqh", "womens_fiqh", "daily_fawaid",
                  "muslim_essentials", "aqeedah_warnings", "dawah"}),
            make("stories", "auto_stories",
                 {"angels_encyclopedia", "prophets_encyclopedia", "companions_encyclopedia",
                  "mothers_of_believers", "scholars", "mujahideen"}),
            make("dawah_communities", "diversity_3", {"dawah_communities"}),
            make("occasions", "celebration", {"islamic_occasions", "greeting_cards", "card_maker", "my_appointments"}),
            make("challenges", "emoji_events", {"challenges"}),
        };
    }();
    return categories;
}

std::vector<ResolvedCategory> resolveCategories(const std::vector<AppFeature>& features)
{
    // Holds pointers into `features` rather than copies; they are used only during this call,
    // while the caller's vector stays unchanged. If two features share an id, the later one wins.
    QHash<QString, const AppFeature*> byId;
    byId.reserve(qsizetype(features.size()));
    for (const AppFeature& f : features)
        byId.insert(f.id, &f);

    std::vector<ResolvedCategory> resolved;
    for (const ServiceCategory& category : serviceCategories()) {
        // Points at the table's own element, which outlives the returned vector.
        ResolvedCategory entry{&category, {}};
        for (const QString& id : category.featureIds) {
            // An id with no feature yields a null pointer and is skipped. Given listening and then
            // quran, the quran category gets quran first, then listening. A feature whose id is in
            // no category is left out.
            if (const AppFeature* f = byId.value(id))
                entry.features.push_back(*f);
        }
        // Keeps the promise that a resolved category is never empty, so callers may take its first
        // feature unchecked.
        if (!entry.features.empty())
            resolved.push_back(std::move(entry));
    }
    return resolved;
}

} // namespace zorva
