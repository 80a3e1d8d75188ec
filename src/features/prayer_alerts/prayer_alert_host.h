#pragma once
// The link of the root chain that takes the alerts the scheduler reports due:
// it ranks them, tells the host program (planned notifications withdrawn, one
// posted at once while the window is out of sight), plays the main alert's sound
// and shows the PrayerAlertNotice dialog. Alerts arriving while a notice is open
// close it and are shown next. While alerts are upcoming it keeps the process
// active in the background.

#include "widgets/root_chain_link.h"
#include "features/prayer_alerts/prayer_alert.h"
#include "utils/observable.h"

#include <QCoroTask>

#include <functional>
#include <memory>
#include <vector>

namespace zorva {

class AppShell;
class MacNotificationAccess;
class PrayerAlertScheduler;
class PrayerAlertSettings;
class PrayerSoundPlayer;

class PrayerAlertHost : public RootChainLink {
    Q_OBJECT
public:
    static constexpr int kNoticeMaxWidth = 480;
    static constexpr qint64 kSoundCutOffSecs = 120;

    struct Services {
        PrayerAlertScheduler& scheduler;
        PrayerAlertSettings& settings;
        AppShell& shell;
        MacNotificationAccess& notifications;
        // Keeps the process active in the background while alerts are upcoming.
        std::function<void(bool hold)> holdForAlerts;
    };

    explicit PrayerAlertHost(Services services, QWidget* parent = nullptr);
    ~PrayerAlertHost() override;

    bool isShowing() const { return m_showing; }
    // Rises each time alerts fall due while a notice is shown.
    ObservableValue<int>& arrivals() { return m_arrivals; }
    // Made on the first alert that sounds.
    PrayerSoundPlayer* player() const { return m_player.get(); }

private:
    void onDue();
    QCoro::Task<> showAll();
    QCoro::Task<> show(std::vector<PrayerAlert> alerts);
    void holdForAlerts();
    PrayerSoundPlayer& soundPlayer();

    Services m_services;
    ObservableValue<int> m_arrivals{0};
    bool m_showing = false;
    std::unique_ptr<PrayerSoundPlayer> m_player;
};

} // namespace zorva
