// The text edition reader over a fixture edition installed as a signed pack,
// with the profile's edition store in a temporary folder.

#include "content/stream/media_stream_player.h"
#include "features/audio/riwayah_recitation.h"
#include "features/mushaf/edge_turn_zone.h"
#include "features/mushaf/edition_recitation_bar.h"
#include "features/mushaf/edition_deck.h"
#include "features/mushaf/edition_pack_test.h"
#include "features/mushaf/edition_reader_chrome.h"
#include "features/mushaf/edition_store.h"
#include "features/mushaf/surah_name.h"
#include "features/mushaf/text_edition_leaf.h"
#include "features/mushaf/text_edition_reader.h"
#include "mushafcore/reader_icons.h"
#include "mushafcore/testing/fake_media_backend.h"
#include "mushafcore/testing/manual_playback_clock.h"
#include "services/alert_audio_focus.h"
#include "services/sleep_timer.h"
#include "utils/arabic_digits.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "services/app_settings.h"
#include "support/fake_clock.h"
#include "support/riwayah_fixture.h"
#include "support/window_screen_test.h"
#include "widgets/motion.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_navigator.h"

#include "widgets/zorva_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QToolButton>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Drives the text edition reader through its widgets and compares three things: what it shows,
// what it signals and what it leaves in the active profile's stored data. A test installs a
// three-page fixture pack, opens a reader on it and waits for the load; then it sends keys, wheel
// steps and clicks. Writes to the store finish later, so they are polled for. The recitation tests
// build on the same fixture and add a fake sound engine, whose clock they move by hand together
// with the fixture's clock. Process-wide hooks replaced in SetUp are put back in TearDown, and
// each test runs in both layout directions.
class TextEditionReaderTest : public test::WindowScreenTest {
protected:
    void SetUp() override
    {
        WindowScreenTest::SetUp();
        // The active id is read on the next line, so the profiles have to be loaded before it.
        test::wait(profiles.load(&store));
        profileId = profiles.activeId().value();
        // With motion reduced a turn settles within the call that asks for it, so tests can check
        // the page right after a key. The animation test switches this off for itself, and this
        // line turns it on again for the test after it.
        Motion::instance().setReduceMotion(true);
        mushafcore::ReaderIcons::setMaterialFolder(::test::buildDir()
                                                   + QStringLiteral("/npm/node_modules/@material-design-icons/svg/round"));
        // The opener is a static slot shared by the whole process. It is kept here and emptied, so
        // that a test which needs an index supplies its own.
        m_defaultIndex = TextEditionReaderScreen::indexOpener();
        TextEditionReaderScreen::indexOpener() = {};
    }
    void TearDown() override
    {
        TextEditionReaderScreen::indexOpener() = m_defaultIndex;
        mushafcore::ReaderIcons::setMaterialFolder(QString());
        // The pictures test ends on the dark palette; without this the tests after it would run in
        // dark.
        test::wait(AppSettings::instance().setPalette(ZorvaPalette::Zorva));
        WindowScreenTest::TearDown();
    }

    // An edition of its own per test, so that the sources' caches do not meet.
    MushafEdition installEdition(bool withData = true)
    {
        // Static, because gtest builds a new fixture object for every test: a member would start
        // again at 0 and give two tests the same edition id.
        static int count = 0;
        ++count;
        MushafEdition edition =
            test::fixtureEdition(warshEdition(), QStringLiteral("fixture-reader-%1").arg(count), 3,
                                 QStringLiteral("FixtureReader%1").arg(count));
        QList<test::TestPackFile> files{{QStringLiteral("font.ttf"), test::hafsFontBytes()}};
        // Without the data file only the font is in the pack, which is how a test gets a reader
        // that fails to load.
        if (withData)
            files.append({QStringLiteral("data.json.gz"), test::textEditionData()});
        // A full pack is version 1.0.0 and one without data 1.0.1; the retry test then installs
        // 1.0.2 over the latter.
        EXPECT_TRUE(packs.install(edition, QStringLiteral("1.0.%1").arg(withData ? 0 : 1), files));
        return edition;
    }

    // Returns once the reader has either loaded or failed, or after 20 seconds with a failure
    // noted. A returned reader is therefore not always a loaded one, and callers assert isLoaded
    // or hasFailed before they touch its leaf or deck.
    TextEditionReaderScreen* open(const MushafEdition& edition, int page, QSize size = QSize(480, 720))
    {
        auto* reader = new TextEditionReaderScreen(TextMushafSource(edition, packs.root()), page, profiles);
        showInWindow(reader, {}, size);
        if (reader->hasFailed() || reader->isLoaded())
            return reader;
        EXPECT_TRUE(QTest::qWaitFor([reader] { return reader->isLoaded() || reader->hasFailed(); }, 20000));
        return reader;
    }

    // Gives the edition's own object from the section, which is keyed by edition id. Before the
    // first write there is no such key, and the empty object returned then lets a polling caller
    // look for a field and simply not find it.
    Json entry(const MushafEdition& edition)
    {
        const Json section = test::wait(profiles.readToolData(profileId, EditionStore::kSection));
        return section.is_object() && section.contains(toStd(edition.id)) ? section[toStd(edition.id)] : Json::object();
    }

    // Waits until the store holds the page as the last one shown.
    void expectRecorded(const MushafEdition& edition, int page)
    {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                // Read afresh on each poll, as the write may land at any moment during the wait.
                // The field is looked for first, since an edition not yet recorded gives an empty
                // object.
                const Json e = entry(edition);
                return e.contains("last") && e["last"] == page;
            },
            20000))
            << "page " << page;
    }

    void key(QWidget* target, Qt::Key code)
    {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
    }

    void wheel(QWidget* target, int angle)
    {
        const QPointF at(target->width() / 2.0, target->height() / 2.0);
        // The pixel delta is left null, so the reader has only the angle to go by. The steps below
        // count 8 angle units as one pixel: 63 / 8 = 7.875 px and 64 / 8 = 8 px. A negative angle
        // goes on to the next page.
        QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(target, &event);
    }

    // Clicks the middle of the first visible zone on that edge. Hidden zones are passed over, and
    // finding none is a failure, so a step that expects no turn cannot pass merely because nothing
    // was clicked.
    void clickEdge(TextEditionReaderScreen* reader, ReaderEdge edge)
    {
        for (EdgeTurnZone* zone : reader->findChildren<EdgeTurnZone*>()) {
            if (zone->edge() == edge && zone->isVisible()) {
                QTest::mouseClick(zone, Qt::LeftButton, {}, QPoint(zone->width() / 2, zone->height() / 2));
                return;
            }
        }
        ADD_FAILURE() << "no edge zone";
    }

    // A click in the middle of the leaf shows the bars, or hides them when they are shown. The
    // assertion leaves only this helper, not the test that called it, so callers check chromeShown
    // afterwards where it matters.
    void tap(TextEditionReaderScreen* reader)
    {
        QWidget* leaf = reader->leaf();
        ASSERT_TRUE(leaf);
        QTest::mouseClick(leaf, Qt::LeftButton, {}, QPoint(leaf->width() / 2, leaf->height() / 2));
    }

    TextEditionReaderScreen::IndexOpener m_defaultIndex;
    test::EditionPacks packs;
    // Members are built in the order written and destroyed in reverse: the store takes the folder
    // and the clock, and the profiles take the clock, so both have to stand above them.
    test::TempDir home;
    test::FakeClock clock;
    ProfileStore store{home.path(), clock};
    ProfileManager profiles{clock};
    QString profileId;
};

TEST_P(TextEditionReaderTest, OpensAtAPageWithinTheEditionAndRecordsIt)
{
    const MushafEdition edition = installEdition();
    // Pages outside the edition are brought to its nearest end: 0 opens page 1 and 999 opens page
    // 3. The shown pages 1, 2 and 3 all differ, so a value left by the reader before cannot
    // satisfy the check on the stored page.
    const struct {
        int asked;
        int shown;
    } cases[] = {{0, 1}, {2, 2}, {999, 3}};
    for (const auto& c : cases) {
        TextEditionReaderScreen* reader = open(edition, c.asked);
        ASSERT_TRUE(reader->isLoaded());
        EXPECT_EQ(reader->currentPage(), c.shown);
        ASSERT_TRUE(reader->leaf());
        EXPECT_EQ(reader->leaf()->page().number, c.shown);
        expectRecorded(edition, c.shown);
    }
    // In English the reader's own surah names come first, when it holds them.
    const QString english = surahNameIn(QStringLiteral("en"), 1);
    EXPECT_EQ(open(edition, 1)->title(),
              rtl() ? QStringLiteral("مصحف ورش الخط المغربي، الفاتحة")
                    : QStringLiteral("Warsh Mushaf (Maghribi script) · ") + (english.isEmpty() ? QStringLiteral("الفاتحة") : english));
}

TEST_P(TextEditionReaderTest, AReaderClosedAtOnceStillRecordsItsPage)
{
    const MushafEdition edition = installEdition();
    {
        // The reader is destroyed at the closing brace, before the test waits for anything, so its
        // work has to finish without it. The profiles and the store belong to the fixture and live
        // on.
        TextEditionReaderScreen reader(TextMushafSource(edition, packs.root()), 3, profiles);
    }
    expectRecorded(edition, 3);
    // Loading and the state read finish after the screen has gone; a new one still opens.
    TextEditionReaderScreen* reader = open(edition, 2);
    EXPECT_TRUE(reader->isLoaded());
    expectRecorded(edition, 2);
}

TEST_P(TextEditionReaderTest, TurnsByKeyWheelAndEdgeWithinTheEdition)
{
    const MushafEdition edition = installEdition();
    TextEditionReaderScreen* reader = open(edition, 1);
    ASSERT_TRUE(reader->isLoaded());
    // Attached after the load, so it counts only the changes made by the steps.
    QSignalSpy turned(reader, &TextEditionReaderScreen::pageChanged);

    // The Left key and the left edge go to the next page in both layout directions, as a mushaf's
    // pages run from right to left; the table is the same for both runs. Steps that ask for a page
    // before 1 or after 3 leave the page as it is.
    const struct {
        const char* step;
        std::function<void()> act;
        int page;
    } steps[] = {
        {"previous key on page 1", [&] { key(reader->deck(), Qt::Key_PageUp); }, 1},
        {"right edge on page 1", [&] { clickEdge(reader, ReaderEdge::right); }, 1},
        {"next key", [&] { key(reader->deck(), Qt::Key_Left); }, 2},
        {"wheel of 7.875 px", [&] { wheel(reader->deck(), -63); }, 2},
        {"wheel of 8 px down", [&] { wheel(reader->deck(), -64); }, 3},
        {"left edge on the last page", [&] { clickEdge(reader, ReaderEdge::left); }, 3},
        {"next key on the last page", [&] { key(reader->deck(), Qt::Key_Space); }, 3},
        {"wheel of 8 px up", [&] { wheel(reader->deck(), 64); }, 2},
        {"right edge", [&] { clickEdge(reader, ReaderEdge::right); }, 1},
        {"left edge", [&] { clickEdge(reader, ReaderEdge::left); }, 2},
        {"previous key", [&] { key(reader->deck(), Qt::Key_Right); }, 1},
    };
    QList<int> settled;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.act();
        EXPECT_EQ(reader->currentPage(), s.page);
        EXPECT_EQ(reader->leaf()->page().number, s.page);
        // Collects a page only when a step changed it, starting from page 1. The steps give 1, 1,
        // 2, 2, 3, 3, 3, 2, 1, 2, 1, which leaves 2, 3, 2, 1, 2, 1. The signal has to match that
        // list exactly, so a refused turn must not emit it.
        if (settled.isEmpty() ? s.page != 1 : settled.last() != s.page)
            settled.append(s.page);
    }
    QList<int> signalled;
    for (const QList<QVariant>& args : turned)
        signalled.append(args.at(0).toInt());
    EXPECT_EQ(signalled, settled);
    expectRecorded(edition, 1);
}

TEST_P(TextEditionReaderTest, ATurnAnimatesAndDropsTurnsAskedMeanwhile)
{
    // A real animation is needed here, because otherwise the turn would be over before the second
    // key could arrive during it.
    Motion::instance().setReduceMotion(false);
    const MushafEdition edition = installEdition();
    TextEditionReaderScreen* reader = open(edition, 1);
    ASSERT_TRUE(reader->isLoaded());
    QSignalSpy turned(reader, &TextEditionReaderScreen::pageChanged);
    key(reader->deck(), Qt::Key_Left);
    EXPECT_TRUE(reader->turning());
    // This key and the wheel step after it, well over the 8 px threshold, fall within the running
    // turn. They are dropped and not queued: were either kept, the reader would go on to page 3
    // and signal again.
    key(reader->deck(), Qt::Key_Left);
    wheel(reader->deck(), -120);
    EXPECT_EQ(reader->currentPage(), 1) << "the page settles when the turn ends";
    ASSERT_TRUE(turned.wait(20000));
    EXPECT_EQ(turned.size(), 1);
    EXPECT_EQ(reader->currentPage(), 2);
    EXPECT_FALSE(reader->turning());
    // The settled leaf fills the deck exactly, with no offset left over from the slide.
    EXPECT_EQ(reader->leaf()->geometry(), reader->deck()->rect());
    expectRecorded(edition, 2);
}

// The bar's title keeps to one line by growing smaller where the bar is
// narrow; it is never cut.
TEST_P(TextEditionReaderTest, TheBarsTitleShrinksToFitInsteadOfBeingCut)
{
    const MushafEdition edition = installEdition();
    TextEditionReaderScreen* reader = open(edition, 2, QSize(900, 720));
    ASSERT_TRUE(reader->isLoaded());
    tap(reader);
    ASSERT_TRUE(reader->chromeShown());
    // The bar may be built again while events run: it is looked up after them.
    test::settle();
    EditionTopBar* bar = reader->findChild<EditionTopBar*>();
    ASSERT_TRUE(bar);
    auto* title = bar->findChild<ZorvaText*>(QStringLiteral("editionTitle"));
    ASSERT_TRUE(title);
    // The size in a window 900 wide serves as the measure for both later checks.
    const double full = title->textStyle().size;
    EXPECT_FALSE(title->isCutAt(title->width())) << "wide: the title fits at its own size";

    window->resize(300, 720);
    test::settle();
    // Resizing may have replaced the bar, so the pointers found before it are not used again.
    bar = reader->findChild<EditionTopBar*>();
    ASSERT_TRUE(bar);
    title = bar->findChild<ZorvaText*>(QStringLiteral("editionTitle"));
    ASSERT_TRUE(title);
    ZorvaTextStyle fullStyle = title->textStyle();
    fullStyle.size = full;
    // A control: the same text at the full size, on one line, must be cut at this width. If it
    // fitted, a smaller title would say nothing about shrinking to fit.
    ZorvaText unshrunk(title->text(), fullStyle);
    unshrunk.setMaxLines(1);
    ASSERT_TRUE(unshrunk.isCutAt(title->width())) << "at its own size the title would not fit";
    EXPECT_LT(title->textStyle().size, full) << "narrow: smaller";
    EXPECT_FALSE(title->isCutAt(title->width())) << "and whole, at " << title->textStyle().size << " in " << title->width();
    EXPECT_EQ(title->text(), reader->title());

    window->resize(900, 720);
    test::settle();
    bar = reader->findChild<EditionTopBar*>();
    ASSERT_TRUE(bar);
    title = bar->findChild<ZorvaText*>(QStringLiteral("editionTitle"));
    ASSERT_TRUE(title);
    // Compared exactly: the title must return to its own size and not merely grow from the
    // shrunken one.
    EXPECT_EQ(title->textStyle().size, full) << "wide again: its own size";
}

TEST_P(TextEditionReaderTest, BookmarksFollowThePageAndTheKhatmahStripShows)
{
    const MushafEdition edition = installEdition();
    // Stored before the reader exists, so the reader has to find the khatmah through its own read
    // of the state. That read may end after the pages have loaded, hence the wait for
    // khatmahActive below.
    test::wait(EditionStore::updateKhatmah(profiles, edition, [](const EditionKhatmah& k) { return k.copyWith(0, 30, true); }));
    TextEditionReaderScreen* reader = open(edition, 2);
    ASSERT_TRUE(reader->isLoaded());
    EXPECT_TRUE(QTest::qWaitFor([reader] { return reader->khatmahActive(); }, 20000));
    EXPECT_TRUE(reader->findChild<EditionKhatmahStrip*>());
    EXPECT_FALSE(reader->findChild<EditionTopBar*>()) << "the bar starts hidden";

    tap(reader);
    ASSERT_TRUE(reader->chromeShown());
    EditionTopBar* bar = reader->findChild<EditionTopBar*>();
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->bookmarked());
    EXPECT_EQ(bar->title(), reader->title());
    EXPECT_FALSE(bar->listenButton()) << "no recitation here";
    bar->bookmarkButton()->click();
    EXPECT_TRUE(QTest::qWaitFor([reader] { return reader->bookmarked(); }, 20000));
    // Read once and not polled: by the time the reader reports the bookmark, it must already be
    // found in the store. The list holds page numbers, here just page 2.
    EXPECT_EQ(entry(edition)["bookmarks"], Json::parse("[2]"));
    // Looked up again, as the bar that was clicked may have been replaced when the state changed.
    ASSERT_TRUE(reader->findChild<EditionTopBar*>());
    EXPECT_TRUE(reader->findChild<EditionTopBar*>()->bookmarked());
    shoot(QStringLiteral("text_reader_chrome_khatmah"));

    // Page 3 has no bookmark, so the mark must go out there and come back on page 2.
    key(reader->deck(), Qt::Key_Left);
    EXPECT_TRUE(QTest::qWaitFor([reader] { return !reader->bookmarked(); }, 20000));
    // Going back must not lower the khatmah's progress: the pages shown are 2, 3 and 2, and the
    // furthest stored below is still 3.
    key(reader->deck(), Qt::Key_Right);
    EXPECT_TRUE(QTest::qWaitFor([reader] { return reader->bookmarked(); }, 20000));
    // The khatmah advances with the pages read.
    EXPECT_TRUE(QTest::qWaitFor([&] { return entry(edition)["khatmah"]["furthest"] == 3; }, 20000));

    tap(reader);
    EXPECT_FALSE(reader->chromeShown());
    EXPECT_FALSE(reader->findChild<EditionTopBar*>());
}

TEST_P(TextEditionReaderTest, TheIndexTurnsToTheChosenPageAndTheStateIsReadAgain)
{
    const MushafEdition edition = installEdition();
    TextEditionReaderScreen* reader = open(edition, 1);
    ASSERT_TRUE(reader->isLoaded());
    QList<int> asked;
    // Empty at first, which stands for an index closed without a choice. The opener reads it when
    // it ends, so the test can set another answer between two calls.
    std::optional<int> answer;
    // A coroutine lambda keeps its captures in the closure and not in the coroutine frame, so the
    // slot has to hold this opener until its calls have ended. TearDown replaces it afterwards,
    // since it refers to locals of this test.
    TextEditionReaderScreen::indexOpener() = [&](QWidget* context, const MushafSource& source, int page,
                                                 ProfileManager* given) -> QCoro::Task<std::optional<int>> {
        EXPECT_EQ(source.edition().id, edition.id);
        EXPECT_TRUE(context);
        EXPECT_EQ(given, &profiles);
        asked.append(page);
        // The index may start a khatmah.
        QCoro::Task<EditionKhatmah> starting =
            EditionStore::updateKhatmah(profiles, edition, [](const EditionKhatmah& k) { return k.copyWith({}, {}, true); });
        // The khatmah is stored before the index returns. The reader can learn of it only by
        // reading its state again afterwards, which is what the test waits for.
        co_await std::move(starting);
        co_return answer;
    };
    QKeyEvent index(QEvent::KeyPress, Qt::Key_I, Qt::ControlModifier);
    QCoreApplication::sendEvent(reader->deck(), &index);
    EXPECT_TRUE(QTest::qWaitFor([reader] { return reader->khatmahActive(); }, 20000)) << "read again";
    EXPECT_EQ(asked, QList<int>{1});
    // An empty answer still leads to a fresh read of the state, but leaves the page alone.
    EXPECT_EQ(reader->currentPage(), 1) << "no page chosen";

    answer = 3;
    tap(reader);
    EditionTopBar* bar = reader->findChild<EditionTopBar*>();
    ASSERT_TRUE(bar);
    bar->indexButton()->click();
    EXPECT_TRUE(QTest::qWaitFor([reader] { return reader->currentPage() == 3; }, 20000));
    // The opener is handed the page shown at the time of the call. That was 1 both times, as the
    // first call did not turn and the second turned only after its answer.
    EXPECT_EQ(asked, (QList<int>{1, 1}));
    ASSERT_TRUE(reader->leaf());
    EXPECT_EQ(reader->leaf()->page().number, 3);
    expectRecorded(edition, 3);
}

TEST_P(TextEditionReaderTest, UnreadableFilesShowTheErrorUntilARetryFindsThem)
{
    const MushafEdition edition = installEdition(false);
    TextEditionReaderScreen* reader = open(edition, 1);
    ASSERT_TRUE(reader->hasFailed());
    EXPECT_FALSE(reader->leaf());
    // A failed reader has no deck or leaf at all, so nothing may send keys to them before a retry
    // has succeeded.
    EXPECT_FALSE(reader->deck());
    auto* error = reader->findChild<EditionReaderError*>();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->retryButton()->text(), en("Retry", "إعادة المحاولة"));
    shoot(QStringLiteral("text_reader_error"));

    // The same edition now gets both files, while the failed reader stays open.
    ASSERT_TRUE(packs.install(edition, QStringLiteral("1.0.2"),
                              {{QStringLiteral("data.json.gz"), test::textEditionData()},
                               {QStringLiteral("font.ttf"), test::hafsFontBytes()}}));
    // The same reader recovers here. It must look at the installed files again and not hold on to
    // its first failure.
    error->retryButton()->click();
    EXPECT_TRUE(QTest::qWaitFor([reader] { return reader->isLoaded(); }, 20000));
    EXPECT_FALSE(reader->hasFailed());
    ASSERT_TRUE(reader->leaf());
    EXPECT_EQ(reader->leaf()->page().number, 1);
}

TEST_P(TextEditionReaderTest, EscapeLeavesTheRoute)
{
    const MushafEdition edition = installEdition();
    ZorvaNavigator navigator;
    // The navigator needs a route beneath the reader: home is depth 1 and the pushed reader depth
    // 2, so leaving it shows as a step back to 1.
    navigator.setHome(new QWidget);
    navigator.resize(480, 720);
    navigator.show();
    auto* reader = new TextEditionReaderScreen(TextMushafSource(edition, packs.root()), 2, profiles);
    navigator.push(reader, QStringLiteral("edition-") + edition.id);
    ASSERT_EQ(navigator.depth(), 2);
    // The key goes to the deck, so the load is awaited first.
    ASSERT_TRUE(QTest::qWaitFor([reader] { return reader->isLoaded(); }, 20000));
    key(reader->deck(), Qt::Key_Escape);
    EXPECT_EQ(navigator.depth(), 1);
}

TEST_P(TextEditionReaderTest, Pictures)
{
    const MushafEdition edition = installEdition();
    // Two palettes and two pages make four pictures for each direction. Page 1 is taken bare and
    // page 2 with its bars shown, for example text_reader_p2_dark.
    for (const ZorvaPalette palette : {ZorvaPalette::Zorva, ZorvaPalette::Dark}) {
        test::wait(AppSettings::instance().setPalette(palette));
        const QString tone = palette == ZorvaPalette::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        for (const int page : {1, 2}) {
            TextEditionReaderScreen* reader = open(edition, page);
            ASSERT_TRUE(reader->isLoaded());
            if (page == 2)
                tap(reader);
            QCoreApplication::processEvents();
            EXPECT_EQ(reader->chromeShown(), page == 2);
            shoot(QStringLiteral("text_reader_p%1_%2").arg(page).arg(tone));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Directions, TextEditionReaderTest, ::testing::Values(Qt::LeftToRight, Qt::RightToLeft),
                         test::directionName);

// A recitation of the fixture edition's riwayah on the fake media backend: every
// surah's recording has ayah k begin at 2 s + 10 s * (k - 1), as its timing file says.
class TextEditionRecitationTest : public TextEditionReaderTest {
protected:
    void SetUp() override
    {
        TextEditionReaderTest::SetUp();
        // A copy of the player's shared collaborators; the reference taken on the next line then
        // changes the originals in place for the whole process.
        savedPlayer = MediaStreamPlayer::collaborators();
        MediaStreamPlayer::Collaborators& shared = MediaStreamPlayer::collaborators();
        shared.engineFactory = [this](bool) {
            // Every engine gets a backend of its own, but all run on one hand-moved clock. A
            // recording lasts 2000 + 10000 * 20 + 500 = 202500 ms, half a second beyond the last
            // timing mark at 202000. The stranger's recordings are scripted too, so that a
            // recitation from outside the edition can really play.
            auto backend = std::make_unique<mushafcore::testing::FakeMediaBackend>(engineClock);
            for (const RiwayahReciter& reciter : {first, second, stranger})
                for (int surah = 1; surah <= 114; ++surah)
                    backend->script(reciter.surahUrl(surah),
                                    mushafcore::testing::FakeMedia{std::chrono::milliseconds(2000 + 10000 * 20 + 500)});
            return std::make_unique<BackendStreamEngine>(std::move(backend));
        };
        // The three replies come at once and from memory: every address is reachable, there is no
        // signed list and reading the silence does nothing. Playback then depends on the test's
        // clocks alone.
        shared.probe = [](QUrl) { return reachableTone(); };
        shared.signer = [](QUrl) { return noSignedList(); };
        shared.silenceReader = [] { return noSilence(); };
        recitation = test::fixtureRiwayahRecitation(clock, focus, sleep, [](QString path) { return timingFile(path); });
        savedSource = TextEditionReaderScreen::recitationSource();
        TextEditionReaderScreen::recitationSource() = [this]() -> RiwayahRecitation& { return *recitation; };
    }
    void TearDown() override
    {
        // Undone in reverse: the source goes back first because its replacement dereferences the
        // recitation, which is destroyed on the next line. The player's collaborators follow, and
        // the base fixture comes last.
        TextEditionReaderScreen::recitationSource() = savedSource;
        recitation.reset();
        MediaStreamPlayer::collaborators() = savedPlayer;
        TextEditionReaderTest::TearDown();
    }

    static QCoro::Task<bool> reachableTone() { co_return true; }
    static QCoro::Task<std::optional<QUrl>> noSignedList() { co_return std::nullopt; }
    static QCoro::Task<> noSilence() { co_return; }
    // Gives the same JSON for every path: 114 lists of 21 marks in milliseconds, 2000, 12000,
    // 22000 and so on up to 202000. Mark 0 is the start of ayah 1, so ayah 3 begins at 22000.
    static QCoro::Task<QByteArray> timingFile(QString)
    {
        QJsonArray surahs;
        for (int surah = 1; surah <= 114; ++surah) {
            QJsonArray marks;
            for (int k = 0; k <= 20; ++k)
                marks.append(2000 + 10000 * k);
            surahs.append(marks);
        }
        co_return QJsonDocument(QJsonObject{{QStringLiteral("surahs"), surahs}}).toJson();
    }

    MushafEdition recitingEdition()
    {
        MushafEdition edition = installEdition();
        // Only this copy of the edition is given reciters; the installed pack is not touched. The
        // order matters, as the first one is the fallback choice.
        edition.reciters = {first, second};
        return edition;
    }

    // Moves both clocks on together in steps of 100 ms, so that timers and playback positions meet
    // in small steps and not in one leap. A span of 2500 ms takes 25 steps, and one that is not a
    // multiple of 100 is rounded up.
    void run(std::chrono::milliseconds span)
    {
        using namespace std::chrono_literals;
        for (auto done = 0ms; done < span; done += 100ms) {
            engineClock.advance(100ms);
            clock.advanceAndSettle(100ms);
        }
        test::settle();
    }
    void settleTurn(TextEditionReaderScreen* reader)
    {
        EXPECT_TRUE(QTest::qWaitFor([reader] { return !reader->turning(); }, 5000));
        test::settle();
    }
    // Empty both when the leaf marks no ayah and when there is no leaf.
    std::optional<SurahAyah> highlighted(TextEditionReaderScreen* reader)
    {
        return reader->leaf() ? reader->leaf()->highlight() : std::nullopt;
    }
    // The end of the bar's status line, as in " · Ayah 2"; from right to left it is the Arabic
    // wording with Arabic digits. The tests compare only the ending, so what comes before it is
    // left open.
    QString ayahLine(int ayah) const
    {
        return rtl() ? QStringLiteral("، الآية ") + arabicDigits(ayah, true) : QStringLiteral(" · Ayah %1").arg(ayah);
    }

    const RiwayahReciter first{QStringLiteral("fixture_first"), QStringLiteral("First fixture reciter"),
                               QStringLiteral("https://riwayah.example/first/")};
    const RiwayahReciter second{QStringLiteral("fixture_second"), QStringLiteral("Second fixture reciter"),
                                QStringLiteral("https://riwayah.example/second/")};
    // Not in the list that recitingEdition sets, so the reader must treat its playback as
    // belonging elsewhere.
    const RiwayahReciter stranger{QStringLiteral("other_edition_fixture"), QStringLiteral("Another edition's reciter"),
                                  QStringLiteral("https://riwayah.example/other/")};
    MediaStreamPlayer::Collaborators savedPlayer;
    TextEditionReaderScreen::RecitationSource savedSource;
    // Drives the fake sound alone, while the fixture's clock drives the timers, audio focus and
    // sleep timer. Moving just one of them would let the two drift apart.
    mushafcore::testing::ManualPlaybackClock engineClock;
    AlertAudioFocus focus{clock};
    SleepTimer sleep{clock};
    // Declared after the focus and the sleep timer it is built with, so it is destroyed before
    // them.
    std::unique_ptr<RiwayahRecitation> recitation;
};

TEST_P(TextEditionRecitationTest, AnAyahRecitesWithTheBarAndThePageFollowing)
{
    using namespace std::chrono_literals;
    const MushafEdition edition = recitingEdition();
    // A stored reciter the catalogue no longer has falls back to the first.
    test::wait(EditionStore::setReciter(profiles, edition, QStringLiteral("fixture_gone")));
    TextEditionReaderScreen* reader = open(edition, 1);
    ASSERT_TRUE(reader->isLoaded());
    // Without this wait the first reciter could be just the answer given before the store was
    // read, and the fallback would go untested.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader->storedReciter().has_value(); }, 5000));
    EXPECT_EQ(reader->chosenReciter().id, first.id);
    EXPECT_FALSE(reader->recitationBar()) << "nothing plays yet";
    reader->toggleChrome();
    ASSERT_TRUE(reader->findChild<QToolButton*>(QStringLiteral("editionListen")));

    // Surah 2's first ayat flow on page 2; the reader on page 1 turns to it once ayah 1 begins.
    reader->reciteFrom(2, 1);
    // Ayah 1 begins at 2000 ms and ayah 2 at 12000, so 2500 lies just inside ayah 1. The 10
    // seconds run later lead to about 12500, just inside ayah 2.
    run(2500ms);
    ASSERT_TRUE(recitation->isPlaying());
    EXPECT_EQ(recitation->reciter()->id, first.id);
    EXPECT_EQ(recitation->ayah(), 1);
    settleTurn(reader);
    EXPECT_EQ(reader->currentPage(), 2);
    EXPECT_EQ(highlighted(reader), (SurahAyah{2, 1}));
    EditionRecitationBar* bar = reader->recitationBar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->reciterName(), first.name);
    EXPECT_TRUE(bar->statusText().endsWith(ayahLine(1))) << bar->statusText().toStdString();
    EXPECT_EQ(bar->control(QStringLiteral("recitationPlay"))->toolTip(), rtl() ? QStringLiteral("إيقاف") : QStringLiteral("Pause"));
    shoot(QStringLiteral("text_reader_recites"));

    // The next ayah moves the highlight and the bar, on the same page.
    run(10s);
    EXPECT_EQ(recitation->ayah(), 2);
    EXPECT_EQ(reader->currentPage(), 2);
    EXPECT_EQ(highlighted(reader), (SurahAyah{2, 2}));
    EXPECT_TRUE(reader->recitationBar()->statusText().endsWith(ayahLine(2)));

    // The user turns away: a change that keeps the ayah (a pause) does not turn back.
    reader->deck()->jumpTo(0);
    settleTurn(reader);
    QTest::mouseClick(reader->recitationBar()->control(QStringLiteral("recitationPlay")), Qt::LeftButton);
    run(300ms);
    EXPECT_FALSE(recitation->isPlaying());
    EXPECT_EQ(reader->currentPage(), 1);
    EXPECT_EQ(reader->recitationBar()->control(QStringLiteral("recitationPlay"))->toolTip(),
              rtl() ? QStringLiteral("تشغيل") : QStringLiteral("Play"));
    QTest::mouseClick(reader->recitationBar()->control(QStringLiteral("recitationPlay")), Qt::LeftButton);
    run(300ms);
    ASSERT_TRUE(recitation->isPlaying());

    // A new ayah turns to its page again; one on a page of printed lines only does not.
    QTest::mouseClick(reader->recitationBar()->control(QStringLiteral("recitationNext")), Qt::LeftButton);
    run(300ms);
    settleTurn(reader);
    EXPECT_EQ(recitation->ayah(), 3);
    EXPECT_EQ(reader->currentPage(), 2);
    EXPECT_EQ(highlighted(reader), (SurahAyah{2, 3}));
    // Three more steps lead from ayah 3 to 6. The bar is fetched anew for each click, and the
    // short run lets one step take effect before the next.
    for (int k = 0; k < 3; ++k) {
        QTest::mouseClick(reader->recitationBar()->control(QStringLiteral("recitationNext")), Qt::LeftButton);
        run(300ms);
    }
    settleTurn(reader);
    EXPECT_EQ(recitation->ayah(), 6);
    EXPECT_EQ(reader->currentPage(), 2) << "ayah 6 is only on a lined page";

    // Another reciter restarts the same ayah with them, and is stored for the edition.
    QCoro::Task<> picking = reader->pickReciter();
    test::settle();
    QList<QToolButton*> tiles = reader->window()->findChildren<QToolButton*>(QStringLiteral("reciterTile"));
    // Exactly the edition's own two reciters are offered, the one now reciting being checked. The
    // tiles are searched for from the window, not from the reader.
    ASSERT_EQ(tiles.size(), 2);
    EXPECT_TRUE(tiles[0]->isChecked());
    EXPECT_FALSE(tiles[1]->isChecked());
    shoot(QStringLiteral("text_reader_reciters"));
    QTest::mouseClick(tiles[1], Qt::LeftButton);
    test::wait(std::move(picking));
    run(300ms);
    EXPECT_EQ(recitation->reciter()->id, second.id);
    EXPECT_EQ(recitation->surah(), 2);
    EXPECT_EQ(recitation->ayah(), 6);
    EXPECT_TRUE(QTest::qWaitFor([&] { return entry(edition).value("reciter", std::string()) == "fixture_second"; }, 5000));

    // Close stops it and takes the bar away.
    QTest::mouseClick(reader->recitationBar()->control(QStringLiteral("recitationClose")), Qt::LeftButton);
    run(300ms);
    EXPECT_FALSE(recitation->reciter().has_value());
    EXPECT_FALSE(reader->recitationBar());
    EXPECT_EQ(highlighted(reader), std::nullopt);
}

TEST_P(TextEditionRecitationTest, TheAyahDialogListensFromThatAyah)
{
    using namespace std::chrono_literals;
    const MushafEdition edition = recitingEdition();
    TextEditionReaderScreen* reader = open(edition, 2);
    ASSERT_TRUE(reader->isLoaded());
    // The position counts from 0 within the page, so at(2) is the third ayah on page 2. That is
    // ayah 3 of surah 2, which the checks at the end expect to hear.
    QCoro::Task<> asking = reader->openAyah(reader->leaf()->page().ayat.at(2));
    test::settle();
    auto* listen = reader->window()->findChild<ZorvaButton*>(QStringLiteral("textReaderListenHere"));
    ASSERT_TRUE(listen);
    EXPECT_EQ(listen->text(), rtl() ? QStringLiteral("استماع من هنا") : QStringLiteral("Listen from here"));
    QTest::mouseClick(listen, Qt::LeftButton);
    test::wait(std::move(asking));
    run(300ms);
    ASSERT_TRUE(recitation->reciter().has_value());
    EXPECT_EQ(recitation->reciter()->id, first.id);
    EXPECT_EQ(recitation->surah(), 2);
    EXPECT_EQ(recitation->ayah(), 3);
    EXPECT_EQ(highlighted(reader), (SurahAyah{2, 3}));
}

TEST_P(TextEditionRecitationTest, AnotherEditionsRecitationIsNotShownNorFollowed)
{
    using namespace std::chrono_literals;
    const MushafEdition edition = recitingEdition();
    TextEditionReaderScreen* reader = open(edition, 1);
    ASSERT_TRUE(reader->isLoaded());
    // The same ayah that makes the reader turn to page 2 when its own reciter reads it. Staying on
    // page 1 here therefore shows that the reciter decides, not the place.
    QCoro::Task<> playing = recitation->play(stranger, 2, 1);
    run(2500ms);
    test::wait(std::move(playing));
    ASSERT_TRUE(recitation->isPlaying());
    EXPECT_FALSE(reader->recitingHere());
    EXPECT_FALSE(reader->recitationBar());
    EXPECT_EQ(reader->currentPage(), 1);
    EXPECT_EQ(highlighted(reader), std::nullopt);

    // An edition without reciters neither offers a recitation nor shows one.
    MushafEdition plainEdition = edition;
    plainEdition.reciters.clear();
    TextEditionReaderScreen* plain = open(plainEdition, 2);
    ASSERT_TRUE(plain->isLoaded());
    plain->toggleChrome();
    EXPECT_FALSE(plain->findChild<QToolButton*>(QStringLiteral("editionListen")));
    // With no reciter to use, the request must do nothing: the stranger, still playing, is neither
    // replaced nor stopped.
    plain->reciteFrom(2, 1);
    run(300ms);
    EXPECT_EQ(recitation->reciter()->id, stranger.id);
    EXPECT_FALSE(plain->recitationBar());
}

INSTANTIATE_TEST_SUITE_P(Directions, TextEditionRecitationTest, ::testing::Values(Qt::LeftToRight, Qt::RightToLeft),
                         test::directionName);

} // namespace
} // namespace zorva
