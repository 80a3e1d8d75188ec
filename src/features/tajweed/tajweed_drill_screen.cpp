/*
 * Runs one lesson's drill as a page whose body is rebuilt from a few counters. The constructor
 * draws shuffled items, then rebuild() puts up the question, the result or a note that there is
 * nothing to drill. A press on a tile reaches choose(), which scores it and recolours the tiles in
 * place; next() then moves on, or after the last question starts finish(). That coroutine writes
 * to both stores and switches to the result, from where again() draws a fresh order. What
 * rebuild() shows depends on m_items, m_index, m_chosen and m_finished, so these must be set
 * before it is called.
 */
#include "features/tajweed/tajweed_drill_screen.h"

#include "features/tasmee/tasmee_session_bar.h"
#include "base/async.h"
#include "features/content_status/content_ui.h"
#include "features/quiz/quiz_round_screen.h"
#include "features/quiz/quiz_store.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "profiles/profile_manager.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "utils/clock.h"
#include "widgets/zorva_animation.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_navigator.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QPainter>
#include <QProgressBar>

#include <algorithm>
#include <numeric>

namespace zorva {

namespace {

// The values a tile is painted with, kept together so that a fade can blend two of them field by
// field.
struct DrillTileLook {
    QColor fill;
    QColor border;
    double borderWidth = 1;
};

// Correct and wrong get a 12% tint of their colour under a full-strength, thicker border. Idle
// leaves the switch and takes the plain surface look at the end.
DrillTileLook drillLookOf(TajweedDrillScreen::ChoiceState state, const QPalette& palette)
{
    const ZorvaScheme scheme(palette);
    switch (state) {
    case TajweedDrillScreen::ChoiceState::correct: {
        const QColor success = ZorvaEduTheme::successOn(palette);
        return {withOpacity(success, 0.12), success, 1.5};
    }
    case TajweedDrillScreen::ChoiceState::wrong: {
        const QColor error = ZorvaEduTheme::errorOn(palette);
        return {withOpacity(error, 0.12), error, 1.5};
    }
    case TajweedDrillScreen::ChoiceState::idle:
        break;
    }
    return {scheme.surface, scheme.divider, 1};
}

// One choice of the drill; its colours move to those of a new state over 200 ms.
class TajweedChoiceTile : public ZorvaInkWell {
public:
    TajweedChoiceTile(const QString& label, QWidget* parent = nullptr)
        : ZorvaInkWell(TajweedDrillScreen::kChoiceRadius, parent)
        , m_fade(new ZorvaAnimationController(TajweedDrillScreen::kColourMs, this))
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 12, 16, 12);
        ZorvaText* text = content_ui::text(label, ZorvaTextRole::TitleMedium);
        // Label and icon let the mouse through, so a press on them lands on the tile beneath.
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(text, 1);
        m_icon = new ZorvaIconView(QStringLiteral("check_circle"), 22);
        m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_icon->hide();
        row->addWidget(m_icon);
        setAccessibleName(label);
        // With both ends of the fade equal, the first paint shows the idle look and nothing moves.
        m_from = m_to = drillLookOf(m_state, palette());
        connect(m_fade, &ZorvaAnimationController::valueChanged, this, [this] { update(); });
    }

    TajweedDrillScreen::ChoiceState state() const { return m_state; }

    // Disables or enables the tile and, if the state is new, swaps the icon and starts the fade to
    // the new look.
    void setState(TajweedDrillScreen::ChoiceState state, bool pressable)
    {
        setEnabled(pressable);
        // The enabled flag is already set here, so a tile that stays idle still stops taking
        // presses, just without a fade.
        if (state == m_state)
            return;
        // Read before m_to and the animation change, so that a state set in mid-fade starts from
        // the colours on screen instead of jumping.
        m_from = currentLook();
        m_state = state;
        m_to = drillLookOf(state, palette());
        const bool right = state == TajweedDrillScreen::ChoiceState::correct;
        m_icon->setName(right ? QStringLiteral("check_circle") : QStringLiteral("cancel"));
        m_icon->setColor(m_to.border);
        m_icon->setVisible(state != TajweedDrillScreen::ChoiceState::idle);
        m_fade->reset();
        m_fade->forward();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        const DrillTileLook look = currentLook();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A pen is drawn centred on its path, so the box shrinks by half the border to keep the
        // stroke inside the widget: 0.75 on each side for a width of 1.5.
        const double half = look.borderWidth / 2;
        const QRectF box = QRectF(rect()).adjusted(half, half, -half, -half);
        painter.setPen(QPen(look.border, look.borderWidth));
        painter.setBrush(look.fill);
        painter.drawRoundedRect(box, TajweedDrillScreen::kChoiceRadius, TajweedDrillScreen::kChoiceRadius);
        // Ended before the base class paints, because a widget takes one active painter at a time.
        // The base's own painting then lies over the fill.
        painter.end();
        ZorvaInkWell::paintEvent(event);
    }

private:
    DrillTileLook currentLook() const
    {
        // Outside an animation t is 1, so the tile rests at m_to, before its first fade as well.
        // At t = 0.5 between idle and correct the border is 1 + (1.5 - 1) * 0.5 = 1.25 wide.
        const double t = m_fade->isAnimating() ? m_fade->value() : 1.0;
        return {ZorvaEduTheme::mix(m_from.fill, m_to.fill, t), ZorvaEduTheme::mix(m_from.border, m_to.border, t),
                m_from.borderWidth + (m_to.borderWidth - m_from.borderWidth) * t};
    }

    ZorvaAnimationController* m_fade;
    ZorvaIconView* m_icon = nullptr;
    TajweedDrillScreen::ChoiceState m_state = TajweedDrillScreen::ChoiceState::idle;
    // The two ends of the fade. After it has run, m_to alone decides what is painted.
    DrillTileLook m_from;
    DrillTileLook m_to;
};

QuizRandom drillRandomFromClock()
{
    // Microseconds, as the seed of a new order at every drill.
    return QuizRandom(std::uint32_t(Clock::system().nowMs() * 1000));
}

} // namespace

// Works on a copy of the questions, so the lesson keeps its own order and can be drilled again.
// All shuffles draw from the one generator in a fixed sequence, questions first, then the choices
// item by item; changing that sequence changes the drill a given seed yields.
std::vector<TajweedDrillItem> buildTajweedDrillItems(const TajweedLesson& lesson, QuizRandom& random)
{
    std::vector<TajweedQuestion> questions = lesson.questions;
    random.shuffle(questions);
    std::vector<TajweedDrillItem> items;
    items.reserve(questions.size());
    for (TajweedQuestion& question : questions) {
        TajweedDrillItem item;
        item.order.resize(question.choices.size());
        std::iota(item.order.begin(), item.order.end(), 0);
        random.shuffle(item.order);
        // Turns the answer, an index into the choices, into the tile position that shows it. With
        // order {2, 0, 3, 1} and answer 0 the right tile is at position 1.
        item.correctPosition =
            int(std::find(item.order.begin(), item.order.end(), question.answer) - item.order.begin());
        // Moved last, since the order and the right position above are still read from the
        // question.
        item.question = std::move(question);
        items.push_back(std::move(item));
    }
    return items;
}

int tajweedDrillPercent(int correct, int total)
{
    return QuizRoundScreen::percent(correct, total);
}

// An empty makeRandom falls back to the clock-seeded generator. The stores are held by reference
// and must outlive the screen and also a finish() still running after the screen is gone.
TajweedDrillScreen::TajweedDrillScreen(TajweedLesson lesson, TajweedProgressStore& progress, QuizStore& quiz,
                                       MakeRandom makeRandom, QWidget* parent)
    : QWidget(parent)
    , m_lesson(std::move(lesson))
    , m_progress(progress)
    , m_quiz(quiz)
    , m_makeRandom(makeRandom ? std::move(makeRandom) : MakeRandom(drillRandomFromClock))
{
    setObjectName(QStringLiteral("tajweedDrillScreen"));
    QuizRandom random = m_makeRandom();
    m_items = buildTajweedDrillItems(m_lesson, random);
    auto* screen = new QVBoxLayout(this);
    screen->setContentsMargins(0, 0, 0, 0);
    screen->setSpacing(0);
    screen->addWidget(content_ui::pageBar(this, lessonText(m_lesson.title)));
    // The page bar stays for the life of the screen; rebuild() swaps just the one widget inside
    // this holder, so m_holder has to exist before the first rebuild().
    auto* holder = new QWidget;
    m_holder = new QVBoxLayout(holder);
    m_holder->setContentsMargins(0, 0, 0, 0);
    screen->addWidget(holder, 1);
    rebuild();
}

QString TajweedDrillScreen::lessonText(const TajweedText& text) const
{
    return text(content_ui::languageCode());
}

// Before an answer every position is idle, so the solution does not show. Afterwards the right
// tile is marked even if another was pressed: with the right one at 2 and a press on 0, position 0
// is wrong, 2 is correct, and 1 and 3 stay idle.
TajweedDrillScreen::ChoiceState TajweedDrillScreen::choiceState(int position) const
{
    if (!m_chosen || m_items.empty())
        return ChoiceState::idle;
    if (position == m_items[size_t(m_index)].correctPosition)
        return ChoiceState::correct;
    return position == *m_chosen ? ChoiceState::wrong : ChoiceState::idle;
}

void TajweedDrillScreen::choose(int position)
{
    // One answer per question: a press that was still queued when the first one was handled ends
    // here and cannot score again.
    if (m_chosen || m_finished || m_items.empty())
        return;
    const TajweedDrillItem& item = m_items[size_t(m_index)];
    if (position < 0 || position >= int(item.order.size()))
        return;
    const bool right = position == item.correctPosition;
    // Set before the tiles are updated below, because choiceState() reads it.
    m_chosen = position;
    if (right) {
        ++m_correct;
        ++m_streak;
        // The longest run is kept apart from the current one, which a wrong answer clears. Right,
        // right, wrong, right leaves m_streak at 1 and m_bestStreak at 2.
        m_bestStreak = std::max(m_bestStreak, m_streak);
    } else {
        m_streak = 0;
    }
    // The tiles change in place, so their colours can move to the new state.
    for (int p = 0; p < int(item.order.size()); ++p) {
        // The tile class has no Q_OBJECT of its own, so the search goes by its base class and the
        // cast narrows the result. The names must match those given in buildQuestion().
        if (auto* tile = dynamic_cast<TajweedChoiceTile*>(findChild<ZorvaInkWell*>(QStringLiteral("tajweedChoice_%1").arg(p))))
            tile->setState(choiceState(p), false);
    }
    if (auto* button = findChild<QWidget*>(QStringLiteral("tajweedDrillNext")))
        button->show();
    if (auto* count = findChild<ZorvaText*>(QStringLiteral("tajweedDrillCorrect")))
        count->setText(fillIn(AppLocalizations::of().tajweedCorrectSoFar(), {{u"count", content_ui::number(m_correct)}}));
}

void TajweedDrillScreen::next()
{
    // An unanswered question cannot be skipped. While a finish runs, or after it failed, m_chosen
    // is still set, so a press passes here and finish() itself decides whether to start.
    if (!m_chosen || m_finished)
        return;
    if (m_index + 1 < int(m_items.size())) {
        ++m_index;
        // Cleared before the rebuild, or the new question would come up with its tiles already
        // marked and disabled.
        m_chosen.reset();
        rebuild();
        return;
    }
    fireAndForget(finish(), QStringLiteral("tajweed: record the drill"));
}

// Records the score, then the points, then the run, each call waiting for the one before, so a
// failure leaves the later ones unmade. The screen may be destroyed during any of these waits.
QCoro::Task<> TajweedDrillScreen::finish()
{
    if (m_finishing || m_finished)
        co_return;
    // Set before the first wait, so a second press on the button returns above instead of
    // crediting the drill twice.
    m_finishing = true;
    QPointer<TajweedDrillScreen> self(this);
    // Everything the store calls need is copied out of the screen now, since members must not be
    // touched after a wait until self has been checked. Four right answers give 4 * 10 = 40
    // points.
    TajweedProgressStore& progress = m_progress;
    QuizStore& quiz = m_quiz;
    const QString id = m_lesson.id;
    const int pct = percent();
    const int points = m_correct * kPointsPerRight;
    const int run = m_bestStreak;
    int best = 0;
    try {
        QCoro::Task<int> recording = progress.recordScore(id, pct);
        best = co_await std::move(recording);
        QCoro::Task<int> adding = quiz.addPoints(points);
        co_await std::move(adding);
        QCoro::Task<int> streak = quiz.recordBestStreak(run);
        co_await std::move(streak);
    } catch (const std::exception&) {
        // The question stays with its button, which starts the finish anew.
        if (self) {
            m_finishing = false;
            content_ui::notice(self, AppLocalizations::of().tajweedSaveFailed());
            emit self->finishEnded();
        }
        // Passed on to whoever runs the task, even when the screen is gone and no notice could be
        // shown.
        throw;
    }
    if (!self)
        co_return;
    m_finishing = false;
    m_bestScore = best;
    m_finished = true;
    // The result is in place before the signal goes out, so a listener finds the finished page.
    rebuild();
    emit finishEnded();
}

// Starts from zero with a new generator. The lesson's best score is left alone; the next finish()
// replaces it with what the store returns.
void TajweedDrillScreen::again()
{
    QuizRandom random = m_makeRandom();
    m_items = buildTajweedDrillItems(m_lesson, random);
    m_index = m_correct = m_streak = m_bestStreak = 0;
    m_chosen.reset();
    m_finished = false;
    rebuild();
}

void TajweedDrillScreen::rebuild()
{
    // Deletion waits for the event loop, so the old body is taken out of the layout and hidden at
    // once to keep it from sharing the page with the new one.
    if (m_content) {
        m_holder->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    if (m_items.empty()) {
        ZorvaText* none = content_ui::text(AppLocalizations::of().tajweedNoDrill(), ZorvaTextRole::BodyLarge,
                                           ZorvaScheme(palette()).hint);
        none->setObjectName(QStringLiteral("tajweedNoDrill"));
        none->setAlignment(Qt::AlignCenter);
        m_content = none;
        m_holder->addWidget(none, 1);
        return;
    }
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(12);
    if (m_finished) {
        // A stretch above as well as below centres the result vertically, while a question stays
        // at the top.
        layout->addStretch();
        layout->addWidget(buildResult());
    } else {
        layout->addWidget(buildQuestion());
    }
    layout->addStretch();
    auto* scroll = new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, column));
    m_content = scroll;
    m_holder->addWidget(scroll, 1);
}

QWidget* TajweedDrillScreen::buildQuestion()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme(palette());
    const TajweedDrillItem& item = m_items[size_t(m_index)];
    const int total = int(m_items.size());
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tajweedDrillQuestion"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* counts = new QHBoxLayout;
    ZorvaText* place = content_ui::text(
        fillIn(l10n.tajweedQuestionOf(), {{u"n", content_ui::number(m_index + 1)}, {u"m", content_ui::number(total)}}),
        ZorvaTextRole::BodySmall, scheme.hint);
    place->setObjectName(QStringLiteral("tajweedDrillPlace"));
    ZorvaText* right = content_ui::text(fillIn(l10n.tajweedCorrectSoFar(), {{u"count", content_ui::number(m_correct)}}),
                                        ZorvaTextRole::BodySmall, scheme.hint);
    right->setObjectName(QStringLiteral("tajweedDrillCorrect"));
    counts->addWidget(place);
    counts->addStretch();
    counts->addWidget(right);
    column->addLayout(counts);

    auto* bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("tajweedDrillProgress"));
    bar->setRange(0, total);
    bar->setValue(m_index + 1);
    bar->setTextVisible(false);
    bar->setFixedHeight(6);
    column->addWidget(bar);

    ZorvaText* prompt = content_ui::text(lessonText(item.question.prompt), ZorvaTextRole::TitleLarge);
    prompt->setObjectName(QStringLiteral("tajweedDrillPrompt"));
    column->addWidget(prompt);

    auto* choices = new QVBoxLayout;
    choices->setSpacing(kChoiceGap);
    for (int p = 0; p < int(item.order.size()); ++p) {
        // The tile at position p shows choice order[p], but answers are handled by position, so p
        // is what the click passes on.
        auto* tile = new TajweedChoiceTile(lessonText(item.question.choices[size_t(item.order[size_t(p)])]));
        tile->setObjectName(QStringLiteral("tajweedChoice_%1").arg(p));
        tile->setState(choiceState(p), !m_chosen);
        connect(tile, &QAbstractButton::clicked, this, [this, p] {
            // Queued, so that the tile's click handling has returned before the page changes. For
            // the buttons below this matters more, as their calls lead to a rebuild() that
            // discards the very button pressed.
            QMetaObject::invokeMethod(this, [this, p] { choose(p); }, Qt::QueuedConnection);
        });
        choices->addWidget(tile);
    }
    column->addLayout(choices);

    // With 5 questions, index 4 is the last: 4 + 1 >= 5. This matches the test in next(), so the
    // Finish label appears exactly where pressing it starts finish().
    const bool last = m_index + 1 >= total;
    auto* nextButton = new ZorvaButton(ZorvaButton::Kind::Filled, last ? l10n.tajweedFinish() : l10n.tajweedNext());
    nextButton->setObjectName(QStringLiteral("tajweedDrillNext"));
    // Hidden until choose() shows it, which keeps the answer ahead of the step to the next
    // question.
    nextButton->setVisible(m_chosen.has_value());
    connect(nextButton, &QPushButton::clicked, this, [this] {
        QMetaObject::invokeMethod(this, [this] { next(); }, Qt::QueuedConnection);
    });
    column->addWidget(nextButton, 0, Qt::AlignTrailing);
    return page;
}

// Reads m_correct and m_bestScore, so it belongs after finish() has stored the best score.
QWidget* TajweedDrillScreen::buildResult()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme(palette());
    const int pct = percent();
    const TasmeeGrade grade = tasmeeGradeOf(pct);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tajweedDrillResult"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto centred = [column](ZorvaText* text, const char* name) {
        text->setObjectName(QString::fromLatin1(name));
        text->setAlignment(Qt::AlignHCenter);
        column->addWidget(text);
    };
    ZorvaText* score =
        content_ui::text(arabicPercent(pct, !content_ui::english()), ZorvaTextRole::DisplaySmall, tasmeeGradeColor(grade, palette()));
    ZorvaTextStyle bold = score->textStyle();
    bold.weight = 700;
    score->setTextStyle(bold);
    centred(score, "tajweedDrillPercent");
    centred(content_ui::text(tasmeeGradeLabel(grade), ZorvaTextRole::TitleMedium), "tajweedDrillGrade");
    centred(content_ui::text(fillIn(l10n.tajweedRightOf(), {{u"right", content_ui::number(m_correct)},
                                                            {u"total", content_ui::number(int(m_items.size()))}}),
                             ZorvaTextRole::BodyMedium, scheme.hint),
            "tajweedDrillRightOf");
    centred(content_ui::text(fillIn(l10n.tajweedBestSoFar(), {{u"score", content_ui::number(m_bestScore)}}),
                             ZorvaTextRole::BodySmall, scheme.hint),
            "tajweedDrillBest");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* close = new ZorvaButton(ZorvaButton::Kind::Text, l10n.tajweedClose());
    close->setObjectName(QStringLiteral("tajweedDrillClose"));
    connect(close, &QPushButton::clicked, this, [this] {
        // Without a navigator above the screen, as when it stands alone, Close does nothing.
        if (ZorvaNavigator* navigator = ZorvaNavigator::of(this))
            navigator->removeRoute(this);
    });
    auto* again = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.tajweedDrillAgain(), QStringLiteral("replay"));
    again->setObjectName(QStringLiteral("tajweedDrillAgain"));
    connect(again, &QPushButton::clicked, this, [this] {
        // The local button hides the method of the same name, hence the explicit this.
        QMetaObject::invokeMethod(this, [this] { this->again(); }, Qt::QueuedConnection);
    });
    buttons->addWidget(close);
    buttons->addWidget(again);
    buttons->addStretch();
    column->addLayout(buttons);
    return page;
}

// Without a navigator around the context the task ends at once and no screen is made.
QCoro::Task<> openTajweedDrill(QWidget* context, TajweedLesson lesson)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    // Made at the first drill and kept until the program ends, so a finish() that outlives its
    // screen still has its stores.
    static TajweedProgressStore progress(ProfileManager::instance());
    static QuizStore quiz(ProfileManager::instance());
    auto* screen = new TajweedDrillScreen(std::move(lesson), progress, quiz);
    co_await navigator->pushAndWait(screen, QStringLiteral("tajweed-drill"));
}

} // namespace zorva
