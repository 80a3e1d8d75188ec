#pragma once
// A session bus of the test's own: a dbus-daemon started for a suite, whose address
// the process's session bus takes. Only the first use of the session bus in a
// process reads the address, so a suite that uses it runs in a process of its own.
// Also a notification service as a desktop's would answer, for that bus.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QString>

#include <functional>

namespace zorva::test {

class PrivateSessionBus {
public:
    // Starts the daemon and points the process's session bus at it; the address
    // stays empty when no daemon could start.
    static void start()
    {
        s_daemon = new QProcess;
        s_daemon->start(QStringLiteral("dbus-daemon"),
                        {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!s_daemon->waitForStarted(10000) || !s_daemon->waitForReadyRead(10000))
            return;
        s_address = QString::fromUtf8(s_daemon->readLine()).trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", s_address.toUtf8());
    }
    // Drops the connection named `connection`, then the daemon.
    static void stop(const QString& connection)
    {
        QDBusConnection::disconnectFromBus(connection);
        if (s_daemon) {
            s_daemon->kill();
            s_daemon->waitForFinished(5000);
            delete s_daemon;
            s_daemon = nullptr;
        }
    }
    static const QString& address() { return s_address; }

private:
    static inline QProcess* s_daemon = nullptr;
    static inline QString s_address;
};

// Answers Notify and CloseNotification as a desktop's notification service would;
// `posted` hears the summary and body of each notification.
class TestNotificationService : public QDBusVirtualObject {
public:
    std::function<void(const QString& summary, const QString& body)> posted;

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() == QLatin1String("Notify") && message.arguments().size() == 8) {
            ++m_count;
            if (posted)
                posted(message.arguments().at(3).toString(), message.arguments().at(4).toString());
            connection.send(message.createReply(QVariant::fromValue(m_count)));
            return true;
        }
        if (message.member() == QLatin1String("CloseNotification")) {
            connection.send(message.createReply());
            return true;
        }
        return false;
    }
    QString introspect(const QString&) const override { return {}; }

private:
    uint m_count = 0;
};

} // namespace zorva::test
