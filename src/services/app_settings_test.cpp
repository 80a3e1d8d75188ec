/*
 * Runs AppSettings over a real SettingsStore in a temporary folder, so the tests can compare
 * memory, the file on disk and what the theme received. A test usually writes a settings file with
 * store(), calls load() for a fresh AppSettings and then works through its setters. `events`
 * collects theme publications, and in one test change notices as well, which makes their order
 * visible. Failures are provoked with breakTheFile() or with a damaged file. Theme values are
 * process-wide, so the fixture puts them back before and after each test.
 */
#include "services/app_settings.h"

#include "services/settings_store.h"
#include "support/fake_clock.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "theme/zorva_edu_theme.h"
#include "utils/json.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::wait;

class AppSettingsTest : public ::testing::Test {
protected:
    AppSettingsTest()
    {
        // Whatever a test of another suite left published, these start from the defaults.
        ZorvaEduTheme::setLanguage("ar");
        ZorvaEduTheme::setUiFont(AppFont::Zain);
        // Connected after the defaults are set, so setting them leaves no trace in `events`.
        QObject::connect(&ZorvaEduTheme::published(), &Observable::changed, &watcher, [this] {
            events << "theme " + ZorvaEduTheme::language() + "/" + toName(ZorvaEduTheme::uiFont());
        });
    }
    // The theme's published values are process-wide: later tests start from the defaults.
    ~AppSettingsTest() override
    {
        // Disconnected first, so that restoring the defaults is not recorded.
        QObject::disconnect(&ZorvaEduTheme::published(), nullptr, &watcher, nullptr);
        ZorvaEduTheme::setLanguage("ar");
        ZorvaEduTheme::setUiFont(AppFont::Zain);
    }

    // Prepares the stored preferences, then loads fresh settings over them.
    // The settings as stored, with no earlier copy beside them.
    void store(const char* json)
    {
        // Goes straight to disk, past `preferences`. It therefore has to run before load(), which
        // is where the store reads the file.
        dir.write(SettingsStore::kFileName, json);
        QFile::remove(dir.path(SettingsStore::kFileName + ".bak"));
    }
    AppSettings& load(const QString& systemLocale = QStringLiteral("ar_SA"))
    {
        // Replaces the settings of an earlier call, so a reference returned by that call is dead
        // from here on. The lambda copies the locale name because AppSettings keeps the function.
        settings = std::make_unique<AppSettings>(*preferences, [systemLocale] { return systemLocale; });
        wait(settings->load());
        return *settings;
    }
    // Parsed from the file itself, so it shows what reached the disk and not what memory holds.
    Json stored() const { return parseJson(dir.read(SettingsStore::kFileName)); }
    // Every later write fails: the preferences file's staging copy's place is taken by a folder.
    void breakTheFile() const { QDir(dir.path()).mkpath(SettingsStore::kFileName + ".tmp"); }

    test::TempDir dir;
    test::FakeClock clock;
    // Declared before `settings`, which refers to it and is therefore destroyed first.
    std::unique_ptr<SettingsStore> preferences = std::make_unique<SettingsStore>(dir.path(), clock);
    std::unique_ptr<AppSettings> settings;
    QObject watcher;
    // What the theme received and when listeners heard, in order.
    QStringList events;
};

TEST_F(AppSettingsTest, FirstRunOnAnEnglishSystem)
{
    AppSettings& s = load("en_GB");
    EXPECT_EQ(s.languageCode(), "en");
    EXPECT_FALSE(s.isArabic());
    EXPECT_FALSE(s.languageChosen());
    EXPECT_TRUE(s.welcomeDue());
    EXPECT_EQ(s.palette(), ZorvaPalette::Zorva);
    EXPECT_EQ(s.lightPalette(), ZorvaPalette::Zorva);
    EXPECT_EQ(s.font(), AppFont::Zain);
    EXPECT_EQ(s.themeData().spec, ZorvaEduTheme::specFor(ZorvaPalette::Zorva));
    EXPECT_TRUE(s.showWordMistakes());
    EXPECT_TRUE(s.readTeacherOn());
    EXPECT_FALSE(s.taskbarPrayerClock());
    EXPECT_EQ(s.termsAccepted(), std::nullopt);
    // No palette was chosen, so none is stored: only the reset's mark.
    EXPECT_EQ(stored(), Json::parse(R"({"app.redesignReset":true})"));
    // One event, not two: the language moves from "ar" to "en", while the font already is Zain and
    // publishing it again announces nothing.
    EXPECT_EQ(events, QStringList{"theme en/zain"});
    EXPECT_EQ(ZorvaEduTheme::language(), "en");
}

TEST_F(AppSettingsTest, LoadTable)
{
    struct Case {
        const char* stored;
        ZorvaPalette palette;
        ZorvaPalette lightPalette;
        AppFont font;
        QString language;
        bool languageChosen;
    };
    // The rows that expect languageChosen to be true hold a locale, an accepted terms version or
    // the choice itself; one of them is enough. "fr" counts as chosen and still selects Arabic.
    // "purple" and "comic" are unknown names and give the default palette and font. Rows without a
    // locale get Arabic from the "ar_SA" that load() uses by default.
    const Case cases[] = {
        // A dark light palette falls back to the house palette.
        {R"({"app.redesignReset":true,"app.palette":"dark","app.lightPalette":"dark"})", ZorvaPalette::Dark, ZorvaPalette::Zorva, AppFont::Zain, "ar", false},
        // A light palette is its own light palette, whatever was stored.
        {R"({"app.redesignReset":true,"app.palette":"green","app.lightPalette":"blue"})", ZorvaPalette::Green, ZorvaPalette::Green,
         AppFont::Zain, "ar", false},
        {R"({"app.redesignReset":true,"app.palette":"dark","app.lightPalette":"warm"})", ZorvaPalette::Dark, ZorvaPalette::Warm, AppFont::Zain,
         "ar", false},
        // Without the reset mark any stored palette goes back to the house palette.
        {R"({"app.palette":"green","app.lightPalette":"blue"})", ZorvaPalette::Zorva, ZorvaPalette::Zorva, AppFont::Zain, "ar",
         false},
        {R"({"app.redesignReset":true,"app.palette":"purple","app.font":"almarai"})", ZorvaPalette::Zorva, ZorvaPalette::Zorva,
         AppFont::Almarai, "ar", false},
        {R"({"app.font":"comic","app.locale":"en"})", ZorvaPalette::Zorva, ZorvaPalette::Zorva, AppFont::Zain, "en", true},
        {R"({"app.locale":"fr"})", ZorvaPalette::Zorva, ZorvaPalette::Zorva, AppFont::Zain, "ar", true},
        {R"({"app.termsAccepted":"2020-01-01"})", ZorvaPalette::Zorva, ZorvaPalette::Zorva, AppFont::Zain, "ar", true},
        {R"({"app.languageChosen":true})", ZorvaPalette::Zorva, ZorvaPalette::Zorva, AppFont::Zain, "ar", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // A new store reads the row's file instead of keeping the values of the row before. Until
        // load() replaces them, the old settings refer to a store that no longer exists and must
        // not be used.
        preferences = std::make_unique<SettingsStore>(dir.path(), clock);
        store(c.stored);
        AppSettings& s = load();
        EXPECT_EQ(s.palette(), c.palette);
        EXPECT_EQ(s.lightPalette(), c.lightPalette);
        EXPECT_EQ(s.font(), c.font);
        EXPECT_EQ(s.languageCode(), c.language);
        EXPECT_EQ(s.languageChosen(), c.languageChosen);
    }
}

TEST_F(AppSettingsTest, OlderTermsLeaveTheWelcomeDue)
{
    store(R"({"app.redesignReset":true,"app.termsAccepted":"2020-01-01"})");
    AppSettings& s = load();
    // The stored acceptance proves that the language step was passed, but its version is not the
    // current one, so the welcome stays due.
    EXPECT_TRUE(s.languageChosen());
    EXPECT_TRUE(s.welcomeDue());
    QSignalSpy changed(&s, &AppSettings::changed);
    wait(s.acceptTerms());
    EXPECT_EQ(s.termsAccepted(), QString("2026-10-05"));
    EXPECT_FALSE(s.welcomeDue());
    // The current version is already accepted, so this call returns early and the count below
    // stays at 1.
    wait(s.acceptTerms());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(stored()["app.termsAccepted"], "2026-10-05");
}

TEST_F(AppSettingsTest, SupportedLanguageCodes)
{
    // "iw" is read as Hebrew, which is not English and so gives Arabic. The empty name and "C"
    // name no English locale either.
    const std::pair<QString, QString> cases[] = {
        {"en", "en"}, {"en_US", "en"}, {"en-GB", "en"}, {"ar", "ar"}, {"ar_EG", "ar"},
        {"fr", "ar"}, {"iw", "ar"},    {"", "ar"},      {"C", "ar"},
    };
    for (const auto& [name, code] : cases)
        EXPECT_EQ(AppSettings::supportedLanguageCode(name), code) << name.toStdString();
}

TEST_F(AppSettingsTest, SetPaletteKeepsTheLastLightPalette)
{
    store(R"({"app.redesignReset":true})");
    AppSettings& s = load();
    QSignalSpy changed(&s, &AppSettings::changed);
    // Green is light, so it is written under both keys.
    wait(s.setPalette(ZorvaPalette::Green));
    EXPECT_EQ(stored()["app.palette"], "green");
    EXPECT_EQ(stored()["app.lightPalette"], "green");
    // Dark writes the palette key alone, which leaves green as the palette to return to.
    wait(s.setPalette(ZorvaPalette::Dark));
    EXPECT_EQ(s.palette(), ZorvaPalette::Dark);
    EXPECT_EQ(s.lightPalette(), ZorvaPalette::Green);
    EXPECT_EQ(stored()["app.palette"], "dark");
    EXPECT_EQ(stored()["app.lightPalette"], "green");
    // Choosing the same palette again sends no notice: two changes, not three.
    wait(s.setPalette(ZorvaPalette::Dark));
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(AppSettingsTest, LocaleAndFontArePublishedBeforeListenersHear)
{
    store(R"({"app.redesignReset":true})");
    ZorvaEduTheme::setLanguage("en");  // so that the load's publication shows
    events.clear();
    AppSettings& s = load();
    QObject::connect(&s, &AppSettings::changed, [&] { events << "changed"; });
    // Counts the store's writes, to tell a setter that returned early from one that wrote the same
    // value again.
    QSignalSpy writes(preferences.get(), &SettingsStore::machineWrites);

    wait(s.setLocale(QLocale(QLocale::Arabic)));  // the current language: nothing happens
    EXPECT_EQ(writes.count(), 0);
    wait(s.setLocale(QLocale(QLocale::English, QLocale::UnitedStates)));
    EXPECT_EQ(stored()["app.locale"], "en");
    wait(s.setFont(AppFont::Almarai));
    EXPECT_EQ(stored()["app.font"], "almarai");
    // The first entry comes from load(), before the listener was connected. The two pairs after it
    // show the theme receiving the new value ahead of the notice, so a listener that reads the
    // theme finds it up to date.
    EXPECT_EQ(events, (QStringList{"theme ar/zain", "theme en/zain", "changed", "theme en/almarai", "changed"}));
}

TEST_F(AppSettingsTest, ConfirmLanguageAlwaysWritesTheLocale)
{
    store(R"({"app.redesignReset":true})");
    // No locale is stored, so English comes from the system here and is not yet on disk.
    AppSettings& s = load("en_US");
    QSignalSpy changed(&s, &AppSettings::changed);
    wait(s.confirmLanguage());
    EXPECT_TRUE(s.languageChosen());
    EXPECT_EQ(stored()["app.locale"], "en");
    EXPECT_EQ(stored()["app.languageChosen"], true);
    // Created after the first confirmation, so it counts the second one alone: the locale is
    // written again, while the flag is already set and causes neither a write nor a notice.
    QSignalSpy writes(preferences.get(), &SettingsStore::machineWrites);
    wait(s.confirmLanguage());
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(AppSettingsTest, SwitchesAreStoredAsBooleansAndReadTeacherInverted)
{
    store(R"({"app.redesignReset":true})");
    AppSettings& s = load();
    wait(s.setReadTeacherOn(false));
    wait(s.setShowWordMistakes(false));
    wait(s.setTaskbarPrayerClock(true));
    // Turning the teacher off stores true, because the key records "off".
    EXPECT_EQ(stored()["readTeacher.offOnMachine"], true);
    EXPECT_EQ(stored()["app.showWordMistakes"], false);
    EXPECT_EQ(stored()["app.taskbarPrayerClock"], true);

    // A second store over the same folder has to read the file, so the values below come from disk
    // and not from the first store's memory. `s` must not be used after the load() that follows.
    preferences = std::make_unique<SettingsStore>(dir.path(), clock);
    AppSettings& again = load();
    EXPECT_FALSE(again.readTeacherOn());
    EXPECT_FALSE(again.showWordMistakes());
    EXPECT_TRUE(again.taskbarPrayerClock());
}

// A failed write leaves memory as the disk holds it, tells no listener and
// does not reach the theme.
TEST_F(AppSettingsTest, FailedWriteKeepsMemoryAndDiskTheSame)
{
    store(R"({"app.redesignReset":true})");
    AppSettings& s = load();
    // From here on, an entry could come only from one of the failing setters.
    events.clear();
    QSignalSpy changed(&s, &AppSettings::changed);
    breakTheFile();

    // The setter has already put Almarai into memory when the write fails, so finding Zain
    // afterwards shows that persist() undid it.
    EXPECT_THROW(wait(s.setFont(AppFont::Almarai)), PreferenceStateError);
    EXPECT_EQ(s.font(), AppFont::Zain);
    EXPECT_THROW(wait(s.setLocale(QLocale(QLocale::English))), PreferenceStateError);
    EXPECT_EQ(s.languageCode(), "ar");
    // Dark is not a light palette, so the write of the palette key is the only one tried, and its
    // failure sends no notice.
    EXPECT_THROW(wait(s.setPalette(ZorvaPalette::Dark)), PreferenceStateError);
    EXPECT_EQ(s.palette(), ZorvaPalette::Zorva);
    EXPECT_THROW(wait(s.setReadTeacherOn(false)), PreferenceStateError);
    EXPECT_TRUE(s.readTeacherOn());
    EXPECT_THROW(wait(s.acceptTerms()), PreferenceStateError);
    // The value put back may be "nothing": the terms return to no acceptance at all, not to an
    // empty string.
    EXPECT_EQ(s.termsAccepted(), std::nullopt);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(ZorvaEduTheme::uiFont(), AppFont::Zain);
    EXPECT_EQ(ZorvaEduTheme::language(), "ar");
}

TEST_F(AppSettingsTest, FailedLoadKeepsTheDefaults)
{
    // The file has no reset mark yet, so load() has to write one, and this makes that write fail.
    breakTheFile();
    settings = std::make_unique<AppSettings>(*preferences, [] { return QStringLiteral("en"); });
    EXPECT_THROW(wait(settings->load()), std::exception);
    EXPECT_EQ(settings->palette(), ZorvaPalette::Zorva);
    // load() stopped at the failed write, before it asked for the system locale. The language is
    // therefore the field's initial "ar" and not the system's "en".
    EXPECT_EQ(settings->languageCode(), "ar");
}

// Settings that could not be restored from any copy are reported by the step,
// after the defaults were loaded and published like on any other start.
TEST_F(AppSettingsTest, LostSettingsFailTheStepOnlyAfterLoadingTheDefaults)
{
    // The text breaks off in the middle of a value and store() leaves no backup, so neither
    // "green" nor the locale can be recovered.
    store("{\"app.palette\":\"green\",\"app.locale\":");
    settings = std::make_unique<AppSettings>(*preferences, [] { return QStringLiteral("en_GB"); });
    EXPECT_THROW(wait(settings->load()), SettingsLostError);
    EXPECT_EQ(settings->palette(), ZorvaPalette::Zorva);
    // With no stored locale left, the language comes from the system's "en_GB" as on a first run.
    EXPECT_EQ(settings->languageCode(), "en");
    EXPECT_EQ(ZorvaEduTheme::language(), "en");
    // The mark was written during the same load(), so the file can be parsed again although the
    // step failed.
    EXPECT_EQ(stored()["app.redesignReset"], true);

    // Restored from the backup: no failure, the backup's values.
    preferences = std::make_unique<SettingsStore>(dir.path(), clock);
    // store() deletes the backup, so the backup has to be written after this call. The main file
    // is not accepted here, which makes the store turn to the copy.
    store("\xEF\xBB\xBF{}");
    dir.write(SettingsStore::kFileName + ".bak",
              R"({"app.redesignReset":true,"app.palette":"green","app.locale":"ar"})");
    // The backup holds the reset mark, so its green palette is kept instead of returning to Zorva.
    EXPECT_EQ(load("en_GB").palette(), ZorvaPalette::Green);
    // The backup's "ar" wins over the system's "en_GB", as a stored locale does on any load.
    EXPECT_EQ(settings->languageCode(), "ar");
}

} // namespace
} // namespace zorva
