// The tab bar as a user sees it: the tabs share the width in reading order, only
// the current one carries the primary underline, and a click or an arrow key moves
// it there; the bar has no bevels, only its hairline.

#include "widgets/zorva_tab_bar.h"

#include "support/direction_test.h"
#include "widgets/zorva_style.h"

#include <QImage>
#include <QTest>
#include <QVBoxLayout>

namespace zorva {
namespace {

class ZorvaTabBarTest : public test::DirectionTest {
protected:
    // Columns of `bar`'s picture whose bottom rows carry the primary colour.
    static QList<int> underlinedColumns(ZorvaTabBar& bar)
    {
        const QImage picture = bar.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QColor primary = ZorvaScheme::of(bar).primary;
        const double scale = picture.devicePixelRatio();
        const int y = int((bar.height() - ZorvaTabBar::kUnderline / 2.0 - 0.5) * scale);
        QList<int> columns;
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (std::abs(c.red() - primary.red()) < 12 && std::abs(c.green() - primary.green()) < 12
                && std::abs(c.blue() - primary.blue()) < 12)
                columns << int(x / scale);
        }
        return columns;
    }
};

TEST_P(ZorvaTabBarTest, TheCurrentTabAloneIsUnderlinedAndTheTabsRunInReadingOrder)
{
    auto window = showWindow(QSize(600, 120));
    auto* column = new QVBoxLayout(window.get());
    auto* bar = new ZorvaTabBar;
    bar->addTab(QStringLiteral("One"));
    bar->addTab(QStringLiteral("Two"));
    bar->addTab(QStringLiteral("Three"));
    column->addWidget(bar);
    column->addStretch(1);
    QCoreApplication::processEvents();
    ASSERT_EQ(bar->height(), ZorvaTabBar::kHeight);

    // The tabs share the bar's width; the first one sits at the start edge.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(bar->tabRect(i).width(), bar->width() / 3.0, 2.0) << i;
    EXPECT_LE(fromStart(bar->tabRect(0), bar->rect()), 1);

    for (int current : {0, 2}) {
        SCOPED_TRACE(current);
        bar->setCurrentIndex(current);
        QCoreApplication::processEvents();
        const QList<int> under = underlinedColumns(*bar);
        ASSERT_FALSE(under.isEmpty());
        for (int x : under)
            EXPECT_TRUE(bar->tabRect(current).contains(QPoint(x, bar->height() - 2))) << x;
    }

    // A click on a tab and the arrow keys move the current tab as QTabBar's do.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(bar->currentIndex(), 1);
    bar->setFocus();
    QTest::keyClick(bar, rtl() ? Qt::Key_Left : Qt::Key_Right);
    EXPECT_EQ(bar->currentIndex(), 2);

    // No bevel: above the labels the bar is its window's ground.
    const QImage picture = bar->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QColor ground = window->palette().color(QPalette::Window);
    for (int i = 0; i < 3; ++i) {
        const QRect box = bar->tabRect(i);
        const QPoint top(int((box.left() + 4) * picture.devicePixelRatio()), 0);
        EXPECT_EQ(picture.pixelColor(top).rgb(), ground.rgb()) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Directions, ZorvaTabBarTest, ::testing::Values(Qt::LeftToRight, Qt::RightToLeft),
                         test::directionName);

} // namespace
} // namespace zorva
