/*
 * Builds the bar shown for a running session: chips with figures, buttons for the recorder and for
 * ending the session, and a hint below. The constructor reads the controller once and picks the
 * chips and buttons to fit that moment; nothing here follows later changes, so a new state needs a
 * newly built strip. Recorder buttons start coroutines on the controller without waiting for them,
 * while finish and discard run the callbacks handed in.
 */
#include "features/tasmee/tasmee_session_strip.h"

#include "base/async.h"
#include "features/content_status/content_ui.h"
#include "features/tasmee/tasmee_session_controller.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace zorva {

namespace {

constexpr int kTasmeePillRadius = 12;
constexpr double kTasmeeLabelSize = 12.5;

// Works on its own copy, so the caller's colour keeps its alpha. Any alpha it already had is
// replaced, not multiplied.
QColor tasmeeAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

ZorvaText* tasmeePillText(const QString& text, const QColor& color, int weight)
{
    ZorvaTextStyle style;
    style.color = color;
    style.size = kTasmeeLabelSize;
    style.weight = weight;
    auto* label = new ZorvaText(text, style);
    // Lets clicks fall through to the widget beneath. Inside a TasmeeAction the label covers part
    // of the button and would otherwise take the press.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

// A strong chip differs in two places: bold text here and a fill of twice the opacity in
// paintEvent.
TasmeeChip::TasmeeChip(const QColor& color, const QString& icon, const QString& text, bool strong, QWidget* parent)
    : QWidget(parent), m_color(color), m_strong(strong)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 5, 10, 5);
    row->setSpacing(5);
    auto* glyph = new ZorvaIconView(icon, 15);
    glyph->setColor(color);
    row->addWidget(glyph);
    m_text = tasmeePillText(text, color, strong ? 700 : 500);
    row->addWidget(m_text);
}

QString TasmeeChip::text() const { return m_text->text(); }

void TasmeeChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tasmeeAlpha(m_color, m_strong ? 0.16 : 0.08));
    painter.drawRoundedRect(QRectF(rect()), kTasmeePillRadius, kTasmeePillRadius);
}

TasmeeAction::TasmeeAction(const QColor& color, const QString& icon, const QString& label, bool filled, QWidget* parent)
    : QAbstractButton(parent), m_color(color), m_filled(filled)
{
    // The visible label is a child widget, and paintEvent draws no text. Setting it on the button
    // as well keeps text() meaningful and gives assistive tools a name for it.
    setText(label);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(6);
    auto* glyph = new ZorvaIconView(icon, 16);
    glyph->setColor(color);
    glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(glyph);
    row->addWidget(tasmeePillText(label, color, 600));
}

void TasmeeAction::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(tasmeeAlpha(m_color, 0.45), 1));
    painter.setBrush(m_filled ? tasmeeAlpha(m_color, 0.18) : QColor(Qt::transparent));
    // A pen one pixel wide is centred on its path, so the half-pixel inset puts the outline inside
    // the widget and on whole pixels; without it the outer half would be clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kTasmeePillRadius, kTasmeePillRadius);
    // The hover or press tint is laid over the normal fill, so a filled button still looks filled;
    // a press tints twice as strongly as a hover.
    if (underMouse() || isDown()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(tasmeeAlpha(m_color, isDown() ? 0.16 : 0.08));
        painter.drawRoundedRect(QRectF(rect()), kTasmeePillRadius, kTasmeePillRadius);
    }
}

TasmeeSessionStrip::TasmeeSessionStrip(TasmeeSessionController& session, const QColor& color,
                                       std::function<void()> onFinish, std::function<void()> onCancel, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"tasmeeSessionStrip"_qs);
    const AppLocalizations& t = AppLocalizations::of();
    const bool arabic = !t.isEnglish();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // Made without a parent; adding it to the column further down hands it to the strip, which
    // then owns it and everything in it.
    auto* row = new QWidget;
    auto* items = new ZorvaFlow(8, true, row);

    // This helper and the next capture by reference, which holds only because they are called
    // within this constructor and not kept.
    const auto chip = [&](const QString& name, const QString& icon, const QString& text, bool strong) {
        auto* c = new TasmeeChip(color, icon, text, strong);
        c->setObjectName(name);
        m_chips.append(c);
        items->addWidget(c);
    };
    // Becomes null when the controller is destroyed, so a click that arrives after that does
    // nothing.
    QPointer<TasmeeSessionController> controller(&session);
    const auto act = [&](const QString& name, const QString& icon, const QString& label, bool filled, bool alert,
                         std::function<void()> run) {
        const QColor tint = alert ? ZorvaEduTheme::errorOn(palette()) : color;
        auto* a = new TasmeeAction(tint, icon, label, filled);
        a->setObjectName(name);
        // With the strip as context object the connection ends when the strip goes.
        connect(a, &QAbstractButton::clicked, this, std::move(run));
        m_actions.append(a);
        items->addWidget(a);
    };
    // Wraps a controller step as a click handler. The handler outlives this constructor, so it
    // captures the guarded pointer and the step by value and checks the pointer at the time of the
    // click.
    const auto later = [controller](std::function<QCoro::Task<>(TasmeeSessionController&)> step) {
        return [controller, step] {
            if (controller)
                fireAndForget(step(*controller), u"[tasmee] session step"_qs);
        };
    };

    chip(u"tasmeeScoreChip"_qs, u"percent"_qs, arabicDigits(session.score(), arabic), true);
    chip(u"tasmeeMarksChip"_qs, u"error_outline"_qs,
         arabicDigits(fillIn(t.tasmeeWrongCount(), {{u"n", QString::number(session.markCount())}}), arabic), false);
    // A snapshot, used both for the count and for picking the take to play.
    const std::vector<TasmeeTake> takes = session.takes();
    if (!takes.empty())
        chip(u"tasmeeTakesChip"_qs, u"graphic_eq"_qs,
             arabicDigits(fillIn(t.tasmeeTakesCount(), {{u"n", QString::number(takes.size())}}), arabic), false);
    const bool mic = !session.micUnavailable();
    const TasmeeRecorderState state = session.recorderState();
    // Without a microphone the listening buttons are left out together with the recording ones,
    // even if takes exist; finish and discard are still offered.
    if (mic) {
        // Stop and new take share one place, so a second take cannot be started from the strip
        // while one is recording. Stop is the one button in the error colour.
        if (state == TasmeeRecorderState::recording)
            act(u"tasmeeStopRecording"_qs, u"stop_circle"_qs, t.tasmeeStopRecording(), false, true,
                later([](TasmeeSessionController& c) { return c.stopTake(); }));
        else
            act(u"tasmeeNewTake"_qs, u"fiber_manual_record"_qs, t.tasmeeNewTake(), false, false,
                later([](TasmeeSessionController& c) { return c.startTake(); }));
        // Listening depends on the exact state: stop while playing, play only when idle, and
        // neither during a recording.
        if (!takes.empty() && state == TasmeeRecorderState::playing) {
            act(u"tasmeeStopListening"_qs, u"stop"_qs, t.tasmeeStopListening(), false, false,
                later([](TasmeeSessionController& c) { return c.stopPlayback(); }));
        } else if (!takes.empty() && state == TasmeeRecorderState::idle) {
            // The branch has made sure the list is not empty. The take is copied into the handler,
            // and playTake receives it by value, so playback does not depend on this local list.
            const TasmeeTake newest = takes.back();
            act(u"tasmeeListen"_qs, u"play_arrow"_qs, t.tasmeeListen(), false, false,
                later([newest](TasmeeSessionController& c) { return c.playTake(newest); }));
        }
    }
    // The callbacks are connected directly, not through the guarded wrapper, so whatever they
    // refer to has to stay valid as long as the strip can be clicked.
    act(u"tasmeeFinish"_qs, u"check"_qs, t.tasmeeFinishSave(), true, false, std::move(onFinish));
    act(u"tasmeeDiscard"_qs, u"close"_qs, t.tasmeeDiscardSession(), false, false, std::move(onCancel));
    column->addWidget(row);

    ZorvaTextStyle hintStyle;
    hintStyle.color = tasmeeAlpha(color, 0.65);
    hintStyle.size = 11;
    m_hint = new ZorvaText(mic ? t.tasmeeMarkHint() : t.tasmeeNoMic(), hintStyle);
    m_hint->setObjectName(u"tasmeeStripHint"_qs);
    m_hint->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_hint);
}

// In the order they were added: score, wrong words, then takes if there were any.
QStringList TasmeeSessionStrip::chipTexts() const
{
    QStringList texts;
    for (const TasmeeChip* chip : m_chips)
        texts << chip->text();
    return texts;
}

// Gives null for a button the current state does not offer, such as "tasmeeListen" during a
// recording, so callers have to check.
TasmeeAction* TasmeeSessionStrip::action(const QString& objectName) const
{
    for (TasmeeAction* a : m_actions)
        if (a->objectName() == objectName)
            return a;
    return nullptr;
}

QString TasmeeSessionStrip::hint() const { return m_hint->text(); }

} // namespace zorva
