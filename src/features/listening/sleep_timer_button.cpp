/*
 * Puts a SleepTimer on screen through a button with a painted badge and a dialog window, neither
 * of which keeps any time of its own. Both subscribe to the timer's changed signal and read its
 * state again in their refresh(), so they agree whichever of them caused the change. A click on
 * the button opens the window through showSleepTimer() with the same timer. In the window, start()
 * turns the typed text into minutes and cancel() stops the run; both act on the timer first, then
 * post a notice, then close the dialog.
 */
#include "features/listening/sleep_timer_button.h"

#include "base/async.h"
#include "base_ui/zorva_dialog.h"
#include "features/content_status/content_ui.h"
#include "features/listening/audio_seek_bar.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "services/sleep_timer.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"
#include "utils/arabic_digits.h"
#include "widgets/notice_host.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QRegularExpression>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpressionValidator>
#include <QStackedLayout>

#include <algorithm>

namespace zorva {

namespace {

// Picks the digits for the badge and the clock texts: every interface language except English gets
// Arabic ones.
bool sleepArabic()
{
    return !content_ui::english();
}

// A timer that is not running has no remaining time and reads here as zero.
QString sleepClockNow(const SleepTimer& timer)
{
    return formatSleepTimerClock(timer.remaining().value_or(std::chrono::milliseconds::zero()), sleepArabic());
}

} // namespace

// QChar::isDigit() would also accept the digits of other scripts, so the three ranges are spelled
// out. The validator of the minutes field repeats them; change both together.
bool isSleepMinutesDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= 0x0660 && u <= 0x0669) || (u >= 0x06F0 && u <= 0x06F9);
}

std::optional<int> sleepMinutesFrom(QStringView typed)
{
    // Blanks around the number are forgiven, those inside are not: " 15 " gives 15, "1 5" gives
    // nothing.
    const QStringView trimmed = typed.trimmed();
    // Only digits: a sign or a blank inside is not a number of minutes.
    if (trimmed.isEmpty() || !std::all_of(trimmed.begin(), trimmed.end(), isSleepMinutesDigit))
        return std::nullopt;
    const std::optional<qint64> value = parseTypedInt(trimmed);
    // The range is tested on the 64-bit value, before the narrowing to int. "0" passes the digit
    // test and is turned down here.
    if (!value || *value < SleepTimer::kMinMinutes || *value > SleepTimer::kMaxMinutes)
        return std::nullopt;
    return int(*value);
}

QString formatSleepTimerClock(std::chrono::milliseconds duration, bool arabic)
{
    return durationClock(duration, false, arabic);
}

int sleepMinutesLeft(std::chrono::milliseconds remaining)
{
    // Milliseconds are dropped before the rounding up: 60,999 ms counts as 60 s and gives 119 / 60
    // = 1, while 61,000 ms gives 120 / 60 = 2. A negative remainder counts as 0.
    const qint64 seconds = std::max<qint64>(0, remaining.count() / 1000);
    return int((seconds + 59) / 60);
}

QCoro::Task<> showSleepTimer(QWidget* context, SleepTimer* timer)
{
    // Without a timer given, the process-wide one is driven. The window holds it by reference, so
    // a timer passed in must outlive the dialog.
    SleepTimer& driven = timer ? *timer : SleepTimer::instance();
    // Notices go to the top-level window around the context. The QPointer turns null if that
    // window is destroyed while the dialog is open, which confirm() checks.
    QPointer<QWidget> messenger = context ? context->window() : nullptr;
    ZorvaDialogOptions options;
    options.maxWidth = SleepTimerWindow::kMaxWidth;
    options.semanticLabel = AppLocalizations::of().sleepTimerTitle();
    QCoro::Task<std::optional<QVariant>> shown = showZorvaDialog(
        context, [&driven, messenger](ZorvaDialog& dialog) { return new SleepTimerWindow(driven, messenger, dialog); },
        options);
    // The dialog's answer is dropped, because start() and cancel() have already acted on the timer
    // by the time it closes.
    co_await std::move(shown);
}

// --- the button

SleepTimerButton::SleepTimerButton(std::optional<QColor> colour, QWidget* parent, SleepTimer* timer)
    : QToolButton(parent), m_timer(timer ? *timer : SleepTimer::instance()), m_colour(std::move(colour))
{
    setObjectName(QStringLiteral("sleepTimerButton"));
    setAutoRaise(true);
    setIconSize(QSize(kIconSize, kIconSize));
    connect(&m_timer, &Observable::changed, this, &SleepTimerButton::refresh);
    // A slot cannot await, so the coroutine is handed to fireAndForget(). Passing m_timer on makes
    // the window drive the same timer that the badge shows.
    connect(this, &QToolButton::clicked, this,
            [this] { fireAndForget(showSleepTimer(this, &m_timer), QStringLiteral("sleep timer")); });
    // The timer may already be running when the button is created, and the signal reports later
    // changes only.
    refresh();
}

void SleepTimerButton::refresh()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const std::optional<std::chrono::milliseconds> remaining = m_timer.remaining();
    const QColor tint = m_colour.value_or(ZorvaScheme::of(*this).ink);
    if (!remaining) {
        // The empty badge is also the "not running" state that showsRunning() and paintEvent() go
        // by.
        m_badge.clear();
        setIcon(ZorvaIcons::icon(QStringLiteral("bedtime"), tint, kIconSize, ZorvaIconStyle::Outlined));
        setToolTip(l10n.sleepTimerTitle());
    } else {
        m_badge = arabicDigits(sleepMinutesLeft(*remaining), sleepArabic());
        setIcon(ZorvaIcons::icon(QStringLiteral("bedtime"), tint, kIconSize));
        setToolTip(fillIn(l10n.sleepTimerTooltipRunning(), {{u"clock", sleepClockNow(m_timer)}}));
    }
    // The button has an icon and no text, so the tooltip doubles as its name for screen readers.
    // The update() is for the badge, which paintEvent() draws itself.
    setAccessibleName(toolTip());
    update();
}

// Tint, digits and texts are fixed into the icon, badge and tooltip when refresh() runs, so a new
// palette or language needs another run.
void SleepTimerButton::changeEvent(QEvent* event)
{
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LanguageChange)
        refresh();
}

void SleepTimerButton::paintEvent(QPaintEvent* event)
{
    // The base class paints first, otherwise the icon would cover the badge.
    QToolButton::paintEvent(event);
    if (m_badge.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = this->font();
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    const int textWidth = QFontMetrics(font).horizontalAdvance(m_badge);
    // Never narrower than it is high: a digit 6 px wide gives max(16, 14) = 16, a circle; text 20
    // px wide gives 28, a pill.
    const int width = std::max(kBadgeHeight, textWidth + 8);
    // The badge sits on the icon's top end corner.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRect badge(rtl ? 0 : this->width() - width, 0, width, kBadgeHeight);
    QPainterPath path;
    path.addRoundedRect(badge, kBadgeHeight / 2.0, kBadgeHeight / 2.0);
    painter.fillPath(path, ZorvaEduTheme::goldOn(palette()));
    painter.setPen(QColor(0x1a, 0x1a, 0x1a));
    painter.drawText(badge, Qt::AlignCenter, m_badge);
}

// --- the window

SleepTimerWindow::SleepTimerWindow(SleepTimer& timer, QPointer<QWidget> messengerContext, ZorvaDialog& dialog,
                                   QWidget* parent)
    : QWidget(parent), m_timer(timer), m_messengerContext(std::move(messengerContext)), m_dialog(dialog)
{
    setObjectName(QStringLiteral("sleepTimerWindow"));
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(content_ui::kDialogPadding, content_ui::kDialogPadding, content_ui::kDialogPadding,
                               content_ui::kDialogPadding);
    column->setSpacing(16);

    auto* header = new QHBoxLayout;
    auto* moon = new QLabel(this);
    moon->setPixmap(ZorvaIcons::pixmap(QStringLiteral("bedtime"), ZorvaEduTheme::goldOn(palette()), 28));
    header->addWidget(moon);
    ZorvaText* title = content_ui::text(l10n.sleepTimerTitle(), ZorvaTextRole::TitleLarge, std::nullopt, this);
    ZorvaTextStyle titleStyle = title->textStyle();
    titleStyle.weight = 700;
    title->setTextStyle(titleStyle);
    header->addWidget(title, 1);
    column->addLayout(header);

    // The order of adding sets the page numbers: the idle page is 0 and the running page 1, as
    // refresh() and showsRunning() expect.
    m_bodies = new QStackedLayout;
    column->addLayout(m_bodies);

    // Not running: the minutes field.
    auto* idle = new QWidget(this);
    auto* idleColumn = new QVBoxLayout(idle);
    idleColumn->setContentsMargins(0, 0, 0, 0);
    idleColumn->setSpacing(8);
    idleColumn->addWidget(content_ui::text(l10n.sleepTimerIntro(), ZorvaTextRole::BodyMedium, std::nullopt, idle));
    idleColumn->addWidget(content_ui::text(l10n.sleepTimerMinutes(), ZorvaTextRole::LabelLarge, scheme.hint, idle));
    m_field = new QLineEdit(idle);
    m_field->setObjectName(QStringLiteral("sleepMinutes"));
    m_field->setAccessibleName(l10n.sleepTimerMinutes());
    // The length follows the upper limit, 999 giving 3 characters. The {0,3} of the validator
    // below is written by hand and has to follow a change of that limit.
    m_field->setMaxLength(QString::number(SleepTimer::kMaxMinutes).size());
    m_field->setInputMethodHints(Qt::ImhDigitsOnly);
    // An empty field counts as acceptable here. QLineEdit emits returnPressed only for acceptable
    // input, so Return on an empty field still reaches start(), which shows the error.
    m_field->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9\\x{0660}-\\x{0669}\\x{06F0}-\\x{06F9}]{0,3}")), m_field));
    idleColumn->addWidget(m_field);
    idleColumn->addWidget(content_ui::text(l10n.sleepTimerRange(), ZorvaTextRole::BodySmall, scheme.hint, idle));
    m_error = content_ui::text(QString(), ZorvaTextRole::BodySmall, scheme.error, idle);
    m_error->setObjectName(QStringLiteral("sleepMinutesError"));
    m_error->hide();
    idleColumn->addWidget(m_error);
    // The error disappears with the user's next edit; start() judges the text afresh.
    connect(m_field, &QLineEdit::textEdited, this, [this] { m_error->hide(); });
    connect(m_field, &QLineEdit::returnPressed, this, &SleepTimerWindow::start);
    auto* idleButtons = new QHBoxLayout;
    idleButtons->addStretch(1);
    auto* cancel = new ZorvaButton(ZorvaButton::Kind::Text, l10n.sleepTimerCancel(), QString(), idle);
    connect(cancel, &QPushButton::clicked, this, [this] { m_dialog.dismiss(); });
    idleButtons->addWidget(cancel);
    m_start = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.sleepTimerStart(), QStringLiteral("bedtime"), idle);
    m_start->setObjectName(QStringLiteral("sleepStart"));
    connect(m_start, &QPushButton::clicked, this, &SleepTimerWindow::start);
    idleButtons->addWidget(m_start);
    idleColumn->addLayout(idleButtons);
    m_bodies->addWidget(idle);

    // Running: the time left and the way to cancel it.
    auto* running = new QWidget(this);
    auto* runningColumn = new QVBoxLayout(running);
    runningColumn->setContentsMargins(0, 0, 0, 0);
    runningColumn->setSpacing(16);
    m_stopsIn = content_ui::text(QString(), ZorvaTextRole::HeadlineSmall, std::nullopt, running);
    m_stopsIn->setObjectName(QStringLiteral("sleepStopsIn"));
    ZorvaTextStyle stopsStyle = m_stopsIn->textStyle();
    stopsStyle.weight = 700;
    m_stopsIn->setTextStyle(stopsStyle);
    m_stopsIn->setAlignment(Qt::AlignHCenter);
    runningColumn->addWidget(m_stopsIn);
    auto* runningButtons = new QHBoxLayout;
    runningButtons->addStretch(1);
    auto* close = new ZorvaButton(ZorvaButton::Kind::Text, l10n.sleepTimerClose(), QString(), running);
    // Closes the window only; the timer runs on.
    connect(close, &QPushButton::clicked, this, [this] { m_dialog.dismiss(); });
    runningButtons->addWidget(close);
    m_cancelTimer =
        new ZorvaButton(ZorvaButton::Kind::Tonal, l10n.sleepTimerCancelTimer(), QStringLiteral("timer_off"), running);
    m_cancelTimer->setObjectName(QStringLiteral("sleepCancelTimer"));
    connect(m_cancelTimer, &QPushButton::clicked, this, &SleepTimerWindow::cancel);
    runningButtons->addWidget(m_cancelTimer);
    runningColumn->addLayout(runningButtons);
    m_bodies->addWidget(running);

    dialog.setInitialFocus(m_field);
    connect(&m_timer, &Observable::changed, this, &SleepTimerWindow::refresh);
    refresh();
}

QString SleepTimerWindow::errorText() const
{
    // isVisibleTo() asks whether the label would show if the window did, so the answer holds
    // before the window is on screen. It is also empty while the running page hides the idle one.
    return m_error->isVisibleTo(const_cast<SleepTimerWindow*>(this)) ? m_error->text() : QString();
}

bool SleepTimerWindow::showsRunning() const
{
    return m_bodies->currentIndex() == 1;
}

QString SleepTimerWindow::stopsInText() const
{
    return m_stopsIn->text();
}

void SleepTimerWindow::refresh()
{
    const bool running = m_timer.isRunning();
    // Switches the page under an open window too, for instance when the timer ends or is started
    // from elsewhere.
    m_bodies->setCurrentIndex(running ? 1 : 0);
    if (running) {
        m_stopsIn->setText(fillIn(AppLocalizations::of().sleepTimerStopsIn(), {{u"clock", sleepClockNow(m_timer)}}));
        m_stopsInRegion.say(m_stopsIn, m_stopsIn->text());
    } else {
        m_stopsInRegion.forget();
    }
}

void SleepTimerWindow::start()
{
    const std::optional<int> minutes = sleepMinutesFrom(m_field->text());
    // Bad input leaves the timer alone and the dialog open, so the user can correct the number.
    if (!minutes) {
        m_error->setText(AppLocalizations::of().sleepTimerRange());
        m_error->show();
        return;
    }
    m_timer.start(*minutes);
    // The clock comes from the typed minutes, not from the timer, which may already have begun
    // counting down: 90 reads "1:30:00".
    confirm(fillIn(AppLocalizations::of().sleepTimerWillStop(),
                   {{u"clock", formatSleepTimerClock(std::chrono::minutes(*minutes), sleepArabic())}}));
    // Comes last, so nothing here touches the window after the dialog has been told to close.
    m_dialog.done(true);
}

void SleepTimerWindow::cancel()
{
    m_timer.cancel();
    confirm(AppLocalizations::of().sleepTimerCancelled());
    m_dialog.done(false);
}

// Without a window or a NoticeHost the notice is silently skipped; the change to the timer stands.
void SleepTimerWindow::confirm(const QString& text)
{
    if (!m_messengerContext)
        return;
    if (NoticeHost* host = NoticeHost::of(m_messengerContext))
        host->showClosableNotice(text);
}

} // namespace zorva
