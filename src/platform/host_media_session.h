#pragma once
// The recitation's media session through the host program: the host shows the
// handler's playback state and current item in the desktop's media session (on
// Linux, MPRIS over D-Bus) and hands the desktop's transport commands back.
//
// Host channel methods:
// - "startMediaSession" (app to host): true once the session is published; false
//   where the desktop offers no session bus; an error when the desktop refused it.
// - "mediaSessionState" (app to host): a map of "playing" (bool), "processingState"
//   (its name), "position" (microseconds), "speed", "controls" and "systemActions"
//   (lists of names), and "item" (a map of "id", "title", "album", "artist", and
//   when known "duration" in microseconds and "artUri"; absent when nothing is current).
// - "mediaCommand" (host to app): a map of "command" ("play", "pause", "stop",
//   "skipToNext", "skipToPrevious" or "seek") and, for a seek, "position" in microseconds.

#include "mushafcore/media_session.h"
#include "platform/method_channel.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>

namespace mushafcore {
class AudioHandler;
}

namespace zorva {

class HostMediaSession final : public QObject, public mushafcore::MediaSessionService {
    Q_OBJECT
public:
    // `unavailable` tells the user that the desktop refused the session.
    HostMediaSession(MethodChannelEnd& channel, std::function<void()> unavailable, QObject* parent = nullptr);

    QCoro::Task<> start(mushafcore::AudioHandler& handler) override;
    void showUnavailableNotice() override;

    // A "mediaCommand" from the host.
    void command(const QVariant& argument);

    // What "mediaSessionState" carries for a handler.
    static QVariantMap stateOf(const mushafcore::AudioHandler& handler);

private:
    void scheduleState();
    void sendState();

    MethodChannelEnd& m_channel;
    std::function<void()> m_unavailable;
    QPointer<mushafcore::AudioHandler> m_handler;
    bool m_statePending = false;
};

} // namespace zorva
