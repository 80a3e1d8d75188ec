#pragma once
// Two accounts (Amina and Bilal) on the loopback gateway, each with a signed-in
// account session in a folder of its own: what the tests of a service that two
// people share stand on. A derived world adds the service's server model.

#include "content/live/zorva_account.h"
#include "support/temp_dir.h"
#include "support/zorva_session_fixture.h"

#include <memory>

namespace zorva::test {

class TwoAccountWorld {
public:
    static inline const QString kAmina = QStringLiteral("uid-amina");
    static inline const QString kBilal = QStringLiteral("uid-bilal");

    TwoAccountWorld()
    {
        world.server.addAccount({kBilal, QStringLiteral("Bilal"), QStringLiteral("bilal@example.test"),
                                 QStringLiteral("google.com")});
    }
    ~TwoAccountWorld() { release(); }
    TwoAccountWorld(const TwoAccountWorld&) = delete;
    TwoAccountWorld& operator=(const TwoAccountWorld&) = delete;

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
    TempDir aminaFolder;
    TempDir bilalFolder;
    std::unique_ptr<ZorvaAccountSession> amina;
    std::unique_ptr<ZorvaAccountSession> bilal;

protected:
    // Ends both sessions and what they still had running; a derived world calls it
    // first in its destructor, while its server model still answers.
    // Once only: a second drain here would run after the derived world's model is gone.
    void release()
    {
        if (m_released)
            return;
        m_released = true;
        amina.reset();
        bilal.reset();
        drain();
    }

private:
    bool m_released = false;
};

} // namespace zorva::test
