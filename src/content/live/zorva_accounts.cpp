#include "content/live/zorva_accounts.h"

#include "base/async.h"
#include "profiles/profile_manager.h"

#include <QSet>

namespace zorva {

ZorvaAccounts::ZorvaAccounts(ProfileManager& profiles, ZorvaSessionServices services, QObject* parent)
    : QObject(parent), m_profiles(&profiles),
      m_services(std::make_shared<ZorvaSessionServices>(std::move(services)))
{
    connect(m_profiles, &ProfileManager::changed, this, &ZorvaAccounts::dropDeleted);
}

ZorvaAccounts::~ZorvaAccounts()
{
    dispose();
}

ZorvaAccountSession& ZorvaAccounts::of(const QString& profileId)
{
    if (ZorvaAccountSession* known = m_sessions.value(profileId))
        return *known;
    // Throws before the manager has loaded, before anything is made.
    const QString folder = m_profiles->assetDirFor(profileId);
    auto* session = new ZorvaAccountSession(profileId, folder, m_services, this);
    m_sessions.insert(profileId, session);
    connect(session, &ZorvaAccountSession::damagedForgotten, this, [this, profileId] {
        m_lost << profileId;
        emit sessionLost(profileId);
    });
    fireAndForget(session->load(), QStringLiteral("zorva account"));
    return *session;
}

void ZorvaAccounts::setServices(ZorvaSessionServices services)
{
    *m_services = std::move(services);
}

void ZorvaAccounts::dropDeleted()
{
    if (m_disposed)
        return;
    QSet<QString> current;
    for (const ProfileModel& profile : m_profiles->profiles())
        current.insert(profile.id);
    for (auto it = m_sessions.begin(); it != m_sessions.end();) {
        if (current.contains(it.key())) {
            ++it;
            continue;
        }
        // Disposed, not deleted: a service of that profile may still hold the
        // session across an await; the object goes with this owner.
        it.value()->dispose();
        it = m_sessions.erase(it);
    }
}

void ZorvaAccounts::dispose()
{
    if (m_disposed)
        return;
    // The flag stops the following: the manager may already be gone when this
    // runs from the destructor, so it is not touched here.
    m_disposed = true;
    for (ZorvaAccountSession* session : std::as_const(m_sessions))
        session->dispose();
    m_sessions.clear();
}

} // namespace zorva
