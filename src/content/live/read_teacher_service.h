#pragma once
// The client of read to a teacher: every operation is one call of "eduTasmee"
// with an "op", sent with the profile's id token (renewed once on an
// "UNAUTHENTICATED" refusal). Server refusals that name a reason become
// ReadRefused; other gateway failures and ZorvaSignedOut pass unchanged. The
// service keeps no state between operations.
//
// A teacher application sends its documents straight to the storage addresses
// the server signs, by an HTTPS PUT each, and only to hosts on the upload
// allow-list.

#include "content/live/call_engine.h"
#include "content/live/live_gateway.h"
#include "content/live/read_teacher_models.h"
#include "content/live/zorva_account.h"
#include "utils/json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

namespace zorva {

// In this order; a server reason that names none of them reads `other`.
enum class ReadRefusal {
    closed, banned, quota, unavailable, duplicate, cooldown, moved, withdrawn, rated, notTeacher, alreadyOpen,
    applyBanned, badFile, gone, unconfigured, other
};
QString toName(ReadRefusal refusal);
ReadRefusal readRefusalOf(const QString& word);

class ReadRefused : public std::runtime_error {
public:
    ReadRefused(ReadRefusal reason, QString message, bool desktopOff = false, std::optional<QDateTime> until = {});
    ReadRefusal reason() const { return m_reason; }
    bool desktopOff() const { return m_desktopOff; }
    const std::optional<QDateTime>& until() const { return m_until; }
    QString message() const { return m_message; }
    // "ReadRefused(quota): ..."
    QString toString() const { return QString::fromUtf8(what()); }

private:
    ReadRefusal m_reason;
    QString m_message;
    bool m_desktopOff;
    std::optional<QDateTime> m_until;
};

// One application document as the form picked it.
struct ReadDocument {
    QString path;
};

class ReadTeacherService {
public:
    static constexpr const char* kFunction = "eduTasmee";
    static constexpr auto kTimeout = std::chrono::seconds(15);
    static constexpr int kMaxDocuments = 3;
    static constexpr qint64 kMaxDocumentBytes = 10'485'760;
    static constexpr auto kUploadConnectTimeout = std::chrono::seconds(15);
    static constexpr auto kUploadTimeout = std::chrono::seconds(300);

    // The extensions a document may have, without the dot, for the file picker.
    static const QStringList& documentExtensions();
    // The content type of a file name's extension (any case), or nothing.
    static std::optional<QString> documentContentType(const QString& path);
    // The storage hosts the makers' server signs upload addresses for (the
    // build's ZORVA_UPLOAD_HOSTS, comma-separated).
    static const QStringList& defaultUploadHosts();

    // One PUT of one file: the address, the file, its content type, the signed
    // headers, and a report of the bytes of this file sent so far.
    using Progress = std::function<void(double)>;
    using Upload = std::function<QCoro::Task<>(QUrl address, QString path, QString contentType,
                                               QList<std::pair<QString, QString>> headers,
                                               std::function<void(qint64)> sent)>;

    struct Options {
        std::chrono::milliseconds timeout = kTimeout;
        // Hosts a document may be sent to; anything else is a bad upload.
        QStringList uploadHosts = defaultUploadHosts();
        // The HTTP client of each upload; empty: the standard one (TLS checks on).
        LiveGateway::ClientFactory uploadClients;
        // Empty: the service's own PUT.
        Upload upload;
    };

    explicit ReadTeacherService(ZorvaAccountSession& session);
    ReadTeacherService(ZorvaAccountSession& session, Options options);

    ZorvaAccountSession* session() const { return m_session; }

    QCoro::Task<ReadConfig> config();
    QCoro::Task<QList<ReadTeacher>> teachers(ReadGender gender, ReadTrack track);
    // The new request's id.
    QCoro::Task<QString> request(ReadTeacher teacher, ReadTrack track, QString studentName);
    QCoro::Task<> withdraw(QString requestId);
    QCoro::Task<ReadRequest> state(QString requestId);
    QCoro::Task<ReadMine> mine();
    QCoro::Task<> dismissNudge(QString id);
    QCoro::Task<> answer(QString requestId);
    QCoro::Task<> rate(QString requestId, int stars);
    QCoro::Task<ReadProfile> setOnline(bool online);
    QCoro::Task<ReadDesk> desk(bool beat);
    QCoro::Task<QList<ReadRequest>> recent();
    QCoro::Task<> call(QString requestId);
    QCoro::Task<> nudge(QString requestId);
    QCoro::Task<> decline(QString requestId);
    QCoro::Task<> markActive(QString requestId);
    QCoro::Task<> end(QString requestId);
    QCoro::Task<TasmeeCallTicket> ticket(QString requestId);
    QCoro::Task<QList<ReadRequest>> history(bool asTeacher);
    QCoro::Task<ReadStanding> standing();
    QCoro::Task<> withdrawApplication();
    // Checks the documents, sends each to its signed address, then files the
    // application. `progress` hears 0 .. 1 over all the bytes, and 1 once filed.
    QCoro::Task<ReadApplication> apply(QList<ReadDocument> documents, ReadGender gender, QString name,
                                       Progress progress, ReadTrack track);

    // The service's own PUT, under the options' allow-list and clients.
    QCoro::Task<> put(QUrl address, QString path, QString contentType, QList<std::pair<QString, QString>> headers,
                      std::function<void(qint64)> sent);

    // The request object of an operation, as it is sent.
    static Json requestObject(const QString& op, const Json& args);

private:
    QCoro::Task<Json> op(QString op, Json args = Json::object());

    QPointer<ZorvaAccountSession> m_session;
    Options m_options;
};

} // namespace zorva
