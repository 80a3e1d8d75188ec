/*
 * Checks the font size button through its menu's slider, against a recording target and an
 * in-memory box. The tests cover the traffic of sizes in both directions, the colours with and
 * without a style, and pictures saved for viewing. The fixture makes its box the current one
 * before a test and clears it afterwards.
 */
#include "quran/presentation/widgets/font_size_menu.h"

#include "mushafcore/tafsir_font_size.h"
#include "mushafcore/app_colors.h"
#include "mushafcore/reader_box.h"
#include "mushafcore/reader_icons.h"

#include "support/pictures.h"
#include "support/test_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QSlider>
#include <QToolButton>

#include "tests/fake_tafsir_font_size.h"

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

class FontSizeMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReaderBox::setCurrent(&m_box);
        ReaderIcons::setMaterialFolder(::test::buildDir()
                                       + QStringLiteral("/npm/node_modules/@material-design-icons/svg/round"));
        // Sized before any button is made, because the slider takes its width from the window at
        // that moment.
        m_window.resize(700, 400);
    }
    void TearDown() override { ReaderBox::setCurrent(nullptr); }
    // Adding the widget action to the menu puts the slider among the menu's children, where
    // findChild reaches it.
    static QSlider* sliderOf(QToolButton* button) { return button->menu()->findChild<QSlider*>(); }

    MemoryReaderBox m_box;
    QWidget m_window;
    // Destroyed before m_window, whose buttons still hold sliders bound to it; they watch it
    // through a QPointer.
    test::RecordingFontSize m_size;
};

TEST_F(FontSizeMenuTest, TheSliderShowsTheSizeAndDraggingItToTheEndStoresFifty)
{
    QToolButton* button = FontSizeExtension::fontSizeDropDown(false, std::nullopt, &m_size, &m_window);
    QSlider* slider = sliderOf(button);
    ASSERT_NE(slider, nullptr);
    // Announced in the reader's language: Arabic unless told otherwise.
    EXPECT_EQ(button->accessibleName(), QStringLiteral("تغيير حجم الخط"));
    // This second button follows m_size too. If its slider did not block its signals while
    // following, one move of the first slider could be written twice and upset the rebuild counts
    // below.
    EXPECT_EQ(FontSizeExtension::fontSizeDropDown(false, std::nullopt, &m_size, &m_window, std::nullopt, QStringLiteral("en"))
                  ->accessibleName(),
              QStringLiteral("Change Font Size"));
    EXPECT_EQ(slider->width(), 700) << "as wide as the window";
    EXPECT_EQ(slider->height(), 30);
    EXPECT_DOUBLE_EQ(slider->value() / 100.0, 24);

    // setValue emits valueChanged as a drag does, so this takes the reader's path: 5000 / 100
    // stores 50.
    slider->setValue(slider->maximum());
    EXPECT_EQ(m_box.get(QStringLiteral("FONT_SIZE")), nlohmann::ordered_json(50.0));
    EXPECT_DOUBLE_EQ(m_size.size, 50);
    EXPECT_EQ(m_size.rebuilds, 1);
    slider->setValue(slider->minimum());
    EXPECT_EQ(m_box.get(QStringLiteral("FONT_SIZE")), nlohmann::ordered_json(20.0));

    // A size set elsewhere moves the slider without writing again.
    m_size.setFontSize(37.25);
    // 37.25 * 100 = 3725, set by the target's signal alone.
    EXPECT_EQ(slider->value(), 3725);
    // Still the 20 stored by the last slider move: following the target does not write to the box.
    EXPECT_EQ(m_box.get(QStringLiteral("FONT_SIZE")), nlohmann::ordered_json(20.0));
    // One rebuild for each of the two slider moves, and none for setFontSize.
    EXPECT_EQ(m_size.rebuilds, 2);
}

TEST_F(FontSizeMenuTest, WithoutAStyleTheFaceIsTheTextColourOfTheLookAndTheSliderIsThePlatforms)
{
    for (const bool dark : {false, true}) {
        QToolButton* button = FontSizeExtension::fontSizeDropDown(dark, std::nullopt, &m_size, &m_window);
        // Asked for at ratio 2, the icon gives back the 68 x 68 pixels it was painted with, so no
        // scaling blends the colours.
        const QImage face = button->icon().pixmap(QSize(34, 34), 2.0).toImage();
        int inked = 0;
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x) {
                const QColor pixel = face.pixelColor(x, y);
                // Only fully opaque pixels are compared, as the smoothed edges are translucent and
                // may be off by rounding.
                if (pixel.alpha() == 255) {
                    ++inked;
                    EXPECT_EQ(pixel.rgb(), AppColors::getTextColor(dark).rgb());
                }
            }
        // Without this count a blank face would pass, since the loop would have compared nothing.
        EXPECT_GT(inked, 50) << "the text-format icon is drawn";
        EXPECT_TRUE(sliderOf(button)->styleSheet().isEmpty());
        EXPECT_TRUE(button->menu()->styleSheet().isEmpty());
    }
    // QColor(QRgb) ignores the alpha and is opaque, while fromRgba keeps it: 0x80 becomes the 128
    // expected below, and 0xC9A24B becomes 201,162,75.
    QToolButton* styled = FontSizeExtension::fontSizeDropDown(
        true, FontSizeMenuStyle{QColor(0xFF224466u), QColor::fromRgba(0x80C9A24Bu)}, &m_size, &m_window);
    EXPECT_TRUE(styled->menu()->styleSheet().contains(QStringLiteral("rgba(34,68,102,255)")));
    EXPECT_TRUE(sliderOf(styled)->styleSheet().contains(QStringLiteral("rgba(201,162,75,128)")));
}

// Pictures of the button and its open menu for looking at (in ZORVA_SHOTS or the build's screenshots).
TEST_F(FontSizeMenuTest, Shots)
{
    const QString folder = ::test::shotsFolder(QStringLiteral("font-size-menu"));
    for (const bool dark : {false, true}) {
        for (const bool styled : {false, true}) {
            // A new host for each look, wide enough to give the slider 420 px; it deletes its
            // button and menu at the end of the round.
            QWidget host;
            host.resize(420, 80);
            QPalette palette = host.palette();
            palette.setColor(QPalette::Window, AppColors::getBackgroundColor(dark));
            host.setPalette(palette);
            host.setAutoFillBackground(true);
            std::optional<FontSizeMenuStyle> style;
            if (styled)
                style = FontSizeMenuStyle{AppColors::getAccent(dark), QColor::fromRgba(0x80FFFFFFu)};
            QToolButton* button = FontSizeExtension::fontSizeDropDown(dark, style, &m_size, &host);
            button->move(12, 12);
            host.show();
            // Names the files by look, such as dark_styled; four looks give eight pictures.
            const QString look = QStringLiteral("%1_%2").arg(dark ? QStringLiteral("dark") : QStringLiteral("light"),
                                                            styled ? QStringLiteral("styled") : QStringLiteral("plain"));
            const QImage shown = host.grab().toImage();
            EXPECT_TRUE(::test::showsContent(shown)) << look.toStdString();
            EXPECT_TRUE(shown.save(folder + QStringLiteral("/fontsize_button_") + look + QStringLiteral(".png")));
            // popup() returns at once where exec() would wait for a choice, so the test can go on
            // and grab the open menu.
            button->menu()->popup(button->mapToGlobal(QPoint(0, button->height())));
            // Lets the menu handle its pending events before it is grabbed.
            QCoreApplication::processEvents();
            const QImage menu = button->menu()->grab().toImage();
            EXPECT_TRUE(::test::showsContent(menu)) << look.toStdString();
            EXPECT_TRUE(menu.save(folder + QStringLiteral("/fontsize_menu_") + look + QStringLiteral(".png")));
            // Closed while its host still exists, so no open popup is carried into the next round.
            button->menu()->close();
        }
    }
}

} // namespace
} // namespace mushafcore
