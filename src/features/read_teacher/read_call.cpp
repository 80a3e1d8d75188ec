/*
 * Runs one call between a student and a teacher from the first ring to a single outcome. Polled
 * server records go through refresh to the subclass's apply, while voice call changes arrive in
 * onCall; both lead to join, finish or end, which move the shared stage. Once the stage is over,
 * later replies, timers and second endings return early, so the first outcome stands. Coroutines
 * here may resume after the call was disposed or destroyed, so they check a QPointer before
 * touching members again. start has to run before polling and the exit task exist, and dispose
 * ends both.
 */
#include "features/read_teacher/read_call.h"

#include "base/async.h"
#include "base/log.h"
#include "content/live/live_gateway.h"
#include "content/live/read_teacher_service.h"
#include "features/read_teacher/voice_call_engine.h"
#include "utils/clock.h"

#include <QPointer>

#include <exception>

namespace zorva {

namespace {

// Takes its arguments by value, so they live in the coroutine's own frame and outlast the caller,
// which may be a call that is destroyed while the server operation is still running.
QCoro::Task<> readCallServerStep(ReadTeacherService* service, QString step,
                                 std::function<QCoro::Task<>(ReadTeacherService&)> operation)
{
    try {
        // The operation is started inside the try, so an exception thrown before its first
        // suspension is logged just like one that arrives through the co_await.
        QCoro::Task<> running = operation(*service);
        co_await std::move(running);
    } catch (...) {
        logLine(u"[read-teacher] "_qs + step + u": "_qs + errorText(std::current_exception()));
    }
}

// Unlike readCallServerStep this catches nothing: a failure goes on to whoever runs the exit task.
QCoro::Task<> readCallExitStep(ReadTeacherService* service, QString requestId, bool decline)
{
    if (decline) {
        QCoro::Task<> declining = service->decline(requestId);
        co_await std::move(declining);
    } else {
        QCoro::Task<> ending = service->end(requestId);
        co_await std::move(ending);
    }
}

} // namespace

QString toName(ReadCallStage stage)
{
    switch (stage) {
    case ReadCallStage::ringing: return u"ringing"_qs;
    case ReadCallStage::calling: return u"calling"_qs;
    case ReadCallStage::joining: return u"joining"_qs;
    case ReadCallStage::connected: return u"connected"_qs;
    case ReadCallStage::over: return u"over"_qs;
    }
    // The switch has no default, so a compiler can warn when a new stage lacks a name. This line
    // serves only a value outside the enum.
    return u"over"_qs;
}

QString toName(ReadCallOutcome outcome)
{
    switch (outcome) {
    case ReadCallOutcome::ended: return u"ended"_qs;
    case ReadCallOutcome::declinedHere: return u"declinedHere"_qs;
    case ReadCallOutcome::declined: return u"declined"_qs;
    case ReadCallOutcome::cancelled: return u"cancelled"_qs;
    case ReadCallOutcome::expired: return u"expired"_qs;
    case ReadCallOutcome::noAnswer: return u"noAnswer"_qs;
    case ReadCallOutcome::answeredElsewhere: return u"answeredElsewhere"_qs;
    case ReadCallOutcome::peerHungUp: return u"peerHungUp"_qs;
    case ReadCallOutcome::dropped: return u"dropped"_qs;
    case ReadCallOutcome::failed: return u"failed"_qs;
    case ReadCallOutcome::offline: return u"offline"_qs;
    }
    return u"failed"_qs;
}

// --- ReadCall ---

ReadCall::ReadCall(ReadRequest request, ReadCallStage stage, ReadCallDevices devices, QObject* parent)
    : Observable(parent), m_devices(std::move(devices)), m_request(std::move(request)), m_stage(stage)
{
    // Fills the optional devices once, so the other methods can use clock, exitTasks and newCall
    // without a null check. The service gets no default and must be set by the caller, because
    // service() dereferences it.
    if (!m_devices.clock)
        m_devices.clock = &Clock::system();
    if (!m_devices.exitTasks)
        m_devices.exitTasks = &AppExitTasks::instance();
    if (!m_devices.newCall) {
        // The default maker captures the clock pointer rather than this, so it does not depend on
        // the call's address or lifetime.
        Clock* callClock = m_devices.clock;
        m_devices.newCall = [callClock] { return makeTasmeeCall(*callClock); };
    }
}

// Virtual dispatch no longer reaches the subclass here, so this stops only what the base owns. The
// subclass destructors run their own dispose first, which is where the tone is released and the
// server is told.
ReadCall::~ReadCall()
{
    m_poll.stop();
    m_cap.stop();
    m_devices.exitTasks->clear(this);
}

RingToneFactory ReadCall::tones() const { return m_devices.tones ? m_devices.tones : ringToneFactory(); }

// Zero until the voice call connects, then counts up, and stays fixed once finish has set
// m_endedAt. The lower bound of 0 covers a connection time later than the clock's present time.
std::chrono::milliseconds ReadCall::elapsed() const
{
    if (!m_connectedAt)
        return std::chrono::milliseconds(0);
    const QDateTime until = m_endedAt ? *m_endedAt : clock().now();
    return std::chrono::milliseconds(std::max<qint64>(0, m_connectedAt->msecsTo(until)));
}

std::chrono::milliseconds ReadCall::remaining() const
{
    // With a connection at 10:00:00 and the clock at 10:05:00, elapsed is 300000 ms, so 1800000 -
    // 300000 = 1500000 ms are left. Before a connection the full 30 minutes are reported.
    const std::chrono::milliseconds left = std::chrono::duration_cast<std::chrono::milliseconds>(kSessionCap) - elapsed();
    return std::max(left, std::chrono::milliseconds(0));
}

// Covers only the closings that mean the same at every stage. ReadStatus::ended is left out
// because each apply reads it differently depending on its stage.
std::optional<ReadCallOutcome> ReadCall::closedBy(ReadStatus status)
{
    if (status == ReadStatus::declined)
        return ReadCallOutcome::declined;
    if (status == ReadStatus::cancelled)
        return ReadCallOutcome::cancelled;
    return std::nullopt;
}

ReadCallOutcome ReadCall::endedByPeer() const
{
    return m_connectedAt ? ReadCallOutcome::ended : ReadCallOutcome::peerHungUp;
}

void ReadCall::notify()
{
    if (m_disposed)
        return;
    // The exit task is brought up to date before the listeners run, so what quitting would send
    // already matches the stage they see. Code that changes the stage or m_answering has to call
    // notify for this reason.
    holdExit();
    notifyChanged();
}

void ReadCall::holdExit()
{
    if (m_disposed)
        return;
    // exitTask is pure virtual in this class, so the base constructor cannot register it; the
    // first registration comes from startPolling. An empty task, as returned for the over stage,
    // removes the registration.
    if (AppExitTasks::Task task = exitTask())
        m_devices.exitTasks->set(this, std::move(task));
    else
        m_devices.exitTasks->clear(this);
}

AppExitTasks::Task ReadCall::serverTask(bool decline) const
{
    // Copies the service pointer and the id instead of capturing this, so the task does not touch
    // the call when it runs.
    ReadTeacherService* service = m_devices.service;
    const QString id = m_request.id;
    return [service, id, decline] { return readCallExitStep(service, id, decline); };
}

void ReadCall::tellServer(const QString& step, std::function<QCoro::Task<>(ReadTeacherService&)> operation)
{
    fireAndForget(readCallServerStep(m_devices.service, step, std::move(operation)), u"[read-teacher] "_qs + step);
}

void ReadCall::startPolling()
{
    // Registers the exit task before any poll has answered, so quitting right after start already
    // closes the request on the server.
    holdExit();
    m_poll.stop();
    m_poll.startPeriodic(clock(), kPollPeriod, [this] { fireAndForget(refresh(), u"[read-teacher] poll"_qs); });
}

QCoro::Task<> ReadCall::refresh()
{
    if (m_stage == ReadCallStage::over || m_disposed)
        co_return;
    // The call can be destroyed during the await. self has to be tested before any member is read,
    // which is why it comes first in the check that follows.
    QPointer<ReadCall> self(this);
    std::optional<ReadRequest> reply;
    // C++ does not allow co_await inside a catch handler, so the exception is kept here and sorted
    // out after the try. join and accept do the same.
    std::exception_ptr failure;
    try {
        QCoro::Task<ReadRequest> polling = service().state(m_request.id);
        reply = co_await std::move(polling);
    } catch (...) {
        failure = std::current_exception();
    }
    // Drops a late reply: one that was under way when the call ended must not bring a finished
    // call back to life or give it a second outcome.
    if (!self || m_disposed || m_stage == ReadCallStage::over)
        co_return;
    if (failure) {
        bool gone = false;
        try {
            std::rethrow_exception(failure);
        } catch (const ReadRefused& refused) {
            gone = refused.reason() == ReadRefusal::gone;
        } catch (...) {
            logLine(u"[read-teacher] state: "_qs + errorText(std::current_exception()));
        }
        // Only a record that is gone ends the call. Any other failure leaves the stage as it is,
        // and the periodic timer asks again.
        if (gone) {
            QCoro::Task<> finishing = finish(ReadCallOutcome::expired);
            co_await std::move(finishing);
        }
        co_return;
    }
    // The record is stored before apply runs, so request() is current for it and for the listeners
    // it notifies. apply gets its own copy, which a later poll cannot change while it is
    // suspended.
    m_request = *reply;
    QCoro::Task<> applying = apply(*std::move(reply));
    co_await std::move(applying);
}

QCoro::Task<> ReadCall::join()
{
    if (m_call || m_stage == ReadCallStage::over || m_disposed)
        co_return;
    // Leaves the ringing or calling stage before the first await, so a poll reply that says
    // accepted during the ticket request is only passed on by apply and does not start another
    // join or count as answered elsewhere.
    m_stage = ReadCallStage::joining;
    notify();
    QPointer<ReadCall> self(this);
    std::optional<TasmeeCallTicket> ticket;
    std::exception_ptr failure;
    try {
        QCoro::Task<TasmeeCallTicket> fetching = service().ticket(m_request.id);
        ticket = co_await std::move(fetching);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || m_disposed)
        co_return;
    if (!failure) {
        // The record may have closed the call while the ticket was on its way. m_call is also
        // still empty during that wait, so a second join can get this far; whichever comes later
        // stops here and only one voice call is made.
        if (m_stage == ReadCallStage::over || m_call)
            co_return;
        m_call = m_devices.newCall();
        // Connected before joining, so changes that happen during the join already reach onCall.
        connect(m_call.get(), &Observable::changed, this, &ReadCall::onCall);
        QCoro::Task<> joining = m_call->join(*std::move(ticket));
        try {
            co_await std::move(joining);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self || !failure)
            co_return;
    }
    // Sorts the failure into three kinds: offline has an outcome of its own, a refusal asks the
    // server for the reason first, and everything else is failed.
    bool offline = false;
    bool refused = false;
    try {
        std::rethrow_exception(failure);
    } catch (const LiveOffline&) {
        offline = true;
    } catch (const ReadRefused& error) {
        refused = true;
        logLine(u"[read-teacher] join: "_qs + error.toString());
    } catch (...) {
        logLine(u"[read-teacher] join: "_qs + errorText(std::current_exception()));
    }
    if (offline) {
        QCoro::Task<> ending = end(ReadCallOutcome::offline);
        co_await std::move(ending);
        co_return;
    }
    if (refused) {
        // The server may already say why, which is the better outcome.
        QCoro::Task<> polling = refresh();
        co_await std::move(polling);
        if (!self)
            co_return;
    }
    // Has no effect when the refresh above already closed the call. If the record says cancelled,
    // for example, the outcome stays cancelled and failed is dropped.
    QCoro::Task<> ending = end(ReadCallOutcome::failed);
    co_await std::move(ending);
}

QCoro::Task<> ReadCall::finish(ReadCallOutcome outcome)
{
    if (m_stage == ReadCallStage::over)
        co_return;
    // Set only for a call that was connected, and before notify, so listeners read the final
    // length of the session.
    if (m_connectedAt)
        m_endedAt = clock().now();
    // The stage changes before anything is awaited. A second finish that arrives while the tone is
    // stopping therefore returns at once and cannot replace the outcome.
    m_stage = ReadCallStage::over;
    m_outcome = outcome;
    m_poll.stop();
    m_cap.stop();
    notify();
    QPointer<ReadCall> self(this);
    QCoro::Task<> releasing = onOver();
    co_await std::move(releasing);
    if (!self)
        co_return;
    // Skipped when the voice call ended by itself. Otherwise hanging up makes it report hungUp,
    // which onCall ignores.
    if (m_call && m_call->phase() != TasmeeCallPhase::ended) {
        QCoro::Task<> hanging = m_call->hangUp();
        co_await std::move(hanging);
    }
}

QCoro::Task<> ReadCall::end(ReadCallOutcome outcome)
{
    // This check also keeps the server from hearing end again for a call that is already over,
    // including one that finish closed without telling it.
    if (m_stage == ReadCallStage::over)
        co_return;
    // Both are copied now because finish suspends and this object may be destroyed before it
    // returns.
    ReadTeacherService* service = m_devices.service;
    const QString id = m_request.id;
    QCoro::Task<> finishing = finish(outcome);
    co_await std::move(finishing);
    // The service outlives the call; the call itself may be gone by now.
    QCoro::Task<> telling = readCallServerStep(service, u"end"_qs, [id](ReadTeacherService& s) { return s.end(id); });
    co_await std::move(telling);
}

QCoro::Task<> ReadCall::hangUp()
{
    QCoro::Task<> ending = end(ReadCallOutcome::ended);
    co_await std::move(ending);
}

QCoro::Task<> ReadCall::setMuted(bool muted)
{
    // Without a voice call the request is dropped, not remembered for a later join.
    if (!m_call)
        co_return;
    QCoro::Task<> muting = m_call->setMuted(muted);
    co_await std::move(muting);
}

// The student's side has nothing to report on connection, so the default does nothing; TeacherCall
// overrides it.
QCoro::Task<> ReadCall::onConnected() { co_return; }

void ReadCall::onCall()
{
    if (!m_call || m_disposed)
        return;
    const TasmeeCallStatus status = m_call->status();
    // The stage test lets this run once per call: later changes in the connected phase fall
    // through to notify, and a connection that completes after the call is over is not taken up.
    if (status.phase == TasmeeCallPhase::connected && m_stage != ReadCallStage::connected
        && m_stage != ReadCallStage::over) {
        m_stage = ReadCallStage::connected;
        m_connectedAt = status.connectedAt ? *status.connectedAt : clock().now();
        // At the cap the call takes the same path as a hang-up by the user, so the outcome is
        // ended and the server is told.
        m_cap.start(clock(), kSessionCap, [this] { fireAndForget(hangUp(), u"[read-teacher] session cap"_qs); });
        notify();
        fireAndForget(onConnected(), u"[read-teacher] connected"_qs);
        return;
    }
    if (status.phase == TasmeeCallPhase::ended && status.ended) {
        switch (*status.ended) {
        // This side hung up, and whoever asked for that has already settled the stage.
        case TasmeeCallEnd::hungUp: return;
        // Uses finish, so no end is sent to the server from here, whereas the cases below use end.
        // A lost connection counts as dropped only if there had been one, otherwise as failed.
        case TasmeeCallEnd::peerLeft: fireAndForget(finish(ReadCallOutcome::ended), u"[read-teacher] peer left"_qs); return;
        case TasmeeCallEnd::connectionLost:
            fireAndForget(end(m_connectedAt ? ReadCallOutcome::dropped : ReadCallOutcome::failed),
                          u"[read-teacher] connection lost"_qs);
            return;
        default: fireAndForget(end(ReadCallOutcome::failed), u"[read-teacher] call failed"_qs); return;
        }
    }
    notify();
}

void ReadCall::dispose()
{
    if (m_disposed)
        return;
    // Set before the rest, so notify, refresh, join and onCall turn away whatever still arrives
    // during the release.
    m_disposed = true;
    m_devices.exitTasks->clear(this);
    m_poll.stop();
    m_cap.stop();
    // Only a session under way is ended here. A student's call that is still ringing sends
    // nothing, and TeacherCall::dispose handles its calling stage itself.
    if (m_stage == ReadCallStage::joining || m_stage == ReadCallStage::connected) {
        const QString id = m_request.id;
        tellServer(u"end"_qs, [id](ReadTeacherService& s) { return s.end(id); });
    }
    if (m_call) {
        // Cuts the signal first, so the hang-up below does not come back into a call that is being
        // released.
        disconnect(m_call.get(), nullptr, this, nullptr);
        if (m_call->phase() != TasmeeCallPhase::ended)
            fireAndForget(m_call->hangUp(), u"[read-teacher] hang up"_qs);
        m_call->dispose();
    }
}

// --- StudentCall ---

StudentCall::StudentCall(ReadRequest request, ReadCallDevices devices, Ringing ringing, QObject* parent)
    : ReadCall(std::move(request), ReadCallStage::ringing, std::move(devices), parent), m_ringing(std::move(ringing))
{
    // The tone is made here and kept for the life of the call, so stopping it is possible even if
    // it never rang.
    m_tone = tones()(RingSound::incoming);
}

StudentCall::~StudentCall()
{
    // The name is qualified because this must run here: the base destructor does not release the
    // tone, dismiss the notification or end the session.
    if (!disposed())
        StudentCall::dispose();
}

MicrophoneAccess StudentCall::readMicrophone() const
{
    return m_ringing.checkMicrophone ? m_ringing.checkMicrophone() : MicrophonePrivacy::instance().check();
}

QCoro::Task<> StudentCall::start()
{
    startPolling();
    const ReadStatus status = request().status;
    // A record already accepted when the call is opened is joined directly. Sent through apply at
    // the ringing stage, the same status would finish the call as answeredElsewhere.
    if (status == ReadStatus::accepted || status == ReadStatus::active) {
        QCoro::Task<> joining = join();
        co_await std::move(joining);
    } else {
        QCoro::Task<> applying = apply(request());
        co_await std::move(applying);
    }
}

QCoro::Task<> StudentCall::apply(ReadRequest record)
{
    std::optional<ReadCallOutcome> over = closedBy(record.status);
    switch (record.status) {
    case ReadStatus::ringing:
        // A reply sent before the answer must not ring again during the call.
        if (!m_answering && stage() == ReadCallStage::ringing)
            startRinging();
        notify();
        co_return;
    case ReadStatus::accepted:
    case ReadStatus::active:
        // Past ringing, or with an answer on its way, the acceptance is this computer's own. If
        // the stage is still ringing and accept was not called, somebody accepted the request in
        // another place.
        if (stage() != ReadCallStage::ringing || m_answering) {
            notify();
            co_return;
        }
        over = ReadCallOutcome::answeredElsewhere;
        break;
    case ReadStatus::ended:
        // The same status gives three outcomes: expired while ringing, peerHungUp while joining
        // and ended once connected.
        over = stage() == ReadCallStage::ringing ? ReadCallOutcome::expired : endedByPeer();
        break;
    case ReadStatus::pending: notify(); co_return;
    case ReadStatus::declined:
    case ReadStatus::cancelled: break;
    }
    if (over) {
        QCoro::Task<> finishing = finish(*over);
        co_await std::move(finishing);
    }
}

void StudentCall::startRinging()
{
    fireAndForget(m_tone->start(), u"[read-teacher] ring"_qs);
    // Checked at each poll that still says ringing, so a window that goes to the back later is
    // summoned then. m_summoned keeps the notification to one per ringing, and without an
    // isInFront function there is none.
    if (!m_summoned && m_ringing.attention.isInFront && !m_ringing.attention.isInFront()) {
        m_summoned = true;
        if (m_ringing.attention.summon)
            m_ringing.attention.summon(m_ringing.title, m_ringing.body);
    }
}

QCoro::Task<> StudentCall::stopRinging()
{
    if (m_summoned) {
        m_summoned = false;
        if (m_ringing.attention.dismiss)
            m_ringing.attention.dismiss();
    }
    QCoro::Task<> stopping = m_tone->stop();
    co_await std::move(stopping);
}

QCoro::Task<> StudentCall::onOver()
{
    m_answering = false;
    QCoro::Task<> stopping = stopRinging();
    co_await std::move(stopping);
}

QCoro::Task<> StudentCall::accept()
{
    if (stage() != ReadCallStage::ringing || m_answering)
        co_return;
    m_microphone = readMicrophone();
    // Without the permission nothing is sent and the call keeps ringing, so accept can be tried
    // again after checkMicrophone.
    if (m_microphone != MicrophoneAccess::Allowed) {
        notify();
        co_return;
    }
    // Blocks a second accept and a decline while the answer is on its way. The notify after it
    // also switches the exit task from decline to end.
    m_answering = true;
    notify();
    QPointer<StudentCall> self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<> answering = service().answer(request().id);
        co_await std::move(answering);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || disposed())
        co_return;
    if (!failure) {
        QCoro::Task<> stopping = stopRinging();
        co_await std::move(stopping);
        if (!self)
            co_return;
        // Cleared only now, with no suspension before join sets the joining stage. Cleared before
        // the tone was stopped, it would let a poll reply of accepted pass for an answer given
        // elsewhere.
        m_answering = false;
        QCoro::Task<> joining = join();
        co_await std::move(joining);
        co_return;
    }
    bool refused = false;
    bool offline = false;
    try {
        std::rethrow_exception(failure);
    } catch (const ReadRefused& error) {
        refused = true;
        logLine(u"[read-teacher] answer: "_qs + error.toString());
    } catch (const LiveOffline&) {
        offline = true;
    } catch (...) {
        logLine(u"[read-teacher] answer: "_qs + errorText(std::current_exception()));
    }
    // Must be cleared before the refresh. If the answer was refused because the request is already
    // accepted, apply then reports answeredElsewhere; with the flag still set it would take the
    // acceptance for its own.
    m_answering = false;
    if (refused) {
        QCoro::Task<> polling = refresh();
        co_await std::move(polling);
        // Still ringing means the record gave no reason for the refusal, so the call ends as
        // failed below.
        if (!self || stage() != ReadCallStage::ringing)
            co_return;
    }
    QCoro::Task<> finishing = finish(offline ? ReadCallOutcome::offline : ReadCallOutcome::failed);
    co_await std::move(finishing);
}

QCoro::Task<> StudentCall::decline()
{
    if (stage() != ReadCallStage::ringing || m_answering)
        co_return;
    // The local variable hides the method of the same name even in its own initializer, hence
    // this->. Pointer and id are taken before finish, since the call may be gone when the server
    // is told.
    ReadTeacherService* service = &this->service();
    const QString id = request().id;
    QCoro::Task<> finishing = finish(ReadCallOutcome::declinedHere);
    co_await std::move(finishing);
    QCoro::Task<> telling =
        readCallServerStep(service, u"decline"_qs, [id](ReadTeacherService& s) { return s.decline(id); });
    co_await std::move(telling);
}

void StudentCall::checkMicrophone()
{
    m_microphone = readMicrophone();
    notify();
}

AppExitTasks::Task StudentCall::exitTask() const
{
    switch (stage()) {
    // Quitting while it rings declines the request; once an answer is on its way the request is
    // ended instead.
    case ReadCallStage::ringing: return serverTask(!m_answering);
    case ReadCallStage::joining:
    case ReadCallStage::connected: return serverTask(false);
    default: return {};
    }
}

void StudentCall::dispose()
{
    if (disposed())
        return;
    // Dismisses the notification directly instead of through stopRinging, which would also stop
    // the tone that is released next.
    if (m_summoned) {
        m_summoned = false;
        if (m_ringing.attention.dismiss)
            m_ringing.attention.dismiss();
    }
    fireAndForget(m_tone->dispose(), u"[read-teacher] ring release"_qs);
    ReadCall::dispose();
}

// --- TeacherCall ---

TeacherCall::TeacherCall(ReadRequest request, ReadCallDevices devices, QObject* parent)
    : ReadCall(std::move(request), ReadCallStage::calling, std::move(devices), parent)
{
    m_tone = tones()(RingSound::ringback);
}

TeacherCall::~TeacherCall()
{
    if (!disposed())
        TeacherCall::dispose();
}

QCoro::Task<> TeacherCall::start()
{
    startPolling();
    const ReadStatus status = request().status;
    if (status == ReadStatus::accepted || status == ReadStatus::active) {
        QCoro::Task<> joining = join();
        // Goes straight to the voice call, without any ring-back.
        co_await std::move(joining);
    } else if (status == ReadStatus::ringing || status == ReadStatus::pending) {
        // Called directly because apply only notifies for these two statuses and would start
        // neither the tone nor the time limit.
        ring();
    } else {
        QCoro::Task<> applying = apply(request());
        co_await std::move(applying);
    }
}

void TeacherCall::ring()
{
    fireAndForget(m_tone->start(), u"[read-teacher] ring-back"_qs);
    const QDateTime now = clock().now();
    const QDateTime began = request().respondedAt ? *request().respondedAt : now;
    // Time already spent ringing counts. With a response 30 s ago, 90000 - 30000 = 60000 ms are
    // left; with one 100 s ago the result would be -10000, which becomes 0. Without a response
    // time the full 90 s apply.
    const qint64 left = std::max<qint64>(0, std::chrono::milliseconds(kRingLimit).count() - began.msecsTo(now));
    m_ringTimer.stop();
    m_ringTimer.start(clock(), std::chrono::milliseconds(left),
                      [this] { fireAndForget(end(ReadCallOutcome::noAnswer), u"[read-teacher] ring limit"_qs); });
}

QCoro::Task<> TeacherCall::stopRingback()
{
    // The timer stops before the await, so the ring limit cannot end the call as noAnswer while
    // the tone is still stopping.
    m_ringTimer.stop();
    QCoro::Task<> stopping = m_tone->stop();
    co_await std::move(stopping);
}

QCoro::Task<> TeacherCall::cancelRing()
{
    if (stage() != ReadCallStage::calling)
        co_return;
    QCoro::Task<> ending = end(ReadCallOutcome::declinedHere);
    co_await std::move(ending);
}

QCoro::Task<> TeacherCall::apply(ReadRequest record)
{
    std::optional<ReadCallOutcome> over = closedBy(record.status);
    switch (record.status) {
    case ReadStatus::ringing:
    case ReadStatus::pending: notify(); co_return;
    case ReadStatus::accepted:
    case ReadStatus::active: {
        // The first reply that says accepted starts the join; replies after the stage has moved on
        // only notify.
        if (stage() != ReadCallStage::calling) {
            notify();
            co_return;
        }
        QPointer<TeacherCall> self(this);
        QCoro::Task<> stopping = stopRingback();
        co_await std::move(stopping);
        if (!self)
            co_return;
        // The stage is still calling while the tone stops, so another poll may arrive here as
        // well. join copes with that by looking at m_call again once its ticket is there.
        QCoro::Task<> joining = join();
        co_await std::move(joining);
        co_return;
    }
    case ReadStatus::ended:
        // An end while still calling means the student did not pick up; later it is read by
        // whether a connection had been made.
        over = stage() == ReadCallStage::calling ? ReadCallOutcome::noAnswer : endedByPeer();
        break;
    case ReadStatus::declined:
    case ReadStatus::cancelled: break;
    }
    if (over) {
        QCoro::Task<> finishing = finish(*over);
        co_await std::move(finishing);
    }
}

QCoro::Task<> TeacherCall::onOver()
{
    QCoro::Task<> stopping = stopRingback();
    co_await std::move(stopping);
}

QCoro::Task<> TeacherCall::onConnected()
{
    if (m_markedActive)
        co_return;
    // Set before the request and not reset on failure, so active is sent at most once for a call;
    // a failure is only logged.
    m_markedActive = true;
    const QString id = request().id;
    QCoro::Task<> telling =
        readCallServerStep(&service(), u"active"_qs, [id](ReadTeacherService& s) { return s.markActive(id); });
    co_await std::move(telling);
}

AppExitTasks::Task TeacherCall::exitTask() const
{
    switch (stage()) {
    // The teacher's side has nothing to decline, so quitting sends end at each stage before over.
    case ReadCallStage::calling:
    case ReadCallStage::joining:
    case ReadCallStage::connected: return serverTask(false);
    default: return {};
    }
}

void TeacherCall::dispose()
{
    if (disposed())
        return;
    m_ringTimer.stop();
    fireAndForget(m_tone->dispose(), u"[read-teacher] ring release"_qs);
    // The base sends end only for joining and connected, so the calling stage is covered here. The
    // stages do not overlap, and the server hears one end from a dispose.
    if (stage() == ReadCallStage::calling) {
        const QString id = request().id;
        tellServer(u"end"_qs, [id](ReadTeacherService& s) { return s.end(id); });
    }
    ReadCall::dispose();
}

} // namespace zorva
