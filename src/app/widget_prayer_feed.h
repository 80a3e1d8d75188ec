#pragma once
// The desktop widget's feed: "prayer.json" (version 1) in the "Widgets" folder
// of the shared folder the host names, with 30 days of prayer times and the
// widget's texts. Rewritten 400 ms after the last of a burst of changes and one
// minute after each local midnight, only when its text changed; then the host is
// asked to reload the widgets. It is a link of the root chain: it draws nothing
// and shows the rest of the chain.

#include "app/prayer_sources.h"
#include "widgets/root_chain_link.h"
#include "features/prayer_times/prayer_countdown.h"
#include "utils/json_fwd.h"

#include <QDate>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace zorva {

class AppLocalizations;
class AppShell;
class Clock;
class Observable;

struct WidgetFeedTime {
    QString name;   // short prayer name
    QString full;   // full prayer name
    QString time;   // the clock text
    qint64 at = 0;  // milliseconds since the epoch
    bool prayer = true;
};

struct WidgetFeedDay {
    QDate date;
    QList<WidgetFeedTime> times;
};

// The feed document; no days while no place is chosen.
Json widgetFeedDocument(const QString& appPath, const AppLocalizations& l10n, const QString& languageCode,
                        const QList<WidgetFeedDay>& days);

// One day of the feed: the six times the day has, shifted as shown, with their
// names in the catalogue's language.
WidgetFeedDay widgetFeedDay(const QDate& date, const PrayerData& data, const PrayerCountdownConfigs& configs,
                            const AppLocalizations& l10n, const QString& languageCode);

// The feed at `now`: 30 days from today's local date (in `zone`), each loaded at
// its local noon; no days without a place. A day that cannot be computed is left out.
Json widgetPrayerFeed(const QString& appPath, const PrayerCountdownConfigs& configs, const QDateTime& now,
                      const AppLocalizations& l10n, const QString& languageCode,
                      const std::optional<PrayerPlace>& place, const PrayerDayLoader& loadDay,
                      const QTimeZone& zone);

class WidgetPrayerFeed : public RootChainLink {
    Q_OBJECT
public:
    // The feed document at a moment.
    using FeedSource = std::function<Json(const QDateTime& now)>;

    // Driven by its caller: nothing happens until schedule().
    WidgetPrayerFeed(AppShell& shell, Clock& clock, FeedSource source, QWidget* parent = nullptr);
    // Over the chosen place, the adhan shifts and the catalogue in effect; it
    // follows both settings objects and the language, and schedules a write at once.
    WidgetPrayerFeed(AppShell& shell, Clock& clock, PrayerSources sources, QString appPath,
                     QWidget* parent = nullptr);
    ~WidgetPrayerFeed() override;

    // Every change of this object schedules a write.
    void watch(Observable& settings);

    // Every trigger (settings, language, the daily wake-up) comes through here.
    void schedule();

    static constexpr int kDebounceMs = 400;

signals:
    // After each write attempt that got as far as the file: for tests and logs.
    void writeFinished(bool written);

protected:
    void changeEvent(QEvent* event) override;

private:
    QCoro::Task<> debounce(int ticket);
    QCoro::Task<> daily(std::chrono::milliseconds delay, int ticket);
    QCoro::Task<> write();
    QCoro::Task<> lookUpFolder();

    AppShell& m_shell;
    Clock& m_clock;
    FeedSource m_source;
    // Midnight is the local one of this zone.
    QTimeZone m_zone = QTimeZone::systemTimeZone();
    int m_debounceTicket = 0;
    int m_dailyTicket = 0;
    std::optional<QString> m_lastText;
    std::optional<std::optional<QString>> m_folder; // looked up once
    bool m_writing = false;
    bool m_writeAgain = false;
};

} // namespace zorva
