#pragma once
// The notification permission as the host reports it, and the notices planned
// with the host (it shows them at their time even when the window is closed).
// The permission is read again each time the window comes to the front: it may
// have changed meanwhile (a notification service started, a setting changed).

#include "utils/observable.h"

#include <QCoroTask>
#include <QDateTime>
#include <QStringList>

#include <optional>

namespace zorva {

class AppShell;

enum class MacNotificationStatus { NotDetermined, Denied, Authorized };
QString toName(MacNotificationStatus status);
// The status whose name equals the text exactly; nothing for any other text.
std::optional<MacNotificationStatus> parseMacNotificationStatus(const QString& text);

struct MacNotice {
    QString id;
    QDateTime at;
    QString title;
    QString body;

    bool operator==(const MacNotice&) const = default;
    QString toString() const;
};

// A notice to post at once when a planned one was never shown.
struct MacNoticeText {
    QString title;
    QString body;
};

class MacNotificationAccess : public Observable {
    Q_OBJECT
public:
    explicit MacNotificationAccess(AppShell& shell, QObject* parent = nullptr);

    static MacNotificationAccess& instance();

    // Nothing until the host has answered once.
    std::optional<MacNotificationStatus> status() const { return m_status; }

    QCoro::Task<> refresh();
    // Shows the system prompt only while the user has not decided yet.
    QCoro::Task<> askIfUndetermined();
    // True when the host opened the system's notification settings.
    QCoro::Task<bool> openSettings();
    // Replaces everything the host had planned.
    QCoro::Task<> plan(QList<MacNotice> notices);
    // Withdraws planned notices that the app has handled itself; posts `notice`
    // unless the host says one of them was already shown.
    QCoro::Task<> fired(QStringList ids, std::optional<MacNoticeText> notice = std::nullopt);

private:
    QCoro::Task<std::optional<MacNotificationStatus>> ask(QString method);
    void apply(std::optional<MacNotificationStatus> status);

    AppShell& m_shell;
    std::optional<MacNotificationStatus> m_status;
    // Whether the window was in front at the host's last report.
    bool m_front = false;
};

} // namespace zorva
