#pragma once
// The notifications the application planned ahead ("planNotifications"): kept by
// the host while it runs (it stays in the tray when the window closes) and posted
// to the desktop at their time. "withdrawNotifications" drops pending ones that
// the application showed itself and says whether any of them was already posted.

#include "utils/clock_timer.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

namespace zorva {
class Clock;
}

namespace zorva::host {

class PlannedNotices : public QObject {
    Q_OBJECT
public:
    using Post = std::function<void(const QString& title, const QString& body)>;

    PlannedNotices(Clock& clock, Post post, QObject* parent = nullptr);

    // Replaces the whole plan: {"notices": [{"id", "at" (epoch ms), "title", "body"}]}.
    // Entries without an id or a time, and those already past, are left out.
    void plan(const QVariant& argument);
    // {"ids": [...]}: true when one of them was already posted.
    bool withdraw(const QVariant& argument);
    QStringList pendingIds() const;

private:
    struct Notice {
        QString id;
        QDateTime at;
        QString title;
        QString body;
    };
    void postDue();
    void arm();

    Clock& m_clock;
    Post m_post;
    std::vector<Notice> m_pending;
    // Posted ids, remembered for two days so a late withdrawal still finds them.
    QHash<QString, QDateTime> m_posted;
    ClockTimer m_timer;
};

} // namespace zorva::host
