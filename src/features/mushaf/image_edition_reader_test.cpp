/*
 * Drives the image reader in a real window against a signed pack installed in a temporary content
 * root. The tests send key, wheel and mouse events to the deck and chrome, wait until the turn or
 * the store write has come through, and then check the reader, its leaves and the stored state.
 * Decoding, turning and saving finish later than the event that starts them, so results are mostly
 * polled with a time limit. Leaving pages out of the installed pack produces the error cases.
 */
#include "features/mushaf/image_edition_reader.h"

#include "features/mushaf/edge_turn_zone.h"
#include "features/mushaf/edition_deck.h"
#include "features/mushaf/edition_reader_chrome.h"
#include "features/mushaf/edition_store.h"
#include "features/mushaf/image_edition_pack_test.h"
#include "features/mushaf/mushaf_source.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "support/fake_clock.h"
#include "support/window_screen_test.h"
#include "widgets/motion.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_ink_well.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// The threshold of 8 is inclusive and only the sign counts beyond it, so -120 still turns a single
// page. Negative is wheel down, which goes to the next page.
TEST(EditionDeckWheel, EightLogicalPixelsTurnAPage)
{
    const struct {
        double dy;
        int turn;
    } cases[] = {{7.9, 0}, {-7.9, 0}, {0, 0}, {8, 1}, {-8, -1}, {15, 1}, {-120, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(EditionDeck::wheelTurn(c.dy), c.turn) << c.dy;
}

// Each test gets its own content root and profile. The leaf cache is static and would carry over,
// so it is emptied on both sides of a test.
class ImageEditionReaderTest : public test::WindowScreenTest {
protected:
    void SetUp() override
    {
        WindowScreenTest::SetUp();
        ImageEditionLeaf::clearCache();
    }
    void TearDown() override
    {
        ImageEditionLeaf::clearCache();
        WindowScreenTest::TearDown();
    }

    // Only the listed pages get a leaf file, though the edition still counts 522. The defaults
    // cover both ends and the pages the tests turn through.
    void install(const QList<int>& pages = {1, 2, 3, 4, 5, 6, 521, 522})
    {
        test::installImageEdition(dir, key, root, test::imageEditionFiles(pages));
    }

    // Waits for ready or failed, so the same helper serves the tests that expect an error. Callers
    // that need the deck must check for it.
    ImageEditionReaderScreen* open(int page)
    {
        auto source = std::make_shared<ImageMushafSource>(shamarlyEdition(), root);
        auto* reader = new ImageEditionReaderScreen(source, page, &profiles);
        showInWindow(reader, {}, QSize(600, 800));
        EXPECT_TRUE(QTest::qWaitFor([&] { return reader->isReady() || reader->failed(); }, 20000));
        test::settle();
        return reader;
    }

    // Turns and waits until the page has settled.
    static bool settlesAt(ImageEditionReaderScreen* reader, int page)
    {
        // Both conditions matter: the deck drops a turn key while it animates, so going on too
        // early would lose the next input.
        return QTest::qWaitFor([&] { return !reader->deck()->isTurning() && reader->currentPage() == page; }, 20000);
    }

    // 0 stands for no stored place. It cannot be confused with a page, because stored pages start
    // at 1.
    int storedPage() { return test::wait(EditionStore::read(profiles, shamarlyEdition())).lastPage.value_or(0); }

    // Must stay above the references below, which bind to its members as the fixture is built.
    test::EditionTestContent content;
    test::TempDir& dir = content.dir;
    test::TestKeyPair& key = content.key;
    ContentRoot& root = content.root;
    ProfileManager& profiles = content.profiles;
};

TEST_P(ImageEditionReaderTest, OpensWithinTheEditionAndTurnsByKeyWheelAndEdge)
{
    install();
    // Out of range on both sides: 999 opens the last page, and 0 below opens the first.
    EXPECT_EQ(open(999)->currentPage(), 522);
    ImageEditionReaderScreen* reader = open(0);
    EXPECT_EQ(reader->currentPage(), 1);
    EditionDeck* deck = reader->deck();
    ASSERT_NE(deck, nullptr);
    ASSERT_NE(deck->leaf(0), nullptr);
    // Deck indexes start at 0, so leaf(0) is page 1. The cast holds because the reader's deck
    // builds nothing but ImageEditionLeaf widgets.
    EXPECT_TRUE(static_cast<ImageEditionLeaf*>(deck->leaf(0))->hasPicture());
    EXPECT_EQ(deck->leaf(0)->accessibleName(), en("Shamarly Mushaf · Page 1", "مصحف الشمرلي، الصفحة ١"));
    // Only the page after the first is decoded ahead.
    const QString folder = *ImageMushafSource(shamarlyEdition(), root).leavesDirectory();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ImageEditionLeaf::isCached(ImageMushafSource::leafFile(folder, 2)); }, 20000));

    // On the first page the right edge and the previous-page key do nothing.
    QTest::mouseClick(deck->edgeZone(ReaderEdge::right), Qt::LeftButton);
    QTest::keyClick(deck, Qt::Key_Right);
    EXPECT_FALSE(deck->isTurning());
    EXPECT_EQ(reader->currentPage(), 1);

    // The left arrow turns to the next page; a second press while it animates is dropped.
    deck->setFocus();
    QTest::keyClick(deck, Qt::Key_Left);
    EXPECT_TRUE(deck->isTurning());
    QTest::keyClick(deck, Qt::Key_Left);
    ASSERT_TRUE(settlesAt(reader, 2));
    test::settle();
    // Checked again after settling: had the second key press been queued and not dropped, the
    // reader would now be on page 3.
    EXPECT_EQ(reader->currentPage(), 2);

    // The wheel: down turns on, up turns back.
    QWheelEvent down(QPointF(100, 100), deck->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(deck, &down);
    ASSERT_TRUE(settlesAt(reader, 3));
    // Angle deltas come in eighths, so 56 / 8 is 7, just under the threshold, while the -120 above
    // is 15 and turns a page.
    QWheelEvent small(QPointF(100, 100), deck->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, 56), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(deck, &small); // 7 logical pixels
    EXPECT_FALSE(deck->isTurning());

    // The left edge turns on, the right edge back.
    QTest::mouseClick(deck->edgeZone(ReaderEdge::left), Qt::LeftButton);
    ASSERT_TRUE(settlesAt(reader, 4));
    QTest::mouseClick(deck->edgeZone(ReaderEdge::right), Qt::LeftButton);
    ASSERT_TRUE(settlesAt(reader, 3));
    // The place is written by a coroutine nobody waits for, so the store is polled until page 3
    // arrives.
    EXPECT_TRUE(QTest::qWaitFor([&] { return storedPage() == 3; }, 20000));
    shoot(u"b27_image_reader"_qs);

    // On the last page the left edge and the next-page key do nothing.
    ImageEditionReaderScreen* last = open(522);
    QTest::mouseClick(last->deck()->edgeZone(ReaderEdge::left), Qt::LeftButton);
    QTest::keyClick(last->deck(), Qt::Key_Left);
    EXPECT_FALSE(last->deck()->isTurning());
    EXPECT_EQ(last->currentPage(), 522);
}

TEST_P(ImageEditionReaderTest, ChromeBookmarksAndTheIndexFollowTheStore)
{
    install();
    ImageEditionReaderScreen* reader = open(5);
    // Page 5 is where the third surah of the test meta starts, so a surah beginning on the current
    // page already counts.
    EXPECT_EQ(reader->title(), en("Shamarly Mushaf · آل عمران", "مصحف الشمرلي، آل عمران"));
    // The bars are absent until the page is tapped. The tap goes to leaf(4), the widget of page 5.
    EXPECT_EQ(reader->topBar(), nullptr);
    QTest::mouseClick(reader->deck()->leaf(4), Qt::LeftButton);
    ASSERT_TRUE(reader->chromeShown());
    ASSERT_NE(reader->topBar(), nullptr);
    EXPECT_EQ(reader->topBar()->title(), reader->title());
    EXPECT_EQ(reader->topBar()->listenButton(), nullptr);

    QTest::mouseClick(reader->topBar()->bookmarkButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader->bookmarked(); }, 20000));
    EXPECT_EQ(test::wait(EditionStore::read(profiles, shamarlyEdition())).bookmarks, QList<int>{5});
    shoot(u"b27_image_reader_chrome"_qs);

    // Every page change reads the store afresh.
    reader->deck()->jumpTo(5);
    // Index 5 is page 6, which has no bookmark. Going back to index 4 must bring the mark back
    // from the store, as the reader keeps one flag and not the list.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reader->bookmarked(); }, 20000));
    reader->deck()->jumpTo(4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader->bookmarked(); }, 20000));

    // The index hands back a page; a khatmah started there shows at once.
    const auto saved = ImageEditionReaderScreen::indexOpener();
    // Plays the part of the index: it checks the page handed over, starts a khatmah in the store
    // and returns page 2 as the choice.
    ImageEditionReaderScreen::indexOpener() = [this](QWidget*, const ImageMushafSource&, int page,
                                                     ProfileManager*) -> QCoro::Task<std::optional<int>> {
        EXPECT_EQ(page, 5);
        co_await EditionStore::updateKhatmah(profiles, shamarlyEdition(),
                                             [](const EditionKhatmah& k) { return k.copyWith(std::nullopt, std::nullopt, true); });
        co_return 2;
    };
    QTest::keyClick(reader->deck(), Qt::Key_I, Qt::ControlModifier);
    // The khatmah flag is awaited, not the page, because openIndex() reads the state after the
    // jump. Once it is true, the reader should already be on page 2.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader->khatmahActive(); }, 20000));
    ImageEditionReaderScreen::indexOpener() = saved;
    EXPECT_EQ(reader->currentPage(), 2);
    EXPECT_NE(reader->khatmahStrip(), nullptr);
    shoot(u"b27_image_reader_khatmah"_qs);
}

TEST_P(ImageEditionReaderTest, AMissingLeafFailsOnlyItsPageAndAMissingFirstLeafTheReader)
{
    // Page 3 has no leaf, but page 1 is there, so the folder is found and the reader itself opens.
    install({1, 2, 4});
    ImageEditionReaderScreen* reader = open(3);
    ASSERT_TRUE(reader->isReady());
    auto* leaf = static_cast<ImageEditionLeaf*>(reader->deck()->leaf(2));
    ASSERT_NE(leaf, nullptr);
    // The error belongs to the leaf alone, and the deck around it stays usable.
    ASSERT_NE(leaf->error(), nullptr);
    EXPECT_EQ(leaf->error()->text(), en("This edition's files could not be read. Download it again from Installed content.",
                                        "تعذّرت قراءة ملفات هذه الطبعة. أعد تنزيلها من «المحتوى المثبَّت»."));
    shoot(u"b27_image_reader_leaf_error"_qs);
    // Restored, Retry shows the page.
    const QString folder = *ImageMushafSource(shamarlyEdition(), root).leavesDirectory();
    // The file goes to the exact path the leaf failed on. Failed decodes are not cached, so the
    // retry reads it from disk.
    QFile file(ImageMushafSource::leafFile(folder, 3));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(test::webpLeaf(3));
    file.close();
    QTest::mouseClick(leaf->error()->retryButton(), Qt::LeftButton);
    // Both parts are needed: the leaf must have its picture and must also have let go of the
    // error, which would otherwise keep it from painting.
    EXPECT_TRUE(QTest::qWaitFor([&] { return leaf->hasPicture() && !leaf->error(); }, 20000));

    // Without the first leaf the folder cannot be found: the whole reader fails.
    QFile::remove(ImageMushafSource::leafFile(folder, 1));
    // A new reader is opened because the folder is looked up in load(), and the one already open
    // keeps the folder it found.
    ImageEditionReaderScreen* failed = open(3);
    EXPECT_TRUE(failed->failed());
    ASSERT_NE(failed->error(), nullptr);
    shoot(u"b27_image_reader_error"_qs);
}

// Parameterised tests do not run until they are instantiated. Each body runs in both directions,
// and en() is given the English and the Arabic text to compare against.
ZORVA_IN_BOTH_DIRECTIONS(ImageEditionReaderTest);

} // namespace
} // namespace zorva
