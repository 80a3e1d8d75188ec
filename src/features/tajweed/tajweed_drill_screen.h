#pragma once
// The drill of one tajweed lesson: its questions in a random order, each one's
// choices shuffled too, the score as it goes, and at the end the lesson's score
// recorded, quiz points and the run of right answers credited, and the result
// shown with the lesson's best score.

#include "features/quiz/quiz_engine.h"
#include "features/tajweed/tajweed_lessons.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace zorva {

class QuizStore;

// One question as drilled: position p of the tiles shows choice order[p].
struct TajweedDrillItem {
    TajweedQuestion question;
    std::vector<int> order;
    int correctPosition = 0;
    bool operator==(const TajweedDrillItem&) const = default;
};

// The lesson's questions shuffled, and each one's choices shuffled with the same draws.
std::vector<TajweedDrillItem> buildTajweedDrillItems(const TajweedLesson& lesson, QuizRandom& random);
// Right answers as a whole percentage, halves away from zero; 0 without items.
int tajweedDrillPercent(int correct, int total);

class TajweedDrillScreen : public QWidget {
    Q_OBJECT
public:
    enum class ChoiceState { idle, correct, wrong };
    // A new generator for every drill, so that "Drill again" brings a new order.
    using MakeRandom = std::function<QuizRandom()>;
    static constexpr int kMargin = 24;
    static constexpr int kChoiceGap = 8;
    static constexpr int kChoiceRadius = 12;
    static constexpr int kColourMs = 200;
    static constexpr int kPointsPerRight = 10;

    TajweedDrillScreen(TajweedLesson lesson, TajweedProgressStore& progress, QuizStore& quiz,
                       MakeRandom makeRandom = {}, QWidget* parent = nullptr);

    void choose(int position);
    void next();
    void again();
    QCoro::Task<> finish();

    const TajweedLesson& lesson() const { return m_lesson; }
    const std::vector<TajweedDrillItem>& items() const { return m_items; }
    int index() const { return m_index; }
    int correct() const { return m_correct; }
    int streak() const { return m_streak; }
    int bestStreak() const { return m_bestStreak; }
    std::optional<int> chosen() const { return m_chosen; }
    bool finished() const { return m_finished; }
    bool finishing() const { return m_finishing; }
    int bestScore() const { return m_bestScore; }
    int percent() const { return tajweedDrillPercent(m_correct, int(m_items.size())); }
    ChoiceState choiceState(int position) const;

signals:
    // A finish ended, with the result shown or at a failed store call.
    void finishEnded();

private:
    void rebuild();
    QWidget* buildQuestion();
    QWidget* buildResult();
    QString lessonText(const TajweedText& text) const;

    TajweedLesson m_lesson;
    TajweedProgressStore& m_progress;
    QuizStore& m_quiz;
    MakeRandom m_makeRandom;
    std::vector<TajweedDrillItem> m_items;
    int m_index = 0;
    int m_correct = 0;
    int m_streak = 0;
    int m_bestStreak = 0;
    std::optional<int> m_chosen;
    bool m_finished = false;
    bool m_finishing = false;
    int m_bestScore = 0;
    QVBoxLayout* m_holder = nullptr;
    QWidget* m_content = nullptr;
};

// Pushes the drill as a full window page ("tajweed-drill"); ends when it is closed.
QCoro::Task<> openTajweedDrill(QWidget* context, TajweedLesson lesson);

} // namespace zorva
