#pragma once
// The recitation of an edition of another riwayah: one streamed recording per
// surah, and a timing file per reciter that says where each ayah begins and ends
// in it. The listener starts at an ayah, the reader follows the ayah being
// recited, steps go ayah by ayah and across surahs, and one ayah can repeat.

#include "features/mushaf/mushaf_edition.h"
#include "utils/clock_timer.h"
#include "utils/observable.h"

#include <QCoroTask>
#include <QJsonObject>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace zorva {

class Clock;
class MediaStreamPlayer;

// A timing file that cannot be used; the message says why.
class RiwayahTimingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// For each of the 114 surahs, the marks in milliseconds from the start of its
// recording: ayah k runs from mark k - 1 to mark k.
class RiwayahTiming {
public:
    // Throws RiwayahTimingError.
    static RiwayahTiming fromJson(const QJsonObject& map);

    // Throws RiwayahTimingError for a surah outside 1..114.
    int ayahCount(int surah) const;
    std::chrono::milliseconds startOf(int surah, int ayah) const;
    std::chrono::milliseconds endOf(int surah, int ayah) const;
    // 0 before the first ayah's start; the last ayah at or after its start.
    int ayahAt(int surah, std::chrono::microseconds position) const;

private:
    const std::vector<qint64>& marksOf(int surah) const;
    std::vector<std::vector<qint64>> m_marks;
};

class RiwayahRecitation : public Observable {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kLoopTick{40};
    // An idle player this far or more before the recording's end was stopped from outside.
    static constexpr std::chrono::milliseconds kEndMargin{1500};

    // The contents of an application asset ("assets/..."); throws when there is none.
    using AssetReader = std::function<QCoro::Task<QByteArray>(QString assetPath)>;

    static RiwayahRecitation& instance();
    // `player` must be resumable.
    RiwayahRecitation(std::unique_ptr<MediaStreamPlayer> player, Clock& clock, AssetReader readAsset,
                      QObject* parent = nullptr);
    ~RiwayahRecitation() override;

    QCoro::Task<> play(RiwayahReciter reciter, int surah, int ayah);
    QCoro::Task<> pauseOrResume();
    QCoro::Task<> skipToNext();
    QCoro::Task<> skipToPrevious();
    void toggleRepeat();
    QCoro::Task<> stop();
    void dispose();

    bool isPlaying() const;
    const std::optional<RiwayahReciter>& reciter() const { return m_reciter; }
    int surah() const { return m_surah; }
    int ayah() const { return m_ayah; }
    bool repeat() const { return m_repeat; }
    bool failed() const { return m_failed; }
    bool loading() const { return m_loading; }
    MediaStreamPlayer& player() { return *m_player; }

private:
    QCoro::Task<std::shared_ptr<const RiwayahTiming>> timingFor(RiwayahReciter reciter);
    void onStatusChanged();
    void onPosition(std::chrono::milliseconds position);
    QCoro::Task<> onSurahEnded();
    void seekToAyah(int ayah);
    void onLoopTick();
    void release();

    std::unique_ptr<MediaStreamPlayer> m_player;
    Clock& m_clock;
    AssetReader m_readAsset;
    std::map<QString, std::shared_ptr<const RiwayahTiming>> m_timings;
    std::optional<RiwayahReciter> m_reciter;
    std::shared_ptr<const RiwayahTiming> m_timing;
    int m_surah = 0;
    int m_ayah = 0;
    bool m_repeat = false;
    bool m_failed = false;
    bool m_loading = false;
    quint64 m_playToken = 0;
    QMetaObject::Connection m_positionWatch;
    QMetaObject::Connection m_statusWatch;
    ClockTimer m_loopTimer;
};

} // namespace zorva
