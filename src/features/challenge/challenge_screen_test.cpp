#include "features/challenge/challenge_screen.h"

#include "profiles/profile_manager.h"
#include "support/window_screen_test.h"

#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

class ChallengeScreenTest : public test::WindowScreenTest {};

TEST_P(ChallengeScreenTest, EachDoorRunsItsOwnOpener)
{
    QStringList opened;
    auto record = [&opened](const QString& name) {
        return [&opened, name](QWidget*) -> QCoro::Task<> {
            opened << name;
            co_return;
        };
    };
    ChallengeScreen::Doors doors{record(QStringLiteral("local")), record(QStringLiteral("online")),
                                 record(QStringLiteral("classroom")), record(QStringLiteral("board"))};
    auto* screen = new ChallengeScreen(ProfileModel{}, doors);
    showInWindow(screen);
    test::settle();
    for (const char* name : {"challengeDoorBoard", "challengeDoorLocal", "challengeDoorClass", "challengeDoorOnline"}) {
        auto* door = screen->findChild<QAbstractButton*>(QLatin1String(name));
        ASSERT_NE(door, nullptr) << name;
        QTest::mouseClick(door, Qt::LeftButton);
    }
    EXPECT_EQ(opened, (QStringList{QStringLiteral("board"), QStringLiteral("local"), QStringLiteral("classroom"),
                                   QStringLiteral("online")}));
    QStringList titles;
    for (ZorvaText* title : screen->findChildren<ZorvaText*>(QStringLiteral("challengeDoorTitle")))
        titles << title->text();
    EXPECT_EQ(titles, rtl() ? QStringList({QStringLiteral("لعب محلي"), QStringLiteral("عبر الشبكة"),
                                           QStringLiteral("في الفصل"), QStringLiteral("الترتيب")})
                            : QStringList({QStringLiteral("Play on this computer"), QStringLiteral("Play online"),
                                           QStringLiteral("In class"), QStringLiteral("Rankings")}));
    shoot(QStringLiteral("challenge_doors"));
}

TEST_P(ChallengeScreenTest, WithoutAnActiveProfileNothingOpens)
{
    if (ProfileManager::instance().activeProfile())
        GTEST_SKIP() << "the process has an active profile";
    ZorvaNavigator* navigator = showNavigator(this);
    test::wait(openChallenge(navigator->top()));
    EXPECT_EQ(navigator->depth(), 1);
}

ZORVA_IN_BOTH_DIRECTIONS(ChallengeScreenTest);

} // namespace
} // namespace zorva
