// Checks the solar astronomy against PyEphem (Debian python3-ephem), an
// independent implementation, over a grid of places and dates: transit, sunrise,
// sunset and the fajr and isha depression times must agree within one minute.
// Where the sun only just reaches an altitude (within kGrazingDegrees of its
// highest or lowest point of the day) it moves so slowly that a hundredth of a
// degree is minutes, and the one-step interpolation of the rising and setting
// formulas is off by a few minutes; those events are held to kGrazingMinutes.

#include "prayercalc/astronomical.h"
#include "prayercalc/calendar_util.h"
#include "prayercalc/solar_time.h"
#include "support/test_paths.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace prayercalc {
namespace {

struct Request {
    Coordinates place;
    QDate date;
    QString kind; // transit, rising, setting
    double altitude = 0;
    double ours = 0;
    double margin = 90; // degrees between the altitude and the sun's extreme of the day
};

constexpr double kGrazingDegrees = 2.0;
constexpr double kGrazingMinutes = 15.0;

QString pythonWithEphem()
{
    // Debian's interpreter carries the python3-ephem module; a python3 earlier in
    // PATH (a version manager's) may not.
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                              : QStringLiteral("python3");
}

std::vector<Coordinates> gridPlaces()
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
    return places;
}

std::vector<QDate> gridDates()
{
    return {QDate(2026, 1, 1),  QDate(2026, 2, 15), QDate(2026, 3, 20),  QDate(2026, 4, 10),
            QDate(2026, 5, 21), QDate(2026, 6, 21), QDate(2026, 7, 15),  QDate(2026, 8, 20),
            QDate(2026, 9, 23), QDate(2026, 10, 31), QDate(2026, 11, 15), QDate(2026, 12, 21)};
}

// Highest and lowest altitude of the sun's centre on the date, from its declination.
std::pair<double, double> altitudeRange(const Coordinates& place, const SolarTime& solar)
{
    const double delta = solar.solar().declination();
    return {90 - std::fabs(place.latitude - delta), -90 + std::fabs(place.latitude + delta)};
}

TEST(EphemCheck, SolarEventsAgreeWithPyEphemWithinOneMinute)
{
    std::vector<Request> requests;
    const auto places = gridPlaces();
    const auto dates = gridDates();
    ASSERT_GE(places.size(), 50u);
    ASSERT_EQ(dates.size(), 12u);
    std::map<int, std::pair<double, double>> ranges;
    for (const Coordinates& place : places) {
        for (const QDate& date : dates) {
            const SolarTime solar(CalendarUtil::resolveTime(date.year(), date.month(), date.day()), place);
            const auto range = altitudeRange(place, solar);
            auto add = [&](const QString& kind, double altitude, double ours) {
                ranges[int(requests.size())] = range;
                const double margin = kind == QLatin1String("transit")
                    ? 90.0
                    : std::min(std::fabs(range.first - altitude), std::fabs(range.second - altitude));
                requests.push_back({place, date, kind, altitude, ours, margin});
            };
            add(QStringLiteral("transit"), 0, solar.transit());
            add(QStringLiteral("rising"), -50.0 / 60.0, solar.sunrise());
            add(QStringLiteral("setting"), -50.0 / 60.0, solar.sunset());
            for (double depression : {15.0, 17.0, 18.0, 19.5}) {
                add(QStringLiteral("rising"), -depression, solar.hourAngle(-depression, false));
                add(QStringLiteral("setting"), -depression, solar.hourAngle(-depression, true));
            }
        }
    }

    QByteArray input;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const Request& r = requests[i];
        QStringList fields{QString::number(i), QString::number(r.place.latitude, 'g', 10),
                           QString::number(r.place.longitude, 'g', 10), QString::number(r.date.year()),
                           QString::number(r.date.month()), QString::number(r.date.day()), r.kind};
        if (r.kind != QLatin1String("transit"))
            fields << QString::number(r.altitude, 'g', 17);
        fields << (std::isfinite(r.ours) ? QString::number(r.ours, 'g', 17) : QStringLiteral("nan"));
        input += fields.join(QLatin1Char(' ')).toUtf8() + '\n';
    }

    QProcess python;
    python.start(pythonWithEphem(), {test::sourceDir() + QStringLiteral("/prayercalc/testdata/ephem_times.py")});
    ASSERT_TRUE(python.waitForStarted(20000)) << "python3 did not start";
    python.write(input);
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished(300000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString()
                                    << "\n(python3-ephem is listed in scripts/debian-packages.txt)";

    const QList<QByteArray> lines = python.readAllStandardOutput().split('\n');
    int compared = 0;
    int bothMissing = 0;
    int answered = 0;
    int grazing = 0;
    double worst = 0;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() != 2)
            continue;
        const int id = parts[0].toInt();
        const double theirs = parts[1] == "nan" ? std::nan("") : parts[1].toDouble();
        const Request& r = requests.at(std::size_t(id));
        ++answered;
        const QString what = QStringLiteral("%1 %2 at (%3, %4) on %5")
                                 .arg(r.kind)
                                 .arg(r.altitude)
                                 .arg(r.place.latitude)
                                 .arg(r.place.longitude)
                                 .arg(r.date.toString(Qt::ISODate));
        if (!std::isfinite(r.ours) || !std::isfinite(theirs)) {
            // Only a sun that just grazes the altitude may exist in one and not the other.
            const auto [highest, lowest] = ranges[id];
            const bool grazing = std::fabs(highest - r.altitude) < 0.05 || std::fabs(lowest - r.altitude) < 0.05;
            EXPECT_TRUE(std::isfinite(r.ours) == std::isfinite(theirs) || grazing)
                << what.toStdString() << ": ours " << r.ours << ", ephem " << theirs;
            if (!std::isfinite(r.ours) && !std::isfinite(theirs))
                ++bothMissing;
            continue;
        }
        const double minutes = std::fabs(r.ours - theirs) * 60;
        if (r.margin < kGrazingDegrees) {
            EXPECT_LE(minutes, kGrazingMinutes) << what.toStdString() << " (grazing by " << r.margin
                                                << " degrees): ours " << r.ours << " h, ephem " << theirs << " h";
            ++grazing;
            continue;
        }
        worst = std::max(worst, minutes);
        EXPECT_LE(minutes, 1.0) << what.toStdString() << ": ours " << r.ours << " h, ephem " << theirs << " h";
        ++compared;
    }
    EXPECT_EQ(answered, int(requests.size())) << "some events were not answered";
    EXPECT_GT(compared, 6000);
    // The grid reaches latitudes where the sun stays up or down, and twilights that never end.
    EXPECT_GT(bothMissing, 20);
    RecordProperty("worst_minutes", std::to_string(worst));
    std::printf("compared %d event times (worst %.3f min), %d grazing, %d missing on both sides\n", compared,
                worst, grazing, bothMissing);
}

} // namespace
} // namespace prayercalc
