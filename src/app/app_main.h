#pragma once
// The application library's entry point, called by the host program once it has
// made the QApplication, the host side of the channel and the main window.

#include <QCoroTask>
#include <QStringList>

class QMainWindow;

namespace zorva {

class HostChannel;

// Runs the guarded start-up sequence and puts the root component into the
// window. Throws only when an unguarded stage fails.
QCoro::Task<> appMain(QStringList arguments, HostChannel& channel, QMainWindow& window);

// Starts appMain; if start-up cannot go on, tells the user why and leaves the
// event loop with exit code 1 rather than running without a window.
void startApp(const QStringList& arguments, HostChannel& channel, QMainWindow& window);

} // namespace zorva
