#include "features/prayer_times/prayer_times_service.h"

#include "features/prayer_times/prayer_settings.h"

#include "prayercalc/prayer_times.h"
#include "prayercalc/umm_al_qura_refinement.h"
#include "prayercalc/zone_year.h"

#include <algorithm>
#include <array>

namespace zorva {

using prayercalc::CalculationParameters;
using prayercalc::Coordinates;
using prayercalc::PrayerCalcMethod;
using Prayer = prayercalc::PrayerTimes::Prayer;

namespace {

// Thirty seconds or more round up.
QDateTime roundedMinute(const QDateTime& instant)
{
    const qint64 ms = instant.toMSecsSinceEpoch();
    return QDateTime::fromMSecsSinceEpoch((ms + 30000) / 60000 * 60000, instant.timeZone());
}

} // namespace

namespace {

constexpr qint64 kDayMsecs = 86400000;
constexpr qint64 kNoonMsecs = 12 * 3600000LL;

// Whether load() at the day's noon reads that day and the next: not so on a day whose
// noon a zone skipped, nor where its clocks moved by half a day or more. A noon with
// one offset for two days either side is that day's, and a day later the next day's.
bool noonKeepsItsDays(const QDate& date, const QTimeZone& zone)
{
    if (date.isValid() && zone.isValid() && prayercalc::ZoneYear::of(zone, date.year())->utcOf(date, kNoonMsecs))
        return true;
    const QDateTime noon(date, QTime(12, 0), zone);
    return noon.toTimeZone(zone).date() == date && noon.addSecs(24 * 3600).toTimeZone(zone).date() == date.addDays(1);
}

// The days of a run, from `first`, within two days of one of the zone's changes of offset.
std::vector<bool> nearTransitions(const QDate& first, int count, const QTimeZone& zone)
{
    std::vector<bool> near(std::size_t(count), false);
    if (!zone.hasTransitions())
        return near;
    const qint64 from = prayercalc::ZoneYear::utcMidnightOf(first) - 2 * kDayMsecs;
    const qint64 to = prayercalc::ZoneYear::utcMidnightOf(first) + (count + 3) * kDayMsecs;
    const auto mark = [&](qint64 at) {
        const qint64 day = prayercalc::ZoneYear::floorDays(at) - first.toJulianDay() + prayercalc::ZoneYear::kEpochJulianDay;
        for (qint64 i = std::max<qint64>(day - 2, 0); i <= std::min<qint64>(day + 2, count - 1); ++i)
            near[std::size_t(i)] = true;
    };
    // The year's tables hold every change the zone makes; a run past their years asks the zone.
    const QDate last = first.addDays(count + 3);
    if (last.year() - first.year() <= 2) {
        for (int year = first.addDays(-2).year(); year <= last.year(); ++year)
            for (qint64 at : prayercalc::ZoneYear::of(zone, year)->changes())
                if (at >= from && at <= to)
                    mark(at);
        return near;
    }
    for (const QTimeZone::OffsetData& transition : zone.transitions(QDateTime::fromMSecsSinceEpoch(from, Qt::UTC),
                                                                     QDateTime::fromMSecsSinceEpoch(to, Qt::UTC)))
        mark(transition.atUtc.toMSecsSinceEpoch());
    return near;
}

// What one local day of a run gives on its own: its parameters, its six times, the
// isha of the 17° twilight that can end maghrib's time, and its fajr with the day
// before's parameters, which ends that day's night.
struct SunDay {
    QDate date;
    std::optional<CalculationParameters> parameters;
    std::optional<std::array<qint64, 6>> times;
    std::optional<qint64> twilightIsha;
    // Whether fajrAfter was worked out: not for the first day of a run that had no
    // day before it.
    bool fajrAfterKnown = false;
    std::optional<qint64> fajrAfter;
};

// The last days a thread worked out, for one place, zone and set of rules: load()
// asked for day after day reads two of the previous day's three days again.
struct RecentSunDays {
    struct Key {
        double latitude = 0;
        double longitude = 0;
        QByteArray zone;
        PrayerCalcMethod method = PrayerCalcMethod::muslimWorldLeague;
        prayercalc::AsrMadhab madhab = prayercalc::AsrMadhab::shafi;
        int hijriOffset = 0;
        const prayercalc::MethodTables* tables = nullptr;
        bool operator==(const Key&) const = default;
    };
    static constexpr int kKept = 8;

    Key key;
    std::array<SunDay, kKept> days;
    int count = 0;
    int next = 0;
    // The local new years of the last year a run began in (0: none yet).
    int newYearsOf = 0;
    prayercalc::UmmAlQuraRefinement::YearDay newYears;

    void reset(const Key& to)
    {
        key = to;
        count = 0;
        next = 0;
        newYearsOf = 0;
    }
    const SunDay* find(const QDate& date) const
    {
        for (int i = 0; i < count; ++i)
            if (days[std::size_t(i)].date == date)
                return &days[std::size_t(i)];
        return nullptr;
    }
    void keep(const SunDay& day)
    {
        for (int i = 0; i < count; ++i) {
            if (days[std::size_t(i)].date == day.date) {
                days[std::size_t(i)] = day;
                return;
            }
        }
        days[std::size_t(next)] = day;
        next = (next + 1) % kKept;
        count = std::min(count + 1, kKept);
    }
};

RecentSunDays& recentSunDays()
{
    thread_local RecentSunDays recent;
    return recent;
}

} // namespace

PrayerTimesService::PrayerTimesService(const PrayerSettings& settings, const prayercalc::MethodTables& tables,
                                       QTimeZone zone)
    : m_settings(settings), m_tables(tables), m_zone(std::move(zone)), m_calculation(settings), m_hijri(settings)
{
}

PrayerTimesService& PrayerTimesService::instance()
{
    static PrayerTimesService service(PrayerSettings::instance());
    return service;
}

std::optional<PrayerData> PrayerTimesService::load(const PrayerPlace& place, const QDateTime& now) const
{
    // A computed day reads only the local dates of now and of a day later; where they
    // are a day and the next, as at the noon of that day, the run of one day is that
    // noon's data, each day's sun worked out once instead of three times.
    if (m_settings.timesSource() != PrayerTimesSource::timetable || !m_settings.timetable()) {
        // The local dates from the year's table of the zone's offsets where it holds them.
        QDate date;
        QDate dayLater;
        const qint64 at = now.toMSecsSinceEpoch();
        const auto year = now.isValid() && m_zone.isValid() ? prayercalc::ZoneYear::of(m_zone, now.date().year())
                                                            : nullptr;
        if (year && year->covers(at) && year->covers(at + kDayMsecs)) {
            date = year->dateAt(at);
            dayLater = year->dateAt(at + kDayMsecs);
        } else {
            date = now.toTimeZone(m_zone).date();
            dayLater = now.addSecs(24 * 3600).toTimeZone(m_zone).date();
        }
        if (date.isValid() && dayLater == date.addDays(1) && noonKeepsItsDays(date, m_zone))
            return days(place, date, 1).at(0);
    }
    return loadStepByStep(place, now);
}

std::optional<PrayerData> PrayerTimesService::loadStepByStep(const PrayerPlace& place, const QDateTime& now) const
{
    const Coordinates coordinates{place.lat, place.lng};
    const QDate date = now.toTimeZone(m_zone).date();
    const auto day = dayOn(coordinates, date);
    if (!day)
        return std::nullopt;
    // The next calendar day, not the day of now + 24 h: around a change of the
    // clocks those can be the same day or two days on.
    const auto next = dayOn(coordinates, date.addDays(1));
    if (!next)
        return std::nullopt;
    return PrayerData{day->times, next->times.at(PrayerEvent::fajr), day->times.at(PrayerEvent::lastThird),
                      day->maghribEnd};
}


PrayerDays PrayerTimesService::days(const PrayerPlace& place, const QDate& first, int count) const
{
    PrayerDays out(first, m_zone);
    if (count <= 0 || !first.isValid())
        return out;
    const auto noonOf = [this](const QDate& date) { return QDateTime(date, QTime(12, 0), m_zone); };
    // An imported timetable is read day by day: it holds its own days, not the sun's.
    if (m_settings.timesSource() == PrayerTimesSource::timetable && m_settings.timetable()) {
        for (int i = 0; i < count; ++i)
            out.append(loadStepByStep(place, noonOf(first.addDays(i))));
        return out;
    }

    const Coordinates coordinates{place.lat, place.lng};
    const std::optional<prayercalc::PrayerStation> station = stationAt(coordinates);
    const Coordinates at = station ? Coordinates{station->latitude, station->longitude} : coordinates;
    const Rules rules = this->rules();

    // A day's data reads the next day's, whose night reads the fajr of the day after.
    const int needed = count + 2;
    const std::vector<bool> near = nearTransitions(first, needed, m_zone);
    std::vector<SunDay> sunDays(static_cast<std::size_t>(needed));
    // Only the packaged tables are shared: tables of a caller's own may be gone, and
    // others made in their place, by the next call.
    std::optional<RecentSunDays> ownRecent;
    const bool shared = &m_tables == &prayercalc::MethodTables::builtIn();
    RecentSunDays& recent = shared ? recentSunDays() : ownRecent.emplace();
    const RecentSunDays::Key key{place.lat, place.lng, m_zone.id(), rules.method, rules.madhab,
                                 m_settings.hijriOffset(), &m_tables};
    if (!(recent.key == key))
        recent.reset(key);
    // The days already worked out lead; the run starts at the first one missing. The
    // first day's own fajrAfter is not read, so it may lack it.
    int known = 0;
    while (known < needed) {
        const SunDay* kept = recent.find(first.addDays(known));
        if (!kept || (known > 0 && !kept->fajrAfterKnown))
            break;
        sunDays[std::size_t(known)] = *kept;
        ++known;
    }
    if (known < needed) {
        // The day before the run lends its parameters to the run's first fajrAfter.
        const SunDay* before = known > 0 ? &sunDays[std::size_t(known) - 1] : recent.find(first.addDays(known - 1));
        std::optional<CalculationParameters> beforeParameters;
        bool beforeKnown = before != nullptr;
        bool beforeHasTimes = false;
        if (before) {
            beforeParameters = before->parameters;
            beforeHasTimes = before->times.has_value();
        }
        // Local midnights, for where each day lies in its year: away from the zone's
        // transitions a day's is its UTC midnight less the offset of the stretch it is in.
        prayercalc::UmmAlQuraRefinement::YearDay yearDay;
        int yearOf = 0;
        std::optional<int> stretchOffset;
        const bool refined = rules.method == PrayerCalcMethod::ummAlQura;
        std::size_t index = std::size_t(known);
        prayercalc::PrayerTimes::eachDay(
            at, first.addDays(known), needed - known, m_zone, [&](const prayercalc::PrayerTimes::RunDay& day) {
                SunDay& today = sunDays[index];
                const QDate& date = day.date();
                today.date = date;
                if (refined) {
                    if (date.year() != yearOf) {
                        yearOf = date.year();
                        if (recent.newYearsOf != yearOf) {
                            recent.newYearsOf = yearOf;
                            recent.newYears = prayercalc::UmmAlQuraRefinement::YearDay::of(date, m_zone);
                        }
                        yearDay = recent.newYears;
                    }
                    const qint64 utcMidnight = prayercalc::ZoneYear::utcMidnightOf(date);
                    if (near[index]) {
                        yearDay.midnight = prayercalc::ZoneYear::midnightOf(date, m_zone);
                        stretchOffset.reset();
                    } else {
                        if (!stretchOffset)
                            stretchOffset = prayercalc::ZoneYear::of(m_zone, yearOf)->offsetAt(utcMidnight);
                        yearDay.midnight = utcMidnight - qint64(*stretchOffset) * 1000;
                    }
                }
                today.parameters = paramsAt(rules, date, coordinates, station, refined ? &yearDay : nullptr);
                if (today.parameters) {
                    today.times = day.times(*today.parameters);
                    if (today.times)
                        today.twilightIsha = day.time(
                            CalculationParameters(today.parameters->fajrAngle, 17.0, 0, today.parameters->madhab),
                            Prayer::isha);
                }
                today.fajrAfterKnown = beforeKnown;
                if (beforeKnown && beforeParameters && beforeHasTimes)
                    today.fajrAfter = day.time(*beforeParameters, Prayer::fajr);
                beforeKnown = true;
                beforeParameters = today.parameters;
                beforeHasTimes = today.times.has_value();
                ++index;
            });
        // The last days are what the next single day reads again.
        for (int i = std::max(known, needed - RecentSunDays::kKept); i < needed; ++i)
            recent.keep(sunDays[std::size_t(i)]);
    }

    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        if (near[std::size_t(i)] && !noonKeepsItsDays(first.addDays(i), m_zone)) {
            out.append(loadStepByStep(place, noonOf(first.addDays(i))));
            continue;
        }
        const SunDay& today = sunDays[std::size_t(i)];
        const SunDay& next = sunDays[std::size_t(i) + 1];
        const SunDay& afterNext = sunDays[std::size_t(i) + 2];
        // Each day needs its times and the fajr that ends its night.
        if (!today.times || !next.fajrAfter || !next.times || !afterNext.fajrAfter) {
            out.append(std::nullopt);
            continue;
        }
        const std::array<qint64, 6>& times = *today.times;
        const qint64 maghrib = times[4];
        const qint64 isha = times[5];
        const qint64 nightEnd = *next.fajrAfter;
        PrayerDays::Instants day;
        std::copy(times.begin(), times.end(), day.times.begin());
        day.times[6] = prayercalc::SunnahTimes::middleOf(maghrib, nightEnd, m_zone);
        day.times[7] = prayercalc::SunnahTimes::lastThirdOf(maghrib, nightEnd, m_zone);
        day.nextFajr = (*next.times)[0];
        const bool twilightEnds = today.twilightIsha && maghrib < *today.twilightIsha && *today.twilightIsha < isha;
        day.maghribEnd = twilightEnds ? *today.twilightIsha : isha;
        out.append(day);
    }
    return out;
}

std::optional<bool> PrayerTimesService::isRamadan(const QDate& date) const
{
    const auto hijri = m_hijri.fromDate(date);
    if (!hijri)
        return std::nullopt;
    return hijri->month == 9;
}

std::optional<PrayerTimesService::Day> PrayerTimesService::dayOn(const Coordinates& coordinates,
                                                                 const QDate& date) const
{
    if (!date.isValid())
        return std::nullopt;
    const std::optional<PrayerTimetable>& held = m_settings.timetable();
    const bool useTimetable = m_settings.timesSource() == PrayerTimesSource::timetable && held;
    const QDate tomorrow = date.addDays(1);

    const auto T = useTimetable ? held->timesOn(date, m_zone) : std::nullopt;
    std::optional<QDateTime> F;
    if (useTimetable) {
        if (const auto next = held->timesOn(tomorrow, m_zone))
            F = next->at(PrayerEvent::fajr);
    }
    const auto C = computedDayAt(coordinates, date);
    if (!T && !F)
        return C;

    PrayerTimesMap times;
    if (T) {
        times = *T;
    } else {
        if (!C)
            return std::nullopt;
        for (PrayerEvent event : kPrayerCycle)
            times[event] = C->times.at(event);
    }
    if (!F) {
        const auto computedTomorrow = computedDayAt(coordinates, tomorrow);
        if (!computedTomorrow)
            return std::nullopt;
        F = computedTomorrow->times.at(PrayerEvent::fajr);
    }

    const QDateTime maghrib = times.at(PrayerEvent::maghrib);
    const QDateTime isha = times.at(PrayerEvent::isha);
    const qint64 night = maghrib.msecsTo(*F);
    times[PrayerEvent::midnight] = roundedMinute(maghrib.addMSecs(night / 2));
    times[PrayerEvent::lastThird] = roundedMinute(maghrib.addMSecs(2 * night / 3));

    QDateTime end;
    if (!T) {
        end = C->maghribEnd;
    } else if (C) {
        // The timetable keeps the computed length of maghrib's time, bounded by its own isha.
        const QDateTime shifted = maghrib.addMSecs(C->times.at(PrayerEvent::maghrib).msecsTo(C->maghribEnd));
        end = maghrib < shifted && !(isha < shifted) ? shifted : isha;
    } else {
        end = isha; // no computed day to measure maghrib's time by
    }
    return Day{std::move(times), end};
}

std::optional<PrayerTimesService::Day> PrayerTimesService::computedDayAt(const Coordinates& coordinates,
                                                                         const QDate& date) const
{
    const Coordinates place = stationFor(coordinates);
    const auto parameters = paramsAt(date, coordinates);
    if (!parameters)
        return std::nullopt;
    const QDateTime utcDate = prayercalc::CalendarUtil::resolveTime(date.year(), date.month(), date.day());
    const auto prayerTimes = prayercalc::PrayerTimes::tryCompute(place, utcDate, *parameters, m_zone);
    if (!prayerTimes)
        return std::nullopt;
    std::optional<prayercalc::SunnahTimes> sunnah;
    try {
        sunnah.emplace(*prayerTimes);
    } catch (const std::invalid_argument&) {
        return std::nullopt; // the next day has no sunrise or sunset
    }
    const auto plain = paramsFor(date, std::nullopt);
    if (!plain)
        return std::nullopt;

    Day day;
    day.times = {
        {PrayerEvent::fajr, prayerTimes->fajr()},
        {PrayerEvent::sunrise, prayerTimes->sunrise()},
        {PrayerEvent::dhuhr, prayerTimes->dhuhr()},
        {PrayerEvent::asr, prayerTimes->asr()},
        {PrayerEvent::maghrib, prayerTimes->maghrib()},
        {PrayerEvent::isha, prayerTimes->isha()},
        {PrayerEvent::midnight, sunnah->middleOfTheNight()},
        {PrayerEvent::lastThird, sunnah->lastThirdOfTheNight()},
    };
    day.maghribEnd = maghribEnd(*plain, date, prayerTimes->isha(), prayerTimes->maghrib(), place);
    return day;
}

QDateTime PrayerTimesService::maghribEnd(const CalculationParameters& p, const QDate& date, const QDateTime& isha,
                                         const QDateTime& maghrib, const Coordinates& coordinates) const
{
    const CalculationParameters twilight(p.fajrAngle, 17.0, 0, p.madhab);
    const QDateTime utcDate = prayercalc::CalendarUtil::resolveTime(date.year(), date.month(), date.day());
    const auto times = prayercalc::PrayerTimes::tryCompute(coordinates, utcDate, twilight, m_zone);
    if (times && maghrib < times->isha() && times->isha() < isha)
        return times->isha();
    return isha;
}

PrayerTimesService::Rules PrayerTimesService::rules() const
{
    const PrayerCalcMethod method = m_calculation.method();
    const prayercalc::AsrMadhab madhab = m_calculation.madhab();
    CalculationParameters base = prayercalc::parameters(method);
    base.madhab = prayercalc::madhabOf(madhab);
    return {method, madhab, base};
}

std::optional<CalculationParameters> PrayerTimesService::paramsFor(const QDate& date,
                                                                   std::optional<double> latitude) const
{
    return paramsFor(rules(), date, latitude);
}

std::optional<CalculationParameters>
PrayerTimesService::paramsFor(const Rules& rules, const QDate& date, std::optional<double> latitude,
                              const prayercalc::UmmAlQuraRefinement::YearDay* yearDay) const
{
    const PrayerCalcMethod method = rules.method;
    CalculationParameters p = rules.base;

    const int ramadanMinutes = prayercalc::ramadanMaghribMinutes(method);
    const bool ummAlQura = method == PrayerCalcMethod::ummAlQura;
    bool ramadan = false;
    if (ramadanMinutes != 0 || ummAlQura) {
        const auto inRamadan = isRamadan(date);
        if (!inRamadan)
            return std::nullopt;
        ramadan = *inRamadan;
    }
    if (ramadanMinutes != 0 && ramadan) {
        prayercalc::PrayerAdjustments minutes = p.methodAdjustments;
        minutes.maghrib += ramadanMinutes;
        if (p.ishaInterval > 0)
            minutes.isha += ramadanMinutes;
        p.methodAdjustments = minutes;
    }
    if (ummAlQura) {
        p.ishaInterval = ramadan ? 120 : 90;
        if (latitude) {
            using prayercalc::UmmAlQuraRefinement::YearDay;
            const auto refinement
                = prayercalc::UmmAlQuraRefinement::seconds(yearDay ? *yearDay : YearDay::of(date, m_zone), *latitude);
            prayercalc::PrayerSecondAdjustments seconds;
            seconds.fajr = refinement.fajr;
            if (rules.madhab == prayercalc::AsrMadhab::shafi)
                seconds.asr = refinement.asr;
            p.secondAdjustments = seconds;
        }
    }
    return p;
}

std::optional<CalculationParameters> PrayerTimesService::paramsAt(const QDate& date, Coordinates coordinates) const
{
    return paramsAt(rules(), date, coordinates, stationAt(coordinates));
}

std::optional<CalculationParameters>
PrayerTimesService::paramsAt(const Rules& rules, const QDate& date, Coordinates coordinates,
                             const std::optional<prayercalc::PrayerStation>& station,
                             const prayercalc::UmmAlQuraRefinement::YearDay* yearDay) const
{
    if (station)
        coordinates = {station->latitude, station->longitude};
    auto p = paramsFor(rules, date, coordinates.latitude, yearDay);
    if (!p || !station)
        return p;

    const PrayerCalcMethod method = rules.method;
    const auto seasonal = m_tables.stations(method).seasonalSeconds(date);
    const auto dayMinutes = m_tables.dayTable(method).minutesOn(date).value_or(prayercalc::PrayerDayTable::Minutes{});
    const bool shafi = rules.madhab == prayercalc::AsrMadhab::shafi;
    auto seconds = p->secondAdjustments.toArray();
    for (std::size_t e = 0; e < 6; ++e) {
        if (kPrayerCycle[e] == PrayerEvent::asr && !shafi)
            continue;
        seconds[e] += station->offsets[e] + seasonal[e] + dayMinutes[e] * 60;
    }
    p->secondAdjustments = prayercalc::PrayerSecondAdjustments::fromArray(seconds);
    return p;
}

std::optional<prayercalc::PrayerStation> PrayerTimesService::stationAt(const Coordinates& coordinates) const
{
    return m_tables.stations(m_calculation.method()).nearest(coordinates.latitude, coordinates.longitude);
}

Coordinates PrayerTimesService::stationFor(const Coordinates& coordinates) const
{
    const auto station = stationAt(coordinates);
    return station ? Coordinates{station->latitude, station->longitude} : coordinates;
}

} // namespace zorva
