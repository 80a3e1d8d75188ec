#pragma once
// The short audio tafsir's player: one streamed podcast episode per surah, looked
// up in the podcast feed and played through a resumable stream player, surah
// after surah until the last. The stream player gives way to prayer alerts and
// obeys the sleep timer itself.

#include "content/stream/media_stream_player.h"
#include "content/stream/mukhtasar_stream.h"
#include "utils/observable.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace zorva {

// noServer: the build names no feed, so nothing can play and trying again cannot help.
enum class MukhtasarStatus { idle, connecting, playing, paused, offline, failed, noServer };

class MukhtasarPlayer final : public Observable {
    Q_OBJECT
public:
    // The feed of this build unless given; `options` reach the stream player
    // (tests give their clock, focus and sleep timer; onFinished and resumable are set here).
    explicit MukhtasarPlayer(MukhtasarStream* feed = nullptr, StreamPlayerOptions options = {},
                             QObject* parent = nullptr);
    ~MukhtasarPlayer() override;

    QCoro::Task<> play(int surah);
    QCoro::Task<> next();
    QCoro::Task<> previous();
    QCoro::Task<> toggle();
    QCoro::Task<> stop();

    std::optional<int> surah() const { return m_surah; }
    MukhtasarStatus status() const;
    // Whether this build names the podcast's feed at all.
    bool hasFeed() const { return m_feed.hasFeed(); }
    MediaStreamPlayer& stream() { return *m_stream; }
    void dispose();

private:
    void onFinished();

    MukhtasarStream& m_feed;
    std::unique_ptr<MediaStreamPlayer> m_stream;
    std::optional<int> m_surah;
    bool m_connecting = false;
    std::optional<MukhtasarFeedException> m_error;
    quint64 m_generation = 0;
    bool m_disposed = false;
};

} // namespace zorva
