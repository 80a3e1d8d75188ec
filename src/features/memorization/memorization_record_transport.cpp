/*
 * Draws two rows of icon buttons for dashboard steps, one driving a MemorizationRecorder and one
 * driving a media player. A row is never patched in place: rebuild() clears it and adds the
 * buttons that fit the current state. A click changes the recorder or player, and the signal that
 * follows leads back to rebuild(). Recorder actions travel as coroutine tasks through the Runner
 * given at construction, while listen actions are plain calls. The rows do not own what they
 * follow; they hold it by QPointer and rebuild empty once it is gone.
 */
#include "features/memorization/memorization_record_transport.h"

#include "base_ui/clear_layout.h"
#include "features/content_status/content_ui.h"
#include "features/memorization/memorization_recorder.h"
#include "mushafcore/media_backend.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>

namespace zorva {

MemTransportButton::MemTransportButton(const QString& icon, const QString& label, const QColor& color, bool hasAction,
                                       QWidget* parent)
    : QAbstractButton(parent), m_color(color)
{
    setText(label);
    setAccessibleName(label);
    setToolTip(label);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(4);
    m_icon = new ZorvaIconView(icon, kIconSize);
    // The icon and label cover part of the button; letting the mouse pass through them leaves
    // press and release to the button itself.
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);
    m_label = new ZorvaText(label);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_label, 0, Qt::AlignHCenter);
    // Only now: the change of enabled state re-tints the icon and label.
    setEnabled(hasAction);
    // A fresh button is already enabled, so setEnabled(true) sends no EnabledChange and the first
    // tint has to be applied here.
    retint();
}

QString MemTransportButton::label() const { return m_label->text(); }

QSize MemTransportButton::sizeHint() const { return layout()->sizeHint(); }

// Needs m_icon and m_label to exist. The ground's colour is not stored: paintEvent picks the same
// tint again, hence the update() at the end.
void MemTransportButton::retint()
{
    const QColor tint = isEnabled() ? m_color : palette().color(QPalette::Disabled, QPalette::WindowText);
    m_icon->setColor(tint);
    ZorvaTextStyle style = ZorvaScheme::of(*this).text(ZorvaTextRole::LabelSmall);
    style.color = tint;
    m_label->setTextStyle(style);
    update();
}

void MemTransportButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange)
        retint();
}

void MemTransportButton::paintEvent(QPaintEvent*)
{
    const QColor tint = isEnabled() ? m_color : palette().color(QPalette::Disabled, QPalette::WindowText);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The ground's opacity is 0.12 at rest, 0.18 under the mouse and 0.24 while pressed. A
    // disabled button stays at 0.12 whatever the mouse does.
    const double ground = isEnabled() && isDown() ? kGround * 2 : isEnabled() && underMouse() ? kGround * 1.5 : kGround;
    painter.setBrush(withOpacity(tint, ground));
    painter.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
}

MemTransportRow::MemTransportRow(const QString& objectName, QWidget* parent) : QWidget(parent)
{
    setObjectName(objectName);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kInset, kInset, kInset, kInset);
    row->setSpacing(8);
}

// Null when the current state shows no button of that name. The pointer holds only until the next
// rebuild, which replaces the buttons.
MemTransportButton* MemTransportRow::button(const QString& objectName) const
{
    for (MemTransportButton* b : m_buttons)
        if (b->objectName() == objectName)
            return b;
    return nullptr;
}

void MemTransportRow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Queued because rebuild() removes child widgets, and Qt may still be walking those children
    // to deliver this very change. With the row as context, the call is dropped if the row is
    // destroyed first.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
}

void MemTransportRow::clearButtons()
{
    // Deletion has to wait: a rebuild can be set off by a button's own click, and that button must
    // outlive its signal handler.
    clearLayout(layout(), LayoutWidgets::hideThenDeleteLater);
    m_buttons.clear();
}

void MemTransportRow::addButton(const QString& objectName, const QString& icon, const QString& label,
                                const QColor& color, std::function<void()> action)
{
    // An empty std::function converts to false, which yields a disabled button with nothing
    // connected to its click.
    auto* b = new MemTransportButton(icon, label, color, static_cast<bool>(action));
    b->setObjectName(objectName);
    if (action)
        connect(b, &QAbstractButton::clicked, this, std::move(action));
    m_buttons.append(b);
    layout()->addWidget(b);
}

MemRecordTransport::MemRecordTransport(MemorizationRecorder& recorder, QColor planColor, Runner run, QWidget* parent)
    : MemTransportRow(u"memRecordTransport"_qs, parent), m_recorder(&recorder), m_planColor(std::move(planColor)),
      m_run(std::move(run))
{
    connect(&recorder, &Observable::changed, this, &MemRecordTransport::rebuild);
    // The base constructor cannot draw the row, as rebuild() is pure virtual there, so each
    // concrete row makes its own first call.
    rebuild();
}

QCoro::Task<> MemRecordTransport::startRecording()
{
    // The row may be destroyed while the recorder waits for the microphone, so after the co_await
    // only this local guard is consulted before the row is used.
    QPointer<MemRecordTransport> self(this);
    QPointer<MemorizationRecorder> recorder = m_recorder;
    if (!recorder)
        co_return;
    QCoro::Task<bool> starting = recorder->startRecording();
    const bool started = co_await std::move(starting);
    // Only a false result leads to the notice. An exception, such as a folder that could not be
    // made, leaves through the task and reaches m_run instead.
    if (!started && self)
        content_ui::notice(self, AppLocalizations::of().memRecordNoPermissionForHost());
}

void MemRecordTransport::rebuild()
{
    clearButtons();
    if (!m_recorder || m_recorder->disposed())
        return;
    const AppLocalizations& t = AppLocalizations::of();
    const QColor alert = ZorvaEduTheme::errorOn(palette());
    QPointer<MemorizationRecorder> recorder = m_recorder;
    const auto add = [this](const QString& name, const QString& icon, const QString& label, const QColor& color,
                            std::function<void()> action) { addButton(name, icon, label, color, std::move(action)); };
    // Turns a recorder step into a click handler. The step is called at the click, not here, so no
    // task exists until then, and the recorder is checked again because it may have gone since the
    // row was drawn. The steps capture nothing and merely return the recorder's own task.
    const auto running = [this, recorder](std::function<QCoro::Task<>(MemorizationRecorder&)> step, QString what) {
        return [this, recorder, step, what] {
            if (recorder && m_run)
                m_run(step(*recorder), what);
        };
    };
    switch (m_recorder->state()) {
    case MemorizationRecordingState::playing:
        add(u"memRecordStopPlayback"_qs, u"stop"_qs, t.memRecordStop(), alert,
            running([](MemorizationRecorder& r) { return r.stopPlayback(); }, u"memorization: stop playback"_qs));
        break;
    case MemorizationRecordingState::recording:
        add(u"memRecordStopRecording"_qs, u"stop"_qs, t.memRecordStop(), alert,
            running([](MemorizationRecorder& r) { return r.stopRecording(); }, u"memorization: stop recording"_qs));
        break;
    case MemorizationRecordingState::idle:
        // Goes through this row's startRecording() rather than running(), because the recorder's
        // bool result has to be turned into a notice.
        add(u"memRecordStart"_qs, u"fiber_manual_record"_qs, t.memRecordStart(), alert, [this] {
            if (m_run)
                m_run(startRecording(), u"memorization: record"_qs);
        });
        // Idle therefore shows one button without a recording and three with one. Playing and
        // recording show Stop alone, so neither Listen nor Delete is offered meanwhile.
        if (m_recorder->hasRecording()) {
            add(u"memRecordListen"_qs, u"play_arrow"_qs, t.memRecordListen(), m_planColor,
                running([](MemorizationRecorder& r) { return r.play(); }, u"memorization: listen"_qs));
            add(u"memRecordDelete"_qs, u"delete"_qs, t.memRecordDelete(), alert,
                running([](MemorizationRecorder& r) { return r.deleteRecording(); }, u"memorization: delete recording"_qs));
        }
        break;
    }
}

MemListenTransport::MemListenTransport(PlayerOf player, QColor planColor, std::function<void()> stop, QWidget* parent)
    : MemTransportRow(u"memListenTransport"_qs, parent), m_playerOf(std::move(player)),
      m_planColor(std::move(planColor)), m_stop(std::move(stop))
{
    followPlayer();
}

void MemListenTransport::followPlayer()
{
    mushafcore::MediaBackend* player = m_playerOf ? m_playerOf() : nullptr;
    // The connection is renewed only for a different player or when none is live, so repeated
    // calls do not stack up handlers. Disconnecting an empty connection, as on the first call,
    // does nothing.
    if (player != m_player || !m_follow) {
        disconnect(m_follow);
        m_player = player;
        if (player)
            m_follow = connect(player, &mushafcore::MediaBackend::playingChanged, this, [this](bool playing) {
                // Skips the redraw when the buttons already show this value. Before the first draw
                // with a player the optional is empty and differs from both true and false.
                if (m_shownPlaying != playing)
                    rebuild();
            });
    }
    rebuild();
}

void MemListenTransport::rebuild()
{
    clearButtons();
    if (!m_player)
        return;
    const bool playing = m_player->playing();
    m_shownPlaying = playing;
    const AppLocalizations& t = AppLocalizations::of();
    QPointer<mushafcore::MediaBackend> player = m_player;
    addButton(u"memListenStop"_qs, u"stop"_qs, t.memListenStop(), ZorvaEduTheme::errorOn(palette()), [this] {
        if (m_stop)
            m_stop();
    });
    // Exactly one of the two is filled, and addButton() disables the button of the other. While
    // playing, Pause can be clicked and Resume is greyed; when paused it is the reverse, so the
    // row keeps its three places.
    std::function<void()> pause;
    std::function<void()> resume;
    if (playing)
        pause = [player] {
            if (player)
                player->pause();
        };
    else
        resume = [player] {
            if (player)
                player->play();
        };
    addButton(u"memListenPause"_qs, u"pause"_qs, t.memListenPause(), m_planColor, std::move(pause));
    addButton(u"memListenResume"_qs, u"play_arrow"_qs, t.memListenResume(), m_planColor, std::move(resume));
}

} // namespace zorva
