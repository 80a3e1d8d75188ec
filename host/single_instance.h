#pragma once
// One running copy of the program per user and data folder, so two copies never
// write the same files. The first start takes a lock file in the data folder and
// listens on a local socket; a later start finds the lock held by a live copy,
// hands its arguments to that copy over the socket and ends.
//
// The socket is answered on a thread of its own: a later start hears at once
// that its arguments were taken, even while the running copy's UI thread is busy
// (with its long start-up, say); they reach the UI thread when it is free.
//
// The socket lies in the user's runtime folder (XDG_RUNTIME_DIR), or in the
// temporary folder when there is none, under a name made of the user id and a
// digest of the data folder. Both ends check that the other end runs as the same
// user, so nothing another user planted ever receives or sends a link.

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QThread;

namespace zorva::host {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kLockFile = "zorva_host.lock";
    // The most a forwarded argument list may take on the wire.
    static constexpr int kMaxMessageBytes = 64 * 1024;

    explicit SingleInstance(const QString& dataFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock and starts listening: true when this is the copy that runs.
    // False only when a live copy holds the lock. When the lock cannot be used at
    // all (a folder that cannot be written), the copy runs unguarded rather than
    // not at all, and says so in the log.
    bool claim();

    // Hands the arguments to the running copy and waits until it took them; false
    // when no copy answered within `timeoutMs`. Blocks: meant for a start that
    // ends right after.
    bool forward(const QStringList& arguments, int timeoutMs = 10000);

    QString socketPath() const { return m_socketPath; }

signals:
    // Arguments handed over by a later start, on the thread of this object.
    void argumentsReceived(const QStringList& arguments);

private:
    void stopListening();

    QString m_socketPath;
    QLockFile m_lock;
    std::unique_ptr<QThread> m_thread;
    // Lives on m_thread; owns the server and its connections.
    QObject* m_listener = nullptr;
};

} // namespace zorva::host
