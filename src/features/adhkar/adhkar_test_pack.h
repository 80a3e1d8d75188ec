#pragma once
// A content root over a temporary folder with a signed pack of adhkar files
// installed, as the application installs packs. The files carry neutral
// placeholder text.

#include "content/content_registry.h"
#include "content/content_root.h"
#include "features/adhkar/adhkar_set.h"
#include "features/notification_center/notification_settings.h"
#include "features/notification_center/unfinished_adhkar.h"
#include "features/prayer_alerts/prayer_alert_settings.h"
#include "services/alert_audio_focus.h"
#include "services/sleep_timer.h"
#include "support/fake_clock.h"
#include "support/fake_prayer_storage.h"
#include "support/pack_builder.h"
#include "support/signed_pack_root.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <memory>

namespace zorva::test {

class AdhkarPackRoot {
public:
    AdhkarPackRoot() { AdhkarSets::forgetCaches(); }
    ~AdhkarPackRoot() { AdhkarSets::forgetCaches(); }

    ContentRoot& root() { return m_packs.root(); }
    ContentRegistry& registry() { return m_packs.registry(); }
    const TempDir& dir() const { return m_packs.dir(); }

    // Installs a pack "adhkar.test.<n>" that provides "library" (and "audio/adhkar"
    // when a file lies under it) with the files given, each path under the pack root.
    void install(const QList<TestPackFile>& files)
    {
        QStringList provides{QStringLiteral("library")};
        for (const TestPackFile& file : files)
            if (file.path.startsWith(u"audio/adhkar/") && !provides.contains(QStringLiteral("audio/adhkar")))
                provides.append(QStringLiteral("audio/adhkar"));
        ASSERT_TRUE(m_packs.install(QStringLiteral("adhkar.test.%1").arg(++m_count), provides, files));
    }

    // A file of the machine-wide content folder, laid out by content id.
    void writeMachine(const QString& contentId, const QByteArray& bytes)
    {
        m_packs.dir().write(QStringLiteral("machine/content/") + contentId, bytes);
    }

private:
    SignedPackRoot m_packs{QStringLiteral("assets")};
    int m_count = 0;
};

// What a deck leans on, all on one fake clock: the sleep timer, the alert focus and
// the unfinished-adhkar nudge with reminders on.
struct AdhkarDeckServices {
    explicit AdhkarDeckServices(const QDateTime& start) : clock(start)
    {
        wait(alerts.load());
        wait(settings.load());
        wait(settings.setEnabled(true));
    }

    FakeClock clock;
    SleepTimer sleepTimer{clock};
    AlertAudioFocus focus{clock};
    FakePrayerStorage storage;
    PrayerAlertSettings alerts{storage};
    NotificationSettings settings{storage, alerts};
    UnfinishedAdhkar nudge{settings, clock};
};

inline TestPackFile adhkarFile(const QString& path, const char* json)
{
    return {path, QByteArray(json)};
}

} // namespace zorva::test
