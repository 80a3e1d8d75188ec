#pragma once
// Plays one alert sound at a time, taking the audio focus from the other players
// of the application while it sounds. A sound that would start after its
// deadline is not played; an adhan can be cut to its first seconds; a file sound
// whose file is gone, or will not play, plays its packaged fallback. The latest play() or stop() wins.

#include "features/prayer_alerts/prayer_alert.h"
#include "utils/observable.h"

#include <QCoroTask>
#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace mushafcore {
class MediaBackend;
}

namespace zorva {

class AlertAudioFocus;
class AlertFocusLease;
class Clock;
class PrayerSoundLibrary;

class PrayerSoundPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Completes once playback started, was refused, failed or was superseded; never throws.
    virtual QCoro::Task<> play(PrayerAlertSound sound, double volume,
                               std::optional<std::chrono::seconds> clip = std::nullopt,
                               std::optional<QDateTime> notAfter = std::nullopt) = 0;
    virtual QCoro::Task<> stop() = 0;
    virtual QCoro::Task<> dispose() = 0;
    // True from the start of playback until it stops, completes, fails or is refused.
    ObservableValue<bool>& playing() { return m_playing; }

protected:
    ObservableValue<bool> m_playing{false};
};

using PrayerSoundPlayerFactory = std::function<std::unique_ptr<PrayerSoundPlayer>()>;
// Every owner makes its players through this; tests replace it.
PrayerSoundPlayerFactory& prayerSoundPlayerFactory();

class MediaPrayerSoundPlayer final : public PrayerSoundPlayer {
    Q_OBJECT
public:
    using BackendFactory = std::function<std::unique_ptr<mushafcore::MediaBackend>()>;

    // `assetRoot` is the folder that packaged sound paths ("assets/sounds/...") are under.
    MediaPrayerSoundPlayer(PrayerSoundLibrary& library, AlertAudioFocus& focus, Clock& clock,
                           BackendFactory makeBackend, QString assetRoot, QObject* parent = nullptr);
    ~MediaPrayerSoundPlayer() override;

    QCoro::Task<> play(PrayerAlertSound sound, double volume, std::optional<std::chrono::seconds> clip = std::nullopt,
                       std::optional<QDateTime> notAfter = std::nullopt) override;
    QCoro::Task<> stop() override;
    QCoro::Task<> dispose() override;

    // The file a sound plays from.
    QString sourceOf(const PrayerAlertSound& sound) const;
    // The packaged file an imported sound falls back to; empty for a packaged sound.
    QString fallbackOf(const PrayerAlertSound& sound) const;

private:
    // A spoken announcement's recording in the interface's language where one is packaged.
    QString spokenInInterfaceLanguage(const QString& path) const;
    mushafcore::MediaBackend& backend();
    void releaseLease();
    void stopSoon();

    PrayerSoundLibrary& m_library;
    AlertAudioFocus& m_focus;
    Clock& m_clock;
    BackendFactory m_makeBackend;
    QString m_assetRoot;
    std::unique_ptr<mushafcore::MediaBackend> m_backend;
    std::unique_ptr<AlertFocusLease> m_lease;
    std::optional<std::chrono::microseconds> m_clipEnd;
    quint64 m_generation = 0;
    bool m_disposed = false;
};

} // namespace zorva
