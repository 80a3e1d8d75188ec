#include "widgets/zorva_fit_height.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Reflowing content: the same area at any width, like wrapped text.
class Reflowing : public QWidget {
public:
    explicit Reflowing(double area) : m_area(area) {}
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width > 0 ? int(std::lround(m_area / width)) : 0; }
    QSize sizeHint() const override { return QSize(600, heightForWidth(600)); }
    void setArea(double area)
    {
        m_area = area;
        updateGeometry();
    }

private:
    double m_area;
};

TEST(ZorvaFitHeightTest, ChoosesTheLargestFittingScale)
{
    struct Case {
        const char* name;
        std::function<double(double)> heightAt;
        double maxHeight;
        double scale;
        double childHeight;
    };
    const Case cases[] = {
        {"fits at once", [](double) { return 300.0; }, 350, 1, 300},
        {"0.4 over the limit still fits", [](double) { return 350.4; }, 350, 1, 350.4},
        {"too tall even at 0.75 overflows at the minimum", [](double) { return 500.0; }, 350, 0.75, 500},
    };
    for (const Case& c : cases) {
        const auto choice = ZorvaFitHeight::chooseScale(c.heightAt, 600, c.maxHeight);
        EXPECT_DOUBLE_EQ(choice.scale, c.scale) << c.name;
        EXPECT_DOUBLE_EQ(choice.childHeight, c.childHeight) << c.name;
    }
    EXPECT_GT(0.75 * 500, 350.0 + 0.5) << "the component is then taller than the limit";
}

TEST(ZorvaFitHeightTest, BisectsWithAtMostTenMeasurements)
{
    // 240000 px² of content: 400 tall at 600 wide; shown at scale f it is 400·f² tall.
    auto heightAt = [](double width) { return 240000.0 / width; };
    const auto choice = ZorvaFitHeight::chooseScale(heightAt, 600, 350);
    EXPECT_EQ(choice.layouts, 10);
    EXPECT_LE(heightAt(600 / choice.scale) * choice.scale, 350.5);
    const double next = choice.scale + 0.002;
    EXPECT_GT(heightAt(600 / next) * next, 350.5) << "no noticeably larger scale fits";
    EXPECT_NEAR(choice.scale, std::sqrt(350.5 / 400), 0.002);
    EXPECT_DOUBLE_EQ(choice.childHeight, heightAt(600 / choice.scale));
}

TEST(ZorvaFitHeightTest, WidgetScalesItsChildAndSkipsUnchangedLayouts)
{
    ZorvaFitHeight fit(350);
    auto* child = new Reflowing(240000);
    fit.setChild(child);
    fit.resize(600, 350);
    fit.show();
    EXPECT_NEAR(fit.currentScale(), 0.936, 0.002);
    EXPECT_NEAR(child->width(), 600 / fit.currentScale(), 1.0) << "laid out wider, drawn back to the width";
    EXPECT_EQ(fit.heightForWidth(600), 350);

    fit.resize(600, 351);
    EXPECT_EQ(fit.lastLayoutCount(), 1) << "same width and limit: one measurement, no search";

    child->setArea(120000);
    fit.resize(600, 352);
    EXPECT_EQ(fit.currentScale(), 1);
    EXPECT_EQ(fit.childHeight(), 200);

    fit.setMaxHeight(100);
    EXPECT_EQ(fit.currentScale(), 0.75);
    EXPECT_EQ(fit.sizeHint().height(), 150) << "0.75 of its natural height when even that overflows";
    // Laid out 800 wide, the child is 150 tall and drawn at 0.75.
    EXPECT_EQ(fit.heightForWidth(600), 113);
}

// A child that grows taller as it is laid out wider, like a band of cards that keeps its
// proportions: at the minimum scale it is drawn taller than 0.75 of its natural height,
// and a layout must reserve all of it.
TEST(ZorvaFitHeightTest, ReservesTheDrawnHeightOfAChildThatGrowsWithItsWidth)
{
    class Proportional : public QWidget {
    public:
        bool hasHeightForWidth() const override { return true; }
        int heightForWidth(int width) const override { return width; }
        QSize sizeHint() const override { return QSize(600, 600); }
    };
    ZorvaFitHeight fit(300);
    fit.setChild(new Proportional);
    fit.resize(600, 300);
    fit.show();
    ASSERT_EQ(fit.currentScale(), 0.75);
    EXPECT_EQ(fit.childHeight(), 800);
    EXPECT_EQ(fit.heightForWidth(600), 600);
    EXPECT_EQ(fit.heightForWidth(400), 400) << "a width not laid out yet is measured, not guessed";
}

TEST(ZorvaFitHeightTest, WithoutAChild)
{
    ZorvaFitHeight fit(300);
    fit.resize(400, 300);
    fit.show();
    EXPECT_EQ(fit.currentScale(), 1);
    EXPECT_EQ(fit.heightForWidth(400), 0);
    EXPECT_EQ(fit.sizeHint(), QSize(0, 0));
}

} // namespace
} // namespace zorva
