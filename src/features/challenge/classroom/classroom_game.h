#pragma once
// The classroom game a teacher runs for the students of the live classroom
// over the local network. The teacher's computer holds the whole game: seats,
// rounds, scores and the winner. A question is open 15 s (or until everyone
// who may answer has), its answer shows 5 s; a tie for first place is decided
// by questions from the pool that only the tied seats answer. The controller
// owns one game at a time, drives its clock and notifies every change; each
// student reads only the view built here and sends only answers.

#include "features/challenge/local/challenge_bank.h"
#include "utils/json.h"
#include "utils/observable.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QTimer;

namespace zorva {

class Clock;

enum class ClassroomGameStatus { lobby, playing, finished };
QString toName(ClassroomGameStatus status);

struct ClassroomSeat {
    QString id;
    QString name;
    int score = 0;
    bool operator==(const ClassroomSeat&) const = default;
};

struct ClassroomStanding {
    int rank = 1;
    ClassroomSeat seat;
    bool operator==(const ClassroomStanding&) const = default;
};

class ClassroomGame {
public:
    static constexpr int kMaxSeats = 60;
    static constexpr qint64 kAnswerMs = 15000;
    static constexpr qint64 kRevealMs = 5000;

    ClassroomGame(std::vector<ChallengeQuestion> questions, const std::vector<ChallengeQuestion>& pool);

    const std::vector<ChallengeQuestion>& questions() const { return m_questions; }
    const std::vector<ChallengeQuestion>& allQuestions() const { return m_all; }
    QList<ClassroomSeat> seats() const;
    ClassroomGameStatus status() const { return m_status; }
    int round() const { return m_round; }
    bool revealing() const { return m_revealing; }
    std::optional<QDateTime> phaseEnds() const { return m_phaseEnds; }
    bool deciding() const { return m_deciders.has_value(); }
    std::optional<QString> winnerId() const { return m_winnerId; }
    const ChallengeQuestion* currentQuestion() const;

    bool join(const QString& id, const QString& name);
    bool start(const QDateTime& now);
    void tick(const QDateTime& now);
    bool answer(const QString& id, int round, int choice, const QDateTime& now);

    int answeringCount() const;
    int answeredCount() const { return int(m_chosen.size()); }
    std::vector<ClassroomStanding> standings() const;
    Json viewFor(const QString& id, const QDateTime& now) const;
    // The view as compact JSON, the same bytes jsonBytes(viewFor(id, now)) gives.
    // A class polls it every second each: the standings in it are written once
    // each time the seats, the scores or the winner change, not once a poll.
    QByteArray viewBytesFor(const QString& id, const QDateTime& now) const;

private:
    // The standings as written, each entry both as another's and as the asker's own.
    struct WrittenStandings {
        std::vector<ClassroomSeat> seats;
        std::optional<QString> winnerId;
        std::vector<QString> ids;
        std::vector<QByteArray> others;
        std::vector<QByteArray> own;
    };
    // Everything the view holds but the standings, which come last.
    Json viewHead(const QString& id, const QDateTime& now) const;
    static Json standingEntry(const ClassroomStanding& entry, bool me);
    const WrittenStandings& writtenStandings() const;

    bool answers(const QString& id) const;
    const ClassroomSeat* seat(const QString& id) const;
    void ask(int round, const QDateTime& now);
    void reveal(const QDateTime& now);
    void advance(const QDateTime& now);
    void finish(std::optional<QString> winner);

    std::vector<ChallengeQuestion> m_questions;
    std::vector<ChallengeQuestion> m_all;
    // In joining order.
    std::vector<ClassroomSeat> m_seats;
    ClassroomGameStatus m_status = ClassroomGameStatus::lobby;
    int m_round = -1;
    bool m_revealing = false;
    std::optional<QDateTime> m_phaseEnds;
    std::map<QString, int> m_chosen;
    std::optional<std::vector<QString>> m_deciders;
    std::optional<QString> m_winnerId;
    // Made again when what it was written from differs from the game's.
    mutable std::optional<WrittenStandings> m_written;
};

class ClassroomGameController : public Observable {
    Q_OBJECT
public:
    static constexpr int kTickMs = 250;
    using BankLoader = std::function<QCoro::Task<ChallengeBank>()>;

    explicit ClassroomGameController(Clock& clock, BankLoader loader = {}, QObject* parent = nullptr);
    ~ClassroomGameController() override;

    Clock& clock() const { return m_clock; }
    const ClassroomGame* game() const { return m_game.get(); }
    // Where the questions come from; the default is the installed banks.
    void setLoader(BankLoader loader) { m_loader = std::move(loader); }
    void setRandom(ChallengeRandom random) { m_random = random; }

    // False when the bank cannot serve the choice; a failing load reaches the caller.
    QCoro::Task<bool> open(ChallengeCategory category, int count, ChallengeLevel level);
    bool start();
    bool answer(const QString& studentId, int round, int choice);
    // Seats the student while the game is in the lobby; none without a game.
    std::optional<Json> viewFor(const QString& studentId, const QString& name);
    // The same view as compact JSON bytes, as a poll over the network is answered.
    std::optional<QByteArray> viewBytesFor(const QString& studentId, const QString& name);
    void close();
    void dispose();
    // One step of the clock, as the timer takes it every 250 ms.
    void tick();

private:
    // Seats the student while the game is in the lobby; false without a game.
    bool seatInLobby(const QString& studentId, const QString& name);

    Clock& m_clock;
    BankLoader m_loader;
    ChallengeRandom m_random;
    std::unique_ptr<ClassroomGame> m_game;
    QTimer* m_timer;
    bool m_disposed = false;
};

} // namespace zorva
