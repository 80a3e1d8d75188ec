/*
 * Runs NotificationSync against a test server and a fake clock. A local write lands in the
 * settings store and in the pending patch of the current scope's record; after a delay, on flush()
 * or at quit the patch goes to the server, and exchanges bring the account's values back. Each
 * NotifSyncSide plays one computer, and two of them signed in to one account show values
 * travelling between them. Tests wait for the first exchange or the initialized record before they
 * write, so that seeding does not mix with what they measure.
 */
#include "content/live/notification_sync.h"

#include "features/notification_center/notification_preferences.h"
#include "features/prayer_alerts/prayer_alert_settings.h"
#include "features/prayer_times/prayer_settings.h"
#include "support/log_capture.h"
#include "support/sync_functions.h"
#include "support/sync_instance.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

using namespace std::chrono_literals;
using test::wait;

const QString kNotifUid = u"uid-amina"_qs;
const QString kNotifUserScope = u"user:uid-amina"_qs;

QSet<QString> notifSyncKeys()
{
    const QStringList& keys = NotificationPreferences::localKeys();
    return QSet<QString>(keys.begin(), keys.end());
}

// One instance with its sync and its own prayer-alert settings object, which the
// sync reloads after the account's values landed.
struct NotifSyncSide {
    // The members build on each other in declaration order: the storage wraps the app's settings,
    // and the alerts read through the storage.
    explicit NotifSyncSide(test::ZorvaSessionWorld& world) : app(world), storage(app.settings), alerts(storage)
    {
        wait(alerts.load());
    }
    ~NotifSyncSide()
    {
        // The sync's callbacks capture this object, so it is disposed and outstanding work drained
        // while app and alerts still exist.
        if (sync)
            sync->dispose();
        test::drain();
    }
    void start(test::ZorvaSessionWorld& world)
    {
        sync = std::make_unique<NotificationSync>(
            app.manager, [this](const QString& id) -> ZorvaAccountSession& { return app.accounts.of(id); },
            NotificationSync::Services{world.clock, app.settings, app.exitTasks, NotificationPreferences::section(),
                                       {[this] { return alerts.load(); }}});
        // Connected before start(), so the first exchange is counted too.
        QObject::connect(sync.get(), &NotificationSync::exchanged, [this] { ++exchanges; });
        sync->start();
    }
    Json record(const QString& scope) const
    {
        // A scope without a record reads as an empty object, so waiting for "initialized" works
        // before anything was stored.
        const auto text = app.settings.readString(NotificationSync::stateKey(scope));
        return text ? parseJson(text->toUtf8()) : Json::object();
    }

    test::SyncInstance app;
    SettingsStorePrayerStorage storage;
    PrayerAlertSettings alerts;
    std::unique_ptr<NotificationSync> sync;
    int exchanges = 0;
};

class NotificationSyncTest : public ::testing::Test, public test::ZorvaSessionWorld {
protected:
    bool waitFor(std::function<bool()> done) { return test::settleUntil(*this, std::move(done)); }
    int calls() const { return server.callCount(NotificationSync::kFunction); }
    // Needs at least one call that carried a patch: last() requires a non-empty list and at()
    // throws when the key is absent.
    Json lastPatch() const { return server.calls(NotificationSync::kFunction).last().data.at("patch"); }
    test::SyncFunctions::Account& account() { return functions.account(kNotifUid); }
    // Signed in, started, first exchange over.
    void signedInAndSeeded(NotifSyncSide& side)
    {
        // The sign-in comes before start(), so the sync begins with the account rather than with a
        // guest scope.
        side.app.signInOnDisk(kNotifUid);
        side.start(*this);
        // A failed ASSERT here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(waitFor([&] { return side.exchanges >= 1; }));
        test::drain();
    }

    // Declared before side, so the server functions exist before the first computer and outlive
    // it.
    test::SyncFunctions functions{server};
    NotifSyncSide side{*this};
};

TEST_F(NotificationSyncTest, AGuestScopeIsFilledFromTheUnscopedValuesAndItsWritesNeverLeave)
{
    // Written before any scope was bound: the computer's own value.
    wait(side.app.settings.writeBool(u"prayerAlerts.enabled"_qs, true));
    side.start(*this);
    const QString guest = u"guest:"_qs + side.app.profileId;
    ASSERT_TRUE(waitFor([&] { return side.record(guest).value("initialized", false); }));
    test::drain();
    EXPECT_EQ(side.sync->currentScope(), guest);
    // Read from the guest scope explicitly, which proves the unscoped value was copied there.
    EXPECT_TRUE(side.app.settings.accountValues({u"prayerAlerts.enabled"_qs}, guest).value(u"prayerAlerts.enabled"_qs)
                    .toBool());

    wait(side.app.settings.writeBool(u"notifications.enabled"_qs, true));
    wait(side.app.settings.writeString(u"prayerAlerts.volume"_qs, u"soft"_qs));
    // The push delay, the periodic exchange and an explicit flush are each given their chance to
    // send, and the call count must still be zero.
    clock.advanceAndSettle(NotificationSync::kPushDelay);
    clock.advanceAndSettle(NotificationSync::kExchangeInterval);
    wait(side.sync->flush());
    test::drain();

    EXPECT_EQ(calls(), 0);
    EXPECT_EQ(side.sync->pending(guest), Json::object());
    EXPECT_EQ(side.record(guest), (Json{{"initialized", true}, {"pending", Json::object()}}));
    EXPECT_TRUE(side.app.settings.readBool(u"notifications.enabled"_qs));
}

TEST_F(NotificationSyncTest, ANewProfileTakesTheComputersCityAndKeepsItsOwnAfterwards)
{
    side.start(*this);
    const QString first = u"guest:"_qs + side.app.profileId;
    ASSERT_TRUE(waitFor([&] { return side.record(first).value("initialized", false); }));
    test::drain();
    // The city is chosen inside the first profile, after scopes existed: nothing of it is unscoped.
    PrayerSettings prayer(side.storage);
    wait(prayer.load());
    const PrayerPlace city = PrayerPlace{.name = u"Placeholder Town"_qs, .country = u"SA"_qs, .lat = 21.4, .lng = 39.8};
    wait(prayer.setPlace(city));
    test::drain();
    // With nothing stored unscoped, the city found in the second profile below cannot come from
    // there.
    ASSERT_FALSE(side.app.settings.accountValues({PrayerSettings::kPlaceKey}, std::nullopt).contains(PrayerSettings::kPlaceKey));

    const ProfileModel second = wait(side.app.manager.createProfile(u"Second"_qs, ProfileRole::Student, ProfileGender::Male));
    wait(side.app.manager.switchActiveProfile(second.id));
    const QString secondScope = u"guest:"_qs + second.id;
    ASSERT_TRUE(waitFor([&] { return side.record(secondScope).value("initialized", false); }));
    test::drain();
    EXPECT_EQ(side.sync->currentScope(), secondScope);
    wait(prayer.load());
    ASSERT_TRUE(prayer.place());
    EXPECT_EQ(*prayer.place(), city) << "the new profile asks for no city";

    // From then on the city is the profile's own: another city there leaves the first profile's.
    const PrayerPlace other = PrayerPlace{.name = u"Other Town"_qs, .country = u"EG"_qs, .lat = 30.0, .lng = 31.2};
    wait(prayer.setPlace(other));
    wait(side.app.manager.switchActiveProfile(side.app.profileId));
    // The first profile's record was initialized long ago, so the wait is on the scope itself.
    ASSERT_TRUE(waitFor([&] { return side.sync->currentScope() == first; }));
    test::drain();
    wait(prayer.load());
    ASSERT_TRUE(prayer.place());
    EXPECT_EQ(*prayer.place(), city);
}

TEST_F(NotificationSyncTest, WritesWithinTwoSecondsGiveOnePushTwoSecondsAfterTheLast)
{
    // The computer's own value, from before any account: the first exchange seeds the account with it.
    wait(side.app.settings.writeString(u"prayerAlerts.volume"_qs, u"soft"_qs));
    signedInAndSeeded(side);
    const int before = calls();
    // The first call carries a seed built from local values, under the account's key names.
    EXPECT_EQ(server.calls(NotificationSync::kFunction).first().data.at("seed").value("pref_adhan_volume", ""), "soft");
    EXPECT_EQ(side.app.settings.readString(u"prayerAlerts.volume"_qs), u"soft"_qs);
    EXPECT_EQ(side.record(kNotifUserScope).value("initialized", false), true);

    wait(side.app.settings.writeBool(u"notifications.startup"_qs, true));
    // Kept before the write returned, so a crash loses nothing.
    EXPECT_EQ(side.record(kNotifUserScope).at("pending"), (Json{{"edu_notifications_startup", true}}));
    // On the fake clock the writes fall at 0, 900 and 1800 ms. At 3700 ms nothing may have been
    // sent, although the first write is well over two seconds old, because each write starts the
    // delay again.
    clock.advanceAndSettle(900ms);
    wait(side.app.settings.writeBool(u"prayerAlerts.soundApplyAll"_qs, false));
    clock.advanceAndSettle(900ms);
    wait(side.app.settings.writeString(u"prayerAlerts.volume"_qs, u"gentle"_qs));
    clock.advanceAndSettle(1900ms);
    test::drain();
    EXPECT_EQ(calls(), before);

    // Reaches 3800 ms, exactly two seconds after the last write.
    clock.advanceAndSettle(100ms);
    ASSERT_TRUE(waitFor([&] { return calls() == before + 1 && side.sync->pending(kNotifUserScope).empty(); }));
    test::drain();
    EXPECT_EQ(calls(), before + 1);
    // One call carries all three writes.
    EXPECT_EQ(lastPatch(), (Json{{"edu_notifications_startup", true},
                                 {"pref_adhan_sound_apply_all", false},
                                 {"pref_adhan_volume", "gentle"}}));
    EXPECT_EQ(account().notifications.at("pref_adhan_volume"), "gentle");
    EXPECT_EQ(side.record(kNotifUserScope).at("pending"), Json::object());
}

TEST_F(NotificationSyncTest, AnAlertSettingMadeOnOneComputerReachesTheOtherThroughTheAccount)
{
    // A second computer with its own settings store and alerts, signed in to the same account
    // below.
    NotifSyncSide other{*this};
    signedInAndSeeded(side);
    signedInAndSeeded(other);

    PrayerAlertConfig fajr = side.alerts.config(PrayerEvent::fajr);
    // Guards the test: if 25 were already the value, setting it would change nothing and leave
    // nothing to send.
    ASSERT_NE(fajr.pre, 25);
    fajr.pre = 25;
    wait(side.alerts.setConfig(PrayerEvent::fajr, fajr));
    // Only the changed field of the changed prayer waits to be sent.
    EXPECT_EQ(side.sync->pending(kNotifUserScope),
              (Json{{"pref_prayer_alert_configs", "{\"fajr\":{\"pre\":25}}"}}));
    clock.advanceAndSettle(NotificationSync::kPushDelay);
    ASSERT_TRUE(waitFor([&] { return side.sync->pending(kNotifUserScope).empty(); }));

    // Taken before the clock moves, so the wait below ends only on a new exchange and not on the
    // one from the sign-in.
    const int seen = other.exchanges;
    clock.advanceAndSettle(NotificationSync::kExchangeInterval);
    ASSERT_TRUE(waitFor([&] { return other.exchanges > seen; }));
    test::drain();
    // The test never reloads these alerts; the new value arrives through the reload step given to
    // the sync.
    EXPECT_EQ(other.alerts.config(PrayerEvent::fajr).pre, 25);
    EXPECT_EQ(other.alerts.config(PrayerEvent::dhuhr), side.alerts.config(PrayerEvent::dhuhr));
    const auto stored = other.app.settings.readString(PrayerAlertSettings::kConfigsKey);
    ASSERT_TRUE(stored);
    EXPECT_EQ(parseJson(stored->toUtf8()).at("fajr").at("pre"), 25);
}

TEST_F(NotificationSyncTest, ANewComputersFirstRunDefaultsNeverOverwriteWhatTheAccountHolds)
{
    // Chosen on another computer: the account holds it. This computer has never synced.
    account().notifications["pref_adhan_bypass_silent"] = false;
    account().notifications["edu_prayer_alerts_enabled"] = true;
    signedInAndSeeded(side);
    // A second exchange is awaited, since defaults sent as a later patch would do the same harm as
    // defaults in the seed.
    const int seen = side.exchanges;
    clock.advanceAndSettle(NotificationSync::kExchangeInterval);
    ASSERT_TRUE(waitFor([&] { return side.exchanges > seen; }));
    test::drain();
    EXPECT_EQ(account().notifications.at("pref_adhan_bypass_silent"), false);
    EXPECT_EQ(account().notifications.at("edu_prayer_alerts_enabled"), true);
    // The account's pref_adhan_bypass_silent is stored locally as prayerAlerts.fullAdhan.
    EXPECT_EQ(side.app.settings.readBool(u"prayerAlerts.fullAdhan"_qs), std::optional<bool>(false));
    EXPECT_EQ(side.app.settings.readBool(u"prayerAlerts.enabled"_qs), std::optional<bool>(true));
}

TEST_F(NotificationSyncTest, AnAnswerOfTheWrongShapeChangesNothingLocal)
{
    struct Case {
        const char* name;
        Json answer;
        bool fails; // the pending patch stays
    };
    const std::vector<Case> cases{
        {"no preferences", Json{{"other", 1}}, true},
        {"preferences as text", Json{{"preferences", "{\"pref_notifications_master\":false}"}}, true},
        {"preferences as a list", Json{{"preferences", Json::array({1})}}, true},
        {"values of the wrong type", Json{{"preferences", Json{{"pref_adhan_offset_apply_all", "no"},
                                                                {"pref_adhan_volume", 3}}}},
         false},
    };
    signedInAndSeeded(side);
    // Gives the scope stored values and sends them first, so each round starts from known contents
    // and holds only its own patch.
    wait(side.app.settings.writeBool(u"notifications.startup"_qs, true));
    wait(side.app.settings.writeString(u"prayerAlerts.volume"_qs, u"soft"_qs));
    wait(side.sync->flush());
    test::drain();
    ASSERT_EQ(side.sync->pending(kNotifUserScope), Json::object());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts a patch in place for the flush. After a failed round the same patch is still
        // pending, so the expected contents do not change.
        wait(side.app.settings.writeBool(u"prayerAlerts.offsetApplyAll"_qs, false));
        // Copied because the handler stays installed on the server after this round's variables
        // are gone.
        const Json answer = c.answer;
        server.addFunction(NotificationSync::kFunction,
                           [answer](const test::LiveGatewayServer::Call&, std::optional<QString>) {
                               return test::LiveGatewayServer::Answer::result(answer);
                           });
        const QVariantMap before = side.app.settings.accountValues(notifSyncKeys(), kNotifUserScope);
        test::LogCapture log;
        const int sent = calls();
        wait(side.sync->flush());
        test::drain();
        // Exactly one call: a bad answer is not followed by an immediate retry.
        ASSERT_EQ(calls(), sent + 1);
        const QVariantMap after = side.app.settings.accountValues(notifSyncKeys(), kNotifUserScope);
        EXPECT_EQ(after, before);
        if (c.fails) {
            EXPECT_EQ(side.sync->pending(kNotifUserScope), (Json{{"pref_adhan_offset_apply_all", false}}));
            EXPECT_EQ(side.record(kNotifUserScope).at("pending"), (Json{{"pref_adhan_offset_apply_all", false}}));
            EXPECT_TRUE(log.lines().contains(u"notification sync: eduNotifications: no preferences"_qs));
        } else {
            EXPECT_EQ(side.sync->pending(kNotifUserScope), Json::object());
        }
    }
}

TEST_F(NotificationSyncTest, QuitSendsWhatIsPendingWithinTheExitBudgetAndNothingWhenNothingIs)
{
    signedInAndSeeded(side);
    const int before = calls();
    // Starts the push delay, which cannot run out because the clock stands still. The call counted
    // below must therefore come from the exit tasks.
    wait(side.app.settings.writeString(u"prayerAlerts.volume"_qs, u"silent"_qs));
    // The quit comes before the push delay ran out; the fake clock does not move,
    // so the exit tasks' 4 s limit cannot have cut the flush short.
    wait(side.app.exitTasks.run());
    EXPECT_EQ(calls(), before + 1);
    EXPECT_EQ(account().notifications.at("pref_adhan_volume"), "silent");
    EXPECT_EQ(side.sync->pending(kNotifUserScope), Json::object());

    // With the patch already sent, a further flush has nothing to carry and makes no call.
    wait(side.sync->flush());
    test::drain();
    EXPECT_EQ(calls(), before + 1);
}

} // namespace
} // namespace zorva
