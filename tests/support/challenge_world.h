#pragma once
// What the online challenge tests stand on: the loopback gateway with the room
// server, two accounts (Amina and Bilal) whose Rovez identities are set up, and
// a signed-in account session for each in a folder of its own. The room server's
// clock runs `serverAheadMs` ahead of the clients' fake clock.

#include "content/live/zorva_account.h"
#include "support/challenge_functions.h"
#include "support/temp_dir.h"
#include "support/zorva_session_fixture.h"

#include <memory>

namespace zorva::test {

class ChallengeWorld {
public:
    static inline const QString kAmina = QStringLiteral("uid-amina");
    static inline const QString kBilal = QStringLiteral("uid-bilal");

    ChallengeWorld()
    {
        world.server.addAccount({kBilal, QStringLiteral("Bilal"), QStringLiteral("bilal@example.test"),
                                 QStringLiteral("google.com")});
        rooms.addProfile({kAmina, QStringLiteral("k-amina"), QStringLiteral("Amina"), QStringLiteral("amina"),
                          QByteArray("\x89PNG-amina"), false});
        rooms.addProfile({kBilal, QStringLiteral("k-bilal"), QStringLiteral("Bilal"), QStringLiteral("bilal"),
                          QByteArray("\x89PNG-bilal"), false});
    }
    ~ChallengeWorld()
    {
        amina.reset();
        bilal.reset();
        drain();
    }

    // A session of `uid` that has read its sealed file.
    std::unique_ptr<ZorvaAccountSession> signedIn(const QString& uid, const QString& folder)
    {
        return world.signedIn(uid, uid == kAmina ? QStringLiteral("Amina") : QStringLiteral("Bilal"), folder);
    }
    void signInBoth()
    {
        amina = signedIn(kAmina, aminaFolder.path());
        bilal = signedIn(kBilal, bilalFolder.path());
    }

    ZorvaSessionWorld world;
    qint64 serverAheadMs = 0;
    ChallengeFunctions rooms{world.server, [this] { return world.clock.nowMs() + serverAheadMs; }};
    TempDir aminaFolder;
    TempDir bilalFolder;
    std::unique_ptr<ZorvaAccountSession> amina;
    std::unique_ptr<ZorvaAccountSession> bilal;
};

} // namespace zorva::test
