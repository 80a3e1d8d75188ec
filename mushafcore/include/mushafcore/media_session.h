#pragma once
// What the recitation shows to the operating system's media session: media items
// (the now-playing entry, the queue, the entries of the media browser), the
// playback state, and the service that carries both to the desktop and brings the
// desktop's transport commands back to the recitation's handler (AudioHandler).
// The reader knows no platform: the application installs the service.

#include "mushafcore/media_backend.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>
#include <stdexcept>

namespace mushafcore {

class AudioHandler;

struct MediaItem {
    QString id;
    QString title;
    QString album;
    QString artist;
    std::optional<Micros> duration;
    std::optional<QUrl> artUri;
    // False: a browsable folder of the media browser.
    bool playable = true;
    QVariantMap extras;
    bool operator==(const MediaItem&) const = default;
};

// The buttons a now-playing view offers, in the order given.
enum class MediaControl { skipToPrevious, play, pause, skipToNext };
QString toName(MediaControl control);
// Commands the system may send beside the buttons.
enum class MediaAction { seek, seekForward, seekBackward, rewind, fastForward };
QString toName(MediaAction action);

struct MediaPlaybackState {
    QList<MediaControl> controls;
    // Indices into `controls` of the buttons a compact view shows.
    QList<int> compactControls;
    QList<MediaAction> systemActions;
    ProcessingState processingState = ProcessingState::idle;
    bool playing = false;
    Micros position{};
    double speed = 1.0;
    std::optional<int> queueIndex;
    bool operator==(const MediaPlaybackState&) const = default;
};

// The platform has no media session to give, or refused it.
class MediaSessionUnavailable : public std::runtime_error {
public:
    explicit MediaSessionUnavailable(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

class MediaSessionService {
public:
    virtual ~MediaSessionService() = default;

    // From now on the system shows the handler's playback state, current item and
    // queue, and sends it the system's transport commands. Throws
    // MediaSessionUnavailable when the platform refuses; anything else thrown is
    // an unexpected failure.
    virtual QCoro::Task<> start(AudioHandler& handler) = 0;
    // Tells the user that recitation goes on without the system's controls.
    virtual void showUnavailableNotice() {}

    // The service the recitation controller starts; none outside the application.
    static MediaSessionService* current();
    // The service must outlive its use (null empties the slot).
    static void setCurrent(MediaSessionService* service);
};

} // namespace mushafcore
