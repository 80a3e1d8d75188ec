// The two online challenge screens that ask for an account, signed out, in both
// languages: the rankings board and the online door each show the account
// sign-in card with the rankings' text, which asks the loopback gateway for its
// methods and asks again after a failure.
#include "features/challenge/online/challenge_board_screen.h"
#include "features/challenge/online/challenge_online_screen.h"

#include "l10n/app_localizations.h"
#include "services/app_exit_tasks.h"
#include "support/challenge_world.h"
#include "support/pictures.h"
#include "support/screen_test.h"
#include "support/sign_in_card_check.h"
#include "support/temp_dir.h"
#include "widgets/zorva_navigator.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>

namespace zorva {
namespace {

// Runs once for each layout direction, with a signed-out session and a navigator that hosts the
// screen under test.
class ChallengeSignInTest : public test::ScreenTest {
protected:
    void SetUp() override
    {
        test::ScreenTest::SetUp();
        session = std::make_unique<ZorvaAccountSession>(u"p-out"_qs, folder.path(), w.world.services);
        // The session finishes loading before a screen is built on it.
        test::wait(session->load());
        navigator = std::make_unique<ZorvaNavigator>();
        navigator->setLayoutDirection(GetParam());
        navigator->resize(900, 760);
        navigator->setHome(new QWidget);
        navigator->show();
    }
    void TearDown() override
    {
        // The navigator goes first because its screens hold the raw session pointer; the drain
        // lets their leftover work finish before the session is destroyed.
        navigator.reset();
        test::drain();
        session.reset();
        test::ScreenTest::TearDown();
    }
    void picture(const QString& name)
    {
        test::settle();
        const QImage image = navigator->grab().toImage();
        EXPECT_TRUE(::test::showsContent(image)) << name.toStdString();
        // The check for content runs each time, but a file is written only when this variable
        // names a folder, with the language added to its name.
        const QString folder = qEnvironmentVariable("ZORVA_SHOTS_DIR");
        if (!folder.isEmpty())
            image.save(QDir(folder).filePath(name + (rtl() ? u"_ar.png"_qs : u"_en.png"_qs)));
    }

    // Declared before exitTasks, which takes its clock: members are built in this order and
    // destroyed in reverse.
    test::ChallengeWorld w;
    AppExitTasks exitTasks{w.world.clock};
    test::TempDir folder;
    std::unique_ptr<ZorvaAccountSession> session;
    std::unique_ptr<ZorvaNavigator> navigator;
};

TEST_P(ChallengeSignInTest, BothScreensShowTheSignInCardThatAsksTheServiceForItsMethods)
{
    const struct {
        const char* name;
        // A maker rather than a ready widget, so that the screen is built only after the server
        // has been prepared for it.
        std::function<QWidget*()> make;
    } screens[] = {
        {"board_card", [this] { return new ChallengeBoardScreen(session.get()); }},
        {"online_card", [this] { return new ChallengeOnlineScreen(session.get(), w.world.clock, exitTasks); }},
    };
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.name);
        // Both screens share one server, so the count is compared with its value at the start of
        // the round: if the first round ends at 2, the second must end at 4.
        const int asked = w.world.server.callCount(u"eduAuthProviders"_qs);
        test::prepareSignInCard(w.world.server);
        QWidget* shown = screen.make();
        navigator->push(shown, QString::fromLatin1(screen.name));
        test::checkSignInCard(shown, w.world.server, w.world.browserOpens, AppLocalizations::of().onlineSignIn(),
                              [this](const QString& name) { picture(name); }, QString::fromLatin1(screen.name));
        EXPECT_EQ(w.world.server.callCount(u"eduAuthProviders"_qs), asked + 2);
        // Removes the screen and lets its pending work end, so that it cannot add calls to the
        // next round's count.
        navigator->popToHome();
        test::drain();
    }
}

ZORVA_IN_BOTH_DIRECTIONS(ChallengeSignInTest);

} // namespace
} // namespace zorva
