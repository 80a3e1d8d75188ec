#pragma once
// One attempt at this week's contest, a question at a time. The server keeps the
// attempt and its clock: the screen counts down the time it was given, sends the
// chosen answer (or none once the time ran out), shows the verdict and the right
// answer, sits out the wait the server names, and asks for the next question,
// until the result.

#include "content/live/contest_service.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QTimer;
class QVBoxLayout;

namespace zorva {

class Clock;
class ContestChoiceButton;
class ZorvaBodySlot;
class ZorvaText;

class ContestPlayScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTickMs = 250;
    static constexpr int kPauseMs = 900;
    static constexpr int kLastWrongPauseMs = 3000;

    enum class Verdict { correct, wrong, timeUp };
    using FetchProgress = std::function<QCoro::Task<ContestProgress>()>;

    ContestPlayScreen(std::shared_ptr<ContestService> service, ContestProgress progress, FetchProgress fetchProgress,
                      std::function<void(QString)> onPlayed, Clock& clock, QWidget* parent = nullptr);
    ~ContestPlayScreen() override;

    const ContestProgress& progress() const { return m_progress; }
    std::optional<Verdict> verdict() const { return m_verdict; }
    std::optional<ContestFailure> failure() const { return m_failure; }
    // Seconds left on the served question's clock, rounded up.
    int secondsLeft() const;
    QList<ContestChoiceButton*> choiceButtons() const { return m_buttons; }
    // The back action: closes at once when finished, else after the leave dialog.
    void requestClose();

    // Answers with the index (none: the time ran out), as a tap or key would.
    void answer(std::optional<int> choice);

signals:
    void shown();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void armClock();
    void tick();
    QCoro::Task<> sendAnswer(std::optional<int> choice);
    QCoro::Task<ContestProgress> served(ContestProgress progress);
    void show(ContestProgress progress);
    QCoro::Task<> resume();
    QCoro::Task<> confirmLeave();
    void rebuild();
    void refreshClock();
    QWidget* questionView();
    QWidget* resultView();
    qint64 leftMs() const;

    std::shared_ptr<ContestService> m_service;
    ContestProgress m_progress;
    FetchProgress m_fetchProgress;
    std::function<void(QString)> m_onPlayed;
    Clock& m_clock;
    bool m_played = false;
    std::optional<QDateTime> m_deadline;
    QTimer* m_timer;
    std::optional<int> m_picked;
    std::optional<Verdict> m_verdict;
    std::optional<int> m_correctIndex;
    bool m_busy = false;
    std::optional<ContestFailure> m_failure;
    bool m_leaving = false;

    ZorvaBodySlot* m_slot;
    QList<ContestChoiceButton*> m_buttons;
    QWidget* m_bar = nullptr;
    ZorvaText* m_seconds = nullptr;
    QWidget* m_clockIcon = nullptr;
};

} // namespace zorva
