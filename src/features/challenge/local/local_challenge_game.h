#pragma once
// The rules of the challenge played in turns on one computer: 2 to 10 players
// answer one drawn question each turn, a point for a right answer and, when
// chosen, one lost for a wrong one. A tie for first place after the regular
// rounds is decided by reserve questions, one per tied player a round, until
// one leads alone or the reserve cannot serve a full round. No timers, nothing
// stored: the play screen calls it and shows the result.

#include "features/challenge/local/challenge_bank.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace zorva {

struct LocalStanding {
    int player = 0;
    int rank = 1;
    int score = 0;
    bool operator==(const LocalStanding&) const = default;
};

class LocalChallengeGame {
public:
    LocalChallengeGame(bool losePoints, const QStringList& players, const std::vector<ChallengeQuestion>& questions,
                       const std::vector<ChallengeQuestion>& reserve);

    // Ignored once answered or finished.
    void answer(int choice);
    // Ignored before an answer or once finished.
    void next();

    const QStringList& players() const { return m_players; }
    const std::vector<ChallengeQuestion>& questions() const { return m_questions; }
    const std::vector<ChallengeQuestion>& allQuestions() const { return m_all; }
    const std::vector<int>& scores() const { return m_scores; }
    bool losePoints() const { return m_losePoints; }
    int index() const { return m_index; }
    std::optional<int> chosen() const { return m_chosen; }
    bool finished() const { return m_finished; }
    const std::optional<std::vector<int>>& deciding() const { return m_deciding; }
    int decidingPosition() const { return m_decidingPosition; }

    const ChallengeQuestion& current() const { return m_all[size_t(m_index)]; }
    int currentPlayer() const;
    QString turnName() const;
    QStringList decidingNames() const;
    bool wasCorrect() const;
    bool isLast() const;
    std::vector<LocalStanding> standings() const;
    QStringList winners() const;

private:
    bool endsRound() const;
    std::vector<int> leaders() const;

    bool m_losePoints;
    QStringList m_players;
    std::vector<ChallengeQuestion> m_questions;
    std::vector<ChallengeQuestion> m_all;
    std::vector<int> m_scores;
    int m_index = 0;
    std::optional<int> m_chosen;
    bool m_finished = false;
    std::optional<std::vector<int>> m_deciding;
    int m_decidingPosition = 0;
};

} // namespace zorva
