// Renders the open book on the desk by day, under the lamp and halfway between,
// with real generated pages, and checks the light where it matters. With
// ZORVA_SHOTS_DIR set the frames are also written there as PNG files.

#include "quran/presentation/widgets/display_modes/mushaf_book.h"
#include "quran/presentation/widgets/display_modes/mushaf_desk.h"
#include "quran/presentation/widgets/display_modes/mushaf_pull_chain.h"
#include "quran/presentation/widgets/display_modes/mushaf_sheet.h"

#include "core/utils/app_colors.h"
#include "core/utils/reader_motion.h"
#include "quran/packaged_assets.h"
#include "quran/qpc_v4_assets.h"
#include "quran/quran_fonts_service.h"
#include "quran/quran_getters.h"
#include "quran/quran_repository.h"
#include "quran/presentation/controllers/quran/quran_ctrl.h"
#include "quran/presentation/controllers/quran/quran_state.h"
#include "quran/render/page_assembly.h"
#include "quran/render/page_blocks.h"
#include "quran/render/page_font_size.h"
#include "quran/render/page_frames.h"
#include "quran/render/page_reader_state.h"
#include "testing/manual_reader_clock.h"
#include "tests/quran_fixture.h"

#include "support/wait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>

namespace mushafcore {
namespace {

using zorva::test::wait;

// A generated mushaf page drawn through the page renderer.
class StillPage : public QWidget {
public:
    // The cache is held by reference, so it must outlive the widget. The fixture owns it, and the
    // scenes are locals of the test bodies, gone before the fixture is.
    StillPage(int pageIndex, bool isDark, PageBlockCache& cache) : m_index(pageIndex), m_isDark(isDark), m_cache(cache) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        PageLook look;
        look.isDark = m_isDark;
        look.textColor = AppColors::getTextColor(m_isDark);
        MushafPage page(m_index, look);
        PageReaderState state;
        const ScreenMetrics screen = ScreenMetrics::forWindow(QSizeF(1280, 800));
        // A failed layout leaves the widget unpainted; in the day shot the search for dark ink
        // would then find none from this page.
        if (!page.layout(m_cache, state, screen, size()))
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        page.paint(painter, QPointF(0, 0));
    }

private:
    int m_index;
    bool m_isDark;
    PageBlockCache& m_cache;
};

// Gives each test a fresh controller and font state over generated assets, with animations off so
// that a grabbed frame does not depend on timing.
class BookDeskStills : public test::ReaderFoldersFixture {
protected:
    void SetUp() override
    {
        ReaderFoldersFixture::SetUp();
        ReaderMotion::setAnimationsDisabled(true);
        PageFrameChoice::instance().resetForTests();
        QuranFontsService::resetForTests();
        PackagedAssets::setRoot(test::generatedAssets());
        // Static, so the assets and the text are read once per process and shared by the tests;
        // the root must be set before this first load.
        static std::shared_ptr<const QpcV4AssetsStore> store = wait(QpcV4AssetsLoader::load());
        static std::shared_ptr<const QuranGetters> quran =
            std::make_shared<QuranGetters>(wait(QuranRepository().loadSurahModels()));
        m_cache = std::make_unique<PageBlockCache>(QpcV4PageRenderer::forActivePrint(store, quran));
        // Fonts go by page number, which is the index plus one: the leaves at indexes 2 and 3 are
        // pages 3 and 4.
        wait(QuranFontsService::ensurePagesLoaded(3, 1));

        QuranCtrl::Dependencies deps;
        // The controller keeps a pointer to a fixture member, which is why TearDown() removes the
        // controller while the fixture still exists.
        deps.clock = &m_clock;
        deps.loadQuranText = [] { return QuranRepository().loadSurahModels(); };
        deps.loadSurahNames = [] { return QuranRepository().getSurahs(); };
        deps.loadLayout = [] { return QpcV4AssetsLoader::load(); };
        QuranCtrl::installInstance(std::make_unique<QuranCtrl>(std::move(deps)));
        // A fatal failure here makes GoogleTest skip the test body, so no scene is built on a
        // controller without its data.
        ASSERT_TRUE(wait(QuranCtrl::instance().ensureCoreDataLoaded()));
        QuranCtrl::instance().state().pageFlow.set(PageFlow::spread);
        QuranCtrl::instance().state().currentPage.set(3);
    }
    void TearDown() override
    {
        // The controller goes first, while the clock it points to and the fonts are still there;
        // the base fixture is taken down last.
        QuranCtrl::resetInstance();
        QuranFontsService::resetForTests();
        ReaderMotion::setAnimationsDisabled(false);
        ReaderFoldersFixture::TearDown();
    }

    // The reader area: a lighting scope over the desk, two leaves and the chain.
    struct Scene {
        // Held by value, it deletes the widgets below it when the scene ends; the raw pointers
        // beside it own nothing.
        QWidget root;
        DeskLightingScope* scope;
        OpenBookDesk* desk;
        MushafPullChain* chain;
    };
    // Builds and shows a 1280 by 800 scene whose two leaves take 640 pixels each. Siblings created
    // later are stacked higher, so the leaves lie over the desk and the chain over the whole
    // scope.
    std::unique_ptr<Scene> scene(bool isDark, const QString& language)
    {
        auto s = std::make_unique<Scene>();
        s->root.resize(1280, 800);
        s->scope = new DeskLightingScope(isDark, &s->root);
        s->scope->setGeometry(0, 0, 1280, 800);
        s->desk = new OpenBookDesk(isDark, QuranCtrl::instance(), s->scope);
        s->desk->setGeometry(0, 0, 1280, 800);
        // Right to left: page index 2 on the right half, 3 on the left.
        auto* right = new MushafBookLeaf(2, false, isDark, language, new StillPage(2, isDark, *m_cache), s->scope);
        right->setGeometry(640, 0, 640, 800);
        auto* left = new MushafBookLeaf(3, false, isDark, language, new StillPage(3, isDark, *m_cache), s->scope);
        left->setGeometry(0, 0, 640, 800);
        s->chain = new MushafPullChain(isDark, language == QLatin1String("en") ? QStringLiteral("Dark mode")
                                                                               : QStringLiteral("الوضع الليلي"),
                                       [] {}, QuranCtrl::instance(), &s->root);
        s->chain->setGeometry(0, 0, 1280, 800);
        s->root.show();
        return s;
    }
    // Does nothing when the variable is unset or empty, so an ordinary run writes no pictures.
    static void save(const QImage& image, const QString& name)
    {
        const QByteArray dir = qgetenv("ZORVA_SHOTS_DIR");
        if (!dir.isEmpty())
            image.save(QDir(QString::fromLocal8Bit(dir)).filePath(name));
    }
    // Lightness runs from 0 for black to 1 for white.
    static double lightness(const QImage& image, QPoint at) { return double(image.pixelColor(at).lightnessF()); }

    testing::ManualReaderClock m_clock;
    std::unique_ptr<PageBlockCache> m_cache;
};

// Takes a day and a lamp shot of equal scenes, then reuses the day scene for the half-way light
// and the swinging chain. The day shot has to be grabbed before that scene is changed.
TEST_F(BookDeskStills, DayLampAndTheChangeBetween)
{
    for (const QString& language : {QStringLiteral("ar"), QStringLiteral("en")}) {
        auto day = scene(false, language);
        const QImage dayShot = day->root.grab().toImage();
        save(dayShot, QStringLiteral("book_spread_day_%1.png").arg(language));
        auto lamp = scene(true, language);
        const QImage lampShot = lamp->root.grab().toImage();
        save(lampShot, QStringLiteral("book_spread_lamp_%1.png").arg(language));

        // The room outside the pool goes dark under the lamp; the bottom-left corner
        // carries the day's corner shade, yet the day stays brighter there.
        const QPoint corner(8, 792), topRight(1270, 6);
        // The checks compare the same point in two shots instead of fixed colours, so they survive
        // a change of palette that keeps the order of brightness.
        EXPECT_LT(lightness(lampShot, corner), lightness(dayShot, corner));
        EXPECT_LT(lightness(lampShot, topRight), lightness(dayShot, topRight));
        // The page is drawn on the leaf: ink and paper differ inside the text area.
        const QImage page = dayShot.copy(700, 150, 400, 500);
        // Starts at the brightest value and samples every third pixel, 134 by 167 points. The area
        // spans x from 700 to 1100, so it lies wholly on the right-hand leaf.
        double darkest = 1;
        for (int y = 0; y < page.height(); y += 3)
            for (int x = 0; x < page.width(); x += 3)
                darkest = std::min(darkest, double(page.pixelColor(x, y).lightnessF()));
        EXPECT_LT(darkest, 0.4);

        // Halfway from day to lamp.
        ReaderMotion::setAnimationsDisabled(false);
        // Animations are on just for this change and are switched off again after the grab, so the
        // later grabs start from a still scene.
        day->scope->setDark(true);
        day->scope->showChangeAt(0.5);
        const QImage midShot = day->root.grab().toImage();
        ReaderMotion::setAnimationsDisabled(true);
        save(midShot, QStringLiteral("book_spread_mid_%1.png").arg(language));
        // Together with the next check this puts the half-way frame strictly between lamp and day,
        // so a frame stuck at either end fails.
        EXPECT_LT(lightness(midShot, topRight), lightness(dayShot, topRight));
        EXPECT_GT(lightness(midShot, topRight), lightness(lampShot, topRight));

        // The chain hangs in the margin right of the book and is drawn there.
        const QRect box = lamp->chain->touchBox();
        // The crops below are cut around this box, so a null one ends the test here.
        ASSERT_FALSE(box.isNull());
        // The box comes from the lamp scene but fits the day shot too, since both have the same
        // geometry. The margins add 60 pixels of width and 40 of height around it.
        const QImage chainDay = dayShot.copy(box.adjusted(-40, 0, 20, 40));
        save(chainDay.scaled(chainDay.size() * 3), QStringLiteral("pull_chain_day_%1.png").arg(language));
        save(lampShot.copy(box.adjusted(-40, 0, 20, 40)).scaled(chainDay.size() * 3),
             QStringLiteral("pull_chain_lamp_%1.png").arg(language));
        // Mid-pull, 0.5 s after a tap: the pull has bounced back above its rest and the chain sways.
        const QImage atRest = day->root.grab().toImage().copy(box.adjusted(-40, 0, 20, 40));
        double now = 0;
        // The test moves this clock by hand, so the swing is the same on a slow machine. The pull
        // begins at 0, and about fifty ticks of 0.01 s follow.
        day->chain->chain()->setClock([&now] { return now; });
        ReaderMotion::setAnimationsDisabled(false);
        day->chain->chain()->pull();
        for (; now < 0.5; now += 0.01)
            day->chain->chain()->tick();
        const QImage swinging = day->root.grab().toImage().copy(box.adjusted(-40, 0, 20, 40));
        ReaderMotion::setAnimationsDisabled(true);
        save(swinging.scaled(swinging.size() * 3), QStringLiteral("pull_chain_swinging_%1.png").arg(language));
        // Both crops come from the day scene after its light was changed, so the difference shows
        // the chain's movement and not the lighting.
        EXPECT_NE(swinging, atRest);
        // The pull's sphere differs from the desk behind it.
        const int cx = box.center().x();
        // With the scene's height of 800 this is 208 + 12.48 = 220.48, cut to 220.
        const int pullY = int(0.26 * 800 + 5.2 * 2.4);
        // Compared with a point 18 pixels to the left at the same height; the absolute difference
        // lets the sphere be lighter or darker than the desk.
        EXPECT_GT(std::abs(lightness(dayShot, {cx, pullY}) - lightness(dayShot, {cx - 18, pullY})), 0.05);
    }
}

// Draws one sheet for each pairing of language and brightness, four shots in all.
TEST_F(BookDeskStills, SingleSheetLightAndDark)
{
    for (const QString& language : {QStringLiteral("ar"), QStringLiteral("en")}) {
        for (const bool dark : {false, true}) {
            QWidget root;
            root.resize(900, 800);
            root.setAutoFillBackground(true);
            QPalette palette = root.palette();
            // Gives the window a known colour to compare with at the end.
            palette.setColor(QPalette::Window, dark ? QColor(0xFF0E0E0Eu) : QColor(0xFFE8E2D6u));
            root.setPalette(palette);
            auto* sheet = new MushafSheetLeaf(2, dark, language, new StillPage(2, dark, *m_cache), &root);
            sheet->setGeometry(0, 0, 900, 800);
            root.show();
            const QImage shot = root.grab().toImage();
            save(shot, QStringLiteral("sheet_%1_%2.png").arg(dark ? QStringLiteral("dark") : QStringLiteral("light"), language));
            // Paper inside the sheet's top margin; the window's own colour outside it.
            const QRectF rect = MushafSheetLeaf::rectIn({900, 800}, 1);
            // Three pixels below the top edge lies in the margin, clear of text, so the paper
            // colour has to match exactly.
            EXPECT_EQ(shot.pixelColor(rect.center().toPoint().x(), int(rect.top()) + 3).rgb(),
                      AppColors::getBackgroundColor(dark).rgb());
            // A point at the left edge, half-way down, where the sheet must leave the window
            // uncovered.
            EXPECT_EQ(shot.pixelColor(5, 400).rgb(), palette.color(QPalette::Window).rgb());
        }
    }
}

} // namespace
} // namespace mushafcore
