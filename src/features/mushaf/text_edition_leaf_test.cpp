// A text edition's leaf, drawn from a fixture edition made of the real Quran text.

#include "features/mushaf/edition_pack_test.h"
#include "features/mushaf/text_edition_leaf.h"
#include "support/window_screen_test.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_palette_spec.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QSet>

#include <gtest/gtest.h>

namespace zorva {
namespace {

QString leafFixtureFamily()
{
    // Registered once per run. If the font fails to load, value(0) gives an empty family instead
    // of reading past the list, and the family check in the lined page test reports it.
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFontFromData(test::hafsFontBytes());
        return QFontDatabase::applicationFontFamilies(id).value(0);
    }();
    return family;
}

const MushafTextData& leafFixtureData()
{
    // Parsed on first use and shared by the tests; the leaves built from it keep their own
    // members.
    static const MushafTextData data = MushafTextData::fromJson(test::textEditionJson());
    return data;
}

class TextEditionLeafTest : public test::WindowScreenTest {
protected:
    // Builds a leaf in the palette's page colours and puts it in the fixture's window. Events are
    // processed before it returns, so callers measure a leaf that has its final size.
    TextEditionLeaf* showLeaf(int page, QSize size = QSize(420, 640), ZorvaPalette palette = ZorvaPalette::Zorva)
    {
        const ZorvaPaletteSpec& spec = ZorvaEduTheme::specFor(palette);
        auto* leaf = new TextEditionLeaf(leafFixtureData().page(page), leafFixtureData(), leafFixtureFamily(),
                                         spec.pageText, spec.accent);
        showInWindow(leaf, {}, size);
        window->setStyleSheet(QStringLiteral("background: %1;").arg(spec.pageBackground.name()));
        QCoreApplication::processEvents();
        return leaf;
    }
};

TEST_P(TextEditionLeafTest, ALinedPageTakesTheLargestSizeAtWhichEveryLineFits)
{
    ASSERT_EQ(leafFixtureFamily(), QStringLiteral("Zorva Hafs"));
    // A narrow, a low and a tall box, so that width and height each get a chance to be the limit.
    for (const QSize size : {QSize(420, 640), QSize(900, 500), QSize(300, 900)}) {
        TextEditionLeaf* leaf = showLeaf(1, size);
        const std::optional<double> fitted = leaf->bodyFontSize();
        ASSERT_TRUE(fitted);
        const MushafTextPage& page = leaf->page();
        // The insets are written out as numbers, 2 * 18 at the sides, 64 above and 56 below, so a
        // changed constant in the layout fails here.
        const double width = leaf->width() - 36;
        const double height = leaf->height() - 64 - 56;
        // Measured again here, line by line at the fitted size, with the row's gaps and insets.
        const auto widest = [&](double f) {
            QFont text(leafFixtureFamily());
            text.setPixelSize(100);
            double most = 0;
            for (const MushafLine& line : page.lines) {
                if (line.kind == MushafLineKind::surahName)
                    continue;
                // Ten words at size 20 start with 9 * 0.22 * 20 = 39.6 for the gaps plus 20 for
                // the two half-size insets, before any word is added.
                double row = (line.words.size() - 1) * 0.22 * f + f;
                for (const QString& word : line.words) {
                    QString shown = word;
                    // The leaf draws numbers without their direction marks, so the mark must not
                    // be measured here either.
                    shown.remove(QChar(0x200F));
                    QFont font = text;
                    if (asAyahNumber(word)) {
                        font = QFont(QStringLiteral("Zorva Ayah Number"));
                        // The mark font is 1.2 times the text size, hence 120 against 100.
                        font.setPixelSize(120);
                    }
                    row += QFontMetricsF(font).horizontalAdvance(shown) * f / 100;
                }
                most = std::max(most, row);
            }
            return most;
        };
        const double lines = static_cast<double>(page.lines.size());
        // The fit holds back 0.34 in each direction; the check at one percent larger allows for it
        // by taking the same amount off the box.
        EXPECT_LE(widest(*fitted), width) << size.width();
        EXPECT_LE(lines * 2 * *fitted, height) << size.height();
        // One percent larger, something no longer fits.
        EXPECT_TRUE(widest(*fitted * 1.01) > width - 0.34 || lines * 2 * *fitted * 1.01 > height - 0.34)
            << size.width() << "x" << size.height();
        // Blocks are built for flowing pages alone, and hit tests on a lined page return before
        // any placement.
        EXPECT_TRUE(leaf->blocks().isEmpty());
        EXPECT_FALSE(leaf->ayahAt(QPointF(leaf->width() / 2.0, leaf->height() / 2.0))) << "no ayah menus on lined pages";
    }
    shoot(QStringLiteral("text_leaf_lined"));
}

TEST_P(TextEditionLeafTest, AFlowingPageFitsItsBlocksAndTurnsARightClickIntoItsAyah)
{
    TextEditionLeaf* leaf = showLeaf(2);
    // The page opens surah 2, so a band and a basmala come before the five ayat, which share one
    // block.
    ASSERT_EQ(leaf->blocks().size(), 3);
    EXPECT_EQ(leaf->blocks()[0].kind, LeafBlockKind::band);
    EXPECT_EQ(leaf->blocks()[0].surah, 2);
    EXPECT_EQ(leaf->blocks()[1].kind, LeafBlockKind::basmala);
    EXPECT_EQ(leaf->blocks()[2].ayat.size(), 5);
    const std::optional<double> fitted = leaf->bodyFontSize();
    ASSERT_TRUE(fitted);
    // 4 is what the search returns when nothing fits and 44 lies just above its largest answer, so
    // a size between them shows a real fit to the box.
    EXPECT_GT(*fitted, 4);
    EXPECT_LT(*fitted, 44);

    // Every ayah of the page lies somewhere under the pointer, and nothing else does.
    QList<int> found;
    // Steps of 3 cannot skip a line: lines are twice the size tall, which is more than 8 at any
    // size above 4.
    for (int y = 64; y < leaf->height() - 56; y += 3) {
        for (int x = 18; x < leaf->width() - 18; x += 6) {
            if (const std::optional<MushafAyah> ayah = leaf->ayahAt(QPointF(x, y))) {
                EXPECT_EQ(ayah->surah, 2);
                if (!found.contains(ayah->ayah))
                    found.append(ayah->ayah);
            }
        }
    }
    // The scan goes from left to right while the text runs from right to left, so on a shared line
    // the later ayah is found first.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_FALSE(leaf->ayahAt(QPointF(2, 2)));

    // Find a point of ayah 3 and click it with each button.
    QPointF onThree;
    // A null point stands for not found yet. The scan starts at 18, 64, so a point it finds is
    // never null.
    for (int y = 64; y < leaf->height() - 56 && onThree.isNull(); y += 3)
        for (int x = 18; x < leaf->width() - 18 && onThree.isNull(); x += 6)
            if (const std::optional<MushafAyah> ayah = leaf->ayahAt(QPointF(x, y)); ayah && ayah->ayah == 3)
                onThree = QPointF(x, y);
    ASSERT_FALSE(onThree.isNull());
    const auto click = [&](Qt::MouseButton button) {
        // The event goes straight to the leaf in its own coordinates, so the real pointer's
        // position plays no part.
        QMouseEvent press(QEvent::MouseButtonPress, onThree, leaf->mapToGlobal(onThree), button, button, Qt::NoModifier);
        QCoreApplication::sendEvent(leaf, &press);
    };
    click(Qt::RightButton); // no callback yet: nothing happens
    QList<MushafAyah> opened;
    leaf->setOnAyah([&opened](const MushafAyah& ayah) { opened.append(ayah); });
    click(Qt::LeftButton);
    // The point lies on ayah 3 and the callback is set, so an empty list here is down to the
    // button alone.
    EXPECT_TRUE(opened.isEmpty());
    click(Qt::RightButton);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].surah, 2);
    EXPECT_EQ(opened[0].ayah, 3);

    // This discards the placed documents, so the hit test below runs against newly built ones with
    // the highlight in them.
    leaf->setHighlight(SurahAyah{2, 3});
    QCoreApplication::processEvents();
    shoot(QStringLiteral("text_leaf_flowing"));
    EXPECT_EQ(leaf->ayahAt(onThree)->ayah, 3) << "the highlight does not move the text";
}

TEST_P(TextEditionLeafTest, FurnitureLabels)
{
    TextEditionLeaf* leaf = showLeaf(1);
    EXPECT_EQ(leaf->juzLabel(), en("Juz ١", "الجزء ١"));
    EXPECT_EQ(leaf->hizbLabel(), en("Hizb ١", "الحزب ١"));
    EXPECT_FALSE(leaf->showsSajdah());

    // A page deep in a juz still names it; a prostration ayah shows the mark.
    const MushafTextData sajdah = MushafTextData::fromJson(Json::parse(R"({"pages": 3, "surahs": [[7, 1, "الأعراف"]],
        "p": {"2": [[7, 205, "a"], [7, 206, "b ٢٠٦"]], "3": null}})"));
    // Neither shown nor resized: the labels come from the page's data and need no layout.
    TextEditionLeaf deep(sajdah.page(2), sajdah, leafFixtureFamily(), Qt::black, Qt::red);
    EXPECT_EQ(deep.juzLabel(), en("Juz ٩", "الجزء ٩"));
    // A juz holds two hizbs, so juz 9 covers 17 and 18, and ayah 205 lies in the second.
    EXPECT_EQ(deep.hizbLabel(), en("Hizb ١٨", "الحزب ١٨"));
    EXPECT_TRUE(deep.showsSajdah());

    TextEditionLeaf empty(sajdah.page(3), sajdah, leafFixtureFamily(), Qt::black, Qt::red);
    // A generous size, so the missing font size below comes from the missing ayat and not from the
    // box.
    empty.resize(400, 600);
    EXPECT_EQ(empty.juzLabel(), QString());
    EXPECT_EQ(empty.hizbLabel(), QString());
    EXPECT_FALSE(empty.bodyFontSize()) << "a page without ayahs is empty";

    TextEditionLeaf tiny(leafFixtureData().page(1), leafFixtureData(), leafFixtureFamily(), Qt::black, Qt::red);
    // 36 wide leaves a body of exactly 0 across and 120 high exactly 0 down, the edge cases of the
    // check; 30 by 30 makes both sides negative.
    for (const QSize size : {QSize(36, 600), QSize(400, 120), QSize(30, 30)}) {
        tiny.resize(size);
        EXPECT_FALSE(tiny.bodyFontSize()) << size.width() << "x" << size.height();
    }
}

TEST_P(TextEditionLeafTest, DarkPalettePictures)
{
    // This leaf is photographed before the next showLeaf call puts the flowing one up.
    showLeaf(1, QSize(420, 640), ZorvaPalette::Dark);
    shoot(QStringLiteral("text_leaf_lined_dark"));
    TextEditionLeaf* leaf = showLeaf(2, QSize(420, 640), ZorvaPalette::Dark);
    // The highlight is the accent at 0.24 opacity, so how it looks depends on the dark background
    // behind it.
    leaf->setHighlight(SurahAyah{2, 2});
    QCoreApplication::processEvents();
    shoot(QStringLiteral("text_leaf_flowing_dark"));
    EXPECT_TRUE(leaf->bodyFontSize());
}

// Each test runs once per layout direction, because the header and footer swap sides with it while
// the Quran text stays right to left.
INSTANTIATE_TEST_SUITE_P(Directions, TextEditionLeafTest, ::testing::Values(Qt::LeftToRight, Qt::RightToLeft),
                         test::directionName);

} // namespace
} // namespace zorva
