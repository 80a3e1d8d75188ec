#pragma once
// A stand-in for the network and the media engine under the stream players of
// the media screens' tests: addresses in `starting` start playing on the next
// turn of the loop, the others are refused; the reachability probe answers
// `reachable`, held back while `holdProbe` until the gate opens.

#include "content/stream/media_stream_player.h"
#include "support/gate.h"

#include <QCoroSignal>
#include <QTimer>

#include <chrono>
#include <memory>

namespace zorva::test {

class RigStreamEngine : public StreamEngine {
public:
    RigStreamEngine(const QList<QUrl>& starting, QList<QUrl>& opened, QList<qint64>& seeks,
                    std::chrono::milliseconds duration)
        : m_starting(starting), m_opened(opened), m_seeks(seeks), m_duration(duration) {}
    void open(const QUrl& address) override
    {
        m_opened.append(address);
        const bool starts = m_starting.contains(address);
        QTimer::singleShot(0, this, [this, starts] {
            if (starts)
                emit positionChanged(std::chrono::milliseconds(1));
            else
                emit errorOccurred(QStringLiteral("refused"));
        });
    }
    void play() override {}
    void pause() override {}
    void stop() override {}
    void seek(std::chrono::milliseconds at) override { m_seeks.append(at.count()); }
    void setMuted(bool) override {}
    std::chrono::milliseconds position() const override { return std::chrono::milliseconds(0); }
    std::chrono::milliseconds duration() const override { return m_duration; }

private:
    const QList<QUrl>& m_starting;
    QList<QUrl>& m_opened;
    QList<qint64>& m_seeks;
    std::chrono::milliseconds m_duration;
};

class MediaStreamRig {
public:
    // Puts the rig under every stream player made from now on.
    void install()
    {
        m_saved = MediaStreamPlayer::collaborators();
        MediaStreamPlayer::Collaborators& shared = MediaStreamPlayer::collaborators();
        shared.engineFactory = [this](bool) {
            return std::make_unique<RigStreamEngine>(starting, opened, seeks, duration);
        };
        shared.probe = [this](QUrl address) -> QCoro::Task<bool> {
            probed.append(address);
            if (holdProbe)
                co_await qCoro(&probeGate, &Gate::opened);
            co_return reachable;
        };
        shared.signer = [](QUrl) -> QCoro::Task<std::optional<QUrl>> { co_return std::nullopt; };
        shared.silenceReader = {};
    }
    void restore() { MediaStreamPlayer::collaborators() = m_saved; }

    QList<QUrl> starting;
    QList<QUrl> opened;
    QList<QUrl> probed;
    QList<qint64> seeks;
    std::chrono::milliseconds duration{0};
    bool reachable = true;
    bool holdProbe = false;
    Gate probeGate;

private:
    MediaStreamPlayer::Collaborators m_saved;
};

} // namespace zorva::test
