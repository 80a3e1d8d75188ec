/*
 * Carries the lesson's messages, notices and upload answers to JSON and back, and judges the names
 * of attachments. Enumeration values travel as names: toName() holds the spelling, and reading
 * searches for the value whose toName() matches, so both directions share one table. Readers are
 * lenient: a list item without its essential fields is skipped while the others are kept, and
 * lesser fields get defaults. The attachment functions look at the name alone, not at the file's
 * contents.
 */
#include "features/classroom/live/classroom_messages.h"

#include <QStringList>

#include <array>

namespace zorva {
namespace {

// Compares the exact spelling, case included. An unknown name gives no value, and the caller
// chooses between a default and passing the absence on.
template <typename E, std::size_t N>
std::optional<E> liveMessageEnumFrom(const QString& name, const std::array<E, N>& values)
{
    for (E value : values)
        if (toName(value) == name)
            return value;
    return std::nullopt;
}

// These arrays list what can be read back. A value added to an enumeration but not here would be
// written by toName() and then not recognised on reading.
constexpr std::array kLiveChatScopes{ChatScope::everyone, ChatScope::direct};
constexpr std::array kLiveNoticeKinds{ClassroomNoticeKind::assignment, ClassroomNoticeKind::turn,
                                      ClassroomNoticeKind::grade};
constexpr std::array kLiveAttachmentOutcomes{AttachmentOutcome::accepted, AttachmentOutcome::tooLarge,
                                             AttachmentOutcome::wrongType, AttachmentOutcome::unknownStudent,
                                             AttachmentOutcome::nameTooLong};
constexpr std::array kLiveAttachmentLimits{AttachmentLimit::file, AttachmentLimit::sessionBytes,
                                           AttachmentLimit::sessionFiles, AttachmentLimit::storage};
constexpr std::array kLiveSubmitOutcomes{ClassroomSubmitOutcome::accepted, ClassroomSubmitOutcome::duplicate,
                                         ClassroomSubmitOutcome::unknownStudent, ClassroomSubmitOutcome::refused,
                                         ClassroomSubmitOutcome::awaitingTeacher};

std::optional<qint64> liveMessageInt(const Json& object, const char* key)
{
    const auto at = object.find(key);
    // A missing key and a value that yields no number look the same to the caller.
    return at == object.end() ? std::nullopt : jsonLenientInt(*at);
}

QString liveMessageText(const Json& object, const char* key)
{
    const auto at = object.find(key);
    // Missing and null both become an empty string, so callers need to test only for emptiness.
    return at == object.end() || at->is_null() ? QString() : jsonTextForm(*at);
}

} // namespace

QString toName(ChatScope scope) { return scope == ChatScope::direct ? u"direct"_qs : u"everyone"_qs; }

// The names on the wire, in the order of each enumeration's values.
QString toName(ClassroomNoticeKind kind)
{
    // Indexed by the enumeration's numeric value, so the order here must match its declaration. A
    // value past the end makes at() throw instead of reading beyond the array.
    static const std::array<QString, 3> names{u"assignment"_qs, u"turn"_qs, u"grade"_qs};
    return names.at(std::size_t(kind));
}

QString toName(AttachmentOutcome outcome)
{
    static const std::array<QString, 5> names{u"accepted"_qs, u"tooLarge"_qs, u"wrongType"_qs, u"unknownStudent"_qs,
                                              u"nameTooLong"_qs};
    return names.at(std::size_t(outcome));
}

QString toName(ClassroomSubmitOutcome outcome)
{
    static const std::array<QString, 5> names{u"accepted"_qs, u"duplicate"_qs, u"unknownStudent"_qs, u"refused"_qs,
                                              u"awaitingTeacher"_qs};
    return names.at(std::size_t(outcome));
}

std::optional<AttachmentOutcome> attachmentOutcomeFromName(const QString& name)
{
    return liveMessageEnumFrom(name, kLiveAttachmentOutcomes);
}

QString toName(AttachmentLimit limit)
{
    static const std::array<QString, 4> names{u"file"_qs, u"sessionBytes"_qs, u"sessionFiles"_qs, u"storage"_qs};
    return names.at(std::size_t(limit));
}

std::optional<AttachmentLimit> attachmentLimitFromName(const QString& name)
{
    return liveMessageEnumFrom(name, kLiveAttachmentLimits);
}

Json attachmentAnswerJson(const AttachmentAnswer& answer)
{
    Json json{{"outcome", toName(answer.outcome)}};
    // The key is left out when no limit is known, so the receiver can tell "not said" from a named
    // limit; the chat screen then assumes the file's own size.
    if (answer.limit)
        json["limit"] = toName(*answer.limit);
    return json;
}

std::optional<ClassroomSubmitOutcome> submitOutcomeFromName(const QString& name)
{
    return liveMessageEnumFrom(name, kLiveSubmitOutcomes);
}

Json ChatMessage::toJson() const
{
    return Json{{"id", id},           {"fromTeacher", fromTeacher}, {"senderName", senderName},
                {"studentId", studentId}, {"scope", toName(scope)},   {"text", text},
                {"at", at}};
}

std::optional<ChatMessage> ChatMessage::fromJson(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    const std::optional<qint64> id = liveMessageInt(value, "id");
    const QString text = liveMessageText(value, "text");
    const QString sender = liveMessageText(value, "senderName");
    // A message needs an id and some text, and both text and sender must keep to their limits; an
    // empty sender name is accepted. Lengths count UTF-16 units, so an emoji outside the basic
    // plane counts as two.
    if (!id || text.isEmpty() || text.size() > classroom_limits::kMaxTeacherText ||
        sender.size() > classroom_limits::kMaxNameLength)
        return std::nullopt;
    ChatMessage message;
    message.id = *id;
    // Only a JSON true counts; 1 or "true" reads as a student's message. The key is checked first
    // because indexing a const object needs it to be there.
    message.fromTeacher = value.contains("fromTeacher") && value["fromTeacher"] == true;
    message.senderName = sender;
    message.studentId = liveMessageText(value, "studentId");
    // A missing or unknown scope reads as everyone.
    message.scope = liveMessageEnumFrom(liveMessageText(value, "scope"), kLiveChatScopes).value_or(ChatScope::everyone);
    message.text = text;
    message.at = liveMessageInt(value, "at").value_or(0);
    return message;
}

Json ClassroomNotice::toJson() const
{
    return Json{{"id", id}, {"kind", toName(kind)}, {"studentId", studentId}, {"text", text}, {"at", at}};
}

std::optional<ClassroomNotice> ClassroomNotice::fromJson(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    const std::optional<qint64> id = liveMessageInt(value, "id");
    // The id is the one field a notice cannot do without. An unknown kind becomes an assignment,
    // and a missing time becomes 0.
    if (!id)
        return std::nullopt;
    ClassroomNotice notice;
    notice.id = *id;
    notice.kind = liveMessageEnumFrom(liveMessageText(value, "kind"), kLiveNoticeKinds)
                      .value_or(ClassroomNoticeKind::assignment);
    notice.studentId = liveMessageText(value, "studentId");
    notice.text = liveMessageText(value, "text");
    notice.at = liveMessageInt(value, "at").value_or(0);
    return notice;
}

// Both lists are written even when empty, as empty arrays.
Json ClassroomInbox::toJson() const
{
    Json messageList = Json::array();
    for (const ChatMessage& message : messages)
        messageList.push_back(message.toJson());
    Json noticeList = Json::array();
    for (const ClassroomNotice& notice : notices)
        noticeList.push_back(notice.toJson());
    return Json{{"messages", std::move(messageList)},
                {"notices", std::move(noticeList)},
                {"lastMessageId", lastMessageId},
                {"lastNoticeId", lastNoticeId}};
}

ClassroomInbox ClassroomInbox::fromJson(const Json& value)
{
    ClassroomInbox inbox;
    // A missing list leaves the inbox's list empty. Items that ChatMessage::fromJson() rejects are
    // passed over, and the order of the rest is kept.
    if (const auto at = value.find("messages"); at != value.end())
        for (const Json& item : at->get_ref<const Json::array_t&>())
            if (std::optional<ChatMessage> message = ChatMessage::fromJson(item))
                inbox.messages.push_back(std::move(*message));
    if (const auto at = value.find("notices"); at != value.end())
        for (const Json& item : at->get_ref<const Json::array_t&>())
            if (std::optional<ClassroomNotice> notice = ClassroomNotice::fromJson(item))
                inbox.notices.push_back(std::move(*notice));
    // Taken from their own fields, not from the items kept. If messages 7 and 8 arrive and 8 has
    // no text, only 7 is kept but the last id is still 8.
    inbox.lastMessageId = liveMessageInt(value, "lastMessageId").value_or(0);
    inbox.lastNoticeId = liveMessageInt(value, "lastNoticeId").value_or(0);
    return inbox;
}

namespace classroom_attachments {

// Lower case and without dots, as isAllowedName() compares them; the chat screen also builds its
// file filter from this list.
const QStringList& allowedExtensions()
{
    static const QStringList allowed{u"png"_qs, u"jpg"_qs, u"jpeg"_qs, u"webp"_qs, u"pdf"_qs,
                                     u"txt"_qs, u"m4a"_qs, u"mp3"_qs,  u"wav"_qs};
    return allowed;
}

bool isAllowedName(const QString& name)
{
    const QStringList& allowed = allowedExtensions();
    // Only the part after the last dot counts: "Scan.PDF" passes, "notes.pdf.exe" does not. A name
    // with no dot, or with nothing after it, is refused.
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0 || dot == name.size() - 1)
        return false;
    return allowed.contains(name.mid(dot + 1).toLower());
}

QString safeName(const QString& name)
{
    // Both separators count, whichever system the name comes from. With neither present the result
    // is -1, and mid(0) keeps the whole name.
    const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    QString safe = name.mid(slash + 1);
    for (QChar& c : safe) {
        const char16_t u = c.unicode();
        // Keeps Latin letters, ASCII digits, dot, underscore, hyphen and the Arabic block. Others
        // are replaced one for one, so "C:\work\my file.pdf" becomes "my_file.pdf" and the length
        // after the folder is cut off does not change.
        const bool kept = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                          u == u'.' || u == u'_' || u == u'-' || (u >= 0x0600 && u <= 0x06FF);
        if (!kept)
            c = u'_';
    }
    // "." and ".." are left as names of the folder itself: never a file name.
    if (safe.isEmpty() || safe == u"." || safe == u"..")
        return u"attachment"_qs;
    return safe;
}

} // namespace classroom_attachments
} // namespace zorva
