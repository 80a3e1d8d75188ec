/*
 * Drives a PrayerAlertHost over a fake clock, a fake host program and made-up prayer days, then
 * checks what reached the user: posted and withdrawn notifications, the open notice, the sound
 * engine and the audio focus. A fixture builds the collaborators, start() creates the scheduler,
 * window and host, and runUntil() carries the clock across the due time in small steps. Clock,
 * settings and front state have to be set before start(), because the scheduler checks as soon as
 * it is constructed. Two plain tests at the end cover the alert texts and the ranking without any
 * widgets.
 */
#include "features/prayer_alerts/prayer_alert_host.h"

#include "base_ui/zorva_dialog.h"
#include "features/prayer_alerts/prayer_alert_notice.h"
#include "features/prayer_alerts/prayer_alert_scheduler.h"
#include "features/prayer_alerts/prayer_alert_settings.h"
#include "features/prayer_alerts/prayer_alert_text.h"
#include "features/prayer_alerts/prayer_sound_library.h"
#include "features/prayer_alerts/prayer_sound_player.h"
#include "features/prayer_times/prayer_settings.h"
#include "l10n/app_localizations.h"
#include "platform/app_shell.h"
#include "platform/mac_notification_access.h"
#include "services/alert_audio_focus.h"

#include "support/fake_clock.h"
#include "support/fake_host.h"
#include "support/fake_prayer_storage.h"
#include "support/prayer_test_day.h"
#include "support/wait.h"

#include "mushafcore/testing/fake_media_backend.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using namespace std::chrono_literals;
using mushafcore::testing::FakeMedia;
using mushafcore::testing::FakeMediaBackend;
using mushafcore::testing::ManualPlaybackClock;
using test::wait;
using E = PrayerEvent;
using Kind = PrayerAlertKind;

// The sound player resolves assets beneath this root, and the scripted media and the expected
// playlists use it too, so the URLs on both sides agree.
const QString kHostAssetRoot = QStringLiteral("/packaged");

// In UTC, so that the milliseconds since the epoch inside the alert keys come out the same
// whatever zone the machine is set to.
QDateTime hostWedAt(int h, int m, int s = 0)
{
    return QDateTime(test::kPrayerWednesday, QTime(h, m, s), Qt::UTC);
}

// A recitation that steps aside for alerts and comes back after them.
struct HostRecitation : AlertFocusTarget {
    // Records the calls in order, so a test can tell a pause without a return from a full pause
    // and resume.
    QStringList steps;
    QCoro::Task<> yieldToAlert() override
    {
        steps << QStringLiteral("paused");
        co_return;
    }
    QCoro::Task<> resumeAfterAlert() override
    {
        steps << QStringLiteral("resumed");
        co_return;
    }
};

// The application around one alert host: the scheduler over made-up days, the
// host program on the channel, the real sound player over a scripted engine.
class PrayerAlertHostTest : public ::testing::Test {
protected:
    // The shell gets its scripted replies before it is initialised, and the settings are loaded
    // before they are changed. No scheduler exists yet, so none of these changes sets off a check.
    void SetUp() override
    {
        installAppLocalizations(QLocale(QStringLiteral("en")));
        host.reply(QStringLiteral("notify"), QVariant());
        host.reply(QStringLiteral("withdrawNotifications"), false);
        shell.initialize({});
        focus.registerTarget(&recitation);
        // The factory is shared state outside the fixture: it is kept here and put back in
        // TearDown, or later tests would get a factory whose lambda points at a destroyed fixture.
        savedFactory = prayerSoundPlayerFactory();
        prayerSoundPlayerFactory() = [this] {
            return std::unique_ptr<PrayerSoundPlayer>(std::make_unique<MediaPrayerSoundPlayer>(
                library, focus, clock,
                [this] {
                    // The engine is made when the player asks for it, not when the fixture is set
                    // up. That is why a null `backend` proves that no sound was ever prepared.
                    auto made = std::make_unique<FakeMediaBackend>(playback);
                    for (const char* asset : {"/sounds/adhan/makkah.mp3", "/sounds/alarm/chime.mp3"})
                        made->script(QUrl::fromLocalFile(kHostAssetRoot + QLatin1String(asset)), FakeMedia{60s});
                    // Borrowed: ownership goes to the player on the next line, so the pointer may
                    // not be used once the alert host and its player are gone.
                    backend = made.get();
                    return std::unique_ptr<mushafcore::MediaBackend>(std::move(made));
                },
                kHostAssetRoot));
        };
        wait(prayers.load());
        wait(alerts.load());
        // Without the master switch, and likewise without a place, the scheduler's check() looks
        // at no days and nothing falls due.
        wait(alerts.setMaster(true));
        // The day function in start() ignores the place, but check() still requires one to be set.
        wait(prayers.setPlace(PrayerPlace{QStringLiteral("Makkah"), QStringLiteral("SA"), 21.4225, 39.8262}));
    }
    void TearDown() override
    {
        // The host is a child of the window and is also held by a unique_ptr. It has to go first:
        // a window destroyed before it would delete it as a child, and the unique_ptr would then
        // delete it again.
        alertHost.reset();
        window.reset();
        test::settle();
        // The focus outlives the recitation, which is declared after it, so the target is taken
        // out before the members are destroyed.
        focus.unregisterTarget(&recitation);
        prayerSoundPlayerFactory() = savedFactory;
        installAppLocalizations(QLocale(QStringLiteral("ar")));
    }

    // Kept out of SetUp so that a test can first choose the time, the volume or the front state.
    // Before a second call in the same test, alertHost must be reset, because it holds a reference
    // to the scheduler that is replaced here.
    void start()
    {
        // Each date gets a made-up day, so yesterday and tomorrow, which the scheduler also asks
        // for, are filled as well.
        scheduler = std::make_unique<PrayerAlertScheduler>(
            alerts, prayers, clock,
            [](const PrayerPlace&, const QDate& date) { return std::optional(test::prayerDayOn(date)); });
        window = std::make_unique<QWidget>();
        window->resize(900, 700);
        alertHost = std::make_unique<PrayerAlertHost>(
            PrayerAlertHost::Services{*scheduler, alerts, shell, notifications,
                                      [this](bool hold) { holds << hold; }},
            window.get());
        alertHost->setChild(new QLabel(QStringLiteral("home")));
        // The window has no layout, so the host would not take its size by itself.
        alertHost->resize(window->size());
        window->show();
        test::settle();
    }
    // Plays the part of the host program reporting whether the window is in front, which decides
    // whether a due alert is also posted as a notification.
    void setFront(bool front)
    {
        test::wait(host.callApp(QStringLiteral("state"), QVariantMap{{QStringLiteral("front"), front}}));
    }
    // Moves in steps of at most a second and settles after each one, so timers and coroutines run
    // close to their due time instead of after one big jump. The last step is cut to what remains:
    // from 11:59:55 to 12:00:02 takes seven steps and ends exactly on the target. A target already
    // reached does nothing.
    void runUntil(const QDateTime& target)
    {
        while (clock.now() < target)
            clock.advanceAndSettle(std::chrono::milliseconds(std::min<qint64>(1000, clock.now().msecsTo(target))));
    }
    // Looks the dialogs up afresh on each call, so ask again after settling: a notice seen earlier
    // may have been closed and replaced.
    QList<PrayerAlertNotice*> notices() const
    {
        QList<PrayerAlertNotice*> found;
        for (ZorvaDialog* dialog : ZorvaDialog::openOver(window.get()))
            if (auto* notice = qobject_cast<PrayerAlertNotice*>(dialog->content()))
                found << notice;
        return found;
    }
    // Gives one entry per call, with the ids of that call joined by commas. The size therefore
    // counts calls, and an entry "a,b" shows that two alerts were withdrawn together.
    QStringList withdrawn() const
    {
        QStringList ids;
        for (const auto& call : host.calls(QStringLiteral("withdrawNotifications")))
            ids << call.argument.toMap().value(QStringLiteral("ids")).toStringList().join(QLatin1Char(','));
        return ids;
    }
    // Spells out the id by hand, for example alert|postAdhan|maghrib|(milliseconds of 18:10)|10.
    // The last part is the number of minutes, and 0 for the adhan and the iqamah.
    static QString key(const char* kind, const char* event, const QDateTime& at, int n = 0)
    {
        return QStringLiteral("alert|%1|%2|%3|%4")
            .arg(QLatin1String(kind), QLatin1String(event))
            .arg(at.toMSecsSinceEpoch())
            .arg(n);
    }

    // Five seconds before the made-up dhuhr at 12:00, so a test reaches its first alert after a
    // few steps.
    test::FakeClock clock{hostWedAt(11, 59, 55)};
    // No test moves this clock, so a sound that has started does not run to its end by itself; the
    // tests end it through Stop, Close or a newer alert.
    ManualPlaybackClock playback;
    test::FakeHost host;
    AppShell shell{host.appEnd()};
    MacNotificationAccess notifications{shell};
    test::FakePrayerStorage storage;
    PrayerSettings prayers{storage};
    PrayerAlertSettings alerts{storage};
    PrayerSoundLibrary library{storage};
    AlertAudioFocus focus{clock};
    HostRecitation recitation;
    // Stays null until the player makes its engine.
    FakeMediaBackend* backend = nullptr;
    PrayerSoundPlayerFactory savedFactory;
    // Each wish the host expressed about staying active in the background, oldest first.
    QList<bool> holds;
    // The order of these three matters: members are destroyed in reverse, so the alert host goes
    // before its parent window and before the scheduler it refers to.
    std::unique_ptr<PrayerAlertScheduler> scheduler;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<PrayerAlertHost> alertHost;
};

// Follows one adhan from planning to the end: held active, posted, withdrawn, shown, sounded,
// stopped, closed and not repeated.
TEST_F(PrayerAlertHostTest, AnAdhanAFewSecondsAheadIsPostedShownAndSoundedOnce)
{
    // With the window out of sight the alert is posted as well as shown; in front it would only be
    // shown.
    setFront(false);
    start();
    EXPECT_EQ(holds, QList<bool>{true}) << "alerts are upcoming, so the process stays active";
    EXPECT_TRUE(notices().isEmpty());
    EXPECT_EQ(host.count(QStringLiteral("notify")), 0);

    runUntil(hostWedAt(12, 0, 2));
    ASSERT_EQ(host.count(QStringLiteral("notify")), 1);
    EXPECT_EQ(host.calls(QStringLiteral("notify")).first().argument,
              QVariant(QVariantMap{{QStringLiteral("title"), QStringLiteral("It's time for Dhuhr Prayer")},
                                   {QStringLiteral("body"), QStringLiteral("Hayya ʿala aṣ-ṣalāh, hayya ʿala al-falāḥ")}}));
    // The id planned for 12:00 is withdrawn, so the user does not get the same adhan a second time
    // from the system.
    EXPECT_EQ(withdrawn(), QStringList{key("adhan", "dhuhr", hostWedAt(12, 0))});

    ASSERT_EQ(notices().size(), 1);
    PrayerAlertNotice* notice = notices().first();
    EXPECT_EQ(notice->titleText(), QStringLiteral("It's time for Dhuhr Prayer"));
    EXPECT_EQ(notice->clockText(), QStringLiteral("12:00 PM"));
    ASSERT_NE(notice->stopButton(), nullptr);
    EXPECT_EQ(notice->stopButton()->text(), QStringLiteral("Stop the adhan"));

    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(backend->playlist(), QList<QUrl>{QUrl::fromLocalFile(kHostAssetRoot + "/sounds/adhan/makkah.mp3")});
    EXPECT_TRUE(alertHost->player()->playing().value());
    EXPECT_EQ(focus.leaseCount(), 1);
    EXPECT_EQ(recitation.steps, QStringList{QStringLiteral("paused")});

    // Stop silences it; the recitation comes back after the focus's pause.
    notice->stopButton()->click();
    // Stop turns `playing` false, which makes the notice rebuild itself. The button clicked above
    // is then replaced, so the lines below fetch it again.
    test::settle();
    EXPECT_FALSE(alertHost->player()->playing().value());
    EXPECT_EQ(focus.leaseCount(), 0);
    // Stop ends the sound but leaves the notice open; closing is a separate step.
    ASSERT_EQ(notices().size(), 1);
    EXPECT_EQ(notices().first()->stopButton(), nullptr) << "nothing plays: only Close is left";
    // The focus waits kResumeDelay after the last lease ends, and the extra 100 ms takes the clock
    // past that edge.
    clock.advanceAndSettle(AlertAudioFocus::kResumeDelay + 100ms);
    EXPECT_EQ(recitation.steps, (QStringList{QStringLiteral("paused"), QStringLiteral("resumed")}));

    notices().first()->closeButton()->click();
    test::settle();
    EXPECT_TRUE(notices().isEmpty());
    EXPECT_FALSE(alertHost->isShowing());

    // The rest of the minute passes: nothing fires twice.
    runUntil(hostWedAt(12, 1, 30));
    EXPECT_EQ(host.count(QStringLiteral("notify")), 1);
    EXPECT_TRUE(notices().isEmpty());

    // Destroys the host while the window and scheduler live on, so the final `false` can only come
    // from the host itself.
    alertHost.reset();
    EXPECT_EQ(holds.last(), false) << "the host withdraws its wish when it goes";
}

// The notice is a live region: screen readers read it out once as it appears,
// in the words it shows, in either language; Stop does not read it again.
TEST_F(PrayerAlertHostTest, TheNoticeIsReadOutInItsOwnWords)
{
    const struct {
        const char* language;
        const char* title;
        const char* body;
    } cases[] = {{"en", "It's time for Dhuhr Prayer", "Hayya ʿala aṣ-ṣalāh, hayya ʿala al-falāḥ"},
                 {"ar", "حان الآن وقت صلاة الظهر", "حيّ على الصلاة، حيّ على الفلاح"}};
    // In front, so no notification is posted and the notice alone carries the words.
    setFront(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        installAppLocalizations(QLocale(QString::fromLatin1(c.language)));
        // Turns the clock back for the second language. The dhuhr alert can fire again because
        // start() makes a new scheduler, which has no memory of the first pass.
        clock.setNow(hostWedAt(11, 59, 55));
        start();
        runUntil(hostWedAt(12, 0, 1));
        ASSERT_EQ(notices().size(), 1);
        PrayerAlertNotice* notice = notices().first();
        // Joined in the order in which the notice's rebuild() gathers its words: title, body,
        // clock. There are no further alerts here to follow them.
        const QString words = QString::fromUtf8(c.title) + u' ' + QString::fromUtf8(c.body) + u' ' + notice->clockText();
        EXPECT_EQ(notice->accessibleName(), words);
        EXPECT_EQ(notice->liveRegion().said(), words);
        EXPECT_EQ(notice->liveRegion().readings(), 1);
        ASSERT_NE(notice->stopButton(), nullptr);
        QTest::mouseClick(notice->stopButton(), Qt::LeftButton);
        test::settle();
        // Stop rebuilds the notice, which hands the same words to the live region again, and the
        // count has to stay at one.
        EXPECT_EQ(notices().first()->liveRegion().readings(), 1) << "the same words are not read again";
        notices().first()->closeButton()->click();
        test::settle();
        // Same order as in TearDown, and needed before the next start() replaces the scheduler.
        alertHost.reset();
        window.reset();
        test::settle();
    }
}

// Dhuhr at 12:00 opens the first notice, and the iqamah at 12:20 has to take its place rather than
// open a second one on top.
TEST_F(PrayerAlertHostTest, ANewerAlertReplacesTheOpenNoticeAndStopsItsSound)
{
    setFront(true);
    start();
    runUntil(hostWedAt(12, 0, 1));
    ASSERT_EQ(notices().size(), 1);
    EXPECT_EQ(host.count(QStringLiteral("notify")), 0) << "the window is in front";
    EXPECT_EQ(withdrawn().size(), 1) << "planned ones are withdrawn all the same";

    // The iqamah (20 minutes after dhuhr by default) falls due with the notice still open.
    runUntil(hostWedAt(12, 20, 1));
    ASSERT_EQ(notices().size(), 1);
    EXPECT_EQ(notices().first()->titleText(), QStringLiteral("Iqamah reminder — Dhuhr Prayer"));
    // The adhan found no notice open and left the counter at 0; the iqamah met an open one and
    // raised it to 1, which is the signal for the old notice to close.
    EXPECT_EQ(alertHost->arrivals().value(), 1);
    EXPECT_EQ(withdrawn().last(), key("iqamah", "dhuhr", hostWedAt(12, 20)));
    // The iqamah plays the short chime unless its tone is switched on.
    EXPECT_EQ(backend->playlist(), QList<QUrl>{QUrl::fromLocalFile(kHostAssetRoot + "/sounds/alarm/chime.mp3")});
    EXPECT_EQ(focus.leaseCount(), 1) << "one lease, handed from the adhan to the chime";
    // Here Close is pressed while the chime still plays, so closing has to silence the sound and
    // give back the lease without Stop.
    notices().first()->closeButton()->click();
    test::settle();
    EXPECT_FALSE(alertHost->player()->playing().value());
    EXPECT_EQ(focus.leaseCount(), 0);
}

// Silence removes the sound and everything tied to it, the pause of the recitation included, but
// not the notice or the notification.
TEST_F(PrayerAlertHostTest, AtSilentNothingSoundsAndTheNoticeOffersOnlyClose)
{
    setFront(false);
    // Set before start(), so the volume is already in force when the first alert falls due.
    wait(alerts.setVolume(AdhanVolume::silent));
    start();
    runUntil(hostWedAt(12, 0, 1));
    ASSERT_EQ(notices().size(), 1);
    EXPECT_EQ(notices().first()->stopButton(), nullptr);
    EXPECT_EQ(notices().first()->closeButton()->text(), QStringLiteral("Close"));
    EXPECT_EQ(backend, nullptr) << "no player engine was even made";
    EXPECT_EQ(recitation.steps, QStringList{});
    EXPECT_EQ(host.count(QStringLiteral("notify")), 1);
}

// Two alerts share 18:10: the iqamah, ten minutes after maghrib at 18:00, and the reminder set
// here to the same ten minutes. One notice and one notification have to cover both.
TEST_F(PrayerAlertHostTest, AlertsDueTogetherLeadWithTheHigherRankAndPostOnlyIt)
{
    // Maghrib with a reminder 10 minutes after its adhan: it falls with the iqamah (10 minutes by default).
    PrayerAlertConfig maghrib = alerts.config(E::maghrib);
    maghrib.post = 10;
    wait(alerts.setConfig(E::maghrib, maghrib));
    // Starts two seconds before both. The 18:00 adhan is by then almost ten minutes old and has to
    // stay away; the withdrawn ids below name only the two alerts of 18:10.
    clock.setNow(hostWedAt(18, 9, 58));
    setFront(false);
    start();
    runUntil(hostWedAt(18, 10, 1));
    ASSERT_EQ(notices().size(), 1);
    EXPECT_EQ(notices().first()->titleText(), QStringLiteral("Iqamah reminder — Maghrib Prayer"));
    EXPECT_EQ(notices().first()->otherTexts(),
              (QStringList{QStringLiteral("Have you prayed Maghrib Prayer?"), QStringLiteral("10 minutes since the adhan")}));
    // A single call withdraws both ids, in ranked order, although only the leading alert is
    // posted.
    EXPECT_EQ(withdrawn(), QStringList{key("iqamah", "maghrib", hostWedAt(18, 10)) + ','
                                       + key("postAdhan", "maghrib", hostWedAt(18, 10), 10)});
    ASSERT_EQ(host.count(QStringLiteral("notify")), 1);
    EXPECT_EQ(host.calls(QStringLiteral("notify")).first().argument.toMap().value(QStringLiteral("title")),
              QVariant(QStringLiteral("Iqamah reminder — Maghrib Prayer")));
}

// Builds an alert for the text and rank tests, where the sound plays no part. `n` is the number of
// minutes and stays 0 for kinds that have none.
PrayerAlert rankedAlertOf(Kind kind, E event, const QDateTime& time, int n = 0)
{
    return PrayerAlert{kind, event, time, BundledAlertSound{}, n, std::nullopt};
}

TEST(PrayerAlertText, TitlesAndBodiesInBothLanguages)
{
    // On a Friday dhuhr is named as the Jumu'ah prayer, so the date of the alert matters to the
    // text and not just its event.
    const QDateTime friday(test::kPrayerFriday, QTime(12, 0), Qt::UTC);
    const QDateTime wednesday = hostWedAt(12, 0);
    struct Case {
        PrayerAlert alert;
        const char* enTitle;
        const char* enBody;
        const char* arTitle;
        const char* arBody;
    };
    // The minute counts walk through the Arabic plural forms. 3 to 10 take the plural, and so does
    // 103, whose last two digits decide; 11 and 15 take the singular. 1 and 2 are written without
    // a digit. The dual also changes with its place in the sentence, as the two cases with 2
    // minutes show.
    const Case cases[] = {
        {rankedAlertOf(Kind::adhan, E::dhuhr, friday), "It's time for Jumu'ah Prayer", "Hayya ʿala aṣ-ṣalāh, hayya ʿala al-falāḥ",
         "حان الآن وقت صلاة الجمعة", "حيّ على الصلاة، حيّ على الفلاح"},
        {rankedAlertOf(Kind::preAdhan, E::asr, wednesday, 10), "Asr Prayer is near", "In 10 minutes", "اقترب وقت صلاة العصر",
         "بعد ١٠ دقائق"},
        {rankedAlertOf(Kind::preAdhan, E::asr, wednesday, 11), "Asr Prayer is near", "In 11 minutes", "اقترب وقت صلاة العصر",
         "بعد ١١ دقيقة"},
        {rankedAlertOf(Kind::preAdhan, E::asr, wednesday, 2), "Asr Prayer is near", "In 2 minutes", "اقترب وقت صلاة العصر",
         "بعد دقيقتين"},
        {rankedAlertOf(Kind::preAdhan, E::asr, wednesday, 1), "Asr Prayer is near", "In 1 minute", "اقترب وقت صلاة العصر",
         "بعد دقيقة"},
        {rankedAlertOf(Kind::postAdhan, E::isha, wednesday, 103), "Have you prayed Isha Prayer?", "103 minutes since the adhan",
         "هل صليت صلاة العشاء؟", "مضت ١٠٣ دقائق على الأذان"},
        {rankedAlertOf(Kind::windowEnd, E::fajr, wednesday, 15), "Fajr Prayer time is ending",
         "15 minutes left until the time ends", "اقترب خروج وقت صلاة الفجر", "باقي ١٥ دقيقة على خروج الوقت"},
        {rankedAlertOf(Kind::asrIkhtiyar, E::asr, wednesday, 2), "Asr preferred time is ending",
         "2 minutes left until the time of necessity", "اقترب انتهاء وقت الاختيار للعصر",
         "باقي دقيقتان على دخول وقت الضرورة"},
        {rankedAlertOf(Kind::iqamah, E::dhuhr, friday), "Iqamah reminder — Jumu'ah Prayer", "Get ready for the iqamah",
         "تذكير الإقامة — صلاة الجمعة", "استعد لإقامة الصلاة"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enBody);
        // The language has to be installed before AppLocalizations::of() is asked for its texts;
        // the language tag passed along has to name the same one.
        installAppLocalizations(QLocale(QStringLiteral("en")));
        EXPECT_EQ(prayerAlertText(AppLocalizations::of(), c.alert, QStringLiteral("en")),
                  (PrayerAlertText{QString::fromUtf8(c.enTitle), QString::fromUtf8(c.enBody)}));
        installAppLocalizations(QLocale(QStringLiteral("ar")));
        EXPECT_EQ(prayerAlertText(AppLocalizations::of(), c.alert, QStringLiteral("ar")),
                  (PrayerAlertText{QString::fromUtf8(c.arTitle), QString::fromUtf8(c.arBody)}));
    }
    installAppLocalizations(QLocale(QStringLiteral("en")));
    // A marker names its event and tells when it began, here 23:30. Only the beginning of the body
    // is compared, so the words after the time are left open.
    const PrayerAlertText marker =
        prayerAlertText(AppLocalizations::of(), rankedAlertOf(Kind::marker, E::midnight, hostWedAt(23, 30)), QStringLiteral("en"));
    EXPECT_EQ(marker.title, QStringLiteral("Midnight"));
    EXPECT_TRUE(marker.body.startsWith(QStringLiteral("It began at 11:30"))) << marker.body.toStdString();
    // This test has no fixture to put the language back, so it ends on Arabic as the fixture's
    // TearDown does.
    installAppLocalizations(QLocale(QStringLiteral("ar")));
}

// All alerts share 18:10, so time cannot decide and the kind alone sets the order.
TEST(PrayerAlertText, RanksKeepTheOrderOfEqualKinds)
{
    // The adhan comes last and the postAdhan first, so an unsorted list cannot pass. Of the two
    // preAdhan alerts isha stands before fajr and has to stay there, which holds only if the sort
    // is stable.
    std::vector<PrayerAlert> alerts = {
        rankedAlertOf(Kind::postAdhan, E::maghrib, hostWedAt(18, 10), 10), rankedAlertOf(Kind::windowEnd, E::asr, hostWedAt(18, 10), 15),
        rankedAlertOf(Kind::marker, E::sunrise, hostWedAt(18, 10)),        rankedAlertOf(Kind::iqamah, E::maghrib, hostWedAt(18, 10)),
        rankedAlertOf(Kind::preAdhan, E::isha, hostWedAt(18, 10), 30),     rankedAlertOf(Kind::asrIkhtiyar, E::asr, hostWedAt(18, 10), 15),
        rankedAlertOf(Kind::preAdhan, E::fajr, hostWedAt(18, 10), 20),     rankedAlertOf(Kind::adhan, E::maghrib, hostWedAt(18, 10)),
    };
    sortByRank(alerts);
    QStringList order;
    for (const PrayerAlert& alert : alerts)
        order << toName(alert.kind) + ':' + toName(alert.event);
    EXPECT_EQ(order, (QStringList{"adhan:maghrib", "iqamah:maghrib", "preAdhan:isha", "preAdhan:fajr", "marker:sunrise",
                                  "asrIkhtiyar:asr", "windowEnd:asr", "postAdhan:maghrib"}));
}

} // namespace
} // namespace zorva
