/*
 * Tests the machine settings at two levels. The first fixture calls encode() and apply() directly
 * on a store in a temporary folder, checking which keys are sent, in what order, and which
 * incoming values are written. The second runs them inside AccountSync against a fake account,
 * where time moves only when the test advances the clock. Work that completes asynchronously is
 * waited for with wait(), drain() or settleUntil() before anything is checked.
 */
#include "app/account_machine_settings.h"

#include "services/app_settings.h"
#include "services/settings_store.h"
#include "support/fake_clock.h"
#include "support/sync_functions.h"
#include "support/sync_instance.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using namespace std::chrono_literals;
using test::wait;

const QString kMachineUid = u"uid-amina"_qs;

// The members are built in the order they are declared, and each uses earlier ones: the store
// needs the folder and clock, AppSettings the store, and `machine` both. Moving one up would hand
// out a reference to an object not yet built.
class AccountMachineSettingsTest : public ::testing::Test {
protected:
    AccountMachineSettingsTest()
    {
        // The store is loaded first because AppSettings reads its choices from it.
        wait(settings.ensureLoaded());
        wait(app.load());
    }

    test::FakeClock clock;
    test::TempDir dir;
    SettingsStore settings{dir.path(), clock};
    AppSettings app{settings, [] { return u"ar_SA"_qs; }};
    AccountMachineSettings machine{settings, app};
};

TEST_F(AccountMachineSettingsTest, SendsOnlyWhatThisMachineStoredInTableOrder)
{
    // The literal names are spelled out rather than taken from the code, so renaming a key that
    // accounts already hold fails here.
    EXPECT_EQ(machine.keys(), QStringList({u"zorva_theme_mode"_qs, u"zorva_app_font"_qs, u"zorva_locale"_qs,
                                           u"pref_prophet_story_font_scale_v1"_qs,
                                           u"pref_audio_tafsir_collection_v1"_qs, u"pref_school_calendar_layer"_qs,
                                           u"pref_adhkar_list_mode_v1"_qs}));
    EXPECT_EQ(machine.settingKeys(),
              QStringList({u"app.palette"_qs, u"app.font"_qs, u"app.locale"_qs, u"library.prophetStoryTextScale"_qs,
                           u"audioTafsir.collection"_qs, u"calendar.schoolLayer"_qs, u"adhkar.listView"_qs}));
    // Nothing chosen here: nothing sent, so the account's choices win on this machine.
    EXPECT_EQ(jsonText(machine.encode()), u"{}"_qs);

    // Written in another order than the table's.
    wait(settings.writeBool(u"adhkar.listView"_qs, false));
    wait(settings.writeString(u"audioTafsir.collection"_qs, u"mukhtasar"_qs));
    wait(settings.writeBool(u"calendar.schoolLayer"_qs, true));
    wait(settings.writeDouble(u"library.prophetStoryTextScale"_qs, 1.25));
    // These three go through AppSettings because encode() takes their values from it and asks the
    // store only whether the key is present.
    wait(app.setLocale(QLocale(u"en"_qs)));
    wait(app.setFont(AppFont::Almarai));
    wait(app.setPalette(ZorvaPalette::Dark));
    // Comparing text checks the order as well as the values: sorted by name, the "pref_" keys
    // would come before "zorva_theme_mode". The stored false for the adhkar list must appear too,
    // since only an unset key is left out.
    EXPECT_EQ(jsonText(machine.encode()),
              u"{\"zorva_theme_mode\":\"dark\",\"zorva_app_font\":\"almarai\",\"zorva_locale\":\"en\","
              "\"pref_prophet_story_font_scale_v1\":1.25,\"pref_audio_tafsir_collection_v1\":1,"
              "\"pref_school_calendar_layer\":true,\"pref_adhkar_list_mode_v1\":false}"_qs);

    // A collection name that names none is not sent; the first collection is 0.
    wait(settings.writeString(u"audioTafsir.collection"_qs, u"other"_qs));
    EXPECT_FALSE(machine.encode().contains("pref_audio_tafsir_collection_v1"));
    wait(settings.writeString(u"audioTafsir.collection"_qs, u"sarmad"_qs));
    // Position 0 is a real value and must be sent, not mistaken for an absent one.
    EXPECT_EQ(machine.encode().at("pref_audio_tafsir_collection_v1"), 0);
}

// Each row applies a single key to a fresh store and then looks at the one setting it could
// change. Rows with an expected value must store exactly that; rows without one must leave the
// setting as it was.
TEST_F(AccountMachineSettingsTest, TakesOnlyValuesOfTheRightForm)
{
    struct Case {
        const char* name;
        const char* key;
        Json value;
        const char* setting;  // the settings key it would change
        std::optional<Json> stored; // what that key then holds; none: unchanged
    };
    // The rows pair accepted values with near misses of the wrong type, spelling or range. The
    // story scale 2 is given as an integer and expected as 2.0, because apply() reads any JSON
    // number as a double.
    const Case cases[] = {
        {"a palette of the seven", "zorva_theme_mode", "warm", "app.palette", Json("warm")},
        {"a palette outside the seven", "zorva_theme_mode", "purple", "app.palette", std::nullopt},
        {"a palette as a number", "zorva_theme_mode", 3, "app.palette", std::nullopt},
        {"a font", "zorva_app_font", "thmanyah", "app.font", Json("thmanyah")},
        {"a font named in other capitals", "zorva_app_font", "Almarai", "app.font", std::nullopt},
        {"english", "zorva_locale", "en", "app.locale", Json("en")},
        {"another language", "zorva_locale", "fr", "app.locale", std::nullopt},
        {"a story scale", "pref_prophet_story_font_scale_v1", 2, "library.prophetStoryTextScale", Json(2.0)},
        {"a story scale as text", "pref_prophet_story_font_scale_v1", "2", "library.prophetStoryTextScale",
         std::nullopt},
        {"tafsir 1.7 is the second collection", "pref_audio_tafsir_collection_v1", 1.7, "audioTafsir.collection",
         Json("mukhtasar")},
        {"tafsir 0 is the first", "pref_audio_tafsir_collection_v1", 0, "audioTafsir.collection", Json("sarmad")},
        {"tafsir 2 names none", "pref_audio_tafsir_collection_v1", 2, "audioTafsir.collection", std::nullopt},
        {"tafsir -1 names none", "pref_audio_tafsir_collection_v1", -1, "audioTafsir.collection", std::nullopt},
        {"a school layer", "pref_school_calendar_layer", true, "calendar.schoolLayer", Json(true)},
        {"a school layer as text", "pref_school_calendar_layer", "true", "calendar.schoolLayer", std::nullopt},
        {"an adhkar list mode", "pref_adhkar_list_mode_v1", false, "adhkar.listView", Json(false)},
        {"an adhkar list mode as a number", "pref_adhkar_list_mode_v1", 0, "adhkar.listView", std::nullopt},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // A new folder and store for each row keep an accepted value from an earlier row, such as
        // "warm", from passing for the result of a later one.
        test::TempDir folder;
        SettingsStore store(folder.path(), clock);
        wait(store.ensureLoaded());
        AppSettings choices(store, [] { return u"ar_SA"_qs; });
        wait(choices.load());
        AccountMachineSettings target(store, choices);
        const QString setting = QString::fromLatin1(item.setting);
        // Reads the setting from the store rather than from AppSettings, so the check sees what
        // was written there.
        const auto raw = [&] { return store.accountValues({setting}, std::nullopt).value(setting); };
        // Taken after load(), so anything loading itself stores is not counted as a change made by
        // apply().
        const QVariant before = raw();
        Json values = Json::object();
        values[item.key] = item.value;
        wait(target.apply(values));
        const QVariant held = raw();
        if (!item.stored) {
            EXPECT_EQ(held, before) << held.toString().toStdString();
            continue;
        }
        // The type of the expected JSON picks the comparison, and whatever is neither text nor
        // boolean is compared as a double.
        if (item.stored->is_string())
            EXPECT_EQ(held.toString().toStdString(), item.stored->get<std::string>());
        else if (item.stored->is_boolean())
            EXPECT_EQ(held, QVariant(item.stored->get<bool>()));
        else
            EXPECT_EQ(held, QVariant(item.stored->get<double>()));
    }
}

// "@settings" between two computers of one account, through account sync and the
// loopback gateway.
class AccountMachineSyncTest : public ::testing::Test, public test::ZorvaSessionWorld {
protected:
    // One signed-in machine with its own instance and sync. `instance` is declared before `sync`
    // and `exchanges`, so it is destroyed after them and outlives the sync that refers to it.
    struct Computer {
        explicit Computer(test::ZorvaSessionWorld& world) : instance(world) {}
        ~Computer()
        {
            // start() may not have run, in which case there is no sync to dispose of. Draining
            // afterwards lets work already queued finish while `instance` still exists.
            if (sync)
                sync->dispose();
            test::drain();
        }
        void start()
        {
            instance.signInOnDisk(kMachineUid);
            sync = std::make_unique<AccountSync>(
                instance.manager,
                [this](const QString& id) -> ZorvaAccountSession& { return instance.accounts.of(id); },
                instance.accountSyncServices());
            // The spy is attached before start(), so that the first exchange is counted too.
            exchanges = std::make_unique<QSignalSpy>(sync.get(), &AccountSync::exchanged);
            sync->start();
        }
        // The count runs from start() and is never reset: after exchanged(1), exchanged(2) waits
        // for one further exchange.
        bool exchanged(int count) { return test::settleUntil(instance.world, [&] { return exchanges->count() >= count; }); }
        test::SyncInstance instance;
        std::unique_ptr<AccountSync> sync;
        std::unique_ptr<QSignalSpy> exchanges;
    };

    Json preferences() { return functions.account(kMachineUid).preferences; }
    // Picks out the calls that carry a "patch"; a call without one, such as one that only seeds or
    // reads, is passed over.
    QList<Json> patches() const
    {
        QList<Json> sent;
        for (const auto& call : server.calls(AccountSync::kFunction)) {
            if (call.data.contains("patch"))
                sent << call.data.at("patch");
        }
        return sent;
    }

    test::SyncFunctions functions{server};
};

// Follows one computer through both directions. Its first exchange brings in the account's two
// values and must not send them back; a palette then chosen locally must reach the account by
// itself, leaving the adhkar mode alone.
TEST_F(AccountMachineSyncTest, AChosenSettingTravelsAndTheAccountsChoiceLandsWithoutAnEcho)
{
    // The account holds the other computer's palette and adhkar mode.
    functions.account(kMachineUid).preferences["zorva_theme_mode"] = "green";
    functions.account(kMachineUid).preferences["pref_adhkar_list_mode_v1"] = true;
    Computer here(*this);
    // Loaded before sync starts, so the account's palette lands on settings that are ready and is
    // not replaced by a later load.
    wait(here.instance.app.load());
    here.start();
    ASSERT_TRUE(here.exchanged(1));
    // Never chosen here, so the account's palette is taken, not overwritten by this machine's default.
    EXPECT_FALSE(server.calls(AccountSync::kFunction).first().data.value("seed", Json::object()).contains(
        "zorva_theme_mode"));
    EXPECT_EQ(here.instance.app.palette(), ZorvaPalette::Green);
    EXPECT_EQ(here.instance.settings.readBool(u"adhkar.listView"_qs), true);
    // Taking them in marks nothing: no patch sends them back.
    test::drain();
    EXPECT_FALSE(here.sync->state()->dirty.contains(AccountMachineSection::kSection));
    // Lets the whole debounce time pass, so that a patch waiting to go out would have been sent by
    // now. Without this the empty list below would prove little.
    clock.advanceAndSettle(AccountSync::kDebounce);
    test::drain();
    EXPECT_TRUE(patches().isEmpty());

    // A choice made here marks "@settings" and goes out as a patch of that key alone.
    wait(here.instance.app.setPalette(ZorvaPalette::Blue));
    // The mark appears asynchronously, so it is awaited before the clock moves; the debounce is
    // then advanced with the change already recorded.
    ASSERT_TRUE(test::settleUntil(*this, [&] {
        return here.sync->state()->dirty.contains(AccountMachineSection::kSection);
    }));
    clock.advanceAndSettle(AccountSync::kDebounce);
    ASSERT_TRUE(here.exchanged(2));
    // An assertion rather than an expectation, because first() below needs a non-empty list.
    ASSERT_EQ(patches().size(), 1);
    EXPECT_EQ(jsonText(patches().first()), u"{\"zorva_theme_mode\":\"blue\"}"_qs);
    EXPECT_EQ(preferences().at("zorva_theme_mode"), "blue");
    // Still true although the patch did not name it: the account merges a patch key by key.
    EXPECT_EQ(preferences().at("pref_adhkar_list_mode_v1"), true);
    // The result is not used here, as the expectation that follows reports a mark that never
    // clears.
    test::settleUntil(*this, [&] { return here.sync->state()->dirty.isEmpty(); });
    EXPECT_TRUE(here.sync->state()->dirty.isEmpty());
}

} // namespace
} // namespace zorva
