/*
 * Turns a fixed table of features into the list the app can offer now. The content flags are
 * worked out once per call, then the table is walked in order: a row that fails its condition is
 * dropped, and one that passes gets its picture or icon, its texts in the given language and
 * something to run when opened. The result is a snapshot, so a change of language, content or
 * settings shows only after another call. A separate lookup gives the condition of an id straight
 * from the table, without asking what is available.
 */
#include "app/home/feature_registry.h"

#include "l10n/app_localizations.h"
#include "widgets/feature_unavailable.h"

#include <array>

namespace zorva {

namespace {

using Text = QString (AppLocalizations::*)() const;

// One row of constant data, holding pointers to literals and to text getters instead of finished
// strings. The texts are fetched when the list is built, so one table serves every language.
// Fields are filled by position in kRows, so a new field belongs at the end with a default, as
// carried has, or every row must be edited.
struct FeatureRow {
    // The key that ties the row to the rest: openers are looked up by it, featureCondition
    // searches for it, and for adhkar sets it also selects the name. Renaming it here alone would
    // leave the feature with the "unavailable" opener. It must be unique and plain Latin-1, as it
    // is converted with fromLatin1.
    const char* id;
    // Wins over icon when both are set. Rows may share a file: "scholars" and "abandoned_sunnahs"
    // both use scholars.png, so replacing a picture can change more than one tile.
    const char* picture; // file under assets/icons/features/, or nullptr
    // Read only when picture is null, so a row needs one of the two; with neither, the tile's
    // glyph stays blank.
    const char* icon;    // Material icon name, or nullptr
    // Called without a null check unless adhkarSet is true. A row with adhkarSet false must
    // therefore set both title and subtitle, since calling through a null member pointer is
    // undefined behaviour.
    Text title;
    Text subtitle;
    Text openLabel;      // nullptr: "Open"/"فتح" followed by the title
    // Decides whether the row is listed at all. For the two conditions that involve the library,
    // carried can stand in for it.
    FeatureCondition condition;
    // The ten rows that set this leave title, subtitle and openLabel null. Their open label is
    // then the open prefix followed by the set's name.
    bool adhkarSet;      // title and subtitle come from the adhkar set messages
    // A library feature whose one file the program may carry itself: listed
    // without the library when that file is there.
    const char* carried = nullptr;
};

// In list order; the conditions of a block follow each other, so filtering the
// rows in order gives the blocks in order.
constexpr FeatureRow kRows[] = {
    {"quran", "quran.png", nullptr, &AppLocalizations::featQuranTitle, &AppLocalizations::featQuranSubtitle, &AppLocalizations::featQuranOpenLabel, FeatureCondition::quran, false},
    {"memorization_test", "memorization_test.png", nullptr, &AppLocalizations::featMemorizationTestTitle, &AppLocalizations::featMemorizationTestSubtitle, &AppLocalizations::featMemorizationTestOpenLabel, FeatureCondition::quran, false},
    {"memorization_schedule", "memorization_schedule.png", nullptr, &AppLocalizations::featMemorizationScheduleTitle, &AppLocalizations::featMemorizationScheduleSubtitle, &AppLocalizations::featMemorizationScheduleOpenLabel, FeatureCondition::quran, false},
    {"qiyam_muqantirin", nullptr, "menu_book", &AppLocalizations::featQiyamMuqantirinTitle, &AppLocalizations::featQiyamMuqantirinSubtitle, nullptr, FeatureCondition::quran, false},
    {"topical_quran_search", "topical_quran_search.png", nullptr, &AppLocalizations::featTopicalQuranSearchTitle, &AppLocalizations::featTopicalQuranSearchSubtitle, nullptr, FeatureCondition::quranAndLibrary, false},
    {"audio_tafsir", "audio_tafsir.png", nullptr, &AppLocalizations::featAudioTafsirTitle, &AppLocalizations::featAudioTafsirSubtitle, nullptr, FeatureCondition::quran, false},
    {"quran_mutashabihat", "topical_quran_search.png", nullptr, &AppLocalizations::featQuranMutashabihatTitle, &AppLocalizations::featQuranMutashabihatSubtitle, &AppLocalizations::featQuranMutashabihatOpenLabel, FeatureCondition::quranAndLibrary, false, "library/mutashabihat.json"},
    {"asbab_nuzul", "asbab_nuzul.png", nullptr, &AppLocalizations::featAsbabNuzulTitle, &AppLocalizations::featAsbabNuzulSubtitle, nullptr, FeatureCondition::quran, false},
    {"prayer_mushaf", "prayer_mushaf.png", nullptr, &AppLocalizations::featPrayerMushafTitle, &AppLocalizations::featPrayerMushafSubtitle, &AppLocalizations::featPrayerMushafOpenLabel, FeatureCondition::quran, false},
    {"tadabbur", "tadabbur.png", nullptr, &AppLocalizations::featTadabburTitle, &AppLocalizations::featTadabburSubtitle, &AppLocalizations::featTadabburOpenLabel, FeatureCondition::quranAndTadabbur, false},
    {"kids_khatmah", "kids_khatmah.png", nullptr, &AppLocalizations::featKidsKhatmahTitle, &AppLocalizations::featKidsKhatmahSubtitle, nullptr, FeatureCondition::quran, false},
    {"tajweed", "tajweed.png", nullptr, &AppLocalizations::featTajweedTitle, &AppLocalizations::featTajweedSubtitle, &AppLocalizations::featTajweedOpenLabel, FeatureCondition::quran, false},
    {"mistakes", nullptr, "error_outline", &AppLocalizations::featMistakesTitle, &AppLocalizations::featMistakesSubtitle, &AppLocalizations::featMistakesOpenLabel, FeatureCondition::quran, false},
    {"quran_quiz", "quran_quiz.png", nullptr, &AppLocalizations::featQuranQuizTitle, &AppLocalizations::featQuranQuizSubtitle, &AppLocalizations::featQuranQuizOpenLabel, FeatureCondition::quran, false},
    {"listening", "listening.png", nullptr, &AppLocalizations::featListeningTitle, &AppLocalizations::featListeningSubtitle, nullptr, FeatureCondition::always, false},
    {"ramadan_qada", "ramadan_qada.png", nullptr, &AppLocalizations::featRamadanQadaTitle, &AppLocalizations::featRamadanQadaSubtitle, &AppLocalizations::featRamadanQadaOpenLabel, FeatureCondition::always, false},
    {"zakat_calculator", "zakat_calculator.png", nullptr, &AppLocalizations::featZakatCalculatorTitle, &AppLocalizations::featZakatCalculatorSubtitle, &AppLocalizations::featZakatCalculatorOpenLabel, FeatureCondition::always, false},
    {"card_maker", "card_maker.png", nullptr, &AppLocalizations::featCardMakerTitle, &AppLocalizations::featCardMakerSubtitle, &AppLocalizations::featCardMakerOpenLabel, FeatureCondition::always, false},
    {"worship_tracker", "worship_tracker.png", nullptr, &AppLocalizations::featWorshipTrackerTitle, &AppLocalizations::featWorshipTrackerSubtitle, nullptr, FeatureCondition::always, false},
    {"challenges", nullptr, "emoji_events", &AppLocalizations::featChallengesTitle, &AppLocalizations::featChallengesSubtitle, nullptr, FeatureCondition::always, false},
    {"rosary", "rosary.png", nullptr, &AppLocalizations::featRosaryTitle, &AppLocalizations::featRosarySubtitle, &AppLocalizations::featRosaryOpenLabel, FeatureCondition::always, false},
    {"my_appointments", "my_appointments.png", nullptr, &AppLocalizations::featMyAppointmentsTitle, &AppLocalizations::featMyAppointmentsSubtitle, &AppLocalizations::featMyAppointmentsOpenLabel, FeatureCondition::always, false},
    {"personal_duas", "personal_duas.png", nullptr, &AppLocalizations::featPersonalDuasTitle, &AppLocalizations::featPersonalDuasSubtitle, nullptr, FeatureCondition::always, false},
    {"read_teacher", "read_teacher.png", nullptr, &AppLocalizations::featReadTeacherTitle, &AppLocalizations::featReadTeacherSubtitle, nullptr, FeatureCondition::readTeacher, false},
    {"zorva_contests", "zorva_contests.png", nullptr, &AppLocalizations::featZorvaContestsTitle, &AppLocalizations::featZorvaContestsSubtitle, nullptr, FeatureCondition::always, false},
    {"family_contest", "family_contest.png", nullptr, &AppLocalizations::featFamilyContestTitle, &AppLocalizations::featFamilyContestSubtitle, nullptr, FeatureCondition::always, false},
    {"khair_race", "khair_race.png", nullptr, &AppLocalizations::featKhairRaceTitle, &AppLocalizations::featKhairRaceSubtitle, nullptr, FeatureCondition::always, false},
    {"media", nullptr, "volume_up", &AppLocalizations::featMediaTitle, &AppLocalizations::featMediaSubtitle, &AppLocalizations::featMediaOpenLabel, FeatureCondition::always, false},
    {"quran_radio", "quran_radio.png", nullptr, &AppLocalizations::featQuranRadioTitle, &AppLocalizations::featQuranRadioSubtitle, &AppLocalizations::featQuranRadioOpenLabel, FeatureCondition::always, false},
    {"quran_live_broadcast", "quran_live_broadcast.png", nullptr, &AppLocalizations::featQuranLiveBroadcastTitle, &AppLocalizations::featQuranLiveBroadcastSubtitle, &AppLocalizations::featQuranLiveBroadcastOpenLabel, FeatureCondition::always, false},
    {"haramain_lessons", "haramain_lessons.png", nullptr, &AppLocalizations::featHaramainLessonsTitle, &AppLocalizations::featHaramainLessonsSubtitle, &AppLocalizations::featHaramainLessonsOpenLabel, FeatureCondition::always, false},
    {"haramain_imams", "haramain_imams.png", nullptr, &AppLocalizations::featHaramainImamsTitle, &AppLocalizations::featHaramainImamsSubtitle, &AppLocalizations::featHaramainImamsOpenLabel, FeatureCondition::always, false},
    {"manabir_alilm", nullptr, "school", &AppLocalizations::featManabirAlilmTitle, &AppLocalizations::featManabirAlilmSubtitle, &AppLocalizations::featManabirAlilmOpenLabel, FeatureCondition::always, false},
    {"fatwa", nullptr, "gavel", &AppLocalizations::featFatwaTitle, &AppLocalizations::featFatwaSubtitle, &AppLocalizations::featFatwaOpenLabel, FeatureCondition::always, false},
    {"hadith_authenticity", "hadith_authenticity.png", nullptr, &AppLocalizations::featHadithAuthenticityTitle, &AppLocalizations::featHadithAuthenticitySubtitle, &AppLocalizations::featHadithAuthenticityOpenLabel, FeatureCondition::always, false},
    {"zorva_lectures", nullptr, "ondemand_video", &AppLocalizations::featZorvaLecturesTitle, &AppLocalizations::featZorvaLecturesSubtitle, &AppLocalizations::featZorvaLecturesOpenLabel, FeatureCondition::always, false},
    {"assorted_readings", nullptr, "record_voice_over", &AppLocalizations::featAssortedReadingsTitle, &AppLocalizations::featAssortedReadingsSubtitle, &AppLocalizations::featAssortedReadingsOpenLabel, FeatureCondition::always, false},
    {"my_downloads", nullptr, "download_for_offline", &AppLocalizations::featMyDownloadsTitle, &AppLocalizations::featMyDownloadsSubtitle, &AppLocalizations::featMyDownloadsOpenLabel, FeatureCondition::always, false},
    {"prophetic_sunnah", "prophetic_sunnah.png", nullptr, &AppLocalizations::featPropheticSunnahTitle, &AppLocalizations::featPropheticSunnahSubtitle, &AppLocalizations::featPropheticSunnahOpenLabel, FeatureCondition::hadith, false},
    {"zorva_library", "zorva_library.png", nullptr, &AppLocalizations::featZorvaLibraryTitle, &AppLocalizations::featZorvaLibrarySubtitle, &AppLocalizations::featZorvaLibraryOpenLabel, FeatureCondition::library, false},
    {"prophet_akhlaq", "prophet_akhlaq.png", nullptr, &AppLocalizations::featProphetAkhlaqTitle, &AppLocalizations::featProphetAkhlaqSubtitle, nullptr, FeatureCondition::library, false},
    {"prophet_khalq", "prophet_khalq.png", nullptr, &AppLocalizations::featProphetKhalqTitle, &AppLocalizations::featProphetKhalqSubtitle, &AppLocalizations::featProphetKhalqOpenLabel, FeatureCondition::library, false},
    {"how_to_pray", "how_to_pray.png", nullptr, &AppLocalizations::featHowToPrayTitle, &AppLocalizations::featHowToPraySubtitle, nullptr, FeatureCondition::library, false},
    {"istikhara_prayer", "prayer_supplication.png", nullptr, &AppLocalizations::featIstikharaPrayerTitle, &AppLocalizations::featIstikharaPrayerSubtitle, &AppLocalizations::featIstikharaPrayerOpenLabel, FeatureCondition::library, false},
    {"prophet_seerah_events", "prophet_seerah_events.png", nullptr, &AppLocalizations::featProphetSeerahEventsTitle, &AppLocalizations::featProphetSeerahEventsSubtitle, &AppLocalizations::featProphetSeerahEventsOpenLabel, FeatureCondition::library, false},
    {"prophets_encyclopedia", "prophets_encyclopedia.png", nullptr, &AppLocalizations::featProphetsEncyclopediaTitle, &AppLocalizations::featProphetsEncyclopediaSubtitle, &AppLocalizations::featProphetsEncyclopediaOpenLabel, FeatureCondition::library, false},
    {"angels_encyclopedia", "angels_encyclopedia.png", nullptr, &AppLocalizations::featAngelsEncyclopediaTitle, &AppLocalizations::featAngelsEncyclopediaSubtitle, &AppLocalizations::featAngelsEncyclopediaOpenLabel, FeatureCondition::library, false},
    {"companions_encyclopedia", "companions_encyclopedia.png", nullptr, &AppLocalizations::featCompanionsEncyclopediaTitle, &AppLocalizations::featCompanionsEncyclopediaSubtitle, &AppLocalizations::featCompanionsEncyclopediaOpenLabel, FeatureCondition::library, false},
    {"mothers_of_believers", "mothers_of_believers.png", nullptr, &AppLocalizations::featMothersOfBelieversTitle, &AppLocalizations::featMothersOfBelieversSubtitle, &AppLocalizations::featMothersOfBelieversOpenLabel, FeatureCondition::library, false},
    {"scholars", "scholars.png", nullptr, &AppLocalizations::featScholarsTitle, &AppLocalizations::featScholarsSubtitle, nullptr, FeatureCondition::library, false},
    {"mujahideen", "mujahideen.png", nullptr, &AppLocalizations::featMujahideenTitle, &AppLocalizations::featMujahideenSubtitle, nullptr, FeatureCondition::library, false},
    {"sunan_virtues", "sunan_virtues.png", nullptr, &AppLocalizations::featSunanVirtuesTitle, &AppLocalizations::featSunanVirtuesSubtitle, nullptr, FeatureCondition::library, false},
    {"abandoned_sunnahs", "scholars.png", nullptr, &AppLocalizations::featAbandonedSunnahsTitle, &AppLocalizations::featAbandonedSunnahsSubtitle, nullptr, FeatureCondition::library, false},
    {"muslim_essentials", "muslim_essentials.png", nullptr, &AppLocalizations::featMuslimEssentialsTitle, &AppLocalizations::featMuslimEssentialsSubtitle, nullptr, FeatureCondition::library, false},
    {"aqeedah_warnings", "aqeedah_warnings.png", nullptr, &AppLocalizations::featAqeedahWarningsTitle, &AppLocalizations::featAqeedahWarningsSubtitle, nullptr, FeatureCondition::library, false},
    {"daily_fawaid", "daily_fawaid.png", nullptr, &AppLocalizations::featDailyFawaidTitle, &AppLocalizations::featDailyFawaidSubtitle, nullptr, FeatureCondition::library, false},
    {"dua_etiquette", "dua_etiquette.png", nullptr, &AppLocalizations::featDuaEtiquetteTitle, &AppLocalizations::featDuaEtiquetteSubtitle, &AppLocalizations::featDuaEtiquetteOpenLabel, FeatureCondition::library, false},
    {"prayer_guidance", "prayer_guidance.png", nullptr, &AppLocalizations::featPrayerGuidanceTitle, &AppLocalizations::featPrayerGuidanceSubtitle, &AppLocalizations::featPrayerGuidanceOpenLabel, FeatureCondition::library, false},
    {"night_prayers", "night_prayers.png", nullptr, &AppLocalizations::featNightPrayersTitle, &AppLocalizations::featNightPrayersSubtitle, nullptr, FeatureCondition::library, false},
    {"ramadan_sunnahs", "ramadan_sunnahs.png", nullptr, &AppLocalizations::featRamadanSunnahsTitle, &AppLocalizations::featRamadanSunnahsSubtitle, &AppLocalizations::featRamadanSunnahsOpenLabel, FeatureCondition::library, false},
    {"hajj_rituals", "hajj_rituals.png", nullptr, &AppLocalizations::featHajjRitualsTitle, &AppLocalizations::featHajjRitualsSubtitle, &AppLocalizations::featHajjRitualsOpenLabel, FeatureCondition::library, false},
    {"dawah", "dawah.png", nullptr, &AppLocalizations::featDawahTitle, &AppLocalizations::featDawahSubtitle, &AppLocalizations::featDawahOpenLabel, FeatureCondition::library, false},
    {"mens_fiqh", "man.png", nullptr, &AppLocalizations::featMensFiqhTitle, &AppLocalizations::featMensFiqhSubtitle, nullptr, FeatureCondition::library, false},
    {"womens_fiqh", "women.png", nullptr, &AppLocalizations::featWomensFiqhTitle, &AppLocalizations::featWomensFiqhSubtitle, nullptr, FeatureCondition::library, false},
    {"morning_prayers", "morning_prayers.png", nullptr, nullptr, nullptr, nullptr, FeatureCondition::library, true},
    {"evening_prayers", "evening_prayers.png", nullptr, nullptr, nullptr, nullptr, FeatureCondition::library, true},
    {"prayer_supplication", "prayer_supplication.png", nullptr, nullptr, nullptr, nullptr, FeatureCondition::library, true},
    {"supplications_after_prayer", "supplications_after_prayer.png", nullptr, nullptr, nullptr, nullptr, FeatureCondition::library, true},
    {"sleep_supplication", "sleep_supplication.png", nullptr, nullptr, nullptr, nullptr, FeatureCondition::library, true},
    {"waking_prayers", "waking_prayers.png", nullptr, nullptr, nullptr, nullptr, FeatureCondition::library, true},
    {"quran_supplication", "quran_supplication.png", nullptr, nullptr, nullptr, nullptr, FeatureCondition::library, true},
    {"prophet_supplication", "prophet_supplication.png", nullptr, nullptr, nullptr, nullptr, FeatureCondition::library, true},
    {"occasion_supplication", "prayer_supplication.png", nullptr, nullptr, nullptr, nullptr, FeatureCondition::library, true},
    {"hajj_umrah_supplication", "hajj_umrah_supplication.png", nullptr, nullptr, nullptr, nullptr, FeatureCondition::library, true},
    {"islamic_ruqyah", "islamic_ruqyah.png", nullptr, &AppLocalizations::featIslamicRuqyahTitle, &AppLocalizations::featIslamicRuqyahSubtitle, nullptr, FeatureCondition::library, false},
    {"reward_adhkar", "reward_adhkar.png", nullptr, &AppLocalizations::featRewardAdhkarTitle, &AppLocalizations::featRewardAdhkarSubtitle, nullptr, FeatureCondition::library, false},
    {"islamic_occasions", "islamic_occasions.png", nullptr, &AppLocalizations::featIslamicOccasionsTitle, &AppLocalizations::featIslamicOccasionsSubtitle, &AppLocalizations::featIslamicOccasionsOpenLabel, FeatureCondition::library, false},
    {"hijri_calendar", nullptr, "calendar_month", &AppLocalizations::featHijriCalendarTitle, &AppLocalizations::featHijriCalendarSubtitle, &AppLocalizations::featHijriCalendarOpenLabel, FeatureCondition::library, false, "library/hijri_calendar.json"},
    {"greeting_cards", "greeting_cards.png", nullptr, &AppLocalizations::featGreetingCardsTitle, &AppLocalizations::featGreetingCardsSubtitle, &AppLocalizations::featGreetingCardsOpenLabel, FeatureCondition::library, false},
    {"prophetic_medicine", "prophetic_medicine.png", nullptr, &AppLocalizations::featPropheticMedicineTitle, &AppLocalizations::featPropheticMedicineSubtitle, nullptr, FeatureCondition::library, false},
    {"arabic_language", "arabic_language.png", nullptr, &AppLocalizations::featArabicLanguageTitle, &AppLocalizations::featArabicLanguageSubtitle, nullptr, FeatureCondition::library, false},
    {"dawah_communities", nullptr, "diversity_3", &AppLocalizations::featDawahCommunitiesTitle, &AppLocalizations::featDawahCommunitiesSubtitle, nullptr, FeatureCondition::library, false},
};
// Stops the build when a row is added or removed until the number is changed too, so the table
// can't grow or shrink unnoticed. It checks the count alone, not the ids or their order.
static_assert(std::size(kRows) == 82);

// The slash at the end matters, because file names are appended as they are: "quran.png" becomes
// "assets/icons/features/quran.png".
const QString kFeaturePictures = QStringLiteral("assets/icons/features/");

FeatureOpener unavailableOpener(const QString& title)
{
    return [title](QWidget* context) { return showFeatureUnavailable(context, title); };
}

} // namespace

// Returns the listed features in table order. Callers that hand the result, or a part of it, to a
// CategoryWindow get indices into the vector they passed, not into kRows, so an index must not be
// kept across a rebuild: one row appearing or vanishing shifts those after it.
std::vector<AppFeature> availableFeatures(const FeatureAvailability& availability,
                                          const AppLocalizations& l10n,
                                          const QHash<QString, FeatureOpener>& openers)
{
    // Answers false when no providesPrefix callback was given. Content rows then drop out, while
    // the rows marked always stay, and those governed by a setting alone still follow it. It
    // captures by reference, which is fine as long as it is not kept beyond this call.
    const auto provides = [&](const char* prefix) {
        return availability.providesPrefix && availability.providesPrefix(QString::fromLatin1(prefix));
    };
    // These three answers are shared by all the rows, so the callback is asked once for each
    // prefix and not once per row. It also means that one list can't mix two different states of
    // the same prefix.
    const bool quran = provides("quran");
    const bool hadith = provides("hadith");
    const bool library = provides("library");

    // The library, or the one file a feature needs when the program carries it.
    const auto libraryFor = [&](const FeatureRow& row) { return library || (row.carried && provides(row.carried)); };
    // Suppose the Quran content is there, the library is not, and the callback confirms
    // "library/mutashabihat.json". Then "quran_mutashabihat" is listed through its carried file,
    // while "topical_quran_search", which has the same condition but no carried file, is left out.
    const auto listed = [&](const FeatureRow& row) {
        // There is no default label, so a compiler with switch warnings turned on can point out a
        // condition added to the enum but not handled here.
        switch (row.condition) {
        case FeatureCondition::always: return true;
        case FeatureCondition::quran: return quran;
        // The carried file replaces the library only. Without the Quran content the row stays
        // hidden even if its file is there.
        case FeatureCondition::quranAndLibrary: return quran && libraryFor(row);
        // Needs both the content and the setting: turning the setting on without the Quran content
        // lists nothing.
        case FeatureCondition::quranAndTadabbur: return quran && availability.tadabburEnabled;
        case FeatureCondition::readTeacher: return availability.readTeacherOn;
        case FeatureCondition::hadith: return hadith;
        // With the library missing, "hijri_calendar" can still appear, since it names a carried
        // file; the other library rows name none and are left out.
        case FeatureCondition::library: return libraryFor(row);
        }
        // Reached only for a value that no case handles. Such a row is hidden, not shown by
        // mistake.
        return false;
    };

    std::vector<AppFeature> features;
    // The table's size is the upper limit of the result, so one allocation is enough and push_back
    // never has to move the features already added.
    features.reserve(std::size(kRows));
    // Built once for the rows without their own label. The space is added here, so the translated
    // prefix should not end in one: "Open" and a title "Scholars" give "Open Scholars".
    const QString openPrefix = l10n.featOpenPrefix() + QLatin1Char(' ');
    for (const FeatureRow& row : kRows) {
        if (!listed(row))
            continue;
        AppFeature feature;
        // Set first, because the adhkar names and the opener lookup below read it from the
        // feature.
        feature.id = QString::fromLatin1(row.id);
        // Fills exactly one of the two fields and leaves the other as it was constructed.
        // FeatureGlyph depends on this: it tries the picture when iconAsset is not empty and
        // otherwise paints the icon.
        if (row.picture)
            feature.iconAsset = kFeaturePictures + QLatin1String(row.picture);
        else
            feature.icon = QString::fromLatin1(row.icon);
        // This test must come before the member pointers are used, because adhkar rows hold null
        // there. A row added with the wrong flag would either crash in the else branch or lose its
        // own texts in this one.
        if (row.adhkarSet) {
            feature.title = l10n.adhkarSetName(feature.id);
            // An adhkar set has no subtitle of its own and shows a category name instead. For
            // "morning_prayers" that is the name of "adhkar"; the Hajj and Umrah set alone gets
            // the name of "hajj". The names come from the same lookup that titles a
            // CategoryWindow.
            feature.subtitle = l10n.dailyAppCategory(
                feature.id == u"hajj_umrah_supplication" ? u"hajj" : u"adhkar");
        } else {
            feature.title = (l10n.*row.title)();
            feature.subtitle = (l10n.*row.subtitle)();
        }
        // Must follow the title, which the fallback uses. ToolTile gives this label to its tap
        // area as the accessible name, so a blank one would leave the button without a name for
        // screen readers.
        feature.openLabel = row.openLabel ? (l10n.*row.openLabel)() : openPrefix + feature.title;
        const auto opener = openers.constFind(feature.id);
        // Covers two gaps: an id missing from the map, and an id whose entry is an empty function.
        // The end check comes first, as the end iterator must not be dereferenced. Either way open
        // ends up callable, so callers can run it without a test. The opener is copied, so the
        // list does not depend on the map afterwards.
        feature.open = opener != openers.cend() && *opener ? *opener : unavailableOpener(feature.title);
        // The move has to be the last use of feature in the loop, since its id and title are read
        // just above. The next round starts with a fresh one, so nothing carries over from row to
        // row.
        features.push_back(std::move(feature));
    }
    return features;
}

// Gives the condition as written in the table, whether or not it is met now. It says nothing of a
// carried file: "hijri_calendar" gives library even when that one file is enough to list it. To
// learn whether a feature is offered, look for it in the result of availableFeatures.
std::optional<FeatureCondition> featureCondition(const QString& id)
{
    for (const FeatureRow& row : kRows) {
        // An exact, case-sensitive match, and the first one wins. Were an id entered twice, the
        // later row's condition could not be found here, though availableFeatures could still list
        // both.
        if (id == QLatin1String(row.id))
            return row.condition;
    }
    // An unknown id is a normal answer, kept apart from every real condition, so callers must test
    // the result before reading it.
    return std::nullopt;
}

} // namespace zorva
