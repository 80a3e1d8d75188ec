/*
 * Runs the prayer alert panel, the per-prayer window, the sound picker and the alert notice as
 * real widgets and checks their texts, their controls and what they store, in English and Arabic.
 * The fixture puts both settings objects and the sound library on one fake storage, replaces the
 * sound player with one that logs to played, and lets nextFile answer for the file dialog. A test
 * opens a dialog over window, lets events settle or waits for a condition, and reads the topmost
 * content through top(). PublishedSounds adds a feed server and makes its store the application's
 * while it lives.
 */
#include "base_ui/zorva_dialog.h"
#include "content/feeds/dashboard_sounds.h"
#include "content/feeds/feed_client.h"
#include "features/prayer_alerts/prayer_alert_notice.h"
#include "features/prayer_alerts/prayer_alert_settings.h"
#include "features/prayer_alerts/prayer_alert_sounds.h"
#include "features/prayer_alerts/prayer_alert_window.h"
#include "features/prayer_alerts/prayer_alerts_panel.h"
#include "features/prayer_alerts/prayer_sound_library.h"
#include "features/prayer_alerts/prayer_sound_picker.h"
#include "features/prayer_alerts/prayer_sound_player.h"
#include "features/prayer_times/prayer_settings.h"
#include "l10n/app_localizations.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_text.h"

#include "support/test_paths.h"
#include "support/fake_clock.h"
#include "support/fake_prayer_storage.h"
#include "support/fake_sound_player.h"
#include "support/feed_server.h"
#include "support/pipe_answerer.h"
#include "support/prayer_test_day.h"
#include "support/screen_test.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace zorva {
namespace {

using test::wait;
using E = PrayerEvent;

// The first frame header of an MPEG-1 layer III stream (128 kbit/s, 44.1 kHz) and a silent frame body.
QByteArray screenSilentMp3()
{
    // A frame of this kind without padding is 144 * 128000 / 44100 bytes long, which rounds down
    // to 417, header included. The size has to agree with the header, because a decoder looks for
    // the next header that many bytes further on; the four repeated frames then follow one another
    // without a gap.
    QByteArray frame(417, '\0');
    frame[0] = char(0xFF);
    frame[1] = char(0xFB);
    frame[2] = char(0x90);
    frame[3] = char(0x64);
    return frame.repeated(4);
}

// The content server's published sounds for one test, installed as the
// application's: a feed server, a client and the store over it. A picker asks
// for the list as it opens and its refresh runs on this client and store, so
// they go only after the pickers over `window` are closed and that refresh has
// come back.
struct PublishedSounds {
    // The store is built over the client and the client over the server, so the members below must
    // stay declared in the order server, client, store. The base address comes from the running
    // server, and folder is where downloaded sounds end up.
    PublishedSounds(QWidget* window, const QString& folder) : window(window), client{server.root(), folder, test::directClient}
    {
        // Installed before a test opens a picker, since the picker asks the installed store for
        // its list as it opens.
        DashboardSounds::installInstance(&store);
    }
    ~PublishedSounds()
    {
        // A destructor's body runs before the members are destroyed, so the pickers go while
        // server, client and store are all still alive. As a local of the test, this object also
        // goes before the fixture's TearDown.
        for (ZorvaDialog* dialog : ZorvaDialog::openOver(window))
            dialog->dismiss();
        // Joins the refresh under way, if there is one.
        test::wait(store.refresh());
        test::drain();
        // Uninstalled before the store is destroyed, so that the application's instance does not
        // point at a dead object.
        DashboardSounds::installInstance(nullptr);
    }

    QWidget* window;
    test::FeedServer server;
    HttpFeedClient client;
    DashboardSounds store{client};
};

class PrayerAlertScreensTest : public test::ScreenTest {
protected:
    void SetUp() override
    {
        test::ScreenTest::SetUp();
        // The factory is reached by reference and shared by the whole process, so the previous one
        // is kept for TearDown. Left in place, the lambda below would later run with a pointer to
        // a destroyed fixture.
        saved = prayerSoundPlayerFactory();
        // The player receives the address of failing, so a test can name the paths that must fail
        // after the screens are already open.
        prayerSoundPlayerFactory() = [this] { return std::unique_ptr<PrayerSoundPlayer>(new test::FakeSoundPlayer(played, &failing)); };
        wait(prayers.load());
        wait(alerts.load());
        // Imported sounds go to this subfolder of the temporary directory, where a test can list
        // what an import left behind.
        wait(library.load(dir.path(QStringLiteral("sounds"))));
        window = showWindow(QSize(1000, 860));
    }
    void TearDown() override
    {
        // Dialog contents hold references to alerts, library and other members of the fixture.
        // They are dismissed first and given time to go, then the window is destroyed, and only
        // then does the real player factory come back, so no screen outlives what it uses.
        for (ZorvaDialog* dialog : ZorvaDialog::openOver(window.get()))
            dialog->dismiss();
        test::settle();
        window.reset();
        test::settle();
        prayerSoundPlayerFactory() = saved;
        test::ScreenTest::TearDown();
    }
    // Despite its name it returns the Arabic text when the run is right to left, so one
    // expectation serves both languages.
    QString en(const char* english, const char* arabic) const { return QString::fromUtf8(rtl() ? arabic : english); }
    QString language() const { return rtl() ? QStringLiteral("ar") : QStringLiteral("en"); }
    // Gives nullptr both when no dialog is open and when the topmost one holds another kind of
    // content. Tests rely on this in both ways: a nullptr tells that the picker has closed, and
    // the old pointer tells that it is still in front.
    template <typename T>
    T* top() const
    {
        const QList<ZorvaDialog*> open = ZorvaDialog::openOver(window.get());
        return open.isEmpty() ? nullptr : qobject_cast<T*>(open.last()->content());
    }
    // The language goes into the file name, so the two runs do not overwrite each other's picture:
    // prayer_alert_window becomes prayer_alert_window_en.png and prayer_alert_window_ar.png.
    void shoot(QWidget* widget, const QString& name)
    {
        test::settle();
        ASSERT_TRUE(widget->grab().toImage().save(::test::screenshotPath(QStringLiteral("%1_%2.png").arg(name, language()))));
    }
    // Scrolls the picker's list to a row, for its picture.
    void scrollTo(PrayerSoundPickerWindow* picker, const QString& id)
    {
        // Pending layout work has to finish before the row has the position to scroll to. Without
        // a scroll area or without that row, nothing happens.
        test::settle();
        if (auto* scroll = picker->findChild<QScrollArea*>(); scroll && picker->row(id))
            scroll->ensureWidgetVisible(picker->row(id));
    }
    // The parameters are captured by value, so the function that builds the content does not
    // depend on this call's arguments staying alive; pick, library and alerts are reached through
    // the fixture.
    ZorvaDialog* openPicker(E event, const QString& current, PrayerSoundGroupBuilder groups)
    {
        return ZorvaDialog::open(window.get(), [=, this](ZorvaDialog&) -> QWidget* {
            return new PrayerSoundPickerWindow(event, groups, current, QStringLiteral("haya"), pick, library, alerts);
        });
    }
    ZorvaDialog* openWindow(E event, std::optional<QDateTime> adhan)
    {
        ZorvaDialogOptions options;
        options.maxWidth = 640;
        return ZorvaDialog::open(window.get(), [=, this](ZorvaDialog&) -> QWidget* {
            return new PrayerAlertWindow(event, adhan, alerts, pick);
        }, options);
    }

    PrayerSoundPlayerFactory saved;
    QStringList played;
    QStringList failing;
    test::TempDir dir;
    // The storage comes before the two settings objects and the library because their initialisers
    // bind to it, and members are built in the order of their declaration.
    test::FakePrayerStorage storage;
    PrayerSettings prayers{storage};
    PrayerAlertSettings alerts{storage};
    PrayerSoundLibrary library{storage};
    // The answer of the pretended file dialog. It has no value until a test sets one.
    std::optional<QString> nextFile;
    // Reads nextFile at the moment it runs, so a test can choose the file after the picker has
    // been opened, and a different one for each import.
    PrayerSoundFilePicker pick = [this](QString) -> QCoro::Task<std::optional<QString>> { co_return nextFile; };
    std::unique_ptr<QWidget> window;
};

TEST_P(PrayerAlertScreensTest, ThePanelCountsEventsCountsDownAndRestores)
{
    // 20:00 lies between isha at 19:30 and the midnight marker at 23:30, so midnight is the next
    // event of the panel.
    test::FakeClock clock(QDateTime(test::kPrayerWednesday, QTime(20, 0), Qt::UTC));
    wait(prayers.setPlace(PrayerPlace{QStringLiteral("Makkah"), QStringLiteral("SA"), 21.4225, 39.8262}));
    // The day function uses only the date of the moment it is given, so each call within one day
    // yields the same times.
    PrayerAlertsScreen screen(PrayerAlertsPanel::Services{
        alerts, prayers, clock, [](const PrayerPlace&, const QDateTime& now) { return std::optional(test::prayerDayOn(now.date())); },
        pick, {}, {}, [](QWidget*, std::optional<QDateTime>, E) {}});
    // The screen is a local with a Qt parent. It is destroyed at the end of the test and leaves
    // its parent then, before TearDown deletes the window; otherwise the window would delete it as
    // a child.
    screen.setParent(window.get());
    screen.setGeometry(window->rect());
    screen.show();
    PrayerAlertsPanel* panel = screen.panel();
    test::settle();

    EXPECT_FALSE(panel->hasCityNote());
    EXPECT_EQ(panel->masterSubtitle(), en("Off. What you choose below works once you turn them on.",
                                          "متوقفة. ما تختاره أدناه يعمل حين تفعّلها."));
    // Between isha and the middle of the night, midnight counts down.
    EXPECT_EQ(panel->nextEvent(), E::midnight);
    // From 20:00 to 23:30 is 3 hours 30 minutes. Isha has passed and is not the next event, so its
    // row shows no countdown at all.
    EXPECT_EQ(panel->rowCountdown(E::midnight), en("03:30:00", "٠٣:٣٠:٠٠"));
    EXPECT_EQ(panel->rowCountdown(E::isha), QString());
    EXPECT_EQ(panel->rowName(E::dhuhr), en("Dhuhr Prayer", "صلاة الظهر"));
    EXPECT_EQ(panel->rowTone(E::lastThird), en("The last third has begun", "دخل وقت ثلث الليل"));
    // Moving the clock by one second is enough to change the text, which shows that the countdown
    // follows the given clock and not the machine's.
    clock.advanceAndSettle(std::chrono::seconds(1));
    EXPECT_EQ(panel->rowCountdown(E::midnight), en("03:29:59", "٠٣:٢٩:٥٩"));

    // The bell works with the master off; the card's count follows.
    panel->rowBell(E::sunrise)->click();
    test::settle();
    EXPECT_TRUE(alerts.isOn(E::sunrise));
    panel->masterSwitch()->click();
    test::settle();
    EXPECT_TRUE(alerts.master());
    // The click switched sunrise on, so the other five of the six were on by default.
    EXPECT_EQ(panel->masterSubtitle(), en("6 of 8 are on", "٦ من ٨ مفعّلة"));
    // An adhan shift moves the row's time.
    PrayerAlertConfig dhuhr = alerts.config(E::dhuhr);
    dhuhr.offset = 5;
    // With apply-to-all on, the shift would reach the other prayers too. Here only dhuhr moves,
    // from 12:00 to 12:05.
    wait(alerts.setOffsetApplyAll(false));
    wait(alerts.setConfig(E::dhuhr, dhuhr));
    EXPECT_EQ(panel->rowTime(E::dhuhr), en("12:05 PM", "١٢:٠٥ م"));
    shoot(&screen, QStringLiteral("prayer_alerts_panel"));

    // This desktop has a tray and desktop notifications: no line of the screen may send the
    // user looking for a Mac's menu bar or its notifications.
    QStringList shown;
    // Collects the text of each ZorvaText on the screen into one string, so a single search covers
    // them all.
    for (const ZorvaText* text : screen.findChildren<ZorvaText*>())
        shown << text->text();
    const QString all = shown.join(QLatin1Char('\n'));
    for (const char* foreign : {"macOS", "Mac", "menu bar", "ماك", "شريط القوائم"})
        EXPECT_FALSE(all.contains(QString::fromUtf8(foreign))) << foreign;
    // This positive check also proves that texts were collected; over an empty string the searches
    // above would pass without meaning anything.
    EXPECT_TRUE(all.contains(en("in the background in the tray", "في الخلفية في علبة النظام"))) << all.toStdString();

    // Previewing "Moderate" plays dhuhr's adhan at 0.45; pressing again stops it.
    panel->previewButton(1)->click();
    test::settle();
    // The list holds exactly one entry, so one press started one playback, at the volume of the
    // previewed level and not the stored one.
    EXPECT_EQ(played, QStringList{QStringLiteral("assets/sounds/adhan/makkah.mp3 at 0.45")});
    EXPECT_EQ(panel->previewButton(1)->toolTip(), en("Stop", "إيقاف"));
    // Only the pressed level turns into a stop button; its neighbour still offers to listen.
    EXPECT_EQ(panel->previewButton(0)->toolTip(), en("Listen", "استماع"));
    panel->previewButton(1)->click();
    test::settle();
    EXPECT_EQ(panel->previewButton(1)->toolTip(), en("Listen", "استماع"));

    // Restore: cancelling keeps everything; confirming puts the defaults back.
    panel->restoreButton()->click();
    test::settle();
    // Stops the test here if no confirmation opened, because last() must not be called on an empty
    // list.
    ASSERT_FALSE(ZorvaDialog::openOver(window.get()).isEmpty());
    // done(false) stands for the cancel button and done(true) for the confirm button, so the
    // question is answered without looking for its buttons.
    ZorvaDialog::openOver(window.get()).last()->done(false);
    test::settle();
    EXPECT_TRUE(alerts.master());
    panel->restoreButton()->click();
    test::settle();
    ZorvaDialog::openOver(window.get()).last()->done(true);
    test::settle();
    EXPECT_FALSE(alerts.master());
    // Restoring also forgets that the user ever decided about the master, beyond switching it off.
    // The dhuhr offset of 5 set above goes back to 0 with the rest.
    EXPECT_FALSE(alerts.masterChosen());
    EXPECT_EQ(alerts.config(E::dhuhr).offset, 0);

    // Without a place every row shows no time and the city note is offered.
    wait(storage.remove(QStringLiteral("prayer.place")));
    // A second settings object, loaded after the place was removed from the storage, so it starts
    // without one, while prayers was given a place at the top of this test.
    PrayerSettings placeless(storage);
    wait(placeless.load());
    // The screen and this panel share the same alert settings but not the same place, so what
    // differs between them comes from the missing place alone.
    PrayerAlertsPanel empty(PrayerAlertsPanel::Services{alerts, placeless, clock,
                                                       [](const PrayerPlace&, const QDateTime&) { return std::optional<PrayerData>(); }});
    EXPECT_TRUE(empty.hasCityNote());
    EXPECT_EQ(empty.rowTime(E::fajr), QStringLiteral("--:--"));
    EXPECT_EQ(empty.masterSubtitle(), en("Off. What you choose below works once you turn them on.",
                                         "متوقفة. ما تختاره أدناه يعمل حين تفعّلها."));
    wait(alerts.setMaster(true));
    // Takes the events from the panel's own list of rows, so the count of 8 covers exactly the
    // rows that can be shown. Counting needs no prayer times, and so it works without a place.
    for (const E event : PrayerAlertsPanel::rowEvents())
        wait(alerts.setEvent(event, true));
    EXPECT_EQ(empty.masterSubtitle(), en("8 of 8 are on", "٨ من ٨ مفعّلة"));
}

// The list's bell and the prayer's own window tell the same story: with the adhan
// switched off in the window, the bell says its reminders are on without it.
TEST_P(PrayerAlertScreensTest, TheBellSaysWhenThePrayersAdhanIsOff)
{
    test::FakeClock clock(QDateTime(test::kPrayerWednesday, QTime(20, 0), Qt::UTC));
    PrayerAlertsPanel panel(PrayerAlertsPanel::Services{alerts, prayers, clock,
                                                       [](const PrayerPlace&, const QDateTime&) { return std::optional<PrayerData>(); }});
    // The expected texts build on the defaults, so the test first makes sure that fajr is on.
    ASSERT_TRUE(alerts.isOn(E::fajr));
    EXPECT_EQ(panel.rowBell(E::fajr)->accessibleName(), en("Fajr Prayer alert: on", "تنبيه صلاة الفجر: مفعّل"));
    // Opened without an adhan time. The window and the panel know each other only through the
    // alert settings, which is the path this test follows.
    openWindow(E::fajr, std::nullopt);
    test::settle();
    auto* view = top<PrayerAlertWindow>();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->rowParts(QStringLiteral("adhan")).toggle->isChecked());
    view->rowParts(QStringLiteral("adhan")).toggle->click();
    test::settle();
    // The adhan has a flag of its own beside the event's switch. Clearing it leaves the event on,
    // and so the bell says on, without the adhan, instead of off.
    EXPECT_FALSE(alerts.config(E::fajr).adhanAlert);
    EXPECT_FALSE(top<PrayerAlertWindow>()->rowParts(QStringLiteral("adhan")).toggle->isChecked());
    EXPECT_EQ(panel.rowBell(E::fajr)->accessibleName(),
              en("Fajr Prayer alert: on, without the adhan", "تنبيه صلاة الفجر: مفعّل، بلا أذان"));
    // The tooltip has to carry the same words, so that a mouse user and a screen reader user learn
    // the same thing.
    EXPECT_EQ(panel.rowBell(E::fajr)->toolTip(), panel.rowBell(E::fajr)->accessibleName());
    EXPECT_EQ(panel.rowBell(E::dhuhr)->accessibleName(), en("Dhuhr Prayer alert: on", "تنبيه صلاة الظهر: مفعّل"));
    wait(alerts.setEvent(E::fajr, false));
    // The adhan flag is still cleared here, yet the text is the plain off: the event's own switch
    // is looked at first.
    EXPECT_EQ(panel.rowBell(E::fajr)->accessibleName(), en("Fajr Prayer alert: off", "تنبيه صلاة الفجر: متوقف"));
}

TEST_P(PrayerAlertScreensTest, ThePerPrayerWindowKeepsEveryStepInRange)
{
    // The adhan's date is what makes the window speak of Friday; the clock of the machine plays no
    // part.
    const QDateTime friday(test::kPrayerFriday, QTime(12, 0), Qt::UTC);
    openWindow(E::dhuhr, friday);
    test::settle();
    auto* view = top<PrayerAlertWindow>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->titleText(), en("Dhuhr Prayer settings", "إعدادات صلاة الظهر"));
    EXPECT_EQ(view->rowTitle(QStringLiteral("shift")), en("Adhan: 12:00 PM", "الأذان: ١٢:٠٠ م"));
    EXPECT_EQ(view->rowValue(QStringLiteral("shift")), en("0", "٠"));
    // On a Friday the reminder before names the Friday prayer.
    EXPECT_EQ(view->rowSubtitle(QStringLiteral("pre")),
              en("Sound: Jumu'ah Prayer is approaching.", "صوت: اقترب موعد صلاة الجمعة."));
    EXPECT_EQ(view->rowValue(QStringLiteral("iqamahDelay")), en("20 min", "٢٠ د"));
    EXPECT_EQ(view->rowSubtitle(QStringLiteral("iqamahDelay")),
              en("Friday is set by hand (after the khutbah).", "الجمعة تُضبط يدويًا (بعد الخطبة)."));
    EXPECT_EQ(view->rowValue(QStringLiteral("sound")), en("Makkah Grand Mosque", "المسجد الحرام"));
    // The tone row is absent until the alert sound is switched on, which happens at the end of
    // this test.
    EXPECT_FALSE(view->hasRow(QStringLiteral("tone")));
    shoot(ZorvaDialog::openOver(window.get()).last(), QStringLiteral("prayer_alert_window"));

    view->rowParts(QStringLiteral("iqamahDelay")).minus->click();
    test::settle();
    // The content is looked up again after a change, so the test does not depend on the window
    // keeping the same object.
    view = top<PrayerAlertWindow>();
    // One press is one minute: 20 becomes 19.
    EXPECT_EQ(alerts.config(E::dhuhr).iqama, 19);
    // The Friday hint goes away once the delay has been set by hand.
    EXPECT_EQ(view->rowSubtitle(QStringLiteral("iqamahDelay")), QString());

    // The offset reaches +30 and no further; with apply-to-all on, every prayer moves.
    PrayerAlertConfig config = alerts.config(E::dhuhr);
    // Starts one step below the limit, so a single press shows both the last allowed step, from 29
    // to 30, and the button that is disabled there.
    config.offset = 29;
    wait(alerts.setConfig(E::dhuhr, config));
    view = top<PrayerAlertWindow>();
    view->rowParts(QStringLiteral("shift")).plus->click();
    test::settle();
    view = top<PrayerAlertWindow>();
    EXPECT_EQ(alerts.config(E::dhuhr).offset, 30);
    // Fajr was never touched directly; it takes the value because apply-to-all is on by default.
    EXPECT_EQ(alerts.config(E::fajr).offset, 30);
    EXPECT_EQ(view->rowValue(QStringLiteral("shift")), en("+30", "+٣٠"));
    EXPECT_FALSE(view->rowParts(QStringLiteral("shift")).plus->isEnabled());
    EXPECT_TRUE(view->rowParts(QStringLiteral("shift")).minus->isEnabled());

    // No reminder before: its count row is inert; one press brings it back.
    config = alerts.config(E::dhuhr);
    // A lead of 0 means that there is no reminder, and the row then reads Off instead of 0 min.
    config.pre = 0;
    wait(alerts.setConfig(E::dhuhr, config));
    view = top<PrayerAlertWindow>();
    EXPECT_EQ(view->rowValue(QStringLiteral("pre")), en("Off", "متوقف"));
    EXPECT_FALSE(view->rowEnabled(QStringLiteral("preCount")));
    EXPECT_FALSE(view->rowParts(QStringLiteral("preCount")).plus->isEnabled());
    view->rowParts(QStringLiteral("pre")).plus->click();
    test::settle();
    view = top<PrayerAlertWindow>();
    // Leaving Off gives the smallest lead, 1 minute, not the lead that was set before.
    EXPECT_EQ(alerts.config(E::dhuhr).pre, 1);
    EXPECT_TRUE(view->rowEnabled(QStringLiteral("preCount")));

    // The lead list, largest first before the adhan.
    config = alerts.config(E::dhuhr);
    // The reminders stand at multiples of the lead: 3 * 10, 2 * 10 and 1 * 10 minutes before the
    // adhan.
    config.pre = 10;
    config.preCount = 3;
    wait(alerts.setConfig(E::dhuhr, config));
    view = top<PrayerAlertWindow>();
    EXPECT_EQ(view->rowSubtitle(QStringLiteral("preCount")), en("Fires at 30, 20, 10 minutes", "التنبيه عند: ٣٠، ٢٠، ١٠ د"));

    // The iqamah countdown off dims its rows; the alert sound brings the tone row.
    view->rowParts(QStringLiteral("alertSound")).toggle->click();
    test::settle();
    view = top<PrayerAlertWindow>();
    EXPECT_TRUE(view->hasRow(QStringLiteral("tone")));
    view->rowParts(QStringLiteral("iqamah")).toggle->click();
    test::settle();
    view = top<PrayerAlertWindow>();
    EXPECT_FALSE(view->rowEnabled(QStringLiteral("iqamahDelay")));
    // The tone row stays in place but is dimmed, although the alert sound is still on.
    EXPECT_FALSE(view->rowEnabled(QStringLiteral("tone")));
    // The countdown to the end of the prayer's time is a separate choice and stays usable.
    EXPECT_TRUE(view->rowEnabled(QStringLiteral("endCountdown")));
}

// A voice named after its muezzin is honest about its file: a stand-in the build made
// says so, a voice with no file cannot be chosen, a recording shows as it is.
TEST_P(PrayerAlertScreensTest, ThePickerSaysWhichVoicesAreStandInsOrNotInstalled)
{
    // A sound folder made for this test replaces the packaged one, so the result does not depend
    // on which recordings the build carries.
    test::TempDir assets;
    QDir().mkpath(assets.path(QStringLiteral("sounds/adhan")));
    for (const char* voice : {"makkah", "alafasy"}) {
        QFile file(assets.path(QStringLiteral("sounds/adhan/%1.mp3").arg(QLatin1String(voice))));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Three bytes are enough, because the notes depend on whether the file exists and is
        // listed, not on what it holds.
        file.write("ID3");
    }
    QFile list(assets.path(QStringLiteral("sounds/stand-ins.txt")));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("adhan/makkah.mp3\nextra/haya.mp3\n");
    list.close();
    const QString before = packagedSoundRoot();
    packagedSoundRoot() = assets.path();
    // The root is a setting of the whole process. The guard puts it back on each way out,
    // including the early return of a failed ASSERT, and holds the old path by value.
    const auto restore = qScopeGuard([before] { packagedSoundRoot() = before; });

    openPicker(E::dhuhr, QStringLiteral("alafasy"),
               [](const AppLocalizations& l10n) { return adhanSoundGroups(l10n, E::dhuhr, QStringLiteral("alafasy")); });
    test::settle();
    auto* picker = top<PrayerSoundPickerWindow>();
    ASSERT_NE(picker, nullptr);
    const QString standIn = en("A stand-in tone: this copy of the program has no recording of this voice",
                               "نغمة بديلة: لا تحمل هذه النسخة من البرنامج تسجيلًا لهذا الصوت");
    const QString missing = en("Not installed on this computer", "غير مثبّت على هذا الجهاز");
    EXPECT_EQ(picker->rowNote(QStringLiteral("makkah")), standIn);
    EXPECT_EQ(picker->rowNote(QStringLiteral("alafasy")), QString());
    EXPECT_EQ(picker->rowNote(QStringLiteral("husary")), missing);
    EXPECT_EQ(picker->rowNote(QStringLiteral("haya")), QString()) << "a tone is what it says";
    EXPECT_EQ(picker->rowNote(QStringLiteral("announce")), QString());
    EXPECT_TRUE(picker->row(QStringLiteral("makkah"))->isEnabled());
    EXPECT_FALSE(picker->row(QStringLiteral("husary"))->isEnabled());
    EXPECT_FALSE(picker->previewButton(QStringLiteral("husary"))->isEnabled());
    // The note is part of the accessible name as well, so a screen reader speaks it together with
    // the voice.
    EXPECT_TRUE(picker->row(QStringLiteral("makkah"))->accessibleName().endsWith(standIn));
    shoot(ZorvaDialog::openOver(window.get()).last(), QStringLiteral("prayer_sound_picker_voices"));
    QTest::mouseClick(picker->row(QStringLiteral("husary")), Qt::LeftButton);
    test::settle();
    EXPECT_EQ(top<PrayerSoundPickerWindow>(), picker) << "a voice with no file is not chosen";
    QTest::mouseClick(picker->row(QStringLiteral("makkah")), Qt::LeftButton);
    test::settle();
    EXPECT_EQ(top<PrayerSoundPickerWindow>(), nullptr) << "a stand-in can be chosen";
}

// The sound is copied from what stands at the picked place once it has been
// looked into, not from what was looked at: a pipe put there since is refused
// unopened (it would hold the screen for ever), a file that grew past the limit
// is not kept, and neither leaves a part of itself in the sounds folder. A link
// the person made to a plain file is followed.
TEST_P(PrayerAlertScreensTest, AnImportedSoundIsCopiedOnlyFromAPlainFileWithinTheLimit)
{
    openPicker(E::fajr, QStringLiteral("makkah"),
               [](const AppLocalizations& l10n) { return adhanSoundGroups(l10n, E::fajr, QStringLiteral("makkah")); });
    test::settle();
    // The window closes once a sound is imported.
    QPointer<PrayerSoundPickerWindow> picker = top<PrayerSoundPickerWindow>();
    ASSERT_NE(picker, nullptr);
    const QString real = dir.write(QStringLiteral("in/Real.mp3"), screenSilentMp3());
    // The link has a name of its own, which later shows that the sound is named after the picked
    // entry and not after the file behind it.
    ASSERT_TRUE(QFile::link(real, dir.path(QStringLiteral("in/Linked Adhan.mp3"))));
    struct Case {
        QString file;
        // Runs inside the audio probe, that is, after the picked file was accepted for a look and
        // before it is copied. This is how the file changes at exactly that moment.
        std::function<void(const QString&)> whileLookedInto;
        QString error; // empty: imported
    };
    // Removes the file and puts a named pipe under the same path. Opening such a pipe for reading
    // normally blocks until somebody opens it for writing.
    const auto becomesAPipe = [](const QString& path) {
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    };
    // One byte above the limit is the smallest size that must be refused. The file was small when
    // it was picked, so only a check made during or after the copy can notice.
    const auto grows = [](const QString& path) { ASSERT_TRUE(QFile::resize(path, PrayerSoundLibrary::kMaxBytes + 1)); };
    const Case cases[] = {
        {dir.write(QStringLiteral("in/piped.mp3"), screenSilentMp3()), becomesAPipe,
         en("The file could not be copied. Choose another and try again.", "تعذّر نسخ الملف. اختر ملفًا آخر وحاول مرة أخرى.")},
        {dir.write(QStringLiteral("in/grown.mp3"), screenSilentMp3()), grows,
         en("The file is larger than 25 MB.", "الملف أكبر من ٢٥ ميغابايت.")},
        {dir.path(QStringLiteral("in/Linked Adhan.mp3")), {}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // The probe refers to the current case, so it is replaced on each turn of the loop.
        library.setAudioProbe([&c](QString path) -> QCoro::Task<bool> {
            if (c.whileLookedInto)
                c.whileLookedInto(path);
            // The probe accepts every file, which leaves the refusal to the copying step alone.
            co_return true;
        });
        // Stands ready to write to the path, so an import that did open the pipe would be reported
        // below instead of hanging the test.
        test::PipeAnswerer answerer(c.file, QByteArray(4096, 'p'));
        nextFile = c.file;
        ASSERT_NE(picker, nullptr);
        ASSERT_NE(picker->addButton(), nullptr);
        QTest::mouseClick(picker->addButton(), Qt::LeftButton);
        // The click only starts the import; the event loop has to turn for it to go on. The picker
        // is a QPointer and is tested before use, because the window closes itself after a
        // successful import.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !library.sounds().empty() || (picker && picker->importError() == c.error); }, 10000))
            << "the import waits on the file";
        EXPECT_FALSE(answerer.stopAndTellWhetherAReaderCame()) << "the pipe was opened for reading";
        if (!c.error.isEmpty()) {
            ASSERT_TRUE(library.sounds().empty()) << "imported";
            // The whole folder is compared with an empty list, so leftover partial files under any
            // name would show up.
            EXPECT_EQ(test::filesUnder(dir.path(QStringLiteral("sounds"))), QStringList()) << "nothing half-copied is kept";
            ASSERT_NE(picker, nullptr);
            EXPECT_EQ(picker->importError(), c.error);
            EXPECT_EQ(top<PrayerSoundPickerWindow>(), picker.data());
        }
    }
    // The last probe refers to an entry of cases, a local, while the library belongs to the
    // fixture and lives longer.
    library.setAudioProbe({});
    // Of the three files only the linked one was kept.
    ASSERT_EQ(library.sounds().size(), 1u);
    EXPECT_EQ(library.sounds().front().name, QStringLiteral("Linked Adhan"));
    const std::optional<QString> kept = library.pathOf(library.sounds().front().id);
    ASSERT_TRUE(kept);
    EXPECT_FALSE(QFileInfo(*kept).isSymLink()) << "the sound itself is kept, not the link";
    QFile copy(*kept);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // Comparing all bytes shows that the copy is whole and came from the file behind the link.
    EXPECT_EQ(copy.readAll(), screenSilentMp3());
}

TEST_P(PrayerAlertScreensTest, ThePickerListsImportsAndRefusesWithTheRightWords)
{
    openPicker(E::fajr, QStringLiteral("makkah"),
               [](const AppLocalizations& l10n) { return adhanSoundGroups(l10n, E::fajr, QStringLiteral("makkah")); });
    test::settle();
    auto* picker = top<PrayerSoundPickerWindow>();
    ASSERT_NE(picker, nullptr);
    QStringList ids = picker->rowIds();
    // Twelve voices, then the announcement, then tathweeb, which is offered for fajr but not for
    // dhuhr.
    EXPECT_EQ(ids.mid(0, 14), QStringList({"mulla", "fida", "hadhrawi", "qassas", "bukhari", "surayhi", "shukri",
                                           "alafasy", "makkah", "abdulbasit", "husary", "rajhi", "announce", "tathweeb"}));
    EXPECT_EQ(ids.mid(14), QStringList({"chime", "haya", "alarm_1", "alarm_2", "alarm_3", "alarm_4", "dhikr"}));
    // The adhan group at the top has no heading of its own, and My sounds is shown even while it
    // is empty.
    EXPECT_EQ(picker->headings(), QStringList({en("Other sounds", "أصوات أخرى"), en("My sounds", "أصواتي")}));
    EXPECT_EQ(picker->rowName(QStringLiteral("alarm_2")), en("Tone 2", "تنبيه ٢"));
    ASSERT_NE(picker->addButton(), nullptr);

    // The media backend looks into every file, as in the application.
    library.setAudioProbe([](QString path) { return probeAudioFile(std::move(path), QStringLiteral("null")); });
    // Refusals keep the window open with the message under the add button.
    struct Refusal {
        QString file;
        const char* english;
        const char* arabic;
    };
    // Starts as one byte and is then stretched to one byte over the limit, so no large buffer has
    // to be built in memory.
    const QString big = dir.write(QStringLiteral("in/big.flac"), QByteArray(1, 'x'));
    {
        QFile grow(big);
        ASSERT_TRUE(grow.resize(PrayerSoundLibrary::kMaxBytes + 1));
    }
    // Each file is meant to fail for one reason: an unsupported kind, no content, too large, and
    // no playable sound. Each has its own words, except that the empty file gets the general copy
    // error.
    const Refusal refusals[] = {
        {dir.write(QStringLiteral("in/notes.txt"), "hello"),
         "This kind of file is not supported. Choose an audio file such as MP3 or WAV.",
         "هذا النوع من الملفات غير مدعوم. اختر ملفًا صوتيًا مثل MP3 أو WAV."},
        {dir.write(QStringLiteral("in/empty.wav"), QByteArray()), "The file could not be copied. Choose another and try again.",
         "تعذّر نسخ الملف. اختر ملفًا آخر وحاول مرة أخرى."},
        {big, "The file is larger than 25 MB.", "الملف أكبر من ٢٥ ميغابايت."},
        {dir.write(QStringLiteral("in/renamed.mp3"), QByteArray("plain words").repeated(100)),
         "This file holds no sound that can be played. Choose an audio file such as MP3 or WAV.",
         "لا يحوي هذا الملف صوتًا يمكن تشغيله. اختر ملفًا صوتيًا مثل MP3 أو WAV."},
    };
    for (const Refusal& refusal : refusals) {
        nextFile = refusal.file;
        wait(picker->add());
        EXPECT_EQ(picker->importError(), en(refusal.english, refusal.arabic)) << refusal.file.toStdString();
        EXPECT_TRUE(library.sounds().empty());
        // The same picker is still in front, so the user can choose another file right away.
        EXPECT_EQ(top<PrayerSoundPickerWindow>(), picker);
    }

    // A real MP3 imports and becomes the choice.
    nextFile = dir.write(QStringLiteral("in/Fajr Adhan.MP3"), screenSilentMp3());
    ZorvaDialog* dialog = ZorvaDialog::openOver(window.get()).last();
    // Asked for before the import starts, because a successful import closes the dialog, and the
    // pointer should not be used after that.
    QCoro::Task<std::optional<QVariant>> result = dialog->result();
    wait(picker->add());
    const std::optional<QVariant> chosen = wait(std::move(result));
    ASSERT_EQ(library.sounds().size(), 1u);
    // The name is the file's name without its extension, and the upper-case .MP3 is accepted like
    // a lower-case one.
    EXPECT_EQ(library.sounds().front().name, QStringLiteral("Fajr Adhan"));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->toString(), library.sounds().front().id);
    test::settle();

    // Full: ten sounds leave no add button and say why (stand-in files, so unprobed).
    library.setAudioProbe({});
    // Begins at 1 because the imported MP3 is already there: with a limit of 10, nine more fill
    // the library.
    for (int i = 1; i < PrayerSoundLibrary::kMaxSounds; ++i)
        wait(library.add(dir.write(QStringLiteral("in/s%1.ogg").arg(i), "OggS data")));
    openPicker(E::isha, QStringLiteral("haya"), [](const AppLocalizations&) { return toneSoundGroups(QStringLiteral("haya")); });
    test::settle();
    picker = top<PrayerSoundPickerWindow>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->addButton(), nullptr);
    EXPECT_EQ(picker->addNote(), en("My sounds is full (10). Delete one to add another.",
                                    "بلغت أصواتي حدّها (١٠). احذف صوتًا لتضيف غيره."));
    // Seven alert tones and the ten imported sounds make 17 rows.
    EXPECT_EQ(picker->rowIds().size(), 7 + 10);
    shoot(ZorvaDialog::openOver(window.get()).last(), QStringLiteral("prayer_sound_picker"));

    // Deleting one (not the current sound) after confirming keeps the window and brings the button back.
    const QString gone = library.sounds().back().id;
    // remove() first asks for confirmation and cannot finish until that is answered. The task is
    // therefore kept, the question answered with done(true), and only then is the task waited for;
    // waiting at once would never end.
    QCoro::Task<> deleting = picker->remove(library.sounds().back());
    test::settle();
    ZorvaDialog::openOver(window.get()).last()->done(true);
    wait(std::move(deleting));
    test::settle();
    EXPECT_EQ(top<PrayerSoundPickerWindow>(), picker);
    EXPECT_FALSE(picker->rowIds().contains(gone));
    EXPECT_NE(picker->addButton(), nullptr);

    // A preview at the silent level plays at full volume.
    wait(alerts.setVolume(AdhanVolume::silent));
    wait(picker->preview(QStringLiteral("alarm_1")));
    // At the level taken from the settings nothing would be heard, so the preview replaces it with
    // 1, whereas the preview of Moderate in the panel plays at 0.45.
    EXPECT_EQ(played.last(), QStringLiteral("assets/sounds/alarm/alarm_1.mp3 at 1"));
    EXPECT_EQ(picker->previewing(), QStringLiteral("alarm_1"));

    // Previewing another sound keeps the list where it was scrolled: its rows stay, only the buttons change.
    QScrollArea* scroll = nullptr;
    // The picker may hold more than one scroll area, so the one that contains the last row is
    // looked for.
    for (QScrollArea* area : picker->findChildren<QScrollArea*>())
        if (area->isAncestorOf(picker->row(picker->rowIds().last())))
            scroll = area;
    ASSERT_NE(scroll, nullptr);
    QAbstractButton* lastRow = picker->row(picker->rowIds().last());
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    test::settle();
    const int scrolled = scroll->verticalScrollBar()->value();
    // If the list fitted without scrolling, the later comparison of positions would hold whatever
    // the picker did.
    ASSERT_GT(scrolled, 0);
    const QString other = picker->rowIds().at(picker->rowIds().size() - 2);
    picker->previewButton(other)->click();
    test::settle();
    EXPECT_EQ(picker->previewing(), other);
    // Comparing the pointers shows that the row is still the same widget; a list built again would
    // have new ones.
    EXPECT_EQ(picker->row(picker->rowIds().last()), lastRow) << "the list was built again";
    EXPECT_EQ(scroll->verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(picker->previewButton(other)->toolTip(), en("Stop", "إيقاف"));
    EXPECT_EQ(picker->previewButton(QStringLiteral("alarm_1"))->toolTip(), en("Listen", "استماع"));

    // A sound that will not play says so, and its button is back to listening.
    failing = QStringList{QStringLiteral("assets/sounds/alarm/alarm_2.mp3")};
    // The fake player fails for the paths in failing, so alarm_2 is tried and refused without any
    // broken file.
    wait(picker->preview(QStringLiteral("alarm_2")));
    test::settle();
    // No sound counts as playing after a failure, not even the one that was playing before it.
    EXPECT_EQ(picker->previewing(), std::nullopt);
    EXPECT_EQ(picker->previewError(), en("This sound could not be played.", "تعذّر تشغيل هذا الصوت."));
    EXPECT_EQ(picker->previewButton(QStringLiteral("alarm_2"))->toolTip(), en("Listen", "استماع"));
    shoot(ZorvaDialog::openOver(window.get()).last(), QStringLiteral("prayer_sound_picker_failed"));
    // The next preview that plays clears it.
    wait(picker->preview(QStringLiteral("alarm_1")));
    EXPECT_TRUE(picker->previewError().isEmpty());
}

TEST_P(PrayerAlertScreensTest, ThePickerOffersAPublishedToneAndDownloadsItWhenChosen)
{
    const QString id = QStringLiteral("u_chime0000001");
    const QByteArray mp3 = test::feedMp3Bytes();
    ASSERT_FALSE(mp3.isEmpty());
    // Declared before the picker opens. As a local it is destroyed at the end of the test and
    // closes the picker itself if that is still open.
    PublishedSounds published(window.get(), dir.path(QStringLiteral("feeds")));
    test::FeedServer& server = published.server;
    // The announced size is taken from the bytes served below, so list and file agree.
    server.publish("sounds", QStringLiteral(R"([{"type":"sound","id":"%1","kind":"alert","nameAr":"نغمة منشورة",)"
                                            R"("nameEn":"Published tone","bytes":%2}])")
                                 .arg(id)
                                 .arg(mp3.size())
                                 .toUtf8());
    server.serve("/feeds/sounds/" + id.toUtf8() + ".mp3", mp3, 200, "audio/mpeg");

    openPicker(E::dhuhr, QStringLiteral("chime"), [](const AppLocalizations&) { return toneSoundGroups(QStringLiteral("chime")); });
    auto* picker = top<PrayerSoundPickerWindow>();
    ASSERT_NE(picker, nullptr);
    // The picker asked for the list as it opened; the row comes once it is there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker->rowIds().contains(id); }, 20000));
    // The first eight rows are the seven tones and the published one after them.
    EXPECT_EQ(picker->rowIds().mid(0, 8), (alertToneIds() + QStringList{id}));
    EXPECT_EQ(picker->rowName(id), en("Published tone", "نغمة منشورة"));
    shoot(picker, QStringLiteral("prayer_sound_picker_published"));

    ZorvaDialog* dialog = ZorvaDialog::openOver(window.get()).last();
    // As with an import, the result is requested before the click, because choosing closes the
    // dialog.
    QCoro::Task<std::optional<QVariant>> result = dialog->result();
    picker->row(id)->click();
    const std::optional<QVariant> chosen = wait(std::move(result));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->toString(), id);
    // Once the choice has come back the file is already on disk, so the chosen id leads to a path
    // that can be played.
    EXPECT_EQ(fileSoundPath(id, library), dir.path(QStringLiteral("feeds/sounds/")) + id + QStringLiteral(".mp3"));
    EXPECT_EQ(dir.read(QStringLiteral("feeds/sounds/") + id + QStringLiteral(".mp3")), mp3);
}

// A published alert sound in the adhan picker: under "Other sounds" after the
// tones, with its note until it is downloaded; pressing Listen downloads it (a
// ring in the button's place, the row not chosen by a click meanwhile), then plays it.
TEST_P(PrayerAlertScreensTest, APublishedAlertSoundIsAnOtherSoundThatDownloadsThenPlays)
{
    const QString id = QStringLiteral("u_bell00000001");
    const QByteArray mp3 = test::feedMp3Bytes();
    ASSERT_FALSE(mp3.isEmpty());
    PublishedSounds published(window.get(), dir.path(QStringLiteral("feeds")));
    test::FeedServer& server = published.server;
    server.publish("sounds", QStringLiteral(R"([{"type":"sound","id":"%1","kind":"alert","nameAr":"جرس منشور",)"
                                            R"("nameEn":"Published bell","bytes":%2}])")
                                 .arg(id)
                                 .arg(mp3.size())
                                 .toUtf8());
    // Slow enough for the downloading row to be seen and clicked.
    server.http().route("/feeds/sounds/" + id.toUtf8() + ".mp3", [mp3](const test::HttpRequest&) {
        test::HttpResponse response = test::HttpResponse::text(200, mp3, "audio/mpeg");
        response.delayMs = 1500;
        return response;
    });

    openPicker(E::dhuhr, QStringLiteral("makkah"),
               [](const AppLocalizations& l10n) { return adhanSoundGroups(l10n, E::dhuhr, QStringLiteral("makkah")); });
    auto* picker = top<PrayerSoundPickerWindow>();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker->rowIds().contains(id); }, 20000));
    const QStringList rows = picker->rowIds();
    // The adhan voices come first in this picker, so the tones are found by position instead of
    // being expected at the top.
    const qsizetype tones = rows.indexOf(alertToneIds().first());
    ASSERT_GE(tones, 0);
    EXPECT_EQ(rows.mid(tones, 8), alertToneIds() + QStringList{id}) << "after the seven tones, under Other sounds";
    // The id appears once, so it is not repeated among the adhans: its kind is alert.
    EXPECT_EQ(rows.count(id), 1);
    EXPECT_EQ(picker->rowName(id), en("Published bell", "جرس منشور"));
    EXPECT_EQ(picker->rowNote(id), en("Downloads when chosen", "يُنزَّل عند اختياره"));
    EXPECT_FALSE(picker->rowNoteIsError(id));
    // The tone and night-marker choices offer it as well.
    EXPECT_TRUE(toneSoundGroups(QString()).first().ids.contains(id));
    // These builders take no picker; they read the installed store, so they see the list that the
    // open picker fetched.
    EXPECT_TRUE(markerSoundGroups(E::lastThird, QString()).first().ids.contains(id));
    EXPECT_TRUE(markerSoundGroups(E::midnight, QString()).first().ids.contains(id));
    scrollTo(picker, id);
    shoot(picker, QStringLiteral("prayer_sound_picker_other_sounds"));

    ASSERT_NE(picker->previewButton(id), nullptr);
    picker->previewButton(id)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker->rowDownloading(id); }, 5000));
    // While the download runs there is no button at all, so a second press cannot start another
    // one.
    EXPECT_EQ(picker->previewButton(id), nullptr);
    auto* ring = picker->row(id)->findChild<QWidget*>(QStringLiteral("prayerSoundDownloading"));
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->accessibleName(), en("Downloading the sound", "جارٍ تنزيل الصوت"));
    scrollTo(picker, id);
    shoot(picker, QStringLiteral("prayer_sound_picker_downloading"));
    // The response is held back for 1.5 seconds, so this click falls within the download.
    QTest::mouseClick(picker->row(id), Qt::LeftButton);
    test::settle();
    EXPECT_EQ(top<PrayerSoundPickerWindow>(), picker) << "not chosen while it downloads";

    ASSERT_TRUE(QTest::qWaitFor([&] { return !played.isEmpty(); }, 20000));
    // A published sound is logged under its id, unlike the bundled sounds, which are logged under
    // their asset path.
    EXPECT_TRUE(played.last().startsWith(id + QStringLiteral(" at "))) << played.last().toStdString();
    EXPECT_EQ(picker->previewing(), std::optional<QString>(id));
    EXPECT_FALSE(picker->rowDownloading(id));
    EXPECT_TRUE(picker->rowNote(id).isEmpty()) << "kept now";
    EXPECT_EQ(dir.read(QStringLiteral("feeds/sounds/") + id + QStringLiteral(".mp3")), mp3);
    // Listening caused one request in total: playback used the downloaded file and did not fetch
    // it again.
    EXPECT_EQ(server.requests("/feeds/sounds/" + id.toUtf8() + ".mp3"), 1);
}

TEST_P(PrayerAlertScreensTest, AChosenToneTheFreshListDroppedFallsBackWhenThePickerOpens)
{
    const QString dropped = QStringLiteral("u_dropped00001");
    PublishedSounds published(window.get(), dir.path(QStringLiteral("feeds")));
    // The list is reachable but empty. That differs from a failed request: the server has said
    // that the sound no longer exists.
    published.server.publish("sounds", "[]");
    PrayerAlertConfig maghrib = alerts.config(E::maghrib);
    maghrib.tone = dropped;
    // A value unlike the default, to show that the fallback changes the tone and leaves the rest
    // of the configuration alone.
    maghrib.pre = 12;
    wait(alerts.setConfig(E::maghrib, maghrib));

    openPicker(E::maghrib, dropped, [dropped](const AppLocalizations&) { return toneSoundGroups(dropped); });
    auto* picker = top<PrayerSoundPickerWindow>();
    ASSERT_NE(picker, nullptr);
    // Opening the picker starts the refresh, and the fallback follows when the fresh list arrives,
    // so the stored setting changes without any click.
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.config(E::maghrib).tone == u"haya"; }, 20000));
    EXPECT_EQ(alerts.config(E::maghrib).pre, 12);
    EXPECT_FALSE(picker->rowIds().contains(dropped));
    QAbstractButton* haya = picker->row(QStringLiteral("haya"));
    ASSERT_NE(haya, nullptr);
    // The chosen row is recognised by a check icon among its icons.
    const auto checked = [](QAbstractButton* row) {
        for (const ZorvaIconView* icon : row->findChildren<ZorvaIconView*>())
            if (icon->name() == u"check")
                return true;
        return false;
    };
    // Asks the picker for the row on each poll instead of using haya, so the check also works if
    // the rows are built again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return checked(picker->row(QStringLiteral("haya"))); }, 5000))
        << "the check mark follows the fallen-back choice";
}

TEST_P(PrayerAlertScreensTest, ThePickerSaysSoWhenAPublishedSoundCannotBeDownloaded)
{
    const QString id = QStringLiteral("u_chime0000001");
    PublishedSounds published(window.get(), dir.path(QStringLiteral("feeds")));
    // This entry has the kind both, which puts it among the adhans, and it carries only an Arabic
    // name.
    published.server.publish("sounds", QStringLiteral(R"([{"type":"sound","id":"%1","kind":"both","nameAr":"نغمة","bytes":900}])").arg(id).toUtf8());
    // The list names the sound but its file answers 404, so the list succeeds and only the
    // download fails.
    published.server.serve("/feeds/sounds/" + id.toUtf8() + ".mp3", "missing", 404);
    // The list is fetched before the picker opens, so the row is there at once and needs no
    // waiting.
    wait(published.store.refresh());

    openPicker(E::fajr, QStringLiteral("makkah"),
               [](const AppLocalizations& l10n) { return adhanSoundGroups(l10n, E::fajr, QStringLiteral("makkah")); });
    auto* picker = top<PrayerSoundPickerWindow>();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->rowIds().contains(id)) << "a sound of both kinds is offered among the adhans";
    // Choosing a sound that is not on disk starts its download; since that fails, no choice is
    // made.
    picker->row(id)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picker->previewError().isEmpty(); }, 20000));
    EXPECT_EQ(picker->previewError(), en("This sound could not be downloaded. Check the connection and try again.",
                                         "تعذّر تنزيل هذا الصوت. تحقّق من الاتصال وحاول مرة أخرى."));
    EXPECT_EQ(top<PrayerSoundPickerWindow>(), picker) << "the picker stays open";
    // The row itself says so, in the error colour.
    EXPECT_EQ(picker->rowNote(id), en("Could not download it — check the internet connection",
                                      "تعذّر تنزيله — تحقق من الاتصال بالإنترنت"));
    // A published sound that merely waits for its download also has a note, but that one is not
    // marked as an error.
    EXPECT_TRUE(picker->rowNoteIsError(id));
    scrollTo(picker, id);
    shoot(picker, QStringLiteral("prayer_sound_picker_download_failed"));
}

TEST_P(PrayerAlertScreensTest, TheNoticeLeadsWithTheMainAlertAndFollowsTheSound)
{
    const QDateTime at(test::kPrayerWednesday, QTime(18, 10), Qt::UTC);
    // Two alerts of one moment share a notice. The 10 in the second one is its distance from the
    // adhan at 18:00 and returns in the text 10 minutes since the adhan. Inside this test the name
    // alerts means this list, not the fixture's settings.
    const std::vector<PrayerAlert> alerts = {
        PrayerAlert{PrayerAlertKind::iqamah, E::maghrib, at, BundledAlertSound{}, 0, std::nullopt},
        PrayerAlert{PrayerAlertKind::postAdhan, E::maghrib, at, BundledAlertSound{}, 10, std::nullopt}};
    // The notice watches both values by itself: playing decides whether there is a stop button,
    // and arrivals tells it that a newer alert has come. It was opened with the count 0, the value
    // arrivals has here.
    ObservableValue<bool> playing(true);
    ObservableValue<int> arrivals(0);
    int stops = 0;
    ZorvaDialogOptions options;
    options.maxWidth = 480;
    ZorvaDialog::open(window.get(), [&](ZorvaDialog&) -> QWidget* {
        return new PrayerAlertNotice(alerts, playing, [&stops] { ++stops; }, arrivals, 0);
    }, options);
    test::settle();
    auto* notice = top<PrayerAlertNotice>();
    ASSERT_NE(notice, nullptr);
    // The iqamah gives the title, and the reminder after the adhan becomes an additional text
    // below it.
    EXPECT_EQ(notice->titleText(), en("Iqamah reminder — Maghrib Prayer", "تذكير الإقامة — صلاة المغرب"));
    EXPECT_EQ(notice->otherTexts(), QStringList({en("Have you prayed Maghrib Prayer?", "هل صليت صلاة المغرب؟"),
                                                 en("10 minutes since the adhan", "مضت ١٠ دقائق على الأذان")}));
    ASSERT_NE(notice->stopButton(), nullptr);
    EXPECT_EQ(notice->stopButton()->text(), en("Stop the sound", "إيقاف الصوت"));
    shoot(ZorvaDialog::openOver(window.get()).last(), QStringLiteral("prayer_alert_notice"));
    notice->stopButton()->click();
    // The button only calls back. It disappears once playing turns false, so a sound that ends by
    // itself removes it in the same way.
    EXPECT_EQ(stops, 1);
    playing.setValue(false);
    test::settle();
    EXPECT_EQ(notice->stopButton(), nullptr);
    EXPECT_EQ(notice->closeButton()->text(), en("Close", "إغلاق"));
    // A newer alert closes it.
    arrivals.setValue(1);
    test::settle();
    EXPECT_EQ(top<PrayerAlertNotice>(), nullptr);
}

TEST(PrayerSoundPicker, GroupsFollowThePrayer)
{
    // This test uses no fixture, so it installs the language itself. The installation is
    // process-wide, and Arabic is put in place at the end.
    installAppLocalizations(QLocale(QStringLiteral("en")));
    EXPECT_TRUE(adhanSoundGroups(AppLocalizations::of(), E::fajr, QString()).first().ids.contains(QStringLiteral("tathweeb")));
    EXPECT_FALSE(adhanSoundGroups(AppLocalizations::of(), E::dhuhr, QString()).first().ids.contains(QStringLiteral("tathweeb")));
    EXPECT_FALSE(markerSoundGroups(E::midnight, QString()).first().ids.contains(QStringLiteral("last_third")));
    // The sound made for the last third leads its own marker's list and is not offered for
    // midnight.
    EXPECT_EQ(markerSoundGroups(E::lastThird, QString()).first().ids.first(), QStringLiteral("last_third"));
    // An id that starts with my: becomes an imported sound that carries the default voice's
    // bundled path beside it, while an id nobody knows turns into that bundled sound directly.
    EXPECT_EQ(prayerSoundFor(QStringLiteral("my:0a1b2c3d"), E::isha, QStringLiteral("makkah")),
              PrayerAlertSound(OwnAlertSound{QStringLiteral("my:0a1b2c3d"), QStringLiteral("assets/sounds/adhan/makkah.mp3")}));
    EXPECT_EQ(prayerSoundFor(QStringLiteral("nothing"), E::isha, QStringLiteral("makkah")),
              PrayerAlertSound(BundledAlertSound{QStringLiteral("assets/sounds/adhan/makkah.mp3")}));
    installAppLocalizations(QLocale(QStringLiteral("ar")));
}

// The TEST_P bodies run only for the parameters they are instantiated with, which is what this
// line supplies.
ZORVA_IN_BOTH_DIRECTIONS(PrayerAlertScreensTest);

} // namespace
} // namespace zorva
