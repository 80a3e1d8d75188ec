/*
 * Shows a local challenge game and turns clicks and keys into moves in it. The game object holds
 * all the rules and state; after each accepted move the screen rebuilds the scoreboard and the
 * main area from it instead of updating widgets in place. The main area shows the current
 * question, with verdict, source and next button once it is answered, or the result when the game
 * is over. Leaving an unfinished game goes through an asynchronous confirmation, so that path must
 * cope with the screen being destroyed meanwhile.
 */
#include "features/challenge/local/local_play_screen.h"

#include "base/async.h"
#include "base/detail_joiner.h"
#include "base_ui/zorva_scroll_area.h"
#include "features/challenge/challenge_leave.h"
#include "features/challenge/challenge_question_card.h"
#include "features/challenge/challenge_widgets.h"
#include "features/content_status/content_ui.h"
#include "features/contests/widgets/contest_labels.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QPointer>

namespace zorva {

namespace {

// The flag passed to joinDetails is true for every language other than English.
QString localPlayNames(const QStringList& names)
{
    return joinDetails(names, !AppLocalizations::of().isEnglish());
}

} // namespace

LocalPlayScreen::LocalPlayScreen(LocalChallengeGame game, QWidget* parent)
    : QWidget(parent), m_game(std::move(game)), m_split(new ChallengeBoardSplit(kBoardWidth))
{
    setObjectName(QStringLiteral("localPlayScreen"));
    setFocusPolicy(Qt::StrongFocus);
    ZorvaBodySlot* slot = content_ui::pageWithBar(this, AppLocalizations::of().challengeLocalTitle());
    if (auto* back = findChild<QAbstractButton*>(QStringLiteral("pageBack"))) {
        // A running game is left only after the player confirms.
        disconnect(back, &QAbstractButton::clicked, this, nullptr);
        connect(back, &QAbstractButton::clicked, this, &LocalPlayScreen::requestClose);
    }
    slot->setBody(m_split);
    rebuild();
}

void LocalPlayScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Key presses reach keyPressEvent only while the screen has focus, and the rebuild() in the
    // constructor runs too early to take it.
    setFocus(Qt::OtherFocusReason);
}

// Gives the look of one choice: all idle before an answer, then the right one marked whatever was
// picked, plus the picked one if it was wrong. With choice 1 right and 0 picked, 0 is wrong, 1 is
// right and the rest stay idle.
ContestChoiceState LocalPlayScreen::stateOf(int index) const
{
    const std::optional<int> chosen = m_game.chosen();
    if (!chosen)
        return ContestChoiceState::idle;
    // Checked before the picked choice, so a correct pick shows as right and not as wrong.
    if (index == m_game.current().correctIndex)
        return ContestChoiceState::right;
    if (index == *chosen)
        return ContestChoiceState::wrong;
    return ContestChoiceState::idle;
}

void LocalPlayScreen::answer(int index)
{
    // The game would ignore such a call by itself; returning here also spares a pointless rebuild.
    if (m_game.chosen() || m_game.finished())
        return;
    m_game.answer(index);
    rebuild();
}

void LocalPlayScreen::next()
{
    if (!m_game.chosen() || m_game.finished())
        return;
    m_game.next();
    rebuild();
}

QString LocalPlayScreen::headline() const
{
    const AppLocalizations& t = AppLocalizations::of();
    const QStringList winners = m_game.winners();
    // More than one winner means the game ended on a tie that the reserve could not settle.
    if (winners.size() == 1)
        return fillIn(t.challengeWinner(), {{u"name", winners.front()}});
    return fillIn(t.challengeTieBetween(), {{u"names", localPlayNames(winners)}});
}

// Replaces both halves of the split with widgets made from the current game state. It must run
// after every change to m_game, since nothing else refreshes them.
void LocalPlayScreen::rebuild()
{
    // Cleared first because each pass sets only some of them: m_next exists only after an answer,
    // m_result only at the end.
    m_card = nullptr;
    m_next = nullptr;
    m_result = nullptr;
    m_split->setBoard(scoreboard());
    if (m_game.finished()) {
        // The callback is kept by the result widget, so it holds a guarded pointer and does
        // nothing if the screen is already gone.
        QPointer<LocalPlayScreen> self(this);
        m_result = new ChallengeResult(headline(), AppLocalizations::of().challengeNewContest(), [self] {
            if (self)
                if (ZorvaNavigator* navigator = ZorvaNavigator::of(self))
                    navigator->removeRoute(self);
        });
        m_split->setMain(m_result);
    } else {
        m_split->setMain(questionView());
    }
    // The keys answer and move on: focus stays with the screen, never a button.
    for (QAbstractButton* button : m_split->findChildren<QAbstractButton*>())
        button->setFocusPolicy(Qt::NoFocus);
    // During construction the screen is not visible yet; showEvent() takes the focus then.
    if (isVisible())
        setFocus(Qt::OtherFocusReason);
}

QWidget* LocalPlayScreen::questionView()
{
    const AppLocalizations& t = AppLocalizations::of();
    const bool arabic = contestArabic(*this);
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    // Refers into the question list inside m_game; the callbacks below therefore capture the
    // screen and read the game afresh.
    const ChallengeQuestion& question = m_game.current();
    auto* column = new QWidget;
    auto* lines = new QVBoxLayout(column);
    lines->setContentsMargins(24, 24, 24, 24);
    lines->setSpacing(0);
    QString progress;
    // In a deciding round the index has passed the regular count, so a counter would read 10 of 9;
    // the tied names are shown instead.
    if (m_game.deciding())
        progress = fillIn(t.challengeTieDeciding(), {{u"names", localPlayNames(m_game.decidingNames())}});
    else
        progress = contestDigits(fillIn(t.challengeProgress(), {{u"n", QString::number(m_game.index() + 1)},
                                                                 {u"total", QString::number(m_game.questions().size())}}),
                                 arabic);
    ZorvaText* progressLine = challengeText(progress, ZorvaTextRole::LabelLarge, std::nullopt, withOpacity(scheme.ink, 0.7));
    progressLine->setObjectName(QStringLiteral("localProgress"));
    lines->addWidget(progressLine);
    lines->addSpacing(4);
    ZorvaText* turn = challengeText(fillIn(t.challengeTurn(), {{u"name", m_game.turnName()}}), ZorvaTextRole::TitleLarge,
                                    800, ZorvaEduTheme::goldOn(palette()));
    turn->setObjectName(QStringLiteral("localTurn"));
    lines->addWidget(turn);
    lines->addSpacing(16);
    ChallengeQuestionCard::OnAnswer onAnswer;
    // Once a choice is made the card gets an empty callback, so it has nothing to call on a
    // further click.
    if (!m_game.chosen())
        onAnswer = [this](int index) { answer(index); };
    m_card = new ChallengeQuestionCard(
        question.ask, question.prompt, question.choices, [this](int index) { return stateOf(index); }, onAnswer);
    lines->addWidget(m_card);
    if (m_game.chosen()) {
        lines->addSpacing(8);
        QString verdict;
        QColor color = ZorvaEduTheme::errorOn(palette());
        if (m_game.wasCorrect()) {
            verdict = t.challengeCorrect();
            // The lost-point wording uses the same condition under which the game takes a point,
            // so the text matches the scoreboard.
            color = ZorvaEduTheme::successOn(palette());
        } else if (m_game.losePoints() && !m_game.deciding()) {
            verdict = t.challengeWrongLost();
        } else {
            verdict = t.challengeWrong();
        }
        ZorvaText* verdictLine = challengeText(verdict, ZorvaTextRole::TitleSmall, 800, color);
        verdictLine->setObjectName(QStringLiteral("localVerdict"));
        verdictLine->setAlignment(Qt::AlignHCenter);
        lines->addWidget(verdictLine);
        lines->addSpacing(4);
        ZorvaText* source = challengeText(challengeSourceLine(*this, question.surah, question.ayah, question.source),
                                          ZorvaTextRole::BodySmall, std::nullopt, withOpacity(scheme.ink, 0.75));
        source->setObjectName(QStringLiteral("localSource"));
        source->setAlignment(Qt::AlignHCenter);
        lines->addWidget(source);
        lines->addSpacing(16);
        // isLast() depends on the scores, so the label is right only because the answer has been
        // counted by now. The same wrong or right answer can lead to a result or to another
        // deciding round.
        m_next = new ZorvaButton(ZorvaButton::Kind::Filled,
                                 m_game.isLast() ? t.challengeShowResult() : t.challengeNextQuestion());
        m_next->setObjectName(QStringLiteral("localNext"));
        connect(m_next, &QPushButton::clicked, this, &LocalPlayScreen::next);
        lines->addWidget(m_next, 0, Qt::AlignHCenter);
    }
    lines->addStretch(1);
    // A new scroll area for every question starts it at the top.
    return challengeReadingPage(column);
}

QWidget* LocalPlayScreen::scoreboard()
{
    const AppLocalizations& t = AppLocalizations::of();
    const bool arabic = contestArabic(*this);
    auto* board = new QWidget;
    board->setObjectName(QStringLiteral("localScoreboard"));
    auto* lines = new QVBoxLayout(board);
    lines->setContentsMargins(16, 16, 16, 16);
    lines->setSpacing(0);
    lines->addWidget(challengeText(t.challengeScoreboard(), ZorvaTextRole::TitleSmall, 800));
    lines->addSpacing(8);
    // No player has index -1, so after the end no row is marked as having the turn.
    const int turnPlayer = m_game.finished() ? -1 : m_game.currentPlayer();
    // Rows come in ranking order, not seating order, so standing.player is needed to find the name
    // and the turn.
    for (const LocalStanding& standing : m_game.standings()) {
        const QString name = m_game.players().value(standing.player);
        const QString score = contestDigits(QString::number(standing.score), arabic);
        const bool turn = standing.player == turnPlayer;
        auto* row = new ChallengeScoreRow(standing.rank, name, score, turn);
        row->setAccessibleName(
            fillIn(turn ? t.challengeScoreRowTurn() : t.challengeScoreRow(), {{u"name", name}, {u"score", score}}));
        lines->addWidget(row);
        lines->addSpacing(4);
    }
    lines->addStretch(1);
    return new ZorvaScrollArea(board);
}

// Escape works in every state. After the end all other keys go to the base class; before it,
// choice keys are tried first, then the keys that move on.
void LocalPlayScreen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        requestClose();
        event->accept();
        return;
    }
    if (m_game.finished()) {
        QWidget::keyPressEvent(event);
        return;
    }
    const auto found = contestChoiceKeys().constFind(event->key());
    // The key table may reach further than this question's choices; with three choices, a key
    // mapped to 3 falls through. After an answer, a choice key is still consumed but answer()
    // ignores it.
    if (found != contestChoiceKeys().constEnd() && *found < int(m_game.current().choices.size())) {
        answer(*found);
        event->accept();
        return;
    }
    // Before an answer these keys fall through to the base class, so a question cannot be skipped
    // with them.
    if (m_game.chosen()
        && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        next();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void LocalPlayScreen::requestClose()
{
    if (m_game.finished()) {
        if (ZorvaNavigator* navigator = ZorvaNavigator::of(this))
            navigator->removeRoute(this);
        return;
    }
    // Repeated Escape presses or back clicks must not open a second confirmation while one is
    // pending.
    if (!m_leaving)
        fireAndForget(confirmLeave(), QStringLiteral("[challenge] leave"));
}

// Waits for the player's decision without blocking the event loop, and removes the screen only if
// it is still there and the answer was yes.
QCoro::Task<> LocalPlayScreen::confirmLeave()
{
    QPointer<LocalPlayScreen> self(this);
    // Set before the first suspension, so requestClose() sees it as soon as control returns to the
    // event loop.
    m_leaving = true;
    const AppLocalizations& t = AppLocalizations::of();
    QCoro::Task<bool> asked = confirmChallengeLeave(this, t.challengeEndTitle(), t.challengeEndText());
    const bool leave = co_await std::move(asked);
    // Must come before any member is touched: the screen may have been destroyed during the wait.
    if (!self)
        co_return;
    // Reset on either answer; otherwise a player who chose to stay could never ask to leave again.
    m_leaving = false;
    if (leave)
        if (ZorvaNavigator* navigator = ZorvaNavigator::of(this))
            navigator->removeRoute(this);
}

} // namespace zorva
