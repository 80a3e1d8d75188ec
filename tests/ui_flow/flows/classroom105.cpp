// The classroom by files as a teacher and a student meet it: the teacher's
// profile opens the classroom from the schools hub, locks it, adds a group, a
// student and an assignment, and exports the student's file; the student, on a
// computer of their own (a second data folder), imports it under "My work",
// ticks it and sends their work back; the teacher imports that, grades it and
// reads the report. Then the classroom again in English, through its lock.

#include "flows/flow_support.h"

#include "app/home/home_corner_buttons.h"
#include "app/home/home_shell.h"
#include "app/school/school_hub.h"
#include "base/async.h"
#include "features/classroom/classroom_hub_screen.h"
#include "features/classroom/classroom_ui.h"
#include "features/classroom/my_work_screen.h"
#include "features/classroom/reports_screen.h"
#include "features/classroom/roster_screen.h"
#include "features/classroom/submissions_screen.h"
#include "features/classroom/teacher_assignments_screen.h"
#include "features/tasmee/tasmee_session_store.h"
#include "l10n/app_localizations.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "utils/clock.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_navigator.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace classroom105_flow {

using namespace zorva;

namespace {

// Waits for the top dialog to show a widget of type T under that object name and returns it, or
// null when it never appears. The dialog is looked up afresh on each poll, so it may be called
// right after the click that opens one.
template <typename T>
T* inDialog(const char* name)
{
    T* found = nullptr;
    flow::waitFor([&] {
        ZorvaDialog* dialog = flow::topDialog();
        if (!dialog)
            return false;
        found = dialog->content()->findChild<T*>(QString::fromLatin1(name));
        // findChild() searches descendants and not the object itself, so a name set on the
        // dialog's content widget needs this second test. gradingRound() looks for "importReport"
        // as a plain QWidget.
        if (!found && dialog->content()->objectName() == QLatin1String(name))
            found = qobject_cast<T*>(dialog->content());
        return found != nullptr && found->isVisible();
    });
    flow::check(found != nullptr, u"the dialog shows "_qs + QString::fromLatin1(name));
    return found;
}

// Replaces the field's text: the selection made first is overwritten by the first key. A null
// field is skipped, so the result of inDialog() can be passed straight in.
void typeInto(QLineEdit* field, const QString& text)
{
    if (!field)
        return;
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
}

// The dialog's button with that label.
void pressInDialog(const QString& label)
{
    QPushButton* found = nullptr;
    // A disabled button does not count as a match, so this also waits for a form that enables its
    // button once it is filled in. If several buttons carry the label, the last one found is
    // pressed.
    flow::waitFor([&] {
        ZorvaDialog* dialog = flow::topDialog();
        if (!dialog)
            return false;
        for (QPushButton* button : dialog->content()->findChildren<QPushButton*>())
            if (button->text() == label && button->isEnabled())
                found = button;
        return found != nullptr;
    });
    flow::click(found, label);
}

// Read from the localisation at each call, so it matches the button in whichever language is
// active.
QString saveLabel() { return AppLocalizations::of().classroomSave(); }

// Opens a page by the position of its tile on the classroom hub. This flow uses 0 for the roster,
// 1 for assignments, 2 for submissions and 4 for reports, so a change in the order of the tiles
// has to be carried over here. Null comes back when the tile does not exist or another page
// opened.
template <typename T>
T* pushedFromHub(ClassroomHubScreen* hub, int tile, const QString& what)
{
    if (!hub || hub->tiles().size() <= tile)
        return nullptr;
    QTest::mouseClick(hub->tiles()[tile]->tapArea(), Qt::LeftButton);
    T* page = flow::topPage<T>();
    flow::check(page != nullptr, what + u" opens from the classroom"_qs);
    return page;
}

// Removes the top page, but never the last one: at depth 1 nothing is removed, so one call too
// many leaves the home page in place.
void back()
{
    ZorvaNavigator* navigator = flow::homeNavigator();
    if (navigator && navigator->depth() > 1)
        navigator->removeRoute(navigator->top());
    flow::settle();
}

// Goes from the home page through the schools hub to the classroom, leaving two pages above home.
// An empty password means that no lock is expected; otherwise the unlock dialog must appear and is
// answered with it. Null means the classroom did not open.
ClassroomHubScreen* openClassroomFromHome(const QString& password)
{
    QAbstractButton* schools = flow::home()->cornerButton(u"schools"_qs);
    flow::click(schools, u"the schools button"_qs);
    auto* hub = flow::topPage<SchoolHubScreen>();
    flow::check(hub != nullptr, u"the schools hub opens"_qs);
    if (!hub)
        return nullptr;
    // Visibility is waited for because the tile depends on the role of the active profile, and the
    // click below needs it on screen.
    flow::check(flow::waitFor([&] { return hub->classroomTile()->isVisible(); }), u"a teacher sees the classroom tile"_qs);
    flow::picture(u"schools_hub"_qs);
    QTest::mouseClick(hub->classroomTile()->tapArea(), Qt::LeftButton);
    if (!password.isEmpty()) {
        QLineEdit* field = inDialog<QLineEdit>("unlockPassword");
        flow::picture(u"unlock"_qs);
        typeInto(field, password);
        // Return in the password field submits the dialog, with no need for its button.
        QTest::keyClick(field, Qt::Key_Return);
    }
    auto* classroom = flow::topPage<ClassroomHubScreen>();
    flow::check(classroom != nullptr, u"the classroom opens"_qs);
    if (classroom)
        flow::check(flow::waitFor([&] { return !classroom->loading(); }), u"the classroom counts its class"_qs);
    // The page slides in over the hub.
    flow::settle(1200);
    return classroom;
}

// Runs a task to its end while the application goes on; its result, or none when it failed.
template <typename T>
std::optional<T> flowResult(QCoro::Task<T> task, const QString& what)
{
    // Held by shared pointers because the coroutine may outlast this function: if the wait below
    // gives up, a late result is still written to live memory.
    auto result = std::make_shared<std::optional<T>>();
    auto done = std::make_shared<bool>(false);
    // Captures nothing and takes its state as parameters, which the coroutine frame keeps.
    // Captures would belong to `run`, which is gone once flowResult() returns.
    auto run = [](QCoro::Task<T> task, std::shared_ptr<std::optional<T>> result,
                  std::shared_ptr<bool> done) -> QCoro::Task<> {
        // An exception leaves the result empty, but `done` is still set after the handler. A
        // failed task therefore ends the wait at once and is told from a successful one by its
        // empty optional.
        try {
            T value = co_await std::move(task);
            *result = std::move(value);
        } catch (...) {
        }
        *done = true;
    };
    fireAndForget(run(std::move(task), result, done), what);
    flow::check(flow::waitFor([&] { return *done; }), what);
    return *result;
}

// A Task<> has no value to put in an optional, so it is wrapped in one that yields true at its
// end. If the task throws, the co_return is skipped, the result stays empty and value_or(false)
// fails the check.
void flowDone(QCoro::Task<> task, const QString& what)
{
    auto wrap = [](QCoro::Task<> task) -> QCoro::Task<bool> {
        co_await std::move(task);
        co_return true;
    };
    flow::check(flowResult(wrap(std::move(task)), what).value_or(false), what);
}

// Sets up the class and puts the student's file on the stick. It needs the teacher profile active
// and the classroom not yet locked, since it opens it with an empty password. The later rounds
// depend on what it leaves behind: the password "abcd", the student Talib and one assignment.
void teacherRound(const QString& stick)
{
    ClassroomHubScreen* hub = openClassroomFromHome(QString());
    if (!hub)
        return;
    flow::picture(u"classroom"_qs);

    // The lock: a password of four characters.
    flow::click(hub->lockButton(), u"the lock button"_qs);
    typeInto(inDialog<QLineEdit>("newPassword"), u"abcd"_qs);
    flow::picture(u"lock_dialog"_qs);
    flow::click(inDialog<ZorvaButton>("savePassword"), u"Save password"_qs);
    // Both conditions are needed: the dialog must be gone, so that the next click reaches the hub,
    // and the hub must know of the lock.
    flow::check(flow::waitFor([&] { return !flow::topDialog() && hub->isProtected(); }), u"the classroom is locked"_qs);

    auto* roster = pushedFromHub<RosterScreen>(hub, 0, u"the roster"_qs);
    if (!roster)
        return;
    flow::waitFor([&] { return !roster->loading(); });
    flow::click(roster->addGroupButton(), u"Add a group"_qs);
    // The pointer is kept because Return has to go to the same field after the typing.
    QLineEdit* groupName = inDialog<QLineEdit>("groupName");
    typeInto(groupName, u"Dawn"_qs);
    QTest::keyClick(groupName, Qt::Key_Return);
    flow::check(flow::waitFor([&] { return roster->halaqat().size() == 1; }), u"the group is on the roster"_qs);
    flow::click(roster->addStudentButton(), u"Add a student"_qs);
    typeInto(inDialog<QLineEdit>("studentName"), u"Talib"_qs);
    // Entry 1 is the second in the box; the roster holds one group at this point, the Dawn just
    // added.
    if (auto* group = inDialog<QComboBox>("studentGroup"))
        group->setCurrentIndex(1);
    flow::picture(u"student_dialog"_qs);
    pressInDialog(saveLabel());
    flow::check(flow::waitFor([&] { return roster->studentTiles().size() == 1; }), u"the student is in the group"_qs);
    flow::picture(u"roster"_qs);
    // The next page is opened from a tile of the hub, so the roster has to be off the top first.
    back();

    auto* assignments = pushedFromHub<TeacherAssignmentsScreen>(hub, 1, u"the assignments"_qs);
    if (!assignments)
        return;
    // The button must be enabled as well: a click on a disabled button does nothing, and the
    // dialog would not open.
    flow::waitFor([&] { return !assignments->loading() && assignments->newButton()->isEnabled(); });
    flow::click(assignments->newButton(), u"New assignment"_qs);
    typeInto(inDialog<QLineEdit>("assignmentTitle"), u"Revise"_qs);
    // Pages 5 to 7 are the same pages as the tasmee session that classroom105() saves for the
    // student.
    typeInto(inDialog<QLineEdit>("fromPage"), u"5"_qs);
    typeInto(inDialog<QLineEdit>("toPage"), u"7"_qs);
    flow::click(inDialog<ZorvaButton>("selectAll"), u"Select all"_qs);
    flow::picture(u"assignment_dialog"_qs);
    pressInDialog(saveLabel());
    flow::check(flow::waitFor([&] { return assignments->assignments().size() == 1; }), u"the assignment is listed"_qs);
    flow::picture(u"assignments"_qs);
    back();

    // The earlier roster page was removed by back(), so the variable is pointed at a newly opened
    // one and its tiles are waited for again.
    roster = pushedFromHub<RosterScreen>(hub, 0, u"the roster"_qs);
    if (!roster)
        return;
    flow::waitFor([&] { return roster->studentTiles().size() == 1; });
    flow::click(flow::shownButton(roster, u"exportFile"_qs), u"Export the assignment file"_qs);
    // Two parts make up this path: the folder comes from the replaced save dialog, and
    // Talib.zorvaassign is the name the application suggested to it, built from the student's name
    // typed above.
    flow::check(flow::waitFor([&] { return QFile::exists(QDir(stick).filePath(u"Talib.zorvaassign"_qs)); }),
                u"the student's file is on the stick"_qs);
    flow::picture(u"exported"_qs);
    back();
}

// Plays the student inside the same running application. The page works on the manager passed in,
// which has its own store, and not on ProfileManager::instance(), where the teacher is active.
void studentRound(ProfileManager& student)
{
    ZorvaNavigator* navigator = flow::homeNavigator();
    // The second argument is a callback that finishes at once without doing anything. The page is
    // pushed by hand because the way from home would lead to the teacher's profile.
    auto* work = new MyWorkScreen(student, [](QWidget*, int) -> QCoro::Task<> { co_return; });
    navigator->push(work, u"my-work"_qs);
    flow::waitFor([&] { return !work->loading(); });
    flow::picture(u"my_work_empty"_qs);
    flow::click(work->importButton(), u"Import assignments"_qs);
    // The import reads the stick through the replaced open dialog, so the one tile expected here
    // is the assignment that teacherRound() exported.
    flow::check(flow::waitFor([&] { return work->tiles().size() == 1 && !work->busy(); }), u"the assignment is under My work"_qs);
    flow::click(work->checks().value(0), u"the done box"_qs);
    // The list of boxes is fetched again on each poll instead of keeping the clicked pointer, so
    // the test still holds if the page rebuilds its rows after the tick.
    flow::waitFor([&] { return !work->checks().isEmpty() && work->checks()[0]->isChecked(); });
    flow::picture(u"my_work"_qs);
    flow::click(work->sendButton(), u"Send my work"_qs);
    flow::check(flow::waitFor([&] { return !work->busy(); }), u"the work is saved"_qs);
    flow::picture(u"my_work_sent"_qs);
    back();
}

// Brings the student's work back to the teacher, so it must follow both other rounds: the first
// set the lock and the second left the work on the stick.
void gradingRound(const QString& password)
{
    ClassroomHubScreen* hub = openClassroomFromHome(password);
    if (!hub)
        return;
    auto* submissions = pushedFromHub<SubmissionsScreen>(hub, 2, u"the submissions"_qs);
    if (!submissions)
        return;
    flow::waitFor([&] { return !submissions->loading(); });
    flow::click(submissions->importButton(), u"Import submissions"_qs);
    // The student's computer is not on file yet: its work waits until the teacher trusts it.
    flow::check(flow::waitFor([&] { return inDialog<QWidget>("importReport") != nullptr; }),
                u"the import says the work waits for the teacher"_qs);
    // The report has to be closed before the panel behind it can be clicked.
    pressInDialog(AppLocalizations::of().classroomClose());
    flow::check(flow::waitFor([&] { return submissions->findChild<ClassroomDevicesPanel*>() != nullptr; }),
                u"the new computer is shown to confirm"_qs);
    flow::settle();
    flow::picture(u"submissions_new_device"_qs);
    // The button exists only once the panel has listed a computer, hence both tests. Without this
    // click the work would stay waiting and the card expected below would not arrive.
    if (auto* devices = submissions->findChild<ClassroomDevicesPanel*>(); devices && !devices->trustButtons().isEmpty())
        flow::click(devices->trustButtons().first(), u"Trust this computer"_qs);
    flow::check(flow::waitFor([&] { return submissions->cards().size() == 1 && !submissions->busy(); }),
                u"the student's work came in"_qs);
    flow::settle();
    flow::picture(u"submissions"_qs);
    const auto grades = submissions->cards()[0]->findChildren<ZorvaButton*>(u"gradeButton"_qs);
    if (!grades.isEmpty()) {
        // Takes the last of the grade buttons on the student's card; when there are none, the
        // grading is passed over without a failed check.
        flow::click(grades.last(), u"Grade"_qs);
        // setValue() emits valueChanged() as a drag would, so whatever listens to the slider hears
        // of the 90.
        if (QSlider* slider = inDialog<QSlider>("gradeSlider"))
            slider->setValue(90);
        flow::picture(u"grade_dialog"_qs);
        pressInDialog(saveLabel());
        flow::settle();
        flow::picture(u"graded"_qs);
    }
    back();
    auto* reports = pushedFromHub<ReportsScreen>(hub, 4, u"the reports"_qs);
    if (reports) {
        flow::check(flow::waitFor([&] { return !reports->loading() && reports->reports().size() == 1; }),
                    u"the report has the student"_qs);
        // The student has one assignment and ticked it, so one of one gives 100 percent. A second
        // assignment in teacherRound() would change this figure.
        flow::check(reports->reports()[0].completionPercent() == 100, u"the assignment counts as done"_qs);
        flow::settle(1200);
        flow::picture(u"reports"_qs);
        back();
    }
    flow::picture(u"classroom_again"_qs);
    // Two pages remain at this point, the classroom and the schools hub beneath it, and each call
    // removes one.
    back();
    back();
}

void classroom105()
{
    flow::waitForHome();
    QTemporaryDir stickDir;
    QTemporaryDir studentDir;
    const QString stick = stickDir.path();
    // The USB stick: every file dialog of the classroom answers with a file on it.
    ClassroomFiles files;
    // Answers with the suggested name inside the stick's folder, so Talib.zorvaassign lands where
    // teacherRound() looks for it. The path is captured by value, and the function can be called
    // at any later moment.
    files.save = [stick](QWidget*, QString suggested, QString, QString) -> QCoro::Task<std::optional<QString>> {
        co_return QDir(stick).filePath(suggested);
    };
    // Picks every file on the stick with the extension asked for, as if the user had selected them
    // all: "zorvaassign" becomes the pattern *.zorvaassign. The assignment and the returned work
    // can share one folder as long as their extensions differ.
    files.open = [stick](QWidget*, QString, QString extension, bool) -> QCoro::Task<QStringList> {
        QStringList found;
        for (const QString& name : QDir(stick).entryList({u"*."_qs + extension}))
            found << QDir(stick).filePath(name);
        co_return found;
    };
    // Put on the home navigator before any classroom page opens, so that the pages pushed there
    // find these functions in place of real dialogs.
    new HandedDown<ClassroomFiles>(files, flow::homeNavigator());

    ProfileManager& teacher = ProfileManager::instance();
    const std::optional<ProfileModel> made =
        flowResult(teacher.createProfile(u"Ustadh"_qs, ProfileRole::Teacher, ProfileGender::Male), u"a teacher profile"_qs);
    if (!made)
        return flow::quitFromTheMenu();
    flowDone(teacher.switchActiveProfile(made->id), u"the teacher profile is active"_qs);

    // The student's own computer: a data folder of its own.
    ProfileStore studentStore(studentDir.path(), Clock::system());
    // Declared after the store it loads from, so it is destroyed first and its pointer to the
    // store stays valid for its whole life.
    ProfileManager student(Clock::system());
    flowDone(student.load(&studentStore), u"the student's profiles"_qs);
    const std::optional<ProfileModel> talib =
        flowResult(student.createProfile(u"Talib"_qs, ProfileRole::Student, ProfileGender::Male), u"a student profile"_qs);
    if (talib)
        flowDone(student.switchActiveProfile(talib->id), u"the student profile is active"_qs);
    TasmeeSession session;
    session.id = u"ts1"_qs;
    session.from = Clock::system().now().toMSecsSinceEpoch();
    session.pages = {5, 6, 7};
    session.words = 40;
    session.marks = {TasmeeMarkedWord{2, 255, 3, {}}};
    // Saved before studentRound(), so the session is already among the student's records when the
    // work is sent.
    flowDone(TasmeeSessionStore(student).save(session), u"a tasmee session of the student"_qs);

    teacherRound(stick);
    flow::backToHome();
    studentRound(student);
    // The same password that teacherRound() typed into the lock dialog; the two have to change
    // together.
    gradingRound(u"abcd"_qs);
    flow::backToHome();

    // The same pages in English, through the lock.
    flow::useLanguage(u"en"_qs);
    if (ClassroomHubScreen* hub = openClassroomFromHome(u"abcd"_qs)) {
        flow::picture(u"classroom_en"_qs);
        // Visits four of the hub's tiles and leaves out number 3. The numbers are those used with
        // pushedFromHub() above.
        for (const auto& [tile, name] : {std::pair{0, u"roster_en"_qs}, std::pair{1, u"assignments_en"_qs},
                                         std::pair{2, u"submissions_en"_qs}, std::pair{4, u"reports_en"_qs}}) {
            QTest::mouseClick(hub->tiles()[tile]->tapArea(), Qt::LeftButton);
            // The longer pause lets the page finish sliding in, as when the classroom opens, so
            // the picture does not catch it halfway.
            flow::settle(1200);
            flow::picture(name);
            back();
        }
    }
    flow::backToHome();
    // A new page is made after the language change, on the same student manager, so it shows the
    // assignment already imported and ticked.
    auto* work = new MyWorkScreen(student, [](QWidget*, int) -> QCoro::Task<> { co_return; });
    flow::homeNavigator()->push(work, u"my-work"_qs);
    flow::waitFor([&] { return !work->loading(); });
    flow::settle();
    flow::picture(u"my_work_en"_qs);
    back();
    flow::quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("classroom105", classroom105);

} // namespace classroom105_flow
