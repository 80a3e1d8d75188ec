#include "mushafcore/quran_fonts_service.h"

#include "mushafcore/mushaf_print_manager.h"
#include "mushafcore/tajweed_rules_list.h"
#include "mushafcore/testing/quran_fixture.h"
#include "quran/colour_font_registry.h"
#include "quran/cpal_palette.h"
#include "quran/render/band_painting.h"
#include "base/gzip.h"
#include "tests/fixture_fonts.h"

#include "support/pipe_answerer.h"
#include "support/log_capture.h"
#include "support/wait.h"

#include <QFile>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QtEndian>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace mushafcore {
namespace {

using zorva::test::wait;

class PageFonts : public test::ReaderFoldersFixture {
protected:
    void SetUp() override
    {
        ReaderFoldersFixture::SetUp();
        QuranFontsService::resetForTests();
        Mushaf1405::instance().resetForTests();
        PackagedAssets::setRoot(test::generatedAssets());
    }
    void TearDown() override
    {
        QuranFontsService::resetForTests();
        ReaderFoldersFixture::TearDown();
    }
    QString cacheFile(int page) const
    {
        return m_home.path(QStringLiteral("support/mushafcore/quran_fonts_cache/page%1.ttf").arg(page));
    }
    // A packaged-asset folder holding only the given page fonts.
    void useAssets(const QMap<int, QByteArray>& fonts)
    {
        for (auto it = fonts.constBegin(); it != fonts.constEnd(); ++it)
            m_assets.write(QuranFontsService::assetPath(it.key()), test::gzipBytes(it.value()));
        PackagedAssets::setRoot(m_assets.path());
    }
    std::vector<int> readyPages() const
    {
        std::vector<int> pages;
        for (int page = 1; page <= 604; ++page) {
            if (QuranFontsService::isPageReady(page))
                pages.push_back(page);
        }
        return pages;
    }

    zorva::test::TempDir m_assets;
};

std::vector<int> range(int from, int to)
{
    std::vector<int> pages;
    for (int p = from; p <= to; ++p)
        pages.push_back(p);
    return pages;
}

TEST_F(PageFonts, LoadsTheRequestedPagesWithinTheBookAndRegistersSevenFamilies)
{
    wait(QuranFontsService::ensurePagesLoaded(1, 10));
    EXPECT_EQ(readyPages(), range(1, 11));
    wait(QuranFontsService::ensurePagesLoaded(604, 10));
    wait(QuranFontsService::ensurePagesLoaded(700, 0));
    std::vector<int> expected = range(1, 11);
    const std::vector<int> tail = range(594, 604);
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(readyPages(), expected);

    for (const char* family : {"page12", "page1", "page1d", "page1n", "page1nd", "page1nr", "page1h", "page1g"}) {
        EXPECT_EQ(ColourFontRegistry::instance().contains(QString::fromLatin1(family)), QByteArray(family) != "page12") << family;
    }
    EXPECT_EQ(QuranFontsService::fontPath(0, true, false), QStringLiteral("page1"));
    EXPECT_EQ(QuranFontsService::fontPath(0, true, true), QStringLiteral("page1d"));
    EXPECT_EQ(QuranFontsService::fontPath(0, false, false), QStringLiteral("page1n"));
    EXPECT_EQ(QuranFontsService::fontPath(0, false, true), QStringLiteral("page1nd"));
    EXPECT_EQ(QuranFontsService::redFontPath(11), QStringLiteral("page12nr"));
    EXPECT_EQ(QuranFontsService::getHiddenFontFamily(11), QStringLiteral("page12h"));
    EXPECT_EQ(QuranFontsService::getCorrectFontFamily(11), QStringLiteral("page12g"));

    // The decompressed page sits in the cache exactly as the asset holds it.
    QFile cached(cacheFile(5));
    ASSERT_TRUE(cached.open(QIODevice::ReadOnly));
    EXPECT_EQ(cached.readAll(), test::generatedPageFont(5));
}

// A page a look no longer wants (the search's pages made ready ahead of a key) goes,
// all seven families of it, but for one the reader keeps beside the page it shows.
TEST_F(PageFonts, APageReleasedGoesUnlessTheReaderKeepsItNearTheShownPage)
{
    const int near = QuranFontsService::kKeptPages / 2;
    QuranFontsService::setShownPage(100);
    struct Case {
        int page;
        bool stays;
    };
    for (const Case& c : {Case{.page = 100, .stays = true}, Case{.page = 100 + near, .stays = true},
                          Case{.page = 100 - near, .stays = true}, Case{.page = 100 + near + 1, .stays = false},
                          Case{.page = 300, .stays = false}}) {
        wait(QuranFontsService::ensurePagesLoaded(c.page, 0));
        ASSERT_TRUE(QuranFontsService::isPageReady(c.page)) << c.page;
        QuranFontsService::releasePage(c.page);
        EXPECT_EQ(QuranFontsService::isPageReady(c.page), c.stays) << c.page;
        for (const char* suffix : {"", "d", "n", "nd", "nr", "h", "g"}) {
            const QString family = QStringLiteral("page%1").arg(c.page) + QLatin1String(suffix);
            EXPECT_EQ(ColourFontRegistry::instance().contains(family), c.stays) << family.toStdString();
        }
        // Let go, it loads again when asked for.
        wait(QuranFontsService::ensurePagesLoaded(c.page, 0));
        EXPECT_TRUE(QuranFontsService::isPageReady(c.page)) << c.page;
    }
    // One never loaded is no matter.
    QuranFontsService::releasePage(400);
    EXPECT_FALSE(QuranFontsService::hasPageFailed(400));
}

TEST_F(PageFonts, PagesFarFromTheShownOneLetTheirFontsGo)
{
    const int near = QuranFontsService::kKeptPages / 2;
    // Before any page is shown nothing goes.
    for (int page = 1; page <= 30; ++page)
        wait(QuranFontsService::ensurePagesLoaded(page, 0));
    EXPECT_EQ(readyPages(), range(1, 30));

    // A reader turning pages 31 to 60: the pages further than `near` from the
    // page shown go, all seven families of each.
    for (int page = 31; page <= 60; ++page) {
        QuranFontsService::setShownPage(page);
        wait(QuranFontsService::ensurePagesLoaded(page, 0));
    }
    EXPECT_EQ(readyPages(), range(60 - near, 60));
    for (const char* suffix : {"", "d", "n", "nd", "nr", "h", "g"}) {
        const QString gone = QStringLiteral("page%1").arg(60 - near - 1) + QLatin1String(suffix);
        const QString kept = QStringLiteral("page%1").arg(60 - near) + QLatin1String(suffix);
        EXPECT_FALSE(ColourFontRegistry::instance().contains(gone)) << gone.toStdString();
        EXPECT_TRUE(ColourFontRegistry::instance().contains(kept)) << kept.toStdString();
    }

    // A page asked for while page 60 shows (a search result far away) stays
    // through the next turn, and goes at the one after unless asked for again.
    wait(QuranFontsService::ensurePagesLoaded(300, 0));
    QuranFontsService::setShownPage(61);
    EXPECT_TRUE(QuranFontsService::isPageReady(300));
    QuranFontsService::setShownPage(62);
    EXPECT_FALSE(QuranFontsService::isPageReady(300));
    EXPECT_FALSE(QuranFontsService::hasPageFailed(300));
    wait(QuranFontsService::ensurePagesLoaded(300, 0));
    EXPECT_TRUE(QuranFontsService::isPageReady(300));

    // The reader closes: none stays; a page asked for afterwards loads again.
    QuranFontsService::releasePages();
    EXPECT_EQ(QuranFontsService::loadedPageCount(), 0);
    EXPECT_TRUE(readyPages().empty());
    EXPECT_FALSE(ColourFontRegistry::instance().contains(QStringLiteral("page60")));
    wait(QuranFontsService::ensurePagesLoaded(100, 0));
    EXPECT_EQ(readyPages(), std::vector<int>{100});
}

TEST_F(PageFonts, ADamagedCacheFileIsReplacedAndLeftoversAreCleared)
{
    m_home.write(QStringLiteral("support/mushafcore/quran_fonts_cache/page12.ttf"), test::generatedPageFont(12).left(4000));
    m_home.write(QStringLiteral("support/mushafcore/quran_fonts_cache/page13.ttf.tmp"), "half a font");
    zorva::test::LogCapture log;
    wait(QuranFontsService::ensurePagesLoaded(12, 0));
    EXPECT_TRUE(QuranFontsService::isPageReady(12));
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("[QuranFontsService] QuranFontsService: DamagedPageFont: 1421 page 12 (cache)")).size(), 1);
    QFile cached(cacheFile(12));
    ASSERT_TRUE(cached.open(QIODevice::ReadOnly));
    EXPECT_EQ(cached.readAll(), test::generatedPageFont(12));
    EXPECT_FALSE(QFileInfo::exists(m_home.path(QStringLiteral("support/mushafcore/quran_fonts_cache/page13.ttf.tmp"))));
}

// A pipe where a page's cached font belongs was opened for reading and held the
// page until some writer came, for ever when none did. It is never read: the
// page is made from the asset and its copy takes the pipe's place.
TEST_F(PageFonts, ACachedFontThatIsAPipeIsNeverReadAndGivesWayToTheAsset)
{
    const QString cached = cacheFile(14);
    QDir().mkpath(QFileInfo(cached).absolutePath());
    ASSERT_EQ(::mkfifo(QFile::encodeName(cached).constData(), 0600), 0);
    zorva::test::LogCapture log;
    // Stands in for the writer that never comes, so that a load waiting on the
    // pipe fails here (it would read "half a font") rather than hold the test.
    zorva::test::PipeAnswerer writer(cached, QByteArrayLiteral("half a font"));
    wait(QuranFontsService::ensurePagesLoaded(14, 0));
    EXPECT_FALSE(writer.stopAndTellWhetherAReaderCame()) << "the pipe was opened for reading";
    EXPECT_TRUE(QuranFontsService::isPageReady(14));
    EXPECT_TRUE(log.linesStartingWith(QStringLiteral("[QuranFontsService] QuranFontsService: DamagedPageFont")).isEmpty());
    const QFileInfo info(cached);
    ASSERT_TRUE(info.isFile() && !info.isSymLink());
    QFile copy(cached);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), test::generatedPageFont(14));
}

TEST_F(PageFonts, ADamagedPackagedFontFailsOnlyItsPage)
{
    QByteArray broken = test::generatedPageFont(5);
    broken[broken.size() / 2] = char(broken[broken.size() / 2] ^ 0x40);
    useAssets({{4, test::generatedPageFont(4)}, {5, broken}, {6, test::generatedPageFont(6)}});
    zorva::test::LogCapture log;
    wait(QuranFontsService::ensurePagesLoaded(5, 1));
    EXPECT_EQ(readyPages(), (std::vector<int>{4, 6}));
    EXPECT_TRUE(QuranFontsService::hasPageFailed(5));
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("[QuranFontsService] QuranFontsService: DamagedPageFont: 1421 page 5 (asset)")).size(), 1);
    EXPECT_FALSE(QFileInfo::exists(cacheFile(5))) << "a damaged asset is never cached";

    // Not tried again in this run, even once the asset is mended.
    useAssets({{5, test::generatedPageFont(5)}});
    wait(QuranFontsService::ensurePagesLoaded(5, 0));
    EXPECT_FALSE(QuranFontsService::isPageReady(5));
}

TEST_F(PageFonts, LightPagesDrawTheLegendsTajweedColoursAndDarkPagesTheShippedTints)
{
    const QByteArray shipped = test::generatedPageFont(9);
    const std::vector<QRgb> original = CpalPalette::palette0(shipped);
    useAssets({{9, shipped}});
    wait(QuranFontsService::ensurePagesLoaded(9, 0));
    ASSERT_TRUE(QuranFontsService::isPageReady(9));
    const std::vector<QRgb> light = CpalPalette::palette0(ColourFontRegistry::instance().font(QuranFontsService::getFontFamily(8))->bytes);
    const std::vector<QRgb> dark = CpalPalette::palette0(ColourFontRegistry::instance().font(QuranFontsService::getDarkFontFamily(8))->bytes);
    ASSERT_EQ(light.size(), original.size());
    ASSERT_EQ(dark.size(), original.size());
    for (const TajweedRuleModel& rule : getTajweedRulesListForLanguage(QStringLiteral("en"))) {
        const QRgb tint = *tajweedFontColour(*rule.index);
        const auto at = std::find(original.begin(), original.end(), tint);
        ASSERT_NE(at, original.end()) << "the page font carries rule " << *rule.index;
        const size_t entry = size_t(at - original.begin());
        EXPECT_EQ(light[entry], QRgb(rule.color)) << "light page, rule " << *rule.index;
        EXPECT_EQ(dark[entry], tint) << "dark page, rule " << *rule.index;
    }
}

// A page's colours are made as a drawing first asks for each, in the palette its rule gives.
TEST_F(PageFonts, APagesOtherColoursAreMadeWhenFirstAskedFor)
{
    const QByteArray shipped = test::generatedPageFont(9);
    useAssets({{9, shipped}});
    ColourFontRegistry& registry = ColourFontRegistry::instance();
    const int before = registry.count();
    wait(QuranFontsService::ensurePagesLoaded(9, 0));
    ASSERT_TRUE(QuranFontsService::isPageReady(9));
    EXPECT_LT(registry.count() - before, 7) << "only the page's first colour is made as it loads";

    const QByteArray restored = QuranFontsService::restoreSolidFrameLayers(shipped);
    const auto allIn = [&restored](QColor colour) {
        QByteArray bytes = restored;
        CpalPalette::modifyCpalAllColors(bytes, colour);
        return CpalPalette::palette0(bytes);
    };
    QByteArray dark = restored;
    CpalPalette::modifyCpalBaseColor(dark);
    const struct {
        QString family;
        std::vector<QRgb> palette;
    } cases[] = {
        {QuranFontsService::getDarkFontFamily(8), CpalPalette::palette0(dark)},
        {QuranFontsService::getNoTajweedFontFamily(8), allIn(QColor(0xFF000000u))},
        {QuranFontsService::getNoTajweedDarkFontFamily(8), allIn(QColor(0xFFFFFFFFu))},
        {QuranFontsService::getRedFontFamily(8), allIn(QColor(0xFFFF0000u))},
        {QuranFontsService::getHiddenFontFamily(8), allIn(QColor(0, 0, 0, 0))},
        {QuranFontsService::getCorrectFontFamily(8), allIn(QColor(0xFF1B8A4Bu))},
    };
    const std::shared_ptr<const ColourFont> first = registry.font(QuranFontsService::getFontFamily(8));
    ASSERT_NE(first, nullptr);
    for (const auto& [family, palette] : cases) {
        SCOPED_TRACE(family.toStdString());
        EXPECT_TRUE(registry.contains(family));
        const std::shared_ptr<const ColourFont> font = registry.font(family);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(CpalPalette::palette0(font->bytes), palette);
        // The same glyphs in layers as the first colour.
        ASSERT_EQ(font->layers.size(), first->layers.size());
        EXPECT_EQ(registry.font(family), font) << "made once";
    }
    // A page let go takes its colours with it, those not yet asked for too.
    QuranFontsService::releasePages();
    wait(QuranFontsService::ensurePagesLoaded(9, 0));
    ASSERT_TRUE(registry.contains(QuranFontsService::getDarkFontFamily(8)));
    QuranFontsService::releasePages();
    for (const auto& [family, palette] : cases)
        EXPECT_FALSE(registry.contains(family)) << family.toStdString();
}

TEST_F(PageFonts, AFontWithoutAPaletteIsRegisteredUnchanged)
{
    useAssets({{7, test::FixtureFonts::instance().bytes(QStringLiteral("cff.otf"))}});
    wait(QuranFontsService::ensurePagesLoaded(7, 0));
    EXPECT_TRUE(QuranFontsService::isPageReady(7));
    for (const char* suffix : {"", "d", "n", "nd", "nr", "h", "g"})
        EXPECT_TRUE(ColourFontRegistry::instance().contains(QStringLiteral("page7") + QLatin1String(suffix))) << suffix;
}

TEST(PagePalettes, VariantRulesOnEachColourRecord)
{
    QByteArray font = test::FixtureFonts::instance().bytes(QStringLiteral("colour.ttf"));
    // Fixture palette: 0 black, 1 (204,51,51), 2 annotation 0x040000, 3 teal 0x2CA4AB.
    const std::vector<QRgb> original = CpalPalette::palette0(font);
    ASSERT_EQ(original.size(), 4u);
    EXPECT_EQ(original[1], qRgba(204, 51, 51, 255));

    QByteArray light = font;
    CpalPalette::clearAnnotationFrames(light);
    EXPECT_EQ(CpalPalette::palette0(light), (std::vector<QRgb>{qRgba(0, 0, 0, 255), qRgba(204, 51, 51, 255), qRgba(4, 0, 0, 0), original[3]}));

    struct DarkCase {
        QColor in;
        QRgb out;
    };
    const DarkCase dark[] = {
        {QColor(20, 20, 20, 255), qRgba(255, 255, 255, 255)},
        {QColor(165, 165, 165, 255), qRgba(165, 165, 165, 255)},
        {QColor(40, 10, 10, 255), qRgba(40, 10, 10, 255)},
        {QColor(10, 10, 10, 100), qRgba(10, 10, 10, 100)},
        {QColor(0xD8, 0xE9, 0xD8, 255), qRgba(0xD8, 0xE9, 0xD8, 0)},
    };
    for (const DarkCase& c : dark) {
        QByteArray bytes = font;
        ASSERT_TRUE(CpalPalette::setCpalEntries(bytes, {{1, c.in}}));
        CpalPalette::modifyCpalBaseColor(bytes);
        const std::vector<QRgb> palette = CpalPalette::palette0(bytes);
        EXPECT_EQ(palette[1], c.out) << qPrintable(c.in.name(QColor::HexArgb));
        EXPECT_EQ(palette[2], qRgba(4, 0, 0, 0));
        EXPECT_EQ(palette[0], qRgba(255, 255, 255, 255));
    }

    QByteArray red = font;
    CpalPalette::modifyCpalAllColors(red, QColor(0xFFFF0000u));
    EXPECT_EQ(CpalPalette::palette0(red),
              (std::vector<QRgb>{qRgba(255, 0, 0, 255), qRgba(255, 0, 0, 255), qRgba(4, 0, 0, 0), qRgba(0x2C, 0xA4, 0xAB, 0)}));
    QByteArray hidden = font;
    CpalPalette::modifyCpalAllColors(hidden, QColor(0, 0, 0, 0));
    EXPECT_EQ(CpalPalette::palette0(hidden)[1], qRgba(0, 0, 0, 0));

    EXPECT_FALSE(CpalPalette::setCpalEntries(font, {{4, Qt::red}})) << "an entry past the palette is skipped";
    QByteArray noPalette = test::FixtureFonts::instance().bytes(QStringLiteral("cff.otf"));
    const QByteArray before = noPalette;
    CpalPalette::modifyCpalAllColors(noPalette, Qt::red);
    EXPECT_EQ(noPalette, before);
    EXPECT_FALSE(CpalPalette::setCpalEntries(noPalette, {{0, Qt::red}}));
}

TEST(PagePalettes, TintedAyahNumberName)
{
    const QColor mark(0xFF8A5A1Eu), text(0xFF2B1D0Eu), background(0xFFF2E2C4u);
    EXPECT_EQ(QuranFontsService::ayahNumberTintedName(mark, text, background),
              QStringLiteral("ayahNumberTff8a5a1efff2e2c4ff2b1d0e"));
    const QMap<int, QColor> colours = QuranFontsService::ayahNumberMarkColours(mark, text, background);
    EXPECT_EQ(colours.keys(), (QList<int>{0, 10, 11, 12, 13}));
    EXPECT_EQ(colours[10], mark);
    // 0.6 of the way from mark to text: 0x8A + (0x2B - 0x8A) * 0.6 = 81.0.
    EXPECT_EQ(colours[0].red(), 81);
    EXPECT_EQ(colours[0], colours[13]);
}

TEST_F(PageFonts, AyahNumberMarksInTheReadersColours)
{
    const QColor mark(0xFF8A5A1Eu), text(0xFF2B1D0Eu), background(0xFFF2E2C4u);
    EXPECT_EQ(QuranFontsService::ayahNumberTintRevision(), 0);
    const QString family = QuranFontsService::ayahNumberFamilyFor(mark, text, background);
    EXPECT_EQ(family, QStringLiteral("ayahNumberTff8a5a1efff2e2c4ff2b1d0e"));
    EXPECT_EQ(QuranFontsService::ayahNumberTintRevision(), 1);
    EXPECT_EQ(QuranFontsService::ayahNumberFamilyFor(mark, text, background), family);
    EXPECT_EQ(QuranFontsService::ayahNumberTintRevision(), 1);
    const auto tinted = ColourFontRegistry::instance().font(family);
    ASSERT_TRUE(tinted);
    // Some glyph of the mark font has a layer in the mark colour (entry 10).
    bool markLayer = false;
    for (const auto& layers : tinted->layers) {
        for (const ColourFontLayer& layer : layers)
            markLayer = markLayer || layer.colour == mark;
    }
    EXPECT_TRUE(markLayer);
    EXPECT_TRUE(QuranFontsService::ensureHiddenAyahNumberLoaded());
    EXPECT_TRUE(ColourFontRegistry::instance().contains(QStringLiteral("ayahNumberH")));

    // Every tint, and the hidden marks, draw the plain marks' glyphs through the one
    // engine read from the font, each still in its own colours.
    const QColor otherMark(0xFF1E6B8Au);
    const QString otherFamily = QuranFontsService::ayahNumberFamilyFor(otherMark, text, background);
    ASSERT_NE(otherFamily, family);
    const auto plain = ColourFontRegistry::instance().font(QuranFontsService::kAyahNumberFamily);
    const auto other = ColourFontRegistry::instance().font(otherFamily);
    const auto hidden = ColourFontRegistry::instance().font(QStringLiteral("ayahNumberH"));
    ASSERT_TRUE(plain && other && hidden);
    for (const auto& [name, font] : {std::pair{family, tinted}, std::pair{otherFamily, other},
                                     std::pair{QStringLiteral("ayahNumberH"), hidden}}) {
        EXPECT_TRUE(font->raw == plain->raw) << qPrintable(name) << " read the font into an engine of its own";
        EXPECT_EQ(font->raw.familyName(), plain->raw.familyName()) << qPrintable(name);
    }
    const auto hasLayerIn = [](const ColourFont& font, const QColor& colour) {
        for (const auto& layers : font.layers)
            for (const ColourFontLayer& layer : layers)
                if (layer.colour == colour)
                    return true;
        return false;
    };
    EXPECT_TRUE(hasLayerIn(*other, otherMark));
    EXPECT_FALSE(hasLayerIn(*other, mark));
    EXPECT_FALSE(hasLayerIn(*tinted, otherMark));

    // Without the font the plain family stays in use.
    QuranFontsService::resetForTests();
    PackagedAssets::setRoot(m_assets.path());
    EXPECT_EQ(QuranFontsService::ayahNumberFamilyFor(Qt::red, Qt::black, Qt::white), QStringLiteral("ayahNumber"));
    EXPECT_FALSE(QuranFontsService::ensureHiddenAyahNumberLoaded());
}

// Paints the fixture's colour glyph "A" (layers: square and ring in the
// annotation colour, an empty and a composite layer, a red disc on top) and
// reads pixels back.
TEST(ColourGlyphPainting, LayersArePaintedInTheirPaletteColours)
{
    const QByteArray font = test::FixtureFonts::instance().bytes(QStringLiteral("colour.ttf"));
    const QByteArray restored = QuranFontsService::restoreSolidFrameLayers(font);
    struct Variant {
        const char* family;
        std::function<void(QByteArray&)> rewrite;
        QRgb corner;
        QRgb centre;
    };
    const Variant variants[] = {
        {"fixtureLight", [](QByteArray& f) { CpalPalette::clearAnnotationFrames(f); }, qRgb(0, 0, 0), qRgb(204, 51, 51)},
        {"fixtureRed", [](QByteArray& f) { CpalPalette::modifyCpalAllColors(f, QColor(0xFFFF0000u)); }, qRgb(255, 0, 0), qRgb(255, 0, 0)},
        {"fixtureHidden", [](QByteArray& f) { CpalPalette::modifyCpalAllColors(f, QColor(0, 0, 0, 0)); }, qRgb(255, 255, 255), qRgb(255, 255, 255)},
    };
    // At 100 px the layers are filled from their outlines; at 40 px they go out as
    // glyph runs, which Qt rasterises once and keeps.
    for (const qreal size : {100.0, 40.0}) {
        for (const Variant& v : variants) {
            SCOPED_TRACE(::testing::Message() << v.family << " at " << size << " px");
            QByteArray bytes = restored;
            v.rewrite(bytes);
            ASSERT_TRUE(ColourFontRegistry::instance().registerFont(QString::fromLatin1(v.family), bytes));
            const int side = qRound(1.2 * size);
            QImage image(side, side, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            const auto colourFont = ColourFontRegistry::instance().font(QString::fromLatin1(v.family));
            // The glyph's square covers a tenth to eleven tenths of the size, above a baseline at 1.1 size.
            const qreal advance = ColourGlyphPainter::drawText(painter, *colourFont, QStringLiteral("A"),
                                                               QPointF(0.1 * size, 1.1 * size), size, Qt::blue);
            painter.end();
            const auto at = [size](qreal x, qreal y) { return QPoint(int(x * size), int(y * size)); };
            EXPECT_NEAR(advance, size, 0.05) << "advances come in 1/64 px";
            EXPECT_EQ(image.pixel(at(0.14, 1.06)), v.corner) << "corner: the solid square re-pointed at black";
            EXPECT_EQ(image.pixel(at(0.6, 0.6)), v.centre) << "centre: the disc on top";
            EXPECT_EQ(image.pixel(at(0.05, 0.6)), qRgb(255, 255, 255));
        }
    }
}

// A page's colour variants share one font's glyphs and engines, and a band
// thread draws them through engines of its own: each variant must still draw in
// its own palette, on the band threads as on the caller's, and a family
// registered again with other glyphs must not draw the glyphs it had before.
TEST(ColourGlyphPainting, VariantsSharingGlyphsKeepTheirColoursAndBandThreadsTheirFontsGlyphs)
{
    const QByteArray restored =
        QuranFontsService::restoreSolidFrameLayers(test::FixtureFonts::instance().bytes(QStringLiteral("colour.ttf")));
    QByteArray red = restored;
    CpalPalette::modifyCpalAllColors(red, QColor(0xFFFF0000u));
    QByteArray light = restored;
    CpalPalette::clearAnnotationFrames(light);
    ColourFontRegistry& registry = ColourFontRegistry::instance();
    ASSERT_TRUE(registry.registerFont(QStringLiteral("sharedLight"), light));
    ASSERT_TRUE(registry.registerFont(QStringLiteral("sharedRed"), red, QStringLiteral("sharedLight")));
    const auto draw = [](const ColourFont& font, qreal size, const QList<quint32>& glyphs, bool inBands) {
        const int side = qRound(1.2 * size);
        QImage image(side * int(glyphs.size()), side, QImage::Format_RGB32);
        image.fill(Qt::white);
        QList<QPointF> positions;
        for (qsizetype i = 0; i < glyphs.size(); ++i)
            positions << QPointF(side * i + 0.1 * size, 1.1 * size);
        const auto paint = [&](QPainter& painter) {
            painter.setRenderHint(QPainter::Antialiasing);
            ColourGlyphPainter::drawGlyphs(painter, font, glyphs, positions, QPointF(), size, Qt::blue);
        };
        if (inBands) {
            BandPainting::paintWithEdges(image, {side / 3, 2 * side / 3}, paint);
        } else {
            QPainter painter(&image);
            paint(painter);
        }
        return image;
    };
    const QList<quint32> letterA{registry.font(QStringLiteral("sharedLight"))->raw.glyphIndexesForString(QStringLiteral("A"))};
    for (const qreal size : {100.0, 40.0}) {
        SCOPED_TRACE(size);
        const auto at = [size](qreal x, qreal y) { return QPoint(int(x * size), int(y * size)); };
        for (const bool inBands : {false, true}) {
            SCOPED_TRACE(inBands ? "in bands" : "on the caller's thread");
            const QImage lit = draw(*registry.font(QStringLiteral("sharedLight")), size, letterA, inBands);
            const QImage redImage = draw(*registry.font(QStringLiteral("sharedRed")), size, letterA, inBands);
            EXPECT_EQ(lit.pixel(at(0.6, 0.6)), qRgb(204, 51, 51)) << "the light palette's disc";
            EXPECT_EQ(lit.pixel(at(0.14, 1.06)), qRgb(0, 0, 0));
            EXPECT_EQ(redImage.pixel(at(0.6, 0.6)), qRgb(255, 0, 0)) << "the red palette's disc";
            EXPECT_EQ(redImage.pixel(at(0.14, 1.06)), qRgb(255, 0, 0));
        }
    }
    // Two fonts at once, then one family taken over by another font: the same
    // glyph numbers are other glyphs in each.
    const QList<quint32> glyphs{1, 2, 3, 4};
    registry.unregisterFont(QStringLiteral("sharedRed"));
    ASSERT_TRUE(registry.registerFont(QStringLiteral("sharedPage"), test::generatedPageFont(50)));
    for (const QByteArray& bytes : {light, test::generatedPageFont(51)}) {
        ASSERT_TRUE(registry.registerFont(QStringLiteral("sharedLight"), bytes));
        for (const QString& family : {QStringLiteral("sharedLight"), QStringLiteral("sharedPage")}) {
            SCOPED_TRACE(family.toStdString());
            const auto font = registry.font(family);
            const QImage alone = draw(*font, 40, glyphs, false);
            EXPECT_TRUE(draw(*font, 40, glyphs, true) == alone) << "the bands drew the font's own glyphs";
        }
    }
    registry.unregisterFont(QStringLiteral("sharedPage"));
    registry.unregisterFont(QStringLiteral("sharedLight"));
}

// A band draws a glyph without measuring it when the reach the font declares for
// all its glyphs lies inside the band: that reach must hold every glyph's ink at
// any size, and a font that declares none gives none (each glyph is measured).
TEST(ColourGlyphPainting, AFontsGlyphReachHoldsEveryGlyphAtEverySize)
{
    const auto u16 = [](const QByteArray& bytes, qsizetype at) {
        return qFromBigEndian<quint16>(reinterpret_cast<const uchar*>(bytes.constData()) + at);
    };
    // The font with its head table declaring bounds of no width.
    const auto withoutBounds = [&u16](QByteArray bytes) {
        for (int table = 0; table < u16(bytes, 4); ++table) {
            const qsizetype record = 12 + qsizetype(table) * 16;
            if (bytes.mid(record, 4) != "head")
                continue;
            const qsizetype head = qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(bytes.constData()) + record + 8);
            bytes[head + 40] = bytes[head + 36]; // xMax = xMin
            bytes[head + 41] = bytes[head + 37];
        }
        return bytes;
    };
    const QByteArray colour = test::FixtureFonts::instance().bytes(QStringLiteral("colour.ttf"));
    struct Case {
        const char* family;
        QByteArray bytes;
        bool declares;
    };
    const Case cases[] = {{"reachColour", colour, true},
                          {"reachPage50", test::generatedPageFont(50), true},
                          {"reachPage51", test::generatedPageFont(51), true},
                          {"reachUndeclared", withoutBounds(test::generatedPageFont(50)), false}};
    ColourFontRegistry& registry = ColourFontRegistry::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        ASSERT_TRUE(registry.registerFont(QString::fromLatin1(c.family), c.bytes));
        const auto font = registry.font(QString::fromLatin1(c.family));
        const int glyphs = u16(font->raw.fontTable("maxp"), 4);
        ASSERT_GT(glyphs, 3);
        for (const qreal size : {12.5, 40.0, 57.3}) {
            SCOPED_TRACE(size);
            const QRectF reach = font->glyphReach(size);
            ASSERT_EQ(!reach.isEmpty(), c.declares);
            if (reach.isEmpty())
                continue;
            const QRawFont sized = font->atPixelSize(size);
            int inked = 0;
            for (int glyph = 0; glyph < glyphs; ++glyph) {
                const QRectF ink = sized.boundingRect(quint32(glyph));
                if (ink.isEmpty())
                    continue;
                ++inked;
                EXPECT_TRUE(reach.contains(ink)) << "glyph " << glyph;
            }
            EXPECT_GT(inked, 3);
        }
        registry.unregisterFont(QString::fromLatin1(c.family));
    }
}

// The page fonts' letters are drawn from overlapping contours (a tooth over a
// bowl, a dot touching its letter). FreeType fills them by the non-zero rule, as
// every font rasteriser does: it is the reference here. Wherever it lays solid
// ink, the layer painter must not leave the paper showing.
TEST(ColourGlyphPainting, OverlappingContoursOfALetterLeaveNoHoles)
{
    const QByteArray bytes = test::generatedPageFont(50);
    ASSERT_TRUE(ColourFontRegistry::instance().registerFont(QStringLiteral("page50Holes"), bytes));
    const auto colourFont = ColourFontRegistry::instance().font(QStringLiteral("page50Holes"));
    QList<quint32> glyphs;
    for (const std::vector<ColourFontLayer>& layers : colourFont->layers)
        for (const ColourFontLayer& layer : layers)
            if (!glyphs.contains(layer.glyph))
                glyphs << layer.glyph;
    ASSERT_GT(glyphs.size(), 20);

    constexpr int kSize = 64, kCell = 2 * kSize, kColumns = 16;
    const int rows = int((glyphs.size() + kColumns - 1) / kColumns);
    QList<QPointF> positions;
    for (qsizetype i = 0; i < glyphs.size(); ++i)
        positions << QPointF(kCell * (i % kColumns) + kSize / 2, kCell * (i / kColumns) + kSize * 3 / 2);
    auto canvas = [&] {
        QImage image(kCell * kColumns, kCell * rows, QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    };
    QImage ours = canvas();
    {
        QPainter painter(&ours);
        painter.setRenderHint(QPainter::Antialiasing);
        ColourGlyphPainter::drawGlyphs(painter, *colourFont, glyphs, positions, QPointF(), kSize, Qt::black);
    }
    QImage reference = canvas();
    {
        QPainter painter(&reference);
        QGlyphRun run;
        run.setRawFont(QRawFont(bytes, kSize, QFont::PreferNoHinting));
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        painter.setPen(Qt::black);
        painter.drawGlyphRun(QPointF(), run);
    }
    qint64 ink = 0, holes = 0;
    for (int y = 0; y < ours.height(); ++y) {
        for (int x = 0; x < ours.width(); ++x) {
            if (qGray(reference.pixel(x, y)) > 30)
                continue;
            ++ink;
            if (qGray(ours.pixel(x, y)) > 200)
                ++holes;
        }
    }
    ASSERT_GT(ink, 10000);
    EXPECT_LT(holes * 1000, ink) << holes << " paper pixels inside " << ink << " pixels of solid ink";
}

// The page layout reckons its words' advances from the fonts' horizontal metrics,
// not glyph by glyph through FreeType: FreeType's own unhinted advances are the
// reference, to the bit, at whole and fractional sizes, for every glyph of pages
// with banners, the opening frame and the last page.
TEST(ColourGlyphPainting, AdvancesFromAFontsMetricsAreFreeTypesToTheBit)
{
    for (const int page : {1, 2, 50, 255, 604}) {
        SCOPED_TRACE(page);
        const QByteArray bytes = test::generatedPageFont(page);
        const QString family = QStringLiteral("advances%1").arg(page);
        ASSERT_TRUE(ColourFontRegistry::instance().registerFont(family, bytes, QString(), true));
        const auto font = ColourFontRegistry::instance().font(family);
        QList<quint32> glyphs;
        for (quint32 glyph = 0; glyph < quint32(font->raw.fontTable("hmtx").size() / 4); ++glyph)
            glyphs << glyph;
        ASSERT_GT(glyphs.size(), 100);
        for (const qreal size : {7.0, 13.37, 27.5, 41.83, 64.0, 97.21, 151.6}) {
            SCOPED_TRACE(size);
            const QList<QPointF> reference = QRawFont(bytes, size, QFont::PreferNoHinting).advancesForGlyphIndexes(glyphs);
            const QList<qreal> ours = font->advances(glyphs, size);
            ASSERT_EQ(ours.size(), reference.size());
            int differing = 0;
            for (qsizetype i = 0; i < ours.size(); ++i)
                differing += ours[i] == reference[i].x() ? 0 : 1;
            EXPECT_EQ(differing, 0) << "e.g. glyph 5: " << ours.value(5) << " against " << reference.value(5).x();
        }
        ColourFontRegistry::instance().unregisterFont(family);
    }
}

} // namespace
} // namespace mushafcore
