#pragma once
// The makers' announcements from "eduAnnouncements": the last fetched list and
// the seen mark, kept in the settings store; one fetch at a time. No account is
// needed. The program connects only when asked: a fetch the user asks for (the
// window) always runs, while the button's own checks run only once the user has
// fetched announcements on this computer, at most every 30 minutes, and after
// each failed fetch in a row twice as long as before, up to a day.

#include "content/live/live_gateway.h"
#include "content/live/announcements_source.h"
#include "utils/json.h"

#include <chrono>
#include <exception>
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
    static constexpr std::chrono::hours kLongestWait{24};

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
    // One fetch, which every caller that joins it shares: its outcome or its error.
    struct Fetch {
        std::shared_ptr<Completion> done;
        std::optional<AnnouncementsFailure> outcome;
        std::exception_ptr error;
    };

    QCoro::Task<std::optional<AnnouncementsFailure>> fetch();
    // How long after the last fetch the checks wait: longer after each failure in a row.
    std::chrono::milliseconds checkWait() const;

    LiveGateway m_gateway;
    Clock& m_clock;
    SettingsStore& m_settings;
    QList<Announcement> m_items;
    qint64 m_seen = 0;
    std::optional<QDateTime> m_lastFetch;
    std::optional<QDateTime> m_lastAttempt;
    int m_failures = 0;
    // The user has fetched announcements here (a kept list exists).
    bool m_asked = false;
    std::shared_ptr<Fetch> m_inFlight;
    bool m_disposed = false;
};

} // namespace zorva
