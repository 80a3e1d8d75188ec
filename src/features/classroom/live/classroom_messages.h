#pragma once
// What travels over the classroom routes between a student's computer and the
// teacher's: chat messages, notices, the inbox a student polls, and the rules on
// attachment names both sides apply. Readers are lenient: a damaged item is
// dropped, a damaged field takes its default.

#include "utils/json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zorva {

enum class ChatScope { everyone, direct };
enum class ClassroomNoticeKind { assignment, turn, grade };
enum class AttachmentOutcome { accepted, tooLarge, wrongType, unknownStudent };
enum class ClassroomSubmitOutcome { accepted, duplicate, unknownStudent, refused };

QString toName(ChatScope scope);
QString toName(ClassroomNoticeKind kind);
QString toName(AttachmentOutcome outcome);
QString toName(ClassroomSubmitOutcome outcome);
std::optional<AttachmentOutcome> attachmentOutcomeFromName(const QString& name);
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
    // Nothing without an id or a text.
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

namespace classroom_attachments {
inline constexpr qint64 kMaxFileBytes = 8 * 1024 * 1024;
inline constexpr qint64 kMaxSessionBytes = 200 * 1024 * 1024;
// Lower case, without the dot.
const QStringList& allowedExtensions();
bool isAllowedName(const QString& name);
// The last path component with every character outside letters, digits, ".",
// "_", "-" and the Arabic block replaced, so a peer's name cannot leave its folder.
QString safeName(const QString& name);
} // namespace classroom_attachments

} // namespace zorva
