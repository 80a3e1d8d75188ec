#pragma once
// The teacher's screen of the classroom game: choose the questions and open
// the game, watch students join and start, then follow each question with its
// countdown and answered count, the reveal and the scoreboard, and the result.
// It never owns the controller; leaving it ends the game for the students.

#include "content/live/challenge_room.h"

#include <QCoroTask>
#include <QPointer>
#include <QList>
#include <QWidget>

class QVBoxLayout;

namespace zorva {

class ChallengeBoardSplit;
class ChallengeCountdownBar;
class ChallengeQuestionCard;
class ChallengeScoreRow;
class ClassroomGameController;
class ContentRoot;
class ZorvaBodySlot;
class ZorvaButton;
class ZorvaFlow;
class ZorvaText;

class ClassroomGameHostScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBoardWidth = 320;

    // With a content root the banks are read through it, and the page offers to
    // install the pack that brings them when they are not there.
    explicit ClassroomGameHostScreen(ClassroomGameController& controller, const ContentRoot* root = nullptr,
                                     QWidget* parent = nullptr);
    ~ClassroomGameHostScreen() override;

    void setCount(int count);
    void setCategory(ChallengeCategory category);
    void setLevel(ChallengeLevel level);
    void openGame();
    void requestClose();

    bool opening() const { return m_opening; }
    bool notEnough() const { return m_notEnough; }
    // The question banks are not installed.
    bool banksMissing() const;
    ZorvaButton* openButton() const { return m_open; }
    ZorvaButton* startButton() const { return m_start; }
    ChallengeCountdownBar* countdown() const { return m_bar; }
    QString secondsText() const;
    QString answeredText() const;

private:
    void refresh();
    QWidget* setupView();
    QWidget* lobbyView();
    void updateLobby();
    QWidget* playingView();
    void revealInPlace();
    QWidget* resultView();
    QWidget* board();
    void updateBoard();
    QString boardKey() const;
    void updateClock();
    QCoro::Task<> runOpen();
    QCoro::Task<> confirmClose();

    ClassroomGameController& m_controller;
    const ContentRoot* m_root;
    bool m_missing = false;
    ChallengeCategory m_category = ChallengeCategory::all;
    ChallengeLevel m_level = ChallengeLevel::easy;
    int m_count = 10;
    bool m_opening = false;
    bool m_notEnough = false;
    bool m_leaving = false;
    QString m_shownKey;
    QString m_boardKey;
    ZorvaBodySlot* m_slot;
    ChallengeBoardSplit* m_split = nullptr;
    ZorvaButton* m_open = nullptr;
    ZorvaButton* m_start = nullptr;
    ChallengeCountdownBar* m_bar = nullptr;
    ZorvaText* m_seconds = nullptr;
    ZorvaText* m_answered = nullptr;
    ZorvaText* m_players = nullptr;
    ZorvaFlow* m_seatFlow = nullptr;
    QWidget* m_waitNote = nullptr;
    // The question shown while it is asked, which its reveal marks in place.
    ChallengeQuestionCard* m_card = nullptr;
    QWidget* m_clockRow = nullptr;
    QWidget* m_source = nullptr;
    // The board's column and its rows, kept across questions so new standings
    // only change their texts.
    QVBoxLayout* m_boardLines = nullptr;
    QList<ChallengeScoreRow*> m_rows;
};

} // namespace zorva
