/*
 * Lets one process own a data folder and lets later ones pass it their arguments. The owner holds
 * a lock file and runs a local socket server on a worker thread; a later process connects, sends
 * one length-prefixed message and waits for a one-byte answer. The worker answers as soon as the
 * message is complete and queues the arguments to the owner's thread as a signal. Call claim()
 * first, and forward() only when it returned false.
 */
#include "single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <functional>
#include <utility>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace zorva::host {

namespace {

// The one-byte answer that tells the sender its arguments were taken; reader and sender must agree
// on it.
constexpr char kTaken = 'k';
constexpr int kRetryMs = 50;

QString socketPathFor(const QString& dataFolder)
{
    // Both processes must arrive at the same name, so the path is made absolute and cleaned first:
    // "/d/x/../app" and "/d/app" give one digest. Sixteen hex digits keep the name short, since
    // Unix socket paths have a small length limit.
    const QByteArray digest = QCryptographicHash::hash(QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath()).toUtf8(),
                                                       QCryptographicHash::Sha256)
                                  .toHex()
                                  .left(16);
    const QString name = QStringLiteral("zorva-host-%1-%2").arg(::getuid()).arg(QString::fromLatin1(digest));
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // A variable that is set but names no existing folder counts as unset.
    const QString folder = !runtime.isEmpty() && QFileInfo(runtime).isDir() ? runtime : QDir::tempPath();
    return QDir(folder).filePath(name);
}

// The other end runs as this user: the kernel's word for it, not the socket file's.
bool peerIsThisUser(const QLocalSocket& socket)
{
    // A failed query counts as a foreign user, so the connection is refused.
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::getuid();
}

void complain(const QString& text)
{
    std::fprintf(stderr, "zorva_host: %s\n", qPrintable(text));
}

// A length, then the arguments in UTF-8 separated by NUL bytes, which no
// argument can hold.
QByteArray encode(const QStringList& arguments)
{
    QByteArray payload;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (i > 0)
            payload += '\0';
        payload += arguments[i].toUtf8();
    }
    // The length is big-endian and counts only the payload: "a" and "bc" give 4 payload bytes
    // after the header 0, 0, 0, 4, so 8 bytes in all.
    QByteArray message(4, '\0');
    qToBigEndian<quint32>(quint32(payload.size()), message.data());
    return message + payload;
}

using Deliver = std::function<void(const QStringList& arguments)>;

void readFrom(QLocalSocket* socket, const Deliver& deliver)
{
    // Runs again each time data arrives and leaves everything in the socket until the message is
    // whole, so a message split over several reads needs no buffer here.
    if (socket->bytesAvailable() < 4)
        return;
    QByteArray header = socket->peek(4);
    const quint32 size = qFromBigEndian<quint32>(header.constData());
    // Checked before waiting for the payload, so an oversized length ends the connection at once
    // instead of letting data pile up.
    if (size > quint32(SingleInstance::kMaxMessageBytes)) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < qint64(4 + size))
        return;
    socket->skip(4);
    const QByteArray payload = socket->read(size);
    QStringList arguments;
    // Splitting an empty payload would give one empty argument, so an empty list is kept apart.
    if (!payload.isEmpty()) {
        for (const QByteArray& argument : payload.split('\0'))
            arguments << QString::fromUtf8(argument);
    }
    // The answer goes out before delivery, so the sender never waits for the owner's thread.
    // Disconnecting still lets the pending byte be written.
    socket->write(&kTaken, 1);
    socket->flush();
    socket->disconnectFromServer();
    deliver(arguments);
}

void accept(QLocalServer& server, const Deliver& deliver)
{
    while (QLocalSocket* socket = server.nextPendingConnection()) {
        // Connected before the user check, so a refused socket is deleted as well once it is
        // aborted.
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(*socket)) {
            socket->abort();
            continue;
        }
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, deliver] { readFrom(socket, deliver); });
        // The message may have arrived before the signal was connected, in which case no further
        // signal need come; so read once by hand.
        readFrom(socket, deliver);
    }
}

} // namespace

SingleInstance::SingleInstance(const QString& dataFolder, QObject* parent)
    : QObject(parent)
    , m_socketPath(socketPathFor(dataFolder))
    , m_lock(QDir(dataFolder).filePath(QString::fromLatin1(kLockFile)))
{
    // Held for the whole run: only a dead owner makes it stale, never its age.
    m_lock.setStaleLockTime(0);
    // The lock file cannot be created in a missing folder; the lock itself is only taken in
    // claim().
    QDir().mkpath(dataFolder);
}

SingleInstance::~SingleInstance()
{
    stopListening();
}

void SingleInstance::stopListening()
{
    // Nothing to stop when claim() was never called, did not get the lock or has already cleaned
    // up after a failed listen.
    if (!m_thread)
        return;
    // The server and its sockets go on the thread that made them.
    QObject* listener = std::exchange(m_listener, nullptr);
    // Blocks until the deletion has run, which needs the thread's event loop; hence quit() only
    // afterwards, and wait() before the thread object is destroyed.
    QMetaObject::invokeMethod(listener, [listener] { delete listener; }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    m_thread.reset();
}

bool SingleInstance::claim()
{
    // Zero means no waiting: a held lock is reported at once, and the caller can go on to
    // forward().
    if (!m_lock.tryLock(0)) {
        if (m_lock.error() == QLockFile::LockFailedError)
            return false;
        complain(QStringLiteral("the lock file cannot be used; running without a guard against a second copy"));
        return true;
    }
    // Whatever is left at the path belongs to a copy that ended without closing it.
    QLocalServer::removeServer(m_socketPath);
    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(QStringLiteral("zorva hand-over"));
    m_thread->start();
    m_listener = new QObject;
    // Possible only because the listener has no parent. The call below then runs on the worker
    // thread, where the server has to be created.
    m_listener->moveToThread(m_thread.get());
    QString failure;
    QPointer<SingleInstance> owner(this);
    const QString path = m_socketPath;
    QObject* listener = m_listener;
    // The blocking call makes it valid to capture the local failure text by reference, and the
    // result is known before claim() goes on.
    QMetaObject::invokeMethod(
        listener,
        [listener, path, owner, &failure] {
            auto* server = new QLocalServer(listener);
            server->setSocketOptions(QLocalServer::UserAccessOption);
            if (!server->listen(path)) {
                failure = server->errorString();
                delete server;
                return;
            }
            // Queued to the owner's thread; dropped if the owner is gone by then.
            auto deliver = [owner](const QStringList& arguments) {
                QMetaObject::invokeMethod(
                    owner.data(),
                    [owner, arguments] {
                        if (owner)
                            emit owner->argumentsReceived(arguments);
                    },
                    Qt::QueuedConnection);
            };
            QObject::connect(server, &QLocalServer::newConnection, server, [server, deliver] { accept(*server, deliver); });
        },
        Qt::BlockingQueuedConnection);
    if (!failure.isEmpty()) {
        complain(QStringLiteral("cannot listen on %1: %2; a second start will not find this copy")
                     .arg(m_socketPath, failure));
        // Only the listening is given up; the lock stays held, so this copy still counts as the
        // running one.
        stopListening();
    }
    return true;
}

bool SingleInstance::forward(const QStringList& arguments, int timeoutMs)
{
    const QByteArray message = encode(arguments);
    // The same limit as on the reading side: 65536 bytes of payload plus the 4-byte header.
    if (message.size() > 4 + kMaxMessageBytes) {
        complain(QStringLiteral("the arguments are too long to hand to the running copy"));
        return false;
    }
    QDeadlineTimer deadline(timeoutMs);
    // The running copy may have taken the lock a moment ago and not listen yet.
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(m_socketPath);
        // At least 1 ms is passed even if the deadline ran out since the loop test. A refused
        // connection can fail at once, so the pause keeps the loop from spinning.
        if (!socket.waitForConnected(int(std::max<qint64>(1, deadline.remainingTime())))) {
            QThread::msleep(kRetryMs);
            continue;
        }
        // Checked before anything is written, so the arguments never reach another user's process.
        if (!peerIsThisUser(socket)) {
            complain(QStringLiteral("%1 belongs to another user").arg(m_socketPath));
            return false;
        }
        socket.write(message);
        // Only connecting is retried; once the message is under way, any failure ends the attempt
        // and leads to the complaint below.
        if (!socket.waitForBytesWritten(int(std::max<qint64>(1, deadline.remainingTime()))))
            break;
        while (socket.bytesAvailable() < 1) {
            // This break leaves only the inner loop; with no byte there, the read below fails and
            // the function returns false.
            if (!socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
                break;
        }
        char answer = 0;
        if (socket.read(&answer, 1) == 1 && answer == kTaken)
            return true;
        break;
    }
    complain(QStringLiteral("another copy is running but did not answer"));
    return false;
}

} // namespace zorva::host
