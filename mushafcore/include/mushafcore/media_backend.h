#pragma once
// The player that recitation and streams play on: a playlist of local files or
// network addresses with a start item and position, play and pause, seek, next
// and previous item, speed and volume, and events for the position, the playing
// flag, the processing state, the current item, completion and errors.
//
// `playing` is what was asked (play() sets it, pause() and stop() clear it), as a
// listener expects of a play button; the processing state says what the engine
// does. At the end of the last item the state becomes completed and the player
// holds there until a seek or a new playlist; `playing` stays as it was.
//
// MpvMediaBackend is the real player; tests of the players built on it use
// FakeMediaBackend (mushafcore/testing), which follows the same rules.

#include "mushafcore/playback_clock.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <optional>
#include <stdexcept>

namespace mushafcore {

using Micros = std::chrono::microseconds;

enum class ProcessingState { idle, loading, buffering, ready, completed };
QString toName(ProcessingState state);

// A playlist that could not be played, an address the player refuses, or a load
// that a later one replaced.
class MediaError : public std::runtime_error {
public:
    explicit MediaError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

class MediaBackend : public QObject {
    Q_OBJECT
public:
    explicit MediaBackend(PlaybackClock& clock, QObject* parent = nullptr);
    ~MediaBackend() override;

    // Only local files (absolute paths) and http/https addresses are played;
    // anything else throws MediaError before the engine sees it.
    static void checkAddress(const QUrl& address);

    // Replaces the playlist and starts loading `startIndex` at `startAt`. Returns at
    // once; the processing state goes loading, then ready (or an error is reported).
    void load(const QList<QUrl>& items, int startIndex = 0, Micros startAt = Micros::zero());
    // load(), then completes once the start item is ready. Throws MediaError when it
    // cannot be played or a later load() or stop() replaces it.
    QCoro::Task<> open(QList<QUrl> items, int startIndex = 0, Micros startAt = Micros::zero());

    void play();
    void pause();
    // Unloads the playlist: idle, not playing, position zero.
    void stop();
    // Within the current item, or at `position` of item `index`.
    void seek(Micros position, std::optional<int> index = std::nullopt);
    bool hasNext() const { return m_index >= 0 && m_index + 1 < m_count; }
    bool hasPrevious() const { return m_index > 0; }
    void next();
    void previous();
    // Throws MediaError outside 0.01 .. 100.
    void setSpeed(double speed);
    // 0 .. 100 (clamped).
    void setVolume(int volume);

    bool playing() const { return m_playing; }
    ProcessingState processingState() const { return m_state; }
    // The last reported position, moved on by the clock while playing.
    Micros position() const;
    std::optional<Micros> duration() const { return m_duration; }
    // -1 when no playlist is loaded.
    int currentIndex() const { return m_index; }
    int count() const { return m_count; }
    double speed() const { return m_speed; }
    int volume() const { return m_volume; }
    // Goes up with every load and seek. Between two changes of it the playback only
    // moves on; a position read is an estimate that a later report may fall behind.
    quint64 jumps() const { return m_generation + m_seeks; }

signals:
    void positionChanged(mushafcore::Micros position);
    void playingChanged(bool playing);
    void processingStateChanged(mushafcore::ProcessingState state);
    void durationChanged(mushafcore::Micros duration);
    void currentIndexChanged(int index);
    // The last item played to its end.
    void completed();
    void errorOccurred(const QString& message);
    // A load settled: `error` is empty when its start item became ready.
    void loadSettled(quint64 generation, const QString& error);

protected:
    // What an engine does; every call comes after the checks above.
    virtual void engineLoad(const QList<QUrl>& items, int startIndex, Micros startAt) = 0;
    virtual void engineStop() = 0;
    virtual void engineSeek(Micros position, std::optional<int> index) = 0;
    virtual void engineSetPaused(bool paused) = 0;
    virtual void engineSetSpeed(double speed) = 0;
    virtual void engineSetVolume(int volume) = 0;

    // What an engine reports.
    void reportPosition(Micros position);
    void reportState(ProcessingState state);
    void reportDuration(std::optional<Micros> duration);
    void reportIndex(int index);
    // The end of the last item: completed, at the item's end.
    void reportCompleted();
    // The playlist cannot go on: the error is reported and the player stops.
    void reportError(const QString& message);

    PlaybackClock& clock() const { return m_clock; }
    bool enginePaused() const { return !m_playing || m_state == ProcessingState::completed; }

private:
    void settleLoad(const QString& error);
    // Nothing loaded: idle, not playing, position zero.
    void unload();
    void setPlaying(bool playing);
    void freezePosition();

    PlaybackClock& m_clock;
    bool m_playing = false;
    ProcessingState m_state = ProcessingState::idle;
    Micros m_position{};   // as last reported or frozen
    Micros m_reportedAt{}; // clock time of m_position
    bool m_awaitingMotion = false; // played, but the engine has not reported since
    std::optional<Micros> m_duration;
    int m_index = -1;
    int m_count = 0;
    double m_speed = 1.0;
    int m_volume = 100;
    quint64 m_generation = 0;
    quint64 m_seeks = 0;
    bool m_loadPending = false;
    std::optional<std::pair<quint64, QString>> m_lastSettled;
};

} // namespace mushafcore

Q_DECLARE_METATYPE(mushafcore::Micros)
Q_DECLARE_METATYPE(mushafcore::ProcessingState)
