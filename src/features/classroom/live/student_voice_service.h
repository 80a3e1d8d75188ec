#pragma once
// The student's side of a live tasmee: raises and lowers the hand on the
// teacher's computer, asks every 1.5 s where the student stands in the line,
// and holds a voice link towards the teacher while the floor is the student's.
// A new turn number (the floor granted again) gets a new link.

#include "features/classroom/live/tasmee_queue.h"
#include "features/lan/voice_link.h"
#include "utils/observable.h"

#include <QCoroTask>
#include <QTimer>

#include <exception>

#include <memory>
#include <optional>

namespace zorva {

class LiveClassroomClient;

// What a voice link that did not open says on either computer: the link's or the
// speaker's own message, else the failure's text.
QString voiceFailureText(const std::exception_ptr& failure);
// The talk button on either computer: opens or closes the link's microphone.
// Throws what startTalking throws.
QCoro::Task<> switchVoiceTalking(VoiceLink& link, bool talking);

class StudentVoiceService : public Observable {
    Q_OBJECT
public:
    static constexpr int kPollMs = 1500;
    // Failed polls in a row after which the turn counts as over on this computer.
    static constexpr int kPollsBeforeOffAir = 2;

    // `client` outlives this service; it joins on the first raise when it has not
    // yet. `teacherHost` is where the voice goes: the address the student typed.
    StudentVoiceService(LiveClassroomClient& client, QString teacherHost, QString studentId, QString studentName,
                        VoiceLinkDevices devices = {}, QObject* parent = nullptr);
    // Stops polling and lets the link go; the hand stays raised at the teacher's.
    ~StudentVoiceService() override;

    // Failures of the classroom client end as error(); others are passed on.
    QCoro::Task<> raiseHand();
    // Leaves the floor here even when the teacher cannot be reached.
    QCoro::Task<> lowerHand();
    QCoro::Task<> setTalking(bool talking);
    QCoro::Task<> shutdown();
    // One floor poll; a poll that comes due while one waits is skipped.
    QCoro::Task<> poll();

    VoiceFloorState state() const { return m_state; }
    int position() const { return m_position; }
    std::optional<QString> error() const { return m_error; }
    bool isTalking() const;
    bool polling() const { return m_timer.isActive(); }
    // The turn whose link is open; 0 while none is.
    int openTurn() const { return m_openTurn; }
    const VoiceLink* link() const { return m_link.get(); }

private:
    void apply(const VoiceFloorStatus& status);
    QCoro::Task<> openVoice(int turn, int voicePort);
    QCoro::Task<> closeVoice();

    LiveClassroomClient& m_client;
    QString m_teacherHost;
    QString m_studentId;
    QString m_studentName;
    VoiceLinkDevices m_devices;
    QTimer m_timer;
    bool m_asking = false;
    int m_failedPolls = 0;
    std::unique_ptr<VoiceLink> m_link;
    // The turn the link was made for, from the moment it is made: a second
    // answer for that turn while it still opens makes no second link.
    int m_linkTurn = 0;
    int m_openTurn = 0;
    VoiceFloorState m_state = VoiceFloorState::idle;
    int m_position = 0;
    std::optional<QString> m_error;
};

} // namespace zorva
