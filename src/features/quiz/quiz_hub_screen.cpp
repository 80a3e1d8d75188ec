/*
 * Builds the quiz's start page and runs what is launched from it. m_body decides what is on show;
 * state changes set members first and then call rebuild(), which replaces the whole content.
 * load() must succeed before a round can start, since it creates the engine that supplies the
 * questions. startMode() and startDaily() both hand their questions to play(), which pushes the
 * round screen, waits for it and reads the figures again. Coroutines that touch the screen after a
 * wait hold a QPointer and test it first, because the user can leave meanwhile.
 */
#include "features/quiz/quiz_hub_screen.h"

#include "base/async.h"
#include "base_ui/zorva_dialog.h"
#include "features/content_status/content_ui.h"
#include "features/mushaf/mushaf_screen.h"
#include "features/quiz/quiz_store.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "profiles/profile_manager.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "utils/clock.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_stat_strip.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPointer>

namespace zorva {

namespace {

constexpr int kHubMargin = 16;
constexpr int kHubGap = 16;
constexpr int kScopeGap = 8;

// The daily challenge's card, one tap target in the gold accent.
class QuizDailyCard : public ZorvaInkWell {
public:
    // done changes only the line of text and the end icon; the card stays tappable either way.
    QuizDailyCard(bool done, int streak, QWidget* parent = nullptr) : ZorvaInkWell(16, parent)
    {
        setObjectName(QStringLiteral("quizDailyCard"));
        const AppLocalizations& l10n = AppLocalizations::of();
        const QColor gold = ZorvaEduTheme::goldOn(palette());
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 14, 16, 14);
        row->setSpacing(14);
        auto* trophy = new ZorvaIconView(QStringLiteral("emoji_events"), 28);
        trophy->setColor(gold);
        row->addWidget(trophy);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        ZorvaText* title = content_ui::text(l10n.quizDailyTitle(), ZorvaTextRole::TitleMedium);
        texts->addWidget(title);
        ZorvaText* line = content_ui::text(done ? l10n.quizDailyDone() : l10n.quizDailyAbout(), ZorvaTextRole::BodySmall,
                                           ZorvaScheme(palette()).hint);
        line->setObjectName(QStringLiteral("quizDailyLine"));
        texts->addWidget(line);
        if (streak > 0) {
            ZorvaText* streakLine =
                content_ui::text(fillIn(l10n.quizDayStreak(), {{u"count", content_ui::number(streak)}}), ZorvaTextRole::LabelLarge, gold);
            streakLine->setObjectName(QStringLiteral("quizDailyStreak"));
            texts->addWidget(streakLine);
        }
        row->addLayout(texts, 1);
        auto* end = new ZorvaIconView(done ? QStringLiteral("check_circle") : QStringLiteral("play_circle"), 28);
        end->setColor(gold);
        row->addWidget(end);
        // Lets clicks on icons and texts fall through to the card. The title and lines become
        // children of the card only when their layout is added to row, so this loop must come
        // after the last addLayout and addWidget or findChildren would miss some.
        for (QWidget* child : findChildren<QWidget*>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        const QColor gold = ZorvaEduTheme::goldOn(palette());
        content_ui::paintCard(*this, 16, withOpacity(gold, 0.10), withOpacity(gold, 0.45));
        ZorvaInkWell::paintEvent(event);
    }
};

// With juz 5 chosen this is the juz label filled with 5; for other scopes it is the general
// prompt. A chosen scope without a number shows 1.
QString scopeChipLabel(const QuizScope& scope)
{
    if (scope.kind == QuizScopeKind::chosenJuz)
        return fillIn(AppLocalizations::of().quizJuzNumber(), {{u"number", content_ui::number(scope.juz.value_or(1))}});
    return AppLocalizations::of().quizChooseJuz();
}

// The juz chooser's content: thirty chips, one closes the dialog with its number.
class QuizJuzChooser : public QWidget {
public:
    QuizJuzChooser()
    {
        setObjectName(QStringLiteral("quizJuzChooser"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(24, 24, 24, 24);
        column->setSpacing(16);
        column->addWidget(content_ui::text(AppLocalizations::of().quizChooseJuz(), ZorvaTextRole::TitleLarge));
        auto* chips = new QWidget;
        auto* flow = new ZorvaFlow(8, false, chips);
        for (int juz = 1; juz <= 30; ++juz) {
            auto* chip = new ZorvaChoiceChip(fillIn(AppLocalizations::of().quizJuzNumber(), {{u"number", content_ui::number(juz)}}));
            chip->setObjectName(QStringLiteral("quizJuz_%1").arg(juz));
            // The dialog is looked up at the click because the chooser is created before it is
            // placed in one. Capturing juz by value gives each chip its own number.
            QObject::connect(chip, &QAbstractButton::clicked, this, [this, juz] {
                if (ZorvaDialog* dialog = ZorvaDialog::of(this))
                    dialog->done(juz);
            });
            flow->addWidget(chip);
        }
        column->addWidget(new ZorvaScrollArea(chips), 1);
    }
};

} // namespace

// An empty corpus argument selects the shared QuizCorpus; openPage is handed on to the rounds. The
// store and clock are held by reference and must outlive the screen.
QuizScreen::QuizScreen(QuizStore& store, Clock& clock, LoadCorpus corpus, QuizRoundScreen::OpenPage openPage,
                       QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_clock(clock)
    , m_loadCorpus(corpus ? std::move(corpus) : LoadCorpus([] { return QuizCorpus::instance().load(); }))
    , m_openPage(std::move(openPage))
{
    setObjectName(QStringLiteral("quizScreen"));
    auto* screen = new QVBoxLayout(this);
    screen->setContentsMargins(0, 0, 0, 0);
    screen->setSpacing(0);
    screen->addWidget(content_ui::pageBar(this, AppLocalizations::of().quizHubTitle()));
    auto* holder = new QWidget;
    m_holder = new QVBoxLayout(holder);
    m_holder->setContentsMargins(0, 0, 0, 0);
    screen->addWidget(holder, 1);
    // Puts up the loading body at once, which needs m_holder to exist already. The load then
    // replaces it when it ends.
    rebuild();
    fireAndForget(load(), QStringLiteral("quiz: load"));
}

QuizScreen::~QuizScreen() = default;

QCoro::Task<> QuizScreen::load()
{
    // The screen may be deleted during any wait below. The QPointer turns null then, and no member
    // may be touched after that.
    QPointer<QuizScreen> self(this);
    QuizCorpus::Verses verses;
    std::optional<QuizScope> stored;
    try {
        QCoro::Task<QuizCorpus::Verses> loading = m_loadCorpus();
        verses = co_await std::move(loading);
        if (!self)
            co_return;
        QCoro::Task<QuizScope> reading = m_store.scope();
        stored = co_await std::move(reading);
    } catch (const std::exception&) {
        // Shown as the failure with Retry below: a spinner that never ends tells the user nothing.
    }
    if (!self)
        co_return;
    // Covers an exception as well as a corpus that comes back null without one. If the verses load
    // but reading the scope throws, stored is still empty and the load counts as failed.
    if (!verses || !stored) {
        m_body = Body::failed;
        rebuild();
        co_return;
    }
    // Engine and scope are set before the body becomes hub, so the hub's tiles are not built
    // without an engine behind them.
    m_engine = std::make_unique<QuizEngine>(*verses);
    m_scope = *stored;
    m_body = Body::hub;
    // The hub appears first with the figures held so far, zeros on a first load, and is redrawn
    // when the real ones arrive. An exception in refreshStats() is outside the try block and
    // leaves the hub on show.
    rebuild();
    co_await refreshStats();
}

void QuizScreen::retry()
{
    m_body = Body::loading;
    rebuild();
    fireAndForget(load(), QStringLiteral("quiz: load"));
}

// Reads the four figures one by one into locals and copies them to the members only at the end.
// The hub therefore shows no mix of old and new, and a read that throws leaves the old figures in
// place.
QCoro::Task<> QuizScreen::refreshStats()
{
    QPointer<QuizScreen> self(this);
    QuizStore& store = m_store;
    // Taken before the first wait, so the day asked about stays the same even if midnight passes
    // during the reads.
    const QDate today = m_clock.now().date();
    // Each read goes only while the screen is there: a closed hub asks nothing more of the store.
    QCoro::Task<int> pointsTask = store.points();
    const int points = co_await std::move(pointsTask);
    if (!self)
        co_return;
    QCoro::Task<int> bestTask = store.bestStreak();
    const int best = co_await std::move(bestTask);
    if (!self)
        co_return;
    QCoro::Task<int> dailyTask = store.dailyStreak();
    const int daily = co_await std::move(dailyTask);
    if (!self)
        co_return;
    QCoro::Task<bool> doneTask = store.isDailyDone(today);
    const bool done = co_await std::move(doneTask);
    if (!self)
        co_return;
    m_points = points;
    m_bestStreak = best;
    m_dailyStreak = daily;
    m_dailyDone = done;
    rebuild();
    emit statsChanged();
}

// The page changes straight away and the store is written in the background, so the chips do not
// wait for storage. Rounds already started keep their old scope.
void QuizScreen::setScope(QuizScope scope)
{
    m_scope = scope;
    rebuild();
    fireAndForget(m_store.setScope(scope), QStringLiteral("quiz: store the scope"));
}

// Both ways of starting a round end here. An empty list shows a notice and opens nothing, which
// also keeps QuizRoundScreen from being built without a question to index.
QCoro::Task<> QuizScreen::play(std::vector<QuizQuestion> questions, QString title, bool daily,
                               QuizRoundScreen::NextRound nextRound)
{
    if (questions.empty()) {
        content_ui::notice(this, AppLocalizations::of().quizNotEnough());
        co_return;
    }
    ZorvaNavigator* navigator = ZorvaNavigator::of(this);
    if (!navigator)
        co_return;
    QPointer<QuizScreen> self(this);
    // The round is given the date at its start, so a daily challenge finished after midnight is
    // recorded for the day it was opened.
    auto* round = new QuizRoundScreen(std::move(questions), std::move(title), daily, std::move(nextRound), m_store,
                                      m_clock.now().date(), m_openPage);
    QCoro::Task<> shown = navigator->pushAndWait(round, QStringLiteral("quiz/round"));
    co_await std::move(shown);
    if (!self)
        co_return;
    co_await refreshStats();
}

QCoro::Task<> QuizScreen::startMode(QuizMode mode)
{
    if (!m_engine)
        co_return;
    std::vector<QuizQuestion> questions = m_engine->round(mode, m_scope);
    // The next round keeps the scope this one started with.
    QuizEngine* engine = m_engine.get();
    QPointer<QuizScreen> self(this);
    const QuizScope scope = m_scope;
    // The hub owns the engine, so the raw pointer is used only after self shows that the hub still
    // exists. With the hub gone the callback returns no questions, and playAgain() then leaves the
    // result on screen. mode and scope are copies, so a later choice of scope does not reach this
    // round's repeats.
    QuizRoundScreen::NextRound again = [self, engine, mode, scope] {
        return self ? engine->round(mode, scope) : std::vector<QuizQuestion>{};
    };
    co_await play(std::move(questions), quizModeLabel(AppLocalizations::of(), mode), false, std::move(again));
}

QCoro::Task<> QuizScreen::startDaily()
{
    if (!m_engine)
        co_return;
    std::vector<QuizQuestion> questions = m_engine->dailyChallenge(m_clock.now().date());
    QuizRoundScreen::NextRound none; // the daily challenge has no second round
    // The empty callback makes the result page leave out its replay button, and true makes the
    // round also record the day as completed.
    co_await play(std::move(questions), AppLocalizations::of().quizDailyTitle(), true, std::move(none));
}

// Without a picked value the scope is left alone. Otherwise the number, say 12, goes through
// setScope(), which both shows and stores it.
QCoro::Task<> QuizScreen::chooseJuz()
{
    QPointer<QuizScreen> self(this);
    ZorvaDialogOptions options;
    options.maxHeightFactor = 0.7;
    ZorvaDialog::Builder builder = [](ZorvaDialog&) -> QWidget* { return new QuizJuzChooser; };
    QCoro::Task<std::optional<QVariant>> shown = showZorvaDialog(this, std::move(builder), options);
    const std::optional<QVariant> picked = co_await std::move(shown);
    if (!self || !picked)
        co_return;
    setScope(QuizScope::chosen(picked->toInt()));
}

// Called for any change the page must show, so bodyChanged can fire while the body stays the same,
// as after setScope().
void QuizScreen::rebuild()
{
    // Hidden now because deleteLater() removes the widget only once the event loop gets to it.
    // Deleting it directly could destroy a widget that is still handling its own click.
    if (m_content) {
        m_holder->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
        m_content = nullptr;
    }
    const AppLocalizations& l10n = AppLocalizations::of();
    switch (m_body) {
    case Body::loading: {
        m_content = new QWidget;
        auto* column = new QVBoxLayout(m_content);
        column->addStretch();
        column->addWidget(new ZorvaProgressRing(36), 0, Qt::AlignHCenter);
        ZorvaText* preparing = content_ui::text(l10n.quizPreparing(), ZorvaTextRole::BodyMedium);
        preparing->setAlignment(Qt::AlignHCenter);
        column->addWidget(preparing);
        column->addStretch();
        break;
    }
    case Body::failed: {
        auto* message = new ZorvaMessage(QStringLiteral("error_outline"), l10n.quizLoadFailed(), l10n.quizRetry(), [this] {
            // Queued so that retry(), which discards this message, runs after the button's handler
            // has returned.
            QMetaObject::invokeMethod(this, [this] { retry(); }, Qt::QueuedConnection);
        });
        message->setObjectName(QStringLiteral("quizFailed"));
        m_content = message;
        break;
    }
    case Body::hub:
        m_content = buildHub();
        break;
    }
    m_holder->addWidget(m_content, 1);
    emit bodyChanged();
}

QWidget* QuizScreen::buildHub()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme(palette());
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(kHubMargin, kHubMargin, kHubMargin, kHubMargin);
    column->setSpacing(kHubGap);

    ZorvaText* intro = content_ui::text(l10n.quizIntro(), ZorvaTextRole::BodyMedium, scheme.hint);
    intro->setAlignment(Qt::AlignHCenter);
    column->addWidget(intro);

    // The level is worked out from the points at each build, so it needs no read of its own.
    auto* stats = new ZorvaStatStrip({
        {content_ui::number(m_points), l10n.quizPoints(), scheme.primary},
        {fillIn(l10n.quizFlameCount(), {{u"count", content_ui::number(m_bestStreak)}}), l10n.quizBestStreak(),
         ZorvaEduTheme::goldOn(palette())},
        {quizLevelLabel(l10n, level()), QString(), scheme.primary},
    });
    stats->setObjectName(QStringLiteral("quizStats"));
    column->addWidget(stats);

    auto* daily = new QuizDailyCard(m_dailyDone, m_dailyStreak);
    connect(daily, &QAbstractButton::clicked, this, [this] { fireAndForget(startDaily(), QStringLiteral("quiz: daily")); });
    column->addWidget(daily);

    column->addWidget(content_ui::text(l10n.quizScopeHeading(), ZorvaTextRole::TitleSmall));
    auto* scopeRow = new QWidget;
    auto* scopes = new ZorvaFlow(kScopeGap, false, scopeRow);
    // selected is fixed when the chip is made. A new scope shows up through a rebuild, in which
    // all three flags are worked out from m_scope again.
    auto addChip = [&](const QString& name, const QString& label, bool selected, std::function<void()> action) {
        auto* chip = new ZorvaChoiceChip(label, selected);
        chip->setObjectName(name);
        connect(chip, &QAbstractButton::clicked, this, [this, action = std::move(action)] {
            // Run once the click has finished with the chip, which the action rebuilds.
            QMetaObject::invokeMethod(this, action, Qt::QueuedConnection);
        });
        scopes->addWidget(chip);
    };
    addChip(QStringLiteral("quizScopeAmma"), l10n.quizJuzAmma(), m_scope.kind == QuizScopeKind::juzAmma,
            [this] { setScope(QuizScope::juzAmma()); });
    // This chip stays useful while selected: tapping it opens the chooser again to change the
    // number.
    addChip(QStringLiteral("quizScopeJuz"), scopeChipLabel(m_scope), m_scope.kind == QuizScopeKind::chosenJuz,
            [this] { fireAndForget(chooseJuz(), QStringLiteral("quiz: choose a juz")); });
    addChip(QStringLiteral("quizScopeMushaf"), l10n.quizWholeMushaf(), m_scope.kind == QuizScopeKind::fullMushaf,
            [this] { setScope(QuizScope::fullMushaf()); });
    column->addWidget(scopeRow);

    const struct {
        QuizMode mode;
        const char* icon;
        QString (AppLocalizations::*subtitle)() const;
    } modes[] = {
        {QuizMode::whichSurah, "travel_explore", &AppLocalizations::quizWhichSurahAbout},
        {QuizMode::completeAyah, "short_text", &AppLocalizations::quizCompleteAyahAbout},
        {QuizMode::whichJuz, "layers", &AppLocalizations::quizWhichJuzAbout},
        {QuizMode::mixed, "shuffle", &AppLocalizations::quizMixedAbout},
    };
    for (const auto& m : modes) {
        ZorvaActionTile::Props props;
        props.icon = QString::fromLatin1(m.icon);
        props.title = quizModeLabel(l10n, m.mode);
        props.subtitle = (l10n.*m.subtitle)();
        // Copied because the callback outlives the local table that m refers to.
        const QuizMode mode = m.mode;
        props.onTap = [this, mode] { fireAndForget(startMode(mode), QStringLiteral("quiz: round")); };
        auto* tile = new ZorvaActionTile(std::move(props));
        tile->setObjectName(QStringLiteral("quizMode_%1").arg(int(mode)));
        column->addWidget(tile);
    }
    column->addStretch();
    return new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, content));
}

// Completes when the wait on the hub's route does; without a navigator no screen is created.
QCoro::Task<> openQuiz(QWidget* context)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    // Created on the first call that gets this far and shared by later ones. It lives until the
    // program ends, so it is still valid for a round that goes on saving after its screen was
    // closed.
    static QuizStore store(ProfileManager::instance());
    QuizRoundScreen::OpenPage openPage = [](QWidget* from, int page) { return openMushaf(from, page); };
    auto* screen = new QuizScreen(store, Clock::system(), {}, std::move(openPage));
    co_await navigator->pushAndWait(screen, QStringLiteral("quiz"));
}

} // namespace zorva
