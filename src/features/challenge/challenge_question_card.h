#pragma once
// The two views every way of playing the challenge shares: one question with
// its four answer buttons, and the end of a game with its headline and one
// action. Both hold no game state: the owner answers for the looks of the
// choices and is called back for every press.

#include "content/live/contest_models.h"
#include "features/contests/widgets/contest_components.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace zorva {

class ZorvaButton;
class ZorvaText;

class ChallengeQuestionCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPromptSize = 24;
    static constexpr int kBoxPadding = 16;
    static constexpr int kBoxRadius = 20;
    static constexpr QRgb kGold = 0xFFC9A24B;
    static constexpr double kBoxFillOpacity = 0.08;
    static constexpr double kBoxBorderOpacity = 0.40;

    using StateOf = std::function<ContestChoiceState(int index)>;
    using OnAnswer = std::function<void(int index)>;

    // Without `onAnswer` every button shows its look and reacts to nothing.
    ChallengeQuestionCard(ContestAsk ask, const QString& prompt, const QStringList& choices, StateOf stateOf,
                          OnAnswer onAnswer, QWidget* parent = nullptr);

    ContestAsk ask() const { return m_ask; }
    int choiceCount() const { return int(m_buttons.size()); }
    ContestChoiceButton* choiceButton(int index) const { return m_buttons.value(index); }
    // The framed prompt box; null for a question that carries its own wording.
    QWidget* promptBox() const { return m_box; }
    ZorvaText* promptText() const { return m_prompt; }
    ZorvaText* askText() const { return m_askLabel; }

    // Asks the state function again and sets the answer callback (none: inert),
    // so an owner moves a shown question on without building it anew.
    void refresh(OnAnswer onAnswer);

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    ContestAsk m_ask;
    StateOf m_stateOf;
    OnAnswer m_onAnswer;
    ZorvaText* m_askLabel = nullptr;
    QWidget* m_box = nullptr;
    ZorvaText* m_prompt = nullptr;
    QList<ContestChoiceButton*> m_buttons;
};

class ChallengeResult : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPadding = 32;
    static constexpr int kTrophySize = 72;

    ChallengeResult(const QString& headline, const QString& actionLabel, std::function<void()> onAction,
                    QWidget* parent = nullptr);

    QString headline() const;
    ZorvaButton* actionButton() const { return m_action; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    ZorvaText* m_headline;
    ZorvaButton* m_action;
    class ZorvaIconView* m_trophy;
};

} // namespace zorva
