#pragma once
// The two mosques' feeds as their screens read them: who leads and calls each
// prayer day by day (with Makkah's day and clock, whatever the computer's zone),
// and the recorded lessons, newest first and counted by subject.

#include "content/feeds/feed_snapshot.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>
#include <vector>

namespace zorva {

enum class HaramainMosque { makkah, madinah };
inline constexpr HaramainMosque kHaramainMosques[] = {HaramainMosque::makkah, HaramainMosque::madinah};

std::optional<HaramainMosque> haramainMosqueFromName(const QString& name);
// "The Grand Mosque" / "The Prophet's Mosque" in the interface language.
QString haramainMosqueLabel(HaramainMosque mosque);
// The official page of the mosque's imams and muezzins.
QUrl haramainImamsOfficialPage(HaramainMosque mosque);

struct HaramainPerson {
    QString ar;
    std::optional<QString> en;
    // The Arabic name in the Arabic interface; else the English one when there is one.
    QString name(bool arabic) const { return arabic || !en ? ar : *en; }
    bool operator==(const HaramainPerson&) const = default;
};

struct HaramainImamRow {
    QString prayer;
    QDateTime at; // UTC
    std::optional<HaramainPerson> imam;
    std::optional<HaramainPerson> muezzin;
    bool operator==(const HaramainImamRow&) const = default;
};

struct HaramainImamDay {
    HaramainMosque mosque = HaramainMosque::makkah;
    QString date; // "YYYY-MM-DD", Makkah's calendar
    std::optional<QString> hijri;
    std::vector<HaramainImamRow> rows; // by time, never empty

    static std::optional<HaramainImamDay> fromJson(const Json& item);
    bool operator==(const HaramainImamDay&) const = default;
};

// Makkah is UTC+3 all year: the calendar fields of the result read its date and clock.
QDateTime atMakkah(const QDateTime& instant);
// "YYYY-MM-DD" of the date's calendar fields, the year padded to four digits.
QString haramainDayKey(const QDate& date);

// What the imams screen shows for one mosque at one instant.
struct HaramainSchedule {
    QString today;
    QString tomorrow;
    // The mosque's days from Makkah's today on, earliest first.
    std::vector<HaramainImamDay> days;
    // Index into `days` of the day shown; none when there is no day.
    std::optional<int> shown;
    // Index into the shown day's rows of the next prayer; only on today's day.
    std::optional<int> next;
};

HaramainSchedule haramainSchedule(const std::vector<HaramainImamDay>& items, HaramainMosque mosque,
                                  const std::optional<QString>& chosenDay, const QDateTime& now);

struct HaramainLesson {
    QString youtubeId;
    QString title;
    HaramainMosque mosque = HaramainMosque::makkah;
    std::optional<QString> lecturer;
    std::optional<QString> kind;
    std::optional<QString> subject;
    std::optional<QDateTime> startsAt; // UTC
    std::optional<QString> hijri;
    std::optional<QString> seriesTitle;
    std::optional<qint64> part;
    bool thumb = false;

    static std::optional<HaramainLesson> fromJson(const Json& item);
    bool operator==(const HaramainLesson&) const = default;
};

// The mosque's lessons, latest first; undated ones after every dated one, in feed order.
std::vector<HaramainLesson> haramainLessonsOf(const std::vector<HaramainLesson>& items, HaramainMosque mosque);
// Lessons per subject key (the empty key for none), keys in order of first appearance.
std::vector<std::pair<QString, int>> haramainSubjectCounts(const std::vector<HaramainLesson>& lessons);

// The card's texts of a lesson in the interface language.
QString haramainLessonKind(const HaramainLesson& lesson);
QString haramainLessonDate(const HaramainLesson& lesson, bool arabic);
QStringList haramainLessonDetails(const HaramainLesson& lesson, bool arabic);

} // namespace zorva
