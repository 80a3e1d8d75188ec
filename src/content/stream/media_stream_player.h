#pragma once
// The one player for everything that streams from the internet: radio, live
// broadcasts, readings, the short tafsir, other riwayat. It checks that the
// network is there, tries alternative addresses in order, may first ask a
// broadcaster for a freshly signed playlist, and reports a small status for the
// screens. Only one stream player sounds at a time in the whole application, and
// starting one silences the reader's recitation. Every player gives way to
// prayer alerts and obeys the sleep timer.

#include "services/alert_audio_focus.h"
#include "services/sleep_timer.h"
#include "utils/observable.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QWidget;

namespace mushafcore {
class MediaBackend;
}

namespace zorva {

class Clock;

enum class StreamStatus { idle, connecting, playing, paused, offline, failed };
QString toName(StreamStatus status);

// The media engine under a stream player. Actions may throw; the player guards them.
class StreamEngine : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~StreamEngine() override = default;

    // Loads the address and starts playing it; throws when the address is refused.
    virtual void open(const QUrl& address) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void seek(std::chrono::milliseconds position) = 0;
    // Volume 0 when muted, 100 otherwise.
    virtual void setMuted(bool muted) = 0;
    virtual std::chrono::milliseconds position() const = 0;
    virtual std::chrono::milliseconds duration() const = 0;
    // Present only for an engine made with a video output.
    virtual QWidget* video() const { return nullptr; }

signals:
    void positionChanged(std::chrono::milliseconds position);
    void playingChanged(bool playing);
    void completedChanged(bool completed);
    void errorOccurred(const QString& message);
};

// A stream engine over the application's media backend.
class BackendStreamEngine final : public StreamEngine {
    Q_OBJECT
public:
    explicit BackendStreamEngine(std::unique_ptr<mushafcore::MediaBackend> backend, QObject* parent = nullptr);
    ~BackendStreamEngine() override;

    void open(const QUrl& address) override;
    void play() override;
    void pause() override;
    void stop() override;
    void seek(std::chrono::milliseconds position) override;
    void setMuted(bool muted) override;
    std::chrono::milliseconds position() const override;
    std::chrono::milliseconds duration() const override;

    mushafcore::MediaBackend& backend() { return *m_backend; }

private:
    std::unique_ptr<mushafcore::MediaBackend> m_backend;
};

// Whether a server answers at all: any HTTP answer, whatever its status, counts.
struct HeadProbe {
    static constexpr std::chrono::milliseconds kLimit{6000};
    static QCoro::Task<bool> reachable(QUrl uri, std::function<std::unique_ptr<QNetworkAccessManager>()> client = {});
};

// A broadcaster endpoint that hands out a freshly signed HLS playlist address.
struct BroadcasterPlaylist {
    static constexpr std::chrono::milliseconds kLimit{6000};
    static constexpr qint64 kMaxBytes = 262144;
    static QCoro::Task<std::optional<QUrl>> sign(QUrl uri,
                                                 std::function<std::unique_ptr<QNetworkAccessManager>()> client = {});
    // The https address under "streams"/"hls" of a JSON answer, or none.
    static std::optional<QUrl> playlistIn(const QString& text);
};

struct StreamPlayerOptions {
    std::function<void()> onFinished;
    // A stream that can be paused and continued (a recording) rather than a live one.
    bool resumable = false;
    bool withVideo = false;
    // The process's own when null.
    AlertAudioFocus* focus = nullptr;
    SleepTimer* sleepTimer = nullptr;
    Clock* clock = nullptr;
};

class MediaStreamPlayer final : public Observable, public AlertFocusTarget, public SleepTimerTarget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kStartLimit{12000};

    // Shared by every stream player; tests put fakes in and restore the defaults.
    struct Collaborators {
        std::function<std::unique_ptr<StreamEngine>(bool withVideo)> engineFactory;
        std::function<QCoro::Task<bool>(QUrl)> probe;
        std::function<QCoro::Task<std::optional<QUrl>>(QUrl)> signer;
        std::function<QCoro::Task<>()> silenceReader;
    };
    static Collaborators& collaborators();
    static Collaborators defaultCollaborators();
    // The stream player that holds the audio, if any.
    static MediaStreamPlayer* current();

    explicit MediaStreamPlayer(StreamPlayerOptions options = {}, QObject* parent = nullptr);
    ~MediaStreamPlayer() override;

    // Plays the first address that starts; throws ArgumentError ("addresses") when
    // there is none. `signedBy` names a broadcaster endpoint whose playlist goes first.
    QCoro::Task<> connect(QList<QUrl> addresses, std::optional<QUrl> signedBy = std::nullopt);
    void pause();
    QCoro::Task<> resume();
    QCoro::Task<> stop();
    void seek(std::chrono::milliseconds position);
    QCoro::Task<> sleep() override;
    QCoro::Task<> yieldToAlert() override;
    QCoro::Task<> resumeAfterAlert() override;
    void dispose();

    StreamStatus status() const { return m_status; }
    bool resumable() const { return m_options.resumable; }
    std::chrono::milliseconds position() const;
    std::chrono::milliseconds duration() const;
    // None until the first start attempt made the engine.
    StreamEngine* engine() const { return m_engine.get(); }
    QWidget* video() const;

signals:
    // Every position the engine reports (none before the engine exists).
    void positionChanged(std::chrono::milliseconds position);

private:
    enum class Hold { none, paused, muted };

    QCoro::Task<bool> tryOne(QUrl address, quint64 generation);
    void takeBack();
    void setStatus(StreamStatus status);
    void clearCurrentIfThis();
    // Runs an engine action; an error only goes to the log.
    void guarded(const std::function<void(StreamEngine&)>& action);
    StreamEngine* takeEngine();

    StreamPlayerOptions m_options;
    AlertAudioFocus* m_focus;
    SleepTimer* m_sleepTimer;
    Clock& m_clock;
    std::unique_ptr<StreamEngine> m_engine;
    StreamStatus m_status = StreamStatus::idle;
    quint64 m_generation = 0;
    Hold m_hold = Hold::none;
    quint64 m_holdGeneration = 0;
    bool m_disposed = false;
};

} // namespace zorva
