#pragma once
// The makers' announcements from "eduAnnouncements": the last fetched list and
// the seen mark, kept in the settings store; fetched at most every 30 minutes,
// one fetch at a time. No account is needed.

#include "content/live/live_gateway.h"
#include "content/live/announcements_source.h"
#include "utils/json.h"

#include <memory>

namespace zorva {

class Clock;
class Completion;
class SettingsStore;

class Announcements : public AnnouncementsSource {
    Q_OBJECT
public:
    static inline const QString kItemsKey = QStringLiteral("announcements.items");
    static inline const QString kSeenKey = QStringLiteral("announcements.seen");
    static inline const QString kFunction = QStringLiteral("eduAnnouncements");

    Announcements(LiveGateway gateway, Clock& clock, SettingsStore& settings, QObject* parent = nullptr);

    // An entry of the answer or the kept copy; nothing for one that is dropped.
    static std::optional<Announcement> fromJson(const Json& value);
    static Json toJson(const Announcement& item);

    QCoro::Task<> load() override;
    QList<Announcement> held() const override { return m_items; }
    int unreadCount() const override;
    QCoro::Task<std::optional<AnnouncementsFailure>> read() override;
    QCoro::Task<> check() override;
    std::chrono::milliseconds untilNextCheck() const override;
    void markAllSeen() override;
    void dispose();

private:
    QCoro::Task<std::optional<AnnouncementsFailure>> fetch();

    LiveGateway m_gateway;
    Clock& m_clock;
    SettingsStore& m_settings;
    QList<Announcement> m_items;
    qint64 m_seen = 0;
    std::optional<QDateTime> m_lastFetch;
    std::shared_ptr<Completion> m_inFlight;
    std::optional<AnnouncementsFailure> m_lastOutcome;
    bool m_disposed = false;
};

} // namespace zorva
