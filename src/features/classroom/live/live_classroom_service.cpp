/*
 * Runs a live lesson on the local network: students' computers poll and post to HTTP routes, while
 * the service keeps the session's seats, presence, messages, hands and received files in memory. A
 * request passes the size and token checks in Routes::add, then a handler validates it and either
 * answers at once or starts a coroutine that replies when its work is done. start opens the server
 * under a new pairing code, join hands out the tokens that the closed routes ask for, and stop
 * clears the session. Coroutines that touch members after a wait hold a QPointer to the service
 * and test it first.
 */
#include "features/classroom/live/live_classroom_service.h"

#include "base/async.h"
#include "base/atomic_file.h"
#include "base/file_system_error.h"
#include "base/json_number.h"
#include "features/challenge/classroom/classroom_game.h"
#include "features/classroom/classroom_courier_service.h"
#include "features/classroom/courier_document.h"
#include "features/classroom/live/student_voice_service.h"
#include "features/lan/pairing_code.h"
#include "l10n/app_localizations.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_model.h"
#include "utils/clock.h"
#include "utils/crypto.h"

#include <QDir>
#include <QFileInfo>
#include <QHttpServerResponder>
#include <QNetworkInterface>
#include <QPointer>
#include <QPromise>
#include <QTcpSocket>
#include <QUrlQuery>

#include <algorithm>

namespace zorva {
namespace {

QStringList liveClassroomLocalAddresses()
{
    QStringList out;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& interface : interfaces) {
        const QList<QNetworkAddressEntry> entries = interface.addressEntries();
        for (const QNetworkAddressEntry& entry : entries) {
            const QHostAddress address = entry.ip();
            // The server listens on IPv4 only: an IPv6 address would be one no student can reach.
            if (address.isLoopback() || address.isLinkLocal() || address.protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            out << address.toString();
        }
    }
    return out;
}

// The input is the token's hex text, not the random bytes behind it: join stores the digest of
// that text and studentOfToken hashes what the header brings, so both sides must pass the same
// form.
QByteArray liveTokenDigest(const QByteArray& token) { return crypto::sha256(token); }

// A text field of a JSON body; nothing when the body has none.
QString liveBodyText(const Json& body, const char* key)
{
    // An explicit null counts as absent. Both give an empty text, which the handlers refuse for an
    // id and accept for a name.
    const auto at = body.find(key);
    return at == body.end() || at->is_null() ? QString() : jsonTextForm(*at);
}

namespace limits = classroom_limits;

// How much a route takes: its body, and whether it names a joined student.
struct LiveRouteRules {
    // The cap goes into the server's body rule as it stands. Zero is for the GET routes, and the
    // size test in add is skipped for it.
    qint64 bodyBytes = 0;
    // An open route runs without a token, so Held::joined is empty in its handler and must not be
    // relied on there.
    bool open = false;
    // A body this large comes only from a joined student: the token is checked on the head.
    bool large = false;
};

} // namespace

// The classroom's routes on the LAN server. Each runs after the server's
// pairing-code check; all but the join and the roster also need the token of a
// joined student and act only for that student. The roster is open to the code
// because a student whose profile no file has named yet must find their own
// name on it before they can join; the teacher's page shows who holds each
// name and can free one taken from the wrong computer.
class LiveClassroomService::Routes : public LanRouteSet {
public:
    explicit Routes(LiveClassroomService& service) : m_service(service) {}

    void mount(LanRouteTable& routes) override
    {
        using M = QHttpServerRequest::Method;
        // The values are bodyBytes, open and large in that order: {cap, false, true} is a route
        // for joined students with a large body. A new route that leaves open false gets the token
        // check in add with nothing more to write.
        const LiveRouteRules json{limits::kMaxJsonBody, false};
        const LiveRouteRules none{0, false};
        add(routes, M::Post, u"/classroom/join"_qs, &Routes::join, {limits::kMaxJsonBody, true});
        add(routes, M::Get, u"/classroom/roster"_qs, &Routes::roster, {0, true});
        add(routes, M::Get, u"/classroom/assignments"_qs, &Routes::assignments, none);
        add(routes, M::Post, u"/classroom/submit"_qs, &Routes::submit, {kMaxCourierFileBytes, false, true});
        add(routes, M::Post, u"/classroom/hello"_qs, &Routes::hello, json);
        add(routes, M::Post, u"/classroom/chat"_qs, &Routes::chat, json);
        add(routes, M::Get, u"/classroom/inbox"_qs, &Routes::inbox, none);
        // Past the file's limit the answer is "tooLarge", as the student's screen expects.
        add(routes, M::Post, u"/classroom/attach"_qs, &Routes::attach, {kRequestBytesLimit, false, true});
        add(routes, M::Post, u"/classroom/hand"_qs, &Routes::hand, json);
        add(routes, M::Get, u"/classroom/floor"_qs, &Routes::floor, none);
        add(routes, M::Get, u"/classroom/game"_qs, &Routes::gameView, none);
        add(routes, M::Post, u"/classroom/game/answer"_qs, &Routes::gameAnswer, json);
    }

private:
    // What a handler keeps of a request once it has to wait: the request itself
    // is gone when the handler returns.
    struct Held {
        QString peer;
        QString joined; // the token's student
        QUrlQuery query;
        QByteArray body;
    };
    using Handler = void (Routes::*)(Held, QHttpServerResponder&);

    // Turns a route's limits into what the server applies while a request is still arriving. The
    // rule is built once, when the route is added, but its lambdas look the token up in the seats
    // of the moment, so a freed seat stops being admitted at once.
    LanBodyRule bodyRule(const QString& path, LiveRouteRules rules) const
    {
        LanBodyRule body{.bytes = rules.bodyBytes, .admits = {}, .pastIt = {}, .vouches = {}, .holder = {}};
        // Status 200 with the cause in the body matches how attach answers a file that is over its
        // own limit, so the cause is read from the outcome in both cases.
        if (path == u"/classroom/attach")
            body.pastIt = {.status = 200,
                           .contentType = "application/json; charset=utf-8",
                           .body = jsonBytes(Json{{"outcome", "tooLarge"}}),
                           .retryAfterSeconds = 0};
        // The length is compared first, so a header of another size is turned down without hashing
        // it or going through the seats.
        const auto joinedStudent = [this](const LanRequestHead& head) {
            const QByteArray token = head.header(kTokenHeader);
            return token.size() == limits::kTokenLength && m_service.studentOfToken(token).has_value();
        };
        if (rules.large) {
            body.admits = joinedStudent;
            // One large body under way a student, however many connections they open.
            body.holder = [](const LanRequestHead& head) { return head.header(kTokenHeader); };
        }
        // A joined student's body past its cap is drained and answered; a stranger's large one is cut.
        if (!rules.open)
            body.vouches = joinedStudent;
        return body;
    }

    // Wraps a handler in the checks the routes share, in this order: query length (414), body size
    // (413), token (401). A handler therefore starts with sizes within the caps and, on a route
    // that is not open, with held.joined filled in.
    void add(LanRouteTable& routes, QHttpServerRequest::Method method, const QString& path, Handler handler,
             LiveRouteRules rules)
    {
        // The lambda keeps `this`, so Routes has to outlive the server's use of the table. The
        // service's destructor stops the server in its body, before any member is destroyed.
        routes.add(method, path, [this, handler, rules](const LanRequest& request, QHttpServerResponder& responder) {
            // Sizes first: nothing past a cap is parsed, kept or drawn.
            if (request.http.url().query(QUrl::FullyEncoded).size() > limits::kMaxQueryLength) {
                lan_reply::text(responder, 414, "query too long");
                return;
            }
            // A body of exactly the cap passes; one byte more is answered 413.
            if (request.http.body().size() > rules.bodyBytes && rules.bodyBytes > 0) {
                lan_reply::text(responder, 413, "request too large");
                return;
            }
            Held held{request.peer, {}, request.http.query(), request.http.body()};
            if (!rules.open) {
                const QByteArray token = request.http.value(kTokenHeader);
                const std::optional<QString> who = token.size() == limits::kTokenLength
                                                       ? m_service.studentOfToken(token)
                                                       : std::nullopt;
                // A missing header, a wrong length, a token of an ended session and one whose seat
                // was freed or joined anew all end here. The way on is the same for each: join
                // again.
                if (!who) {
                    lan_reply::text(responder, 401, "join the lesson first");
                    return;
                }
                held.joined = *who;
                // Any request with a valid token is a sign of life, so a student whose computer
                // only polls does not age out of the presence list.
                m_service.noteSeen(*who);
            }
            (this->*handler)(std::move(held), responder);
        }, bodyRule(path, rules));
    }

    // A text of the body within `cap` characters; past it the request is
    // answered 400 and nothing.
    static std::optional<QString> capped(const Json& body, const char* key, int cap, QHttpServerResponder& responder)
    {
        // The size counts UTF-16 units, so a character outside the basic plane takes two of the
        // cap. A missing field comes back as an empty text; nullopt means that the answer has been
        // sent and the handler must just return.
        QString text = liveBodyText(body, key);
        if (text.size() > cap) {
            lan_reply::badRequest(responder, QByteArray(key) + " too long");
            return std::nullopt;
        }
        return text;
    }

    // The id a request names must be the joined student's own.
    static bool ownId(const Held& held, const QString& id, QHttpServerResponder& responder)
    {
        // The id comes from the request and held.joined from the token, so a valid token cannot be
        // used to act under another student's id.
        if (id == held.joined)
            return true;
        lan_reply::text(responder, 403, "not this student's seat");
        return false;
    }

    // The query's "studentId", which must be there and be the joined student's.
    static std::optional<QString> ownQueryId(const Held& held, QHttpServerResponder& responder)
    {
        // Decoded fully, so that an id with percent escapes compares equal to the plain text kept
        // in the seat.
        const QString id = held.query.queryItemValue(u"studentId"_qs, QUrl::FullyDecoded);
        if (id.isEmpty() || id.size() > limits::kMaxIdLength) {
            lan_reply::badRequest(responder);
            return std::nullopt;
        }
        if (!ownId(held, id, responder))
            return std::nullopt;
        return id;
    }

    // An array or a bare number is valid JSON but gets 400 too, so the code after this can look
    // fields up by key.
    static std::optional<Json> objectBody(const Held& held, QHttpServerResponder& responder)
    {
        std::optional<Json> body = tryParseJson(held.body);
        if (!body || !body->is_object()) {
            lan_reply::badRequest(responder);
            return std::nullopt;
        }
        return body;
    }

    struct BodyAndId {
        Json body;
        QString id;
    };
    // A JSON object body with a non-empty "studentId"; otherwise answered 400.
    static std::optional<BodyAndId> bodyWithId(const Held& held, QHttpServerResponder& responder)
    {
        std::optional<Json> body = objectBody(held, responder);
        // objectBody has answered already; a second answer here would write to the same responder
        // twice.
        if (!body)
            return std::nullopt;
        const QString id = liveBodyText(*body, "studentId");
        if (id.isEmpty() || id.size() > limits::kMaxIdLength) {
            lan_reply::badRequest(responder);
            return std::nullopt;
        }
        return BodyAndId{std::move(*body), id};
    }

    using Reply = std::function<void(int, QByteArray)>;

    // The reply written when the work is done; a peer that left by then gets none.
    static Reply later(QHttpServerResponder& responder)
    {
        // The responder can be moved but not copied, while a std::function must be copyable: the
        // shared pointer bridges the two and keeps the responder alive until the last copy of the
        // reply is gone.
        auto owned = std::make_shared<QHttpServerResponder>(std::move(responder));
        // The socket is watched apart from the responder: the QPointer turns null when the socket
        // object is destroyed, which is how the reply finds out that the peer has left.
        QPointer<QTcpSocket> socket(owned->socket());
        return [owned, socket](int status, QByteArray body) {
            if (!socket)
                return;
            // Status 200 carries a JSON body; any other status carries its reason as plain text.
            if (status == 200)
                lan_reply::json(*owned, body);
            else
                lan_reply::text(*owned, status, body);
        };
    }

    // The waiting halves of the routes: everything they use is a parameter, so it
    // lives in the coroutine's own frame.
    static QCoro::Task<> joinLater(LiveClassroomService* service, QString id, QString peer, QString machine,
                                   Reply reply)
    {
        // Maps the service's answer to a status: 409 when another address holds the seat, 404 for
        // the other refusal. That 404 also covers a lesson that was closed while the roster was
        // being read.
        QCoro::Task<std::variant<QString, ClassroomJoinRefusal>> joining = service->join(id, peer, machine);
        const std::variant<QString, ClassroomJoinRefusal> joined = co_await std::move(joining);
        if (const auto* token = std::get_if<QString>(&joined))
            reply(200, jsonBytes(Json{{"token", *token}}));
        else if (std::get<ClassroomJoinRefusal>(joined) == ClassroomJoinRefusal::seatTaken)
            reply(409, "seat taken");
        else
            reply(404, "unknown student");
    }

    static QCoro::Task<> rosterLater(LiveClassroomService* service, Reply reply)
    {
        QCoro::Task<std::vector<ClassroomRosterEntry>> reading = service->rosterEntries();
        const std::vector<ClassroomRosterEntry> entries = co_await std::move(reading);
        // Made an array from the start, so that a roster without students is sent as [] and not as
        // null.
        Json list = Json::array();
        for (const ClassroomRosterEntry& entry : entries)
            list.push_back(Json{{"id", entry.id}, {"name", entry.name}});
        reply(200, jsonBytes(list));
    }

    static QCoro::Task<> assignmentsLater(LiveClassroomService* service, QString id, Reply reply)
    {
        QCoro::Task<std::optional<QString>> building = service->assignmentDocumentFor(id);
        const std::optional<QString> document = co_await std::move(building);
        // The document is sent as the courier built it, without an answer object around it. No
        // document means that the student is not on the roster.
        if (document)
            reply(200, document->toUtf8());
        else
            reply(404, "unknown student");
    }

    static QCoro::Task<> submitLater(LiveClassroomService* service, QString text, QString joined, QString peer,
                                     Reply reply)
    {
        QCoro::Task<ClassroomSubmitOutcome> accepting = service->acceptSubmission(text, joined, peer);
        const ClassroomSubmitOutcome outcome = co_await std::move(accepting);
        // A refused submission is a 200 as well: the outcome's name tells the student's side what
        // became of the work, and error statuses are left to the checks that run before this.
        reply(200, jsonBytes(Json{{"outcome", toName(outcome)}}));
    }

    static QCoro::Task<> attachLater(LiveClassroomService* service, QByteArray bytes, QString name, QString id,
                                     Reply reply)
    {
        QCoro::Task<AttachmentAnswer> accepting = service->acceptAttachment(bytes, name, id);
        const AttachmentAnswer answer = co_await std::move(accepting);
        reply(200, jsonBytes(attachmentAnswerJson(answer)));
    }

    static QCoro::Task<> gameViewLater(LiveClassroomService* service, QString id, QString name, Reply reply)
    {
        QCoro::Task<QByteArray> reading = service->gameAnswerFor(id, name);
        reply(200, co_await std::move(reading));
    }

    void join(Held held, QHttpServerResponder& responder)
    {
        // No ownId here, unlike the other routes that name a student in the body: the join is what
        // creates the token, so held.joined is still empty.
        const std::optional<BodyAndId> asked = bodyWithId(held, responder);
        if (!asked)
            return;
        // The name is checked though the roster's is shown: past its cap the join is refused.
        const std::optional<QString> name = capped(asked->body, "studentName", limits::kMaxNameLength, responder);
        if (!name)
            return;
        const std::optional<QString> machine = capped(asked->body, "machineName", limits::kMaxMachineName, responder);
        if (!machine)
            return;
        // later takes the responder over, so each refusal that is answered directly has to come
        // before this line. The same holds for the other handlers that wait.
        QCoro::Task<> task = joinLater(&m_service, asked->id, held.peer, *machine, later(responder));
        fireAndForget(std::move(task), u"live classroom: join"_qs);
    }

    void roster(Held, QHttpServerResponder& responder)
    {
        QCoro::Task<> task = rosterLater(&m_service, later(responder));
        fireAndForget(std::move(task), u"live classroom: roster"_qs);
    }

    void assignments(Held held, QHttpServerResponder& responder)
    {
        const std::optional<QString> id = ownQueryId(held, responder);
        if (!id)
            return;
        QCoro::Task<> task = assignmentsLater(&m_service, *id, later(responder));
        fireAndForget(std::move(task), u"live classroom: assignments"_qs);
    }

    void submit(Held held, QHttpServerResponder& responder)
    {
        // The body is not looked into here. acceptSubmission parses it and compares the student it
        // names with held.joined, which takes the place of ownId.
        QCoro::Task<> task =
            submitLater(&m_service, QString::fromUtf8(held.body), held.joined, held.peer, later(responder));
        fireAndForget(std::move(task), u"live classroom: submit"_qs);
    }

    void hello(Held held, QHttpServerResponder& responder)
    {
        const std::optional<Json> body = objectBody(held, responder);
        if (!body)
            return;
        const QString id = liveBodyText(*body, "studentId");
        // An id left out of the body is empty and gets 403 here, because the join route gives no
        // seat to an empty id.
        if (!ownId(held, id, responder))
            return;
        const std::optional<QString> name = capped(*body, "studentName", limits::kMaxNameLength, responder);
        if (!name)
            return;
        const std::optional<QString> machine = capped(*body, "machineName", limits::kMaxMachineName, responder);
        if (!machine)
            return;
        // add has called noteSeen by now, so the student's entry exists. This call renews its time
        // and tells the page; the name and machine sent along do not replace those in the entry.
        m_service.notePresence(*machine, id, *name);
        lan_reply::text(responder, 200, QByteArray());
    }

    void chat(Held held, QHttpServerResponder& responder)
    {
        const std::optional<Json> body = objectBody(held, responder);
        if (!body)
            return;
        const QString id = liveBodyText(*body, "studentId");
        // A long text is cut, not refused as a long name is. Trimming comes first, so blanks at
        // the start do not use up the cap, and a text of blanks alone ends as an empty one and
        // gets 400.
        const QString text = liveBodyText(*body, "text").trimmed().left(limits::kMaxStudentText);
        if (id.isEmpty() || text.isEmpty()) {
            lan_reply::badRequest(responder);
            return;
        }
        if (!ownId(held, id, responder))
            return;
        const std::optional<QString> sender = capped(*body, "senderName", limits::kMaxNameLength, responder);
        if (!sender)
            return;
        // The answer is the message as stored, with the id and time given to it here, so the
        // sender need not wait for a poll to learn them.
        const ChatMessage message = m_service.postStudentMessage(*sender, id, text);
        lan_reply::json(responder, jsonBytes(message.toJson()));
    }

    void inbox(Held held, QHttpServerResponder& responder)
    {
        const std::optional<QString> id = ownQueryId(held, responder);
        if (!id)
            return;
        // A missing or malformed number counts as 0, so "abc" asks for the same messages as
        // leaving the parameter out, and a bad value costs no error.
        const auto since = [&](const QString& key) {
            bool ok = false;
            const qint64 value = held.query.queryItemValue(key, QUrl::FullyDecoded).toLongLong(&ok);
            return ok ? value : 0;
        };
        const ClassroomInbox inbox = m_service.inboxFor(*id, since(u"sinceMessage"_qs), since(u"sinceNotice"_qs));
        lan_reply::json(responder, jsonBytes(inbox.toJson()));
    }

    void attach(Held held, QHttpServerResponder& responder)
    {
        // The body is the file itself, byte for byte, so the id and the file name have to travel
        // in the query.
        const QString id = held.query.queryItemValue(u"studentId"_qs, QUrl::FullyDecoded);
        const QString name = held.query.queryItemValue(u"name"_qs, QUrl::FullyDecoded);
        if (id.isEmpty() || name.isEmpty()) {
            lan_reply::badRequest(responder);
            return;
        }
        if (!ownId(held, id, responder))
            return;
        // The cause in the answer: a name the file system would refuse is not "too large".
        if (name.size() > classroom_attachments::kMaxNameLength) {
            lan_reply::json(responder, jsonBytes(Json{{"outcome", toName(AttachmentOutcome::nameTooLong)}}));
            return;
        }
        // The route's own cap is not the file's limit: a body that came in under the first can
        // still be over the second, and the answer then says that the file's limit was the cause.
        if (held.body.size() > classroom_attachments::kMaxFileBytes) {
            lan_reply::json(responder,
                            jsonBytes(attachmentAnswerJson({AttachmentOutcome::tooLarge, AttachmentLimit::file})));
            return;
        }
        QCoro::Task<> task = attachLater(&m_service, std::move(held.body), name, id, later(responder));
        fireAndForget(std::move(task), u"live classroom: attach"_qs);
    }

    void hand(Held held, QHttpServerResponder& responder)
    {
        const std::optional<BodyAndId> asked = bodyWithId(held, responder);
        // Whichever helper fails has sent its answer, and the order keeps ownId from reading an id
        // that is not there.
        if (!asked || !ownId(held, asked->id, responder))
            return;
        const std::optional<QString> name = capped(asked->body, "studentName", limits::kMaxNameLength, responder);
        if (!name)
            return;
        // The key is looked for before it is read. A body without it lowers the hand, as "raised":
        // false does.
        const bool raised = asked->body.contains("raised") && asked->body["raised"] == true;
        m_service.setHandRaised(held.peer, raised, asked->id, *name);
        // The status is read after the change, so the student sees the effect of raising or
        // lowering without another poll.
        lan_reply::json(responder, jsonBytes(m_service.floorStatusFor(asked->id).toJson()));
    }

    void floor(Held held, QHttpServerResponder& responder)
    {
        const std::optional<QString> id = ownQueryId(held, responder);
        if (!id)
            return;
        lan_reply::json(responder, jsonBytes(m_service.floorStatusFor(*id).toJson()));
    }

    void gameView(Held held, QHttpServerResponder& responder)
    {
        const std::optional<QString> id = ownQueryId(held, responder);
        if (!id)
            return;
        // Cut to the cap where other routes answer 400. An empty name is fine: gameNameFor then
        // takes the roster's.
        const QString name = held.query.queryItemValue(u"studentName"_qs, QUrl::FullyDecoded).left(kMaxGameName);
        QCoro::Task<> task = gameViewLater(&m_service, *id, name, later(responder));
        fireAndForget(std::move(task), u"live classroom: game"_qs);
    }

    void gameAnswer(Held held, QHttpServerResponder& responder)
    {
        const std::optional<BodyAndId> asked = bodyWithId(held, responder);
        if (!asked)
            return;
        // A value that is left out, or that jsonIntegral gives no int for, becomes nothing and
        // then 400. It must not turn into 0, which would be counted as an answer nobody gave.
        const auto integer = [&](const char* key) -> std::optional<int> {
            const auto at = asked->body.find(key);
            return at == asked->body.end() ? std::nullopt : jsonIntegral<int>(*at);
        };
        const std::optional<int> round = integer("round");
        const std::optional<int> choice = integer("choice");
        if (!round || !choice) {
            lan_reply::badRequest(responder);
            return;
        }
        if (!ownId(held, asked->id, responder))
            return;
        // An answer the game does not count is still a 200; the student's side learns it from
        // "counted".
        const bool counted = m_service.answerGame(asked->id, *round, *choice);
        lan_reply::json(responder, jsonBytes(Json{{"counted", counted}}));
    }

    LiveClassroomService& m_service;
};

// Routes is given *this while the service is still being built. That works because its constructor
// keeps the reference and calls nothing on it.
LiveClassroomService::LiveClassroomService(ProfileManager& profiles, Clock& clock, LanServerOptions options,
                                           IdentitySource identity, QObject* parent)
    : Observable(parent), m_profiles(profiles), m_clock(clock), m_server(clock, options),
      m_identity(std::move(identity)), m_routes(std::make_unique<Routes>(*this)),
      m_game(std::make_unique<ClassroomGameController>(clock))
{
    // Fires once, at the end of the session. The age-out timer keeps QTimer's repeating default.
    m_stopTimer.setSingleShot(true);
    connect(&m_stopTimer, &QTimer::timeout, this, &LiveClassroomService::stop);
    connect(&m_ageOutTimer, &QTimer::timeout, this, &LiveClassroomService::ageOutPresence);
    connect(&m_server, &LanPublishServer::pairingSlowed, this, [this] {
        // Stays set for the rest of the session; stop puts it back.
        m_guessed = true;
        notifyChanged();
    });
    // The roster is kept for the lesson: a write to the class's own section, a switch of
    // the active profile, synced data or a loss may change it; writes to other sections do not.
    connect(&m_profiles, &ProfileManager::sectionWrites, this, [this](const SectionWriteEvent& event) {
        if (event.section == ClassroomStore::kSection)
            forgetRoster();
    });
    connect(&m_profiles, &ProfileManager::dataLost, this, &LiveClassroomService::forgetRoster);
    connect(&m_profiles, &Observable::changed, this, &LiveClassroomService::forgetRoster);
}

// Halts what could still call into the service: the timers, then the server with its routes, then
// the game. Unlike stop, it tells no observer and starts no coroutine, since neither may reach an
// object that is being destroyed.
LiveClassroomService::~LiveClassroomService()
{
    m_stopTimer.stop();
    m_ageOutTimer.stop();
    m_server.stopNow();
    m_game->dispose();
}

QCoro::Task<DeviceIdentity> LiveClassroomService::identity()
{
    // A source passed to the constructor takes the place of DeviceIdentity::open. Nothing is kept
    // between calls: each one opens the identity again.
    if (m_identity) {
        QCoro::Task<DeviceIdentity> opening = m_identity();
        DeviceIdentity opened = co_await std::move(opening);
        co_return opened;
    }
    QCoro::Task<DeviceIdentity> opening = DeviceIdentity::open();
    DeviceIdentity opened = co_await std::move(opening);
    co_return opened;
}

QCoro::Task<> LiveClassroomService::start()
{
    // A second call during a lesson changes nothing, so the pairing code already given to the
    // class stays valid.
    if (m_server.isListening())
        co_return;
    QPointer<LiveClassroomService> self(this);
    QCoro::Task<DeviceIdentity> opening = identity();
    // The identity itself is not used here. Opening it first means that a failure is thrown before
    // the server listens, not at the first assignment or submission.
    co_await std::move(opening);
    // Tested again because another start may have got the server listening during the wait; going
    // on would draw a second code.
    if (!self || m_server.isListening())
        co_return;
    m_addresses = liveClassroomLocalAddresses();
    const QString code = PairingCode::generate();
    QCoro::Task<> listening = m_server.start({}, code, m_routes.get());
    co_await std::move(listening);
    if (!self)
        co_return;
    // Set after the server's start has come back, so a start that throws leaves no code on show
    // for a lesson that is not running.
    m_code = code;
    // One length in two forms: m_stopsAt is the moment by m_clock, for showing, and the timer
    // below counts the same seconds in milliseconds.
    m_stopsAt = m_clock.now().addSecs(kSessionSeconds);
    m_stopTimer.start(kSessionSeconds * 1000);
    m_ageOutTimer.start(kAgeOutPeriodMs);
    notifyChanged();
}

void LiveClassroomService::stop()
{
    // Makes a repeated stop harmless, for instance when the timer fires after the teacher has
    // ended the lesson.
    if (!m_server.isListening())
        return;
    m_stopTimer.stop();
    m_ageOutTimer.stop();
    m_stopsAt.reset();
    m_code.reset();
    m_presence.clear();
    m_received = 0;
    m_guessed = false;
    // The lists are emptied but m_nextMessageId and m_nextNoticeId go on counting. A student who
    // last saw id 40 still gets the next session's first message, since its id is above 40;
    // counting from the start again would hide it.
    m_messages.clear();
    m_notices.clear();
    m_game->close();
    // The list and the byte count are the session's, so a new one begins with the full allowance.
    // The files already written stay on disk.
    m_attachments.clear();
    m_attachmentBytes = 0;
    // Their work stays in the class records, for the submissions page.
    m_newDevices.clear();
    m_queue.clear();
    m_voiceError.reset();
    // stop cannot wait, so the closing runs on by itself. A QCoro task runs at once up to its
    // first wait, so m_voiceLink is already empty when this line is done.
    fireAndForget(endCall(), u"live classroom: closing the voice"_qs);
    // A new session hands out new tokens: last session's stop working.
    m_seats.clear();
    m_server.stopNow();
    notifyChanged();
}

// Called after each message or notice is added. Drops from the front, where the oldest are: three
// entries over the cap means that the first three go. The size test comes first so that end()
// minus the cap stays inside the list.
void LiveClassroomService::keepRecentMessages()
{
    // Ids keep rising, so a student polling from an older id just gets what is left.
    if (m_messages.size() > size_t(limits::kMaxMessages))
        m_messages.erase(m_messages.begin(), m_messages.end() - limits::kMaxMessages);
    if (m_notices.size() > size_t(limits::kMaxNotices))
        m_notices.erase(m_notices.begin(), m_notices.end() - limits::kMaxNotices);
}

// Sorts a copy, last seen first. m_presence itself keeps the order in which students came, and the
// stable sort keeps that order for equal times.
std::vector<ClassroomPresence> LiveClassroomService::presence() const
{
    std::vector<ClassroomPresence> out = m_presence;
    std::stable_sort(out.begin(), out.end(),
                     [](const ClassroomPresence& a, const ClassroomPresence& b) { return a.seenAt > b.seenAt; });
    return out;
}

std::vector<ReceivedAttachment> LiveClassroomService::attachments() const
{
    std::vector<ReceivedAttachment> out = m_attachments;
    std::stable_sort(out.begin(), out.end(), [](const ReceivedAttachment& a, const ReceivedAttachment& b) {
        return a.receivedAt > b.receivedAt;
    });
    return out;
}

void LiveClassroomService::say(const QString& text, const QString& recipientId)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    const std::optional<ProfileModel> active = m_profiles.activeProfile();
    // Without an active profile the message still goes out, with an empty sender.
    const QString sender = active ? ProfileDisplayName::displayName(*active, AppLocalizations::of()) : QString();
    // An empty recipient makes the message one for everyone; otherwise it is direct and carries
    // the recipient's id, which is what inboxFor filters on.
    m_messages.push_back(ChatMessage{m_nextMessageId++, true, sender, recipientId,
                                     recipientId.isEmpty() ? ChatScope::everyone : ChatScope::direct, trimmed,
                                     m_clock.nowMs()});
    keepRecentMessages();
    notifyChanged();
}

// Drops the kept roster and cuts loose a read under way, so the next request starts a new one. The
// higher generation tells the old read that its result is out of date: begun at 4 and ending at 5,
// it answers those who wait on it but is not kept.
void LiveClassroomService::forgetRoster()
{
    ++m_rosterGeneration;
    m_roster.reset();
    m_rosterReading.reset();
}

// Answers from the kept roster, else joins the read under way, else reads the store itself and
// shares the result through a promise. The result is a shared pointer to const data, so callers
// hold one list without copying it.
QCoro::Task<std::shared_ptr<const std::vector<RosterStudent>>> LiveClassroomService::roster()
{
    using Roster = std::shared_ptr<const std::vector<RosterStudent>>;
    if (m_roster) {
        // A copy: a member named in co_return is moved into the task's result, which
        // would leave the kept roster empty after its first use.
        Roster kept = m_roster;
        co_return kept;
    }
    if (m_rosterReading) {
        // The read under way answers every request that comes meanwhile: a class's
        // polls arriving together would each read the whole profile again.
        const QFuture<Roster> reading = *m_rosterReading;
        // The future was copied out of the member first, because forgetRoster or the end of the
        // read may reset m_rosterReading during this wait.
        co_return co_await reading;
    }
    QPointer<LiveClassroomService> self(this);
    const quint64 generation = m_rosterGeneration;
    QPromise<Roster> promise;
    promise.start();
    // Set before the first wait: a request that comes while the store is reading has to find it
    // here, or it would start a read of its own.
    m_rosterReading = promise.future();
    // A store of this frame's own: the service may be gone when the read ends.
    const ClassroomStore store(m_profiles);
    Roster read;
    try {
        QCoro::Task<std::vector<RosterStudent>> reading = store.roster();
        read = std::make_shared<const std::vector<RosterStudent>>(co_await std::move(reading));
    } catch (...) {
        // Those waiting on this read fail as it did; the next request reads again.
        promise.setException(std::current_exception());
        promise.finish();
        // After a forgetRoster the member may hold a newer read, which this one must not clear.
        if (self && generation == self->m_rosterGeneration)
            self->m_rosterReading.reset();
        throw;
    }
    // The members are settled before the promise finishes, so a waiter that resumes and asks again
    // finds the kept roster and not a read that is over.
    if (self && generation == self->m_rosterGeneration) {
        self->m_roster = read;
        self->m_rosterReading.reset();
    }
    promise.addResult(read);
    promise.finish();
    co_return read;
}

QCoro::Task<std::optional<RosterStudent>> LiveClassroomService::rosterStudent(QString studentId)
{
    QCoro::Task<std::shared_ptr<const std::vector<RosterStudent>>> reading = roster();
    // The shared pointer keeps the list alive for the loop and the copy, even if forgetRoster has
    // dropped the member by then.
    const std::shared_ptr<const std::vector<RosterStudent>> roster = co_await std::move(reading);
    for (const RosterStudent& student : *roster)
        if (student.id == studentId) {
            std::optional<RosterStudent> found = student;
            co_return found;
        }
    co_return std::nullopt;
}

QCoro::Task<std::variant<QString, ClassroomJoinRefusal>> LiveClassroomService::join(QString studentId, QString peer,
                                                                                      QString machineName)
{
    QPointer<LiveClassroomService> self(this);
    QCoro::Task<std::optional<RosterStudent>> finding = rosterStudent(studentId);
    const std::optional<RosterStudent> student = co_await std::move(finding);
    // The lesson may have ended while the roster was read. Without the isListening test a token
    // would be put into the seats that stop has just cleared, and would be valid in the next
    // session.
    if (!self || !student || !m_server.isListening())
        co_return ClassroomJoinRefusal::unknownStudent;
    // Looked up after the wait, and nothing waits between here and the insert, so two computers
    // asking for one name at the same moment cannot both find it free.
    const auto held = m_seats.constFind(studentId);
    // The same address may join again, as after a restart of the student's program. It gets a new
    // token, and the old one stops working because the insert below replaces its digest.
    if (held != m_seats.constEnd() && held->peer != peer)
        co_return ClassroomJoinRefusal::seatTaken;
    // Each random byte gives two hex digits, so a length of 32 would take 16 bytes. kTokenLength
    // must be even: for 33, the halving gives 16 bytes and 32 digits, which the length checks in
    // Routes would turn down.
    const QString token = QString::fromLatin1(crypto::randomBytes(limits::kTokenLength / 2).toHex());
    // Only the digest is kept, so the token cannot be read back from the service after this
    // answer. The seat must be in place before notePresence, which takes the name from it.
    m_seats.insert(studentId, Seat{studentId, student->name, peer, machineName, liveTokenDigest(token.toLatin1())});
    // Joined is connected: the page counts the student from now on.
    notePresence(machineName, studentId, student->name);
    co_return token;
}

std::vector<LiveClassroomSeat> LiveClassroomService::seats() const
{
    std::vector<LiveClassroomSeat> out;
    for (const Seat& seat : m_seats)
        out.push_back(LiveClassroomSeat{seat.studentId, seat.studentName, seat.peer});
    // Sorted by name in the user's locale, and by id between students of the same name, so that
    // namesakes do not swap places from one call to the next.
    std::sort(out.begin(), out.end(), [](const LiveClassroomSeat& a, const LiveClassroomSeat& b) {
        return a.studentName.localeAwareCompare(b.studentName) < 0 ||
               (a.studentName == b.studentName && a.studentId < b.studentId);
    });
    return out;
}

// Removing the seat also ends its token, since studentOfToken searches the seats: the next request
// from that computer gets 401. An id without a seat changes nothing and tells no one.
void LiveClassroomService::freeSeat(const QString& studentId)
{
    if (!m_seats.remove(studentId))
        return;
    // Whoever held the name loses what it gave them: the list of connected
    // students, a raised hand, the floor.
    std::erase_if(m_presence, [&](const ClassroomPresence& entry) { return entry.studentId == studentId; });
    // Read before the hand is lowered, because afterwards the queue could no longer tell that this
    // student was speaking. Ending the turn goes through releaseFloor, which closes the voice link
    // too; lower knows nothing of it.
    const std::optional<QueuedStudent> speaking = onAir();
    if (speaking && speaking->studentId == studentId)
        fireAndForget(releaseFloor(), u"live classroom: ending a freed seat's turn"_qs);
    m_queue.lower(studentId);
    notifyChanged();
}

void LiveClassroomService::noteSeen(const QString& studentId)
{
    const auto at = std::find_if(m_presence.begin(), m_presence.end(),
                                 [&](const ClassroomPresence& entry) { return entry.studentId == studentId; });
    if (at != m_presence.end()) {
        // Only the time moves: nothing the page shows changes, so it is not told.
        at->seenAt = m_clock.now();
        return;
    }
    // The student's entry had aged out but the seat is still held, so they come back under the
    // seat's name and machine without joining again.
    const auto seat = m_seats.constFind(studentId);
    if (seat == m_seats.constEnd())
        return;
    m_presence.push_back(ClassroomPresence{studentId, seat->studentName, seat->machineName, m_clock.now(), 0});
    notifyChanged();
}

// The roster's name, kept in the seat since the join, goes before the one a computer sends. The
// sent name is used when there is no seat or its name is empty.
QString LiveClassroomService::seatName(const QString& studentId, const QString& sent) const
{
    const auto seat = m_seats.constFind(studentId);
    return seat == m_seats.constEnd() || seat->studentName.isEmpty() ? sent : seat->studentName;
}

std::optional<QString> LiveClassroomService::studentOfToken(const QByteArray& token) const
{
    if (token.isEmpty())
        return std::nullopt;
    // Compared as digests: what leaks through timing is about the digest, not the token.
    const QByteArray digest = liveTokenDigest(token);
    for (const Seat& seat : m_seats)
        if (crypto::constantTimeEqual(seat.tokenDigest, digest))
            return seat.studentId;
    return std::nullopt;
}

// Copies just the id and the name out of each roster entry, because this list also goes to
// computers that have not joined yet.
QCoro::Task<std::vector<ClassroomRosterEntry>> LiveClassroomService::rosterEntries()
{
    QCoro::Task<std::shared_ptr<const std::vector<RosterStudent>>> reading = roster();
    const std::shared_ptr<const std::vector<RosterStudent>> roster = co_await std::move(reading);
    std::vector<ClassroomRosterEntry> out;
    for (const RosterStudent& student : *roster)
        out.push_back(ClassroomRosterEntry{student.id, student.name});
    co_return out;
}

QCoro::Task<std::optional<QString>> LiveClassroomService::assignmentDocumentFor(QString studentId)
{
    QPointer<LiveClassroomService> self(this);
    QCoro::Task<std::optional<RosterStudent>> finding = rosterStudent(studentId);
    const std::optional<RosterStudent> student = co_await std::move(finding);
    if (!self || !student)
        co_return std::nullopt;
    QCoro::Task<DeviceIdentity> opening = identity();
    const DeviceIdentity key = co_await std::move(opening);
    if (!self)
        co_return std::nullopt;
    // The courier and the key are both locals of this coroutine, so they last as long as the
    // building does.
    const ClassroomCourierService courier(key, m_profiles, m_clock);
    QCoro::Task<QString> building = courier.buildAssignmentFile(*student);
    std::optional<QString> text = co_await std::move(building);
    co_return text;
}

QCoro::Task<ClassroomSubmitOutcome> LiveClassroomService::acceptSubmission(QString documentText, QString asStudent,
                                                                           QString peer)
{
    // Work for another student is not this computer's to hand in.
    const CourierParseResult parsed = CourierDocument::parse(documentText, CourierKind::submission);
    const auto* accepted = std::get_if<CourierAccepted>(&parsed);
    if (!accepted)
        co_return ClassroomSubmitOutcome::refused;
    // A payload without a studentId gives an empty text, which differs from the joined student's
    // id and is refused.
    if (jsonString(accepted->document.payload, "studentId").value_or(QString()) != asStudent)
        co_return ClassroomSubmitOutcome::refused;
    const QString key = accepted->document.issuerPublicKey;
    QPointer<LiveClassroomService> self(this);
    QCoro::Task<DeviceIdentity> opening = identity();
    const DeviceIdentity ours = co_await std::move(opening);
    if (!self)
        co_return ClassroomSubmitOutcome::refused;
    const ClassroomCourierService courier(ours, m_profiles, m_clock);
    QCoro::Task<SubmissionFileOutcome> importing = courier.importSubmissionFile(documentText);
    const SubmissionFileOutcome outcome = co_await std::move(importing);
    if (!self)
        co_return ClassroomSubmitOutcome::refused;
    const auto* result = std::get_if<SubmissionFileResult>(&outcome);
    // An import that failed or brought no results is refused before front() is read, which would
    // be undefined on an empty list.
    if (!result || result->results.empty())
        co_return ClassroomSubmitOutcome::refused;
    switch (result->results.front().outcome) {
    case SubmissionImportOutcome::accepted:
        ++m_received;
        markSubmitted(asStudent, result->issuerName, result->results.front().studentName);
        notifyChanged();
        co_return ClassroomSubmitOutcome::accepted;
    case SubmissionImportOutcome::awaitingConfirmation: {
        // One row a student and key: a computer that sends again is not asked about twice.
        const LiveClassroomNewDevice device{asStudent, result->results.front().studentName, key,
                                            result->issuerName, peer};
        // The old row goes and the new one is added at the end, so a repeated submission also
        // moves its computer to the newest place, which the count below depends on.
        dropNewDevice(asStudent, key);
        m_newDevices.push_back(device);
        // As many computers a student as the class records keep work for: a
        // computer that signs with a new key each time asks no more of the page.
        int kept = 0;
        // Counts from the newest row back. With a cap of 3 and five rows for this student, the
        // newest three stay and the two oldest get an empty id, which marks them for the erase
        // below. Erasing inside the loop would invalidate the iterators; rows of other students
        // are not counted.
        for (auto it = m_newDevices.rbegin(); it != m_newDevices.rend(); ++it)
            if (it->studentId == asStudent && ++kept > ClassroomStore::kMaxPendingPerStudent)
                it->studentId.clear();
        std::erase_if(m_newDevices, [](const LiveClassroomNewDevice& d) { return d.studentId.isEmpty(); });
        notifyChanged();
        co_return ClassroomSubmitOutcome::awaitingTeacher;
    }
    case SubmissionImportOutcome::duplicate: co_return ClassroomSubmitOutcome::duplicate;
    case SubmissionImportOutcome::unknownStudent: co_return ClassroomSubmitOutcome::unknownStudent;
    // Leaves the switch for the refusal at the end.
    case SubmissionImportOutcome::identityMismatch: break;
    }
    co_return ClassroomSubmitOutcome::refused;
}

// Both the student and the key must match: the same computer may also be waiting under another
// student's name, and that row has to stay.
void LiveClassroomService::dropNewDevice(const QString& studentId, const QString& publicKeyHex)
{
    std::erase_if(m_newDevices, [&](const LiveClassroomNewDevice& d) {
        return d.studentId == studentId && d.publicKeyHex == publicKeyHex;
    });
}

QCoro::Task<> LiveClassroomService::trustDevice(QString studentId, QString publicKeyHex)
{
    QPointer<LiveClassroomService> self(this);
    // Looked up before the wait, since the rows may be gone afterwards: a stop during the write
    // clears them.
    QString signer;
    for (const LiveClassroomNewDevice& device : m_newDevices)
        if (device.studentId == studentId && device.publicKeyHex == publicKeyHex)
            signer = device.signer;
    // A store of this frame's own: the service may be gone when the write ends.
    const ClassroomStore store(m_profiles);
    QCoro::Task<int> trusting = store.trustDevice(studentId, publicKeyHex);
    const int filed = co_await std::move(trusting);
    if (!self)
        co_return;
    // Trusted, the other computers that sent work for this student are out of the question.
    std::erase_if(m_newDevices, [&](const LiveClassroomNewDevice& d) { return d.studentId == studentId; });
    // The work held back for this student now counts as received, one for each piece filed. With
    // nothing filed, the question to the teacher is closed all the same.
    if (filed > 0) {
        m_received += filed;
        markSubmitted(studentId, signer, seatName(studentId, QString()));
    }
    notifyChanged();
}

QCoro::Task<> LiveClassroomService::refuseDevice(QString studentId, QString publicKeyHex)
{
    QPointer<LiveClassroomService> self(this);
    const ClassroomStore store(m_profiles);
    QCoro::Task<> refusing = store.refuseDevice(studentId, publicKeyHex);
    co_await std::move(refusing);
    if (!self)
        co_return;
    // Just this computer's row goes. Others that sent work for the same student remain to be
    // decided, whereas trustDevice closes them all.
    dropNewDevice(studentId, publicKeyHex);
    notifyChanged();
}

void LiveClassroomService::markSubmitted(const QString& studentId, const QString& issuerName,
                                         const QString& rosterName)
{
    // Marks the first entry that fits by id or by either name, then stops. The test for an empty
    // name matters because trustDevice may pass an empty rosterName: without it, an entry with no
    // name would match and be shown as handed in.
    for (ClassroomPresence& entry : m_presence)
        if (entry.studentId == studentId || (!entry.studentName.isEmpty() && (entry.studentName == rosterName ||
                                                                               entry.studentName == issuerName))) {
            entry.submittedAtMillis = m_clock.nowMs();
            return;
        }
}

void LiveClassroomService::notePresence(const QString& machineName, const QString& studentId,
                                        const QString& studentName)
{
    if (studentId.isEmpty())
        return;
    // A new entry takes the seat's name; a known one just has its time renewed. Unlike noteSeen,
    // this tells the page in both cases.
    const auto at = std::find_if(m_presence.begin(), m_presence.end(),
                                 [&](const ClassroomPresence& entry) { return entry.studentId == studentId; });
    if (at == m_presence.end())
        m_presence.push_back(
            ClassroomPresence{studentId, seatName(studentId, studentName), machineName, m_clock.now(), 0});
    else
        at->seenAt = m_clock.now();
    notifyChanged();
}

ChatMessage LiveClassroomService::postStudentMessage(const QString& senderName, const QString& studentId,
                                                     const QString& text)
{
    // The teacher reads the roster's name, not what the student's computer calls itself.
    m_messages.push_back(ChatMessage{m_nextMessageId++, false, seatName(studentId, senderName), studentId,
                                     ChatScope::direct, text, m_clock.nowMs()});
    // Copied before the trimming, which shifts the list's elements and would leave a reference
    // pointing at another message or at none.
    const ChatMessage stored = m_messages.back();
    keepRecentMessages();
    notifyChanged();
    return stored;
}

ClassroomInbox LiveClassroomService::inboxFor(const QString& studentId, qint64 sinceMessage, qint64 sinceNotice) const
{
    ClassroomInbox inbox;
    // A direct message holds the student's id whether the student wrote it or the teacher sent it,
    // so this one test returns both sides of their talk and nothing of anyone else's.
    for (const ChatMessage& message : m_messages)
        if (message.id > sinceMessage && (message.scope == ChatScope::everyone || message.studentId == studentId))
            inbox.messages.push_back(message);
    // A notice with an empty studentId is for the whole class.
    for (const ClassroomNotice& notice : m_notices)
        if (notice.id > sinceNotice && (notice.studentId.isEmpty() || notice.studentId == studentId))
            inbox.notices.push_back(notice);
    // The last id given out, not the last one in this answer. If 7 went to everyone and 8 to
    // another student, this student gets 7 but is told 8, and the next poll asks from there
    // without going over 8 again.
    inbox.lastMessageId = m_nextMessageId - 1;
    inbox.lastNoticeId = m_nextNoticeId - 1;
    return inbox;
}

QCoro::Task<AttachmentAnswer> LiveClassroomService::acceptAttachment(QByteArray bytes, QString fileName,
                                                                     QString studentId)
{
    QPointer<LiveClassroomService> self(this);
    QCoro::Task<std::optional<RosterStudent>> finding = rosterStudent(studentId);
    const std::optional<RosterStudent> student = co_await std::move(finding);
    if (!self || !student)
        co_return {AttachmentOutcome::unknownStudent};
    // The route has tested the name's length and the file's size already; they are tested here
    // again so that the method keeps its limits for a caller that does not come through the route.
    if (fileName.size() > classroom_attachments::kMaxNameLength)
        co_return {AttachmentOutcome::nameTooLong};
    if (!classroom_attachments::isAllowedName(fileName))
        co_return {AttachmentOutcome::wrongType};
    const qint64 size = bytes.size();
    if (size > classroom_attachments::kMaxFileBytes)
        co_return {AttachmentOutcome::tooLarge, AttachmentLimit::file};
    // Counts the new file in: with 90 of 100 bytes used, a file of 10 still fits and one of 11 is
    // refused.
    if (m_attachmentBytes + size > classroom_attachments::kMaxSessionBytes)
        co_return {AttachmentOutcome::tooLarge, AttachmentLimit::sessionBytes};
    if (m_attachments.size() >= size_t(limits::kMaxSessionFiles))
        co_return {AttachmentOutcome::tooLarge, AttachmentLimit::sessionFiles};
    // Read after the wait, so the file goes to the profile that is active now.
    const std::optional<QString> profileId = m_profiles.activeId();
    if (!profileId)
        co_return {AttachmentOutcome::unknownStudent};
    // The roster id names a folder: keep only what is safe in a name.
    const QString folder = QDir(m_profiles.assetDirFor(*profileId))
                               .filePath(u"attachments/"_qs + classroom_attachments::safeName(studentId));
    // mkpath also succeeds when the folder is there already, so this throws on a real failure
    // alone.
    if (!QDir().mkpath(folder))
        throw FileSystemError(folder, u"cannot create the folder"_qs);
    const QString safe = classroom_attachments::safeName(fileName);
    // Serves as the file's prefix and as its time in the list, so both move together: a second
    // report.pdf at 1000 is stored as 1001_report.pdf and listed at 1001.
    qint64 now = m_clock.nowMs();
    // Two files of one name in one millisecond both survive.
    while (QFileInfo::exists(QDir(folder).filePath(QString::number(now) + u'_' + safe)))
        ++now;
    try {
        writeFileAtomic(QDir(folder).filePath(QString::number(now) + u'_' + safe), bytes);
    } catch (const FileSystemError& error) {
        // The cause goes to the log, while the student is told that storage was the limit. The
        // count and the list are untouched, so a failed write uses up none of the session's
        // allowance.
        qDebug().noquote() << "live classroom: attachment not kept:" << error.what();
        co_return {AttachmentOutcome::tooLarge, AttachmentLimit::storage};
    }
    // Raised once the file is written. Nothing waits between the limit checks and this line, so
    // two uploads cannot both claim the last of the space.
    m_attachmentBytes += size;
    m_attachments.push_back(ReceivedAttachment{student->name, safe, now});
    notifyChanged();
    co_return {AttachmentOutcome::accepted};
}

void LiveClassroomService::setHandRaised(const QString& peerAddress, bool raised, const QString& studentId,
                                         const QString& studentName)
{
    if (raised) {
        // The queue shows the roster's name, as the rest of the page does.
        m_queue.raise(peerAddress, studentId, seatName(studentId, studentName));
    } else {
        // Lowering the hand of a student who is merely waiting leaves the speaker on air, so the
        // call is closed only if nobody is on air afterwards.
        m_queue.lower(studentId);
        // The student on air left: so does the turn's voice.
        if (m_voiceLink && !m_queue.onAir()) {
            m_voiceError.reset();
            fireAndForget(endCall(), u"live classroom: closing the voice"_qs);
        }
    }
    notifyChanged();
}

VoiceFloorStatus LiveClassroomService::floorStatusFor(const QString& studentId) const
{
    VoiceFloorStatus status = m_queue.statusFor(studentId);
    // The queue knows the student's place and turn; the port for the voice comes from the devices
    // and is added here.
    status.voicePort = m_voiceDevices.localPort;
    return status;
}

QCoro::Task<bool> LiveClassroomService::grantFloor(QString studentId)
{
    // False means that the queue granted nothing. From here on the answer is true even if the
    // voice fails, because the floor has been given: the failure shows in voiceError.
    const std::optional<QueuedStudent> granted = m_queue.grant(studentId);
    if (!granted)
        co_return false;
    // Kept to recognise this grant after a wait: if the queue's turn has another number by then, a
    // later action has taken over and this call must not open a link.
    const int turn = m_queue.turn();
    m_voiceError.reset();
    // The student is told of the turn before the voice opens, through the inbox they poll.
    m_notices.push_back(ClassroomNotice{m_nextNoticeId++, ClassroomNoticeKind::turn, granted->studentId,
                                        granted->studentName, m_clock.nowMs()});
    keepRecentMessages();
    notifyChanged();
    QPointer<LiveClassroomService> self(this);
    // The last turn's link lets go of the voice port and the speaker first.
    QCoro::Task<> ending = endCall();
    co_await std::move(ending);
    // A grant, a release, a lowered hand or a stop came meanwhile: that one decides.
    if (!self || m_queue.turn() != turn || !m_queue.onAir())
        co_return true;
    if (granted->address.isEmpty()) {
        m_voiceError = u"unknown-address"_qs;
        notifyChanged();
        co_return true;
    }
    m_voiceLink = std::make_unique<VoiceLink>(m_voiceDevices);
    // Stays false until open has come back, so setTalking does nothing on a link that is half
    // open.
    m_voiceReady = false;
    // Watches the link apart from the service: endCall may take it out of m_voiceLink and destroy
    // it while open is still waiting.
    QPointer<VoiceLink> opening(m_voiceLink.get());
    std::optional<QString> failed;
    try {
        QCoro::Task<> opened = opening->open(granted->address, m_voiceDevices.localPort, turn);
        co_await std::move(opened);
    } catch (...) {
        // Just noted here, because C++ allows no co_await inside a catch block and the failed link
        // still has to be closed with one.
        failed = voiceFailureText(std::current_exception());
    }
    // Dropped while it opened: whoever dropped it closes it.
    if (!self || !opening || m_voiceLink.get() != opening.data())
        co_return true;
    if (failed) {
        // Taken out of the member before the wait, so nothing else finds a failed link or closes
        // it a second time. The local keeps it alive until close is done.
        std::unique_ptr<VoiceLink> link = std::move(m_voiceLink);
        m_voiceError = failed;
        notifyChanged();
        QCoro::Task<> closing = link->close();
        co_await std::move(closing);
        co_return true;
    }
    m_voiceReady = true;
    notifyChanged();
    co_return true;
}

QCoro::Task<> LiveClassroomService::releaseFloor()
{
    m_queue.release();
    m_voiceError.reset();
    // Started before observers are told, so they already see the link gone; waited for last, since
    // closing may take a while. No member is touched after the wait, so no QPointer is needed.
    QCoro::Task<> ending = endCall();
    notifyChanged();
    co_await std::move(ending);
}

QCoro::Task<> LiveClassroomService::endCall()
{
    // Moving the link into this frame makes a second call find nothing to close, and keeps the
    // link alive until its close is done even if the service is destroyed meanwhile.
    std::unique_ptr<VoiceLink> link = std::move(m_voiceLink);
    m_voiceReady = false;
    if (!link)
        co_return;
    QCoro::Task<> closing = link->close();
    co_await std::move(closing);
}

QCoro::Task<> LiveClassroomService::setTalking(bool talking)
{
    // Without an open link there is nothing to switch, so the call is ignored rather than reported
    // as an error.
    if (!m_voiceLink || !m_voiceReady)
        co_return;
    QPointer<LiveClassroomService> self(this);
    VoiceLink& link = *m_voiceLink;
    try {
        QCoro::Task<> switching = switchVoiceTalking(link, talking);
        co_await std::move(switching);
    } catch (const VoiceLinkException& failure) {
        // A failed switch is kept as text for the page and does not end the turn. Exceptions of
        // other types go on to the caller.
        if (self)
            m_voiceError = failure.message();
    }
    if (self)
        notifyChanged();
}

bool LiveClassroomService::isTalking() const { return m_voiceReady && m_voiceLink && m_voiceLink->talking(); }

std::optional<QString> LiveClassroomService::voiceError() const
{
    // An error of the service's own goes first; the link's report on the peer's codec is given
    // when there is none.
    if (m_voiceError)
        return m_voiceError;
    return m_voiceLink ? m_voiceLink->peerCodecFault() : std::nullopt;
}

QCoro::Task<std::optional<QString>> LiveClassroomService::gameNameFor(QString studentId, QString studentName)
{
    // Asked before the roster is read, so polls between games cost almost nothing.
    if (!m_game->game())
        co_return std::nullopt;
    QPointer<LiveClassroomService> self(this);
    QCoro::Task<std::optional<RosterStudent>> finding = rosterStudent(studentId);
    const std::optional<RosterStudent> student = co_await std::move(finding);
    if (!self || !student)
        co_return std::nullopt;
    // For the game the name the student typed goes first and the roster's fills in for a blank
    // one, the reverse of what seatName does for chat and the queue.
    const QString given = studentName.trimmed();
    co_return given.isEmpty() ? student->name : given;
}

QCoro::Task<std::optional<Json>> LiveClassroomService::gameStateFor(QString studentId, QString studentName)
{
    QPointer<LiveClassroomService> self(this);
    QCoro::Task<std::optional<QString>> naming = gameNameFor(studentId, studentName);
    const std::optional<QString> name = co_await std::move(naming);
    if (!self || !name)
        co_return std::nullopt;
    // Nothing comes back when no game is on, the student is not on the roster or the service is
    // gone; gameNameFor has sorted out the first two.
    co_return m_game->viewFor(studentId, *name);
}

QCoro::Task<QByteArray> LiveClassroomService::gameAnswerFor(QString studentId, QString studentName)
{
    QPointer<LiveClassroomService> self(this);
    QCoro::Task<std::optional<QString>> naming = gameNameFor(studentId, studentName);
    const std::optional<QString> name = co_await std::move(naming);
    // self is tested before m_game is touched. The view is JSON text already, so it is put between
    // the braces as it is and not parsed and written again.
    const std::optional<QByteArray> view = self && name ? m_game->viewBytesFor(studentId, *name) : std::nullopt;
    // The same bytes as jsonBytes(Json{{"game", view or null}}).
    co_return QByteArrayLiteral("{\"game\":") + view.value_or(QByteArrayLiteral("null")) + '}';
}

bool LiveClassroomService::answerGame(const QString& studentId, int round, int choice)
{
    return m_game->answer(studentId, round, choice);
}

void LiveClassroomService::ageOutPresence()
{
    // With 30 seconds allowed, at 12:00:40 the cutoff is 12:00:10: an entry seen at 12:00:09 goes
    // and one seen at exactly 12:00:10 stays.
    const QDateTime cutoff = m_clock.now().addSecs(-kPresenceSeconds);
    const auto before = m_presence.size();
    // Only the presence entry goes. The seat and its token remain, so the student's next request
    // brings the entry back through noteSeen.
    std::erase_if(m_presence, [&](const ClassroomPresence& entry) { return entry.seenAt < cutoff; });
    if (m_presence.size() != before)
        notifyChanged();
}

} // namespace zorva
