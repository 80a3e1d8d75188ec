#pragma once
// The tajweed hub (every lesson with its colour and best score, and three figures
// over all of them) and the lesson screen (summary, explanation, examples from
// the mushaf with their recitation, and the way into the drill).

#include "features/tajweed/tajweed_lessons.h"

#include "mushafcore/media_backend.h"
#include "mushafcore/quran_models.h"

#include <QCoroTask>
#include <QMap>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace zorva {

// What the tajweed screens use of the rest of the application; the app's own
// wiring is TajweedServices::app().
struct TajweedServices {
    std::function<QCoro::Task<TajweedLessons>()> lessons;
    std::function<TajweedProgressStore&()> progress;
    // The rule indexes of the reader's legend with their colours, in table order.
    std::function<std::vector<std::pair<int, QColor>>()> ruleColours;
    // The reader's ayah; nothing when its text data is not loaded or has no such ayah.
    std::function<std::optional<mushafcore::AyahModel>(int surah, int ayah)> ayah;
    // The ayah drawn as the mushaf draws it, in its tajweed colours; optional: without
    // it, or when it gives nothing, the example shows the ayah's plain text.
    std::function<QWidget*(int surah, int ayah, QColor ink, double size, bool dark)> drawAyah;
    // The one ayah recited, through the reader's front door; `context` is the screen asking.
    // Gives whether a recitation started: false when nothing could play (no reciter
    // installed or reachable, which the reader has told the user).
    std::function<QCoro::Task<bool>(QWidget* context, int uniqueNumber)> playAyah;
    // Stops the recitation; may throw, which the screen ignores.
    std::function<void()> stopRecitation;
    // Calls back with each processing state of the recitation player from now on.
    std::function<QMetaObject::Connection(QObject* receiver, std::function<void(mushafcore::ProcessingState)>)>
        followPlayer;
    std::function<QCoro::Task<>(QWidget* context, std::optional<int> page)> openMushaf;
    std::function<QCoro::Task<>(QWidget* context, TajweedLesson lesson)> openDrill;
    std::function<QCoro::Task<>(QWidget* context, QString id)> openLesson;

    static TajweedServices app();
};

// The colour of the lesson's rule in the reader's table; the primary colour when it has none.
QColor tajweedRuleColour(const TajweedServices& services, int ruleIndex, const QPalette& palette);

// Mastered lessons count from this best score.
inline constexpr int kTajweedMastered = 80;

struct TajweedHubFigures {
    int lessons = 0;
    int mastered = 0;
    int average = 0;
    bool operator==(const TajweedHubFigures&) const = default;
};
TajweedHubFigures tajweedHubFigures(const TajweedLessons& lessons, const QMap<QString, int>& best);

class TajweedHubScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTileGap = 8;
    static constexpr int kSwatch = 44;

    explicit TajweedHubScreen(TajweedServices services, QWidget* parent = nullptr);

    bool loading() const { return m_loading; }
    const TajweedLessons& lessons() const { return m_lessons; }
    const QMap<QString, int>& best() const { return m_best; }
    QCoro::Task<> load();
    QCoro::Task<> openLesson(QString id);

signals:
    void loaded();

private:
    void rebuild();

    TajweedServices m_services;
    bool m_loading = true;
    TajweedLessons m_lessons;
    QMap<QString, int> m_best;
    QVBoxLayout* m_holder = nullptr;
    QWidget* m_content = nullptr;
};

class TajweedLessonScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCardGap = 8;

    TajweedLessonScreen(QString id, TajweedServices services, QWidget* parent = nullptr);
    ~TajweedLessonScreen() override;

    bool loading() const { return m_loading; }
    const std::optional<TajweedLesson>& lesson() const { return m_lesson; }
    std::optional<int> bestScore() const { return m_best; }
    std::optional<int> playing() const { return m_playing; }
    QCoro::Task<> load();
    QCoro::Task<> play(int uniqueNumber);
    void stopAudio();
    QCoro::Task<> openInMushaf(TajweedExample example);
    QCoro::Task<> startDrill();

signals:
    void loaded();
    void playingChanged();

private:
    void rebuild();
    void refreshPlayButtons();
    QWidget* exampleCard(const TajweedExample& example, int position);

    QString m_id;
    TajweedServices m_services;
    bool m_loading = true;
    std::optional<TajweedLesson> m_lesson;
    std::optional<int> m_best;
    std::optional<int> m_playing;
    bool m_started = false;
    mushafcore::ProcessingState m_lastState = mushafcore::ProcessingState::idle;
    QMetaObject::Connection m_following;
    QWidget* m_titleBar = nullptr;
    QVBoxLayout* m_screen = nullptr;
    QVBoxLayout* m_holder = nullptr;
    QWidget* m_content = nullptr;
};

// Pushes the hub ("tajweed").
QCoro::Task<> openTajweed(QWidget* context);
// Pushes the lesson screen ("tajweed-lesson"); ends when it is closed.
QCoro::Task<> openTajweedLesson(QWidget* context, QString id);

} // namespace zorva
