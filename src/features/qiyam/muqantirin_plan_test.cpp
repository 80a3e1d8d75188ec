// The night reading plan against quran-muqantirinMeta's verse tables (read through node,
// never by the application): shortcut totals, the start verse's Quran-wide
// number, lenient reading of the stored plan, ranges and milestones; and the
// store's writes.

#include "features/qiyam/muqantirin_plan.h"
#include "features/qiyam/muqantirin_store.h"

#include "support/fake_tool_data.h"
#include "support/quran_meta.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

// The expected values for these tests. When error is set, counts and ids stay empty.
struct MuqantirinMeta {
    VerseCounts counts;
    // quran-muqantirinMeta's Quran-wide id of (surah, ayah) for a few verses.
    std::map<std::pair<int, int>, int> ids;
    QString error;
};

const MuqantirinMeta& muqantirinMeta()
{
    // The lambda runs on the first call only, so the node script is run once and its result,
    // failure included, is shared by the tests.
    static const MuqantirinMeta loaded = [] {
        MuqantirinMeta out;
        // Only these seven verses get an id. A test that looks up another pair through at()
        // throws, so the pair has to be added to this list first.
        const ::test::QuranMetaRun run = ::test::runQuranMeta(R"(
const counts = [];
for (let s = 1; s <= 114; s++) counts.push(m.getAyahCountInSurah(s));
const ids = [[1, 1], [2, 5], [3, 1], [36, 1], [67, 1], [78, 1], [114, 6]].map(([s, a]) => [s, a, m.findAyahIdBySurah(s, a)]);
console.log(JSON.stringify({ counts, ids }));
)");
        // Leaves before the parse, which would throw on output that is not JSON and hide the
        // script's own error.
        if (!run.error.isEmpty()) {
            out.error = run.error;
            return out;
        }
        const Json json = Json::parse(run.output.toStdString());
        for (const Json& count : json["counts"])
            out.counts.push_back(count.get<int>());
        // Each entry is a triple of surah, verse and Quran-wide id, so [2, 5, 12] becomes ids[{2,
        // 5}] = 12.
        for (const Json& id : json["ids"])
            out.ids[{id[0].get<int>(), id[1].get<int>()}] = id[2].get<int>();
        return out;
    }();
    return loaded;
}

class MuqantirinPlanTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so counts() can be indexed up to
    // surah 114 in the tests.
    void SetUp() override
    {
        ASSERT_TRUE(muqantirinMeta().error.isEmpty()) << muqantirinMeta().error.toStdString();
        ASSERT_EQ(muqantirinMeta().counts.size(), 114u);
    }
    const VerseCounts& counts() const { return muqantirinMeta().counts; }
};

TEST_F(MuqantirinPlanTest, ShortcutsCoverTheirSurahsWhole)
{
    struct MuqantirinRow {
        MuqantirinShortcut shortcut;
        int first, last, total;
    };
    // The totals the plan's chips read with the standard verse counts.
    for (const MuqantirinRow row : {MuqantirinRow{MuqantirinShortcut::amma, 78, 114, 564}, MuqantirinRow{MuqantirinShortcut::tabarakAmma, 67, 114, 995},
                          MuqantirinRow{MuqantirinShortcut::baqarahAalImran, 2, 3, 486}}) {
        const MuqantirinPlan plan = MuqantirinPlan::of(row.shortcut, counts());
        EXPECT_EQ(plan.total(), row.total);
        const std::vector<QiyamPortion> portions = plan.portions();
        ASSERT_EQ(int(portions.size()), row.last - row.first + 1);
        for (const QiyamPortion& portion : portions)
            EXPECT_EQ(portion, (QiyamPortion{portion.surah, 1, counts()[portion.surah - 1]}));
        EXPECT_TRUE(plan.matches(row.shortcut, counts()));
        // tabarakAmma contains all of amma's surahs, so this holds only if matches() compares the
        // whole plan and not just whether the shortcut's surahs are in it.
        for (const MuqantirinShortcut other : kMuqantirinShortcuts)
            EXPECT_EQ(plan.matches(other, counts()), other == row.shortcut);
    }
    const MuqantirinPlan amma = MuqantirinPlan::of(MuqantirinShortcut::amma, counts());
    // The first change keeps the same surahs but shortens one, the second adds a surah outside the
    // shortcut. Either must end the match.
    EXPECT_FALSE(amma.withRange(80, 1, 3, counts()).matches(MuqantirinShortcut::amma, counts()));
    EXPECT_FALSE(amma.toggle(36, counts()).matches(MuqantirinShortcut::amma, counts()));
}

TEST_F(MuqantirinPlanTest, TheStartVerseIsNumberedAcrossTheWholeQuran)
{
    const auto id = [](int s, int a) { return muqantirinMeta().ids.at({s, a}); };
    MuqantirinPlan plan;
    EXPECT_EQ(plan.startAyahUq(counts()), std::nullopt);
    plan = plan.withRange(2, 5, 10, counts());
    EXPECT_EQ(plan.startAyahUq(counts()), id(2, 5));
    // Surah 1 has 7 verses, so verse 5 of surah 2 is number 7 + 5 = 12.
    EXPECT_EQ(plan.startAyahUq(counts()), 12);
    // Surah 1 is chosen after surah 2, yet the start moves to it: the lowest surah counts, not the
    // first one chosen.
    plan = plan.toggle(1, counts());
    EXPECT_EQ(plan.startAyahUq(counts()), id(1, 1));
    EXPECT_EQ(MuqantirinPlan::of(MuqantirinShortcut::amma, counts()).startAyahUq(counts()), id(78, 1));
    EXPECT_EQ(MuqantirinPlan::of(MuqantirinShortcut::tabarakAmma, counts()).startAyahUq(counts()), id(67, 1));
    EXPECT_EQ(MuqantirinPlan().withRange(114, 6, 6, counts()).startAyahUq(counts()), id(114, 6));
}

TEST_F(MuqantirinPlanTest, StoredPlansLoseOnlyTheirInvalidMembers)
{
    // Only surah 36 is valid. The others fail by a surah outside 1 to 114, a key that is no
    // number, three values, a string, a start after the end, an end past surah 5's 120 verses, and
    // a fractional number type.
    const Json stored = Json::parse(R"({"0": [1, 2], "115": [1, 2], "x": [1, 2], "2": [1, 2, 3], "3": [1, "5"],
        "4": [9, 2], "5": [1, 121], "36": [1, 12], "67": [1.0, 30]})");
    const MuqantirinPlan plan = MuqantirinPlan::fromJson(stored, counts());
    ASSERT_EQ(plan.portions().size(), 1u);
    EXPECT_EQ(plan.portions().front(), (QiyamPortion{36, 1, 12}));
    EXPECT_TRUE(MuqantirinPlan::fromJson(Json::array({1, 2}), counts()).isEmpty());
    EXPECT_TRUE(MuqantirinPlan::fromJson(Json(7), counts()).isEmpty());

    // Written back in the order the surahs were chosen.
    const MuqantirinPlan chosen = MuqantirinPlan().toggle(67, counts()).withRange(18, 1, 10, counts());
    EXPECT_EQ(chosen.toJson(), Json::parse(R"({"67": [1, 30], "18": [1, 10]})"));
    // Equality compares m_order element by element, so reading back must also restore 67 before
    // 18.
    EXPECT_EQ(MuqantirinPlan::fromJson(chosen.toJson(), counts()), chosen);
}

TEST_F(MuqantirinPlanTest, RangesClampAndTogglesRemoveWholeOrPartialSurahs)
{
    // Al-Fatihah has 7 verses and Al-Kawthar 3.
    EXPECT_EQ(MuqantirinPlan().withRange(1, 0, 999, counts()).portionOf(1), (QiyamPortion{1, 1, 7}));
    // The start is clamped from 9 to 7 first, and an end of 2 is then raised to the start.
    EXPECT_EQ(MuqantirinPlan().withRange(1, 9, 2, counts()).portionOf(1), (QiyamPortion{1, 7, 7}));
    const MuqantirinPlan partial = MuqantirinPlan().withRange(2, 5, 10, counts());
    EXPECT_EQ(partial.total(), 6);
    // Toggling a partly chosen surah removes it instead of completing it. The next toggle adds it
    // whole, without recalling the old range.
    const MuqantirinPlan removed = partial.toggle(2, counts());
    EXPECT_TRUE(removed.isEmpty());
    EXPECT_EQ(removed.toggle(2, counts()).portionOf(2), (QiyamPortion{2, 1, 286}));

    EXPECT_EQ(MuqantirinPlan().remaining(), 1000);
    const MuqantirinPlan big = MuqantirinPlan::of(MuqantirinShortcut::tabarakAmma, counts()).toggle(18, counts());
    // The total may pass the goal, here at 1105, while remaining() stops at 0.
    EXPECT_EQ(big.total(), 995 + 110);
    EXPECT_EQ(big.remaining(), 0);
}

TEST(MuqantirinMilestonesTest, OnlyTheLargestCrossedUpwardIsAnnounced)
{
    struct MuqantirinRow {
        int before, after;
        std::optional<int> crossed;
    };
    // Going from 95 to 1005 passes 100 and 1000 and reports only 1000. Landing exactly on a
    // milestone counts as crossing it, starting from one does not.
    for (const MuqantirinRow row : {MuqantirinRow{95, 1005, 1000}, MuqantirinRow{1005, 5, std::nullopt}, MuqantirinRow{9, 10, 10}, MuqantirinRow{10, 99, std::nullopt},
                          MuqantirinRow{0, 100, 100}, MuqantirinRow{999, 1000, 1000}, MuqantirinRow{1000, 1200, std::nullopt}}) {
        EXPECT_EQ(crossedMilestone(row.before, row.after), row.crossed) << row.before << " -> " << row.after;
    }
}

TEST_F(MuqantirinPlanTest, TheStoreKeepsOtherMembersAndWritesInCallOrder)
{
    test::FakeToolData data;
    data.sections[{"p1", "muqantirin"}] = Json::parse(R"({"other": true, "plan": {"36": [1, 12], "0": [1, 1]}})");
    MuqantirinStore store(data);
    const MuqantirinPlan loaded = test::wait(store.load(counts()));
    EXPECT_EQ(loaded.total(), 12);

    test::Gate gate;
    data.hold = &gate;
    QCoro::Task<> first = store.save(loaded.toggle(1, counts()));
    // Both saves are started before the gate opens, so the empty plan must be what remains, with
    // the unrelated member untouched.
    QCoro::Task<> second = store.save(MuqantirinPlan());
    gate.open();
    data.hold = nullptr;
    test::wait(std::move(first));
    test::wait(std::move(second));
    EXPECT_EQ(data.stored("p1", "muqantirin"), Json::parse(R"({"other": true, "plan": {}})"));

    // One failed update must reach the caller as an exception and must not block the save after
    // it.
    data.failUpdates = 1;
    EXPECT_THROW(test::wait(store.save(loaded)), std::runtime_error);
    test::wait(store.save(loaded));
    EXPECT_EQ(data.stored("p1", "muqantirin")["plan"], Json::parse(R"({"36": [1, 12]})"));

    data.active.reset();
    EXPECT_TRUE(test::wait(store.load(counts())).isEmpty());
}

} // namespace
} // namespace zorva
