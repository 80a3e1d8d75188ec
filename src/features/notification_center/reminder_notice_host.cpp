/*
 * Turns due reminders and a newly offered release into toasts, desktop notifications and a sound.
 * The host listens to the scheduler and the update source and puts what it takes from them into
 * its toast list. The toast layer listens to that list, makes its cards anew on each change and
 * then signals its new size, which the host answers by placing the layer again. Dismissing or
 * opening a card goes back through the same list, so the cards hold no state of their own.
 */
#include "features/notification_center/reminder_notice_host.h"

#include "base/async.h"
#include "base_ui/clear_layout.h"
#include "content/update/app_release.h"
#include "content/update/app_updates.h"
#include "features/notification_center/notification_settings.h"
#include "features/notification_center/reminder_scheduler.h"
#include "features/prayer_alerts/prayer_sound_player.h"
#include "l10n/app_localizations.h"
#include "platform/app_shell.h"
#include "platform/mac_notification_access.h"
#include "theme/zorva_icons.h"
#include "utils/arabic_digits.h"
#include "utils/clock.h"
#include "widgets/zorva_icon_view.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zorva {

namespace {

constexpr int kToastRadius = 14;
constexpr int kIconCircle = 36;
constexpr int kBodyLines = 6;

// One toast: the kind's icon in a filled circle, the title, the body, an Open
// button when there is something to open, and a close button.
class ReminderCard : public QFrame {
public:
    // onDismiss must be callable, as the close button calls it unchecked. onOpen may be empty: the
    // card then has no Open button and no hand cursor, and a click on it does nothing.
    ReminderCard(const ReminderToast& toast, std::function<void()> onDismiss, std::function<void()> onOpen,
                 QWidget* parent)
        : QFrame(parent), m_onOpen(std::move(onOpen))
    {
        setObjectName(QStringLiteral("reminderCard"));
        setAccessibleName(toast.title);
        setAccessibleDescription(toast.body);
        setFrameShape(QFrame::NoFrame);
        setAttribute(Qt::WA_StyledBackground);
        // The colours are read once here, so a card keeps them until the next rebuild replaces it.
        const QPalette pal = palette();
        setStyleSheet(QStringLiteral("#reminderCard { background: %1; border: 1px solid %2; border-radius: %3px; }")
                          .arg(pal.color(QPalette::Base).name(), pal.color(QPalette::Mid).name())
                          .arg(kToastRadius));
        if (m_onOpen)
            setCursor(Qt::PointingHandCursor);

        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 12, 8, 12);
        row->setSpacing(12);

        auto* circle = new QLabel(this);
        circle->setFixedSize(kIconCircle, kIconCircle);
        circle->setAlignment(Qt::AlignCenter);
        circle->setPixmap(ZorvaIcons::pixmap(toast.icon, pal.color(QPalette::HighlightedText), 20));
        // Half the side as radius turns the 36 pixel square into a circle.
        circle->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;")
                                  .arg(pal.color(QPalette::Highlight).name())
                                  .arg(kIconCircle / 2));
        row->addWidget(circle, 0, Qt::AlignTop);

        auto* column = new QVBoxLayout;
        column->setSpacing(4);
        auto* title = new QLabel(toast.title, this);
        title->setObjectName(QStringLiteral("reminderTitle"));
        title->setWordWrap(true);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        column->addWidget(title);
        // The text is measured at 380 - 120 = 260 pixels. Margins (14 + 8), circle (36) and two
        // gaps (24) take 82 of the 120, which leaves 38 for the close button.
        if (!toast.body.isEmpty()) {
            auto* body = new QLabel(elided(toast.body, title->fontMetrics(), ReminderToastLayer::kMaxWidth - 120),
                                    this);
            body->setObjectName(QStringLiteral("reminderBody"));
            body->setWordWrap(true);
            column->addWidget(body);
        }
        if (m_onOpen) {
            auto* open = new QPushButton(AppLocalizations::of().notifOpen(), this);
            open->setObjectName(QStringLiteral("reminderOpen"));
            open->setFlat(true);
            open->setCursor(Qt::PointingHandCursor);
            connect(open, &QPushButton::clicked, this, [this] { m_onOpen(); });
            column->addWidget(open, 0, Qt::AlignLeading);
        }
        row->addLayout(column, 1);

        auto* close = new QToolButton(this);
        close->setObjectName(QStringLiteral("reminderDismiss"));
        close->setAutoRaise(true);
        close->setIcon(ZorvaIcons::icon(QStringLiteral("close"), pal.color(QPalette::WindowText), 18));
        close->setToolTip(AppLocalizations::of().notifDismissReminder());
        close->setAccessibleName(AppLocalizations::of().notifDismissReminder());
        connect(close, &QToolButton::clicked, this, [onDismiss = std::move(onDismiss)] { onDismiss(); });
        row->addWidget(close, 0, Qt::AlignTop);
    }

protected:
    // Opens on release, and only inside the card, so dragging off it cancels the click. The labels
    // pass mouse events up to the card, while the buttons take left clicks themselves, so closing
    // a toast does not also open it.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (m_onOpen && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onOpen();
    }

private:
    // At most six lines of the body, cut with an ellipsis.
    static QString elided(const QString& text, const QFontMetrics& metrics, int width)
    {
        // The height of 10000 is only a generous bound: the width alone decides the wrapping, and
        // the resulting height is compared with six lines.
        const QRect bound = metrics.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, text);
        if (bound.height() <= metrics.lineSpacing() * kBodyLines)
            return text;
        QString cut = text;
        // Each pass drops a twentieth of what is left, at least one character: 400 characters lose
        // 20, then 19. Long texts need few measurements this way, at the price of a cut that may
        // end a little before the sixth line is full. The ellipsis is measured too, so adding it
        // cannot start a seventh line.
        while (!cut.isEmpty() &&
               metrics.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, cut + QChar(0x2026)).height() >
                   metrics.lineSpacing() * kBodyLines)
            cut.chop(qMax<qsizetype>(1, cut.size() / 20));
        return cut.trimmed() + QChar(0x2026);
    }

    std::function<void()> m_onOpen;
};

} // namespace

// Builds the cards at once, as the list may already hold toasts. The host connects to resized only
// after this constructor, so it does not hear this first signal.
ReminderToastLayer::ReminderToastLayer(ReminderToasts& toasts, QWidget* parent) : QWidget(parent), m_toasts(toasts)
{
    setObjectName(QStringLiteral("reminderToastLayer"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kGap);
    connect(&m_toasts, &Observable::changed, this, &ReminderToastLayer::rebuild);
    rebuild();
}

// Both sides are capped so that a margin of 24 stays free. In an area of 1000 x 700 with a height
// hint of 200, the layer is 380 x 200 at (596, 476), or at x = 24 when the layout runs right to
// left.
QRect ReminderToastLayer::placeIn(const QSize& area) const
{
    const int width = qMin(kMaxWidth, area.width() - 2 * kMargin);
    const int height = qMin(sizeHint().height(), area.height() - 2 * kMargin);
    const int x = layoutDirection() == Qt::RightToLeft ? kMargin : area.width() - kMargin - width;
    return QRect(x, area.height() - kMargin - height, width, height);
}

// The pointer leads into the hash, so use it before the next rebuild, which may insert or erase
// entries.
const ZorvaLiveRegion* ReminderToastLayer::regionOf(const QString& toastId) const
{
    const auto found = m_regions.constFind(toastId);
    return found == m_regions.constEnd() ? nullptr : &found.value();
}

// A click on a card can lead here through dismiss while that card's handler is still running. The
// old cards are therefore hidden now and deleted later: deleting them at once would destroy the
// callback being executed.
void ReminderToastLayer::rebuild()
{
    QLayout* column = layout();
    clearLayout(column, LayoutWidgets::hideThenDeleteLater);
    for (const ReminderToast& toast : m_toasts.shown()) {
        const QString id = toast.id;
        ReminderToasts* toasts = &m_toasts;
        std::function<void()> onOpen;
        if (toast.action)
            onOpen = [toasts, id, action = toast.action] {
                // The toast is dismissed before its action runs. The action is the lambda's own
                // copy, so it does not depend on the toast that has just left the list.
                toasts->dismiss(id);
                action();
            };
        auto* card = new ReminderCard(toast, [toasts, id] { toasts->dismiss(id); }, std::move(onOpen), this);
        column->addWidget(card);
        // Indexing creates the region for a new id and finds the existing one for a toast that was
        // already shown, which is how a remade card keeps its announcement state.
        m_regions[id].say(card, toast.title);
    }
    // Regions of toasts that are gone are dropped, so the same id starts with a new region if it
    // is shown again. erase returns the next entry, so the iterator advances in only one of the
    // two cases.
    for (auto it = m_regions.begin(); it != m_regions.end();) {
        const bool shown = std::any_of(m_toasts.shown().begin(), m_toasts.shown().end(),
                                       [&it](const ReminderToast& toast) { return toast.id == it.key(); });
        it = shown ? std::next(it) : m_regions.erase(it);
    }
    // An empty layer is hidden. The signal comes last because the host answers it with placeIn,
    // which reads the size hint of the finished column.
    setVisible(!m_toasts.shown().isEmpty());
    adjustSize();
    emit resized();
}

// The initializers rely on the declaration order of the members: the toast list takes its clock
// from m_services, and the layer reads the toast list in its constructor. The services held by
// reference must outlive the host.
ReminderNoticeHost::ReminderNoticeHost(Services services, QWidget* parent)
    : RootChainLink(parent), m_services(std::move(services)), m_toasts(m_services.clock),
      m_layer(new ReminderToastLayer(m_toasts, this))
{
    connect(&m_services.scheduler, &Observable::changed, this, &ReminderNoticeHost::onDue);
    connect(m_layer, &ReminderToastLayer::resized, this, &ReminderNoticeHost::placeLayer);
    // An offer may have arrived before this connection existed, so it is checked once by hand.
    if (m_services.updates) {
        connect(m_services.updates, &Observable::changed, this, &ReminderNoticeHost::onUpdate);
        onUpdate();
    }
    installEventFilter(this);
}

ReminderNoticeHost::~ReminderNoticeHost()
{
    m_toasts.dispose();
    if (m_player)
        fireAndForget(m_player->dispose(), QStringLiteral("reminders: sound player"));
}

void ReminderNoticeHost::resizeEvent(QResizeEvent* event)
{
    RootChainLink::resizeEvent(event);
    placeLayer();
}

// The raise is queued because ChildAdded can arrive while the child is still being constructed; it
// runs once control is back in the event loop. The event itself is passed on, not consumed.
bool ReminderNoticeHost::eventFilter(QObject* watched, QEvent* event)
{
    // The child is laid over the host when set: keep the toasts above it.
    if (watched == this && event->type() == QEvent::ChildAdded)
        QMetaObject::invokeMethod(m_layer, &QWidget::raise, Qt::QueuedConnection);
    return RootChainLink::eventFilter(watched, event);
}

void ReminderNoticeHost::placeLayer()
{
    m_layer->setGeometry(m_layer->placeIn(size()));
    m_layer->raise();
}

// Created on the first sound and reused after that, so a host that never plays one has nothing to
// dispose of in its destructor.
PrayerSoundPlayer& ReminderNoticeHost::soundPlayer()
{
    if (!m_player)
        m_player = prayerSoundPlayerFactory()();
    return *m_player;
}

// Dereferences updates without a check: the constructor connects and calls this only when it is
// set.
void ReminderNoticeHost::onUpdate()
{
    AppUpdates& updates = *m_services.updates;
    // The changed signal can come again for the same offer; isUnannounced is what keeps it from
    // being shown twice.
    if (!updates.offer() || !updates.isUnannounced())
        return;
    fireAndForget(updates.markAnnounced(), QStringLiteral("reminders: update announcement"));
    const AppLocalizations& l10n = AppLocalizations::of();
    const bool arabic = l10n.localeName() == QLatin1String("ar");
    const QString version = arabic ? shapeArabicDigits(updates.offer()->version) : updates.offer()->version;
    const QString title = l10n.notifUpdateTitle();
    const QString body = fillIn(l10n.notifUpdateBody(), {{u"version", version}});
    // The fixed id cannot collide with a reminder's, since reminder keys contain a vertical bar.
    // If openUpdate is empty, the toast has no Open button.
    m_toasts.show(ReminderToast{QStringLiteral("app-update"), QStringLiteral("system_update"), title, body,
                                m_services.openUpdate});
    // An unknown window state (nullopt) counts as not in front, so the notification is posted then
    // as well.
    if (m_services.shell.windowInFront() != std::optional<bool>(true))
        fireAndForget(m_services.shell.notify(title, body), QStringLiteral("reminders: update announcement"));
}

void ReminderNoticeHost::onDue()
{
    ReminderScheduler& scheduler = m_services.scheduler;
    // The scheduler's changed signal does not by itself mean that something is due.
    if (!scheduler.hasDue())
        return;
    const AppLocalizations& l10n = AppLocalizations::of();
    const bool arabic = l10n.localeName() == QLatin1String("ar");
    const bool female = m_services.female && m_services.female();
    // The surah list and the time are read once, so all texts of a batch are made from the same
    // state.
    const ReminderTextContext context{m_services.surahs ? m_services.surahs() : nullptr, m_services.clock.now()};
    const QList<PlannedReminder> due = scheduler.takeDue();
    if (due.isEmpty())
        return;
    QStringList ids;
    ReminderText last;
    for (const PlannedReminder& reminder : due) {
        const ReminderText text = reminderText(l10n, reminder.message, arabic, female, context);
        std::function<void()> action;
        // The callback and its target are copied into the action, because the toast outlives this
        // loop and its text.
        if (text.open && m_services.open)
            action = [open = m_services.open, target = *text.open] { open(target); };
        m_toasts.show(ReminderToast{reminder.key(), iconOf(reminder.message.kind), text.title, text.body, action});
        ids << QStringLiteral("reminder|") + reminder.key();
        // The last reminder stands for the batch: three due at once give three toasts, but one
        // notification and one sound.
        last = text;
    }
    std::optional<MacNoticeText> notice;
    if (m_services.shell.windowInFront() != std::optional<bool>(true))
        notice = MacNoticeText{last.title, last.body};
    // Called even without a notice, so the ids are reported as fired while the window is in front
    // too.
    fireAndForget(m_services.notifications.fired(ids, notice), QStringLiteral("reminders: notification not posted"));
    // Without a recitationPlaying function nothing counts as being recited, and the sound setting
    // alone decides.
    const bool reciting = m_services.recitationPlaying && m_services.recitationPlaying();
    if (m_services.settings.sound() && !reciting)
        fireAndForget(soundPlayer().play(BundledAlertSound{last.sound}, 1.0), QStringLiteral("reminders: sound"));
}

} // namespace zorva
