#pragma once
// The lesson chat on the student's computer: polls the teacher's inbox every
// 2 s from the last ids it has, so a dropped network loses nothing, and sends
// the student's messages.

#include "features/classroom/live/classroom_messages.h"
#include "utils/observable.h"

#include <QCoroTask>
#include <QTimer>

#include <optional>
#include <vector>

namespace zorva {

class LiveClassroomClient;

class StudentInboxService : public Observable {
    Q_OBJECT
public:
    static constexpr int kPollMs = 2000;

    // The client must have joined; it outlives this service.
    StudentInboxService(LiveClassroomClient& client, QString studentId, QString senderName, QObject* parent = nullptr);
    ~StudentInboxService() override;

    // One poll, then one every 2 s.
    QCoro::Task<> start();
    // A tick that comes due while a poll is waiting is skipped, so nothing arrives
    // twice; a message sent meanwhile asks for one more poll once that one ends.
    QCoro::Task<> poll();
    QCoro::Task<> send(QString text);
    void stopPolling() { m_timer.stop(); }

    std::vector<ChatMessage> messages() const { return m_messages; }
    // Newest first.
    std::vector<ClassroomNotice> notices() const;
    std::optional<QString> error() const { return m_error; }
    bool connected() const { return m_connected; }

private:
    QCoro::Task<> pollOnce();

    LiveClassroomClient& m_client;
    QString m_studentId;
    QString m_senderName;
    QTimer m_timer;
    bool m_polling = false;
    bool m_pollAgain = false;
    qint64 m_lastMessageId = 0;
    qint64 m_lastNoticeId = 0;
    std::vector<ChatMessage> m_messages;
    std::vector<ClassroomNotice> m_notices;
    std::optional<QString> m_error;
    bool m_connected = false;
};

} // namespace zorva
