#pragma once
// The desktop widget's feed: "prayer.json" (version 1) in the "Widgets" folder
// of the shared folder the host names, with 30 days of prayer times and the
// widget's texts. Rewritten 400 ms after the last of a burst of changes and one
// minute after each local midnight, only when its text changed; then the host is
// asked to reload the widgets.

#include "utils/json.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace zorva {

class AppLocalizations;
class AppShell;
class Clock;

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

class WidgetPrayerFeed : public QObject {
    Q_OBJECT
public:
    // The feed document at a moment.
    using FeedSource = std::function<Json(const QDateTime& now)>;

    WidgetPrayerFeed(AppShell& shell, Clock& clock, FeedSource source, QObject* parent = nullptr);
    ~WidgetPrayerFeed() override;

    // Every trigger (settings, language, the daily wake-up) comes through here.
    void schedule();

    static constexpr int kDebounceMs = 400;

signals:
    // After each write attempt that got as far as the file: for tests and logs.
    void writeFinished(bool written);

private:
    QCoro::Task<> debounce(int ticket);
    QCoro::Task<> daily(std::chrono::milliseconds delay, int ticket);
    QCoro::Task<> write();
    QCoro::Task<> lookUpFolder();

    AppShell& m_shell;
    Clock& m_clock;
    FeedSource m_source;
    int m_debounceTicket = 0;
    int m_dailyTicket = 0;
    std::optional<QString> m_lastText;
    std::optional<std::optional<QString>> m_folder; // looked up once
    bool m_writing = false;
    bool m_writeAgain = false;
};

} // namespace zorva
