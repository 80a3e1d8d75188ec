#pragma once
// The reader's time: a steady stopwatch for its cooperative background work and
// the waits between slices and before idle work starts. Tests move a manual one.

#include <QCoroTask>
#include <QObject>

#include <chrono>

namespace mushafcore {

class ReaderClock : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ReaderClock() override = default;

    // Monotonic; only differences mean anything.
    virtual std::chrono::microseconds now() const = 0;
    // Completes on a later turn of the event loop once the clock has moved on by `duration`.
    virtual QCoro::Task<> sleep(std::chrono::milliseconds duration) = 0;

    // The machine's steady clock with timer waits, shared process-wide.
    static ReaderClock& steady();
};

} // namespace mushafcore
