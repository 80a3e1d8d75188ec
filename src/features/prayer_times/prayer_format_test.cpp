/*
 * Checks the clock and countdown texts against literal strings, in both digit styles and at the
 * edges of the 12-hour clock.
 */
#include "features/prayer_times/prayer_format.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

QDateTime at(int h, int m)
{
    return QDateTime(QDate(2026, 3, 4), QTime(h, m), Qt::UTC);
}

TEST(PrayerFormat, Clock)
{
    // Midnight, noon and the minute before noon are where the hour and its AM or PM marker could
    // go wrong.
    const std::tuple<QDateTime, const char*, const char*> cases[] = {
        {at(0, 5), "en", "12:05 AM"},  {at(12, 0), "en", "12:00 PM"}, {at(13, 7), "en", "1:07 PM"},
        {at(11, 59), "en", "11:59 AM"}, {at(23, 0), "en", "11:00 PM"},
        {at(13, 7), "ar", "١:٠٧ م"},    {at(9, 30), "ar", "٩:٣٠ ص"},
    };
    for (const auto& [time, language, expected] : cases)
        EXPECT_EQ(formatClock(time, QString::fromLatin1(language)), QString::fromUtf8(expected));
    EXPECT_EQ(formatClock(std::nullopt, QStringLiteral("ar")), QStringLiteral("--:--"));
}

TEST(PrayerFormat, Countdown)
{
    using namespace std::chrono;
    EXPECT_EQ(formatCountdown(seconds(-5), false), QStringLiteral("00:00:00"));
    // A hundred hours stay 100 instead of wrapping, and take three digits.
    EXPECT_EQ(formatCountdown(hours(100) + seconds(1), false), QStringLiteral("100:00:01"));
    // 61 minutes and 5.999 seconds show 05, not 06.
    EXPECT_EQ(formatCountdown(minutes(61) + milliseconds(5999), false), QStringLiteral("01:01:05"));
    EXPECT_EQ(formatCountdown(hours(2) + minutes(3) + seconds(4), true), QStringLiteral("٠٢:٠٣:٠٤"));
}

} // namespace
} // namespace zorva
