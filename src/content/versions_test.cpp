/*
 * Compares each pair in both orders, so a row also proves that swapping the two texts turns the
 * sign around.
 */
#include "content/versions.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

TEST(VersionsTest, CompareTable)
{
    // The part 2beta is no number as a whole, so it counts as 0 and not as 2; the long row of
    // nines counts as 0 too.
    const struct {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"1.10.0", "1.9.9", 1},
        {"1.2", "1.2.0", 0},
        {"1.2.3+45", "1.2.3", 0},
        {"1.2.3+45", "1.2.3+46", 0},
        {"1.x.3", "1.0.3", 0},
        {"2", "10", -1},
        {"", "0.0.1", -1},
        {"1.0.0", "1.0.0", 0},
        {"1.0.1", "1.0", 1},
        {"-1", "0", -1},
        {"1.-1", "1.0", -1},
        {"+2", "0", 0},
        {"1.2beta", "1.0", 0},
        {"99999999999999999999", "0", 0},
        {"1.4.2+57", "1.4.10", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compareVersions(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.expected) << c.a << " vs " << c.b;
        // Equal rows expect 0 here as well, since -0 is 0.
        EXPECT_EQ(compareVersions(QString::fromUtf8(c.b), QString::fromUtf8(c.a)), -c.expected) << c.b << " vs " << c.a;
    }
}

} // namespace
} // namespace zorva
