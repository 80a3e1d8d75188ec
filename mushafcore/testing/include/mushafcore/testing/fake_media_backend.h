#pragma once
// A media backend for tests that plays nothing: each address is scripted with a
// duration (and, when asked, a load time or a load error), and playback moves
// with a manual clock. It keeps the rules of MediaBackend as the libmpv backend
// does, so a player tested on it behaves the same on libmpv.

#include "mushafcore/media_backend.h"
#include "mushafcore/testing/manual_playback_clock.h"

#include <QHash>

namespace mushafcore::testing {

struct FakeMedia {
    Micros duration{};
    Micros loadTime{}; // clock time from load to ready
    QString loadError{}; // not empty: loading fails with this message
};

class FakeMediaBackend final : public MediaBackend {
    Q_OBJECT
public:
    explicit FakeMediaBackend(ManualPlaybackClock& clock, QObject* parent = nullptr);

    // Addresses without a script fail to load.
    void script(const QUrl& address, FakeMedia media);
    // The current item breaks off with an error, as a dropped stream does.
    void failNow(const QString& message);
    // The engine reports `position` now, wherever it plays: a real engine's report
    // can fall a little behind the estimate the player gave out just before it.
    void reportLaggingPosition(Micros position) { reportPosition(position); }

    // What the player asked of the engine.
    QList<QUrl> playlist() const { return m_items; }
    bool engineIsPaused() const { return m_paused; }
    double engineSpeed() const { return m_engineSpeed; }
    int engineVolume() const { return m_engineVolume; }

protected:
    void engineLoad(const QList<QUrl>& items, int startIndex, Micros startAt) override;
    void engineStop() override;
    void engineSeek(Micros position, std::optional<int> index) override;
    void engineSetPaused(bool paused) override;
    void engineSetSpeed(double speed) override;
    void engineSetVolume(int volume) override;

private:
    void onClockMoved();
    void startItem(int index, Micros position);
    void becomeReady();
    std::optional<FakeMedia> mediaOf(int index) const;

    ManualPlaybackClock& m_clock;
    QHash<QUrl, FakeMedia> m_scripts;
    QList<QUrl> m_items;
    quint64 m_attempt = 0;          // load or seek under way; stale ones are dropped
    std::optional<Micros> m_readyAt; // clock time the current load finishes
    Micros m_itemPosition{};
    Micros m_lastTick{};
    bool m_loaded = false;
    bool m_paused = true;
    double m_engineSpeed = 1.0;
    int m_engineVolume = 100;
};

} // namespace mushafcore::testing
