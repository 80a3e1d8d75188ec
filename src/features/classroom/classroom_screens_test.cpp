/*
 * Drives the classroom's screens as a teacher and a student would, clicking buttons and typing
 * into dialogs, then checks what is shown and stored. The fixture gives each person a profile
 * store in a folder of their own and answers the file dialogs from a third folder, so a file
 * passes from one to the other as on a stick. Screens work in coroutines: a test acts, waits for a
 * state or a signal count, and only then looks. Each suite runs in both layout directions,
 * expecting English or Arabic texts. The last suite repeats the actions that need the computer's
 * key while that key cannot be opened.
 */
#include "features/classroom/classroom_hub_screen.h"
#include "features/classroom/classroom_ui.h"
#include "features/classroom/courier_document.h"
#include "base_ui/zorva_dialog.h"
#include "features/classroom/classroom_store.h"
#include "features/classroom/device_identity.h"
#include "features/classroom/live/live_classroom_screen.h"
#include "platform/data_protection.h"
#include "features/classroom/student_work_store.h"
#include "features/classroom/my_work_screen.h"
#include "features/classroom/reports_screen.h"
#include "features/classroom/roster_screen.h"
#include "features/classroom/submissions_screen.h"
#include "features/classroom/teacher_assignments_screen.h"
#include "features/classroom/teacher_gate.h"
#include "features/classroom/teacher_lock_dialogs.h"
#include "features/tasmee/tasmee_session_store.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "services/app_settings.h"
#include "services/settings_store.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_stat_strip.h"
#include "widgets/zorva_text.h"

#include "support/dialogs.h"
#include "support/fake_clock.h"
#include "support/notice_window.h"
#include "support/pipe_answerer.h"
#include "support/screen_test.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/wait.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSlider>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>

#include <sys/stat.h>

namespace zorva::classroom_screens_test {
namespace {

// The lock's key derivation and the signatures take seconds under the sanitizers on a
// loaded machine; a wait gives up only well past that.
constexpr int kSlowWait = 30'000;
// A signal spy's wait() misses a signal sent before it starts waiting, and a screen's
// work can end inside the click that starts it: the tests wait for the spy's count.

// Two people, each with the data folder of their own computer, and one shared
// folder standing in for the USB stick.
class ClassroomScreensTest : public test::ScreenTest {
protected:
    // The order matters: both managers need their store loaded and a profile active before a
    // screen is built on them, and the file dialogs must be answered before a test pushes a
    // screen. The layout direction comes from the test's parameter.
    void SetUp() override
    {
        test::ScreenTest::SetUp();
        test::wait(teacherProfiles.load(&teacherStore));
        const ProfileModel t = test::wait(teacherProfiles.createProfile(u"Ustadh"_qs, ProfileRole::Teacher, ProfileGender::Male));
        test::wait(teacherProfiles.switchActiveProfile(t.id));
        test::wait(studentProfiles.load(&studentStore));
        const ProfileModel s = test::wait(studentProfiles.createProfile(u"Talib"_qs, ProfileRole::Student, ProfileGender::Male));
        test::wait(studentProfiles.switchActiveProfile(s.id));
        window.setLayoutDirection(GetParam());
        window.resize(900, 1000);
        navigator = new ZorvaNavigator(&window);
        navigator->resize(window.size());
        // The blank home page makes depth() 1 when nothing is open; the tests that keep the
        // classroom closed compare with that.
        navigator->setHome(new QWidget);
        window.show();
        // The file dialogs answer with a place on the stick.
        ClassroomFiles files;
        // Accepts whatever name the screen suggests and notes it, so saved tells both that a save
        // was asked for and under which name.
        files.save = [this](QWidget*, QString suggested, QString, QString) -> QCoro::Task<std::optional<QString>> {
            saved << suggested;
            co_return stick.path(suggested);
        };
        // Without a choice in picked, it answers as a person who selects every file of that kind.
        // QDir sorts by name without regard to case, so copy.zorvasubmit comes before
        // Talib.zorvasubmit.
        files.open = [this](QWidget*, QString, QString extension, bool) -> QCoro::Task<QStringList> {
            if (!picked.isEmpty())
                co_return picked;
            QStringList found;
            for (const QString& name : QDir(stick.path()).entryList({u"*."_qs + extension}))
                found << stick.path(name);
            co_return found;
        };
        // Hung on the navigator, which owns it, so that screens pushed there later use these
        // answers and no real file dialog opens.
        new HandedDown<ClassroomFiles>(files, navigator);
        test::settle();
    }

    // Gives the text to expect for the direction this run uses, Arabic when it runs right to left.
    QString en(const char* english, const char* arabic) const
    {
        return rtl() ? QString::fromUtf8(arabic) : QString::fromUtf8(english);
    }
    ZorvaDialog* dialog() const { return test::topDialog(&window); }
    // Looks at the content itself first, because findChild searches only below it. The result is
    // null without a dialog, without that name or with another type, so the tests also use it to
    // show that something is absent.
    template <typename T>
    T* inDialog(const char* name) const
    {
        ZorvaDialog* top = dialog();
        if (!top)
            return nullptr;
        if (top->content()->objectName() == QLatin1String(name))
            return qobject_cast<T*>(top->content());
        return top->content()->findChild<T*>(QString::fromLatin1(name));
    }
    // Returns straight after the click, since the click may close the dialog and take the buttons
    // in the loop with it. A failure in here leaves only this helper; the calling test runs on.
    void pressDialogButton(const QString& label)
    {
        ASSERT_NE(dialog(), nullptr);
        for (auto* button : dialog()->content()->findChildren<QPushButton*>())
            if (button->text() == label) {
                button->click();
                test::settle();
                return;
            }
        FAIL() << "no button " << label.toStdString();
    }
    // Null while a screen of another type is on top, which makes it fit as a condition to wait
    // for.
    template <typename Screen>
    Screen* top() const
    {
        return qobject_cast<Screen*>(navigator->top());
    }
    // Only saves a picture and compares nothing, so it cannot fail a test. The language in the
    // name keeps the two directions from overwriting each other.
    void shoot(QWidget* screen, const char* name)
    {
        test::settle();
        const QString path = ::test::screenshotPath(QStringLiteral("classroom_%1_%2.png").arg(QLatin1String(name), rtl() ? u"ar"_qs : u"en"_qs));
        screen->window()->grab().save(path);
    }

    test::TempDir teacherDir;
    test::TempDir studentDir;
    test::TempDir stick;
    test::FakeClock clock{QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC)};
    // The stores and managers refer to the folders and the clock above, and members are destroyed
    // in reverse order, so keep them below.
    ProfileStore teacherStore{teacherDir.path(), clock};
    ProfileManager teacherProfiles{clock};
    ProfileStore studentStore{studentDir.path(), clock};
    ProfileManager studentProfiles{clock};
    // Declared after the managers so that the window and the screens in it go first, while the
    // managers those screens refer to are still alive.
    test::NoticeWindow window;
    ZorvaNavigator* navigator = nullptr;
    QStringList saved;
    // What the person picks in the open dialog, when not every file of its kind on the stick.
    QStringList picked;
};

TEST_P(ClassroomScreensTest, OnlyATeacherGetsInAndALockedClassroomAsksFirst)
{
    // A refused opening ends by itself after its notice, so it can be waited for at once.
    QCoro::Task<void> refused = openClassroom(navigator->top(), studentProfiles, AppSettings::instance());
    test::wait(std::move(refused));
    EXPECT_EQ(navigator->depth(), 1);
    EXPECT_EQ(window.notices, QStringList{en("The classroom is for a teacher profile. Switch profiles from the top.",
                                             "الفصل متاح لملفّ المعلّم فقط. بدّل الملف الشخصي من الأعلى.")});

    // This task ends only when the hub closes. It is kept and waited for after the route is
    // removed; waiting here would block the test.
    QCoro::Task<void> opening = openClassroom(navigator->top(), teacherProfiles, AppSettings::instance());
    ASSERT_TRUE(QTest::qWaitFor([&] { return top<ClassroomHubScreen>() != nullptr; }, kSlowWait));
    auto* hub = top<ClassroomHubScreen>();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(navigator->routeName(hub), u"classroom");
    // The hub is on the navigator before its figures are in, so being on top is not enough: the
    // lock's tooltip and the tiles are checked after loading.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !hub->loading(); }, kSlowWait));
    EXPECT_EQ(hub->lockButton()->toolTip(), en("Set a password", "تعيين كلمة مرور"));
    EXPECT_EQ(hub->tiles().size(), 5);

    // A short password is refused in the dialog; four characters lock the classroom.
    hub->lockButton()->click();
    test::settle();
    ASSERT_NE(inDialog<QLineEdit>("newPassword"), nullptr);
    // With no password set there is no current one to ask for.
    EXPECT_EQ(inDialog<QLineEdit>("currentPassword"), nullptr);
    inDialog<QLineEdit>("newPassword")->setText(u"abc"_qs);
    inDialog<ZorvaButton>("savePassword")->click();
    // The error line can be there but hidden, so the wait asks for both its presence and its
    // visibility.
    ASSERT_TRUE(QTest::qWaitFor([&] { return inDialog<ZorvaText>("lockError") && inDialog<ZorvaText>("lockError")->isVisible(); }, kSlowWait));
    EXPECT_EQ(inDialog<ZorvaText>("lockError")->text(),
              en("Too short — at least 4 characters.", "كلمة المرور قصيرة — ٤ أحرف على الأقل."));
    inDialog<QLineEdit>("newPassword")->setText(u"abcd"_qs);
    inDialog<ZorvaButton>("savePassword")->click();
    // Four characters are enough. The dialog has to close and the hub has to know about the lock
    // before the next step.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog() == nullptr && hub->isProtected(); }, kSlowWait));
    ASSERT_TRUE(QTest::qWaitFor([&] { return hub->lockButton()->toolTip() == en("Change the password", "تغيير كلمة المرور"); }, kSlowWait));
    shoot(hub, "hub");

    // Leaving and coming back asks for the password; dismissing it keeps the classroom closed.
    navigator->removeRoute(hub);
    // Returns because the hub is gone, which shows that openClassroom does not outlast its screen.
    test::wait(std::move(opening));
    QCoro::Task<void> again = openClassroom(navigator->top(), teacherProfiles, AppSettings::instance());
    ASSERT_TRUE(QTest::qWaitFor([&] { return inDialog<QLineEdit>("unlockPassword") != nullptr; }, kSlowWait));
    // Dismissing has to end the task without pushing the hub, so the depth stays 1.
    dialog()->dismiss();
    test::wait(std::move(again));
    EXPECT_EQ(navigator->depth(), 1);

    QCoro::Task<void> third = openClassroom(navigator->top(), teacherProfiles, AppSettings::instance());
    ASSERT_TRUE(QTest::qWaitFor([&] { return inDialog<QLineEdit>("unlockPassword") != nullptr; }, kSlowWait));
    // One letter away from the real password. The dialog must stay open with its error so that the
    // next try can be typed into the same field.
    inDialog<QLineEdit>("unlockPassword")->setText(u"abce"_qs);
    inDialog<ZorvaButton>("unlockButton")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return inDialog<ZorvaText>("lockError") && inDialog<ZorvaText>("lockError")->isVisible(); }, kSlowWait));
    EXPECT_EQ(navigator->depth(), 1);
    inDialog<QLineEdit>("unlockPassword")->setText(u"abcd"_qs);
    // The Return key in the field has to do the same as the unlock button.
    QTest::keyClick(inDialog<QLineEdit>("unlockPassword"), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return top<ClassroomHubScreen>() != nullptr; }, kSlowWait));
    navigator->removeRoute(top<ClassroomHubScreen>());
    test::wait(std::move(third));
}

// Follows one assignment through a full round: group and student, assignment, file for the
// student, import, tick, signed work, trust, grade and report. Each stage needs what the one
// before left in the stores or on the stick, so a failed wait ends the test at once.
TEST_P(ClassroomScreensTest, WorkGoesOutOnTheStickComesBackAndIsGraded)
{
    // The teacher: a group, a student in it, an assignment for the whole class.
    auto* roster = new RosterScreen(teacherProfiles);
    navigator->push(roster, u"classroom-roster"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !roster->loading(); }, kSlowWait));
    roster->addGroupButton()->click();
    test::settle();
    // The spaces around the name must be gone when it is stored.
    inDialog<QLineEdit>("groupName")->setText(u"  Dawn  "_qs);
    QTest::keyClick(inDialog<QLineEdit>("groupName"), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return roster->halaqat().size() == 1; }, kSlowWait));
    EXPECT_EQ(roster->halaqat()[0].name, u"Dawn");
    roster->addStudentButton()->click();
    test::settle();
    // A name of spaces only counts as no name, and the roster stays empty.
    inDialog<QLineEdit>("studentName")->setText(u"   "_qs);
    pressDialogButton(en("Save", "حفظ"));
    test::settle();
    EXPECT_TRUE(roster->students().empty());
    roster->addStudentButton()->click();
    test::settle();
    inDialog<QLineEdit>("studentName")->setText(u"Talib"_qs);
    auto* group = inDialog<QComboBox>("studentGroup");
    // Index 0 is no group; 1 is the group just made, as the check of halaqaId below confirms.
    group->setCurrentIndex(1);
    pressDialogButton(en("Save", "حفظ"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return roster->students().size() == 1; }, kSlowWait));
    EXPECT_EQ(roster->students()[0].halaqaId, roster->halaqat()[0].id);
    EXPECT_TRUE(roster->students()[0].id.startsWith(u"st_"));
    // The header joins the group's name and its number of students; the Arabic form has its own
    // comma and digits.
    EXPECT_EQ(roster->headerTexts(), QStringList{en("Dawn  ·  1", "Dawn، ١")});
    shoot(roster, "roster");
    navigator->removeRoute(roster);

    auto* assignments = new TeacherAssignmentsScreen(teacherProfiles);
    navigator->push(assignments, u"classroom-assignments"_qs);
    // click() does nothing on a disabled button, so the wait covers the button as well as the
    // loading.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !assignments->loading() && assignments->newButton()->isEnabled(); }, kSlowWait));
    assignments->newButton()->click();
    test::settle();
    // From 5 to 3 runs backwards and is refused with the dialog left open, so only the second
    // field needs correcting.
    inDialog<QLineEdit>("fromPage")->setText(u"5"_qs);
    inDialog<QLineEdit>("toPage")->setText(u"3"_qs);
    pressDialogButton(en("Save", "حفظ"));
    EXPECT_EQ(inDialog<ZorvaText>("assignmentError")->text(), en("That page range is not valid.", "نطاق الصفحات غير صحيح."));
    // Spaces around a number are accepted: this reads as 7.
    inDialog<QLineEdit>("toPage")->setText(u" 7 "_qs);
    // "Assign to" is every student: no one needs ticking.
    inDialog<QLineEdit>("assignmentTitle")->setText(u"Revise"_qs);
    pressDialogButton(en("Save", "حفظ"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return assignments->assignments().size() == 1; }, kSlowWait));
    const Assignment issued = assignments->assignments()[0];
    EXPECT_EQ(issued.from, 5);
    EXPECT_EQ(issued.to, 7);
    // Ending in the student's id keeps the ids apart when one Save makes an assignment for several
    // students.
    EXPECT_TRUE(issued.id.startsWith(u"as_") && issued.id.endsWith(u"_"_qs + issued.studentId));
    EXPECT_EQ(assignments->tiles()[0]->subtitleText()->text(),
              en("Talib  ·  Pages 5–7  ·  No deadline", "Talib، الصفحات ٥–٧، بلا موعد"));
    shoot(assignments, "assignments");
    navigator->removeRoute(assignments);

    // A new screen has to find the student in the store, not in what the first screen held.
    roster = new RosterScreen(teacherProfiles);
    navigator->push(roster, u"classroom-roster"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return roster->studentTiles().size() == 1; }, kSlowWait));
    roster->studentTiles()[0]->findChild<QAbstractButton*>(u"exportFile"_qs)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.notices.isEmpty(); }, kSlowWait));
    // Exactly one save was asked for, named after the student.
    EXPECT_EQ(saved, QStringList{u"Talib.zorvaassign"_qs});
    navigator->removeRoute(roster);

    // The student imports it, ticks it done and sends their work back.
    TasmeeSession session;
    // The pages are out of order and show later as 10–12. One marked word in 20 leaves 19 right,
    // which is the 95% expected on the teacher's card.
    session.id = u"ts1"_qs;
    session.from = 1000;
    session.pages = {12, 10, 11};
    session.words = 20;
    session.marks = {TasmeeMarkedWord{2, 255, 3, {}}};
    // Stored before the student sends anything, as the submission is to carry this session.
    test::wait(TasmeeSessionStore(studentProfiles).save(session));
    int opened = 0;
    // Takes the place of opening the mushaf and notes the page asked for.
    auto* work = new MyWorkScreen(studentProfiles, [&opened](QWidget*, int page) -> QCoro::Task<> {
        opened = page;
        co_return;
    });
    navigator->push(work, u"my-work"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !work->loading(); }, kSlowWait));
    // Before any import there is no teacher to send work to, so the button is off.
    EXPECT_FALSE(work->sendButton()->isEnabled());
    // One spy serves the three actions that follow; each wait therefore asks for the next higher
    // count, 1, 2, then 3.
    QSignalSpy finished(work, &MyWorkScreen::finished);
    work->importButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() >= 1; }, kSlowWait));
    EXPECT_EQ(finished.last().at(0).toString(), en("Added 1 assignments.", "أُضيف ١ واجبًا."));
    ASSERT_EQ(work->tiles().size(), 1);
    EXPECT_TRUE(work->sendButton()->isEnabled());
    // Both people run in this one process and share its key, so kept() is the teacher's
    // fingerprint here and the student's further down.
    EXPECT_TRUE(work->teacherLine()->text().contains(DeviceIdentity::kept()->fingerprint()));
    work->tiles()[0]->tapArea()->click();
    test::settle();
    // A tap opens the first page of the range, 5 to 7.
    EXPECT_EQ(opened, 5);
    // The same file a second time must add nothing and say so.
    work->importButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() >= 2; }, kSlowWait));
    EXPECT_EQ(finished.last().at(0).toString(), en("Nothing new in that file.", "لا جديد في هذا الملف."));
    // Made before the click, so a reload that ends inside the click is counted too.
    QSignalSpy reloaded(work, &MyWorkScreen::loaded);
    work->checks()[0]->click();
    // Until the tick is kept, the work cannot be sent without it.
    EXPECT_FALSE(work->sendButton()->isEnabled());
    EXPECT_FALSE(work->importButton()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return reloaded.size() >= 1; }, kSlowWait));
    // The check box is asked for again after the reload, since the list may have been made anew.
    ASSERT_TRUE(work->checks()[0]->isChecked());
    EXPECT_TRUE(work->sendButton()->isEnabled());
    shoot(work, "mywork");
    work->sendButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() >= 3; }, kSlowWait));
    EXPECT_EQ(finished.last().at(0).toString(),
              en("Your file is saved. Copy it to a USB stick and hand it to your teacher.",
                 "حُفظ ملف عملك. انسخه إلى ذاكرة USB وسلّمه لمعلّمك."));
    // The student's file has the same base name as the teacher's but another ending, so both can
    // lie on one stick.
    EXPECT_EQ(saved.last(), u"Talib.zorvasubmit");
    navigator->removeRoute(work);

    // A damaged copy beside it on the stick becomes a line of the report.
    QFile::copy(stick.path(u"Talib.zorvasubmit"_qs), stick.path(u"copy.zorvasubmit"_qs));
    // Turning 20 into 21 keeps the JSON well formed and of the same length, so only the signature
    // can give the change away.
    QByteArray damaged = stick.read(u"copy.zorvasubmit"_qs);
    damaged.replace("\"words\":20", "\"words\":21");
    stick.write(u"copy.zorvasubmit"_qs, damaged);
    auto* submissions = new SubmissionsScreen(teacherProfiles);
    navigator->push(submissions, u"classroom-submissions"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !submissions->loading(); }, kSlowWait));
    submissions->importButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return inDialog<QWidget>("importReport") != nullptr; }, kSlowWait));
    QStringList problems;
    for (ZorvaText* line : dialog()->content()->findChildren<ZorvaText*>(u"importProblem"_qs))
        problems << line->text();
    // The report names the altered copy by its file and the sound one by its student. The sound
    // one is listed because its work is kept back until the computer is trusted.
    EXPECT_EQ(problems, (QStringList{u"copy.zorvasubmit: "_qs +
                                         en("The signature does not match the file's contents — it may have been altered.",
                                            "التوقيع لا يطابق محتوى الملف — قد يكون عُدِّل بعد إنشائه."),
                                     en("Talib: from a computer not yet on file — trust it at the top of this page to file the work.",
                                        "Talib: من جهاز لم يُسجَّل بعد — اعتمده في أعلى هذه الصفحة ليُحفظ العمل.")}));
    dialog()->dismiss();
    test::settle();
    // The student's first file waits until the teacher trusts the computer that signed it.
    EXPECT_TRUE(submissions->cards().isEmpty());
    // Of the two files only the sound one leaves a computer to decide about, and its key is the
    // one that signed it.
    ASSERT_EQ(submissions->pendingDevices().size(), 1u);
    EXPECT_EQ(submissions->pendingDevices()[0].publicKeyHex, DeviceIdentity::kept()->publicKey);
    auto* devices = submissions->findChild<ClassroomDevicesPanel*>();
    ASSERT_NE(devices, nullptr);
    QStringList deviceLines;
    for (ZorvaText* text : devices->findChildren<ZorvaText*>(u"classroomDeviceDetail"_qs))
        deviceLines << text->text();
    // Shows the name the file was signed with and the fingerprint, which the teacher can compare
    // with the one on the student's computer.
    EXPECT_EQ(deviceLines, QStringList{fillIn(en("Signed as {signer} · fingerprint {fingerprint}",
                                                 "موقَّع باسم {signer}، البصمة {fingerprint}"),
                                              {{u"signer", u"Talib"_qs},
                                               {u"fingerprint", DeviceIdentity::kept()->fingerprint()}})});
    shoot(submissions, "submissions_new_device");
    ASSERT_EQ(devices->trustButtons().size(), 1);
    // Trusting the key has to do three things: file the waiting work as a card, empty the pending
    // list and put the key on the roster.
    devices->trustButtons()[0]->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return submissions->cards().size() == 1; }, kSlowWait));
    EXPECT_TRUE(submissions->pendingDevices().empty());
    EXPECT_EQ(window.notices.last(), en("Talib's computer is on file now.", "سُجِّل جهاز Talib."));
    // Read through a separate store, which shows that the key was written and not merely held by
    // the screen.
    EXPECT_EQ(test::wait(ClassroomStore(teacherProfiles).roster())[0].publicKeyHex, DeviceIdentity::kept()->publicKey);
    QStringList labels;
    for (ZorvaText* text : submissions->cards()[0]->findChildren<ZorvaText*>())
        labels << text->text();
    EXPECT_TRUE(labels.contains(en("Pages 10–12  ·  95%  ·  Excellent", "الصفحات ١٠–١٢، ٩٥٪، ممتاز"))) << labels.join(u'|').toStdString();
    // The session's first grade starts at its own score; saving stores the mark shown.
    auto gradeButtons = submissions->cards()[0]->findChildren<ZorvaButton*>(u"gradeButton"_qs);
    // One button for the finished assignment and one for the session, in that order; the second
    // opens at the session's own 95.
    ASSERT_EQ(gradeButtons.size(), 2);
    gradeButtons[1]->click();
    test::settle();
    // Moving from 95 to 90 makes the teacher's grade differ from the session's score, so the
    // report below can show which of the two it averages.
    EXPECT_EQ(inDialog<QSlider>("gradeSlider")->value(), 95);
    inDialog<QSlider>("gradeSlider")->setValue(90);
    EXPECT_EQ(inDialog<ZorvaText>("gradeMark")->text(), en("90%", "٩٠٪"));
    pressDialogButton(en("Save", "حفظ"));
    // Asks for the cards anew on each round, since saving can rebuild the page, leaving it empty
    // for a moment and older pointers stale.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto cards = submissions->cards();
        if (cards.isEmpty())
            return false;
        for (ZorvaText* text : cards[0]->findChildren<ZorvaText*>(u"gradeLabel"_qs))
            if (text->text() == en("Graded 90%", "الدرجة ٩٠٪"))
                return true;
        return false;
    }, kSlowWait));
    shoot(submissions, "submissions");
    navigator->removeRoute(submissions);

    auto* reports = new ReportsScreen(teacherProfiles);
    navigator->push(reports, u"classroom-reports"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reports->loading(); }, kSlowWait));
    ASSERT_EQ(reports->reports().size(), 1u);
    // One assignment issued and one done.
    EXPECT_EQ(reports->reports()[0].completionPercent(), 100);
    // The grade's 90 and not the session's 95.
    EXPECT_EQ(reports->reports()[0].gradeAverage, 90);
    EXPECT_TRUE(reports->exportButton()->isEnabled());
    shoot(reports, "reports");
    reports->exportButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return stick.exists(u"zorva-report.csv"_qs); }, kSlowWait));
    // The three bytes are U+FEFF in UTF-8; the headings must follow directly.
    EXPECT_TRUE(stick.read(u"zorva-report.csv"_qs).startsWith("\xEF\xBB\xBFstudent,halaqa,"));
    navigator->removeRoute(reports);
}

TEST_P(ClassroomScreensTest, ADamagedLockSaysSoAndIsResetWithANewPassword)
{
    // A record of the wrong type where the lock was: not an open door, and not shut for good.
    const QString id = *teacherProfiles.activeId();
    // An array where the gate expects its own record: the state must read as damaged, neither
    // unlocked nor merely locked.
    test::wait(teacherProfiles.writeToolData(id, TeacherGate::kSection, Json::array({"x"})));
    QCoro::Task<void> opening = openClassroom(navigator->top(), teacherProfiles, AppSettings::instance());
    ASSERT_TRUE(QTest::qWaitFor([&] { return inDialog<QLineEdit>("unlockPassword") != nullptr; }, kSlowWait));
    EXPECT_EQ(inDialog<ZorvaText>("unlockTitle")->text(), en("The classroom's lock is damaged", "قفل الفصل تالف"));
    ASSERT_NE(inDialog<ZorvaText>("unlockDamaged"), nullptr);
    EXPECT_EQ(inDialog<ZorvaButton>("unlockButton")->text(), en("Reset the lock", "إعادة ضبط القفل"));
    shoot(dialog(), "lock_damaged");
    // A reset keeps to the same shortest length as a new password, and a refusal must not open the
    // hub.
    inDialog<QLineEdit>("unlockPassword")->setText(u"abc"_qs);
    inDialog<ZorvaButton>("unlockButton")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return inDialog<ZorvaText>("lockError") && inDialog<ZorvaText>("lockError")->isVisible(); }, kSlowWait));
    EXPECT_EQ(inDialog<ZorvaText>("lockError")->text(),
              en("Too short — at least 4 characters.", "كلمة المرور قصيرة — ٤ أحرف على الأقل."));
    EXPECT_EQ(navigator->depth(), 1);
    inDialog<QLineEdit>("unlockPassword")->setText(u"wxyz"_qs);
    QTest::keyClick(inDialog<QLineEdit>("unlockPassword"), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return top<ClassroomHubScreen>() != nullptr; }, kSlowWait));
    // The new lock is sound: the next opening asks for the new password.
    const TeacherGate gate(teacherProfiles);
    // Asked through a gate of the test's own, so the answer comes from what was stored and not
    // from the dialog.
    EXPECT_EQ(test::wait(gate.state(id)), TeacherLockState::locked);
    EXPECT_TRUE(test::wait(gate.verify(id, u"wxyz"_qs)));
    navigator->removeRoute(top<ClassroomHubScreen>());
    test::wait(std::move(opening));
}

TEST_P(ClassroomScreensTest, ANewAssignmentsPagesStartEmptyAndKeepToTheMushaf)
{
    const ClassroomStore classroom(teacherProfiles);
    // Written straight to the store before the screen is made, so that its first load already
    // finds the student.
    test::wait(classroom.saveStudent(RosterStudent{u"st_1"_qs, u"Talib"_qs, {}, {}, 0}));
    auto* assignments = new TeacherAssignmentsScreen(teacherProfiles);
    navigator->push(assignments, u"classroom-assignments"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !assignments->loading() && assignments->newButton()->isEnabled(); }, kSlowWait));
    assignments->newButton()->click();
    test::settle();
    // These two pointers are used for every case below. They stay good because a refused Save
    // leaves the same dialog open.
    QLineEdit* from = inDialog<QLineEdit>("fromPage");
    QLineEdit* to = inDialog<QLineEdit>("toPage");
    ASSERT_NE(from, nullptr);
    // Nothing in the fields: what is typed is the page, not a page after a "1".
    EXPECT_TRUE(from->text().isEmpty());
    EXPECT_TRUE(to->text().isEmpty());
    // The last page stands only as a grey hint, so it is not taken as typed.
    EXPECT_EQ(to->placeholderText(), en("604", "٦٠٤"));
    inDialog<ZorvaButton>("selectAll")->click();
    test::settle();
    shoot(dialog(), "assignment_new");
    const QString outside = en("Pages run from 1 to 604.", "الصفحات من ١ إلى ٦٠٤.");
    const QString invalid = en("That page range is not valid.", "نطاق الصفحات غير صحيح.");
    struct Case {
        const char* from;
        const char* to;
        QString error;
    };
    // An empty end or a range running backwards is called not valid; a page below 1 or above 604
    // gets the message that names the bounds. 1562 is what 562 would become if it were typed
    // behind a 1 already in the field.
    const Case cases[] = {
        {"", "", invalid},
        {"562", "", invalid},
        {"10", "9", invalid},
        {"0", "3", outside},
        {"-2", "3", outside},
        {"603", "605", outside},
        {"1562", "1564", outside},
    };
    for (const Case& c : cases) {
        from->clear();
        QTest::keyClicks(from, QString::fromLatin1(c.from));
        to->clear();
        QTest::keyClicks(to, QString::fromLatin1(c.to));
        pressDialogButton(en("Save", "حفظ"));
        // If Save had been accepted, the dialog would be gone and the error line below could not
        // be read.
        ASSERT_NE(dialog(), nullptr) << c.from << "-" << c.to;
        EXPECT_EQ(inDialog<ZorvaText>("assignmentError")->text(), c.error) << c.from << "-" << c.to;
    }
    shoot(dialog(), "assignment_outside");
    // Typed with Arabic-Indic digits too; the last page is in range.
    from->clear();
    // Typed as an Arabic keyboard gives them (the key-event helper takes only ASCII).
    from->insert(u"\u0665\u0666\u0662"_qs);
    to->clear();
    // Latin digits in this field and Arabic-Indic in the other: the two may be mixed in one range.
    QTest::keyClicks(to, u"604"_qs);
    pressDialogButton(en("Save", "حفظ"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return assignments->assignments().size() == 1; }, kSlowWait));
    // The three digits inserted above are 5, 6 and 2.
    EXPECT_EQ(assignments->assignments()[0].from, 562);
    EXPECT_EQ(assignments->assignments()[0].to, 604);
}

// "Assign to" names whom a new assignment is for: with no student ticked, every
// student, or every student of the chosen group.
TEST_P(ClassroomScreensTest, ANewAssignmentGoesToEveryoneItIsAssignedTo)
{
    const ClassroomStore classroom(teacherProfiles);
    // One student in the group and one outside it, so the two scopes must give different numbers
    // of assignments.
    test::wait(classroom.saveHalaqa(Halaqa{u"h_1"_qs, u"Group"_qs}));
    test::wait(classroom.saveStudent(RosterStudent{u"st_1"_qs, u"Talib"_qs, u"h_1"_qs, {}, 0}));
    test::wait(classroom.saveStudent(RosterStudent{u"st_2"_qs, u"Other"_qs, {}, {}, 0}));
    auto* assignments = new TeacherAssignmentsScreen(teacherProfiles);
    navigator->push(assignments, u"classroom-assignments"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !assignments->loading() && assignments->newButton()->isEnabled(); }, kSlowWait));

    // Scope 0 is every student and 1 is the only group. The same page goes into both fields, a
    // range of one page. An ASSERT that fails in here leaves only the lambda, so the waits after
    // each call have to notice it.
    const auto compose = [&](int scopeIndex, const char* pages) {
        assignments->newButton()->click();
        test::settle();
        auto* scope = inDialog<QComboBox>("assignScope");
        ASSERT_NE(scope, nullptr);
        scope->setCurrentIndex(scopeIndex);
        test::settle();
        QTest::keyClicks(inDialog<QLineEdit>("fromPage"), QString::fromLatin1(pages));
        QTest::keyClicks(inDialog<QLineEdit>("toPage"), QString::fromLatin1(pages));
        pressDialogButton(en("Save", "حفظ"));
    };
    compose(0, "5");
    // One assignment for each of the two students. If the form was refused instead, its error is
    // printed with the failure.
    ASSERT_TRUE(QTest::qWaitFor([&] { return assignments->assignments().size() == 2; }, kSlowWait))
        << "refused: " << (dialog() ? inDialog<ZorvaText>("assignmentError")->text().toStdString() : std::string());
    EXPECT_EQ(dialog(), nullptr);
    QStringList students;
    for (const Assignment& a : assignments->assignments())
        students << a.studentId;
    // Sorted because the order in the list is not what this test is about.
    students.sort();
    EXPECT_EQ(students, (QStringList{u"st_1"_qs, u"st_2"_qs}));

    compose(1, "7");
    ASSERT_TRUE(QTest::qWaitFor([&] { return assignments->assignments().size() == 3; }, kSlowWait));
    // Page 7 marks the second round, which sets it apart from the two assignments for page 5.
    int forTheGroup = 0;
    for (const Assignment& a : assignments->assignments())
        if (a.from == 7) {
            ++forTheGroup;
            EXPECT_EQ(a.studentId, u"st_1"_qs);
        }
    EXPECT_EQ(forTheGroup, 1);
}

TEST_P(ClassroomScreensTest, DeadlinesShowOverdueWorkInRedUntilItIsDone)
{
    // Taken from the machine's time and not from the fixture's clock, which stands still at its
    // own date.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const ClassroomStore store(teacherProfiles);
    test::wait(store.saveStudent({u"s1"_qs, u"Talib"_qs, {}, {}, 0}));
    struct Case {
        const char* id;
        qint64 due;
        const char* english;
        const char* arabic;
        bool red;
    };
    // A minute past is overdue, 0 has no deadline and a day ahead is still open; only the first
    // may be red.
    const Case cases[] = {
        {"late", now - 60'000, "Overdue since ", "تأخّر عن ", true},
        {"open", 0, "No deadline", "بلا موعد", false},
        {"soon", now + 86'400'000, "Due ", "الموعد ", false},
    };
    std::vector<Assignment> sent;
    for (int i = 0; i < 3; ++i) {
        // The empty title makes the tile fall back to its page range. The issue times fall, 100,
        // 99, 98, and the loop below expects tile i to show case i.
        const Assignment a{QString::fromLatin1(cases[i].id), u"Ustadh"_qs, u"s1"_qs, u"Talib"_qs, {}, 1, 2, 100 - i,
                           cases[i].due, {}};
        sent.push_back(a);
        test::wait(store.saveAssignment(a));
    }
    auto* screen = new TeacherAssignmentsScreen(teacherProfiles);
    navigator->push(screen, u"classroom-assignments"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->tiles().size() == 3; }, kSlowWait));
    const QColor red = classroomOverdueRed(*screen);
    for (int i = 0; i < 3; ++i) {
        ZorvaActionTile* tile = screen->tiles()[i];
        // The subtitle reads student, pages, deadline. section() with index 2 takes everything
        // from the third part on, and the separator depends on the language.
        const QString deadline = tile->subtitleText()->text().section(rtl() ? u"، "_qs : u"  ·  "_qs, 2);
        EXPECT_TRUE(deadline.startsWith(en(cases[i].english, cases[i].arabic))) << cases[i].id << " " << deadline.toStdString();
        // Compared in both directions: the late tile must be red and the other two must not.
        EXPECT_EQ(tile->tileColor() == red, cases[i].red) << cases[i].id;
        // An empty title shows the page range.
        EXPECT_EQ(tile->titleText()->text(), en("Pages 1–2", "الصفحات ١–٢"));
    }
    navigator->removeRoute(screen);

    // The student's copy: red while not done; done, struck through and no longer red, still "Overdue since".
    const StudentWorkStore work(studentProfiles);
    // Put in directly through the store, with no file and so no signature to check; the other
    // arguments are the signing key, the student's id there and the teacher's name.
    test::wait(work.importAssignments(sent, u"KEY"_qs, u"s1"_qs, u"Ustadh"_qs));
    auto* mine = new MyWorkScreen(studentProfiles, [](QWidget*, int) -> QCoro::Task<> { co_return; });
    navigator->push(mine, u"my-work"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return mine->tiles().size() == 3; }, kSlowWait));
    // Deadlines first, the earliest first.
    EXPECT_EQ(mine->assignments()[0].id, u"late");
    EXPECT_EQ(mine->assignments()[1].id, u"soon");
    EXPECT_EQ(mine->tiles()[0]->tileColor(), red);
    QSignalSpy reloaded(mine, &MyWorkScreen::loaded);
    mine->checks()[0]->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reloaded.size() >= 1; }, kSlowWait));
    ASSERT_TRUE(mine->checks()[0]->isChecked());
    // Being done takes the red away but not the words, so the student can still see that the
    // deadline had passed.
    EXPECT_NE(mine->tiles()[0]->tileColor(), red);
    EXPECT_TRUE(mine->tiles()[0]->subtitleText()->text().contains(en("Overdue since ", "تأخّر عن ")));
    // The tick is also in the store under the assignment's id, which is what a submission's done
    // list carries.
    EXPECT_EQ(test::wait(work.doneIds()), QStringList{u"late"_qs});
    navigator->removeRoute(mine);
}

TEST_P(ClassroomScreensTest, DeletingAStudentOnTheRosterDropsTheHubsCounts)
{
    const ClassroomStore store(teacherProfiles);
    test::wait(store.saveStudent({u"s1"_qs, u"Talib"_qs, {}, {}, 0}));
    test::wait(store.saveStudent({u"s2"_qs, u"Bilal"_qs, {}, {}, 0}));
    Submission submission;
    submission.id = u"sub_s1_1"_qs;
    submission.studentId = u"s1"_qs;
    test::wait(store.importSubmission(submission, u"KEY"_qs));
    // Work signed by a key not yet on file only waits; trusting the key files it, and the hub then
    // counts one submission.
    test::wait(store.trustDevice(u"s1"_qs, u"KEY"_qs));
    auto* hub = new ClassroomHubScreen(teacherProfiles, AppSettings::instance());
    navigator->push(hub, u"classroom"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !hub->loading(); }, kSlowWait));
    // Goes through the hub each time for the strip, which may have been replaced by a reload.
    const auto figures = [&] {
        QStringList values;
        for (const ZorvaStat& stat : hub->stats()->stats())
            values << stat.value;
        return values;
    };
    // Students, assignments, submissions.
    EXPECT_EQ(figures(), (QStringList{en("2", "٢"), en("0", "٠"), en("1", "١")}));

    hub->tiles()[0]->tapArea()->click();
    auto* roster = top<RosterScreen>();
    ASSERT_NE(roster, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return roster->studentTiles().size() == 2; }, kSlowWait));
    // A dismissed question deletes nothing; the confirm button does.
    roster->studentTiles()[0]->findChild<QAbstractButton*>(u"deleteStudent"_qs)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog() != nullptr; }, kSlowWait));
    // Dismissing the question has to count as no.
    dialog()->dismiss();
    test::settle();
    EXPECT_EQ(roster->students().size(), 2u);
    roster->studentTiles()[0]->findChild<QAbstractButton*>(u"deleteStudent"_qs)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog() != nullptr; }, kSlowWait));
    pressDialogButton(en("Delete", "حذف"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return roster->students().size() == 1; }, kSlowWait));
    navigator->removeRoute(roster);
    // Coming back to the hub must load its figures again. The student's submission goes with the
    // student, so the last figure falls from 1 to 0 along with the first from 2 to 1.
    ASSERT_TRUE(QTest::qWaitFor([&] { return figures() == QStringList{en("1", "١"), en("0", "٠"), en("0", "٠")}; }, kSlowWait))
        << figures().join(u' ').toStdString();
    navigator->removeRoute(hub);
}

TEST_P(ClassroomScreensTest, EditingAnAssignmentKeepsItsStudentAndItsIssue)
{
    const ClassroomStore store(teacherProfiles);
    test::wait(store.saveStudent({u"s1"_qs, u"Talib"_qs, {}, {}, 0}));
    // An issue time of 1234 is one that a new assignment would not get, so a form that issued the
    // work again would be noticed.
    const Assignment kept{u"as_x_s1"_qs, u"Ustadh"_qs, u"s1"_qs, u"Talib"_qs, u"Old"_qs, 1, 2, 1234, 0, {}};
    test::wait(store.saveAssignment(kept));
    auto* screen = new TeacherAssignmentsScreen(teacherProfiles);
    navigator->push(screen, u"classroom-assignments"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->tiles().size() == 1; }, kSlowWait));
    screen->tiles()[0]->tapArea()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return inDialog<QLineEdit>("assignmentTitle") != nullptr; }, kSlowWait));
    // No scope and no chips: the student cannot change.
    EXPECT_EQ(inDialog<QComboBox>("assignScope"), nullptr);
    EXPECT_EQ(inDialog<ZorvaChoiceChip>("studentChip"), nullptr);
    EXPECT_EQ(inDialog<QLineEdit>("fromPage")->text(), u"1");
    inDialog<QLineEdit>("assignmentTitle")->setText(u"  New  "_qs);
    inDialog<QLineEdit>("toPage")->setText(u"9"_qs);
    pressDialogButton(en("Save", "حفظ"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->assignments().empty() && screen->assignments()[0].title == u"New"; }, kSlowWait));
    // Starts as a full copy and changes just the two edited fields. operator== compares all of
    // them, so a changed id, student, teacher or issue time fails the test.
    Assignment expected = kept;
    expected.title = u"New"_qs;
    expected.to = 9;
    EXPECT_EQ(screen->assignments()[0], expected);
    // The edit takes the old record's place and adds none.
    EXPECT_EQ(screen->assignments().size(), 1u);
    navigator->removeRoute(screen);
}

TEST_P(ClassroomScreensTest, TheReadToATeacherSwitchFollowsTheMachineSetting)
{
    // Settings of its own in a folder of its own, so that the clicks leave AppSettings::instance()
    // alone.
    test::TempDir settingsDir;
    SettingsStore settingsStore{settingsDir.path(), clock};
    AppSettings settings{settingsStore, [] { return u"en_US"_qs; }};
    test::wait(settings.load());
    ReadTeacherSwitch first(settings);
    ReadTeacherSwitch second(settings);
    // The check box shows the setting turned round: it is checked when readTeacherOn() is false.
    // The first click therefore turns the reading off.
    EXPECT_FALSE(first.toggle()->isChecked());
    first.toggle()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !settings.readTeacherOn(); }, kSlowWait));
    // Every view of the switch follows the one setting.
    EXPECT_TRUE(second.toggle()->isChecked());
    second.toggle()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return settings.readTeacherOn(); }, kSlowWait));
    EXPECT_FALSE(first.toggle()->isChecked());
}

// An empty roster's block stands in the middle of a wide window, no wider than a
// reading column (960), its hint wrapping there.
TEST_P(ClassroomScreensTest, AnEmptyListsBlockKeepsToTheReadingWidth)
{
    // Much wider than the reading column, so the limit and not the window decides the width.
    window.resize(1700, 1000);
    navigator->resize(window.size());
    auto* roster = new RosterScreen(teacherProfiles);
    navigator->push(roster, u"classroom-roster"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !roster->loading(); }, kSlowWait));
    test::settle();
    auto* empty = roster->findChild<ClassroomEmptyState*>();
    ASSERT_NE(empty, nullptr);
    ASSERT_TRUE(empty->isVisibleTo(roster));
    // Block and texts are both mapped into the roster's coordinates, since their own positions
    // count from different parents.
    const QRect page(empty->mapTo(roster, QPoint(0, 0)), empty->size());
    // Were the page narrow, the texts would stay under 960 by themselves and the check below would
    // show nothing.
    ASSERT_GT(page.width(), 1200) << "the page itself is wide";
    for (ZorvaText* text : {empty->titleText(), empty->hintText()}) {
        const QRect shown(text->mapTo(roster, QPoint(0, 0)), text->size());
        EXPECT_LE(shown.width(), 960) << text->text().toStdString();
        // One pixel is allowed for the rounding of odd widths.
        EXPECT_LE(std::abs(shown.center().x() - page.center().x()), 1) << "centred on the page";
    }
    shoot(roster, "empty_roster_wide");
}

// Forty refused files: the report keeps its title, summary and Close in view, and
// its problem lines scroll.
TEST_P(ClassroomScreensTest, ALongImportReportScrollsItsProblems)
{
    // Names run from broken-00 to broken-39, padded to two digits so that sorting by name keeps
    // them in number order.
    for (int i = 0; i < 40; ++i)
        stick.write(u"broken-%1.zorvasubmit"_qs.arg(i, 2, 10, QChar(u'0')), QByteArray("not a file of work"));
    // Lower than the fixture's window, so that forty lines cannot fit and the dialog has to limit
    // its height.
    window.resize(900, 700);
    navigator->resize(window.size());
    auto* submissions = new SubmissionsScreen(teacherProfiles);
    navigator->push(submissions, u"classroom-submissions"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !submissions->loading(); }, kSlowWait));
    submissions->importButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return inDialog<QWidget>("importReport") != nullptr; }, kSlowWait));
    test::settle();
    ZorvaDialog* report = dialog();
    const QList<ZorvaText*> lines = report->content()->findChildren<ZorvaText*>(u"importProblem"_qs);
    ASSERT_EQ(lines.size(), 40);
    QWidget* surface = report->surface();
    // A widget's place is mapped into the dialog's surface, so it can be compared with the
    // surface's own rectangle.
    const auto inSurface = [surface](QWidget* w) { return QRect(w->mapTo(surface, QPoint(0, 0)), w->size()); };
    EXPECT_LE(surface->height(), window.height());
    QPushButton* close = nullptr;
    // The button has no name to look for, so it is found by its text.
    for (QPushButton* button : report->content()->findChildren<QPushButton*>())
        if (button->text() == en("Close", "إغلاق"))
            close = button;
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(surface->rect().contains(inSurface(close))) << "Close stays in view";
    auto* scroll = report->content()->findChild<QScrollArea*>(u"importProblems"_qs);
    ASSERT_NE(scroll, nullptr) << "the problems scroll";
    QScrollBar* bar = scroll->verticalScrollBar();
    // Above 0 only when the lines are taller than the area that shows them.
    EXPECT_GT(bar->maximum(), 0);
    // Measured against the viewport, so the answer for the same line changes as the list is
    // scrolled.
    const auto inView = [scroll](QWidget* line) {
        const QRect r(line->mapTo(scroll->viewport(), QPoint(0, 0)), line->size());
        return scroll->viewport()->rect().contains(r);
    };
    EXPECT_TRUE(inView(lines.first()));
    // The last line has to start out of sight, or the scrolling below would prove nothing.
    EXPECT_FALSE(inView(lines.last()));
    shoot(report, "import_report_long");
    bar->setValue(bar->maximum());
    test::settle();
    EXPECT_TRUE(inView(lines.last())) << "the last problem comes into view";
    report->dismiss();
    test::settle();
}

// Work is read from the stick only out of a plain file (a link to one is
// followed): a pipe there is refused unopened, as it would hold the screen for
// ever, and a file past the limit is refused unread, behind a link too.
TEST_P(ClassroomScreensTest, AnImportReadsOnlyPlainFilesWithinTheLimit)
{
    const QString big = stick.write(u"big.zorvasubmit"_qs, QByteArray("{}"));
    // One byte over the limit, the smallest size that must be refused. The file is stretched
    // without writing its content.
    ASSERT_TRUE(QFile::resize(big, kMaxCourierFileBytes + 1));
    // Looking at the link alone would miss the size of the file behind it.
    ASSERT_TRUE(QFile::link(big, stick.path(u"bigLink.zorvasubmit"_qs)));
    const QString pipe = stick.path(u"pipe.zorvasubmit"_qs);
    // Opening a pipe for reading normally blocks until someone opens it for writing, so the kind
    // of file must be known before the opening.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString malformed = en("That file is not valid, or is damaged.", "الملف غير صالح أو تالف.");
    const QString tooLarge = en("That file is too large to be a classroom file.", "الملف أكبر من أن يكون ملف فصل.");
    // The pipe gets the message for a damaged file, the other two the one about size, so the texts
    // also tell which check refused each file.
    const std::pair<QString, QString> cases[] = {
        {u"pipe.zorvasubmit"_qs, malformed},
        {u"bigLink.zorvasubmit"_qs, tooLarge},
        {u"big.zorvasubmit"_qs, tooLarge},
    };
    QStringList expected;
    for (const auto& [name, reason] : cases) {
        // Picked by hand, so the report has to keep this order and not the one by name.
        picked << stick.path(name);
        expected << name + u": "_qs + reason;
    }
    auto* submissions = new SubmissionsScreen(teacherProfiles);
    navigator->push(submissions, u"classroom-submissions"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !submissions->loading(); }, kSlowWait));
    // In place before the click, because it is to notice any reader that opens the pipe during the
    // import.
    test::PipeAnswerer answerer(pipe, QByteArray("planted bytes"));
    QTest::mouseClick(submissions->importButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return inDialog<QWidget>("importReport") != nullptr; }, kSlowWait));
    // The right message alone would not be enough, as a screen could open the pipe first and
    // refuse it afterwards.
    EXPECT_FALSE(answerer.stopAndTellWhetherAReaderCame()) << "the pipe was opened for reading";
    QStringList shown;
    for (ZorvaText* line : dialog()->content()->findChildren<ZorvaText*>(u"importProblem"_qs))
        shown << line->text();
    EXPECT_EQ(shown, expected);
    dialog()->dismiss();
    test::settle();
}

// Runs every test of the suite once left to right and once right to left.
ZORVA_IN_BOTH_DIRECTIONS(ClassroomScreensTest);

// With the key sealed and the keyring closed, a classroom action that signs or
// reads a file tells the teacher or the student what stands in the way. Its own
// suite, so that its process has not yet opened the key.
class ClassroomKeyLockedTest : public ClassroomScreensTest {
protected:
    // Writes the key file after the shared set-up and before any screen is made, so the first
    // action that needs the key meets the sealed one. The file is a local variable and is closed
    // on return, which puts its bytes on disk before the test reads them.
    void SetUp() override
    {
        ClassroomScreensTest::SetUp();
        // A sealed key, and no keyring in this process to open it with.
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        // QFile makes no folders, so the open below would fail on a data folder that does not
        // exist yet.
        QDir().mkpath(folder);
        m_keyFile = QDir(folder).filePath(DeviceIdentity::kFileName);
        QFile file(m_keyFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // A seal of the right form; whatever it holds, only the keyring could open it.
        QByteArray seal(KeySealing::kOverhead + 32, '\x5a');
        // The first byte tells the version; with a wrong one the seal could be refused for its
        // form and not for the closed keyring.
        seal[0] = char(KeySealing::kVersion);
        // The public key is a real one, so that the sealed private half is the only thing that
        // stands in the way.
        file.write(jsonBytes(Json{{"formatVersion", 1},
                                  {"sealedPrivateKey", seal.toBase64().toStdString()},
                                  {"publicKey", toStd(DeviceIdentity::generate().publicKey)}}));
    }
    void TearDown() override
    {
        QFile::remove(m_keyFile);
        // A backup left behind could be read as the key by whatever runs next with the same data
        // folder.
        QFile::remove(m_keyFile + u".bak"_qs);
        ClassroomScreensTest::TearDown();
    }
    QString m_keyFile;
};

TEST_P(ClassroomKeyLockedTest, AnActionThatNeedsTheLockedKeySaysSoAndWhatToDo)
{
    // With a key already in memory the sealed file would not matter, and the actions below would
    // go through.
    if (DeviceIdentity::kept())
        GTEST_SKIP() << "this process already holds its key; the suite runs in a process of its own";
    // Its wording is checked once here; after that each place is compared with the same text.
    const QString told = AppLocalizations::of().classroomKeyLocked();
    EXPECT_EQ(told, en("This computer's classroom key is locked in the system keyring, which is closed or not running, "
                       "so nothing could be signed or read. Unlock the keyring (signing in to the desktop again usually "
                       "does it), then try again.",
                       "مفتاح الفصل على هذا الجهاز محفوظ في حلقة مفاتيح النظام، وهي مقفلة أو لا تعمل، فلم يمكن توقيع "
                       "شيء أو قراءته. افتح حلقة المفاتيح (يكفي غالبًا تسجيل الدخول إلى سطح المكتب من جديد)، ثم أعد "
                       "المحاولة."));

    // The teacher exports a student's assignment file from the roster.
    auto* roster = new RosterScreen(teacherProfiles);
    navigator->push(roster, u"classroom-roster"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !roster->loading(); }, kSlowWait));
    roster->addStudentButton()->click();
    test::settle();
    inDialog<QLineEdit>("studentName")->setText(u"Talib"_qs);
    pressDialogButton(en("Save", "حفظ"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return roster->studentTiles().size() == 1; }, kSlowWait));
    auto* exportButton = roster->studentTiles()[0]->findChild<QAbstractButton*>(u"exportFile"_qs);
    ASSERT_NE(exportButton, nullptr);
    QTest::mouseClick(exportButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.notices.isEmpty(); }, kSlowWait));
    EXPECT_EQ(window.notices.last(), told);
    // The key is needed before a place to save is asked for, so a closed keyring does not leave a
    // file name chosen for nothing.
    EXPECT_TRUE(saved.isEmpty());
    shoot(roster, "key_locked_roster");
    navigator->removeRoute(roster);

    // The student takes the teacher's file from the stick.
    QFile handed(stick.path(u"Talib.zorvaassign"_qs));
    ASSERT_TRUE(handed.open(QIODevice::WriteOnly));
    // Not a proper assignment file either, but the locked key has to be reported first, and not a
    // damaged file.
    handed.write("{}");
    handed.close();
    auto* work = new MyWorkScreen(studentProfiles, [](QWidget*, int) -> QCoro::Task<> { co_return; });
    navigator->push(work, u"classroom-my-work"_qs);
    test::settle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return work->importButton()->isEnabled(); }, kSlowWait));
    // The roster's notice has the same text and would end the next wait before the import had said
    // anything.
    window.notices.clear();
    QTest::mouseClick(work->importButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.notices.isEmpty(); }, kSlowWait));
    EXPECT_EQ(window.notices.last(), told);
    navigator->removeRoute(work);

    // The teacher starts a live classroom: the page says it under the button and stays idle.
    auto* live = new LiveClassroomScreen(teacherProfiles, clock,
                                         LanServerOptions{.address = QHostAddress(u"127.0.0.1"_qs), .port = 0});
    navigator->push(live, u"classroom-live"_qs);
    test::settle();
    QTest::mouseClick(live->sessionButton(), Qt::LeftButton);
    // Starting needs the key and must end again when it fails, leaving neither a running service
    // nor a busy page.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !live->busy(); }, kSlowWait));
    test::settle();
    EXPECT_FALSE(live->service().isRunning());
    EXPECT_EQ(live->error(), told);
    auto* shown = live->findChild<ZorvaText*>(u"liveRoomError"_qs);
    ASSERT_NE(shown, nullptr);
    // Asked relative to the page: it must not be hidden within it, whatever the state of the
    // window.
    EXPECT_TRUE(shown->isVisibleTo(live));
    EXPECT_EQ(shown->text(), told);
    shoot(live, "key_locked_live");
    navigator->removeRoute(live);
}

// Both directions again, so the long message is also shown in Arabic.
ZORVA_IN_BOTH_DIRECTIONS(ClassroomKeyLockedTest);

} // namespace
} // namespace zorva::classroom_screens_test
