#pragma once
// The calendar screen: one Hijri month as a grid with Gregorian dates, stepped by
// buttons or keys, a day's details, and beside it the month's occasions, the next
// occasion, the month in history and the date converter.

#include "features/calendar/hijri_calendar_data.h"
#include "utils/observable.h"

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;

namespace zorva {

class Clock;
class ContentRoot;
class DateConverter;
class PrayerSettings;
class SchoolCalendar;
class SchoolCalendarController;
class SettingsStore;

// What the calendar shows of the user's appointments, handed down by the root;
// empty parts show nothing.
struct CalendarAppointmentHooks {
    // Whether the store has loaded; before that nothing is marked.
    std::function<bool()> loaded;
    std::function<bool(const QDate&)> hasAny;
    // The sections above the month's occasions, for the current time.
    std::function<QWidget*(const QDateTime& now, QWidget* parent)> upcomingSection;
    // What the day's details show below the calendar's own lines.
    std::function<QWidget*(const QDate& day, QWidget* parent)> dayExtra;
    std::function<void(QWidget* context)> openAppointments;
    // Notifies when the appointments change.
    Observable* changes = nullptr;
};

class HijriCalendarScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFirstStepYear = 1357;
    static constexpr int kLastStepYear = 1499;
    // Times the text scale: larger text needs the room of a wider window for two columns.
    static constexpr int kWideWidth = 900;
    static constexpr int kTickMs = 60'000;

    struct Services {
        const ContentRoot* root;
        PrayerSettings& settings;
        Clock& clock;
        CalendarAppointmentHooks appointments{};
        // Keeps the school layer's switch; without it the layer stays off and unoffered.
        SettingsStore* store = nullptr;
    };
    static inline const QString kSchoolLayerKey = QStringLiteral("calendar.schoolLayer");

    explicit HijriCalendarScreen(Services services, QWidget* parent = nullptr);
    ~HijriCalendarScreen() override;

    enum class State { loading, failed, shown };
    State state() const { return m_state; }
    int shownYear() const { return m_year; }
    int shownMonth() const { return m_month; }
    std::optional<QDate> selectedDay() const { return m_selected; }
    bool isWide() const { return m_wide; }
    // Whether stepping by `step` months stays within the years the grid steps to.
    bool canStep(int step) const;
    void step(int step);
    void goToToday();
    void select(const QDate& date);
    void retry();
    // A tick of the minute timer.
    void tick();
    // The school layer: its controller while on, and its calendar once loaded.
    SchoolCalendarController* schoolLayer() const { return m_school; }
    const SchoolCalendar* schoolCalendar() const;
    void setSchoolLayer(bool on);
    void openLayers();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QCoro::Task<> load();
    void rebuild();
    QWidget* buildBar();
    QWidget* buildMonthColumn(QWidget* parent);
    QWidget* buildSections(QWidget* parent);
    bool isCurrentMonth() const;
    QDate today() const;
    void startSchoolLayer();
    void stopSchoolLayer();

    Services m_services;
    bool m_rebuildQueued = false;
    QPointer<DateConverter> m_converter;
    State m_state = State::loading;
    HijriCalendarPtr m_content;
    int m_year = 0;
    int m_month = 0;
    std::optional<QDate> m_selected;
    QDateTime m_now;
    bool m_wide = false;
    QTimer m_timer;
    QWidget* m_body = nullptr;
    QList<QScrollArea*> m_scrolls;
    std::optional<QCoro::Task<>> m_loading;
    SchoolCalendarController* m_school = nullptr;
};

QCoro::Task<> openHijriCalendar(QWidget* context);

} // namespace zorva
