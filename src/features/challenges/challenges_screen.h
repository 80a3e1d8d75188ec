#pragma once
// The personal challenges page: points, the challenges done today and the
// level, then one card per challenge to check in, with adding, removing and
// bringing back removed built-in challenges. It owns one store.

#include "features/challenges/challenges_store.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>

class QLineEdit;

namespace zorva {

class ZorvaBodySlot;

class Clock;
class ProfileToolData;
class ZorvaChoiceChip;

QString challengeLevelLabel(int level);
QString challengeTitleOf(const Challenge& challenge);
// Columns of at least 420 points, 16 apart, filling the width.
struct ChallengeGrid {
    int columns = 1;
    double tileWidth = 0;
    bool operator==(const ChallengeGrid&) const = default;
};
ChallengeGrid challengeGridFor(double width);

// One challenge: title, parts or its single action, today's progress, streak and total.
class ChallengeCard : public QWidget {
    Q_OBJECT
public:
    ChallengeCard(const QString& title, const QString& subtitle, const QString& icon, const QStringList& parts,
                  int required, const ChallengeProgress& progress, const QDateTime& now,
                  std::function<void(int)> onToggle, std::function<void()> onDelete, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class AddChallengeDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTitleMaxLength = 60;

    AddChallengeDialog(QWidget* parent = nullptr);
    QLineEdit* titleField() const { return m_title; }
    const QList<QLineEdit*>& partFields() const { return m_parts; }
    void setHasParts(bool hasParts);
    void addPart();
    void removePart(int index);
    // Closes with (parts, title) unless the title is blank.
    void submit();

private:
    void rebuildParts();

    QLineEdit* m_title;
    ZorvaChoiceChip* m_oneTime;
    ZorvaChoiceChip* m_withParts;
    QWidget* m_partsBox;
    QList<QLineEdit*> m_parts;
    bool m_hasParts = false;
};

class ChallengesScreen : public QWidget {
    Q_OBJECT
public:
    ChallengesScreen(ProfileToolData& profiles, Clock& clock, std::function<bool()> female, QWidget* parent = nullptr);
    ~ChallengesScreen() override;
    ChallengesStore& store() const { return *m_store; }

    QCoro::Task<> toggle(Challenge challenge, int part);
    QCoro::Task<> remove(Challenge challenge);
    QCoro::Task<> addCustom();

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    QWidget* buildBody();
    QCoro::Task<bool> guard(std::function<QCoro::Task<>()> action);

    std::unique_ptr<ChallengesStore> m_store;
    QWidget* m_actionBox;
    ZorvaBodySlot* m_holder;
};

QCoro::Task<> openChallenges(QWidget* context);

} // namespace zorva
