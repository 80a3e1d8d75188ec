#pragma once
// The desktop widget's window: frameless, kept below the other windows and out of
// the task bar, showing the timeline entry of the moment and redrawing its
// countdown every second. It watches the feed file and builds the timeline again
// when the file changes and when the timeline runs to its end. A click anywhere
// opens the application through its link; a drag moves the window.

#include "next_prayer_view.h"

#include <QFileSystemWatcher>
#include <QPoint>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

namespace zorva::widget {

inline constexpr const char* kOpenLink = "zorvaeducation://open";

class WidgetWindow : public QWidget {
    Q_OBJECT
public:
    struct Services {
        QString feedPath;
        std::function<Instant()> now;
        std::function<QTimeZone()> zone;
        // The user's languages, most wanted first: the empty state's language without a feed.
        QStringList userLanguages;
        std::function<void(const QUrl&)> openLink;
    };
    // The system clock, time zone, languages and link opener.
    static Services systemServices(const QString& feedPath);

    WidgetWindow(WidgetForm form, Services services, QWidget* parent = nullptr);

    NextPrayerView& view() { return *m_view; }
    const QList<PrayerEntry>& entries() const { return m_entries; }
    std::optional<Instant> reloadAt() const { return m_reloadAt; }

    // Reads the feed again and builds a new timeline from now.
    void reload();
    // One second passes: the shown entry and its countdown follow the clock.
    void tick();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void watchFeed();
    void scheduleTick();
    void followScheme();

    Services m_services;
    NextPrayerView* m_view;
    QList<PrayerEntry> m_entries;
    std::optional<Instant> m_reloadAt;
    QFileSystemWatcher m_watcher;
    QTimer m_ticker;
    std::optional<QPoint> m_pressedAt;
};

} // namespace zorva::widget
