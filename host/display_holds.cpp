/*
 * Keeps a table from each token to the cookie the service gave for it, and sends Inhibit and
 * UnInhibit as tokens come and go. An entry exists from just before the request is sent and has no
 * cookie until the reply arrives. Calls to hold() and release() in between only change the entry,
 * and the reply settles them.
 */
#include "display_holds.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace zorva::host {

namespace {
const QString kScreenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
} // namespace

DisplayHolds::DisplayHolds(QDBusConnection bus, QObject* parent) : QObject(parent), m_bus(std::move(bus)) {}

DisplayHolds::~DisplayHolds()
{
    for (const Hold& hold : std::as_const(m_holds)) {
        if (hold.cookie)
            uninhibit(*hold.cookie);
    }
}

void DisplayHolds::hold(qint64 token, const QString& reason, Answer answer)
{
    const auto found = m_holds.find(token);
    if (found != m_holds.end()) {
        // A new hold takes back a release that was still waiting for the reply, so the inhibition
        // is kept.
        found->releaseOnceHeld = false;
        if (found->cookie)
            answer(true);
        else
            found->waiting.push_back(std::move(answer));
        return;
    }
    // A call on a bus that is not there would never finish.
    if (!m_bus.isConnected()) {
        answer(false);
        return;
    }
    // Entered before the call goes out, so a second hold of the token joins the waiting list
    // instead of sending another Inhibit.
    m_holds.insert(token, Hold{std::nullopt, false, {std::move(answer)}});

    QDBusMessage call = QDBusMessage::createMethodCall(kScreenSaverService, kScreenSaverPath, kScreenSaverService,
                                                       QStringLiteral("Inhibit"));
    call << QCoreApplication::applicationName() << reason;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, token](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusPendingReply<uint> reply = *finished;
        const auto found = m_holds.find(token);
        if (found == m_holds.end())
            return;
        // A copy: the entry may be erased below, and an answer may itself call hold() or release()
        // and change the table.
        Hold hold = *found;
        const bool held = !reply.isError();
        // For example hold(7), release(7), then a reply with cookie 42: the entry goes, 42 is
        // handed back, and the waiting caller still hears true.
        if (!held || hold.releaseOnceHeld) {
            m_holds.erase(found);
            // Let go as soon as it was taken: the token was released while waiting.
            if (held)
                uninhibit(reply.value());
        } else {
            found->cookie = reply.value();
            found->waiting.clear();
        }
        for (const Answer& answer : hold.waiting)
            answer(held);
    });
}

void DisplayHolds::release(qint64 token)
{
    const auto found = m_holds.find(token);
    if (found == m_holds.end())
        return;
    if (!found->cookie) {
        found->releaseOnceHeld = true;
        return;
    }
    // Copied out first, since erasing the entry destroys its cookie.
    const uint cookie = *found->cookie;
    m_holds.erase(found);
    uninhibit(cookie);
}

void DisplayHolds::uninhibit(uint cookie)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kScreenSaverService, kScreenSaverPath, kScreenSaverService,
                                                       QStringLiteral("UnInhibit"));
    call << cookie;
    // Nothing waits for the answer; the service drops a cookie it no longer knows.
    m_bus.send(call);
}

} // namespace zorva::host
