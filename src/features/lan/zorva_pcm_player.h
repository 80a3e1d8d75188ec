#pragma once
// The app side of the PCM player plug-in: one process-wide player that takes raw
// 16 kHz mono PCM over the channel "zorva/pcm_player" and plays it with as little
// delay as the system allows. The voice link starts it when it opens and stops it
// when it closes.

#include "platform/method_channel.h"
#include "platform/pcm_player_plugin.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <stdexcept>

namespace zorva {

class PcmPlayerException : public std::runtime_error {
public:
    explicit PcmPlayerException(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

class ZorvaPcmPlayer {
public:
    static constexpr int kSampleRate = 16'000;
    static constexpr int kChannels = 1;

    // Talks to whatever answers the other end of `channel`.
    explicit ZorvaPcmPlayer(MethodChannelEnd& channel) : m_channel(channel) {}

    // The process's player over the process's channel (pcmPlayerChannel()), whose
    // host end the host program hands to the plug-in at start-up.
    static ZorvaPcmPlayer& instance();

    // Opens the speaker once; throws PcmPlayerException with the plug-in's reason, or
    // when no plug-in answers.
    QCoro::Task<> start();
    // The bytes the player holds after taking these; 0 when not started or refused.
    QCoro::Task<int> write(QByteArray bytes);
    QCoro::Task<> flush();
    QCoro::Task<> stop();
    // Plays on the output of this id (QAudioDevice::id; empty: the default) until the
    // next stop, moving a running stream there. Throws PcmPlayerException with the
    // plug-in's reason for an output it cannot use.
    QCoro::Task<> setOutput(QByteArray deviceId);

    bool started() const { return m_started; }

private:
    MethodChannelEnd& m_channel;
    bool m_started = false;
};

} // namespace zorva
