/*
 * Checks a card by rendering it to an image and reading pixels, and by sending it synthetic
 * clicks, then checks a setting row by the geometry its layout gives to real labels and buttons.
 * The card tests read single pixels from the picture that drawn() returns, so sizes and sample
 * points belong together. The row tests take their direction from GetParam() and measure from the
 * start edge, so one set of numbers serves both directions.
 */
#include "base_ui/zorva_card.h"
#include "base_ui/zorva_setting_row.h"

#include "support/direction_test.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace zorva {
namespace {

// The card's own pixels over a transparent ground.
QImage drawn(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; without this the alpha checks would read garbage.
    image.fill(Qt::transparent);
    // DrawChildren alone leaves out DrawWindowBackground, so the palette's window colour does not
    // fill the cut corners.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image.convertToFormat(QImage::Format_ARGB32);
}

TEST(ZorvaCard, PaintsItsFillAndOutlineFromThePaletteInEffect)
{
    ZorvaCard card({16, [](const QPalette& p) { return p.color(QPalette::Base); },
                    [](const QPalette& p) { return p.color(QPalette::Mid); }, 2});
    card.resize(120, 80);
    QPalette palette = card.palette();
    palette.setColor(QPalette::Base, QColor(0x10, 0x80, 0x20));
    palette.setColor(QPalette::Mid, QColor(0xF0, 0x30, 0x30));
    card.setPalette(palette);
    QImage image = drawn(card);
    EXPECT_EQ(image.pixelColor(60, 40), QColor(0x10, 0x80, 0x20));
    // With a width of 2 the inset is 1: the path runs along y = 1 and its stroke covers y 0 to 2,
    // so rows 0 and 1 are both solid.
    EXPECT_EQ(image.pixelColor(60, 0), QColor(0xF0, 0x30, 0x30)) << "the outline lies inside the card";
    EXPECT_EQ(image.pixelColor(60, 1), QColor(0xF0, 0x30, 0x30));
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "the corner is cut round";

    // A change of palette shows at the next paint.
    palette.setColor(QPalette::Base, QColor(0x20, 0x20, 0xA0));
    card.setPalette(palette);
    image = drawn(card);
    EXPECT_EQ(image.pixelColor(60, 40), QColor(0x20, 0x20, 0xA0));

    // Another look, and a look of nothing at all.
    card.setLook({8, ZorvaCard::fixed(Qt::yellow)});
    image = drawn(card);
    // Without a border the inset is 0, so the fill starts at y = 0.
    EXPECT_EQ(image.pixelColor(60, 0), QColor(Qt::yellow)) << "no outline: the fill reaches the edge";
    card.setLook({});
    image = drawn(card);
    EXPECT_EQ(image.pixelColor(60, 40).alpha(), 0);
}

TEST(ZorvaCard, ALeftClickOutsideItsControlsRunsTheAction)
{
    QWidget window;
    auto* card = new ZorvaCard({}, &window);
    auto* button = new QPushButton(QStringLiteral("inner"), card);
    // Covers x 70 to 109 and y 10 to 29 of the card, which leaves the point (20, 40) clicked below
    // to the card itself.
    button->setGeometry(70, 10, 40, 20);
    card->setGeometry(0, 0, 120, 80);
    window.resize(200, 100);
    window.show();
    int taps = 0;
    EXPECT_NE(card->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 40));
    EXPECT_EQ(taps, 0) << "no action yet";

    card->setAction([&taps] { ++taps; });
    EXPECT_EQ(card->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 40));
    EXPECT_EQ(taps, 1);
    QTest::mouseClick(card, Qt::RightButton, {}, QPoint(20, 40));
    EXPECT_EQ(taps, 1) << "a right click is no tap";
    // Clicks the button's centre; the button accepts the release, so it never propagates to the
    // card.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(taps, 1) << "the card's own control keeps its click";

    card->setAction({});
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 40));
    EXPECT_EQ(taps, 1);
    EXPECT_NE(card->cursor().shape(), Qt::PointingHandCursor);
}

class ZorvaSettingRowTest : public test::DirectionTest {};

TEST_P(ZorvaSettingRowTest, LaysTheIconTextsAndControlOutInReadingOrder)
{
    QWidget holder;
    holder.setLayoutDirection(GetParam());
    auto* icon = new QLabel;
    icon->setFixedSize(24, 24);
    auto* title = new QLabel(QStringLiteral("Sound"));
    auto* subtitle = new QLabel(QStringLiteral("The adhan plays"));
    auto* control = new QPushButton(QStringLiteral("On"));
    auto* row = new ZorvaSettingRow({icon, title, subtitle, control}, {QMargins(16, 12, 16, 12), 10, 3});
    holder.setLayout(row);
    holder.resize(400, 100);
    holder.show();
    // Lets pending layout requests run before any geometry is read.
    QCoreApplication::processEvents();

    // Distances from the start edge of the row.
    const auto start = [&](const QWidget* w) { return fromStart(w->geometry(), holder.rect()); };
    EXPECT_EQ(start(icon), 16);
    EXPECT_EQ(start(title), 16 + 24 + 10);
    EXPECT_EQ(start(subtitle), start(title));
    // The control should end 384 from the start edge of the 400 wide holder.
    EXPECT_EQ(holder.width() - (start(control) + control->width()), 16) << "the control sits at the end edge";
    // QRect::bottom() is the last row inside, hence the 1 before the spacing of 3.
    EXPECT_EQ(subtitle->y(), title->geometry().bottom() + 1 + 3);
    EXPECT_EQ(icon->parentWidget(), &holder);
    EXPECT_EQ(row->parts().trailing, control);

    // A line more under the texts goes into their column.
    auto* more = new QLabel(QStringLiteral("more"));
    row->texts()->addWidget(more);
    QCoreApplication::processEvents();
    EXPECT_GT(more->y(), subtitle->geometry().bottom());
    EXPECT_EQ(start(more), start(title));
}

TEST_P(ZorvaSettingRowTest, MissingPartsLeaveNoGaps)
{
    QWidget holder;
    holder.setLayoutDirection(GetParam());
    auto* title = new QLabel(QStringLiteral("Only a title"));
    holder.setLayout(new ZorvaSettingRow({nullptr, title, nullptr, nullptr}, {QMargins(8, 8, 8, 8), 20}));
    holder.resize(300, 60);
    holder.show();
    QCoreApplication::processEvents();
    // Only the two margins of 8 come off; a gap of 20 kept for a missing part would make the title
    // narrower than 284.
    EXPECT_EQ(title->width(), 300 - 16) << "the title takes the whole row";
}

ZORVA_IN_BOTH_DIRECTIONS(ZorvaSettingRowTest);

} // namespace
} // namespace zorva
