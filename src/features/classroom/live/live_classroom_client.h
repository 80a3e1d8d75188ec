#pragma once
// The student's side of the classroom routes, the classroom game's included. A
// client joins first: the teacher's computer checks the pairing code and the
// roster id and hands back a token that every later call carries. The token
// lives only in this object.

#include "features/classroom/live/classroom_messages.h"
#include "features/classroom/live/tasmee_queue.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace zorva {

// A failed classroom request, in the interface language, ready to show.
class ClassroomLanException : public std::runtime_error {
public:
    explicit ClassroomLanException(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Where the student last joined a lesson: the teacher's address, port and code.
struct ClassroomTeacherPlace {
    QString host;
    quint16 port = 0;
    QString code;
    bool operator==(const ClassroomTeacherPlace&) const = default;
};

class LiveClassroomClient : public QObject {
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 5000;
    // The largest answer taken: an assignment file of the largest courier size.
    static constexpr qint64 kMaxReplyBytes = 8 * 1024 * 1024 + 64 * 1024;
    // A busy teacher's computer is asked again this many times, after the wait it
    // names (at most kMaxBusyWaitSeconds), before the student is told.
    static constexpr int kBusyRetries = 3;
    static constexpr int kMaxBusyWaitSeconds = 3;

    // `host` and `code` as the student typed them; both are trimmed.
    LiveClassroomClient(const QString& host, quint16 port, const QString& code, QObject* parent = nullptr);
    ~LiveClassroomClient() override;

    // False again once the teacher's computer no longer knows the token (a new
    // session, or a join from this seat elsewhere): join again.
    bool hasJoined() const { return !m_token.isEmpty(); }
    // Aborts every request under way: each ends with WaitAbandoned, at once, touching
    // nothing of the client. The client does it as it goes; an owner whose waits touch
    // it in their handlers does it first, while it is still whole.
    void abandonUnderWay();

    // The place of the last join that the teacher's computer took in this run
    // of the program, so the student's other screens need not ask again.
    static std::optional<ClassroomTeacherPlace> lastJoined();
    static void forgetLastJoined();

    // Every call throws ClassroomLanException with a text for the screen.
    QCoro::Task<> join(QString studentId, QString studentName, QString machineName);
    QCoro::Task<std::vector<ClassroomRosterEntry>> roster();
    QCoro::Task<QString> assignmentDocument(QString studentId);
    QCoro::Task<ClassroomSubmitOutcome> submit(QString documentText);
    // Failures are swallowed: presence is only a hint.
    QCoro::Task<> hello(QString machineName, QString studentId, QString studentName);
    QCoro::Task<ClassroomInbox> inbox(qint64 sinceMessage, qint64 sinceNotice, QString studentId);
    QCoro::Task<> sendMessage(QString senderName, QString studentId, QString text);
    // Names past their cap or outside the allowed types, and files above 8 MiB,
    // are answered here, unsent.
    QCoro::Task<AttachmentAnswer> sendAttachment(QByteArray bytes, QString name, QString studentId);
    QCoro::Task<VoiceFloorStatus> setHandRaised(bool raised, QString studentId, QString studentName);
    QCoro::Task<VoiceFloorStatus> floorStatus(QString studentId);
    // The classroom game's view, or none when no game is open.
    QCoro::Task<std::optional<Json>> gameState(QString studentId, QString studentName);
    // Whether the answer was counted.
    QCoro::Task<bool> answerGame(QString studentId, int round, int choice);

private:
    using Query = std::vector<std::pair<QString, QString>>;
    // The reply body of a 200; anything else throws.
    QCoro::Task<QByteArray> exchange(QString path, Query query, std::optional<QByteArray> body, QByteArray type);
    QCoro::Task<VoiceFloorStatus> floorOf(QCoro::Task<Json> asking);
    QCoro::Task<> pauseBeforeRetry(std::chrono::milliseconds wait);
    QCoro::Task<Json> exchangeJson(QString path, Query query, std::optional<QByteArray> body, QByteArray type);

    QString m_host;
    quint16 m_port;
    QString m_code;
    QByteArray m_token;
    QNetworkAccessManager* m_network;
    std::vector<QNetworkReply*> m_underWay;
    std::vector<QTimer*> m_pausing;
    std::shared_ptr<bool> m_abandoned = std::make_shared<bool>(false);
};

} // namespace zorva
