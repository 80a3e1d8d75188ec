/*
 * Serves the classroom game over HTTP on the teacher's side and holds the client that speaks to it
 * from a student's computer. A request for the view is also what binds a student's seat to the
 * address it came from; an answer counts only from that address. Both handlers share the seat
 * addresses and the number of the game they belong to, so an answer to a new game is not counted
 * until some view of that game has been served. On the client side both calls go through one
 * request method, which turns every failed exchange into a ClassroomLanException with a message in
 * the app's language.
 */
#include "features/challenge/classroom/classroom_game_routes.h"

#include "base/json_number.h"
#include "features/challenge/classroom/classroom_game.h"
#include "l10n/app_localizations.h"

#include <QCoroNetworkReply>
#include <QHttpServerResponder>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>
#include <QUrlQuery>

namespace zorva {

ClassroomGameRoutes::ClassroomGameRoutes(ClassroomGameController& controller) : m_controller(controller) {}

// The handlers capture this object, so it must outlive their use by the table.
void ClassroomGameRoutes::mount(LanRouteTable& routes)
{
    routes.add(QHttpServerRequest::Method::Get, QStringLiteral("/classroom/game"),
               [this](const LanRequest& request, QHttpServerResponder& responder) { serveView(request, responder); });
    routes.add(QHttpServerRequest::Method::Post, QStringLiteral("/classroom/game/answer"),
               [this](const LanRequest& request, QHttpServerResponder& responder) { takeAnswer(request, responder); });
}

void ClassroomGameRoutes::serveView(const LanRequest& request, QHttpServerResponder& responder)
{
    const QString id = request.query(QStringLiteral("studentId")).value_or(QString());
    if (id.isEmpty()) {
        lan_reply::badRequest(responder);
        return;
    }
    // Cut first and trimmed after, so the name never exceeds the limit and has no blank ends.
    const QString name = request.query(QStringLiteral("studentName")).value_or(QString()).left(kMaxNameLength).trimmed();
    // Seats belong to one game: a new game starts with none taken.
    if (m_controller.gameNumber() != m_seatsOf) {
        // This must come before the address check below, or an address kept from the last game
        // would shut a student out of the new one.
        m_seatPeers.clear();
        m_seatsOf = m_controller.gameNumber();
    }
    // There may be no game at all, so the pointer is tested before its status is read.
    const bool lobby = m_controller.game() && m_controller.game()->status() == ClassroomGameStatus::lobby;
    // In the lobby a seat is taken by whoever asks first for it; it stays theirs.
    if (lobby && m_seatPeers.contains(id) && m_seatPeers.value(id) != request.peer) {
        // The second computer gets the same answer as when no game is open. Returning here also
        // keeps its name from reaching the controller.
        lan_reply::json(responder, jsonBytes(Json{{"game", nullptr}}));
        return;
    }
    const std::optional<Json> view = m_controller.viewFor(id, name);
    // The address is recorded only once the view says the student is seated, and later requests do
    // not overwrite it. A view without that field counts as not seated.
    if (view && view->value("seated", false) && !m_seatPeers.contains(id))
        m_seatPeers.insert(id, request.peer);
    // An empty Json is written as null, so the "game" key is present in every answer.
    lan_reply::json(responder, jsonBytes(Json{{"game", view ? *view : Json()}}));
}

// A malformed request gets 400, while a well-formed one that does not count gets 200 with
// "counted" false.
void ClassroomGameRoutes::takeAnswer(const LanRequest& request, QHttpServerResponder& responder)
{
    const std::optional<Json> body = tryParseJson(request.http.body());
    if (!body || !body->is_object()) {
        lan_reply::badRequest(responder);
        return;
    }
    const QString id = jsonString(*body, "studentId").value_or(QString());
    const auto roundAt = body->find("round");
    const auto choiceAt = body->find("choice");
    const std::optional<int> round = roundAt == body->end() ? std::nullopt : jsonIntegral<int>(*roundAt);
    const std::optional<int> choice = choiceAt == body->end() ? std::nullopt : jsonIntegral<int>(*choiceAt);
    // The optionals are tested, not the numbers in them: round 0 with choice 0 is a valid answer
    // and passes.
    if (id.isEmpty() || !round || !choice) {
        lan_reply::badRequest(responder);
        return;
    }
    // Only the address that holds the seat answers for it.
    const bool ownSeat = m_controller.gameNumber() == m_seatsOf && m_seatPeers.value(id) == request.peer;
    // The controller is not asked at all unless the seat matches, so a foreign answer cannot use
    // up the student's own.
    const bool counted = ownSeat && m_controller.answer(id, *round, *choice);
    lan_reply::json(responder, jsonBytes(Json{{"counted", counted}}));
}

// The text is kept as a QString beside the UTF-8 copy that what() returns.
ClassroomLanException::ClassroomLanException(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

ClassroomLanClient::ClassroomLanClient(QString host, quint16 port, QString code, QObject* parent)
    : QObject(parent), m_host(std::move(host)), m_port(port), m_code(std::move(code)),
      m_network(new QNetworkAccessManager(this))
{
}

ClassroomLanClient::~ClassroomLanClient() = default;

// The parameters are taken by value because the coroutine suspends: references to a caller's
// temporaries could be gone when it resumes.
QCoro::Task<Json> ClassroomLanClient::request(QString method, QString path, QList<std::pair<QString, QString>> query,
                                              QByteArray body)
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(m_host);
    url.setPort(m_port);
    url.setPath(path);
    QUrlQuery parameters;
    // Values are encoded before they are added because QUrlQuery leaves some characters alone: a
    // plus sign would stay as it is and could be read as a space, while "a+b" sent as "a%2Bb"
    // arrives intact.
    parameters.addQueryItem(QStringLiteral("code"), QString::fromLatin1(QUrl::toPercentEncoding(m_code)));
    for (const auto& [key, value] : query)
        parameters.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    url.setQuery(parameters.query(QUrl::FullyEncoded), QUrl::StrictMode);
    QNetworkRequest http(url);
    // A stalled transfer is aborted after this time, so the wait below ends.
    http.setTransferTimeout(kTimeoutMs);
    QNetworkReply* reply = nullptr;
    if (method == u"POST") {
        http.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        reply = m_network->post(http, body);
    } else {
        // Any method other than POST is sent as GET, and the body is then ignored.
        reply = m_network->get(http);
    }
    // Released on every way out, including the throws below. It uses deleteLater because the
    // coroutine may be resumed from within the reply's own signal, where deleting it directly is
    // not allowed.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(reply, [](QNetworkReply* r) { r->deleteLater(); });
    co_await reply;
    const AppLocalizations& t = AppLocalizations::of();
    // Without an HTTP response the attribute is unset and converts to 0, which the next check
    // takes as unreachable.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 0)
        throw ClassroomLanException(t.challengeLanUnreachable());
    if (status == 403)
        throw ClassroomLanException(t.challengeLanWrongCode());
    if (status == 404)
        throw ClassroomLanException(t.challengeLanNotOnRoster());
    if (status != 200)
        throw ClassroomLanException(fillIn(t.challengeLanFailed(), {{u"status", QString::number(status)}}));
    const std::optional<Json> answer = tryParseJson(reply->readAll());
    // A 200 whose body is not a JSON object fails too, and the message then shows status 200.
    if (!answer || !answer->is_object())
        throw ClassroomLanException(fillIn(t.challengeLanFailed(), {{u"status", QString::number(status)}}));
    Json out = *answer;
    co_return out;
}

// Nothing is returned when the teacher's side answers without a game for this student; a failed
// exchange throws from the awaited request instead.
QCoro::Task<std::optional<Json>> ClassroomLanClient::gameState(QString studentId, QString studentName)
{
    QCoro::Task<Json> asked = request(QStringLiteral("GET"), QStringLiteral("/classroom/game"),
                                      {{QStringLiteral("studentId"), studentId}, {QStringLiteral("studentName"), studentName}},
                                      QByteArray());
    const Json answer = co_await std::move(asked);
    const auto game = answer.find("game");
    if (game == answer.end() || !game->is_object())
        co_return std::nullopt;
    std::optional<Json> view = *game;
    co_return view;
}

// False means the answer arrived but was not counted, or that the reply lacks the field.
// Connection and status errors are thrown.
QCoro::Task<bool> ClassroomLanClient::answerGame(QString studentId, int round, int choice)
{
    const QByteArray body = jsonBytes(Json{{"studentId", studentId}, {"round", round}, {"choice", choice}});
    QCoro::Task<Json> asked = request(QStringLiteral("POST"), QStringLiteral("/classroom/game/answer"), {}, body);
    const Json answer = co_await std::move(asked);
    const bool counted = answer.value("counted", false) == true;
    co_return counted;
}

} // namespace zorva
