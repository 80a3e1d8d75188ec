#pragma once
// What the flows with two people need beside the app's own user: the second
// person's account session, sealed in a folder of its own against the same
// loopback gateway, and the sign-in page that signs this app's user straight in.

#include "content/live/zorva_account.h"
#include "support/live_gateway_server.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "support/zorva_session_fixture.h"
#include "utils/clock.h"

#include <QFile>
#include <QUrl>
#include <QUrlQuery>

#include <memory>

namespace flow {

struct OtherAccount {
    zorva::test::TempDir folder;
    zorva::test::LoadedProtection protection{zorva::test::kZorvaTestKey};
    std::shared_ptr<zorva::ZorvaSessionServices> services = std::make_shared<zorva::ZorvaSessionServices>();
    std::unique_ptr<zorva::ZorvaAccountSession> session;

    OtherAccount(zorva::test::LiveGatewayServer& server, const zorva::ZorvaAccount& account)
    {
        services->functionsAddress = server.base();
        services->clients = server.clients();
        services->clock = &zorva::Clock::system();
        services->seal = [this](const QByteArray& plain) { return protection.seal(plain); };
        services->unseal = [this](const QByteArray& sealed) { return protection.open(sealed); };
        session = std::make_unique<zorva::ZorvaAccountSession>(QStringLiteral("other"), folder.path(), services);
        QFile file(session->filePath());
        if (file.open(QIODevice::WriteOnly))
            file.write(protection.seal(zorva::jsonBytes(
                zorva::ZorvaSavedSession{account, server.issueRefreshToken(account.uid)}.toJson())));
        file.close();
        zorva::test::wait(session->load());
    }
};

// The sign-in page of `address` completes at once as `uid`.
inline QCoro::Task<bool> signInAtOnce(zorva::test::LiveGatewayServer* server, QString address, QString uid)
{
    server->completeSignIn(QUrlQuery(QUrl(address)).queryItemValue(QStringLiteral("handle")), uid);
    co_return true;
}

} // namespace flow
