#pragma once
// The prayer settings' times-source section: computed times or the mosque's
// imported timetable, with the whole import flow (file dialog, CSV reading,
// error window with the refused lines, preview, activation), the CSV template
// and the removal of a stored timetable. It stores nothing itself: every write
// goes through the PrayerSettings setters.

#include "features/prayer_times/prayer_timetable_csv.h"
#include "utils/clock_timer.h"

#include <QCoroTask>
#include <QDate>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QRadioButton;

namespace zorva {

class Clock;
class PrayerSettings;
class ZorvaText;

// The user's choice of a file to open or to save to; nothing when cancelled.
using TimetableFileChooser = std::function<QCoro::Task<std::optional<QString>>(QWidget* context, bool save)>;
QCoro::Task<std::optional<QString>> chooseTimetableFile(QWidget* context, bool save);

// The message of a refused file, and the reason of a refused line.
QString timetableFileErrorText(const PrayerTimetableImport& result, bool english);
QString timetableLineReason(const PrayerTimetableRejection& rejection, bool english);

// The whole import from `context`: file, reading, error or preview window, activation.
QCoro::Task<> importPrayerTimetable(QWidget* context, PrayerSettings& settings, TimetableFileChooser chooser);

class PrayerTimesSourceSection : public QWidget {
    Q_OBJECT
public:
    // `clock` gives the day the end notice is about; the section follows it past midnight.
    PrayerTimesSourceSection(PrayerSettings& settings, TimetableFileChooser chooser, Clock& clock,
                             QWidget* parent = nullptr);

    QRadioButton* computedOption() const { return m_computed; }
    QRadioButton* timetableOption() const { return m_timetable; }
    QString timetableLine() const;
    QString noticeText() const;
    QAbstractButton* importButton() const;
    QAbstractButton* templateButton() const;
    QAbstractButton* removeButton() const;

private:
    void refresh();
    QDate today() const;
    void followTheDate();
    QCoro::Task<> saveTemplate();
    QCoro::Task<> removeTimetable();

    PrayerSettings& m_settings;
    TimetableFileChooser m_chooser;
    Clock& m_clock;
    ClockTimer m_midnight;
    QRadioButton* m_computed = nullptr;
    QRadioButton* m_timetable = nullptr;
    ZorvaText* m_timetableLine = nullptr;
    ZorvaText* m_notice = nullptr;
    QAbstractButton* m_import = nullptr;
    QAbstractButton* m_template = nullptr;
    QAbstractButton* m_remove = nullptr;
};

} // namespace zorva
