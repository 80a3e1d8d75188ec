#pragma once
// Loops part of one ayah: a time segment of the current ayah's installed clip,
// played on a player of its own a number of times or without end. While it
// loops the recitation player is paused; when that player starts playing again
// the loop stops. It never streams. UI thread only.

#include "mushafcore/media_backend.h"
#include "mushafcore/reader_value.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace mushafcore {

class AyahSectionRepeatService : public QObject {
    Q_OBJECT
public:
    using PlayerFactory = std::function<std::unique_ptr<MediaBackend>()>;
    static constexpr std::chrono::milliseconds kLapCheck{40};
    static constexpr std::chrono::seconds kDurationWait{12};

    static AyahSectionRepeatService& instance();
    // How the service makes its player on first use (the application's media
    // engine); without one nothing can be prepared.
    static void setPlayerFactory(PlayerFactory factory);
    // Drops the instance with its player (tests).
    static void resetInstance();

    ReaderValue<bool> isLooping{false};
    bool isPrepared() const { return m_prepared; }
    int lapsDone() const { return m_laps; }
    Micros loopStart() const { return m_start; }
    Micros loopEnd() const { return m_end; }
    // Null until something was prepared.
    MediaBackend* player() const { return m_player.get(); }

    // Loads the current ayah's installed clip; its duration, none without a clip or a duration.
    QCoro::Task<std::optional<Micros>> prepareCurrentAyah();
    // `count` plays in all; none or 0 or less: endless.
    QCoro::Task<> start(std::optional<int> count, Micros end, Micros start);
    QCoro::Task<> stop();
    // New bounds, applied at once to a running loop; `preview` plays the last moments before the new end.
    void applyEdit(Micros end, bool preview, Micros start);

    // How much before a new end a preview starts: 8 % of the segment, within 0.4 .. 2.5 s.
    static Micros previewWindow(Micros length);

private:
    AyahSectionRepeatService() = default;
    QCoro::Task<> stopLoopOnly();
    void armLoop();
    void onLapCheck();
    void guardMainPlayer();

    std::unique_ptr<MediaBackend> m_player;
    bool m_prepared = false;
    Micros m_start{};
    Micros m_end{};
    std::optional<int> m_count;
    int m_laps = 0;
    QTimer* m_timer = nullptr;
    QMetaObject::Connection m_positionCheck;
    QMetaObject::Connection m_mainWatch;
};

} // namespace mushafcore
