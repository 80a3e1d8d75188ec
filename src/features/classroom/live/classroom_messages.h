#pragma once
// What travels over the classroom routes between a student's computer and the
// teacher's: chat messages, notices, the inbox a student polls, and the rules on
// attachment names both sides apply. Readers are lenient: a damaged item is
// dropped, a damaged field takes its default.

#include "features/classroom/classroom_records.h"
#include "utils/json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zorva {

enum class ChatScope { everyone, direct };
enum class ClassroomNoticeKind { assignment, turn, grade };
enum class AttachmentOutcome { accepted, tooLarge, wrongType, unknownStudent, nameTooLong };
// Which of the teacher's limits a "tooLarge" file met: its own size, the bytes or the
// number of files one session takes, or the teacher's disk. Sent as "limit" beside
// the outcome; a peer that sends none leaves it unknown.
enum class AttachmentLimit { file, sessionBytes, sessionFiles, storage };

struct AttachmentAnswer {
    AttachmentOutcome outcome = AttachmentOutcome::accepted;
    std::optional<AttachmentLimit> limit{}; // tooLarge only
    bool operator==(const AttachmentAnswer&) const = default;
    bool operator==(AttachmentOutcome other) const { return outcome == other; }
};
// awaitingTeacher: the work is kept on the teacher's computer, and counts once the
// teacher trusts the computer that signed it.
enum class ClassroomSubmitOutcome { accepted, duplicate, unknownStudent, refused, awaitingTeacher };

QString toName(ChatScope scope);
QString toName(ClassroomNoticeKind kind);
QString toName(AttachmentOutcome outcome);
QString toName(ClassroomSubmitOutcome outcome);
QString toName(AttachmentLimit limit);
std::optional<AttachmentOutcome> attachmentOutcomeFromName(const QString& name);
std::optional<AttachmentLimit> attachmentLimitFromName(const QString& name);
// The answer's JSON: {"outcome"} and, when known, {"limit"}.
Json attachmentAnswerJson(const AttachmentAnswer& answer);
std::optional<ClassroomSubmitOutcome> submitOutcomeFromName(const QString& name);

struct ChatMessage {
    qint64 id = 0;
    bool fromTeacher = false;
    QString senderName;
    // The student a direct message is with; empty for the whole class.
    QString studentId;
    ChatScope scope = ChatScope::everyone;
    QString text;
    qint64 at = 0;

    QDateTime sentAt() const { return QDateTime::fromMSecsSinceEpoch(at); }
    Json toJson() const;
    // Nothing without an id or a text, or with a name or a text past the lesson's limits.
    static std::optional<ChatMessage> fromJson(const Json& value);
    bool operator==(const ChatMessage&) const = default;
};

struct ClassroomNotice {
    qint64 id = 0;
    ClassroomNoticeKind kind = ClassroomNoticeKind::assignment;
    // Empty: the whole class.
    QString studentId;
    QString text;
    qint64 at = 0;

    Json toJson() const;
    static std::optional<ClassroomNotice> fromJson(const Json& value);
    bool operator==(const ClassroomNotice&) const = default;
};

struct ClassroomInbox {
    std::vector<ChatMessage> messages;
    std::vector<ClassroomNotice> notices;
    qint64 lastMessageId = 0;
    qint64 lastNoticeId = 0;

    Json toJson() const;
    // Throws Json's type error when "messages" or "notices" is there but not a list.
    static ClassroomInbox fromJson(const Json& value);
    bool operator==(const ClassroomInbox&) const = default;
};

struct ClassroomRosterEntry {
    QString id;
    QString name;
    bool operator==(const ClassroomRosterEntry&) const = default;
};

// What either side of the lesson takes from the other. A request past one of
// these is refused whole (the chat text alone is cut, as the lesson always cut
// it); the student's computer keeps to them before it sends.
namespace classroom_limits {
// Roster ids, in a body or a query.
inline constexpr int kMaxIdLength = kMaxSubmittedId;
// A person's name: a student's, a sender's, a signer's (profile names are far shorter).
inline constexpr int kMaxNameLength = kMaxSubmittedName;
// A computer's host name.
inline constexpr int kMaxMachineName = 255;
// A student's chat text is cut to this.
inline constexpr int kMaxStudentText = 500;
// A teacher's message, as the teacher's field takes it.
inline constexpr int kMaxTeacherText = 32767;
// The JSON bodies of join, hello, chat, hand and the game's answer.
inline constexpr qint64 kMaxJsonBody = 16 * 1024;
// Everything after the "?" of a request, encoded.
inline constexpr int kMaxQueryLength = 4096;
// The join token, as hex.
inline constexpr int kTokenLength = 64;
// Chat messages and notices a session keeps (and a student's chat shows); older ones go.
inline constexpr int kMaxMessages = 500;
inline constexpr int kMaxNotices = 200;
// Files one session takes, whatever their size.
inline constexpr int kMaxSessionFiles = 500;
} // namespace classroom_limits

namespace classroom_attachments {
inline constexpr qint64 kMaxFileBytes = 8 * 1024 * 1024;
inline constexpr qint64 kMaxSessionBytes = 200 * 1024 * 1024;
// A longer name is refused: kept under its time prefix, and written first under a
// temporary suffix, it would pass the 255 bytes a file system takes in a name
// (each character of the Arabic block is two bytes).
inline constexpr int kMaxNameLength = 100;
// Lower case, without the dot.
const QStringList& allowedExtensions();
bool isAllowedName(const QString& name);
// The last path component with every character outside letters, digits, ".",
// "_", "-" and the Arabic block replaced, so a peer's name cannot leave its folder.
QString safeName(const QString& name);
} // namespace classroom_attachments

} // namespace zorva
