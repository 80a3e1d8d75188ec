#pragma once
// The status item on this desktop: a tray icon whose menu opens the window or
// quits, with the labels, tooltip and direction the application configures. The
// menu-bar clock of other desktops is shown in its tooltip. The prayer status puts
// its title on the icon itself (a tray icon has no text of its own), its tooltip
// in place of the configured one, and the day's times at the top of the menu.
// The item stands while the application wants it or a clock is shown. Without a
// system tray nothing is shown, and the window stays reachable from the task bar.

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class QMenu;
class QSystemTrayIcon;

namespace zorva::host {

class TrayItem : public QObject {
    Q_OBJECT
public:
    struct Labels {
        bool tray = false;
        QString tooltip;
        QString open;
        QString quit;
        bool rtl = true;
    };

    struct PrayerTime {
        QString text;
        bool next = false;
        bool operator==(const PrayerTime&) const = default;
    };
    struct PrayerStatus {
        std::optional<QString> title; // an empty title counts as none
        QString tooltip;
        QList<PrayerTime> times;
    };

    explicit TrayItem(QObject* parent = nullptr);
    ~TrayItem() override;

    // From the "configure" call's map: a missing or mistyped "tray" counts as false,
    // a missing or mistyped "rtl" as true.
    static Labels labelsFrom(const QVariant& argument);

    // From the "prayerStatus" call's map: entries of "times" that are not maps
    // with a text are skipped.
    static PrayerStatus prayerStatusFrom(const QVariant& argument);

    void configure(const Labels& labels);
    void setPrayerStatus(const PrayerStatus& status);
    void clearPrayerStatus();
    // An empty text counts as none.
    void setClock(const QString& title);
    void clearClock();

    const Labels& labels() const { return m_labels; }
    std::optional<QString> clock() const { return m_clock; }
    const std::optional<PrayerStatus>& prayerStatus() const { return m_prayer; }
    // The tooltip shown: the prayer status's (else the configured one), then the clock's text.
    QString tooltip() const;
    // The icon shown: the prayer title drawn as text, else the emblem.
    QIcon icon() const;
    // Whether an icon is on the system tray now.
    bool isShown() const;
    QMenu* menu() const { return m_menu.get(); }

signals:
    void openRequested();
    void quitRequested();

private:
    void rebuild();

    Labels m_labels;
    std::optional<QString> m_clock;
    std::optional<PrayerStatus> m_prayer;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_icon;
};

} // namespace zorva::host
