#pragma once
// The application library's entry point, called by the host program once it has
// made the QApplication, the host side of the channel and the main window.

#include <QCoroTask>
#include <QStringList>

#include <functional>
#include <vector>

class QMainWindow;

namespace zorva {

class AppShell;
class Clock;
class HostChannel;
struct StartupContext;

// One entry of the start-up sequence. A guarded entry is a named step whose
// failure is recorded and skipped; an unguarded one stops start-up when it fails.
struct StartupEntry {
    QString name;
    bool guarded = true;
    std::function<QCoro::Task<>()> action;
};

// The start-up sequence in its order, after the shell has been initialised;
// nothing runs until appMain runs the entries one after another. The last step,
// "window", makes the root over `clock` and shows the window.
std::vector<StartupEntry> startupSequence(AppShell& shell, QMainWindow& window, StartupContext& startup, Clock& clock);

// Runs the guarded start-up sequence and puts the root component into the
// window. Throws only when an unguarded stage fails.
QCoro::Task<> appMain(QStringList arguments, HostChannel& channel, QMainWindow& window, Clock& clock);

// Starts appMain; if start-up cannot go on, tells the user why and leaves the
// event loop with exit code 1 rather than running without a window.
void startApp(const QStringList& arguments, HostChannel& channel, QMainWindow& window);
// The same with the root's services on `clock`: the scripted user moves its time on.
void startApp(const QStringList& arguments, HostChannel& channel, QMainWindow& window, Clock& clock);

// Once the event loop has ended: deletes what the window shows while the program is
// still whole, then delivers what that posted. Whatever waits on a screen still open
// hears that it went (through a queued call) and unwinds, instead of staying
// suspended while the program ends.
void endApp(QMainWindow& window);

} // namespace zorva
