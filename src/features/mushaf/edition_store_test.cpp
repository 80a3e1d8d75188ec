/*
 * Checks how stored edition entries are read and written back, and the fixed catalogue of
 * editions. The first test feeds raw JSON straight to the parser, with no profile behind it. The
 * fixture tests load a real profile from a temporary directory, seed the section as raw JSON,
 * write through EditionStore and then compare the raw section, so that both the returned value and
 * the stored form are held to the rules. The later tests cover a manager without an active profile
 * and the catalogue table.
 */
#include "features/mushaf/edition_store.h"

#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "support/fake_clock.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "utils/json.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

Json editionJson(const char* text) { return Json::parse(text); }

// Malformed input must give defaults and never throw. Each expected state lists bookmarks,
// khatmah, last page and reciter in that order.
TEST(EditionStoreTest, EntriesReadWithTheirDefaults)
{
    struct Case {
        const char* entry;
        EditionState expected;
    };
    const EditionKhatmah none;
    // Two policies differ here. A last page or bookmark outside 1 to 604, or not stored as an
    // integer, is dropped: 605, "12" and 12.0 all leave no last page. Khatmah numbers are clamped
    // instead, so furthest -3 becomes 0 and targetDays 400 becomes 365, while a wrongly typed
    // targetDays falls back to 30. Bookmarks come out sorted with duplicates kept: of [5, "x",
    // 700, 3, 5, 0, -2, 4.5] only 3, 5, 5 remain.
    const Case cases[] = {
        {"{}", {}},
        {"[1, 2]", {}},
        {R"({"last": 0})", {}},
        {R"({"last": 605})", {}},
        {R"({"last": "12"})", {}},
        {R"({"last": 12.0})", {}},
        {R"({"last": 604, "reciter": "warsh_a"})", {{}, none, 604, QStringLiteral("warsh_a")}},
        {R"({"last": 1, "reciter": 7})", {{}, none, 1, std::nullopt}},
        {R"({"bookmarks": [5, "x", 700, 3, 5, 0, -2, 4.5]})", {{3, 5, 5}, none, std::nullopt, std::nullopt}},
        {R"({"bookmarks": {"5": true}})", {}},
        {R"({"khatmah": {"furthest": -3, "targetDays": 0, "active": true}})", {{}, {0, 1, true}, {}, {}}},
        {R"({"khatmah": {"furthest": 120, "targetDays": 400, "active": "true"}})", {{}, {120, 365, false}, {}, {}}},
        {R"({"khatmah": {"targetDays": "7", "active": 1}})", {{}, {0, 30, false}, {}, {}}},
        {R"({"khatmah": [1, 2, 3]})", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(EditionStore::stateOf(editionJson(c.entry), 604), c.expected);
    }
    EXPECT_EQ((EditionKhatmah{0, 30, false}.toJson()), editionJson(R"({"furthest": 0, "targetDays": 30, "active": false})"));
    // Progress is furthest divided by page count: 302 / 604 is 0.5. It is capped at 1.0, and a
    // page count of zero gives 0.0 and not a division by zero.
    EXPECT_DOUBLE_EQ((EditionKhatmah{302, 30, true}.progress(604)), 0.5);
    EXPECT_DOUBLE_EQ((EditionKhatmah{900, 30, true}.progress(604)), 1.0);
    EXPECT_DOUBLE_EQ((EditionKhatmah{10, 30, true}.progress(0)), 0.0);
    // An argument that is empty or left out keeps the old value, so only targetDays changes.
    EXPECT_EQ(EditionKhatmah{}.copyWith(std::nullopt, 10), (EditionKhatmah{0, 10, false}));
}

// Members are built in order, so the directory exists before the store that writes into it, and it
// is destroyed after the store.
class EditionStoreProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Loading must come first: activeId() has to hold a value on the next line, or value()
        // throws and the test fails in set-up.
        test::wait(manager.load(&store));
        id = manager.activeId().value();
    }
    Json section() { return test::wait(manager.readToolData(id, EditionStore::kSection)); }
    // Writes the section directly, bypassing EditionStore, so a test can plant values and keys
    // that the store itself would not write.
    void seed(const char* text) { test::wait(manager.writeToolData(id, EditionStore::kSection, editionJson(text))); }

    test::TempDir dir;
    test::FakeClock clock;
    ProfileStore store{dir.path(), clock};
    ProfileManager manager{clock};
    QString id;
    const MushafEdition& warsh = warshEdition();
};

TEST_F(EditionStoreProfileTest, WritesKeepOtherKeysAndFollowTheRules)
{
    seed(R"({"warsh": {"bookmarks": [5, "x", 700, 3, 5], "mine": {"x": 1}}, "qaloon": {"last": 9}})");
    EXPECT_EQ(test::wait(EditionStore::read(manager, warsh)).bookmarks, (QList<int>{3, 5, 5}));
    // Toggling removes one occurrence: 3, 5, 5 becomes 3, 5. The result is false for a removal,
    // even though another 5 is still there. The rewrite also drops the invalid "x" and 700 from
    // the stored list.
    EXPECT_FALSE(test::wait(EditionStore::toggleBookmark(manager, warsh, 5)));
    EXPECT_EQ(section()["warsh"]["bookmarks"], editionJson("[3, 5]"));
    EXPECT_TRUE(test::wait(EditionStore::toggleBookmark(manager, warsh, 4)));
    EXPECT_EQ(section()["warsh"]["bookmarks"], editionJson("[3, 4, 5]"));

    // An inactive khatmah: only the place is stored.
    EXPECT_EQ(test::wait(EditionStore::recordPage(manager, warsh, 0)), EditionKhatmah{});
    // Page 0 is stored as 1, and 900 below as 604. Writing clamps to the edition, whereas reading
    // drops a page out of range.
    EXPECT_EQ(section()["warsh"]["last"], 1);
    EXPECT_FALSE(section()["warsh"].contains("khatmah"));
    EXPECT_EQ(test::wait(EditionStore::recordPage(manager, warsh, 900)), EditionKhatmah{});
    EXPECT_EQ(section()["warsh"]["last"], 604);

    const EditionKhatmah started = test::wait(EditionStore::updateKhatmah(
        manager, warsh, [](const EditionKhatmah& k) { return k.copyWith(50, 20, true); }));
    EXPECT_EQ(started, (EditionKhatmah{50, 20, true}));
    // Going back to page 40 moves the stored place but not furthest, which stays at 50. Only page
    // 60, beyond it, raises furthest.
    EXPECT_EQ(test::wait(EditionStore::recordPage(manager, warsh, 40)), (EditionKhatmah{50, 20, true}));
    EXPECT_EQ(section()["warsh"]["last"], 40);
    EXPECT_EQ(test::wait(EditionStore::recordPage(manager, warsh, 60)), (EditionKhatmah{60, 20, true}));
    EXPECT_EQ(section()["warsh"]["khatmah"], editionJson(R"({"furthest": 60, "targetDays": 20, "active": true})"));

    test::wait(EditionStore::setReciter(manager, warsh, QStringLiteral("warsh_b")));
    const Json after = section();
    // Keys the store does not know, and the entries of other editions, must survive each read and
    // rewrite of the section.
    EXPECT_EQ(after["warsh"]["mine"], editionJson(R"({"x": 1})"));
    EXPECT_EQ(after["warsh"]["reciter"], "warsh_b");
    EXPECT_EQ(after["qaloon"], editionJson(R"({"last": 9})"));
    EXPECT_EQ(test::wait(EditionStore::read(manager, warsh)),
              (EditionState{{3, 4, 5}, {60, 20, true}, 60, QStringLiteral("warsh_b")}));
}

TEST_F(EditionStoreProfileTest, ConcurrentWritesKeepEachOthersKeys)
{
    // QCoro tasks start when called, so all three writes are under way before the first is
    // awaited. If they overlapped on the same old section, the last to finish would wipe out the
    // others' keys.
    QCoro::Task<EditionKhatmah> page = EditionStore::recordPage(manager, warsh, 33);
    QCoro::Task<bool> mark = EditionStore::toggleBookmark(manager, warsh, 33);
    QCoro::Task<> reciter = EditionStore::setReciter(manager, warsh, QStringLiteral("warsh_a"));
    test::wait(std::move(page));
    EXPECT_TRUE(test::wait(std::move(mark)));
    test::wait(std::move(reciter));
    EXPECT_EQ(section()["warsh"], editionJson(R"({"last": 33, "bookmarks": [33], "reciter": "warsh_a"})"));
}

TEST(EditionStoreNoProfileTest, ReadsDefaultsAndWritesNothing)
{
    test::FakeClock clock;
    ProfileManager manager(clock); // never loaded: no active profile
    EXPECT_EQ(test::wait(EditionStore::read(manager, warshEdition())), EditionState{});
    EXPECT_FALSE(test::wait(EditionStore::toggleBookmark(manager, warshEdition(), 3)));
    EXPECT_EQ(test::wait(EditionStore::recordPage(manager, warshEdition(), 3)), EditionKhatmah{});
    // The default comes back, not the 9, 9, true that the callback would produce, so a caller
    // cannot mistake an unsaved khatmah for a stored one.
    EXPECT_EQ(test::wait(EditionStore::updateKhatmah(manager, warshEdition(),
                                                     [](const EditionKhatmah& k) { return k.copyWith(9, 9, true); })),
              EditionKhatmah{});
}

TEST(MushafEditionTest, TheCatalogue)
{
    struct Row {
        const char* id;
        const char* prefix;
        int pages;
        int first;
        bool image;
    };
    const Row rows[] = {{"warsh", "mushaf/warsh", 604, 1, false},
                        {"qaloon", "mushaf/qaloon", 604, 1, false},
                        {"indopak", "mushaf/indopak", 610, 1, false},
                        {"shamarly", "mushaf/shamarly", 522, 2, true}};
    // The rows are matched by position, so the catalogue's order matters as well as its content.
    // ASSERT stops the test here on a different size, before the loop could index past the end.
    ASSERT_EQ(otherEditions().size(), 4);
    for (int i = 0; i < 4; ++i) {
        const MushafEdition& edition = *otherEditions()[i];
        SCOPED_TRACE(rows[i].id);
        EXPECT_EQ(edition.id, QString::fromLatin1(rows[i].id));
        EXPECT_EQ(edition.packId, QStringLiteral("mushaf.") + QString::fromLatin1(rows[i].id));
        EXPECT_EQ(edition.fileId(QStringLiteral("meta.json")), QString::fromLatin1(rows[i].prefix) + "/meta.json");
        EXPECT_EQ(edition.pageCount, rows[i].pages);
        EXPECT_EQ(edition.firstPage, rows[i].first);
        EXPECT_EQ(edition.isImage(), rows[i].image);
        // Compares addresses: a lookup must hand out the catalogue's own entry and not an equal
        // copy.
        EXPECT_EQ(editionById(edition.id), &edition);
        EXPECT_EQ(edition.strings(true).downloadLabel, QStringLiteral("Download ") + edition.strings(true).title);
    }
    EXPECT_EQ(warshEdition().strings(false).title, QStringLiteral("مصحف ورش الخط المغربي"));
    EXPECT_EQ(shamarlyEdition().strings(false).khatmahTitle, QStringLiteral("ختمة مصحف الشمرلي"));
    // An id that is not in this catalogue gives a null pointer, which callers have to check.
    EXPECT_EQ(editionById(QStringLiteral("hafs")), nullptr);
}

} // namespace
} // namespace zorva
