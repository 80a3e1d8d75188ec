#pragma once
// The monotonic time a player reads between its engine's position reports, so a
// position read lands between reports. Tests use a manual clock that they move.

#include <QObject>

#include <chrono>

namespace mushafcore {

class PlaybackClock : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~PlaybackClock() override = default;

    virtual std::chrono::microseconds now() const = 0;

    // The machine's steady clock, shared process-wide.
    static PlaybackClock& steady();

signals:
    // A manual clock was moved; the steady clock never says so.
    void moved();
};

} // namespace mushafcore
