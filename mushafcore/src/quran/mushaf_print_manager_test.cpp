/*
 * Drives the print manager through whole switches, using a fake content source whose packs can
 * hold chosen pages, damaged files or reads held back until released. An in-memory box shows which
 * choice was stored, and the hooks write down adopt, release and removal calls in order. Since the
 * manager is one shared object, the fixture resets it around every test. In the stored values,
 * 1421 means the built-in print and madinah1421 the pack print.
 */
#include "mushafcore/mushaf_print_manager.h"

#include "mushafcore/quran_content.h"
#include "mushafcore/quran_getters.h"
#include "mushafcore/quran_fonts_service.h"
#include "mushafcore/reader_box.h"
#include "mushafcore/testing/quran_fixture.h"
#include "quran/colour_font_registry.h"
#include "tests/fake_pack_content.h"
#include "tests/fixture_fonts.h"

#include "support/log_capture.h"
#include "support/wait.h"

#include <QCoroSignal>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

using zorva::test::wait;

using test::FakePackContent;

class PrintManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes first because it also clears the hooks that are set below.
        m_prints.resetForTests();
        QuranContent::setSource(&m_content);
        ReaderBox::setCurrent(&m_box);
        Mushaf1405::Hooks& hooks = m_prints.hooks();
        hooks.delay = [](int) -> QCoro::Task<> { co_return; };
        hooks.printChanged = [this] { ++m_printChanges; };
        hooks.adoptFrames = [this](const MushafFontArchive& a) { m_events << QStringLiteral("adopt ") + a.path; };
        hooks.releaseFrames = [this](const MushafFontArchive& a) { m_events << QStringLiteral("release ") + a.path; };
        hooks.removeDamaged = [this](const MushafFontArchive& a) { m_events << QStringLiteral("offer removal ") + a.path; };
        hooks.readerPage = [this] { return m_readerPage; };
    }
    void TearDown() override
    {
        // The hooks capture this fixture, and the source and box are its members, so nothing may
        // keep pointing at them once the test ends.
        m_prints.resetForTests();
        QuranContent::setSource(nullptr);
        ReaderBox::setCurrent(nullptr);
    }
    QString storedPrint() const
    {
        const auto value = m_box.get(QStringLiteral("MUSHAF_PRINT"));
        return value ? QString::fromStdString(value->get<std::string>()) : QString();
    }
    static QByteArray font() { return test::FixtureFonts::instance().bytes(QStringLiteral("colour.ttf")); }
    // Changes one byte near the end and keeps the length, so the damage shows only to a check that
    // reads the contents. XOR with 0x11 flips two bits, so the byte is sure to differ.
    static QByteArray damagedFont()
    {
        QByteArray bytes = font();
        bytes[bytes.size() - 10] = char(bytes[bytes.size() - 10] ^ 0x11);
        return bytes;
    }

    Mushaf1405& m_prints = Mushaf1405::instance();
    FakePackContent m_content;
    MemoryReaderBox m_box;
    int m_printChanges = 0;
    QStringList m_events;
    // Left empty, it makes the manager work around page 1.
    std::optional<int> m_readerPage;
    const MushafFontArchive& m_1405 = MushafFontArchive::madinah1405();
    const MushafFontArchive& m_1421 = MushafFontArchive::madinah1421();
};

// Needs no further setup: after the reset no layout is held, so each lookup takes its fallback,
// and glyphScale is 16.4 / 16.4 = 1.
TEST_F(PrintManager, TheBuiltInPrintAnswersWhileNoPackPrintIsHeld)
{
    EXPECT_FALSE(m_prints.isActive());
    EXPECT_EQ(m_prints.lineEm(0), 16.4);
    EXPECT_EQ(m_prints.lineEm(300), 16.4);
    EXPECT_EQ(m_prints.glyphScale(300), 1.0);
    EXPECT_EQ(m_prints.pageOf(0, 5), 5);
    EXPECT_EQ(m_prints.pageOf(100, 7), 7);
    EXPECT_EQ(m_prints.fontFamily(12), QStringLiteral("mushaf1405_p12"));
    EXPECT_EQ(m_prints.wordGapEm(), 0.0);
    EXPECT_EQ(m_prints.store(), nullptr);
    EXPECT_EQ(m_prints.markCentre(1), std::nullopt);

    struct Around {
        int centre, radius;
        std::vector<int> pages;
    };
    // Covers the edges: 604 has no page above it, and centre 0 is moved to 1 before its neighbours
    // are taken.
    for (const Around& a : {Around{1, 2, {1, 2, 3}}, {604, 2, {604, 603, 602}}, {300, 0, {300}}, {0, 1, {1, 2}}, {10, 2, {10, 11, 9, 12, 8}}})
        EXPECT_EQ(Mushaf1405::pagesAround(a.centre, a.radius), a.pages) << a.centre << "±" << a.radius;
}

TEST_F(PrintManager, SelectingAnInstalledPackPrintShowsItAndStoresTheChoice)
{
    // Five pages are enough: 1 to 3 are read before showing, 4 and 5 by the warm-up, which stops
    // when page 6 is missing.
    m_content.install(m_1421, {1, 2, 3, 4, 5}, font());
    m_prints.load();
    EXPECT_TRUE(m_prints.installedOf(m_1421));
    EXPECT_FALSE(m_prints.installedOf(m_1405));
    QSignalSpy busy(&m_prints, &Mushaf1405::busyChanged);
    const int revision = m_prints.revision();

    EXPECT_TRUE(wait(m_prints.select(MushafPrint::madinah1421)));
    EXPECT_TRUE(m_prints.isActive());
    EXPECT_EQ(m_prints.activeArchive(), &m_1421);
    EXPECT_EQ(storedPrint(), QStringLiteral("madinah1421"));
    EXPECT_EQ(busy.size(), 2);
    EXPECT_FALSE(m_prints.busy());
    EXPECT_EQ(m_prints.revision(), revision + 1);
    EXPECT_EQ(m_printChanges, 1);
    // No release is recorded, because the built-in print shown before has no archive.
    EXPECT_EQ(m_events, QStringList{QStringLiteral("adopt mushaf/madinah1421")});
    EXPECT_EQ(m_prints.failures(), 0);
    // The pages around the reader's page (1) were loaded before showing; the warm-up took the rest that exist.
    for (int page = 1; page <= 5; ++page)
        EXPECT_TRUE(m_prints.isFontReady(page)) << page;
    EXPECT_FALSE(m_prints.isFontReady(6));
    EXPECT_TRUE(ColourFontRegistry::instance().contains(QStringLiteral("mushaf1421_p3")));
    EXPECT_EQ(m_prints.fontFamily(3), QStringLiteral("mushaf1421_p3"));
    // The layout's answers: ayah 11 begins on page 2; word gaps widen page 1 (10 words, 9 gaps).
    EXPECT_EQ(m_prints.pageOf(11, 99), 2);
    EXPECT_NEAR(m_prints.lineEm(1), 15.0 + 9 * 0.18, 1e-9);
    EXPECT_EQ(m_prints.hizbMarkWords().size(), 199);
    ASSERT_NE(m_prints.store(), nullptr);
    // The page font service hands its page questions to the pack print.
    EXPECT_TRUE(QuranFontsService::isPageReady(3));
    EXPECT_FALSE(QuranFontsService::isPageReady(7));
    // These two calls count pages from 0, so 2 gives the font of page 3.
    EXPECT_EQ(QuranFontsService::fontPath(2, true, true), QStringLiteral("mushaf1421_p3"));
    EXPECT_EQ(QuranFontsService::redFontPath(2), QStringLiteral("mushaf1421_p3"));

    // The print already shown: stored again, true, the veil never raised.
    busy.clear();
    EXPECT_TRUE(wait(m_prints.select(MushafPrint::madinah1421)));
    EXPECT_TRUE(busy.isEmpty());

    // Back to the built-in print: frames released, the layout kept for a switch back without a read.
    EXPECT_TRUE(wait(m_prints.select(MushafPrint::madinah1441)));
    EXPECT_FALSE(m_prints.isActive());
    EXPECT_EQ(storedPrint(), QStringLiteral("1421"));
    EXPECT_EQ(m_events.last(), QStringLiteral("release mushaf/madinah1421"));
    const int layoutReads = m_content.reads.value(m_1421.layoutId());
    EXPECT_TRUE(wait(m_prints.select(MushafPrint::madinah1421)));
    EXPECT_EQ(m_content.reads.value(m_1421.layoutId()), layoutReads);
}

// The lookups that follow the print on screen answer for the print shown now, also
// after a switch: each answer as a scan of the ayahs' pages in that print gives it.
TEST_F(PrintManager, PageLookupsFollowThePrintOnScreen)
{
    SurahModel surah{1, QStringLiteral("x"), QStringLiteral("x"), {}};
    // Stored pages run from 11 to 30, one ayah on each, and every ayah has its own hizb quarter,
    // so a wrong lookup is visible.
    for (int number = 1; number <= 20; ++number)
        surah.ayahs.push_back(AyahModel{number, number, {}, {}, 1, 10 + number, 1, number, {}, {}, false});
    // One object serves both switches, so an answer it kept from the former print would be caught.
    const QuranGetters quran({surah});
    // Builds the expected answers by a plain scan and compares the getters with them. With the
    // built-in print, pages 0 to 32 include empty ones on both sides, where the first ayah stays 0
    // and the quarter stays empty.
    const auto answers = [&] {
        std::vector<std::pair<int, std::optional<int>>> seen;
        for (int page = 0; page <= 32; ++page) {
            int first = 0;
            std::optional<int> highest;
            for (const AyahModel& ayah : surah.ayahs)
                if (m_prints.pageOf(ayah.number, ayah.storedPage) == page) {
                    if (first == 0)
                        first = ayah.number;
                    highest = std::max(highest.value_or(ayah.hizbQuarter), ayah.hizbQuarter);
                }
            EXPECT_EQ(quran.getJuzByPage(page - 1).number, first) << "page " << page;
            EXPECT_EQ(quran.maxHizbQuarterOnPage(page), highest) << "page " << page;
            seen.emplace_back(first, highest);
        }
        return seen;
    };
    const auto builtIn = answers();
    m_content.install(m_1421, {1, 2, 3, 4, 5}, font());
    m_prints.load();
    ASSERT_TRUE(wait(m_prints.select(MushafPrint::madinah1421)));
    const auto pack = answers();
    // Without this difference the comparisons would also pass if the switch had no effect.
    EXPECT_NE(pack, builtIn) << "the pack's layout places these ayahs elsewhere";
    ASSERT_TRUE(wait(m_prints.select(MushafPrint::madinah1441)));
    EXPECT_EQ(answers(), builtIn);
}

// Reading starts at page 1 and stops at the damaged page 2, so the pack is never shown. That is
// why the only event is the removal offer, with no adopt or release.
TEST_F(PrintManager, ADamagedPageFontFallsBackWithANoticeAndOnlyOffersRemoval)
{
    m_content.install(m_1421, {1, 3}, font());
    m_content.files.insert(m_1421.fontId(2), damagedFont());
    m_prints.load();
    QSignalSpy failed(&m_prints, &Mushaf1405::failed);
    zorva::test::LogCapture log;

    EXPECT_FALSE(wait(m_prints.select(MushafPrint::madinah1421)));
    EXPECT_FALSE(m_prints.isActive());
    EXPECT_EQ(m_prints.activePrint(), MushafPrint::madinah1441);
    EXPECT_EQ(storedPrint(), QStringLiteral("1421"));
    EXPECT_EQ(failed.size(), 1);
    EXPECT_FALSE(m_prints.busy());
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("[QuranFontsService] QuranFontsService: DamagedPageFont: madinah1421 page 2 (pack)")).size(), 1);
    EXPECT_EQ(m_events, QStringList{QStringLiteral("offer removal mushaf/madinah1421")});
    EXPECT_TRUE(m_content.providesPrefix(m_1421.path)) << "the pack itself is left alone";
    EXPECT_TRUE(m_prints.installedOf(m_1421));
}

// Covers two ways to have no layout: a pack that is present with an unusable one, which falls back
// with a notice, and a pack that is absent, where the result depends on who made the choice.
TEST_F(PrintManager, APackWithoutAReadableLayoutFallsBack)
{
    m_content.install(m_1405, {1, 2, 3}, font());
    // Valid JSON, but with no page widths, so the error comes from the layout's own checks.
    m_content.files.insert(m_1405.layoutId(), R"({"version":1,"words":[],"lines":[],"line_em":[]})");
    QSignalSpy failed(&m_prints, &Mushaf1405::failed);
    zorva::test::LogCapture log;
    EXPECT_FALSE(wait(m_prints.select(MushafPrint::madinah1405)));
    EXPECT_EQ(failed.size(), 1);
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("[Mushaf1405] mushaf pack: mushaf/madinah1405 layout unreadable: mushaf layout: page widths")).size(), 1);

    // Not installed at all: a user's choice changes nothing and says nothing.
    m_content.uninstall(m_1405);
    // The fallback above stored 1421, so 1405 is put back to show that the next select leaves it
    // untouched.
    m_box.put(QStringLiteral("MUSHAF_PRINT"), "1405");
    EXPECT_FALSE(wait(m_prints.select(MushafPrint::madinah1405)));
    EXPECT_EQ(failed.size(), 1);
    EXPECT_EQ(storedPrint(), QStringLiteral("1405"));
    // At start-up the same choice is given up, so the next start does not try again.
    m_prints.load();
    // load() does not wait for the switch it starts, so the stored value is polled, at most 50
    // times.
    for (int i = 0; i < 50 && storedPrint() != QStringLiteral("1421"); ++i)
        zorva::test::settle();
    EXPECT_EQ(storedPrint(), QStringLiteral("1421"));
    EXPECT_FALSE(m_prints.isActive());
}

TEST_F(PrintManager, AVanishedPackReturnsToTheBuiltInPrintWithoutANotice)
{
    m_content.install(m_1405, {1, 2, 3}, font());
    ASSERT_TRUE(wait(m_prints.select(MushafPrint::madinah1405)));
    m_events.clear();
    QSignalSpy failed(&m_prints, &Mushaf1405::failed);
    m_content.uninstall(m_1405);
    m_prints.contentChanged();
    EXPECT_FALSE(m_prints.isActive());
    EXPECT_EQ(storedPrint(), QStringLiteral("1421"));
    EXPECT_EQ(m_events, QStringList{QStringLiteral("release mushaf/madinah1405")});
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_FALSE(m_prints.installedOf(m_1405));
}

TEST_F(PrintManager, ANewerSwitchSupersedesOneStillWaitingAndFontReadsAreShared)
{
    m_content.install(m_1405, {1, 2, 3}, font());
    m_content.install(m_1421, {1, 2, 3}, font());
    // Holds the first switch at its layout read, so the second one starts and finishes while it
    // waits.
    m_content.gated.insert(m_1405.layoutId());
    QCoro::Task<bool> first = m_prints.select(MushafPrint::madinah1405);
    EXPECT_TRUE(m_prints.busy());
    EXPECT_TRUE(wait(m_prints.select(MushafPrint::madinah1421)));
    EXPECT_EQ(m_prints.activeArchive(), &m_1421);
    emit m_content.released();
    // Once released, the first switch sees the newer serial number and returns false without
    // touching the print or the busy flag.
    EXPECT_FALSE(wait(std::move(first)));
    EXPECT_EQ(m_prints.activeArchive(), &m_1421);
    EXPECT_FALSE(m_prints.busy());

    // Page 10 is outside the installed pages and the warm-up ends at the missing page 4, so
    // nothing has read this font yet and a count of 1 comes from the two calls below.
    m_content.files.insert(m_1421.fontId(10), font());
    m_content.gated.insert(m_1421.fontId(10));
    QCoro::Task<FontLoad> a = m_prints.loadFont(m_1421, 10);
    QCoro::Task<FontLoad> b = m_prints.loadFont(m_1421, 10);
    emit m_content.released();
    EXPECT_EQ(wait(std::move(a)), FontLoad::ready);
    EXPECT_EQ(wait(std::move(b)), FontLoad::ready);
    EXPECT_EQ(m_content.reads.value(m_1421.fontId(10)), 1);
}

TEST_F(PrintManager, AStoredPackPrintIsRestoredAtStart)
{
    m_content.install(m_1405, {1, 2, 3}, font());
    m_box.put(QStringLiteral("MUSHAF_PRINT"), "1405");
    QSignalSpy busy(&m_prints, &Mushaf1405::busyChanged);
    m_prints.load();
    // wait() notices only signals that arrive after it is called; the second half accepts one
    // already emitted inside load().
    ASSERT_TRUE(busy.wait(20000) || !busy.isEmpty());
    while (m_prints.busy())
        ASSERT_TRUE(busy.wait(20000));
    EXPECT_EQ(m_prints.activeArchive(), &m_1405);
    EXPECT_TRUE(m_events.isEmpty()) << "a restored print adopts no frames: the stored choices stand";
}

} // namespace
} // namespace mushafcore
