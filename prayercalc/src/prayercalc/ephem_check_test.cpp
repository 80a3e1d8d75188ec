// Checks the solar astronomy against PyEphem (Debian python3-ephem), an
// independent implementation: transit, sunrise, sunset and the fajr and isha
// depression times must agree within one minute, asr within kAsrMinutes (its
// altitude comes from the declination of 0h UT, and its one correction step can
// run a day and a half from there, west of the 180th meridian). PyEphem is asked for the events
// of a local day by that day's UTC offset alone, never by our own answers, so a
// time of the wrong day cannot agree with it. Where the sun only just reaches an
// altitude (within kGrazingDegrees of its highest or lowest point then) it moves
// so slowly that a hundredth of a degree is minutes, and the one-step
// interpolation of the rising and setting formulas is off by a few minutes; those
// events are held to kGrazingMinutes, and within kBarelyDegrees, where the
// formulas' declination of 0h UT decides whether the altitude is reached at all,
// only to existing or not on both sides alike.

#include "prayercalc/astronomical.h"
#include "prayercalc/calendar_util.h"
#include "prayercalc/prayer_times.h"
#include "prayercalc/solar_time.h"
#include "support/test_paths.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <initializer_list>
#include <map>

namespace prayercalc {
namespace {

struct Request {
    Coordinates place;
    QDate date;
    double offsetHours = 0; // the local day's clocks, ahead of UT
    QString kind;           // transit, rising, setting, asr
    double parameter = 0;   // the altitude; the shadow length for asr
    double altitude = 0;    // the altitude the sun must reach
    double ours = 0;
    std::array<double, 3> declinations{}; // at 0h UT of the date, the day before and the day after
    double formulaDeclination = 0; // the one the formulas take: at 0h UT of the transit's UT day
};

struct Tally {
    int compared = 0;
    int bothMissing = 0;
    int grazing = 0;
    double worst = 0;
};

constexpr double kGrazingDegrees = 3.0;
constexpr double kGrazingMinutes = 15.0;
constexpr double kAsrMinutes = 2.0;
constexpr double kBarelyDegrees = 0.1;
constexpr double kRisingAltitude = -50.0 / 60.0;

QString pythonWithEphem()
{
    // Debian's interpreter carries the python3-ephem module; a python3 earlier in
    // PATH (a version manager's) may not.
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                              : QStringLiteral("python3");
}

// Degrees between the altitude and the sun's highest or lowest point around a time
// (hours from 0h UT of the date). The formulas judge that point by the declination
// of 0h UT, PyEphem by the one of the time: between the two both are right.
double marginAt(const Request& r, double hours)
{
    const auto& [delta2, delta1, delta3] = r.declinations;
    const double then = Astronomical::interpolate(delta2, delta1, delta3, hours / 24);
    const auto distance = [&r](double a, double b) {
        return r.altitude < std::min(a, b) ? std::min(a, b) - r.altitude
            : r.altitude > std::max(a, b)   ? r.altitude - std::max(a, b)
                                            : 0.0;
    };
    const auto highest = [&r](double delta) { return 90 - std::fabs(r.place.latitude - delta); };
    const auto lowest = [&r](double delta) { return -90 + std::fabs(r.place.latitude + delta); };
    return std::min(distance(highest(then), highest(r.formulaDeclination)),
                    distance(lowest(then), lowest(r.formulaDeclination)));
}

// The asr altitude of a shadow length, from our declination: only for the margin.
double asrAltitude(const Coordinates& place, const SolarTime& solar, double shadow)
{
    const double tangent = std::fabs(place.latitude - solar.solar().declination()) * kDegToRad;
    return std::atan(1.0 / (shadow + std::tan(tangent))) * kRadToDeg;
}

// Adds the day's transit, rising and setting, the depression times of the morning
// and of the evening asked for, and asr if asked.
void addDay(std::vector<Request>& requests, const Coordinates& place, const QDate& date, double offsetHours,
            const SolarTime& solar, std::initializer_list<double> mornings, std::initializer_list<double> evenings,
            bool withAsr)
{
    std::array<double, 3> declinations{};
    int i = 0;
    for (int day : {0, -1, 1}) {
        const QDate d = date.addDays(day);
        declinations[std::size_t(i++)] = SolarCoordinates(CalendricalHelper::julianDay(d.year(), d.month(), d.day())).declination();
    }
    auto add = [&](const QString& kind, double parameter, double ours) {
        const double altitude = kind == QLatin1String("asr") ? asrAltitude(place, solar, parameter) : parameter;
        requests.push_back(
            {place, date, offsetHours, kind, parameter, altitude, ours, declinations, solar.solar().declination()});
    };
    add(QStringLiteral("transit"), 0, solar.transit());
    add(QStringLiteral("rising"), kRisingAltitude, solar.sunrise());
    add(QStringLiteral("setting"), kRisingAltitude, solar.sunset());
    for (double depression : mornings)
        add(QStringLiteral("rising"), -depression, solar.hourAngle(-depression, false));
    for (double depression : evenings)
        add(QStringLiteral("setting"), -depression, solar.hourAngle(-depression, true));
    if (withAsr)
        add(QStringLiteral("asr"), ShadowLength::single.value, solar.afternoon(ShadowLength::single));
}

// PyEphem's answers, by request index; all requests go to one Python run.
std::map<int, double> askEphem(const std::vector<Request>& requests)
{
    QByteArray input;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const Request& r = requests[i];
        QStringList fields{QString::number(i), QString::number(r.place.latitude, 'g', 10),
                           QString::number(r.place.longitude, 'g', 10), QString::number(r.date.year()),
                           QString::number(r.date.month()), QString::number(r.date.day()),
                           QString::number(r.offsetHours, 'g', 17), r.kind};
        if (r.kind != QLatin1String("transit"))
            fields << QString::number(r.parameter, 'g', 17);
        input += fields.join(QLatin1Char(' ')).toUtf8() + '\n';
    }

    std::map<int, double> answers;
    QProcess python;
    python.start(pythonWithEphem(), {test::sourceDir() + QStringLiteral("/prayercalc/testdata/ephem_times.py")});
    if (!python.waitForStarted(20000)) {
        ADD_FAILURE() << "python3 did not start";
        return answers;
    }
    python.write(input);
    python.closeWriteChannel();
    if (!python.waitForFinished(300000) || python.exitCode() != 0) {
        ADD_FAILURE() << python.readAllStandardError().toStdString()
                      << "\n(python3-ephem is listed in scripts/debian-packages.txt)";
        return answers;
    }
    for (const QByteArray& line : python.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() == 2)
            answers[parts[0].toInt()] = parts[1] == "nan" ? std::nan("") : parts[1].toDouble();
    }
    return answers;
}

Tally compareWithEphem(const std::vector<Request>& requests)
{
    const std::map<int, double> answers = askEphem(requests);
    EXPECT_EQ(answers.size(), requests.size()) << "some events were not answered";
    Tally tally;
    for (const auto& [id, theirs] : answers) {
        const Request& r = requests.at(std::size_t(id));
        const QString what = QStringLiteral("%1 %2 at (%3, %4) on %5 (UTC%6)")
                                 .arg(r.kind)
                                 .arg(r.parameter)
                                 .arg(r.place.latitude)
                                 .arg(r.place.longitude)
                                 .arg(r.date.toString(Qt::ISODate))
                                 .arg(r.offsetHours, 0, 'g', 4);
        const bool transit = r.kind == QLatin1String("transit");
        if (!std::isfinite(r.ours) || !std::isfinite(theirs)) {
            // Only a sun that just grazes the altitude may exist in one and not the other.
            const double when = std::isfinite(r.ours) ? r.ours : theirs;
            const bool barely = !transit && std::isfinite(when) && marginAt(r, when) < kBarelyDegrees;
            EXPECT_TRUE(std::isfinite(r.ours) == std::isfinite(theirs) || barely)
                << what.toStdString() << ": ours " << r.ours << ", ephem " << theirs;
            if (!std::isfinite(r.ours) && !std::isfinite(theirs))
                ++tally.bothMissing;
            continue;
        }
        const double minutes = std::fabs(r.ours - theirs) * 60;
        const double margin = transit ? 90 : marginAt(r, r.ours);
        if (margin < kGrazingDegrees) {
            if (margin >= kBarelyDegrees) {
                EXPECT_LE(minutes, kGrazingMinutes) << what.toStdString() << " (grazing by " << margin
                                                    << " degrees): ours " << r.ours << " h, ephem " << theirs << " h";
            }
            ++tally.grazing;
            continue;
        }
        const double allowed = r.kind == QLatin1String("asr") ? kAsrMinutes : 1.0;
        tally.worst = std::max(tally.worst, minutes);
        EXPECT_LE(minutes, allowed) << what.toStdString() << ": ours " << r.ours << " h, ephem " << theirs << " h";
        ++tally.compared;
    }
    return tally;
}

TEST(EphemCheck, SolarEventsAgreeWithPyEphemWithinOneMinute)
{
    const double latitudes[] = {-55.0, -45.9, -33.9, -23.5, -6.2, 0.0, 12.5, 21.4, 30.0, 39.9, 48.8, 55.8, 60.2, 64.1};
    const double longitudes[] = {-122.4, -43.2, 18.1, 139.7};
    std::vector<Coordinates> places;
    int i = 0;
    for (double lat : latitudes) {
        for (double lng : longitudes)
            places.push_back({lat, lng + 7.3 * (i++ % 5)});
    }
    // Beyond the polar circle: days without sunrise or sunset must be missing on both sides.
    places.push_back({69.6, 18.9});
    places.push_back({-68.6, 77.9});
    const QDate dates[] = {QDate(2026, 1, 1),  QDate(2026, 2, 15), QDate(2026, 3, 20),  QDate(2026, 4, 10),
                           QDate(2026, 5, 21), QDate(2026, 6, 21), QDate(2026, 7, 15),  QDate(2026, 8, 20),
                           QDate(2026, 9, 23), QDate(2026, 10, 31), QDate(2026, 11, 15), QDate(2026, 12, 21)};

    std::vector<Request> requests;
    for (const Coordinates& place : places) {
        for (const QDate& date : dates) {
            // Without a zone, the day is the one of the longitude's mean solar time.
            const SolarTime solar(CalendarUtil::resolveTime(date.year(), date.month(), date.day()), place);
            const auto depressions = {15.0, 17.0, 18.0, 19.5};
            addDay(requests, place, date, place.longitude / 15.0, solar, depressions, depressions, false);
        }
    }
    const Tally tally = compareWithEphem(requests);
    EXPECT_GT(tally.compared, 6000);
    // The grid reaches latitudes where the sun stays up or down, and twilights that never end.
    EXPECT_GT(tally.bothMissing, 20);
    RecordProperty("worst_minutes", std::to_string(tally.worst));
    std::printf("compared %d event times (worst %.3f min), %d grazing, %d missing on both sides\n", tally.compared,
                tally.worst, tally.grazing, tally.bothMissing);
}

// Near the 180th meridian the UT day and the local day differ, and the zones there
// run 12 to 15 hours from UT on either side of it.
struct DateLineZone {
    const char* id;
    double latitude;
};

constexpr DateLineZone kDateLineZones[] = {
    {"Pacific/Fiji", -17.8},      {"Pacific/Tongatapu", -21.1}, {"Pacific/Kiritimati", 1.9},
    {"Pacific/Auckland", -36.8},  {"Pacific/Chatham", -43.95},  {"Asia/Anadyr", 64.7},
    {"America/Adak", 51.9},
};
constexpr double kDateLineLongitudes[] = {175, 176, 177, 178, 179, 179.75, 180, -179.75, -179, -178, -177, -176, -175};

TEST(EphemCheck, AYearOfTimesAcrossTheDateLineFallOnTheAskedLocalDay)
{
    const QDate first(2026, 1, 1);
    const int days = first.daysInYear();
    CalculationParameters p(18.0, 17.0);
    std::vector<Request> requests;
    int checkedDays = 0;
    int pastMidnight = 0;
    int combination = 0;
    for (const DateLineZone& z : kDateLineZones) {
        const QTimeZone zone(z.id);
        ASSERT_TRUE(zone.isValid()) << z.id;
        for (double longitude : kDateLineLongitudes) {
            const Coordinates place{z.latitude, longitude};
            ++combination;
            for (int d = 0; d < days; ++d) {
                const QDate date = first.addDays(d);
                const QDateTime utcDate = CalendarUtil::resolveTime(date.year(), date.month(), date.day());
                const int offset = QDateTime(date, QTime(12, 0), zone).offsetFromUtc();
                const std::string what = std::string(z.id) + " at " + std::to_string(longitude) + " on "
                    + date.toString(Qt::ISODate).toStdString();

                // What the user sees: the day's times on that day, as the zone's clocks show it.
                const auto times = PrayerTimes::tryCompute(place, utcDate, p, zone);
                ASSERT_TRUE(times) << what;
                for (const QDateTime& t : {times->sunrise(), times->dhuhr(), times->asr(), times->maghrib()})
                    EXPECT_EQ(t.toTimeZone(zone).date(), date) << what << ": " << t.toString(Qt::ISODate).toStdString();
                // Fajr and isha belong to the nights around the day; where nights are short
                // they may fall just past a local midnight.
                EXPECT_LT(times->fajr(), times->sunrise()) << what;
                EXPECT_LT(times->fajr().secsTo(times->sunrise()), 12 * 3600) << what;
                EXPECT_GT(times->isha(), times->maghrib()) << what;
                EXPECT_LT(times->maghrib().secsTo(times->isha()), 12 * 3600) << what;
                pastMidnight += times->fajr().toTimeZone(zone).date() != date;
                pastMidnight += times->isha().toTimeZone(zone).date() != date;
                ++checkedDays;

                // The astronomy of every sixth day, by turns, against PyEphem: the
                // times the prayers take from it (fajr at 18 degrees, isha at 17).
                if ((d + combination) % 6 == 0) {
                    const SolarTime solar(utcDate, place, offset);
                    addDay(requests, place, date, offset / 3600.0, solar, {18.0}, {17.0}, true);
                }
            }
        }
    }
    EXPECT_EQ(checkedDays, int(std::size(kDateLineZones) * std::size(kDateLineLongitudes)) * days);

    const Tally tally = compareWithEphem(requests);
    EXPECT_GT(tally.compared, 20000);
    std::printf("%d local days; compared %d event times near the date line (worst %.3f min), %d grazing, "
                "%d missing on both sides, %d fajr or isha past a local midnight\n",
                checkedDays, tally.compared, tally.worst, tally.grazing, tally.bothMissing, pastMidnight);
}

} // namespace
} // namespace prayercalc
