// Read to a teacher with two programs side by side, a student's and a teacher's,
// each with a home folder, a display and a signed-in account of its own, against one
// loopback gateway with the eduTasmee model (held by the teacher's program) and the
// voice engines on two loopback addresses over a null sound sink. scripts/ui-flow.sh
// runs both at once (chain "teacher95").
//
// The two programs sign in, each sees the other through the gateway (the student
// finds the teacher on the list, the teacher's desk answers), and a session is
// requested, rung, answered and joined on both engines until each hears the other
// arrive; then it ends and the record is closed on the server.

#include "flows/teacher95_pair.h"

#include "content/live/read_teacher_models.h"
#include "content/live/read_teacher_service.h"
#include "features/read_teacher/voice_call_engine.h"
#include "support/wait.h"

#include <QScopeGuard>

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

// Joins the session's voice call with the ticket the gateway gives this side, and
// waits to hear the other side arrive. True when it did.
bool teacher95JoinAndMeet(ReadTeacherService& service, const QString& requestId, VoiceCallEngine& engine,
                          const QString& who)
{
    bool peerCame = false;
    QObject::connect(&engine, &CallEngine::happened, &engine, [&peerCame](const CallEvent& event) {
        if (event.kind == CallEvent::Kind::peerJoined)
            peerCame = true;
    });
    std::optional<TasmeeCallTicket> ticket;
    try {
        ticket = test::wait(service.ticket(requestId));
    } catch (const std::exception& failure) {
        flow::say(u"the ticket was refused: "_qs + QString::fromUtf8(failure.what()));
    }
    flow::check(ticket && ticket->peerUid, who + u" gets a ticket naming the other side"_qs);
    if (!ticket)
        return false;
    try {
        test::wait(engine.join(*ticket));
    } catch (const std::exception& failure) {
        flow::say(u"the join failed: "_qs + QString::fromUtf8(failure.what()));
        flow::check(false, who + u" joins the voice call"_qs);
        return false;
    }
    const bool met = flow::waitFor([&] { return peerCame; }, 60000);
    flow::check(met, who + u" hears the other side arrive"_qs);
    return met;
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
    // The student's browser visits the page from the other program.
    server.setPageSignsInAs(pair::kStudentUid);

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
    flow::picture(u"teacher-signed-in"_qs);

    // The student's request reaches the desk; the teacher calls.
    const std::optional<QByteArray> requested = pair::await(u"requested"_qs, kTeacher95Student);
    flow::check(requested && !requested->isEmpty(), u"the student has asked for a session"_qs);
    const QString id = requested ? QString::fromUtf8(*requested) : QString();
    bool queued = false;
    flow::waitFor([&] {
        try {
            const ReadDesk now = test::wait(service.desk(false));
            for (const ReadRequest& request : now.queue)
                queued = queued || request.id == id;
        } catch (const std::exception&) {
        }
        return queued;
    });
    flow::check(queued, u"the request waits on the teacher's desk"_qs);
    if (!queued)
        return flow::quitFromTheMenu();
    test::wait(service.call(id));
    pair::tell(u"called"_qs);
    flow::check(pair::await(u"answered"_qs, kTeacher95Student).has_value(), u"the student answers"_qs);
    std::unique_ptr<VoiceCallEngine> engine = teacher95Engine(pair::kTeacherHost);
    const bool met = teacher95JoinAndMeet(service, id, *engine, u"the teacher"_qs);
    pair::tell(u"teacher-met"_qs, met ? "1" : "0");
    flow::check(pair::await(u"student-met"_qs, kTeacher95Student) == QByteArray("1"),
                u"the student heard the teacher arrive"_qs);
    test::wait(service.end(id));
    test::wait(engine->leave());
    test::wait(engine->dispose());
    const test::TasmeeFunctions::Request* record = model.request(id);
    flow::check(record && record->status == u"ended", u"the session is ended on the server"_qs);
    pair::tell(u"ended"_qs);
    flow::check(pair::await(u"student-done"_qs, kTeacher95Student).has_value(), u"the student is done"_qs);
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
    flow::picture(u"student-signed-in"_qs);
    if (teachers.isEmpty())
        return flow::quitFromTheMenu();

    const QString id = test::wait(service.request(teachers.first(), ReadTrack::quran, u"Amina"_qs));
    pair::tell(u"requested"_qs, id.toUtf8());
    flow::check(pair::await(u"called"_qs, kTeacher95Teacher).has_value(), u"the teacher calls"_qs);
    const ReadRequest ringing = test::wait(service.state(id));
    flow::check(ringing.status == ReadStatus::ringing, u"the request rings"_qs);
    test::wait(service.answer(id));
    pair::tell(u"answered"_qs);
    std::unique_ptr<VoiceCallEngine> engine = teacher95Engine(pair::kStudentHost);
    const bool met = teacher95JoinAndMeet(service, id, *engine, u"the student"_qs);
    pair::tell(u"student-met"_qs, met ? "1" : "0");
    flow::check(pair::await(u"teacher-met"_qs, kTeacher95Teacher) == QByteArray("1"),
                u"the teacher heard the student arrive"_qs);
    flow::check(pair::await(u"ended"_qs, kTeacher95Teacher).has_value(), u"the teacher ends the session"_qs);
    test::wait(engine->leave());
    test::wait(engine->dispose());
    const ReadRequest over = test::wait(service.state(id));
    flow::check(over.status == ReadStatus::ended, u"the student reads the session as ended"_qs);
    pair::tell(u"student-done"_qs);
    flow::quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("teacher95-teacher", teacher95Teacher);
ZORVA_UI_FLOW("teacher95-student", teacher95Student);

} // namespace teacher95_flow
