/*
 * Walks one queue through a table of raises, grants and releases, comparing what three students
 * read after each step, then checks how floor records are read from and written to JSON. The
 * table's steps share the queue and run in order, so an expectation depends on the steps before
 * it: one more successful grant in the middle would shift the later turn numbers.
 */
#include "features/classroom/live/tasmee_queue.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

using S = VoiceFloorState;

// The floor of A, B and C after each step, as the students read it.
TEST(TasmeeQueueTest, TheFloorMovesAsTheTableSays)
{
    TasmeeQueue queue;
    // Reads the students in the fixed order A, B, C, which is also the order of the entries in a
    // step's expected list.
    const auto floors = [&] {
        std::vector<VoiceFloorStatus> out;
        for (const char* id : {"A", "B", "C"})
            out.push_back(queue.statusFor(QString::fromLatin1(id)));
        return out;
    };
    const auto st = [](S state, int position, int session) { return VoiceFloorStatus{state, position, session, 47613}; };
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<VoiceFloorStatus> expected;
    };
    // The last row expects turn 4: B took 1, C took 2, B again 3, and A the next one after the
    // clear. The refused grants for C and Z used up no number.
    const std::vector<Step> steps{
        {"A, B and C raise", [&] { queue.raise(u"a"_qs, u"A"_qs, u"Amal"_qs); queue.raise(u"b"_qs, u"B"_qs, u"Badr"_qs); queue.raise(u"c"_qs, u"C"_qs, u"Chadi"_qs); },
         {st(S::waiting, 1, 0), st(S::waiting, 2, 0), st(S::waiting, 3, 0)}},
        {"B raises again under a new name", [&] { queue.raise(u"b2"_qs, u"B"_qs, u"Badr 2"_qs); },
         {st(S::waiting, 1, 0), st(S::waiting, 2, 0), st(S::waiting, 3, 0)}},
        {"B is granted", [&] { EXPECT_EQ(queue.grant(u"B"_qs), (QueuedStudent{u"B"_qs, u"Badr 2"_qs, u"b2"_qs})); },
         {st(S::waiting, 1, 0), st(S::onAir, 0, 1), st(S::waiting, 2, 0)}},
        {"B raises while on air", [&] { queue.raise(u"b"_qs, u"B"_qs, u"Badr"_qs); EXPECT_EQ(queue.waiting().size(), 2u) << "A and C only"; },
         {st(S::waiting, 1, 0), st(S::onAir, 0, 1), st(S::waiting, 2, 0)}},
        {"C is granted: B to the front", [&] { ASSERT_TRUE(queue.grant(u"C"_qs)); },
         {st(S::waiting, 2, 0), st(S::waiting, 1, 0), st(S::onAir, 0, 2)}},
        {"a grant to one not waiting", [&] { EXPECT_FALSE(queue.grant(u"C"_qs)); EXPECT_FALSE(queue.grant(u"Z"_qs)); },
         {st(S::waiting, 2, 0), st(S::waiting, 1, 0), st(S::onAir, 0, 2)}},
        {"A lowers", [&] { queue.lower(u"A"_qs); }, {st(S::idle, 0, 0), st(S::waiting, 1, 0), st(S::onAir, 0, 2)}},
        {"the turn ends", [&] { queue.release(); }, {st(S::idle, 0, 0), st(S::waiting, 1, 0), st(S::idle, 0, 0)}},
        {"B granted, then lowers on air", [&] { ASSERT_TRUE(queue.grant(u"B"_qs)); queue.lower(u"B"_qs); },
         {st(S::idle, 0, 0), st(S::idle, 0, 0), st(S::idle, 0, 0)}},
        {"cleared, then a grant", [&] { queue.raise({}, u"A"_qs, {}); queue.clear(); queue.raise({}, u"A"_qs, {}); ASSERT_TRUE(queue.grant(u"A"_qs)); },
         {st(S::onAir, 0, 4), st(S::idle, 0, 0), st(S::idle, 0, 0)}},
    };
    for (const Step& step : steps) {
        step.act();
        // The three floors are compared as a whole, so a step that also moves a student it should
        // not touch fails here.
        EXPECT_EQ(floors(), step.expected) << step.what;
    }
    // The last step granted the only hand raised after the clear, so the line ends empty.
    EXPECT_TRUE(queue.waiting().empty());
}

TEST(TasmeeQueueTest, FloorRecordsReadLeniently)
{
    // The text "3" reads as 3 and 2.9 is cut to 2. The absent voicePort becomes 0, not the
    // struct's default port.
    EXPECT_EQ(VoiceFloorStatus::fromJson(Json::parse(R"({"state":"onAir","position":"3","sessionId":2.9})")),
              (VoiceFloorStatus{S::onAir, 3, 2, 0}));
    EXPECT_EQ(VoiceFloorStatus::fromJson(Json::parse(R"({"state":"party","position":"x"})")),
              (VoiceFloorStatus{S::idle, 0, 0, 0}));
    // Compared as text, so the order of the keys counts as well as their values.
    EXPECT_EQ(jsonText(VoiceFloorStatus{}.toJson()), uR"({"state":"idle","position":0,"sessionId":0,"voicePort":47613})"_qs);
}

} // namespace
} // namespace zorva
