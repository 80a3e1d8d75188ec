#include "core/utils/tafsir_font_size.h"

#include "quran/reader_box.h"

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

class RecordingFontSize final : public TafsirFontSizeTarget {
public:
    double fontSize() const override { return size; }
    void setFontSize(double value) override
    {
        if (value == size)
            return;
        size = value;
        emit fontSizeChanged();
    }
    void rebuildFontSizeViews() override { ++rebuilds; }
    double size = 24;
    int rebuilds = 0;
};

TEST(TafsirFontSizeTest, AChangeSetsStoresAndRedrawsWithinTwentyToFifty)
{
    MemoryReaderBox box;
    ReaderBox::setCurrent(&box);
    RecordingFontSize target;
    const std::pair<double, double> cases[] = {{33.5, 33.5}, {50, 50}, {20, 20}, {75, 50}, {3, 20}};
    int rebuilds = 0;
    for (const auto& [asked, kept] : cases) {
        changeTafsirFontSize(target, asked);
        EXPECT_DOUBLE_EQ(target.size, kept) << asked;
        EXPECT_EQ(box.get(QStringLiteral("FONT_SIZE")), nlohmann::ordered_json(kept)) << asked;
        EXPECT_EQ(target.rebuilds, ++rebuilds);
    }
    ReaderBox::setCurrent(nullptr);
}

} // namespace
} // namespace mushafcore
