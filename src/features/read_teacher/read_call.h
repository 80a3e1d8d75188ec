#pragma once
// One read-to-a-teacher call as this computer sees it. ReadCall follows the
// server's request record (a poll every 3 s), follows its voice call, applies
// the time limits (the teacher's ring-back gives up 90 s after the record's
// response, a connected session is cut after 30 minutes), keeps an exit task so
// that quitting closes the session on the server, and ends with exactly one
// outcome. StudentCall rings and is answered or declined; TeacherCall rings back
// and joins when the student answers. Every server failure is caught here: the
// screen learns of failures through the outcome alone.

#include "content/live/read_teacher_models.h"
#include "content/live/tasmee_call.h"
#include "features/read_teacher/ring_tone.h"
#include "platform/microphone_privacy.h"
#include "services/app_exit_tasks.h"
#include "utils/clock_timer.h"
#include "utils/observable.h"

#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace zorva {

class Clock;
class ReadTeacherService;

// In this order: the call screen picks its view by it.
enum class ReadCallStage { ringing, calling, joining, connected, over };
enum class ReadCallOutcome {
    ended, declinedHere, declined, cancelled, expired, noAnswer, answeredElsewhere, peerHungUp, dropped, failed,
    offline
};
QString toName(ReadCallStage stage);
QString toName(ReadCallOutcome outcome);

// What a call works with. The service and the exit tasks outlive the call.
struct ReadCallDevices {
    ReadTeacherService* service = nullptr;
    AppExitTasks* exitTasks = nullptr;
    Clock* clock = nullptr;
    // Makes the voice call; empty: a TasmeeCall on this machine's voice engine.
    std::function<std::unique_ptr<TasmeeCall>()> newCall;
    // Empty: ringToneFactory().
    RingToneFactory tones;
};

// Makes the voice call of each session shown under a root that hands one down
// (widgets/handed_down.h), in place of this machine's engine: a computer that
// holds two programs gives each engine a loopback address of its own, since
// both would otherwise take the same port on every address.
struct ReadCallMaker {
    // Optional; empty (or no maker handed down): this machine's voice engine.
    std::function<std::unique_ptr<TasmeeCall>(Clock& clock)> make;
};

class ReadCall : public Observable {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kPollPeriod{3};
    static constexpr std::chrono::seconds kSessionCap{1800};

    ~ReadCall() override;

    ReadCallStage stage() const { return m_stage; }
    std::optional<ReadCallOutcome> outcome() const { return m_outcome; }
    const ReadRequest& request() const { return m_request; }
    TasmeeCall* call() const { return m_call.get(); }
    std::optional<QDateTime> connectedAt() const { return m_connectedAt; }
    std::chrono::milliseconds elapsed() const;
    std::chrono::milliseconds remaining() const;
    // What the other side's end means here: before a connection it hung up on us.
    ReadCallOutcome endedByPeer() const;
    bool disposed() const { return m_disposed; }

    // Begins polling and brings the call to the record's state; once.
    virtual QCoro::Task<> start() = 0;
    // One poll of the server record.
    QCoro::Task<> refresh();
    // Fetches a ticket and joins the voice call.
    QCoro::Task<> join();
    // Over on this computer only.
    QCoro::Task<> finish(ReadCallOutcome outcome);
    // Over, then the server hears that the session ended.
    QCoro::Task<> end(ReadCallOutcome outcome);
    QCoro::Task<> hangUp();
    QCoro::Task<> setMuted(bool muted);
    void startPolling();
    // Releases timers, the tone, the voice call and the listeners; the server
    // hears one end when a session was under way.
    virtual void dispose();

protected:
    ReadCall(ReadRequest request, ReadCallStage stage, ReadCallDevices devices, QObject* parent);

    virtual QCoro::Task<> apply(ReadRequest request) = 0;
    virtual QCoro::Task<> onOver() = 0;
    virtual QCoro::Task<> onConnected();
    // What quitting would run now, for the stage as it is.
    virtual AppExitTasks::Task exitTask() const = 0;

    // The outcome a record closed on the server gives either side, if it is closed so.
    static std::optional<ReadCallOutcome> closedBy(ReadStatus status);
    void notify();
    // A server call nobody waits for; its failure is logged under `step`.
    void tellServer(const QString& step, std::function<QCoro::Task<>(ReadTeacherService&)> operation);
    // The quit-time task that sends one server operation for this record.
    AppExitTasks::Task serverTask(bool decline) const;

    ReadTeacherService& service() const { return *m_devices.service; }
    Clock& clock() const { return *m_devices.clock; }
    RingToneFactory tones() const;

private:
    void holdExit();
    void onCall();

    ReadCallDevices m_devices;
    ReadRequest m_request;
    ReadCallStage m_stage;
    std::optional<ReadCallOutcome> m_outcome;
    std::unique_ptr<TasmeeCall> m_call;
    ClockTimer m_poll;
    ClockTimer m_cap;
    std::optional<QDateTime> m_connectedAt;
    std::optional<QDateTime> m_endedAt;
    bool m_disposed = false;
};

class StudentCall final : public ReadCall {
    Q_OBJECT
public:
    struct Ringing {
        // The notification shown while the call rings and the window is not in front.
        QString title;
        QString body;
        CallAttention attention = CallAttention::window();
        // Empty: the desktop's microphone permission.
        std::function<MicrophoneAccess()> checkMicrophone;
    };

    StudentCall(ReadRequest request, ReadCallDevices devices, Ringing ringing, QObject* parent = nullptr);
    ~StudentCall() override;

    QCoro::Task<> start() override;
    QCoro::Task<> accept();
    QCoro::Task<> decline();
    // Reads the permission again (the screen's "Check again").
    void checkMicrophone();
    void dispose() override;

    MicrophoneAccess microphone() const { return m_microphone; }
    bool answering() const { return m_answering; }
    bool summoned() const { return m_summoned; }
    RingTone& tone() const { return *m_tone; }

protected:
    QCoro::Task<> apply(ReadRequest request) override;
    QCoro::Task<> onOver() override;
    AppExitTasks::Task exitTask() const override;

private:
    void startRinging();
    QCoro::Task<> stopRinging();
    MicrophoneAccess readMicrophone() const;

    Ringing m_ringing;
    std::unique_ptr<RingTone> m_tone;
    MicrophoneAccess m_microphone = MicrophoneAccess::Allowed;
    bool m_answering = false;
    bool m_summoned = false;
};

class TeacherCall final : public ReadCall {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kRingLimit{90};

    TeacherCall(ReadRequest request, ReadCallDevices devices, QObject* parent = nullptr);
    ~TeacherCall() override;

    QCoro::Task<> start() override;
    // Stops calling the student; only while calling.
    QCoro::Task<> cancelRing();
    void dispose() override;

    bool markedActive() const { return m_markedActive; }
    RingTone& tone() const { return *m_tone; }

protected:
    QCoro::Task<> apply(ReadRequest request) override;
    QCoro::Task<> onOver() override;
    QCoro::Task<> onConnected() override;
    AppExitTasks::Task exitTask() const override;

private:
    void ring();
    QCoro::Task<> stopRingback();

    std::unique_ptr<RingTone> m_tone;
    ClockTimer m_ringTimer;
    bool m_markedActive = false;
};

} // namespace zorva
