/*
 * Checks the rules against fixed rows and, for large herds, against a separate search. Herd
 * results are flattened into short strings by describeZakatDue, so one comparison covers the
 * animals, their counts and the order of the alternatives. Money, dates and crops are compared as
 * plain values on both sides of their thresholds.
 */
#include "features/zakat/zakat_tables.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

using A = LivestockAnimal;
using K = LivestockKind;

// Written out by hand from the published tables: each row is a head count and
// the dues it gives, as "count×animal" parts joined by "+", alternatives by "|".
struct ZakatLivestockRow {
    K kind;
    int head;
    const char* due;
};

// Nothing due gives an empty string, which is how the rows below the threshold are written. For
// 130 camels the single alternative has two parts and reads "1×hiqqa+2×bintLabun".
QString describeZakatDue(const LivestockDue& due)
{
    QStringList alternatives;
    for (const LivestockAlternative& alternative : due) {
        QStringList parts;
        for (const LivestockPart& part : alternative)
            parts << part.debugText();
        alternatives << parts.join(QLatin1Char('+'));
    }
    return alternatives.join(QLatin1Char('|'));
}

TEST(ZakatTablesTest, LivestockBracketsAndTheirAlternatives)
{
    // The order of alternatives matters in these strings: everyOf starts with no big steps, so the
    // option made of small steps comes first, as in the row for 200 camels.
    const ZakatLivestockRow rows[] = {
        // Camels: below the nisab, then every bracket at both ends.
        {K::camels, 0, ""},
        {K::camels, 4, ""},
        {K::camels, 5, "1×sheep"},
        {K::camels, 9, "1×sheep"},
        {K::camels, 10, "2×sheep"},
        {K::camels, 14, "2×sheep"},
        {K::camels, 15, "3×sheep"},
        {K::camels, 19, "3×sheep"},
        {K::camels, 20, "4×sheep"},
        {K::camels, 24, "4×sheep"},
        {K::camels, 25, "1×bintMakhad"},
        {K::camels, 35, "1×bintMakhad"},
        {K::camels, 36, "1×bintLabun"},
        {K::camels, 45, "1×bintLabun"},
        {K::camels, 46, "1×hiqqa"},
        {K::camels, 60, "1×hiqqa"},
        {K::camels, 61, "1×jadhaa"},
        {K::camels, 75, "1×jadhaa"},
        {K::camels, 76, "2×bintLabun"},
        {K::camels, 90, "2×bintLabun"},
        {K::camels, 91, "2×hiqqa"},
        {K::camels, 120, "2×hiqqa"},
        {K::camels, 121, "3×bintLabun"},
        {K::camels, 129, "3×bintLabun"},
        {K::camels, 130, "1×hiqqa+2×bintLabun"},
        {K::camels, 140, "2×hiqqa+1×bintLabun"},
        {K::camels, 150, "3×hiqqa"},
        {K::camels, 200, "5×bintLabun|4×hiqqa"},
        {K::camels, 240, "6×bintLabun|4×hiqqa+1×bintLabun"},
        {K::camels, 400, "10×bintLabun|8×hiqqa"},
        // Cattle.
        {K::cattle, 29, ""},
        {K::cattle, 30, "1×tabi"},
        {K::cattle, 39, "1×tabi"},
        {K::cattle, 40, "1×musinna"},
        {K::cattle, 59, "1×musinna"},
        {K::cattle, 60, "2×tabi"},
        {K::cattle, 70, "1×musinna+1×tabi"},
        {K::cattle, 80, "2×musinna"},
        {K::cattle, 120, "4×tabi|3×musinna"},
        {K::cattle, 150, "5×tabi|3×musinna+1×tabi"},
        {K::cattle, 240, "8×tabi|6×musinna"},
        // Sheep and goats.
        {K::sheep, 39, ""},
        {K::sheep, 40, "1×sheep"},
        {K::sheep, 120, "1×sheep"},
        {K::sheep, 121, "2×sheep"},
        {K::sheep, 200, "2×sheep"},
        {K::sheep, 201, "3×sheep"},
        {K::sheep, 399, "3×sheep"},
        {K::sheep, 400, "4×sheep"},
        {K::sheep, 499, "4×sheep"},
        {K::sheep, 500, "5×sheep"},
        {K::sheep, 999, "9×sheep"},
        {K::sheep, 1100, "11×sheep"},
    };
    for (const ZakatLivestockRow& row : rows) {
        // Names the head count when a row fails, since the compared strings do not contain it.
        SCOPED_TRACE(row.head);
        // The rows hold a multiplication sign, which is not ASCII, so they are decoded as UTF-8 to
        // match debugText.
        EXPECT_EQ(describeZakatDue(ZakatLivestock::due(row.kind, row.head)), QString::fromUtf8(row.due));
    }
    EXPECT_EQ(ZakatLivestock::nisab(K::camels), 5);
    EXPECT_EQ(ZakatLivestock::nisab(K::cattle), 30);
    EXPECT_EQ(ZakatLivestock::nisab(K::sheep), 40);
}

// Between the brackets, the mixed cover of the large herds never leaves more than
// one step of head uncovered and never asks for more animals than a single-kind
// option of the same cover: checked by brute force for every count up to 1000.
TEST(ZakatTablesTest, LargeHerdsAreCoveredAsFullyAsTheStepsAllow)
{
    struct ZakatHerd {
        K kind;
        int from, big, small;
    };
    // Camels start at 121 because smaller herds follow fixed brackets and not the two steps.
    // Cattle use the steps from their threshold of 30.
    for (const ZakatHerd herd : {ZakatHerd{K::camels, 121, 50, 40}, ZakatHerd{K::cattle, 30, 40, 30}}) {
        for (int head = herd.from; head <= 1000; ++head) {
            // The best cover is worked out again without everyOf. For 170 camels, no big step
            // covers 160, but one big step and three small ones cover 170.
            int best = 0;
            for (int i = 0; herd.big * i <= head; ++i)
                best = std::max(best, herd.big * i + herd.small * ((head - herd.big * i) / herd.small));
            const LivestockDue due = ZakatLivestock::due(herd.kind, head);
            // An empty result would let the loop below pass without checking anything, so the test
            // stops here instead.
            ASSERT_FALSE(due.empty()) << head;
            for (const LivestockAlternative& alternative : due) {
                // Adds up the head an alternative stands for: hiqqa and musinna count as the big
                // step, the other animals as the small one.
                int covered = 0;
                for (const LivestockPart& part : alternative)
                    covered += part.count * (part.animal == A::hiqqa || part.animal == A::musinna ? herd.big
                                                                                                   : herd.small);
                // Each alternative must reach the best cover, not just one of them.
                EXPECT_EQ(covered, best) << head;
            }
        }
    }
}

TEST(ZakatTablesTest, MoneyAtTheGoldNisab)
{
    struct ZakatCase {
        double assets, debts, price, due;
    };
    // The last row has a price of 50, so the threshold is 4,600 and the whole 40,000 is charged at
    // 0.025, which gives 1,000.
    const ZakatCase cases[] = {
        {1000, 1500, 100, 0},     // net never negative
        {1'000'000, 0, 0, 0},     // without a price nothing is due
        {9200, 0, 100, 230},      // exactly the nisab of 92 g counts as reaching it
        {9199.99, 0, 100, 0},
        {9000, 0, 100, 0},        // 85 g would have reached it
        {10'000, 800, 100, 230},  // 9,200 net
        {40'000, 0, 50, 1000},
    };
    for (const ZakatCase& c : cases) {
        SCOPED_TRACE(c.assets);
        EXPECT_DOUBLE_EQ(ZakatService::amountDue(c.assets, c.debts, c.price), c.due);
    }
    EXPECT_DOUBLE_EQ(ZakatService::netAssets(1000, 1500), 0);
    EXPECT_DOUBLE_EQ(ZakatService::nisabValue(100), 9200);
    // A negative price counts as no price and gives no negative threshold.
    EXPECT_DOUBLE_EQ(ZakatService::nisabValue(-3), 0);
}

TEST(ZakatTablesTest, TheHawlIs354DaysAndDropsTheTime)
{
    // 354 days are 11 short of a common year, so 15 December leads to 4 December; the 18:00 of the
    // payment is lost. With the leap day in between, the second case lands one day earlier, on 3
    // December.
    EXPECT_EQ(ZakatService::nextHawl(QDateTime(QDate(2026, 12, 15), QTime(18, 0))),
              QDateTime(QDate(2027, 12, 4), QTime(0, 0)));
    // 29 February 2028 lies in between.
    EXPECT_EQ(ZakatService::nextHawl(QDateTime(QDate(2027, 12, 15), QTime(0, 0))),
              QDateTime(QDate(2028, 12, 3), QTime(0, 0)));
}

TEST(ZakatTablesTest, CropsAtEachRate)
{
    struct ZakatCase {
        CropWatering watering;
        double kilograms, due;
    };
    // 611.9 and 612 lie on either side of the threshold. The three rates meet the same weight, so
    // a swapped rate would show.
    const ZakatCase cases[] = {
        {CropWatering::free, 611.9, 0},     {CropWatering::free, 612, 61.2},
        {CropWatering::costly, 612, 30.6},  {CropWatering::halfEach, 612, 45.9},
        {CropWatering::free, 1000, 100},    {CropWatering::costly, 1000, 50},
        {CropWatering::halfEach, 1000, 75}, {CropWatering::halfEach, 0, 0},
    };
    for (const ZakatCase& c : cases) {
        SCOPED_TRACE(c.kilograms);
        // Products such as 612 × 0.1 have no exact binary form, so a small tolerance is allowed.
        EXPECT_NEAR(ZakatCrops::due(c.watering, c.kilograms), c.due, 1e-9);
    }
}

} // namespace
} // namespace zorva
