#include "base/kept_few.h"

#include <gtest/gtest.h>

#include <string>

namespace zorva {
namespace {

TEST(KeptFewTest, MakesAValueOnceAndForgetsTheOneUsedLongestAgo)
{
    KeptFew<int, std::string, 2> kept;
    int made = 0;
    const auto maker = [&made](const char* text) {
        return [&made, text] {
            ++made;
            return std::string(text);
        };
    };
    EXPECT_EQ(kept.get(1, maker("one")), "one");
    EXPECT_EQ(kept.get(1, maker("other")), "one");
    EXPECT_EQ(made, 1);
    EXPECT_EQ(kept.get(2, maker("two")), "two");
    // 1 used again, so 2 is the one used longest ago when 3 comes.
    EXPECT_EQ(kept.get(1, maker("other")), "one");
    EXPECT_EQ(kept.get(3, maker("three")), "three");
    EXPECT_EQ(made, 3);
    EXPECT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept.get(1, maker("other")), "one");
    EXPECT_EQ(kept.get(2, maker("two again")), "two again");
    EXPECT_EQ(made, 4);
}

} // namespace
} // namespace zorva
