/*
 * Draws the bar that reveals and hides the ayahs of a page and runs a recitation session on top of
 * it. The buttons act on two controllers that share the bar's reader, and the controllers' signals
 * lead back to refreshButtons, so the buttons show the controllers' state and not their own. A
 * change in the session also queues rebuild, which puts up or removes the strip above the buttons.
 * Dialogs and saving are coroutines that may outlast the bar, so they test a QPointer to it after
 * waiting.
 */
#include "features/tasmee/tasmee_bar.h"

#include "base/async.h"
#include "base/log.h"
#include "base_ui/zorva_dialog.h"
#include "features/content_status/content_ui.h"
#include "features/tasmee/tasmee_controller.h"
#include "features/tasmee/tasmee_finish_dialog.h"
#include "features/tasmee/tasmee_reader.h"
#include "features/tasmee/tasmee_session_bar.h"
#include "features/tasmee/tasmee_session_controller.h"
#include "features/tasmee/tasmee_session_strip.h"
#include "l10n/app_localizations.h"
#include "profiles/profile_manager.h"
#include "utils/arabic_digits.h"
#include "utils/fraction_text.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace zorva {

namespace {

// Replaces the colour's own alpha and does not multiply it: a colour at 0.5 asked for 0.3 comes
// out at 0.3, not 0.15.
QColor tasmeeBarAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

// --- round button ---

TasmeeRoundButton::TasmeeRoundButton(const QString& icon, const QColor& color, const QString& tooltip, QWidget* parent)
    : QAbstractButton(parent), m_color(color)
{
    // The button shows only an icon, so the tooltip serves as its accessible name too.
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(kSize, kSize);
    m_icon = new ZorvaIconView(icon, kIcon, this);
    // The icon lies over the middle of the button; presses there must go to the button beneath.
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_icon->move((kSize - kIcon) / 2, (kSize - kIcon) / 2);
    // Page arrows point the way the pages turn, which right to left is the other way.
    m_icon->setMirroredInRightToLeft(icon.startsWith(u"chevron_"));
    retint();
}

// Changes the name only; whether the icon is mirrored was settled in the constructor from the
// first name.
void TasmeeRoundButton::setIconName(const QString& icon) { m_icon->setName(icon); }
QString TasmeeRoundButton::iconName() const { return m_icon->name(); }

void TasmeeRoundButton::setFilled(bool filled)
{
    m_filled = filled;
    update();
}

// The icon is a separate widget with a colour of its own, so fading it for a disabled button has
// to be done by hand, here and at each change of state.
void TasmeeRoundButton::retint() { m_icon->setColor(tasmeeBarAlpha(m_color, isEnabled() ? 1.0 : 0.3)); }

void TasmeeRoundButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        retint();
        update();
    }
}

// Two discs may lie over each other: the filled one, then a hover or press layer, so a filled
// button that is held down gets 0.16 on top of 0.18. A disabled button has a weaker fill and no
// second layer. The icon is a child and is painted after both.
void TasmeeRoundButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (m_filled) {
        painter.setBrush(tasmeeBarAlpha(m_color, isEnabled() ? 0.18 : 0.06));
        painter.drawEllipse(QRectF(rect()));
    }
    if (isEnabled() && (underMouse() || isDown())) {
        painter.setBrush(tasmeeBarAlpha(m_color, isDown() ? 0.16 : 0.08));
        painter.drawEllipse(QRectF(rect()));
    }
}

// --- bar ---

TasmeeBar::TasmeeBar(std::unique_ptr<TasmeeReader> reader, TasmeeBarServices services, QColor foreground,
                     QColor background, QWidget* parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_foreground(std::move(foreground))
    , m_background(std::move(background))
    , m_reader(std::move(reader))
{
    setObjectName(u"tasmeeBar"_qs);
    setAttribute(Qt::WA_TranslucentBackground);
    // The profiles are required: the next line dereferences them, and the session store does so
    // further down.
    Q_ASSERT(m_services.profiles);
    m_controller = std::make_unique<TasmeeController>(*m_reader, *m_services.profiles);
    TasmeeSessionController::Services sessionServices;
    sessionServices.clock = m_services.clock;
    sessionServices.markMistake = m_services.markMistake;
    sessionServices.makeRecorder = m_services.makeRecorder;
    // The bar is gone by then: the notice goes to the window that showed it.
    QPointer<QWidget> window(parent ? parent->window() : nullptr);
    // Captures the window and not the bar, because it is called while the session is being
    // released. Without a parent at construction there is no window, and the notice is left out.
    sessionServices.savedOnRelease = [window](bool saved) {
        const AppLocalizations& t = AppLocalizations::of();
        if (window)
            content_ui::notice(window, saved ? t.tasmeeSessionSaved() : t.tasmeeSessionNotSaved());
    };
    m_session = std::make_unique<TasmeeSessionController>(*m_reader, TasmeeSessionStore(*m_services.profiles),
                                                           std::move(sessionServices));

    auto* column = new QVBoxLayout(this);
    // Half the blur on each side, and the drop below, stay free for the shadow; the rest is
    // padding inside the box. paintEvent takes off the same amounts, so the two must change
    // together.
    column->setContentsMargins(kShadowBlur / 2 + 10, kShadowBlur / 2 + 8, kShadowBlur / 2 + 10,
                               kShadowBlur / 2 + kShadowDrop + 8);
    column->setSpacing(8);
    // An empty holder keeps the strip's place above the buttons, so rebuild can swap strips
    // without knowing the column's order.
    m_stripHolder = new QWidget;
    auto* stripLayout = new QVBoxLayout(m_stripHolder);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_stripHolder);
    m_stripHolder->hide();

    const AppLocalizations& t = AppLocalizations::of();
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    // refreshButtons finds the buttons again by these names and counts on finding them, so a name
    // must change in both places.
    const auto button = [this, row](const QString& name, const QString& icon, const QString& tooltip,
                                    std::function<void()> run) {
        auto* b = new TasmeeRoundButton(icon, m_foreground, tooltip);
        b->setObjectName(name);
        connect(b, &QAbstractButton::clicked, this, std::move(run));
        m_buttons.append(b);
        row->addWidget(b);
        return b;
    };
    QPointer<TasmeeBar> self(this);
    TasmeeRoundButton* previous =
        button(u"tasmeePrevPage"_qs, u"chevron_left"_qs, t.tasmeePrevPage(), [this] { m_controller->gotoPage(-1); });
    Q_UNUSED(previous);
    button(u"tasmeeAutoReveal"_qs, u"play_arrow"_qs, t.tasmeeAutoReveal(), [this] { m_controller->toggleTimer(); });
    row->addSpacing(8);
    auto* count = new QWidget;
    auto* countColumn = new QVBoxLayout(count);
    countColumn->setContentsMargins(4, 0, 4, 0);
    countColumn->setSpacing(0);
    ZorvaTextStyle countStyle;
    countStyle.color = m_foreground;
    countStyle.size = 15;
    countStyle.weight = 700;
    m_count = new ZorvaText(QString(), countStyle);
    m_count->setObjectName(u"tasmeeCount"_qs);
    // Held left to right in either interface, so the revealed number stays before the total.
    m_count->setTextDirection(Qt::LeftToRight);
    m_count->setAlignment(Qt::AlignHCenter);
    countColumn->addWidget(m_count);
    ZorvaTextStyle captionStyle;
    captionStyle.color = tasmeeBarAlpha(m_foreground, 0.7);
    captionStyle.size = 10.5;
    m_countCaption = new ZorvaText(t.tasmeeAyahsCaption(), captionStyle);
    m_countCaption->setAlignment(Qt::AlignHCenter);
    countColumn->addWidget(m_countCaption);
    row->addWidget(count);
    row->addSpacing(8);
    button(u"tasmeeHideLast"_qs, u"remove"_qs, t.tasmeeHideLast(), [this] { m_controller->hideLast(); });
    // This disc stays filled; refreshButtons changes the fill of the auto-reveal and session
    // buttons only.
    button(u"tasmeeRevealNext"_qs, u"add"_qs, t.tasmeeRevealNext(), [this] { m_controller->revealNext(); })
        ->setFilled(true);
    button(u"tasmeeNextPage"_qs, u"chevron_right"_qs, t.tasmeeNextPage(), [this] { m_controller->gotoPage(1); });
    row->addSpacing(8);
    // One button both starts and finishes: what it does is decided at the click by whether a
    // session is running.
    button(u"tasmeeSession"_qs, u"fiber_manual_record"_qs, t.tasmeeStartSession(), [self] {
        if (!self)
            return;
        if (self->m_session->running())
            fireAndForget(self->finishSession(), u"[tasmee] finish"_qs);
        else
            fireAndForget(self->startSession(), u"[tasmee] start"_qs);
    });
    button(u"tasmeeOptions"_qs, u"more_horiz"_qs, t.tasmeeOptions(), [self] {
        if (self)
            fireAndForget(self->openOptions(), u"[tasmee] options"_qs);
    });
    row->addStretch(1);
    column->addLayout(row);

    connect(m_controller.get(), &Observable::changed, this, &TasmeeBar::refreshButtons);
    // The page is handed to the session before the buttons are refreshed, so a running session
    // takes in the page the reader has moved to.
    connect(m_reader.get(), &TasmeeReader::revealTick, this, [this] {
        followPage();
        refreshButtons();
    });
    connect(m_session.get(), &TasmeeSessionController::takeLost, this,
            [this] { content_ui::notice(this, AppLocalizations::of().tasmeeTakeLost()); });
    connect(m_session.get(), &Observable::changed, this, [this] {
        // Several changes of one step make one rebuild.
        if (m_rebuildQueued)
            return;
        m_rebuildQueued = true;
        // Queued, so the code that emitted the change finishes before the strip is replaced.
        QMetaObject::invokeMethod(this, &TasmeeBar::rebuild, Qt::QueuedConnection);
    });
    // Shows the starting state at once. The settings load afterwards, with the signals above
    // already connected, so a change announced during loading is not missed.
    refreshButtons();
    fireAndForget(m_controller->init(), u"[tasmee] settings"_qs);
}

TasmeeBar::~TasmeeBar()
{
    // The session first: a session still running is saved, then the timer stops.
    m_session.reset();
    // Both controllers were given a reference to the reader, so both must go while the bar still
    // holds it.
    m_controller.reset();
}

// Returns null for a name that no button has.
TasmeeRoundButton* TasmeeBar::button(const QString& objectName) const
{
    for (TasmeeRoundButton* b : m_buttons)
        if (b->objectName() == objectName)
            return b;
    return nullptr;
}

QString TasmeeBar::countText() const { return m_count->text(); }

// Does nothing without a running session. A tick that stays on the same page passes that page
// again.
void TasmeeBar::followPage()
{
    if (m_session->running())
        m_session->addPage(m_controller->currentPage());
}

// Reads everything afresh from the controllers, so it can follow any signal. With 0 of 7 ayahs
// revealed only revealing is enabled, with 3 both ways are, with 7 only hiding, and on a page with
// 0 ayahs neither is.
void TasmeeBar::refreshButtons()
{
    const AppLocalizations& t = AppLocalizations::of();
    const bool arabic = !t.isEnglish();
    const int revealed = m_controller->revealCount();
    const int ayahs = m_controller->pageAyahCount();
    m_count->setText(leftToRightFraction(revealed, ayahs, arabic));
    TasmeeRoundButton* autoReveal = button(u"tasmeeAutoReveal"_qs);
    autoReveal->setIconName(m_controller->timerRunning() ? u"pause"_qs : u"play_arrow"_qs);
    autoReveal->setFilled(m_controller->timerRunning());
    button(u"tasmeeHideLast"_qs)->setEnabled(revealed >= 1);
    button(u"tasmeeRevealNext"_qs)->setEnabled(revealed < ayahs);
    TasmeeRoundButton* session = button(u"tasmeeSession"_qs);
    const bool running = m_session->running();
    session->setIconName(running ? u"stop_circle"_qs : u"fiber_manual_record"_qs);
    session->setToolTip(running ? t.tasmeeFinishSave() : t.tasmeeStartSession());
    // The button's task changes with the session, so its accessible name has to follow the
    // tooltip.
    session->setAccessibleName(session->toolTip());
    session->setFilled(running);
}

void TasmeeBar::rebuild()
{
    // Cleared first, so a change that comes during the rebuild queues another one.
    m_rebuildQueued = false;
    // A strip is not updated but replaced. It is hidden at once and deleted later, because a click
    // on the strip itself may have led here.
    if (m_strip) {
        m_strip->hide();
        m_strip->deleteLater();
        m_strip = nullptr;
    }
    if (m_session->running()) {
        QPointer<TasmeeBar> self(this);
        m_strip = new TasmeeSessionStrip(
            *m_session, m_foreground,
            [self] {
                if (self)
                    fireAndForget(self->finishSession(), u"[tasmee] finish"_qs);
            },
            [self] {
                if (self)
                    fireAndForget(self->cancelSession(), u"[tasmee] discard"_qs);
            });
        m_stripHolder->layout()->addWidget(m_strip);
    }
    // While hidden, the holder takes no height and no spacing in the column.
    m_stripHolder->setVisible(m_strip != nullptr);
    refreshButtons();
    // The bar's wanted height has changed with the strip, and the layout around it must ask again.
    updateGeometry();
}

QCoro::Task<> TasmeeBar::startSession()
{
    // Nothing here shows the strip; that follows from the session's changed signal through
    // rebuild.
    co_await m_session->start(m_controller->currentPage());
}

QCoro::Task<> TasmeeBar::finishSession()
{
    if (!m_session->running())
        co_return;
    QPointer<TasmeeBar> self(this);
    // The score and the counts are read once, as the dialog opens. The session is not stopped for
    // it, so dismissing the dialog lets it go on.
    const std::optional<QString> note = co_await showTasmeeFinishDialog(
        this, m_session->score(), m_session->markCount(), m_session->words(), int(m_session->takes().size()));
    // Three things can have happened during the wait: the dialog was dismissed, the bar was
    // destroyed, or the session ended another way. An empty note is still a note and saves the
    // session.
    if (!note || !self || !self->m_session->running())
        co_return;
    // Kept apart from the bar, so a failed save can still be reported in the window when the bar
    // goes away during the saving.
    const QPointer<QWidget> shownIn(window());
    std::optional<TasmeeSession> saved;
    try {
        saved = co_await self->m_session->finish(*note);
    } catch (...) {
        // The error is logged and ends here, so whoever started the coroutine does not see it.
        logLine(u"[tasmee] saving the session failed: "_qs + errorText(std::current_exception()));
        if (shownIn)
            content_ui::notice(shownIn, AppLocalizations::of().tasmeeSessionNotSaved());
        co_return;
    }
    // When finish() gives no session back, nothing was saved and no notice is shown.
    if (saved && self)
        content_ui::notice(self, AppLocalizations::of().tasmeeSessionSaved());
}

QCoro::Task<> TasmeeBar::cancelSession()
{
    QPointer<TasmeeBar> self(this);
    // Refusing leaves the session running. If the bar was destroyed while the question stood open,
    // the destructor has already released the session, and there is nothing left to cancel.
    const bool discard = co_await confirmCancelTasmeeSession(this);
    if (discard && self)
        co_await self->m_session->cancel();
}

QCoro::Task<> TasmeeBar::openOptions()
{
    QPointer<TasmeeBar> self(this);
    // Shared between this coroutine and the dialog's callback, so the flag lives as long as either
    // of them needs it.
    auto wantsLog = std::make_shared<bool>(false);
    TasmeeController* controller = m_controller.get();
    ZorvaDialog::Builder builder = [controller, wantsLog](ZorvaDialog& dialog) {
        ZorvaDialog* d = &dialog;
        // Choosing the log only sets the flag and closes the dialog; the log itself is opened
        // below, once the wait is over.
        return static_cast<QWidget*>(new TasmeeOptionsDialog(*controller, [d, wantsLog] {
            *wantsLog = true;
            d->done(true);
        }));
    };
    ZorvaDialogOptions options;
    options.maxWidth = 480;
    co_await showZorvaDialog(this, std::move(builder), options);
    // The dialog is closed before the log opens; a session keeps running under it.
    if (*wantsLog && self && self->m_services.openLog)
        co_await self->m_services.openLog(self);
}

void TasmeeBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The box is the widget without the room for the shadow, matching the margins set in the
    // constructor.
    const QRectF box = QRectF(rect()).adjusted(kShadowBlur / 2.0, kShadowBlur / 2.0, -kShadowBlur / 2.0,
                                               -kShadowBlur / 2.0 - kShadowDrop);
    // A soft shadow: rings of falling strength around the box, dropped a little.
    painter.setPen(Qt::NoPen);
    const int rings = kShadowBlur / 2;
    // Drawn from the widest ring inwards, so the layers pile up and the shadow is darkest next to
    // the box. The widest spreads by half the blur, just the room left at the sides.
    for (int i = rings; i >= 1; --i) {
        const double spread = i;
        // The strength falls as the ring widens. With 10 rings the innermost gets 45.9 x 10/11 /
        // 10 x 2, about 8.3, cut to an alpha of 8, and the outermost about 0.8, cut to 0.
        painter.setBrush(QColor(0, 0, 0, int(0.18 * 255 * (1.0 - double(i) / (rings + 1)) / rings * 2)));
        painter.drawRoundedRect(box.translated(0, kShadowDrop).adjusted(-spread, -spread, spread, spread),
                                kRadius + spread, kRadius + spread);
    }
    // Painted last, over the rings, which also run beneath the box.
    painter.setBrush(m_background);
    painter.drawRoundedRect(box, kRadius, kRadius);
}

// --- options ---

TasmeeOptionsDialog::TasmeeOptionsDialog(TasmeeController& controller, std::function<void()> openLog, QWidget* parent)
    : QWidget(parent), m_controller(&controller)
{
    setObjectName(u"tasmeeOptionsDialog"_qs);
    const AppLocalizations& t = AppLocalizations::of();
    const bool arabic = !t.isEnglish();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addWidget(content_ui::text(t.tasmeeTitle(), ZorvaTextRole::TitleLarge));
    column->addWidget(content_ui::text(t.tasmeeIntro(), ZorvaTextRole::BodyMedium, ZorvaScheme::of(*this).hint));

    auto* both = new QHBoxLayout;
    both->setSpacing(8);
    auto* revealAll = new ZorvaButton(ZorvaButton::Kind::Outlined, t.tasmeeRevealAll(), u"visibility"_qs);
    revealAll->setObjectName(u"tasmeeRevealAll"_qs);
    auto* hideAll = new ZorvaButton(ZorvaButton::Kind::Outlined, t.tasmeeHideAll(), u"visibility_off"_qs);
    hideAll->setObjectName(u"tasmeeHideAll"_qs);
    // Acts on the page and closes the dialog without a result. Outside a ZorvaDialog there is
    // nothing to dismiss, and the button only reveals.
    connect(revealAll, &QAbstractButton::clicked, this, [this] {
        if (m_controller)
            m_controller->revealAll();
        if (ZorvaDialog* dialog = ZorvaDialog::of(this))
            dialog->dismiss();
    });
    connect(hideAll, &QAbstractButton::clicked, this, [this] {
        if (m_controller)
            m_controller->hideAll();
        if (ZorvaDialog* dialog = ZorvaDialog::of(this))
            dialog->dismiss();
    });
    both->addWidget(revealAll, 1);
    both->addWidget(hideAll, 1);
    column->addLayout(both);

    column->addSpacing(4);
    column->addWidget(content_ui::text(t.tasmeeIntervalHeading(), ZorvaTextRole::TitleSmall));
    auto* chipsHolder = new QWidget;
    auto* chips = new ZorvaFlow(8, false, chipsHolder);
    // The chips are appended in the order of kIntervals, and refresh() pairs the two lists by
    // index.
    for (const int seconds : kIntervals) {
        // The number goes into the sentence first, and then the digits of the whole label are
        // shaped for the interface.
        auto* chip = new ZorvaChoiceChip(arabicDigits(fillIn(t.tasmeeSeconds(), {{u"n", QString::number(seconds)}}), arabic));
        chip->setObjectName(u"tasmeeInterval-"_qs + QString::number(seconds));
        connect(chip, &QAbstractButton::clicked, this, [this, seconds] {
            if (m_controller)
                fireAndForget(m_controller->setIntervalSeconds(seconds), u"[tasmee] interval"_qs);
        });
        m_chips.append(chip);
        chips->addWidget(chip);
    }
    column->addWidget(chipsHolder);

    auto* autoRow = new QHBoxLayout;
    autoRow->addWidget(content_ui::text(t.tasmeeAutoNext(), ZorvaTextRole::BodyLarge), 1);
    m_switch = new ZorvaSwitch(controller.autoNextPage());
    m_switch->setObjectName(u"tasmeeAutoNext"_qs);
    m_switch->setAccessibleName(t.tasmeeAutoNext());
    // Listens to clicked and not to toggled: refresh() sets the switch from the controller, and
    // setChecked does not emit clicked, so that does not write the setting back.
    connect(m_switch, &QAbstractButton::clicked, this, [this](bool on) {
        if (m_controller)
            fireAndForget(m_controller->setAutoNextPage(on), u"[tasmee] auto next"_qs);
    });
    autoRow->addWidget(m_switch);
    column->addLayout(autoRow);

    auto* log = new ZorvaButton(ZorvaButton::Kind::Outlined, t.tasmeeSessionLog(), u"history"_qs);
    log->setObjectName(u"tasmeeOpenLog"_qs);
    connect(log, &QAbstractButton::clicked, this, [openLog] {
        if (openLog)
            openLog();
    });
    column->addWidget(log);

    // Changes made by the chips and the switch come back through this signal, so the dialog shows
    // what the controller holds.
    connect(&controller, &Observable::changed, this, &TasmeeOptionsDialog::refresh);
    refresh();
}

void TasmeeOptionsDialog::refresh()
{
    if (!m_controller)
        return;
    // Each chip is set on every run, so the one chosen before is switched off. An interval that is
    // not in the list leaves all of them unchecked.
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setChecked(kIntervals[i] == m_controller->intervalSeconds());
    m_switch->setChecked(m_controller->autoNextPage());
}

} // namespace zorva
