/*
 * Plays one round of questions and then shows and stores its result. The cycle is answer(), which
 * scores a choice and reveals the right one, then next(), which moves on or calls finish() after
 * the last question. m_chosen and m_finished are the state that matters: the first locks the
 * current question once it is answered, the second switches rebuild() from the playing page to the
 * result page. Pages are made anew from the members after each change, so scoring has to be
 * complete before rebuild() runs. playAgain() resets the same screen for a fresh set of questions.
 */
#include "features/quiz/quiz_round_screen.h"

#include "base/async.h"
#include "base/detail_joiner.h"
#include "features/content_status/content_ui.h"
#include "features/quiz/quiz_store.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "widgets/quran_quoted_text.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_rounded_box.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QConicalGradient>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace zorva {

namespace {

constexpr int kRoundMargin = 24;
constexpr int kPlayingRing = 108;
constexpr int kResultRing = 168;
constexpr int kRingStroke = 12;
constexpr int kGlowStroke = 22;
constexpr int kChoiceGap = 8;
constexpr double kPanelRadius = 16;
constexpr double kVerseSize = 24;
constexpr double kOptionVerseSize = 20;
constexpr double kQuranLineHeight = 2.0;

// The direction is set to right-to-left explicitly, so verses are laid out correctly in an English
// interface too. The line height replaces whatever the theme's style carries.
ZorvaText* quranText(const QString& text, const QColor& color, double size)
{
    ZorvaTextStyle style = ZorvaEduTheme::quranStyle(color, size);
    style.height = kQuranLineHeight;
    auto* label = new ZorvaText(text, style);
    label->setAlignment(Qt::AlignHCenter);
    label->setTextDirection(Qt::RightToLeft);
    return label;
}

// A tappable option; its look follows its state.
class QuizChoiceTile : public ZorvaInkWell {
public:
    // The state is fixed for the tile's lifetime. An answer does not update tiles; it leads to a
    // rebuild that makes new ones with the states from choiceState().
    QuizChoiceTile(const QString& label, bool verse, QuizRoundScreen::ChoiceState state, QWidget* parent = nullptr)
        : ZorvaInkWell(12, parent), m_state(state)
    {
        const ZorvaScheme scheme(palette());
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 12, 16, 12);
        ZorvaText* text = nullptr;
        if (verse) {
            text = quranText(label, scheme.ink, kOptionVerseSize);
        } else {
            text = content_ui::text(label, ZorvaTextRole::TitleMedium);
            ZorvaTextStyle style = text->textStyle();
            style.height = 1.6;
            text->setTextStyle(style);
        }
        // The label lets clicks through so that the whole tile acts as one button.
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(text, 1);
        if (state == QuizRoundScreen::ChoiceState::correct) {
            auto* icon = new ZorvaIconView(QStringLiteral("check_circle"), 22);
            icon->setColor(ZorvaEduTheme::successOn(palette()));
            row->addWidget(icon);
        }
        // The effect is set on the tile itself, so its text, fill and border fade together.
        if (state == QuizRoundScreen::ChoiceState::dimmed) {
            auto* dim = new QGraphicsOpacityEffect(this);
            dim->setOpacity(0.5);
            setGraphicsEffect(dim);
        }
        // Before an answer each tile is idle and can be tapped; afterwards none is, so all of them
        // are disabled together.
        setEnabled(state == QuizRoundScreen::ChoiceState::idle);
        setAccessibleName(label);
        if (state == QuizRoundScreen::ChoiceState::correct)
            setAccessibleDescription(QStringLiteral("selected"));
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        const ZorvaScheme scheme(palette());
        QColor fill = Qt::transparent;
        QColor border = scheme.divider;
        // Only these two states get a fill. Idle and dimmed tiles share the plain border and
        // differ by the opacity effect set in the constructor.
        if (m_state == QuizRoundScreen::ChoiceState::correct) {
            const QColor success = ZorvaEduTheme::successOn(palette());
            fill = withOpacity(success, 0.15);
            border = success;
        } else if (m_state == QuizRoundScreen::ChoiceState::chosenWrong) {
            fill = withOpacity(scheme.hint, 0.15);
            border = scheme.hint;
        }
        content_ui::paintCard(*this, 12, fill, border);
        ZorvaInkWell::paintEvent(event);
    }

private:
    QuizRoundScreen::ChoiceState m_state;
};

} // namespace

QuizProgressRing::QuizProgressRing(int side, QWidget* parent) : QWidget(parent)
{
    setFixedSize(side, side);
}

// Values outside 0 to 1 are clamped, so the arc cannot go past a full turn.
void QuizProgressRing::setFraction(double fraction)
{
    m_fraction = std::clamp(fraction, 0.0, 1.0);
    update();
}

// Takes the animation's progress from 0 to 1, not a strength; paintEvent() turns it into one. 0
// means no halo.
void QuizProgressRing::setGlow(double glow)
{
    m_glow = glow;
    update();
}

void QuizProgressRing::paintEvent(QPaintEvent*)
{
    const ZorvaScheme scheme(palette());
    const QColor gold = ZorvaEduTheme::goldOn(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    // The pen is centred on the circle, so half the stroke lies outside it. For a side of 108 and
    // a stroke of 12 the radius is 48, and 48 + 6 reaches exactly the edge at 54.
    const double radius = (side - kRingStroke) / 2;
    const QRectF circle(width() / 2.0 - radius, height() / 2.0 - radius, radius * 2, radius * 2);
    if (m_glow > 0) {
        // A soft halo: widening strokes of falling strength stand in for the blur.
        const double alpha = (1 - 2 * std::abs(m_glow - 0.5)) * 0.5;
        // Pen widths are 22, 28, 34 and 40 while the strength is divided by 1, 2, 3 and 4, so the
        // halo fades outwards. It is drawn before the track and the arc, which stay crisp on top.
        for (int spread = 0; spread < 4; ++spread) {
            QPen pen(withOpacity(gold, alpha / (spread + 1)), kGlowStroke + spread * 6, Qt::SolidLine, Qt::RoundCap);
            painter.setPen(pen);
            painter.drawEllipse(circle);
        }
    }
    painter.setPen(QPen(withOpacity(scheme.primary, 0.12), kRingStroke));
    painter.drawEllipse(circle);
    // At zero only the faint track is drawn.
    if (m_fraction > 0) {
        QConicalGradient sweep(circle.center(), 90);
        sweep.setColorAt(0, scheme.primary);
        sweep.setColorAt(1, gold);
        painter.setPen(QPen(QBrush(sweep), kRingStroke, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, with 0 at three o'clock and positive
        // values counter-clockwise. Starting at 90 * 16 puts the start at the top and the minus
        // sign makes the arc run clockwise: a fraction of 0.25 gives -1440, a quarter turn.
        painter.drawArc(circle, 90 * 16, -int(std::round(m_fraction * 360 * 16)));
    }
}

// questions must not be empty, because the rebuild() at the end already reads the first one;
// QuizScreen::play() checks this before creating the screen. store is kept by reference and must
// stay valid until finish() has done its last write, which can be after this screen is gone.
QuizRoundScreen::QuizRoundScreen(std::vector<QuizQuestion> questions, QString title, bool daily, NextRound nextRound,
                                 QuizStore& store, QDate today, OpenPage openPage, QWidget* parent)
    : QWidget(parent)
    , m_questions(std::move(questions))
    , m_daily(daily)
    , m_nextRound(std::move(nextRound))
    , m_store(store)
    , m_today(today)
    , m_openPage(std::move(openPage))
{
    setObjectName(QStringLiteral("quizRoundScreen"));
    m_glow = new QVariantAnimation(this);
    m_glow->setStartValue(0.0);
    m_glow->setEndValue(1.0);
    m_glow->setDuration(kGlowMs);
    // Each rebuild makes a new ring, so the lambda goes through m_ring instead of holding a
    // particular one. It is null on the result page, where nothing glows. The end value is turned
    // into 0 so that no halo is painted at rest.
    connect(m_glow, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (m_ring)
            m_ring->setGlow(value.toDouble() >= 1.0 ? 0.0 : value.toDouble());
    });
    auto* screen = new QVBoxLayout(this);
    screen->setContentsMargins(0, 0, 0, 0);
    screen->setSpacing(0);
    screen->addWidget(content_ui::pageBar(this, title));
    auto* holder = new QWidget;
    m_holder = new QVBoxLayout(holder);
    m_holder->setContentsMargins(0, 0, 0, 0);
    screen->addWidget(holder, 1);
    rebuild();
}

QuizRoundScreen::~QuizRoundScreen()
{
    // Stopped while the members its callback uses still exist; the animation itself is a child and
    // is deleted later, by the base class.
    m_glow->stop();
}

// Rounds to the nearest whole number, so 2 of 3 gives 67. A total of zero or less gives 0 instead
// of a division by zero.
int QuizRoundScreen::percent(int correct, int total)
{
    if (total <= 0)
        return 0;
    return int(std::round(double(correct) * 100.0 / double(total)));
}

void QuizRoundScreen::answer(int index)
{
    // Clicks arrive through queued calls, so a second one may already be waiting when the first is
    // handled. m_chosen makes that one a no-op, so a question is scored once.
    if (m_chosen || m_finished || m_questions.empty())
        return;
    const bool right = index == m_questions[size_t(m_index)].correctIndex;
    m_chosen = index;
    if (right) {
        // The points depend on the streak before this answer, so the increment must come after.
        // For right, right, wrong, right, pointsFor() gets 0, 1 and 0, the streak ends at 1 and
        // the best streak stays 2.
        m_points += QuizEngine::pointsFor(m_streak);
        ++m_streak;
        ++m_correct;
        m_bestStreak = std::max(m_bestStreak, m_streak);
    } else {
        m_streak = 0;
    }
    rebuild();
    // The glow starts after rebuild() because that call created the ring it is to appear on.
    // start() does nothing on an animation that is already running, hence the stop() first, which
    // makes it begin again from 0.
    if (right) {
        m_glow->stop();
        m_glow->start();
    }
}

void QuizRoundScreen::next()
{
    // A question cannot be skipped: without an answer there is nothing to move on from.
    if (!m_chosen)
        return;
    // With 10 questions, index 8 moves to 9, and at index 9 the test 10 < 10 fails and the round
    // finishes. m_chosen is left set then, so the last question stays locked.
    if (m_index + 1 < int(m_questions.size())) {
        ++m_index;
        m_chosen.reset();
        rebuild();
        return;
    }
    fireAndForget(finish(), QStringLiteral("quiz: record the round"));
}

// Shows the result first and stores it afterwards, so slow or failing storage does not hold the
// page back. The work goes on without the screen if the user closes it.
QCoro::Task<> QuizRoundScreen::finish()
{
    m_finished = true;
    rebuild();
    // A second queued tap on the last button can lead here again. The flag is set before the first
    // wait, so the points are not added twice.
    if (m_recorded)
        co_return;
    m_recorded = true;
    QPointer<QuizRoundScreen> self(this);
    // Everything the writes need is copied out of the screen here, since its members are gone if
    // it is deleted during a wait.
    QuizStore& store = m_store;
    const int points = m_points;
    const int best = m_bestStreak;
    const bool daily = m_daily;
    const QDate today = m_today;
    std::optional<int> stored;
    try {
        // The writes run in order: points, best streak, then the day for a daily round. If one
        // throws, the later ones are skipped and those already made are not undone.
        QCoro::Task<int> adding = store.addPoints(points);
        co_await std::move(adding);
        QCoro::Task<int> recording = store.recordBestStreak(best);
        stored = co_await std::move(recording);
        if (daily) {
            QCoro::Task<int> completing = store.completeDaily(today);
            co_await std::move(completing);
        }
    } catch (const std::exception&) {
        // The result is shown already; the rest of the round is not recorded.
        if (self) {
            content_ui::notice(self, AppLocalizations::of().quizSaveFailed());
            // recorded is emitted after a failure too, so a listener learns that saving has ended,
            // not that it worked. It is not emitted once the screen is gone.
            emit self->recorded();
        }
        // Passed on so that the fireAndForget() call in next() receives the failure as well.
        throw;
    }
    if (!self)
        co_return;
    // Compares the value the store returned with this round's best. The test for at least 1 keeps
    // a round without any right answer from showing a record when both are 0. The line can appear
    // only after saving, hence the second rebuild.
    m_newRecord = m_bestStreak >= 1 && stored && *stored == m_bestStreak;
    rebuild();
    emit recorded();
}

void QuizRoundScreen::playAgain()
{
    if (!m_nextRound)
        return;
    // No questions come back when the hub that supplied the callback is gone, or when the engine
    // returns none. The result then stays as it is, because nothing has been reset yet.
    std::vector<QuizQuestion> fresh = m_nextRound();
    if (fresh.empty())
        return;
    m_questions = std::move(fresh);
    m_index = 0;
    m_chosen.reset();
    m_correct = m_points = m_streak = m_bestStreak = 0;
    // Clearing m_finished brings back the playing page, and clearing m_recorded lets the new round
    // be stored in its turn.
    m_finished = m_recorded = m_newRecord = false;
    rebuild();
}

// If option 2 is correct and 0 was chosen, 2 is correct, 0 is chosenWrong and the rest are dimmed.
// Testing the correct index first means that a right choice is shown as correct, with all the
// others dimmed.
QuizRoundScreen::ChoiceState QuizRoundScreen::choiceState(int index) const
{
    if (!m_chosen)
        return ChoiceState::idle;
    if (index == m_questions[size_t(m_index)].correctIndex)
        return ChoiceState::correct;
    return index == *m_chosen ? ChoiceState::chosenWrong : ChoiceState::dimmed;
}

QString QuizRoundScreen::choiceLabel(int index) const
{
    const QuizQuestion& q = m_questions[size_t(m_index)];
    const QString option = q.options.value(index);
    // The English name is used only where one exists; an empty or absent entry falls back to the
    // option itself, since value() returns an empty string for an index out of range.
    if (q.mode == QuizMode::whichSurah && content_ui::english() && !q.englishOptions.value(index).isEmpty())
        return q.englishOptions.value(index);
    if (q.mode != QuizMode::whichJuz)
        return option;
    bool ok = false;
    // Juz options are stored as digits in text. "7" becomes the localized label with 7; text that
    // is not a number is shown as 0.
    const int juz = option.toInt(&ok);
    return fillIn(AppLocalizations::of().quizJuzNumber(), {{u"number", content_ui::number(ok ? juz : 0)}});
}

void QuizRoundScreen::rebuild()
{
    // The old page is hidden at once because deleteLater() leaves it alive until the event loop
    // deletes it, and two pages would otherwise be visible for a moment.
    if (m_content) {
        m_holder->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(kRoundMargin, kRoundMargin, kRoundMargin, kRoundMargin);
    layout->setSpacing(12);
    layout->addWidget(m_finished ? buildResult() : buildPlaying());
    layout->addStretch();
    auto* scroll = new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, column));
    m_content = scroll;
    m_holder->addWidget(scroll, 1);
}

// Needs m_index to be a valid position in m_questions. The reveal panel is part of the same page
// and is added only once m_chosen is set.
QWidget* QuizRoundScreen::buildPlaying()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme(palette());
    const QuizQuestion& q = m_questions[size_t(m_index)];
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* ring = new QuizProgressRing(kPlayingRing);
    ring->setObjectName(QStringLiteral("quizRing"));
    // Counts answered questions, not the one on show. On the third of 10 the ring stands at 0.2
    // and goes to 0.3 with the answer, so it is full once the last question is answered.
    ring->setFraction(double(m_index + (m_chosen ? 1 : 0)) / double(m_questions.size()));
    m_ring = ring;
    // The layout sits on the ring widget itself, which places the flame and the number inside the
    // painted circle.
    auto* inside = new QVBoxLayout(ring);
    inside->setSpacing(0);
    ZorvaText* flame = content_ui::text(QStringLiteral("\U0001F525"), ZorvaTextRole::TitleMedium,
                                        m_streak == 0 ? std::optional<QColor>(scheme.hint) : std::nullopt);
    flame->setAlignment(Qt::AlignHCenter);
    // Colour emoji glyphs do not take the text colour, so the opacity effect is what makes the
    // flame look unlit at a streak of 0.
    if (m_streak == 0) {
        auto* grey = new QGraphicsOpacityEffect(flame);
        grey->setOpacity(0.4);
        flame->setGraphicsEffect(grey);
    }
    ZorvaText* streak = content_ui::text(content_ui::number(m_streak), ZorvaTextRole::HeadlineMedium);
    streak->setObjectName(QStringLiteral("quizStreak"));
    streak->setAlignment(Qt::AlignHCenter);
    inside->addStretch();
    inside->addWidget(flame);
    inside->addWidget(streak);
    inside->addStretch();
    column->addWidget(ring, 0, Qt::AlignHCenter);

    ZorvaText* progress = content_ui::text(fillIn(l10n.quizQuestionOf(), {{u"n", content_ui::number(m_index + 1)},
                                                                          {u"m", content_ui::number(int(m_questions.size()))}}),
                                           ZorvaTextRole::BodySmall, scheme.hint);
    progress->setObjectName(QStringLiteral("quizProgress"));
    progress->setAlignment(Qt::AlignHCenter);
    column->addWidget(progress);

    // The fill is given as a function of the palette instead of a fixed colour, unlike the text
    // colours, which are fixed when the page is built.
    auto* chip = new ZorvaRoundedBox(10, [](const QPalette& context) {
        return withOpacity(ZorvaScheme(context).primary, 0.10);
    });
    auto* chipRow = new QHBoxLayout(chip);
    chipRow->setContentsMargins(12, 4, 12, 4);
    ZorvaText* mode = content_ui::text(quizModeLabel(l10n, q.mode), ZorvaTextRole::LabelLarge, scheme.primary);
    ZorvaTextStyle bold = mode->textStyle();
    bold.weight = 700;
    mode->setTextStyle(bold);
    chipRow->addWidget(mode);
    column->addWidget(chip, 0, Qt::AlignHCenter);

    auto* verseCard = new ZorvaRoundedBox(kPanelRadius, [](const QPalette& context) {
        return withOpacity(ZorvaScheme(context).primary, 0.05);
    });
    auto* verseColumn = new QVBoxLayout(verseCard);
    verseColumn->setContentsMargins(16, 12, 16, 12);
    ZorvaText* prompt = quranText(QuranQuotedText::quote(q.prompt), scheme.ink, kVerseSize);
    prompt->setObjectName(QStringLiteral("quizPrompt"));
    verseColumn->addWidget(prompt);
    column->addWidget(verseCard);

    auto* choices = new QVBoxLayout;
    choices->setSpacing(kChoiceGap);
    for (int i = 0; i < int(q.options.size()); ++i) {
        // For completeAyah the options are pieces of verse text, so those tiles use the Quran
        // style; other modes use the normal one.
        auto* tile = new QuizChoiceTile(choiceLabel(i), q.mode == QuizMode::completeAyah, choiceState(i));
        tile->setObjectName(QStringLiteral("quizChoice_%1").arg(i));
        connect(tile, &QAbstractButton::clicked, this, [this, i] {
            // Queued because answer() replaces this whole page, tile included, and should run only
            // after the tile has finished with its click.
            QMetaObject::invokeMethod(this, [this, i] { answer(i); }, Qt::QueuedConnection);
        });
        choices->addWidget(tile);
    }
    column->addLayout(choices);

    if (m_chosen) {
        const bool right = *m_chosen == q.correctIndex;
        const QColor accent = right ? ZorvaEduTheme::successOn(palette()) : scheme.primary;
        // right is captured by value, since the box can call this function long after the local
        // variable is gone.
        auto* reveal = new ZorvaRoundedBox(kPanelRadius, [right](const QPalette& context) {
            return withOpacity(right ? ZorvaEduTheme::successOn(context) : ZorvaScheme(context).primary, 0.08);
        });
        reveal->setObjectName(QStringLiteral("quizReveal"));
        auto* revealColumn = new QVBoxLayout(reveal);
        revealColumn->setContentsMargins(16, 12, 16, 12);
        revealColumn->setSpacing(8);
        auto* head = new QHBoxLayout;
        auto* icon = new ZorvaIconView(right ? QStringLiteral("check_circle") : QStringLiteral("menu_book"), 22);
        icon->setColor(accent);
        head->addWidget(icon);
        head->addWidget(content_ui::text(right ? l10n.quizCorrectAnswer() : l10n.quizTheCorrectAnswer(),
                                         ZorvaTextRole::TitleSmall, accent),
                        1);
        revealColumn->addLayout(head);
        // The whole verse is shown after a wrong answer as well as a right one; only the heading,
        // icon and accent differ.
        revealColumn->addWidget(quranText(QuranQuotedText::quote(q.verse.text), scheme.ink, kOptionVerseSize));
        const QString place = QStringList{q.verse.surahName,
                                          fillIn(l10n.quizAyahNumber(), {{u"number", content_ui::number(q.verse.ayah)}}),
                                          fillIn(l10n.quizJuzNumber(), {{u"number", content_ui::number(q.verse.juz)}}),
                                          fillIn(l10n.quizPageNumber(), {{u"number", content_ui::number(q.verse.page)}})}
                                  .join(!AppLocalizations::of().isEnglish() ? detailJoiner(true) : QStringLiteral("  \u2022  "));
        ZorvaText* placeLine = content_ui::text(place, ZorvaTextRole::BodySmall, scheme.hint);
        placeLine->setObjectName(QStringLiteral("quizPlace"));
        placeLine->setAlignment(Qt::AlignHCenter);
        revealColumn->addWidget(placeLine);
        auto* buttons = new QHBoxLayout;
        auto* open = new ZorvaButton(ZorvaButton::Kind::Text, l10n.quizOpenInMushaf(), QStringLiteral("menu_book"));
        open->setObjectName(QStringLiteral("quizOpenInMushaf"));
        // Copied because q refers into m_questions, which playAgain() replaces.
        const int pageNumber = q.verse.page;
        connect(open, &QPushButton::clicked, this, [this, pageNumber] {
            // Without a callback the tap does nothing. The call is direct, not queued, because it
            // does not rebuild this page.
            if (m_openPage)
                fireAndForget(m_openPage(this, pageNumber), QStringLiteral("quiz: open the mushaf"));
        });
        // Only chooses the button's label. next() makes the same comparison itself to decide
        // whether the round ends.
        const bool last = m_index + 1 >= int(m_questions.size());
        auto* nextButton = new ZorvaButton(ZorvaButton::Kind::Filled, last ? l10n.quizFinish() : l10n.quizNext());
        nextButton->setObjectName(QStringLiteral("quizNext"));
        connect(nextButton, &QPushButton::clicked, this, [this] {
            QMetaObject::invokeMethod(this, [this] { next(); }, Qt::QueuedConnection);
        });
        buttons->addWidget(open);
        buttons->addStretch();
        buttons->addWidget(nextButton);
        revealColumn->addLayout(buttons);
        column->addWidget(reveal);
    }
    return page;
}

// Reads the final counters and changes nothing but m_ring. finish() can build this page twice,
// first without the record line and then, after saving, with it if one was set.
QWidget* QuizRoundScreen::buildResult()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme(palette());
    const int total = int(m_questions.size());
    const int pct = percent(m_correct, total);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("quizResult"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    ZorvaText* heading = content_ui::text(l10n.quizRoundResult(), ZorvaTextRole::TitleLarge);
    heading->setAlignment(Qt::AlignHCenter);
    column->addWidget(heading);

    auto* ring = new QuizProgressRing(kResultRing);
    ring->setFraction(total > 0 ? double(m_correct) / total : 0);
    // The glow from the last answer may still be running when this page appears. With m_ring null
    // the callback leaves both the old ring and this one alone.
    m_ring = nullptr;
    auto* inside = new QVBoxLayout(ring);
    inside->addStretch();
    ZorvaText* score = content_ui::text(content_ui::number(m_correct) + QStringLiteral(" / ") + content_ui::number(total),
                                        ZorvaTextRole::HeadlineMedium);
    score->setObjectName(QStringLiteral("quizScore"));
    score->setAlignment(Qt::AlignHCenter);
    ZorvaText* percentText = content_ui::text(arabicPercent(pct, !content_ui::english()), ZorvaTextRole::BodyMedium, scheme.hint);
    percentText->setObjectName(QStringLiteral("quizPercent"));
    percentText->setAlignment(Qt::AlignHCenter);
    inside->addWidget(score);
    inside->addWidget(percentText);
    inside->addStretch();
    column->addWidget(ring, 0, Qt::AlignHCenter);

    // Works on the rounded percentage with inclusive limits: 4 of 5 is 80 and gets the top
    // verdict, 1 of 2 is 50 and gets the middle one, and 49 gets the last.
    const QString verdict = pct >= 80 ? l10n.quizExcellent() : pct >= 50 ? l10n.quizGood() : l10n.quizTryAgain();
    ZorvaText* message = content_ui::text(verdict, ZorvaTextRole::TitleMedium);
    message->setObjectName(QStringLiteral("quizVerdict"));
    message->setAlignment(Qt::AlignHCenter);
    column->addWidget(message);
    if (m_newRecord) {
        ZorvaText* record = content_ui::text(l10n.quizNewRecord(), ZorvaTextRole::TitleSmall,
                                             ZorvaEduTheme::goldOn(palette()));
        record->setObjectName(QStringLiteral("quizNewRecord"));
        ZorvaTextStyle bold = record->textStyle();
        bold.weight = 700;
        record->setTextStyle(bold);
        record->setAlignment(Qt::AlignHCenter);
        column->addWidget(record);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // Absent for the daily challenge, because startDaily() passes an empty callback.
    if (m_nextRound) {
        auto* again = new ZorvaButton(ZorvaButton::Kind::Tonal, l10n.quizPlayAgain(), QStringLiteral("replay"));
        again->setObjectName(QStringLiteral("quizPlayAgain"));
        connect(again, &QPushButton::clicked, this, [this] {
            QMetaObject::invokeMethod(this, [this] { playAgain(); }, Qt::QueuedConnection);
        });
        buttons->addWidget(again);
    }
    auto* done = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.quizDone());
    done->setObjectName(QStringLiteral("quizDone"));
    connect(done, &QPushButton::clicked, this, [this] {
        // Takes this screen's own route off the navigator. QuizScreen::play() is waiting on that
        // route and refreshes the hub's figures afterwards.
        if (ZorvaNavigator* navigator = ZorvaNavigator::of(this))
            navigator->removeRoute(this);
    });
    buttons->addWidget(done);
    buttons->addStretch();
    column->addLayout(buttons);
    return page;
}

} // namespace zorva
