#pragma once
// The long-lived objects the settings, profile and welcome screens follow, each
// over a temporary folder: app settings over a settings store, prayer settings
// in memory and the profile manager with its store. The interface follows the
// app settings as the root does: language, direction and theme at each change.

#include "features/prayer_times/prayer_settings.h"
#include "l10n/install_localizations.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "services/app_settings.h"
#include "services/settings_store.h"
#include "support/fake_clock.h"
#include "support/fake_prayer_storage.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "theme/zorva_edu_theme.h"

#include <QApplication>

namespace zorva::test {

struct ScreenServices {
    explicit ScreenServices(const QString& language)
    {
        if (language == QLatin1String("en"))
            dir.write(SettingsStore::kFileName, R"({"app.locale":"en"})");
        wait(settings.load());
        wait(profiles.load(&profileStore));
        QObject::connect(&settings, &Observable::changed, &settings, [this] { follow(); });
    }

    // What the root does when the app settings change.
    void follow()
    {
        installAppLocalizations(settings.locale());
        ZorvaEduTheme::applyLayoutDirection();
        settings.themeData().applyTo(*qApp);
    }

    TempDir dir;
    FakeClock clock;
    SettingsStore store{dir.path(), clock};
    AppSettings settings{store, [] { return QStringLiteral("ar_SA"); }};
    FakePrayerStorage prayerStorage;
    PrayerSettings prayer{prayerStorage};
    TempDir profileDir;
    ProfileStore profileStore{profileDir.path(), clock};
    ProfileManager profiles{clock};
};

} // namespace zorva::test
