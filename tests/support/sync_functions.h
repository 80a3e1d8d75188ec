#pragma once
// The sync functions of the loopback gateway, over one store per account, so two
// app instances signed in with the same account sync through it in one test:
// "eduAccountPreferences" (a flat map with a version stamp), "eduProfile" (whole
// sections by their client stamps), "eduNotifications" (the preferences
// document) and "eduAnnouncements" (a list, no account needed).

#include "support/live_gateway_server.h"
#include "utils/json.h"

#include <QHash>
#include <QString>

#include <functional>
#include <map>

namespace zorva::test {

class SyncFunctions {
public:
    struct Account {
        Json preferences = Json::object();
        qint64 updatedAt = 0;
        // Profile sections: name to {json text, updatedAt}.
        std::map<QString, std::pair<QString, qint64>> sections;
        Json notifications = Json::object();
    };

    // Installs the four functions on the server.
    explicit SyncFunctions(LiveGatewayServer& server);

    Account& account(const QString& uid) { return m_accounts[uid]; }
    Json announcements = Json::array();
    // Runs on every "eduAccountPreferences" call before it is answered (to write
    // while an exchange waits, say).
    std::function<void()> beforeAccountAnswer;

private:
    QHash<QString, Account> m_accounts;
};

} // namespace zorva::test
