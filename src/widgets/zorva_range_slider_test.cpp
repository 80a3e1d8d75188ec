// The two-handle slider in both directions: where each value sits on the track
// and which value a point picks (against positions worked out by hand for a
// 240-pixel slider of 1 to 11: a 200-pixel track from 20 to 220, 20 pixels a
// step, mirrored right to left), drags that take the nearer handle and never
// cross, the tie of two handles on one spot, and the keys.

#include "widgets/zorva_range_slider.h"

#include "support/window_screen_test.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

class ZorvaRangeSliderTest : public test::WindowScreenTest {
protected:
    void TearDown() override
    {
        window.reset();
        WindowScreenTest::TearDown();
    }

    ZorvaRangeSlider* slider(int low, int high)
    {
        auto* made = new ZorvaRangeSlider(1, 11, low, high);
        showInWindow(made, Qt::AlignTop, QSize(240, 120));
        made->setFixedWidth(240);
        test::settle();
        return made;
    }

    // Where value v is drawn, from the hand-worked layout.
    double expectedX(int value) const { return rtl() ? 220 - 20.0 * (value - 1) : 20 + 20.0 * (value - 1); }

    void send(ZorvaRangeSlider* target, QEvent::Type type, double x, Qt::MouseButtons held)
    {
        const QPointF at(x, ZorvaRangeSlider::kLabelHeight + ZorvaRangeSlider::kLabelGap + ZorvaRangeSlider::kThumbRadius);
        QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    // Presses at one point, moves through the others and lets go at the last.
    void drag(ZorvaRangeSlider* target, std::initializer_list<double> xs)
    {
        const double* point = xs.begin();
        send(target, QEvent::MouseButtonPress, *point, Qt::LeftButton);
        for (++point; point != xs.end(); ++point)
            send(target, QEvent::MouseMove, *point, Qt::LeftButton);
        send(target, QEvent::MouseButtonRelease, *(xs.end() - 1), Qt::NoButton);
    }
};

TEST_P(ZorvaRangeSliderTest, ValuesMapToTheTrackMirroredRightToLeft)
{
    ZorvaRangeSlider* s = slider(1, 11);
    for (const int value : {1, 2, 6, 10, 11})
        EXPECT_DOUBLE_EQ(s->positionOf(value), expectedX(value)) << value;
    struct PointCase {
        double x;
        int ltr;
        int rtl;
    };
    const PointCase points[] = {
        {0, 1, 11},    // before the track
        {20, 1, 11},   // its start
        {29, 1, 11},   // under half a step
        {31, 2, 10},   // over half a step
        {120, 6, 6},   // the middle
        {211, 11, 1},  // near the end
        {240, 11, 1},  // beyond it
    };
    for (const PointCase& p : points)
        EXPECT_EQ(s->valueAt(p.x), rtl() ? p.rtl : p.ltr) << p.x;
}

TEST_P(ZorvaRangeSliderTest, ADragMovesTheNearerHandleWithoutCrossing)
{
    ZorvaRangeSlider* s = slider(3, 8);
    QSignalSpy changes(s, &ZorvaRangeSlider::valuesChanged);
    drag(s, {expectedX(8), expectedX(9), expectedX(10)});
    EXPECT_EQ(s->low(), 3);
    EXPECT_EQ(s->high(), 10);
    EXPECT_EQ(s->focusedThumb(), ZorvaRangeSlider::Thumb::high);
    EXPECT_EQ(changes.size(), 2);
    EXPECT_EQ(changes.last(), (QVariantList{3, 10}));

    // The low handle stops at the high one, however far it is dragged.
    drag(s, {expectedX(3), expectedX(7), expectedX(11)});
    EXPECT_EQ(s->low(), 10);
    EXPECT_EQ(s->high(), 10);

    // Two handles on one spot: the way of the drag chooses.
    drag(s, {expectedX(10), expectedX(10), expectedX(5)});
    EXPECT_EQ(s->low(), 5);
    EXPECT_EQ(s->high(), 10);
    s->setValues(6, 6);
    drag(s, {expectedX(6), expectedX(9)});
    EXPECT_EQ(s->low(), 6);
    EXPECT_EQ(s->high(), 9);

    // A press between the handles takes the nearer one there and then.
    drag(s, {expectedX(8)});
    EXPECT_EQ(s->high(), 8);
    shoot(QStringLiteral("range_slider"));
}

TEST_P(ZorvaRangeSliderTest, KeysMoveTheFocusedHandleAndTabPassesToTheOther)
{
    ZorvaRangeSlider* s = slider(4, 7);
    s->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(s, Qt::Key_Right);
    EXPECT_EQ(s->low(), rtl() ? 3 : 5) << "the arrows point the way the track runs";
    QTest::keyClick(s, Qt::Key_Up);
    EXPECT_EQ(s->low(), rtl() ? 4 : 6);
    QTest::keyClick(s, Qt::Key_End);
    EXPECT_EQ(s->low(), 7) << "not past the high handle";
    QTest::keyClick(s, Qt::Key_Tab);
    EXPECT_EQ(s->focusedThumb(), ZorvaRangeSlider::Thumb::high);
    QTest::keyClick(s, Qt::Key_End);
    EXPECT_EQ(s->high(), 11);
    QTest::keyClick(s, Qt::Key_Left);
    EXPECT_EQ(s->high(), rtl() ? 11 : 10);
    QTest::keyClick(s, Qt::Key_Home);
    EXPECT_EQ(s->high(), 7);
    QTest::keyClick(s, Qt::Key_Backtab);
    EXPECT_EQ(s->focusedThumb(), ZorvaRangeSlider::Thumb::low);
    QTest::keyClick(s, Qt::Key_Home);
    EXPECT_EQ(s->low(), 1);
}

INSTANTIATE_TEST_SUITE_P(Directions, ZorvaRangeSliderTest, ::testing::Values(Qt::LeftToRight, Qt::RightToLeft),
                         test::directionName);

} // namespace
} // namespace zorva
