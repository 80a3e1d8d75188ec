/*
 * Keeps the number of waiting invitations per account and refreshes it from the server on demand.
 * The way in is check(): it returns early while the last check is fresh, otherwise starts read()
 * or joins the attempt already stored for that account. The answer goes from read() to set(),
 * which stamps the check time and notifies observers of a changed count, and the alert queries
 * then use the stored count. Since the object may be destroyed while a coroutine is suspended, the
 * coroutines test a QPointer before they touch members again.
 */
#include "content/live/khair_invitations.h"

#include "content/live/khair_service.h"
#include "content/live/zorva_account.h"
#include "utils/clock.h"

#include <QDebug>
#include <QPointer>

namespace zorva {

namespace {

std::optional<QString> khairUidOf(const ZorvaAccountSession* session)
{
    if (!session)
        return std::nullopt;
    const std::optional<ZorvaAccount> account = session->account();
    if (!account)
        return std::nullopt;
    return account->uid;
}

} // namespace

KhairInvitations::KhairInvitations(Clock& clock, QObject* parent) : Observable(parent), m_clock(clock) {}

KhairInvitations::~KhairInvitations() = default;

KhairInvitations& KhairInvitations::app()
{
    static KhairInvitations* invitations = new KhairInvitations(Clock::system());
    return *invitations;
}

std::chrono::milliseconds KhairInvitations::untilNextCheck(const QString& uid) const
{
    const auto found = m_checked.constFind(uid);
    if (found == m_checked.constEnd())
        return std::chrono::milliseconds(0);
    // Checked 10 minutes ago leaves 20 minutes, 1200000 ms; an overdue check gives 0, not a
    // negative wait.
    const qint64 due = found->toMSecsSinceEpoch() + std::chrono::milliseconds(kInterval).count();
    return std::chrono::milliseconds(std::max<qint64>(0, due - m_clock.nowMs()));
}

void KhairInvitations::set(const QString& uid, int count)
{
    // Stamped before the early return, so an unchanged count also starts a new interval.
    m_checked.insert(uid, m_clock.now());
    const auto found = m_counts.constFind(uid);
    if (found != m_counts.constEnd() && *found == count)
        return;
    m_counts.insert(uid, count);
    notifyChanged();
}

int KhairInvitations::pendingFor(const std::optional<QString>& uid) const
{
    return uid ? m_counts.value(*uid, 0) : 0;
}

bool KhairInvitations::alertsOn(const QString& featureId, const std::optional<QString>& uid) const
{
    return featureId == QLatin1String(kFeatureId) && pendingFor(uid) > 0;
}

bool KhairInvitations::alertsOnAny(const QStringList& featureIds, const std::optional<QString>& uid) const
{
    for (const QString& id : featureIds)
        if (alertsOn(id, uid))
            return true;
    return false;
}

QCoro::Task<> KhairInvitations::check(ZorvaAccountSession* session)
{
    const std::optional<QString> uid = khairUidOf(session);
    if (!uid || untilNextCheck(*uid).count() > 0)
        co_return;
    std::shared_ptr<SharedAttempt<bool>> attempt = m_running.value(*uid);
    if (!attempt) {
        attempt = std::make_shared<SharedAttempt<bool>>();
        m_running.insert(*uid, attempt);
    }
    QPointer<KhairInvitations> self(this);
    const QString key = *uid;
    // Named, not a temporary of the awaiting expression: GCC destroys those twice.
    std::function<QCoro::Task<bool>()> start = [this, session, key] { return read(session, key); };
    try {
        QCoro::Task<bool> running = attempt->run(std::move(start));
        co_await std::move(running);
    } catch (...) {
        // Several callers can await one attempt. The entry goes only if it is still this attempt
        // and has ended, so a newer one started meanwhile stays.
        if (self && m_running.value(key) == attempt && !attempt->running())
            m_running.remove(key);
        throw;
    }
    if (self && m_running.value(key) == attempt && !attempt->running())
        m_running.remove(key);
}

QCoro::Task<bool> KhairInvitations::read(ZorvaAccountSession* session, QString uid)
{
    QPointer<ZorvaAccountSession> held(session);
    QPointer<KhairInvitations> self(this);
    try {
        KhairService service(*session, &m_clock);
        const int count = co_await service.pending();
        if (!self)
            co_return false;
        // An answer for an account that is no longer the session's is dropped.
        if (khairUidOf(held) == uid)
            set(uid, count);
    } catch (const KhairException& refused) {
        // A refusal counts as a check, which holds back the next request for 30 minutes; the old
        // count stays.
        if (self)
            m_checked.insert(uid, m_clock.now());
        qDebug().noquote() << "khair invitations: not read: " + toName(refused.refusal());
    } catch (const ZorvaSignedOut&) {
        if (self) {
            // No check time is written here, so this outcome does not start a new 30-minute wait.
            m_counts.remove(uid);
            notifyChanged();
        }
    }
    co_return true;
}

} // namespace zorva
