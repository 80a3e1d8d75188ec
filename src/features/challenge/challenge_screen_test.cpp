/*
 * Checks the door page and the ways into it with recorded openers and a fake profile store. The
 * first two tests press the doors and read their texts on a page shown alone. The other two use a
 * navigator and run the opening coroutines themselves, checking which screen ends on top or that
 * none was pushed. Those coroutines end only when their screen closes, so a test that opens one
 * pops it before waiting.
 */
#include "features/challenge/challenge_screen.h"

#include "features/challenge/classroom/classroom_game_student_screen.h"
#include "features/classroom/student_work_store.h"
#include "profiles/profile_manager.h"
#include "support/fake_tool_data.h"
#include "support/window_screen_test.h"

#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

class ChallengeScreenTest : public test::WindowScreenTest {};

// Presses the doors in an order other than the one on the page, so openers wired by position to
// the wrong card would show up in `opened`.
TEST_P(ChallengeScreenTest, EachDoorRunsItsOwnOpener)
{
    QStringList opened;
    auto record = [&opened](const QString& name) {
        // `name` lives in the closure, which the screen keeps in its doors. The coroutine never
        // suspends, so it has finished when the click returns.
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
    // findChildren follows the order in which the cards were added, so this also fixes the order
    // of the doors from top to bottom.
    EXPECT_EQ(titles, rtl() ? QStringList({QStringLiteral("لعب محلي"), QStringLiteral("عبر الشبكة"),
                                           QStringLiteral("في الفصل"), QStringLiteral("الترتيب")})
                            : QStringList({QStringLiteral("Play on this computer"), QStringLiteral("Play online"),
                                           QStringLiteral("In class"), QStringLiteral("Rankings")}));
    shoot(QStringLiteral("challenge_doors"));
}

// The rankings are by the player's own city and country, wherever he lives: no
// door names a country of its own.
TEST_P(ChallengeScreenTest, NoDoorNamesACountry)
{
    auto* screen = new ChallengeScreen(ProfileModel{}, ChallengeScreen::Doors{});
    showInWindow(screen);
    const QString country = rtl() ? QStringLiteral("السعودية") : QStringLiteral("Saudi Arabia");
    auto* board = screen->findChild<QAbstractButton*>(QStringLiteral("challengeDoorBoard"));
    ASSERT_NE(board, nullptr);
    const QList<ZorvaText*> texts = board->findChildren<ZorvaText*>();
    // One title and one description: this makes last() below the description, and keeps it from
    // being called on an empty list.
    ASSERT_EQ(texts.size(), 2);
    for (const ZorvaText* text : screen->findChildren<ZorvaText*>())
        EXPECT_FALSE(text->text().contains(country)) << text->text().toStdString();
    EXPECT_TRUE(texts.last()->text().contains(rtl() ? QStringLiteral("بلدك") : QStringLiteral("your country")));
}

TEST_P(ChallengeScreenTest, WithoutAnActiveProfileNothingOpens)
{
    // The manager is shared by the whole process. With an active profile the call below would open
    // a real screen and wait for it to close.
    if (ProfileManager::instance().activeProfile())
        GTEST_SKIP() << "the process has an active profile";
    ZorvaNavigator* navigator = showNavigator(this);
    test::wait(openChallenge(navigator->top()));
    // Depth 1 is the page the navigator started with, so nothing was pushed.
    EXPECT_EQ(navigator->depth(), 1);
}

TEST_P(ChallengeScreenTest, TheClassroomDoorSeatsTheStudentByTheIdFromTheTeachersFile)
{
    // With an id the student is asked for the teacher's computer; without one, to import the file first.
    for (const QString& id : {QStringLiteral("s7"), QString()}) {
        test::FakeToolData profiles;
        profiles.active = QStringLiteral("p1");
        // For the empty id the section is not written at all, which is how a profile looks before
        // the teacher's file was imported.
        if (!id.isEmpty())
            profiles.sections[{QStringLiteral("p1"), StudentWorkStore::kSection}] = Json{{"studentId", toStd(id)}};
        ZorvaNavigator* navigator = showNavigator(this);
        // Completes when the screen closes.
        QCoro::Task<> open = openClassroomGameAsStudent(navigator->top(), profiles, QStringLiteral("Talib"));
        // The id is read asynchronously before the push, so the screen may not be on top yet when
        // the call returns.
        ASSERT_TRUE(QTest::qWaitFor([&] { return qobject_cast<ClassroomGameStudentScreen*>(navigator->top()); }))
            << id.toStdString();
        auto* screen = qobject_cast<ClassroomGameStudentScreen*>(navigator->top());
        EXPECT_EQ(screen->addressField() != nullptr, !id.isEmpty()) << id.toStdString();
        // Has to come before the wait, which would otherwise not end. The wait in turn has to
        // finish within this round, as the task refers to `profiles`.
        navigator->pop();
        test::wait(std::move(open));
    }
}

ZORVA_IN_BOTH_DIRECTIONS(ChallengeScreenTest);

} // namespace
} // namespace zorva
