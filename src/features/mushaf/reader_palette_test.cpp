#include "features/mushaf/reader_palette.h"

#include "mushafcore/page_frames.h"
#include "mushafcore/quran_reader_theme.h"
#include "services/app_settings.h"
#include "services/settings_store.h"
#include "support/fake_clock.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QObject>

#include <gtest/gtest.h>

namespace zorva {
namespace {

class ReaderPaletteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::wait(settings.load());
        // The open mushaf makes a reader palette pick the app palette.
        QObject::connect(&theme(), &mushafcore::QuranReaderTheme::modeChanged, &context,
                         [this](int index) { ReaderPalette::adopt(index, settings); });
    }
    void TearDown() override
    {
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
    ReaderPalette::seed(false, settings);
    EXPECT_EQ(theme().swatches()[6].label, u"داكن");
}

TEST_F(ReaderPaletteTest, NightGoesToDarkAndBackToTheLastLightPalette)
{
    test::wait(settings.setPalette(ZorvaPalette::Warm));
    ReaderPalette::seed(false, settings);
    ReaderPalette::toggleDark(settings);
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
    for (int index : {-1, 7}) {
        ReaderPalette::adopt(index, settings);
        test::settle();
        EXPECT_EQ(settings.palette(), ZorvaPalette::Green);
    }
}

} // namespace
} // namespace zorva
