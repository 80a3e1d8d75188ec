// Read to a teacher with two programs side by side, a student's and a teacher's,
// each with a home folder, a display and a signed-in account of its own, against one
// loopback gateway with the eduTasmee model (held by the teacher's program) and the
// voice engines on two loopback addresses over a null sound sink. scripts/ui-flow.sh
// runs both at once (chain "teacher95").
//
// Through the home tile, in Arabic then English: the student asks the teacher from
// the list and leaves while the request waits, which withdraws it; then asks again,
// the teacher's desk chimes, the teacher calls, the student answers, both calls
// connect (Space mutes and unmutes, Back is refused), the teacher ends it, the
// student is offered the rating once and the history shows its stars. Last, the
// student applies to teach: the form takes one to three documents of at most
// 10 MiB and sends them, with their progress, to a storage in the teacher's program.

#include "flows/teacher95_pair.h"

#include "base/async.h"
#include "content/live/read_teacher_models.h"
#include "content/live/read_teacher_service.h"
#include "content/live/tasmee_call.h"
#include "features/read_teacher/read_call.h"
#include "features/read_teacher/read_call_screen.h"
#include "features/read_teacher/read_history_screen.h"
#include "features/read_teacher/read_teacher_desk.h"
#include "features/read_teacher/read_teacher_apply.h"
#include "features/read_teacher/read_teacher_door.h"
#include "features/read_teacher/read_teacher_gate.h"
#include "features/read_teacher/read_teacher_screen.h"
#include "features/read_teacher/read_teachers_screen.h"
#include "features/read_teacher/voice_call_engine.h"
#include "profiles/profile_manager.h"
#include "support/wait.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_navigator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QPointer>
#include <QScopeGuard>

#include <algorithm>

namespace teacher95_flow {

using namespace zorva;
namespace pair = teacher95_pair;

namespace {

const QString kTeacher95Student = u"student"_qs;
const QString kTeacher95Teacher = u"teacher"_qs;

// This program's voice engine, listening on its own loopback address.
std::unique_ptr<VoiceCallEngine> teacher95Engine(const QString& host)
{
    VoiceCallDevices devices;
    devices.link.bindAddress = QHostAddress(host);
    return std::make_unique<VoiceCallEngine>(devices);
}

// This program's voice calls, each on an engine on this program's own loopback address.
void teacher95PlaceEngines(const QString& host)
{
    ReadCallMaker maker;
    maker.make = [host](Clock& clock) { return std::make_unique<TasmeeCall>(teacher95Engine(host), clock); };
    new HandedDown<ReadCallMaker>(std::move(maker), flow::homeNavigator());
}

// The entry screen of read to a teacher, its door shown for the signed-in account.
ReadTeacherScreen* teacher95OpenEntry(const QString& who)
{
    flow::backToHome();
    auto* entry = flow::openFromHome<ReadTeacherScreen>(u"read_teacher"_qs);
    flow::check(entry != nullptr, who + u" opens read to a teacher"_qs);
    if (!entry)
        return nullptr;
    auto* door = qobject_cast<ReadTeacherDoor*>(entry->door());
    flow::check(flow::waitFor([&] {
                    door = qobject_cast<ReadTeacherDoor*>(entry->door());
                    return entry->body() == ReadTeacherScreen::Body::door && door
                           && door->state() == ReadTeacherDoor::State::ready;
                }),
                who + u" sees the service door with the tracks"_qs);
    flow::check(door && door->trackCard(ReadTrack::quran) && door->trackCard(ReadTrack::quran)->isOpen()
                    && door->teacherTile(),
                u"the Quran track is open and the teachers' tile is there"_qs);
    return entry;
}

// The door in each language, pictured.
void teacher95PictureDoors(const QString& who, const QString& side)
{
    for (const QString& lang : {u"ar"_qs, u"en"_qs}) {
        flow::useLanguage(lang);
        if (!teacher95OpenEntry(who))
            continue;
        flow::settle();
        flow::picture(side + u"-door-"_qs + lang);
    }
    flow::useLanguage(u"ar"_qs);
    flow::backToHome();
}

// The shown button of that name in the dialog on top, once there is one.
QAbstractButton* teacher95DialogButton(const QString& name)
{
    QAbstractButton* found = nullptr;
    flow::waitFor([&] {
        ZorvaDialog* dialog = flow::topDialog();
        if (!dialog)
            return false;
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>(name))
            if (button->isVisible() && button->isEnabled())
                return (found = button) != nullptr;
        return false;
    });
    return found;
}

// Whether this run's student has seen the day's safety notice. The list shows it
// once a day, on its first opening, after the list has come (the screen reads and
// marks the day first): until it has shown, a list that is there is not yet ready.
bool teacher95NoticeSeen = false;

// The teachers list of the Quran track, through the door; the details the first
// time (a male student, as the teacher is), the day's safety notice on the first list.
ReadTeachersScreen* teacher95OpenList(const QString& lang)
{
    ReadTeacherScreen* entry = teacher95OpenEntry(u"the student"_qs);
    auto* door = entry ? qobject_cast<ReadTeacherDoor*>(entry->door()) : nullptr;
    if (!door || !door->trackCard(ReadTrack::quran))
        return nullptr;
    door->trackCard(ReadTrack::quran)->tap();
    ReadTeachersScreen* list = nullptr;
    flow::waitFor([&] {
        if (ZorvaDialog* dialog = flow::topDialog())
            if (dialog->findChild<QWidget*>(u"readStudentDetails"_qs)) {
                flow::settle();
                flow::picture(u"student-details-"_qs + lang);
                if (QAbstractButton* male = teacher95DialogButton(u"readDetailsMale"_qs))
                    flow::click(male, u"male"_qs);
                if (QAbstractButton* save = teacher95DialogButton(u"readDetailsSave"_qs))
                    flow::click(save, u"Save"_qs);
            }
        if (ZorvaDialog* dialog = flow::topDialog())
            if (QAbstractButton* ok = dialog->findChild<QAbstractButton*>(u"readNoticeOk"_qs); ok && ok->isVisible()) {
                flow::settle();
                flow::picture(u"student-safety-notice-"_qs + lang);
                flow::click(ok, u"the safety notice's OK"_qs);
                teacher95NoticeSeen = true;
            }
        list = flow::homeNavigator() ? qobject_cast<ReadTeachersScreen*>(flow::homeNavigator()->top()) : nullptr;
        return teacher95NoticeSeen && list && list->teachers().has_value() && !list->teachers()->isEmpty()
               && !flow::topDialog();
    });
    flow::check(teacher95NoticeSeen, u"the day's safety notice shows over the first list"_qs);
    flow::check(list && list->teachers() && list->teachers()->size() == 1
                    && list->teachers()->first().uid == pair::kTeacherUid,
                u"the teachers list shows the teacher"_qs);
    return list;
}

// Asks the teacher on the list for a session, through the confirmation; the id of
// the request waiting in the queue.
std::optional<QString> teacher95Request(ReadTeachersScreen* list, const QString& lang)
{
    flow::settle();
    flow::picture(u"student-teachers-"_qs + lang);
    QAbstractButton* ask = flow::shownButton(list, u"readTeacherRequest"_qs);
    flow::check(ask != nullptr, u"the teacher's card offers a request"_qs);
    if (!ask)
        return std::nullopt;
    flow::click(ask, u"Request"_qs);
    QAbstractButton* send = teacher95DialogButton(u"readConfirmSend"_qs);
    flow::check(send != nullptr, u"the request is confirmed first"_qs);
    flow::settle();
    flow::picture(u"student-confirm-"_qs + lang);
    if (!send)
        return std::nullopt;
    flow::click(send, u"Send the request"_qs);
    const bool waiting = flow::waitFor([&] { return list->pending() && list->mine() && list->mine()->request; });
    flow::check(waiting, u"the request waits in the teacher's queue"_qs);
    if (!waiting)
        return std::nullopt;
    flow::settle();
    flow::picture(u"student-waiting-"_qs + lang);
    return list->mine()->request->id;
}

// The list opened and the teacher asked; the teacher's program is told the
// request's id (or that there is none) under "waiting<round>".
std::pair<ReadTeachersScreen*, std::optional<QString>> teacher95AskFromList(const QString& lang, const QString& round)
{
    ReadTeachersScreen* list = teacher95OpenList(lang);
    const std::optional<QString> id = list ? teacher95Request(list, lang) : std::nullopt;
    pair::tell(u"waiting"_qs + round, id.value_or(QString()).toUtf8());
    return {list, id};
}

// Back while the request waits: the student is asked, and leaving withdraws it.
void teacher95LeaveWithdraws(const QString& lang)
{
    const QString round = u"-leave-"_qs + lang;
    const std::pair<ReadTeachersScreen*, std::optional<QString>> asked = teacher95AskFromList(lang, round);
    ReadTeachersScreen* const list = asked.first;
    const std::optional<QString> id = asked.second;
    if (!id)
        return;
    flow::check(pair::await(u"queued"_qs + round, kTeacher95Teacher) == QByteArray("1"),
                u"the teacher's desk has the request"_qs);
    QPointer<ReadTeachersScreen> watched(list);
    flow::click(flow::shownButton(list, u"pageBack"_qs), u"Back"_qs);
    QAbstractButton* withdraw = teacher95DialogButton(u"readLeaveWithdraw"_qs);
    flow::check(withdraw != nullptr, u"leaving a waiting request is asked first"_qs);
    flow::settle();
    flow::picture(u"student-leave-"_qs + lang);
    if (!withdraw)
        return;
    flow::click(withdraw, u"Withdraw and leave"_qs);
    flow::check(flow::waitFor([&] { return watched.isNull() || !watched->isVisible(); }), u"the list closes"_qs);
    pair::tell(u"left"_qs + round);
    flow::check(pair::await(u"withdrawn"_qs + round, kTeacher95Teacher) == QByteArray("1"),
                u"the teacher's desk no longer has the request"_qs);
    flow::backToHome();
}

// Whether the teacher's desk lists the request in its queue, once it does.
bool teacher95DeskHas(ReadTeacherService& service, const QString& id, bool wanted = true)
{
    return flow::waitFor([&] {
        // The desk as a person watches it: now and then, not as fast as the loop turns.
        flow::settle(500);
        bool found = false;
        try {
            const ReadDesk now = test::wait(service.desk(false));
            for (const ReadRequest& request : now.queue)
                found = found || request.id == id;
        } catch (const std::exception&) {
            return false;
        }
        return found == wanted;
    });
}

// The teacher's side of a request the student withdraws by leaving.
void teacher95SeeWithdrawn(ReadTeacherService& service, const QString& lang)
{
    const QString round = u"-leave-"_qs + lang;
    const std::optional<QByteArray> waiting = pair::await(u"waiting"_qs + round, kTeacher95Student);
    const QString id = waiting ? QString::fromUtf8(*waiting) : QString();
    flow::check(!id.isEmpty(), u"the student has a request waiting"_qs);
    if (id.isEmpty())
        return;
    const bool queued = teacher95DeskHas(service, id);
    flow::check(queued, u"the request waits on the teacher's desk"_qs);
    pair::tell(u"queued"_qs + round, queued ? "1" : "0");
    flow::check(pair::await(u"left"_qs + round, kTeacher95Student).has_value(), u"the student leaves"_qs);
    const test::TasmeeFunctions::Request* record = pair::tasmee()->request(id);
    const bool gone = flow::waitFor([&] { return record && record->status == u"cancelled"; })
                      && teacher95DeskHas(service, id, false);
    flow::check(gone, u"leaving withdrew the request: cancelled, off the desk"_qs);
    pair::tell(u"withdrawn"_qs + round, gone ? "1" : "0");
}

// The call screen once it is on top, and its call once it reached `stage`.
ReadCallScreen* teacher95CallAt(ReadCallStage stage, const QString& what)
{
    ReadCallScreen* screen = nullptr;
    const bool reached = flow::waitFor([&] {
        screen = flow::homeNavigator() ? qobject_cast<ReadCallScreen*>(flow::homeNavigator()->top()) : nullptr;
        return screen && screen->call() && screen->call()->stage() == stage;
    });
    flow::check(reached, what);
    return reached ? screen : nullptr;
}

// Space mutes and unmutes the microphone; Back is refused while the call runs.
void teacher95MuteAndStay(ReadCallScreen* screen, const QString& lang, const QString& side)
{
    TasmeeCall* voice = screen->call()->call();
    flow::check(voice && !voice->status().muted, u"the microphone is open when the call connects"_qs);
    if (!voice)
        return;
    screen->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(screen, Qt::Key_Space);
    flow::check(flow::waitFor([&] { return voice->status().muted; }), u"Space mutes the microphone"_qs);
    flow::settle();
    flow::picture(side + u"-call-muted-"_qs + lang);
    QTest::keyClick(screen, Qt::Key_Space);
    flow::check(flow::waitFor([&] { return !voice->status().muted; }), u"Space opens it again"_qs);
    QTest::keyClick(screen, Qt::Key_Escape);
    flow::settle();
    flow::check(!screen->requestLeave() && flow::homeNavigator()->top() == screen,
                u"Back is refused before the call is over"_qs);
}

// Both sides reach the connected call: this side's, then the other's word for
// its own; then Space and Back on this side. The screen, or null.
ReadCallScreen* teacher95MeetInCall(const QString& lang, const QString& side, const QString& other)
{
    const QString round = u"-call-"_qs + lang;
    ReadCallScreen* screen = teacher95CallAt(ReadCallStage::connected, u"the "_qs + side + u"'s call connects"_qs);
    pair::tell(side + u"-connected"_qs + round, screen ? "1" : "0");
    if (!screen)
        return nullptr;
    flow::check(pair::await(other + u"-connected"_qs + round, other) == QByteArray("1"),
                u"the "_qs + other + u"'s call connects too"_qs);
    flow::settle(1500);
    flow::picture(side + u"-call-connected-"_qs + lang);
    teacher95MuteAndStay(screen, lang, side);
    return screen;
}

// The student's side of one session: requested from the list, rung, answered,
// connected, ended by the teacher, rated once, and seen in the history.
void teacher95StudentSession(const QString& lang)
{
    const QString round = u"-call-"_qs + lang;
    const std::optional<QString> id = teacher95AskFromList(lang, round).second;
    if (!id)
        return;
    flow::check(pair::await(u"calling"_qs + round, kTeacher95Teacher) == QByteArray("1"), u"the teacher calls"_qs);
    ReadCallScreen* screen = teacher95CallAt(ReadCallStage::ringing, u"the call screen rings on the student's side"_qs);
    if (!screen)
        return;
    flow::settle();
    flow::picture(u"student-call-ringing-"_qs + lang);
    flow::click(flow::shownButton(screen, u"readCallAccept"_qs), u"Accept"_qs);
    screen = teacher95MeetInCall(lang, kTeacher95Student, kTeacher95Teacher);
    if (!screen)
        return;
    pair::tell(u"student-checked"_qs + round);
    flow::check(pair::await(u"ended"_qs + round, kTeacher95Teacher).has_value(), u"the teacher ends the session"_qs);
    QPointer<ReadCallScreen> watched(screen);
    flow::check(flow::waitFor([&] { return watched && watched->call() && watched->call()->stage() == ReadCallStage::over; }),
                u"the student's call is over"_qs);
    // The rating, offered once the session ended.
    QAbstractButton* five = teacher95DialogButton(u"readRatingStar5"_qs);
    flow::check(five != nullptr && watched && watched->ratingOffered(), u"the rating is offered"_qs);
    flow::settle();
    flow::picture(u"student-rating-"_qs + lang);
    if (five) {
        flow::click(five, u"five stars"_qs);
        flow::click(teacher95DialogButton(u"readRatingSend"_qs), u"Send the rating"_qs);
        flow::check(flow::waitFor([] { return flow::topDialog() == nullptr; }), u"the rating window closes"_qs);
    }
    flow::settle(1500);
    flow::check(flow::topDialog() == nullptr, u"the rating is not offered a second time"_qs);
    flow::picture(u"student-call-over-"_qs + lang);
    if (watched)
        flow::click(flow::shownButton(watched, u"readCallBack"_qs), u"Back from the ended call"_qs);
    flow::check(flow::waitFor([&] { return watched.isNull() || !watched->isVisible(); }), u"the ended call closes"_qs);
    // The history shows the session with its stars.
    auto* shownList = flow::topPage<ReadTeachersScreen>();
    flow::check(shownList != nullptr, u"back on the teachers list"_qs);
    if (!shownList)
        return;
    flow::click(flow::shownButton(shownList, u"readListPastSessions"_qs), u"Past sessions"_qs);
    auto* history = flow::topPage<ReadHistoryScreen>();
    bool rated = false;
    flow::check(history && flow::waitFor([&] {
                    for (const ReadRequest& session : history->sessions())
                        rated = rated || (session.id == *id && session.rating == 5);
                    return rated;
                }),
                u"the history shows the session with its five stars"_qs);
    flow::settle();
    flow::picture(u"student-history-"_qs + lang);
    pair::tell(u"student-done"_qs + round);
    flow::backToHome();
}

// The teachers' tile of the door: the gate, and on it the desk of a teacher.
TeacherDeskScreen* teacher95OpenDesk(const QString& lang)
{
    ReadTeacherScreen* entry = teacher95OpenEntry(u"the teacher"_qs);
    auto* door = entry ? qobject_cast<ReadTeacherDoor*>(entry->door()) : nullptr;
    if (!door || !door->teacherTile())
        return nullptr;
    QTest::mouseClick(door->teacherTile()->tapArea(), Qt::LeftButton);
    TeacherGateScreen* gate = flow::topPage<TeacherGateScreen>();
    flow::check(gate != nullptr, u"the teachers' tile opens the gate"_qs);
    TeacherDeskScreen* desk = nullptr;
    flow::check(gate && flow::waitFor([&] { return (desk = gate->desk()) && desk->desk().has_value(); }),
                u"the gate shows the desk of a teacher"_qs);
    if (!desk)
        return nullptr;
    // Leaving the desk took the teacher off line; the switch brings the teacher back.
    if (!desk->online())
        flow::click(flow::shownButton(desk, u"readDeskSwitch"_qs), u"the desk's presence switch"_qs);
    flow::check(flow::waitFor([&] { return desk->online(); }), u"the teacher is on line at the desk"_qs);
    flow::settle();
    flow::picture(u"teacher-desk-"_qs + lang);
    return desk;
}

// The teacher's side of one session: the desk chimes for the new request, the
// teacher calls, both connect, the teacher ends it.
void teacher95TeacherSession(const QString& lang)
{
    const QString round = u"-call-"_qs + lang;
    TeacherDeskScreen* desk = teacher95OpenDesk(lang);
    flow::check(!pair::soundPlaysFromHere(0), u"the desk is quiet before a request comes"_qs);
    const std::optional<QByteArray> waiting = pair::await(u"waiting"_qs + round, kTeacher95Student);
    const QString id = waiting ? QString::fromUtf8(*waiting) : QString();
    flow::check(!id.isEmpty(), u"the student has asked for a session"_qs);
    QWidget* card = nullptr;
    const bool arrived = desk && !id.isEmpty() && flow::waitFor([&] {
        card = desk->findChild<QWidget*>(u"readDeskRequest_"_qs + id);
        return card && card->isVisible();
    });
    flow::check(arrived, u"the request comes to the desk"_qs);
    flow::check(arrived && pair::soundPlaysFromHere(), u"the desk chimes for the new request"_qs);
    if (!arrived) {
        pair::tell(u"calling"_qs + round, "0");
        return;
    }
    flow::settle();
    flow::picture(u"teacher-desk-request-"_qs + lang);
    flow::click(flow::shownButton(card, u"readDeskCall"_qs), u"Call the student"_qs);
    ReadCallScreen* screen = teacher95CallAt(ReadCallStage::calling, u"the teacher's call screen calls"_qs);
    pair::tell(u"calling"_qs + round, screen ? "1" : "0");
    if (!screen)
        return;
    flow::settle();
    flow::picture(u"teacher-call-calling-"_qs + lang);
    screen = teacher95MeetInCall(lang, kTeacher95Teacher, kTeacher95Student);
    if (!screen)
        return;
    flow::check(pair::await(u"student-checked"_qs + round, kTeacher95Student).has_value(),
                u"the student has tried mute and Back"_qs);
    QPointer<ReadCallScreen> watched(screen);
    flow::click(flow::shownButton(screen, u"readCallEnd"_qs), u"End the session"_qs);
    flow::check(flow::waitFor([&] { return watched && watched->call() && watched->call()->stage() == ReadCallStage::over; }),
                u"the teacher's call is over"_qs);
    const test::TasmeeFunctions::Request* record = pair::tasmee()->request(id);
    flow::check(flow::waitFor([&] { return record && record->status == u"ended"; }), u"the session is ended on the server"_qs);
    pair::tell(u"ended"_qs + round);
    flow::settle();
    flow::picture(u"teacher-call-over-"_qs + lang);
    flow::check(watched && !watched->ratingOffered(), u"the teacher is not asked to rate"_qs);
    flow::check(pair::await(u"student-done"_qs + round, kTeacher95Student).has_value(), u"the student has rated"_qs);
    flow::check(record && record->rating == 5, u"the server has the student's five stars"_qs);
    if (watched)
        flow::click(flow::shownButton(watched, u"readCallBack"_qs), u"Back from the ended call"_qs);
    flow::backToHome();
}

// A document of `bytes` placeholder bytes.
QString teacher95Document(const QTemporaryDir& folder, const QString& name, qint64 bytes)
{
    const QString path = folder.filePath(name);
    QFile out(path);
    if (out.open(QIODevice::WriteOnly))
        out.write(QByteArray(bytes, 'd'));
    return path;
}

// One document through the form's Add button and the file dialog.
void teacher95AddDocument(ReadApplicationForm* form, const QString& path)
{
    const qsizetype before = form->documents().size();
    const std::optional<QString> message = form->message();
    flow::answerFileDialog(path);
    flow::click(form->addButton(), u"Add a document"_qs);
    flow::waitFor([&] { return form->documents().size() != before || form->message() != message; });
    flow::settle();
}

// The application form from the gate of a student who does not teach: it takes
// one to three documents of at most 10 MiB; with `send`, the documents go up
// with their progress shown and the application is filed.
void teacher95ApplicationForm(const QString& lang, bool send)
{
    ReadTeacherScreen* entry = teacher95OpenEntry(u"the student"_qs);
    auto* door = entry ? qobject_cast<ReadTeacherDoor*>(entry->door()) : nullptr;
    if (!door || !door->teacherTile())
        return;
    QTest::mouseClick(door->teacherTile()->tapArea(), Qt::LeftButton);
    TeacherGateScreen* gate = flow::topPage<TeacherGateScreen>();
    QAbstractButton* apply = gate ? flow::shownButton(gate, u"readGateApply"_qs) : nullptr;
    flow::check(apply != nullptr, u"the gate of a student offers the application"_qs);
    if (!apply)
        return;
    flow::settle();
    flow::picture(u"student-gate-"_qs + lang);
    flow::click(apply, u"Apply to teach"_qs);
    ReadApplicationForm* form = nullptr;
    flow::check(flow::waitFor([&] { return (form = gate->form()) && form->isVisible(); }), u"the form opens"_qs);
    if (!form)
        return;
    flow::settle();
    flow::picture(u"student-apply-"_qs + lang);
    QTemporaryDir folder;
    const qint64 mib = 1024 * 1024;
    teacher95AddDocument(form, teacher95Document(folder, u"identity.pdf"_qs, 3 * mib));
    flow::check(form->documents().size() == 1 && !form->message(), u"a document of 3 MiB is taken"_qs);
    teacher95AddDocument(form, teacher95Document(folder, u"large.pdf"_qs, 10 * mib + 1));
    flow::check(form->documents().size() == 1 && form->message().has_value(),
                u"a document over 10 MiB is refused, saying why"_qs);
    flow::picture(u"student-apply-too-large-"_qs + lang);
    teacher95AddDocument(form, teacher95Document(folder, u"exactly.jpg"_qs, 10 * mib));
    teacher95AddDocument(form, teacher95Document(folder, u"licence.png"_qs, 2 * mib));
    flow::check(form->documents().size() == 3, u"three documents of at most 10 MiB are taken"_qs);
    flow::check(!form->addButton()->isVisible(), u"no fourth document can be added"_qs);
    flow::picture(u"student-apply-three-"_qs + lang);
    if (!send) {
        flow::backToHome();
        return;
    }
    flow::click(form->sendButton(), u"Send the application"_qs);
    // The progress as it moves, pictured once under way.
    QList<double> seen;
    bool pictured = false;
    QElapsedTimer timer;
    timer.start();
    QPointer<ReadApplicationForm> watched(form);
    while (timer.elapsed() < 120000 && watched && !gate->standing().value_or(ReadStanding{}).application) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!watched || !watched->sending())
            continue;
        if (seen.isEmpty() || seen.last() != watched->progress())
            seen << watched->progress();
        if (!pictured && watched->progress() > 0.1 && watched->progress() < 0.9) {
            flow::picture(u"student-apply-sending-"_qs + lang);
            pictured = true;
        }
    }
    flow::check(seen.size() > 2 && std::is_sorted(seen.begin(), seen.end()), u"the upload reports its progress"_qs);
    flow::check(flow::waitFor([&] { return gate->standing() && gate->standing()->application; }),
                u"the gate shows the application filed"_qs);
    flow::settle();
    flow::picture(u"student-gate-filed-"_qs + lang);
    flow::backToHome();
}

// --- the teacher's program

void teacher95Teacher()
{
    flow::waitForHome();
    const auto leave = qScopeGuard([] { pair::tell(u"gone-"_qs + kTeacher95Teacher); });
    if (!pair::peerDirGiven())
        return flow::quitFromTheMenu();
    test::LiveGatewayServer& server = *pair::gateway();
    test::TasmeeFunctions& model = *pair::tasmee();
    server.addAccount({pair::kStudentUid, u"Amina"_qs, u"amina@example.test"_qs, u"google.com"_qs});
    server.addAccount({pair::kTeacherUid, u"Bilal"_qs, u"bilal@example.test"_qs, u"google.com"_qs});
    model.addTeacher({pair::kTeacherUid, u"Bilal"_qs, u"male"_qs, {u"quran"_qs}});
    const int port = pair::freeVoicePort();
    flow::check(port > 0, u"a voice port is free on both loopback addresses"_qs);
    model.setVoiceSpot(pair::kStudentUid, {pair::kStudentHost, port});
    model.setVoiceSpot(pair::kTeacherUid, {pair::kTeacherHost, port});
    pair::storage()->setFallback([](const test::HttpRequest& request) {
        return test::HttpResponse::text(request.method == "PUT" ? 200 : 405, "");
    });
    model.setUploadBase(pair::storage()->url(u"/bucket/"_qs, u"localhost"_qs));
    pair::tell(u"storage-certificate"_qs, pair::storageCertificate()->certificate.toPem());
    // The student's browser visits the page from the other program.
    server.setPageSignsInAs(pair::kStudentUid);

    teacher95PlaceEngines(pair::kTeacherHost);
    ZorvaAccountSession* session = pair::sessionAt(server.base(), pair::completeSignInHere);
    if (!session || !pair::signInWithGoogle(*session, pair::kTeacherUid)) {
        pair::tell(u"gateway"_qs, QByteArray());
        return flow::quitFromTheMenu();
    }
    pair::tell(u"gateway"_qs, server.base().toString().toUtf8());
    ReadTeacherService service(*session);
    std::optional<ReadDesk> desk;
    try {
        desk = test::wait(service.desk(false));
    } catch (const std::exception& failure) {
        flow::say(u"the desk failed: "_qs + QString::fromUtf8(failure.what()));
    }
    flow::check(desk.has_value(), u"the teacher's desk answers on the gateway"_qs);
    teacher95PictureDoors(u"the teacher"_qs, kTeacher95Teacher);
    for (const QString& lang : {u"ar"_qs, u"en"_qs})
        teacher95SeeWithdrawn(service, lang);

    for (const QString& lang : {u"ar"_qs, u"en"_qs}) {
        flow::useLanguage(lang);
        teacher95TeacherSession(lang);
    }
    flow::useLanguage(u"ar"_qs);
    // The gateway and the storage stay while the student's program still uses them.
    flow::check(pair::await(u"gone-"_qs + kTeacher95Student, kTeacher95Student).has_value(),
                u"the student's program is done"_qs);
    const QHash<QString, Json> filed = model.applications();
    flow::check(filed.contains(pair::kStudentUid), u"the student's application is on the server"_qs);
    int puts = 0;
    for (const test::HttpRequest& request : pair::storage()->requests())
        puts += request.method == "PUT" ? 1 : 0;
    flow::check(puts == 3, u"the three documents reached the storage"_qs);
    flow::quitFromTheMenu();
}

// --- the student's program

void teacher95Student()
{
    flow::waitForHome();
    const auto leave = qScopeGuard([] { pair::tell(u"gone-"_qs + kTeacher95Student); });
    if (!pair::peerDirGiven())
        return flow::quitFromTheMenu();
    const std::optional<QByteArray> base = pair::await(u"gateway"_qs, kTeacher95Teacher);
    flow::check(base && QUrl(QString::fromUtf8(*base)).host() == u"127.0.0.1", u"the gateway is on 127.0.0.1"_qs);
    if (!base || base->isEmpty())
        return flow::quitFromTheMenu();
    teacher95PlaceEngines(pair::kStudentHost);
    // Documents go to the teacher's program's storage, trusted for them alone.
    const std::optional<QByteArray> pem = pair::await(u"storage-certificate"_qs, kTeacher95Teacher);
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(pem.value_or(QByteArray()));
    flow::check(certificates.size() == 1, u"the storage's certificate is told"_qs);
    if (certificates.size() == 1) {
        ReadTeacherService::Options uploads;
        uploads.uploadHosts = {u"localhost"_qs};
        uploads.uploadClients = [certificate = certificates.first()] { return test::clientTrusting(certificate); };
        new HandedDown<ReadTeacherService::Options>(std::move(uploads), flow::homeNavigator());
    }
    ZorvaAccountSession* session = pair::sessionAt(QUrl(QString::fromUtf8(*base)), pair::visitSignInPage);
    if (!session || !pair::signInWithGoogle(*session, pair::kStudentUid))
        return flow::quitFromTheMenu();
    ReadTeacherService service(*session);
    QList<ReadTeacher> teachers;
    try {
        teachers = test::wait(service.teachers(ReadGender::male, ReadTrack::quran));
    } catch (const std::exception& failure) {
        flow::say(u"the list failed: "_qs + QString::fromUtf8(failure.what()));
    }
    flow::check(teachers.size() == 1 && teachers.first().uid == pair::kTeacherUid,
                u"the student finds the teacher on the list"_qs);
    teacher95PictureDoors(u"the student"_qs, kTeacher95Student);
    for (const QString& lang : {u"ar"_qs, u"en"_qs}) {
        flow::useLanguage(lang);
        teacher95LeaveWithdraws(lang);
    }
    flow::useLanguage(u"ar"_qs);
    if (teachers.isEmpty())
        return flow::quitFromTheMenu();

    for (const QString& lang : {u"ar"_qs, u"en"_qs}) {
        flow::useLanguage(lang);
        teacher95StudentSession(lang);
    }
    for (const QString& lang : {u"ar"_qs, u"en"_qs}) {
        flow::useLanguage(lang);
        teacher95ApplicationForm(lang, lang == u"en");
    }
    flow::useLanguage(u"ar"_qs);
    flow::quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("teacher95-teacher", teacher95Teacher);
ZORVA_UI_FLOW("teacher95-student", teacher95Student);

} // namespace teacher95_flow
