#pragma once
// "eduContest" of the loopback gateway: a small stateful weekly contest. The
// server's clock is authoritative (the test moves it through `now`): questions
// are served with the time that remains on that clock, an answer after the time
// ran out counts as a time-out, and the gap between questions is a wait the
// client must sit out. A repeated answer of a question already judged gets the
// same reply again, never a refusal. Boards rank by score, then by the shorter
// answering time; equal players share a rank (1, 2, 3, 3, 5).

#include "support/live_gateway_server.h"
#include "utils/json.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zorva::test {

class ContestFunctions {
public:
    struct Question {
        QString mode = QStringLiteral("text");
        int difficulty = 1;
        int points = 1;
        int timeLimitSec = 30;
        QString prompt;
        QStringList choices;
        int correctIndex = 0;
        QString source;
    };

    struct Week {
        int number = 1;
        bool closed = false;
        std::optional<QDateTime> opensAt; // the calendar's when none
        std::optional<QDateTime> closesAt;
        QList<Question> questions;
        bool prizeDrawn = false;
        int prizeEligible = 0;
        // uid -> place of the prize drawn for that player.
        QMap<QString, int> prizes;
        Json metaExtra = Json::object();
    };

    struct Player {
        QString name;
        QString countryCode;
        QString cityKey;
        QString cityLabel;
        bool hidden = false;
        // Badge id -> times earned, as the server awarded them.
        QMap<QString, int> badges{};
    };

    struct Attempt {
        int position = 0;
        QDateTime servedAt;      // of the question at `position`
        bool served = false;     // the question at `position` went out
        QDateTime nextAt;        // not before this may `position` be served
        int score = 0;
        int correctCount = 0;
        qint64 durationMs = 0;
        bool finished = false;
        Json answers = Json::array();
        QHash<int, Json> replies; // judged position -> the reply sent
    };

    // Installs "eduContest" on the server.
    ContestFunctions(LiveGatewayServer& server, std::function<QDateTime()> now);

    // The week of `weekId` (created on first use).
    Week& week(const QString& weekId) { return m_weeks[weekId]; }
    Player& player(const QString& uid) { return m_players[uid]; }
    // A finished attempt of another player, for the boards.
    // `answers` as the server keeps them: {"k": position, "c": choice or null, "ok": right}.
    void addFinished(const QString& weekId, const QString& uid, const Player& player, int score, qint64 durationMs,
                     Json answers = Json::array());
    // The pause between one answer and the next question, milliseconds.
    qint64 gapMs = 0;

    std::optional<Attempt> attempt(const QString& weekId, const QString& uid) const;
    // The player may try that week again (a flow that plays it in a second language).
    void forgetAttempt(const QString& weekId, const QString& uid);
    // The numbers that claims kept, by week and uid.
    std::optional<QString> claimedPhone(const QString& weekId, const QString& uid) const;
    QStringList reported() const { return m_reported; }
    int judgedAnswers() const { return m_judged; }

    // Neutral placeholder questions: 8 easy, 7 medium, 5 hard; the first choice
    // of each is right unless `correctIndex` says otherwise.
    static QList<Question> placeholderQuestions(int count = 20);

private:
    using Answer = LiveGatewayServer::Answer;
    Answer handle(const LiveGatewayServer::Call& call, const std::optional<QString>& uid);
    Answer overview(const Json& data, const QString& uid);
    Answer start(const Json& data, const QString& uid);
    Answer answer(const Json& data, const QString& uid);
    Answer board(const Json& data, const QString& uid);
    Answer profile(const Json& data, const QString& uid);
    Answer review(const Json& data, const QString& uid);
    Answer claim(const Json& data, const QString& uid);

    bool openNow(const QString& weekId) const;
    Json metaOf(const QString& weekId) const;
    Json progressOf(const QString& weekId, Attempt& attempt);
    Json entryOf(const QString& weekId, const QString& uid) const;
    // Finished, visible players of the week with their world and city ranks.
    struct Ranked {
        QString uid;
        Player player;
        int score;
        qint64 durationMs;
        int worldRank;
        int cityRank;
    };
    QList<Ranked> standings(const QString& weekId) const;

    std::function<QDateTime()> m_now;
    QMap<QString, Week> m_weeks;
    QHash<QString, Player> m_players;
    QHash<QString, Attempt> m_attempts; // weekId + "/" + uid
    QHash<QString, QString> m_claims;   // weekId + "/" + uid -> phone
    QStringList m_reported;
    int m_judged = 0;
};

} // namespace zorva::test
