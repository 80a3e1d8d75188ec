/*
 * Carries out the operations of the service over the signed-in account session. Methods pack their
 * arguments into a JSON object, await op(), and read the answer into the record types; op() adds
 * the operation's name and turns refusals that state a reason into ReadRefused. Applying as a
 * teacher takes several steps: documents are checked locally, announced with applyBegin, uploaded
 * one after another, and then filed with applyFile. The uploads go through put() unless the
 * options supply another uploader. Failures travel as exceptions, so a step that throws keeps the
 * later ones from running.
 */
#include "content/live/read_teacher_service.h"

#include "base/bounded_read.h"
#include "base/file_system_error.h"
#include "content/download/http_exchange.h"
#include "content/live/account_call.h"
#include "content/live/zorva_account.h"
#include "utils/build_info.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <cerrno>
#include <exception>
#include <memory>

namespace zorva {

namespace {

struct ReadDocumentTypeRow {
    const char* extension;
    const char* type;
};

// Extensions stand in lower case without a dot, because documentContentType() lowers the file's
// extension before comparing. The order of the rows is also the order of documentExtensions().
constexpr ReadDocumentTypeRow kReadDocumentTypes[] = {
    {"pdf", "application/pdf"}, {"jpg", "image/jpeg"}, {"jpeg", "image/jpeg"},
    {"png", "image/png"},       {"webp", "image/webp"}, {"heic", "image/heic"},
};

ReadRefused readBadFile(const QString& message) { return ReadRefused(ReadRefusal::badFile, message); }

// Takes the value itself and leaves blanks in place, where read_rules::text() looks up a key and
// trims.
QString readTextOf(const Json& value) { return value.is_string() ? fromStd(value.get<std::string>()) : QString(); }

// The signed headers of one upload: a non-empty map of text values whose names
// all begin with "x-goog-"; nothing when any of that fails.
std::optional<QList<std::pair<QString, QString>>> readSignedHeaders(const Json& value)
{
    if (!value.is_object() || value.empty())
        return std::nullopt;
    QList<std::pair<QString, QString>> headers;
    for (auto it = value.begin(); it != value.end(); ++it) {
        const QString name = fromStd(it.key());
        // One unsuitable entry rejects the whole map rather than being skipped. The prefix is
        // compared without regard to case, but the name is passed on as it was spelled.
        if (!name.toLower().startsWith(QLatin1String("x-goog-")) || !it.value().is_string())
            return std::nullopt;
        headers.append({name, fromStd(it.value().get<std::string>())});
    }
    return headers;
}

// Compares the whole host name: "Give.Example" matches a listed "give.example", but
// "a.give.example" does not. Only the address is lowered, so the list must hold lower-case names;
// an empty list admits nothing.
bool readHostAllowed(const QUrl& address, const QStringList& hosts)
{
    const QString host = address.host().toLower();
    return !host.isEmpty() && hosts.contains(host);
}

// The kind of failure only: Qt's own texts can carry the signed address, which
// is a credential for the document.
QString readUploadFailureText(http::NetworkKind kind)
{
    switch (kind) {
    case http::NetworkKind::tls: return u"the TLS handshake failed"_qs;
    case http::NetworkKind::timeout: return u"timed out"_qs;
    case http::NetworkKind::protocol: return u"the HTTP exchange broke"_qs;
    case http::NetworkKind::socket: return u"the connection failed"_qs;
    }
    return u"the connection failed"_qs;
}

// What the first pass of apply() learned about a document. The size is announced to the server and
// weighs the progress; the type must come back unchanged in the upload entry.
struct ReadCheckedDocument {
    QString path;
    qint64 size = 0;
    QString contentType;
};

} // namespace

// These words are also what readRefusalOf() compares with, so changing one changes which answers
// are recognised.
QString toName(ReadRefusal refusal)
{
    switch (refusal) {
    case ReadRefusal::closed: return u"closed"_qs;
    case ReadRefusal::banned: return u"banned"_qs;
    case ReadRefusal::quota: return u"quota"_qs;
    case ReadRefusal::unavailable: return u"unavailable"_qs;
    case ReadRefusal::duplicate: return u"duplicate"_qs;
    case ReadRefusal::cooldown: return u"cooldown"_qs;
    case ReadRefusal::moved: return u"moved"_qs;
    case ReadRefusal::withdrawn: return u"withdrawn"_qs;
    case ReadRefusal::rated: return u"rated"_qs;
    case ReadRefusal::notTeacher: return u"notTeacher"_qs;
    case ReadRefusal::alreadyOpen: return u"alreadyOpen"_qs;
    case ReadRefusal::applyBanned: return u"applyBanned"_qs;
    case ReadRefusal::badFile: return u"badFile"_qs;
    case ReadRefusal::gone: return u"gone"_qs;
    case ReadRefusal::unconfigured: return u"unconfigured"_qs;
    case ReadRefusal::other: return u"other"_qs;
    }
    return u"other"_qs;
}

// Counts through the enumerators, which therefore must run without gaps from 0 with "other" last;
// one placed after "other" would not be tried. An unknown word gives "other".
ReadRefusal readRefusalOf(const QString& word)
{
    for (int i = 0; i < int(ReadRefusal::other); ++i)
        if (toName(ReadRefusal(i)) == word)
            return ReadRefusal(i);
    return ReadRefusal::other;
}

// The base class is initialised before the members, so the message is still whole when the what()
// text is built and is moved from only afterwards. A quota refusal reads "ReadRefused(quota): "
// followed by the message.
ReadRefused::ReadRefused(ReadRefusal reason, QString message, bool desktopOff, std::optional<QDateTime> until)
    : std::runtime_error(("ReadRefused(" + toName(reason) + "): " + message).toStdString()),
      m_reason(reason), m_message(std::move(message)), m_desktopOff(desktopOff), m_until(std::move(until))
{
}

const QStringList& ReadTeacherService::documentExtensions()
{
    // Built at the first call and kept for the life of the program, so the returned reference
    // stays good.
    static const QStringList extensions = [] {
        QStringList list;
        for (const ReadDocumentTypeRow& row : kReadDocumentTypes)
            list << QString::fromLatin1(row.extension);
        return list;
    }();
    return extensions;
}

// Judges by name alone; the file is not opened. "scan.PDF" gives application/pdf, while
// "scan.pdf.zip" and a name without a dot give nothing. Taking the file name first keeps a dot in
// a folder's name from counting.
std::optional<QString> ReadTeacherService::documentContentType(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return std::nullopt;
    const QString extension = name.mid(dot + 1).toLower();
    for (const ReadDocumentTypeRow& row : kReadDocumentTypes)
        if (extension == QLatin1String(row.extension))
            return QString::fromLatin1(row.type);
    return std::nullopt;
}

const QStringList& ReadTeacherService::defaultUploadHosts()
{
    // Empty parts are dropped, so "a,,b" gives two hosts. The remaining parts are kept as written,
    // with no trimming or change of case.
    static const QStringList hosts =
        QString::fromLatin1(buildinfo::uploadHosts()).split(QLatin1Char(','), Qt::SkipEmptyParts);
    return hosts;
}

ReadTeacherService::ReadTeacherService(ZorvaAccountSession& session) : ReadTeacherService(session, Options{}) {}

ReadTeacherService::ReadTeacherService(ZorvaAccountSession& session, Options options)
    : m_session(&session), m_options(std::move(options))
{
}

Json ReadTeacherService::requestObject(const QString& op, const Json& args)
{
    Json request = Json::object();
    // An "op" among the arguments is left out and the real name is set last, so arguments cannot
    // change which operation runs. Arguments that are not an object count as none.
    if (args.is_object())
        for (auto it = args.begin(); it != args.end(); ++it)
            if (it.key() != "op")
                request[it.key()] = it.value();
    request["op"] = toStd(op);
    return request;
}

// The parameters are taken by value because a coroutine outlives the call expression: references
// to a caller's temporaries could dangle once it suspends.
QCoro::Task<Json> ReadTeacherService::op(QString op, Json args)
{
    const Json request = requestObject(op, args);
    // Only a refusal that names its reason becomes the service's own; the rest pass
    // as the gateway's.
    LiveFailureMap failures;
    // Returning normally leaves the refusal as it was; throwing replaces it. A reason with an
    // unknown word still becomes ReadRefused, with "other". The end time and the desktop flag are
    // optional, and a wrong kind there reads as no time or false.
    failures.refused = [](const LiveRefused& refused) {
        const Json& details = refused.details();
        const auto reason = details.find("reason");
        if (reason == details.end() || !reason->is_string())
            return;
        const auto until = details.find("until");
        std::optional<QDateTime> when;
        if (until != details.end() && until->is_number())
            if (const std::optional<qint64> ms = jsonIntegral<qint64>(*until, JsonWhole::Truncate))
                when = QDateTime::fromMSecsSinceEpoch(*ms).toLocalTime();
        const auto off = details.find("desktopOff");
        const bool desktopOff = off != details.end() && off->is_boolean() && off->get<bool>();
        throw ReadRefused(readRefusalOf(fromStd(reason->get<std::string>())), refused.message(), desktopOff, when);
    };
    const QString function = QString::fromLatin1(kFunction);
    QCoro::Task<Json> call = callSignedInMapped(m_session, function, request, std::move(failures), m_options.timeout);
    Json answer = co_await std::move(call);
    co_return answer;
}

QCoro::Task<ReadConfig> ReadTeacherService::config()
{
    const Json answer = co_await op(u"config"_qs);
    co_return ReadConfig::read(answer);
}

QCoro::Task<QList<ReadTeacher>> ReadTeacherService::teachers(ReadGender gender, ReadTrack track)
{
    Json args = Json::object();
    args["gender"] = toStd(toName(gender));
    args["track"] = toStd(toName(track));
    const Json answer = co_await op(u"teachers"_qs, std::move(args));
    QList<ReadTeacher> list;
    // Teachers have no required field, so an odd element becomes a teacher of defaults instead of
    // failing the list. Lists of requests behave differently: one without an id throws.
    for (const Json& element : read_rules::list(answer, "teachers"))
        list.append(ReadTeacher::read(element));
    co_return list;
}

QCoro::Task<QString> ReadTeacherService::request(ReadTeacher teacher, ReadTrack track, QString studentName)
{
    Json args = Json::object();
    // The gender sent is the one in the teacher's record, not that of the student.
    args["teacherUid"] = toStd(teacher.uid);
    args["track"] = toStd(toName(track));
    args["gender"] = toStd(toName(teacher.gender));
    args["studentName"] = toStd(studentName);
    const Json answer = co_await op(u"request"_qs, std::move(args));
    const auto id = answer.find("requestId");
    const QString requestId = id != answer.end() ? readTextOf(*id) : QString();
    // The id is the only useful part of this answer, since later operations such as state() and
    // withdraw() name the request by it. Without one the call counts as failed.
    if (requestId.isEmpty())
        throw LiveUnavailable(u"eduTasmee request: no id"_qs);
    co_return requestId;
}

namespace {
// The arguments shared by the operations that act on a single request; rate() adds its stars to
// them.
Json readRequestArgs(const QString& requestId)
{
    Json args = Json::object();
    args["requestId"] = toStd(requestId);
    return args;
}
} // namespace

// Nothing in the answer is read. Finishing without an exception is the whole result, as in the
// other operations that return no value.
QCoro::Task<> ReadTeacherService::withdraw(QString requestId) { co_await op(u"withdraw"_qs, readRequestArgs(requestId)); }

QCoro::Task<ReadRequest> ReadTeacherService::state(QString requestId)
{
    const Json answer = co_await op(u"state"_qs, readRequestArgs(requestId));
    // An answer without a "request" object becomes an empty one, which has no id, so the reader
    // throws ReadFormatError instead of returning a blank request.
    co_return ReadRequest::read(read_rules::object(answer, "request"));
}

QCoro::Task<ReadMine> ReadTeacherService::mine()
{
    const Json answer = co_await op(u"mine"_qs);
    co_return ReadMine::read(answer);
}

QCoro::Task<> ReadTeacherService::dismissNudge(QString id)
{
    Json args = Json::object();
    args["id"] = toStd(id);
    co_await op(u"dismissNudge"_qs, std::move(args));
}

QCoro::Task<> ReadTeacherService::answer(QString requestId) { co_await op(u"answer"_qs, readRequestArgs(requestId)); }

QCoro::Task<> ReadTeacherService::rate(QString requestId, int stars)
{
    Json args = readRequestArgs(requestId);
    args["stars"] = stars;
    co_await op(u"rate"_qs, std::move(args));
}

QCoro::Task<ReadProfile> ReadTeacherService::setOnline(bool online)
{
    Json args = Json::object();
    args["online"] = online;
    const Json answer = co_await op(u"setOnline"_qs, std::move(args));
    // A missing profile reads as a default one, which says offline whatever was asked for.
    co_return ReadProfile::read(read_rules::object(answer, "profile"));
}

QCoro::Task<ReadDesk> ReadTeacherService::desk(bool beat)
{
    Json args = Json::object();
    args["beat"] = beat;
    const Json answer = co_await op(u"desk"_qs, std::move(args));
    co_return ReadDesk::read(answer);
}

QCoro::Task<QList<ReadRequest>> ReadTeacherService::recent()
{
    Json args = Json::object();
    // The limit is a wish sent to the server; the loop below takes as many requests as the answer
    // holds.
    args["limit"] = 2;
    const Json answer = co_await op(u"recent"_qs, std::move(args));
    QList<ReadRequest> list;
    for (const Json& element : read_rules::list(answer, "requests"))
        list.append(ReadRequest::read(element));
    co_return list;
}

QCoro::Task<> ReadTeacherService::call(QString requestId) { co_await op(u"call"_qs, readRequestArgs(requestId)); }
QCoro::Task<> ReadTeacherService::nudge(QString requestId) { co_await op(u"nudge"_qs, readRequestArgs(requestId)); }
QCoro::Task<> ReadTeacherService::decline(QString requestId) { co_await op(u"decline"_qs, readRequestArgs(requestId)); }
// The operation's word is "active", unlike the method's name.
QCoro::Task<> ReadTeacherService::markActive(QString requestId) { co_await op(u"active"_qs, readRequestArgs(requestId)); }
QCoro::Task<> ReadTeacherService::end(QString requestId) { co_await op(u"end"_qs, readRequestArgs(requestId)); }

QCoro::Task<TasmeeCallTicket> ReadTeacherService::ticket(QString requestId)
{
    const Json answer = co_await op(u"ticket"_qs, readRequestArgs(requestId));
    // Gives nothing for a missing key or a wrong kind. A text that is present but empty still
    // counts as found, which read_rules::text() could not tell apart.
    const auto textAt = [&answer](const char* key) -> std::optional<QString> {
        const auto found = answer.find(key);
        if (found == answer.end() || !found->is_string())
            return std::nullopt;
        return fromStd(found->get<std::string>());
    };
    const std::optional<QString> appId = textAt("appId");
    const std::optional<QString> token = textAt("token");
    const std::optional<QString> channel = textAt("channel");
    const auto uid = answer.find("uid");
    std::optional<qint64> uidValue;
    if (uid != answer.end() && uid->is_number())
        uidValue = jsonIntegral<qint64>(*uid, JsonWhole::Truncate);
    // All four values must be there, so a caller does not receive a half-filled ticket.
    if (!appId || !token || !channel || !uidValue)
        throw LiveUnavailable(u"eduTasmee ticket: malformed"_qs);
    // Filled by position. The last three are the peer's uid, host and port, which start out empty
    // and are set from the "peer" object below.
    TasmeeCallTicket ticket{*appId, *token, *channel, *uidValue, std::nullopt, QString(), 0};
    // Where the other participant is reached; without it the engine cannot join.
    const Json peer = read_rules::object(answer, "peer");
    // The peer is optional: without it the ticket is still returned, with no uid, an empty host
    // and port 0.
    if (const auto peerUid = peer.find("uid"); peerUid != peer.end() && peerUid->is_number())
        ticket.peerUid = jsonIntegral<qint64>(*peerUid, JsonWhole::Truncate);
    ticket.peerHost = read_rules::text(peer, "host");
    ticket.peerPort = int(read_rules::whole(peer, "port"));
    co_return ticket;
}

QCoro::Task<QList<ReadRequest>> ReadTeacherService::history(bool asTeacher)
{
    Json args = Json::object();
    args["asTeacher"] = asTeacher;
    const Json answer = co_await op(u"history"_qs, std::move(args));
    QList<ReadRequest> list;
    // Past sessions arrive as ordinary request records under another key, so one without an id
    // fails the whole history here too.
    for (const Json& element : read_rules::list(answer, "sessions"))
        list.append(ReadRequest::read(element));
    co_return list;
}

QCoro::Task<ReadStanding> ReadTeacherService::standing()
{
    const Json answer = co_await op(u"standing"_qs);
    co_return ReadStanding::read(answer);
}

QCoro::Task<> ReadTeacherService::withdrawApplication() { co_await op(u"applyWithdraw"_qs); }

// The documents are all checked before anything is sent, so an unsuitable one costs no request.
// Uploads run one at a time in list order, and applyFile follows only when each has succeeded; an
// exception on the way leaves the batch unfiled.
QCoro::Task<ReadApplication> ReadTeacherService::apply(QList<ReadDocument> documents, ReadGender gender, QString name,
                                                       Progress progress, ReadTrack track)
{
    if (documents.isEmpty() || documents.size() > kMaxDocuments)
        throw readBadFile(u"one to three documents"_qs);
    QList<ReadCheckedDocument> checked;
    for (const ReadDocument& document : documents) {
        const QFileInfo info(document.path);
        const std::optional<QString> type = documentContentType(document.path);
        // A folder or a missing path gets size 0 and is then turned away by the lower limit below,
        // together with empty files.
        const qint64 size = info.isFile() ? info.size() : 0;
        // The message carries the file's name, without its folder.
        if (!type || size < 1 || size > kMaxDocumentBytes)
            throw readBadFile(info.fileName());
        checked.append({document.path, size, *type});
    }
    Json files = Json::array();
    // The order matters: the upload entries in the answer are matched to these files by position.
    for (const ReadCheckedDocument& document : checked) {
        Json file = Json::object();
        file["name"] = toStd(QFileInfo(document.path).fileName());
        file["size"] = document.size;
        file["contentType"] = toStd(document.contentType);
        files.push_back(std::move(file));
    }
    Json beginArgs = Json::object();
    beginArgs["files"] = std::move(files);
    const Json begun = co_await op(u"applyBegin"_qs, std::move(beginArgs));
    const auto batch = begun.find("batch");
    const auto uploads = begun.find("uploads");
    // The counts must agree, because the loop below uses one index for both lists. A shorter
    // answer would be read past its end.
    if (batch == begun.end() || !batch->is_string() || uploads == begun.end() || !uploads->is_array()
        || qsizetype(uploads->size()) != checked.size())
        throw LiveUnavailable(u"eduTasmee applyBegin: malformed"_qs);
    const QString batchId = fromStd(batch->get<std::string>());

    qint64 total = 0;
    // Each checked size is at least 1, so the total is above zero when progress is divided by it.
    for (const ReadCheckedDocument& document : checked)
        total += document.size;
    qint64 done = 0;
    for (qsizetype i = 0; i < checked.size(); ++i) {
        const Json& entry = (*uploads)[size_t(i)];
        const ReadCheckedDocument& document = checked[i];
        // The order of these tests matters: the entry must be known to be an object, and the key
        // to exist, before a field is looked up and its kind asked.
        const bool shaped = entry.is_object() && entry.contains("url") && entry["url"].is_string()
                            && entry.contains("contentType") && entry["contentType"].is_string()
                            && entry.contains("headers");
        if (!shaped)
            throw LiveUnavailable(u"eduTasmee applyBegin: bad upload"_qs);
        // Strict parsing refuses a malformed address rather than repairing it. The entry must also
        // repeat the content type worked out from the file's name, and its host must be among the
        // allowed ones.
        const QUrl address(fromStd(entry["url"].get<std::string>()), QUrl::StrictMode);
        const std::optional<QList<std::pair<QString, QString>>> headers = readSignedHeaders(entry["headers"]);
        // Identity documents go to the makers' storage only, whatever an answer names.
        if (!address.isValid() || address.isRelative() || !headers
            || fromStd(entry["contentType"].get<std::string>()) != document.contentType
            || !readHostAllowed(address, m_options.uploadHosts))
            throw LiveUnavailable(u"eduTasmee applyBegin: bad upload"_qs);
        // A copy is captured, so the callback keeps this document's starting point after "done"
        // moves on. With documents of 300 and 100 bytes, 50 bytes into the second reports (300 +
        // 50) / 400 = 0.875.
        const qint64 before = done;
        std::function<void(qint64)> sent = [progress, before, total](qint64 bytes) {
            if (progress && total > 0)
                progress(double(before + bytes) / double(total));
        };
        // An uploader from the options takes the place of put() and gets the same arguments, so
        // what put() checks for itself does not run on that path.
        if (m_options.upload) {
            QCoro::Task<> uploading =
                m_options.upload(address, document.path, document.contentType, *headers, std::move(sent));
            co_await std::move(uploading);
        } else {
            QCoro::Task<> uploading = put(address, document.path, document.contentType, *headers, std::move(sent));
            co_await std::move(uploading);
        }
        // Advances by the size found in the first pass, not by the bytes reported, so the next
        // document starts at the right share even if the uploader reported nothing.
        done += document.size;
    }
    Json fileArgs = Json::object();
    fileArgs["batch"] = toStd(batchId);
    fileArgs["name"] = toStd(name);
    fileArgs["gender"] = toStd(toName(gender));
    fileArgs["track"] = toStd(toName(track));
    // Sent after the last upload; the batch id ties the stored documents to this name, gender and
    // track.
    const Json filed = co_await op(u"applyFile"_qs, std::move(fileArgs));
    // Reports completion once the filing has been answered, even when no upload reported any
    // progress.
    if (progress)
        progress(1.0);
    co_return ReadApplication::read(read_rules::object(filed, "application"));
}

// Uploads one document and returns normally only for a 2xx status. An unsuitable file throws
// ReadRefused; a timeout or a missing response head throws LiveOffline; a wrong address, an
// unreadable file or another status throws LiveUnavailable. The parameters are values, since the
// coroutine suspends while they are in use.
QCoro::Task<> ReadTeacherService::put(QUrl address, QString path, QString contentType,
                                      QList<std::pair<QString, QString>> headers, std::function<void(qint64)> sent)
{
    // The host check in apply() does not look at the scheme, so it is settled here, before the
    // file is opened.
    if (address.scheme() != QLatin1String("https") || address.host().isEmpty())
        throw LiveUnavailable(u"upload address is not https"_qs);
    // Sent as it stands now, not as it was checked before the first document went
    // out: only a plain file within the limit, which may be reached through a link
    // of the person's. A pipe there would hold the upload, a device send without end.
    std::unique_ptr<QFile> file;
    try {
        file = openStoredFile(path, Links::Followed);
    } catch (const FileSystemError& error) {
        // These two codes are blamed on the chosen document, as a bad file. Other failures to open
        // count as a failed upload, with a text that leaves out the path.
        if (error.osError() == ENODEV || error.osError() == ELOOP)
            throw readBadFile(QFileInfo(path).fileName());
        throw LiveUnavailable(u"upload: the file cannot be read"_qs);
    }
    // Measured on the opened file, the one that will be sent; its size may have changed since
    // apply() looked at it.
    if (file->size() < 1 || file->size() > kMaxDocumentBytes)
        throw readBadFile(QFileInfo(path).fileName());

    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType.toUtf8());
    for (const auto& [name, value] : headers)
        request.setRawHeader(name.toUtf8(), value.toUtf8());
    request.setHeader(QNetworkRequest::ContentLengthHeader, file->size());
    // A redirect would carry the document to an address nobody checked.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    // Declared after the file and so destroyed before it. The reply reads its body from that file,
    // which has to outlive it on each way out, exceptions included.
    http::OwnedExchange exchange{m_options.uploadClients ? m_options.uploadClients()
                                                         : std::make_unique<QNetworkAccessManager>(),
                                 {}};
    // The body is read from the file as it goes out, never held whole.
    exchange.reply = exchange.client->put(request, file.get());
    QNetworkReply* reply = exchange.reply;
    // Connected once the first bytes went out; from then on only the overall limit counts.
    auto connected = std::make_shared<bool>(false);
    // The reply is also the context object, so the connection ends with it, and the shared flag is
    // held by the callback itself. A report of zero bytes neither counts as connected nor reaches
    // the caller. The bytes are those of this document alone; apply() adds the earlier ones.
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [sent, connected](qint64 bytes, qint64) {
        if (bytes <= 0)
            return;
        *connected = true;
        if (sent)
            sent(bytes);
    });
    http::ReplyWait wait(reply);
    // Both limits start now and run side by side. They cover the whole upload, so waking up in the
    // loop does not extend them.
    const QDeadlineTimer deadline(kUploadTimeout);
    const QDeadlineTimer connectDeadline(kUploadConnectTimeout);
    bool timedOut = false;
    while (!reply->isFinished()) {
        // Chosen anew on each turn: the short connect limit applies until the request or its first
        // bytes have gone out, the overall limit after that.
        const QDeadlineTimer& limit = *connected || wait.requestSent() ? deadline : connectDeadline;
        // With no time left the wait is skipped, "woke" stays false, and the upload is ended as
        // timed out.
        const auto left = std::chrono::milliseconds(std::max<qint64>(0, limit.remainingTime()));
        bool woke = false;
        if (left.count() > 0) {
            QCoro::Task<bool> waiting = wait.wait(left);
            woke = co_await std::move(waiting);
        }
        if (!woke) {
            timedOut = true;
            reply->abort();
            break;
        }
        // Discards whatever part of the response body has arrived, so it does not pile up while
        // the upload goes on.
        reply->readAll();
    }
    // Has to come before the check of the head: abort() leaves the reply in error, which would
    // otherwise be reported as a failed connection instead of a timeout.
    if (timedOut)
        throw LiveOffline(u"upload: timed out"_qs);
    // Without a response head there is no status to judge, so this counts as a network failure,
    // described by its kind.
    if (!http::hasHead(reply))
        throw LiveOffline(u"upload: "_qs + readUploadFailureText(http::failureOf(reply).kind));
    reply->readAll();
    const int status = http::statusOf(reply);
    // Redirects are not followed, so they end here as well: a 307 gives "upload: HTTP 307".
    if (status < 200 || status > 299)
        throw LiveUnavailable(u"upload: HTTP "_qs + QString::number(status));
}

} // namespace zorva
