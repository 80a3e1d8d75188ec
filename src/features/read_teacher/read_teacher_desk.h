#pragma once
// The approved teacher's desk: presence on and off, the queue of waiting
// students with Call and Decline, the session still running, and the last two
// requests with a way to ask a past student to reconnect. It polls the service
// every few seconds and adds a presence beat at most once per beat period; a
// new request chimes, and calls the window to the front when it is behind.
// While the teacher is on line the desk holds an exit task that takes the
// teacher off line when the application quits.

#include "content/live/read_teacher_models.h"
#include "features/read_teacher/ring_tone.h"
#include "platform/microphone_privacy.h"
#include "widgets/zorva_themed_widget.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace zorva {

class AppExitTasks;
class Clock;
class ClockTimer;
class ReadTeacherService;
class ZorvaBodySlot;

// Pushes the teacher's call screen for `request` over the navigator that shows
// `context` and completes once that screen has closed.
using ReadDeskCallOpener = std::function<QCoro::Task<>(QWidget* context, std::shared_ptr<ReadTeacherService> service,
                                                       ReadRequest request)>;
// Makes the teacher's history of past sessions, for the desk's gender; the desk
// pushes it.
using ReadDeskHistoryMaker = std::function<QWidget*(std::shared_ptr<ReadTeacherService> service, ReadGender gender)>;

struct TeacherDeskOptions {
    static constexpr std::chrono::milliseconds kPollPeriod{5000};
    static constexpr std::chrono::milliseconds kBeatPeriod{120000};

    std::chrono::milliseconds pollPeriod = kPollPeriod;
    std::chrono::milliseconds beatPeriod = kBeatPeriod;
    // Empty: the application's teacher call screen and history.
    ReadDeskCallOpener openCall;
    ReadDeskHistoryMaker history;
    // Empty hooks: the window's own (CallAttention::window()).
    std::optional<CallAttention> attention;
    // Empty: MicrophonePrivacy::instance().
    std::function<MicrophoneAccess()> microphone;
    // Null: the application's own.
    AppExitTasks* exitTasks = nullptr;
    // Null: the system clock.
    Clock* clock = nullptr;
};

// The how-to line for a microphone the system keeps closed.
QString readMicHowTo(MicrophoneAccess access);

class TeacherDeskScreen : public ZorvaThemedWidget {
    Q_OBJECT
public:
    // `notTeacher` runs when the service says this account teaches no more.
    TeacherDeskScreen(std::shared_ptr<ReadTeacherService> service, std::function<void()> notTeacher,
                      TeacherDeskOptions options, QWidget* parent = nullptr);
    ~TeacherDeskScreen() override;

    const std::optional<ReadDesk>& desk() const { return m_desk; }
    bool failed() const { return bool(m_error); }
    const QList<ReadRequest>& recent() const { return m_recent; }
    bool online() const { return m_desk && m_desk->profile.online; }
    bool inCall() const { return m_inCall; }
    bool summoned() const { return m_summoned; }
    bool busy() const { return m_busy; }
    std::optional<QString> acting() const { return m_acting; }
    std::optional<QDateTime> lastBeat() const { return m_lastBeat; }
    QString title() const;
    // Polls whose answer (or failure) has come back, in any order.
    int answered() const { return m_answered; }

    // One poll; `first` keeps the requests found waiting from chiming.
    QCoro::Task<> refresh(bool first = false);
    QCoro::Task<> setOnline(bool online);
    QCoro::Task<> callStudent(ReadRequest request);
    QCoro::Task<> openCall(ReadRequest request);
    QCoro::Task<> decline(ReadRequest request);
    QCoro::Task<> nudge(ReadRequest request);
    QCoro::Task<> loadRecent();
    QCoro::Task<> openHistory();

signals:
    // After every change of what the desk shows.
    void shown();

protected:
    void restyle() override;

private:
    struct Shown;
    void announce(const ReadDesk& desk, bool first);
    void holdExit();
    QCoro::Task<bool> microphoneFree();
    QCoro::Task<> refreshAndLog();
    void rebuild();
    QWidget* makeBody();
    void say(const QString& text) const;

    std::shared_ptr<ReadTeacherService> m_service;
    std::function<void()> m_notTeacher;
    TeacherDeskOptions m_options;
    CallAttention m_attention;
    Clock& m_clock;
    AppExitTasks& m_exitTasks;
    std::shared_ptr<bool> m_alive;

    std::optional<ReadDesk> m_desk;
    std::exception_ptr m_error;
    QList<ReadRequest> m_recent;
    QSet<QString> m_seen;
    QSet<QString> m_nudged;
    std::optional<QString> m_nudging;
    std::optional<QString> m_acting;
    bool m_busy = false;
    bool m_inCall = false;
    bool m_summoned = false;
    bool m_exitHeld = false;
    int m_answered = 0;
    std::optional<QDateTime> m_lastBeat;
    std::unique_ptr<ClockTimer> m_poll;
    std::unique_ptr<RingTone> m_chime;

    ZorvaBodySlot* m_bar = nullptr;
    ZorvaBodySlot* m_body = nullptr;
    QString m_barTitle;
    std::unique_ptr<Shown> m_lastShown;
};

} // namespace zorva
