#pragma once
// The Hijri calendar content: the year's occasions, historic events, recommended
// fasts and the days on which fasting is not allowed, by Hijri month and day.
// One file, read once per process through the content root and shared by the
// calendar screens, the occasions screen and the reminders.

#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

namespace zorva {

class AppHijri;
class ContentRoot;

// The text of the interface language: Arabic when asked for, else English when
// there is one, else Arabic.
inline QString pickText(bool arabic, const QString& ar, const QString& en)
{
    return arabic || en.isEmpty() ? ar : en;
}

struct IslamicOccasion {
    QString id;
    int month = 0;
    int day = 0;
    QString type = QStringLiteral("occasion"); // "eid", "fast" or anything else
    QString nameAr;
    QString nameEn;
    QString descAr{};
    QString descEn{};
    QString virtueAr{};
    QString virtueEn{};

    bool isEid() const { return type == QLatin1String("eid"); }
    QString name(bool arabic) const { return pickText(arabic, nameAr, nameEn); }
    QString desc(bool arabic) const { return pickText(arabic, descAr, descEn); }
    QString virtue(bool arabic) const { return pickText(arabic, virtueAr, virtueEn); }
    bool operator==(const IslamicOccasion&) const = default;
};

struct HistoricEvent {
    int month = 0;
    std::optional<int> day;
    int year = 0; // AH
    QString nameAr;
    QString nameEn;
    QString descAr;
    QString descEn;
    QString sourceAr;
    QString sourceEn;

    QString name(bool arabic) const { return pickText(arabic, nameAr, nameEn); }
    QString desc(bool arabic) const { return pickText(arabic, descAr, descEn); }
    // No source at all when the Arabic one is missing: the English one only translates it.
    QString source(bool arabic) const { return sourceAr.isEmpty() ? QString() : pickText(arabic, sourceAr, sourceEn); }
    bool operator==(const HistoricEvent&) const = default;
};

struct HijriFastRule {
    QString id;
    QString nameAr;
    QString nameEn;
    QString virtueAr{};
    QString virtueEn{};
    QSet<int> weekdays{}; // 1 = Monday .. 7 = Sunday; when set, decides alone
    QSet<int> days{};     // Hijri days; empty: the range below
    int month = 0;        // 0: any month
    int dayFrom = 0;
    int dayTo = 0;

    bool matches(int day, int hijriMonth, int weekday) const;
    QString name(bool arabic) const { return pickText(arabic, nameAr, nameEn); }
    QString virtue(bool arabic) const { return pickText(arabic, virtueAr, virtueEn); }
    static HijriFastRule ofOccasion(const IslamicOccasion& occasion);
    bool operator==(const HijriFastRule&) const = default;
};

struct HijriNoFastDay {
    int month = 0;
    int day = 0;
    QString reasonAr{};
    QString reasonEn{};

    QString reason(bool arabic) const { return pickText(arabic, reasonAr, reasonEn); }
    bool operator==(const HijriNoFastDay&) const = default;
};

// An occasion with its Gregorian day in one Hijri year.
struct MonthOccasion {
    IslamicOccasion occasion;
    QDate date;
};

// What the content says about one Hijri day.
struct CalendarDayInfo {
    std::optional<IslamicOccasion> occasion;
    QList<HijriFastRule> rules;
    std::optional<HijriNoFastDay> noFast;
    QList<HistoricEvent> events;

    bool hasEvent() const { return !events.isEmpty(); }
    bool fastingRecommended() const { return !rules.isEmpty() && !noFast; }
    std::optional<QString> headline(bool arabic) const;
};

class HijriCalendarFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct HijriCalendarData {
    static inline const QString kContentId = QStringLiteral("library/hijri_calendar.json");

    QList<IslamicOccasion> occasions;
    QList<HistoricEvent> events;
    QList<HijriFastRule> fastRules;
    QList<HijriNoFastDay> noFastDays;

    // Throws HijriCalendarFormatError for bytes that are not a calendar document.
    static HijriCalendarData parse(const QByteArray& utf8);
    // The process's one copy: read through the root the first time it is there,
    // then kept. Nothing when the root has no calendar or cannot read it.
    static QCoro::Task<std::shared_ptr<const HijriCalendarData>> load(const ContentRoot& root);

    // Only the weekday of `date` is used.
    CalendarDayInfo dayInfo(int hijriMonth, int hijriDay, const QDate& date) const;
    // The month's occasions in Hijri year `year` with their Gregorian days, by day;
    // an occasion on a day the month lacks that year is left out.
    QList<MonthOccasion> occasionsInMonth(const AppHijri& hijri, int year, int month) const;
    // Dated events first by day, then the undated; each by year.
    QList<HistoricEvent> eventsInMonth(int month) const;

private:
    // Tests forget the kept copy between cases through it.
    friend struct HijriCalendarDataTestAccess;
    static std::shared_ptr<const HijriCalendarData>& kept();
};

using HijriCalendarPtr = std::shared_ptr<const HijriCalendarData>;

} // namespace zorva
