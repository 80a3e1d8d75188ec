#pragma once
// Prepares a hot-seat game: the players' names, how many questions, which type
// and level, and whether a wrong answer costs a point. It loads the question
// bank itself, offers only what the bank can serve, rounds the count so every
// player gets the same number, and opens the play screen; the players and the
// choices stay for the next game.

#include "features/challenge/local/challenge_bank.h"

#include <QCoroTask>
#include <QStringList>
#include <QWidget>

#include <optional>

class QLineEdit;
class QVBoxLayout;

namespace zorva {

class ContentRoot;

class ZorvaBodySlot;
class ZorvaButton;
class ZorvaSwitch;
class ZorvaText;

struct LocalPlayable {
    ChallengeCategory category;
    ChallengeLevel level;
    bool operator==(const LocalPlayable&) const = default;
};

// The chosen category and level where the bank can serve them, else the first it can; none when nothing is playable.
std::optional<LocalPlayable> localPlayable(const ChallengeBank& bank, ChallengeCategory category, ChallengeLevel level);
// The offered counts among 5, 10, 15, 20, 30, 40, 50: those not above `available`.
QList<int> localOfferedCounts(int available);
// The count that will be played by `players` players (0: none added yet).
int localPlayedCount(int selected, int players, int available);

class LocalSetupScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxPlayers = 10;
    static constexpr int kMaxNameLength = 24;

    // The packaged assets hold the banks unless `assetsRoot` names another folder.
    explicit LocalSetupScreen(std::optional<QString> assetsRoot = std::nullopt, QWidget* parent = nullptr);
    // The banks as the content root finds them; when they are not there, the
    // page says so and offers to install the pack that brings them.
    explicit LocalSetupScreen(const ContentRoot& root, QWidget* parent = nullptr);
    ~LocalSetupScreen() override;

    const QStringList& players() const { return m_players; }
    QLineEdit* nameField() const { return m_name; }
    ZorvaButton* startButton() const { return m_start; }
    std::optional<QString> nameError() const { return m_nameError; }
    bool loaded() const { return m_bank.has_value(); }

    // True when the name was added or there was nothing to add.
    bool addPlayer();
    void removePlayer(const QString& name);
    void setCount(int count);
    void setCategory(ChallengeCategory category);
    void setLevel(ChallengeLevel level);
    void setLosePoints(bool on);
    void start();
    void reload();

signals:
    void formChanged();

private:
    QCoro::Task<> load();
    void showBody();
    QWidget* problem(bool missing);
    QWidget* form();
    void refreshForm();
    QCoro::Task<> play(QWidget* screen);

    std::optional<QString> m_assetsRoot;
    const ContentRoot* m_root = nullptr;
    ChallengeRandom m_random;
    std::optional<ChallengeBank> m_bank;
    bool m_loading = false;
    bool m_missing = false;
    int m_generation = 0;
    QStringList m_players;
    std::optional<QString> m_nameError;
    int m_count = 10;
    ChallengeCategory m_category = ChallengeCategory::all;
    ChallengeLevel m_level = ChallengeLevel::easy;
    bool m_losePoints = false;
    bool m_playing = false;

    ZorvaBodySlot* m_slot;
    QLineEdit* m_name = nullptr;
    ZorvaText* m_error = nullptr;
    QVBoxLayout* m_dynamic = nullptr;
    ZorvaButton* m_start = nullptr;
};

} // namespace zorva
