/*
 * Loads the question banks in the background, lets the players enter names and choose the
 * questions, and opens the hot-seat game. The page shows a loading body, a problem or the form,
 * and showBody() picks among them from the state that load() leaves behind. The chosen category,
 * level and count are kept as wishes and fitted to the bank each time they are needed, so the form
 * and the started game must use the same fitting. Changes to players or choices go through
 * refreshForm(), which rebuilds the part of the form below the name field.
 */
#include "features/challenge/local/local_setup_screen.h"

#include "base/async.h"
#include "base/detail_joiner.h"
#include "base/log.h"
#include "base_ui/clear_layout.h"
#include "base_ui/zorva_scroll_area.h"
#include "content/content_root.h"
#include "features/challenge/challenge_widgets.h"
#include "features/challenge/local/local_play_screen.h"
#include "features/content_status/content_missing.h"
#include "features/content_status/content_ui.h"
#include "features/contests/widgets/contest_labels.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_rounded_box.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPointer>

namespace zorva {

namespace {

// Must stay in ascending order: the last offered entry is taken as the largest one the bank can
// fill.
constexpr int kLocalCounts[] = {5, 10, 15, 20, 30, 40, 50};

const std::vector<ChallengeCategory>& localConcreteCategories()
{
    static const std::vector<ChallengeCategory> all{ChallengeCategory::quran, ChallengeCategory::fiqh,
                                                    ChallengeCategory::tawhid, ChallengeCategory::hadith};
    return all;
}

// A player's chip: the name and a button that removes it.
QWidget* localPlayerChip(const QString& name, std::function<void()> onRemove)
{
    auto* chip = new ZorvaRoundedBox(8, [](const QPalette& context) {
        return withOpacity(ZorvaScheme(context).primary, 0.12);
    });
    chip->setObjectName(QStringLiteral("localPlayerChip"));
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(12, 2, 4, 2);
    row->setSpacing(4);
    ZorvaText* label = challengeText(name, ZorvaTextRole::LabelLarge, 600);
    label->setObjectName(QStringLiteral("localPlayerName"));
    row->addWidget(label, 0, Qt::AlignVCenter);
    auto* remove = new ZorvaButton(ZorvaButton::Kind::Text, QString(), QStringLiteral("close"));
    remove->setObjectName(QStringLiteral("localRemovePlayer"));
    const QString tip = fillIn(AppLocalizations::of().challengeRemovePlayer(), {{u"name", name}});
    remove->setToolTip(tip);
    remove->setAccessibleName(tip);
    // The chip is the context object, so the connection ends with it. The callback leads to a form
    // rebuild that removes this very chip, which works because the rebuild defers the deletion.
    QObject::connect(remove, &QPushButton::clicked, chip, [onRemove = std::move(onRemove)] { onRemove(); });
    row->addWidget(remove, 0, Qt::AlignVCenter);
    return chip;
}

} // namespace

// Fits a wish to what the bank holds. The category is settled first and the level within it: if
// the wished category is empty, the first filled one in list order replaces it, and the wished
// level is kept if that category has it. Returns nullopt when there is no category or level to
// play.
std::optional<LocalPlayable> localPlayable(const ChallengeBank& bank, ChallengeCategory category, ChallengeLevel level)
{
    std::optional<ChallengeCategory> shown;
    if (bank.hasCategory(category)) {
        shown = category;
    } else {
        for (ChallengeCategory candidate : challengeCategories())
            if (bank.hasCategory(candidate)) {
                shown = candidate;
                break;
            }
    }
    if (!shown)
        return std::nullopt;
    if (bank.hasLevel(*shown, level))
        return LocalPlayable{*shown, level};
    for (ChallengeLevel candidate : challengeLevels())
        if (bank.hasLevel(*shown, candidate))
            return LocalPlayable{*shown, candidate};
    return std::nullopt;
}

// With 12 questions available this gives 5 and 10; with fewer than 5 the list is empty and callers
// fall back to the wished count.
QList<int> localOfferedCounts(int available)
{
    QList<int> offered;
    for (int count : kLocalCounts)
        if (count <= available)
            offered << count;
    return offered;
}

// Gives the players equal turns by rounding to a multiple of their number, up if the bank allows
// it and otherwise down to the largest multiple it holds. For 10 selected, 3 players and 11
// available, 12 is too many, so 9 are played. With 5 selected, 7 players and 6 available, not even
// one round fits, and the selected 5 stays.
int localPlayedCount(int selected, int players, int available)
{
    if (players < 1)
        return selected;
    // Integer division rounds up here: 5 questions for 3 players give (5 + 2) / 3 * 3 = 6.
    const int up = (selected + players - 1) / players * players;
    if (up <= available)
        return up;
    const int down = available / players * players;
    return down == 0 ? selected : down;
}

LocalSetupScreen::LocalSetupScreen(std::optional<QString> assetsRoot, QWidget* parent)
    : QWidget(parent), m_assetsRoot(std::move(assetsRoot)), m_random(challengeRandom())
{
    setObjectName(QStringLiteral("localSetupScreen"));
    m_slot = content_ui::pageWithBar(this, AppLocalizations::of().challengeLocalTitle());
    reload();
}

// Keeps a pointer to the root, not a copy, so the root must outlive this screen.
LocalSetupScreen::LocalSetupScreen(const ContentRoot& root, QWidget* parent)
    : QWidget(parent), m_root(&root), m_random(challengeRandom())
{
    setObjectName(QStringLiteral("localSetupScreen"));
    m_slot = content_ui::pageWithBar(this, AppLocalizations::of().challengeLocalTitle());
    reload();
}

LocalSetupScreen::~LocalSetupScreen() = default;

void LocalSetupScreen::reload()
{
    // Players and choices are left alone, so a retry or an installed pack brings the form back
    // with them.
    m_bank.reset();
    m_missing = false;
    m_loading = true;
    showBody();
    fireAndForget(load(), QStringLiteral("[challenge] question bank"));
}

// Works on local variables until the wait is over, because the screen may be destroyed or reload()
// called again in the meantime. Each load takes a new generation number: if load 1 finishes after
// load 2 has started, 1 no longer matches and its result is dropped.
QCoro::Task<> LocalSetupScreen::load()
{
    QPointer<LocalSetupScreen> self(this);
    const int generation = ++m_generation;
    std::optional<ChallengeBank> bank;
    bool missing = false;
    try {
        QCoro::Task<ChallengeBank> loading = m_root ? ChallengeBank::load(*m_root) : ChallengeBank::load(m_assetsRoot);
        bank.emplace(co_await std::move(loading));
    } catch (const ChallengeBankMissing& error) {
        // Kept apart from other errors, since retrying cannot bring in banks that are not there.
        missing = true;
        logLine(QStringLiteral("[challenge] ") + QString::fromUtf8(error.what()));
    } catch (const std::exception& error) {
        logLine(QStringLiteral("[challenge] question bank not loaded: ") + QString::fromUtf8(error.what()));
    }
    // self has to be tested first, because m_generation is a member of the screen that may be
    // gone.
    if (!self || generation != m_generation)
        co_return;
    m_loading = false;
    m_missing = missing;
    m_bank = std::move(bank);
    showBody();
}

void LocalSetupScreen::showBody()
{
    // These point into the body about to be replaced. The other methods take null to mean that
    // there is no form, so they are cleared before the new body is chosen.
    m_name = nullptr;
    m_error = nullptr;
    m_dynamic = nullptr;
    m_start = nullptr;
    if (m_loading) {
        m_slot->setBody(zorvaLoadingBody());
    } else if (!m_bank || !localPlayable(*m_bank, m_category, m_level)) {
        m_slot->setBody(problem(m_missing));
    } else {
        m_slot->setBody(form());
        refreshForm();
    }
    emit formChanged();
}

// Missing banks lead to the install view when there is a content root, and to a plain message when
// there is just a path. Other failures, and a bank with nothing playable in it, get a retry
// button.
QWidget* LocalSetupScreen::problem(bool missing)
{
    const AppLocalizations& t = AppLocalizations::of();
    // Without banks a retry cannot help: the pack that brings them has to be installed.
    if (missing && m_root) {
        QPointer<LocalSetupScreen> self(this);
        return challengeBanksMissingView(m_root->registry(), [self] {
            if (self)
                self->reload();
        });
    }
    if (missing)
        return contestMessage(QStringLiteral("quiz"), t.challengeNoBank());
    return contestMessage(QStringLiteral("quiz"), t.challengeLoadFailed(), [this] { reload(); });
}

// Builds the part that stays. The name field is kept out of m_dynamic so that its text, cursor and
// focus survive the rebuilds that happen while the user types.
QWidget* LocalSetupScreen::form()
{
    const AppLocalizations& t = AppLocalizations::of();
    auto* column = new QWidget;
    auto* lines = new QVBoxLayout(column);
    lines->setContentsMargins(24, 24, 24, 24);
    lines->setSpacing(0);
    lines->addWidget(challengeText(t.challengeStartNew(), ZorvaTextRole::TitleLarge, 800));
    lines->addSpacing(24);
    lines->addWidget(challengeSectionTitle(t.challengeContestants()));
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("challenge-player-name"));
    m_name->setMaxLength(kMaxNameLength);
    m_name->setPlaceholderText(t.challengeNameHint());
    // Fires for user edits and not for clear(), so emptying the field in addPlayer() does not come
    // back here.
    connect(m_name, &QLineEdit::textEdited, this, [this] {
        m_nameError.reset();
        if (m_error) {
            m_error->setText(QString());
            m_error->hide();
        }
        if (m_start)
            refreshForm();
    });
    connect(m_name, &QLineEdit::returnPressed, this, [this] {
        // m_name is tested after the call because addPlayer() may rebuild the page and leave no
        // form.
        if (addPlayer() && m_name)
            m_name->setFocus();
    });
    nameRow->addWidget(m_name, 1);
    auto* add = new ZorvaButton(ZorvaButton::Kind::Tonal, QString(), QStringLiteral("person_add"));
    add->setObjectName(QStringLiteral("localAddPlayer"));
    add->setToolTip(t.challengeAdd());
    add->setAccessibleName(t.challengeAdd());
    connect(add, &QPushButton::clicked, this, [this] {
        if (addPlayer() && m_name)
            m_name->setFocus();
    });
    nameRow->addWidget(add);
    lines->addLayout(nameRow);
    m_error = challengeText(QString(), ZorvaTextRole::BodySmall, std::nullopt, ZorvaEduTheme::errorOn(palette()));
    m_error->setObjectName(QStringLiteral("localNameError"));
    m_error->setMaxLines(3);
    m_error->hide();
    lines->addWidget(m_error);
    lines->addSpacing(8);
    m_dynamic = new QVBoxLayout;
    m_dynamic->setSpacing(0);
    lines->addLayout(m_dynamic);
    lines->addStretch(1);
    return challengeReadingPage(column);
}

void LocalSetupScreen::refreshForm()
{
    if (!m_dynamic || !m_bank)
        return;
    const std::optional<LocalPlayable> playable = localPlayable(*m_bank, m_category, m_level);
    if (!playable) {
        // This cannot loop: without a playable choice, showBody() shows the problem and does not
        // call back here.
        showBody();
        return;
    }
    const AppLocalizations& t = AppLocalizations::of();
    const bool arabic = contestArabic(*this);
    const ChallengeBank& bank = *m_bank;
    // The click that asked for this rebuild may still be on the call stack.
    clearLayout(m_dynamic, LayoutWidgets::hideThenDeleteLater, NestedLayouts::emptied);
    if (m_error) {
        m_error->setText(m_nameError.value_or(QString()));
        m_error->setVisible(m_nameError.has_value());
    }
    if (m_players.isEmpty()) {
        m_dynamic->addWidget(challengeNote(t.challengeAddTwo()));
    } else {
        auto* chips = new QWidget;
        chips->setObjectName(QStringLiteral("localPlayers"));
        auto* flow = new ZorvaFlow(8, false, chips);
        for (const QString& player : m_players)
            flow->addWidget(localPlayerChip(player, [this, player] { removePlayer(player); }));
        m_dynamic->addWidget(chips);
    }

    const int available = bank.available(playable->category, playable->level);
    const QList<int> offered = localOfferedCounts(available);
    // m_count itself is not changed. A wish of 20 shows as 5 while 8 questions are available, and
    // as 20 again once a category with 25 is chosen.
    const int selected = offered.contains(m_count) ? m_count : (offered.isEmpty() ? m_count : offered.last());
    const int played = localPlayedCount(selected, int(m_players.size()), available);
    m_dynamic->addSpacing(24);
    m_dynamic->addWidget(challengeSectionTitle(t.challengeQuestionCount()));
    m_dynamic->addWidget(challengeChoices<int>(
        offered, selected, [arabic](int n) { return contestDigits(QString::number(n), arabic); },
        [this](int n) { setCount(n); }, {}, QStringLiteral("localCounts")));
    // A shorter list means the bank cannot fill the larger counts, and the note tells why they are
    // absent.
    if (offered.size() < int(std::size(kLocalCounts)))
        m_dynamic->addWidget(
            challengeNote(contestDigits(fillIn(t.challengeAvailable(), {{u"n", QString::number(available)}}), arabic)));
    if (m_players.size() >= 2 && played != selected)
        m_dynamic->addWidget(
            challengeNote(contestDigits(fillIn(t.challengeRounded(), {{u"n", QString::number(played)}}), arabic)));

    m_dynamic->addSpacing(24);
    m_dynamic->addWidget(challengeSectionTitle(t.challengeQuestionType()));
    m_dynamic->addWidget(challengeChoices<ChallengeCategory>(
        challengeCategories(), playable->category,
        [&t](ChallengeCategory c) { return challengeCategoryLabel(t, c); },
        [this](ChallengeCategory c) { setCategory(c); }, [&bank](ChallengeCategory c) { return bank.hasCategory(c); },
        QStringLiteral("localCategories")));
    QStringList emptyCategories;
    for (ChallengeCategory category : localConcreteCategories())
        if (!bank.hasCategory(category))
            emptyCategories << challengeCategoryLabel(t, category);
    if (!emptyCategories.isEmpty())
        m_dynamic->addWidget(
            challengeNote(fillIn(t.challengeNoCategory(), {{u"list", joinDetails(emptyCategories, !t.isEnglish())}})));

    m_dynamic->addSpacing(24);
    m_dynamic->addWidget(challengeSectionTitle(t.challengeDifficulty()));
    const ChallengeCategory shownCategory = playable->category;
    m_dynamic->addWidget(challengeChoices<ChallengeLevel>(
        challengeLevels(), playable->level, [&t](ChallengeLevel l) { return challengeLevelLabel(t, l); },
        [this](ChallengeLevel l) { setLevel(l); },
        [&bank, shownCategory](ChallengeLevel l) { return bank.hasLevel(shownCategory, l); },
        QStringLiteral("localLevels")));
    m_dynamic->addWidget(challengeNote(t.challengeBuildUp()));
    QStringList emptyLevels;
    for (ChallengeLevel level : challengeLevels())
        if (!bank.hasLevel(shownCategory, level))
            emptyLevels << challengeLevelLabel(t, level);
    if (!emptyLevels.isEmpty())
        m_dynamic->addWidget(
            challengeNote(fillIn(t.challengeNoLevel(), {{u"list", joinDetails(emptyLevels, !t.isEnglish())}})));

    m_dynamic->addSpacing(8);
    auto* switchRow = new QHBoxLayout;
    auto* lose = new ZorvaSwitch(m_losePoints);
    lose->setObjectName(QStringLiteral("localLosePoints"));
    lose->setAccessibleName(t.challengeLosePoint());
    connect(lose, &QAbstractButton::toggled, this, [this](bool on) { m_losePoints = on; });
    switchRow->addWidget(challengeText(t.challengeLosePoint(), ZorvaTextRole::BodyLarge), 1, Qt::AlignVCenter);
    switchRow->addWidget(lose, 0, Qt::AlignVCenter);
    m_dynamic->addLayout(switchRow);

    m_dynamic->addSpacing(16);
    m_start = new ZorvaButton(ZorvaButton::Kind::Filled, t.challengeStart(), QStringLiteral("play_arrow"));
    m_start->setObjectName(QStringLiteral("localStart"));
    const bool typed = m_name && !m_name->text().trimmed().isEmpty();
    // A name still in the field counts as a contestant, because start() adds it. One listed player
    // and a typed second name are therefore enough. A running game keeps the button off.
    m_start->setEnabled(m_players.size() + (typed ? 1 : 0) >= 2 && !m_playing);
    connect(m_start, &QPushButton::clicked, this, &LocalSetupScreen::start);
    m_dynamic->addWidget(m_start, 0, Qt::AlignLeading);
    emit formChanged();
}

// True means that nothing stands in the way, not that a name was added: an empty field also gives
// true, so start() can go on with the listed players. On refusal the text stays in the field.
bool LocalSetupScreen::addPlayer()
{
    if (!m_name)
        return false;
    const AppLocalizations& t = AppLocalizations::of();
    const QString name = m_name->text().trimmed();
    if (name.isEmpty())
        return true;
    if (m_players.size() >= kMaxPlayers) {
        m_nameError = contestDigits(fillIn(t.challengeLimit(), {{u"n", QString::number(kMaxPlayers)}}),
                                    contestArabic(*this));
        refreshForm();
        return false;
    }
    // The comparison is exact after trimming, so names that differ in case count as different
    // players.
    if (m_players.contains(name)) {
        m_nameError = t.challengeDuplicate();
        refreshForm();
        return false;
    }
    m_players << name;
    m_nameError.reset();
    // Has to come before refreshForm(), which counts text in the field as one more contestant;
    // otherwise a first name would be counted twice and enable the start button.
    m_name->clear();
    refreshForm();
    return true;
}

void LocalSetupScreen::removePlayer(const QString& name)
{
    m_players.removeAll(name);
    // With one player fewer, a limit or duplicate message may no longer hold.
    m_nameError.reset();
    refreshForm();
}

void LocalSetupScreen::setCount(int count)
{
    m_count = count;
    refreshForm();
}

void LocalSetupScreen::setCategory(ChallengeCategory category)
{
    m_category = category;
    refreshForm();
}

void LocalSetupScreen::setLevel(ChallengeLevel level)
{
    m_level = level;
    refreshForm();
}

void LocalSetupScreen::setLosePoints(bool on)
{
    m_losePoints = on;
    refreshForm();
}

void LocalSetupScreen::start()
{
    if (!m_bank || m_playing)
        return;
    if (!addPlayer())
        return;
    if (m_players.size() < 2)
        return;
    // The same steps as in refreshForm(), so that the game gets the count shown on the form.
    // Change both together.
    const std::optional<LocalPlayable> playable = localPlayable(*m_bank, m_category, m_level);
    if (!playable)
        return;
    const int available = m_bank->available(playable->category, playable->level);
    const QList<int> offered = localOfferedCounts(available);
    const int selected = offered.contains(m_count) ? m_count : (offered.isEmpty() ? m_count : offered.last());
    const int count = localPlayedCount(selected, int(m_players.size()), available);
    const std::vector<ChallengeQuestion> drawn = m_bank->draw(playable->category, count, playable->level, m_random);
    // Takes the drawn questions as input, so the draw has to come first.
    const std::vector<ChallengeQuestion> reserve = m_bank->leftOver(playable->category, playable->level, m_random, drawn);
    auto* screen = new LocalPlayScreen(LocalChallengeGame(m_losePoints, m_players, drawn, reserve));
    fireAndForget(play(screen), QStringLiteral("[challenge] hot-seat game"));
}

// Takes charge of the parentless screen and deletes it if there is no navigator to push it to.
// Otherwise it waits until the game is closed, while m_playing blocks a second start.
QCoro::Task<> LocalSetupScreen::play(QWidget* screen)
{
    QPointer<LocalSetupScreen> self(this);
    ZorvaNavigator* navigator = ZorvaNavigator::of(this);
    if (!navigator) {
        delete screen;
        co_return;
    }
    m_playing = true;
    refreshForm();
    QCoro::Task<> shown = navigator->pushAndWait(screen, QStringLiteral("challenge-local-play"));
    co_await std::move(shown);
    // The setup screen may have been destroyed during the game, so its members are not touched
    // before this check.
    if (!self)
        co_return;
    m_playing = false;
    refreshForm();
}

} // namespace zorva
