#pragma once
// The App's benchmarks that wait on the network or on timers run the event loop
// of the calling thread until what they wait for has come.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

namespace zorva::bench {

// Runs the event loop until `done` holds, for at most `limitMs`; false when time ran out.
template <typename Done>
bool runEventsUntil(Done done, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

} // namespace zorva::bench
