/*
 * Holds a timetable's stored form and the lookups on it. Stored text goes through decode, which
 * checks the layout, dates and minutes before it builds a value, and encode writes that value back
 * in one uniform spelling. The CSV importer shares parseDate, so both routes accept the same
 * dates. timesOn and endOn only read the finished table and lean on the constructor's precondition
 * of at least one day and rising minutes.
 */
#include "features/prayer_times/prayer_timetable.h"

#include "utils/json.h"

#include <QRegularExpression>

namespace zorva {

QString toName(PrayerTimesSource source)
{
    return source == PrayerTimesSource::timetable ? QStringLiteral("timetable") : QStringLiteral("computed");
}

PrayerTimesSource parsePrayerTimesSource(const std::optional<QString>& text)
{
    return text && *text == QLatin1String("timetable") ? PrayerTimesSource::timetable : PrayerTimesSource::computed;
}

std::optional<QDate> PrayerTimetable::parseDate(const QString& text)
{
    // \z ends the match at the very end of the text, whereas $ would also accept a trailing line
    // break.
    static const QRegularExpression datePattern(QStringLiteral("^([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})\\z"));
    const QRegularExpressionMatch match = datePattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int year = match.captured(1).toInt();
    const int month = match.captured(2).toInt();
    const int day = match.captured(3).toInt();
    // 2025-02-30 fits the pattern, so the calendar check below is what refuses it.
    const QDate date(year, month, day);
    if (!date.isValid() || date.year() != year || date.month() != month || date.day() != day)
        return std::nullopt;
    return date;
}

std::optional<PrayerTimetable> PrayerTimetable::decode(const QString& text)
{
    const std::optional<Json> root = tryParseJson(text.toUtf8());
    if (!root || !root->is_object())
        return std::nullopt;
    const auto version = root->find("v");
    if (version == root->end() || !version->is_number() || *version != 1)
        return std::nullopt;
    const auto days = root->find("days");
    // The limit counts keys as spelled, before two spellings of one date merge below.
    if (days == root->end() || !days->is_object() || days->empty() || days->size() > std::size_t(kMaxDays))
        return std::nullopt;
    std::map<int, prayercalc::PrayerDayTable::Minutes> minutes;
    for (const auto& [key, value] : days->items()) {
        const std::optional<QDate> date = parseDate(QString::fromStdString(key));
        if (!date || !value.is_array() || value.size() != 6)
            return std::nullopt;
        prayercalc::PrayerDayTable::Minutes day{};
        // Starting at -1 lets the first time be 0, midnight itself, while a repeat such as 720,
        // 720 is refused.
        int previous = -1;
        for (std::size_t i = 0; i < 6; ++i) {
            const std::optional<int> m = jsonIntegral<int>(value[i]);
            if (!m || *m <= previous || *m >= 1440)
                return std::nullopt;
            day[i] = *m;
            previous = *m;
        }
        // Plain assignment: when 2025-03-07 and 2025-3-7 both occur, the one visited later
        // replaces the other.
        minutes[prayercalc::PrayerDayTable::keyOf(*date)] = day;
    }
    // A name that is not a string is dropped without failing the decode.
    std::optional<QString> name = jsonString(*root, "name");
    return PrayerTimetable(prayercalc::PrayerDayTable(std::move(minutes)), std::move(name));
}

QString PrayerTimetable::encode() const
{
    Json root = Json::object();
    root["v"] = 1;
    if (m_name)
        root["name"] = *m_name;
    Json days = Json::object();
    for (const auto& [key, minutes] : m_days.minutesByKey()) {
        const QDate date = prayercalc::PrayerDayTable::dateOf(key);
        days[date.toString(QStringLiteral("yyyy-MM-dd")).toStdString()] = minutes;
    }
    root["days"] = std::move(days);
    return jsonText(root);
}

std::optional<PrayerTimesMap> PrayerTimetable::timesOn(const QDate& date, const QTimeZone& zone) const
{
    const auto minutes = m_days.minutesOn(date);
    if (!minutes)
        return std::nullopt;
    PrayerTimesMap times;
    for (std::size_t i = 0; i < kPrayerCycle.size(); ++i) {
        const int m = (*minutes)[i];
        // Sets the wall clock instead of adding minutes to midnight, so 930 reads 15:30 even on a
        // day when the clocks change. Index i pairs both arrays, so kPrayerCycle must keep the
        // stored order.
        times[kPrayerCycle[i]] = QDateTime(date, QTime(m / 60, m % 60), zone);
    }
    return times;
}

std::optional<PrayerTimetableEnd> PrayerTimetable::endOn(const QDate& today) const
{
    const QDate last = m_days.last();
    if (today > last)
        return PrayerTimetableEnd::ended;
    // With a last day of 31 March the notice starts on 24 March. Gaps between covered days play no
    // part.
    if (today < last.addDays(-7))
        return std::nullopt;
    return PrayerTimetableEnd::soon;
}

} // namespace zorva
