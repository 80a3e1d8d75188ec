#include "widgets/zorva_scaled_stage.h"

#include "base_ui/shown_in_window.h"

#include "base_ui/zorva_dialog.h"
#include "widgets/zorva_fit_height.h"
#include "widgets/zorva_fit_tile_grid.h"
#include "widgets/zorva_navigator.h"

#include "support/wait.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <gtest/gtest.h>

namespace zorva {
namespace {

// A tile inside a grid inside a fit-height column, on the navigator's home page:
// both scaling layouts draw their children through stages of their own.
struct NestedStages : ::testing::Test {
    void SetUp() override
    {
        window.resize(800, 600);
        auto* navigator = new ZorvaNavigator(&window);
        navigator->setGeometry(window.rect());
        this->navigator = navigator;
        auto* fit = new ZorvaFitHeight(400);
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        auto* grid = new ZorvaFitTileGrid(100);
        tile = new QLabel(QStringLiteral("tile"));
        grid->addTile(tile);
        layout->addWidget(grid);
        fit->setChild(column);
        navigator->setHome(fit);
        window.show();
        QCoreApplication::processEvents();
    }

    QWidget window;
    ZorvaNavigator* navigator = nullptr;
    QLabel* tile = nullptr;
};

TEST_F(NestedStages, AWidgetOnAStageReachesItsWindowAndNavigator)
{
    // The tile's own parent chain ends at a stage's holder, not at the window.
    EXPECT_NE(tile->window(), &window);
    EXPECT_EQ(shownInWindow(tile), &window);
    EXPECT_EQ(ZorvaNavigator::of(tile), navigator);
    EXPECT_EQ(shownIn(&window), nullptr);
    EXPECT_EQ(shownInWindow(&window), &window);
}

TEST_F(NestedStages, ADialogOpenedFromAWidgetOnAStageShowsOverTheWindow)
{
    ZorvaDialog* dialog = ZorvaDialog::open(tile, [](ZorvaDialog&) { return new QLabel(QStringLiteral("inside")); });
    EXPECT_EQ(ZorvaDialog::openOver(&window), QList<ZorvaDialog*>{dialog});
    dialog->dismiss();
    test::settle();
    EXPECT_TRUE(ZorvaDialog::openOver(&window).isEmpty());
}

} // namespace
} // namespace zorva
