#pragma once
// The player of the long audio tafsir's downloaded parts: a queue of one surah's
// parts played one after another from the installed pack, stopping after the
// last. It gives way to prayer alerts and obeys the sleep timer. Every start,
// stop and dispose raises a generation, and an asynchronous step that finds it
// changed gives up: a newer action always wins.

#include "features/audio_tafsir/audio_tafsir_library.h"
#include "services/alert_audio_focus.h"
#include "services/sleep_timer.h"
#include "utils/observable.h"

#include <QCoroTask>
#include <QList>
#include <QMetaObject>

#include <functional>
#include <memory>
#include <optional>

namespace mushafcore {
class MediaBackend;
enum class ProcessingState;
}

namespace zorva {

class ContentRoot;

class AudioTafsirPlayer final : public Observable, public AlertFocusTarget, public SleepTimerTarget {
    Q_OBJECT
public:
    // Replaceable process-wide: how the audio player is made (libmpv's default
    // output unless replaced), and what is silenced before a part starts (the
    // reader's recitation).
    static std::function<std::unique_ptr<mushafcore::MediaBackend>()>& createPlayer();
    static std::function<QCoro::Task<>()>& silenceReader();
    static std::function<std::unique_ptr<mushafcore::MediaBackend>()> defaultCreatePlayer();

    // The process's focus and sleep timer unless given.
    explicit AudioTafsirPlayer(const ContentRoot& root, AlertAudioFocus* focus = nullptr,
                               SleepTimer* sleepTimer = nullptr, QObject* parent = nullptr);
    ~AudioTafsirPlayer() override;

    QCoro::Task<> play(QList<TafsirTrack> tracks, int index);
    QCoro::Task<> next();
    QCoro::Task<> previous();
    QCoro::Task<> toggle();
    QCoro::Task<> stop();
    bool canPlay(const TafsirTrack& track) const;

    bool playing() const;
    // Never makes one.
    mushafcore::MediaBackend* audioPlayer() const { return m_player.get(); }
    const QList<TafsirTrack>& queue() const { return m_queue; }
    std::optional<int> current() const { return m_current; }
    bool loading() const { return m_loading; }
    // The part being played or prepared.
    std::optional<TafsirTrack> currentTrack() const;

    QCoro::Task<> yieldToAlert() override;
    QCoro::Task<> resumeAfterAlert() override;
    QCoro::Task<> sleep() override;
    void dispose();

private:
    QCoro::Task<> start(int index);
    mushafcore::MediaBackend& player();
    void onProcessing(mushafcore::ProcessingState state);

    const ContentRoot& m_root;
    AlertAudioFocus& m_focus;
    SleepTimer& m_sleepTimer;
    std::unique_ptr<mushafcore::MediaBackend> m_player;
    QList<QMetaObject::Connection> m_subscriptions;
    QList<TafsirTrack> m_queue;
    std::optional<int> m_current;
    bool m_loading = false;
    quint64 m_generation = 0;
    std::optional<quint64> m_alertHold;
    bool m_disposed = false;
};

} // namespace zorva
