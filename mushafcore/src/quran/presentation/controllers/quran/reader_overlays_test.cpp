/*
 * Drives ReaderOverlays through a fake reader and checks its answers, its signals and the refresh
 * channels the fake records. Two revision counters are followed separately, one for revealing
 * ayahs in tasmee and one for the word overlays, and each is expected to move only when state
 * really changes. Tests steer the overlays by setting the fake's page or closed flag before a
 * call, so the order of those assignments and calls matters.
 */
#include "mushafcore/reader_overlays.h"

#include "mushafcore/mushaf_print_manager.h"
#include "mushafcore/quran_fonts_service.h"
#include "mushafcore/testing/quran_fixture.h"
#include "tests/fake_reader_core.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

class ReaderOverlaysTest : public test::ReaderFoldersFixture {
protected:
    void SetUp() override
    {
        ReaderFoldersFixture::SetUp();
        // The instance is shared by the whole process, so state left by an earlier test would
        // otherwise reach this one.
        Mushaf1405::instance().resetForTests();
        PackagedAssets::setRoot(test::generatedAssets());
    }

    // Members are constructed in declaration order and the overlays take the reader in their
    // constructor, so the reader has to stay first.
    test::FakeReaderCore m_reader;
    ReaderOverlays m_overlays{m_reader};
};

TEST_F(ReaderOverlaysTest, RevealingPageOneCountsItsSevenAyahsInReadingOrder)
{
    // Connected before tasmee is enabled, because enabling is itself one of the eight revisions
    // counted below.
    QSignalSpy revisions(&m_overlays, &ReaderOverlays::tasmeeRevisionChanged);
    m_reader.page = 1;
    m_overlays.setTasmeeEnabled(true);
    ASSERT_EQ(m_overlays.tasmeePageAyahCount(), 7);

    // After each of eight reveals: the count, whether the page is fully shown, the ayahs shown.
    for (int call = 1; call <= 8; ++call) {
        m_overlays.tasmeeRevealNext();
        // The eighth call gives min(8, 7) = 7: revealing past the end of the page leaves the count
        // where it is.
        const int shown = std::min(call, 7);
        EXPECT_EQ(m_overlays.tasmeeRevealed(), shown) << call;
        EXPECT_EQ(m_overlays.tasmeePageFullyRevealed(), call >= 7) << call;
        for (int uq = 1; uq <= 7; ++uq) {
            // The unique numbers on page one are 1 to 7 in reading order, so the count doubles as
            // the last shown number: after call 3, ayahs 1 to 3 are shown and 4 to 7 hidden.
            EXPECT_EQ(m_overlays.isAyahMarkHidden(uq), uq > shown) << call << " " << uq;
            EXPECT_EQ(m_overlays.tasmeeMarkFor(0, uq), uq > shown ? WordMark::hidden : WordMark::normal);
        }
    }
    EXPECT_EQ(revisions.count(), 8) << "enabling and seven reveals; the eighth changed nothing";
    EXPECT_EQ(revisions.last().at(0).toInt(), m_overlays.tasmeeRevision());

    m_overlays.tasmeeHideLast();
    EXPECT_EQ(m_overlays.tasmeeRevealed(), 6);
    m_overlays.tasmeeHideAll();
    EXPECT_EQ(m_overlays.tasmeeRevealed(), 0);
    // Taken once the count is already 0, so neither of the next two calls has anything left to
    // hide.
    const int revision = m_overlays.tasmeeRevision();
    m_overlays.tasmeeHideLast();
    m_overlays.tasmeeHideAll();
    EXPECT_EQ(m_overlays.tasmeeRevision(), revision) << "nothing to hide is no change";
    m_overlays.tasmeeRevealAll();
    EXPECT_EQ(m_overlays.tasmeeRevealedAyahs(), (QSet<int>{1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(ReaderOverlaysTest, PageChangesMoveTheRevealOnlyToAnotherPage)
{
    m_overlays.setTasmeeEnabled(true, 2);
    // Unique numbers run on through the whole Quran: al-Fatihah takes 1 to 7, so page 2 starts at
    // 8.
    EXPECT_EQ(m_overlays.orderedAyahUqsForPage(2), (std::vector<int>{8, 9, 10, 11, 12}));
    m_overlays.tasmeeRevealNext();
    m_overlays.tasmeeRevealNext();
    // Reporting the page tasmee is already on must keep both reveals.
    m_overlays.tasmeeOnPageChanged(2);
    EXPECT_EQ(m_overlays.tasmeeRevealed(), 2);
    EXPECT_EQ(m_overlays.tasmeeRevealedAyahs(), (QSet<int>{8, 9}));
    m_overlays.tasmeeOnPageChanged(3);
    EXPECT_EQ(m_overlays.tasmeePage(), 3);
    EXPECT_EQ(m_overlays.tasmeeRevealed(), 0);
    // Ayah 8 was revealed on page 2; moving to page 3 dropped that, and being on another page does
    // not exempt it from hiding.
    EXPECT_TRUE(m_overlays.isAyahMarkHidden(8)) << "tasmee hides every ayah it has not revealed";

    // Turned off, page changes are not followed and nothing is hidden.
    m_overlays.setTasmeeEnabled(false);
    m_overlays.tasmeeOnPageChanged(9);
    m_overlays.tasmeeRevealNext();
    EXPECT_EQ(m_overlays.tasmeePage(), 1) << "off starts over on the reader's page";
    EXPECT_EQ(m_overlays.tasmeeRevealed(), 0);
    // ASSERT stops at the first wrong ayah, where EXPECT could print a failure for every ayah in
    // the Quran.
    for (const AyahModel& ayah : m_reader.allAyahs()) {
        ASSERT_FALSE(m_overlays.isAyahMarkHidden(ayah.number)) << ayah.number;
        ASSERT_EQ(m_overlays.tasmeeMarkFor(1, ayah.number), WordMark::normal) << ayah.number;
    }
}

TEST_F(ReaderOverlaysTest, PlainWordsAreCountedFromOneAndOutOfRangeWordsAreNone)
{
    struct Case {
        WordRef word;
        std::optional<QString> text;
    };
    // The empty results cover each bound: word 5 of a four-word ayah, word 0, ayah 8 of a
    // seven-ayah surah, and surah 115 of 114.
    const Case cases[] = {
        {{1, 1, 1}, QStringLiteral("بسم")},
        {{1, 1, 4}, QStringLiteral("الرحيم")},
        {{1, 1, 5}, std::nullopt},
        {{1, 1, 0}, std::nullopt},
        {{2, 255, 1}, QStringLiteral("الله")},
        // Dictionary spelling: the dagger alef written out, the joined vocative kept one word.
        {{2, 2, 2}, QStringLiteral("الكتاب")},
        {{2, 3, 5}, QStringLiteral("الصلاة")},
        {{2, 21, 1}, QStringLiteral("يا\u00A0أيها")},
        {{2, 21, 2}, QStringLiteral("الناس")},
        {{1, 8, 1}, std::nullopt},
        {{115, 1, 1}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_overlays.plainWordText(c.word), c.text) << c.word.surah << ":" << c.word.ayah << ":" << c.word.word;
}

TEST_F(ReaderOverlaysTest, RecitationWordsOfAlFatihahAreItsTwentyNineWords)
{
    // Has to come before useGeneratedPrint(), which gives the fake the print that the word
    // segments are read from.
    EXPECT_TRUE(m_overlays.recitationPageWords(1).empty()) << "no page renderer, no words";
    m_reader.useGeneratedPrint();
    const std::vector<QpcV4WordSegment> words = m_overlays.recitationPageWords(1);
    EXPECT_EQ(m_overlays.pageWordCount(1), 29);
    // The built-in print has no number glyph segments: the last word of each of the
    // seven ayahs carries the ayah's end, and it is a word like the others.
    EXPECT_EQ(std::count_if(words.begin(), words.end(), [](const QpcV4WordSegment& s) { return s.isAyahEnd; }), 7);
    EXPECT_EQ(words.size(), 29u);
    for (const QpcV4WordSegment& s : words)
        EXPECT_FALSE(s.isEndMark);
    // Calling front() on an empty vector is undefined, so the test must stop here if there are no
    // words.
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words.front().plainText, QStringLiteral("بسم"));
}

TEST_F(ReaderOverlaysTest, WordOverlaysBumpOnRealChangesAndRefreshTheShownPages)
{
    m_reader.page = 50;
    const WordRef word{2, 255, 3};
    m_overlays.setPlayingWord(word);
    EXPECT_EQ(m_overlays.wordOverlayRevision(), 1);
    // Built separately from the first word, so the comparison has to be by value.
    m_overlays.setPlayingWord(WordRef{2, 255, 3});
    EXPECT_EQ(m_overlays.wordOverlayRevision(), 1) << "an equal word is no change";
    EXPECT_TRUE(m_overlays.isPlayingWord(word));
    m_overlays.setPlayingWord(std::nullopt);
    EXPECT_FALSE(m_overlays.isPlayingWord(word));

    m_overlays.setShowWordMistakes(true);
    m_overlays.setShowWordMistakes(true);
    m_overlays.setWordMistakes({{word, 3}});
    m_overlays.setSessionMarkedWords({WordRef{1, 1, 2}});
    // Setting the word, clearing it, showing mistakes, the mistake list and the session marks make
    // five; the repeated word and the repeated switch add none.
    EXPECT_EQ(m_overlays.wordOverlayRevision(), 5);
    EXPECT_EQ(m_overlays.mistakeCountFor(word), 3);
    EXPECT_EQ(m_overlays.mistakeCountFor(WordRef{9, 9, 9}), 0);
    EXPECT_TRUE(m_overlays.isSessionMarked(WordRef{1, 1, 2}));
    EXPECT_FALSE(m_overlays.isSessionMarked(word));
    ASSERT_EQ(m_reader.channels.size(), 5u);
    // Channel names count pages from 0, so page 50 is selection_page_49 and its neighbours are 48
    // and 50.
    EXPECT_EQ(m_reader.channels.back(), (QStringList{QStringLiteral("selection_page_48"), QStringLiteral("selection_page_49"),
                                                     QStringLiteral("selection_page_50")}));

    PageReaderState state;
    // Only the presence of a handler shows up in the page state, so an empty one is enough.
    m_overlays.setSessionWordTap([](const WordRef&) {});
    m_overlays.fillPageState(state);
    EXPECT_EQ(state.mistakeCountFor(word), 3);
    EXPECT_TRUE(state.tasmeeHandlerInstalled);
    EXPECT_EQ(state.wordOverlayRevision, 5);

    m_reader.closed = true;
    // Emptying a list that holds one mistake would be a real change, so an unmoved revision shows
    // that the closed reader stopped it.
    m_overlays.setWordMistakes({});
    m_overlays.setTasmeeEnabled(true);
    EXPECT_EQ(m_overlays.wordOverlayRevision(), 5);
    EXPECT_FALSE(m_overlays.tasmeeEnabled());
}

} // namespace
} // namespace mushafcore
