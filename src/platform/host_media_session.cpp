/*
 * Links an AudioHandler to the host's media session over a method channel: state and current item
 * go out, commands come in. start() has to succeed first, since it sets the handler without which
 * both directions do nothing. Changes reported by the handler pass through scheduleState(), which
 * gathers them into one sendState(). State messages and commands run as detached tasks, so neither
 * holds up its caller.
 */
#include "platform/host_media_session.h"

#include "base/async.h"
#include "base/log.h"
#include "mushafcore/audio_handler.h"

#include <QTimer>

namespace zorva {

namespace {

QVariantMap itemMap(const mushafcore::MediaItem& item)
{
    QVariantMap map{{QStringLiteral("id"), item.id},
                    {QStringLiteral("title"), item.title},
                    {QStringLiteral("album"), item.album},
                    {QStringLiteral("artist"), item.artist}};
    // An unknown duration leaves the key out instead of sending 0, so it stays distinct from a
    // length of zero.
    if (item.duration)
        map.insert(QStringLiteral("duration"), qint64(item.duration->count()));
    if (item.artUri)
        map.insert(QStringLiteral("artUri"), item.artUri->toString());
    return map;
}

// Method and argument are taken by value because the task outlives the call that started it. The
// channel is only referred to and must last until the reply is in.
QCoro::Task<> sendToHost(MethodChannelEnd& channel, QString method, QVariant argument)
{
    const ChannelReply reply = co_await channel.invoke(std::move(method), std::move(argument));
    if (const auto* error = std::get_if<ChannelError>(&reply))
        logLine(QStringLiteral("media session: the host refused the state: ") + error->message);
}

// The QPointer turns null if the handler has been deleted, which the first check catches. The
// position matters to "seek" alone.
QCoro::Task<> runMediaCommand(QPointer<mushafcore::AudioHandler> handler, QString name, mushafcore::Micros position)
{
    if (!handler)
        co_return;
    if (name == QLatin1String("play"))
        co_await handler->play();
    else if (name == QLatin1String("pause"))
        co_await handler->pause();
    else if (name == QLatin1String("stop"))
        co_await handler->stop();
    else if (name == QLatin1String("skipToNext"))
        co_await handler->skipToNext();
    else if (name == QLatin1String("skipToPrevious"))
        co_await handler->skipToPrevious();
    else if (name == QLatin1String("seek"))
        co_await handler->seek(position);
}

} // namespace

HostMediaSession::HostMediaSession(MethodChannelEnd& channel, std::function<void()> unavailable, QObject* parent)
    : QObject(parent), m_channel(channel), m_unavailable(std::move(unavailable))
{
}

QCoro::Task<> HostMediaSession::start(mushafcore::AudioHandler& handler)
{
    // The handler is stored only after the host has agreed, so a failed start leaves an earlier
    // handler and its connections as they were. A channel error gets its own exception type, which
    // lets the caller tell it from the other two failures.
    const ChannelReply reply = co_await m_channel.invoke(QStringLiteral("startMediaSession"));
    if (std::holds_alternative<ChannelNotImplemented>(reply))
        throw std::runtime_error("the host program offers no media session");
    if (const auto* error = std::get_if<ChannelError>(&reply))
        throw mushafcore::MediaSessionUnavailable(error->message);
    if (!std::get<QVariant>(reply).toBool())
        throw std::runtime_error("this desktop has no session bus for a media session");
    // Without this, an earlier handler would go on triggering updates, and starting again with the
    // same handler would connect each signal twice.
    if (m_handler)
        disconnect(m_handler, nullptr, this, nullptr);
    m_handler = &handler;
    connect(&handler, &mushafcore::AudioHandler::playbackStateChanged, this, &HostMediaSession::scheduleState);
    connect(&handler, &mushafcore::AudioHandler::mediaItemChanged, this, &HostMediaSession::scheduleState);
    // Sends the present state at once, so the host need not wait for the first change.
    sendState();
}

void HostMediaSession::showUnavailableNotice()
{
    // Calling an empty std::function would throw.
    if (m_unavailable)
        m_unavailable();
}

QVariantMap HostMediaSession::stateOf(const mushafcore::AudioHandler& handler)
{
    const mushafcore::MediaPlaybackState& state = handler.playbackState();
    QVariantList controls;
    for (const mushafcore::MediaControl control : state.controls)
        controls.append(mushafcore::toName(control));
    QVariantList actions;
    for (const mushafcore::MediaAction action : state.systemActions)
        actions.append(mushafcore::toName(action));
    QVariantMap map{{QStringLiteral("playing"), state.playing},
                    {QStringLiteral("processingState"), mushafcore::toName(state.processingState)},
                    {QStringLiteral("position"), qint64(state.position.count())},
                    {QStringLiteral("speed"), state.speed},
                    {QStringLiteral("controls"), controls},
                    {QStringLiteral("systemActions"), actions}};
    // Without a current item the key is absent.
    if (handler.mediaItem())
        map.insert(QStringLiteral("item"), itemMap(*handler.mediaItem()));
    return map;
}

// Position reports come many times a second: what changed within one turn of the
// event loop goes to the host once.
void HostMediaSession::scheduleState()
{
    if (m_statePending)
        return;
    m_statePending = true;
    // The state is read when the timer fires, not here, so three changes in one turn send one
    // message with the latest values. With this object as context, the timer does nothing once the
    // session is destroyed.
    QTimer::singleShot(0, this, &HostMediaSession::sendState);
}

void HostMediaSession::sendState()
{
    // Cleared before the handler check: if it stayed set after an early return, scheduleState()
    // would never schedule again.
    m_statePending = false;
    if (!m_handler)
        return;
    fireAndForget(sendToHost(m_channel, QStringLiteral("mediaSessionState"), stateOf(*m_handler)),
                  QStringLiteral("media session: state"));
}

void HostMediaSession::command(const QVariant& argument)
{
    // These names have to match the branches of runMediaCommand(); one missing from either place
    // has no effect.
    static const QStringList kCommands{QStringLiteral("play"),       QStringLiteral("pause"),
                                       QStringLiteral("stop"),       QStringLiteral("skipToNext"),
                                       QStringLiteral("skipToPrevious"), QStringLiteral("seek")};
    const QVariantMap map = argument.toMap();
    const QString name = map.value(QStringLiteral("command")).toString();
    if (!m_handler || !kCommands.contains(name))
        return;
    // A missing position reads as 0 and a negative one is raised to 0, so -5 seeks to the start.
    const mushafcore::Micros position(std::max<qint64>(0, map.value(QStringLiteral("position")).toLongLong()));
    fireAndForget(runMediaCommand(m_handler, name, position), QStringLiteral("media session: ") + name);
}

} // namespace zorva
