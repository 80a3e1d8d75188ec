/*
 * Checks that `AyahNoteDot::over` gives no widget for a count of zero, and otherwise a dot whose
 * click, texts and painted pixels match what it was given. The dot reaches the notes through the
 * static hooks of `AyahNotesHost`, which the test fills with its own functions.
 */
#include "quran/presentation/widgets/ayah_note_dot.h"

#include "mushafcore/reader_hosts.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

class AyahNoteDotTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The hooks are static and outlive the test body, while the window hook refers to a local
        // vector; left set, a later test could call into a dead object.
        AyahNotesHost::openWindow = nullptr;
        AyahNotesHost::labels = nullptr;
    }
};

TEST_F(AyahNoteDotTest, OnlyAnAyahWithNotesGetsADotThatOpensThemAndNamesTheCount)
{
    QWidget mark;
    mark.resize(40, 40);
    EXPECT_EQ(AyahNoteDot::over(262, &mark, Qt::darkGreen, 0, Qt::white, 6), nullptr);
    EXPECT_TRUE(mark.findChildren<AyahNoteDot*>().isEmpty());

    std::vector<std::pair<QWidget*, int>> opened;
    AyahNotesHost::openWindow = [&opened](QWidget* context, int uq) -> QCoro::Task<> {
        opened.push_back({context, uq});
        co_return;
    };
    AyahNotesHost::labels = [](QWidget*) {
        AyahNotesLabels labels;
        labels.ayahMark = [](int n) { return QStringLiteral("%1 notes").arg(n); };
        return labels;
    };
    AyahNoteDot* dot = AyahNoteDot::over(262, &mark, QColor(0xFF008000), 1, Qt::white, 10);
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->size(), QSize(20, 20)) << "the press area is twice the dot";
    EXPECT_EQ(dot->toolTip(), QStringLiteral("1 notes"));
    EXPECT_EQ(dot->accessibleName(), QStringLiteral("1 notes"));
    QTest::mouseClick(dot, Qt::LeftButton, {}, QPoint(1, 1));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].second, 262);

    // Filled in the fill colour at its centre, ringed, and clear in the corners.
    QImage picture(dot->size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    // Leaving out `DrawWindowBackground` keeps the image transparent where the dot paints nothing,
    // which the corner check needs.
    dot->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(picture.pixelColor(10, 10), QColor(0xFF008000));
    // A dot of 10 centred in 20 spans 5 to 15, so (10, 5) lies on its upper edge; the threshold of
    // 200 leaves room for antialiasing.
    const QColor ring = picture.pixelColor(10, 5);
    EXPECT_GT(std::min({ring.red(), ring.green(), ring.blue()}), 200) << "the ring is white";
    EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0);
}

} // namespace
} // namespace mushafcore
