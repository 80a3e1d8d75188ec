/*
 * Drives the reader's bars, the edge turn zones and the khatmah toast as live widgets, then reads
 * the outcome from their getters, geometry and rendered pixels. Callbacks handed to the widgets
 * count taps or collect page numbers, which is how a test tells a user's choice from a change made
 * by code. Tests that measure layout or click through a window show it and call test::settle()
 * first. Whether a slide is animated hangs on a static switch in ReaderMotion, shared by the
 * tests, so those that depend on it set it themselves and switch motion back on at the end.
 */
#include "features/mushaf/reader_bars.h"

#include "base_ui/zorva_dialog.h"
#include "features/mushaf/edge_turn_zone.h"
#include "mushafcore/reader_motion.h"

#include "support/wait.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// In field order: background, foreground, text.
const ReaderBarColors kColors{Qt::white, Qt::darkGray, Qt::black};

// A click where the user would make it: on whatever widget of the window is under the point.
void clickAt(QWidget& window, QPoint point)
{
    // mouseClick delivers straight to the widget it is given, even a hidden one. childAt skips
    // hidden children and those transparent to the mouse, so the lookup is what lets a test see
    // that a bar is out of reach.
    QWidget* hit = window.childAt(point);
    // The point is in window coordinates and must be mapped into the widget that was hit. With no
    // child under it, the window takes the click.
    QTest::mouseClick(hit ? hit : &window, Qt::LeftButton, {}, hit ? hit->mapFrom(&window, point) : point);
}

TEST(ReaderBarActionTest, TheTipIsTheTooltipOrLabelThenTheHintInParentheses)
{
    // The four rows cover tooltip and hint each present or absent. The hint shows up in the tip
    // but not in the accessible name, and the closing {} leaves onTap empty.
    const struct {
        ReaderBarAction action;
        QString tip;
        QString accessible;
    } cases[] = {
        {{u"search"_qs, u"Search"_qs, u"Search the mushaf"_qs, u"Ctrl+F"_qs, {}}, u"Search the mushaf  (Ctrl+F)"_qs,
         u"Search the mushaf"_qs},
        {{u"arrow_back"_qs, u"Back to home"_qs, std::nullopt, u"Esc"_qs, {}}, u"Back to home  (Esc)"_qs,
         u"Back to home"_qs},
        {{u"toc"_qs, u"Index"_qs, std::nullopt, std::nullopt, {}}, u"Index"_qs, u"Index"_qs},
        {{u"tune"_qs, u"الإعدادات"_qs, u"إعدادات القارئ"_qs, std::nullopt, {}}, u"إعدادات القارئ"_qs,
         u"إعدادات القارئ"_qs},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.action.tip(), c.tip);
        ReaderBarButton button(c.action, kColors);
        EXPECT_EQ(button.toolTip(), c.tip);
        EXPECT_EQ(button.accessibleName(), c.accessible);
    }
}

TEST(ReaderBarButtonTest, AClickCallsTheActionAndTheHitAreaIsAtLeastFortyPixels)
{
    int taps = 0;
    ReaderBarButton button({u"toc"_qs, u"Index"_qs, std::nullopt, std::nullopt, [&taps] { ++taps; }}, kColors);
    // The button is not in a layout, so it gets its size here; mouseClick without a position aims
    // at the centre of that rectangle.
    button.resize(button.sizeHint());
    EXPECT_GE(button.sizeHint().width(), 40);
    EXPECT_GE(button.sizeHint().height(), 40);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    button.setShowLabel(true);
    EXPECT_GT(button.sizeHint().width(), 40);
}

class ReaderPageNavigatorTest : public ::testing::Test {
protected:
    // The callback writes to goTo, which is declared after the navigator and so constructed later.
    // The navigator must therefore not report a page from its constructor.
    ReaderPageNavigator navigator{kColors,
                                  [](int page, std::optional<int> second) {
                                      return second ? u"%1-%2"_qs.arg(page).arg(*second) : QString::number(page);
                                  },
                                  u"Go to page"_qs,
                                  {u"chevron_left"_qs, u"Previous page"_qs, std::nullopt, std::nullopt, {}},
                                  {u"chevron_right"_qs, u"Next page"_qs, std::nullopt, std::nullopt, {}},
                                  [this](int page) { goTo.push_back(page); }};
    std::vector<int> goTo;
};

TEST_F(ReaderPageNavigatorTest, ASpreadNamesItsOddPageAndTheNextOneAndASinglePageNamesOne)
{
    // A spread starts on the odd page, so 603 and 604 both give 603-604, while a single page may
    // be even. Pages out of range are clamped: 0 becomes 1 and 700 becomes 604.
    const struct {
        int current;
        bool spread;
        int first;
        std::optional<int> second;
        QString label;
    } cases[] = {
        {604, true, 603, 604, u"603-604"_qs}, {603, true, 603, 604, u"603-604"_qs}, {1, true, 1, 2, u"1-2"_qs},
        {2, true, 1, 2, u"1-2"_qs},           {300, false, 300, std::nullopt, u"300"_qs},
        {0, false, 1, std::nullopt, u"1"_qs}, {700, false, 604, std::nullopt, u"604"_qs},
    };
    for (const auto& c : cases) {
        navigator.setReaderPage(c.current, c.spread);
        EXPECT_EQ(navigator.first(), c.first) << c.current;
        EXPECT_EQ(navigator.second(), c.second) << c.current;
        EXPECT_EQ(navigator.labelText(), c.label) << c.current;
        // The slider counts in hundredths of a page and follows the first page of a spread: 603
        // stands at 60300.
        EXPECT_EQ(navigator.slider()->value(), c.first * ReaderPageNavigator::kScale);
    }
    // The reader's own moves never count as the user's choice.
    EXPECT_TRUE(goTo.empty());
}

TEST_F(ReaderPageNavigatorTest, DraggingLabelsTheRoundedPageAndTheReleaseGoesThere)
{
    navigator.setReaderPage(603, true);
    QSlider* slider = navigator.slider();
    // While the slider is down, a new position counts as a drag; releasing it below is what ends
    // the drag.
    slider->setSliderDown(true);
    slider->setSliderPosition(30040); // page 300.4
    ASSERT_TRUE(navigator.dragPosition().has_value());
    EXPECT_DOUBLE_EQ(*navigator.dragPosition(), 300.4);
    // The drag began on the spread 603-604, yet its label names one page: 30040 / 100 = 300.4,
    // shown as 300.
    EXPECT_EQ(navigator.labelText(), u"300");
    EXPECT_TRUE(goTo.empty());
    slider->setSliderDown(false);
    EXPECT_EQ(goTo, std::vector<int>{300});
    EXPECT_FALSE(navigator.dragPosition().has_value());
    // The reader then reports the page it went to.
    navigator.setReaderPage(300, false);
    EXPECT_EQ(navigator.labelText(), u"300");
    // Still one entry: the reader's report of page 300 did not come back as a second request.
    EXPECT_EQ(goTo.size(), 1u);
}

TEST_F(ReaderPageNavigatorTest, PageOneSitsAtTheRightEndInEveryLanguage)
{
    EXPECT_EQ(navigator.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(navigator.width(), ReaderPageNavigator::kWidth);
    // The buttons get their places when the layout runs, so the widget is shown and settled before
    // their x positions are compared.
    navigator.show();
    test::settle();
    // Previous is on the right, next on the left.
    EXPECT_GT(navigator.previousButton()->x(), navigator.nextButton()->x());
}

TEST(ReaderHeaderTest, LabelsShowFromElevenEightyPixelsAndBackNeverShowsOne)
{
    ReaderHeader::Content content;
    content.title = u"Al-Baqarah"_qs;
    content.subtitle = u"Juz 1"_qs;
    content.leading = {u"arrow_back"_qs, u"Back to home"_qs, std::nullopt, u"Esc"_qs, {}};
    content.actions = {{u"search"_qs, u"Search"_qs, std::nullopt, std::nullopt, {}},
                       {u"toc"_qs, u"Index"_qs, std::nullopt, std::nullopt, {}}};
    content.trailing = ReaderBarAction{u"tune"_qs, u"Settings"_qs, std::nullopt, std::nullopt, {}};
    // A header without view modes is allowed, hence the null.
    ReaderHeader header(kColors, content, nullptr);
    header.show();
    // The widths step across the 1180 limit in both directions; the last one, 1024 after 1600,
    // checks that labels disappear again.
    for (const auto& [width, wide] : {std::pair{1179, false}, std::pair{1180, true}, std::pair{1600, true},
                                      std::pair{1024, false}}) {
        header.resize(width, 60);
        test::settle();
        EXPECT_EQ(header.isWide(), wide) << width;
        for (ReaderBarButton* button : header.buttons())
            EXPECT_EQ(button->showsLabel(), wide) << width << " " << button->action().label.toStdString();
        EXPECT_FALSE(header.leadingButton()->showsLabel()) << width;
    }
    // Two actions plus the trailing one; the leading button is reached separately and not counted
    // here.
    EXPECT_EQ(header.buttons().size(), 3u);
    EXPECT_GE(header.minimumHeight(), 60);
}

TEST(EdgeTurnZoneTest, TheStripIsSevenPercentOfTheWindowWithinFortyFourToEighty)
{
    // 7 % of 1000 is 70 and of 1100 is 77. 600 gives 42, raised to 44, and 2400 gives 168, cut to
    // 80. 1142 gives 79.94 and still expects 80, so the result is rounded rather than truncated.
    for (const auto& [window, expected] :
         {std::pair{600, 44}, std::pair{1000, 70}, std::pair{1143, 80}, std::pair{1142, 80}, std::pair{1100, 77},
          std::pair{2400, 80}, std::pair{300, 44}})
        EXPECT_EQ(EdgeTurnZone::widthFor(window), expected) << window;
}

TEST(EdgeTurnZoneTest, EachZoneTakesItsEdgeAndAClickAnywhereInItTaps)
{
    QWidget window;
    window.resize(1000, 700);
    int left = 0, right = 0;
    // The zones are children of the window but live on the stack. Declared after it, they are
    // destroyed first and detach themselves, so the window does not delete them.
    EdgeTurnZone leftZone(ReaderEdge::left, [&left] { ++left; }, &window);
    EdgeTurnZone rightZone(ReaderEdge::right, [&right] { ++right; }, &window);
    leftZone.placeIn(window.rect());
    rightZone.placeIn(window.rect());
    EXPECT_EQ(leftZone.geometry(), QRect(0, 0, 70, 700));
    // The right strip starts at 1000 - 70 = 930.
    EXPECT_EQ(rightZone.geometry(), QRect(930, 0, 70, 700));
    window.show();
    test::settle();
    clickAt(window, QPoint(5, 650));
    clickAt(window, QPoint(995, 10));
    // The centre lies between the strips, so neither counter may move.
    clickAt(window, QPoint(500, 350));
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 1);
}

TEST(ReaderBarPresenceTest, HidingSlidesTheBarByItsHeightAndMakesItUntouchable)
{
    // Without animation the bar reaches its end state within setShown, which lets the checks below
    // read it straight after the call.
    mushafcore::ReaderMotion::setAnimationsDisabled(true);
    QWidget window;
    window.resize(800, 600);
    int taps = 0;
    auto* bar = new ReaderBarButton({u"toc"_qs, u"Index"_qs, std::nullopt, std::nullopt, [&taps] { ++taps; }}, kColors);
    ReaderBarPresence header(bar, -1, &window);
    header.setGeometry(0, 0, 800, 60);
    window.show();
    test::settle();
    clickAt(window, QPoint(20, 20));
    EXPECT_EQ(taps, 1);
    header.setShown(false);
    EXPECT_EQ(bar->geometry().top(), -60);
    EXPECT_FALSE(bar->isVisible());
    // The same point that tapped the button before now misses it, so the count stays at 1.
    clickAt(window, QPoint(20, 20));
    EXPECT_EQ(taps, 1);
    header.setShown(true);
    EXPECT_EQ(bar->geometry().top(), 0);
    EXPECT_TRUE(bar->isVisible());

    ReaderBarPresence footer(new QWidget, +1, &window);
    footer.setGeometry(0, 540, 800, 60);
    footer.setShown(false);
    // The child's geometry is relative to the presence: +1 times the height of 60 gives 60,
    // although the footer itself sits at 540.
    EXPECT_EQ(footer.child()->geometry().top(), 60);
    mushafcore::ReaderMotion::setAnimationsDisabled(false);
}

TEST(ReaderBarPresenceTest, TheSlideRunsOverItsDurationWhenMotionIsOn)
{
    mushafcore::ReaderMotion::setAnimationsDisabled(false);
    QWidget window;
    auto* bar = new QWidget;
    ReaderBarPresence presence(bar, -1, &window);
    presence.setGeometry(0, 0, 400, 60);
    presence.setShown(false);
    // The pointer is refused at once, while the bar is still on its way.
    EXPECT_TRUE(presence.testAttribute(Qt::WA_TransparentForMouseEvents));
    // No events have run since setShown, so the slide cannot have finished yet.
    EXPECT_LT(presence.hiddenProgress(), 1.0);
    // The spy finds the animation as a child of the presence. Attaching it after the start loses
    // nothing, since the event loop has not run in between.
    QSignalSpy finished(presence.findChild<QVariantAnimation*>(), &QVariantAnimation::finished);
    // The wait ends as soon as the signal arrives; 20 s is just the upper limit for a 220 ms
    // slide.
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_EQ(presence.hiddenProgress(), 1.0);
    EXPECT_EQ(bar->geometry().top(), -60);
}

// A plain widget painted in one colour.
class Swatch : public QWidget {
public:
    Swatch(QColor colour, QWidget* parent = nullptr) : QWidget(parent), m_colour(colour) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), m_colour); }

private:
    QColor m_colour;
};

// The first row, down the column x, whose pixel is reddest: where the red bar begins.
int firstRedRow(const QImage& image, int x)
{
    for (int y = 0; y < image.height(); ++y) {
        const QColor c = image.pixelColor(x, y);
        // Red must clearly outweigh both other channels, so white and blue fail while a darkened
        // red such as (128, 0, 0) still passes.
        if (c.red() > 2 * c.green() + 20 && c.red() > 2 * c.blue() + 20)
            return y;
    }
    // No red at all gives -1, which cannot be mistaken for a row.
    return -1;
}

// A dialog that shows the window from a picture of it draws the bar where the
// window does, also below a strip (a menu bar) that puts the bar's ancestors off the
// window's top edge.
TEST(ReaderBarPresenceTest, ADialogsPictureOfTheWindowShowsTheBarWhereItIs)
{
    mushafcore::ReaderMotion::setAnimationsDisabled(true);
    QWidget window;
    window.resize(400, 300);
    new Swatch(Qt::blue, &window);
    // findChild returns the first match, so this must run while the strip is the window's sole
    // child.
    window.findChild<Swatch*>()->setGeometry(0, 0, 400, 24);
    auto* screen = new Swatch(Qt::white, &window);
    // The screen starts below the 24 px strip, so a header at 0 inside it stands at row 24 of the
    // window. A picture that dropped the ancestors' offset would put it elsewhere.
    screen->setGeometry(0, 24, 400, 276);
    ReaderBarPresence header(new Swatch(Qt::red), -1, screen);
    header.setGeometry(0, 0, 400, 60);
    window.show();
    test::settle();
    const QImage seen = window.grab().toImage();
    // The window itself must be right first, or the comparison with the dialog's picture would
    // prove nothing.
    ASSERT_EQ(firstRedRow(seen, 10), 24);

    // A 100 px wide dialog in a 400 px window leaves much of the picture beneath it in view,
    // including the column that is sampled.
    ZorvaDialog* dialog = ZorvaDialog::open(
        &window, [](ZorvaDialog&) { return new QWidget; },
        ZorvaDialogOptions{.maxWidth = 100, .maxHeight = 40, .minWidth = 100, .stillBeneath = true});
    test::settle();
    // The dialog stands in front of the whole window and paints its picture of it.
    const QImage beneath = dialog->grab().toImage();
    EXPECT_EQ(firstRedRow(beneath, 10), 24) << "the bar in the picture beneath the dialog moved";
    dialog->dismiss();
    test::settle();
    mushafcore::ReaderMotion::setAnimationsDisabled(false);
}

TEST(WirdToastTest, NoTextTakesNoRoomAndATextIsABoundedPill)
{
    WirdToast toast;
    EXPECT_EQ(toast.sizeHint(), QSize(0, 0));
    toast.setText(u"Portion 2 of 30 done"_qs);
    EXPECT_TRUE(toast.text().has_value());
    EXPECT_GT(toast.sizeHint().height(), 0);
    // 400 characters would run well past 480 px in an ordinary font, so this puts the width limit
    // to work.
    toast.setText(QString(400, QChar(u'x')));
    EXPECT_LE(toast.sizeHint().width(), WirdToast::kMaxWidth);
    toast.setText(std::nullopt);
    // The room is given up at once, without waiting for a fade.
    EXPECT_EQ(toast.sizeHint(), QSize(0, 0));
}

} // namespace
} // namespace zorva
