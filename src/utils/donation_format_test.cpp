/*
 * Pins the exact text of donation amounts and percentages, including under an Arabic default
 * locale.
 */
#include "utils/donation_format.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace zorva;

TEST(DonationFormat, AmountsAreGroupedByCommas)
{
    // 999 and 1500 sit on either side of the first comma, and -2500 shows that the sign stays
    // outside the grouping.
    const std::pair<qint64, const char*> cases[] = {
        {0, "0"}, {999, "999"}, {1500, "1,500"}, {1234567, "1,234,567"}, {-2500, "-2,500"},
    };
    for (const auto& [amount, text] : cases)
        EXPECT_EQ(formatDonationAmount(amount).toStdString(), text);
}

TEST(DonationFormat, PercentsAreAsciiWithATrailingSign)
{
    const std::pair<qint64, const char*> cases[] = {{100, "100%"}, {7, "7%"}, {0, "0%"}, {45, "45%"}};
    for (const auto& [percent, text] : cases)
        EXPECT_EQ(formatDonationPercent(percent).toStdString(), text);
}

TEST(DonationFormat, ArabicDefaultLocaleChangesNothing)
{
    const QLocale before;
    // The default locale is process-wide, so it is restored at the end to keep other tests
    // unaffected.
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    EXPECT_EQ(formatDonationAmount(1234567).toStdString(), "1,234,567");
    EXPECT_EQ(formatDonationPercent(45).toStdString(), "45%");
    QLocale::setDefault(before);
}
