#pragma once
// The two views of a live tasmee. On the student's computer, the live tasmee
// screen: the teacher's address, port and code, the raised hand, the place in
// the line and, while the floor is the student's, a talk button held down to
// speak. On the teacher's computer, the queue panel on the live classroom page:
// who recites now, who waits (a name pressed gives the floor), the end of a turn
// and the teacher's own talk button.

#include "features/lan/voice_link.h"
#include "widgets/zorva_themed_widget.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
class QStackedWidget;

namespace zorva {

class LiveClassroomClient;
class LiveClassroomService;
class ProfileManager;
class StudentVoiceService;
class ZorvaBodySlot;
class ZorvaButton;
class ZorvaFlow;
class ZorvaIconView;
class ZorvaText;

// Pushes the student's screen (route "live-tasmee"); completes when it closes.
QCoro::Task<void> openLiveTasmee(QWidget* context);

// A box held down to speak: pressed calls the action with true; released, a
// cancelled press or the pointer leaving it calls it with false.
class TasmeeTalkButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Size { Large, Compact };
    using Action = std::function<void(bool talking)>;

    TasmeeTalkButton(Size size, Action action, QWidget* parent = nullptr);
    void setTalking(bool talking);
    bool talking() const { return m_talking; }
    QString label() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void hold(bool held);

    Size m_size;
    Action m_action;
    bool m_talking = false;
    bool m_held = false;
};

class LiveTasmeeScreen : public ZorvaThemedWidget {
    Q_OBJECT
public:
    // `devices`: the voice link's microphone, speaker and port; the desktop's unless a test gives others.
    explicit LiveTasmeeScreen(ProfileManager& profiles, VoiceLinkDevices devices = {}, QWidget* parent = nullptr);
    // The service stops polling and its link closes; the hand stays raised.
    ~LiveTasmeeScreen() override;

    QLineEdit* addressField() const { return m_address; }
    QLineEdit* portField() const { return m_port; }
    QLineEdit* codeField() const { return m_code; }
    ZorvaButton* raiseButton() const { return m_raise; }
    ZorvaButton* leaveButton() const { return m_leave; }
    TasmeeTalkButton* talkButton() const { return m_talk; }
    ZorvaText* headline() const { return m_headline; }
    ZorvaText* errorLine() const { return m_errorLine; }
    ZorvaText* joinErrorLine() const { return m_joinError; }
    StudentVoiceService* service() const { return m_service.get(); }
    bool busy() const { return m_busy; }
    std::optional<QString> error() const { return m_error; }
    bool idLoaded() const { return m_idLoaded; }

    QCoro::Task<> loadStudentId();
    QCoro::Task<> join();
    QCoro::Task<> leave();

signals:
    // After every change of view or of what the queue view shows.
    void shown();

protected:
    void restyle() override;

private:
    void showJoin();
    void showQueue();
    void setBusy(bool busy);

    ProfileManager& m_profiles;
    VoiceLinkDevices m_devices;
    QString m_studentId;
    bool m_idLoaded = false;
    std::optional<QString> m_error;
    bool m_busy = false;
    // The client outlives the service that polls through it.
    std::unique_ptr<LiveClassroomClient> m_client;
    std::unique_ptr<StudentVoiceService> m_service;
    ZorvaBodySlot* m_body = nullptr;
    // The join view (its fields keep what was typed across a visit to the queue) and the queue view.
    QStackedWidget* m_stack = nullptr;
    ZorvaText* m_intro = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_port = nullptr;
    QLineEdit* m_code = nullptr;
    ZorvaText* m_joinError = nullptr;
    ZorvaButton* m_raise = nullptr;
    ZorvaText* m_headset = nullptr;
    ZorvaIconView* m_stateIcon = nullptr;
    ZorvaText* m_headline = nullptr;
    ZorvaText* m_errorLine = nullptr;
    // One widget for the whole visit: rebuilt under a held press it would lose the release.
    TasmeeTalkButton* m_talk = nullptr;
    ZorvaButton* m_leave = nullptr;
};

// The teacher's card of the line; it listens to the service, which the page owns.
class TasmeeQueuePanel : public ZorvaThemedWidget {
    Q_OBJECT
public:
    explicit TasmeeQueuePanel(LiveClassroomService& service, QWidget* parent = nullptr);

    // One per waiting student, in line order; pressing one gives that student the floor.
    QList<QAbstractButton*> chips() const { return m_chips; }
    ZorvaButton* endTurnButton() const { return m_endTurn; }
    TasmeeTalkButton* talkButton() const { return m_talk; }
    ZorvaText* onAirLine() const { return m_onAirLine; }
    ZorvaText* voiceErrorLine() const { return m_voiceError; }
    ZorvaText* emptyLine() const { return m_empty; }

protected:
    void restyle() override;

private:
    void refresh();

    LiveClassroomService& m_service;
    ZorvaText* m_title = nullptr;
    ZorvaText* m_empty = nullptr;
    QWidget* m_onAirRow = nullptr;
    ZorvaIconView* m_onAirIcon = nullptr;
    ZorvaText* m_onAirLine = nullptr;
    ZorvaButton* m_endTurn = nullptr;
    TasmeeTalkButton* m_talk = nullptr;
    ZorvaText* m_voiceError = nullptr;
    QWidget* m_chipBox = nullptr;
    ZorvaFlow* m_chipFlow = nullptr;
    QList<QAbstractButton*> m_chips;
    QStringList m_shownWaiting;
    ZorvaText* m_tapHint = nullptr;
};

} // namespace zorva
