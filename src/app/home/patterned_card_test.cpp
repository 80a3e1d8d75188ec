/*
 * Checks how the patterned card recolours its picture and how it holds a child widget. Single
 * colours go through the duotone transform as named cases. Small generated images then go through
 * the colouring function, where the last argument picks the light multiply or the dark duotone. A
 * card shown in a real window, in both layout directions, proves the child's geometry and its
 * rounded mask.
 */
#include "app/home/patterned_card.h"

#include "support/screen_test.h"

#include <QImage>

#include <gtest/gtest.h>

namespace zorva {
namespace {

struct DuotoneCase {
    const char* name;
    QColor surface;
    QColor in;
    QColor out;
};

class DuotoneTest : public ::testing::TestWithParam<DuotoneCase> {};

TEST_P(DuotoneTest, MapsBlackToBeigeAndWhiteToTheSurface)
{
    const DuotoneCase& c = GetParam();
    EXPECT_EQ(PatternedCard::duotone(c.surface).apply(c.in), c.out) << c.name;
}

const QColor kDarkSurface(0x12, 0x1A, 0x17);

INSTANTIATE_TEST_SUITE_P(
    Cases, DuotoneTest,
    ::testing::Values(DuotoneCase{"black", kDarkSurface, QColor(0, 0, 0), QColor(232, 224, 204)},
                      DuotoneCase{"white", kDarkSurface, QColor(255, 255, 255), kDarkSurface},
                      // Halfway: 232 + 128 × (18 − 232) / 255 = 124.6, and so on.
                      DuotoneCase{"grey", kDarkSurface, QColor(128, 128, 128), QColor(125, 125, 113)},
                      DuotoneCase{"alpha kept", kDarkSurface, QColor(0, 0, 0, 90), QColor(232, 224, 204, 90)}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// Black and white are the two ends of both colour mappings, so one row of two pixels checks a
// whole scheme.
QImage twoPixels()
{
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixelColor(0, 0, Qt::black);
    image.setPixelColor(1, 0, Qt::white);
    return image;
}

TEST(PatternedCardColours, LightSchemeMultipliesBySurfaceAndDarkSchemeUsesTheDuotone)
{
    const QColor surface(0xFA, 0xF7, 0xF0);
    const QImage light = PatternedCard::colored(twoPixels(), surface, false);
    // A multiply leaves black as it is and turns white into the surface colour itself.
    EXPECT_EQ(light.pixelColor(0, 0), QColor(0, 0, 0));
    EXPECT_EQ(light.pixelColor(1, 0), surface);

    const QImage dark = PatternedCard::colored(twoPixels(), kDarkSurface, true);
    EXPECT_EQ(dark.pixelColor(0, 0), QColor(232, 224, 204));
    EXPECT_EQ(dark.pixelColor(1, 0), kDarkSurface);

    // A null picture has to come back null, with no attempt to blend it.
    EXPECT_TRUE(PatternedCard::colored(QImage(), surface, false).isNull());
}

// A picture of many shades, runs of one value and neighbours of different values
// alike, is coloured pixel by pixel as the blend's own formula gives: the
// multiply of an opaque colour over each premultiplied pixel, c x (255 - alpha + value).
TEST(PatternedCardColours, EveryPixelOfAManyShadedPictureIsBlendedByItsOwnValue)
{
    QImage picture(256, 6, QImage::Format_ARGB32_Premultiplied);
    for (int x = 0; x < 256; ++x) {
        const int alphas[6] = {255, 255, 128, 40, 255, 0};
        for (int y = 0; y < 6; ++y) {
            // 37 shares no factor with 256, so row 4 still holds each shade once, only shuffled.
            const int a = alphas[y];
            // Rows 0 and 4 hold the same shades in another order, so repeats meet new values.
            const int v = (y == 4 ? (x * 37) % 256 : x) * a / 255;
            // Premultiplied channels may not exceed alpha, and these three keep to that. For x =
            // 200 and alpha 128, v is 200 × 128 / 255 = 100, green is 300 % 129 = 42 and blue is
            // 28.
            picture.setPixel(x, y, qRgba(v, (v * 3) % (a + 1), a - v, a));
        }
    }
    const QColor surface(0xFA, 0xF7, 0xF0);
    const QImage light = PatternedCard::colored(picture, surface, false);
    const double c[3] = {surface.redF(), surface.greenF(), surface.blueF()};
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 256; ++x) {
            const QRgb p = picture.pixel(x, y);
            const QRgb out = light.pixel(x, y);
            const int in[3] = {qRed(p), qGreen(p), qBlue(p)};
            const int got[3] = {qRed(out), qGreen(out), qBlue(out)};
            // Half a unit allows for rounding to a whole channel value, and 1e-9 for
            // floating-point error. A clear pixel gives c × 255, the surface itself: 250 in red.
            for (int i = 0; i < 3; ++i)
                ASSERT_NEAR(got[i], c[i] * (255 - qAlpha(p) + in[i]), 0.5 + 1e-9) << x << "," << y << " channel " << i;
            ASSERT_EQ(qAlpha(out), 255);
        }
}

class PatternedCardTest : public test::ScreenTest {};

TEST_P(PatternedCardTest, ChildFillsTheCardInsideItsBorder)
{
    auto window = showWindow(QSize(400, 300));
    auto* child = new QWidget;
    auto* card = new PatternedCard(child, window.get());
    card->setGeometry(10, 10, 200, 120);
    card->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(child->parentWidget(), card);
    // One pixel of border on each side leaves 200 − 2 = 198 by 120 − 2 = 118.
    EXPECT_EQ(child->geometry(), QRect(1, 1, 198, 118));
    // The corners are cut away from the child.
    EXPECT_FALSE(child->mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(child->mask().contains(QPoint(99, 59)));
}

ZORVA_IN_BOTH_DIRECTIONS(PatternedCardTest);

} // namespace
} // namespace zorva
