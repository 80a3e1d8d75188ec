#pragma once
// The media backend on libmpv, audio only. It is hardened for media from outside:
// no configuration files, scripts or downloader hooks, only local files and
// http/https (also for what a playlist or stream refers to), and no files beside
// the media are looked for.

#include "mushafcore/media_backend.h"

#include <QHash>
#include <QList>
#include <QTimer>

#include <atomic>
#include <memory>

struct mpv_handle;
struct mpv_event;

namespace mushafcore {

// libmpv options for media from outside, set before it starts: no configuration,
// scripts, downloader hooks or files beside the media; only http and https; the
// application's user agent. Every libmpv of the application starts with them.
const QList<std::pair<const char*, const char*>>& mpvOutsideMediaOptions();

class MpvMediaBackend final : public MediaBackend {
    Q_OBJECT
public:
    struct Options {
        QString audioOutput; // libmpv's "ao"; empty: its default device
    };

    // libmpv is loaded and started when the first item is loaded; should it fail to
    // start, that load reports the error.
    explicit MpvMediaBackend(Options options = {}, PlaybackClock& clock = PlaybackClock::steady(),
                             QObject* parent = nullptr);
    ~MpvMediaBackend() override;

protected:
    void engineLoad(const QList<QUrl>& items, int startIndex, Micros startAt) override;
    void engineStop() override;
    void engineSeek(Micros position, std::optional<int> index) override;
    void engineSetPaused(bool paused) override;
    void engineSetSpeed(double speed) override;
    void engineSetVolume(int volume) override;

private:
    struct HandleDeleter {
        void operator()(mpv_handle* handle) const;
    };

    static void wakeUp(void* self);
    void drainEvents();
    void handle(const mpv_event& event);
    void onEndFile(const mpv_event& event);
    void onPropertyChange(const mpv_event& event);
    void onIdle();
    // A position of the file libmpv plays, which may still be the previous item's sound.
    void takePosition(Micros position);
    void takeDuration(Micros duration);
    void armDrainTimer();
    void finishDrain();
    bool flagNow(const char* name);
    void setStart(Micros position);
    void forgetPlaylist();
    bool command(std::initializer_list<QByteArray> arguments);
    // Starts libmpv when it has not been; false (and the error reported) when it cannot.
    bool ensureStarted();
    void start();

    Options m_options;
    std::unique_ptr<mpv_handle, HandleDeleter> m_mpv;
    std::atomic<bool> m_wakePending{false};

    // libmpv's playlist entry ids of this playlist, with the item each plays.
    QHash<qint64, int> m_entries;
    std::optional<qint64> m_currentEntry;
    bool m_fileLoaded = false;
    bool m_started = false;          // an entry of this playlist has started
    bool m_awaitingRestart = false;  // a load or seek waits for playback to restart
    bool m_startOptionSet = false;   // the start position option waits to be cleared
    bool m_lastEndedAtEof = false;   // the last entry to end reached its end
    std::optional<Micros> m_pendingSeek; // asked before the file was loaded
    bool m_restarted = false;        // playback of the current file has begun
    // The next item is decoded while the previous one's end still plays.
    struct Advance {
        int index;
        std::optional<Micros> duration;
    };
    std::optional<Advance> m_advance;
    bool m_draining = false; // the last item is decoded; its end still plays
    QTimer m_drainTimer;
};

} // namespace mushafcore
