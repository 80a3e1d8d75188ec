// The action tile, stat strip, section heading, message and content bounds,
// each built in a window and checked in both directions.

#include "support/screen_test.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_section_heading.h"
#include "widgets/zorva_stat_strip.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QEnterEvent>
#include <QImage>
#include <cmath>
#include <QLabel>
#include <QList>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::ScreenTest;

// The rectangle of `widget` in `ancestor`'s coordinates.
QRect rectIn(const QWidget* widget, const QWidget* ancestor)
{
    // `ancestor` must be a direct or indirect parent of `widget`. The result counts from the left
    // in both reading directions, so the horizontal checks below go through fromStart().
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

// Puts `widget` into a column of a window `width` wide and lays it out.
template <typename W>
W* placed(QWidget& window, W* widget)
{
    // Call this once per window, since a widget holds a single layout. The layout also makes
    // `widget` a child of the window, which then deletes it.
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(widget);
    // The stretch takes the spare height, so `widget` keeps its own height and tests can check it
    // exactly.
    layout->addStretch(1);
    window.show();
    layout->activate();
    // Callers read positions and pixels straight after this, so the pending show and layout events
    // have to run first.
    QCoreApplication::processEvents();
    return widget;
}

// Adds nothing to ScreenTest; it gives the tests and their instantiation at the end a suite name
// of their own.
class SharedComponentsTest : public ScreenTest {};

// Where a chevron's tip is, read from its drawn pixels: the ink of the middle row
// lies towards the tip, past the centre of all the ink.
bool chevronPointsRight(QWidget& icon)
{
    const QImage image = icon.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The top-left pixel stands for the background, so the icon must leave that corner empty.
    const QColor background = image.pixelColor(0, 0);
    auto inked = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        // Two ways to be ink: a clear difference in lightness, for an icon on an opaque ground, or
        // in alpha, for one on a transparent ground. The thresholds skip the faint pixels of
        // smoothed edges.
        return std::abs(c.lightness() - background.lightness()) > 40 || std::abs(c.alpha() - background.alpha()) > 100;
    };
    double sumAll = 0, countAll = 0, sumMiddle = 0, countMiddle = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (inked(x, y)) {
                sumAll += x;
                ++countAll;
                // Takes three rows, such as 11, 12 and 13 of a 24 high image, so a tip that falls
                // between two rows is still met.
                if (std::abs(y - image.height() / 2) <= 1) {
                    sumMiddle += x;
                    ++countMiddle;
                }
            }
    // A failed expectation doesn't leave the function, so the return tests the count again before
    // it divides.
    EXPECT_GT(countMiddle, 0) << "no ink in the chevron's middle row";
    // Compares two mean x positions. If a chevron's arms run from x 8 to a tip at 14, all its ink
    // averages about 11 and its middle rows about 14, so it points right; mirrored, the middle
    // mean is the smaller one.
    return countMiddle > 0 && sumMiddle / countMiddle > sumAll / countAll;
}

TEST_P(SharedComponentsTest, ActionTileWithIconPutsTheTintedBoxAtTheStartAndTheChevronAtTheEnd)
{
    auto window = showWindow(QSize(480, 300));
    int taps = 0;
    auto* tile = placed(*window, new ZorvaActionTile({.icon = QStringLiteral("menu_book"),
                                                      .title = QStringLiteral("Khatmah"),
                                                      .subtitle = QStringLiteral("Two pages a day"),
                                                      .onTap = [&taps] { ++taps; },
                                                      .semanticLabel = QStringLiteral("Open the khatmah")}));
    const QRect box = rectIn(tile->startElement(), tile);
    EXPECT_EQ(box.size(), QSize(44, 44));
    // The 1 is the tile's outline, which lies outside the padding.
    EXPECT_EQ(fromStart(box, tile->rect()), 1 + ZorvaActionTile::kPaddingH);
    const QRect title = rectIn(tile->titleText(), tile);
    // 79 in all: outline 1, side padding 20, icon box 44 and 14 between the box and the title.
    EXPECT_EQ(fromStart(title, tile->rect()), 1 + 20 + 44 + 14);
    ASSERT_NE(tile->subtitleText(), nullptr);
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to reach the first row
    // below it. The same correction appears wherever two stacked parts are compared.
    EXPECT_EQ(rectIn(tile->subtitleText(), tile).top(), title.bottom() + 1 + ZorvaActionTile::kSubtitleGap);
    EXPECT_EQ(tile->subtitleText()->textStyle().color, ZorvaScheme::of(*tile).hint);
    EXPECT_EQ(tile->titleText()->textStyle().weight, 700);

    auto* chevron = qobject_cast<ZorvaIconView*>(tile->trailingElement());
    ASSERT_NE(chevron, nullptr);
    EXPECT_EQ(chevron->name(), QStringLiteral("chevron_right"));
    EXPECT_TRUE(chevron->isMirroredInRightToLeft());
    // It points to the reading direction's end: rightwards in English, leftwards in Arabic.
    EXPECT_EQ(chevronPointsRight(*chevron), !rtl());
    EXPECT_EQ(chevron->tint(), ZorvaScheme::of(*tile).hint);
    const QRect end = rectIn(chevron, tile);
    // Start distance plus width gives the chevron's far edge. In a tile 480 wide with padding 20
    // that is 480 - 1 - 20 = 459, in either direction.
    EXPECT_EQ(fromStart(end, tile->rect()) + end.width(), tile->width() - 1 - ZorvaActionTile::kPaddingH);
    // The icon box is the tallest thing in the row: 1 + 18 + 44 + 18 + 1.
    EXPECT_EQ(tile->height(), 82);
    // No colour was given, so the tile falls back to the scheme's primary.
    EXPECT_EQ(tile->tileColor(), ZorvaScheme::of(*tile).primary);

    // The click goes to the tap area itself, because that is the widget that carries both the
    // action and the spoken label.
    QTest::mouseClick(tile->tapArea(), Qt::LeftButton, {}, tile->tapArea()->rect().center());
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(tile->tapArea()->accessibleName(), QStringLiteral("Open the khatmah"));
}

TEST_P(SharedComponentsTest, ActionTileWithoutIconOrLeadingStartsWithTheTitle)
{
    auto window = showWindow(QSize(400, 200));
    auto* tile = placed(*window, new ZorvaActionTile({.title = QStringLiteral("Settings")}));
    EXPECT_EQ(tile->startElement(), nullptr);
    // With nothing before it the title moves up to the padding; no empty box or gap is kept for
    // the missing icon.
    EXPECT_EQ(fromStart(rectIn(tile->titleText(), tile), tile->rect()), 1 + ZorvaActionTile::kPaddingH);
    EXPECT_EQ(tile->subtitleText(), nullptr);
    // Tapping a tile without an action does nothing, and fails nothing.
    QTest::mouseClick(tile->tapArea(), Qt::LeftButton, {}, tile->tapArea()->rect().center());
}

TEST_P(SharedComponentsTest, ActionTileStartControlStaysOutsideTheTappableArea)
{
    auto window = showWindow(QSize(420, 200));
    auto* check = new QCheckBox;
    auto* leading = new QLabel(QStringLiteral("1"));
    auto* trailing = new QLabel(QStringLiteral("3/7"));
    int taps = 0;
    auto* tile = placed(*window, new ZorvaActionTile({.leading = leading,
                                                      .startControl = check,
                                                      .title = QStringLiteral("Read the daily portion"),
                                                      .color = QColor(0x1F, 0x6F, 0xB2),
                                                      .trailing = trailing,
                                                      .strikeTitle = true,
                                                      .onTap = [&taps] { ++taps; }}));
    EXPECT_EQ(tile->startElement(), leading);
    EXPECT_EQ(tile->trailingElement(), trailing);
    EXPECT_TRUE(tile->titleText()->strikeOut());
    // Leading widget and start control are treated differently: the first is part of the tap
    // target, the second sits beside it, so that ticking the box doesn't also open the tile.
    EXPECT_FALSE(tile->tapArea()->isAncestorOf(check));
    EXPECT_TRUE(tile->tapArea()->isAncestorOf(leading));
    // The control comes first in the reading direction, which puts it left of the tap area in one
    // run and right of it in the other.
    EXPECT_LT(fromStart(rectIn(check, tile), tile->rect()), fromStart(rectIn(tile->tapArea(), tile), tile->rect()));
    QTest::mouseClick(check, Qt::LeftButton, {}, check->rect().center());
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(taps, 0) << "the control is not part of the tap target";
    // A given colour wins over the primary colour used by default.
    EXPECT_EQ(tile->tileColor(), QColor(0x1F, 0x6F, 0xB2));
}

TEST_P(SharedComponentsTest, ActionTileFooterSitsUnderTheRowWithOrWithoutADivider)
{
    for (const bool divider : {true, false}) {
        // A new window for each case, so that the second tile is laid out without the first one
        // beside it.
        auto window = showWindow(QSize(400, 300));
        auto* footer = new QProgressBar;
        auto* tile = placed(*window, new ZorvaActionTile({.icon = QStringLiteral("headphones"),
                                                          .title = QStringLiteral("Recitation"),
                                                          .footer = footer,
                                                          .footerDivider = divider}));
        const int rowBottom = rectIn(tile->tapArea(), tile).bottom();
        if (divider) {
            ASSERT_NE(tile->footerDivider(), nullptr);
            // The divider runs inside the outline: it starts at x 1 and is 2 narrower than the
            // tile. With the row ending at 63, the divider is on row 64 and the footer starts at
            // 65.
            EXPECT_EQ(rectIn(tile->footerDivider(), tile), QRect(1, rowBottom + 1, tile->width() - 2, 1));
            EXPECT_EQ(rectIn(footer, tile).top(), rowBottom + 2);
        } else {
            EXPECT_EQ(tile->footerDivider(), nullptr);
            // Without a divider no row is left blank: a row ending at 63 has its footer at 64.
            EXPECT_EQ(rectIn(footer, tile).top(), rowBottom + 1) << "the footer right under the row";
        }
    }
}

TEST_P(SharedComponentsTest, ActionTileOutlineTakesTheTileColourWhileHovered)
{
    auto window = showWindow(QSize(400, 200));
    auto* tile = placed(*window, new ZorvaActionTile({.icon = QStringLiteral("home"),
                                                      .title = QStringLiteral("Home"),
                                                      .color = QColor(0xC0, 0x39, 0x2B)}));
    // The middle of the topmost pixel row: on the outline, and far from the rounded corners where
    // smoothing would mix in other colours.
    const QPoint edge(tile->width() / 2, 0);
    const QColor divider = ZorvaScheme::of(*tile).divider;
    // Wherever the pointer was left by earlier tests, it is away now.
    QEvent away(QEvent::Leave);
    QCoreApplication::sendEvent(tile, &away);
    QImage image = tile->grab().toImage();
    // rgb() leaves the alpha out, so just the red, green and blue of the drawn line are compared.
    EXPECT_EQ(image.pixelColor(edge).rgb(), divider.rgb());
    EXPECT_FALSE(tile->isHovered());

    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    // Sending the event directly sets the hover state without moving the real pointer, so the
    // outcome doesn't depend on where that is.
    QCoreApplication::sendEvent(tile, &enter);
    EXPECT_TRUE(tile->isHovered());
    image = tile->grab().toImage();
    const QColor hovered = image.pixelColor(edge);
    // Checks for a strong red instead of an exact match, which leaves room for blending. The tile
    // colour has red 192 and green 57, a difference of 135 against the 60 asked for.
    EXPECT_GT(hovered.red(), hovered.green() + 60) << "the red tile colour";

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(tile, &leave);
    EXPECT_FALSE(tile->isHovered());
    // Back to the divider colour, so hovering leaves nothing behind in the outline.
    EXPECT_EQ(tile->grab().toImage().pixelColor(edge).rgb(), divider.rgb());
}

TEST_P(SharedComponentsTest, ActionTileRippleRunsOnTheSharedClockAndStaysStillWithReducedMotion)
{
    auto window = showWindow(QSize(400, 200));
    auto* tile = placed(*window, new ZorvaActionTile({.title = QStringLiteral("Qibla")}));
    ZorvaInkWell* well = tile->tapArea();
    QTest::mousePress(well, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(well->isShowingRipple());
    EXPECT_EQ(well->rippleProgress(), 0);
    // The shared clock is moved by hand, so the test waits for no real time. The first 100 bring
    // the ripple to half; the next 100, after the release, end it.
    ZorvaAnimationController::advanceClock(100);
    EXPECT_DOUBLE_EQ(well->rippleProgress(), 0.5);
    QTest::mouseRelease(well, Qt::LeftButton, {}, QPoint(20, 20));
    ZorvaAnimationController::advanceClock(100);
    EXPECT_FALSE(well->isShowingRipple());

    // Motion is a single shared instance, so reduced motion is switched on after the animated part
    // has been checked.
    Motion::instance().setReduceMotion(true);
    QTest::mousePress(well, Qt::LeftButton, {}, QPoint(20, 20));
    // The clock hasn't moved since this press, so the full progress comes from the press itself.
    EXPECT_DOUBLE_EQ(well->rippleProgress(), 1) << "shown at once, no spreading";
    QTest::mouseRelease(well, Qt::LeftButton, {}, QPoint(20, 20));
}

TEST_P(SharedComponentsTest, StatStripSharesTheWidthBetweenItsStats)
{
    auto window = showWindow(QSize(500, 200));
    const QColor emerald(0x0E, 0x7A, 0x5F);
    auto* strip = placed(*window, new ZorvaStatStrip({{QStringLiteral("12"), QStringLiteral("Days"), emerald},
                                                      {QStringLiteral("3"), QStringLiteral("Khatmahs"), Qt::blue},
                                                      {QStringLiteral("40"), QString(), Qt::red}}));
    ASSERT_EQ(strip->cells().size(), 3);
    EXPECT_EQ(strip->separators().size(), 2);
    for (QWidget* separator : strip->separators())
        EXPECT_EQ(separator->size(), QSize(1, 34));
    // A strip 500 wide has 500 - 32 = 468 inside its side paddings and 466 after two separators of
    // 1. That is 155.33 for each of three cells, so whole-pixel widths may differ by 1.
    const int widths[] = {strip->cells()[0]->width(), strip->cells()[1]->width(), strip->cells()[2]->width()};
    EXPECT_LE(std::abs(widths[0] - widths[2]), 1);
    // Cells, separators and the 16 on either side must add up to the whole width, so no pixel is
    // lost or used twice.
    EXPECT_EQ(widths[0] + widths[1] + widths[2] + 2, strip->width() - 32);
    // The first stat is at the start.
    EXPECT_EQ(fromStart(rectIn(strip->cells()[0], strip), strip->rect()), 16);

    // The three stats have different colours, so this also shows that the background is tinted
    // from the first one.
    EXPECT_EQ(strip->backgroundColor(), withOpacity(emerald, 0.07));
    EXPECT_EQ(strip->valueText(0)->textStyle().color, emerald);
    EXPECT_EQ(strip->valueText(0)->textStyle().weight, 800);
    // No text widget is made for an empty label, so callers of labelText() must be ready for null.
    EXPECT_EQ(strip->labelText(2), nullptr) << "an empty label shows the figure alone";
    EXPECT_EQ(strip->labelText(0)->text(), QStringLiteral("Days"));
    EXPECT_EQ(strip->labelText(0)->textStyle().color, ZorvaScheme::of(*strip).hint);
    // The strip is as tall as its cells plus 18 above and 18 below.
    EXPECT_EQ(strip->height(), 2 * 18 + strip->cells()[0]->height());
}

// A figure changed in place reads and looks as a strip made with it; the other
// figures, the labels and the cells stay.
TEST_P(SharedComponentsTest, StatStripTakesANewFigureInItsCell)
{
    auto window = showWindow(QSize(500, 200));
    const QColor emerald(0x0E, 0x7A, 0x5F);
    auto* strip = placed(*window, new ZorvaStatStrip({{QStringLiteral("9"), QStringLiteral("Days"), emerald},
                                                      {QStringLiteral("3"), QStringLiteral("Khatmahs"), Qt::blue}}));
    // The pointers are kept to compare later: equal ones show that the same widgets were updated,
    // not replaced by new ones with the same text.
    const QList<QWidget*> cells = strip->cells();
    ZorvaText* value = strip->valueText(0);
    // Going from one digit to two changes the width of the text, so the strip has to lay the
    // figure out again and not merely repaint it.
    strip->setValue(0, QStringLiteral("10"));
    // Index 5 is past the two figures; the call must change nothing, which the checks after it
    // confirm.
    strip->setValue(5, QStringLiteral("7"));
    QApplication::processEvents();
    EXPECT_EQ(strip->cells(), cells);
    EXPECT_EQ(strip->valueText(0), value);
    EXPECT_EQ(value->text(), QStringLiteral("10"));
    EXPECT_EQ(strip->stats()[0].value, QStringLiteral("10"));
    EXPECT_EQ(strip->valueText(1)->text(), QStringLiteral("3"));
    EXPECT_EQ(strip->labelText(0)->text(), QStringLiteral("Days"));

    auto window2 = showWindow(QSize(500, 200));
    auto* made = placed(*window2, new ZorvaStatStrip({{QStringLiteral("10"), QStringLiteral("Days"), emerald},
                                                      {QStringLiteral("3"), QStringLiteral("Khatmahs"), Qt::blue}}));
    QApplication::processEvents();
    // Images of different sizes are never equal, so a size mismatch stops the test here with a
    // clearer message than the comparison below would give.
    ASSERT_EQ(made->size(), strip->size());
    // Comparing every pixel also catches what the getters can't show, such as a figure left off
    // centre after its text grew.
    EXPECT_EQ(strip->grab().toImage(), made->grab().toImage());
}

TEST_P(SharedComponentsTest, EmptyStatStripIsASurfaceBandWithoutCells)
{
    auto window = showWindow(QSize(300, 200));
    auto* strip = placed(*window, new ZorvaStatStrip({}));
    EXPECT_TRUE(strip->cells().isEmpty());
    EXPECT_TRUE(strip->separators().isEmpty());
    const ZorvaScheme scheme = ZorvaScheme::of(*strip);
    // With no stats there is no first colour to tint, so the scheme's surface is used.
    EXPECT_EQ(strip->backgroundColor(), scheme.surface);
    // The centre pixel is read from the drawn strip, so the band must have a size and be painted
    // even with no cells.
    EXPECT_EQ(strip->grab().toImage().pixelColor(strip->width() / 2, strip->height() / 2).rgb(), scheme.surface.rgb());

    auto window2 = showWindow(QSize(300, 200));
    auto* given = placed(*window2, new ZorvaStatStrip({{QStringLiteral("1"), QString(), Qt::red}}, QColor(Qt::yellow)));
    // A background passed in outranks the tint of the first stat, which would be a pale red here.
    EXPECT_EQ(given->backgroundColor(), QColor(Qt::yellow));
}

TEST_P(SharedComponentsTest, SectionHeadingHasTheGoldBarAtTheStart)
{
    auto window = showWindow(QSize(400, 100));
    auto* heading = placed(*window, new ZorvaSectionHeading(QStringLiteral("Today")));
    const QRect bar = rectIn(heading->bar(), heading);
    EXPECT_EQ(bar.size(), QSize(4, 20));
    EXPECT_EQ(fromStart(bar, heading->rect()), 0);
    EXPECT_EQ(fromStart(rectIn(heading->titleText(), heading), heading->rect()), 4 + 8);
    // The row is as tall as the taller of bar and title, and the gap of 8 comes under it: a title
    // 28 high gives 36, one of 16 gives 20 + 8 = 28.
    EXPECT_EQ(heading->height(), std::max(20, heading->titleText()->height()) + 8);
    const ZorvaTextStyle style = heading->titleText()->textStyle();
    EXPECT_EQ(style.weight, 800);
    EXPECT_EQ(style.height, 1.4);
    EXPECT_EQ(style.color, ZorvaEduTheme::emeraldOn(heading->palette()));
    const QImage image = heading->grab().toImage();
    // Read at the bar's centre, since its corners are rounded and blend with the background.
    EXPECT_EQ(image.pixelColor(bar.center()).rgb(), ZorvaEduTheme::goldOn(heading->palette()).rgb());
    // Screen readers hear it as a heading.
    const QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(heading);
    ASSERT_NE(reader, nullptr);
    // An ordinary widget reports a different role, so this shows that the installed factory
    // recognised the class by its name.
    EXPECT_EQ(reader->role(), QAccessible::Heading);
}

TEST_P(SharedComponentsTest, TheHomeLookIsAsWideAsItsTitleOnOneLineInInk)
{
    auto window = showWindow(QSize(400, 100));
    auto* heading = new ZorvaSectionHeading(QStringLiteral("Our Services"), ZorvaSectionHeading::Look::home);
    // A row with a stretch instead of the usual column: it offers the heading more width than it
    // needs, so the width check below can fail if the title stretches.
    auto* row = new QHBoxLayout(window.get());
    row->addWidget(heading, 0, Qt::AlignLeading);
    row->addStretch(1);
    QCoreApplication::processEvents();
    const QRect bar = rectIn(heading->bar(), heading);
    EXPECT_EQ(bar.size(), QSize(4, 20));
    EXPECT_EQ(fromStart(bar, heading->rect()), 0);
    const QRect title = rectIn(heading->titleText(), heading);
    EXPECT_EQ(fromStart(title, heading->rect()), 4 + 8);
    // Bar, gap and title must account for the whole width. A title 90 wide makes a heading of 4 +
    // 8 + 90 = 102, although the window is 400.
    EXPECT_EQ(heading->width(), 4 + 8 + title.width()) << "no stretch after the title";
    EXPECT_EQ(heading->height(), std::max(20, title.height())) << "no gap under it";
    EXPECT_EQ(heading->titleText()->maxLines(), 1);
    EXPECT_EQ(heading->titleText()->textStyle().color, ZorvaScheme::of(*heading).ink);
    // Rounder bar ends: the corner pixel of the bar is further from gold than in the shared look.
    ZorvaSectionHeading shared(QStringLiteral("Our Services"));
    // This heading is never shown and has no parent layout to size it, so it takes its hint by
    // hand before it is grabbed.
    shared.resize(shared.sizeHint());
    const QColor gold = ZorvaEduTheme::goldOn(heading->palette());
    const auto fromGold = [&gold](const QColor& c) {
        // Adds up the differences of the three channels: a colour 10 off in each is 30 away from
        // gold, gold itself 0.
        return std::abs(c.red() - gold.red()) + std::abs(c.green() - gold.green()) + std::abs(c.blue() - gold.blue());
    };
    const QColor homeCorner = heading->grab().toImage().pixelColor(bar.topLeft());
    // grab() lays out the unshown heading, and it runs before its pixelColor() argument is worked
    // out, so the bar's corner is read from its final place.
    const QColor sharedCorner = shared.grab().toImage().pixelColor(rectIn(shared.bar(), &shared).topLeft());
    // On a bar 4 wide Qt limits the horizontal radius to 2 in both looks. The vertical radius
    // makes the difference, 4 against 2, and leaves less gold in the home look's corner pixel.
    EXPECT_GT(fromGold(homeCorner), fromGold(sharedCorner));
    heading->setTitle(QStringLiteral("Prayer Times"));
    // setTitle() has to update the spoken name along with the text, or screen readers would go on
    // saying the first title.
    EXPECT_EQ(heading->accessibleName(), QStringLiteral("Prayer Times"));
}

TEST_P(SharedComponentsTest, MessageShowsAButtonOnlyWithBothLabelAndAction)
{
    int retries = 0;
    struct Case {
        std::optional<QString> label;
        bool action;
        bool button;
    };
    // The four combinations of label and action; the first alone has both and expects a button.
    const Case cases[] = {{QStringLiteral("Retry"), true, true},
                          {QStringLiteral("Retry"), false, false},
                          {std::nullopt, true, false},
                          {std::nullopt, false, false}};
    for (const Case& c : cases) {
        auto window = showWindow(QSize(400, 400));
        // Left empty when the case has no action, which is how the message learns that there is
        // nothing to call.
        std::function<void()> action;
        if (c.action)
            action = [&retries] { ++retries; };
        auto* message = placed(*window, new ZorvaMessage(QStringLiteral("cloud_off"),
                                                         QStringLiteral("Could not load the list."), c.label, action));
        EXPECT_EQ(message->actionButton() != nullptr, c.button);
        // The expectation above doesn't stop the test when it fails, so the pointer is checked
        // before it is used.
        if (message->actionButton()) {
            EXPECT_EQ(message->actionButton()->text(), QStringLiteral("Retry"));
            QTest::mouseClick(message->actionButton(), Qt::LeftButton);
        }
    }
    // One case of four has a button and it is clicked once, so any other count means an extra
    // button or a repeated call.
    EXPECT_EQ(retries, 1);
}

TEST_P(SharedComponentsTest, MessageIsCentredAndScrollsWhenItDoesNotFit)
{
    auto window = showWindow(QSize(400, 500));
    // The message gets the whole window here. The stretch in placed() would hold it to its own
    // height, and centring in the free height could not be seen.
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* message = new ZorvaMessage(QStringLiteral("inbox"), QStringLiteral("Nothing here yet."));
    layout->addWidget(message);
    layout->activate();
    QCoreApplication::processEvents();
    const QRect icon = rectIn(message->icon(), message);
    EXPECT_EQ(icon.size(), QSize(48, 48));
    // The tolerance is for whole pixels: an icon 48 wide in 400 covers 176 to 223, whose integer
    // centre is 199 against the exact 200.
    EXPECT_NEAR(icon.center().x(), message->width() / 2.0, 1);
    const QRect text = rectIn(message->messageText(), message);
    EXPECT_EQ(text.top(), icon.bottom() + 1 + 16);
    // The mean of the icon's top and the text's bottom is the centre of the two as one block, so
    // neither of them is centred by itself.
    EXPECT_NEAR((icon.top() + text.bottom()) / 2.0, message->height() / 2.0, 2) << "centred in the height";
    EXPECT_EQ(message->messageText()->alignment(), Qt::AlignHCenter);
    EXPECT_EQ(message->messageText()->textStyle().height, 1.6);
    EXPECT_EQ(message->icon()->tint(), ZorvaScheme::of(*message).hint);

    // Icon and gap take 64 of these 80 pixels, which leaves 16 for the text and whatever surrounds
    // it.
    window->resize(400, 80);
    QCoreApplication::processEvents();
    auto* scroll = message->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    // A scroll bar's maximum rises above 0 once the content is taller than the visible part.
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << "too small: it scrolls";
}

TEST_P(SharedComponentsTest, ContentBoundsKeepTheChildToItsWidthAtTheTopCentre)
{
    struct Case {
        ZorvaContentWidth kind;
        int available;
        QRect child;
    };
    // Reading stops at 960, so 1400 leaves 440, or 220 on each side, while 700 is used in full.
    // The grid's limit grows with the space: all of 1000, then 1260 of 1800 and 1440 of 2200.
    const Case cases[] = {
        {ZorvaContentWidth::Grid, 1000, QRect(0, 0, 1000, 600)},
        {ZorvaContentWidth::Reading, 1400, QRect(220, 0, 960, 600)},
        {ZorvaContentWidth::Reading, 700, QRect(0, 0, 700, 600)},
        {ZorvaContentWidth::Grid, 1800, QRect(270, 0, 1260, 600)},
        {ZorvaContentWidth::Grid, 2200, QRect(380, 0, 1440, 600)},
    };
    for (const Case& c : cases) {
        // Just the size is taken from the calculation; the position is checked below on the real
        // widget.
        EXPECT_EQ(ZorvaContentBounds::childRect(c.kind, QSize(c.available, 600)).size(), c.child.size());
        auto window = showWindow(QSize(c.available, 600));
        auto* child = new QLabel(QStringLiteral("page"));
        auto* bounds = new ZorvaContentBounds(c.kind, child, window.get());
        bounds->setGeometry(window->rect());
        // A widget added to a window that is already visible stays hidden until it is shown.
        bounds->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(child->width(), c.child.width()) << toName(c.kind).toStdString() << " in " << c.available;
        // Equal space on both sides makes x the same in both directions: (1800 - 1260) / 2 = 270.
        EXPECT_EQ(child->x(), (c.available - c.child.width()) / 2) << "centred in either direction";
        EXPECT_EQ(child->y(), 0);
    }
}

// Supplies the directions as parameters. Without an instantiation the TEST_P bodies above would
// compile but not run.
ZORVA_IN_BOTH_DIRECTIONS(SharedComponentsTest);

} // namespace
} // namespace zorva
