#pragma once
// The student's side of the lesson chat: the teacher's address, port and code,
// then the teacher's messages and notices, the student's own messages and files
// sent to the teacher. Nothing of it is kept: it ends with the lesson.

#include "widgets/zorva_themed_widget.h"

#include <QCoroTask>
#include <QTimer>

#include <memory>
#include <optional>

class QLineEdit;

namespace zorva {

class LiveClassroomClient;
class ProfileManager;
class StudentInboxService;
class ZorvaBodySlot;
class ZorvaButton;
class ZorvaText;

// Pushes the screen (route "classroom-chat"); completes when it closes.
QCoro::Task<void> openClassroomChat(QWidget* context, ProfileManager& profiles);

class ClassroomChatScreen : public ZorvaThemedWidget {
    Q_OBJECT
public:
    static constexpr int kBubbleMaxWidth = 420;
    static constexpr int kNoticeLines = 3;
    static constexpr int kRejoinMs = 2000;

    explicit ClassroomChatScreen(ProfileManager& profiles, QWidget* parent = nullptr);
    ~ClassroomChatScreen() override;

    bool joined() const { return m_client != nullptr; }
    bool busy() const { return m_busy; }
    // The student id of the work store has been read.
    bool isLoaded() const { return m_loaded; }
    std::optional<QString> error() const { return m_error; }
    // The problem shown under the chat: the poller's, or why joining failed.
    std::optional<QString> chatError() const;
    StudentInboxService* inbox() const { return m_inbox.get(); }

    QLineEdit* addressField() const { return m_address; }
    QLineEdit* portField() const { return m_port; }
    QLineEdit* codeField() const { return m_code; }
    QLineEdit* messageField() const { return m_message; }
    ZorvaButton* joinButton() const { return m_joinButton; }
    ZorvaButton* attachButton() const { return m_attach; }
    ZorvaButton* sendButton() const { return m_send; }

    QCoro::Task<> join();
    void send();
    QCoro::Task<> attach();

signals:
    // The student id of the work store has been read.
    void ready();
    // An upload ended with this message (empty: nothing was shown).
    void attached(QString message);

protected:
    void restyle() override;

private:
    QCoro::Task<> loadStudentId();
    QCoro::Task<> enter();
    void showForm();
    void showChat();
    void refreshChat();

    ProfileManager& m_profiles;
    QString m_studentId;
    std::optional<QString> m_error;
    std::optional<QString> m_joinError;
    bool m_busy = false;
    bool m_loaded = false;
    std::unique_ptr<LiveClassroomClient> m_client;
    std::unique_ptr<StudentInboxService> m_inbox;
    QTimer m_rejoin;

    ZorvaBodySlot* m_body = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_port = nullptr;
    QLineEdit* m_code = nullptr;
    ZorvaText* m_formError = nullptr;
    ZorvaButton* m_joinButton = nullptr;
    ZorvaBodySlot* m_notices = nullptr;
    ZorvaBodySlot* m_messages = nullptr;
    ZorvaText* m_chatError = nullptr;
    QLineEdit* m_message = nullptr;
    ZorvaButton* m_attach = nullptr;
    ZorvaButton* m_send = nullptr;
};

} // namespace zorva
