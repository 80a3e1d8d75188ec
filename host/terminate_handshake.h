#pragma once
// What the host does when the desktop session asks the program to end (SIGTERM,
// SIGINT, SIGHUP or the session manager's logout): it asks the application to
// quit over the host channel, so the window bounds are saved and the exit tasks
// run, and the program ends when the window has closed. A second request, or a
// quit the application refuses or cannot take, ends the program at once.

#include "platform/method_channel.h"

#include <QObject>

class QSocketNotifier;

namespace zorva::host {

class TerminateHandshake : public QObject {
    Q_OBJECT
public:
    explicit TerminateHandshake(MethodChannelEnd& channel, QObject* parent = nullptr);
    ~TerminateHandshake() override;

    // Turns SIGTERM, SIGINT and SIGHUP into request() on the event loop.
    void watchSignals();

    void request();
    bool isPending() const { return m_pending; }

signals:
    // End the program now, without waiting for the window.
    void terminateNow();

private:
    MethodChannelEnd& m_channel;
    bool m_pending = false;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace zorva::host
