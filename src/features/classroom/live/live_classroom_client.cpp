#include "features/classroom/live/live_classroom_client.h"

#include "features/lan/pairing_code.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "base/async.h"
#include "utils/arabic_digits.h"

#include <QCoroNetworkReply>
#include <QCoroTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QScopeGuard>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <memory>

namespace zorva {

ClassroomLanException::ClassroomLanException(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

LiveClassroomClient::LiveClassroomClient(const QString& host, quint16 port, const QString& code, QObject* parent)
    // The code as the teacher's page shows it may be typed in Arabic-Indic digits;
    // the teacher's computer compares it as ASCII text.
    : QObject(parent), m_host(host.trimmed()), m_port(port), m_code(westernDigits(code.trimmed())),
      m_network(new QNetworkAccessManager(this))
{
}

// The network manager goes with the client and takes its replies along: a wait on
// one of them would stay suspended for good, so each ends abandoned first.
LiveClassroomClient::~LiveClassroomClient() { abandonUnderWay(); }

void LiveClassroomClient::abandonUnderWay()
{
    *m_abandoned = true;
    const std::vector<QNetworkReply*> underWay = std::exchange(m_underWay, {});
    for (QNetworkReply* reply : underWay)
        reply->abort();
    for (QTimer* pause : std::exchange(m_pausing, {}))
        pause->start(0);
}

namespace {
// Only for this run: a pairing code is good for one session.
std::optional<ClassroomTeacherPlace>& liveClientLastPlace()
{
    static std::optional<ClassroomTeacherPlace> place;
    return place;
}
} // namespace

std::optional<ClassroomTeacherPlace> LiveClassroomClient::lastJoined() { return liveClientLastPlace(); }

void LiveClassroomClient::forgetLastJoined() { liveClientLastPlace().reset(); }

QCoro::Task<QByteArray> LiveClassroomClient::exchange(QString path, Query query, std::optional<QByteArray> body,
                                                      QByteArray type)
{
    QUrl url;
    url.setScheme(u"http"_qs);
    url.setHost(m_host);
    url.setPort(m_port);
    url.setPath(path);
    QUrlQuery parameters;
    parameters.addQueryItem(u"code"_qs, QString::fromLatin1(QUrl::toPercentEncoding(m_code)));
    for (const auto& [key, value] : query)
        parameters.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    url.setQuery(parameters.query(QUrl::FullyEncoded), QUrl::StrictMode);
    const std::shared_ptr<bool> abandoned = m_abandoned;
    // The teacher's computer answers busy while the bodies it holds fill its room;
    // one of them ends within a moment, so the request goes again a few times.
    for (int attempt = 0;; ++attempt) {
        int busyWaitSeconds = 0;
        {
            QNetworkRequest http(url);
            http.setTransferTimeout(kTimeoutMs);
            http.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
            if (!m_token.isEmpty())
                http.setRawHeader(QByteArrayLiteral("x-classroom-token"), m_token);
            QNetworkReply* reply = nullptr;
            if (body) {
                http.setHeader(QNetworkRequest::ContentTypeHeader, type);
                reply = m_network->post(http, *body);
            } else {
                reply = m_network->get(http);
            }
            std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(reply, [](QNetworkReply* r) {
                r->abort();
                r->deleteLater();
            });
            m_underWay.push_back(reply);
            const auto settled = qScopeGuard([this, reply, abandoned] {
                if (!*abandoned)
                    m_underWay.erase(std::remove(m_underWay.begin(), m_underWay.end(), reply), m_underWay.end());
            });
            if (*abandoned)
                reply->abort();

            // The teacher's computer is a peer like any other: its answer has a cap too.
            auto overCap = std::make_shared<bool>(false);
            QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                             [reply, overCap](qint64 received, qint64) {
                                 if (received > kMaxReplyBytes && !*overCap) {
                                     *overCap = true;
                                     reply->abort();
                                 }
                             });
            co_await reply;
            if (*abandoned)
                throw WaitAbandoned("the classroom client was abandoned before the teacher's computer answered");
            const AppLocalizations& t = AppLocalizations::of();
            if (*overCap)
                throw ClassroomLanException(t.liveClassroomInvalidReply());
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            switch (status) {
            case 200: break;
            case 0: throw ClassroomLanException(t.challengeLanUnreachable());
            case 401:
                m_token.clear();
                throw ClassroomLanException(t.liveClassroomNotJoined());
            case 403: throw ClassroomLanException(t.challengeLanWrongCode());
            case 404: throw ClassroomLanException(t.challengeLanNotOnRoster());
            case 409: throw ClassroomLanException(t.liveClassroomSeatTaken());
            case 429: throw ClassroomLanException(pairingLockoutMessage(reply->rawHeader("retry-after")));
            case 503:
                if (attempt >= kBusyRetries)
                    throw ClassroomLanException(t.liveClassroomTeacherBusy());
                busyWaitSeconds = std::clamp(reply->rawHeader("retry-after").trimmed().toInt(), 1, kMaxBusyWaitSeconds);
                break;
            default: throw ClassroomLanException(fillIn(t.challengeLanFailed(), {{u"status", QString::number(status)}}));
            }
            if (status == 200) {
                QByteArray bytes = reply->readAll();
                co_return bytes;
            }
        }
        co_await pauseBeforeRetry(std::chrono::seconds(busyWaitSeconds));
        if (*abandoned)
            throw WaitAbandoned("the classroom client was abandoned while the teacher's computer was busy");
    }
}

QCoro::Task<> LiveClassroomClient::pauseBeforeRetry(std::chrono::milliseconds wait)
{
    // Owned by this wait; an abandon ends it at once.
    QTimer timer;
    timer.setSingleShot(true);
    m_pausing.push_back(&timer);
    const std::shared_ptr<bool> abandoned = m_abandoned;
    const auto settled = qScopeGuard([this, &timer, abandoned] {
        if (!*abandoned)
            m_pausing.erase(std::remove(m_pausing.begin(), m_pausing.end(), &timer), m_pausing.end());
    });
    timer.start(wait);
    co_await qCoro(timer).waitForTimeout();
}

QCoro::Task<Json> LiveClassroomClient::exchangeJson(QString path, Query query, std::optional<QByteArray> body,
                                                    QByteArray type)
{
    QCoro::Task<QByteArray> asking = exchange(std::move(path), std::move(query), std::move(body), std::move(type));
    const QByteArray bytes = co_await std::move(asking);
    const std::optional<Json> answer = tryParseJson(bytes);
    if (!answer)
        throw ClassroomLanException(AppLocalizations::of().liveClassroomInvalidReply());
    Json out = *answer;
    co_return out;
}

namespace {
const QByteArray kLiveClientJsonType = QByteArrayLiteral("application/json; charset=utf-8");

// What this computer sends stays within what the teacher's takes.
QString liveClientName(const QString& name) { return name.left(classroom_limits::kMaxNameLength); }
QString liveClientMachine(const QString& name) { return name.left(classroom_limits::kMaxMachineName); }

QString liveClientOutcome(const Json& answer)
{
    return answer.is_object() ? jsonString(answer, "outcome").value_or(QString()) : QString();
}
} // namespace

QCoro::Task<> LiveClassroomClient::join(QString studentId, QString studentName, QString machineName)
{
    const QByteArray body = jsonBytes(Json{{"studentId", studentId},
                                           {"studentName", liveClientName(studentName)},
                                           {"machineName", liveClientMachine(machineName)}});
    QCoro::Task<Json> asking = exchangeJson(u"/classroom/join"_qs, {}, body, kLiveClientJsonType);
    const Json answer = co_await std::move(asking);
    const QString token = answer.is_object() ? jsonString(answer, "token").value_or(QString()) : QString();
    if (token.isEmpty() || token.size() > classroom_limits::kTokenLength)
        throw ClassroomLanException(AppLocalizations::of().liveClassroomInvalidReply());
    m_token = token.toLatin1();
    liveClientLastPlace() = ClassroomTeacherPlace{m_host, m_port, m_code};
}

QCoro::Task<std::vector<ClassroomRosterEntry>> LiveClassroomClient::roster()
{
    QCoro::Task<Json> asking = exchangeJson(u"/classroom/roster"_qs, {}, std::nullopt, {});
    const Json answer = co_await std::move(asking);
    if (!answer.is_array())
        throw ClassroomLanException(AppLocalizations::of().liveClassroomInvalidReply());
    std::vector<ClassroomRosterEntry> out;
    for (const Json& item : answer) {
        if (!item.is_object())
            continue;
        ClassroomRosterEntry entry{jsonString(item, "id").value_or(QString()),
                                   jsonString(item, "name").value_or(QString())};
        if (!entry.id.isEmpty())
            out.push_back(std::move(entry));
    }
    co_return out;
}

QCoro::Task<QString> LiveClassroomClient::assignmentDocument(QString studentId)
{
    QCoro::Task<QByteArray> asking =
        exchange(u"/classroom/assignments"_qs, {{u"studentId"_qs, studentId}}, std::nullopt, {});
    const QByteArray bytes = co_await std::move(asking);
    QString text = QString::fromUtf8(bytes);
    co_return text;
}

QCoro::Task<ClassroomSubmitOutcome> LiveClassroomClient::submit(QString documentText)
{
    QCoro::Task<Json> asking = exchangeJson(u"/classroom/submit"_qs, {}, documentText.toUtf8(),
                                            QByteArrayLiteral("text/plain; charset=utf-8"));
    const Json answer = co_await std::move(asking);
    co_return submitOutcomeFromName(liveClientOutcome(answer)).value_or(ClassroomSubmitOutcome::refused);
}

QCoro::Task<> LiveClassroomClient::hello(QString machineName, QString studentId, QString studentName)
{
    const QByteArray body = jsonBytes(Json{{"studentId", studentId},
                                           {"studentName", liveClientName(studentName)},
                                           {"machineName", liveClientMachine(machineName)}});
    try {
        QCoro::Task<QByteArray> asking = exchange(u"/classroom/hello"_qs, {}, body, kLiveClientJsonType);
        co_await std::move(asking);
    } catch (const ClassroomLanException&) {
    }
}

QCoro::Task<ClassroomInbox> LiveClassroomClient::inbox(qint64 sinceMessage, qint64 sinceNotice, QString studentId)
{
    QCoro::Task<Json> asking = exchangeJson(u"/classroom/inbox"_qs,
                                            {{u"studentId"_qs, studentId},
                                             {u"sinceMessage"_qs, QString::number(sinceMessage)},
                                             {u"sinceNotice"_qs, QString::number(sinceNotice)}},
                                            std::nullopt, {});
    const Json answer = co_await std::move(asking);
    if (!answer.is_object())
        throw ClassroomLanException(AppLocalizations::of().liveClassroomInvalidReply());
    ClassroomInbox inbox = ClassroomInbox::fromJson(answer);
    co_return inbox;
}

QCoro::Task<> LiveClassroomClient::sendMessage(QString senderName, QString studentId, QString text)
{
    const QByteArray body = jsonBytes(
        Json{{"studentId", studentId}, {"senderName", liveClientName(senderName)}, {"text", text.trimmed().left(classroom_limits::kMaxStudentText)}});
    QCoro::Task<QByteArray> asking = exchange(u"/classroom/chat"_qs, {}, body, kLiveClientJsonType);
    co_await std::move(asking);
}

QCoro::Task<AttachmentAnswer> LiveClassroomClient::sendAttachment(QByteArray bytes, QString name, QString studentId)
{
    if (name.size() > classroom_attachments::kMaxNameLength)
        co_return {AttachmentOutcome::nameTooLong};
    if (!classroom_attachments::isAllowedName(name))
        co_return {AttachmentOutcome::wrongType};
    if (bytes.size() > classroom_attachments::kMaxFileBytes)
        co_return {AttachmentOutcome::tooLarge, AttachmentLimit::file};
    QCoro::Task<Json> asking = exchangeJson(u"/classroom/attach"_qs, {{u"studentId"_qs, studentId}, {u"name"_qs, name}},
                                            bytes, QByteArrayLiteral("application/octet-stream"));
    const Json answer = co_await std::move(asking);
    const AttachmentOutcome outcome =
        attachmentOutcomeFromName(liveClientOutcome(answer)).value_or(AttachmentOutcome::wrongType);
    std::optional<AttachmentLimit> limit;
    if (outcome == AttachmentOutcome::tooLarge && answer.is_object())
        limit = attachmentLimitFromName(jsonString(answer, "limit").value_or(QString()));
    co_return {outcome, limit};
}

QCoro::Task<VoiceFloorStatus> LiveClassroomClient::floorOf(QCoro::Task<Json> asking)
{
    const Json answer = co_await std::move(asking);
    if (!answer.is_object())
        throw ClassroomLanException(AppLocalizations::of().liveClassroomInvalidReply());
    co_return VoiceFloorStatus::fromJson(answer);
}

QCoro::Task<VoiceFloorStatus> LiveClassroomClient::setHandRaised(bool raised, QString studentId, QString studentName)
{
    const QByteArray body =
        jsonBytes(Json{{"studentId", studentId}, {"studentName", liveClientName(studentName)}, {"raised", raised}});
    QCoro::Task<VoiceFloorStatus> reading = floorOf(exchangeJson(u"/classroom/hand"_qs, {}, body, kLiveClientJsonType));
    const VoiceFloorStatus status = co_await std::move(reading);
    co_return status;
}

QCoro::Task<VoiceFloorStatus> LiveClassroomClient::floorStatus(QString studentId)
{
    QCoro::Task<VoiceFloorStatus> reading =
        floorOf(exchangeJson(u"/classroom/floor"_qs, {{u"studentId"_qs, studentId}}, std::nullopt, {}));
    const VoiceFloorStatus status = co_await std::move(reading);
    co_return status;
}

QCoro::Task<std::optional<Json>> LiveClassroomClient::gameState(QString studentId, QString studentName)
{
    QCoro::Task<Json> asking = exchangeJson(u"/classroom/game"_qs,
                                            {{u"studentId"_qs, studentId}, {u"studentName"_qs, liveClientName(studentName)}},
                                            std::nullopt, {});
    const Json answer = co_await std::move(asking);
    if (!answer.is_object())
        co_return std::nullopt;
    const auto game = answer.find("game");
    if (game == answer.end() || !game->is_object())
        co_return std::nullopt;
    std::optional<Json> view = *game;
    co_return view;
}

QCoro::Task<bool> LiveClassroomClient::answerGame(QString studentId, int round, int choice)
{
    const QByteArray body = jsonBytes(Json{{"studentId", studentId}, {"round", round}, {"choice", choice}});
    QCoro::Task<Json> asking = exchangeJson(u"/classroom/game/answer"_qs, {}, body, kLiveClientJsonType);
    const Json answer = co_await std::move(asking);
    const bool counted = answer.is_object() && answer.value("counted", Json()) == true;
    co_return counted;
}

} // namespace zorva
