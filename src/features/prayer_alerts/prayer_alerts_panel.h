#pragma once
// The prayer alerts screen and its panel: the master switch, today's times with
// the next one counting down, a bell per event, the per-prayer windows and the
// night-marker tones, the volume of every alert sound, and a reset. It stores
// nothing itself: every control calls a setter of the alert or prayer settings,
// and the panel redraws from both (and once a second for the countdown).

#include "features/prayer_alerts/prayer_sound_picker.h"
#include "features/prayer_times/prayer_data.h"
#include "features/prayer_times/prayer_place.h"
#include "utils/clock_timer.h"

#include <QCoroTask>
#include <QDateTime>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QVBoxLayout;

namespace zorva {

class Clock;
class PrayerAlertSettings;
class PrayerSettings;
class PrayerSoundPlayer;
class ZorvaText;

QCoro::Task<> openPrayerAlerts(QWidget* context);

class PrayerAlertsPanel : public QWidget {
    Q_OBJECT
public:
    struct Services {
        PrayerAlertSettings& alertSettings;
        PrayerSettings& prayerSettings;
        Clock& clock;
        // The day's times at a place for the local day of `now`.
        std::function<std::optional<PrayerData>(const PrayerPlace& place, const QDateTime& now)> loadDay{};
        PrayerSoundFilePicker pick = pickPrayerSoundFile;
        // Asks the system for notification permission while the user has not decided.
        std::function<QCoro::Task<>()> askNotifications{};
        std::function<QCoro::Task<std::optional<PrayerPlace>>(QWidget* context)> chooseCity{};
        // Opens the per-prayer window; empty: the panel's own prayer alert window.
        std::function<void(QWidget* context, std::optional<QDateTime> adhan, PrayerEvent event)> openPrayer{};
    };

    explicit PrayerAlertsPanel(Services services, QWidget* parent = nullptr);
    ~PrayerAlertsPanel() override;

    static const QList<PrayerEvent>& rowEvents();

    QString masterTitle() const;
    QString masterSubtitle() const;
    QAbstractButton* masterSwitch() const;
    QWidget* masterCard() const;
    QString rowName(PrayerEvent event) const;
    QString rowTime(PrayerEvent event) const;
    QString rowCountdown(PrayerEvent event) const;
    QString rowTone(PrayerEvent event) const;
    QAbstractButton* rowBell(PrayerEvent event) const;
    QWidget* row(PrayerEvent event) const;
    bool hasCityNote() const;
    QAbstractButton* volumeRow(int level) const;
    QAbstractButton* previewButton(int level) const;
    QAbstractButton* fullAdhanSwitch() const;
    QAbstractButton* restoreButton() const;
    std::optional<PrayerEvent> nextEvent() const { return m_next; }

    QCoro::Task<> reset();
    QCoro::Task<> pickMarkerTone(PrayerEvent event);
    QCoro::Task<> chooseCity();
    QCoro::Task<> preview(int level);

private:
    class EventRow;
    class MasterCard;
    void refresh();
    std::optional<PrayerData> times();
    void onPlaying();

    Services m_services;
    ClockTimer m_tick;
    QDateTime m_now;
    std::optional<PrayerData> m_day;
    std::optional<PrayerPlace> m_dayPlace;
    int m_dayRevision = -1;
    std::optional<PrayerEvent> m_next;
    std::unique_ptr<PrayerSoundPlayer> m_player;
    std::optional<int> m_previewing;

    ZorvaText* m_hostNote = nullptr;
    QWidget* m_cityNote = nullptr;
    ZorvaText* m_cityText = nullptr;
    QAbstractButton* m_cityButton = nullptr;
    MasterCard* m_master = nullptr;
    QList<EventRow*> m_rows;
    QList<QAbstractButton*> m_volumeRows;
    QList<QAbstractButton*> m_previews;
    QList<ZorvaText*> m_volumeTexts;
    QAbstractButton* m_fullAdhan = nullptr;
    ZorvaText* m_fullAdhanHint = nullptr;
    QAbstractButton* m_restore = nullptr;
};

class PrayerAlertsScreen : public QWidget {
    Q_OBJECT
public:
    explicit PrayerAlertsScreen(PrayerAlertsPanel::Services services, QWidget* parent = nullptr);
    PrayerAlertsPanel* panel() const { return m_panel; }
    QAbstractButton* backButton() const { return m_back; }

private:
    PrayerAlertsPanel* m_panel;
    QAbstractButton* m_back;
};

} // namespace zorva
