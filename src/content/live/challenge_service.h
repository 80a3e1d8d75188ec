#pragma once
// The client of the online challenge rooms and of the Rovez identity (the player
// profile the challenge shares with the race in good deeds). Every operation is
// one step of op "challenge" of the cloud function "eduContest", sent with the
// profile's id token; the service keeps no state between steps. Refusals leave
// as ChallengeException; an account session that ends leaves as ZorvaSignedOut.
//
// Answers and pings are retried on busy or failed answers. Their waits draw from
// a random source seeded by the system, so the players of one room, refused
// together, do not all come back at the same instant.

#include "content/live/challenge_room.h"
#include "content/live/zorva_account.h"
#include "utils/json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace zorva {

class Clock;

// In this order; "offline" and "failed" are set by the client only.
enum class ChallengeRefusal {
    code, gone, full, started, finished, kicked, blocked, banned, setup, notHost, players, bank, closed, handle,
    photo, busy, limit, offline, failed
};
QString toName(ChallengeRefusal refusal);

class ChallengeException : public std::runtime_error {
public:
    explicit ChallengeException(ChallengeRefusal refusal);
    ChallengeRefusal refusal() const { return m_refusal; }
    // "ChallengeException(full)".
    QString toString() const { return QString::fromUtf8(what()); }

private:
    ChallengeRefusal m_refusal;
};

// The player's place, sent with creating, joining, matchmaking and the boards.
struct ChallengePlace {
    std::optional<QString> cityKey;
    QString cityLabel;
    std::optional<QString> countryCode;
    bool operator==(const ChallengePlace&) const = default;
};

struct RovezIdentity {
    bool ready = false;
    QString name;
    QString handle;
    bool hasPhoto = false;
    bool banned = false;
    bool operator==(const RovezIdentity&) const = default;
    // None unless the answer is an object whose "profile" is an object.
    static std::optional<RovezIdentity> fromAnswer(const Json& answer);
};

enum class RovezHandleState { free, taken, invalid };
enum class ChallengeBoardScope { city, country, world };
QString toName(RovezHandleState state);
QString toName(ChallengeBoardScope scope);

struct ChallengeBoardRow {
    qint64 rank = 0;
    QString name;
    std::optional<QString> countryCode;
    qint64 points = 0;
    qint64 rate = 0;
    bool me = false;
    bool operator==(const ChallengeBoardRow&) const = default;
    static std::optional<ChallengeBoardRow> fromJson(const Json& value);
};

struct ChallengeBoard {
    QList<ChallengeBoardRow> rows;
    std::optional<ChallengeBoardRow> mine;
    bool operator==(const ChallengeBoard&) const = default;
    static ChallengeBoard fromJson(const Json& value);
};

// One read of a room: the room and how far the server's clock is ahead of ours.
struct ChallengeRoomRead {
    qint64 clockOffsetMs = 0;
    ChallengeRoom room;
};

class ChallengeService {
public:
    static constexpr auto kTimeout = std::chrono::seconds(40);
    static constexpr const char* kFunction = "eduContest";
    // The web origin whose "/c/<code>" pages lead to the app.
    static constexpr const char* kInviteOrigin = "https://zorvaeducation.app";
    static constexpr int kAttempts = 4;

    // A whole number from 0 to `highest`, both included.
    using Random = std::function<qint64(qint64 highest)>;
    using Wait = std::function<QCoro::Task<>(std::chrono::milliseconds)>;

    // `clock` reads the local time for the clock offset and, unless `wait` is
    // given, waits between retries; `random` defaults to a generator seeded by the system.
    explicit ChallengeService(ZorvaAccountSession& session, Clock* clock = nullptr, Random random = {},
                              Wait wait = {});

    std::optional<QString> uid() const;
    ZorvaAccountSession* session() const { return m_session; }

    QCoro::Task<QString> create(ChallengeSettings settings, bool open, ChallengePlace place);
    QCoro::Task<QString> join(QString code, ChallengePlace place);
    QCoro::Task<std::optional<QString>> matchmake(ChallengePlace place);
    QCoro::Task<std::optional<QString>> mine();
    QCoro::Task<ChallengeRoomRead> room(QString code);
    QCoro::Task<> answer(QString code, int choice);
    QCoro::Task<> ping(QString code);
    QCoro::Task<> leave(QString code);
    QCoro::Task<> react(QString code, ChallengeReaction reaction);
    QCoro::Task<> ready(QString code, bool ready);
    QCoro::Task<> start(QString code);
    QCoro::Task<> setOpen(QString code, bool open);
    QCoro::Task<> settings(QString code, ChallengeSettings settings);
    QCoro::Task<> kick(QString code, QString uid);
    QCoro::Task<> report(QString code, QString uid);
    QCoro::Task<ChallengeBoard> board(ChallengeBoardScope scope, ChallengePlace place);
    QCoro::Task<RovezHandleState> checkHandle(QString handle);
    QCoro::Task<RovezIdentity> setupRovez(QString handle, QString locale, QString name,
                                          std::optional<QByteArray> photo);
    QCoro::Task<RovezIdentity> rovezMe(QString locale);
    QCoro::Task<> block(QString key);
    QCoro::Task<> reportAccount(QString key, QString text);

    // The room code in typed or pasted text (a whole invitation link too), or nothing.
    static std::optional<QString> codeIn(const QString& text);
    static QString inviteLink(const QString& code);
    static ChallengeRefusal refusalOf(const QString& status, const QString& reason);
    // The request object of a step, as it is sent.
    static Json request(const QString& step, const Json& args);

private:
    QCoro::Task<Json> step(QString step, Json args);
    QCoro::Task<Json> stepRetrying(QString step, Json args);
    QCoro::Task<RovezIdentity> identityStep(QString step, Json args);

    // The clock the owner gave, while it is there: a step under way can outlast it
    // (a screen's, or the program's at quit), and then goes on with the machine's.
    Clock& clock() const;

    QPointer<ZorvaAccountSession> m_session;
    QPointer<Clock> m_clock;
    Random m_random;
    Wait m_wait;
};

} // namespace zorva
