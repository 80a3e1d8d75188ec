/*
 * Pins down how a style record placed on one widget reaches the widgets below it: the nearest
 * record of the same type wins, and types are looked up separately. The second test covers when a
 * watcher is told of a change. Both build small parent chains whose root lives on the stack and
 * deletes its children.
 */
#include "mushafcore/ui/style_holder.h"

#include <gtest/gtest.h>

#include <QColor>

namespace mushafcore {
namespace {

struct PaperStyle {
    QColor ink;
};
struct OtherStyle {
    int size = 0;
};

TEST(StyleHolder, NearestPlacementWinsAndKindsStayApart)
{
    QWidget screen;
    auto* panel = new QWidget(&screen);
    auto* leaf = new QWidget(panel);

    // With nothing placed, of() yields null while resolve() falls back to the record its callable
    // makes.
    EXPECT_EQ(StyleHolder<PaperStyle>::of(leaf), nullptr);
    EXPECT_EQ(StyleHolder<PaperStyle>::resolve(leaf, [] { return PaperStyle{Qt::green}; }).ink, QColor(Qt::green));

    StyleHolder<PaperStyle>::place(&screen, std::make_shared<const PaperStyle>(PaperStyle{Qt::black}));
    StyleHolder<OtherStyle>::place(panel, std::make_shared<const OtherStyle>(OtherStyle{7}));
    EXPECT_EQ(StyleHolder<PaperStyle>::of(leaf)->ink, QColor(Qt::black));
    EXPECT_EQ(StyleHolder<OtherStyle>::of(leaf)->size, 7);
    // Lookup goes upwards: a record on the panel is invisible from the screen that contains it.
    EXPECT_EQ(StyleHolder<OtherStyle>::of(&screen), nullptr);

    StyleHolder<PaperStyle>::place(panel, std::make_shared<const PaperStyle>(PaperStyle{Qt::red}));
    EXPECT_EQ(StyleHolder<PaperStyle>::of(leaf)->ink, QColor(Qt::red));
    EXPECT_EQ(StyleHolder<PaperStyle>::of(&screen)->ink, QColor(Qt::black));

    // Placing null clears the panel's own red record, so the leaf finds the screen's black again.
    StyleHolder<PaperStyle>::place(panel, nullptr);
    EXPECT_EQ(StyleHolder<PaperStyle>::of(leaf)->ink, QColor(Qt::black));
}

TEST(StyleHolder, OnlyADifferentRecordNotifiesDependants)
{
    QWidget screen;
    auto* leaf = new QWidget(&screen);
    auto first = std::make_shared<const PaperStyle>(PaperStyle{Qt::black});
    StyleHolder<PaperStyle>::place(&screen, first);

    int changes = 0;
    QObject receiver;
    ASSERT_TRUE(StyleHolder<PaperStyle>::watch(leaf, &receiver, [&] { ++changes; }));
    StyleHolder<PaperStyle>::place(&screen, first);
    EXPECT_EQ(changes, 0);
    // An equal record in a new object is a new style: records are compared by identity.
    StyleHolder<PaperStyle>::place(&screen, std::make_shared<const PaperStyle>(PaperStyle{Qt::black}));
    EXPECT_EQ(changes, 1);

    QWidget lonely;
    // No record lies above this widget, so there is nothing to watch.
    EXPECT_FALSE(StyleHolder<PaperStyle>::watch(&lonely, &receiver, [&] { ++changes; }));
}

} // namespace
} // namespace mushafcore
