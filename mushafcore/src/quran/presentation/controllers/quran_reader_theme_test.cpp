/*
 * Checks QuranReaderTheme with seven sample palettes: which indexes select one, when pages and
 * windows count as dark, how the page frame follows, and which colours reach the page state. The
 * difference between setMode, which also applies colours and frame, and setModeIndex, which only
 * stores the index, decides which of them each test calls.
 */
#include "mushafcore/quran_reader_theme.h"

#include "mushafcore/page_reader_state.h"
#include "mushafcore/reader_box.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

ReaderSwatch swatch(quint32 page, quint32 text, bool dark, PageFrameStyle frame = PageFrameStyle::none, bool classic = false)
{
    // fromRgba keeps the alpha byte, while the QColor constructor used for the two fixed colours
    // makes them opaque.
    return ReaderSwatch{QColor(0xFF336699u), QColor::fromRgba(page), QColor::fromRgba(text), QColor(0xFF907339u),
                        QStringLiteral("p"), dark, classic, frame};
}

// Seven palettes as the application gives them: the classic one first, one dark.
std::vector<ReaderSwatch> sevenSwatches()
{
    // Tests rely on these positions: 0 is classic, 2 and 5 bring a frame, and 6 is the dark one.
    return {swatch(0xFFFAF7F3, 0xFF000000, false, PageFrameStyle::none, true),
            swatch(0xFFFFF8E7, 0xFF202020, false),
            swatch(0xFFEFF5EC, 0xFF102010, false, PageFrameStyle::blueArabesque),
            swatch(0xFFF3EFE6, 0xFF201000, false),
            swatch(0xFFE8EEF5, 0xFF001020, false),
            swatch(0xFFFFFFFF, 0xFF000000, false, PageFrameStyle::madinah1421),
            swatch(0xFF1E1E1E, 0xFFFFFFFF, true)};
}

class QuranReaderThemeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReaderBox::setCurrent(&m_box);
        // The frame choice is shared by the process, so it is reset around each test, both times
        // while the box is still current.
        PageFrameChoice::instance().resetForTests();
    }
    void TearDown() override
    {
        PageFrameChoice::instance().resetForTests();
        ReaderBox::setCurrent(nullptr);
    }

    MemoryReaderBox m_box;
    // An object of its own rather than instance(), so each test starts without palettes or applied
    // colours.
    QuranReaderTheme m_theme;
};

TEST_F(QuranReaderThemeTest, OnlyAnIndexInsideTheListSelectsAPalette)
{
    QSignalSpy modes(&m_theme, &QuranReaderTheme::modeChanged);
    EXPECT_FALSE(m_theme.current());
    EXPECT_FALSE(m_theme.isDarkPage());
    // Without palettes even index 0 is out of range, so this neither changes the mode nor signals.
    m_theme.setMode(0);
    m_theme.applyCurrent();
    EXPECT_FALSE(m_theme.appliedColors()) << "an empty list applies nothing";

    m_theme.setSwatches(sevenSwatches());
    struct Case {
        int index;
        int mode;
        bool dark;
    };
    // Each step from the one before: 7 is past the end, -1 before the start.
    for (const Case& c : {Case{6, 6, true}, Case{7, 6, true}, Case{-1, 6, true}, Case{2, 2, false}}) {
        m_theme.setMode(c.index);
        EXPECT_EQ(m_theme.mode(), c.mode) << c.index;
        EXPECT_EQ(m_theme.isDarkPage(), c.dark) << c.index;
        ASSERT_TRUE(m_theme.appliedColors());
        // The applied colours have to belong to the mode in force, also after a rejected index: 7
        // and -1 both leave palette 6 applied.
        EXPECT_EQ(m_theme.appliedColors()->pageBackground, m_theme.swatches()[static_cast<size_t>(c.mode)].pageBackground);
    }
    // Only the steps to 6 and to 2 changed the mode.
    EXPECT_EQ(modes.count(), 2);

    // Unlike setMode, this accepts an index outside the list.
    m_theme.setModeIndex(-1);
    EXPECT_FALSE(m_theme.current()) << "the app's setting names no palette";
    EXPECT_FALSE(m_theme.isDarkPage());
}

TEST_F(QuranReaderThemeTest, WindowsAreDarkWhenTheAppOrThePageIs)
{
    m_theme.setSwatches(sevenSwatches());
    const struct {
        int mode;
        bool appDark;
        // Palette 6 makes a window dark even in a light app; -1 names no palette, so the app alone
        // decides.
        bool expected;
    } cases[] = {{0, false, false}, {0, true, true}, {6, false, true}, {6, true, true}, {-1, false, false}};
    for (const auto& c : cases) {
        // Storing the index is enough, because darkness is read from the selected palette and not
        // from the applied colours.
        m_theme.setModeIndex(c.mode);
        EXPECT_EQ(m_theme.windowIsDark(c.appDark), c.expected) << c.mode << " " << c.appDark;
    }
}

TEST_F(QuranReaderThemeTest, ThePageFrameFollowsThePaletteAndReturnsWhenItHadOne)
{
    m_theme.setSwatches(sevenSwatches());
    // Starts on a palette without a frame, so the first frame seen below comes from palette 2.
    m_theme.setModeIndex(0);
    m_theme.setMode(2);
    EXPECT_EQ(PageFrameChoice::instance().style(), PageFrameStyle::blueArabesque);
    m_theme.setMode(5);
    EXPECT_EQ(PageFrameChoice::instance().style(), PageFrameStyle::madinah1421);
    // A palette without a frame gives back the print's own frame (none on the built-in print).
    m_theme.setMode(1);
    EXPECT_EQ(PageFrameChoice::instance().style(), PageFrameStyle::none);
    // A frame the user chose is not the palette's to take away.
    PageFrameChoice::instance().select(PageFrameStyle::madinah1405);
    // Neither palette 1 nor palette 3 has a frame, so the change between them must leave the
    // chosen one alone.
    m_theme.setMode(3);
    EXPECT_EQ(PageFrameChoice::instance().style(), PageFrameStyle::madinah1405);
}

TEST_F(QuranReaderThemeTest, ThePageDrawingTakesTheAppliedColours)
{
    PageReaderState state;
    // Filled before any palette exists, to see the fallback values.
    m_theme.fillPageState(state);
    EXPECT_EQ(state.paletteIndex, -1);
    EXPECT_TRUE(state.paletteClassic) << "no palette draws as the classic one";

    m_theme.setSwatches(sevenSwatches());
    m_theme.setMode(6);
    m_theme.fillPageState(state);
    EXPECT_EQ(state.paletteIndex, 6);
    EXPECT_FALSE(state.paletteClassic);
    // The dark variant is asked for, but a palette has a single page colour that fills both.
    EXPECT_EQ(state.background(true), QColor(0xFF1E1E1Eu));
    EXPECT_EQ(state.text(true), QColor(Qt::white));
    EXPECT_EQ(state.accent, QColor(0xFF907339u));
}

TEST_F(QuranReaderThemeTest, APaletteDroppedFromTheListIsNoLongerInForce)
{
    m_theme.setSwatches(sevenSwatches());
    m_theme.setMode(6);
    ASSERT_TRUE(m_theme.appliedColors().has_value());

    // The selected palette is still in a shorter list: it stays in force.
    std::vector<ReaderSwatch> longer = sevenSwatches();
    longer.push_back(swatch(0xFF000000, 0xFFFFFFFF, true));
    // Index 6 is still valid among eight palettes, so the applied colours are kept.
    m_theme.setSwatches(longer);
    EXPECT_TRUE(m_theme.appliedColors().has_value());

    // Now index 6 is past the end, so the applied colours go and the page no longer counts as
    // dark.
    m_theme.setSwatches({});
    EXPECT_FALSE(m_theme.appliedColors().has_value());
    EXPECT_FALSE(m_theme.isDarkPage());
}

} // namespace
} // namespace mushafcore
