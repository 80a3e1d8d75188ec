#pragma once
// What the tadabbur tests stand on: local profiles and a settings store in a
// temporary folder, the online accounts over the loopback gateway (whose
// "eduTadabbur" serves neutral placeholder cards), a data protection holding a
// test key, and the feature's configuration, vault, repository and favourites,
// which restart() makes anew as a new run of the application would.

#include "features/tadabbur/tadabbur_favorites.h"
#include "features/tadabbur/tadabbur_repository.h"
#include "features/tadabbur/tadabbur_screens.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "services/settings_store.h"
#include "support/account_screens.h"
#include "support/fake_clock.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "support/zorva_session_fixture.h"

#include <memory>

namespace zorva::test {

// Placeholder cards of surah 2: two reflections, an action, guidance and a meaning.
inline const QString kTadabburSurahTwo = QStringLiteral(R"([
    {"i": 11, "k": 0, "f": 1, "t": 2, "x": "First placeholder reflection.", "a": "Placeholder quoted text"},
    {"i": 12, "k": 0, "f": 5, "t": 5, "x": "Second placeholder reflection"},
    {"i": 13, "k": 1, "f": 3, "t": 5, "x": "A placeholder action"},
    {"i": 14, "k": 2, "f": 6, "t": 6, "x": "Placeholder guidance"},
    {"i": 15, "k": 3, "f": 5, "t": 5, "x": "word % placeholder meaning"}
])");
inline const QString kTadabburSurahThree =
    QStringLiteral(R"([{"i": 31, "k": 1, "f": 1, "t": 1, "x": "Placeholder action of surah three"}])");

// The failure a task ends with, or nothing when it succeeds.
template <typename T>
QCoro::Task<std::optional<TadabburFailure>> tadabburFailureOf(QCoro::Task<T> task)
{
    try {
        co_await std::move(task);
    } catch (const TadabburException& error) {
        co_return error.failure();
    }
    co_return std::nullopt;
}

class TadabburWorld {
public:
    TempDir dir;
    FakeClock clock;
    ProfileStore store{dir.path(QStringLiteral("profiles")), clock};
    ProfileManager profiles{clock};
    SettingsStore settings{dir.path(QStringLiteral("settings")), clock};
    LoadedProtection protection{kZorvaTestKey};
    std::unique_ptr<AccountScreens> live;
    std::unique_ptr<TadabburConfig> config;
    std::unique_ptr<TadabburRepository> repository;
    std::unique_ptr<TadabburFavorites> favorites;

    TadabburWorld()
    {
        wait(profiles.load(&store));
        wait(settings.ensureLoaded());
        live = std::make_unique<AccountScreens>(profiles);
        server().tadabbur().items.insert(2, kTadabburSurahTwo);
        server().tadabbur().items.insert(3, kTadabburSurahThree);
        server().tadabbur().counts = parseJson(R"({"2": [2, 1, 1, 1], "3": [0, 1]})");
        restart();
    }
    ~TadabburWorld()
    {
        drain();
        favorites.reset();
        repository.reset();
        config.reset();
        live.reset();
    }

    // A new run: the kept configuration, the vault and the profile's data stay.
    void restart()
    {
        drain();
        favorites.reset();
        repository.reset();
        config = std::make_unique<TadabburConfig>(settings);
        config->load();
        repository = std::make_unique<TadabburRepository>(
            *config, TadabburVault([this] { return vaultFolder(); }, protection.protection()));
        repository->install();
        favorites = std::make_unique<TadabburFavorites>();
        wait(favorites->attach(profiles));
    }

    LiveGatewayServer& server() { return live->server; }
    QString vaultFolder() const { return dir.path(QStringLiteral("vault")); }
    QString profileId() const { return profiles.activeId().value_or(QString()); }
    ZorvaAccountSession& session() { return live->accounts->of(profileId()); }
    void signIn() { live->signIn(profileId(), AccountScreens::kAminaUid); }
    TadabburParts parts() { return {config.get(), repository.get(), favorites.get()}; }
};

} // namespace zorva::test
