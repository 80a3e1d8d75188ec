/*
 * Fills the static host slots with small lambdas and checks what the hosts report. The slots
 * outlive a test, so the fixture empties them after each one. A fake reader records the channels
 * it is asked to update.
 */
#include "mushafcore/reader_hosts.h"

#include "tests/fake_reader_core.h"
#include "tests/reader_host_slots.h"

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

class ReaderHostsTest : public ::testing::Test {
protected:
    void TearDown() override { test::emptyReaderHostSlots(); }
    static void fillNotes(bool withLabels)
    {
        // The bare co_return makes the lambda a coroutine that finishes at once, which fits a slot
        // returning a task.
        AyahNotesHost::openWindow = [](QWidget*, int) -> QCoro::Task<> { co_return; };
        AyahNotesHost::openScreen = [](QWidget*, QString) -> QCoro::Task<> { co_return; };
        // Only ayah 262 has notes, so a count of 3 must have come through this slot with the ayah
        // passed on.
        AyahNotesHost::countNotes = [](int uq) { return uq == 262 ? 3 : 0; };
        if (withLabels)
            AyahNotesHost::labels = [](QWidget*) { return AyahNotesLabels{}; };
    }
};

TEST_F(ReaderHostsTest, NotesCountOnlyWithAllFourSlotsFilled)
{
    EXPECT_FALSE(AyahNotesHost::present());
    EXPECT_EQ(AyahNotesHost::count(262), 0);
    // Three of the four slots are now filled. countNotes would answer 3, so the 0 below shows that
    // count() asks present() first.
    fillNotes(false);
    EXPECT_FALSE(AyahNotesHost::present());
    EXPECT_EQ(AyahNotesHost::count(262), 0) << "labels missing: the feature is absent";
    fillNotes(true);
    EXPECT_TRUE(AyahNotesHost::present());
    EXPECT_EQ(AyahNotesHost::count(262), 3);
    EXPECT_EQ(AyahNotesHost::count(1), 0);
}

TEST_F(ReaderHostsTest, ANotesChangeBumpsTheRevisionAndRebuildsTheReadersPageAndItsNeighbours)
{
    // The revision is static, so the checks measure steps from its value here and do not assume it
    // starts at zero.
    const int before = AyahNotesHost::revision();
    AyahNotesHost::changedOn(nullptr);
    EXPECT_EQ(AyahNotesHost::revision(), before + 1) << "no reader yet: only the revision moves";

    test::FakeReaderCore reader;
    reader.page = 42;
    AyahNotesHost::changedOn(&reader);
    EXPECT_EQ(AyahNotesHost::revision(), before + 2);
    ASSERT_EQ(reader.channels.size(), 1u);
    EXPECT_EQ(reader.channels[0], (QStringList{QStringLiteral("selection_page_41"), QStringLiteral("selection_page_42"),
                                              QStringLiteral("selection_page_43")}));
    // A closed reader gets no update: the recorded channels stay at one entry while the revision
    // still moves.
    reader.closed = true;
    AyahNotesHost::changedOn(&reader);
    EXPECT_EQ(reader.channels.size(), 1u);
    EXPECT_EQ(AyahNotesHost::revision(), before + 3);
}

TEST_F(ReaderHostsTest, TadabburIsAvailableUnlessASlotIsEmptyOrTheSwitchSaysNo)
{
    const auto fill = [] {
        TadabburHost::cachedCount = [](int, int) -> QCoro::Task<std::optional<int>> { co_return 2; };
        TadabburHost::open = [](QWidget*, int, int) -> QCoro::Task<> { co_return; };
        TadabburHost::labels = [](QWidget*) { return AyahCountLabels{}; };
    };
    EXPECT_FALSE(TadabburHost::available());
    fill();
    EXPECT_TRUE(TadabburHost::available()) << "no switch";
    struct Case {
        std::optional<bool> answer;
        bool expected;
    };
    for (const Case& c : {Case{std::nullopt, true}, Case{true, true}, Case{false, false}}) {
        TadabburHost::enabled = [c] { return c.answer; };
        EXPECT_EQ(TadabburHost::available(), c.expected);
    }
    // With the switch saying yes, the empty open slot alone decides the result.
    TadabburHost::enabled = [] { return std::optional<bool>(true); };
    TadabburHost::open = nullptr;
    EXPECT_FALSE(TadabburHost::available());
}

TEST_F(ReaderHostsTest, TheWaqfBindingsDetachEmptiesItsThreeSlots)
{
    WaqfImamsHost::countFor = [](int, int) -> QCoro::Task<std::optional<int>> { co_return 0; };
    WaqfImamsHost::open = [](QWidget*, int, int) -> QCoro::Task<> { co_return; };
    // Two of the three slots are not enough.
    EXPECT_FALSE(WaqfImamsHost::present());
    WaqfImamsHost::labels = [](QWidget*) { return AyahCountLabels{}; };
    EXPECT_TRUE(WaqfImamsHost::present());
    WaqfImamsHost::clear();
    EXPECT_FALSE(WaqfImamsHost::present());
    EXPECT_FALSE(WaqfImamsHost::countFor || WaqfImamsHost::open || WaqfImamsHost::labels);
}

} // namespace
} // namespace mushafcore
