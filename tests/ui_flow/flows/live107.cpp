// A live lesson with two programs, a teacher's and a student's, each with a home
// folder of its own, run side by side by scripts/ui-flow.sh inside a network
// namespace that has loopback alone. The student's computer was paired before by
// the teacher's assignment file. In each of two rounds the teacher starts a live
// lesson from the classroom; the student joins the lesson chat with the code read
// off the teacher's page, writes, hands in a file, fetches the assignments through
// the network dialog and raises a hand in the live tasmee; the teacher answers in
// the chat, gives the student the floor, both talk in turn over the voice link,
// and the teacher ends the lesson. The first round is a teacher in Arabic and a
// student in English, the second the other way round.
//
// What a person reads off the other screen goes through files in the folder
// $ZORVA_FLOW_PEER_DIR: "assignment" (the student's assignment file), "code-<round>"
// (the page's port and code), "talked-<round>" (the student has had the floor) and
// "ended-<round>" (the teacher has ended the lesson).
//
// Both programs share one machine, so their voice links cannot both listen on the
// voice port of every address: the teacher's listens on 127.0.0.2, where the
// student reaches the teacher's computer, and the student's on the others.

#include "flows/flow_peer.h"
#include "flows/flow_support.h"

#include "app/home/home_corner_buttons.h"
#include "app/school/school_hub.h"
#include "base/async.h"
#include "features/classroom/classroom_courier_service.h"
#include "features/classroom/classroom_hub_screen.h"
#include "features/classroom/classroom_store.h"
#include "features/classroom/classroom_ui.h"
#include "features/classroom/device_identity.h"
#include "features/classroom/live/classroom_chat_screen.h"
#include "features/classroom/live/live_classroom_screen.h"
#include "features/classroom/live/live_tasmee_screen.h"
#include "features/classroom/live/student_inbox_service.h"
#include "features/classroom/live/student_lan_dialog.h"
#include "features/classroom/live/student_voice_service.h"
#include "features/classroom/my_work_screen.h"
#include "platform/pcm_player_plugin.h"
#include "profiles/profile_manager.h"
#include "support/wait.h"
#include "utils/build_info.h"
#include "utils/clock.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_navigator.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace live107_flow {

using namespace zorva;

namespace {

// Three minutes, for waits on something the other program has to do first. It is long because that
// program works through several pages of its own in between. Waits on this program's own pages
// mostly leave the limit to flow::waitFor.
constexpr int kLive107PeerWaitMs = 180000;
// The id the teacher puts on the roster and builds the assignment file for. Chat messages that
// reach the teacher are matched against it, so a message under another id does not count as the
// student's.
constexpr char kLive107StudentId[] = "st_live107";
// Used on both sides: the teacher's voice link is bound to it and the student types it as the
// teacher's address. The two uses have to agree, or the student's voice would go where the
// teacher's link does not listen.
const QString kLive107TeacherHost = QStringLiteral("127.0.0.2");

bool live107WritePeerFile(const QString& name, const QByteArray& bytes) { return flow_peer::writePeerFile(name, bytes); }

// Callers tell two results apart: no value, and a file that came but is empty. An empty code file
// is a message in itself, that the teacher's round failed before there was a code to show.
std::optional<QByteArray> live107ReadPeerFile(const QString& name)
{
    return flow_peer::readPeerFile(name, kLive107PeerWaitMs);
}

// The speaker of the voice links, as the shipped program registers it at its start.
void live107RegisterSpeaker()
{
    // Static, so the plugin stays alive after this function returns; the channel's host goes on
    // using it for as long as voice is played.
    static PcmPlayerPlugin speaker(QFile::decodeName(buildinfo::pcmPlayerLibrary()));
    flow::check(speaker.available(), u"the PCM player library is there"_qs);
    speaker.registerWith(pcmPlayerChannel().host());
}

// One round as both programs see it. The number goes into the names of the peer files, which keeps
// the second round from reading a code or an ending left by the first.
struct Live107Round {
    int number;
    QString teacherLang;
    QString studentLang;
};

// Both programs walk this one table, so their rounds and file names keep in step. In round 1 the
// teacher's pictures end in "-ar" and the student's in "-en"; in round 2 it is the reverse, so
// neither program repeats a picture name.
const Live107Round kLive107Rounds[] = {
    {1, u"ar"_qs, u"en"_qs},
    {2, u"en"_qs, u"ar"_qs},
};

// Waits for the task to finish and gives back its value. A std::exception becomes a failed check
// that carries `what` and the error's text, and the caller gets no value, so each caller has to
// test the result before using it.
template <typename T>
std::optional<T> live107Result(QCoro::Task<T> task, const QString& what)
{
    try {
        return zorva::test::wait(std::move(task));
    } catch (const std::exception& error) {
        flow::check(false, what + u": "_qs + QString::fromUtf8(error.what()));
    }
    return std::nullopt;
}

// The same for a task without a value: true when it finished, false when it threw and the failure
// was recorded.
bool live107Done(QCoro::Task<> task, const QString& what)
{
    try {
        zorva::test::wait(std::move(task));
        return true;
    } catch (const std::exception& error) {
        flow::check(false, what + u": "_qs + QString::fromUtf8(error.what()));
    }
    return false;
}

SchoolHubScreen* live107OpenSchools() { return flow_peer::openSchoolsHub(); }

// Holds a talk button down for a while, as a person speaking does.
void live107HoldToTalk(QAbstractButton* talk, const std::function<bool()>& talking, const QString& who)
{
    // A failed check is recorded but does not leave the function, hence the separate null test
    // before the button is used.
    flow::check(talk != nullptr && talk->isVisible(), who + u" has a talk button"_qs);
    if (!talk)
        return;
    // Press and release are sent apart, not as one click, because talking lasts only while the
    // button is down and has to be seen in between.
    QTest::mousePress(talk, Qt::LeftButton, {}, talk->rect().center());
    flow::check(flow::waitFor(talking, 10000), who + u" talks while the button is held"_qs);
    flow::settle(800);
    // Sent even when talking was never seen to start, so the button is not left pressed for the
    // steps that follow.
    QTest::mouseRelease(talk, Qt::LeftButton, {}, talk->rect().center());
    flow::check(flow::waitFor([&] { return !talking(); }, 10000), who + u" stops talking on letting go"_qs);
}

// --- the teacher

void live107TeachRound(const Live107Round& round)
{
    // Set before any page is opened, so the pages and the pictures of this round are in the
    // language that the suffix names.
    flow::useLanguage(round.teacherLang);
    const QString suffix = u"-"_qs + round.teacherLang;
    // Declared before the guard, which reads it by reference when the function is left. It stays
    // false on each return that comes before the code is handed over.
    bool told = false;
    // A round that fails before its code is shown still tells the student, which
    // then fails at once instead of waiting.
    const auto tellNothing = qScopeGuard([&] {
        // An empty file splits into no parts on the student's side, where exactly two are needed,
        // so the student gives up the round at once.
        if (!told)
            live107WritePeerFile(u"code-%1"_qs.arg(round.number), QByteArray());
        // Written on every way out, the good one included. On the good one it comes after the
        // lesson has ended and the page has been left, so the student reads it only when the
        // lesson is over.
        live107WritePeerFile(u"ended-%1"_qs.arg(round.number), QByteArray("ended"));
    });
    SchoolHubScreen* schools = live107OpenSchools();
    if (!schools)
        return;
    flow::check(flow::waitFor([&] { return schools->classroomTile()->isVisible(); }), u"a teacher sees the classroom"_qs);
    QTest::mouseClick(schools->classroomTile()->tapArea(), Qt::LeftButton);
    auto* classroom = flow::topPage<ClassroomHubScreen>();
    // The live lesson is the tile at index 3, so at least four tiles must be there before it is
    // clicked. The page may be on top before its tiles are filled in, hence the wait on the count.
    flow::check(classroom && flow::waitFor([&] { return classroom->tiles().size() > 3; }),
                u"the classroom opens with its live lesson"_qs);
    if (!classroom || classroom->tiles().size() <= 3)
        return;
    QTest::mouseClick(classroom->tiles()[3]->tapArea(), Qt::LeftButton);
    auto* page = flow::topPage<LiveClassroomScreen>();
    flow::check(page != nullptr, u"the live classroom opens"_qs);
    if (!page)
        return;
    // Taken from the page and used only while the page is open; nothing below touches it after the
    // return to home.
    LiveClassroomService& service = page->service();
    VoiceLinkDevices voice;
    voice.bindAddress = QHostAddress(kLive107TeacherHost);
    // Has to come before the lesson starts and the floor is given, because the voice link opened
    // then takes its bind address from these devices.
    service.setVoiceDevices(voice);
    flow::settle();
    flow::picture(u"teacher-idle"_qs + suffix);
    flow::click(page->sessionButton(), u"Start the live lesson"_qs);
    // Both conditions are needed: the service can be running while the page is still busy with the
    // start, and the port and code are read straight afterwards.
    flow::check(flow::waitFor([&] { return service.isRunning() && !page->busy(); }), u"the lesson runs"_qs);
    if (!service.isRunning())
        return;
    flow::settle();
    flow::picture(u"teacher-page"_qs + suffix);
    // The student reads the port and the code off this page.
    told = live107WritePeerFile(u"code-%1"_qs.arg(round.number),
                                (QString::number(*service.port()) + u' ' + service.code().value_or(QString())).toUtf8());
    // Only a successful write sets `told`. If it failed, the guard still tries to write the empty
    // file on a later return or at the end.
    flow::check(told, u"the code is told to the student"_qs);

    // Looks for a message that is not the teacher's own and bears the roster id. This shows more
    // than that something arrived: the sender was recognised as the student on the roster.
    const auto fromStudent = [&] {
        for (const ChatMessage& message : service.messages())
            if (!message.fromTeacher && message.studentId == QLatin1String(kLive107StudentId))
                return true;
        return false;
    };
    flow::check(flow::waitFor(fromStudent, kLive107PeerWaitMs), u"the student's message reaches the teacher's page"_qs);
    page->chatField()->setFocus();
    // The student's side waits for a message from the teacher before it attaches its file, so this
    // answer has to go out before the wait for the attachment below.
    QTest::keyClicks(page->chatField(), u"Welcome, round %1"_qs.arg(round.number));
    page->sendChat();
    flow::check(flow::waitFor([&] { return !service.attachments().empty(); }, kLive107PeerWaitMs),
                u"the student's file is received"_qs);
    flow::settle();
    flow::picture(u"teacher-chat"_qs + suffix);

    // The raised hand on the queue panel, then the floor.
    auto* panel = page->findChild<TasmeeQueuePanel*>();
    flow::check(panel != nullptr, u"the page shows the queue panel"_qs);
    if (!panel)
        return;
    // The long limit covers all that the student does after the upload: leaving the chat, opening
    // My work again, fetching through the dialog and raising the hand.
    flow::check(flow::waitFor([&] { return !panel->chips().isEmpty(); }, kLive107PeerWaitMs),
                u"the student's raised hand is in the queue"_qs);
    // The network dialog's fetch said hello.
    flow::check(flow::waitFor([&] { return !service.presence().empty(); }), u"the student is listed as connected"_qs);
    flow::settle();
    flow::picture(u"teacher-queue"_qs + suffix);
    // The check above does not stop the round, and first() must not be called on an empty list.
    if (panel->chips().isEmpty())
        return;
    flow::click(panel->chips().first(), u"the waiting student"_qs);
    // The floor and the voice link are two separate results of the click. Waiting for both keeps
    // the error check below from running before the link has been opened.
    flow::check(flow::waitFor([&] { return service.onAir().has_value() && service.voiceLink() != nullptr; }),
                u"the student has the floor and the teacher's voice link is open"_qs);
    // The link's own error text is added to the check's message only when there is one, so a
    // failure says why the link did not open.
    flow::check(!service.voiceError().has_value(),
                u"the voice link opened without an error"_qs
                    + (service.voiceError() ? u" (it said: "_qs + *service.voiceError() + u')' : QString()));
    flow::settle();
    flow::picture(u"teacher-on-air"_qs + suffix);
    // The student speaks first, then the teacher answers.
    flow::check(live107ReadPeerFile(u"talked-%1"_qs.arg(round.number)) == QByteArray("talked"),
                u"the student has spoken on the floor"_qs);
    // The student's file has been waited for by now, so the two do not talk at once. Had the
    // student's round failed, the file would hold "failed": the wait ends early, the comparison
    // fails, and the teacher still goes on to end the lesson.
    live107HoldToTalk(panel->talkButton(), [&] { return service.isTalking(); }, u"the teacher"_qs);
    // The same button starts and ends the lesson, so its effect depends on the service running at
    // this point.
    flow::click(page->sessionButton(), u"End the live lesson"_qs);
    flow::check(flow::waitFor([&] { return !service.isRunning() && !page->busy(); }), u"the lesson ends"_qs);
    flow::check(!service.voiceLink() && !service.onAir(), u"ending the lesson ends the voice call"_qs);
    flow::settle();
    flow::picture(u"teacher-ended"_qs + suffix);
    // The next round opens the schools hub afresh, so this one leaves its pages behind. The
    // guard's "ended" file is written after this call.
    flow::backToHome();
}

void live107Teacher()
{
    flow::waitForHome();
    // Nothing is created and no lesson is started unless loopback is the only network there; the
    // flow quits instead.
    if (!flow_peer::onlyLoopback())
        return flow::quitFromTheMenu();
    live107RegisterSpeaker();
    ProfileManager& profiles = ProfileManager::instance();
    const std::optional<ProfileModel> teacher = live107Result(
        profiles.createProfile(u"Ustadh"_qs, ProfileRole::Teacher, ProfileGender::Male), u"a teacher profile"_qs);
    // The classroom is for a teacher, so the new profile must be the active one before anything is
    // saved or opened. The && skips the switch when no profile was made.
    if (!teacher || !live107Done(profiles.switchActiveProfile(teacher->id), u"the teacher profile is active"_qs))
        return flow::quitFromTheMenu();
    const ClassroomStore classroom(profiles);
    const RosterStudent student{QString::fromLatin1(kLive107StudentId), u"Talib"_qs, {}, {}, 0};
    live107Done(classroom.saveStudent(student), u"the student is on the roster"_qs);
    // The work is tied to the student by the id and name of the roster entry above. Both are saved
    // before the assignment file is built from them.
    Assignment work;
    work.id = u"as_live107"_qs;
    work.teacher = u"Ustadh"_qs;
    work.studentId = student.id;
    work.studentName = student.name;
    work.title = u"Pages 3 to 4"_qs;
    work.from = 3;
    work.to = 4;
    work.issued = Clock::system().nowMs();
    live107Done(classroom.saveAssignment(work), u"the student has work to do"_qs);
    // The assignment file the student imported before the lesson (by a stick, say).
    const std::optional<DeviceIdentity> identity = live107Result(DeviceIdentity::open(), u"the teacher's key"_qs);
    // Stays without a value when the key could not be opened or the file could not be built. The
    // && in the check below then skips both the conversion and the write.
    std::optional<QString> file;
    if (identity) {
        const ClassroomCourierService courier(*identity, profiles, Clock::system());
        file = live107Result(courier.buildAssignmentFile(student), u"the student's assignment file"_qs);
    }
    flow::check(file && live107WritePeerFile(u"assignment"_qs, file->toUtf8()), u"the assignment file is handed over"_qs);
    // A round that fails returns here instead of quitting, so the second is tried whatever became
    // of the first.
    for (const Live107Round& round : kLive107Rounds)
        live107TeachRound(round);
    flow::useLanguage(u"ar"_qs);
    flow::quitFromTheMenu();
}

// --- the student

void live107TypeIn(QLineEdit* address, QLineEdit* port, QLineEdit* code, const QStringList& seen)
{
    // One routine for the chat, the dialog and the tasmee, which ask for the same three things.
    // Address and port are set directly, while the code is typed key by key as a person would. The
    // caller has made sure that `seen` holds the port at 0 and the code at 1.
    address->setText(kLive107TeacherHost);
    port->setText(seen.value(0));
    code->setFocus(Qt::OtherFocusReason);
    // Empties the field first, so that the typed keys are not added to a code already standing
    // there.
    code->clear();
    QTest::keyClicks(code, seen.value(1));
}

MyWorkScreen* live107OpenMyWork()
{
    SchoolHubScreen* schools = live107OpenSchools();
    if (!schools)
        return nullptr;
    flow::check(flow::waitFor([&] { return schools->myWorkTile()->isVisible(); }), u"a student sees My work"_qs);
    QTest::mouseClick(schools->myWorkTile()->tapArea(), Qt::LeftButton);
    auto* work = flow::topPage<MyWorkScreen>();
    flow::check(work != nullptr, u"My work opens"_qs);
    return work;
}

void live107Chat(MyWorkScreen* work, const QStringList& seen, const QString& suffix)
{
    flow::click(work->chatButton(), u"the lesson chat"_qs);
    auto* chat = flow::topPage<ClassroomChatScreen>();
    flow::check(chat != nullptr, u"the lesson chat opens"_qs);
    if (!chat)
        return;
    // The student's identity is loaded after the page opens, so the form is filled in and sent
    // only once it is known.
    flow::check(flow::waitFor([&] { return chat->isLoaded(); }), u"the chat knows the student"_qs);
    live107TypeIn(chat->addressField(), chat->portField(), chat->codeField(), seen);
    flow::settle();
    flow::picture(u"student-chat-join"_qs + suffix);
    flow::click(chat->joinButton(), u"Join"_qs);
    // The inbox may not exist yet, so it is tested before it is asked. Joined alone is not enough:
    // the message below needs a connected inbox.
    flow::check(flow::waitFor([&] { return chat->joined() && chat->inbox() && chat->inbox()->connected(); }),
                u"the student is in the lesson chat"_qs);
    chat->messageField()->setFocus();
    QTest::keyClicks(chat->messageField(), u"Present, teacher"_qs);
    flow::click(chat->sendButton(), u"Send"_qs);
    // Any message from the teacher counts; its text is not compared. The inbox is fetched anew at
    // each poll and may be null.
    const auto answered = [&] {
        if (!chat->inbox())
            return false;
        for (const ChatMessage& message : chat->inbox()->messages())
            if (message.fromTeacher)
                return true;
        return false;
    };
    flow::check(flow::waitFor(answered, kLive107PeerWaitMs), u"the teacher's answer reaches the chat"_qs);
    QString outcome;
    // Connected before the click, so that a quick answer is not missed. The lambda writes to a
    // local variable, so it is disconnected again before this function returns and the variable is
    // gone.
    const auto connection = QObject::connect(chat, &ClassroomChatScreen::attached, [&](QString message) { outcome = message; });
    flow::click(chat->attachButton(), u"Attach a file"_qs);
    flow::check(flow::waitFor([&] { return !outcome.isEmpty(); }), u"the file's upload ends"_qs);
    QObject::disconnect(connection);
    flow::say(u"the upload said: "_qs + outcome);
    // The wait above ends on any outcome text, good or bad. It is this check that tells a finished
    // upload from a failed one.
    flow::check(!chat->chatError().has_value(), u"the chat shows no error"_qs);
    flow::settle();
    flow::picture(u"student-chat"_qs + suffix);
    flow::backToHome();
}

void live107Dialog(MyWorkScreen* work, const QStringList& seen, const QString& suffix)
{
    flow::click(work->getOverLanButton(), u"Get assignments over the network"_qs);
    // Filled in by the polled lambda. Each poll looks at the dialog on top again, so the pointer
    // is null when there is none or when it holds other content.
    StudentLanDialog* dialog = nullptr;
    flow::check(flow::waitFor([&] {
                    ZorvaDialog* top = flow::topDialog();
                    dialog = top ? qobject_cast<StudentLanDialog*>(top->content()) : nullptr;
                    return dialog && dialog->isLoaded();
                }),
                u"the student's network dialog opens"_qs);
    if (!dialog)
        return;
    live107TypeIn(dialog->addressField(), dialog->portField(), dialog->codeField(), seen);
    flow::settle();
    flow::picture(u"student-dialog"_qs + suffix);
    flow::click(dialog->actionButton(), u"Fetch"_qs);
    // The dialog closing is taken as the sign of a finished fetch. It also leaves My work on top,
    // where the live tasmee is opened next.
    flow::check(flow::waitFor([&] { return flow::topDialog() == nullptr; }), u"the assignments are fetched"_qs);
    flow::settle();
    flow::picture(u"student-fetched"_qs + suffix);
}

void live107Tasmee(MyWorkScreen* work, const QStringList& seen, const QString& suffix, int number)
{
    flow::click(work->liveTasmeeButton(), u"Live tasmee"_qs);
    auto* tasmee = flow::topPage<LiveTasmeeScreen>();
    flow::check(tasmee != nullptr, u"the live tasmee opens"_qs);
    if (!tasmee)
        return;
    flow::check(flow::waitFor([&] { return tasmee->idLoaded(); }), u"the live tasmee knows the student"_qs);
    live107TypeIn(tasmee->addressField(), tasmee->portField(), tasmee->codeField(), seen);
    flow::click(tasmee->raiseButton(), u"Raise the hand"_qs);
    // The service may be null before the hand is raised, so each poll tests it first. The waiting
    // state shows that the request has reached the queue but the floor is not yet given.
    flow::check(flow::waitFor([&] {
                    return tasmee->service() && tasmee->service()->state() == VoiceFloorState::waiting;
                }),
                u"the hand is raised and the student waits in line"_qs);
    flow::settle();
    flow::picture(u"student-waiting"_qs + suffix);
    // Being on air is the teacher's decision, while a turn other than 0 shows that this computer's
    // own voice link is open. Talking needs both.
    flow::check(flow::waitFor([&] {
                    return tasmee->service() && tasmee->service()->state() == VoiceFloorState::onAir
                        && tasmee->service()->openTurn() != 0;
                }, kLive107PeerWaitMs),
                u"the floor is the student's and the student's voice link is open"_qs);
    flow::settle();
    flow::picture(u"student-on-air"_qs + suffix);
    if (tasmee->service())
        live107HoldToTalk(tasmee->talkButton(), [&] { return tasmee->service() && tasmee->service()->isTalking(); },
                          u"the student"_qs);
    // Written after the button is let go, since the teacher begins to talk as soon as it is read.
    live107WritePeerFile(u"talked-%1"_qs.arg(number), QByteArray("talked"));
    // Blocks until the teacher's round is over, so the checks below look at a lesson that has
    // really ended and not at one still running.
    flow::check(live107ReadPeerFile(u"ended-%1"_qs.arg(number)).has_value(), u"the teacher ends the lesson"_qs);
    // The lesson's end reaches the student as a floor that cannot be asked any more.
    flow::check(flow::waitFor([&] { return !tasmee->service() || tasmee->service()->error().has_value(); }),
                u"the student hears that the teacher's computer is gone"_qs);
    // Turn 0 stands for no open link, the counterpart of the wait before speaking. A service that
    // is gone counts as closed too.
    flow::check(flow::waitFor([&] { return !tasmee->service() || tasmee->service()->openTurn() == 0; }),
                u"the student's voice link closes once the lesson has ended"_qs);
    flow::settle();
    flow::picture(u"student-ended"_qs + suffix);
}

void live107LearnRound(const Live107Round& round)
{
    flow::useLanguage(round.studentLang);
    const QString suffix = u"-"_qs + round.studentLang;
    // Whatever happens, the teacher stops waiting for the student's turn.
    const auto saySpoken = qScopeGuard([&] {
        // Leaves a file already written alone, so a round that got as far as speaking keeps its
        // "talked". Otherwise "failed" frees the teacher from the long wait and fails the
        // teacher's check.
        if (!QFile::exists(flow_peer::peerFile(u"talked-%1"_qs.arg(round.number))))
            live107WritePeerFile(u"talked-%1"_qs.arg(round.number), QByteArray("failed"));
    });
    const std::optional<QByteArray> read = live107ReadPeerFile(u"code-%1"_qs.arg(round.number));
    // The file holds the port, a space and the code: "40123 ABCD" gives the two parts "40123" and
    // "ABCD". No file, an empty one or a missing code gives fewer than two, and the round stops
    // below.
    const QStringList seen = QString::fromUtf8(read.value_or(QByteArray())).split(u' ', Qt::SkipEmptyParts);
    flow::check(seen.size() == 2, u"the teacher's page shows a port and a code"_qs);
    if (seen.size() != 2)
        return;
    MyWorkScreen* work = live107OpenMyWork();
    if (!work)
        return;
    live107Chat(work, seen, suffix);
    // The chat ended by going back to home, so the earlier pointer is not used again and My work
    // is opened a second time.
    work = live107OpenMyWork();
    if (!work)
        return;
    live107Dialog(work, seen, suffix);
    live107Tasmee(work, seen, suffix, round.number);
    flow::backToHome();
}

void live107Student()
{
    flow::waitForHome();
    if (!flow_peer::onlyLoopback())
        return flow::quitFromTheMenu();
    live107RegisterSpeaker();
    ProfileManager& profiles = ProfileManager::instance();
    const std::optional<ProfileModel> student = live107Result(
        profiles.createProfile(u"Talib"_qs, ProfileRole::Student, ProfileGender::Male), u"a student profile"_qs);
    if (!student || !live107Done(profiles.switchActiveProfile(student->id), u"the student profile is active"_qs))
        return flow::quitFromTheMenu();
    // Waits for the teacher's program to build and write the file. Importing it is what pairs this
    // computer, so it comes before the rounds.
    const std::optional<QByteArray> file = live107ReadPeerFile(u"assignment"_qs);
    const std::optional<DeviceIdentity> identity = live107Result(DeviceIdentity::open(), u"the student's key"_qs);
    bool paired = false;
    if (file && !file->isEmpty() && identity) {
        const ClassroomCourierService courier(*identity, profiles, Clock::system());
        const std::optional<AssignmentFileOutcome> outcome =
            live107Result(courier.importAssignmentFile(QString::fromUtf8(*file)), u"the assignment file"_qs);
        // The outcome is one of several types. Only an import result whose own outcome is
        // "accepted" counts as paired; a thrown error, another type or another outcome leaves
        // `paired` false.
        const auto* imported = outcome ? std::get_if<AssignmentImportResult>(&*outcome) : nullptr;
        paired = imported && imported->outcome == AssignmentImportOutcome::accepted;
    }
    flow::check(paired, u"the student's computer is paired by the teacher's file"_qs);
    // The file the student hands in, picked in the file dialog.
    QTemporaryDir folder;
    // The temporary folder is deleted with its object, which therefore lives in this function
    // until both rounds are done.
    const QString attachment = QDir(folder.path()).filePath(u"notes.txt"_qs);
    QFile written(attachment);
    flow::check(written.open(QIODevice::WriteOnly) && written.write("placeholder notes for the lesson\n") > 0,
                u"a file to hand in"_qs);
    // Closing writes out what is still buffered, so the upload finds the whole text.
    written.close();
    ClassroomFiles files;
    // Stands in for the file dialog: it ignores its arguments and answers at once with the one
    // path, which it holds as its own copy.
    files.open = [attachment](QWidget*, QString, QString, bool) -> QCoro::Task<QStringList> {
        co_return QStringList{attachment};
    };
    // Put on the home navigator before the first round, so the chat's attach button gets this
    // picker in both rounds, and removed after them.
    auto* handed = new HandedDown<ClassroomFiles>(files, flow::homeNavigator());
    for (const Live107Round& round : kLive107Rounds)
        live107LearnRound(round);
    delete handed;
    flow::useLanguage(u"ar"_qs);
    flow::quitFromTheMenu();
}

} // namespace

// Each flow waits for files that the other writes, so the two have to run at the same time with
// the same peer folder.
ZORVA_UI_FLOW("live107-teacher", live107Teacher);
ZORVA_UI_FLOW("live107-student", live107Student);

} // namespace live107_flow
