// The favourites of a profile: adding, removing, the stored order, profile
// switches, synced changes, failed saves, and a favourite that outlives a restart.
#include "features/tadabbur/tadabbur_favorites.h"

#include "support/fake_tool_data.h"
#include "support/log_capture.h"
#include "support/tadabbur_world.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::wait;

// Favourites are compared by key, so the surah and the id are the fields that matter here.
TadabburEntry tadabburCard(int surah, int id)
{
    TadabburEntry entry;
    entry.surah = surah;
    entry.id = id;
    entry.text = u"Placeholder"_qs;
    return entry;
}

// Looks at the stored JSON itself and not through decode, so that order and leftover invalid keys
// would show. Null when the section has no such member.
Json tadabburStoredKeys(const test::FakeToolData& data, const QString& profile = u"p1"_qs)
{
    return data.stored(profile, u"tadabbur"_qs).value("favorites", Json());
}

TEST(TadabburFavoritesTest, KeysAreValidatedWhenRead)
{
    struct Case {
        const char* key;
        std::optional<TadabburFavorites::Key> parsed;
    };
    // In the text the surah comes first, in Key the id does: "2:17" is Key{17, 2}.
    const Case cases[] = {
        {"2:17", TadabburFavorites::Key{17, 2}}, {"114:-3", TadabburFavorites::Key{-3, 114}},
        {"115:1", std::nullopt},                {"0:1", std::nullopt},
        {"2:x", std::nullopt},                  {"2:1:3", std::nullopt},
        {"7", std::nullopt},                    {":", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TadabburFavorites::parse(QString::fromLatin1(c.key)), c.parsed) << c.key;
    // One bad element, whether an invalid key or a number, must not cost the valid ones beside it.
    const Json section = parseJson(R"({"favorites": ["2:1", "115:1", "2:x", "2:1:3", 7, "10:4"], "other": 1})");
    EXPECT_EQ(TadabburFavorites::decode(section), (QSet<QString>{u"2:1"_qs, u"10:4"_qs}));
    EXPECT_TRUE(TadabburFavorites::decode(parseJson(R"({"favorites": "2:1"})")).isEmpty());
}

TEST(TadabburFavoritesTest, TogglesAddRemoveAndKeepTheStoredArraySortedAsText)
{
    test::FakeToolData data;
    // "115:1" is invalid and has to vanish with the first save, while "note" must outlive all of
    // them.
    data.sections[{u"p1"_qs, u"tadabbur"_qs}] = parseJson(R"({"favorites": ["115:1", "3:1"], "note": "kept"})");
    TadabburFavorites favorites;
    wait(favorites.attach(data));
    EXPECT_EQ(favorites.keys(), (QSet<QString>{u"3:1"_qs}));

    // Quick toggles all reach the file, each applied to what is stored.
    QCoro::Task<> a = favorites.toggle(tadabburCard(10, 2));
    // Checked before any wait: toggle runs up to its first suspension when it is called, and the
    // set is changed by then.
    EXPECT_TRUE(favorites.contains(tadabburCard(10, 2))) << "at once, before the write";
    QCoro::Task<> b = favorites.toggle(tadabburCard(2, 5));
    QCoro::Task<> c = favorites.toggle(tadabburCard(3, 1));
    QCoro::Task<> d = favorites.toggle(tadabburCard(2, 7));
    QCoro::Task<> e = favorites.toggle(tadabburCard(2, 7));
    wait(std::move(a));
    wait(std::move(b));
    wait(std::move(c));
    wait(std::move(d));
    wait(std::move(e));
    // From "3:1" the steps add "10:2" and "2:5", remove "3:1", then add and remove "2:7". "10:2"
    // stands first because the keys are sorted as text.
    EXPECT_EQ(tadabburStoredKeys(data), parseJson(R"(["10:2", "2:5"])"));
    EXPECT_EQ(data.stored(u"p1"_qs, u"tadabbur"_qs).value("note", Json()), "kept");
    EXPECT_EQ(favorites.keys(), (QSet<QString>{u"10:2"_qs, u"2:5"_qs}));
}

TEST(TadabburFavoritesTest, TheSetFollowsTheActiveProfileAndSyncedChanges)
{
    test::FakeToolData data;
    TadabburFavorites favorites;
    wait(favorites.attach(data));
    wait(favorites.toggle(tadabburCard(2, 1)));

    data.switchTo(u"p2"_qs);
    // Holds right after the switch, because onProfiles clears the set before it starts the read.
    EXPECT_TRUE(favorites.keys().isEmpty()) << "cleared at the switch";
    test::drain();
    EXPECT_TRUE(favorites.keys().isEmpty()) << "a profile without the section";
    wait(favorites.toggle(tadabburCard(3, 9)));
    // Only the second profile's own card is stored there; nothing is carried over from the first.
    EXPECT_EQ(tadabburStoredKeys(data, u"p2"_qs), parseJson(R"(["3:9"])"));

    data.switchTo(u"p1"_qs);
    // The read after a switch is not awaited by anyone, so the test has to poll for its result.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !favorites.keys().isEmpty(); }, 5000));
    EXPECT_EQ(favorites.keys(), (QSet<QString>{u"2:1"_qs}));

    // The active profile stays the same here, so onProfiles can notice the new keys only by the
    // data revision.
    data.applyAccount(u"tadabbur"_qs, parseJson(R"({"favorites": ["2:1", "4:4"]})"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return favorites.keys().size() == 2; }, 5000));
    EXPECT_EQ(favorites.keys(), (QSet<QString>{u"2:1"_qs, u"4:4"_qs}));

    data.switchTo(std::nullopt);
    test::drain();
    // Without an active profile toggle returns before it touches the set, so this neither marks
    // nor stores anything.
    wait(favorites.toggle(tadabburCard(5, 5)));
    EXPECT_TRUE(favorites.keys().isEmpty()) << "no profile: nothing to mark";
}

TEST(TadabburFavoritesTest, AFailedSaveIsUndoneUnlessAnotherToggleCameAfter)
{
    test::FakeToolData data;
    TadabburFavorites favorites;
    wait(favorites.attach(data));
    test::LogCapture log;
    data.failUpdates = 1;
    wait(favorites.toggle(tadabburCard(2, 1)));
    // Nothing else changed the set during the save, so the earlier, empty set is put back.
    EXPECT_FALSE(favorites.contains(tadabburCard(2, 1)));
    EXPECT_EQ(log.linesStartingWith(u"[tadabbur] favourite not saved: "_qs).size(), 1);

    // The failing write is held until the next toggle has been made.
    test::Gate gate;
    data.hold = &gate;
    data.failUpdates = 1;
    QCoro::Task<> failing = favorites.toggle(tadabburCard(2, 1));
    QCoro::Task<> after = favorites.toggle(tadabburCard(2, 2));
    // The first write is already waiting at the gate and the second save is queued behind it, so
    // the second one runs without being held.
    data.hold = nullptr;
    gate.open();
    wait(std::move(failing));
    wait(std::move(after));
    // When the first save fails, the set holds "2:1" and "2:2" and no longer equals what that
    // toggle left, so it is not put back. Only "2:2" reaches the store, because its save is
    // applied to the stored keys, which never received "2:1".
    EXPECT_TRUE(favorites.contains(tadabburCard(2, 1))) << "not undone in memory";
    EXPECT_EQ(tadabburStoredKeys(data), parseJson(R"(["2:2"])"));
}

TEST(TadabburFavoritesTest, AFavouriteMadeOfflineSurvivesARestart)
{
    test::TadabburWorld world;
    // Read once online, then the service goes away.
    world.signIn();
    TadabburService service(world.session());
    const TadabburSurahPtr cards = wait(world.repository->surah(2, &service));
    world.server().stop();
    world.restart();
    // No service is passed this time, so the cards must come from what the first read kept.
    const TadabburSurahPtr offline = wait(world.repository->surah(2));
    wait(world.favorites->toggle(offline->entries[1]));
    // The write has to be finished before the restart, or the new start could read the section
    // without it.
    wait(world.profiles.writesSettled());

    world.restart();
    EXPECT_EQ(world.favorites->keys(), (QSet<QString>{u"2:12"_qs}));
    // The entry read online matches as well, since contains compares only the surah and the id.
    EXPECT_TRUE(world.favorites->contains(cards->entries[1]));
}

} // namespace
} // namespace zorva
