#pragma once
// Read to a teacher behind the loopback gateway: "eduTasmee" over a small
// in-memory model of teachers, session requests with their statuses, desks,
// call tickets, ratings, a daily quota and cooldowns, and teacher applications
// with their signed upload addresses. Refusals carry the reason the client reads
// ({"reason": "quota"} and so on).

#include "support/live_gateway_server.h"
#include "utils/json.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace zorva {
class Clock;
}

namespace zorva::test {

class TasmeeFunctions {
public:
    struct Teacher {
        QString uid;
        QString name;
        QString gender = QStringLiteral("male");
        QStringList tracks{QStringLiteral("quran")};
        bool online = true;
        bool verified = true;
        int sessions = 0;
        int ratingCount = 0;
        int ratingSum = 0;
    };
    struct Request {
        QString id;
        QString status = QStringLiteral("pending");
        QString track = QStringLiteral("quran");
        QString gender = QStringLiteral("male");
        QString studentUid;
        QString studentName;
        QString teacherUid;
        QString teacherName;
        std::optional<qint64> createdAt;
        std::optional<qint64> respondedAt;
        std::optional<qint64> activeAt;
        std::optional<qint64> endedAt;
        int rating = 0;
    };
    // Where a participant's voice engine listens, for the tickets that name it.
    struct VoiceSpot {
        QString host;
        int port = 0;
    };

    // Times come from `clock` (the wall clock when none).
    explicit TasmeeFunctions(LiveGatewayServer& server, Clock* clock = nullptr);

    Teacher& addTeacher(Teacher teacher);
    Teacher* teacher(const QString& uid);
    // A request as "request" makes it, in any status.
    Request& addRequest(Request request);
    Request* request(const QString& id);
    QList<Request>& requests() { return m_requests; }

    // The service state: closed (for the desktop only with `desktopOff`).
    void setClosed(bool closed, bool desktopOff = false)
    {
        m_closed = closed;
        m_desktopOff = desktopOff;
    }
    // What "desk" says of the service while it still answers (closed for now,
    // paused on computers), as a server does between the refusals.
    void setDeskSays(bool closed, bool desktopOff)
    {
        m_deskClosed = closed;
        m_deskDesktopOff = desktopOff;
    }
    void setDailyQuota(int requests) { m_quota = requests; }
    // The "config" answer in place of both tracks open, no notice and no donation.
    void setConfigAnswer(std::optional<Json> answer) { m_configAnswer = std::move(answer); }
    void setCooldown(const QString& uid, qint64 untilMs) { m_cooldowns.insert(uid, untilMs); }
    // A teacher's invitation to reconnect, answered by "mine" until "dismissNudge" names it.
    void setNudge(const QString& studentUid, const QString& id, const Teacher& teacher)
    {
        Json nudge = Json::object();
        nudge["id"] = id;
        nudge["teacherUid"] = teacher.uid;
        nudge["teacherName"] = teacher.name;
        nudge["gender"] = teacher.gender;
        m_nudges.insert(studentUid, nudge);
    }
    void setVoiceSpot(const QString& uid, VoiceSpot spot) { m_spots.insert(uid, spot); }
    // Where "applyBegin" signs its upload addresses (a path per document below it).
    void setUploadBase(QUrl base) { m_uploadBase = std::move(base); }
    // Replaces the "applyBegin" answer's upload entries (the test's hostile server).
    void setUploadsOverride(std::optional<Json> uploads) { m_uploadsOverride = std::move(uploads); }

    LiveGatewayServer::Answer answer(const LiveGatewayServer::Call& call, const std::optional<QString>& uid);
    // The ops called so far, in order.
    QStringList ops() const { return m_ops; }
    int opCount(const QString& op) const { return int(m_ops.count(op)); }
    // Tickets issued, each with the uid it was issued to.
    QList<std::pair<QString, Json>> tickets() const { return m_tickets; }
    // Puts an application in any state on file for `uid` (nothing: none on file).
    void setApplication(const QString& uid, std::optional<Json> application)
    {
        if (application)
            m_applications.insert(uid, *application);
        else
            m_applications.remove(uid);
    }
    // The ban on applying that "standing" reports for `uid` (nothing: none).
    void setApplyBan(const QString& uid, std::optional<Json> ban)
    {
        if (ban)
            m_applyBans.insert(uid, *ban);
        else
            m_applyBans.remove(uid);
    }
    // The filed applications, by uid, and the batches begun.
    QHash<QString, Json> applications() const { return m_applications; }

private:
    qint64 nowMs() const;
    Json requestJson(const Request& request) const;
    Json teacherJson(const Teacher& teacher) const;
    Json profileJson(const Teacher& teacher) const;

    Clock* m_clock;
    QList<Teacher> m_teachers;
    QList<Request> m_requests;
    QHash<QString, qint64> m_cooldowns;
    QHash<QString, Json> m_nudges;  // student uid -> nudge
    QHash<QString, VoiceSpot> m_spots;
    QHash<QString, int> m_requestsToday;
    QHash<QString, Json> m_batches;       // batch -> files
    QHash<QString, Json> m_applications;  // uid -> application
    QHash<QString, Json> m_applyBans;     // uid -> ban
    QList<std::pair<QString, Json>> m_tickets;
    QStringList m_ops;
    QUrl m_uploadBase;
    std::optional<Json> m_uploadsOverride;
    std::optional<Json> m_configAnswer;
    bool m_closed = false;
    bool m_desktopOff = false;
    bool m_deskClosed = false;
    bool m_deskDesktopOff = false;
    int m_quota = 5;
    int m_serial = 0;
};

} // namespace zorva::test
