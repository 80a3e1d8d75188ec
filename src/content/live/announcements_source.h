#pragma once
// What the announcements button and window read: the makers' short messages,
// the unread count and the outcome of the last fetch. The application's source
// is the live store (content/live/announcements.h); screens' tests use the empty one.

#include "utils/observable.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

namespace zorva {

enum class AnnouncementType { update, issue, info };
enum class AnnouncementsFailure { offline, unavailable };

struct Announcement {
    QString id;
    QString title;
    QString body;
    AnnouncementType type = AnnouncementType::info;
    QDateTime createdAt;
    bool operator==(const Announcement&) const = default;
};

class AnnouncementsSource : public Observable {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kCheckInterval{1800};

    using Observable::Observable;

    // Restores the messages kept from earlier runs; start-up calls it once.
    virtual QCoro::Task<> load() = 0;
    // Newest first.
    virtual QList<Announcement> held() const = 0;
    virtual int unreadCount() const = 0;
    // Fetches now, joining a fetch that is already running; the failure or none.
    virtual QCoro::Task<std::optional<AnnouncementsFailure>> read() = 0;
    // Fetches only when the last fetch is at least half an hour old.
    virtual QCoro::Task<> check() = 0;
    virtual std::chrono::milliseconds untilNextCheck() const = 0;
    virtual void markAllSeen() = 0;

    // The application's source.
    static AnnouncementsSource& app();
    // A source of a scripted user's own (over a loopback gateway) in place of the
    // application's, before start-up first asks for it; nullptr: the application's.
    static void installApp(AnnouncementsSource* source);
};

// The source while no announcements service exists: nothing held, nothing fetched.
class EmptyAnnouncements : public AnnouncementsSource {
    Q_OBJECT
public:
    using AnnouncementsSource::AnnouncementsSource;

    QCoro::Task<> load() override;
    QList<Announcement> held() const override { return {}; }
    int unreadCount() const override { return 0; }
    QCoro::Task<std::optional<AnnouncementsFailure>> read() override;
    QCoro::Task<> check() override;
    std::chrono::milliseconds untilNextCheck() const override { return kCheckInterval; }
    void markAllSeen() override {}
};

} // namespace zorva
