#pragma once
// The client of the race in good deeds: every operation is one step of the cloud
// function "eduContest" with op "khair", sent with the profile's id token. It keeps
// no state between steps. Refusals leave as KhairException; an account session
// that ends during a call leaves as ZorvaSignedOut.

#include "content/live/khair_models.h"
#include "content/live/zorva_account.h"
#include "utils/json.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <chrono>
#include <optional>
#include <stdexcept>

namespace zorva {

class Clock;

// In this order; "offline" and "failed" are set by the client only.
enum class KhairRefusal {
    account, setup, banned, name, gone, notOwner, full, member, invited, blocked,
    self, noAccount, code, groups, limit, items, offline, failed
};
QString toName(KhairRefusal refusal);

class KhairException : public std::runtime_error {
public:
    explicit KhairException(KhairRefusal refusal);
    KhairRefusal refusal() const { return m_refusal; }
    // "KhairException(full)".
    QString toString() const { return QString::fromUtf8(what()); }

private:
    KhairRefusal m_refusal;
};

class KhairService {
public:
    static constexpr auto kTimeout = std::chrono::seconds(40);
    static constexpr const char* kFunction = "eduContest";
    // The web origin whose "/k/<code>" pages lead to the app.
    static constexpr const char* kInviteOrigin = "https://zorvaeducation.app";

    explicit KhairService(ZorvaAccountSession& session, Clock* clock = nullptr);

    // The uid of the session's signed-in account, if any.
    std::optional<QString> uid() const;
    ZorvaAccountSession* session() const { return m_session; }

    QCoro::Task<KhairList> list();
    QCoro::Task<int> pending();
    QCoro::Task<KhairGroup> group(QString groupId, KhairPeriod period);
    QCoro::Task<QString> code(QString groupId);
    QCoro::Task<KhairPreview> preview(QString code);
    QCoro::Task<KhairGroup> joinByCode(QString code);
    QCoro::Task<KhairGroup> create(QString name);
    // A group when accepting; nothing when declining.
    QCoro::Task<std::optional<KhairGroup>> respond(QString groupId, bool accept);
    QCoro::Task<> invite(QString groupId, QString key);
    QCoro::Task<QList<KhairPerson>> search(QString text);
    QCoro::Task<KhairGroup> remove(QString groupId, QString uid, KhairPeriod period);
    QCoro::Task<> leave(QString groupId);
    QCoro::Task<KhairGroup> share(QString groupId, KhairItemSet items, bool paused, KhairPeriod period);

    // The join code in typed or pasted text (a whole link too), or nothing.
    static std::optional<QString> codeIn(const QString& text);
    static QString inviteLink(const QString& code);
    // The refusal a server's status and reason stand for.
    static KhairRefusal refusalOf(const QString& status, const QString& reason);
    // The request object of a step, as it is sent.
    Json request(const QString& step, const Json& args) const;

private:
    QCoro::Task<Json> step(QString step, Json args);
    QCoro::Task<KhairGroup> groupStep(QString step, Json args);

    QPointer<ZorvaAccountSession> m_session;
    Clock* m_clock;
};

} // namespace zorva
