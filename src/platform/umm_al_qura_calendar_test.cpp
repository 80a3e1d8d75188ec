/*
 * Checks the calendar against a table printed by a separate implementation that runs in a node
 * process, then the edges of the range, days past a month's end and month names. The comparison
 * covers both directions of the conversion for every day, and the first day and length of every
 * month. It needs node and the installed npm package; the other tests run without them.
 */
#include "platform/umm_al_qura_calendar.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Every day of the table, converted by an independent Umm al-Qura implementation
// (the npm package @tabby_ai/hijri-converter, run by node): one line per day,
// "<julian day> <year> <month> <day>", then one line per month,
// "M <year> <month> <julian day of its first day> <length>".
const char* kReferenceScript = R"js(
const { gregorianToHijri, hijriToGregorian } = require('@tabby_ai/hijri-converter');
const jdOf = (g) => Date.UTC(g.year, g.month - 1, g.day) / 86400000 + 2440588;
const out = [];
for (let t = Date.UTC(1937, 2, 14); t <= Date.UTC(2077, 10, 16); t += 86400000) {
  const d = new Date(t);
  const h = gregorianToHijri({ year: d.getUTCFullYear(), month: d.getUTCMonth() + 1, day: d.getUTCDate() });
  out.push(`${t / 86400000 + 2440588} ${h.year} ${h.month} ${h.day}`);
}
for (let y = 1356; y <= 1500; y++) {
  for (let m = 1; m <= 12; m++) {
    const first = jdOf(hijriToGregorian({ year: y, month: m, day: 1 }));
    let length = 30;
    for (; length >= 28; length--) {
      try { hijriToGregorian({ year: y, month: m, day: length }); break; } catch (e) {}
    }
    out.push(`M ${y} ${m} ${first} ${length}`);
  }
}
process.stdout.write(out.join('\n') + '\n');
)js";

// Runs the script and returns what it printed. If node cannot be started or does not finish in
// time the result is empty, and the caller's totals then fail with 0 days and 0 months.
QByteArray referenceTable()
{
    const QString build = qEnvironmentVariable("ZORVA_TEST_BUILD_DIR");
    EXPECT_FALSE(build.isEmpty()) << "ZORVA_TEST_BUILD_DIR is not set (CTest sets it)";
    QProcess node;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Lets require() find the package in the build folder, whatever directory the test runs in.
    env.insert(QStringLiteral("NODE_PATH"), QDir(build).filePath(QStringLiteral("npm/node_modules")));
    node.setProcessEnvironment(env);
    node.start(QStringLiteral("node"), {QStringLiteral("-e"), QString::fromUtf8(kReferenceScript)});
    if (!node.waitForStarted(20000) || !node.waitForFinished(120000))
        return {};
    // Does not end the function: the output is still returned and compared after a failed exit
    // code.
    EXPECT_EQ(node.exitCode(), 0) << node.readAllStandardError().toStdString()
                                  << "\n(scripts/setup-npm.sh installs @tabby_ai/hijri-converter)";
    return node.readAllStandardOutput();
}

TEST(UmmAlQuraCalendar, AgreesWithAnIndependentTableOnEveryDay)
{
    const QByteArray table = referenceTable();
    int days = 0;
    int months = 0;
    // The output ends with a newline, so the last piece is empty; it has one field and matches
    // neither branch.
    for (const QByteArray& line : table.split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() == 4) {
            const QDate date = QDate::fromJulianDay(f[0].toLongLong());
            const auto hijri = UmmAlQuraCalendar::fromGregorian(date);
            // ASSERT stops at the first wrong day, where EXPECT could print a message for each of
            // the many days that follow a shifted month.
            ASSERT_TRUE(hijri.has_value()) << date.toString(Qt::ISODate).toStdString();
            // The script prints no weekday, so the expected one comes from the Gregorian date
            // itself.
            const HijriDate expected{f[1].toInt(), f[2].toInt(), f[3].toInt(), date.dayOfWeek()};
            ASSERT_EQ(*hijri, expected) << date.toString(Qt::ISODate).toStdString();
            // And back again.
            ASSERT_EQ(UmmAlQuraCalendar::toGregorian(hijri->year, hijri->month, hijri->day), date);
            ++days;
        } else if (f.size() == 5 && f[0] == "M") {
            const int year = f[1].toInt();
            const int month = f[2].toInt();
            // Month lines start from the Hijri side, so toGregorian() is also checked on input
            // that did not come from fromGregorian().
            EXPECT_EQ(UmmAlQuraCalendar::toGregorian(year, month, 1), QDate::fromJulianDay(f[3].toLongLong()))
                << year << "-" << month;
            EXPECT_EQ(UmmAlQuraCalendar::daysInMonth(year, month), f[4].toInt()) << year << "-" << month;
            ++months;
        }
    }
    // Guards against a short or empty table, which would otherwise pass with few comparisons or
    // none. Both end days are counted.
    EXPECT_EQ(days, 51383); // 14 March 1937 to 16 November 2077
    EXPECT_EQ(months, 145 * 12);
}

TEST(UmmAlQuraCalendar, RangeBounds)
{
    EXPECT_EQ(UmmAlQuraCalendar::firstDate(), QDate(1937, 3, 14));
    EXPECT_EQ(UmmAlQuraCalendar::lastDate(), QDate(2077, 11, 16));
    // The 7 is Sunday, the weekday of 14 March 1937.
    EXPECT_EQ(UmmAlQuraCalendar::fromGregorian(QDate(1937, 3, 14)), (HijriDate{1356, 1, 1, 7}));
    EXPECT_EQ(UmmAlQuraCalendar::fromGregorian(QDate(2077, 11, 16))->year, 1500);
    // One day outside the table on either side, then an invalid date, all answer nothing.
    EXPECT_EQ(UmmAlQuraCalendar::fromGregorian(QDate(1937, 3, 13)), std::nullopt);
    EXPECT_EQ(UmmAlQuraCalendar::fromGregorian(QDate(2077, 11, 17)), std::nullopt);
    EXPECT_EQ(UmmAlQuraCalendar::fromGregorian(QDate()), std::nullopt);
    // The years next to the table and the months 13 and 0 are refused, not carried over into a
    // neighbouring year.
    EXPECT_EQ(UmmAlQuraCalendar::toGregorian(1355, 12, 1), std::nullopt);
    EXPECT_EQ(UmmAlQuraCalendar::toGregorian(1501, 1, 1), std::nullopt);
    EXPECT_EQ(UmmAlQuraCalendar::toGregorian(1447, 13, 1), std::nullopt);
    EXPECT_EQ(UmmAlQuraCalendar::daysInMonth(1447, 0), std::nullopt);
}

TEST(UmmAlQuraCalendar, DaysBeyondTheMonthRunOn)
{
    // The length is 30 here, so day 31 of month 9 must equal day 1 of month 10.
    const int length = *UmmAlQuraCalendar::daysInMonth(1447, 9);
    EXPECT_EQ(UmmAlQuraCalendar::toGregorian(1447, 9, length + 1), UmmAlQuraCalendar::toGregorian(1447, 10, 1));
}

TEST(UmmAlQuraCalendar, MonthNames)
{
    EXPECT_EQ(UmmAlQuraCalendar::monthName(9, QStringLiteral("ar")), QStringLiteral("رمضان"));
    EXPECT_EQ(UmmAlQuraCalendar::monthName(9, QStringLiteral("en")), QStringLiteral("Ramadan"));
    // A month outside 1 to 12 has an empty name instead of reading past the list of names.
    EXPECT_EQ(UmmAlQuraCalendar::monthName(13, QStringLiteral("en")), QString());
}

} // namespace
} // namespace zorva
