#pragma once
// The window in which every alert of one of the five prayers is set: the adhan
// shift, the adhan alert and its sound, the reminders before and after the
// adhan, the iqamah and its tone, the end of the prayer's time, and a reset. It
// keeps nothing itself: it redraws from PrayerAlertSettings and every control
// writes a changed copy of the prayer's config at once.

#include "features/prayer_alerts/prayer_sound_picker.h"
#include "features/prayer_times/prayer_event.h"

#include <QCoroTask>
#include <QDateTime>
#include <QMap>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QVBoxLayout;

namespace zorva {

class PrayerAlertSettings;
class ZorvaText;

QCoro::Task<> showPrayerAlertWindow(QWidget* context, std::optional<QDateTime> adhanTime, PrayerEvent event,
                                    PrayerSoundFilePicker pick = pickPrayerSoundFile);

class PrayerAlertWindow : public QWidget {
    Q_OBJECT
public:
    // The rows by name: "shift", "shiftAll", "adhan", "sound", "soundAll", "pre", "preCount", "post",
    // "postCount", "iqamah", "iqamahDelay", "alertSound", "tone", "endCountdown", "restore".
    struct RowParts {
        QWidget* row = nullptr;
        ZorvaText* title = nullptr;
        ZorvaText* subtitle = nullptr;
        ZorvaText* value = nullptr;
        QAbstractButton* minus = nullptr;
        QAbstractButton* plus = nullptr;
        QAbstractButton* toggle = nullptr;
    };

    PrayerAlertWindow(PrayerEvent event, std::optional<QDateTime> adhanTime, PrayerAlertSettings& settings,
                      PrayerSoundFilePicker pick, QWidget* parent = nullptr);

    QString titleText() const;
    bool hasRow(const QString& name) const { return m_rows.contains(name); }
    RowParts rowParts(const QString& name) const { return m_rows.value(name); }
    QString rowTitle(const QString& name) const;
    QString rowSubtitle(const QString& name) const;
    QString rowValue(const QString& name) const;
    bool rowEnabled(const QString& name) const;
    QAbstractButton* closeButton() const { return m_close; }

    // Shared with the alerts panel.
    static QString signedOffset(int offset, bool arabic);
    static QString minutesLabel(int minutes, bool english, bool arabic);
    static QString leadList(int count, int minutes, bool ascending, bool english, bool arabic);

    QCoro::Task<> pickAdhan();
    QCoro::Task<> pickTone();
    QCoro::Task<> reset();

private:
    void rebuild();

    PrayerEvent m_event;
    std::optional<QDateTime> m_adhanTime;
    PrayerAlertSettings& m_settings;
    PrayerSoundFilePicker m_pick;
    ZorvaText* m_title = nullptr;
    QAbstractButton* m_close = nullptr;
    QVBoxLayout* m_list = nullptr;
    QMap<QString, RowParts> m_rows;
};

} // namespace zorva
