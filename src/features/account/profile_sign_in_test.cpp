// The profile sign-in dialog over real accounts on the loopback gateway: a sign-in
// made in it closes it, a signed-in profile shows its account at once, a failed
// sign-in leaves the ways out (its button, Escape) and a click outside closes
// nothing, and closing it while the browser sign-in runs ends that sign-in.

#include "features/account/profile_sign_in.h"

#include "base/async.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "support/account_screens.h"
#include "support/dialogs.h"
#include "support/fake_clock.h"
#include "support/screen_test.h"
#include "support/temp_dir.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_text.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::wait;

// Gives each test a loaded profile store, accounts on a test server and a window that hands those
// accounts down, so the dialog finds them as it does in the program.
class ProfileSignInTest : public test::ScreenTest {
protected:
    void SetUp() override
    {
        test::ScreenTest::SetUp();
        // Comes before the accounts are made, because a profile has no account session until the
        // profiles are loaded.
        wait(manager.load(&store));
        live = std::make_unique<test::AccountScreens>(manager);
        window = showWindow(QSize(1100, 800));
        // Keyboard focus needs an active window, and the Escape test sends its key to the focused
        // widget.
        QApplication::setActiveWindow(window.get());
        // As the root hands the accounts down to every screen.
        new HandedDown<ZorvaAccounts*>(live->accounts.get(), window.get());
    }
    void TearDown() override
    {
        // The window goes first: it holds a plain pointer to the accounts, and an open dialog in
        // it works on a session that belongs to them.
        window.reset();
        live.reset();
        test::ScreenTest::TearDown();
    }

    // Returns a copy, and needs an active profile, so it may be called only after the load in
    // SetUp().
    ProfileModel profile() const { return *manager.activeProfile(); }
    ZorvaAccountSession& session() { return live->accounts->of(profile().id); }

    // Starts the dialog without waiting for its end, since the task finishes only when the dialog
    // closes; settling lets it appear first.
    ProfileSignInDialog* open()
    {
        fireAndForget(showProfileSignIn(window.get(), profile()), u"sign in"_qs);
        test::settle();
        return shown();
    }
    // Null when no dialog is open, and also when another one, such as the sign-out confirmation,
    // lies on top.
    ProfileSignInDialog* shown() const
    {
        ZorvaDialog* dialog = test::topDialog(window.get());
        return dialog ? qobject_cast<ProfileSignInDialog*>(dialog->content()) : nullptr;
    }
    void shoot(const QString& name) const
    {
        const QString shots = qEnvironmentVariable("ZORVA_SHOTS_DIR");
        if (!shots.isEmpty())
            window->grab().save(QDir(shots).filePath(name + (rtl() ? u"_ar.png"_qs : u"_en.png"_qs)));
    }

    // The order matters: the store takes the directory's path and the clock, and the manager takes
    // the clock.
    test::TempDir dir;
    test::FakeClock clock;
    ProfileStore store{dir.path(), clock};
    ProfileManager manager{clock};
    std::unique_ptr<test::AccountScreens> live;
    std::unique_ptr<QWidget> window;
};

// Follows a sign-in from the choices through the waiting view to the closed dialog, with no button
// pressed after the method was chosen.
TEST_P(ProfileSignInTest, ASignInMadeInTheDialogClosesIt)
{
    ProfileSignInDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->choices(), nullptr);
    EXPECT_EQ(dialog->accountBar(), nullptr);
    ASSERT_EQ(dialog->choices()->methodButtons().size(), 2);
    for (QAbstractButton* method : dialog->choices()->methodButtons())
        EXPECT_TRUE(method->isEnabled());
    EXPECT_EQ(dialog->noAccountButton()->text(),
              rtl() ? u"دون حساب — على هذا الجهاز فقط"_qs : u"No account — this computer only"_qs);
    shoot(u"profile_sign_in"_qs);

    live->pageSignsInAs = test::AccountScreens::kAminaUid;
    // The buttons stand in the order in which the dialog lists the methods, Google at 0 and Apple
    // at 1, so the opened address must carry apple.com.
    dialog->choices()->methodButtons()[1]->click();
    test::settle();
    ASSERT_EQ(live->opened.size(), 1);
    EXPECT_EQ(QUrlQuery(QUrl(live->opened[0])).queryItemValue(u"method"_qs), u"apple.com"_qs);
    ASSERT_EQ(dialog->choices()->showing(), ZorvaSignInChoices::Showing::Waiting);
    shoot(u"profile_sign_in_waiting"_qs);

    // The dialog closes itself once the sign-in is through, so its pointer is not used after this;
    // only the session is checked.
    ASSERT_TRUE(live->pollUntil([&] { return test::topDialog(window.get()) == nullptr; }));
    ASSERT_TRUE(session().signedIn());
    EXPECT_EQ(session().account()->uid, test::AccountScreens::kAminaUid);
}

TEST_P(ProfileSignInTest, ASignedInProfileShowsItsAccountAndContinueAtOnce)
{
    // Signed in before the dialog opens, so the switch builds the account view at once, without
    // the choices first.
    live->signIn(profile().id, test::AccountScreens::kAminaUid);
    ASSERT_TRUE(session().signedIn());
    ProfileSignInDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->choices(), nullptr);
    ASSERT_NE(dialog->accountBar(), nullptr);
    // The bar hides itself while there is no account, so its mere existence would not prove that
    // the account shows.
    EXPECT_FALSE(dialog->accountBar()->isHidden());
    EXPECT_EQ(dialog->accountBar()->labelText()->text(),
              rtl() ? u"مسجّل الدخول باسم Amina"_qs : u"Signed in as Amina"_qs);
    ASSERT_NE(dialog->continueButton(), nullptr);
    EXPECT_EQ(dialog->continueButton()->text(), rtl() ? u"متابعة"_qs : u"Continue"_qs);
    shoot(u"profile_sign_in_signed_in"_qs);

    // Signing out from the bar brings the choices in, in the same dialog.
    dialog->accountBar()->signOutButton()->click();
    test::settle();
    // The confirmation is a second dialog above this one, so its button is looked for in the
    // topmost dialog.
    test::topDialog(window.get())->content()->findChild<QPushButton*>(u"confirmSignOut"_qs)->click();
    test::settle();
    EXPECT_FALSE(session().signedIn());
    // The same dialog must be on top again: only the view inside it was exchanged.
    ASSERT_EQ(shown(), dialog);
    EXPECT_NE(dialog->choices(), nullptr);
    // The old view goes by deleteLater(), so this pointer turns null only once the event loop has
    // run, as it did while settling.
    EXPECT_EQ(dialog->continueButton(), nullptr);

    // "No account" closes it and links nothing.
    dialog->noAccountButton()->click();
    test::settle();
    EXPECT_EQ(test::topDialog(window.get()), nullptr);
    EXPECT_FALSE(session().signedIn());
}

// Closes the dialog from outside during the wait for the browser and checks that the attempt ends
// as cancelled instead of running on unseen.
TEST_P(ProfileSignInTest, ClosingTheDialogWhileWaitingCancelsTheSignIn)
{
    ProfileSignInDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    dialog->choices()->methodButtons()[0]->click();
    test::settle();
    // Watches whether the attempt still exists after the dialog is dismissed, since it must then
    // be asked how it ended.
    QPointer<ZorvaSignIn> attempt = dialog->choices()->attempt();
    ASSERT_NE(attempt, nullptr);
    // The window it stands over goes, say: the dialog closes without its buttons.
    test::topDialog(window.get())->dismiss();
    test::drain();
    EXPECT_EQ(shown(), nullptr);
    ASSERT_NE(attempt, nullptr);
    EXPECT_TRUE(attempt->finished());
    // The failure is kept as an exception pointer, so it is thrown again to check its type.
    EXPECT_THROW(std::rethrow_exception(attempt->failure()), ZorvaSignInCancelled);
    // The cancelled attempt must not have gone on to this call to the server.
    EXPECT_EQ(live->server.callCount(u"eduAuthCollect"_qs), 0);
}

TEST_P(ProfileSignInTest, AFailedSignInCanBeLeftWithItsButtonAndWithEscape)
{
    live->browserOpens = false;
    // Both ways out run in one window, so the second round also shows that the first left no
    // dialog and no account behind.
    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape ? "Escape" : "the button");
        ProfileSignInDialog* dialog = open();
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->choices()->methodButtons()[0], Qt::LeftButton);
        test::settle();
        ASSERT_EQ(dialog->choices()->showing(), ZorvaSignInChoices::Showing::Failure);
        EXPECT_EQ(dialog->choices()->failureView()->message(),
                  rtl() ? u"تعذّر فتح المتصفح على هذا الجهاز."_qs : u"No browser could be opened on this computer."_qs);
        ASSERT_TRUE(dialog->noAccountButton()->isVisible()) << "the failure keeps the way out";
        if (!byEscape)
            shoot(u"profile_sign_in_failed"_qs);

        // A click on the barrier beside the dialog leaves it open.
        ZorvaDialog* shownIn = test::topDialog(window.get());
        // The content is at most 520 wide in a window of 1100, which leaves the corner point
        // outside it.
        QTest::mouseClick(shownIn, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
        test::settle();
        ASSERT_EQ(shown(), dialog);

        // The key goes to the focused widget, as a real one would, or to the dialog itself when
        // nothing has focus.
        if (byEscape)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_Escape);
        else
            dialog->noAccountButton()->click();
        test::settle();
        EXPECT_EQ(test::topDialog(window.get()), nullptr);
        EXPECT_FALSE(session().signedIn());
    }
}

// A TEST_P case runs only when its suite is instantiated; here that is done for both layout
// directions, which rtl() tells apart.
ZORVA_IN_BOTH_DIRECTIONS(ProfileSignInTest);

} // namespace
} // namespace zorva
