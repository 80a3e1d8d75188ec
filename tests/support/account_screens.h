#pragma once
// The online accounts as screens see them in tests: a real ZorvaAccounts over the
// test's profile manager, standing on the loopback gateway, a controllable clock,
// a data protection holding a test key, and a browser that records the pages it
// was asked to open and, playing the page's side, signs the attempt in as
// `pageSignsInAs` when that is set. With `holdBrowser`, the browser answers only
// once `browserAnswers` opens.

#include "content/live/zorva_accounts.h"
#include "profiles/profile_manager.h"
#include "support/fake_clock.h"
#include "support/gate.h"
#include "support/live_gateway_server.h"
#include "support/zorva_session_fixture.h"
#include "support/wait.h"

#include <QCoroSignal>
#include <QStringList>
#include <QTest>
#include <QUrlQuery>

#include <memory>
#include <optional>

namespace zorva::test {

class AccountScreens {
    // First made, last gone: the sessions seal and open with it to the end.
    LoadedProtection m_protection{QByteArray(32, '\x5a')};

public:
    static inline const QString kAminaUid = QStringLiteral("uid-amina");
    // An account without a name: the screens name it by its e-mail address.
    static inline const QString kNamelessUid = QStringLiteral("uid-nameless");

    // `withService` false: a copy of the program whose build names no account service.
    explicit AccountScreens(ProfileManager& profiles, bool withService = true)
    {
        server.addAccount({kAminaUid, QStringLiteral("Amina"), QStringLiteral("amina@example.test"),
                           QStringLiteral("google.com")});
        server.addAccount(
            {kNamelessUid, QString(), QStringLiteral("quiet@example.test"), QStringLiteral("apple.com")});
        ZorvaSessionServices services;
        if (withService) {
            services.functionsAddress = server.base();
            services.signInPage = server.signInPage();
        }
        services.openBrowser = [this](QString address) { return openPage(std::move(address)); };
        services.seal = [this](const QByteArray& plain) { return m_protection.seal(plain); };
        services.unseal = [this](const QByteArray& sealed) { return m_protection.open(sealed); };
        services.clock = &clock;
        accounts = std::make_unique<ZorvaAccounts>(profiles, std::move(services));
    }

    ~AccountScreens()
    {
        accounts->dispose();
        drain();
    }

    static QString handleOf(const QString& page)
    {
        return QUrlQuery(QUrl(page)).queryItemValue(QStringLiteral("handle"));
    }

    // Time passes in poll steps until `done` holds (or a minute of polls went by).
    bool pollUntil(const std::function<bool()>& done)
    {
        for (int step = 0; step < 30; ++step) {
            if (done())
                return true;
            clock.advanceAndSettle(ZorvaSignIn::kPollInterval);
            if (QTest::qWaitFor(done, 1000))
                return true;
        }
        return done();
    }

    // Signs the profile's session in as `uid` through a browser sign-in of its own.
    void signIn(const QString& profileId, const QString& uid,
                ZorvaSignInMethod method = ZorvaSignInMethod::google)
    {
        ZorvaAccountSession& session = accounts->of(profileId);
        wait(session.load());
        const std::optional<QString> before = pageSignsInAs;
        pageSignsInAs = uid;
        QPointer<ZorvaSignIn> attempt = session.signIn(method, QStringLiteral("en"));
        pollUntil([&] { return !attempt || attempt->finished(); });
        pageSignsInAs = before;
    }

    LiveGatewayServer server;
    FakeClock clock;
    std::unique_ptr<ZorvaAccounts> accounts;
    // Every page the browser was asked to open.
    QStringList opened;
    bool browserOpens = true;
    bool holdBrowser = false;
    Gate browserAnswers;
    // The page's side: who signs in on the page as soon as it opens.
    std::optional<QString> pageSignsInAs;

private:
    QCoro::Task<bool> openPage(QString address)
    {
        opened << address;
        if (holdBrowser) {
            Gate* gate = &browserAnswers;
            co_await qCoro(gate, &Gate::opened);
        }
        if (pageSignsInAs)
            server.completeSignIn(handleOf(address), *pageSignsInAs);
        co_return browserOpens;
    }
};

} // namespace zorva::test
