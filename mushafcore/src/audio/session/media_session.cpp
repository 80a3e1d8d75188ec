/*
 * Holds the one process-wide media session service and turns media controls and actions into their
 * text names.
 */
#include "mushafcore/media_session.h"

namespace mushafcore {

namespace {
// Not owned: replacing or clearing it deletes nothing, so whoever installs a service must clear it
// before destroying that service.
MediaSessionService* g_mediaSessionService = nullptr;
} // namespace

QString toName(MediaControl control)
{
    switch (control) {
    case MediaControl::skipToPrevious: return QStringLiteral("skipToPrevious");
    case MediaControl::play: return QStringLiteral("play");
    case MediaControl::pause: return QStringLiteral("pause");
    case MediaControl::skipToNext: return QStringLiteral("skipToNext");
    }
    // Reached only by a value outside the enumerators, which yields a null string.
    return {};
}

QString toName(MediaAction action)
{
    switch (action) {
    case MediaAction::seek: return QStringLiteral("seek");
    case MediaAction::seekForward: return QStringLiteral("seekForward");
    case MediaAction::seekBackward: return QStringLiteral("seekBackward");
    case MediaAction::rewind: return QStringLiteral("rewind");
    case MediaAction::fastForward: return QStringLiteral("fastForward");
    }
    return {};
}

// what() carries the message as UTF-8, since toStdString() encodes it so.
MediaSessionUnavailable::MediaSessionUnavailable(const QString& message) : std::runtime_error(message.toStdString()) {}

// Null until a service is installed.
MediaSessionService* MediaSessionService::current() { return g_mediaSessionService; }

void MediaSessionService::setCurrent(MediaSessionService* service) { g_mediaSessionService = service; }

} // namespace mushafcore
