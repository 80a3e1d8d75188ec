/*
 * Checks how reader dialogs are sized, opened, closed and laid out, and with them two neighbouring
 * widgets, the tappable and the toast. The dialog tests go from the plain option mapping to a real
 * dialog over a shown window, closed once by a click beside it and once by its header button. The
 * toast tests turn a bottom margin into a position in an 800 pixel high window.
 */
#include "core/widgets/reader_dialog.h"

#include "core/widgets/desktop_tappable.h"
#include "mushafcore/ui/style_holder.h"
#include "core/widgets/toast_utils.h"

#include "support/wait.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>

namespace mushafcore {
namespace {

TEST(ReaderDialog, TakesItsLimitsAndSurfaceFromTheReadersOptions)
{
    const qreal inf = std::numeric_limits<qreal>::infinity();
    const zorva::ZorvaDialogOptions defaults = readerDialogOptions({});
    // Defaults in a 1200 by 1000 window: 560 wide, and 86 % of 1000 gives 860. An infinite width
    // must lead to the same result as none.
    EXPECT_EQ(zorva::ZorvaDialog::contentLimits({1200, 1000}, defaults), QSize(560, 860));
    EXPECT_EQ(zorva::ZorvaDialog::contentLimits({1200, 1000}, readerDialogOptions({QColor(), inf, std::nullopt, {}})),
              QSize(560, 860));
    EXPECT_EQ(zorva::ZorvaDialog::contentLimits({1200, 1000}, readerDialogOptions({QColor(), 400, 300, {}})),
              QSize(400, 300));
    EXPECT_TRUE(defaults.barrierDismissible);
    EXPECT_EQ(defaults.minWidth, 0);
    EXPECT_EQ(defaults.surfaceColor, std::nullopt) << "no colour given: the palette's surface";
    // Alpha 0 is still a valid colour, so it has to arrive as given and not be taken for "no
    // colour".
    const QColor clear = QColor::fromRgba(0x00000000u);
    EXPECT_EQ(readerDialogOptions({clear, {}, {}, {}}).surfaceColor, clear);
}

TEST(ReaderDialog, OpensOverTheTopLevelWindowAndDirectionFollowsTheLanguage)
{
    QWidget window;
    window.resize(900, 700);
    auto* inner = new QWidget(&window);
    window.show();
    zorva::ZorvaDialog* dialog = showReaderDialog(
        [](zorva::ZorvaDialog*) {
            auto* body = new QLabel(QStringLiteral("x"));
            // Far larger than the window, so that the limits and not the content decide the size
            // of the surface.
            body->setMinimumSize(2000, 2000);
            return body;
        },
        inner);
    ASSERT_NE(dialog, nullptr);
    // Asked for from the inner widget, yet parented to its top-level window.
    EXPECT_EQ(dialog->parentWidget(), &window);
    EXPECT_LE(dialog->surface()->width(), 560);
    EXPECT_LE(dialog->surface()->height(), 700 - 48);
    // A click outside closes it, and so does the close button of a reader window.
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(dialog->isClosed());
    // Lets the closed dialog go before the next one opens over the same window.
    zorva::test::settle();

    ZorvaWindow::Options options;
    options.title = QStringLiteral("Title");
    dialog = showReaderDialog([&](zorva::ZorvaDialog*) { return new ZorvaWindow(new QLabel(QStringLiteral("body")), options); },
                              inner);
    // The options set no leading button, so the tappable found is the header's close button. With
    // onClose left empty, clicking it dismisses the dialog around it.
    auto* close = dialog->findChild<DesktopTappable*>();
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_TRUE(dialog->isClosed());
    // With no context the call returns before a dialog is opened, and the builder is not run.
    EXPECT_EQ(showReaderDialog([](zorva::ZorvaDialog*) { return new QLabel; }, nullptr), nullptr);
    zorva::test::settle();

    ZorvaWindow::Options en;
    en.languageCode = QStringLiteral("en");
    // A window without a body is allowed; the direction is settled in the constructor, so it needs
    // no showing.
    EXPECT_EQ(ZorvaWindow(nullptr, en).layoutDirection(), Qt::LeftToRight);
    ZorvaWindow::Options ur;
    ur.languageCode = QStringLiteral("ur");
    EXPECT_EQ(ZorvaWindow(nullptr, ur).layoutDirection(), Qt::RightToLeft);
}

TEST(DesktopTappableTest, WithoutATapActionNoHandCursorAndNoHover)
{
    // A null action still leaves the tooltip in place.
    DesktopTappable idle(new QWidget(), nullptr, {QStringLiteral("tip"), 0.06, 8, true});
    EXPECT_NE(idle.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(idle.toolTip(), QStringLiteral("tip"));
    int taps = 0;
    DesktopTappable live(new QWidget(), [&taps] { ++taps; }, {QString(), 0.06, 8, true});
    live.resize(40, 40);
    live.show();
    EXPECT_EQ(live.cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(&live, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
}

TEST(ToastUtilsTest, TheDefaultToastSitsNearTheTopOfTheWindow)
{
    // A bottom margin of 700 in a height of 800 puts the lower edge of the toast 100 pixels from
    // the top.
    EXPECT_EQ(SnackBarStyle::defaults(800, false).marginBottom, 700);
    QWidget window;
    window.resize(600, 800);
    window.show();
    QWidget* toast = ToastUtils::showToast(&window, QStringLiteral("saved"));
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->parentWidget(), &window);
    // QRect::bottom() is the last row inside the rectangle, hence the 1 added to get the edge.
    EXPECT_EQ(toast->geometry().bottom() + 1, 100);
    EXPECT_EQ(toast->geometry().left(), 16);
    EXPECT_EQ(toast->width(), 600 - 32);
}

TEST(ToastUtilsTest, AToastBelowAPlacedSnackBarRecordTakesItAndOneElsewhereTheDefaults)
{
    QWidget window;
    window.resize(600, 800);
    auto* screen = new QWidget(&window);
    auto* inner = new QWidget(screen);
    window.show();
    SnackBarStyle placed = SnackBarStyle::defaults(800, false);
    placed.background = QColor(0xFF123456u);
    placed.marginBottom = 300;
    // Placed on the middle widget, so that inner lies below the record and the window above it.
    SnackBarTheme::place(screen, std::make_shared<const SnackBarStyle>(placed));
    QWidget* toast = ToastUtils::showToast(inner, QStringLiteral("saved"));
    ASSERT_NE(toast, nullptr);
    // The style sheet writes the colour with its alpha first, which gives the leading ff.
    EXPECT_TRUE(toast->styleSheet().contains(QStringLiteral("#ff123456")));
    // The placed margin of 300 leaves 800 - 300 = 500.
    EXPECT_EQ(toast->geometry().bottom() + 1, 500);
    // Shown from the window itself, above the placement: the defaults.
    toast = ToastUtils::showToast(&window, QStringLiteral("saved"));
    EXPECT_FALSE(toast->styleSheet().contains(QStringLiteral("#ff123456")));
    EXPECT_EQ(toast->geometry().bottom() + 1, 100);
}

} // namespace
} // namespace mushafcore
