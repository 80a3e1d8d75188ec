/*
 * Plays PCM by sending asynchronous calls over a channel and reading the variant that comes back.
 * `m_started` becomes true only after a successful `start()`; without it `write`, `flush` and
 * `stop` send nothing, while `setOutput` works in either state.
 */
#include "features/lan/zorva_pcm_player.h"

#include <QVariantMap>

namespace zorva {

ZorvaPcmPlayer& ZorvaPcmPlayer::instance()
{
    static ZorvaPcmPlayer player(pcmPlayerChannel().app());
    return player;
}

QCoro::Task<> ZorvaPcmPlayer::start()
{
    if (m_started)
        co_return;
    const QVariantMap format{{u"sampleRate"_qs, qint64(kSampleRate)}, {u"channels"_qs, qint64(kChannels)}};
    const ChannelReply reply = co_await m_channel.invoke(u"start"_qs, format);
    if (const auto* error = std::get_if<ChannelError>(&reply))
        throw PcmPlayerException(error->message.isEmpty() ? u"could not open the speaker"_qs : error->message);
    if (std::holds_alternative<ChannelNotImplemented>(reply))
        throw PcmPlayerException(u"live audio is not available on this platform"_qs);
    // Both failure replies throw before this line, so the flag stays false and a later `start()`
    // tries again.
    m_started = true;
}

// Taking the bytes by value keeps them in the coroutine's own frame while it is suspended.
QCoro::Task<int> ZorvaPcmPlayer::write(QByteArray bytes)
{
    if (!m_started)
        co_return 0;
    const ChannelReply reply = co_await m_channel.invoke(u"write"_qs, bytes);
    const auto* held = std::get_if<QVariant>(&reply);
    // An error or not-implemented reply holds no QVariant, so `held` is null and the answer is 0,
    // as it is for a value that does not convert to a number.
    co_return held && held->isValid() ? held->toInt() : 0;
}

QCoro::Task<> ZorvaPcmPlayer::flush()
{
    if (m_started)
        co_await m_channel.invoke(u"flush"_qs);
}

QCoro::Task<> ZorvaPcmPlayer::setOutput(QByteArray deviceId)
{
    const QVariantMap choice{{u"device"_qs, QString::fromUtf8(deviceId)}};
    const ChannelReply reply = co_await m_channel.invoke(u"setOutput"_qs, choice);
    if (const auto* error = std::get_if<ChannelError>(&reply))
        throw PcmPlayerException(error->message.isEmpty() ? u"could not use that speaker"_qs : error->message);
    if (std::holds_alternative<ChannelNotImplemented>(reply))
        throw PcmPlayerException(u"live audio is not available on this platform"_qs);
}

QCoro::Task<> ZorvaPcmPlayer::stop()
{
    if (!m_started)
        co_return;
    // Cleared first: writes that race the stop answer 0 at once.
    m_started = false;
    co_await m_channel.invoke(u"stop"_qs);
}

} // namespace zorva
