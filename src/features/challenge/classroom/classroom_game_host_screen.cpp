/*
 * Shows the teacher one page that follows the controller's game through setup, lobby, questions
 * and result. Buttons only call the controller or change the setup choices; what is on screen is
 * decided in refresh(), which runs on each change notice and compares a key of the game's state
 * with the key last shown. A new key builds a new view, while the same key updates labels, chips
 * and rows in place, which matters because notices arrive several times a second during play.
 * Opening a game and confirming an exit are coroutines that check the screen still exists when
 * they resume.
 */
#include "features/challenge/classroom/classroom_game_host_screen.h"
#include "features/challenge/classroom/classroom_game_host_opener.h"

#include "base/async.h"
#include "base/log.h"
#include "base_ui/zorva_scroll_area.h"
#include "content/content_root.h"
#include "features/challenge/challenge_leave.h"
#include "features/challenge/challenge_question_card.h"
#include "features/challenge/challenge_widgets.h"
#include "features/challenge/classroom/classroom_game.h"
#include "features/challenge/local/challenge_bank.h"
#include "features/content_status/content_missing.h"
#include "features/content_status/content_ui.h"
#include "features/contests/widgets/contest_components.h"
#include "features/contests/widgets/contest_labels.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "utils/clock.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QBoxLayout>

#include <algorithm>

namespace zorva {

namespace {

constexpr int kClassroomCounts[] = {5, 10, 15, 20, 30, 40, 50};

// Returns a column without a parent, which the caller must place in a page, and hands its layout
// back through the reference.
QWidget* classroomColumn(QVBoxLayout*& lines)
{
    auto* column = new QWidget;
    lines = new QVBoxLayout(column);
    lines->setContentsMargins(24, 24, 24, 24);
    lines->setSpacing(0);
    return column;
}

} // namespace

ClassroomGameHostScreen::ClassroomGameHostScreen(ClassroomGameController& controller, const ContentRoot* root,
                                                 QWidget* parent)
    : QWidget(parent), m_controller(controller), m_root(root)
{
    // The controller keeps this loader after the page is gone, so it captures the root pointer and
    // not the screen. The root must stay alive for as long as the controller may load. Without a
    // root the controller's present loader is left as it is.
    if (m_root) {
        const ContentRoot* banks = m_root;
        m_controller.setLoader([banks] { return ChallengeBank::load(*banks); });
    }
    setObjectName(QStringLiteral("classroomHostScreen"));
    m_slot = content_ui::pageWithBar(this, AppLocalizations::of().challengeClassTitle());
    if (auto* back = findChild<QAbstractButton*>(QStringLiteral("pageBack"))) {
        // Every way back ends the game, after asking while it runs.
        disconnect(back, &QAbstractButton::clicked, this, nullptr);
        // Connected after the disconnect, which would otherwise remove this connection too, as its
        // receiver is also this screen.
        connect(back, &QAbstractButton::clicked, this, &ClassroomGameHostScreen::requestClose);
    }
    connect(&m_controller, &Observable::changed, this, &ClassroomGameHostScreen::refresh);
    refresh();
}

ClassroomGameHostScreen::~ClassroomGameHostScreen() = default;

// The key is status, round and reveal flag: the fourth question gives "playing/3/0" while open and
// "playing/3/1" at its reveal, and a lobby gives "lobby/-1/0". The cases run from the cheapest
// update to a full rebuild, and their order matters. Setup choices are not part of the key, so
// code that changes them clears m_shownKey first to force a rebuild.
void ClassroomGameHostScreen::refresh()
{
    const ClassroomGame* game = m_controller.game();
    QString key = QStringLiteral("none");
    // Seats change only in the lobby, where the view follows them in place.
    if (game)
        key = toName(game->status()) + u'/' + QString::number(game->round()) + u'/'
            + QString::number(int(game->revealing()));
    if (key == m_shownKey && game && game->status() == ClassroomGameStatus::lobby) {
        updateLobby();
        return;
    }
    if (key == m_shownKey) {
        // Within one phase only the clock, the answered count and the board move;
        // the board is made again only when a name, a score or a rank changed, not
        // at every tick of the clock.
        updateClock();
        if (m_split && boardKey() != m_boardKey) {
            m_boardKey = boardKey();
            updateBoard();
        }
        return;
    }
    if (m_split && m_card && game && game->status() == ClassroomGameStatus::playing && game->revealing()
        && m_shownKey == toName(game->status()) + u'/' + QString::number(game->round()) + QStringLiteral("/0")) {
        // The question being asked turns to its reveal: the same card marks the
        // right choice, and the clock gives way to the source line.
        m_shownKey = key;
        // The key is already set, so later notices in this phase take the same-key path above. The
        // board check follows because the reveal has just given out points.
        revealInPlace();
        if (boardKey() != m_boardKey) {
            m_boardKey = boardKey();
            updateBoard();
        }
        return;
    }
    m_shownKey = key;
    // These point into the view about to be replaced. The builders below set those the new view
    // has; the rest stay null, which is how updateClock() and updateLobby() know that there is
    // nothing to update. The board's pointers are not among them, as the board can outlive a
    // question.
    m_open = nullptr;
    m_start = nullptr;
    m_bar = nullptr;
    m_seconds = nullptr;
    m_answered = nullptr;
    m_players = nullptr;
    m_seatFlow = nullptr;
    m_waitNote = nullptr;
    m_card = nullptr;
    m_clockRow = nullptr;
    m_source = nullptr;
    if (!game || game->status() == ClassroomGameStatus::lobby) {
        // The split and its board go with the view they belonged to.
        m_boardLines = nullptr;
        m_rows.clear();
    }
    if (!game) {
        m_split = nullptr;
        m_slot->setBody(setupView());
        return;
    }
    if (game->status() == ClassroomGameStatus::lobby) {
        m_split = nullptr;
        m_slot->setBody(lobbyView());
        return;
    }
    // Once made, the split stays through all questions and the result, so only its main side is
    // exchanged here.
    if (m_split) {
        // The next question, its reveal or the result: the board beside it stays
        // unless the standings moved.
        m_split->setMain(game->status() == ClassroomGameStatus::playing ? playingView() : resultView());
        if (boardKey() != m_boardKey) {
            m_boardKey = boardKey();
            updateBoard();
        }
        updateClock();
        return;
    }
    // First question of a game, or a page opened on a game already running. board() must come
    // before updateBoard(), since it makes the layout the rows go into. The closing updateClock()
    // fills the new labels at once instead of leaving them blank until the next tick; in a reveal
    // or a result it finds no bar and returns.
    m_split = new ChallengeBoardSplit(kBoardWidth);
    m_boardKey = boardKey();
    m_split->setBoard(board());
    updateBoard();
    m_split->setMain(game->status() == ClassroomGameStatus::playing ? playingView() : resultView());
    m_slot->setBody(m_split);
    updateClock();
}

// Two sources: a load that failed for want of a bank, and a direct look at the content root.
// Without a root only a failed opening can tell.
bool ClassroomGameHostScreen::banksMissing() const
{
    return m_missing || (m_root && !ChallengeBank::installed(*m_root));
}

QWidget* ClassroomGameHostScreen::setupView()
{
    const AppLocalizations& t = AppLocalizations::of();
    if (banksMissing()) {
        if (m_root) {
            QPointer<ClassroomGameHostScreen> self(this);
            // The callback runs after an install that may end when this page is gone, hence the
            // guarded pointer. m_missing has to be cleared or banksMissing() would stay true, and
            // the key too, since it is "none" before and after.
            return challengeBanksMissingView(m_root->registry(), [self] {
                if (!self)
                    return;
                self->m_missing = false;
                self->m_shownKey.clear();
                self->refresh();
            });
        }
        // Without a content root there is no registry to install from, so the page can only say
        // what is missing.
        return contestMessage(QStringLiteral("quiz"), t.challengeNoBank());
    }
    const bool arabic = contestArabic(*this);
    QVBoxLayout* lines = nullptr;
    QWidget* column = classroomColumn(lines);
    lines->addWidget(challengeText(t.challengeHostIntro(), ZorvaTextRole::BodyLarge));
    lines->addSpacing(24);
    lines->addWidget(challengeSectionTitle(t.challengeQuestionCount()));
    lines->addWidget(challengeChoices<int>(
        QList<int>(std::begin(kClassroomCounts), std::end(kClassroomCounts)), m_count,
        [arabic](int n) { return contestDigits(QString::number(n), arabic); }, [this](int n) { setCount(n); }, {},
        QStringLiteral("hostCounts")));
    lines->addSpacing(24);
    lines->addWidget(challengeSectionTitle(t.challengeQuestionType()));
    // The label function runs only while challengeChoices() builds its list, so it may hold t by
    // reference. The select function is kept for later clicks and captures the screen instead.
    lines->addWidget(challengeChoices<ChallengeCategory>(
        challengeCategories(), m_category, [&t](ChallengeCategory c) { return challengeCategoryLabel(t, c); },
        [this](ChallengeCategory c) { setCategory(c); }, {}, QStringLiteral("hostCategories")));
    lines->addSpacing(24);
    lines->addWidget(challengeSectionTitle(t.challengeDifficulty()));
    lines->addWidget(challengeChoices<ChallengeLevel>(
        challengeLevels(), m_level, [&t](ChallengeLevel l) { return challengeLevelLabel(t, l); },
        [this](ChallengeLevel l) { setLevel(l); }, {}, QStringLiteral("hostLevels")));
    if (m_notEnough) {
        lines->addSpacing(16);
        ZorvaText* refusal = challengeText(t.challengeNotEnough(), ZorvaTextRole::BodyMedium, std::nullopt,
                                           ZorvaEduTheme::errorOn(palette()));
        refusal->setObjectName(QStringLiteral("hostNotEnough"));
        lines->addWidget(refusal);
    }
    lines->addSpacing(16);
    m_open = new ZorvaButton(ZorvaButton::Kind::Filled, t.challengeOpenGame(), QStringLiteral("play_arrow"));
    m_open->setObjectName(QStringLiteral("hostOpen"));
    // Picking another chip during a load rebuilds this page, and the new button must stay off
    // until runOpen() is done.
    m_open->setEnabled(!m_opening);
    connect(m_open, &QPushButton::clicked, this, &ClassroomGameHostScreen::openGame);
    lines->addWidget(m_open, 0, Qt::AlignLeading);
    lines->addStretch(1);
    return challengeReadingPage(column);
}

// The two buttons only call the controller; its notice then brings refresh() to the first question
// or back to the setup.
QWidget* ClassroomGameHostScreen::lobbyView()
{
    const AppLocalizations& t = AppLocalizations::of();
    QVBoxLayout* lines = nullptr;
    QWidget* column = classroomColumn(lines);
    lines->addWidget(challengeText(t.challengeLobbyIntro(), ZorvaTextRole::BodyLarge));
    lines->addSpacing(24);
    m_players = challengeText(QString(), ZorvaTextRole::TitleMedium, 800);
    m_players->setObjectName(QStringLiteral("hostPlayers"));
    lines->addWidget(m_players);
    lines->addSpacing(8);
    auto* chips = new QWidget;
    m_seatFlow = new ZorvaFlow(8, false, chips);
    lines->addWidget(chips);
    lines->addSpacing(8);
    m_waitNote = challengeNote(t.challengeWaitOneMore());
    lines->addWidget(m_waitNote);
    lines->addSpacing(16);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_start = new ZorvaButton(ZorvaButton::Kind::Filled, t.challengeStart(), QStringLiteral("play_arrow"));
    m_start->setObjectName(QStringLiteral("hostStart"));
    connect(m_start, &QPushButton::clicked, this, [this] { m_controller.start(); });
    buttons->addWidget(m_start);
    auto* cancel = new ZorvaButton(ZorvaButton::Kind::Text, t.challengeCancel());
    cancel->setObjectName(QStringLiteral("hostCancel"));
    connect(cancel, &QPushButton::clicked, this, [this] { m_controller.close(); });
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    lines->addLayout(buttons);
    lines->addStretch(1);
    QWidget* page = challengeReadingPage(column);
    // Runs last because updateLobby() uses the note and the start button without testing them;
    // both must exist by now.
    updateLobby();
    return page;
}

// Chip i belongs to seat i, which holds because seats are kept in joining order and none is
// removed. When a third student joins, chips 0 and 1 are compared by name and one chip is added
// behind them.
void ClassroomGameHostScreen::updateLobby()
{
    const ClassroomGame* game = m_controller.game();
    if (!game || !m_players || !m_seatFlow)
        return;
    // A student polling in the lobby adds a chip or renames theirs; nothing else is made again.
    const QList<ClassroomSeat> seats = game->seats();
    m_players->setText(contestDigits(fillIn(AppLocalizations::of().challengePlayers(),
                                            {{u"n", QString::number(seats.size())},
                                             {u"max", QString::number(ClassroomGame::kMaxSeats)}}),
                                     contestArabic(*this)));
    for (int i = 0; i < seats.size(); ++i) {
        if (i < m_seatFlow->count()) {
            // The cast holds because this method alone fills the flow, and only with choice chips.
            auto* chip = static_cast<ZorvaChoiceChip*>(m_seatFlow->itemAt(i)->widget());
            if (chip->text() != seats[i].name)
                chip->setText(seats[i].name);
            continue;
        }
        auto* chip = new ZorvaChoiceChip(seats[i].name, false);
        chip->setObjectName(QStringLiteral("hostSeat"));
        chip->setCheckable(false);
        m_seatFlow->addWidget(chip);
    }
    // The same limit of two that ClassroomGame::start() sets, so the button is on only when a
    // start would be accepted.
    m_waitNote->setVisible(seats.size() < 2);
    m_start->setEnabled(seats.size() >= 2);
}

QWidget* ClassroomGameHostScreen::playingView()
{
    const AppLocalizations& t = AppLocalizations::of();
    const bool arabic = contestArabic(*this);
    const ClassroomGame& game = *m_controller.game();
    const ChallengeQuestion* question = game.currentQuestion();
    QVBoxLayout* lines = nullptr;
    QWidget* column = classroomColumn(lines);
    // The total counts the regular questions only. After 10 of them the first tie-break question
    // is round 10 and would read as 11 of 10, so a tie-break gets a heading without numbers.
    const QString heading =
        game.deciding() ? t.challengeDecidingHeading()
                        : contestDigits(fillIn(t.challengeProgress(), {{u"n", QString::number(game.round() + 1)},
                                                                        {u"total", QString::number(game.questions().size())}}),
                                        arabic);
    ZorvaText* title = challengeText(heading, ZorvaTextRole::TitleMedium, 800);
    title->setObjectName(QStringLiteral("hostHeading"));
    lines->addWidget(title);
    lines->addSpacing(12);
    // A view built during a reveal, as when the page opens in the middle of one, gets no clock and
    // shows its source line straight away.
    if (!game.revealing()) {
        m_clockRow = new QWidget;
        auto* clock = new QHBoxLayout(m_clockRow);
        clock->setContentsMargins(0, 0, 0, 16);
        clock->setSpacing(8);
        clock->addWidget(new ZorvaIconView(QStringLiteral("timer"), 20), 0, Qt::AlignVCenter);
        m_bar = new ChallengeCountdownBar(10);
        clock->addWidget(m_bar, 1, Qt::AlignVCenter);
        m_seconds = challengeText(QString(), ZorvaTextRole::TitleSmall, 800);
        m_seconds->setObjectName(QStringLiteral("hostSeconds"));
        clock->addWidget(m_seconds, 0, Qt::AlignVCenter);
        m_answered = challengeText(QString(), ZorvaTextRole::LabelLarge);
        m_answered->setObjectName(QStringLiteral("hostAnswered"));
        clock->addWidget(m_answered, 0, Qt::AlignVCenter);
        lines->addWidget(m_clockRow);
    }
    if (question) {
        // Copied out because the card's function runs later, and the question lies inside a game
        // that close() may have destroyed by then. For the same reason the function asks the
        // controller for the game and tests it for null.
        const int correct = question->correctIndex;
        // Asks the game each time, so the card shown while asking can turn to the reveal.
        m_card = new ChallengeQuestionCard(
            question->ask, question->prompt, question->choices,
            [this, correct](int i) {
                const ClassroomGame* now = m_controller.game();
                return now && now->revealing() && i == correct ? ContestChoiceState::right : ContestChoiceState::idle;
            },
            nullptr);
        lines->addWidget(m_card);
        ZorvaText* source =
            challengeText(challengeSourceLine(*this, question->surah, question->ayah, question->source),
                          ZorvaTextRole::BodySmall, std::nullopt, ZorvaScheme::of(*this).hint);
        source->setObjectName(QStringLiteral("hostSource"));
        source->setAlignment(Qt::AlignHCenter);
        // Made while the question is still open but kept hidden; revealInPlace() shows it.
        source->setVisible(game.revealing());
        lines->addWidget(source);
        m_source = source;
    }
    lines->addStretch(1);
    return challengeReadingPage(column);
}

// Expects m_card to be set, which refresh() has tested. The clock row is only hidden and goes
// later with its view, but its three pointers are cleared now: phaseEnds() already holds the end
// of the reveal, and updateClock() would otherwise go on counting towards it.
void ClassroomGameHostScreen::revealInPlace()
{
    if (m_clockRow)
        m_clockRow->hide();
    m_bar = nullptr;
    m_seconds = nullptr;
    m_answered = nullptr;
    m_card->refresh(nullptr);
    if (m_source)
        m_source->show();
}

// The general headline stays when a tie could not be broken and there is no winner id. The button
// closes the game, and the notice from that leads back to the setup.
QWidget* ClassroomGameHostScreen::resultView()
{
    const AppLocalizations& t = AppLocalizations::of();
    const ClassroomGame& game = *m_controller.game();
    QString headline = t.challengeGameOver();
    if (game.winnerId())
        for (const ClassroomSeat& seat : game.seats())
            if (seat.id == *game.winnerId())
                headline = fillIn(t.challengeWinner(), {{u"name", seat.name}});
    return new ChallengeResult(headline, t.challengeNewContest(), [this] { m_controller.close(); });
}

// Makes the frame with only a heading and a closing stretch; updateBoard() adds the rows. Row
// pointers from an earlier board are dropped so that they are not filled again.
QWidget* ClassroomGameHostScreen::board()
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("hostScoreboard"));
    m_boardLines = new QVBoxLayout(box);
    m_boardLines->setContentsMargins(16, 16, 16, 16);
    m_boardLines->setSpacing(4);
    m_boardLines->addWidget(
        challengeText(AppLocalizations::of().challengeScoreboard(), ZorvaTextRole::TitleSmall, 800));
    m_boardLines->addStretch(1);
    m_rows.clear();
    return new ZorvaScrollArea(box);
}

void ClassroomGameHostScreen::updateBoard()
{
    const ClassroomGame* game = m_controller.game();
    if (!m_boardLines || !game)
        return;
    // Row i shows the i-th standing: a new order only changes the rows' texts;
    // rows come and go only with the seats.
    const bool arabic = contestArabic(*this);
    const std::vector<ClassroomStanding> standings = game->standings();
    const int count = int(standings.size());
    for (int i = 0; i < count; ++i) {
        const ClassroomStanding& entry = standings[size_t(i)];
        const QString score = contestDigits(QString::number(entry.seat.score), arabic);
        if (i < m_rows.size()) {
            m_rows[i]->setEntry(entry.rank, entry.seat.name, score);
            continue;
        }
        // No row is marked as having the turn, because all who may answer do so at the same time.
        auto* row = new ChallengeScoreRow(entry.rank, entry.seat.name, score, false);
        // After the heading and the rows before it, ahead of the closing stretch.
        m_boardLines->insertWidget(1 + i, row);
        m_rows.append(row);
    }
    // Deleting a row's widget also takes it out of the layout and its parent.
    while (m_rows.size() > count)
        delete m_rows.takeLast();
}

// Holds what the board shows, in its order, such as "1/3/A" and "2/1/B", each closed by a line
// break. A change of rank, score, name or order gives another string, and comparing strings is
// cheaper than setting every row at each tick.
QString ClassroomGameHostScreen::boardKey() const
{
    QString key;
    if (const ClassroomGame* game = m_controller.game())
        for (const ClassroomStanding& entry : game->standings())
            key += QString::number(entry.rank) + u'/' + QString::number(entry.seat.score) + u'/' + entry.seat.name
                + u'\n';
    return key;
}

// Empty while no clock is shown, as in the lobby, a reveal or the result.
QString ClassroomGameHostScreen::secondsText() const
{
    return m_seconds ? m_seconds->text() : QString();
}

QString ClassroomGameHostScreen::answeredText() const
{
    return m_answered ? m_answered->text() : QString();
}

// The bar, the seconds and the answered count are set and cleared together, so testing the bar
// covers all three.
void ClassroomGameHostScreen::updateClock()
{
    const ClassroomGame* game = m_controller.game();
    if (!game || !m_bar || !game->phaseEnds())
        return;
    const bool arabic = contestArabic(*this);
    // The deadline may already have passed when a notice comes before the tick that ends the
    // phase, so the time left stops at 0. It is read from the controller's clock, the one the
    // deadline was set by.
    const qint64 remaining = std::max<qint64>(0, m_controller.clock().now().msecsTo(*game->phaseEnds()));
    // Dividing by the answer time is right because the bar exists only while a question is open:
    // 7500 ms left gives half a bar.
    m_bar->setShare(double(remaining) / double(ClassroomGame::kAnswerMs));
    // Rounds up, so 0 appears only when the time is over: 14001 ms shows 15, 14000 shows 14 and 1
    // ms still shows 1.
    m_seconds->setText(contestDigits(QString::number((remaining + 999) / 1000), arabic));
    m_answered->setText(contestDigits(fillIn(AppLocalizations::of().challengeAnswered(),
                                             {{u"done", QString::number(game->answeredCount())},
                                              {u"all", QString::number(game->answeringCount())}}),
                                      arabic));
}

// Without a game the key stays "none", so refresh() would build nothing unless the shown key is
// cleared first. The rebuild is what moves the selected chip.
void ClassroomGameHostScreen::setCount(int count)
{
    m_count = count;
    m_shownKey.clear();
    refresh();
}

// A choice changed while a bank loads counts for the next opening, since runOpen() has already
// passed its values on.
void ClassroomGameHostScreen::setCategory(ChallengeCategory category)
{
    m_category = category;
    m_shownKey.clear();
    refresh();
}

void ClassroomGameHostScreen::setLevel(ChallengeLevel level)
{
    m_level = level;
    m_shownKey.clear();
    refresh();
}

// The flag stops a second opening while one is waiting, which would load again and replace the
// game of the first.
void ClassroomGameHostScreen::openGame()
{
    if (m_opening)
        return;
    fireAndForget(runOpen(), QStringLiteral("[challenge] classroom game"));
}

// Waits for the controller to load the bank and open the lobby, then turns the outcome into the
// flags the setup page is built from. A missing bank leads to the install view; a refusal or
// another caught error leads to the line that says there are not enough questions.
QCoro::Task<> ClassroomGameHostScreen::runOpen()
{
    QPointer<ClassroomGameHostScreen> self(this);
    m_opening = true;
    m_notEnough = false;
    // Switched off by hand, as nothing calls refresh() before the wait.
    if (m_open)
        m_open->setEnabled(false);
    bool opened = false;
    bool missing = false;
    try {
        QCoro::Task<bool> opening = m_controller.open(m_category, m_count, m_level);
        opened = co_await std::move(opening);
    } catch (const ChallengeBankMissing& error) {
        missing = true;
        logLine(QStringLiteral("[challenge] classroom game not opened: ") + QString::fromUtf8(error.what()));
    } catch (const std::exception& error) {
        logLine(QStringLiteral("[challenge] classroom game not opened: ") + QString::fromUtf8(error.what()));
    }
    // The page may have been left during the load; no member may be touched before this test.
    if (!self)
        co_return;
    // Reset before refresh(), so that a rebuilt open button is enabled again. The key is cleared
    // because a failed opening leaves it at "none", and the new message would not appear.
    m_opening = false;
    m_missing = missing;
    m_notEnough = !opened && !missing;
    m_shownKey.clear();
    refresh();
}

// Asks only while questions are running; a setup, lobby or result closes at once. m_leaving keeps
// repeated presses from opening a second question on top of the first.
void ClassroomGameHostScreen::requestClose()
{
    const ClassroomGame* game = m_controller.game();
    if (game && game->status() == ClassroomGameStatus::playing) {
        if (!m_leaving)
            fireAndForget(confirmClose(), QStringLiteral("[challenge] classroom leave"));
        return;
    }
    m_controller.close();
    if (ZorvaNavigator* navigator = ZorvaNavigator::of(this))
        navigator->removeRoute(this);
}

// The game goes on while the teacher decides and may even finish meanwhile; a yes closes it all
// the same.
QCoro::Task<> ClassroomGameHostScreen::confirmClose()
{
    QPointer<ClassroomGameHostScreen> self(this);
    m_leaving = true;
    const AppLocalizations& t = AppLocalizations::of();
    QCoro::Task<bool> asked = confirmChallengeLeave(this, t.challengeEndTitle(), t.challengeEndText());
    const bool leave = co_await std::move(asked);
    if (!self)
        co_return;
    // Reset before the answer is looked at, so that after a no the back button can ask again.
    m_leaving = false;
    if (!leave)
        co_return;
    // Closing comes before the page is removed. The controller outlives the page, and a game left
    // open there would go on for the students.
    m_controller.close();
    if (ZorvaNavigator* navigator = ZorvaNavigator::of(this))
        navigator->removeRoute(this);
}

// The context is used only before the wait, so it may disappear while the page is open; the
// controller must outlive the page. The content root may be null, and the screen then works with
// the controller's present loader.
QCoro::Task<> openClassroomGameHost(QWidget* context, ClassroomGameController& controller)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    ContentRoot* root = handedDown<ContentRoot*>(context).value_or(nullptr);
    QCoro::Task<> shown = navigator->pushAndWait(new ClassroomGameHostScreen(controller, root), kClassroomGameHostRoute);
    co_await std::move(shown);
}

} // namespace zorva
