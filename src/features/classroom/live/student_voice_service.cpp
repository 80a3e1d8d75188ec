/*
 * Handles the student's side of speaking in a lesson: raises a hand, polls the teacher's computer
 * for the floor state, and opens or closes a VoiceLink to match. Answers from raiseHand(), poll()
 * and lowerHand() meet in apply(), which starts openVoice() or closeVoice() without waiting for
 * them. m_linkTurn names the turn a link is wanted for, and m_openTurn is set only once that link
 * is open. Since these coroutines interleave, each one checks after a wait whether the service,
 * link or turn is still the one it started with.
 */
#include "features/classroom/live/student_voice_service.h"

#include "base/async.h"
#include "features/classroom/live/live_classroom_client.h"
#include "features/lan/zorva_pcm_player.h"

#include <QHostInfo>
#include <QPointer>

namespace zorva {

QString voiceFailureText(const std::exception_ptr& failure)
{
    try {
        // Rethrowing is the way to reach the type behind an exception_ptr, so that the two known
        // exceptions can supply their own message.
        std::rethrow_exception(failure);
    } catch (const VoiceLinkException& error) {
        return error.message();
    } catch (const PcmPlayerException& error) {
        return error.message();
    } catch (...) {
        return errorText(std::current_exception());
    }
}

QCoro::Task<> switchVoiceTalking(VoiceLink& link, bool talking)
{
    if (talking) {
        QCoro::Task<> starting = link.startTalking();
        co_await std::move(starting);
    } else {
        QCoro::Task<> stopping = link.stopTalking();
        co_await std::move(stopping);
    }
}

StudentVoiceService::StudentVoiceService(LiveClassroomClient& client, QString teacherHost, QString studentId,
                                         QString studentName, VoiceLinkDevices devices, QObject* parent)
    : Observable(parent), m_client(client), m_teacherHost(teacherHost.trimmed()), m_studentId(std::move(studentId)),
      m_studentName(std::move(studentName)), m_devices(std::move(devices))
{
    m_timer.setInterval(kPollMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { fireAndForget(poll(), u"live tasmee: floor poll"_qs); });
}

StudentVoiceService::~StudentVoiceService() { m_timer.stop(); }

// A link that is still opening does not count, because m_openTurn stays 0 until openVoice()
// succeeds.
bool StudentVoiceService::isTalking() const { return m_openTurn != 0 && m_link && m_link->talking(); }

QCoro::Task<> StudentVoiceService::raiseHand()
{
    m_error.reset();
    QPointer<StudentVoiceService> self(this);
    try {
        if (!m_client.hasJoined()) {
            QCoro::Task<> joining = m_client.join(m_studentId, m_studentName, QHostInfo::localHostName());
            co_await std::move(joining);
        }
        QCoro::Task<VoiceFloorStatus> asking = m_client.setHandRaised(true, m_studentId, m_studentName);
        const VoiceFloorStatus status = co_await std::move(asking);
        if (!self)
            co_return;
        apply(status);
    } catch (const ClassroomLanException& failure) {
        if (!self)
            co_return;
        m_error = failure.message();
        notifyChanged();
        co_return;
    }
    // Reached only when the hand was accepted; a failed join or request returns earlier and starts
    // no polling.
    m_timer.start();
}

QCoro::Task<> StudentVoiceService::poll()
{
    // Ticks that fall due during a slow request are dropped, so answers cannot overtake each
    // other.
    if (m_asking || !m_client.hasJoined())
        co_return;
    m_asking = true;
    QPointer<StudentVoiceService> self(this);
    try {
        QCoro::Task<VoiceFloorStatus> asking = m_client.floorStatus(m_studentId);
        const VoiceFloorStatus status = co_await std::move(asking);
        if (!self)
            co_return;
        m_asking = false;
        // Any answer resets the count, so only failures in a row add up to going off air.
        m_failedPolls = 0;
        apply(status);
    } catch (const ClassroomLanException& failure) {
        if (!self)
            co_return;
        m_asking = false;
        m_error = failure.message();
        // A teacher who ended the lesson, freed the seat or is out of reach hears
        // nothing more: the turn is over here, and the microphone is let go. One
        // failed poll may be a blip; a dropped token is not.
        ++m_failedPolls;
        if (!m_client.hasJoined() || m_failedPolls >= kPollsBeforeOffAir) {
            m_state = VoiceFloorState::idle;
            m_position = 0;
            // With the join still valid the timer keeps running, so a returning network is
            // noticed; without it poll() would return at once anyway.
            if (!m_client.hasJoined())
                m_timer.stop();
            if (m_link)
                fireAndForget(closeVoice(), u"live tasmee: closing the voice"_qs);
        }
        notifyChanged();
    } catch (...) {
        // Left set, this flag would block all later polls.
        if (self)
            m_asking = false;
        throw;
    }
}

void StudentVoiceService::apply(const VoiceFloorStatus& status)
{
    m_state = status.state;
    m_position = status.position;
    // With a link for turn 4, another on-air answer for 4 changes nothing, one for 5 replaces the
    // link, and any other state closes it.
    if (m_state == VoiceFloorState::onAir && status.sessionId != m_linkTurn)
        fireAndForget(openVoice(status.sessionId, status.voicePort), u"live tasmee: opening the voice"_qs);
    else if (m_state != VoiceFloorState::onAir && m_link)
        fireAndForget(closeVoice(), u"live tasmee: closing the voice"_qs);
    if (m_link) {
        if (std::optional<QString> fault = m_link->peerCodecFault())
            m_error = fault;
    }
    notifyChanged();
}

QCoro::Task<> StudentVoiceService::openVoice(int turn, int voicePort)
{
    QPointer<StudentVoiceService> self(this);
    // Marked before the wait: an answer for this turn meanwhile makes no second link.
    m_linkTurn = turn;
    // The old link is taken out of the member before waiting, so no other call can use or close it
    // meanwhile.
    std::unique_ptr<VoiceLink> previous = std::move(m_link);
    m_openTurn = 0;
    if (previous) {
        QCoro::Task<> closing = previous->close();
        co_await std::move(closing);
        previous.reset();
        // During the wait closeVoice() may have reset the turn to 0, or a newer answer may have
        // claimed another; this call then opens nothing.
        if (!self || m_linkTurn != turn)
            co_return;
    }
    m_link = std::make_unique<VoiceLink>(m_devices);
    // closeVoice() can destroy the link while it is opening, so it is watched through a QPointer
    // and compared with m_link afterwards.
    QPointer<VoiceLink> opening(m_link.get());
    std::optional<QString> failed;
    try {
        QCoro::Task<> opened = opening->open(m_teacherHost, voicePort, turn);
        co_await std::move(opened);
    } catch (...) {
        failed = voiceFailureText(std::current_exception());
    }
    // Closed or replaced while it opened: whoever did that owns what is left.
    if (!self || !opening || m_link.get() != opening.data())
        co_return;
    if (failed) {
        // Ownership moves to this frame first, so observers notified below already find no link.
        std::unique_ptr<VoiceLink> link = std::move(m_link);
        // The next answer for this turn tries again.
        m_linkTurn = 0;
        m_error = failed;
        notifyChanged();
        QCoro::Task<> closing = link->close();
        co_await std::move(closing);
        co_return;
    }
    // From here on setTalking() is accepted for this turn.
    m_openTurn = turn;
    m_error.reset();
    notifyChanged();
}

QCoro::Task<> StudentVoiceService::closeVoice()
{
    // The members are emptied before the wait: a second call finds no link and returns, and an
    // openVoice() in progress sees that it was overtaken. Nothing after the wait touches the
    // service, so it may be deleted by then.
    std::unique_ptr<VoiceLink> link = std::move(m_link);
    m_linkTurn = 0;
    m_openTurn = 0;
    if (!link)
        co_return;
    QCoro::Task<> closing = link->close();
    co_await std::move(closing);
}

QCoro::Task<> StudentVoiceService::setTalking(bool talking)
{
    // Ignored unless a link is fully open; a press during opening is not remembered.
    if (!m_link || m_openTurn == 0)
        co_return;
    QPointer<StudentVoiceService> self(this);
    VoiceLink& link = *m_link;
    try {
        QCoro::Task<> switching = switchVoiceTalking(link, talking);
        co_await std::move(switching);
        if (self)
            m_error.reset();
    } catch (const VoiceLinkException& failure) {
        if (self)
            m_error = failure.message();
    }
    if (self)
        notifyChanged();
}

QCoro::Task<> StudentVoiceService::lowerHand()
{
    m_timer.stop();
    QPointer<StudentVoiceService> self(this);
    // The voice is closed before the teacher's computer is told, so the link does not stay open
    // through a slow or failed request.
    QCoro::Task<> closing = closeVoice();
    co_await std::move(closing);
    if (!self)
        co_return;
    bool reached = false;
    try {
        // A hand that never went up (the join failed) has nothing to lower there.
        if (m_client.hasJoined()) {
            QCoro::Task<VoiceFloorStatus> asking = m_client.setHandRaised(false, m_studentId, m_studentName);
            const VoiceFloorStatus status = co_await std::move(asking);
            if (!self)
                co_return;
            apply(status);
            reached = true;
        }
    } catch (const ClassroomLanException&) {
        if (!self)
            co_return;
    }
    // Covers both a failed request and a join that never happened; after a successful answer
    // apply() has already set the state and notified.
    if (!reached) {
        // The teacher's computer is out of reach: the student still leaves the floor here.
        m_state = VoiceFloorState::idle;
        m_position = 0;
        notifyChanged();
    }
}

QCoro::Task<> StudentVoiceService::shutdown()
{
    // Unlike lowerHand(), this sends nothing to the teacher's computer and leaves the floor state
    // unchanged. The timer stops first so that no new tick can reopen the voice during the wait.
    m_timer.stop();
    QCoro::Task<> closing = closeVoice();
    co_await std::move(closing);
}

} // namespace zorva
