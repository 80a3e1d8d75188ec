#pragma once
// The online challenge behind the loopback gateway: op "challenge" of
// "eduContest" as a small stateful room server. Rooms hold players, run their
// rounds on the server's clock (the test gives it, so a server can run ahead of
// its clients), judge answers, drop a player after three unanswered questions in
// a row, and remove players the host kicks. The Rovez identities, blocks and
// reports live here too. Refusals carry the reason a client reads
// ({"reason": "full"} and so on) with a matching status.
//
// The clock is read lazily: every call first moves each room through the phases
// whose end has passed, as a server that wakes on requests would.

#include "support/live_gateway_server.h"
#include "utils/json.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zorva::test {

class ChallengeFunctions {
public:
    static constexpr qint64 kQuestionMs = 15000;
    static constexpr qint64 kRevealMs = 5000;
    static constexpr int kMaxPlayers = 10;

    struct Profile {
        QString uid;
        QString key;
        QString name;
        QString handle;
        QByteArray photo;
        bool banned = false;
        bool ready() const { return !name.isEmpty() && !handle.isEmpty() && !photo.isEmpty(); }
    };
    struct Question {
        QString prompt;
        QStringList choices;
        int correctIndex = 0;
        QString source;
    };
    struct Player {
        QString uid;
        QString key;
        QString name;
        QString handle;
        QString state = QStringLiteral("active");
        bool ready = false;
        int score = 0;
        int missed = 0;
        std::optional<int> choice; // of the current question
        qint64 joinedAtMs = 0;
        qint64 seenAtMs = 0;
        QString reaction;
        qint64 reactionAtMs = 0;
    };
    struct Room {
        QString code;
        QString hostUid;
        bool open = false;
        QString status = QStringLiteral("lobby");
        Json settings;
        QList<Player> players; // in joining order
        int round = -1;
        int total = 0;
        bool reveal = false;
        qint64 phaseEndsMs = 0;
        std::optional<QStringList> contenders;
        std::optional<QString> winnerUid;
        QStringList reports; // "<reporter> -> <uid>"
    };

    // Installs "eduContest" on the server; `nowMs` is the server's clock.
    ChallengeFunctions(LiveGatewayServer& server, std::function<qint64()> nowMs);

    Profile& addProfile(Profile profile);
    Profile* profile(const QString& uid);
    // The questions every game draws from, in order (placeholders by default).
    void setQuestions(QList<Question> questions) { m_questions = std::move(questions); }
    // The answer of "board" for a scope name.
    void setBoard(const QString& scope, Json board) { m_boards[scope] = std::move(board); }

    Room* room(const QString& code);
    Player* player(const QString& code, const QString& uid);
    QList<Room>& rooms() { return m_rooms; }
    // The next answers refused as busy ({"reason": "busy"}), whatever else is called meanwhile.
    int busyAnswers = 0;
    // How long a reveal stays (a scripted user need not sit out the real 5 s).
    qint64 revealMs = kRevealMs;
    // Moves every room through the phases that have ended by now.
    void advance();

    // "<step> <uid>" of every call so far, in order.
    QStringList steps() const { return m_steps; }
    QStringList steps(const QString& step) const;
    QStringList blocks() const { return m_blocks; }         // "<uid> -> <key>"
    QStringList accountReports() const { return m_accountReports; } // "<uid> -> <key>: <text>"

    LiveGatewayServer::Answer answer(const LiveGatewayServer::Call& call, const std::optional<QString>& uid);

private:
    using Answer = LiveGatewayServer::Answer;
    Answer roomStep(const QString& step, const Json& data, const QString& uid);
    Answer joinRoom(Room& room, const QString& uid);
    Json roomJson(const Room& room) const;
    Room& newRoom(const QString& hostUid, Json settings, bool open);
    void startGame(Room& room, qint64 now);
    void beginRound(Room& room, int round, qint64 now);
    void revealRound(Room& room, qint64 now);
    void finishGame(Room& room);
    void advanceRoom(Room& room, qint64 now);
    bool everyoneAnswered(const Room& room) const;
    bool answersNow(const Room& room, const Player& player) const;
    const Question& questionOf(const Room& room) const;

    std::function<qint64()> m_nowMs;
    QList<Profile> m_profiles;
    QList<Question> m_questions;
    QList<Room> m_rooms;
    QMap<QString, Json> m_boards;
    QStringList m_steps;
    QStringList m_blocks;
    QStringList m_accountReports;
    int m_serial = 0;
};

} // namespace zorva::test
