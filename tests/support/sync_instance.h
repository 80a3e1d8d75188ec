#pragma once
// One app instance for the sync tests: its own data folder with a profile
// manager, settings, app settings, exit tasks and account sessions, on the
// shared loopback gateway and clock of a ZorvaSessionWorld.

#include "app/account_machine_settings.h"
#include "app/account_sections.h"
#include "content/live/zorva_account.h"
#include "content/live/zorva_accounts.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "services/app_exit_tasks.h"
#include "services/app_settings.h"
#include "services/settings_store.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "support/zorva_session_fixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace zorva::test {

class SyncInstance {
public:
    explicit SyncInstance(ZorvaSessionWorld& world)
        : world(world), store(dir.path() + u"/profiles"_qs, world.clock), manager(world.clock),
          settings(dir.path(), world.clock), app(settings, [] { return u"ar_SA"_qs; }), exitTasks(world.clock),
          accounts(manager, *world.services)
    {
        wait(manager.load(&store));
        wait(settings.ensureLoaded());
        profileId = manager.profiles().first().id;
    }

    ~SyncInstance()
    {
        accounts.dispose();
        drain();
    }

    // Leaves a sealed session of `uid` on disk, as a finished sign-in would.
    void signInOnDisk(const QString& uid)
    {
        const QString folder = manager.assetDirFor(profileId);
        QDir().mkpath(folder);
        QFile file(folder + u"/zorva_account.bin"_qs);
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error("session file not written");
        const ZorvaAccount account{uid, u"Amina"_qs, u"amina@example.test"_qs, ZorvaSignInMethod::google};
        file.write(world.protection.seal(jsonBytes(ZorvaSavedSession{account, world.server.issueRefreshToken(uid)}.toJson())));
    }

    // Account sync's services over this instance, with the sections and the
    // machine settings the root registers.
    AccountSync::Services accountSyncServices()
    {
        return AccountSync::Services{world.clock, settings, exitTasks, accountSections(),
                                     std::make_unique<AccountMachineSettings>(settings, app)};
    }

    Json section(const QString& name) { return wait(manager.readToolData(profileId, name)); }
    void write(const QString& name, Json value) { wait(manager.writeToolData(profileId, name, std::move(value))); }

    ZorvaSessionWorld& world;
    TempDir dir;
    ProfileStore store;
    ProfileManager manager;
    SettingsStore settings;
    AppSettings app;
    AppExitTasks exitTasks;
    ZorvaAccounts accounts;
    QString profileId;
};

// Runs the loop until `done` holds, moving the fake clock by `step` each round.
template <typename Predicate>
bool settleUntil(ZorvaSessionWorld& world, Predicate done, std::chrono::milliseconds step = std::chrono::milliseconds(0),
                 int rounds = 4000)
{
    for (int round = 0; round < rounds; ++round) {
        if (done())
            return true;
        if (step.count() > 0)
            world.clock.advanceAndSettle(step);
        QTest::qWait(5);
    }
    return done();
}

} // namespace zorva::test
