// The account components over a real account session on the loopback gateway:
// the choices start, follow, cancel and fail browser sign-ins, say when the page
// is still opening, and keep a way out of a failure; disabled choices fade and do
// nothing; the card's methods area moves to its new height over 200 ms; the bar
// names the account and signs out only when asked twice; the failure texts by kind.

#include "features/account/zorva_account_bar.h"
#include "features/account/zorva_sign_in.h"

#include "content/live/live_gateway.h"
#include "l10n/app_localizations.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "support/account_screens.h"
#include "support/dialogs.h"
#include "support/fake_clock.h"
#include "support/screen_test.h"
#include "support/temp_dir.h"
#include "widgets/motion.h"
#include "widgets/zorva_animated_height.h"
#include "widgets/zorva_animation.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QDir>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::wait;

class ZorvaSignInTest : public test::ScreenTest {
protected:
    void SetUp() override
    {
        test::ScreenTest::SetUp();
        wait(manager.load(&store));
        live = std::make_unique<test::AccountScreens>(manager);
        profileId = *manager.activeId();
        session = &live->accounts->of(profileId);
        wait(session->load());
        window = showWindow(QSize(520, 640));
        window->setAutoFillBackground(true);
        column = new QVBoxLayout(window.get());
        column->setContentsMargins(24, 24, 24, 24);
    }
    void TearDown() override
    {
        window.reset();
        live.reset();
        test::ScreenTest::TearDown();
    }

    QString text(const char* english, const char* arabic) const
    {
        return rtl() ? QString::fromUtf8(arabic) : QString::fromUtf8(english);
    }

    ZorvaSignInChoices* addChoices(bool enabled)
    {
        auto* choices = new ZorvaSignInChoices(session, {ZorvaSignInMethod::google, ZorvaSignInMethod::apple}, enabled,
                                               nullptr, [this](const ZorvaAccount& account) { signedIn << account; });
        column->addWidget(choices);
        column->addStretch(1);
        test::settle();
        return choices;
    }

    void shoot(const QString& name) const
    {
        const QString shots = qEnvironmentVariable("ZORVA_SHOTS_DIR");
        if (!shots.isEmpty())
            window->grab().save(QDir(shots).filePath(name + (rtl() ? u"_ar.png"_qs : u"_en.png"_qs)));
    }

    test::TempDir dir;
    test::FakeClock profileClock;
    ProfileStore store{dir.path(), profileClock};
    ProfileManager manager{profileClock};
    std::unique_ptr<test::AccountScreens> live;
    QString profileId;
    ZorvaAccountSession* session = nullptr;
    std::unique_ptr<QWidget> window;
    QVBoxLayout* column = nullptr;
    QList<ZorvaAccount> signedIn;
};

TEST_P(ZorvaSignInTest, FailureTextsFollowTheKindOfFailure)
{
    const struct {
        std::exception_ptr error;
        const char* english;
        const char* arabic;
    } cases[] = {
        {std::make_exception_ptr(LiveOffline(u"no route"_qs)), "Signing in needs the internet.",
         "يحتاج تسجيل الدخول إلى الاتصال بالإنترنت."},
        {std::make_exception_ptr(LiveRefused(u"PERMISSION_DENIED"_qs, Json::object(), u"no"_qs)),
         "Sign-in was not accepted. Try again.", "لم يُقبل تسجيل الدخول. حاول مرة أخرى."},
        {std::make_exception_ptr(ZorvaSignInExpired()), "Signing in timed out. Start again.",
         "انتهت مهلة تسجيل الدخول. ابدأ من جديد."},
        {std::make_exception_ptr(ZorvaSignInNoBrowser()), "No browser could be opened on this computer.",
         "تعذّر فتح المتصفح على هذا الجهاز."},
        {std::make_exception_ptr(LiveUnavailable(u"not JSON"_qs)),
         "Zorva's service cannot be reached right now. Try again shortly.",
         "تعذّر الوصول إلى خدمة زورفا الآن. حاول بعد قليل."},
        {std::make_exception_ptr(std::runtime_error("disk full")),
         "Zorva's service cannot be reached right now. Try again shortly.",
         "تعذّر الوصول إلى خدمة زورفا الآن. حاول بعد قليل."},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(zorvaSignInFailureMessage(AppLocalizations::of(), entry.error), text(entry.english, entry.arabic))
            << entry.english;
}

TEST_P(ZorvaSignInTest, ChoicesWaitCancelFailAndSignIn)
{
    ZorvaSignInChoices* choices = addChoices(true);
    ASSERT_EQ(choices->methodButtons().size(), 2);
    EXPECT_EQ(choices->methodButtons()[0]->objectName(), u"google"_qs);
    EXPECT_EQ(choices->methodButtons()[1]->objectName(), u"apple"_qs);
    EXPECT_EQ(choices->findChild<ZorvaText*>(u"signInHint"_qs)->text(),
              text("You finish signing in in your browser.", "يُكمَل تسجيل الدخول في المتصفح."));
    shoot(u"sign_in_choices"_qs);

    // A method opens the page in the browser, in the interface language, and waits.
    choices->methodButtons()[0]->click();
    test::settle();
    ASSERT_EQ(choices->showing(), ZorvaSignInChoices::Showing::Waiting);
    ASSERT_EQ(live->opened.size(), 1);
    const QUrlQuery page(QUrl(live->opened[0]));
    EXPECT_EQ(page.queryItemValue(u"method"_qs), u"google.com"_qs);
    EXPECT_EQ(page.queryItemValue(u"lang"_qs), rtl() ? u"ar"_qs : u"en"_qs);
    EXPECT_EQ(choices->attempt(), session->runningSignIn());
    EXPECT_EQ(choices->findChild<ZorvaText*>(u"waitingText"_qs)->text(),
              text("Finish signing in in the browser that opened, then come back here.",
                   "أكمل تسجيل الدخول في المتصفح الذي فُتح، ثم عُد إلى هنا."));
    shoot(u"sign_in_waiting"_qs);
    choices->reopenButton()->click();
    test::settle();
    ASSERT_EQ(live->opened.size(), 2);
    EXPECT_EQ(live->opened[1], live->opened[0]);

    // Cancelling goes back to the buttons, with no message.
    QPointer<ZorvaSignIn> cancelled = choices->attempt();
    choices->cancelButton()->click();
    test::settle();
    EXPECT_EQ(choices->showing(), ZorvaSignInChoices::Showing::Choices);
    EXPECT_TRUE(cancelled->finished());
    EXPECT_EQ(choices->failureView(), nullptr);

    // A browser that does not open is a failure told with its text; Try again
    // brings the buttons back.
    live->browserOpens = false;
    choices->methodButtons()[1]->click();
    test::settle();
    ASSERT_EQ(choices->showing(), ZorvaSignInChoices::Showing::Failure);
    EXPECT_EQ(choices->failureView()->message(),
              text("No browser could be opened on this computer.", "تعذّر فتح المتصفح على هذا الجهاز."));
    shoot(u"sign_in_failure"_qs);
    choices->failureView()->retryButton()->click();
    test::settle();
    EXPECT_EQ(choices->showing(), ZorvaSignInChoices::Showing::Choices);
    EXPECT_TRUE(signedIn.isEmpty());
    EXPECT_FALSE(session->signedIn());

    // The page signs in: the session holds the account and the owner hears of it.
    live->browserOpens = true;
    live->pageSignsInAs = test::AccountScreens::kAminaUid;
    choices->methodButtons()[0]->click();
    test::settle();
    ASSERT_TRUE(live->pollUntil([&] { return !signedIn.isEmpty(); }));
    EXPECT_EQ(signedIn[0].uid, test::AccountScreens::kAminaUid);
    EXPECT_EQ(signedIn.size(), 1);
    EXPECT_TRUE(session->signedIn());
    EXPECT_EQ(choices->showing(), ZorvaSignInChoices::Showing::Choices);
}

// The waiting view claims a browser opened only once the browser said so; one that
// then says it could not ends in the failure, which keeps the owner's button to
// leave by, and Escape goes back to the buttons as "Try again" does.
TEST_P(ZorvaSignInTest, TheWaitingViewWaitsForTheBrowserAndAFailureKeepsAWayOut)
{
    auto* leave = new ZorvaButton(ZorvaButton::Kind::Outlined, u"Leave"_qs, QString());
    leave->setObjectName(u"leave"_qs);
    auto* choices = new ZorvaSignInChoices(session, {ZorvaSignInMethod::google, ZorvaSignInMethod::apple}, true,
                                           leave);
    column->addWidget(choices);
    column->addStretch(1);
    test::settle();
    window->activateWindow();

    live->holdBrowser = true;
    choices->methodButtons()[0]->setFocus();
    QTest::keyClick(choices->methodButtons()[0], Qt::Key_Space);
    test::settle();
    ASSERT_EQ(choices->showing(), ZorvaSignInChoices::Showing::Waiting);
    ASSERT_EQ(live->opened.size(), 1);
    EXPECT_EQ(choices->waitingText()->text(),
              text("Opening the sign-in page in your browser…", "جارٍ فتح صفحة تسجيل الدخول في المتصفح…"));
    EXPECT_FALSE(choices->reopenButton()->isEnabled());
    EXPECT_FALSE(leave->isVisible());
    shoot(u"sign_in_opening"_qs);

    // The browser opened the page: now the view says so.
    live->browserAnswers.open();
    test::settle();
    ASSERT_EQ(choices->showing(), ZorvaSignInChoices::Showing::Waiting);
    EXPECT_EQ(choices->waitingText()->text(),
              text("Finish signing in in the browser that opened, then come back here.",
                   "أكمل تسجيل الدخول في المتصفح الذي فُتح، ثم عُد إلى هنا."));
    EXPECT_TRUE(choices->reopenButton()->isEnabled());
    choices->cancelButton()->click();
    test::settle();
    ASSERT_EQ(choices->showing(), ZorvaSignInChoices::Showing::Choices);

    // No browser: the failure, with the owner's button still there and the keyboard on "Try again".
    live->browserOpens = false;
    choices->methodButtons()[1]->setFocus();
    QTest::keyClick(choices->methodButtons()[1], Qt::Key_Space);
    test::settle();
    EXPECT_EQ(choices->findChild<ZorvaText*>(u"waitingText"_qs)->text(),
              text("Opening the sign-in page in your browser…", "جارٍ فتح صفحة تسجيل الدخول في المتصفح…"));
    live->browserAnswers.open();
    test::settle();
    ASSERT_EQ(choices->showing(), ZorvaSignInChoices::Showing::Failure);
    EXPECT_EQ(choices->failureView()->message(),
              text("No browser could be opened on this computer.", "تعذّر فتح المتصفح على هذا الجهاز."));
    EXPECT_TRUE(leave->isVisible());
    EXPECT_GT(leave->geometry().top(), choices->failureView()->geometry().bottom()) << "under the failure";
    EXPECT_FALSE(choices->findChild<ZorvaText*>(u"signInHint"_qs)->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), choices->failureView()->retryButton());
    shoot(u"sign_in_failure_way_out"_qs);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    test::settle();
    EXPECT_EQ(choices->showing(), ZorvaSignInChoices::Showing::Choices);
    EXPECT_TRUE(leave->isVisible());
    EXPECT_TRUE(choices->findChild<ZorvaText*>(u"signInHint"_qs)->isVisible());
    // Escape over the buttons is the owner's again.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(choices, &escape);
    EXPECT_FALSE(escape.isAccepted());
}

// The methods area moves from the failure's height to the buttons' over 200 ms,
// and the card grows with it; with motion reduced it jumps.
TEST_P(ZorvaSignInTest, TheCardsMethodsAreaMovesToItsNewHeightOver200Ms)
{
    live->server.failNext(u"eduAuthProviders"_qs, test::LiveGatewayServer::Fault::internal());
    auto* card = new ZorvaSignInCard(session, u"A placeholder reason."_qs);
    column->addWidget(card, 0, Qt::AlignHCenter);
    column->addStretch(1);
    ZorvaAnimatedHeight* area = card->methodsArea();
    const auto settleMoves = [&] {
        ZorvaAnimationController::advanceClock(ZorvaSignInCard::kMethodsResizeMs + 20);
        test::settle();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->showing() == ZorvaSignInCard::Showing::Failure; }, 20000));
    settleMoves();
    const int failed = area->height();
    const int cardFailed = card->height();
    EXPECT_EQ(failed, card->failureView()->height());
    EXPECT_FALSE(area->isAnimating());

    card->retry();
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->showing() == ZorvaSignInCard::Showing::Choices; }, 20000));
    test::settle();
    const int wanted = area->targetHeight();
    ASSERT_GT(wanted, failed + 20) << "two buttons and a hint are taller than a line and a button";
    // No time has passed: the area still has the height it had.
    EXPECT_EQ(area->height(), failed);
    ZorvaAnimationController::advanceClock(100);
    test::settle();
    EXPECT_GT(area->height(), failed + 5);
    EXPECT_LT(area->height(), wanted - 5);
    EXPECT_EQ(card->height() - cardFailed, area->height() - failed) << "the card grows with the area";
    ZorvaAnimationController::advanceClock(80);
    test::settle();
    EXPECT_LT(area->height(), wanted);
    ZorvaAnimationController::advanceClock(40);
    test::settle();
    EXPECT_EQ(area->height(), wanted);
    EXPECT_FALSE(area->isAnimating());
    EXPECT_EQ(card->height() - cardFailed, wanted - failed);
    shoot(u"sign_in_card"_qs);

    // Reduced motion: the next change of height is there at once.
    Motion::instance().setReduceMotion(true);
    live->browserOpens = false;
    card->choices()->methodButtons()[0]->click();
    test::settle();
    ASSERT_EQ(card->choices()->showing(), ZorvaSignInChoices::Showing::Failure);
    EXPECT_FALSE(area->isAnimating());
    EXPECT_EQ(area->height(), area->targetHeight());
    EXPECT_EQ(area->height(), card->choices()->height());
}

TEST_P(ZorvaSignInTest, DisabledChoicesFadeAndDoNotReact)
{
    ZorvaSignInChoices* choices = addChoices(false);
    QAbstractButton* apple = choices->methodButtons()[1];
    ZorvaAnimationController::advanceClock(400);
    test::settle();
    // A point of the button's ground, clear of the mark and the label.
    const QPoint ground = apple->mapTo(window.get(), QPoint(rtl() ? apple->width() - 6 : 6, apple->height() / 2));
    const QPoint beside = apple->mapTo(window.get(), QPoint(apple->width() / 2, -4));
    const auto pixel = [&](const QPoint& at) { return window->grab().toImage().pixelColor(at); };
    const QColor backdrop = pixel(beside);
    const QColor full = ZorvaScheme::of(*apple).dark ? QColor(Qt::white) : QColor(Qt::black);
    const auto faded = [&](double opacity) {
        return QColor::fromRgbF(float(full.redF() * opacity + backdrop.redF() * (1 - opacity)),
                                float(full.greenF() * opacity + backdrop.greenF() * (1 - opacity)),
                                float(full.blueF() * opacity + backdrop.blueF() * (1 - opacity)));
    };
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
               std::abs(a.blue() - b.blue()) <= 3;
    };
    const QColor disabled = pixel(ground);
    EXPECT_TRUE(near(disabled, faded(0.45))) << disabled.name().toStdString() << " vs "
                                             << faded(0.45).name().toStdString();
    shoot(u"sign_in_choices_disabled"_qs);

    for (QAbstractButton* button : choices->methodButtons()) {
        EXPECT_FALSE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    test::settle();
    EXPECT_TRUE(live->opened.isEmpty());
    EXPECT_EQ(session->runningSignIn(), nullptr);
    EXPECT_EQ(choices->showing(), ZorvaSignInChoices::Showing::Choices);

    // Enabled, it comes back to full strength over 150 ms.
    choices->setMethodsEnabled(true);
    ZorvaAnimationController::advanceClock(75);
    const QColor halfway = pixel(ground);
    EXPECT_FALSE(near(halfway, faded(0.45)));
    EXPECT_FALSE(near(halfway, full));
    ZorvaAnimationController::advanceClock(200);
    EXPECT_TRUE(near(pixel(ground), full)) << pixel(ground).name().toStdString();
    QTest::mouseClick(apple, Qt::LeftButton);
    test::settle();
    EXPECT_EQ(live->opened.size(), 1);
}

TEST_P(ZorvaSignInTest, ClosingTheChoicesWhileWaitingCancelsTheAttempt)
{
    ZorvaSignInChoices* choices = addChoices(true);
    choices->methodButtons()[0]->click();
    test::settle();
    QPointer<ZorvaSignIn> attempt = choices->attempt();
    ASSERT_NE(attempt, nullptr);
    delete choices;
    test::settle();
    ASSERT_NE(attempt, nullptr);
    EXPECT_TRUE(attempt->finished());
    EXPECT_THROW(std::rethrow_exception(attempt->failure()), ZorvaSignInCancelled);

    // The page finishing afterwards changes nothing.
    live->server.completeSignIn(test::AccountScreens::handleOf(live->opened[0]), test::AccountScreens::kAminaUid);
    live->clock.advanceAndSettle(ZorvaSignIn::kPollInterval);
    live->clock.advanceAndSettle(ZorvaSignIn::kPollInterval);
    test::drain();
    EXPECT_FALSE(session->signedIn());
    EXPECT_TRUE(signedIn.isEmpty());
}

TEST_P(ZorvaSignInTest, TheBarNamesTheAccountAndSignsOutOnlyWhenConfirmed)
{
    auto* bar = new ZorvaAccountBar(session);
    column->addWidget(bar);
    column->addStretch(1);
    test::settle();
    // Signed out, it shows nothing and takes no room.
    EXPECT_TRUE(bar->isHidden());

    // An account without a name is named by its e-mail address; the bar follows
    // the session as it signs in.
    live->signIn(profileId, test::AccountScreens::kNamelessUid, ZorvaSignInMethod::apple);
    ASSERT_TRUE(session->signedIn());
    test::settle();
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->labelText()->text(),
              text("Signed in as quiet@example.test", "مسجّل الدخول باسم quiet@example.test"));
    EXPECT_EQ(bar->labelText()->maxLines(), 1);
    EXPECT_EQ(bar->methodIcon()->name(), u"phone_iphone"_qs);
    EXPECT_EQ(bar->signOutButton()->text(), text("Sign out", "تسجيل الخروج"));
    shoot(u"account_bar"_qs);

    // Cancel leaves the session as it was.
    bar->signOutButton()->click();
    test::settle();
    ZorvaDialog* dialog = test::topDialog(window.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->content()->findChild<ZorvaText*>(u"signOutTitle"_qs)->text(),
              text("Sign out on this computer?", "تسجيل الخروج من هذا الجهاز؟"));
    shoot(u"sign_out_confirmation"_qs);
    dialog->content()->findChild<QPushButton*>(u"cancel"_qs)->click();
    test::settle();
    EXPECT_EQ(test::topDialog(window.get()), nullptr);
    EXPECT_TRUE(session->signedIn());
    EXPECT_TRUE(QFileInfo::exists(session->filePath()));
    EXPECT_FALSE(bar->isHidden());

    // Sign out ends the session, and the bar goes.
    bar->signOutButton()->click();
    test::settle();
    dialog = test::topDialog(window.get());
    ASSERT_NE(dialog, nullptr);
    dialog->content()->findChild<QPushButton*>(u"confirmSignOut"_qs)->click();
    test::settle();
    EXPECT_FALSE(session->signedIn());
    EXPECT_FALSE(QFileInfo::exists(session->filePath()));
    EXPECT_TRUE(bar->isHidden());

    // A Google account shows the account circle and its name.
    live->signIn(profileId, test::AccountScreens::kAminaUid);
    test::settle();
    EXPECT_EQ(bar->labelText()->text(), text("Signed in as Amina", "مسجّل الدخول باسم Amina"));
    EXPECT_EQ(bar->methodIcon()->name(), u"account_circle"_qs);
}

ZORVA_IN_BOTH_DIRECTIONS(ZorvaSignInTest);

} // namespace
} // namespace zorva
