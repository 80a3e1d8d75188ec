#pragma once
// The prayer settings window (place, calculation method, times source, Asr rule,
// Hijri correction) and the calculation-method picker. Neither keeps a copy of
// the settings: every control calls a PrayerSettings setter at once and both
// redraw from its change notice, so "Done" only closes the window.

#include "features/prayer_times/prayer_place.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace zorva {

class PrayerSettings;
class ZorvaText;

using CityPickerOpener = std::function<QCoro::Task<std::optional<PrayerPlace>>(QWidget* context)>;
// Builds the times-source section for the window (the timetable import lives there).
using TimesSourceSectionFactory = std::function<QWidget*(PrayerSettings& settings)>;

// Opens the window over the main window that shows `context`, with the
// process-wide prayer settings and the application's city picker; completes
// when it closes.
QCoro::Task<> showPrayerSettings(QWidget* context);
QCoro::Task<> showPrayerSettings(QWidget* context, PrayerSettings& settings, CityPickerOpener cityPicker,
                                 TimesSourceSectionFactory timesSource = {});
QCoro::Task<> showCalcMethodPicker(QWidget* context, PrayerSettings& settings);

class PrayerSettingsWindow : public QWidget {
    Q_OBJECT
public:
    PrayerSettingsWindow(PrayerSettings& settings, CityPickerOpener cityPicker,
                         TimesSourceSectionFactory timesSource = {}, QWidget* parent = nullptr);

    // The texts of an offset of the Hijri date.
    static QString offsetLabel(int offset, bool english, bool arabicDigits);

    QString placeText() const;
    QAbstractButton* cityButton() const;
    QString methodText() const;
    QString methodDetail() const;
    QAbstractButton* methodButton() const;
    QRadioButton* majorityOption() const { return m_shafi; }
    QRadioButton* hanafiOption() const { return m_hanafi; }
    QAbstractButton* minusButton() const;
    QAbstractButton* plusButton() const;
    QString offsetText() const;
    QAbstractButton* doneButton() const;

    // Asks for a city and stores it; a dismissed picker changes nothing.
    QCoro::Task<> changeCity();

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void restyle();

    PrayerSettings& m_settings;
    CityPickerOpener m_cityPicker;
    QList<ZorvaText*> m_headings;
    ZorvaText* m_title = nullptr;
    ZorvaText* m_place = nullptr;
    QPushButton* m_city = nullptr;
    ZorvaText* m_method = nullptr;
    ZorvaText* m_methodDetail = nullptr;
    QPushButton* m_changeMethod = nullptr;
    QRadioButton* m_shafi = nullptr;
    QRadioButton* m_hanafi = nullptr;
    ZorvaText* m_shafiNote = nullptr;
    ZorvaText* m_hanafiNote = nullptr;
    ZorvaText* m_hijriNote = nullptr;
    QPushButton* m_minus = nullptr;
    QPushButton* m_plus = nullptr;
    ZorvaText* m_offset = nullptr;
    QPushButton* m_done = nullptr;
};

class CalcMethodPicker : public QWidget {
    Q_OBJECT
public:
    explicit CalcMethodPicker(PrayerSettings& settings, QWidget* parent = nullptr);

    // Row 0 is the automatic choice, then the methods in declaration order.
    int rowCount() const { return int(m_rows.size()); }
    QAbstractButton* row(int index) const { return m_rows.value(index); }
    QString rowTitle(int index) const;
    QString rowDetail(int index) const;
    bool isRowSelected(int index) const;
    QAbstractButton* closeButton() const { return m_close; }

private:
    class Row;
    void refresh();

    PrayerSettings& m_settings;
    QList<Row*> m_rowWidgets;
    QList<QAbstractButton*> m_rows;
    QAbstractButton* m_close = nullptr;
};

} // namespace zorva
