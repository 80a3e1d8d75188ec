#pragma once
// The full-window screen of one read-to-a-teacher call, on either side: the
// view of the call's stage on a dark gradient, Space to mute, no way back
// before the call is over, and, on the student's side, the rating offered once
// after a session that connected. It keeps the display awake while it is open.

#include "content/live/read_teacher_models.h"
#include "features/read_teacher/read_call.h"
#include "features/read_teacher/ring_tone.h"
#include "utils/clock_timer.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace zorva {

class AppShell;
class DisplayKeepAwake;
class ReadTeacherService;

struct ReadCallScreenSetup {
    // Required; outlives the screen, unless `sharedService` holds it.
    ReadTeacherService* service = nullptr;
    // When set, the screen shares the service and `service` is taken from it.
    std::shared_ptr<ReadTeacherService> sharedService;
    // The session as the opener last saw it.
    ReadRequest request;
    // The teacher calls the student; otherwise the student is being called.
    bool teacherSide = false;
    // A call someone else owns: the screen shows it but neither starts nor disposes it.
    ReadCall* controller = nullptr;
    // What an own call works with; empty fields take the application's own
    // (the service above is filled in by the screen).
    ReadCallDevices devices;
    // The student's ringing: empty parts take the window's attention and the
    // desktop's microphone permission.
    std::optional<CallAttention> attention;
    std::function<MicrophoneAccess()> checkMicrophone;
    // The host that keeps the display awake; none: the application's.
    AppShell* shell = nullptr;
    // The pause between the end of a connected session and the rating window.
    std::chrono::milliseconds ratingDelay{450};
};

class ReadCallScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kRouteName = "read-teacher-call";

    explicit ReadCallScreen(ReadCallScreenSetup setup, QWidget* parent = nullptr);
    ~ReadCallScreen() override;

    // The call shown: the given controller, else the screen's own (made when
    // the screen is first shown).
    ReadCall* call() const;
    bool teacherSide() const { return m_setup.teacherSide; }
    bool keepsDisplayAwake() const;
    bool ratingOffered() const { return m_ratingOffered; }

    // Back: Escape, the end view's button, or anyone asking the page to leave.
    // Refused (false) until the call is over.
    bool requestLeave();

signals:
    // The stage view was rebuilt (every change of the call, every second while connected).
    void rebuilt();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

    void paintEvent(QPaintEvent* event) override;

private:
    void listen(ReadCall* call);
    void makeOwnCall();
    void onCallChanged();
    void rebuild();
    void release();
    void leave();
    void offerRating();
    void toggleMute();
    QCoro::Task<> showRating();
    QCoro::Task<> pickDevice(bool microphone);
    QString viewKey() const;
    QWidget* buildView();
    QWidget* buildRinging(StudentCall& call);
    QWidget* buildCalling(TeacherCall& call);
    QWidget* buildJoining(ReadCall& call);
    QWidget* buildTalking(ReadCall& call);
    QWidget* buildOver(ReadCall& call);
    QString peerName() const;
    Clock& clock() const;

    ReadCallScreenSetup m_setup;
    std::unique_ptr<DisplayKeepAwake> m_keepAwake;
    std::unique_ptr<ReadCall> m_ownCall;
    QPointer<ReadCall> m_shown;
    QMetaObject::Connection m_listening;
    ClockTimer m_tick;
    ClockTimer m_ratingWait;
    QVBoxLayout* m_slot = nullptr;
    QWidget* m_view = nullptr;
    QString m_viewKey;
    class ZorvaText* m_clockText = nullptr;
    QWidget* m_autofocus = nullptr;
    std::optional<ReadCallStage> m_lastStage;
    bool m_ratingOffered = false;
    bool m_released = false;
};

// Pushes the screen as the page "read-teacher-call" on the navigator that shows
// `context` and completes when the page has left.
QCoro::Task<> openReadCallScreen(QWidget* context, ReadCallScreenSetup setup);
// The openers' form: the screen shares the service, so that a session still
// under way can be ended on the server after the opener has gone. `base` gives
// the rest of the setup.
QCoro::Task<> openReadCallScreen(QWidget* context, std::shared_ptr<ReadTeacherService> service, ReadRequest request,
                                 bool teacherSide, ReadCallScreenSetup base = {});

} // namespace zorva
