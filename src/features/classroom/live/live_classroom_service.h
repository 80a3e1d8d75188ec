#pragma once
// The teacher's side of a live lesson on the local network. While a session
// runs, the LAN server answers the classroom routes and hands each to one
// operation here. A student's computer first joins with the pairing code and a
// roster id and gets a token of its own; every other classroom route takes that
// token and acts only for the student it was given to, so one computer cannot
// read another's direct messages, post in its name or hand in its work. All is
// kept in memory for one session; attachments are kept on disk.

#include "features/classroom/classroom_store.h"
#include "features/classroom/device_identity.h"
#include "features/classroom/live/classroom_messages.h"
#include "features/classroom/live/tasmee_queue.h"
#include "features/lan/lan_publish_server.h"
#include "features/lan/voice_link.h"
#include "utils/observable.h"

#include <QCoroTask>
#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zorva {

class ClassroomGameController;
class Clock;
class ProfileManager;

struct ClassroomPresence {
    QString studentId;
    QString studentName;
    QString machineName;
    QDateTime seenAt;
    qint64 submittedAtMillis = 0;
    bool operator==(const ClassroomPresence&) const = default;
};

struct ReceivedAttachment {
    QString studentName;
    QString fileName;
    qint64 receivedAt = 0;
    bool operator==(const ReceivedAttachment&) const = default;
};

// A computer not yet on file that handed in work for a roster student this
// session; the work waits in the class records until the teacher decides.
struct LiveClassroomNewDevice {
    QString studentId;
    QString studentName;
    QString publicKeyHex;
    // The name the computer signed with.
    QString signer;
    QString peer;
    bool operator==(const LiveClassroomNewDevice&) const = default;
};

// A roster name in use this session and the address of the computer using it.
struct LiveClassroomSeat {
    QString studentId;
    QString studentName;
    QString peer;
    bool operator==(const LiveClassroomSeat&) const = default;
};

enum class ClassroomJoinRefusal { unknownStudent, seatTaken };

class LiveClassroomService : public Observable {
    Q_OBJECT
public:
    static constexpr int kSessionSeconds = 4 * 60 * 60;
    static constexpr int kAgeOutPeriodMs = 5000;
    static constexpr int kPresenceSeconds = 20;
    // A request may carry one attachment and its headers.
    static constexpr qint64 kRequestBytesLimit = classroom_attachments::kMaxFileBytes + 64 * 1024;
    static inline const QByteArray kTokenHeader = QByteArrayLiteral("x-classroom-token");
    // A student's name on the game's boards.
    static constexpr int kMaxGameName = 60;

    using IdentitySource = std::function<QCoro::Task<DeviceIdentity>()>;

    // `identity` defaults to this computer's device identity.
    LiveClassroomService(ProfileManager& profiles, Clock& clock, LanServerOptions options = {},
                         IdentitySource identity = {}, QObject* parent = nullptr);
    ~LiveClassroomService() override;

    // Throws what the identity, the address listing or the server start throws.
    QCoro::Task<> start();
    void stop();

    bool isRunning() const { return m_server.isListening(); }
    std::optional<quint16> port() const { return m_server.port(); }
    // What the LAN server holds of request bodies under way.
    LanBodyRoomUse bodyRoom() const { return m_server.bodyRoom(); }
    std::optional<QString> code() const { return m_code; }
    QStringList addresses() const { return m_addresses; }
    std::optional<QDateTime> stopsAt() const { return m_stopsAt; }
    qint64 attachmentBytes() const { return m_attachmentBytes; }
    qint64 received() const { return m_received; }
    // Many wrong pairing codes were tried this session, so computers not yet
    // joined wait their turn between tries: the teacher is told.
    bool isGuessed() const { return m_guessed; }
    // Most recently seen first.
    std::vector<ClassroomPresence> presence() const;
    std::vector<ChatMessage> messages() const { return m_messages; }
    // Newest first.
    std::vector<ReceivedAttachment> attachments() const;

    // The teacher writes to the class (empty recipient) or to one student.
    void say(const QString& text, const QString& recipientId);

    // A token for the roster student, or why not. The seat stays with the
    // computer that took it: joining again from there hands out a new token
    // (the old one stops working); from any other address it is refused. A
    // join counts as the student's hello.
    QCoro::Task<std::variant<QString, ClassroomJoinRefusal>> join(QString studentId, QString peer,
                                                                  QString machineName = {});
    // The names joined this session, by name.
    std::vector<LiveClassroomSeat> seats() const;
    // The seat's token stops working, its presence, hand and floor go; the name
    // can be joined again from any computer.
    void freeSeat(const QString& studentId);
    // The student the token was given to in this session.
    std::optional<QString> studentOfToken(const QByteArray& token) const;
    // A joined student's request: they are connected, whichever screen asks.
    void noteSeen(const QString& studentId);

    QCoro::Task<std::vector<ClassroomRosterEntry>> rosterEntries();
    QCoro::Task<std::optional<QString>> assignmentDocumentFor(QString studentId);
    // `asStudent`: the joined student; a document for anyone else is refused.
    // Work signed by a computer not yet on file waits for the teacher
    // (awaitingTeacher) and is listed in newDevices().
    QCoro::Task<ClassroomSubmitOutcome> acceptSubmission(QString documentText, QString asStudent,
                                                         QString peer = {});
    std::vector<LiveClassroomNewDevice> newDevices() const { return m_newDevices; }
    // The teacher's answer for a computer that handed in work: trusting it pins
    // its key and files what it sent; refusing drops that work.
    QCoro::Task<> trustDevice(QString studentId, QString publicKeyHex);
    QCoro::Task<> refuseDevice(QString studentId, QString publicKeyHex);
    // A joined student's name is their roster name here, whatever their computer calls them.
    void notePresence(const QString& machineName, const QString& studentId, const QString& studentName);
    ChatMessage postStudentMessage(const QString& senderName, const QString& studentId, const QString& text);
    ClassroomInbox inboxFor(const QString& studentId, qint64 sinceMessage, qint64 sinceNotice) const;
    QCoro::Task<AttachmentAnswer> acceptAttachment(QByteArray bytes, QString fileName, QString studentId);

    // The hand-raising queue. A raised hand keeps the address its request came
    // from: the voice link of its turn goes there.
    const TasmeeQueue& queue() const { return m_queue; }
    void setHandRaised(const QString& peerAddress, bool raised, const QString& studentId, const QString& studentName);
    VoiceFloorStatus floorStatusFor(const QString& studentId) const;
    std::optional<QueuedStudent> onAir() const { return m_queue.onAir(); }
    // Gives the floor to a waiting student, tells them by a "turn" notice and
    // opens the voice link towards their computer; false when the student is not
    // waiting. A link that cannot open leaves the turn standing with voiceError().
    QCoro::Task<bool> grantFloor(QString studentId);
    // Ends the turn: the link closes, the student does not go back into the line.
    QCoro::Task<> releaseFloor();
    // The teacher's talk button; nothing while no link is open.
    QCoro::Task<> setTalking(bool talking);
    bool isTalking() const;
    // Why the turn has no voice: the link's failure, "unknown-address" for a
    // hand without an address, or the link's codec fault; none while it works.
    std::optional<QString> voiceError() const;
    // The open link of the turn, for tests and the panel; null between turns.
    const VoiceLink* voiceLink() const { return m_voiceReady ? m_voiceLink.get() : nullptr; }
    // Where the lesson's voice links listen and send (the microphone, speaker
    // and codec too); set before the first grant.
    void setVoiceDevices(VoiceLinkDevices devices) { m_voiceDevices = std::move(devices); }
    std::vector<ClassroomNotice> notices() const { return m_notices; }

    // The classroom game of this lesson; a stop closes its game.
    ClassroomGameController& game() const { return *m_game; }
    // The student's view of the open game (seating them in its lobby), under
    // `studentName` trimmed or else the roster name; none without a game or for
    // an id not on the roster.
    QCoro::Task<std::optional<Json>> gameStateFor(QString studentId, QString studentName);
    // What a student's poll of the game is answered: {"game": the view, or null}
    // as compact JSON bytes.
    QCoro::Task<QByteArray> gameAnswerFor(QString studentId, QString studentName);
    bool answerGame(const QString& studentId, int round, int choice);

    // Drops students not seen for 20 s; runs every 5 s while a session runs.
    void ageOutPresence();

private:
    class Routes;
    QCoro::Task<std::optional<RosterStudent>> rosterStudent(QString studentId);
    // The name the student is seated under in the open game; none without a
    // game, or for an id not on the roster.
    QCoro::Task<std::optional<QString>> gameNameFor(QString studentId, QString studentName);
    // The roster as read once and kept until the class's section is written (or the
    // active profile changes): every request of a class's polls asks for its student.
    QCoro::Task<std::shared_ptr<const std::vector<RosterStudent>>> roster();
    void forgetRoster();
    QCoro::Task<DeviceIdentity> identity();
    // The joined student's entry, else the first whose name is one of the two.
    void markSubmitted(const QString& studentId, const QString& issuerName, const QString& rosterName);
    // The roster name of a joined student, else `sent`.
    QString seatName(const QString& studentId, const QString& sent) const;
    void dropNewDevice(const QString& studentId, const QString& publicKeyHex);
    // The newest messages and notices within their caps.
    void keepRecentMessages();
    // Drops the turn's link at once; the returned task ends when it has closed.
    QCoro::Task<> endCall();

    ProfileManager& m_profiles;
    Clock& m_clock;
    LanPublishServer m_server;
    // Optional; empty: DeviceIdentity::open(), this machine's own.
    IdentitySource m_identity;
    std::unique_ptr<Routes> m_routes;
    std::unique_ptr<ClassroomGameController> m_game;
    QTimer m_stopTimer;
    QTimer m_ageOutTimer;
    std::optional<QDateTime> m_stopsAt;
    std::optional<QString> m_code;
    QStringList m_addresses;
    std::vector<ClassroomPresence> m_presence;
    std::vector<ChatMessage> m_messages;
    std::vector<ClassroomNotice> m_notices;
    TasmeeQueue m_queue;
    VoiceLinkDevices m_voiceDevices;
    // Held from the moment it is made, so that a grant, a release or a stop
    // while it still opens closes it; ready once its opening succeeded.
    std::unique_ptr<VoiceLink> m_voiceLink;
    bool m_voiceReady = false;
    std::optional<QString> m_voiceError;
    qint64 m_nextMessageId = 1;
    qint64 m_nextNoticeId = 1;
    std::vector<ReceivedAttachment> m_attachments;
    qint64 m_attachmentBytes = 0;
    qint64 m_received = 0;
    bool m_guessed = false;
    std::shared_ptr<const std::vector<RosterStudent>> m_roster;
    // The read under way, which the requests that come meanwhile wait for.
    std::optional<QFuture<std::shared_ptr<const std::vector<RosterStudent>>>> m_rosterReading;
    // Moves at every change that forgets the roster: a read that began before one is not kept.
    quint64 m_rosterGeneration = 0;
    struct Seat {
        QString studentId;
        QString studentName;
        QString peer;
        QString machineName;
        QByteArray tokenDigest;
    };
    std::vector<LiveClassroomNewDevice> m_newDevices;
    // Student id to its seat; tokens are kept only as their digests.
    QHash<QString, Seat> m_seats;
};

} // namespace zorva
