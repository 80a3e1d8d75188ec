#pragma once
// The calendar screen's school layer: the switch in the layers dialog, the section
// of coming school dates, the dialog listing them all, the event card, and the
// status and range texts the card and the day details share.

#include "features/calendar/school_calendar.h"
#include "features/prayer_times/app_hijri.h"

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace zorva {

class AppLocalizations;
class ZorvaSwitch;

// A count message of the catalogue that takes the count and the count as text.
using SchoolCountMessage = QString (AppLocalizations::*)(int, const QString&) const;

// The message in the language, with the count's digits Arabic-Indic for "ar".
QString schoolDays(SchoolCountMessage message, int count, const QString& languageCode);
QString schoolStatusLabel(const SchoolEvent& event, const SchoolEventStatus& status, const QString& languageCode);
QString schoolGregorianRange(const SchoolEvent& event, const QString& languageCode);
QString schoolHijriRange(const SchoolEvent& event, const QString& languageCode, const AppHijri& hijri);
// The name in the interface language, with "(Estimated)" after an estimated one.
QString schoolEventTitle(const SchoolEvent& event, const QString& languageCode);

class SchoolEstimatedTag : public QWidget {
    Q_OBJECT
public:
    explicit SchoolEstimatedTag(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class SchoolEstimatedNote : public QWidget {
    Q_OBJECT
public:
    explicit SchoolEstimatedNote(QWidget* parent = nullptr);
};

class SchoolEventCard : public QWidget {
    Q_OBJECT
public:
    SchoolEventCard(const SchoolEvent& event, const QDateTime& moment, const AppHijri& hijri, QWidget* parent = nullptr);
    const SchoolEvent& schoolEvent() const { return m_event; }
    SchoolEventStatus status() const { return m_status; }
    QString statusText() const { return m_statusText; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SchoolEvent m_event;
    SchoolEventStatus m_status;
    QString m_statusText;
};

class SchoolCalendarSection : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShown = 3;
    SchoolCalendarSection(const SchoolCalendarController& controller, const QDateTime& now, const AppHijri& hijri,
                          QWidget* parent = nullptr);
    QList<SchoolEventCard*> cards() const;
};

// Every event, past ones too, compared with `now`.
QCoro::Task<> showSchoolCalendarAll(QWidget* context, SchoolCalendar calendar, AppHijri hijri, QDateTime now);

// The layers dialog: one switch row for the school calendar. Each flip calls
// `changed` with the new value; the dialog stays open until closed.
QCoro::Task<> showCalendarLayers(QWidget* context, std::function<void(bool)> changed, bool current);

} // namespace zorva
