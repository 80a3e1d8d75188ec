/*
 * Shows the review of one contest week as a scrolling list of cards, one for each question. The
 * screen starts in its loading state. load() then awaits the service and stores either the
 * questions and answers or a failure, and rebuild() swaps the page body to match that state.
 * rebuild() tests loading, failure and empty in that order, so load() must set those fields before
 * calling it. Each card takes its question and the optional answer at the same position, works out
 * the outcome once in its constructor and uses it again when painting the border.
 */
#include "features/contests/contest_review_screen.h"

#include "base/async.h"
#include "base/detail_joiner.h"
#include "base_ui/zorva_scroll_area.h"
#include "features/content_status/content_ui.h"
#include "features/contests/widgets/contest_components.h"
#include "features/contests/widgets/contest_labels.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPointer>

namespace zorva {

namespace {

// A choice row: its mark, then its text with "(Your answer)" when picked.
QWidget* reviewChoice(const QString& text, bool quran, bool correct, bool picked, const QString& pickedLabel,
                      const QPalette& palette, int number)
{
    const ZorvaScheme scheme(palette);
    // Empty means a neutral row: the icon then falls back to faded ink and the text to full ink.
    // Correct is tested before picked here and for the mark and icon, so a right choice that was
    // also picked counts as right and only gains the answer suffix.
    std::optional<QColor> color;
    if (correct)
        color = scheme.primary;
    else if (picked)
        color = ZorvaEduTheme::errorOn(palette);
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("contestReviewChoice_%1").arg(number));
    row->setProperty("mark", correct ? u"right"_qs : picked ? u"wrong"_qs : u"none"_qs);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 0);
    line->setSpacing(8);
    auto* icon = new ZorvaIconView(correct ? u"check_circle"_qs : picked ? u"cancel"_qs : u"radio_button_unchecked"_qs, 18);
    icon->setColor(color.value_or(withOpacity(scheme.ink, 0.3)));
    line->addWidget(icon, 0, Qt::AlignTop);
    const QString shown = picked ? text + QStringLiteral("  (") + pickedLabel + QLatin1Char(')') : text;
    ZorvaTextStyle style = quran ? ZorvaEduTheme::quranStyle(scheme.ink, 18) : scheme.text(ZorvaTextRole::BodyMedium);
    style.color = color.value_or(scheme.ink);
    if (correct || picked)
        style.weight = 700;
    auto* label = new ZorvaText(shown, style);
    label->setObjectName(QStringLiteral("contestReviewChoiceText"));
    line->addWidget(label, 1);
    return row;
}

} // namespace

ContestReviewCard::ContestReviewCard(int index, const ContestReviewQuestion& question,
                                     const std::optional<ContestAnswer>& answer, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("contestReviewCard"));
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const bool arabic = contestArabic(*this);
    // No answer gives "none", while an answer with ok unset gives "wrong", even when it holds no
    // choice. paintEvent() compares against these exact strings.
    m_outcome = !answer ? u"none"_qs : answer->ok ? u"right"_qs : u"wrong"_qs;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 16, 18, 16);
    column->setSpacing(8);
    ZorvaTextStyle header = scheme.text(ZorvaTextRole::LabelMedium);
    header.weight = 700;
    header.color = withOpacity(scheme.ink, 0.6);
    // The index counts from zero and is shown from one, so index 0 is headed 1.
    column->addWidget(new ZorvaText(contestDigits(QString::number(index + 1), arabic) + detailJoiner(arabic)
                                        + contestDifficultyLabel(t, question.difficulty),
                                    header));
    // A question kind that has an ask label shows that label and sets the prompt right to left in
    // the Quran style. Other kinds show the bare prompt in the plain title style.
    if (const std::optional<QString> ask = contestAskLabel(t, question.ask)) {
        column->addWidget(content_ui::text(*ask, ZorvaTextRole::TitleSmall));
        auto* prompt = new ZorvaText(fillIn(t.contestQuranOpen(), {{u"text", question.prompt}}),
                                     ZorvaEduTheme::quranStyle(scheme.ink, 21));
        prompt->setTextDirection(Qt::RightToLeft);
        prompt->setObjectName(QStringLiteral("contestReviewPrompt"));
        column->addWidget(prompt);
    } else {
        ZorvaTextStyle plain = scheme.text(ZorvaTextRole::TitleSmall);
        plain.weight = 700;
        plain.height = 1.5;
        auto* prompt = new ZorvaText(question.prompt, plain);
        prompt->setObjectName(QStringLiteral("contestReviewPrompt"));
        column->addWidget(prompt);
    }
    column->addSpacing(4);
    for (qsizetype i = 0; i < question.choices.size(); ++i) {
        // The choice is compared as a zero-based index, the same base as correctIndex. It is
        // tested for presence first because an answer may carry none, while the row number passed
        // below counts from one.
        const bool picked = answer && answer->c && *answer->c == i;
        column->addWidget(reviewChoice(contestChoiceLabel(t, question.ask, question.choices[i], arabic),
                                       question.ask == ContestAsk::completeAyah, i == question.correctIndex, picked,
                                       t.contestYourAnswer(), palette(), int(i) + 1));
    }
    // Only an answer that exists without a choice is flagged. A question with no answer at all
    // gets no such line and keeps the neutral border.
    if (answer && !answer->c) {
        ZorvaTextStyle style = scheme.text(ZorvaTextRole::BodySmall);
        style.weight = 700;
        style.color = ZorvaEduTheme::errorOn(palette());
        auto* none = new ZorvaText(t.contestNoAnswer(), style);
        none->setObjectName(QStringLiteral("contestReviewNoAnswer"));
        column->addWidget(none);
    }
    if (question.source) {
        column->addSpacing(4);
        ZorvaText* source = content_ui::text(fillIn(t.contestSource(), {{u"source", *question.source}}),
                                             ZorvaTextRole::BodySmall, withOpacity(scheme.ink, 0.6));
        source->setObjectName(QStringLiteral("contestReviewSource"));
        column->addWidget(source);
    }
}

void ContestReviewCard::paintEvent(QPaintEvent*)
{
    // The scheme is read at each paint, so border and fill follow the current palette.
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    QColor border = withOpacity(scheme.divider, 0.2);
    if (m_outcome == u"right")
        border = withOpacity(scheme.primary, 0.6);
    else if (m_outcome == u"wrong")
        border = withOpacity(ZorvaEduTheme::errorOn(palette()), 0.5);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(border, 1.5));
    painter.setBrush(scheme.surface);
    // The 1.5 wide pen is centred on the outline, so insetting by half of it keeps the whole
    // stroke inside the widget. At a width of 100 the outline runs from 0.75 to 99.25 and the
    // stroke from 0 to 100.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 20, 20);
}

ContestReviewScreen::ContestReviewScreen(std::shared_ptr<ContestService> service, QString weekId, QWidget* parent)
    : QWidget(parent), m_service(std::move(service)), m_weekId(std::move(weekId))
{
    setObjectName(QStringLiteral("contestReviewScreen"));
    m_body = content_ui::pageWithBar(this, AppLocalizations::of().contestReviewAnswers());
    // m_loading starts true, so this first call puts up the loading body before load() has run.
    rebuild();
    fireAndForget(load(), QStringLiteral("[contest] review"));
}

QCoro::Task<> ContestReviewScreen::load()
{
    if (!m_service)
        co_return;
    // The widget can be destroyed while the coroutine is suspended, so members may be touched
    // after the await only once this pointer is found to be still set.
    QPointer<ContestReviewScreen> self(this);
    m_loading = true;
    // rebuild() tests the failure before the questions, so a failure left over from an earlier try
    // would hide the result of a successful retry.
    m_failure.reset();
    rebuild();
    try {
        QCoro::Task<ContestReview> pending = m_service->review(m_weekId);
        const ContestReview review = co_await std::move(pending);
        if (!self)
            co_return;
        m_questions = review.questions;
        m_answers.clear();
        // Answers are keyed by their k, which rebuild() looks up as the zero-based question
        // position. If two share a k, the later one replaces the earlier. Without an entry the map
        // stays empty and each card shows the outcome "none".
        if (review.entry)
            for (const ContestAnswer& answer : review.entry->answers)
                m_answers.insert(answer.k, answer);
        m_loading = false;
        rebuild();
    } catch (const ContestException& error) {
        if (!self)
            co_return;
        m_loading = false;
        m_failure = error.failure();
        rebuild();
    } catch (const ZorvaSignedOut&) {
        // Being signed out closes the screen instead of showing a failure with a retry, so the
        // state is left as it is.
        contestCloseScreen(self);
    }
}

void ContestReviewScreen::rebuild()
{
    const AppLocalizations& t = AppLocalizations::of();
    if (m_loading) {
        m_body->setBody(zorvaLoadingBody());
    } else if (m_failure) {
        m_body->setBody(contestMessage(QStringLiteral("cloud_off"), contestFailureText(*m_failure),
                                       [this] { fireAndForget(load(), QStringLiteral("[contest] review")); }));
    } else if (m_questions.isEmpty()) {
        m_body->setBody(contestMessage(QStringLiteral("fact_check"), t.contestNoResults()));
    } else {
        auto* list = new QWidget;
        auto* column = new QVBoxLayout(list);
        column->setContentsMargins(24, 16, 24, 32);
        column->setSpacing(16);
        for (qsizetype i = 0; i < m_questions.size(); ++i) {
            const int position = int(i);
            // value() on a missing key would return a default-built answer, which the card would
            // take for a real one. The contains() test keeps an unanswered question apart from a
            // wrong one.
            const std::optional<ContestAnswer> answer =
                m_answers.contains(position) ? std::optional(m_answers.value(position)) : std::nullopt;
            column->addWidget(new ContestReviewCard(position, m_questions[i], answer));
        }
        // The stretch takes up spare height, so a short list keeps its cards at the top.
        column->addStretch();
        m_body->setBody(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, list)));
    }
    // Emitted after each rebuild, the loading and failure states included, so a listener has to
    // check loading() and failure() to know what was reached.
    emit loaded();
}

} // namespace zorva
