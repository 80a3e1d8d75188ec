/*
 * Shows the messages of one AnnouncementsSource in a dialog and offers a round button that opens
 * it. Both widgets keep a reference to the source and redraw from it when it emits `changed`: the
 * window rebuilds its cards, the button its colour, shake and badge. The button's ViewCadence
 * triggers background checks, while the window starts its own fetch on first show, through
 * refreshMessages. That marks messages seen before and after the fetch, so the button's badge
 * clears while the dialog is still open. The source must outlive both widgets.
 */
#include "features/announcements/announcements_window.h"

#include "base/async.h"
#include "base_ui/clear_layout.h"
#include "base_ui/zorva_dialog.h"
#include "content/live/announcements_source.h"
#include "features/content_status/content_ui.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "widgets/alert_shake.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_close_button.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_progress.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"
#include "widgets/view_cadence.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QVBoxLayout>

namespace zorva {

namespace {

// The day is the one in the timestamp's own time zone, with no conversion to local time:
// 2026-12-01 09:00 UTC gives "Dec 1, 2026" in English. Arabic text goes through westernDigits
// first, so shapeArabicDigits gets one kind of digit whichever kind the locale wrote.
QString dateText(const QDateTime& when)
{
    const bool english = content_ui::english();
    const QLocale locale(english ? QStringLiteral("en") : QStringLiteral("ar"));
    const QString text = locale.toString(when.date(), english ? QStringLiteral("MMM d, yyyy") : QStringLiteral("d MMM yyyy"));
    return english ? text : shapeArabicDigits(westernDigits(text));
}

// One message: its type's icon and title, the body, then the date.
class AnnouncementCard : public QWidget {
public:
    // Everything is read from the message here and no reference to it is kept, so a changed
    // message needs a new card. AnnouncementsWindow::rebuild makes new ones each time.
    explicit AnnouncementCard(const Announcement& message, QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName(QStringLiteral("announcement:") + message.id);
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(8);
        auto* head = new QHBoxLayout;
        // These values stand for a message that is neither an update nor an issue; the branches
        // below replace both.
        QString icon = QStringLiteral("campaign");
        QColor color = scheme.hint;
        if (message.type == AnnouncementType::update) {
            icon = QStringLiteral("new_releases");
            color = scheme.primary;
        } else if (message.type == AnnouncementType::issue) {
            icon = QStringLiteral("build_circle");
            color = ZorvaEduTheme::amberOn(palette());
        }
        auto* typeIcon = new ZorvaIconView(icon, 22, this);
        typeIcon->setColor(color);
        head->addWidget(typeIcon);
        ZorvaText* title = content_ui::text(message.title, ZorvaTextRole::TitleSmall, std::nullopt, this);
        ZorvaTextStyle heavy = title->textStyle();
        heavy.weight = 800;
        title->setTextStyle(heavy);
        head->addWidget(title, 1);
        column->addLayout(head);
        // An empty body gets no label at all, so the date follows the title after one 8 pixel gap
        // instead of two.
        if (!message.body.isEmpty()) {
            ZorvaText* body = content_ui::text(message.body, ZorvaTextRole::BodyMedium, std::nullopt, this);
            ZorvaTextStyle style = body->textStyle();
            style.height = 1.7;
            body->setTextStyle(style);
            body->setObjectName(QStringLiteral("announcementBody"));
            column->addWidget(body);
        }
        column->addWidget(content_ui::text(dateText(message.createdAt), ZorvaTextRole::BodySmall, scheme.hint, this));
    }

protected:
    // The scheme is looked up again on each paint, so the background follows a theme change, while
    // the icon and date colours stay as the constructor set them.
    void paintEvent(QPaintEvent*) override
    {
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        content_ui::paintCard(*this, AnnouncementsWindow::kCardRadius, scheme.surface, withOpacity(scheme.divider, 0.5));
    }
};

} // namespace

QCoro::Task<void> openAnnouncements(QWidget* context)
{
    co_await openAnnouncements(context, AnnouncementsSource::app());
}

// Completes when the dialog's task does. The window keeps the reference to `source`, so the source
// has to live at least until then.
QCoro::Task<void> openAnnouncements(QWidget* context, AnnouncementsSource& source)
{
    ZorvaDialogOptions options;
    options.maxWidth = AnnouncementsWindow::kMaxWidth;
    QCoro::Task<std::optional<QVariant>> showing =
        showZorvaDialog(context, [&source](ZorvaDialog&) { return new AnnouncementsWindow(source); }, options);
    co_await std::move(showing);
}

// --- the window ---

AnnouncementsWindow::AnnouncementsWindow(AnnouncementsSource& source, QWidget* parent) : QWidget(parent), m_source(source)
{
    setObjectName(QStringLiteral("announcementsWindow"));
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(12);
    auto* head = new QHBoxLayout;
    auto* icon = new ZorvaIconView(QStringLiteral("campaign"), 26, this);
    icon->setColor(scheme.primary);
    head->addWidget(icon);
    head->addWidget(content_ui::text(AppLocalizations::of().announcementsTitle(), ZorvaTextRole::TitleLarge, std::nullopt, this), 1);
    head->addWidget(new ZorvaCloseButton(this));
    column->addLayout(head);
    // Only this inner widget's layout is emptied by rebuild; the heading and close button sit
    // outside it and survive each refresh.
    m_body = new QWidget(this);
    m_column = new QVBoxLayout(m_body);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(kCardGap);
    column->addWidget(m_body, 1);
    connect(&m_source, &Observable::changed, this, &AnnouncementsWindow::rebuild);
    // Runs with m_loading still at its initial true, so a source that holds nothing starts with
    // the spinner rather than the "no messages" text.
    rebuild();
}

// Only the first show fetches; hiding and showing the same window again does not. The task is
// detached because an event handler cannot wait for it.
void AnnouncementsWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_started) {
        m_started = true;
        fireAndForget(refreshMessages(), QStringLiteral("announcements window"));
    }
}

// Used for the first show and for both retry buttons. It runs straight away up to the wait for
// read(), so the loading state is on screen before the fetch ends.
QCoro::Task<> AnnouncementsWindow::refreshMessages()
{
    // The window can be deleted while read() is pending. This pointer then turns null, and the
    // check after the wait stops before a member is touched.
    QPointer<AnnouncementsWindow> self = this;
    AnnouncementsSource& source = m_source;
    // Marking before the fetch clears the unread state of messages already held, without waiting
    // for the network.
    source.markAllSeen();
    m_loading = true;
    // The old failure is dropped together with setting m_loading, so an earlier error does not
    // show beside the new attempt.
    m_failure.reset();
    rebuild();
    const std::optional<AnnouncementsFailure> failure = co_await source.read();
    if (!self)
        co_return;
    // Loading and failure are settled before markAllSeen, because its change signal can run
    // rebuild at once and that must see the finished state.
    m_loading = false;
    m_failure = failure;
    // Messages that just arrived count as seen too.
    source.markAllSeen();
    rebuild();
}

// Replaces the whole body with one of three views: the spinner when nothing is held and a fetch
// runs, a centred message when nothing is held and none runs, and the card list otherwise. Held
// messages therefore stay readable during a fetch and after a failed one.
void AnnouncementsWindow::rebuild()
{
    // Deletion has to be deferred: a retry button's click leads here while that button is still
    // emitting its signal, and deleting it at once would destroy the sender.
    clearLayout(m_column, LayoutWidgets::hideThenDeleteLater);
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const QList<Announcement> messages = m_source.held();
    const auto retry = [this] { fireAndForget(refreshMessages(), QStringLiteral("announcements retry")); };
    if (messages.isEmpty()) {
        if (m_loading) {
            m_view = QStringLiteral("spinner");
            m_column->addWidget(new ZorvaProgressRing(36, m_body), 1, Qt::AlignCenter);
            return;
        }
        m_view = QStringLiteral("message");
        auto* box = new QWidget(m_body);
        auto* inner = new QVBoxLayout(box);
        inner->setSpacing(12);
        // The same box serves two cases: a fetch that failed, and one that succeeded with nothing
        // to show. Only the failed case gets the retry button below.
        auto* icon = new ZorvaIconView(m_failure ? QStringLiteral("cloud_off") : QStringLiteral("mark_email_read"), 48, box);
        icon->setColor(scheme.hint);
        inner->addWidget(icon, 0, Qt::AlignHCenter);
        QString text = l10n.announcementsNone();
        if (m_failure)
            text = *m_failure == AnnouncementsFailure::offline ? l10n.announcementsOffline() : l10n.announcementsUnavailable();
        ZorvaText* message = content_ui::text(text, ZorvaTextRole::BodyLarge, std::nullopt, box);
        message->setObjectName(QStringLiteral("announcementsMessage"));
        message->setAlignment(Qt::AlignHCenter);
        inner->addWidget(message);
        if (m_failure) {
            auto* button = new ZorvaButton(ZorvaButton::Kind::Tonal, l10n.announcementsRetry(), QString(), box);
            button->setObjectName(QStringLiteral("announcementsRetry"));
            connect(button, &QPushButton::clicked, this, retry);
            inner->addWidget(button, 0, Qt::AlignHCenter);
        }
        m_column->addWidget(box, 1, Qt::AlignCenter);
        // Read out when it changes.
        QAccessibleEvent event(message, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
        return;
    }
    m_view = QStringLiteral("list");
    // Has no parent yet; it is filled first and then handed to the scroll area at the end.
    auto* list = new QWidget;
    auto* cards = new QVBoxLayout(list);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(kCardGap);
    // At most one status row stands above the cards, and loading comes first. Neither loading view
    // has a retry button, so a second fetch cannot be started from here while one runs.
    if (m_loading) {
        auto* bar = new QProgressBar(list);
        // Equal minimum and maximum of 0 put the bar in its busy mode, as the fetch reports no
        // progress.
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        bar->setFixedHeight(4);
        cards->addWidget(bar);
    } else if (m_failure) {
        auto* row = new QHBoxLayout;
        auto* icon = new ZorvaIconView(QStringLiteral("cloud_off"), 20, list);
        icon->setColor(scheme.hint);
        row->addWidget(icon);
        ZorvaText* stale = content_ui::text(l10n.announcementsStale(), ZorvaTextRole::BodySmall, scheme.hint, list);
        stale->setObjectName(QStringLiteral("announcementsStale"));
        row->addWidget(stale, 1);
        auto* button = new ZorvaButton(ZorvaButton::Kind::Text, l10n.announcementsRetry(), QString(), list);
        connect(button, &QPushButton::clicked, this, retry);
        row->addWidget(button);
        cards->addLayout(row);
    }
    // Cards keep the order in which the source returns its messages; nothing is sorted here.
    for (const Announcement& message : messages)
        cards->addWidget(new AnnouncementCard(message, list));
    // Takes up the spare height, so a few cards stay at the top instead of spreading out.
    cards->addStretch(1);
    m_column->addWidget(new ZorvaScrollArea(list, m_body), 1);
}

// --- the button ---

AnnouncementsButton::AnnouncementsButton(QWidget* parent) : AnnouncementsButton(AnnouncementsSource::app(), parent) {}

AnnouncementsButton::AnnouncementsButton(AnnouncementsSource& source, QWidget* parent) : QWidget(parent), m_source(source)
{
    setObjectName(QStringLiteral("announcementsButton"));
    setFixedSize(kSize, kSize);
    setCursor(Qt::PointingHandCursor);
    setToolTip(AppLocalizations::of().announcementsTitle());
    m_icon = new ZorvaIconView(QStringLiteral("campaign"), kIconSize);
    m_shake = new AlertShake(m_icon, false, kShakeMs, this);
    // Centres the icon: (44 - 24) / 2 leaves 10 pixels on each side.
    m_shake->setGeometry((kSize - kIconSize) / 2, (kSize - kIconSize) / 2, kIconSize, kIconSize);
    // Without this the child would take the clicks that land on the icon, and mouseReleaseEvent
    // would miss them.
    m_shake->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Fetches at most every half hour by itself, and only while in view.
    AnnouncementsSource* fetched = &m_source;
    // The callbacks capture a pointer to the source rather than the button. The flag passed to the
    // first one is ignored, so each call goes to check().
    m_cadence = new ViewCadence(
        this, [fetched](bool) { return fetched->check(); }, [fetched] { return fetched->untilNextCheck(); },
        std::chrono::milliseconds(AnnouncementsSource::kCheckInterval));
    connect(&m_source, &Observable::changed, this, &AnnouncementsButton::refresh);
    refresh();
}

bool AnnouncementsButton::hasBadge() const
{
    return m_source.unreadCount() > 0;
}

// Runs once at construction and again on each source change. The final update() is needed because
// the badge is painted by this widget, not by the icon.
void AnnouncementsButton::refresh()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const bool unread = hasBadge();
    m_icon->setColor(unread ? ZorvaScheme::of(*this).error : QColor());
    m_shake->setActive(unread);
    setAccessibleName(unread ? l10n.announcementsOpenUnread() : l10n.announcementsOpen());
    update();
}

void AnnouncementsButton::paintEvent(QPaintEvent*)
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(Qt::black, 0.08));
    // The shadow's ellipse reaches one pixel lower than the disc drawn over it, so it shows mainly
    // as a thin rim at the bottom.
    painter.drawEllipse(QRectF(rect()).adjusted(1, 2, -1, 0));
    painter.setBrush(scheme.surface);
    painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    if (hasBadge()) {
        painter.setBrush(scheme.error);
        const double r = 5;
        // The badge's centre lies 10 pixels in from the trailing edge: x is 34 of 44 left to
        // right, and 10 right to left.
        const double x = layoutDirection() == Qt::RightToLeft ? 2 * r : width() - 2 * r;
        painter.drawEllipse(QPointF(x, 2 * r), r, r);
    }
}

void AnnouncementsButton::mouseReleaseEvent(QMouseEvent* event)
{
    // Opens on release and only inside the button, so a press can be called off by dragging away.
    if (rect().contains(event->position().toPoint()))
        fireAndForget(openAnnouncements(this, m_source), QStringLiteral("announcements button"));
}

const QTimer& AnnouncementsButton::nextCheck() const
{
    return m_cadence->timer();
}

} // namespace zorva
