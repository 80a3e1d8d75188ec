/*
 * Turns JSON records into prayer days and lessons, then picks, sorts and words them for display.
 * Both fromJson() functions return nothing when a required field is missing or unreadable and
 * leave an absent optional field empty, so later steps need not check the required ones again.
 * haramainSchedule() works from the instant its caller passes in, and haramainLessonsOf() does the
 * matching selection for lessons. No result is kept between calls, so a new mosque, chosen day or
 * time means calling again.
 */
#include "features/media/haramain_feed.h"

#include "l10n/app_localizations.h"
#include "utils/arabic_digits.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace zorva {

namespace {

// Added to the UTC reading in atMakkah(): 3 * 3600 = 10800 seconds, so 22:30 UTC reads as 01:30 on
// the following day.
constexpr qint64 kMakkahOffsetSeconds = 3 * 3600;

// The same two spellings that haramainMosqueFromName() accepts; haramainMosqueLabel() passes them
// on to pick the translated label.
QString haramainMosqueName(HaramainMosque mosque)
{
    return mosque == HaramainMosque::makkah ? QStringLiteral("makkah") : QStringLiteral("madinah");
}

// The Arabic name is required because HaramainPerson::name() falls back to it when there is no
// English one. A missing key and a value that is not an object both count as no person.
std::optional<HaramainPerson> haramainPersonFromJson(const Json& item, const char* key)
{
    const auto found = item.find(key);
    if (found == item.end() || !found->is_object())
        return std::nullopt;
    const std::optional<QString> ar = feed::text(*found, "ar");
    if (!ar)
        return std::nullopt;
    return HaramainPerson{*ar, feed::text(*found, "en")};
}

std::optional<HaramainImamRow> haramainRowFromJson(const Json& item)
{
    if (!item.is_object())
        return std::nullopt;
    const std::optional<QString> prayer = feed::text(item, "prayer");
    const std::optional<QDateTime> at = feed::date(item, "at");
    if (!prayer || !at)
        return std::nullopt;
    HaramainImamRow row{*prayer, *at, haramainPersonFromJson(item, "imam"), haramainPersonFromJson(item, "muezzin")};
    // One of the two people is enough to keep the row; with neither there is nobody to show for
    // the prayer.
    if (!row.imam && !row.muezzin)
        return std::nullopt;
    return row;
}

std::optional<HaramainMosque> haramainMosqueOf(const Json& item)
{
    const std::optional<QString> name = feed::text(item, "mosque");
    return name ? haramainMosqueFromName(*name) : std::nullopt;
}

} // namespace

std::optional<HaramainMosque> haramainMosqueFromName(const QString& name)
{
    // The match is exact and case-sensitive: "Makkah" gives nothing, and the record that carries
    // it is then rejected.
    if (name == u"makkah")
        return HaramainMosque::makkah;
    if (name == u"madinah")
        return HaramainMosque::madinah;
    return std::nullopt;
}

QString haramainMosqueLabel(HaramainMosque mosque)
{
    return AppLocalizations::of().haramainMosque(haramainMosqueName(mosque));
}

QUrl haramainImamsOfficialPage(HaramainMosque mosque)
{
    // The page of each mosque's imams and muezzins on the authority's site.
    QUrl page(QStringLiteral("https://www.alharamain.gov.sa"));
    page.setPath(mosque == HaramainMosque::makkah ? QStringLiteral("/ar/almasjed_alharam/imem-muadhen-makka")
                                                  : QStringLiteral("/ar/almasjed_alnabawi/imem-muadhen-madina"));
    return page;
}

std::optional<HaramainImamDay> HaramainImamDay::fromJson(const Json& item)
{
    if (!item.is_object())
        return std::nullopt;
    const std::optional<HaramainMosque> mosque = haramainMosqueOf(item);
    const std::optional<QString> date = feed::text(item, "date");
    // Fixed-width, zero-padded dates let haramainSchedule() compare them as plain strings;
    // "2025-3-7" would sort after "2025-10-01" and is refused here. Unlike $, \z also refuses a
    // trailing line break.
    static const QRegularExpression dayPattern(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}\\z"));
    if (!mosque || !date || !dayPattern.match(*date).hasMatch())
        return std::nullopt;
    HaramainImamDay day;
    day.mosque = *mosque;
    day.date = *date;
    day.hijri = feed::text(item, "hijri");
    const auto rows = item.find("rows");
    if (rows != item.end() && rows->is_array())
        for (const Json& row : *rows)
            if (std::optional<HaramainImamRow> read = haramainRowFromJson(row))
                day.rows.push_back(std::move(*read));
    // An unreadable row is skipped without losing its day, but a day left with no rows is refused,
    // which keeps the promise made for HaramainImamDay::rows.
    if (day.rows.empty())
        return std::nullopt;
    // haramainSchedule() takes the first row later than now as the next prayer, so the times must
    // ascend. Rows with equal times keep their feed order.
    std::stable_sort(day.rows.begin(), day.rows.end(),
                     [](const HaramainImamRow& a, const HaramainImamRow& b) { return a.at < b.at; });
    return day;
}

QDateTime atMakkah(const QDateTime& instant)
{
    // The result is still marked as UTC although it has been shifted, so it no longer denotes the
    // same instant. Read its date and time fields only; compare instants with the unshifted value.
    return instant.toUTC().addSecs(kMakkahOffsetSeconds);
}

QString haramainDayKey(const QDate& date)
{
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

HaramainSchedule haramainSchedule(const std::vector<HaramainImamDay>& items, HaramainMosque mosque,
                                  const std::optional<QString>& chosenDay, const QDateTime& now)
{
    HaramainSchedule schedule;
    schedule.today = haramainDayKey(atMakkah(now).date());
    // The offset never changes, so 86400 seconds ahead falls on the next Makkah date at whatever
    // hour this runs.
    schedule.tomorrow = haramainDayKey(atMakkah(now.addSecs(86400)).date());
    for (const HaramainImamDay& day : items)
        if (day.mosque == mosque && day.date >= schedule.today)
            schedule.days.push_back(day);
    std::stable_sort(schedule.days.begin(), schedule.days.end(),
                     [](const HaramainImamDay& a, const HaramainImamDay& b) { return a.date < b.date; });
    if (schedule.days.empty())
        return schedule;
    // The earliest day is the default, and it also stands when the chosen day is no longer in the
    // list, as happens once that day has passed in Makkah.
    schedule.shown = 0;
    for (int i = 0; chosenDay && i < int(schedule.days.size()); ++i)
        if (schedule.days[size_t(i)].date == *chosenDay) {
            schedule.shown = i;
            break;
        }
    const HaramainImamDay& shown = schedule.days[size_t(*schedule.shown)];
    // The next prayer must be strictly later than now: with rows at 02:00, 09:20 and 12:40 UTC and
    // now at 09:20, next is 2. After the last row it stays empty.
    if (shown.date == schedule.today)
        for (int i = 0; i < int(shown.rows.size()); ++i)
            if (shown.rows[size_t(i)].at > now) {
                schedule.next = i;
                break;
            }
    return schedule;
}

std::optional<HaramainLesson> HaramainLesson::fromJson(const Json& item)
{
    if (!item.is_object())
        return std::nullopt;
    const std::optional<QString> youtubeId = feed::videoId(item, "youtubeId");
    const std::optional<QString> title = feed::text(item, "title");
    const std::optional<HaramainMosque> mosque = haramainMosqueOf(item);
    if (!youtubeId || !title || !mosque)
        return std::nullopt;
    HaramainLesson lesson;
    lesson.youtubeId = *youtubeId;
    lesson.title = *title;
    lesson.mosque = *mosque;
    lesson.lecturer = feed::text(item, "lecturer");
    lesson.kind = feed::text(item, "kind");
    lesson.subject = feed::text(item, "subject");
    lesson.startsAt = feed::date(item, "startsAt");
    lesson.hijri = feed::text(item, "hijri");
    lesson.seriesTitle = feed::text(item, "seriesTitle");
    // A part that is not a number leaves the field empty and does not reject the lesson.
    const auto part = item.find("part");
    if (part != item.end() && part->is_number())
        lesson.part = feed::integer(item, "part");
    lesson.thumb = feed::flag(item, "thumb");
    return lesson;
}

std::vector<HaramainLesson> haramainLessonsOf(const std::vector<HaramainLesson>& items, HaramainMosque mosque)
{
    std::vector<HaramainLesson> lessons;
    for (const HaramainLesson& lesson : items)
        if (lesson.mosque == mosque)
            lessons.push_back(lesson);
    // Two undated lessons compare as equal, so the stable sort leaves them in feed order; a dated
    // one goes before an undated one.
    std::stable_sort(lessons.begin(), lessons.end(), [](const HaramainLesson& a, const HaramainLesson& b) {
        if (a.startsAt && b.startsAt)
            return *a.startsAt > *b.startsAt;
        return a.startsAt.has_value() && !b.startsAt.has_value();
    });
    return lessons;
}

std::vector<std::pair<QString, int>> haramainSubjectCounts(const std::vector<HaramainLesson>& lessons)
{
    std::vector<std::pair<QString, int>> counts;
    for (const HaramainLesson& lesson : lessons) {
        const QString key = lesson.subject.value_or(QString());
        // Searching the list, rather than using a sorted map, keeps the order of first appearance:
        // subjects a, b, a give (a, 2), (b, 1).
        auto found = std::find_if(counts.begin(), counts.end(), [&key](const auto& entry) { return entry.first == key; });
        if (found == counts.end())
            counts.emplace_back(key, 1);
        else
            ++found->second;
    }
    return counts;
}

QString haramainLessonKind(const HaramainLesson& lesson)
{
    return lesson.kind ? AppLocalizations::of().haramainKind(*lesson.kind) : QString();
}

QString haramainLessonDate(const HaramainLesson& lesson, bool arabic)
{
    if (arabic && lesson.hijri)
        return shapeArabicDigits(*lesson.hijri);
    if (!lesson.startsAt)
        return {};
    // The day is taken in the computer's own time zone, unlike prayer times, which are read on
    // Makkah's clock.
    const QDate local = lesson.startsAt->toLocalTime().date();
    if (arabic)
        return shapeArabicDigits(QLocale(QLocale::Arabic, QLocale::SaudiArabia).toString(local, QLocale::ShortFormat));
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(local, QLocale::ShortFormat);
}

QStringList haramainLessonDetails(const HaramainLesson& lesson, bool arabic)
{
    QStringList details;
    if (lesson.lecturer)
        details.append(*lesson.lecturer);
    // A series is mentioned only with both a title and a part above zero; a part of 0 drops the
    // whole entry.
    if (lesson.seriesTitle && lesson.part && *lesson.part > 0)
        details.append(AppLocalizations::of().haramainSeriesPart(*lesson.seriesTitle, arabicDigits(*lesson.part, arabic)));
    const QString date = haramainLessonDate(lesson, arabic);
    if (!date.isEmpty())
        details.append(date);
    return details;
}

} // namespace zorva
