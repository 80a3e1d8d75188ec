#include "mushafcore/ui/mushaf_pull_chain.h"
#include "quran/presentation/widgets/display_modes/leaf_face.h"
#include "quran/presentation/widgets/display_modes/mushaf_book.h"
#include "quran/presentation/widgets/display_modes/mushaf_desk.h"
#include "quran/presentation/widgets/display_modes/mushaf_sheet.h"

#include "mushafcore/app_colors.h"
#include "mushafcore/packaged_assets.h"
#include "mushafcore/page_frames.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_state.h"
#include "mushafcore/reader_motion.h"
#include "mushafcore/testing/generated_reader.h"
#include "mushafcore/testing/manual_reader_clock.h"
#include "mushafcore/testing/packaged_asset_file.h"
#include "mushafcore/testing/quran_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QSignalSpy>

namespace mushafcore {
namespace {

// The largest difference of any channel between two pictures (255 when their sizes differ).
int largestDifference(const QImage& a, const QImage& b)
{
    int most = a.size() == b.size() ? 0 : 255;
    for (int y = 0; most < 255 && y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return most;
}

QImage shot(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

class BookDeskUi : public test::ReaderFoldersFixture {
protected:
    void SetUp() override
    {
        ReaderFoldersFixture::SetUp();
        ReaderMotion::setAnimationsDisabled(true);
        PageFrameChoice::instance().resetForTests();
        PackagedAssets::setRoot(test::generatedAssets());
        QuranCtrl::Dependencies deps;
        deps.clock = &m_clock;
        QuranCtrl::installInstance(std::make_unique<QuranCtrl>(std::move(deps)));
    }
    void TearDown() override
    {
        QuranCtrl::resetInstance();
        ReaderMotion::setAnimationsDisabled(false);
        ReaderFoldersFixture::TearDown();
    }
    QuranState& state() { return QuranCtrl::instance().state(); }

    testing::ManualReaderClock m_clock;
};

TEST_F(BookDeskUi, LightingComesFromTheNearestScopeOrDay)
{
    QWidget loose;
    QWidget* looseChild = new QWidget(&loose);
    EXPECT_EQ(DeskLightingScope::of(looseChild), DeskLighting::day());

    DeskLightingScope scope(true);
    QWidget* middle = new QWidget(&scope);
    QWidget* leaf = new QWidget(middle);
    EXPECT_EQ(DeskLightingScope::of(leaf), DeskLighting::lamp());

    int changes = 0;
    DeskLightingScope::subscribe(leaf, [&changes] { ++changes; });
    scope.setDark(false); // animations off: straight to the day
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(DeskLightingScope::of(leaf), DeskLighting::day());

    // Halfway through a change (ease-in-out(0.5) = 0.5).
    ReaderMotion::setAnimationsDisabled(false);
    scope.setDark(true);
    scope.showChangeAt(0.5);
    const DeskLighting mid = DeskLightingScope::of(leaf);
    EXPECT_NEAR(mid.windowLevel, 0.09111911556010564, 1e-6);
    EXPECT_NEAR(mid.dimLevel, 0.39, 1e-9);
    EXPECT_GE(changes, 2);
}

TEST_F(BookDeskUi, BookLiesOnTheDeskOnlyInTheOpenSpread)
{
    struct Case {
        const char* name;
        PageFlow flow;
        QuranDisplayMode chosen;
        bool fills, autoScroll, forced;
        QSizeF window;
        bool expected;
    };
    const Case cases[] = {
        {"spread", PageFlow::spread, QuranDisplayMode::defaultMode, false, false, false, {1280, 800}, true},
        {"fills window", PageFlow::spread, QuranDisplayMode::defaultMode, true, false, false, {1280, 800}, false},
        {"auto-scroll", PageFlow::spread, QuranDisplayMode::defaultMode, false, true, false, {1280, 800}, false},
        {"forced", PageFlow::spread, QuranDisplayMode::defaultMode, false, false, true, {1280, 800}, false},
        {"narrow portrait", PageFlow::spread, QuranDisplayMode::defaultMode, false, false, false, {500, 700}, false},
        {"horizontal", PageFlow::horizontal, QuranDisplayMode::defaultMode, false, false, false, {1280, 800}, false},
        {"tafsir side", PageFlow::spread, QuranDisplayMode::quranWithTafsirSide, false, false, false, {1280, 800},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state().pageFlow.set(c.flow);
        state().displayMode.set(c.chosen);
        state().bookFillsWindow.set(c.fills);
        EXPECT_EQ(bookOnDesk(QuranCtrl::instance(), c.autoScroll, c.forced, c.window), c.expected);
    }
}

TEST_F(BookDeskUi, OpenBookDeskFollowsTheReaderState)
{
    state().pageFlow.set(PageFlow::spread);
    OpenBookDesk desk(false, QuranCtrl::instance());
    desk.resize(1280, 800);
    desk.show();
    EXPECT_TRUE(desk.deskShown());
    state().bookFillsWindow.set(true);
    EXPECT_FALSE(desk.deskShown());
    state().bookFillsWindow.set(false);
    desk.setAutoScrollRunning(true);
    EXPECT_FALSE(desk.deskShown());
    desk.setAutoScrollRunning(false);
    state().pageFlow.set(PageFlow::vertical);
    EXPECT_FALSE(desk.deskShown());
}

TEST_F(BookDeskUi, PullChainHangsBesideTheBookAndSwitchesOncePerPull)
{
    state().pageFlow.set(PageFlow::spread);
    int toggles = 0;
    QWidget screen;
    screen.resize(1280, 800);
    MushafPullChain chain(false, QStringLiteral("Dark mode"), [&toggles] { ++toggles; }, QuranCtrl::instance(),
                          &screen);
    chain.resize(1280, 800);
    screen.show();
    // 1280 x 800: book right 1133.454, box from 1187.719, 38.016 wide, 275.52 tall.
    EXPECT_EQ(chain.touchBox(), QRectF(1187.719, 0, 38.016, 275.52).toAlignedRect());

    double now = 0;
    chain.chain()->setClock([&now] { return now; });
    ReaderMotion::setAnimationsDisabled(false);
    chain.chain()->pull();
    for (; now < 0.165; now += 0.01)
        chain.chain()->tick();
    EXPECT_EQ(toggles, 0);
    for (; now < 2.5; now += 0.01)
        chain.chain()->tick();
    EXPECT_EQ(toggles, 1);

    ReaderMotion::setAnimationsDisabled(true);
    chain.chain()->pull();
    EXPECT_EQ(toggles, 2);

    state().pageFlow.set(PageFlow::horizontal);
    EXPECT_TRUE(chain.touchBox().isNull());
    state().pageFlow.set(PageFlow::spread);
    chain.resize(800, 700); // the book leaves too little margin
    EXPECT_TRUE(chain.touchBox().isNull());
}

TEST_F(BookDeskUi, StackPainterFadesTheFractionalLeaf)
{
    // h = 1000, dpr 1: leaf x widens by round(2.2 x) on the outer side, drops round(0.9 · min(x, dropping)).
    MushafBookPainter p;
    p.rect = QRectF(0, 0, 656, 1000);
    p.outerOnRight = true;
    p.leaves = 5.3;
    p.dropping = 5.3;
    p.paper = Qt::white;
    DeskLighting noShadow = DeskLighting::day();
    noShadow.castShadow.opacity = 0;
    noShadow.contactShadow.opacity = 0;
    p.lighting = noShadow;
    EXPECT_EQ(p.leafCount(), 7); // depths 6 .. 0
    EXPECT_EQ(p.leaf(6), QRectF(0, 5, 656 + 13, 1000));   // 13.2 → 13; min(6, 5.3) · 0.9 = 4.77 → 5
    EXPECT_EQ(p.leaf(5), QRectF(0, 5, 656 + 11, 1000));   // 11; 4.5 → 5 (halves away from zero)
    EXPECT_EQ(p.leaf(1), QRectF(0, 1, 656 + 2, 1000));    // 2.2 → 2; 0.9 → 1

    QImage image(700, 1020, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        p.paint(painter, image.size());
    }
    // Column 667 lies in leaf 6 only: 30% of its fill (plus nothing else).
    EXPECT_NEAR(qAlpha(image.pixel(667, 500)), 0.3 * 255, 3);
    // Column 660 is covered by leaves 2..6 and is opaque; nothing is drawn left of the spine.
    EXPECT_EQ(qAlpha(image.pixel(660, 500)), 255);
    p.rect = QRectF(100, 0, 556, 1000);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        p.lighting = DeskLighting::day();
        p.paint(painter, image.size());
    }
    EXPECT_EQ(qAlpha(image.pixel(95, 500)), 0);
    // With the day's shadows, the desk right of the stack is shaded.
    EXPECT_GT(qAlpha(image.pixel(100 + 556 + 14, 990)), 0);
}

// The stacks painted again unchanged come from a picture of them; it must look as
// they do painted directly, and a stack that changed must not show the old picture.
TEST_F(BookDeskUi, StacksPaintedAgainLookAsPaintedDirectly)
{
    state().currentPage.set(301);
    MushafBookLeaf leaf(0, false, false, QStringLiteral("ar"), new QWidget);
    leaf.resize(640, 800);
    leaf.show();
    const QImage direct = shot(leaf);
    shot(leaf);
    EXPECT_LE(largestDifference(shot(leaf), direct), 2);

    state().currentPage.set(604);
    ASSERT_EQ(leaf.findChild<BookStacks*>()->leaves(), 9);
    MushafBookLeaf fresh(0, false, false, QStringLiteral("ar"), new QWidget);
    fresh.resize(640, 800);
    fresh.show();
    const QImage deeper = shot(fresh);
    EXPECT_GT(largestDifference(deeper, direct), 40);
    for (int i = 0; i < 3; ++i)
        EXPECT_LE(largestDifference(shot(leaf), deeper), 2) << i;
}

// A page shown has the blur of its shadows under way on the pool before its first
// paint; one only laid out ahead of a turn does not, so it cannot push the shown
// pages' shadows out of the few kept.
TEST_F(BookDeskUi, AShownPageHasItsShadowsUnderWayBeforeItsFirstPaint)
{
    state().currentPage.set(211);
    MushafBookLeaf ahead(0, false, false, QStringLiteral("ar"), new QWidget);
    ahead.resize(610, 790);
    auto* aheadStacks = ahead.findChild<BookStacks*>();
    ASSERT_NE(aheadStacks, nullptr);
    EXPECT_FALSE(aheadStacks->painting().shadowsHeld());

    MushafBookLeaf shown(0, false, false, QStringLiteral("ar"), new QWidget);
    shown.resize(620, 780);
    shown.show();
    auto* stacks = shown.findChild<BookStacks*>();
    ASSERT_NE(stacks, nullptr);
    EXPECT_FALSE(stacks->holdsPicture());
    EXPECT_TRUE(stacks->painting().shadowsHeld());
    // And the stacks painted from them look as painted again.
    const QImage first = shot(shown);
    EXPECT_LE(largestDifference(shot(shown), first), 2);
}

// The desk's first paint takes a picture made ahead only when it was made for that
// desk's size and look: a desk in the other look, on other paper or with the book laid
// elsewhere looks as the same desk painted again.
TEST_F(BookDeskUi, ADeskPaintedFromAPictureMadeAheadLooksAsPaintedAgain)
{
    struct Case {
        const char* name;
        bool aheadDark;
        QColor aheadPaper;
        bool deskDark;
        QMarginsF chrome;
    };
    const Case cases[] = {
        {"made ahead for it", false, QColor(), false, {}},
        {"made ahead in the other look", true, QColor(), false, {}},
        {"made ahead at night, shown at night", true, QColor(), true, {0, 40, 0, 40}},
        {"the same night, the book laid otherwise", true, QColor(), true, {0, 90, 0, 10}},
        {"made ahead on other paper", false, QColor(0xFF203040u), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeskLightingScope scope(c.deskDark);
        scope.resize(430, 310);
        auto* desk = new MushafDesk(c.deskDark, &scope);
        desk->resize(430, 310);
        desk->setChrome(c.chrome);
        MushafDesk::prepareAhead(desk->screen(), desk->size(), desk->devicePixelRatioF(), c.aheadDark, c.aheadPaper);
        scope.show();
        const QImage first = shot(*desk);
        // Told of other bars and back: painted afresh, from nothing kept.
        desk->setChrome(c.chrome + QMarginsF(0, 5, 0, 5));
        desk->setChrome(c.chrome);
        EXPECT_EQ(shot(*desk), first);
    }
}

TEST_F(BookDeskUi, LeavesPlaceTheirFaceOnThePage)
{
    state().currentPage.set(301);
    MushafBookLeaf right(0, false, false, QStringLiteral("ar"), new QWidget);
    right.resize(640, 800);
    right.show();
    auto* face = right.findChild<LeafFace*>();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->geometry(), QRect(0, 32, 479, 730));
    auto* stacks = right.findChild<BookStacks*>();
    ASSERT_NE(stacks, nullptr);
    EXPECT_EQ(stacks->leaves(), 5);
    state().currentPage.set(604);
    EXPECT_EQ(stacks->leaves(), 9);
    EXPECT_EQ(stacks->dropping(), 1);

    MushafBookLeaf left(1, false, false, QStringLiteral("en"), new QWidget);
    left.resize(640, 800);
    left.show();
    EXPECT_EQ(left.findChild<LeafFace*>()->geometry(), QRect(161, 32, 479, 730));
    EXPECT_EQ(left.findChild<BookStacks*>()->leaves(), 1);

    MushafBookLeaf filling(1, true, false, QStringLiteral("en"), new QWidget);
    filling.resize(640, 800);
    filling.show();
    EXPECT_EQ(filling.findChild<BookStacks*>(), nullptr);
    EXPECT_EQ(filling.findChild<LeafFace*>()->geometry(), QRect(640 - 525, 0, 525, 800));

    MushafSheetLeaf sheet(2, false, QStringLiteral("ar"), new QWidget);
    sheet.resize(1280, 800);
    sheet.show();
    EXPECT_EQ(sheet.findChild<LeafFace*>()->geometry(), QRectF(390, 11.5, 500, 777).toAlignedRect());
    EXPECT_EQ(MushafSheetLeaf::rectIn({1280, 800}, 1), QRectF(390, 11.5, 500, 777));
    sheet.resize(0, 800);
    EXPECT_FALSE(sheet.findChild<LeafFace*>()->isVisibleTo(&sheet));
}

// Under bars that cover the top and bottom edges the sheet is centred in the
// height between them, its head and foot strips below and above them.
// The generated text installed, so the leaves' head and foot strips have words to show.
class BookLeafPictures : public test::GeneratedQuranFixture {
protected:
    void SetUp() override
    {
        GeneratedQuranFixture::SetUp();
        ReaderMotion::setAnimationsDisabled(true);
        PageFrameChoice::instance().resetForTests();
    }
    void TearDown() override
    {
        ReaderMotion::setAnimationsDisabled(false);
        GeneratedQuranFixture::TearDown();
    }
};

// A page kept out of view for a turn back gives up the pictures of its stacks and of
// its strips; shown again, it paints them afresh and looks as it did.
TEST_F(BookLeafPictures, AHiddenLeafHoldsNoPicturesAndLooksTheSameShownAgain)
{
    QuranCtrl::instance().state().currentPage.set(301);
    QWidget view;
    view.resize(640, 800);
    auto* leaf = new MushafBookLeaf(300, false, false, QStringLiteral("ar"), new QWidget, &view);
    leaf->resize(640, 800);
    view.show();
    const QImage first = shot(*leaf);
    const QImage again = shot(*leaf);
    EXPECT_LE(largestDifference(again, first), 2);
    auto* stacks = leaf->findChild<BookStacks*>();
    ASSERT_NE(stacks, nullptr);
    const QList<LeafFurniture*> strips = leaf->findChildren<LeafFurniture*>();
    ASSERT_EQ(strips.size(), 2);
    ASSERT_TRUE(stacks->holdsPicture());
    for (const LeafFurniture* strip : strips)
        ASSERT_TRUE(strip->holdsPicture());
    // The strips show the page's words: a blank strip would make the comparison below empty.
    const QImage head = shot(*strips.front());
    QImage blank(head.size(), head.format());
    blank.fill(Qt::transparent);
    EXPECT_GT(largestDifference(head, blank), 40);

    // The view hides a kept page (the leaf), not its parts.
    leaf->hide();
    EXPECT_FALSE(stacks->holdsPicture());
    for (const LeafFurniture* strip : strips)
        EXPECT_FALSE(strip->holdsPicture());
    leaf->show();
    for (int i = 0; i < 3; ++i)
        EXPECT_LE(largestDifference(shot(*leaf), first), 2) << i;
    EXPECT_TRUE(stacks->holdsPicture());
}


// The columns and rows that hold ink, in the cluster of columns furthest right
// (whatever stands further left than a gap of `gap` columns is left out).
QRect rightmostInk(const QImage& image, const std::function<bool(QRgb)>& inked, int gap)
{
    std::vector<int> columns;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (inked(image.pixel(x, y))) {
                columns.push_back(x);
                break;
            }
    if (columns.empty())
        return {};
    int left = columns.back();
    for (auto it = columns.rbegin() + 1; it != columns.rend() && left - *it <= gap; ++it)
        left = *it;
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = left; x <= columns.back(); ++x)
            if (inked(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// A sheet's head strip shows the surah names whole: the tails of ر, و and ة reach
// below the head's row and were cut at the strip's foot. The reference is HarfBuzz's
// own drawing of the names' key text in the same font; the width of what the strip
// shows gives its scale (a cut at the foot leaves the width as it was).
TEST_F(BookLeafPictures, TheHeadStripShowsTheSurahNamesWhole)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString fontFile = test::writePackagedAsset(
        folder, QStringLiteral("packages/mushafcore/assets/fonts/surah-name-v4.ttf"), QStringLiteral("names.ttf"));
    ASSERT_FALSE(fontFile.isEmpty());
    const auto model = QuranCtrl::instance().model();
    ASSERT_TRUE(model);
    // A left-hand page (an odd index) of the surah alone: in Arabic its name stands at
    // the strip's right end.
    const auto leftPageOf = [&model](int surah) {
        for (int index = 1; index < 604; index += 2) {
            const auto surahs = model->getSurahsByPageNumber(index + 1);
            if (surahs.size() == 1 && surahs.front().number == surah)
                return index;
        }
        return -1;
    };
    struct Case {
        int pageIndex;
        const char* key;
    };
    for (const Case c : {Case{leftPageOf(2), " surah002 "}, Case{leftPageOf(3), " surah003 "}, Case{leftPageOf(10), " surah010 "}})
        for (const QSize window : {QSize(1600, 1000), QSize(1024, 1300), QSize(1280, 800)}) {
            SCOPED_TRACE(::testing::Message() << "page index " << c.pageIndex << " " << window.width() << "x" << window.height());
            ASSERT_GE(c.pageIndex, 0);
            const QString reference = folder.filePath(QStringLiteral("reference.png"));
            ASSERT_EQ(QProcess::execute(QStringLiteral("hb-view"),
                                        {QStringLiteral("--font-size=32"), QStringLiteral("--margin=10"),
                                         QStringLiteral("--output-file=") + reference, fontFile, QString::fromLatin1(c.key)}),
                      0)
                << "hb-view (libharfbuzz-bin) draws the reference";
            const QRect expected = rightmostInk(QImage(reference), [](QRgb pixel) { return qGray(pixel) < 160; }, 1000);
            ASSERT_GT(expected.height(), 20);

            MushafSheetLeaf sheet(c.pageIndex, false, QStringLiteral("ar"), new QWidget, nullptr, QMarginsF(0, 60, 0, 60));
            sheet.resize(window);
            sheet.show();
            const LeafFace* face = sheet.findChild<LeafFace*>();
            ASSERT_NE(face, nullptr);
            QWidget* strip = face->headStrip();
            QImage shown(strip->size(), QImage::Format_ARGB32_Premultiplied);
            shown.fill(Qt::transparent);
            strip->render(&shown, QPoint(), QRegion(), QWidget::RenderFlags());
            // The juz label stands far to the left; the words of the names are a space apart.
            const QRect drawn = rightmostInk(shown, [](QRgb pixel) { return qAlpha(pixel) > 96; }, strip->width() / 12);
            ASSERT_FALSE(drawn.isEmpty());
            const double scale = double(drawn.width()) / expected.width();
            ASSERT_GT(scale, 0.4);
            EXPECT_NEAR(drawn.height(), expected.height() * scale, 2.0) << "scale " << scale;
            EXPECT_LT(drawn.bottom(), shown.height() - 1) << "the names' ink runs to the strip's last row";
        }
}

TEST(MushafSheetChrome, TheSheetKeepsItsHeadAndFootClearOfTheBars)
{
    struct Case {
        QSize window;
        QMarginsF chrome;
    };
    const Case cases[] = {{{1600, 1000}, {0, 60, 0, 60}}, {{1280, 800}, {0, 60, 0, 64}},
                          {{1200, 640}, {0, 72, 0, 60}}, {{1024, 1300}, {0, 60, 0, 60}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.window.width() << "x" << c.window.height());
        const QRectF rect = MushafSheetLeaf::rectIn(QSizeF(c.window), 1, c.chrome);
        EXPECT_GE(rect.top(), c.chrome.top());
        EXPECT_LE(rect.bottom(), c.window.height() - c.chrome.bottom());
        EXPECT_NEAR(rect.top() - c.chrome.top(), c.window.height() - c.chrome.bottom() - rect.bottom(), 1.0);
        EXPECT_NEAR(rect.center().x(), c.window.width() / 2.0, 0.5);

        MushafSheetLeaf sheet(2, false, QStringLiteral("ar"), new QWidget, nullptr, c.chrome);
        sheet.resize(c.window);
        sheet.show();
        const LeafFace* face = sheet.findChild<LeafFace*>();
        ASSERT_NE(face, nullptr);
        for (const QWidget* strip : {face->headStrip(), face->footStrip()}) {
            const QRect onSheet(strip->mapTo(&sheet, QPoint(0, 0)), strip->size());
            EXPECT_FALSE(strip->size().isEmpty());
            EXPECT_GE(onSheet.top(), c.chrome.top());
            EXPECT_LE(onSheet.bottom(), c.window.height() - c.chrome.bottom());
        }
    }
    // Without bars the sheet keeps the whole height, as before.
    EXPECT_EQ(MushafSheetLeaf::rectIn({1280, 800}, 1, {}), QRectF(390, 11.5, 500, 777));
}

// The sheet and its shadow are painted once and kept for every leaf of the same
// look: a leaf of another theme, size or chrome must still get its own sheet.
TEST(MushafSheetPicture, EachLookPaintsItsOwnSheet)
{
    const auto sheetOf = [](bool dark, QSize size, QMarginsF chrome = {}) {
        MushafSheetLeaf sheet(2, dark, QStringLiteral("ar"), new QWidget, nullptr, chrome);
        sheet.resize(size);
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        sheet.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        return image;
    };
    const QSize size(800, 1000);
    const QImage light = sheetOf(false, size);
    const QImage dark = sheetOf(true, size);
    const QImage lightAgain = sheetOf(false, size);
    const QPoint middle(size.width() / 2, size.height() / 2);
    EXPECT_EQ(light.pixelColor(middle), AppColors::getBackgroundColor(false));
    EXPECT_EQ(dark.pixelColor(middle), AppColors::getBackgroundColor(true));
    EXPECT_TRUE(lightAgain == light) << "the light sheet after a dark one is the light sheet";

    // Another size and bars over the edges move the sheet: its top edge follows.
    const auto topOfSheet = [&](const QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(middle.x(), y) == AppColors::getBackgroundColor(false))
                return y;
        return -1;
    };
    const QImage covered = sheetOf(false, size, QMarginsF(0, 80, 0, 80));
    EXPECT_NEAR(topOfSheet(covered), MushafSheetLeaf::rectIn(QSizeF(size), 1, QMarginsF(0, 80, 0, 80)).top(), 2);
    EXPECT_NEAR(topOfSheet(light), MushafSheetLeaf::rectIn(QSizeF(size), 1).top(), 2);
    const QImage smaller = sheetOf(false, QSize(600, 1000));
    EXPECT_EQ(smaller.size(), QSize(600, 1000));
    EXPECT_NEAR(topOfSheet(smaller), MushafSheetLeaf::rectIn(QSizeF(600, 1000), 1).top(), 2);
    EXPECT_TRUE(sheetOf(false, size) == light);
}

} // namespace
} // namespace mushafcore
