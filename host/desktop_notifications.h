#pragma once
// Desktop notifications: the freedesktop.org notification service on the session
// bus. Each notification carries a default action, so a click on it reaches the
// program; which of the program's notifications was clicked is reported.

#include <QDBusConnection>
#include <QObject>
#include <QList>

#include <functional>
#include <optional>

namespace zorva::host {

class DesktopNotifications : public QObject {
    Q_OBJECT
public:
    explicit DesktopNotifications(QDBusConnection bus, QObject* parent = nullptr);

    // A notification service runs, or the bus can start one.
    bool available() const;
    // Shows a notification, in place of `replacing` when that is still shown (0:
    // none); `done` gets the service's id for it, or none when it was not shown.
    void post(const QString& title, const QString& body, uint replacing,
              std::function<void(std::optional<uint>)> done = {});
    void close(uint id);

    // Opens the desktop's notification settings, where the desktop is one that has
    // them; false elsewhere.
    static bool openSettings();

signals:
    // The user clicked one of this program's notifications.
    void activated(uint id);

private slots:
    void onActionInvoked(uint id, const QString& action);

private:
    QDBusConnection m_bus;
    // The ids of this program's latest notifications: a click on another program's
    // is not ours to answer. Kept after they close, since a service may report the
    // close before the click that caused it.
    QList<uint> m_posted;
};

} // namespace zorva::host
