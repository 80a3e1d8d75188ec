/*
 * Checks that the reader's swatches and the app palette stay in step, and that tajweed colours
 * remain readable on each page colour. The fixture stands in for the open mushaf by connecting the
 * theme's mode change to adopt(), so a toggle travels from the theme to the settings as it does in
 * use. The contrast tests use two local helpers, which have a test of their own with known pairs.
 * The theme is a process-wide singleton, so each fixture test seeds it or clears it afterwards.
 */
#include "features/mushaf/reader_palette.h"

#include "mushafcore/page_frames.h"
#include "mushafcore/app_colors.h"
#include "mushafcore/quran_reader_theme.h"
#include "mushafcore/tajweed_rules_list.h"
#include "services/app_settings.h"
#include "services/settings_store.h"
#include "support/fake_clock.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QObject>

#include <cmath>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Relative luminance as WCAG 2 defines it: each sRGB channel linearised
// (c/12.92 up to 0.04045, else ((c+0.055)/1.055)^2.4), weighted 0.2126 R,
// 0.7152 G, 0.0722 B.
double wcagLuminanceOf(const QColor& colour)
{
    // QColor gives channels from 0 to 255, hence the division. For grey 0x77, 119/255 is 0.467,
    // which the power branch turns into about 0.184.
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.red() / 255.0) + 0.7152 * linear(colour.green() / 255.0) +
           0.0722 * linear(colour.blue() / 255.0);
}

// (L1 + 0.05) / (L2 + 0.05), L1 the lighter.
double wcagContrastOf(const QColor& a, const QColor& b)
{
    // Taking max and min makes the order of the arguments irrelevant. Equal colours give 1, and
    // black against white gives 1.05 / 0.05 = 21.
    const double la = wcagLuminanceOf(a), lb = wcagLuminanceOf(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The members depend on their declaration order: the store is built from the directory and the
// clock, and the settings from the store. Destruction runs the other way, so `context` goes first
// and takes its connection with it.
class ReaderPaletteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Loaded before the connection is made, so no mode change can reach settings that are
        // still loading.
        test::wait(settings.load());
        // The open mushaf makes a reader palette pick the app palette.
        QObject::connect(&theme(), &mushafcore::QuranReaderTheme::modeChanged, &context,
                         [this](int index) { ReaderPalette::adopt(index, settings); });
    }
    void TearDown() override
    {
        // Disconnected before the list is emptied, so that clearing the shared theme cannot change
        // this test's palette. Settling comes last, while the settings and the store still exist
        // for writes already started.
        QObject::disconnect(&theme(), nullptr, &context, nullptr);
        theme().setSwatches({});
        test::settle();
    }
    static mushafcore::QuranReaderTheme& theme() { return mushafcore::QuranReaderTheme::instance(); }

    test::TempDir dir;
    test::FakeClock clock;
    SettingsStore store{dir.path(), clock};
    AppSettings settings{store, [] { return QStringLiteral("ar_SA"); }};
    QObject context;
};

// The indexes follow the palette order: 1 is Classic, 3 is Blue and 6 is Dark.
TEST_F(ReaderPaletteTest, SeedingListsTheSevenPalettesAndSelectsTheAppOne)
{
    test::wait(settings.setPalette(ZorvaPalette::Blue));
    ReaderPalette::seed(true, settings);
    ASSERT_EQ(theme().swatches().size(), 7u);
    EXPECT_EQ(theme().mode(), 3);
    EXPECT_EQ(theme().swatches()[3].label, u"Blue");
    EXPECT_EQ(theme().swatches()[3].pageFrame, mushafcore::PageFrameStyle::blueArabesque);
    EXPECT_TRUE(theme().swatches()[6].isDark);
    EXPECT_TRUE(theme().swatches()[1].isClassic);
    // A second seed in Arabic must replace the labels, not add to the list or keep the English
    // ones.
    ReaderPalette::seed(false, settings);
    EXPECT_EQ(theme().swatches()[6].label, u"داكن");
}

TEST(WcagContrast, KnownPairs)
{
    EXPECT_NEAR(wcagContrastOf(Qt::black, Qt::white), 21.0, 1e-9);
    // Grey has luminance 0.184, so the ratio is 1.05 / 0.234, about 4.48. Pure red has 0.2126, so
    // the next line expects 1.05 / 0.2626, about 4.0.
    EXPECT_NEAR(wcagContrastOf(QColor(0x777777), Qt::white), 4.48, 0.01);
    EXPECT_NEAR(wcagContrastOf(QColor(0xFF0000), Qt::white), 4.0, 0.01);
}

TEST_F(ReaderPaletteTest, EveryTajweedColourStandsOutOnEveryLightPage)
{
    ReaderPalette::seed(true, settings);
    std::vector<std::pair<QString, QColor>> pages;
    for (const mushafcore::ReaderSwatch& swatch : theme().swatches())
        if (!swatch.isDark)
            pages.emplace_back(swatch.label, swatch.pageBackground);
    // Seven swatches less the dark one. Without this check, a wrong isDark flag could drop a page
    // from the comparison unnoticed.
    ASSERT_EQ(pages.size(), 6u);
    // The reader's own page before any palette applies.
    pages.emplace_back(QStringLiteral("reader default"), mushafcore::AppColors::getBackgroundColor(false));
    // At night the book on the desk is lamp-lit paper, drawn as a light page.
    pages.emplace_back(QStringLiteral("lamp paper"), QColor(0xFFF2E2C4u));
    const std::vector<mushafcore::TajweedRuleModel>& rules = mushafcore::getTajweedRulesListForLanguage(QStringLiteral("en"));
    // An empty rule list would let the loops pass without comparing anything. Eight rules on eight
    // pages make 64 comparisons.
    ASSERT_EQ(rules.size(), 8u);
    for (const mushafcore::TajweedRuleModel& rule : rules)
        for (const auto& [label, page] : pages)
            EXPECT_GE(wcagContrastOf(rule.qcolor(), page), 3.0)
                << qPrintable(rule.nameFor(QStringLiteral("en"))) << " " << qPrintable(rule.qcolor().name()) << " on "
                << qPrintable(label) << " " << qPrintable(page.name());
}

TEST_F(ReaderPaletteTest, EveryTajweedColourStandsOutOnTheNightPage)
{
    ReaderPalette::seed(false, settings);
    std::vector<std::pair<QString, QColor>> pages;
    for (const mushafcore::ReaderSwatch& swatch : theme().swatches())
        if (swatch.isDark)
            pages.emplace_back(swatch.label, swatch.pageBackground);
    // Stops the test if no swatch is marked dark, since only the reader's default page would then
    // be measured.
    ASSERT_FALSE(pages.empty());
    pages.emplace_back(QStringLiteral("reader default"), mushafcore::AppColors::getBackgroundColor(true));
    const std::vector<mushafcore::TajweedRuleModel>& rules = mushafcore::getTajweedRulesListForLanguage(QStringLiteral("en"));
    ASSERT_EQ(rules.size(), 8u);
    for (const mushafcore::TajweedRuleModel& rule : rules) {
        // The index is optional and is dereferenced below, so a rule without one has to end the
        // test here.
        ASSERT_TRUE(rule.index);
        // A dark page draws the fonts' own tints.
        const std::optional<QRgb> drawn = mushafcore::tajweedFontColour(*rule.index);
        ASSERT_TRUE(drawn);
        for (const auto& [label, page] : pages)
            EXPECT_GE(wcagContrastOf(QColor::fromRgb(*drawn), page), 3.0)
                << qPrintable(rule.nameFor(QStringLiteral("en"))) << " " << qPrintable(QColor::fromRgb(*drawn).name())
                << " on " << qPrintable(label) << " " << qPrintable(page.name());
    }
}

// Starts from Warm because a toggle that always returned to one fixed palette, such as Light,
// would then be caught.
TEST_F(ReaderPaletteTest, NightGoesToDarkAndBackToTheLastLightPalette)
{
    test::wait(settings.setPalette(ZorvaPalette::Warm));
    ReaderPalette::seed(false, settings);
    ReaderPalette::toggleDark(settings);
    // adopt() stores the palette without waiting, so the setting can be read only after pending
    // work has settled.
    test::settle();
    EXPECT_EQ(settings.palette(), ZorvaPalette::Dark);
    EXPECT_TRUE(theme().isDarkPage());
    ReaderPalette::toggleDark(settings);
    test::settle();
    EXPECT_EQ(settings.palette(), ZorvaPalette::Warm) << "not a fixed light palette";
    EXPECT_FALSE(theme().isDarkPage());
}

TEST_F(ReaderPaletteTest, AdoptingAnIndexOutsideTheListChangesNothing)
{
    test::wait(settings.setPalette(ZorvaPalette::Green));
    // The two values just outside the valid range 0 to 6: one below the first index and one equal
    // to kCount.
    for (int index : {-1, 7}) {
        ReaderPalette::adopt(index, settings);
        test::settle();
        EXPECT_EQ(settings.palette(), ZorvaPalette::Green);
    }
}

} // namespace
} // namespace zorva
