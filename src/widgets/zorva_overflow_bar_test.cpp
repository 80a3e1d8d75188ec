/*
 * Checks the bar's size arithmetic first and then the positions it gives two buttons, once in a
 * row and once stacked. The buttons have different widths and heights, so a mix-up of sum and
 * maximum, or of the two items, would show in the numbers.
 */
#include "widgets/zorva_overflow_bar.h"

#include "support/screen_test.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::ScreenTest;

class ZorvaOverflowBarTest : public ScreenTest {};

TEST_P(ZorvaOverflowBarTest, ButtonsSitAtTheEndAndStackWhenTheRowIsTooNarrow)
{
    auto window = showWindow(QSize(400, 200));
    auto* host = new QWidget(window.get());
    auto* bar = new ZorvaOverflowBar(host);
    auto* close = new QPushButton(QStringLiteral("Close"));
    auto* copy = new QPushButton(QStringLiteral("Copy link"));
    // Fixed sizes make the hints exact and independent of the style and font.
    close->setFixedSize(80, 40);
    copy->setFixedSize(120, 44);
    bar->addWidget(close);
    bar->addWidget(copy);
    // 80 + 8 + 120 wide, and as tall as the taller button.
    EXPECT_EQ(bar->sizeHint(), QSize(208, 44));
    EXPECT_TRUE(bar->fitsInRow(208));
    EXPECT_FALSE(bar->fitsInRow(207));
    EXPECT_EQ(bar->heightForWidth(300), 44);
    EXPECT_EQ(bar->heightForWidth(150), 40 + 8 + 44);
    EXPECT_EQ(bar->minimumSize(), QSize(120, 44)) << "the row's height: the column's comes from the width";

    host->setGeometry(0, 0, 300, 44);
    host->show();
    // Applies the pending layout now rather than when the event loop gets to it.
    bar->activate();
    const QRect hostRect = host->rect();
    // The last button touches the end edge, the first sits 8 before it.
    EXPECT_EQ(fromStart(copy->geometry(), hostRect), 300 - 120);
    EXPECT_EQ(fromStart(close->geometry(), hostRect), 300 - 120 - 8 - 80);
    EXPECT_EQ(close->y(), 2) << "centred in the row";

    // 150 is below the 208 the row needs, so the bar stacks; 92 is the column's full height.
    host->setGeometry(0, 0, 150, 92);
    bar->activate();
    EXPECT_EQ(fromStart(close->geometry(), host->rect()), 150 - 80);
    EXPECT_EQ(fromStart(copy->geometry(), host->rect()), 150 - 120);
    EXPECT_EQ(close->y(), 0);
    EXPECT_EQ(copy->y(), 48);
}

ZORVA_IN_BOTH_DIRECTIONS(ZorvaOverflowBarTest);

} // namespace
} // namespace zorva
