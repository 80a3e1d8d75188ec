/*
 * Runs font size changes against an in-memory box and a recording target, and checks the size set,
 * the value stored and the rebuild count.
 */
#include "mushafcore/tafsir_font_size.h"

#include "mushafcore/reader_box.h"

#include "tests/fake_tafsir_font_size.h"

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

TEST(TafsirFontSizeTest, AChangeSetsStoresAndRedrawsWithinTwentyToFifty)
{
    MemoryReaderBox box;
    ReaderBox::setCurrent(&box);
    test::RecordingFontSize target;
    const std::pair<double, double> cases[] = {{33.5, 33.5}, {50, 50}, {20, 20}, {75, 50}, {3, 20}};
    int rebuilds = 0;
    for (const auto& [asked, kept] : cases) {
        changeTafsirFontSize(target, asked);
        EXPECT_DOUBLE_EQ(target.size, kept) << asked;
        EXPECT_EQ(box.get(QStringLiteral("FONT_SIZE")), nlohmann::ordered_json(kept)) << asked;
        EXPECT_EQ(target.rebuilds, ++rebuilds);
    }
    // The box is a local variable, so the global pointer must be cleared before it is destroyed.
    ReaderBox::setCurrent(nullptr);
}

} // namespace
} // namespace mushafcore
