/*
 * Runs ProfileSectionStore through a minimal owner, NotesStore, on top of a fake of the stored
 * tool data that can fail or hold back reads and updates. Most tests follow one pattern: let the
 * first load settle, hold an update at a gate, change something meanwhile, then open the gate and
 * compare the held record with what was stored. Those two may rightly differ, because a change is
 * applied once to the held record and once more to the stored section when its write gets its
 * turn.
 */
#include "profiles/profile_section_store.h"

#include "support/fake_tool_data.h"
#include "support/gate.h"
#include "support/log_capture.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <memory>

namespace zorva {
namespace {

// A record of the kind the stores keep: a list that keeps only the strings it finds.
struct NoteList {
    QStringList notes;

    // Wrong shapes give an empty list instead of an exception, so a malformed section counts as
    // loaded and not as a failed load.
    static NoteList fromJson(const Json& value)
    {
        NoteList list;
        const auto found = value.find("notes");
        if (found == value.end() || !found->is_array())
            return list;
        for (const Json& item : *found)
            if (item.is_string())
                list.notes.append(fromStd(item.get<std::string>()));
        return list;
    }
    Json toJson() const
    {
        // Made an array explicitly: a default Json is null, and an empty list would then be
        // written as null instead of [].
        Json list = Json::array();
        for (const QString& note : notes)
            list.push_back(toStd(note));
        return Json{{"notes", list}};
    }
    // Returns a changed copy and leaves this list alone, as the store needs: apply() keeps the
    // earlier record for a roll-back and runs the same change on two different lists.
    NoteList with(const QString& note) const
    {
        NoteList next = *this;
        next.notes.append(note);
        return next;
    }
};

const QString kNotesSection = QStringLiteral("notes");

class NotesStore : public Observable {
public:
    // Without a chain the store makes a queue of its own. Decode and encode are left out, so
    // NoteList's fromJson() and toJson() are used.
    NotesStore(ProfileToolData& profiles, std::shared_ptr<SerialQueue> chain = {})
        : section(*this, profiles, [this] { ++notices; notifyChanged(); },
                  {.section = kNotesSection,
                   .logTag = QStringLiteral("[notes]"),
                   .chain = std::move(chain),
                   .reset = [this] { ++resets; }})
    {
        // Called in the body, when every member exists, because the first load may finish inside
        // start() and call the notice, which touches the counters and the listeners.
        section.start();
    }

    QCoro::Task<> add(QString note)
    {
        // The note is captured by value because the change runs again later, when the write
        // reaches the stored section.
        return section.apply([note](const NoteList& list) { return list.with(note); });
    }
    QStringList notes() const { return section.record().notes; }

    int notices = 0;
    int resets = 0;
    ProfileSectionStore<NoteList> section;
};

QStringList storedNotes(const test::FakeToolData& data, const QString& profile = QStringLiteral("p1"))
{
    QStringList out;
    const Json stored = data.stored(profile, kNotesSection);
    // Checked first because operator[] on a const Json must not be given a missing key.
    if (stored.contains("notes"))
        for (const Json& item : stored["notes"])
            out << fromStd(item.get<std::string>());
    return out;
}

TEST(ProfileSectionStoreTest, LoadsWhatIsStoredAndAMissingOrMalformedSectionAsEmpty)
{
    struct Case {
        const char* name;
        std::optional<Json> stored;
        QStringList shown;
    };
    const std::vector<Case> cases{
        {"missing", std::nullopt, {}},
        {"stored", Json{{"notes", {"one", "two"}}}, {u"one"_qs, u"two"_qs}},
        {"not an object", Json::array({"one"}), {}},
        {"list of another type", Json{{"notes", "one"}}, {}},
        {"foreign items skipped", Json{{"notes", {"one", 2, nullptr, "three"}}}, {u"one"_qs, u"three"_qs}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::FakeToolData data;
        if (c.stored)
            data.sections[{u"p1"_qs, kNotesSection}] = *c.stored;
        NotesStore store(data);
        test::settle();
        EXPECT_TRUE(store.section.loaded());
        EXPECT_FALSE(store.section.loadFailed());
        EXPECT_EQ(store.notes(), c.shown);
    }
}

TEST(ProfileSectionStoreTest, AFailedReadIsToldLoggedAndRetried)
{
    // Set up before the store, whose constructor already starts the load that fails.
    test::LogCapture log;
    test::FakeToolData data;
    data.sections[{u"p1"_qs, kNotesSection}] = Json{{"notes", {"kept"}}};
    data.failReads = true;
    NotesStore store(data);
    test::settle();
    EXPECT_TRUE(store.section.loadFailed());
    EXPECT_FALSE(store.section.loaded());
    EXPECT_EQ(log.linesStartingWith("[notes] load failed: ").size(), 1);

    // A change while nothing is loaded would write over what could not be read.
    test::wait(store.add(u"lost"_qs));
    // apply() returns before it shows or writes anything while loaded() is false.
    EXPECT_EQ(data.updatesStarted, 0);
    EXPECT_TRUE(store.notes().isEmpty());

    data.failReads = false;
    test::wait(store.section.reload());
    EXPECT_FALSE(store.section.loadFailed());
    EXPECT_EQ(store.notes(), QStringList{u"kept"_qs});
}

TEST(ProfileSectionStoreTest, AChangeShowsAtOnceAndIsWrittenOverWhatAccountSyncStored)
{
    test::FakeToolData data;
    NotesStore store(data);
    test::settle();
    test::Gate gate;
    data.hold = &gate;
    // The task runs at once as far as the held update, so the note is visible before anything
    // waits for it.
    QCoro::Task<> adding = store.add(u"mine"_qs);
    EXPECT_EQ(store.notes(), QStringList{u"mine"_qs}) << "shown before the write ends";
    // Another device's note arrives on disk while the write waits for its turn.
    data.sections[{u"p1"_qs, kNotesSection}] = Json{{"notes", {"theirs"}}};
    data.hold = nullptr;
    gate.open();
    test::wait(std::move(adding));
    // The change was applied to ["theirs"], not to the list it was first shown on. The held record
    // still has only "mine", since a write does not load the section again.
    EXPECT_EQ(storedNotes(data), (QStringList{u"theirs"_qs, u"mine"_qs}));
}

TEST(ProfileSectionStoreTest, AFailedWriteRollsBackOnlyWhatNothingChangedSince)
{
    test::FakeToolData data;
    NotesStore store(data);
    test::settle();

    data.failUpdates = 1;
    const int noticesBefore = store.notices;
    EXPECT_THROW(test::wait(store.add(u"failing"_qs)), std::runtime_error);
    EXPECT_TRUE(store.notes().isEmpty());
    EXPECT_EQ(store.notices - noticesBefore, 2) << "shown, then taken back";
    EXPECT_TRUE(storedNotes(data).isEmpty());

    test::Gate gate;
    data.hold = &gate;
    data.failUpdates = 1;
    // Both notes are shown at once, each raising the version. When the first write fails, the
    // version is no longer the one it made, so nothing is rolled back; the second write then adds
    // only "later" to the empty stored section.
    QCoro::Task<> failing = store.add(u"failing"_qs);
    QCoro::Task<> later = store.add(u"later"_qs);
    data.hold = nullptr;
    gate.open();
    EXPECT_THROW(test::wait(std::move(failing)), std::runtime_error);
    test::wait(std::move(later));
    EXPECT_EQ(store.notes(), (QStringList{u"failing"_qs, u"later"_qs})) << "the later change stays shown";
    EXPECT_EQ(storedNotes(data), QStringList{u"later"_qs});
}

TEST(ProfileSectionStoreTest, AFailedWriteLeavesTheNextProfileAndAGoneOwnerAlone)
{
    test::FakeToolData data;
    data.sections[{u"p1"_qs, kNotesSection}] = Json{{"notes", {"first profile"}}};
    auto store = std::make_unique<NotesStore>(data);
    test::settle();

    test::Gate gate;
    data.hold = &gate;
    data.failUpdates = 1;
    QCoro::Task<> failing = store->add(u"unsaved"_qs);
    // The switch empties the held record and changes the profile id, so the failed write finds
    // that the store no longer holds p1 and puts nothing back.
    data.switchTo(u"p2"_qs);
    // The second profile's read fails too, so nothing it reads hides a wrong roll-back.
    data.failReads = true;
    data.hold = nullptr;
    gate.open();
    EXPECT_THROW(test::wait(std::move(failing)), std::runtime_error);
    test::settle();
    EXPECT_TRUE(store->section.loadFailed());
    EXPECT_TRUE(store->notes().isEmpty()) << "the first profile's notes are not put back over the second's";

    data.failReads = false;
    // Needed before the next add, which does nothing while the section is not loaded.
    test::wait(store->section.reload());
    data.hold = &gate;
    data.failUpdates = 1;
    QCoro::Task<> orphan = store->add(u"unsaved"_qs);
    // Destroys the owner before the task is waited for. apply() tests its QPointer before it reads
    // any member, and still throws the failure on to the caller.
    store.reset();
    data.hold = nullptr;
    gate.open();
    EXPECT_THROW(test::wait(std::move(orphan)), std::runtime_error) << "the caller still hears of it";
}

TEST(ProfileSectionStoreTest, StoresOnOneChainWriteOneAtATimeAndALoadWaitsForEarlierWrites)
{
    test::FakeToolData data;
    const auto chain = std::make_shared<SerialQueue>();
    NotesStore first(data, chain);
    NotesStore second(data, chain);
    test::settle();
    const int readsBefore = data.reads;

    test::Gate gate;
    data.hold = &gate;
    QCoro::Task<> a = first.add(u"a"_qs);
    QCoro::Task<> b = second.add(u"b"_qs);
    // Queued behind both writes on the shared chain, so it reads ["a","b"]; without it the second
    // store would go on showing only "b".
    QCoro::Task<> reading = second.section.reload();
    test::settle();
    EXPECT_EQ(data.updatesStarted, 1) << "the second write waits for the first";
    EXPECT_EQ(data.reads, readsBefore) << "the load waits for both writes";
    data.hold = nullptr;
    gate.open();
    test::wait(std::move(a));
    test::wait(std::move(b));
    test::wait(std::move(reading));
    EXPECT_EQ(storedNotes(data), (QStringList{u"a"_qs, u"b"_qs}));
    EXPECT_EQ(second.notes(), (QStringList{u"a"_qs, u"b"_qs}));
}

TEST(ProfileSectionStoreTest, FollowsTheActiveProfileAndDropsAStaleLoad)
{
    test::FakeToolData data;
    data.sections[{u"p1"_qs, kNotesSection}] = Json{{"notes", {"one"}}};
    data.sections[{u"p2"_qs, kNotesSection}] = Json{{"notes", {"two"}}};
    test::Gate gate;
    data.holdReads = &gate;
    NotesStore store(data);
    data.switchTo(u"p2"_qs);
    // Reset runs on the switch only, not for the first load.
    EXPECT_EQ(store.resets, 1);
    EXPECT_FALSE(store.section.loaded());
    data.holdReads = nullptr;
    gate.open();
    test::settle();
    EXPECT_EQ(store.section.profileId(), std::optional<QString>(u"p2"_qs));
    // The load of p1 compares the id it began with to the current one and drops its result.
    EXPECT_EQ(store.notes(), QStringList{u"two"_qs}) << "the first profile's late read is not shown";

    // The profile stays the same here; the changed data revision alone makes the store reload.
    data.applyAccount(kNotesSection, Json{{"notes", {"synced"}}});
    test::settle();
    EXPECT_EQ(store.notes(), QStringList{u"synced"_qs}) << "account data reloads the section";

    data.switchTo(std::nullopt);
    test::settle();
    // Having no profile is no failure: the load gives an empty record and counts as done. The add
    // below is stopped by the missing id, not by loaded().
    EXPECT_TRUE(store.section.loaded());
    EXPECT_TRUE(store.notes().isEmpty());
    test::wait(store.add(u"nowhere"_qs));
    EXPECT_EQ(data.updatesStarted, 0) << "without a profile nothing is written";

    store.section.dispose();
    data.switchTo(u"p1"_qs);
    test::settle();
    EXPECT_EQ(store.section.profileId(), std::nullopt) << "a disposed store follows nothing";
}

} // namespace
} // namespace zorva
