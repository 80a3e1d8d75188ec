#pragma once
// One hot-seat game on one computer: whose turn it is, the question, the
// verdict and source after each answer, a live scoreboard, and the winner or
// the tie at the end. Answers by mouse or the number keys; Enter or Space moves
// on. A running game is left only after the player confirms.

#include "features/challenge/local/local_challenge_game.h"
#include "features/contests/widgets/contest_components.h"

#include <QCoroTask>
#include <QWidget>

namespace zorva {

class ChallengeBoardSplit;
class ChallengeQuestionCard;
class ChallengeResult;
class ZorvaButton;
class ZorvaText;

class LocalPlayScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBoardWidth = 300;

    explicit LocalPlayScreen(LocalChallengeGame game, QWidget* parent = nullptr);

    const LocalChallengeGame& game() const { return m_game; }
    ChallengeQuestionCard* card() const { return m_card; }
    ChallengeResult* result() const { return m_result; }
    ZorvaButton* nextButton() const { return m_next; }
    ChallengeBoardSplit* split() const { return m_split; }

    void answer(int index);
    void next();
    // The back action: closes at once once finished, else after confirmation.
    void requestClose();
    QString headline() const;
    ContestChoiceState stateOf(int index) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    QWidget* questionView();
    QWidget* scoreboard();
    QCoro::Task<> confirmLeave();

    LocalChallengeGame m_game;
    ChallengeBoardSplit* m_split;
    ChallengeQuestionCard* m_card = nullptr;
    ChallengeResult* m_result = nullptr;
    ZorvaButton* m_next = nullptr;
    bool m_leaving = false;
};

} // namespace zorva
