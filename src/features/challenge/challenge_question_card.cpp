/*
 * Shows one challenge question with its choices, and the result panel at the end of a game. The
 * question card keeps no right or wrong state of its own: it asks stateOf for each choice and
 * reports a press by index through onAnswer, and refresh() repeats this after the game has moved
 * on. Both widgets set fonts and colours only in restyle(), which runs once at construction and
 * again on each palette change.
 */
#include "features/challenge/challenge_question_card.h"

#include "base_ui/zorva_scroll_area.h"
#include "features/contests/widgets/contest_labels.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace zorva {

namespace {

// The gold frame around an ayah prompt: a light fill and a thin border of the same gold.
class ChallengePromptFrame : public QWidget {
public:
    explicit ChallengePromptFrame(QWidget* parent = nullptr) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor gold = QColor::fromRgba(ChallengeQuestionCard::kGold);
        // Half a pixel in on each side, so the 1 px border centred on the path is not clipped by
        // the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(box, ChallengeQuestionCard::kBoxRadius, ChallengeQuestionCard::kBoxRadius);
        painter.fillPath(path, withOpacity(gold, ChallengeQuestionCard::kBoxFillOpacity));
        painter.setPen(QPen(withOpacity(gold, ChallengeQuestionCard::kBoxBorderOpacity), 1));
        painter.drawPath(path);
    }
};

} // namespace

ChallengeQuestionCard::ChallengeQuestionCard(ContestAsk ask, const QString& prompt, const QStringList& choices,
                                             StateOf stateOf, OnAnswer onAnswer, QWidget* parent)
    : QWidget(parent), m_ask(ask), m_stateOf(std::move(stateOf)), m_onAnswer(std::move(onAnswer))
{
    setObjectName(QStringLiteral("challengeQuestionCard"));
    // Vertically the size hint is the minimum, so a tight layout cannot squeeze the choices
    // together.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    const AppLocalizations& l10n = AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Decides the layout: with a label the prompt sits framed below it, without one the prompt
    // stands alone as the question.
    const std::optional<QString> askLabel = contestAskLabel(l10n, ask);
    if (!askLabel) {
        // A question with its own wording is read as written, in the bank's direction.
        m_prompt = new ZorvaText(prompt);
        m_prompt->setObjectName(QStringLiteral("challengePrompt"));
        m_prompt->setTextDirection(Qt::RightToLeft);
        column->addWidget(m_prompt);
    } else {
        m_askLabel = new ZorvaText(*askLabel);
        m_askLabel->setObjectName(QStringLiteral("challengeAsk"));
        column->addWidget(m_askLabel);
        column->addSpacing(8);
        m_box = new ChallengePromptFrame;
        m_box->setObjectName(QStringLiteral("challengePromptBox"));
        auto* inBox = new QVBoxLayout(m_box);
        inBox->setContentsMargins(kBoxPadding, kBoxPadding, kBoxPadding, kBoxPadding);
        // The ornate parentheses are not mirrored in right-to-left text, so the right-hand one,
        // U+FD3F, comes first to stand at the right edge.
        m_prompt = new ZorvaText(QStringLiteral("\uFD3F ") + prompt + QStringLiteral(" \uFD3E"));
        m_prompt->setObjectName(QStringLiteral("challengePrompt"));
        m_prompt->setAlignment(Qt::AlignHCenter);
        m_prompt->setTextDirection(Qt::RightToLeft);
        inBox->addWidget(m_prompt);
        column->addWidget(m_box);
    }
    column->addSpacing(24);
    const bool arabic = contestArabic(*this);
    for (int i = 0; i < choices.size(); ++i) {
        // Reads m_onAnswer when pressed, not when built, so a handler replaced by refresh() takes
        // effect without new buttons.
        std::function<void()> tap = [this, i] {
            if (m_onAnswer)
                m_onAnswer(i);
        };
        // Without a state function each choice is idle.
        const ContestChoiceState state = m_stateOf ? m_stateOf(i) : ContestChoiceState::idle;
        // The button is given i + 1, while stateOf and onAnswer count from zero: the first choice
        // is 1 on the button and 0 in the callbacks.
        auto* button = new ContestChoiceButton(i + 1, contestChoiceLabel(l10n, ask, choices[i], arabic),
                                               ask == ContestAsk::completeAyah, state, std::move(tap));
        button->setTappable(bool(m_onAnswer));
        m_buttons.append(button);
        column->addWidget(button);
        column->addSpacing(8);
    }
    // The texts have no style until this first call, which needs the label and prompt to exist.
    restyle();
}

// Updates the existing buttons in place. An empty handler locks them, for instance once the
// question is answered; the states are asked for afresh either way.
void ChallengeQuestionCard::refresh(OnAnswer onAnswer)
{
    m_onAnswer = std::move(onAnswer);
    for (int i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i]->setState(m_stateOf ? m_stateOf(i) : ContestChoiceState::idle);
        m_buttons[i]->setTappable(bool(m_onAnswer));
    }
}

void ChallengeQuestionCard::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The styles hold colours taken from the palette, so a theme switch has to set them again.
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

void ChallengeQuestionCard::restyle()
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    // The label exists only in the framed layout, so it also tells which style the prompt needs:
    // the Quran face for a framed ayah, the interface title face for a question in its own words.
    if (m_askLabel) {
        ZorvaTextStyle label = scheme.text(ZorvaTextRole::TitleMedium);
        label.weight = 800;
        m_askLabel->setTextStyle(label);
        m_prompt->setTextStyle(ZorvaEduTheme::quranStyle(scheme.ink, kPromptSize));
    } else {
        ZorvaTextStyle own = scheme.text(ZorvaTextRole::TitleMedium);
        own.weight = 700;
        own.height = 1.6;
        m_prompt->setTextStyle(own);
    }
}

// The action is optional; with an empty one the button is shown but a click does nothing.
ChallengeResult::ChallengeResult(const QString& headline, const QString& actionLabel, std::function<void()> onAction,
                                 QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("challengeResult"));
    auto* content = new QWidget;
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    outer->setSpacing(0);
    // Equal stretches here and after the button centre the group vertically when there is room to
    // spare.
    outer->addStretch(1);
    m_trophy = new ZorvaIconView(QStringLiteral("emoji_events"), kTrophySize);
    outer->addWidget(m_trophy, 0, Qt::AlignHCenter);
    outer->addSpacing(16);
    m_headline = new ZorvaText(headline);
    m_headline->setObjectName(QStringLiteral("challengeResultHeadline"));
    m_headline->setAlignment(Qt::AlignHCenter);
    outer->addWidget(m_headline);
    outer->addSpacing(24);
    m_action = new ZorvaButton(ZorvaButton::Kind::Filled, actionLabel);
    m_action->setObjectName(QStringLiteral("challengeResultAction"));
    connect(m_action, &QPushButton::clicked, this, [action = std::move(onAction)] {
        if (action)
            action();
    });
    outer->addWidget(m_action, 0, Qt::AlignHCenter);
    outer->addStretch(1);
    // Lets the content scroll when the window is too short for it.
    auto* scroll = new ZorvaScrollArea(content);
    auto* own = new QVBoxLayout(this);
    own->setContentsMargins(0, 0, 0, 0);
    own->addWidget(scroll);
    restyle();
}

QString ChallengeResult::headline() const
{
    return m_headline->text();
}

void ChallengeResult::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

void ChallengeResult::restyle()
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    // The gold is chosen for the current palette, and trophy and headline share it.
    const QColor gold = ZorvaEduTheme::goldOn(palette());
    m_trophy->setColor(gold);
    ZorvaTextStyle headline = scheme.text(ZorvaTextRole::TitleLarge);
    headline.weight = 800;
    headline.color = gold;
    m_headline->setTextStyle(headline);
}

} // namespace zorva
