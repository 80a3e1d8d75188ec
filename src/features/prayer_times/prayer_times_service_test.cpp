/*
 * Checks the service by setting calculation rules on a fixture's settings, loading days at fixed
 * places, and comparing the results with known times, with parameters, or with the same day
 * reached another way. load() and days() are held to loadStepByStep(), which serves as the
 * reference, and difference() names the first thing in which two results differ. The tests often
 * change a setting after the service is built, so they also rely on it reading the settings on
 * each call. Known values come from small tables and timetables written inline, from listed clock
 * changes, and from a Python script run as a separate process.
 */
#include "features/prayer_times/prayer_day.h"
#include "features/prayer_times/prayer_settings.h"
#include "features/prayer_times/prayer_times_service.h"

#include "prayercalc/umm_al_qura_refinement.h"

#include "support/fake_clock.h"
#include "support/fake_prayer_storage.h"
#include "support/test_paths.h"
#include "support/wait.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace zorva {
namespace {

using prayercalc::AsrMadhab;
using prayercalc::PrayerCalcMethod;
using test::wait;
using E = PrayerEvent;

// The zone noon() falls back on. Riyadh keeps UTC+3 all year, so a test that uses it has no clock
// change mixed into what it checks.
const QTimeZone kRiyadh("Asia/Riyadh");

// Takes latitude before longitude, in degrees, with south and west negative. The last two optional
// fields of the place are left empty.
PrayerPlace placeAt(double lat, double lng, const char* country = "SA")
{
    return {QStringLiteral("Place"), QString::fromLatin1(country), lat, lng, std::nullopt, std::nullopt};
}

// Midday is well away from the night hours at which zones move their clocks, so the moment names
// one local day clearly. The exception is a date a zone skipped whole, as Apia did in December
// 2011.
QDateTime noon(const QDate& date, const QTimeZone& zone = kRiyadh)
{
    return QDateTime(date, QTime(12, 0), zone);
}

// The result is negative when b comes before a, and the division drops part minutes: 119 seconds
// count as 1 minute. Exact comparisons therefore suit times that are already rounded to whole
// minutes.
qint64 minutesBetween(const QDateTime& a, const QDateTime& b)
{
    return a.secsTo(b) / 60;
}

// Googletest builds a new fixture for each test, so a method, offset or timetable set in one test
// does not reach the next. Within a test the settings are shared by the services built on them,
// which hold them by reference.
struct ServiceTest : ::testing::Test {
    test::FakePrayerStorage storage;
    // Has to stay below storage: members are constructed in the order they are declared, and the
    // settings are built from the storage.
    PrayerSettings settings{storage};

    // Sets both values each time, so leaving out the madhab puts it back to shafi rather than
    // keeping the one set before. Each write is waited for, so a load that follows sees both. The
    // Hijri offset and the timetable are left as they are.
    void use(PrayerCalcMethod method, AsrMadhab madhab = AsrMadhab::shafi)
    {
        wait(settings.setMethod(method));
        wait(settings.setMadhab(madhab));
    }
};

TEST_F(ServiceTest, LoadGivesTheDayTheNextFajrAndTheEndOfMaghrib)
{
    const PrayerTimesService service(settings, prayercalc::MethodTables::builtIn(), kRiyadh);
    const PrayerPlace makkah = placeAt(21.4225, 39.8262);
    const auto data = service.load(makkah, noon(QDate(2026, 3, 1)));
    ASSERT_TRUE(data.has_value());
    // The six times a timetable also holds, fajr to isha, plus midnight and the last third of the
    // night.
    ASSERT_EQ(data->times.size(), 8u);
    QDateTime previous;
    // Each time must be strictly later than the one before, which also pins the iteration order of
    // the map to the order of the day. The first entry has nothing to compare with, as previous
    // starts out invalid.
    for (const auto& [event, time] : data->times) {
        // Not an equality, because the last third of the night, and midnight too on some nights,
        // falls on the next calendar date.
        EXPECT_GE(time.date(), QDate(2026, 3, 1));
        if (previous.isValid()) {
            EXPECT_LT(previous, time) << toName(event).toStdString();
        }
        previous = time;
    }
    EXPECT_EQ(data->times.at(E::dhuhr).date(), QDate(2026, 3, 1));
    EXPECT_EQ(data->lastThird, data->times.at(E::lastThird));
    // The next fajr must be the very time that the next day's own load gives, not an estimate made
    // from today's.
    const auto tomorrow = service.load(makkah, noon(QDate(2026, 3, 2)));
    EXPECT_EQ(data->nextFajr, tomorrow->times.at(E::fajr));
    EXPECT_LT(data->times.at(E::maghrib), data->maghribEnd);
    // Equality is allowed because the end of maghrib is cut off at isha when it would otherwise
    // run past it.
    EXPECT_LE(data->maghribEnd, data->times.at(E::isha));
    // Umm al-Qura rounds the published way: every time on a whole minute.
    for (const auto& [event, time] : data->times)
        EXPECT_EQ(time.time().second(), 0);
}

TEST_F(ServiceTest, UmmAlQuraIshaIs120MinutesInRamadan)
{
    use(PrayerCalcMethod::ummAlQura);
    const PrayerTimesService service(settings, prayercalc::MethodTables::builtIn(), kRiyadh);
    const PrayerPlace makkah = placeAt(21.4225, 39.8262);
    // A day well inside Ramadan and the first day of the month after it, so that the two loads
    // fall on either side of the rule.
    const QDate ramadan = *UmmAlQuraCalendar::toGregorian(1447, 9, 10);
    const QDate eid = *UmmAlQuraCalendar::toGregorian(1447, 10, 1);
    EXPECT_EQ(service.isRamadan(ramadan), true);
    // The answer is an optional, so comparing it with false asks for a known "no". An empty
    // result, as for a date outside the Hijri table, would fail here.
    EXPECT_EQ(service.isRamadan(eid), false);
    const auto inRamadan = service.load(makkah, noon(ramadan));
    const auto afterRamadan = service.load(makkah, noon(eid));
    // Isha is a fixed interval after maghrib here, so a maghrib at 18:30 gives isha at 20:30 in
    // Ramadan and at 20:00 outside it.
    EXPECT_EQ(minutesBetween(inRamadan->times.at(E::maghrib), inRamadan->times.at(E::isha)), 120);
    EXPECT_EQ(minutesBetween(afterRamadan->times.at(E::maghrib), afterRamadan->times.at(E::isha)), 90);
    // The interval depends on the date alone, so it is there without a latitude too.
    EXPECT_EQ(service.paramsFor(ramadan, std::nullopt)->ishaInterval, 120);
    EXPECT_EQ(service.paramsFor(eid, std::nullopt)->ishaInterval, 90);
}

TEST_F(ServiceTest, QatarMovesMaghribAndIshaAMinuteInRamadan)
{
    use(PrayerCalcMethod::qatar);
    const PrayerTimesService service(settings, prayercalc::MethodTables::builtIn(), kRiyadh);
    const PrayerPlace place = placeAt(24.0, 45.0, "QA");
    // The first day of the month is chosen because one day of offset is enough to leave it: with
    // -1 it counts as the last day of the month before. The same date, and so the same sun, can
    // then be loaded under both rules.
    const QDate firstOfRamadan = *UmmAlQuraCalendar::toGregorian(1447, 9, 1);
    const auto ramadan = service.load(place, noon(firstOfRamadan));
    // The same sun with the Hijri calendar moved back a day: not Ramadan.
    wait(settings.setHijriOffset(-1));
    EXPECT_EQ(service.isRamadan(firstOfRamadan), false);
    // The service is not rebuilt after the offset changed. Days kept from the load above must not
    // be handed out again, or both differences below would be 0.
    const auto ordinary = service.load(place, noon(firstOfRamadan));
    EXPECT_EQ(minutesBetween(ordinary->times.at(E::maghrib), ramadan->times.at(E::maghrib)), 1);
    EXPECT_EQ(minutesBetween(ordinary->times.at(E::isha), ramadan->times.at(E::isha)), 1);
    for (E event : {E::fajr, E::sunrise, E::dhuhr, E::asr})
        EXPECT_EQ(ordinary->times.at(event), ramadan->times.at(event)) << toName(event).toStdString();
}

TEST_F(ServiceTest, UmmAlQuraRefinementAndHanafiAsr)
{
    use(PrayerCalcMethod::ummAlQura);
    const PrayerTimesService service(settings, prayercalc::MethodTables::builtIn(), kRiyadh);
    // An ordinary summer date outside Ramadan, so the parameters differ from the plain method by
    // the refinement and the madhab alone.
    const QDate date(2026, 7, 1);
    const auto shafi = service.paramsFor(date, 21.4);
    EXPECT_EQ(shafi->secondAdjustments.fajr, prayercalc::UmmAlQuraRefinement::fajrSeconds(date, 21.4, kRiyadh));
    EXPECT_EQ(shafi->secondAdjustments.asr, prayercalc::UmmAlQuraRefinement::asrSeconds(date, 21.4, kRiyadh));
    EXPECT_EQ(shafi->madhab, prayercalc::Madhab::shafi);
    // The refinement is a function of latitude, so without one nothing is added.
    EXPECT_TRUE(service.paramsFor(date, std::nullopt)->secondAdjustments.isZero());
    wait(settings.setMadhab(AsrMadhab::hanafi));
    const auto hanafi = service.paramsFor(date, 21.4);
    // The asr refinement belongs to the shafi asr and is dropped for hanafi, while the fajr term
    // does not depend on the madhab and must stay the same.
    EXPECT_EQ(hanafi->secondAdjustments.asr, 0);
    EXPECT_EQ(hanafi->secondAdjustments.fajr, shafi->secondAdjustments.fajr);
    EXPECT_EQ(hanafi->madhab, prayercalc::Madhab::hanafi);
}

TEST_F(ServiceTest, ReferenceStationWithinTheRadius)
{
    use(PrayerCalcMethod::ummAlQura);
    // A station row is latitude, longitude and then six offsets in seconds, fajr first and isha
    // last. This one moves fajr alone, by 600 seconds, and applies within 25 km.
    const auto tables = prayercalc::MethodTables::fromJson(R"({"version": 1, "stationTables": {
        "ummAlQura": {"radiusKm": 25, "stations": [[21.4225, 39.8262, 600, 0, 0, 0, 0, 0]], "seasonal": []}}})");
    const PrayerTimesService service(settings, tables, kRiyadh);
    // Kilometres in one degree of latitude on a sphere of radius 6371 km, about 111.19. The two
    // places lie due north of the station, 24 and 26 km away, about 0.216 and 0.234 degrees, one
    // on each side of the radius.
    const double kmPerDegree = 12742.0 / 2 * M_PI / 180;
    const PrayerPlace near = placeAt(21.4225 + 24 / kmPerDegree, 39.8262);
    const PrayerPlace far = placeAt(21.4225 + 26 / kmPerDegree, 39.8262);
    const QDate date(2026, 3, 1);
    const auto atStation = service.paramsAt(date, {near.lat, near.lng});
    const auto own = service.paramsAt(date, {far.lat, far.lng});
    // The refinement is taken at the station's latitude, 21.4225, not at that of the place asked
    // for. Outside the radius the place's own latitude is used and no offset is added.
    EXPECT_EQ(atStation->secondAdjustments.fajr,
              600 + prayercalc::UmmAlQuraRefinement::fajrSeconds(date, 21.4225, kRiyadh));
    EXPECT_EQ(own->secondAdjustments.fajr, prayercalc::UmmAlQuraRefinement::fajrSeconds(date, far.lat, kRiyadh));
    // The near place is computed at the station, ten minutes later at fajr.
    const auto nearDay = service.load(near, noon(date));
    const auto farDay = service.load(far, noon(date));
    const auto stationDay = service.load(placeAt(21.4225, 39.8262), noon(date));
    // Inside the radius the coordinates are replaced by the station's, so the whole day is
    // identical and not merely close.
    EXPECT_EQ(nearDay->times, stationDay->times);
    // The shift is 10 minutes, but the two days are computed 26 km apart and rounded, and
    // minutesBetween() drops part minutes, so 9 is accepted.
    EXPECT_GE(minutesBetween(farDay->times.at(E::fajr), nearDay->times.at(E::fajr)), 9);
}

TEST_F(ServiceTest, StationOffsetsSeasonalTermsAndDayTable)
{
    use(PrayerCalcMethod::moonsighting);
    // Offsets and seasonal terms are in seconds, with one seasonal row for each of the six times,
    // while the day table is in minutes. On 1 January fajr gets 1 + 10 + 0 = 11 seconds, asr 4 +
    // 20 - 60 = -36 and isha 6 - 19 * 60 = -1134.
    const auto tables = prayercalc::MethodTables::fromJson(R"({"version": 1, "stationTables": {
        "moonsighting": {"radiusKm": 15, "stations": [[52.473245, -1.862729, 1, 2, 3, 4, 5, 6]],
                         "seasonal": [[10, 0, 0, 0], [0, 0, 0, 0], [0, 0, 0, 0], [20, 0, 0, 0], [0, 0, 0, 0], [0, 0, 0, 0]]}},
        "dayTables": {"moonsighting": {"2026-01-01": [0, 1, 0, -1, -2, -19]}}})");
    const PrayerTimesService service(settings, tables, QTimeZone("Europe/London"));
    // About 2 km from the station, well inside the radius of 15 km, but not on it, so the lookup
    // has to work by distance.
    const prayercalc::Coordinates birmingham{52.48, -1.89};
    // 1 January: the seasonal terms are a1 + a2.
    EXPECT_EQ(service.paramsAt(QDate(2026, 1, 1), birmingham)->secondAdjustments,
              (prayercalc::PrayerSecondAdjustments{1 + 10, 2 + 60, 3, 4 + 20 - 60, 5 - 120, 6 - 19 * 60}));
    // The day table has no entry for 2 January, and isha's seasonal row is all zeros, so the
    // station's offset of 6 seconds is what remains.
    EXPECT_EQ(service.paramsAt(QDate(2026, 1, 2), birmingham)->secondAdjustments.isha, 6);
    wait(settings.setMadhab(AsrMadhab::hanafi));
    // Under hanafi the station's asr offset, its seasonal term and the day table's minute all fall
    // away together, so the result is 0 and not one of the partial sums.
    EXPECT_EQ(service.paramsAt(QDate(2026, 1, 1), birmingham)->secondAdjustments.asr, 0);
    // Away from the station nothing is added.
    EXPECT_TRUE(service.paramsAt(QDate(2026, 1, 1), {51.5, -0.12})->secondAdjustments.isZero());
}

TEST_F(ServiceTest, PackagedStationOfKuwait)
{
    use(PrayerCalcMethod::kuwait);
    const PrayerTimesService service(settings, prayercalc::MethodTables::builtIn(), kRiyadh);
    const QDate date(2026, 1, 1);
    // Offsets -6/-7/-7/0/-7/-9 plus the seasonal terms a1 + a2 of 1 January.
    const prayercalc::PrayerSecondAdjustments expected{-6 - 2, -7 + 2, -7 - 3, 0 - 1, -7 - 4, -9 - 10};
    // The sums are -8, -5, -10, -1, -11 and -19 seconds, from fajr to isha. They pin the packaged
    // table itself, so a change to Kuwait's row there has to be matched here.
    EXPECT_EQ(service.paramsAt(date, {29.37, 47.97})->secondAdjustments, expected);
    EXPECT_TRUE(service.paramsAt(date, {29.2, 47.97})->secondAdjustments.isZero()); // 18 km away, radius 10
}

TEST_F(ServiceTest, TimetableDays)
{
    const QTimeZone london("Europe/London");
    const PrayerTimesService service(settings, prayercalc::MethodTables::builtIn(), london);
    const PrayerPlace place = placeAt(51.5, -0.12, "GB");
    // Both days are loaded before the timetable is activated, as they are the computed reference
    // for the checks further down. Once the timetable is the source, these dates no longer give
    // computed times.
    const auto computed = service.load(place, noon(QDate(2026, 3, 2), london));
    const auto computedNextDay = service.load(place, noon(QDate(2026, 3, 3), london));

    // Maghrib 18:00 and isha 18:10: maghrib's time ends at the timetable's isha.
    const auto timetable = *PrayerTimetable::decode(QStringLiteral(
        "{\"v\":1,\"days\":{\"2026-03-02\":[300,390,720,930,1080,1090],\"2026-03-03\":[301,391,721,931,1081,1230]}}"));
    // Activating a timetable also makes it the source of the times; the end of the test switches
    // back with setSource().
    wait(settings.activateTimetable(timetable));
    const auto day = service.load(place, noon(QDate(2026, 3, 2), london));
    ASSERT_TRUE(day.has_value());
    // Timetable entries are minutes after local midnight: 300 is 05:00, and isha's 1090 is 18:10.
    EXPECT_EQ(day->times.at(E::fajr), QDateTime(QDate(2026, 3, 2), QTime(5, 0), london));
    EXPECT_EQ(day->times.at(E::isha), QDateTime(QDate(2026, 3, 2), QTime(18, 10), london));
    // Maghrib normally keeps the length it has on the computed day, but that is longer than the
    // ten minutes between 18:00 and 18:10 here, so it is cut off at isha.
    EXPECT_EQ(day->maghribEnd, day->times.at(E::isha));
    EXPECT_EQ(day->nextFajr, QDateTime(QDate(2026, 3, 3), QTime(5, 1), london));
    // Maghrib 18:00 to fajr 05:01: the middle at 23:30:30 rounds up, the last third at 01:20:40 to 01:21.
    EXPECT_EQ(day->times.at(E::midnight), QDateTime(QDate(2026, 3, 2), QTime(23, 31), london));
    EXPECT_EQ(day->times.at(E::lastThird), QDateTime(QDate(2026, 3, 3), QTime(1, 21), london));

    // The next day's isha is late enough: maghrib keeps its computed length.
    const auto next = service.load(place, noon(QDate(2026, 3, 3), london));
    // The length from the computed day is moved to the timetable's maghrib: maghrib at 18:01 plus
    // that length. Isha at 1230 minutes, 20:30, is late enough not to cut it.
    const qint64 computedLength = computedNextDay->times.at(E::maghrib).msecsTo(computedNextDay->maghribEnd);
    EXPECT_EQ(next->maghribEnd, QDateTime(QDate(2026, 3, 3), QTime(18, 1), london).addMSecs(computedLength));
    // Not covered tomorrow: the next fajr is computed.
    const auto computedNext = service.load(place, noon(QDate(2026, 3, 4), london));
    EXPECT_EQ(next->nextFajr, computedNext->times.at(E::fajr));

    // Covered tomorrow but not today: today is computed, the night ends at the timetable's fajr.
    const auto before = service.load(place, noon(QDate(2026, 3, 1), london));
    // A computed day still takes its next fajr from the timetable when tomorrow is covered, so
    // midnight and the last third are measured to 05:00 and not to a computed fajr.
    EXPECT_EQ(before->nextFajr, QDateTime(QDate(2026, 3, 2), QTime(5, 0), london));
    const QDateTime beforeMaghrib = before->times.at(E::maghrib);
    // Rounds the middle of the night to the nearest whole minute, halves upwards, by adding 30
    // seconds and dropping the rest: 23:24:40 becomes 23:25:10 and then 23:25.
    EXPECT_EQ(before->times.at(E::midnight).toSecsSinceEpoch(),
              (beforeMaghrib.toSecsSinceEpoch() + beforeMaghrib.secsTo(before->nextFajr) / 2 + 30) / 60 * 60);

    // Back to computed times: the timetable is only used while it is the source.
    wait(settings.setSource(PrayerTimesSource::computed));
    // Compares the whole day, so nothing of the timetable may linger in the days the service keeps
    // between loads.
    EXPECT_EQ(service.load(place, noon(QDate(2026, 3, 2), london)), computed);
}

TEST_F(ServiceTest, ADayThatCannotBeComputedIsMissingNotAnException)
{
    const QTimeZone oslo("Europe/Oslo");
    const PrayerTimesService service(settings, prayercalc::MethodTables::builtIn(), oslo);
    const PrayerPlace tromso = placeAt(69.65, 18.96, "NO");
    // Tromso has no sunset around 21 June and no sunrise around 21 December, so both ways in which
    // a day can be missing are covered. At the March equinox the sun rises and sets there as
    // elsewhere.
    EXPECT_EQ(service.load(tromso, noon(QDate(2026, 6, 21), oslo)), std::nullopt);
    EXPECT_EQ(service.load(tromso, noon(QDate(2026, 12, 21), oslo)), std::nullopt);
    EXPECT_TRUE(service.load(tromso, noon(QDate(2026, 3, 21), oslo)).has_value());

    // A timetable day there still has its times; maghrib's time then ends at isha.
    wait(settings.activateTimetable(*PrayerTimetable::decode(QStringLiteral(
        "{\"v\":1,\"days\":{\"2026-06-21\":[60,120,780,1020,1380,1410],\"2026-06-22\":[61,121,781,1021,1381,1411],"
        "\"2026-06-23\":[62,122,782,1022,1382,1412]}}"))));
    const auto day = service.load(tromso, noon(QDate(2026, 6, 21), oslo));
    ASSERT_TRUE(day.has_value());
    // With no computed day there is no maghrib length to carry over, so isha itself is the end.
    EXPECT_EQ(day->maghribEnd, day->times.at(E::isha));
    // The second day's first entry, 61 minutes, is 01:01. A next fajr from the timetable needs no
    // computed day either.
    EXPECT_EQ(day->nextFajr, QDateTime(QDate(2026, 6, 22), QTime(1, 1), oslo));
}

TEST_F(ServiceTest, OutsideTheHijriTableOnlyRamadanMethodsAreMissing)
{
    const PrayerTimesService service(settings, prayercalc::MethodTables::builtIn(), kRiyadh);
    const PrayerPlace makkah = placeAt(21.4225, 39.8262);
    const QDate late(2078, 1, 10);
    use(PrayerCalcMethod::ummAlQura);
    // Empty, not false: beyond the table the month is unknown, and a method with Ramadan rules
    // cannot pick its parameters without it.
    EXPECT_EQ(service.isRamadan(late), std::nullopt);
    EXPECT_EQ(service.load(makkah, noon(late)), std::nullopt);
    use(PrayerCalcMethod::qatar);
    EXPECT_EQ(service.load(makkah, noon(late)), std::nullopt);
    use(PrayerCalcMethod::muslimWorldLeague);
    // This method has no Ramadan rule, so the unknown Hijri month does not matter to it and the
    // day is computed as usual.
    EXPECT_TRUE(service.load(makkah, noon(late)).has_value());
}

TEST_F(ServiceTest, PrayerDayFollowsTheSettingsAndTheClock)
{
    const QTimeZone oslo("Europe/Oslo");
    const PrayerTimesService service(settings, prayercalc::MethodTables::builtIn(), oslo);
    test::FakeClock clock(noon(QDate(2026, 3, 10), oslo));
    PrayerDay day(settings, service, clock);
    // Attached before the first change of a setting, so that the counts below start from zero.
    QSignalSpy told(&day, &Observable::changed);
    EXPECT_EQ(day.data(), std::nullopt); // no place

    wait(settings.setPlace(placeAt(59.91, 10.75, "NO")));
    // Nothing asks the day to refresh here: setting the place is enough to work it out again and
    // tell its observers, once.
    EXPECT_EQ(told.count(), 1);
    ASSERT_TRUE(day.data().has_value());
    // A copy, because the day's data is replaced at the next fajr and the old value is still
    // needed to compare with.
    const PrayerData first = *day.data();

    // The day runs out exactly at its next fajr: one second earlier nothing happens, and at that
    // instant it is replaced. The clock is moved along with the time passed in, so both agree on
    // the moment.
    day.refreshIfExpired(first.nextFajr.addSecs(-1));
    EXPECT_EQ(told.count(), 1);
    clock.setNow(first.nextFajr);
    day.refreshIfExpired(first.nextFajr);
    EXPECT_EQ(told.count(), 2);
    EXPECT_EQ(day.data()->times.at(E::fajr), first.nextFajr);

    // A place where today cannot be computed: no data, tried again on the next day.
    clock.setNow(noon(QDate(2026, 5, 30), oslo));
    wait(settings.setPlace(placeAt(78.22, 15.65, "NO")));
    EXPECT_EQ(day.data(), std::nullopt);
    // Counted afresh here, as setting the place has just told the observers too.
    const int before = told.count();
    day.refreshIfExpired(QDateTime(QDate(2026, 5, 30), QTime(23, 0), oslo));
    EXPECT_EQ(told.count(), before);
    clock.setNow(QDateTime(QDate(2026, 5, 31), QTime(0, 1), oslo));
    day.refreshIfExpired(clock.now());
    // A missing day has no next fajr to wait for, so the change of local date is what triggers
    // another try: not at 23:00 on the same date, but at 00:01 on the next.
    EXPECT_EQ(told.count(), before + 1);
}

// What differs between a day of the run and the day loaded alone, times compared as
// instants and as date-times in the service's zone; empty when nothing does.
std::string difference(const std::optional<PrayerData>& run, const std::optional<PrayerData>& loaded,
                       const QTimeZone& zone)
{
    if (run.has_value() != loaded.has_value())
        return run ? "the run has the day, load has none" : "load has the day, the run has none";
    // Past the check above both days are there or both are missing, so looking at one is enough.
    // Two missing days count as equal, which is why callers that need data also check has_value().
    if (!run)
        return {};
    std::vector<std::pair<std::string, std::pair<QDateTime, QDateTime>>> pairs = {
        {"nextFajr", {run->nextFajr, loaded->nextFajr}},
        {"lastThird", {run->lastThird, loaded->lastThird}},
        {"maghribEnd", {run->maghribEnd, loaded->maghribEnd}},
    };
    // Equal sizes, together with finding each loaded event in the run, mean that both hold the
    // same events. An extra event in the run would otherwise go unnoticed.
    if (run->times.size() != loaded->times.size())
        return "the days hold different events";
    for (const auto& [event, time] : loaded->times) {
        // Asked before at(), so that a missing event is reported by name.
        if (!run->times.contains(event))
            return "the run has no " + toName(event).toStdString();
        pairs.push_back({toName(event).toStdString(), {run->times.at(event), time}});
    }
    for (const auto& [name, times] : pairs) {
        const auto& [ours, theirs] = times;
        // The instant alone is not enough: Asia/Riyadh and Asia/Kuwait share their offset, so a
        // time in the wrong one of the two has the same instant and the same ISO text. The zone is
        // checked on the first argument only, so the result under test belongs there.
        if (ours.toMSecsSinceEpoch() != theirs.toMSecsSinceEpoch() || ours.timeSpec() != Qt::TimeZone
            || ours.timeZone() != zone || ours.toString(Qt::ISODateWithMs) != theirs.toString(Qt::ISODateWithMs))
            return name + ": run " + ours.toString(Qt::ISODateWithMs).toStdString() + " " + ours.timeZone().id().toStdString()
                   + ", load " + theirs.toString(Qt::ISODateWithMs).toStdString();
    }
    return {};
}

TEST_F(ServiceTest, ARunOfDaysGivesWhatLoadGivesDayForDay)
{
    // One run of days and the settings it is computed with. The cases share one settings object,
    // so each names its method, madhab and offset in full and takes nothing over from the case
    // before.
    struct Case {
        const char* name;
        PrayerPlace place;
        const char* zone;
        PrayerCalcMethod method;
        AsrMadhab madhab;
        int hijriOffset;
        QDate first;
        int count;
        // How many of the days have no data: -1 for some but not all.
        int missing;
    };
    const std::vector<Case> cases = {
        {"Makkah, Umm al-Qura: refinements, Ramadan's isha, Hijri offset", placeAt(21.4225, 39.8262), "Asia/Riyadh",
         PrayerCalcMethod::ummAlQura, AsrMadhab::shafi, 1, QDate(2026, 1, 1), 365, 0},
        {"Kuwait City at its reference station, hanafi", placeAt(29.37, 47.97, "KW"), "Asia/Kuwait",
         PrayerCalcMethod::kuwait, AsrMadhab::hanafi, 0, QDate(2026, 1, 1), 365, 0},
        {"Doha at its station, Ramadan minutes moved by the Hijri offset", placeAt(25.29, 51.53, "QA"), "Asia/Qatar",
         PrayerCalcMethod::qatar, AsrMadhab::shafi, -1, QDate(2026, 1, 1), 365, 0},
        {"London, committee twilight and both clock changes", placeAt(51.5074, -0.1278, "GB"), "Europe/London",
         PrayerCalcMethod::moonsighting, AsrMadhab::hanafi, 0, QDate(2026, 1, 1), 365, 0},
        {"New York, both clock changes", placeAt(40.7128, -74.006, "US"), "America/New_York",
         PrayerCalcMethod::northAmerica, AsrMadhab::shafi, 0, QDate(2026, 1, 1), 365, 0},
        {"Tromso: weeks without sunrise or sunset", placeAt(69.6492, 18.9553, "NO"), "Europe/Oslo",
         PrayerCalcMethod::muslimWorldLeague, AsrMadhab::shafi, 0, QDate(2026, 1, 1), 365, -1},
        {"Tehran, a maghrib angle and a half-hour zone with summer time", placeAt(35.6892, 51.389, "IR"),
         "Asia/Tehran", PrayerCalcMethod::tehran, AsrMadhab::shafi, 0, QDate(2021, 1, 1), 365, 0},
        {"Apia, across the day its zone skipped", placeAt(-13.8333, -171.7667, "WS"), "Pacific/Apia",
         PrayerCalcMethod::muslimWorldLeague, AsrMadhab::shafi, 0, QDate(2011, 12, 1), 60, 0},
        {"Umm al-Qura across the end of the Hijri table", placeAt(21.4225, 39.8262), "Asia/Riyadh",
         PrayerCalcMethod::ummAlQura, AsrMadhab::shafi, 0, QDate(2077, 10, 1), 120, -1},
        {"Madinah, Umm al-Qura over the leap year 2028", placeAt(24.4672, 39.6112), "Asia/Riyadh",
         PrayerCalcMethod::ummAlQura, AsrMadhab::shafi, 0, QDate(2027, 7, 1), 550, 0},
        {"Lord Howe Island: clocks moved by half an hour", placeAt(-31.5553, 159.0821, "AU"), "Australia/Lord_Howe",
         PrayerCalcMethod::muslimWorldLeague, AsrMadhab::shafi, 0, QDate(2026, 1, 1), 365, 0},
        {"Umm al-Qura in Paris: the refinement's local midnights across both clock changes",
         placeAt(48.8566, 2.3522, "FR"), "Europe/Paris", PrayerCalcMethod::ummAlQura, AsrMadhab::shafi, 0,
         QDate(2026, 1, 1), 365, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QTimeZone zone{QByteArray(c.zone)};
        // An identifier that the system's zone data does not know gives an invalid zone, and
        // comparing days in it would prove nothing.
        ASSERT_TRUE(zone.isValid());
        use(c.method, c.madhab);
        wait(settings.setHijriOffset(c.hijriOffset));
        const PrayerTimesService service(settings, prayercalc::MethodTables::builtIn(), zone);
        const PrayerDays run = service.days(c.place, c.first, c.count);
        ASSERT_EQ(run.size(), c.count);
        EXPECT_EQ(run.first(), c.first);
        int differing = 0;
        int missing = 0;
        for (int i = 0; i < c.count; ++i) {
            // Counts calendar dates, whether or not the zone had them: Apia's run also asks for 30
            // December 2011, which was skipped there, and its missing count of 0 demands data for
            // that date too.
            const QDate day = c.first.addDays(i);
            const std::optional<PrayerData> stepped = service.loadStepByStep(c.place, noon(day, zone));
            missing += stepped ? 0 : 1;
            // load() at any hour of the day, which takes a run of its own where it can.
            const std::string differs = difference(run.at(i), stepped, zone);
            std::string loadDiffers;
            // Shortly after midnight, noon and shortly before midnight belong to the same local
            // day but may fall on different UTC dates, so a mix-up of the two shows here. The
            // reports are joined, and an empty string means that the three agree.
            for (const QTime& at : {QTime(0, 30), QTime(12, 0), QTime(23, 30)}) {
                const QDateTime now(day, at, zone);
                loadDiffers += difference(service.load(c.place, now), service.loadStepByStep(c.place, now), zone);
            }
            // The increment runs only when something differs, because && skips it otherwise. So
            // differing days are all counted for the check after the loop, while the first three
            // are printed.
            if ((!differs.empty() || !loadDiffers.empty()) && ++differing <= 3)
                ADD_FAILURE() << day.toString(Qt::ISODate).toStdString() << ": " << differs << loadDiffers;
            // The same day by date and by position, which catches a shift of one between the two.
            EXPECT_EQ(run.on(day), run.at(i));
        }
        EXPECT_EQ(differing, 0);
        // For a run with gaps the exact number is not fixed, but there must be days of both kinds,
        // or the case would not cross the boundary it is meant for.
        if (c.missing < 0) {
            EXPECT_GT(missing, 0);
            EXPECT_LT(missing, c.count);
        } else {
            EXPECT_EQ(missing, c.missing);
        }
        // Just outside either end the answer is an empty day, the same as for a day that cannot be
        // computed.
        EXPECT_EQ(run.at(-1), std::nullopt);
        EXPECT_EQ(run.at(c.count), std::nullopt);
    }
}

// Tables of the caller's own, one made after the other where the one before was:
// each day is computed with the tables of its service.
TEST_F(ServiceTest, LoadDayAfterDayWithTablesMadeInTurn)
{
    use(PrayerCalcMethod::ummAlQura);
    const PrayerPlace makkah = placeAt(21.4225, 39.8262);
    const QDate date(2026, 3, 1);
    std::vector<QDateTime> fajrs;
    // The tables and the service are destroyed at the end of each pass, so the next tables may
    // well lie at the same address. Kept days told apart by that address alone would then carry
    // the 600 seconds into the pass with 0.
    for (const int seconds : {600, 0, 600}) {
        // The number is put in as the station's first offset, fajr. The service keeps a reference
        // to the tables, so they must be declared before it and outlive it.
        const auto tables = prayercalc::MethodTables::fromJson(
            R"({"version": 1, "stationTables": {"ummAlQura": {"radiusKm": 25, "stations": [[21.4225, 39.8262, )"
            + QByteArray::number(seconds) + R"(, 0, 0, 0, 0, 0]], "seasonal": []}}})");
        const PrayerTimesService service(settings, tables, kRiyadh);
        // Goes on to the next day and back again, so a day already worked out is asked for a
        // second time.
        for (const int day : {0, 1, 0}) {
            const QDateTime now = noon(date.addDays(day));
            const std::string differs = difference(service.load(makkah, now), service.loadStepByStep(makkah, now), kRiyadh);
            EXPECT_TRUE(differs.empty()) << seconds << " s, day " << day << ": " << differs;
        }
        fajrs.push_back(service.load(makkah, noon(date))->times.at(E::fajr));
    }
    // 600 seconds are a whole number of minutes, so rounding does not disturb the difference and
    // it is exactly 10.
    EXPECT_EQ(minutesBetween(fajrs[1], fajrs[0]), 10);
    EXPECT_EQ(fajrs[2], fajrs[0]);
}

// load() asked for day after day shares the days it worked out with the next day's
// load; whatever it reads (the place, the zone, the method, the madhab, the Hijri
// offset) changing in between gives that day's own data, as it is step by step.
TEST_F(ServiceTest, LoadDayAfterDayFollowsEveryChangeOfWhatItReads)
{
    struct Case {
        const char* name;
        PrayerPlace place;
        const char* zone;
        PrayerCalcMethod method;
        AsrMadhab madhab;
        int hijriOffset;
    };
    // On the first of the month an offset of -1 moves the day out of Ramadan, which makes the
    // second case visible in isha.
    const QDate firstOfRamadan = *UmmAlQuraCalendar::toGregorian(1447, 9, 1);
    // Each case after the first changes one thing of the case before it, on the same day.
    const std::vector<Case> cases = {
        {"Makkah, Umm al-Qura", placeAt(21.4225, 39.8262), "Asia/Riyadh", PrayerCalcMethod::ummAlQura,
         AsrMadhab::shafi, 0},
        {"the Hijri offset: the day leaves Ramadan", placeAt(21.4225, 39.8262), "Asia/Riyadh",
         PrayerCalcMethod::ummAlQura, AsrMadhab::shafi, -1},
        {"the madhab", placeAt(21.4225, 39.8262), "Asia/Riyadh", PrayerCalcMethod::ummAlQura, AsrMadhab::hanafi, -1},
        {"the method", placeAt(21.4225, 39.8262), "Asia/Riyadh", PrayerCalcMethod::muslimWorldLeague,
         AsrMadhab::hanafi, -1},
        {"the place", placeAt(24.4672, 39.6112), "Asia/Riyadh", PrayerCalcMethod::muslimWorldLeague,
         AsrMadhab::hanafi, -1},
        {"the zone, its day far from Riyadh's", placeAt(24.4672, 39.6112), "Pacific/Kiritimati",
         PrayerCalcMethod::muslimWorldLeague, AsrMadhab::hanafi, -1},
        // The same offset as Riyadh's all year: the same instants, in a zone of their own.
        {"a zone with Riyadh's offset", placeAt(24.4672, 39.6112), "Asia/Kuwait", PrayerCalcMethod::muslimWorldLeague,
         AsrMadhab::hanafi, -1},
        {"back to Riyadh", placeAt(24.4672, 39.6112), "Asia/Riyadh", PrayerCalcMethod::muslimWorldLeague,
         AsrMadhab::hanafi, -1},
    };
    // The same date as the previous case loaded it, with its zone, so that each change can be
    // shown to have an effect.
    std::optional<PrayerData> before;
    QTimeZone zoneBefore;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QTimeZone zone{QByteArray(c.zone)};
        ASSERT_TRUE(zone.isValid());
        use(c.method, c.madhab);
        wait(settings.setHijriOffset(c.hijriOffset));
        const PrayerTimesService service(settings, prayercalc::MethodTables::builtIn(), zone);
        // First the day after the one the case before loaded last, then the day before
        // and the day itself, forwards, then days out of order.
        for (const int day : {1, -1, 0, 1, 3, 2, -2, 0}) {
            const QDateTime now = noon(firstOfRamadan.addDays(day), zone);
            const std::optional<PrayerData> loaded = service.load(c.place, now);
            // Needed besides difference(), which finds nothing to report when both results are
            // missing.
            ASSERT_TRUE(loaded.has_value()) << day;
            const std::string differs = difference(loaded, service.loadStepByStep(c.place, now), zone);
            EXPECT_TRUE(differs.empty()) << "day " << day << ": " << differs;
        }
        // Each change but the zone's moves the day's times; a zone is seen in every time's
        // own zone, which difference() holds to the service's.
        const std::optional<PrayerData> today = service.load(c.place, noon(firstOfRamadan, zone));
        // Skipped for the first case and wherever the zone changed. Without this check a setting
        // that had no effect would pass, since load() and the step by step way would agree on the
        // same unchanged day.
        if (before && zoneBefore == zone) {
            EXPECT_FALSE(difference(today, before, zone).empty());
        }
        before = today;
        zoneBefore = zone;
    }
}

// load() at the hours around each change of the clocks, from outside the zone as well:
// the day it gives is the day step by step, and each of its times carries the offset
// the zone had at that instant (the changes as Python's zoneinfo gives them).
TEST_F(ServiceTest, LoadOnTheDaysTheClocksChange)
{
    // The offsets are seconds east of UTC just before and just after the instant changeUtc: for
    // Lord Howe Island 39600 is 11 hours and 37800 is ten and a half.
    struct Case {
        const char* zone;
        PrayerPlace place;
        PrayerCalcMethod method;
        QDate day; // the local day of the change
        const char* changeUtc;
        int before;
        int after;
    };
    const std::vector<Case> cases = {
        {"Europe/London", placeAt(51.5074, -0.1278, "GB"), PrayerCalcMethod::moonsighting, QDate(2026, 3, 29),
         "2026-03-29T01:00:00Z", 0, 3600},
        {"Europe/London", placeAt(51.5074, -0.1278, "GB"), PrayerCalcMethod::muslimWorldLeague, QDate(2026, 10, 25),
         "2026-10-25T01:00:00Z", 3600, 0},
        {"America/New_York", placeAt(40.7128, -74.006, "US"), PrayerCalcMethod::northAmerica, QDate(2026, 3, 8),
         "2026-03-08T07:00:00Z", -18000, -14400},
        {"America/New_York", placeAt(40.7128, -74.006, "US"), PrayerCalcMethod::northAmerica, QDate(2026, 11, 1),
         "2026-11-01T06:00:00Z", -14400, -18000},
        {"Australia/Lord_Howe", placeAt(-31.5553, 159.0821, "AU"), PrayerCalcMethod::muslimWorldLeague,
         QDate(2026, 4, 5), "2026-04-04T15:00:00Z", 39600, 37800},
        {"Australia/Lord_Howe", placeAt(-31.5553, 159.0821, "AU"), PrayerCalcMethod::ummAlQura, QDate(2026, 10, 4),
         "2026-10-03T15:30:00Z", 37800, 39600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.day.toString(Qt::ISODate).toStdString());
        const QTimeZone zone{QByteArray(c.zone)};
        use(c.method);
        const PrayerTimesService service(settings, prayercalc::MethodTables::builtIn(), zone);
        const qint64 change = QDateTime::fromString(QString::fromLatin1(c.changeUtc), Qt::ISODate).toMSecsSinceEpoch();
        // The UTC instant of local midnight. The offset before the change is the right one, as the
        // clocks move later that night: New York's 8 March starts at 05:00 UTC, and its change
        // comes at 07:00.
        const qint64 dayStart = QDateTime(c.day, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch() - qint64(c.before) * 1000;
        int loaded = 0;
        // Every half hour from three days before the change to three days after it.
        for (qint64 at = dayStart - 3 * 86400000LL; at < dayStart + 4 * 86400000LL; at += 1800000) {
            const QDateTime now = QDateTime::fromMSecsSinceEpoch(at, at % 3 == 0 ? QTimeZone::utc() : zone);
            const std::optional<PrayerData> fast = service.load(c.place, now);
            const std::optional<PrayerData> slow = service.loadStepByStep(c.place, now);
            const std::string differs = difference(fast, slow, zone);
            // Stops at the first difference, as one fault would otherwise be repeated for hundreds
            // of half hours.
            ASSERT_TRUE(differs.empty()) << now.toString(Qt::ISODate).toStdString() << ": " << differs;
            ASSERT_TRUE(fast.has_value());
            ++loaded;
            std::vector<QDateTime> times = {fast->nextFajr, fast->lastThird, fast->maghribEnd};
            for (const auto& [event, time] : fast->times)
                times.push_back(time);
            // The offset in force at now decides which local day is expected. In London at 23:30
            // UTC on 29 March it is already 3600, so the local time is 00:30 and the day must be
            // 30 March.
            const int offsetNow = at < change ? c.before : c.after;
            // The day loaded is the local day of now.
            EXPECT_EQ(fast->times.at(E::fajr).date(),
                      QDateTime::fromMSecsSinceEpoch(at + offsetNow * 1000LL, Qt::UTC).date())
                << now.toString(Qt::ISODate).toStdString();
            for (const QDateTime& time : times) {
                // Judged by each time's own instant, not by now: a load on 28 March in London has
                // its own fajr at offset 0, but its next fajr, after the change at 01:00 UTC on
                // the 29th, at 3600.
                const int expected = time.toMSecsSinceEpoch() < change ? c.before : c.after;
                ASSERT_EQ(time.offsetFromUtc(), expected) << time.toString(Qt::ISODate).toStdString();
            }
        }
        // Seven days of 48 half hours, 336 loads, so that a loop that ended early cannot pass.
        EXPECT_EQ(loaded, 7 * 48);
    }
}

TEST_F(ServiceTest, TheNextFajrIsTheNextCalendarDaysAroundTheDaysTheClocksChange)
{
    // Every quarter hour from the day before each change to the day after it, the
    // next day and its fajr (18 degrees) from zoneinfo and PyEphem.
    struct Case {
        const char* zone;
        double lat;
        double lng;
        QDate day; // a change of the clocks falls on it
    };
    const Case cases[] = {
        {"Europe/London", 51.5074, -0.1278, QDate(2026, 3, 29)},
        {"Europe/London", 51.5074, -0.1278, QDate(2026, 10, 25)},
        {"America/New_York", 40.7128, -74.006, QDate(2026, 3, 8)},
        {"America/New_York", 40.7128, -74.006, QDate(2026, 11, 1)},
        {"Australia/Sydney", -33.8688, 151.2093, QDate(2026, 4, 5)},
        {"Australia/Sydney", -33.8688, 151.2093, QDate(2026, 10, 4)},
    };
    // Points into cases, which is a local array of this test and stays in place for as long as the
    // moments are used.
    struct Moment {
        const Case* where;
        qint64 at;
    };
    std::vector<Moment> moments;
    QByteArray input;
    for (const Case& c : cases) {
        // Starts at UTC midnight of the date before the change and covers three UTC days in
        // quarter hours, 288 moments for each case.
        const qint64 from = QDateTime(c.day.addDays(-1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
        for (qint64 at = from; at < from + 3 * 86400000LL; at += 900000) {
            // One line for each moment: its number, zone, latitude, longitude, milliseconds since
            // the epoch and the fajr angle. The number is the size before push_back, so it equals
            // the moment's index, and the line has to be built first.
            input += QByteArray::number(qint64(moments.size())) + ' ' + c.zone + ' ' + QByteArray::number(c.lat, 'f', 4) +
                     ' ' + QByteArray::number(c.lng, 'f', 4) + ' ' + QByteArray::number(at) + " 18\n";
            moments.push_back({&c, at});
        }
    }
    QProcess python;
    // Prefers the interpreter at the fixed path and otherwise leaves the search to PATH.
    python.start(QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                   : QStringLiteral("python3"),
                 {::test::sourceDir() + QStringLiteral("/src/features/prayer_times/testdata/next_fajr_reference.py")});
    ASSERT_TRUE(python.waitForStarted(20000));
    python.write(input);
    // Ends the script's input. Without it a script that reads its input to the end would go on
    // waiting, and waitForFinished() would run into its two minutes.
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished(120000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QList<QByteArray> answers = python.readAllStandardOutput().split('\n');
    // At least, not exactly: output that ends in a newline leaves one empty element after the last
    // answer.
    ASSERT_GE(answers.size(), qsizetype(moments.size()));

    use(PrayerCalcMethod::muslimWorldLeague);
    int checked = 0;
    for (qsizetype i = 0; i < qsizetype(moments.size()); ++i) {
        const QList<QByteArray> fields = answers[i].split(' ');
        ASSERT_EQ(fields.size(), 3) << answers[i].toStdString();
        // The number sent comes back as the first field, so an answer that is lost or out of order
        // is caught before it is compared with the wrong moment.
        ASSERT_EQ(fields[0].toLongLong(), i);
        const Moment& m = moments[std::size_t(i)];
        const QTimeZone zone{QByteArray(m.where->zone)};
        const PrayerTimesService service(settings, prayercalc::MethodTables::builtIn(), zone);
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(m.at, zone);
        const QDate nextDate = QDate::fromString(QString::fromLatin1(fields[1]), Qt::ISODate);
        const qint64 reference = fields[2].toLongLong();
        const PrayerPlace place = placeAt(m.where->lat, m.where->lng, "");
        // Both ways are checked against the outside reference, because their agreement with each
        // other would not reveal an error they share.
        for (const std::optional<PrayerData>& data : {service.load(place, now), service.loadStepByStep(place, now)}) {
            ASSERT_TRUE(data.has_value());
            const std::string at = std::string(m.where->zone) + " " + now.toString(Qt::ISODate).toStdString();
            // The date is checked apart from the instant, so a fajr taken from the wrong calendar
            // day is named as such near a change.
            EXPECT_EQ(data->nextFajr.toTimeZone(zone).date(), nextDate) << at;
            // Within the minute the times are rounded to, and a minute of the two
            // implementations' own difference.
            EXPECT_LE(std::abs(data->nextFajr.toMSecsSinceEpoch() - reference), 120000) << at;
            ++checked;
        }
    }
    // Six cases of three days with 96 quarter hours, each loaded in two ways: 3456 results.
    EXPECT_EQ(checked, 6 * 3 * 96 * 2);
}

TEST_F(ServiceTest, ARunOfDaysReadsAnImportedTimetable)
{
    const QTimeZone london("Europe/London");
    const PrayerTimesService service(settings, prayercalc::MethodTables::builtIn(), london);
    const PrayerPlace place = placeAt(51.5, -0.12, "GB");
    wait(settings.activateTimetable(*PrayerTimetable::decode(QStringLiteral(
        "{\"v\":1,\"days\":{\"2026-03-02\":[300,390,720,930,1080,1090],\"2026-03-03\":[301,391,721,931,1081,1230]}}"))));
    // Computed days on both sides of the timetable's two.
    const PrayerDays run = service.days(place, QDate(2026, 2, 27), 8);
    // The run goes from 27 February to 6 March, with the timetable's days at positions 3 and 4.
    // That takes in the computed day whose next fajr comes from the timetable, and the timetable
    // day whose next fajr is computed.
    for (int i = 0; i < run.size(); ++i) {
        const QDate day = run.first().addDays(i);
        // The run is compared with the step by step day, then load() with the run. load() stands
        // first in the second call so that its times have their zone checked as well.
        const std::string differs = difference(run.at(i), service.loadStepByStep(place, noon(day, london)), london)
                                    + difference(service.load(place, noon(day, london)), run.at(i), london);
        EXPECT_TRUE(differs.empty()) << day.toString(Qt::ISODate).toStdString() << ": " << differs;
    }
    // A fixed value from the timetable, 1090 minutes. The comparisons above would also hold if
    // none of the three ways read the timetable at all.
    EXPECT_EQ(run.on(QDate(2026, 3, 2))->times.at(E::isha), QDateTime(QDate(2026, 3, 2), QTime(18, 10), london));
}

} // namespace
} // namespace zorva
