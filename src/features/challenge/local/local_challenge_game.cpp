/*
 * Runs a turn-based quiz as a small state machine: answer() scores the open question, then next()
 * either finishes, moves to the next turn or opens a deciding round. A single index walks regular
 * and reserve questions alike, and whose turn it is comes from that index or, once a tie is being
 * decided, from a position in the list of tied players. Standings and winners are worked out from
 * the scores on each call.
 */
#include "features/challenge/local/local_challenge_game.h"

#include <algorithm>
#include <numeric>

namespace zorva {

LocalChallengeGame::LocalChallengeGame(bool losePoints, const QStringList& players,
                                       const std::vector<ChallengeQuestion>& questions,
                                       const std::vector<ChallengeQuestion>& reserve)
    : m_losePoints(losePoints), m_players(players), m_questions(questions), m_all(questions),
      m_scores(size_t(players.size()), 0)
{
    // The reserve follows the regular questions, so m_index can run on into it without a second
    // counter.
    m_all.insert(m_all.end(), reserve.begin(), reserve.end());
}

int LocalChallengeGame::currentPlayer() const
{
    if (m_deciding)
        return (*m_deciding)[size_t(m_decidingPosition)];
    return m_players.isEmpty() ? 0 : m_index % int(m_players.size());
}

QString LocalChallengeGame::turnName() const
{
    return m_players.value(currentPlayer());
}

QStringList LocalChallengeGame::decidingNames() const
{
    QStringList names;
    if (m_deciding)
        for (int player : *m_deciding)
            names << m_players.value(player);
    return names;
}

bool LocalChallengeGame::wasCorrect() const
{
    return m_chosen && !m_all.empty() && *m_chosen == current().correctIndex;
}

void LocalChallengeGame::answer(int choice)
{
    if (m_chosen || m_finished || m_all.empty())
        return;
    m_chosen = choice;
    if (choice == current().correctIndex)
        ++m_scores[size_t(currentPlayer())];
    else if (m_losePoints && !m_deciding)
        --m_scores[size_t(m_index % int(m_players.size()))];
}

bool LocalChallengeGame::endsRound() const
{
    // A deciding round ends with its last tied player; the regular part ends only at its last
    // question, not after each lap of players.
    if (m_deciding)
        return m_decidingPosition == int(m_deciding->size()) - 1;
    return m_index == int(m_questions.size()) - 1;
}

std::vector<int> LocalChallengeGame::leaders() const
{
    std::vector<int> candidates;
    if (m_deciding) {
        // Later deciding rounds can only narrow the tied group; an outsider never comes back in.
        candidates = *m_deciding;
    } else {
        candidates.resize(size_t(m_players.size()));
        std::iota(candidates.begin(), candidates.end(), 0);
    }
    if (candidates.empty())
        return {};
    // Starts from a real score, not zero, because lost points can leave all candidates negative.
    int top = m_scores[size_t(candidates.front())];
    for (int player : candidates)
        top = std::max(top, m_scores[size_t(player)]);
    std::vector<int> out;
    for (int player : candidates)
        if (m_scores[size_t(player)] == top)
            out.push_back(player);
    return out;
}

bool LocalChallengeGame::isLast() const
{
    if (!endsRound())
        return false;
    const int leading = int(leaders().size());
    // With 9 regular and 5 reserve questions, index 8 leaves 14 - 8 - 1 = 5, enough for a round
    // between two leaders.
    const int remaining = int(m_all.size()) - m_index - 1;
    return leading == 1 || remaining < leading;
}

void LocalChallengeGame::next()
{
    if (!m_chosen || m_finished)
        return;
    if (isLast()) {
        m_finished = true;
        return;
    }
    if (endsRound()) {
        m_deciding = leaders();
        m_decidingPosition = 0;
    } else if (m_deciding) {
        ++m_decidingPosition;
    }
    ++m_index;
    m_chosen.reset();
}

std::vector<LocalStanding> LocalChallengeGame::standings() const
{
    std::vector<int> order(size_t(m_players.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return m_scores[size_t(a)] > m_scores[size_t(b)]; });
    std::vector<LocalStanding> out;
    for (size_t i = 0; i < order.size(); ++i) {
        const int score = m_scores[size_t(order[i])];
        // Scores 1, 1, 0 give ranks 1, 1, 3.
        const int rank = (i > 0 && out.back().score == score) ? out.back().rank : int(i) + 1;
        out.push_back({order[i], rank, score});
    }
    return out;
}

QStringList LocalChallengeGame::winners() const
{
    QStringList names;
    for (const LocalStanding& standing : standings())
        if (standing.rank == 1)
            names << m_players.value(standing.player);
    return names;
}

} // namespace zorva
