#pragma once
// The notification center: a warning while notifications are blocked, the master switch, a side list of panes (general,
// prayer alerts, the five reminder sections with how many kinds are on) and the
// chosen pane. It keeps no copy of a setting: every change goes to
// NotificationSettings and the page rebuilds from its notice.

#include "features/notification_center/reminder_kinds.h"
#include "utils/queued_once.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <variant>
#include <vector>

class QAbstractButton;
class QTimeEdit;
class QBoxLayout;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace mushafcore {
struct SurahModel;
}

namespace zorva {

class AppLocalizations;
class MacNotificationAccess;
class MacNotificationsCard;
class NotificationSettings;
class UnfinishedAdhkar;

QCoro::Task<> openNotificationCenter(QWidget* context);

// The time of day of a minute after midnight, in the interface's form.
QString reminderTimeLabel(int minutes, bool arabic);
// The editor of a reminder's time of day: it reads as reminderTimeLabel writes
// it, hours before minutes in either direction, and the arrow keys move between them.
QTimeEdit* makeReminderTimeEdit(int minutes, bool arabic, QWidget* parent);
// The time of day of a reminder, from `minutes` past midnight: the minutes picked, or none when closed.
QCoro::Task<std::optional<int>> pickReminderTime(QWidget* context, int minutes, QString title);
QString reminderSectionTitle(const AppLocalizations& l10n, ReminderSection section);
QString reminderSectionIcon(ReminderSection section);
struct ReminderRowText {
    QString title;
    QString summary;
};
ReminderRowText reminderRowText(const AppLocalizations& l10n, ReminderKind kind, bool arabic);
// The times a count of `kind` would give, spaced against the other counted kinds.
QList<int> countedTimesFor(const NotificationSettings& settings, ReminderKind kind, int count);

class NotificationCenterScreen : public QWidget {
    Q_OBJECT
public:
    struct Services {
        NotificationSettings& settings;
        UnfinishedAdhkar& nudge;
        // The prayer alerts panel, made when its pane is shown; none: the pane stays blank.
        std::function<QWidget*()> makePrayerPanel;
        // Asks the system for notification permission while the user has not decided;
        // none: switching reminders on asks nothing.
        std::function<void()> askNotifications;
        // The reader's surah list, none while it is not loaded. Without it (or while it
        // gives none) the editors and the surah picker name each surah by its number only.
        std::function<const std::vector<mushafcore::SurahModel>*()> surahs;
        // Whether the host can show notifications; none: no warning card.
        MacNotificationAccess* notifications = nullptr;
    };
    struct GeneralPane {
        bool operator==(const GeneralPane&) const = default;
    };
    struct PrayerPane {
        bool operator==(const PrayerPane&) const = default;
    };
    using Pane = std::variant<ReminderSection, GeneralPane, PrayerPane>;

    explicit NotificationCenterScreen(Services services, QWidget* parent = nullptr);

    const Pane& pane() const { return m_pane; }
    void showPane(Pane pane);
    // The side items by name: "general", "prayer" and the section names.
    QWidget* sideItem(const QString& name) const;
    QAbstractButton* masterSwitch() const { return m_masterSwitch; }
    // The warning shown while notifications are blocked; none without the access.
    MacNotificationsCard* notificationsCard() const { return m_notificationsCard; }
    QWidget* paneArea() const { return m_paneArea; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void buildSide(QVBoxLayout* side);
    QWidget* buildGeneral();
    QWidget* buildSection(ReminderSection section);
    QWidget* buildRow(ReminderKind kind);
    void addEditor(QBoxLayout* below, ReminderKind kind, const ReminderConfig& config);
    QAbstractButton* timeChip(int minutes, std::function<void(int)> apply);
    QAbstractButton* countChip(ReminderKind kind, const ReminderConfig& config);
    QAbstractButton* offsetChip(ReminderKind kind, const ReminderConfig& config);
    QBoxLayout* reminderLines(ReminderKind kind, const ReminderConfig& config);
    QBoxLayout* surahLine(ReminderKind kind, int index, const SurahLine& line);
    QBoxLayout* deedLine(ReminderKind kind, int index, const DeedLine& line);
    QPushButton* addLineButton(ReminderKind kind, bool surahs);
    void saveSurahLines(ReminderKind kind, QList<SurahLine> list);
    void saveDeedLines(ReminderKind kind, QList<DeedLine> list);
    void toggle(ReminderKind kind, bool on);
    void save(ReminderKind kind, ReminderConfig config);
    void setEnabled(bool on);
    QCoro::Task<> setStartup(bool on);
    const std::vector<mushafcore::SurahModel>* surahs() const;

    Services m_services;
    Pane m_pane = ReminderSection::adhkar;
    QWidget* m_body = nullptr;
    MacNotificationsCard* m_notificationsCard = nullptr;
    QWidget* m_paneArea = nullptr;
    QAbstractButton* m_masterSwitch = nullptr;
    std::map<QString, QWidget*> m_sideItems;
    // The side item selected before the rebuild under way: its fill fades out
    // as the new one's fades in.
    QString m_selectedSide;
    QString m_shownSide;
    QueuedOnce m_rebuild;
};

} // namespace zorva
