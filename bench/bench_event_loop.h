#pragma once
// The App's benchmarks that wait on the network or on timers run the event loop
// of the calling thread until what they wait for has come.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace zorva::bench {

// Runs the event loop until `done` holds, for at most `limitMs`; false when time ran out.
// The loop sleeps between events (a timer wakes it every 5 ms to look at `done`, which
// another thread may make true): one that only looked for pending events would spin,
// polling every socket, and load the thread whose slices the benchmark times.
template <typename Done>
bool runEventsUntil(Done done, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    QTimer look;
    look.start(5);
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace zorva::bench
