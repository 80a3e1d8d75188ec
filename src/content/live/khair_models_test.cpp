// The readers of the race-group records: defaults for malformed values, items
// that accept only their own kind of value, and lists that skip bad elements.
#include "content/live/khair_models.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Covers KhairGroup::fromAnswer from its smallest inputs to a full answer: first the member limit
// alone, then answers that give no group, then one object mixing good and bad parts.
TEST(KhairModelsTest, GroupMaxAndMySettingsFollowTheirReadingRules)
{
    // Pairs an answer with the limit it must give. Non-positive, missing and text limits fall back
    // to 15, 12.7 is cut to 12, and a plain 20 is kept.
    const std::pair<const char*, int> maxima[] = {
        {R"({"group": {"id": "g", "max": 0}})", 15},    {R"({"group": {"id": "g", "max": -4}})", 15},
        {R"({"group": {"id": "g"}})", 15},              {R"({"group": {"id": "g", "max": 12.7}})", 12},
        {R"({"group": {"id": "g", "max": "20"}})", 15}, {R"({"group": {"id": "g", "max": 20}})", 20},
    };
    for (const auto& [answer, max] : maxima) {
        const auto group = KhairGroup::fromAnswer(parseJson(answer));
        ASSERT_TRUE(group) << answer;
        EXPECT_EQ(group->max, max) << answer;
    }
    // No group at all, a group of the wrong kind, an empty id and a numeric id must all give
    // nothing, not a half-filled record.
    for (const char* none : {R"({})", R"({"group": []})", R"({"group": {"id": ""}})", R"({"group": {"id": 5}})"})
        EXPECT_FALSE(KhairGroup::fromAnswer(parseJson(none))) << none;

    // The "joinedDay" and "period" fields have no counterpart in the records and must not disturb
    // the reading.
    const auto group = KhairGroup::fromAnswer(parseJson(R"({"group": {
        "id": "g1", "name": "Family", "isOwner": "yes",
        "me": {"share": ["quiz", "nothing", "pages", 3], "paused": true},
        "members": [{"name": "no uid"}, {"uid": "", "name": "empty uid"}, 7,
                    {"uid": "u1", "key": "k1", "name": "Amina", "handle": "amina", "isOwner": true,
                     "share": ["pages"], "joinedDay": "2026-01-01"}],
        "invited": [{"key": "", "name": "no key"}, {"key": "k2", "name": "Bilal"}, "odd"],
        "period": {"name": "week"}}})"));
    ASSERT_TRUE(group);
    EXPECT_FALSE(group->isOwner) << "only the literal true is a flag";
    // The unknown name and the number 3 are dropped, and the set compares equal although the
    // answer names quiz before pages.
    EXPECT_EQ(group->share, (KhairItemSet{KhairItem::pages, KhairItem::quiz}));
    EXPECT_TRUE(group->paused);
    // Of four elements only u1 remains: one lacks a uid, one has an empty uid and one is a number.
    ASSERT_EQ(group->members.size(), 1);
    EXPECT_EQ(group->members[0].person, (KhairPerson{u"k1"_qs, u"Amina"_qs, u"amina"_qs}));
    EXPECT_TRUE(group->members[0].isOwner);
    // Every invited element is kept, an empty key and a non-object too.
    ASSERT_EQ(group->invited.size(), 3);
    EXPECT_EQ(group->invited[0].name, u"no key"_qs);
    EXPECT_EQ(group->invited[2], KhairPerson{});
}

// Feeds a mixture of accepted and refused values through one member, then calls
// KhairValue::fromJson directly for cases the mixture does not reach.
TEST(KhairModelsTest, StatsKeepOnlyValuesTheirItemAccepts)
{
    const auto member = KhairMember::fromJson(parseJson(R"({"uid": "u", "stats": {
        "pages": 12, "wird": 5, "unknown": 3, "quiz": {"points": 40, "streak": 3},
        "time": 125.9, "khatmahs": "2", "adhkar": {"sets": 4, "days": 2, "today": ["morning", 4, "evening"]},
        "tasbih": null}})"));
    ASSERT_TRUE(member);
    const KhairStats& stats = member->stats;
    // QMap returns its keys in enumeration order, not in the order of the JSON. Missing are wird
    // as a bare number, khatmahs as text, tasbih as null and the unknown name. Checking the keys
    // first matters, because a const lookup of an absent key yields a default value.
    EXPECT_EQ(stats.keys(), (QList<KhairItem>{KhairItem::pages, KhairItem::time, KhairItem::adhkar, KhairItem::quiz}));
    EXPECT_EQ(stats[KhairItem::pages].value, 12);
    EXPECT_EQ(stats[KhairItem::time].value, 125);
    // Comparing whole records also proves that fields belonging to other items stay empty.
    EXPECT_EQ(stats[KhairItem::quiz], (KhairValue{.value = 40, .streak = 3}));
    // The sets count appears twice, as value and as sets, and the 4 inside "today" is skipped.
    EXPECT_EQ(stats[KhairItem::adhkar],
              (KhairValue{.value = 4, .days = 2, .sets = 4, .todaySets = {u"morning"_qs, u"evening"_qs}}));

    const auto wird = KhairValue::fromJson(KhairItem::wird, parseJson(R"({"days": 6, "today": true})"));
    // An empty optional never equals a value, so this also checks that the object was accepted.
    EXPECT_EQ(wird, (KhairValue{.value = 6, .today = true, .days = 6}));
    // No open khatmah: an entry without a number; a khatmah as text: none at all.
    EXPECT_EQ(KhairValue::fromJson(KhairItem::khatmah, Json()), KhairValue{});
    EXPECT_FALSE(KhairValue::fromJson(KhairItem::khatmah, parseJson(R"("40")")));
    EXPECT_EQ(KhairValue::fromJson(KhairItem::khatmah, parseJson("40"))->value, 40);
    // Null is meaningful for khatmah alone; for pages it is refused like any other wrong kind.
    EXPECT_FALSE(KhairValue::fromJson(KhairItem::pages, Json()));
}

// Looks at the "list" answer: which groups and invitations survive, and where the pending number
// comes from.
TEST(KhairModelsTest, ListSummariesInvitesAndPending)
{
    const KhairList list = KhairList::fromJson(parseJson(R"({"ready": true,
        "groups": [{"id": "", "name": "skipped"}, {"id": "g1", "name": "Family", "count": 3.6, "isOwner": true}, null],
        "invites": [{"groupId": "g2", "groupName": "Friends", "from": {"key": "k", "name": "Bilal", "handle": "b"}},
                    {"groupName": "no id"}, {"groupId": "g3", "from": "odd"}]})"));
    EXPECT_TRUE(list.ready);
    // The empty id and the null are dropped, and the count of 3.6 is cut to 3.
    EXPECT_EQ(list.groups, (QList<KhairGroupSummary>{{u"g1"_qs, u"Family"_qs, 3, true}}));
    ASSERT_EQ(list.invites.size(), 2);
    EXPECT_EQ(list.invites[0].from, (KhairPerson{u"k"_qs, u"Bilal"_qs, u"b"_qs}));
    // The invitation is kept because it has a group id; a sender of the wrong kind only leaves an
    // empty person.
    EXPECT_EQ(list.invites[1].from, KhairPerson{});
    EXPECT_EQ(list.pending, 2) << "without a pending number, the invitations read";
    EXPECT_EQ(KhairList::fromJson(parseJson(R"({"pending": 5, "invites": []})")).pending, 5);
    // Text is not a number, so the count of invitations is used, and there are none.
    EXPECT_EQ(KhairList::fromJson(parseJson(R"({"pending": "5"})")).pending, 0);
    EXPECT_FALSE(KhairList::fromJson(parseJson("[]")).ready);
}

// Covers the remaining readers: the join preview, the search result and the item set on its own.
TEST(KhairModelsTest, PreviewPeopleAndItemSets)
{
    const auto preview = KhairPreview::fromAnswer(parseJson(
        R"({"preview": {"groupId": "g", "name": "N", "ownerName": "O", "count": 4, "status": "banana"}})"));
    ASSERT_TRUE(preview);
    // The unknown status falls back to none while the other fields are still read.
    EXPECT_EQ(*preview, (KhairPreview{u"g"_qs, u"N"_qs, u"O"_qs, 4, KhairPreviewStatus::none}));
    EXPECT_EQ(KhairPreview::fromAnswer(parseJson(R"({"preview": {"groupId": "g", "status": "invited"}})"))->status,
              KhairPreviewStatus::invited);
    EXPECT_FALSE(KhairPreview::fromAnswer(parseJson(R"({"preview": {"name": "no id"}})")));

    const QList<KhairPerson> people = KhairPerson::listOf(
        parseJson(R"({"items": [{"key": "a", "name": " Spaced "}, {"key": ""}, {"name": "no key"}, 3]})"));
    EXPECT_EQ(people, (QList<KhairPerson>{{u"a"_qs, u" Spaced "_qs, {}}})) << "texts are taken as they are";
    // An object where a list is expected gives no people, even though JSON objects can be iterated
    // as well.
    EXPECT_TRUE(KhairPerson::listOf(parseJson(R"({"items": {}})")).isEmpty());
    // A valid item name outside a list is not taken as a list of one.
    EXPECT_TRUE(khairItemSetOf(parseJson(R"("pages")")).empty());
}

} // namespace
} // namespace zorva
