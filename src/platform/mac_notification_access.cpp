/*
 * Keeps the last known notification permission of the Mac host and hands it notices to plan or
 * withdraw. Requests go through AppShell as named host calls, and an answer of an unexpected type
 * counts as unknown or as false. Permission answers end in apply(), which stores the status and
 * notifies observers only when it changed. The status is asked again when the window comes to the
 * front.
 */
#include "platform/mac_notification_access.h"

#include "base/async.h"
#include "platform/app_shell.h"

namespace zorva {

namespace {
QVariantMap noticesArgument(const QList<MacNotice>& notices)
{
    QVariantList list;
    for (const MacNotice& notice : notices) {
        list.append(QVariantMap{{QStringLiteral("id"), notice.id},
                                {QStringLiteral("at"), qint64(notice.at.toMSecsSinceEpoch())},
                                {QStringLiteral("title"), notice.title},
                                {QStringLiteral("body"), notice.body}});
    }
    return {{QStringLiteral("notices"), list}};
}

QVariantMap idsArgument(const QStringList& ids)
{
    return {{QStringLiteral("ids"), ids}};
}
} // namespace

QString toName(MacNotificationStatus status)
{
    switch (status) {
    case MacNotificationStatus::NotDetermined: return QStringLiteral("notDetermined");
    case MacNotificationStatus::Denied: return QStringLiteral("denied");
    case MacNotificationStatus::Authorized: return QStringLiteral("authorized");
    }
    return {};
}

std::optional<MacNotificationStatus> parseMacNotificationStatus(const QString& text)
{
    // Searching through toName() keeps the two directions in step, but a new status has to be
    // added to this list as well or it is never parsed.
    for (auto status : {MacNotificationStatus::NotDetermined, MacNotificationStatus::Denied,
                        MacNotificationStatus::Authorized}) {
        if (toName(status) == text)
            return status;
    }
    return std::nullopt;
}

QString MacNotice::toString() const
{
    return QStringLiteral("MacNotice(") + id + QStringLiteral(" @ ")
        + at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QLatin1Char(')');
}

MacNotificationAccess::MacNotificationAccess(AppShell& shell, QObject* parent) : Observable(parent), m_shell(shell)
{
    // An unknown window state (nullopt) counts as not in front. Since this is read before
    // connecting, a window already in front causes no refresh on the first signal.
    m_front = m_shell.windowInFront() == std::optional<bool>(true);
    connect(&m_shell, &AppShell::stateChanged, this, [this] {
        const bool front = m_shell.windowInFront() == std::optional<bool>(true);
        // Only the change from behind to in front asks again; further signals while the window
        // stays in front do nothing.
        if (front && !m_front)
            fireAndForget(refresh(), QStringLiteral("notifications: permission"));
        m_front = front;
    });
}

MacNotificationAccess& MacNotificationAccess::instance()
{
    static MacNotificationAccess access(AppShell::instance());
    return access;
}

QCoro::Task<std::optional<MacNotificationStatus>> MacNotificationAccess::ask(QString method)
{
    const QVariant answer = co_await m_shell.invokeMac(method);
    if (answer.typeId() != QMetaType::QString)
        co_return std::nullopt;
    co_return parseMacNotificationStatus(answer.toString());
}

void MacNotificationAccess::apply(std::optional<MacNotificationStatus> status)
{
    // No answer keeps the last known status instead of erasing it.
    if (!status || status == m_status)
        return;
    m_status = status;
    notifyChanged();
}

QCoro::Task<> MacNotificationAccess::refresh()
{
    apply(co_await ask(QStringLiteral("notificationStatus")));
}

QCoro::Task<> MacNotificationAccess::askIfUndetermined()
{
    auto status = co_await ask(QStringLiteral("notificationStatus"));
    // The request is made only while the permission is undecided, and its answer replaces the
    // first one; after Denied or Authorized the status is merely read.
    if (status == MacNotificationStatus::NotDetermined)
        status = co_await ask(QStringLiteral("requestNotifications"));
    apply(status);
}

QCoro::Task<bool> MacNotificationAccess::openSettings()
{
    const QVariant opened = co_await m_shell.invokeMac(QStringLiteral("openNotificationSettings"));
    co_return opened.typeId() == QMetaType::Bool && opened.toBool();
}

QCoro::Task<> MacNotificationAccess::plan(QList<MacNotice> notices)
{
    return m_shell.call(QStringLiteral("planNotifications"), noticesArgument(notices));
}

QCoro::Task<> MacNotificationAccess::fired(QStringList ids, std::optional<MacNoticeText> notice)
{
    // The withdrawal is sent even when there is no notice to show. With one, an answer of true
    // ends the work; anything else, such as false or an invalid QVariant, falls through to
    // notify().
    const QVariant shown = co_await m_shell.invokeMac(QStringLiteral("withdrawNotifications"), idsArgument(ids));
    if (!notice)
        co_return;
    if (shown.typeId() == QMetaType::Bool && shown.toBool())
        co_return;
    co_await m_shell.notify(notice->title, notice->body);
}

} // namespace zorva
