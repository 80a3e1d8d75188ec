/*
 * Runs one attempt at the weekly contest: it shows the served question against a countdown, sends
 * the answer, shows the verdict, then moves on to the next question or the result. Progress enters
 * through the constructor and show(), which both arm the clock and rebuild the page from the
 * fields. A tap, a choice key, the retry button and the time-out all go through answer(), whose
 * guard lets out one answer at a time. The coroutines wait on the service, the clock or a dialog,
 * so after each wait a QPointer tells whether the screen still exists before a member is touched.
 */
#include "features/contests/contest_play_screen.h"

#include "base/async.h"
#include "features/content_status/content_ui.h"
#include "features/contests/widgets/contest_components.h"
#include "features/contests/widgets/contest_labels.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "utils/clock.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_rounded_box.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace zorva {

namespace {

// The served question's time as a bar, filled to the share that is left.
class ContestClockBar : public QWidget {
public:
    explicit ContestClockBar(QWidget* parent = nullptr) : QWidget(parent) { setFixedHeight(8); }
    void setShare(double share, QColor color)
    {
        // The share goes above 1 when the time left is longer than the question's limit; the clamp
        // keeps the bar inside its track.
        m_share = std::clamp(share, 0.0, 1.0);
        m_color = color;
        update();
    }
    double share() const { return m_share; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(m_color, 0.15));
        painter.drawRoundedRect(rect(), 4, 4);
        QRectF filled(rect());
        filled.setWidth(filled.width() * m_share);
        // In a right-to-left layout the bar drains towards the right edge. QRect::right() is one
        // less than the true edge, hence the + 1: at width 200 and share 0.25 the filled part is
        // 50 wide and moveRight(200) places it from 150 to 200.
        if (layoutDirection() == Qt::RightToLeft)
            filled.moveRight(rect().right() + 1);
        painter.setBrush(m_color);
        painter.drawRoundedRect(filled, 4, 4);
    }

private:
    double m_share = 0;
    QColor m_color;
};

} // namespace

// The progress may arrive finished (result page), with a question (its clock starts now) or with
// neither, in which case resume() fetches the question. armClock() comes before rebuild() because
// the page draws its seconds from the deadline.
ContestPlayScreen::ContestPlayScreen(std::shared_ptr<ContestService> service, ContestProgress progress, FetchProgress fetchProgress,
                                     std::function<void(QString)> onPlayed, Clock& clock, QWidget* parent)
    : QWidget(parent), m_service(std::move(service)), m_progress(std::move(progress)), m_fetchProgress(std::move(fetchProgress)),
      m_onPlayed(std::move(onPlayed)), m_clock(clock), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("contestPlayScreen"));
    setFocusPolicy(Qt::StrongFocus);
    m_slot = content_ui::pageWithBar(this, AppLocalizations::of().contestTitle());
    if (auto* back = findChild<QAbstractButton*>(QStringLiteral("pageBack"))) {
        // Mid-attempt the back button asks first: the server's clock keeps running.
        disconnect(back, &QAbstractButton::clicked, this, nullptr);
        // Connected after the disconnect above, which drops every clicked handler that has this
        // screen as receiver and would take this one too.
        connect(back, &QAbstractButton::clicked, this, &ContestPlayScreen::requestClose);
    }
    m_timer->setInterval(kTickMs);
    connect(m_timer, &QTimer::timeout, this, &ContestPlayScreen::tick);
    if (m_progress.finished) {
        // After the first frame, as the contests screen records the played week.
        QTimer::singleShot(0, this, [this] {
            if (!m_played) {
                m_played = true;
                if (m_onPlayed)
                    m_onPlayed(m_progress.weekId);
            }
        });
    }
    armClock();
    rebuild();
    if (!m_progress.finished && !m_progress.question)
        fireAndForget(resume(), QStringLiteral("[contest] next question"));
}

ContestPlayScreen::~ContestPlayScreen()
{
    m_timer->stop();
}

// Measured from the deadline and not by counting ticks, so late or skipped ticks add no error. It
// is 0 both when the time is out and when no deadline is set; tick() can read it as time out
// because the timer runs only with a deadline.
qint64 ContestPlayScreen::leftMs() const
{
    if (!m_deadline)
        return 0;
    return std::max<qint64>(0, m_clock.now().msecsTo(*m_deadline));
}

int ContestPlayScreen::secondsLeft() const
{
    // Rounds up, so 0 appears only when the time is really out: 4,001 ms shows 5, 4,000 ms shows 4
    // and 1 ms still shows 1.
    return int((leftMs() + 999) / 1000);
}

// Turns the remaining milliseconds into a deadline on the local clock, so the device and the
// server need not agree on the time of day. A question without remainingMs gets no deadline and no
// running timer, and therefore never times out here.
void ContestPlayScreen::armClock()
{
    m_timer->stop();
    if (!m_progress.finished && m_progress.remainingMs) {
        m_deadline = m_clock.now().addMSecs(*m_progress.remainingMs);
        m_timer->start();
    } else {
        m_deadline.reset();
    }
}

void ContestPlayScreen::tick()
{
    // A time-out is sent as an answer with no choice. The return skips refreshClock() because
    // sendAnswer() has already rebuilt the page, clock included.
    if (leftMs() == 0 && !m_busy && !m_verdict) {
        answer(std::nullopt);
        return;
    }
    refreshClock();
}

void ContestPlayScreen::answer(std::optional<int> choice)
{
    // The choice buttons are made untappable during a send and a verdict, but keyPressEvent()
    // calls here regardless, so this guard is what stops a second answer to the same question.
    if (!m_progress.question || m_busy || m_verdict)
        return;
    fireAndForget(sendAnswer(choice), QStringLiteral("[contest] answer"));
}

QCoro::Task<> ContestPlayScreen::sendAnswer(std::optional<int> choice)
{
    QPointer<ContestPlayScreen> self(this);
    // No time-out can send beside a tap: the clock stops before the answer goes.
    m_timer->stop();
    // Kept through a failure, so that the retry button can send the same choice again. The rebuild
    // below draws it as picked and locks the buttons.
    m_picked = choice;
    m_busy = true;
    m_failure.reset();
    rebuild();
    // A copy, so what is read after the wait is the question that was answered, whatever
    // m_progress holds by then.
    const ContestQuestion question = *m_progress.question;
    try {
        const QString weekId = m_progress.weekId;
        QCoro::Task<ContestProgress> pending = m_service->answer(choice, question.position, weekId);
        const ContestProgress reply = co_await std::move(pending);
        if (!self)
            co_return;
        // A time-out outranks the rest: a tap whose reply has timedOut true shows time up even if
        // correct is true as well. A reply that is neither timed out nor marked correct stays
        // wrong.
        Verdict verdict = Verdict::wrong;
        if (reply.timedOut == true || !choice)
            verdict = Verdict::timeUp;
        else if (reply.correct == true)
            verdict = Verdict::correct;
        const AppLocalizations& t = AppLocalizations::of();
        const QString spoken = verdict == Verdict::correct ? t.contestCorrect()
                               : verdict == Verdict::wrong ? t.contestWrong()
                                                           : t.contestTimeUp();
        // Set before the alert is raised, so a screen reader that reacts to the alert finds the
        // verdict on this widget.
        setAccessibleDescription(spoken);
        QAccessibleEvent announcement(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&announcement);
        // The reply names the right choice by value and the buttons are known by index: with
        // choices A, B, C and the answer B this becomes 1. A value not in the list leaves the
        // index empty and no button is marked from it.
        m_correctIndex.reset();
        if (reply.correctChoice) {
            const qsizetype at = question.choices.indexOf(*reply.correctChoice);
            if (at >= 0)
                m_correctIndex = int(at);
        }
        // The verdict is set before m_busy is cleared, so answer() stays closed while the verdict
        // is on show.
        m_verdict = verdict;
        m_busy = false;
        rebuild();
        // With nextInMs and no next question yet, served() does the waiting and a pause here would
        // add to it. Otherwise the verdict needs its own pause, or show() would replace it at
        // once; a wrong last answer whose right choice is marked has a separate length.
        if (!reply.nextInMs) {
            const int pause = reply.finished && verdict == Verdict::wrong && m_correctIndex ? kLastWrongPauseMs
                                                                                            : kPauseMs;
            co_await m_clock.sleep(std::chrono::milliseconds(pause));
            if (!self)
                co_return;
        }
        ContestProgress next = co_await served(reply);
        if (!self)
            co_return;
        show(std::move(next));
    } catch (const ContestException& error) {
        if (!self)
            co_return;
        // answer() refuses while m_busy or m_verdict is set, so both are cleared to let the retry
        // through. The clock restarts only with time left: at 0 each tick would send the time-out
        // again, one failed request after another.
        m_busy = false;
        m_verdict.reset();
        m_failure = error.failure();
        // The question stays, and so does its clock: a failed answer never freezes it.
        if (m_deadline && leftMs() > 0)
            m_timer->start();
        rebuild();
    } catch (const ZorvaSignedOut&) {
        if (self)
            if (ZorvaNavigator* navigator = ZorvaNavigator::of(this))
                navigator->removeRoute(this);
    }
}

// Waits and fetches until the progress holds a question or is finished; one that already does is
// returned without a wait. With nextInMs 1500 it sleeps 1.5 s and fetches, and if the answer says
// 200 it sleeps 0.2 s and fetches again. When the screen goes away it returns what it has, and the
// callers check their own pointer before using it.
QCoro::Task<ContestProgress> ContestPlayScreen::served(ContestProgress progress)
{
    QPointer<ContestPlayScreen> self(this);
    while (!progress.finished && !progress.question) {
        // Without a wait time there is nothing to schedule and the loop would fetch without rest.
        // The callers catch this and show the failure message with a retry.
        if (!progress.nextInMs)
            throw ContestException(ContestFailure::unavailable);
        co_await m_clock.sleep(std::chrono::milliseconds(std::max<qint64>(0, *progress.nextInMs)));
        if (!self)
            co_return progress;
        QCoro::Task<ContestProgress> fetch = m_fetchProgress();
        progress = co_await std::move(fetch);
        if (!self)
            co_return progress;
    }
    co_return progress;
}

void ContestPlayScreen::show(ContestProgress progress)
{
    // Compared before m_progress is replaced, as the old state is lost on the next line.
    const bool justFinished = progress.finished && !m_progress.finished;
    m_progress = std::move(progress);
    m_picked.reset();
    m_verdict.reset();
    m_correctIndex.reset();
    // m_played is shared with the constructor's delayed call, so m_onPlayed runs at most once for
    // this screen.
    if (justFinished && !m_played) {
        m_played = true;
        if (m_onPlayed)
            m_onPlayed(m_progress.weekId);
    }
    armClock();
    rebuild();
    // Emitted last, when the new page is in place and its clock is armed.
    emit shown();
}

// Serves the case of no question at hand, from the constructor and from the retry button of the
// empty page. Clearing the failure first makes the rebuild show the progress ring. A failure
// leaves m_progress as it was, so a retry starts from the same state.
QCoro::Task<> ContestPlayScreen::resume()
{
    QPointer<ContestPlayScreen> self(this);
    m_failure.reset();
    rebuild();
    try {
        ContestProgress next = co_await served(m_progress);
        if (self)
            show(std::move(next));
    } catch (const ContestException& error) {
        if (!self)
            co_return;
        m_failure = error.failure();
        rebuild();
    } catch (const ZorvaSignedOut&) {
        if (self)
            if (ZorvaNavigator* navigator = ZorvaNavigator::of(this))
                navigator->removeRoute(this);
    }
}

// The back button, Escape and the button of the result page all come here. A finished attempt
// closes without a question; m_leaving keeps a second press from opening a second dialog.
void ContestPlayScreen::requestClose()
{
    if (m_progress.finished) {
        if (ZorvaNavigator* navigator = ZorvaNavigator::of(this))
            navigator->removeRoute(this);
        return;
    }
    if (!m_leaving)
        fireAndForget(confirmLeave(), QStringLiteral("[contest] leave"));
}

QCoro::Task<> ContestPlayScreen::confirmLeave()
{
    QPointer<ContestPlayScreen> self(this);
    m_leaving = true;
    const AppLocalizations& t = AppLocalizations::of();
    QList<content_ui::DialogAction> actions;
    actions.append({t.contestKeepGoing(), QVariant(false), false});
    actions.append({t.contestLeave(), QVariant(true), true});
    QCoro::Task<std::optional<QVariant>> asked =
        content_ui::showMessage(this, t.contestLeaveTitle(), t.contestLeaveText(), actions);
    // The timer is not stopped for the dialog, so the question behind it can time out and the next
    // one appear while it is open. A dialog closed without a choice gives an empty value, which
    // counts as staying.
    const std::optional<QVariant> chosen = co_await std::move(asked);
    if (!self)
        co_return;
    m_leaving = false;
    if (chosen && chosen->toBool())
        if (ZorvaNavigator* navigator = ZorvaNavigator::of(this))
            navigator->removeRoute(this);
}

void ContestPlayScreen::keyPressEvent(QKeyEvent* event)
{
    // The map gives a zero-based choice index. With four choices a key mapped to 4 fails the size
    // check and goes on to the base class. A key that fits is accepted even when answer() refuses
    // it, so it does not travel on to a parent.
    const auto found = contestChoiceKeys().constFind(event->key());
    if (m_progress.question && found != contestChoiceKeys().constEnd()
        && *found < int(m_progress.question->choices.size())) {
        answer(*found);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        requestClose();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ContestPlayScreen::rebuild()
{
    // These pointers belong to the page about to be replaced. questionView() sets them again when
    // it draws a question; on the other pages they stay null and refreshClock() returns early.
    m_buttons.clear();
    m_bar = nullptr;
    m_seconds = nullptr;
    m_clockIcon = nullptr;
    QWidget* content = m_progress.finished ? resultView() : questionView();
    m_slot->setBody(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, content)));
    refreshClock();
    // Brings the keyboard back to the screen after the page is swapped, so that choice keys and
    // Escape reach keyPressEvent().
    setFocus();
}

void ContestPlayScreen::refreshClock()
{
    if (!m_bar || !m_progress.question)
        return;
    const bool arabic = contestArabic(*this);
    const int seconds = secondsLeft();
    const QColor color = seconds <= 5 ? ZorvaEduTheme::errorOn(palette()) : ZorvaScheme::of(*this).primary;
    const int limit = m_progress.question->timeLimitSec;
    // With a limit of 20 s and 5,000 ms left the share is 0.25, and at 5 seconds the colour has
    // just turned to the error colour. A limit of 0 gives an empty bar instead of a division by
    // zero. The casts here and below hold because questionView() stores exactly these types and
    // sets all three pointers together.
    static_cast<ContestClockBar*>(m_bar)->setShare(limit > 0 ? double(leftMs()) / (limit * 1000.0) : 0, color);
    m_seconds->setText(contestDigits(QString::number(seconds), arabic));
    ZorvaTextStyle style = m_seconds->textStyle();
    style.color = color;
    m_seconds->setTextStyle(style);
    static_cast<ZorvaIconView*>(m_clockIcon)->setColor(color);
    const QString spoken = AppLocalizations::of().contestSecondsLeft(seconds);
    // The bar's parent is the row holding icon, bar and number, so assistive tools get one name
    // for the whole clock.
    m_bar->parentWidget()->setAccessibleName(contestDigits(spoken, arabic));
}

QWidget* ContestPlayScreen::questionView()
{
    const AppLocalizations& t = AppLocalizations::of();
    const bool arabic = contestArabic(*this);
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(14);
    // Before the first question there is either a failure, shown with a button that calls
    // resume(), or a load under way, shown as a ring.
    if (!m_progress.question) {
        if (m_failure) {
            column->addWidget(contestMessage(QStringLiteral("cloud_off"), contestFailureText(*m_failure), [this] {
                fireAndForget(resume(), QStringLiteral("[contest] next question"));
            }));
        } else {
            column->addStretch();
            column->addWidget(new ZorvaProgressRing, 0, Qt::AlignHCenter);
            column->addStretch();
        }
        return view;
    }
    const ContestQuestion& question = *m_progress.question;

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    // position counts from zero: 0 of a total of 10 is shown as 1 of 10.
    ZorvaText* counter = content_ui::text(
        contestDigits(fillIn(t.contestQuestionOf(), {{u"n", QString::number(question.position + 1)},
                                                      {u"total", QString::number(question.total)}}),
                      arabic),
        ZorvaTextRole::TitleSmall);
    counter->setObjectName(QStringLiteral("contestQuestionOf"));
    header->addWidget(counter, 1);
    // Any difficulty other than 2 or 3 falls back to the primary colour.
    const QColor difficultyColor = question.difficulty == 3   ? ZorvaEduTheme::errorOn(palette())
                                   : question.difficulty == 2 ? ZorvaEduTheme::goldOn(palette())
                                                              : scheme.primary;
    header->addWidget(new ContestPill(contestDifficultyLabel(t, question.difficulty), difficultyColor));
    header->addWidget(new ContestPill(contestDigits(t.contestPoints(question.points), arabic),
                                      ZorvaEduTheme::goldOn(palette())));
    column->addLayout(header);

    auto* clockLine = new QWidget;
    clockLine->setObjectName(QStringLiteral("contestClock"));
    auto* clockRow = new QHBoxLayout(clockLine);
    clockRow->setContentsMargins(0, 0, 0, 0);
    clockRow->setSpacing(8);
    auto* icon = new ZorvaIconView(QStringLiteral("timer"), 20);
    m_clockIcon = icon;
    clockRow->addWidget(icon);
    m_bar = new ContestClockBar;
    clockRow->addWidget(m_bar, 1, Qt::AlignVCenter);
    // Created empty; rebuild() calls refreshClock() once the page is in place, and that fills in
    // the number and the colour.
    m_seconds = content_ui::text(QString(), ZorvaTextRole::TitleSmall);
    m_seconds->setObjectName(QStringLiteral("contestSecondsLeft"));
    // The minimum width keeps the bar from growing when the number drops from two digits to one.
    m_seconds->setMinimumWidth(28);
    clockRow->addWidget(m_seconds);
    column->addWidget(clockLine);

    if (question.ask == ContestAsk::text) {
        ZorvaText* prompt = content_ui::text(question.prompt, ZorvaTextRole::TitleMedium);
        prompt->setObjectName(QStringLiteral("contestPrompt"));
        column->addWidget(prompt);
    } else {
        column->addWidget(content_ui::text(contestAskLabel(t, question.ask).value_or(QString()),
                                           ZorvaTextRole::TitleSmall));
        auto* box = new ZorvaRoundedBox(12, [](const QPalette& context) {
            return withOpacity(ZorvaEduTheme::goldOn(context), 0.08);
        });
        auto* inside = new QVBoxLayout(box);
        inside->setContentsMargins(16, 12, 16, 12);
        auto* quran = new ZorvaText(fillIn(t.contestQuranOpen(), {{u"text", question.prompt}}),
                                    ZorvaEduTheme::quranStyle(scheme.ink, 24));
        quran->setObjectName(QStringLiteral("contestPrompt"));
        quran->setAlignment(Qt::AlignHCenter);
        // Set explicitly, so the Quran text runs right to left even when the interface runs left
        // to right.
        quran->setTextDirection(Qt::RightToLeft);
        inside->addWidget(quran);
        column->addWidget(box);
    }

    const bool tappable = !m_busy && !m_verdict;
    for (int index = 0; index < int(question.choices.size()); ++index) {
        ContestChoiceState state = ContestChoiceState::idle;
        // The right choice is tested first. If choice 2 was picked and 0 is right, button 0 turns
        // right and button 2 wrong. A correct pick turns right even when the reply named no
        // choice, and a pick overtaken by the time limit stays merely picked.
        if (m_verdict && m_correctIndex == index)
            state = ContestChoiceState::right;
        else if (m_picked == index)
            state = m_verdict == Verdict::correct ? ContestChoiceState::right
                    : m_verdict == Verdict::wrong ? ContestChoiceState::wrong
                                                  : ContestChoiceState::picked;
        // The button is numbered from 1 but answers with the zero-based index, the same base the
        // choice keys use.
        auto* button = new ContestChoiceButton(
            index + 1, contestChoiceLabel(t, question.ask, question.choices.at(index), arabic),
            question.ask == ContestAsk::completeAyah, state, [this, index] { answer(index); });
        // After a failed send neither flag is set, so another choice can be tapped instead of
        // using the retry.
        button->setTappable(tappable);
        m_buttons.append(button);
        column->addWidget(button);
    }
    if (m_verdict == Verdict::wrong || m_verdict == Verdict::timeUp) {
        ZorvaText* line = content_ui::text(m_verdict == Verdict::wrong ? t.contestWrong() : t.contestTimeUp(),
                                           ZorvaTextRole::TitleSmall, ZorvaEduTheme::errorOn(palette()));
        line->setObjectName(QStringLiteral("contestVerdict"));
        line->setAlignment(Qt::AlignHCenter);
        column->addWidget(line);
    }
    if (m_failure) {
        // Sends the last choice again. If the failed send was a time-out, m_picked is empty and
        // the retry repeats the time-out.
        column->addWidget(contestMessage(QStringLiteral("cloud_off"), contestFailureText(*m_failure), [this] {
            m_failure.reset();
            answer(m_picked);
        }));
    }
    column->addStretch();
    return view;
}

QWidget* ContestPlayScreen::resultView()
{
    const AppLocalizations& t = AppLocalizations::of();
    const bool arabic = contestArabic(*this);
    const QColor gold = ZorvaEduTheme::goldOn(palette());
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("contestResult"));
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(16, 32, 16, 24);
    column->setSpacing(14);
    auto* trophy = new ZorvaIconView(QStringLiteral("emoji_events"), 72);
    trophy->setColor(gold);
    column->addWidget(trophy, 0, Qt::AlignHCenter);
    // Each line passes through contestDigits() as a whole, after its values are filled in, so the
    // numbers inside it get the digits of the chosen language.
    const auto centred = [&](const QString& text, ZorvaTextRole role, std::optional<QColor> color,
                             const char* name) {
        ZorvaText* line = content_ui::text(contestDigits(text, arabic), role, color);
        line->setObjectName(QString::fromLatin1(name));
        line->setAlignment(Qt::AlignHCenter);
        column->addWidget(line);
    };
    centred(t.contestWellDone(), ZorvaTextRole::TitleLarge, std::nullopt, "contestWellDone");
    centred(fillIn(t.contestYourScore(), {{u"score", QString::number(m_progress.score)},
                                          {u"max", QString::number(m_progress.maxScore)}}),
            ZorvaTextRole::TitleMedium, gold, "contestScore");
    centred(fillIn(t.contestRightOf(),
                   {{u"correct", QString::number(m_progress.correctCount)},
                    {u"total", QString::number(m_progress.total)},
                    {u"time", contestClock(std::chrono::milliseconds(m_progress.durationMs), false)}}),
            ZorvaTextRole::BodyLarge, std::nullopt, "contestTally");
    centred(t.contestResultsThursday(), ZorvaTextRole::BodyMedium, std::nullopt, "contestResultsNote");
    auto* done = new ZorvaButton(ZorvaButton::Kind::Filled, t.contestTitle());
    done->setObjectName(QStringLiteral("contestBackToContests"));
    // This page is built only for a finished progress, so requestClose() leaves without asking.
    connect(done, &QAbstractButton::clicked, this, &ContestPlayScreen::requestClose);
    column->addWidget(done, 0, Qt::AlignHCenter);
    column->addStretch();
    return view;
}

} // namespace zorva
