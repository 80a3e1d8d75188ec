#pragma once
// The month's prayer times for the chosen place, Gregorian or Hijri, with
// today's row marked, the days a mosque timetable does not cover starred, and
// an export of the table card as a PNG image.

#include "features/cards/card_image_export.h"
#include "features/prayer_times/prayer_data.h"
#include "features/prayer_times/prayer_days.h"
#include "features/prayer_times/prayer_month.h"
#include "features/prayer_times/prayer_place.h"
#include "features/prayer_times/prayer_settings_window.h"


#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QPushButton;
class QStackedLayout;
class QToolButton;

namespace zorva {

class ZorvaSegmented;

class PrayerAlertSettings;
class PrayerSettings;
class ZorvaText;

class MonthlyPrayerTimesScreen : public QWidget {
    Q_OBJECT
public:
    // The `count` local days from `first` on at a place.
    using DaysLoader = std::function<PrayerDays(const PrayerPlace& place, const QDate& first, int count)>;
    struct Services {
        PrayerSettings& settings;
        PrayerAlertSettings& alertSettings;
        DaysLoader loadDays;
        QDate today;
        CityPickerOpener cityPicker;
        CardSaveLocationPicker saveChooser;
        std::function<void(QWidget* context)> openAlerts;
    };

    struct Row {
        QDate date;
        QString weekday;
        QString hijri;
        QString gregorian;
        QStringList times; // fajr .. isha
        bool today = false;
        bool computed = false;
    };

    explicit MonthlyPrayerTimesScreen(Services services, QWidget* parent = nullptr);

    const PrayerMonth& month() const { return m_month; }
    // Moves by months; nothing beyond the Hijri range.
    void go(int delta);
    void showCalendar(bool hijri);
    QCoro::Task<> save();

    bool showsChooseCity() const;
    QString titleText() const;
    // The table's own title: the city and the month, as the saved image shows it.
    QString cardTitle() const;
    QString noteText() const;
    // The zone whose clock the times are in, as the table names it.
    QString zoneText() const;
    // "Times in <the zone's name> (UTC+03:00)" in that language, for the zone of `at`.
    static QString zoneLabel(const QDateTime& at, const QString& languageCode);
    const QList<Row>& rows() const { return m_rows; }
    QAbstractButton* previousButton() const;
    QAbstractButton* nextButton() const;
    QAbstractButton* thisMonthButton() const;
    QAbstractButton* gregorianButton() const;
    QAbstractButton* hijriButton() const;
    QAbstractButton* saveButton() const;
    QAbstractButton* chooseCityButton() const;
    QWidget* tableCard() const;
    bool isSaving() const { return m_saving; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class TableCard;
    void refresh();
    void restyle();
    QCoro::Task<> chooseCity();

    Services m_services;
    PrayerMonth m_month;
    QList<Row> m_rows;
    QString m_note;
    QString m_zone;
    bool m_saving = false;

    ZorvaText* m_barTitle = nullptr;
    QToolButton* m_back = nullptr;
    QToolButton* m_alerts = nullptr;
    QToolButton* m_save = nullptr;
    QStackedLayout* m_body = nullptr;
    QWidget* m_noPlace = nullptr;
    ZorvaText* m_noPlaceText = nullptr;
    QPushButton* m_chooseCity = nullptr;
    QWidget* m_content = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
    ZorvaText* m_monthTitle = nullptr;
    QPushButton* m_thisMonth = nullptr;
    // Chips, so the calendar in use is marked as chosen.
    ZorvaSegmented* m_calendars = nullptr;
    TableCard* m_card = nullptr;
    QString m_cardTitle;
};

// Pushes the screen over the navigator of `context`, with the process-wide
// settings and services; completes when it is closed.
QCoro::Task<> openMonthlyPrayerTimes(QWidget* context);

} // namespace zorva
