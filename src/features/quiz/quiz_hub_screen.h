/*
 * Declares the hub widget and openQuiz(), which puts it on the navigator. The getters read plain
 * members that coroutines fill in later, so until the first statsChanged the figures are still at
 * their defaults.
 */
#pragma once
// The entry of the Quran quiz: the profile's figures, the daily challenge with
// its streak, the scope rounds draw from and the four question modes.

#include "features/quiz/quiz_engine.h"
#include "features/quiz/quiz_round_screen.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace zorva {

class Clock;
class QuizStore;

class QuizScreen : public QWidget {
    Q_OBJECT
public:
    enum class Body { loading, failed, hub };
    using LoadCorpus = std::function<QCoro::Task<QuizCorpus::Verses>()>;

    QuizScreen(QuizStore& store, Clock& clock, LoadCorpus corpus = {}, QuizRoundScreen::OpenPage openPage = {},
               QWidget* parent = nullptr);
    ~QuizScreen() override;

    Body body() const { return m_body; }
    const QuizScope& scope() const { return m_scope; }
    int points() const { return m_points; }
    int bestStreak() const { return m_bestStreak; }
    int dailyStreak() const { return m_dailyStreak; }
    bool dailyDone() const { return m_dailyDone; }
    // Derived from the points on each call, so the two cannot disagree.
    QuizLevel level() const { return quizLevelFor(m_points); }
    QuizEngine* engine() const { return m_engine.get(); }

    QCoro::Task<> startMode(QuizMode mode);
    QCoro::Task<> startDaily();
    QCoro::Task<> chooseJuz();
    void setScope(QuizScope scope);
    // Loads again after a failure (the Retry button).
    void retry();

signals:
    // Emitted after each rebuild, even when the body is the same as before.
    void bodyChanged();
    // Emitted once all four figures have been replaced together.
    void statsChanged();

private:
    QCoro::Task<> load();
    QCoro::Task<> refreshStats();
    QCoro::Task<> play(std::vector<QuizQuestion> questions, QString title, bool daily,
                       QuizRoundScreen::NextRound nextRound);
    void rebuild();
    QWidget* buildHub();

    QuizStore& m_store;
    Clock& m_clock;
    LoadCorpus m_loadCorpus;
    QuizRoundScreen::OpenPage m_openPage;
    // Null until a load succeeds; startMode() and startDaily() return early while it is.
    std::unique_ptr<QuizEngine> m_engine;
    Body m_body = Body::loading;
    QuizScope m_scope = QuizScope::juzAmma();
    int m_points = 0;
    int m_bestStreak = 0;
    int m_dailyStreak = 0;
    bool m_dailyDone = false;
    QVBoxLayout* m_holder = nullptr;
    // What rebuild() last put into m_holder. It is replaced as a whole, not updated in place.
    QWidget* m_content = nullptr;
};

QCoro::Task<> openQuiz(QWidget* context);

} // namespace zorva
