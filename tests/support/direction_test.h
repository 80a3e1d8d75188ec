#pragma once
// Components are tested in both directions. DirectionTest runs each test once
// left to right and once right to left, with shown windows in the test's
// direction and the start-edge geometry that reading order needs.

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zorva::test {

class DirectionTest : public ::testing::TestWithParam<Qt::LayoutDirection> {
protected:
    bool rtl() const { return GetParam() == Qt::RightToLeft; }

    // A shown top-level window in the test's direction.
    std::unique_ptr<QWidget> showWindow(const QSize& size)
    {
        auto window = std::make_unique<QWidget>();
        window->setLayoutDirection(GetParam());
        window->resize(size);
        window->show();
        QCoreApplication::processEvents();
        return window;
    }

    // The logical start edge of a rectangle: its left in LTR, its right in RTL.
    int startEdge(const QRect& rect) const { return rtl() ? rect.right() + 1 : rect.left(); }
    // How far `inner` starts from the start edge of `outer`.
    int fromStart(const QRect& inner, const QRect& outer) const
    {
        return rtl() ? outer.right() - inner.right() : inner.left() - outer.left();
    }
};

inline std::string directionName(const ::testing::TestParamInfo<Qt::LayoutDirection>& info)
{
    return info.param == Qt::RightToLeft ? "RightToLeft" : "LeftToRight";
}

} // namespace zorva::test

#define ZORVA_IN_BOTH_DIRECTIONS(Suite)                                                                  \
    INSTANTIATE_TEST_SUITE_P(BothDirections, Suite, ::testing::Values(Qt::LeftToRight, Qt::RightToLeft), \
                             ::zorva::test::directionName)
