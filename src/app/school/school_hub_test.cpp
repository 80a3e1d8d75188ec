/*
 * Exercises the schools hub with real profile objects kept in a temporary directory. Two tests
 * switch the active profile and watch the classroom tile, first its visibility and then what a tap
 * does; the other two check the texts, their order on screen and the routes that the hub opens and
 * closes. Each runs in both layout directions, with the expected texts chosen by en().
 */
#include "app/school/school_hub.h"

#include "features/classroom/classroom_hub_screen.h"
#include "features/lan/lan_publish_screen.h"
#include "features/lan/lan_receive_screen.h"
#include "widgets/handed_down.h"

#include "support/fake_clock.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "support/dialogs.h"
#include "support/notice_window.h"
#include "support/screen_test.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_text.h"

#include <QTest>

namespace zorva::school_hub_test {
namespace {

// The members are built in declaration order: the store needs the directory and the clock, so both
// come first. Destruction runs backwards, so the manager goes before the store it was loaded from.
class SchoolHubTest : public test::ScreenTest {
protected:
    // Returns the Arabic text in a right-to-left run and the English one otherwise, whatever the
    // name suggests. Both are read as UTF-8.
    QString en(const char* english, const char* arabic) const
    {
        return rtl() ? QString::fromUtf8(arabic) : QString::fromUtf8(english);
    }
    bool showsClassroom(const SchoolHubScreen& hub) const
    {
        // isVisibleTo tells whether the widget would show if the hub did. The hub is not shown in
        // the test that uses this, so isVisible would be false for both widgets.
        const bool tile = hub.classroomTile()->isVisibleTo(&hub);
        EXPECT_NE(tile, hub.classroomHint()->isVisibleTo(&hub)) << "exactly one of tile and hint shows";
        return tile;
    }

    test::TempDir dir;
    test::FakeClock clock;
    ProfileStore store{dir.path(), clock};
    ProfileManager profiles{clock};
};

TEST_P(SchoolHubTest, TheClassroomFollowsTheActiveProfilesRole)
{
    // Before the profiles are loaded there is no active profile.
    SchoolHubScreen hub(profiles);
    EXPECT_FALSE(showsClassroom(hub));
    EXPECT_EQ(hub.classroomHint()->text(),
              en("The classroom is for a teacher's profile: create one with the Teacher role from the profile "
                 "button at the top.",
                 "الفصل لملف المعلّم: أنشئ ملفًا بدور «معلّم» من زر الملف الشخصي في الأعلى."));

    test::wait(profiles.load(&store));
    // value() throws when no profile is active, so the test stops here if loading left none. The
    // id is kept for switching back later.
    const QString student = profiles.activeId().value();
    EXPECT_FALSE(showsClassroom(hub));

    const ProfileModel teacher =
        test::wait(profiles.createProfile(u"Teacher"_qs, ProfileRole::Teacher, ProfileGender::Female));
    // The hub is not rebuilt between these checks, so it has to follow the manager's change signal
    // by itself.
    test::wait(profiles.switchActiveProfile(teacher.id));
    EXPECT_TRUE(showsClassroom(hub));
    EXPECT_EQ(hub.classroomTile()->accessibleName(), en("Open the classroom", "فتح الفصل"));

    // Going back and forth once more shows that the tile is hidden and brought back, not just
    // revealed once.
    test::wait(profiles.switchActiveProfile(student));
    EXPECT_FALSE(showsClassroom(hub));
    test::wait(profiles.switchActiveProfile(teacher.id));
    EXPECT_TRUE(showsClassroom(hub));
}

TEST_P(SchoolHubTest, TheClassroomOpensOnlyForATeacherAtTheTimeOfTheTap)
{
    test::wait(profiles.load(&store));
    const QString student = profiles.activeId().value();
    const ProfileModel teacher =
        test::wait(profiles.createProfile(u"Teacher"_qs, ProfileRole::Teacher, ProfileGender::Male));
    test::wait(profiles.switchActiveProfile(teacher.id));
    test::NoticeWindow window;
    auto* navigator = new ZorvaNavigator(&window);
    // The home widget is depth 1, the hub 2 and the classroom 3; the depths checked below count on
    // this.
    navigator->setHome(new QWidget);
    auto* hub = new SchoolHubScreen(profiles);
    navigator->push(hub, QString());
    window.show();

    hub->classroomTile()->tapArea()->click();
    // The tap starts a coroutine, so the new route may appear only after some turns of the event
    // loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return navigator->depth() == 3; }));
    auto* classroom = qobject_cast<ClassroomHubScreen*>(navigator->top());
    ASSERT_NE(classroom, nullptr);
    EXPECT_EQ(navigator->routeName(classroom), u"classroom");
    // Back to depth 2, so that the same depth after the next tap proves that nothing was pushed.
    navigator->removeRoute(classroom);
    test::settle();

    // A tap that lands after a switch to a student opens nothing and says why.
    test::wait(profiles.switchActiveProfile(student));
    // The tile is hidden by now, but click() in code still reaches it, which plays the part of a
    // tap that was already on its way.
    hub->classroomTile()->tapArea()->click();
    test::settle();
    EXPECT_EQ(navigator->depth(), 2);
    // Comparing the whole list also shows that the teacher's earlier tap raised no notice.
    EXPECT_EQ(window.notices, QStringList{en("The classroom is for a teacher profile. Switch profiles from the top.",
                                             "الفصل متاح لملفّ المعلّم فقط. بدّل الملف الشخصي من الأعلى.")});
}

TEST_P(SchoolHubTest, ListsTheThreeSectionsInOrder)
{
    SchoolHubScreen hub(profiles);
    EXPECT_EQ(hub.titleText()->text(), en("Schools", "المدارس"));
    QStringList headings;
    for (ZorvaText* heading : hub.headings())
        headings << heading->text();
    EXPECT_EQ(headings, QStringList({en("Teacher", "المعلّم"), en("Student", "الطالب"),
                                     en("Local network", "الشبكة المحلية")}));
    EXPECT_EQ(hub.myWorkTile()->titleText()->text(), en("My work", "واجباتي"));
    EXPECT_EQ(hub.myWorkTile()->accessibleName(), en("Open my work", "فتح واجباتي"));
    EXPECT_EQ(hub.publishTile()->titleText()->text(), en("Publish over LAN", "نشر عبر الشبكة المحلية"));
    EXPECT_EQ(hub.receiveTile()->titleText()->text(),
              en("Connect to a device on the network", "الاتصال بجهاز على الشبكة"));
    // The constructor applies the styles, so the weight can be checked on a hub that was never
    // shown.
    for (ZorvaText* heading : hub.headings())
        EXPECT_EQ(heading->textStyle().weight, 700);


    // Positions mean something only after a real layout pass, so a second hub is shown in a
    // window, which owns it as its parent.
    auto window = showWindow(QSize(900, 900));
    auto* shown = new SchoolHubScreen(profiles, window.get());
    shown->resize(window->size());
    shown->show();
    test::settle();
    // Headings, student tile, then the two network tiles, top to bottom.
    const auto top = [&](QWidget* w) { return w->mapTo(shown, QPoint(0, 0)).y(); };
    // The headings and tiles are nested inside the scroll area, so their tops are mapped to the
    // hub's own coordinates before they are compared.
    EXPECT_LT(top(shown->headings()[1]), top(shown->myWorkTile()));
    EXPECT_LT(top(shown->myWorkTile()), top(shown->headings()[2]));
    EXPECT_LT(top(shown->publishTile()), top(shown->receiveTile()));
}

TEST_P(SchoolHubTest, OpensOverTheNavigatorAndItsNetworkEntriesOpenTheirScreens)
{
    auto window = showWindow(QSize(900, 800));
    auto* navigator = new ZorvaNavigator(window.get());
    navigator->resize(window->size());
    navigator->setHome(new QWidget);
    navigator->show();

    // Turns true only once openSchoolHub has finished, which is how the test sees that the awaited
    // route has ended.
    bool closed = false;
    auto opened = [&]() -> QCoro::Task<void> {
        co_await openSchoolHub(navigator->top());
        closed = true;
    };
    // The lambda has a name because its coroutine reaches the captured variables through the
    // lambda object, which must outlive each suspension. The task is kept as well, until the hub
    // has been closed.
    auto task = opened();
    test::settle();
    ASSERT_EQ(navigator->depth(), 2);
    auto* hub = qobject_cast<SchoolHubScreen*>(navigator->top());
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(navigator->routeName(hub), QString());

    // The publishing screen, which binds nothing until a session starts.
    hub->publishTile()->tapArea()->click();
    test::settle();
    auto* publish = qobject_cast<LanPublishScreen*>(navigator->top());
    ASSERT_NE(publish, nullptr);
    EXPECT_EQ(navigator->routeName(publish), u"lan-publish");
    EXPECT_FALSE(publish->service().isRunning());
    // Each screen is removed before the next tap, so top() is then the screen which that tap
    // opened.
    navigator->removeRoute(publish);
    test::settle();

    // The receiving screen, told to listen on this machine alone.
    new HandedDown<LanDiscoveryOptions>(LanDiscoveryOptions{.group = QHostAddress(), .port = 0}, navigator);
    hub->receiveTile()->tapArea()->click();
    test::settle();
    auto* receive = qobject_cast<LanReceiveScreen*>(navigator->top());
    ASSERT_NE(receive, nullptr);
    EXPECT_EQ(navigator->routeName(receive), u"lan-receive");
    navigator->removeRoute(receive);
    test::settle();

    // The hub has no accessor for its back button, so it is found by object name; the name here
    // must match the one set in the constructor.
    hub->findChild<ZorvaInkWell*>(u"schoolHubBack"_qs)->click();
    test::settle();
    EXPECT_EQ(navigator->depth(), 1);
    // Going back must also resume the coroutine that waits in openSchoolHub, not merely take the
    // screen away.
    EXPECT_TRUE(closed);
}

ZORVA_IN_BOTH_DIRECTIONS(SchoolHubTest);

} // namespace
} // namespace zorva::school_hub_test
