#pragma once
// What an account session stands on in tests: the loopback gateway with one
// account, a controllable clock, a data protection loaded with a test key, and a
// browser that records the pages it was asked to open.

#include "content/live/zorva_account.h"
#include "platform/app_shell.h"
#include "platform/data_protection.h"
#include "support/fake_clock.h"
#include "support/fake_host.h"
#include "support/live_gateway_server.h"
#include "support/wait.h"

#include <QFile>
#include <QStringList>
#include <QTest>
#include <QUrlQuery>

#include <memory>
#include <stdexcept>

namespace zorva::test {

// A DataProtection as the start-up step leaves it, holding `key`.
class LoadedProtection {
public:
    explicit LoadedProtection(const QByteArray& key)
    {
        m_host.reply(QStringLiteral("protectionKey"), key);
        wait(m_protection.prepare());
    }
    DataProtection& protection() { return m_protection; }
    QByteArray seal(const QByteArray& plain) const { return m_protection.protect(plain, KeySealing::kAccountPurpose); }
    QByteArray open(const QByteArray& sealed) const
    {
        return m_protection.unprotect(sealed, KeySealing::kAccountPurpose);
    }

private:
    FakeHost m_host;
    AppShell m_shell{m_host.appEnd()};
    DataProtection m_protection{m_shell};
};

inline const QByteArray kZorvaTestKey =
    QByteArray::fromHex("2a1b3c4d5e6f708192a3b4c5d6e7f8091a2b3c4d5e6f708192a3b4c5d6e7f809");
inline const QByteArray kZorvaOtherMachineKey =
    QByteArray::fromHex("f0e1d2c3b4a5968778695a4b3c2d1e0ff0e1d2c3b4a5968778695a4b3c2d1e0f");

class ZorvaSessionWorld {
public:
    ZorvaSessionWorld()
    {
        server.addAccount({QStringLiteral("uid-amina"), QStringLiteral("Amina"), QStringLiteral("amina@example.test"),
                           QStringLiteral("google.com")});
        services->functionsAddress = server.base();
        services->signInPage = server.signInPage();
        services->clients = server.clients();
        services->openBrowser = [this](QString address) { return openPage(std::move(address)); };
        services->seal = [this](const QByteArray& plain) { return protection.seal(plain); };
        services->unseal = [this](const QByteArray& sealed) { return protection.open(sealed); };
        services->clock = &clock;
    }

    ZorvaAccount amina() const
    {
        return {QStringLiteral("uid-amina"), QStringLiteral("Amina"), QStringLiteral("amina@example.test"),
                ZorvaSignInMethod::google};
    }

    // The browser: true unless told otherwise; `onOpen` runs first.
    QCoro::Task<bool> openPage(QString address)
    {
        opened << address;
        if (onOpen)
            onOpen(address);
        co_return browserOpens;
    }

    // A session of `uid` in `folder` that has read its sealed file: signed in, with
    // a refresh token the server knows.
    std::unique_ptr<ZorvaAccountSession> signedInSession(const QString& uid, const QString& name,
                                                         const QString& folder)
    {
        const ZorvaAccount account{uid, name, QStringLiteral("someone@example.test"), ZorvaSignInMethod::google};
        auto session = std::make_unique<ZorvaAccountSession>(uid, folder, services);
        QFile file(session->filePath());
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error("session file not written");
        file.write(protection.seal(jsonBytes(ZorvaSavedSession{account, server.issueRefreshToken(uid)}.toJson())));
        file.close();
        wait(session->load());
        return session;
    }

    static QString handleOf(const QUrl& page) { return QUrlQuery(page).queryItemValue(QStringLiteral("handle")); }

    // One poll: the 2 s pass, the call is answered, and the attempt waits for the
    // next one or has ended.
    bool poll(ZorvaSignIn* attempt, std::chrono::milliseconds step = ZorvaSignIn::kPollInterval)
    {
        const int before = server.callCount(QStringLiteral("eduAuthCollect"));
        clock.advanceAndSettle(step);
        return QTest::qWaitFor(
            [&] {
                return attempt->finished()
                    || (server.callCount(QStringLiteral("eduAuthCollect")) > before && clock.sleepers() == 1);
            },
            20000);
    }

    LiveGatewayServer server;
    FakeClock clock;
    LoadedProtection protection{kZorvaTestKey};
    std::shared_ptr<ZorvaSessionServices> services = std::make_shared<ZorvaSessionServices>();
    QStringList opened;
    bool browserOpens = true;
    std::function<void(const QString&)> onOpen;
};

} // namespace zorva::test
