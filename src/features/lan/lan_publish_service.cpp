/*
 * Runs one publishing session at a time over a server, an announcer and a timer, and takes the
 * server's listening state as the sole sign that a session runs. Items change while idle; start()
 * hands them to the server with a fresh code, and the server's signals then feed the client list
 * and the two warnings until stopNow() clears them. Each change is followed by notifyChanged(), so
 * observers can read the getters again.
 */
#include "features/lan/lan_publish_service.h"

#include "features/lan/pairing_code.h"
#include "utils/build_info.h"
#include "utils/clock.h"

#include <QHostInfo>

#include <algorithm>

namespace zorva {

LanPublishService::LanPublishService(Clock& clock, LanPublishOptions options, QObject* parent)
    : Observable(parent), m_clock(clock), m_options(std::move(options)), m_server(clock, m_options.server),
      m_announcer(m_options.discovery)
{
    if (m_options.verificationKey.isEmpty())
        m_options.verificationKey = QString::fromLatin1(buildinfo::contentVerificationKey());
    connect(&m_server, &LanPublishServer::pairingSlowed, this, [this] {
        m_guessed = true;
        noteWarned();
        notifyChanged();
    });
    connect(&m_server, &LanPublishServer::addressLockedOut, this, [this](const QString& peer) {
        m_lockedOut = peer;
        noteWarned();
        notifyChanged();
    });
}

void LanPublishService::noteWarned()
{
    m_peersAtWarning.clear();
    for (const LanClientProgress& entry : std::as_const(m_clients))
        m_peersAtWarning.insert(entry.peer);
}

LanPublishService::~LanPublishService()
{
    if (isRunning())
        stopNow();
}

void LanPublishService::addItem(LanItem item)
{
    if (isRunning())
        return;
    // Removal comes first, so adding a new a to [a, b] gives [b, a].
    m_items.removeIf([&item](const LanItem& existing) { return existing.id == item.id; });
    m_items.append(std::move(item));
    notifyChanged();
}

void LanPublishService::removeItem(const QString& id)
{
    if (isRunning())
        return;
    m_items.removeIf([&id](const LanItem& existing) { return existing.id == id; });
    notifyChanged();
}

QCoro::Task<> LanPublishService::start()
{
    if (isRunning() || m_items.isEmpty())
        co_return;
    const QString code = PairingCode::generate();
    QCoro::Task<> listening = m_server.start(m_items, code);
    co_await std::move(listening);
    // Discovery is a shortcut: a session that cannot announce still runs, with its
    // code and its time limit, and students type the address.
    try {
        m_announcer.start(m_options.hostName.isEmpty() ? QHostInfo::localHostName() : m_options.hostName,
                          m_server.port().value_or(LanServerOptions::kPort));
    } catch (const LanDiscoveryError& error) {
        qDebug().noquote() << "lan publish: announcing failed:" << error.what();
    }
    // Set only once the server listens: when the await above throws, the code, the stop time and
    // the timer stay unset.
    m_code = code;
    m_stopsAt = m_clock.now().addMSecs(m_options.sessionLimit.count());
    m_autoStop.start(m_clock, m_options.sessionLimit, [this] { stopNow(); });
    m_progress = connect(&m_server, &LanPublishServer::progress, this, [this](const QList<LanClientProgress>& all) {
        m_clients = all;
        // A device that connected since the warning paired with the right code: the wrong
        // ones were its user's typing, and the warning has had its answer.
        if ((m_guessed || m_lockedOut) && std::any_of(all.cbegin(), all.cend(), [this](const LanClientProgress& entry) {
                // With A and B listed at the warning, a report of A, B and C ends it, while A and
                // B alone do not.
                return !entry.peer.isEmpty() && !m_peersAtWarning.contains(entry.peer);
            })) {
            m_guessed = false;
            m_lockedOut.reset();
        }
        notifyChanged();
    });
    notifyChanged();
}

QCoro::Task<> LanPublishService::stop()
{
    stopNow();
    co_return;
}

void LanPublishService::stopNow()
{
    if (!isRunning())
        return;
    m_autoStop.stop();
    m_stopsAt.reset();
    m_code.reset();
    m_guessed = false;
    m_lockedOut.reset();
    m_peersAtWarning.clear();
    // Cut before the list is cleared, so a late report cannot refill it; left connected, it would
    // also handle each report twice after the next start().
    disconnect(m_progress);
    m_clients.clear();
    m_announcer.stop();
    // isRunning() follows the server, so observers are told only after it has stopped.
    m_server.stopNow();
    notifyChanged();
}

} // namespace zorva
