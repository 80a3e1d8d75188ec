/*
 * Keeps a small dot on a feature's card, shown while the invitations object reports an alert for
 * the active profile's account. follow() finds that account's session and listens to it, check()
 * asks for news and sets a one-shot timer for the next time, and refresh() shows or hides the dot
 * and puts it in place. Checks start only while the card is visible and the session has an
 * account, and one at a time. An event filter on the card and its anchor keeps the position and
 * the timer in step with them.
 */
#include "features/khair_race/khair_invitation_dot.h"

#include "base/async.h"
#include "content/live/khair_invitations.h"
#include "content/live/zorva_accounts.h"
#include "profiles/profile_manager.h"
#include "widgets/zorva_style.h"

#include <QEvent>
#include <QPainter>

namespace zorva {

namespace {

std::optional<QString> khairDotUidOf(const ZorvaAccountSession* session)
{
    if (!session)
        return std::nullopt;
    const std::optional<ZorvaAccount> account = session->account();
    return account ? std::optional<QString>(account->uid) : std::nullopt;
}

} // namespace

// Returns null when there is no card or the card does not carry the invitations feature, so
// callers must expect that. Otherwise the dot is a child of the card, and Qt deletes it along with
// the card.
KhairInvitationDot* KhairInvitationDot::place(QWidget* card, const QStringList& featureIds, ZorvaAccounts* accounts,
                                              ProfileManager& profiles, KhairInvitations& invitations, Place where)
{
    if (!card || !featureIds.contains(QLatin1String(KhairInvitations::kFeatureId)))
        return nullptr;
    return new KhairInvitationDot(card, featureIds, accounts, profiles, invitations, where);
}

KhairInvitationDot::KhairInvitationDot(QWidget* card, QStringList featureIds, ZorvaAccounts* accounts,
                                       ProfileManager& profiles, KhairInvitations& invitations, Place where)
    : QWidget(card), m_ids(std::move(featureIds)), m_accounts(accounts), m_profiles(profiles),
      m_invitations(invitations), m_where(where)
{
    setObjectName(QStringLiteral("khairInvitationDot"));
    // Lets clicks on the dot reach the card beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(where.size, where.size);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &KhairInvitationDot::check);
    connect(&m_invitations, &Observable::changed, this, &KhairInvitationDot::refresh);
    connect(&m_profiles, &Observable::changed, this, &KhairInvitationDot::follow);
    // A child is not told when its parent is resized, shown or hidden, so the dot watches the
    // card's events, and the anchor's as well when there is one.
    card->installEventFilter(this);
    if (m_where.anchor)
        m_where.anchor->installEventFilter(this);
    hide();
    follow();
}

KhairInvitationDot::~KhairInvitationDot()
{
    m_timer.stop();
}

void KhairInvitationDot::follow()
{
    ZorvaAccountSession* session = nullptr;
    if (m_accounts && m_profiles.isLoaded())
        if (const std::optional<ProfileModel> active = m_profiles.activeProfile())
            session = &m_accounts->of(active->id);
    // The profiles can change without changing the session. Reconnecting only for a different one
    // avoids doubled handlers, and the old session is disconnected so that it no longer drives
    // this dot.
    if (session != m_session) {
        if (m_session)
            disconnect(m_session, nullptr, this, nullptr);
        m_session = session;
        if (m_session)
            connect(m_session, &Observable::changed, this, [this] {
                refresh();
                check();
            });
    }
    refresh();
    if (parentWidget() && parentWidget()->isVisible())
        check();
}

// Stopping the timer first keeps a check started by an event from being followed by the one
// already planned. m_running turns away further calls while one is waiting.
void KhairInvitationDot::check()
{
    m_timer.stop();
    if (m_running || !m_session || !khairDotUidOf(m_session) || !parentWidget() || !parentWidget()->isVisible())
        return;
    m_running = true;
    QPointer<KhairInvitationDot> self(this);
    // The lambda captures nothing and takes its values as parameters, which are copied into the
    // coroutine's frame. Captures would vanish with the temporary lambda at the end of this
    // statement, while the coroutine is still waiting.
    fireAndForget(
        [](QPointer<KhairInvitationDot> self, QPointer<ZorvaAccountSession> session,
           KhairInvitations* invitations) -> QCoro::Task<> {
            QCoro::Task<> checking = invitations->check(session);
            co_await std::move(checking);
            if (!self)
                co_return;
            // Cleared before the early return below, or a card hidden during the wait could never
            // check again. The account is then read anew, as it may have signed out meanwhile.
            self->m_running = false;
            const std::optional<QString> uid = khairDotUidOf(session);
            if (!uid || !self->parentWidget() || !self->parentWidget()->isVisible())
                co_return;
            const auto left = invitations->untilNextCheck(*uid);
            // With 90 seconds left the timer runs for 90 seconds; with zero or less it runs for
            // the full interval, so the checks cannot follow each other without a pause.
            self->m_timer.start(left.count() > 0 ? left : std::chrono::milliseconds(KhairInvitations::kInterval));
        }(self, m_session, &m_invitations),
        QStringLiteral("khair invitations: the dot's check"));
}

void KhairInvitationDot::refresh()
{
    setVisible(m_invitations.alertsOnAny(m_ids, khairDotUidOf(m_session)));
    reposition();
    raise();
    update();
}

// start and end are measured along the reading direction. With edges 200 wide from 0, a dot 10
// wide and an end of 8, x is 200 - 8 - 10 = 182 from left to right, and 8 from right to left.
// start wins if both are set; with neither, the dot sits at the left edge.
void KhairInvitationDot::reposition()
{
    QWidget* card = parentWidget();
    if (!card)
        return;
    const bool rtl = card->layoutDirection() == Qt::RightToLeft;
    const QRect edges = m_where.anchor ? QRect(m_where.anchor->mapTo(card, QPoint(0, 0)), m_where.anchor->size())
                                       : card->rect();
    int x = edges.left();
    if (m_where.start)
        x = rtl ? edges.left() + edges.width() - *m_where.start - width() : edges.left() + *m_where.start;
    else if (m_where.end)
        x = rtl ? edges.left() + *m_where.end : edges.left() + edges.width() - *m_where.end - width();
    move(x, edges.top() + m_where.top);
}

bool KhairInvitationDot::eventFilter(QObject* watched, QEvent* event)
{
    if (m_where.anchor && watched == m_where.anchor.data()
        && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        reposition();
    if (watched == parentWidget()) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::LayoutDirectionChange: reposition(); break;
        // Showing the card resumes the checks, and hiding it drops the planned one, so a hidden
        // card starts no requests.
        case QEvent::Show: check(); break;
        case QEvent::Hide: m_timer.stop(); break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void KhairInvitationDot::paintEvent(QPaintEvent*)
{
    const ZorvaScheme scheme(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(scheme.surface, 2));
    painter.setBrush(scheme.error);
    // A pen 2 wide reaches 1 beyond the outline, so the circle is drawn 1 further in to keep its
    // ring from being cut off at the widget's edge.
    painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
}

} // namespace zorva
