// The first-run welcome over real app settings and profiles: where it starts,
// what each page stores, the agreement that gates the way on, and that only
// finishing closes it.

#include "features/welcome/welcome_window.h"

#include "base/async.h"
#include "features/settings/legal_document.h"
#include "l10n/app_localizations.h"
#include "support/account_screens.h"
#include "support/dialogs.h"
#include "support/screen_services.h"
#include "support/screen_test.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_animation.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::wait;

// Runs each test once per writing direction: rtl() picks Arabic or English for the services. The
// welcome works on the settings and profiles held in `services`, so a test can read there what a
// page has stored.
class WelcomeWindowTest : public test::ScreenTest {
protected:
    void SetUp() override
    {
        test::ScreenTest::SetUp();
        services = std::make_unique<test::ScreenServices>(rtl() ? u"ar"_qs : u"en"_qs);
        services->follow();
        window = showWindow(QSize(1200, 900));
        // QApplication::focusWidget() reports a widget only while its window is active, and the
        // Escape tests send their key to that widget.
        QApplication::setActiveWindow(window.get());
    }
    void TearDown() override
    {
        // The window goes first because the welcome inside it holds references to the settings and
        // profiles owned by `services`.
        window.reset();
        services.reset();
        test::ScreenTest::TearDown();
    }

    WelcomeWindow* open()
    {
        // showWelcome() completes only once the welcome is finished, so waiting for it here would
        // never return. It is left running, and settle() gives the dialog time to appear.
        fireAndForget(showWelcome(window.get(), services->settings, services->profiles), u"welcome"_qs);
        test::settle();
        ZorvaDialog* dialog = test::topDialog(window.get());
        return dialog ? qobject_cast<WelcomeWindow*>(dialog->content()) : nullptr;
    }
    // Looks the welcome up afresh on each call. It returns null when no dialog is open, and also
    // when another dialog, such as a legal document, lies on top.
    WelcomeWindow* shown() const
    {
        ZorvaDialog* dialog = test::topDialog(window.get());
        return dialog ? qobject_cast<WelcomeWindow*>(dialog->content()) : nullptr;
    }

    // The welcome at its sign-in page, over `live`'s accounts, once the page has faded in.
    WelcomeWindow* openSignInStep(test::AccountScreens& live)
    {
        // The accounts must hang on the window before the welcome opens, because showWelcome()
        // takes none as an argument. The window is the parent and deletes this object.
        new HandedDown<ZorvaAccounts*>(live.accounts.get(), window.get());
        wait(services->settings.confirmLanguage());
        if (!open())
            return nullptr;
        shown()->goTo(WelcomeWindow::Step::SignIn);
        // Moves the animation clock to 300 ms, past the 250 ms fade, without waiting in real time.
        ZorvaAnimationController::advanceClock(WelcomeWindow::kFadeMs + 50);
        test::settle();
        return shown();
    }

    std::unique_ptr<test::ScreenServices> services;
    std::unique_ptr<QWidget> window;
};

TEST_P(WelcomeWindowTest, AFirstRunGoesThroughTheThreePages)
{
    // The two directions start differently: the Arabic run has no chosen language and begins one
    // page earlier than the English one. Both meet again at the greeting.
    if (rtl()) {
        // A first run without any stored language: the language page, Arabic selected.
        WelcomeWindow* welcome = open();
        ASSERT_NE(welcome, nullptr);
        EXPECT_EQ(welcome->step(), WelcomeWindow::Step::Language);
        ASSERT_EQ(welcome->languageCards().size(), 2);
        EXPECT_TRUE(welcome->languageCards()[0]->isChecked());
        EXPECT_FALSE(welcome->languageCards()[1]->isChecked());
        // The window is 1200 wide, so it is the welcome's own limit of 520 that decides the width
        // here.
        EXPECT_EQ(test::topDialog(window.get())->surface()->width(), WelcomeWindow::kMaxWidth);

        // English switches everything at once; only "Continue" marks the language chosen.
        welcome->languageCards()[1]->click();
        // The choice runs as a coroutine and the page is rebuilt from a queue, so the old cards
        // may be gone afterwards. The checks below therefore go through shown() and fetch the
        // parts again.
        test::settle();
        EXPECT_EQ(services->settings.languageCode(), u"en"_qs);
        EXPECT_EQ(services->store.readString(AppSettings::kLocaleKey), u"en"_qs);
        // Picking a card stores the locale but leaves this key false; the two are written at
        // separate moments.
        EXPECT_FALSE(services->store.readBool(AppSettings::kLanguageChosenKey));
        EXPECT_EQ(shown()->lastAnnouncement(), u"English selected"_qs);
        EXPECT_EQ(shown()->titleText()->text(), u"Choose your language"_qs);
        EXPECT_TRUE(shown()->languageCards()[1]->isChecked());
        shown()->continueButton()->click();
        test::settle();
        EXPECT_TRUE(services->store.readBool(AppSettings::kLanguageChosenKey));
    } else {
        // English stored as the locale: the language counts as chosen.
        ASSERT_NE(open(), nullptr);
    }
    EXPECT_EQ(shown()->step(), WelcomeWindow::Step::Greeting);
    EXPECT_EQ(shown()->titleText()->text(), u"Welcome to Zorva"_qs);
    shown()->continueButton()->click();
    test::settle();
    WelcomeWindow* signIn = shown();
    ASSERT_EQ(signIn->step(), WelcomeWindow::Step::SignIn);

    // Nothing goes on until the agreement is checked.
    EXPECT_FALSE(signIn->guestButton()->isEnabled());
    // No accounts are handed down in this test, so the methods stay inert even with the agreement
    // given. That is why the steps below follow only the guest button.
    for (QAbstractButton* method : signIn->methodButtons())
        EXPECT_FALSE(method->isEnabled());
    signIn->agreementBox()->click();
    EXPECT_TRUE(signIn->guestButton()->isEnabled());
    // The second click takes the agreement back, which shows that the button follows the box in
    // both directions and is not just unlocked once.
    signIn->agreementBox()->click();
    EXPECT_FALSE(signIn->guestButton()->isEnabled());
    // The documents open whatever the box shows.
    signIn->termsButton()->click();
    test::settle();
    // Two dialogs are open now, the welcome and the document above it. Until the document is
    // dismissed, shown() would return null.
    ASSERT_EQ(ZorvaDialog::openOver(window.get()).size(), 2);
    EXPECT_NE(qobject_cast<LegalDocumentWindow*>(test::topDialog(window.get())->content()), nullptr);
    test::topDialog(window.get())->dismiss();
    test::settle();

    // The box was left unchecked above, so it needs one more click before the guest button reacts.
    signIn->agreementBox()->click();
    signIn->guestButton()->click();
    test::settle();
    EXPECT_EQ(test::topDialog(window.get()), nullptr);
    // Finishing as a guest stores the terms edition, and with it stored the welcome is no longer
    // due.
    EXPECT_EQ(services->store.readString(AppSettings::kTermsAcceptedKey), u"2026-10-05"_qs);
    EXPECT_FALSE(services->settings.welcomeDue());
}

TEST_P(WelcomeWindowTest, ASignInEndsTheWelcomeAndNamesTheFirstProfile)
{
    test::AccountScreens live(services->profiles);
    WelcomeWindow* welcome = openSignInStep(live);
    ASSERT_NE(welcome, nullptr);
    ASSERT_EQ(welcome->methodButtons().size(), 2);
    // The methods and the guest button wait for the agreement.
    for (QAbstractButton* method : welcome->methodButtons())
        EXPECT_FALSE(method->isEnabled());
    EXPECT_FALSE(welcome->guestButton()->isEnabled());
    welcome->agreementBox()->click();
    for (QAbstractButton* method : welcome->methodButtons())
        EXPECT_TRUE(method->isEnabled());
    EXPECT_TRUE(welcome->guestButton()->isEnabled());
    ZorvaAnimationController::advanceClock(200);
    // Pictures are written only when this variable names a folder; without it the test runs the
    // same and saves nothing.
    const QString shots = qEnvironmentVariable("ZORVA_SHOTS_DIR");
    if (!shots.isEmpty())
        window->grab().save(QDir(shots).filePath(rtl() ? u"welcome_sign_in_ar.png"_qs : u"welcome_sign_in_en.png"_qs));

    // Decides which account the sign-in page will answer with, so it has to be set before the
    // click that starts the sign-in.
    live.pageSignsInAs = test::AccountScreens::kAminaUid;
    welcome->methodButtons()[0]->click();
    test::settle();
    // The sign-in takes several rounds to complete, so one settle() is not enough. The closed
    // dialog is the sign that it has ended.
    ASSERT_TRUE(live.pollUntil([&] { return test::topDialog(window.get()) == nullptr; }));
    EXPECT_TRUE(live.accounts->of(*services->profiles.activeId()).signedIn());
    // The profile still had its default name, so it takes the account's. A profile that was signed
    // in before the welcome opened keeps its name, as a later test checks.
    EXPECT_EQ(services->profiles.activeProfile()->name, u"Amina"_qs);
    EXPECT_EQ(services->store.readString(AppSettings::kTermsAcceptedKey), u"2026-10-05"_qs);
}

// A sign-in that fails (no browser here) is no dead end: the guest button stays
// under the failure, and Escape goes back to the buttons.
TEST_P(WelcomeWindowTest, AFailedSignInKeepsTheWayOnAndEscapeLeavesTheFailure)
{
    test::AccountScreens live(services->profiles);
    WelcomeWindow* welcome = openSignInStep(live);
    ASSERT_NE(welcome, nullptr);
    welcome->agreementBox()->click();
    // Set before the click, so that the attempt fails at opening the browser and the page turns to
    // its failure view.
    live.browserOpens = false;
    QTest::mouseClick(welcome->methodButtons()[0], Qt::LeftButton);
    test::settle();
    ZorvaSignInChoices* choices = welcome->signInChoices();
    ASSERT_EQ(choices->showing(), ZorvaSignInChoices::Showing::Failure);
    EXPECT_TRUE(welcome->guestButton()->isVisible());
    EXPECT_TRUE(welcome->guestButton()->isEnabled());
    ZorvaAnimationController::advanceClock(200);
    const QString shots = qEnvironmentVariable("ZORVA_SHOTS_DIR");
    if (!shots.isEmpty())
        window->grab().save(
            QDir(shots).filePath(rtl() ? u"welcome_sign_in_failed_ar.png"_qs : u"welcome_sign_in_failed_en.png"_qs));

    // Qt passes an unhandled key from the focused widget up through its parents, so the choices
    // can receive it from a child. With no focus the key goes to the choices directly.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : choices, Qt::Key_Escape);
    test::settle();
    EXPECT_EQ(choices->showing(), ZorvaSignInChoices::Showing::Choices);
    EXPECT_EQ(shown(), welcome) << "the welcome itself ends only by finishing";

    // The agreement given before the failed attempt still counts, so the guest button finishes
    // without another click on the box.
    welcome->guestButton()->click();
    test::settle();
    EXPECT_EQ(test::topDialog(window.get()), nullptr);
    EXPECT_FALSE(live.accounts->of(*services->profiles.activeId()).signedIn());
}

// A copy of the program whose build names no account service says so when a way of
// signing in is chosen, and offers no retry that could only fail the same way.
TEST_P(WelcomeWindowTest, WithoutAnAccountServiceTheFailureOffersNoRetry)
{
    test::AccountScreens live(services->profiles, /*withService=*/false);
    WelcomeWindow* welcome = openSignInStep(live);
    ASSERT_NE(welcome, nullptr);
    welcome->agreementBox()->click();
    // Guards the index below: an empty list would otherwise be read out of range.
    ASSERT_FALSE(welcome->methodButtons().isEmpty());
    QTest::mouseClick(welcome->methodButtons()[0], Qt::LeftButton);
    test::settle();
    ZorvaSignInChoices* choices = welcome->signInChoices();
    ASSERT_EQ(choices->showing(), ZorvaSignInChoices::Showing::Failure);
    auto* message = choices->findChild<ZorvaText*>(u"failureMessage"_qs);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), AppLocalizations::of().zorvaSignInNoService());
    auto* retry = choices->findChild<QAbstractButton*>(u"tryAgain"_qs);
    // The button must exist and be hidden. Without this check a renamed button would make the
    // lookup return null and crash the next line.
    ASSERT_NE(retry, nullptr);
    EXPECT_FALSE(retry->isVisible()) << "a retry is offered though no service is set";
    EXPECT_TRUE(welcome->guestButton()->isVisible());
}

TEST_P(WelcomeWindowTest, ASignedInProfileContinuesFromItsAccount)
{
    test::AccountScreens live(services->profiles);
    new HandedDown<ZorvaAccounts*>(live.accounts.get(), window.get());
    // The profile is signed in before the welcome opens, so the sign-in page has an account to
    // show from the start.
    live.signIn(*services->profiles.activeId(), test::AccountScreens::kNamelessUid, ZorvaSignInMethod::apple);
    wait(services->settings.confirmLanguage());
    ASSERT_NE(open(), nullptr);
    shown()->goTo(WelcomeWindow::Step::SignIn);
    // The page has faded in.
    ZorvaAnimationController::advanceClock(WelcomeWindow::kFadeMs + 50);
    test::settle();
    WelcomeWindow* welcome = shown();
    // For a signed-in profile the account bar and a continue button stand in place of the methods,
    // and the agreement gates that button in the same way.
    EXPECT_TRUE(welcome->methodButtons().isEmpty());
    ASSERT_NE(welcome->accountBar(), nullptr);
    EXPECT_FALSE(welcome->accountBar()->isHidden());
    ASSERT_NE(welcome->continueButton(), nullptr);
    EXPECT_FALSE(welcome->continueButton()->isEnabled());
    welcome->agreementBox()->click();
    EXPECT_TRUE(welcome->continueButton()->isEnabled());
    const QString shots = qEnvironmentVariable("ZORVA_SHOTS_DIR");
    if (!shots.isEmpty())
        window->grab().save(
            QDir(shots).filePath(rtl() ? u"welcome_signed_in_ar.png"_qs : u"welcome_signed_in_en.png"_qs));
    welcome->continueButton()->click();
    test::settle();
    EXPECT_EQ(test::topDialog(window.get()), nullptr);
    // The name stays: only a sign-in made in the welcome renames the profile.
    EXPECT_EQ(services->profiles.activeProfile()->name, kFirstProfileName);
}

TEST_P(WelcomeWindowTest, OnlyFinishingClosesIt)
{
    WelcomeWindow* welcome = open();
    ASSERT_NE(welcome, nullptr);
    ZorvaDialog* dialog = test::topDialog(window.get());
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_Escape);
    // The point lies in the dialog's own corner, so this is a click beside the content, which must
    // not dismiss the welcome.
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(4, 4));
    test::settle();
    // Comparing with the pointer taken earlier also rules out that the dialog was closed and a new
    // one opened.
    EXPECT_EQ(test::topDialog(window.get()), dialog);
    EXPECT_FALSE(dialog->isClosed());
}

TEST_P(WelcomeWindowTest, AnOlderTermsEditionOpensAtTheGreeting)
{
    wait(services->settings.confirmLanguage());
    // This writes to the store directly, past the settings object, so load() must follow before
    // welcomeDue() can take the old edition into account.
    wait(services->store.writeString(AppSettings::kTermsAcceptedKey, u"2025-01-01"_qs));
    wait(services->settings.load());
    EXPECT_TRUE(services->settings.welcomeDue());
    WelcomeWindow* welcome = open();
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ(welcome->step(), WelcomeWindow::Step::Greeting);
}

TEST_P(WelcomeWindowTest, TheGateShowsTheWelcomeOnlyWhenDueThenAsksForNotifications)
{
    wait(services->settings.confirmLanguage());
    int asked = 0;
    // The lambda captures the counter by reference and each gate keeps a callable made from it, so
    // `asked` is declared before the gates and outlives them.
    const auto ask = [&asked]() -> QCoro::Task<> {
        ++asked;
        co_return;
    };
    {
        WelcomeGate gate(services->settings, services->profiles, ask, window.get());
        gate.setChild(new QWidget);
        gate.setGeometry(window->rect());
        gate.show();
        test::settle();
        EXPECT_TRUE(gate.welcomeDue());
        ASSERT_NE(shown(), nullptr);
        // The permission question has to wait while the welcome is still open.
        EXPECT_EQ(asked, 0);
        // The agreement is set and the welcome finished straight from the greeting, since this
        // test is about the gate and not the pages.
        shown()->setAgreed(true);
        wait(shown()->finish());
        test::settle();
        EXPECT_EQ(asked, 1);
    }
    // A gate decides whether the welcome is due when it is made, so this one must be created after
    // finish() has stored the terms.
    WelcomeGate again(services->settings, services->profiles, ask, window.get());
    again.show();
    test::settle();
    EXPECT_FALSE(again.welcomeDue());
    EXPECT_EQ(shown(), nullptr);
    // The second gate shows no welcome but still asks, which brings the total from 1 to 2.
    EXPECT_EQ(asked, 2);
}

ZORVA_IN_BOTH_DIRECTIONS(WelcomeWindowTest);

} // namespace
} // namespace zorva
