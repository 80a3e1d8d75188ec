#include "widgets/handed_down.h"

#include "widgets/zorva_scaled_stage.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace zorva {
namespace {

TEST(HandedDownTest, AScreenFindsTheNearestValueAboveIt)
{
    QWidget root;
    auto* page = new QWidget(&root);
    auto* card = new QWidget(page);
    auto* button = new QWidget(card);
    new HandedDown<int>(1, &root);
    new QObject(page); // other children are passed over

    EXPECT_EQ(handedDown<int>(button), 1);
    EXPECT_EQ(handedDown<int>(&root), 1) << "the owner itself holds it";

    // A value given lower down wins for what is under it, and only there.
    new HandedDown<int>(2, card);
    EXPECT_EQ(handedDown<int>(button), 2);
    EXPECT_EQ(handedDown<int>(page), 1);
    // Another type is another value.
    EXPECT_EQ(handedDown<QString>(button), std::nullopt);
}

TEST(HandedDownTest, ACardOnAScaledStageFindsTheWindowsValue)
{
    // A card on a stage is a top-level of the stage's scene, not a child of the window.
    QWidget window;
    new HandedDown<int>(5, &window);
    auto* stage = new ZorvaScaledStage(&window);
    auto* card = new QWidget;
    stage->addChild(card);
    auto* button = new QWidget(card);
    ASSERT_EQ(card->parentWidget() == nullptr || card->parentWidget()->parentWidget() == nullptr, true);
    EXPECT_EQ(handedDown<int>(button), 5);
}

TEST(HandedDownTest, NothingIsFoundOutsideTheOwnerOrAfterIt)
{
    QWidget stranger;
    auto root = std::make_unique<QWidget>();
    auto* page = new QWidget(root.get());
    auto* given = new HandedDown<int>(7, root.get());
    EXPECT_EQ(handedDown<int>(&stranger), std::nullopt);
    EXPECT_EQ(handedDown<int>(nullptr), std::nullopt);

    given->setValue(8);
    EXPECT_EQ(handedDown<int>(page), 8);
    // A page moved out from under the root no longer sees its values.
    page->setParent(&stranger);
    EXPECT_EQ(handedDown<int>(page), std::nullopt);
}

} // namespace
} // namespace zorva
