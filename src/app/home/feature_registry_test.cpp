/*
 * Checks which home-screen features availableFeatures returns, in what order, and with what texts,
 * icons and openers. One hand-written table of ids and condition codes is the reference: with
 * everything present the list must equal it, and with something switched off it must equal it
 * minus the rows a predicate picks out. Availability is faked with small lambdas, so no content
 * has to be installed. The last two tests run openers, one ending in a notice and one in a
 * supplied coroutine.
 */
#include "app/home/feature_registry.h"

#include "l10n/app_localizations.h"
#include "support/dialogs.h"
#include "support/wait.h"

#include <QApplication>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace zorva {
namespace {

struct ExpectedRow {
    const char* id;
    // Codes are compared as text, and those that need the Quran content begin with Q, so one
    // startsWith finds Q, QL and QT together. A new code that needs it has to keep that first
    // letter.
    const char* condition; // Q, QL, QT, R, H, L or A (always)
};

// The whole list in its order, each id with what it needs.
const ExpectedRow kExpected[] = {
    {"quran", "Q"},
    {"memorization_test", "Q"},
    {"memorization_schedule", "Q"},
    {"qiyam_muqantirin", "Q"},
    {"topical_quran_search", "QL"},
    {"audio_tafsir", "Q"},
    {"quran_mutashabihat", "QL"},
    {"asbab_nuzul", "Q"},
    {"prayer_mushaf", "Q"},
    {"tadabbur", "QT"},
    {"kids_khatmah", "Q"},
    {"tajweed", "Q"},
    {"mistakes", "Q"},
    {"quran_quiz", "Q"},
    {"listening", "A"},
    {"ramadan_qada", "A"},
    {"zakat_calculator", "A"},
    {"card_maker", "A"},
    {"worship_tracker", "A"},
    {"challenges", "A"},
    {"rosary", "A"},
    {"my_appointments", "A"},
    {"personal_duas", "A"},
    {"read_teacher", "R"},
    {"zorva_contests", "A"},
    {"family_contest", "A"},
    {"khair_race", "A"},
    {"media", "A"},
    {"quran_radio", "A"},
    {"quran_live_broadcast", "A"},
    {"haramain_lessons", "A"},
    {"haramain_imams", "A"},
    {"manabir_alilm", "A"},
    {"fatwa", "A"},
    {"hadith_authenticity", "A"},
    {"zorva_lectures", "A"},
    {"assorted_readings", "A"},
    {"my_downloads", "A"},
    {"prophetic_sunnah", "H"},
    {"zorva_library", "L"},
    {"prophet_akhlaq", "L"},
    {"prophet_khalq", "L"},
    {"how_to_pray", "L"},
    {"istikhara_prayer", "L"},
    {"prophet_seerah_events", "L"},
    {"prophets_encyclopedia", "L"},
    {"angels_encyclopedia", "L"},
    {"companions_encyclopedia", "L"},
    {"mothers_of_believers", "L"},
    {"scholars", "L"},
    {"mujahideen", "L"},
    {"sunan_virtues", "L"},
    {"abandoned_sunnahs", "L"},
    {"muslim_essentials", "L"},
    {"aqeedah_warnings", "L"},
    {"daily_fawaid", "L"},
    {"dua_etiquette", "L"},
    {"prayer_guidance", "L"},
    {"night_prayers", "L"},
    {"ramadan_sunnahs", "L"},
    {"hajj_rituals", "L"},
    {"dawah", "L"},
    {"mens_fiqh", "L"},
    {"womens_fiqh", "L"},
    {"morning_prayers", "L"},
    {"evening_prayers", "L"},
    {"prayer_supplication", "L"},
    {"supplications_after_prayer", "L"},
    {"sleep_supplication", "L"},
    {"waking_prayers", "L"},
    {"quran_supplication", "L"},
    {"prophet_supplication", "L"},
    {"occasion_supplication", "L"},
    {"hajj_umrah_supplication", "L"},
    {"islamic_ruqyah", "L"},
    {"reward_adhkar", "L"},
    {"islamic_occasions", "L"},
    {"hijri_calendar", "L"},
    {"greeting_cards", "L"},
    {"prophetic_medicine", "L"},
    {"arabic_language", "L"},
    {"dawah_communities", "L"},
};

FeatureAvailability everything()
{
    return {.providesPrefix = [](const QString&) { return true; }, .tadabburEnabled = true, .readTeacherOn = true};
}

// Keeps order and duplicates, so one comparison with an expected list checks membership, order and
// count.
QStringList ids(const std::vector<AppFeature>& features)
{
    QStringList out;
    for (const AppFeature& f : features)
        out << f.id;
    return out;
}

// The returned reference points into `features`, so the vector has to outlive it and must not be a
// temporary.
const AppFeature& byId(const std::vector<AppFeature>& features, const QString& id)
{
    for (const AppFeature& f : features) {
        if (f.id == id)
            return f;
    }
    // gtest reports an escaped exception as a failure of the running test, so a misspelt or
    // filtered-out id cannot pass unnoticed.
    throw std::out_of_range(id.toStdString());
}

TEST(FeatureRegistry, ListsAllEightyTwoInOrderWithEverythingPresent)
{
    const AppLocalizationsEn en;
    const auto features = availableFeatures(everything(), en);
    // 82 is 14 rows whose code starts with Q, 23 with A, 43 with L, one R and one H. A new feature
    // changes this number, the set size below and the table together.
    ASSERT_EQ(features.size(), 82u);
    QStringList expected;
    for (const ExpectedRow& row : kExpected)
        expected << QString::fromLatin1(row.id);
    EXPECT_EQ(ids(features), expected);
    EXPECT_EQ(QSet<QString>(expected.begin(), expected.end()).size(), 82);
    for (const AppFeature& f : features) {
        SCOPED_TRACE(f.id.toStdString());
        // Comparing the two isEmpty() results is an exclusive or: both set gives false and false,
        // both empty gives true and true, and either pair fails.
        EXPECT_NE(f.iconAsset.isEmpty(), f.icon.isEmpty()) << "exactly one of picture and icon";
        if (!f.iconAsset.isEmpty()) {
            EXPECT_TRUE(f.iconAsset.startsWith(u"assets/icons/features/") && f.iconAsset.endsWith(u".png"));
        }
        EXPECT_TRUE(f.open);
    }
}

// Each switch that is off removes exactly the features that need it, and the
// rest keep their relative order.
TEST(FeatureRegistry, EachConditionRemovesExactlyItsFeatures)
{
    // One availability setting and the predicate for the table rows it must remove. The predicate
    // gets the id as well as the code, because two library rows can stay when their own files are
    // there.
    struct Case {
        const char* name;
        const char* missingPrefix; // nullptr: every prefix provided
        bool tadabbur;
        bool readTeacher;
        bool carriedFiles; // the library files the program may carry are there
        std::function<bool(const QString& id, const QString& condition)> removes;
    };
    // Lambdas in the table below capture these two helpers by reference, so they have to be
    // declared before it and outlive the loop.
    const auto library = [](const QString& c) { return c == u"L" || c == u"QL"; };
    const auto carried = [](const QString& id) { return id == u"hijri_calendar" || id == u"quran_mutashabihat"; };
    // Rows removed per case: 14 without quran, 45 without the library and its files (43 L and 2
    // QL), 43 when the two carried ones stay, and one in each of the last three.
    const Case cases[] = {
        {"no quran", "quran", true, true, true, [](const QString&, const QString& c) { return c.startsWith(u'Q'); }},
        {"no library, nothing carried", "library", true, true, false,
         [&](const QString&, const QString& c) { return library(c); }},
        // The calendar and the similar verses read files the program carries.
        {"no library, its carried files there", "library", true, true, true,
         [&](const QString& id, const QString& c) { return library(c) && !carried(id); }},
        {"no hadith", "hadith", true, true, true, [](const QString&, const QString& c) { return c == u"H"; }},
        {"tadabbur off", nullptr, false, true, true, [](const QString&, const QString& c) { return c == u"QT"; }},
        {"read to a teacher off", nullptr, true, false, true,
         [](const QString&, const QString& c) { return c == u"R"; }},
    };
    const AppLocalizationsAr ar;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null QString equals no non-empty prefix, so with nullptr the comparison below turns
        // nothing away.
        const QString missing = c.missingPrefix ? QString::fromLatin1(c.missingPrefix) : QString();
        const bool carriedFiles = c.carriedFiles;
        FeatureAvailability availability{
            .providesPrefix =
                [missing, carriedFiles](const QString& p) {
                    // With `missing` set to "library", the question "library" gets false in both
                    // library cases. The longer "library/hijri_calendar.json" is not equal to
                    // `missing`, so carriedFiles alone decides it: true keeps the calendar, false
                    // drops it.
                    return p != missing && (carriedFiles || !p.startsWith(u"library/"));
                },
            .tadabburEnabled = c.tadabbur,
            .readTeacherOn = c.readTeacher,
        };
        QStringList expected;
        int removed = 0;
        for (const ExpectedRow& row : kExpected) {
            if (c.removes(QString::fromLatin1(row.id), QString::fromLatin1(row.condition)))
                ++removed;
            else
                expected << QString::fromLatin1(row.id);
        }
        EXPECT_GT(removed, 0);
        EXPECT_EQ(ids(availableFeatures(availability, ar)), expected);
    }
}

TEST(FeatureRegistry, PackagedContentOnlyWithSwitchesOff)
{
    const AppLocalizationsEn en;
    FeatureAvailability availability{
        .providesPrefix = [](const QString& p) { return p == u"quran" || p == u"library"; },
        .tadabburEnabled = false,
        .readTeacherOn = false,
    };
    const QStringList list = ids(availableFeatures(availability, en));
    // 82 less prophetic_sunnah (no hadith), tadabbur and read_teacher (both switched off) gives
    // 79.
    EXPECT_EQ(list.size(), 79);
    EXPECT_FALSE(list.contains(u"prophetic_sunnah"_qs));
    // In the full table tadabbur stands between these two, so their being neighbours shows that it
    // is gone.
    EXPECT_EQ(list.indexOf(u"kids_khatmah"_qs), list.indexOf(u"prayer_mushaf"_qs) + 1);
    EXPECT_EQ(list.first(), u"quran");

    // Now only the library is there: the 14 leading Quran rows go and listening moves to the
    // front. The two QL rows among them go as well, since they need both contents.
    availability.providesPrefix = [](const QString& p) { return p == u"library"; };
    const QStringList withoutQuran = ids(availableFeatures(availability, en));
    EXPECT_EQ(withoutQuran.first(), u"listening");
    EXPECT_FALSE(withoutQuran.contains(u"topical_quran_search"_qs));
    EXPECT_FALSE(withoutQuran.contains(u"quran_mutashabihat"_qs));
}

TEST(FeatureRegistry, AsksEachPrefixOnce)
{
    QStringList asked;
    // Records the questions. The library is provided here, so no question about a single library
    // file is expected.
    FeatureAvailability availability{.providesPrefix = [&](const QString& p) {
        asked << p;
        return true;
    }};
    availableFeatures(availability, AppLocalizationsEn());
    // Sorting leaves the order of asking open, while a repeated question still shows as an extra
    // entry.
    asked.sort();
    EXPECT_EQ(asked, (QStringList{u"hadith"_qs, u"library"_qs, u"quran"_qs}));
}

TEST(FeatureRegistry, TextsInBothLanguages)
{
    const AppLocalizationsEn en;
    const AppLocalizationsAr ar;
    const auto english = availableFeatures(everything(), en);
    const auto arabic = availableFeatures(everything(), ar);
    // Both lists come from the same availability, so one index means the same feature in both
    // languages.
    for (size_t i = 0; i < english.size(); ++i) {
        SCOPED_TRACE(english[i].id.toStdString());
        for (const AppFeature* f : {&english[i], &arabic[i]}) {
            EXPECT_FALSE(f->title.isEmpty());
            EXPECT_FALSE(f->subtitle.isEmpty());
            EXPECT_FALSE(f->openLabel.isEmpty());
        }
        EXPECT_NE(english[i].title, arabic[i].title);
        EXPECT_EQ(english[i].iconAsset, arabic[i].iconAsset);
    }

    // fromUtf16 reads each of these strings up to its terminating zero. Subtitles are pinned in
    // English only, titles and open labels in both languages.
    struct Texts {
        const char* id;
        const char16_t* enTitle;
        const char16_t* arTitle;
        const char16_t* enSubtitle;
        const char16_t* enOpen;
        const char16_t* arOpen;
    };
    // The two Hajj entries are easily swapped: "Hajj & Umrah" is the subtitle of
    // hajj_umrah_supplication but the title of hajj_rituals.
    const Texts table[] = {
        {"kids_khatmah", u"Zorva Kids", u"براعم زورفا", u"Fun reading with stars, ranks, and badges",
         u"Open Zorva Kids", u"فتح براعم زورفا"},
        {"zorva_library", u"Zorva Islamic Library", u"مكتبة زورفا الإسلامية",
         u"Selected Islamic books to read and download", u"Open the Zorva Islamic Library",
         u"فتح مكتبة زورفا الإسلامية"},
        {"quran", u"The Mushaf", u"المصحف", u"Read the whole Quran with coloured tajweed", u"Open the mushaf",
         u"فتح المصحف"},
        {"tadabbur", u"Tadabbur reflections", u"وقفات تدبرية", u"Reflection and action on every surah",
         u"Open Tadabbur reflections", u"افتح وقفات تدبرية"},
        {"occasion_supplication", u"Du'as for Occasions", u"أدعية المناسبات", u"Adhkar & Du'a",
         u"Open Du'as for Occasions", u"فتح أدعية المناسبات"},
        {"hajj_umrah_supplication", u"Hajj & Umrah Du'as", u"أدعية الحج والعمرة", u"Hajj & Umrah",
         u"Open Hajj & Umrah Du'as", u"فتح أدعية الحج والعمرة"},
        {"hajj_rituals", u"Hajj & Umrah", u"الحج والعمرة",
         u"The pillars and obligations of Hajj and Umrah, and their steps day by day",
         u"Open the Hajj and Umrah guide", u"فتح دليل الحج والعمرة"},
        {"my_appointments", u"My appointments", u"مواعيدي",
         u"Your appointments by the Hijri or Gregorian date, counted down and reminded", u"Open my appointments",
         u"افتح مواعيدي"},
    };
    for (const Texts& t : table) {
        SCOPED_TRACE(t.id);
        const AppFeature& e = byId(english, QString::fromLatin1(t.id));
        const AppFeature& a = byId(arabic, QString::fromLatin1(t.id));
        EXPECT_EQ(e.title, QString::fromUtf16(t.enTitle));
        EXPECT_EQ(a.title, QString::fromUtf16(t.arTitle));
        EXPECT_EQ(e.subtitle, QString::fromUtf16(t.enSubtitle));
        EXPECT_EQ(e.openLabel, QString::fromUtf16(t.enOpen));
        EXPECT_EQ(a.openLabel, QString::fromUtf16(t.arOpen));
    }
    // An icon cannot be derived from the id: the first two features use a picture named after
    // another feature, and dawah_communities has a named icon instead of a picture.
    EXPECT_EQ(byId(english, u"occasion_supplication"_qs).iconAsset, u"assets/icons/features/prayer_supplication.png");
    EXPECT_EQ(byId(english, u"abandoned_sunnahs"_qs).iconAsset, u"assets/icons/features/scholars.png");
    EXPECT_EQ(byId(english, u"dawah_communities"_qs).icon, u"diversity_3");
}

TEST(FeatureRegistry, ConditionOfAnId)
{
    EXPECT_EQ(featureCondition(u"read_teacher"_qs), FeatureCondition::readTeacher);
    EXPECT_EQ(featureCondition(u"morning_prayers"_qs), FeatureCondition::library);
    EXPECT_EQ(featureCondition(u"nothing_like_this"_qs), std::nullopt);
}

// A feature without its screens says so and ends when the notice is closed.
TEST(FeatureRegistry, OpenerTellsTheFeatureIsNotInThisVersion)
{
    installAppLocalizations(QLocale(QLocale::English));
    QWidget screen;
    const auto features = availableFeatures(everything(), AppLocalizations::of());
    const AppFeature& quiz = byId(features, u"quran_quiz"_qs);
    QString shownTitle;
    QString shownText;
    // open() finishes only after the notice is closed, so the code that closes it has to be queued
    // before the wait; the timer fires once the event loop runs. The locals captured by reference
    // stay alive because the wait ends in the same scope.
    QTimer::singleShot(0, [&] {
        ZorvaNotice* notice = test::waitForNotice(&screen);
        ASSERT_NE(notice, nullptr);
        shownTitle = notice->titleText()->text();
        shownText = notice->messageText()->text();
        notice->closeButton()->click();
    });
    test::wait(quiz.open(&screen));
    EXPECT_EQ(shownTitle, u"Quran Quiz");
    EXPECT_EQ(shownText, u"This feature is not available in this version.");
    // Leaves Arabic installed, so the English of this test does not carry over into later tests in
    // the process.
    installAppLocalizations(QLocale(QLocale::Arabic));
}

TEST(FeatureRegistry, AFeatureWithAScreenOpensItWithTheScreenThatShowsItsTile)
{
    QWidget screen;
    QWidget* openedFrom = nullptr;
    QHash<QString, FeatureOpener> openers;
    // A coroutine lambda's captures live in the lambda object, not in the coroutine's frame, so
    // `openers` and `features` are locals that last past the wait.
    openers.insert(u"quran"_qs, [&openedFrom](QWidget* context) -> QCoro::Task<void> {
        openedFrom = context;
        co_return;
    });
    const auto features = availableFeatures(everything(), AppLocalizations::of(), openers);
    test::wait(byId(features, u"quran"_qs).open(&screen));
    // Comparing addresses shows that the caller's widget reaches the opener unchanged; a null
    // pointer would mean the opener never ran.
    EXPECT_EQ(openedFrom, &screen);
}

} // namespace
} // namespace zorva
