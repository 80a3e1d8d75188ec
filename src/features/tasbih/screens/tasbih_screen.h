#pragma once
// The dhikr counter: the chosen dhikr, a round dial that counts clicks and the
// Space or Enter key toward a target, the rounds and total of that dhikr, the
// choice of target, and the ways to its sessions, statistics, starting over,
// resetting the totals and clearing the history. Counting rules belong to the
// store; the screen turns input into store calls and draws what the store holds.

#include "features/tasbih/models/tasbih_dhikr.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class QStackedLayout;
class QVBoxLayout;

namespace zorva {

class RosaryHeaderBand;
class Clock;
class ProfileToolData;
class TasbihStore;
class ZorvaAnimationController;
class ZorvaText;

// The picker's answer: count an entry, add a dhikr, or edit one of the user's own.
struct TasbihPickerChoice {
    enum class Kind { picked, add, edit };
    Kind kind = Kind::picked;
    QString key;
};

// The list of dhikrs to count, built-ins first, then the user's own under their heading.
class TasbihDhikrPicker : public QWidget {
    Q_OBJECT
public:
    TasbihDhikrPicker(const std::vector<TasbihEntry>& entries, const TasbihEntry& current, QWidget* parent = nullptr);

signals:
    void chosen(const QVariant& choice);
    void closeAsked();
};

// The dial: the count, "n of target" when there is a target, the progress arc,
// the bounce of a tap and the glow of a completed round.
class TasbihDial : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBox = 240;
    static constexpr int kMaxBox = 320;
    static constexpr double kStroke = 14;

    explicit TasbihDial(QWidget* parent = nullptr);
    ~TasbihDial() override;

    void setCount(int count, int target);
    int count() const { return m_count; }
    int target() const { return m_target; }
    double progress() const;
    // One tap: the bounce, and the glow when it completed a round.
    void tapped(bool completedRound);
    bool isBouncing() const;
    bool isGlowing() const;

signals:
    void countAsked();
    void startOverAsked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int m_count = 0;
    int m_target = 0;
    ZorvaAnimationController* m_bounce = nullptr;
    ZorvaAnimationController* m_glow = nullptr;
};

class TasbihScreen : public QWidget {
    Q_OBJECT
public:
    TasbihScreen(ProfileToolData& profiles, Clock& clock, QWidget* parent = nullptr);
    ~TasbihScreen() override;

    TasbihStore& store() const { return *m_store; }
    TasbihDial* dial() const { return m_dial; }
    QList<QAbstractButton*> barActions() const;

    // One count, with its animation.
    void count();
    QCoro::Task<> startOver();
    QCoro::Task<> pickDhikr();
    QCoro::Task<> customTarget();
    QCoro::Task<> resetTotals();
    QCoro::Task<> clearHistory();
    QCoro::Task<> openSessions();
    QCoro::Task<> openStatistics();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void onStore();
    void refresh();
    void refreshTargets();
    QWidget* buildCounter();
    QCoro::Task<> addDhikr();
    QCoro::Task<> editDhikr(TasbihCustomDhikr custom);

    Clock& m_clock;
    TasbihStore* m_store;
    QStackedLayout* m_stack = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_failed = nullptr;
    QWidget* m_counter = nullptr;
    QAbstractButton* m_stats = nullptr;
    QAbstractButton* m_sessions = nullptr;
    QAbstractButton* m_startOver = nullptr;
    QAbstractButton* m_menu = nullptr;
    QAbstractButton* m_selector = nullptr;
    ZorvaText* m_header = nullptr;
    RosaryHeaderBand* m_headerBand = nullptr;
    TasbihDial* m_dial = nullptr;
    ZorvaText* m_rounds = nullptr;
    ZorvaText* m_total = nullptr;
    ZorvaText* m_note = nullptr;
    QWidget* m_targets = nullptr;
    QString m_targetsShown;
};

// Pushes the counter ("rosary") over the application's profiles and clock.
QCoro::Task<> openRosary(QWidget* context);

} // namespace zorva
