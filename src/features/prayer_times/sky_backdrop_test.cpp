#include "features/prayer_times/sky_backdrop.h"

#include "widgets/motion.h"
#include "widgets/zorva_animation.h"

#include "support/wait.h"

#include <gtest/gtest.h>

#include <vector>

namespace zorva {
namespace {

using Scene = std::optional<SkyScene>;

class SkyBackdropTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZorvaAnimationController::setManualClock(true);
        Motion::instance().setReduceMotion(false);
    }
    void TearDown() override
    {
        ZorvaAnimationController::setManualClock(false);
        Motion::instance().setReduceMotion(false);
    }

    // Every scene the backdrop put on screen, in order.
    void watch(SkyBackdrop& backdrop)
    {
        QObject::connect(&backdrop, &SkyBackdrop::shownChanged, &backdrop,
                         [this, &backdrop] { m_shown.push_back(backdrop.shownScene()); });
    }
    std::vector<Scene> m_shown;
};

TEST_F(SkyBackdropTest, OnlyTheLastOfQuickChangesIsShown)
{
    SkyBackdrop backdrop(SkyScene::dhuhr);
    watch(backdrop);

    backdrop.setScene(SkyScene::asr);
    // The picture loads first: nothing changes within the caller's rebuild.
    EXPECT_EQ(backdrop.shownScene(), SkyScene::dhuhr);
    backdrop.setScene(SkyScene::maghrib);
    test::settle();
    EXPECT_EQ(m_shown, (std::vector<Scene>{SkyScene::maghrib}));
    EXPECT_EQ(backdrop.shownScene(), SkyScene::maghrib);

    // Asked for another scene and back again before the load ends: no switch at all.
    backdrop.setScene(SkyScene::isha);
    backdrop.setScene(SkyScene::maghrib);
    test::settle();
    EXPECT_EQ(m_shown, (std::vector<Scene>{SkyScene::maghrib}));

    // No scene takes the picture away at once.
    backdrop.setScene(std::nullopt);
    EXPECT_EQ(backdrop.shownScene(), std::nullopt);
    EXPECT_EQ(m_shown, (std::vector<Scene>{SkyScene::maghrib, std::nullopt}));
}

TEST_F(SkyBackdropTest, CrossFadeLeavesTheBackdropBetweenThePictures)
{
    SkyBackdrop backdrop(SkyScene::dhuhr);
    backdrop.resize(400, 300);
    test::settle();
    backdrop.setScene(SkyScene::asr);
    test::settle();

    struct Step {
        int ms; // time since the switch started
        double outgoing;
        double incoming;
    };
    const Step steps[] = {{0, 1.0, 0.0}, {350, 0.5, 0.0}, {700, 0.0, 0.0}, {1050, 0.0, 0.5}, {1400, 0.0, 1.0}};
    int elapsed = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.ms);
        ZorvaAnimationController::advanceClock(step.ms - elapsed);
        elapsed = step.ms;
        const auto layers = backdrop.layers();
        ASSERT_EQ(layers.size(), 2);
        EXPECT_EQ(layers[0].scene, SkyScene::dhuhr);
        EXPECT_EQ(layers[1].scene, SkyScene::asr);
        EXPECT_NEAR(layers[0].opacity, step.outgoing, 1e-6);
        EXPECT_NEAR(layers[1].opacity, step.incoming, 1e-6);
        if (step.ms == 700) {
            // Halfway, neither picture nor shade: the plain backdrop colour everywhere.
            const QImage frame = backdrop.grab().toImage();
            EXPECT_EQ(frame.pixelColor(200, 2), SkyBackdrop::kBackdropColor);
            EXPECT_EQ(frame.pixelColor(200, 299), SkyBackdrop::kBackdropColor);
        }
    }
    test::settle();
    ASSERT_EQ(backdrop.layers().size(), 1);
    EXPECT_EQ(backdrop.layers()[0].scene, SkyScene::asr);

    // The box is pinned to the top at the pictures' proportions: its top shows the
    // (darkened) sky, its lower edge melts into the backdrop, and below it is only the backdrop.
    const QRectF box = backdrop.pictureRect();
    EXPECT_NEAR(box.height(), 400 * 1013.0 / 2048.0, 1e-9);
    const QImage frame = backdrop.grab().toImage();
    EXPECT_NE(frame.pixelColor(200, 1), SkyBackdrop::kBackdropColor);
    const QColor edge = frame.pixelColor(200, int(box.bottom()) - 1);
    EXPECT_NEAR(edge.red(), SkyBackdrop::kBackdropColor.red(), 3);
    EXPECT_NEAR(edge.green(), SkyBackdrop::kBackdropColor.green(), 3);
    EXPECT_NEAR(edge.blue(), SkyBackdrop::kBackdropColor.blue(), 3);
    EXPECT_EQ(frame.pixelColor(200, 250), SkyBackdrop::kBackdropColor);
}

TEST_F(SkyBackdropTest, TheFirstSceneBeforeTheWindowShowsIsInItsFirstFrame)
{
    // Not on screen yet: the scene is there at once, fully drawn, nothing left to fade in.
    SkyBackdrop early(std::nullopt);
    early.resize(400, 300);
    early.setScene(SkyScene::fajr);
    EXPECT_EQ(early.shownScene(), SkyScene::fajr);
    auto layers = early.layers();
    ASSERT_EQ(layers.size(), 1);
    EXPECT_TRUE(layers[0].hasPicture);
    EXPECT_EQ(layers[0].opacity, 1.0);
    EXPECT_EQ(layers[0].pictureOpacity, 1.0);
    EXPECT_NE(early.grab().toImage().pixelColor(200, 1), SkyBackdrop::kBackdropColor);

    // On screen, a scene after none is a change like any other: it loads, then fades in.
    SkyBackdrop shown(std::nullopt);
    shown.resize(400, 300);
    shown.setVisible(true);
    test::settle();
    shown.setScene(SkyScene::fajr);
    EXPECT_EQ(shown.shownScene(), std::nullopt);
    test::settle();
    EXPECT_EQ(shown.shownScene(), SkyScene::fajr);
    layers = shown.layers();
    ASSERT_FALSE(layers.isEmpty());
    EXPECT_EQ(layers.back().scene, SkyScene::fajr);
    EXPECT_EQ(layers.back().opacity, 0.0);
    ZorvaAnimationController::advanceClock(SkyBackdrop::kSwitchMs);
    EXPECT_EQ(shown.layers().back().opacity, 1.0);
}

TEST_F(SkyBackdropTest, ReducedMotionSwitchesWithoutFading)
{
    Motion::instance().setReduceMotion(true);
    SkyBackdrop backdrop(std::nullopt);
    EXPECT_EQ(backdrop.shownScene(), std::nullopt);
    backdrop.setScene(SkyScene::lastThird);
    test::settle();
    const auto layers = backdrop.layers();
    ASSERT_EQ(layers.size(), 1);
    EXPECT_EQ(layers[0].scene, SkyScene::lastThird);
    EXPECT_EQ(layers[0].opacity, 1.0);
    EXPECT_EQ(layers[0].pictureOpacity, 1.0);
}

} // namespace
} // namespace zorva
