#pragma once
// One account session per profile for the whole run: made on first request,
// loaded at once, and dropped (disposed) when its profile is deleted.

#include "content/live/zorva_account.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace zorva {

class ProfileManager;

class ZorvaAccounts : public QObject {
    Q_OBJECT
public:
    explicit ZorvaAccounts(ProfileManager& profiles, ZorvaSessionServices services = ZorvaSessionServices::standard(),
                           QObject* parent = nullptr);
    ~ZorvaAccounts() override;

    // The session of that profile, made, stored and loaded (not awaited) on the
    // first request. Throws the manager's state error before it has loaded.
    ZorvaAccountSession& of(const QString& profileId);
    // Every session made so far reads these from its next call on.
    void setServices(ZorvaSessionServices services);
    const ZorvaSessionServices& services() const { return *m_services; }

    // Stops following the profiles and disposes every session.
    void dispose();

    // The profiles whose saved sign-in could not be read and was deleted, in the
    // order found; also those found before anyone listened.
    QStringList lostSessions() const { return m_lost; }

signals:
    void sessionLost(const QString& profileId);

private:
    void dropDeleted();

    ProfileManager* m_profiles;
    std::shared_ptr<ZorvaSessionServices> m_services;
    QHash<QString, ZorvaAccountSession*> m_sessions;
    QStringList m_lost;
    bool m_disposed = false;
};

} // namespace zorva
