#pragma once
// What the voice link's tests put around a link: a scripted microphone that
// delivers a generated tone (or exactly the chunks a test hands it), a stand-in for
// the PCM player's plug-in that keeps every byte written to it, a free UDP port on
// the loopback, and a way to read the frequency of 16 kHz PCM by counting its
// zero crossings (a reference apart from the codecs under test).

#include "features/lan/voice_link.h"
#include "platform/method_channel.h"
#include "platform/microphone_recorder.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTimer>
#include <QUdpSocket>
#include <QVariant>
#include <QtEndian>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

namespace zorva::test {

// 16 kHz mono signed 16-bit samples of a sine, from sample `from` on.
inline QByteArray toneBytes(double hz, qint64 from, qint64 count, double amplitude = 12'000.0)
{
    QByteArray bytes(count * 2, Qt::Uninitialized);
    for (qint64 i = 0; i < count; ++i) {
        const double t = double(from + i) / 16'000.0;
        const auto sample = int16_t(std::lround(amplitude * std::sin(2.0 * std::numbers::pi * hz * t)));
        qToLittleEndian(sample, bytes.data() + i * 2);
    }
    return bytes;
}

inline std::vector<int16_t> samplesOf(const QByteArray& bytes)
{
    std::vector<int16_t> samples(size_t(bytes.size() / 2));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = qFromLittleEndian<int16_t>(bytes.constData() + i * 2);
    return samples;
}

// Frequency from the upward zero crossings between the first and the last one.
inline double crossingHz(const std::vector<int16_t>& samples, int rate = 16'000)
{
    qint64 first = -1;
    qint64 last = -1;
    int crossings = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            if (first < 0)
                first = qint64(i);
            else
                ++crossings;
            last = qint64(i);
        }
    }
    if (crossings < 2)
        return 0;
    return double(crossings) * rate / double(last - first);
}

inline double rms(const std::vector<int16_t>& samples)
{
    if (samples.empty())
        return 0;
    double sum = 0;
    for (int16_t s : samples)
        sum += double(s) * s;
    return std::sqrt(sum / double(samples.size()));
}

// A microphone that plays a script: a tone paced by the wall clock while `hz` is
// above 0, and whatever the test hands to deliver().
class ScriptedMicrophone final : public MicrophoneStream {
public:
    struct Script {
        bool allowed = true;
        bool startFails = false;
        double hz = 0;
        int chunkBytes = 1'000;
        // Counts starts and stops over every microphone made from this script.
        int* starts = nullptr;
        int* stops = nullptr;
        // The microphone last started, for deliver().
        ScriptedMicrophone** live = nullptr;
    };

    explicit ScriptedMicrophone(Script script) : m_script(script) {}
    ~ScriptedMicrophone() override
    {
        if (m_script.live && *m_script.live == this)
            *m_script.live = nullptr;
    }

    QCoro::Task<bool> hasPermission() override { co_return m_script.allowed; }
    QCoro::Task<> start(MicrophoneStreamFormat format) override
    {
        if (m_script.startFails)
            throw RecordingError(QStringLiteral("the scripted device refuses"));
        format_ = format;
        if (m_script.starts)
            ++*m_script.starts;
        if (m_script.live)
            *m_script.live = this;
        if (m_script.hz > 0) {
            m_clock.start();
            m_pace.setInterval(10);
            QObject::connect(&m_pace, &QTimer::timeout, this, [this] { pace(); });
            m_pace.start();
        }
        co_return;
    }
    QCoro::Task<> stop() override
    {
        m_pace.stop();
        if (m_script.stops)
            ++*m_script.stops;
        if (m_script.live && *m_script.live == this)
            *m_script.live = nullptr;
        co_return;
    }

    void deliver(const QByteArray& bytes) { emit chunk(bytes); }
    MicrophoneStreamFormat format_;

private:
    void pace()
    {
        const qint64 due = m_clock.elapsed() * 16;
        while (due - m_sent >= m_script.chunkBytes / 2) {
            const qint64 count = m_script.chunkBytes / 2;
            emit chunk(toneBytes(m_script.hz, m_sent, count));
            m_sent += count;
        }
    }

    Script m_script;
    QTimer m_pace;
    QElapsedTimer m_clock;
    qint64 m_sent = 0;
};

// Answers the PCM player's channel as the plug-in would and keeps what it was sent.
struct RecordingPcmPlayer {
    explicit RecordingPcmPlayer(MethodChannelEnd& hostEnd)
    {
        hostEnd.setHandler([this](const QString& method, const QVariant& argument, MethodChannelEnd::Responder reply) {
            calls << method;
            if (method == QLatin1String("start")) {
                if (!startError.code.isEmpty()) {
                    reply(startError);
                    return;
                }
                startArgument = argument;
                running = true;
                reply(QVariant(true));
            } else if (method == QLatin1String("write")) {
                if (!running) {
                    reply(ChannelError{QStringLiteral("not_started"), QStringLiteral("the player is not running"), {}});
                    return;
                }
                played += argument.toByteArray();
                ++writes;
                reply(QVariant(qint64(played.size())));
            } else if (method == QLatin1String("stop")) {
                running = false;
                output.clear();
                reply(QVariant());
            } else if (method == QLatin1String("setOutput")) {
                output = argument.toMap().value(QStringLiteral("device")).toString().toUtf8();
                reply(QVariant());
            } else {
                reply(QVariant());
            }
        });
    }

    ChannelError startError;
    QVariant startArgument;
    // The output chosen since the last stop; empty: the default.
    QByteArray output;
    QStringList calls;
    QByteArray played;
    int writes = 0;
    bool running = false;
};

// A UDP port that nothing on 127.0.0.1 holds right now.
inline quint16 freeLoopbackUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0);
    return probe.localPort();
}

// The devices of a talker on 127.0.0.1 and a listener on 127.0.0.2, on one port:
// the talker's microphone plays `script`, each side plays through its own player.
struct LoopbackVoicePair {
    VoiceLinkDevices talker;
    VoiceLinkDevices listener;
};
inline LoopbackVoicePair loopbackVoicePair(ScriptedMicrophone::Script& script, ZorvaOpusLibrary* opus,
                                           ZorvaPcmPlayer* talkerPlayer, ZorvaPcmPlayer* listenerPlayer, quint16 port)
{
    LoopbackVoicePair pair;
    pair.talker.makeRecorder = [&script]() -> std::unique_ptr<MicrophoneStream> {
        return std::make_unique<ScriptedMicrophone>(script);
    };
    pair.talker.player = talkerPlayer;
    pair.talker.opus = opus;
    pair.talker.bindAddress = QHostAddress(QStringLiteral("127.0.0.1"));
    pair.talker.localPort = port;
    pair.listener = pair.talker;
    pair.listener.player = listenerPlayer;
    pair.listener.bindAddress = QHostAddress(QStringLiteral("127.0.0.2"));
    return pair;
}

} // namespace zorva::test
