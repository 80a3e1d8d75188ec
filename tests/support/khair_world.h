#pragma once
// What the race-group tests stand on: the loopback gateway with the khair model,
// two accounts (Amina and Bilal) known to the directory, and a signed-in account
// session for each in a folder of its own.

#include "content/live/zorva_account.h"
#include "support/khair_functions.h"
#include "support/temp_dir.h"
#include "support/zorva_session_fixture.h"

#include <memory>

namespace zorva::test {

class KhairWorld {
public:
    static inline const QString kAmina = QStringLiteral("uid-amina");
    static inline const QString kBilal = QStringLiteral("uid-bilal");

    KhairWorld()
    {
        world.server.addAccount({kBilal, QStringLiteral("Bilal"), QStringLiteral("bilal@example.test"),
                                 QStringLiteral("google.com")});
        khair.addPerson({kAmina, QStringLiteral("k-amina"), QStringLiteral("Amina"), QStringLiteral("amina")});
        khair.addPerson({kBilal, QStringLiteral("k-bilal"), QStringLiteral("Bilal"), QStringLiteral("bilal")});
    }
    ~KhairWorld()
    {
        amina.reset();
        bilal.reset();
        drain();
    }

    // A session of `uid` that has read its sealed file.
    std::unique_ptr<ZorvaAccountSession> signedIn(const QString& uid, const QString& folder)
    {
        return world.signedInSession(uid, uid == kAmina ? QStringLiteral("Amina") : QStringLiteral("Bilal"), folder);
    }
    void signInBoth()
    {
        amina = signedIn(kAmina, aminaFolder.path());
        bilal = signedIn(kBilal, bilalFolder.path());
    }

    ZorvaSessionWorld world;
    KhairFunctions khair{world.server};
    TempDir aminaFolder;
    TempDir bilalFolder;
    std::unique_ptr<ZorvaAccountSession> amina;
    std::unique_ptr<ZorvaAccountSession> bilal;
};

} // namespace zorva::test
