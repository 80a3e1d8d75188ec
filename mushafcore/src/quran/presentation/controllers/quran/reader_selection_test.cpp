/*
 * Exercises ReaderSelection with a fake reader that counts updates and records refresh channels,
 * and with an in-memory box as storage. The tests cover how taps change the selection, how it
 * becomes share text or a bookmark request, how stopped ayahs are stored and reported, and what a
 * closed reader still permits. Expected ayah numbers are unique numbers over the whole Quran, so
 * al-Baqarah starts at 8.
 */
#include "mushafcore/reader_selection.h"

#include "mushafcore/page_reader_state.h"
#include "mushafcore/quran_repository.h"
#include "mushafcore/reader_box.h"
#include "tests/fake_reader_core.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

class ReaderSelectionTest : public ::testing::Test {
protected:
    // The selection is constructed before this runs, so stored stopped ayahs are read only when a
    // test calls restoreStoppedAyahs() itself.
    void SetUp() override { ReaderBox::setCurrent(&m_box); }
    void TearDown() override
    {
        // The hook is global and a test's callback refers to its local variables, which are
        // already gone here; a later test must not reach it.
        ReaderStateHooks::stoppedAyahs() = nullptr;
        // The box is a member and dies with the fixture, so the global pointer has to be cleared
        // first.
        ReaderBox::setCurrent(nullptr);
    }

    MemoryReaderBox m_box;
    test::FakeReaderCore m_reader;
    ReaderSelection m_selection{m_reader};
};

TEST_F(ReaderSelectionTest, TapsFollowTheSingleAndMultiSelectRules)
{
    enum Op { tap, force, multi, clear };
    struct Case {
        const char* name;
        std::vector<std::pair<Op, int>> ops;
        std::vector<int> expected;
    };
    // Each case runs its steps in order from an empty selection; the number given with clear is
    // not used.
    const Case cases[] = {
        {"one tap selects", {{tap, 5}}, {5}},
        {"tapping the sole ayah keeps it", {{tap, 5}, {tap, 5}}, {5}},
        {"tapping another replaces", {{tap, 5}, {tap, 6}}, {6}},
        {"multi adds and removes", {{multi, 5}, {multi, 6}, {multi, 5}}, {6}},
        {"multi keeps the order of adding", {{multi, 9}, {multi, 3}, {multi, 7}}, {9, 3, 7}},
        {"a tap on one of several removes it", {{multi, 5}, {multi, 6}, {multi, 7}, {tap, 6}}, {5, 7}},
        {"a tap on an unselected ayah replaces several", {{multi, 5}, {multi, 6}, {tap, 8}}, {8}},
        {"forcing a selected ayah makes it the only one", {{multi, 5}, {multi, 6}, {force, 6}}, {6}},
        {"forcing the sole ayah keeps it", {{tap, 6}, {force, 6}}, {6}},
        {"clear empties", {{multi, 5}, {multi, 6}, {clear, 0}}, {}},
    };
    for (const Case& c : cases) {
        // A new selection for each case keeps the cases independent. The reader is shared, so its
        // updates are measured as a difference.
        ReaderSelection selection(m_reader);
        QSignalSpy notified(&selection, &ReaderSelection::selectedAyahsChanged);
        const int updatesBefore = m_reader.updates;
        for (const auto& [op, n] : c.ops) {
            switch (op) {
            case tap: selection.toggleAyahSelection(n); break;
            case force: selection.toggleAyahSelection(n, true); break;
            case multi: selection.toggleAyahSelectionMulti(n); break;
            case clear: selection.clearSelection(); break;
            }
        }
        EXPECT_EQ(selection.selectedAyahs(), c.expected) << c.name;
        // Every toggle notifies, also when the list stays as it was.
        const qsizetype toggles = std::count_if(c.ops.begin(), c.ops.end(), [](const auto& o) { return o.first != clear; });
        // At least, not exactly: clearing a non-empty selection notifies too, so the last case has
        // two toggles but three notifications.
        EXPECT_GE(notified.count(), toggles) << c.name;
        // Every operation updates the reader exactly once, clearing included.
        EXPECT_EQ(m_reader.updates - updatesBefore, static_cast<int>(c.ops.size())) << c.name;
    }
}

TEST_F(ReaderSelectionTest, ShareTextListsTheSelectionInQuranOrderAndSkipsUnknownNumbers)
{
    const QString baqarah = m_reader.surahs()[1].name;
    // An empty name would let the references below match without showing that a name was looked
    // up.
    ASSERT_FALSE(baqarah.isEmpty());
    // Ayah 10 is al-Baqarah 3 and ayah 12 al-Baqarah 5.
    const AyahModel ten = m_reader.quran().allAyahs()[9];
    const AyahModel twelve = m_reader.quran().allAyahs()[11];
    ASSERT_EQ(ten.numberInSurah, 3);
    ASSERT_EQ(twelve.numberInSurah, 5);

    m_selection.toggleAyahSelectionMulti(12);
    // Lies past the last ayah of the Quran, so it enters the selection but has no ayah to share.
    m_selection.toggleAyahSelectionMulti(7000);
    m_selection.toggleAyahSelectionMulti(10);
    const QString expected = QStringLiteral("\uFD3F ") + ten.text + QStringLiteral(" \uFD3E\n[") + baqarah
        + QStringLiteral(": 3]\n\n\uFD3F ") + twelve.text + QStringLiteral(" \uFD3E\n[") + baqarah + QStringLiteral(": 5]");
    // The argument plays no part while something is selected, so an empty ayah will do.
    EXPECT_EQ(m_selection.buildSelectionShareText(AyahModel::empty()), expected);

    const std::vector<VerseShareEntry> entries = m_selection.buildSelectionShareEntries(AyahModel::empty());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].reference, QStringLiteral("[") + baqarah + QStringLiteral(": 5]"));
}

TEST_F(ReaderSelectionTest, WithNothingSelectedTheGivenAyahIsSharedAloneWithWesternDigits)
{
    // Al-Fatihah's 7 ayahs plus 255 make 262.
    const AyahModel kursi = m_reader.getAyahByUq(262);
    ASSERT_EQ(kursi.numberInSurah, 255);
    EXPECT_EQ(m_selection.buildSelectionShareText(kursi), QStringLiteral("\uFD3F ") + kursi.text
                  + QStringLiteral(" \uFD3E\n[") + m_reader.surahs()[1].name + QStringLiteral(": 255]"));
    // U+064E is the fatha, a vowel mark that text without diacritics would lack.
    EXPECT_TRUE(kursi.text.contains(QChar(0x064E))) << "the shared text keeps its diacritics";
}

TEST_F(ReaderSelectionTest, StoppedAyahsAreStoredInOrderAndReportedOnEveryToggle)
{
    std::vector<QString> reported;
    ReaderStateHooks::stoppedAyahs() = [&reported](const QString& json) { reported.push_back(json); };
    // Written straight to storage in descending order, so a restore that sorted the list would be
    // noticed.
    m_box.put(QString::fromLatin1(StorageConstants::kStoppedAyahs), nlohmann::ordered_json::array({40, 3}));
    m_selection.restoreStoppedAyahs();
    EXPECT_EQ(m_selection.stoppedAyahs(), (std::vector<int>{40, 3}));
    EXPECT_TRUE(reported.empty()) << "restoring is no change to report";

    // Set before the toggles, since the channels are worked out from the current page at the time
    // of each refresh.
    m_reader.page = 10;
    m_selection.toggleStoppedAyah(17);
    EXPECT_TRUE(m_selection.isAyahStopped(17));
    m_selection.toggleStoppedAyah(17);
    EXPECT_FALSE(m_selection.isAyahStopped(17));
    EXPECT_EQ(m_selection.stoppedAyahs(), (std::vector<int>{40, 3}));
    // Each report carries the whole list as JSON after the toggle, not just the ayah that changed.
    EXPECT_EQ(reported, (std::vector<QString>{QStringLiteral("[40,3,17]"), QStringLiteral("[40,3]")}));
    EXPECT_EQ(m_box.get(QString::fromLatin1(StorageConstants::kStoppedAyahs))->dump(), "[40,3]");
    // Both toggles refresh the page before, the page itself and the page after (0-based).
    const QStringList shown{QStringLiteral("selection_page_8"), QStringLiteral("selection_page_9"),
                            QStringLiteral("selection_page_10")};
    // Two entries for two toggles: restoring refreshed nothing.
    EXPECT_EQ(m_reader.channels, (std::vector<QStringList>{shown, shown}));

    PageReaderState state;
    m_selection.fillPageState(state);
    EXPECT_TRUE(state.isStopped(3));
    EXPECT_EQ(state.stoppedOrder, (std::vector<int>{40, 3}));
}

TEST_F(ReaderSelectionTest, RecitationChangesTheHighlightAndRefreshesOnlyOnAChange)
{
    // Without recitation the highlight is the same colour at a quarter opacity on light and dark
    // pages.
    QColor idle(0xCD, 0xAD, 0x80);
    idle.setAlphaF(0.25f);
    EXPECT_EQ(m_selection.ayahHighlightColor(false), idle);
    EXPECT_EQ(m_selection.ayahHighlightColor(true), idle);

    m_selection.setReciting(true);
    // rgb() leaves the alpha out, so a change of opacity alone would not satisfy this.
    EXPECT_NE(m_selection.ayahHighlightColor(false).rgb(), idle.rgb());
    EXPECT_NE(m_selection.ayahHighlightColor(true).rgb(), idle.rgb());
    m_selection.setReciting(true);
    // The second call with the same value adds no refresh.
    EXPECT_EQ(m_reader.channels.size(), 1u);
    m_selection.setReciting(false);
    EXPECT_EQ(m_selection.ayahHighlightColor(true), idle);
    EXPECT_EQ(m_reader.channels.size(), 2u);
}

TEST_F(ReaderSelectionTest, BookmarkingHandsOverTheSelectedAyahsInSelectionOrder)
{
    std::vector<int> handed;
    quint32 colour = 0;
    std::optional<qint64> replaced;
    QString firstName;
    // Captures by reference, which works because bookmarkSelection calls the handler before it
    // returns.
    m_selection.setPlaceBookmarks([&](const std::vector<AyahModel>& ayahs, quint32 code, std::optional<qint64> replace,
                                      const std::function<QString(const AyahModel&)>& nameOf) {
        for (const AyahModel& a : ayahs)
            handed.push_back(a.number);
        colour = code;
        replaced = replace;
        firstName = nameOf(ayahs.front());
    });
    m_selection.toggleAyahSelectionMulti(300);
    // No ayah has the number 0: it stays in the selection but is not handed over.
    m_selection.toggleAyahSelectionMulti(0);
    m_selection.toggleAyahSelectionMulti(8);
    m_selection.bookmarkSelection(0xAAFFD354, 12);
    // 300 comes before 8 because it was selected first; only sharing sorts.
    EXPECT_EQ(handed, (std::vector<int>{300, 8}));
    EXPECT_EQ(colour, 0xAAFFD354u);
    EXPECT_EQ(replaced, 12);
    // The first two surahs have 7 + 286 = 293 ayahs, so 300 is the seventh of the third, found at
    // index 2.
    EXPECT_EQ(firstName, m_reader.surahs()[2].name); // ayah 300 is in Al 'Imran
    // Bookmarking leaves the selection as it was, including the number that matched nothing.
    EXPECT_EQ(m_selection.selectedAyahs(), (std::vector<int>{300, 0, 8}));
}

TEST_F(ReaderSelectionTest, AClosedReaderChangesNothingButStillAnswers)
{
    // Made while the reader is open, so there is a selection that the closed calls could wrongly
    // replace, extend or clear.
    m_selection.toggleAyahSelection(5);
    m_reader.closed = true;
    m_selection.toggleAyahSelection(6);
    m_selection.toggleAyahSelectionMulti(7);
    m_selection.clearSelection();
    m_selection.toggleStoppedAyah(9);
    m_selection.setReciting(true);
    m_selection.setMultiSelectMode(true);
    EXPECT_EQ(m_selection.selectedAyahs(), (std::vector<int>{5}));
    EXPECT_FALSE(m_selection.isAyahStopped(9));
    EXPECT_FALSE(m_selection.isReciting());
    EXPECT_FALSE(m_selection.isMultiSelectMode());
    // The one entry comes from the selected ayah 5, not from the empty argument: building share
    // entries does not check for a closed reader.
    EXPECT_EQ(m_selection.buildSelectionShareEntries(AyahModel::empty()).size(), 1u);
}

} // namespace
} // namespace mushafcore
