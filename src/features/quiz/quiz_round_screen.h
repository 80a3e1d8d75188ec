#pragma once
// One round of quiz questions: a question at a time with its options, scored
// the moment it is answered, the answer revealed with the ayah's place, and at
// the end the round recorded in the quiz store and its result shown.

#include "features/quiz/quiz_engine.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;
class QVariantAnimation;

namespace zorva {

class QuizStore;

// The ring of a round's progress, with a gold glow after a right answer.
class QuizProgressRing : public QWidget {
    Q_OBJECT
public:
    QuizProgressRing(int side, QWidget* parent = nullptr);
    void setFraction(double fraction);
    void setGlow(double glow);
    double fraction() const { return m_fraction; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_fraction = 0;
    double m_glow = 0;
};

class QuizRoundScreen : public QWidget {
    Q_OBJECT
public:
    enum class ChoiceState { idle, correct, chosenWrong, dimmed };
    using NextRound = std::function<std::vector<QuizQuestion>()>;
    using OpenPage = std::function<QCoro::Task<>(QWidget* context, int page)>;
    static constexpr int kGlowMs = 700;

    QuizRoundScreen(std::vector<QuizQuestion> questions, QString title, bool daily, NextRound nextRound,
                    QuizStore& store, QDate today, OpenPage openPage = {}, QWidget* parent = nullptr);
    ~QuizRoundScreen() override;

    void answer(int index);
    void next();
    void playAgain();
    ChoiceState choiceState(int index) const;
    QString choiceLabel(int index) const;

    int index() const { return m_index; }
    const QuizQuestion& question() const { return m_questions[size_t(m_index)]; }
    std::optional<int> chosen() const { return m_chosen; }
    int correct() const { return m_correct; }
    int points() const { return m_points; }
    int streak() const { return m_streak; }
    int bestStreak() const { return m_bestStreak; }
    bool finished() const { return m_finished; }
    bool newRecord() const { return m_newRecord; }
    int questionCount() const { return int(m_questions.size()); }
    // Round to the nearest whole, halves away from zero.
    static int percent(int correct, int total);

signals:
    // The round's results were written (or the writing stopped at a failure).
    void recorded();

private:
    QCoro::Task<> finish();
    void rebuild();
    QWidget* buildPlaying();
    QWidget* buildResult();

    std::vector<QuizQuestion> m_questions;
    bool m_daily;
    NextRound m_nextRound;
    QuizStore& m_store;
    QDate m_today;
    OpenPage m_openPage;
    int m_index = 0;
    std::optional<int> m_chosen;
    int m_correct = 0;
    int m_points = 0;
    int m_streak = 0;
    int m_bestStreak = 0;
    bool m_finished = false;
    bool m_recorded = false;
    bool m_newRecord = false;
    QVariantAnimation* m_glow = nullptr;
    QPointer<QuizProgressRing> m_ring;
    QVBoxLayout* m_holder = nullptr;
    QWidget* m_content = nullptr;
};

} // namespace zorva
