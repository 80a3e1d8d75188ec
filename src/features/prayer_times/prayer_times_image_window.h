#pragma once
// One day's prayer times as a framed card in a dialog, saved as a PNG image.

#include "features/prayer_times/monthly_prayer_times_screen.h"
#include "features/prayer_times/prayer_data.h"
#include "features/prayer_times/prayer_place.h"

#include <QCoroTask>
#include <QDate>
#include <QWidget>

class QPushButton;

namespace zorva {

class PrayerAlertSettings;
class PrayerSettings;

class PrayerTimesImageWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 520;

    PrayerTimesImageWindow(PrayerPlace place, PrayerData data, QDate date, const PrayerSettings& settings,
                           const PrayerAlertSettings& alertSettings, CardSaveLocationPicker saveChooser,
                           QWidget* parent = nullptr);

    QWidget* card() const;
    // The card's lines, top to bottom: heading, place, Gregorian date, Hijri date,
    // then "name\ttime" for the six prayers.
    QStringList cardLines() const;
    QPushButton* saveButton() const { return m_save; }
    QPushButton* closeButton() const { return m_close; }
    bool isSaving() const { return m_saving; }
    QCoro::Task<> save();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    class Card;
    CardSaveLocationPicker m_saveChooser;
    QDate m_date;
    Card* m_card = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_close = nullptr;
    bool m_saving = false;
};

// Opens the window over the main window of `context` with the process-wide
// settings and the platform's save dialog; completes when it closes.
QCoro::Task<> showPrayerTimesImage(QWidget* context, PrayerData data, PrayerPlace place, QDate date);

} // namespace zorva
