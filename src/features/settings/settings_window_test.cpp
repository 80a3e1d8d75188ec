// The settings window over real app settings, prayer settings and profiles: each
// control writes through its object and the window follows every change at once.

#include "features/settings/settings_window.h"

#include "base/async.h"
#include "features/contests/contest_banner.h"
#include "features/contests/contest_store.h"
#include "features/contests/widgets/contest_board_list.h"
#include "features/notification_center/notification_center_screen.h"
#include "features/prayer_times/prayer_settings_window.h"
#include "features/profile/profile_picker.h"
#include "features/profile/profile_window.h"
#include "features/settings/legal_document.h"
#include "support/account_screens.h"
#include "support/dialogs.h"
#include "support/release_note.h"
#include "support/screen_services.h"
#include "support/screen_test.h"
#include "widgets/handed_down.h"
#include "widgets/notice_bar.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::wait;

// Each test gets its own app settings, prayer settings and profiles from ScreenServices, in Arabic
// when rtl() is true and in English otherwise. open() shows a SettingsWindow over them. A test
// that needs another link or an account service sets `links` or `accounts` before it calls open(),
// because they are read when the dialog's content is built.
class SettingsWindowTest : public test::ScreenTest, public test::UpdatesOverServer {
protected:
    void SetUp() override
    {
        test::ScreenTest::SetUp();
        services = std::make_unique<test::ScreenServices>(rtl() ? u"ar"_qs : u"en"_qs);
        services->follow();
        // The lambda reads `services->prayer` when the place row is clicked, not when the link is
        // set, so it needs `services` to be alive at that moment.
        links.prayerSettings = [this](QWidget* context) {
            return showPrayerSettings(context, services->prayer, CityPickerOpener{});
        };
    }
    void TearDown() override
    {
        // The order matters: the locator lets go of the notice bar first, then the widgets are
        // deleted, and only then the settings, profiles and prayer objects that were handed to
        // them. The base class goes last.
        NoticeHost::setLocator({});
        window.reset();
        services.reset();
        test::ScreenTest::TearDown();
    }

    SettingsWindow& open()
    {
        // Assigning the new window deletes one left from an earlier call, so a test may call
        // open() several times.
        window = showWindow(QSize(1200, 900));
        // The window's notice bar, found the way the application finds its own.
        noticeBar = new NoticeBar(window.get());
        // The lambda keeps a copy of the QPointer, so after the window has deleted its bar the
        // locator answers null instead of a dangling pointer.
        NoticeHost::setLocator([bar = noticeBar](const QWidget*) { return bar.data(); });
        ZorvaDialogOptions options;
        options.maxWidth = SettingsWindow::kMaxWidth;
        dialog = ZorvaDialog::open(window.get(), [this](ZorvaDialog&) {
            return new SettingsWindow(services->settings, &services->profiles, accounts, services->prayer, *updates,
                                      running, links);
        }, options);
        test::settle();
        return *qobject_cast<SettingsWindow*>(dialog->content());
    }
    // Asks the dialog for its content at each call. Tests use it after a change that builds the
    // window again, when swatches and rows fetched earlier may be gone. It needs an open dialog.
    SettingsWindow& shown() const { return *qobject_cast<SettingsWindow*>(dialog->content()); }

    std::unique_ptr<test::ScreenServices> services;
    std::unique_ptr<QWidget> window;
    QPointer<NoticeBar> noticeBar;
    // A plain pointer that nothing clears when the dialog is deleted: a test that closes the
    // dialog has to set it to null or stop using it.
    ZorvaDialog* dialog = nullptr;
    SettingsWindow::Links links;
    // The account service of the window, when a test gives one.
    ZorvaAccounts* accounts = nullptr;
};

// The order of the swatches counts, not just their names: index 0 is the palette in force at the
// start and index 6 is the dark one, and later tests pick swatches by these two indexes.
TEST_P(SettingsWindowTest, ThePaletteSwatchesWriteThePaletteAndFollowIt)
{
    SettingsWindow& settings = open();
    ASSERT_EQ(settings.swatches().size(), 7);
    QStringList names;
    for (QAbstractButton* swatch : settings.swatches())
        names << swatch->objectName();
    EXPECT_EQ(names, (QStringList{"swatch_zorva", "swatch_classic", "swatch_green", "swatch_blue", "swatch_light",
                                  "swatch_warm", "swatch_dark"}));
    EXPECT_TRUE(settings.swatches()[0]->isChecked());
    // The accessible name carries the selection as a word in the interface language, so that it
    // does not rest on the drawing alone.
    EXPECT_TRUE(settings.swatches()[0]->accessibleName().endsWith(rtl() ? u"محدد"_qs : u"selected"_qs));

    settings.swatches()[6]->click();
    test::settle();
    // Checks the live setting and the stored text separately: a change that reached only one of
    // the two fails here.
    EXPECT_EQ(services->settings.palette(), ZorvaPalette::Dark);
    EXPECT_EQ(services->store.readString(AppSettings::kPaletteKey), u"dark"_qs);
    // The window built itself again: the dark swatch is the current one, and the
    // window is drawn in the dark scheme.
    EXPECT_TRUE(shown().swatches()[6]->isChecked());
    EXPECT_FALSE(shown().swatches()[0]->isChecked());
    EXPECT_TRUE(ZorvaEduTheme::isDark(shown().palette()));
    // Samples one pixel at half the width, four image rows above the bottom edge of the surface.
    // Lightness runs from 0 to 255, so a value under 80 shows that the surface was really painted
    // dark and not merely given a dark palette.
    const QImage image = dialog->surface()->grab().toImage();
    EXPECT_LT(image.pixelColor(image.width() / 2, image.height() - 4).lightness(), 80);
}

TEST_P(SettingsWindowTest, AfterAThemeIsChosenEscapeStillClosesTheWindow)
{
    SettingsWindow& settings = open();
    // focusWidget() is null while no window of the application is active, so the test stops here
    // if the activation fails rather than blaming the settings window below.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The click gives the swatch the keys; the build that follows the new palette deletes it.
    QAbstractButton* dark = settings.swatches()[6];
    // A mouse event is needed, not click(): click() emits the signal without moving the keyboard
    // focus, and the case under test starts with the focus on the swatch.
    QTest::mouseClick(dark, Qt::LeftButton, {}, dark->rect().center());
    test::settle();
    ASSERT_EQ(services->settings.palette(), ZorvaPalette::Dark);
    ASSERT_TRUE(shown().swatches()[6]->isChecked());

    QWidget* keys = QApplication::focusWidget();
    ASSERT_NE(keys, nullptr) << "the keys went with the deleted swatch";
    EXPECT_TRUE(keys == dialog || dialog->isAncestorOf(keys));
    // Closing may delete the dialog or only hide it. The QPointer tells the two apart without
    // touching freed memory, and either one counts as closed.
    QPointer<ZorvaDialog> shownDialog = dialog;
    QTest::keyClick(keys, Qt::Key_Escape);
    test::settle();
    EXPECT_TRUE(shownDialog.isNull() || !shownDialog->isVisible());
    dialog = nullptr;
}

TEST_P(SettingsWindowTest, LanguageSwitchesTheWholeWindowAndTheFontRowFollowsIt)
{
    SettingsWindow& first = open();
    EXPECT_EQ(first.titleText()->text(), rtl() ? u"الإعدادات"_qs : u"Settings"_qs);
    // The font row exists in Arabic only, so its selector is null in the English run until the
    // language changes.
    EXPECT_EQ(first.fontSelector() != nullptr, rtl());
    // Segment 0 is Arabic and segment 1 English, so each run switches to the other language. rtl()
    // goes on telling the direction the test started in, which is why the expectations below are
    // the reverse of those above.
    first.languageSelector()->segment(rtl() ? 1 : 0)->click();
    test::settle();
    EXPECT_EQ(services->settings.languageCode(), rtl() ? u"en"_qs : u"ar"_qs);
    SettingsWindow& after = shown();
    EXPECT_EQ(after.titleText()->text(), rtl() ? u"Settings"_qs : u"الإعدادات"_qs);
    EXPECT_EQ(after.fontSelector() != nullptr, !rtl());
    EXPECT_EQ(QGuiApplication::layoutDirection(), rtl() ? Qt::LeftToRight : Qt::RightToLeft);
    EXPECT_EQ(after.languageSelector()->selected(), rtl() ? 1 : 0);
}

TEST_P(SettingsWindowTest, FontClockAndPlaceRows)
{
    // The font row needs Arabic, so the English run changes its language before the window is
    // built. From here on both runs show Arabic, and the place texts below are compared without
    // asking rtl().
    if (!rtl())
        wait(services->settings.setLocale(QLocale(QLocale::Arabic)));
    SettingsWindow& settings = open();
    ASSERT_NE(settings.fontSelector(), nullptr);
    settings.fontSelector()->segment(1)->click();
    test::settle();
    EXPECT_EQ(services->settings.font(), AppFont::Almarai);
    EXPECT_EQ(ZorvaEduTheme::uiFont(), AppFont::Almarai);
    EXPECT_EQ(shown().fontSelector()->selected(), 1);

    EXPECT_FALSE(shown().clockSwitch()->isChecked());
    shown().clockSwitch()->click();
    test::settle();
    EXPECT_TRUE(services->settings.taskbarPrayerClock());
    EXPECT_TRUE(shown().clockSwitch()->isChecked());
    // The clock lives in the tray icon's tooltip on this desktop: no row may send the user
    // looking for a Mac's menu bar.
    QStringList rows;
    for (const ZorvaText* text : shown().findChildren<ZorvaText*>())
        rows << text->text();
    const QString all = rows.join(QLatin1Char('\n'));
    for (const char* foreign : {"macOS", "menu bar", "شريط القوائم"})
        EXPECT_FALSE(all.contains(QString::fromUtf8(foreign))) << foreign;
    const QString clock = shown().clockSwitch()->accessibleName();
    EXPECT_TRUE(clock.contains(u"tray"_qs) || clock.contains(u"علبة النظام"_qs)) << clock.toStdString();

    // No place: the hint; a place chosen elsewhere shows without reopening.
    EXPECT_EQ(shown().placeSubtitle()->text(), u"اختر مدينة هذا الجهاز لتظهر أوقات الصلاة"_qs);
    // Writes straight to the prayer settings, as another window would. The row then shows the
    // Arabic name given here and not "Makkah".
    wait(services->prayer.setPlace({u"Makkah"_qs, u"SA"_qs, 21.4225, 39.8262, u"مكة المكرمة"_qs, u"ar"_qs}));
    test::settle();
    EXPECT_EQ(shown().placeSubtitle()->text(), u"مكة المكرمة"_qs);
    // ZorvaEduTheme::uiFont() is read without an object and followed the choice above, so Almarai
    // left in force could reach tests that run later in the same process.
    wait(services->settings.setFont(AppFont::Zain));
}

TEST_P(SettingsWindowTest, VersionWithoutItsBuildNumber)
{
    SettingsWindow& settings = open();
    ASSERT_NE(settings.versionText(), nullptr);
    const QString version = settings.versionText()->text();
    EXPECT_FALSE(version.contains(QLatin1Char('+')));
    // The fixture runs "1.4.2+57".
    EXPECT_EQ(version, rtl() ? u"١.٤.٢"_qs : u"1.4.2"_qs);
    // Left to right in both languages, so that the parts of the number keep their order inside a
    // right-to-left window.
    EXPECT_EQ(settings.versionText()->textDirection(), Qt::LeftToRight);
    EXPECT_EQ(settings.profileName()->text(), rtl() ? u"الملف الأول"_qs : u"First profile"_qs);
}

TEST_P(SettingsWindowTest, RowsOpenTheirWindowsOverTheMainWindow)
{
    SettingsWindow& settings = open();
    struct Row {
        QAbstractButton* button;
        const char* content;
    };
    // The buttons are fetched once, before the loop, so the test also relies on the settings
    // window not being built again while other windows open and close over it.
    const Row rows[] = {
        {settings.termsRow(), "legalDocumentWindow"},
        {settings.privacyRow(), "legalDocumentWindow"},
        {settings.placeRow(), "prayerSettingsWindow"},
        {settings.profileButton(), "profileWindow"},
        {settings.signInButton(), "profileSignIn"},
    };
    for (const Row& row : rows) {
        ASSERT_NE(row.button, nullptr) << row.content;
        row.button->click();
        test::settle();
        const QList<ZorvaDialog*> open = ZorvaDialog::openOver(window.get());
        // Two means the settings dialog plus exactly one new dialog, which comes last in the list.
        // Each is dismissed before the next click, otherwise the count would grow from row to row.
        ASSERT_EQ(open.size(), 2) << row.content;
        EXPECT_EQ(open.last()->content()->objectName(), QString::fromLatin1(row.content));
        EXPECT_EQ(open.last()->window(), window.get());
        open.last()->dismiss();
        test::settle();
    }
}

TEST_P(SettingsWindowTest, TheAccountLineFollowsTheSessionWithoutABuild)
{
    test::AccountScreens live(services->profiles);
    // Must come before open(), which hands this pointer to the window.
    accounts = live.accounts.get();
    const QString profileId = *services->profiles.activeId();
    SettingsWindow& settings = open();
    ASSERT_NE(settings.signInButton(), nullptr);
    EXPECT_EQ(settings.accountBar(), nullptr);
    const auto* noAccount = settings.accountSwitch()->findChild<ZorvaText*>(u"noAccount"_qs);
    ASSERT_NE(noAccount, nullptr);
    EXPECT_EQ(noAccount->text(), rtl() ? u"دون حساب — على هذا الجهاز فقط"_qs : u"No account — on this computer only"_qs);
    // The count taken here is compared again at the end. The steps between keep using `settings`
    // and not shown(), since signing in and out must change the account line in place.
    const int builds = settings.builds();

    live.signIn(profileId, test::AccountScreens::kAminaUid);
    test::settle();
    EXPECT_EQ(settings.signInButton(), nullptr);
    ASSERT_NE(settings.accountBar(), nullptr);
    EXPECT_FALSE(settings.accountBar()->isHidden());
    EXPECT_EQ(settings.accountBar()->labelText()->text(),
              rtl() ? u"مسجّل الدخول باسم Amina"_qs : u"Signed in as Amina"_qs);
    // Pictures are saved only when ZORVA_SHOTS_DIR is set; no check depends on them.
    const QString shots = qEnvironmentVariable("ZORVA_SHOTS_DIR");
    if (!shots.isEmpty())
        window->grab().save(QDir(shots).filePath(rtl() ? u"settings_account_ar.png"_qs : u"settings_account_en.png"_qs));

    // Signing out through the bar brings "No account" and "Sign in" back.
    settings.accountBar()->signOutButton()->click();
    test::settle();
    // The bar's button asks for confirmation first, so the test presses the confirming button in
    // the topmost dialog before it expects the session to have ended.
    test::topDialog(window.get())->content()->findChild<QPushButton*>(u"confirmSignOut"_qs)->click();
    test::settle();
    EXPECT_FALSE(live.accounts->of(profileId).signedIn());
    EXPECT_NE(settings.signInButton(), nullptr);
    EXPECT_EQ(settings.accountBar(), nullptr);
    // The rest of the window was left as it was.
    EXPECT_EQ(settings.builds(), builds);
    // `live` owns the account service and is a local of this test, so the dialog is closed and
    // pending work drained before it goes out of scope.
    dialog->dismiss();
    test::drain();
}

TEST_P(SettingsWindowTest, TheNotificationRowLeavesTheWindowForTheNotificationCenterPage)
{
    // The application's own opener, from a page of the navigator as the home screen opens it.
    window = showWindow(QSize(1200, 900));
    auto* navigator = new ZorvaNavigator(window.get());
    navigator->setGeometry(window->rect());
    auto* home = new QWidget;
    navigator->setHome(home, u"home"_qs);
    navigator->show();
    // Started without being awaited, because the test has to go on and click inside the window
    // that this task opens.
    fireAndForget(openSettings(home), u"settings"_qs);
    test::settle();
    QList<ZorvaDialog*> open = ZorvaDialog::openOver(window.get());
    ASSERT_EQ(open.size(), 1);
    auto* settings = qobject_cast<SettingsWindow*>(open.first()->content());
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(settings->notificationRow(), nullptr);

    settings->notificationRow()->click();
    test::settle();
    EXPECT_TRUE(ZorvaDialog::openOver(window.get()).isEmpty()) << "the settings window made way";
    // The page lies above "home" on the navigator's stack, under any dialog over the window, so
    // the settings have to close for it to be seen.
    EXPECT_EQ(navigator->routeNames(), (QStringList{u"home"_qs, u"notification_center"_qs}));
    EXPECT_NE(qobject_cast<NotificationCenterScreen*>(navigator->top()), nullptr);
    EXPECT_TRUE(navigator->top()->isVisible());
}

// The settings open over a page of the root, and the profile window opens from
// them as a dialog of its own over the window: it still finds what the root hands
// down to the page (the contest store behind its badges) and the navigator its
// contest banner opens the contests on.
TEST_P(SettingsWindowTest, TheProfileWindowFromTheSettingsFindsWhatTheRootHandsDown)
{
    window = showWindow(QSize(1200, 900));
    auto* root = new QWidget(window.get());
    root->setGeometry(window->rect());
    ContestStore contests(services->profiles, services->clock, [] { return std::optional<PrayerPlace>(); });
    // The holder is a child of `root`, and the navigator with its page is built below the same
    // widget, so a lookup that climbs from the page can reach the store.
    new HandedDown<ContestStore*>(&contests, root);
    auto* navigator = new ZorvaNavigator(root);
    navigator->setGeometry(root->rect());
    auto* home = new QWidget;
    navigator->setHome(home, u"home"_qs);
    root->show();
    ZorvaDialogOptions options;
    options.maxWidth = SettingsWindow::kMaxWidth;
    // Opened from `home` and not from the window as open() does: the page is the dialog's link to
    // the root's store and to the navigator.
    dialog = ZorvaDialog::open(home, [this](ZorvaDialog&) {
        return new SettingsWindow(services->settings, &services->profiles, accounts, services->prayer, *updates,
                                  running, links);
    }, options);
    test::settle();
    auto* profileButton = shown().findChild<QAbstractButton*>(u"profileButton"_qs);
    ASSERT_NE(profileButton, nullptr);
    QTest::mouseClick(profileButton, Qt::LeftButton, {}, profileButton->rect().center());
    test::settle();
    ProfileWindow* profile = nullptr;
    for (ZorvaDialog* open : ZorvaDialog::openOver(window.get()))
        if (auto* shownProfile = qobject_cast<ProfileWindow*>(open->content()))
            profile = shownProfile;
    ASSERT_NE(profile, nullptr) << "the profile button opened no profile window";
    EXPECT_EQ(profile->findChild<QWidget*>(u"noBadges"_qs), nullptr) << "the root's contest store was not found";
    EXPECT_NE(profile->findChild<ContestBadgesSection*>(), nullptr);
    auto* banner = profile->findChild<ContestBanner*>();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(ZorvaNavigator::of(banner), navigator) << "the contest banner would open nothing";
    // The profile window works with `contests`, a local of this test, so every dialog is dismissed
    // and drained while the store still exists.
    for (ZorvaDialog* open : ZorvaDialog::openOver(window.get()))
        open->dismiss();
    test::drain();
    dialog = nullptr;
}

TEST_P(SettingsWindowTest, TheUpdateCheckTellsWhatItFound)
{
    struct Case {
        const char* name;
        std::optional<QString> served; // none: the server knows no release note
        const char* english;
        const char* arabic;
        bool offersUpdate;
        // Only the "no content server set" case turns this off. It serves 1.5.0 just like the last
        // case, which shows that the missing server decides the answer and not the release note.
        bool serverSet = true;
    };
    const Case cases[] = {
        {"older release", u"1.4.0"_qs, "You have the latest version.", "لديك آخر إصدار.", false},
        {"no note", std::nullopt, "Could not check right now. Try again shortly.", "تعذّر التحقق الآن. حاول بعد قليل.",
         false},
        {"no content server set", u"1.5.0"_qs,
         "No content server is set for this copy of the program, so it cannot download or check for updates.",
         "لم يُضبط خادم محتوى لهذه النسخة من البرنامج، فلا يمكنها التنزيل ولا التحقق من التحديثات.", false, false},
        // Last: the service keeps an offer it found.
        {"newer release", u"1.5.0"_qs, "Version 1.5.0 is available.", "يتوفّر الإصدار ١.٥.٠.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serverSet = c.serverSet;
        // A case without a note answers 404, which must be told as a failed check and not as "You
        // have the latest version."
        if (c.served)
            serveNote(*c.served);
        else
            server.route("/updates/latest.json",
                         [](const test::HttpRequest&) { return test::HttpResponse::text(404, "missing"); });
        QStringList updateWindows;
        // Opens nothing and records the object name of the widget it gets, so the test can see
        // that the settings window passes itself as the context.
        links.appUpdate = [&updateWindows](QWidget* context) -> QCoro::Task<void> {
            updateWindows << context->objectName();
            co_return;
        };
        SettingsWindow& settings = open();
        EXPECT_EQ(settings.updateOutcome(), nullptr) << "no line before a check";
        EXPECT_EQ(settings.updateNowButton(), nullptr);
        ASSERT_TRUE(settings.checkUpdatesButton()->isEnabled());

        settings.checkUpdatesButton()->click();
        test::settle();
        // The answer may already be in after one settle, so the busy state is checked only if it
        // is still showing.
        if (shown().isCheckingForUpdates()) {
            EXPECT_FALSE(shown().checkUpdatesButton()->isEnabled());
            EXPECT_EQ(shown().checkUpdatesButton()->text(), rtl() ? u"جارٍ التحقق…"_qs : u"Checking…"_qs);
        }
        ASSERT_TRUE(QTest::qWaitFor([this] { return !shown().isCheckingForUpdates(); }, 20000));
        test::settle();
        ASSERT_NE(shown().updateOutcome(), nullptr);
        EXPECT_EQ(shown().updateOutcome()->text(), QString::fromUtf8(rtl() ? c.arabic : c.english));
        EXPECT_TRUE(shown().checkUpdatesButton()->isEnabled());
        EXPECT_EQ(shown().updateNowButton() != nullptr, c.offersUpdate);
        if (shown().updateNowButton()) {
            shown().updateNowButton()->click();
            test::settle();
            EXPECT_EQ(updateWindows, QStringList{u"settingsWindow"_qs});
        }
        // Each case closes its dialog and window, so the next one starts with no outcome line and
        // no update button.
        dialog->dismiss();
        test::settle();
        window.reset();
    }
}

TEST_P(SettingsWindowTest, ASettingThatCannotBeWrittenIsToldAndLeftAsItWas)
{
    SettingsWindow& settings = open();
    // The settings folder becomes a plain file: no user, root included, can write into it.
    const QString folder = services->dir.path();
    // The folder has to go first, since a file cannot take the path of an existing directory.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    settings.swatches()[6]->click();
    test::settle();
    // A failed write must leave setting and swatch in agreement: both still show the starting
    // palette, and the notice is what tells the user.
    EXPECT_EQ(services->settings.palette(), ZorvaPalette::Zorva);
    EXPECT_TRUE(shown().swatches()[0]->isChecked());
    ASSERT_TRUE(noticeBar->isShowingNotice());
    EXPECT_EQ(noticeBar->currentText(),
              rtl() ? u"تعذّر حفظ التغيير. حاول مرة أخرى."_qs : u"The change could not be saved. Try again."_qs);

    // The same for the menu-bar clock, and the switch stays off.
    noticeBar->hideCurrentNotice();
    shown().clockSwitch()->click();
    test::settle();
    EXPECT_FALSE(services->settings.taskbarPrayerClock());
    EXPECT_FALSE(shown().clockSwitch()->isChecked());
    EXPECT_TRUE(noticeBar->isShowingNotice());
    // The file took the folder's path, so the test removes it itself.
    QFile::remove(folder);
}

// Runs the tests above once in each direction; rtl() tells them which one it is.
ZORVA_IN_BOTH_DIRECTIONS(SettingsWindowTest);

} // namespace
} // namespace zorva
