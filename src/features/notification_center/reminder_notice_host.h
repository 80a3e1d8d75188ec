#pragma once
// The link of the root chain that shows due reminders: one toast each over every
// screen (bottom corner on the trailing side), one desktop notification per batch
// while the window is out of sight (planned ones with the same ids withdrawn),
// and the last reminder's sound unless sounds are off or a recitation plays.

#include "widgets/root_chain_link.h"
#include "features/notification_center/reminder_text.h"
#include "features/notification_center/reminder_toasts.h"
#include "widgets/zorva_live_region.h"

#include <QHash>

#include <QPointer>

#include <functional>
#include <memory>

namespace zorva {

class AppShell;
class AppUpdates;
class Clock;
class MacNotificationAccess;
class NotificationSettings;
class PrayerSoundPlayer;
class ReminderScheduler;
class ReminderToastLayer;

class ReminderNoticeHost : public RootChainLink {
    Q_OBJECT
public:
    struct Services {
        ReminderScheduler& scheduler;
        NotificationSettings& settings;
        AppShell& shell;
        MacNotificationAccess& notifications;
        Clock& clock;
        // True while a recitation plays: reminders stay silent then.
        std::function<bool()> recitationPlaying{};
        // True when the active profile is a woman's.
        std::function<bool()> female{};
        // The reader's surah list, none while it is not loaded.
        std::function<const std::vector<mushafcore::SurahModel>*()> surahs{};
        // Opens what a reminder is about; empty: reminders open nothing.
        std::function<void(const ReminderAction&)> open{};
        // A newly offered release is announced once with a toast; none: no announcement.
        AppUpdates* updates = nullptr;
        std::function<void()> openUpdate{};
    };

    explicit ReminderNoticeHost(Services services, QWidget* parent = nullptr);
    ~ReminderNoticeHost() override;

    ReminderToasts& toasts() { return m_toasts; }
    ReminderToastLayer* layer() const { return m_layer; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onDue();
    void onUpdate();
    void placeLayer();
    PrayerSoundPlayer& soundPlayer();

    Services m_services;
    ReminderToasts m_toasts;
    ReminderToastLayer* m_layer;
    std::unique_ptr<PrayerSoundPlayer> m_player;
};

// The shown toasts as cards, newest at the bottom.
class ReminderToastLayer : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMargin = 24;
    static constexpr int kMaxWidth = 380;
    static constexpr int kGap = 8;

    explicit ReminderToastLayer(ReminderToasts& toasts, QWidget* parent = nullptr);
    // Where the layer goes inside an area of this size: the trailing bottom corner.
    QRect placeIn(const QSize& area) const;
    // What screen readers were told of a shown toast; none for one not shown.
    const ZorvaLiveRegion* regionOf(const QString& toastId) const;

signals:
    void resized();

private:
    void rebuild();

    ReminderToasts& m_toasts;
    // Each card is a live region, read out once as its toast appears: the
    // cards made again for the next toast are not read again.
    QHash<QString, ZorvaLiveRegion> m_regions;
};

} // namespace zorva
