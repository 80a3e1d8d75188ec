/*
 * Runs ProfileManager against real files in a temporary folder and a fake clock, so stamps,
 * set-aside names and file bytes can be compared exactly. A case puts files in the folder by hand
 * or through the fixture, awaits the manager's coroutines with wait, and then checks memory,
 * signals and disk. Where a restart matters, a second manager, often with its own store, is loaded
 * on the same folder.
 */
#include "profiles/profile_manager.h"

#include "profiles/profile_store.h"
#include "services/safe_json_file.h"
#include "support/fake_clock.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace zorva::profile_manager_test {
namespace {

using test::wait;

const char* kEntryA = R"({"id":"a","name":"A","role":"student","gender":"male","createdAt":"2025-01-05T08:15:02.045"})";
const char* kEntryB = R"({"id":"b","name":"B","role":"teacher","gender":"female","createdAt":"2025-01-06T08:15:02.045"})";

// Gives the exception's message, or a marker text when nothing was thrown, so a missing throw
// shows up as a plain text mismatch. Exceptions of other types pass through.
QString stateError(const std::function<void()>& action)
{
    try {
        action();
    } catch (const ProfileStateError& error) {
        return QString::fromUtf8(error.what());
    }
    return QStringLiteral("<no state error>");
}

class ProfileManagerTest : public ::testing::Test {
protected:
    // The entries are pasted between the list's brackets, so the caller joins them with commas.
    // The active id is not checked against them, which lets a case name a profile that does not
    // exist.
    void writeIndex(const QByteArray& profiles, const char* activeId = "a")
    {
        dir.write("index.json", "{\"formatVersion\":1,\"profiles\":[" + profiles + "],\"activeId\":\"" + activeId + "\"}");
    }
    void loadAB()
    {
        writeIndex(QByteArray(kEntryA) + "," + kEntryB);
        wait(manager.load(&store));
    }
    // Reads the file itself, not through the manager, so checks also see "_sections" and the exact
    // stored shape.
    Json data(const QString& id) const { return parseJson(dir.read(id + ".data.json")); }
    QStringList ids() const
    {
        QStringList list;
        for (const ProfileModel& profile : manager.profiles())
            list << profile.id;
        return list;
    }

    // The order of these members matters: the store is built from the folder and the clock, the
    // manager from the clock. They are destroyed in reverse, so the manager goes before the store
    // it points to.
    test::TempDir dir;
    test::FakeClock clock;
    ProfileStore store{dir.path(), clock};
    ProfileManager manager{clock};
};

TEST_F(ProfileManagerTest, FirstLoadCreatesTheFirstProfile)
{
    // The spy is attached before load() so that the signal sent at its end is counted.
    QSignalSpy changed(&manager, &ProfileManager::changed);
    wait(manager.load(&store));
    ASSERT_EQ(manager.profiles().size(), 1);
    const ProfileModel first = manager.profiles().first();
    EXPECT_EQ(first.name, "الملف الأول");
    EXPECT_EQ(first.role, ProfileRole::Student);
    EXPECT_EQ(first.gender, ProfileGender::Male);
    EXPECT_EQ(first.createdAt, clock.now().toLocalTime());
    EXPECT_EQ(manager.activeProfile(), first);
    EXPECT_EQ(changed.count(), 1);
    // The new profile is already on disk as the active one, so the next start finds it.
    EXPECT_EQ(parseJson(dir.read("index.json"))["activeId"], toStd(first.id));
}

TEST_F(ProfileManagerTest, LoadTakesTheIndexAsStored)
{
    // No entry has the id "gone". Since no profile had to be recovered here, load() keeps the id
    // as it stands and picks no other.
    writeIndex(QByteArray(kEntryA) + "," + kEntryB, "gone");
    const QByteArray before = dir.read("index.json");
    wait(manager.load(&store));
    EXPECT_EQ(ids(), (QStringList{"a", "b"}));
    EXPECT_EQ(manager.activeId(), QString("gone"));
    EXPECT_EQ(manager.activeProfile(), std::nullopt);
    // Equal bytes show that an ordinary load does not write the index at all.
    EXPECT_EQ(dir.read("index.json"), before);
}

// A damaged entry whose data file is there is not hidden: its profile comes back
// with the name the entry still holds, with no new first profile, and the index
// is not rewritten by the load.
TEST_F(ProfileManagerTest, DamagedIndexEntryWithItsDataFileIsShownAgain)
{
    // This entry has no valid date and lacks a role and a gender; the data file written for x
    // below is what brings the profile back.
    const QByteArray damaged = R"({"id":"x","name":"X","createdAt":"not a date"})";
    writeIndex(QByteArray(kEntryA) + "," + damaged + "," + kEntryB);
    dir.write("x.data.json", R"({"tasbih":{"n":9}})");
    const QByteArray before = dir.read("index.json");
    test::LogCapture log;
    wait(manager.load(&store));
    // The recovered profile comes after the intact ones, although its entry stood between them.
    EXPECT_EQ(ids(), (QStringList{"a", "b", "x"}));
    EXPECT_EQ(manager.activeId(), QString("a"));
    EXPECT_EQ(dir.read("index.json"), before);
    // The switch and the creation both write the index, so the recovered entry is stored for good:
    // a, b, x and the new profile make 4, with x at position 2.
    wait(manager.switchActiveProfile("b"));
    wait(manager.createProfile("C", ProfileRole::Student, ProfileGender::Male));
    const Json index = parseJson(dir.read("index.json"));
    ASSERT_EQ(index["profiles"].size(), 4u);
    EXPECT_EQ(index["profiles"][2]["id"], "x");
    EXPECT_EQ(index["profiles"][2]["name"], "X");
    EXPECT_EQ(index["activeId"], "b");
    // Recovering and listing the profile leaves its data file as it was.
    EXPECT_EQ(dir.read("x.data.json"), R"({"tasbih":{"n":9}})");
}

// An index of the wrong shape is damage: the profiles come back from the backup,
// and the backup is never replaced by the damaged document.
TEST_F(ProfileManagerTest, WrongShapedIndexComesBackFromItsBackup)
{
    // Profile b is active here, unlike the helper's default, so finding b active after the load
    // shows that the id came from the backup.
    writeIndex(QByteArray(kEntryA) + "," + kEntryB, "b");
    const QByteArray good = dir.read("index.json");
    dir.write("index.json.bak", good);
    dir.write("index.json", R"({"profiles":{}})");
    wait(manager.load(&store));
    EXPECT_EQ(ids(), (QStringList{"a", "b"}));
    EXPECT_EQ(manager.activeId(), QString("b"));
    // The first index write since the damage: afterwards the backup must still hold the good
    // bytes, not the {"profiles":{}} that stood in the main file.
    wait(manager.renameProfile("a", "Renamed"));
    EXPECT_EQ(dir.read("index.json.bak"), good);
    EXPECT_EQ(parseJson(dir.read("index.json"))["profiles"][0]["name"], "Renamed");
}

// With no good copy left the application still starts with a first profile; the
// damaged index stays on disk, set aside, for whoever can mend it.
TEST_F(ProfileManagerTest, WrongShapedIndexWithoutABackupIsSetAside)
{
    // The profiles are an object where a list is expected, and the folder has neither a backup nor
    // data files to recover from.
    dir.write("index.json", R"({"profiles":{"a":{}}})");
    wait(manager.load(&store));
    ASSERT_EQ(manager.profiles().size(), 1);
    EXPECT_EQ(manager.profiles().first().name, kFirstProfileName);
    // The suffix is the fake clock's time, noon UTC on 1 March 2026, down to the millisecond.
    EXPECT_EQ(dir.read("index.json.unreadable-20260301T120000000Z"), R"({"profiles":{"a":{}}})");
    EXPECT_FALSE(dir.exists("index.json.bak"));
}

// A list lost with no backup (a fresh install keeps none until its second start)
// is found again from the data files: the first becomes the active profile and
// the list is written, so tools keep their data and the next start finds it
// whole, with nothing to report.
TEST_F(ProfileManagerTest, ALostListWithNoBackupComesBackWithAnActiveProfile)
{
    struct Case {
        const char* name;
        QByteArray index; // empty: deleted
    };
    // The list is lost in three ways: no index at all, an object without a list, and a well-formed
    // list with no entries while data files exist.
    const Case cases[] = {{"deleted", {}}, {"emptied", "{}"}, {"an empty list", R"({"formatVersion":1,"profiles":[]})"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir folder;
        // Each case has its own folder, so files left by one can't help the next to recover.
        ProfileStore caseStore(folder.path(), clock);
        folder.write("a.data.json", R"({"tasbih":{"n":1},"_sections":{"tasbih":5}})");
        folder.write("b.data.json", R"({"quiz":{}})");
        if (!c.index.isEmpty())
            folder.write("index.json", c.index);
        ProfileManager loaded(clock);
        wait(loaded.load(&caseStore));
        ASSERT_EQ(loaded.profiles().size(), 2);
        ASSERT_TRUE(loaded.activeProfile().has_value());
        EXPECT_EQ(loaded.activeProfile()->id, "a");
        const Json index = parseJson(folder.read("index.json"));
        EXPECT_EQ(index["activeId"], "a");
        EXPECT_EQ(index["profiles"].size(), 2u);
        // The recovered profile must also be usable: this update reads its old data and writes it
        // back changed.
        wait(loaded.updateToolData("a", "tasbih", [](Json tasbih) {
            tasbih["n"] = 2;
            return tasbih;
        }));

        // A new store and manager on the same folder play the next start. No losses and the same
        // active id show that the first load really wrote the recovered list.
        ProfileStore nextStore(folder.path(), clock);
        ProfileManager next(clock);
        wait(next.load(&nextStore));
        EXPECT_TRUE(next.losses().isEmpty());
        EXPECT_EQ(next.activeId(), QString("a"));
        EXPECT_EQ(wait(next.readToolData("a", "tasbih")), (Json{{"n", 2}}));
    }
}

// A data file far too large to be one is set aside unread, for its backup.
TEST_F(ProfileManagerTest, AHugeDataFileGivesWayToItsBackup)
{
    // The two writes below put n = 2 in the data file and leave n = 1 in its backup, so the value
    // read later tells which copy was used.
    loadAB();
    wait(manager.writeToolData("a", "tasbih", Json{{"n", 1}}));
    wait(manager.writeToolData("a", "tasbih", Json{{"n", 2}}));
    {
        // The inner scope closes the file before the manager reads it.
        QFile huge(dir.path("a.data.json"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly | QIODevice::Truncate));
        huge.write("{\"tasbih\":{\"n\":");
        // Sparse: 1.2 GB on paper, nothing on the disk.
        ASSERT_TRUE(huge.resize(qint64(1200) * 1000 * 1000));
    }
    test::LogCapture log;
    EXPECT_EQ(wait(manager.readToolData("a", "tasbih")), (Json{{"n", 1}}));
    // Refused by its size alone, never read.
    EXPECT_EQ(log.linesStartingWith(dir.path("a.data.json: unreadable, set aside: larger than 16777216 bytes")).size(), 1);
    // The set-aside file has the full size, so nothing was cut off when it was moved away.
    EXPECT_EQ(QFileInfo(dir.path("a.data.json.unreadable-20260301T120000000Z")).size(), qint64(1200) * 1000 * 1000);
    ASSERT_FALSE(manager.losses().isEmpty());
    // One good copy was left, so this counts as a step back to older data and not as a loss of
    // both copies.
    EXPECT_EQ(manager.losses().last().kind, ProfileDataLoss::Kind::RolledBack);
}

TEST_F(ProfileManagerTest, LoadClearsLeftoversOfKilledWrites)
{
    loadAB();
    // One leftover of the index and one of a data file's backup, both cut off in the middle as a
    // killed write would leave them.
    dir.write("index.json.tmp", "{\"formatVersion\":1,\"prof");
    dir.write("a.data.json.bak.tmp", "{");
    // Leftovers are cleared during load(), so a second manager is loaded on the same store to play
    // the next start.
    ProfileManager later(clock);
    wait(later.load(&store));
    EXPECT_FALSE(dir.exists("index.json.tmp"));
    EXPECT_FALSE(dir.exists("a.data.json.bak.tmp"));
    EXPECT_EQ(later.profiles().size(), 2);
}

// A passing read error must not look like "no profiles": load fails, nothing is
// written and the manager stays unusable until a load succeeds.
TEST_F(ProfileManagerTest, ReadErrorFailsTheLoadAndWritesNothing)
{
    // A file that is there but cannot be opened for reading.
    ASSERT_TRUE(test::makeSocketFile(dir.path("index.json")));
    // The index exists but can't be opened, which must be told apart from an index that is absent.
    QSignalSpy changed(&manager, &ProfileManager::changed);
    EXPECT_THROW(wait(manager.load(&store)), FileSystemError);
    // The store is taken over only after a successful read, so the manager still counts as not
    // loaded.
    EXPECT_FALSE(manager.isLoaded());
    EXPECT_TRUE(manager.profiles().isEmpty());
    EXPECT_EQ(changed.count(), 0);
    // The filter lists regular files only, so the socket is not counted and an empty list means
    // that nothing was written.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{});
    EXPECT_THROW(wait(manager.writeToolData("a", "tasbih", Json::object())), ProfileStateError);

    // The same manager loads once the obstacle is gone, so the failed attempt left no state in the
    // way.
    QFile::remove(dir.path("index.json"));
    writeIndex(kEntryA);
    wait(manager.load(&store));
    EXPECT_EQ(ids(), QStringList{"a"});
}

TEST_F(ProfileManagerTest, BeforeLoadOperationsFailOrDoNothing)
{
    // The exact message is compared, so a failure with some other cause can't pass for the state
    // error.
    const QString message = "ProfileManager.load() must complete before use.";
    EXPECT_EQ(stateError([&] { wait(manager.createProfile("n", ProfileRole::Student, ProfileGender::Male)); }),
              message);
    EXPECT_EQ(stateError([&] { wait(manager.importDocument("{}")); }), message);
    EXPECT_EQ(stateError([&] { wait(manager.exportDocument(ProfileModel{})); }), message);
    EXPECT_EQ(stateError([&] { manager.assetDirFor("a"); }), message);
    EXPECT_EQ(stateError([&] { wait(manager.readToolData("a", "s")); }), message);
    EXPECT_EQ(stateError([&] { wait(manager.writeToolData("a", "s", Json::object())); }), message);
    EXPECT_EQ(stateError([&] { wait(manager.updateToolData("a", "s", [](Json j) { return j; })); }), message);
    EXPECT_EQ(stateError([&] { wait(manager.sections("a")); }), message);
    EXPECT_EQ(stateError([&] { wait(manager.applySynced("a", {{"s", {1, Json::object()}}})); }), message);
    EXPECT_EQ(stateError([&] { wait(manager.applyAccount("a", {{"s", [](Json j) { return j; }}})); }), message);
    // With nothing to apply, both calls return before they ask for the store and so do not throw.
    EXPECT_TRUE(wait(manager.applySynced("a", {})).isEmpty());
    EXPECT_TRUE(wait(manager.applyAccount("a", {})).isEmpty());
    QSignalSpy changed(&manager, &ProfileManager::changed);
    // These four do not throw before load(); they return without a change, a signal or a file.
    wait(manager.renameProfile("a", "n"));
    wait(manager.setGender("a", ProfileGender::Female));
    wait(manager.switchActiveProfile("a"));
    EXPECT_FALSE(wait(manager.deleteProfile("a")));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{});
}

TEST_F(ProfileManagerTest, ProfileListChanges)
{
    loadAB();
    QSignalSpy changed(&manager, &ProfileManager::changed);
    const ProfileModel c = wait(manager.createProfile("C", ProfileRole::Teacher, ProfileGender::Female));
    EXPECT_EQ(ids(), (QStringList{"a", "b", c.id}));
    EXPECT_EQ(manager.activeId(), QString("a"));
    EXPECT_EQ(c.createdAt, clock.now().toLocalTime());

    // Blanks around the name are cut off. The two renames that follow, one to blanks only and one
    // of an unknown id, must leave "Cee" in place.
    wait(manager.renameProfile(c.id, "  Cee  "));
    EXPECT_EQ(manager.profiles()[2].name, "Cee");
    wait(manager.renameProfile(c.id, "   "));
    wait(manager.renameProfile("unknown", "X"));
    EXPECT_EQ(manager.profiles()[2].name, "Cee");

    wait(manager.setGender("a", ProfileGender::Female));
    // Setting the same gender again changes nothing and sends no signal.
    wait(manager.setGender("a", ProfileGender::Female));
    EXPECT_EQ(manager.profiles()[0].gender, ProfileGender::Female);

    wait(manager.switchActiveProfile(c.id));
    wait(manager.switchActiveProfile(c.id));
    wait(manager.switchActiveProfile("unknown"));
    EXPECT_EQ(manager.activeId(), c.id);
    // Four signals: the creation, the first rename, the first gender change and the first switch.
    // The repeated and refused calls add none.
    EXPECT_EQ(changed.count(), 4);

    // Read from disk again, so this compares the stored index with the list in memory.
    const ProfileIndex index = wait(store.readIndex());
    EXPECT_EQ(index.profiles, manager.profiles());
    EXPECT_EQ(index.activeId, c.id);
}

TEST_F(ProfileManagerTest, DeletingTheActiveProfileActivatesTheFirstRemaining)
{
    loadAB();
    // The profile gets a data file and an asset, so that the deletion has both kinds of files to
    // remove.
    wait(manager.writeToolData("a", "tasbih", Json{{"n", 1}}));
    dir.write("a.assets/session.bin", "x");
    EXPECT_TRUE(wait(manager.deleteProfile("a")));
    EXPECT_EQ(ids(), QStringList{"b"});
    EXPECT_EQ(manager.activeId(), QString("b"));
    EXPECT_FALSE(dir.exists("a.data.json"));
    EXPECT_FALSE(dir.exists("a.assets"));
    // Profile b is now the only one left, and the last profile can't be deleted.
    EXPECT_FALSE(wait(manager.deleteProfile("b")));
    EXPECT_EQ(wait(store.readIndex()).profiles, manager.profiles());
}

TEST_F(ProfileManagerTest, ToolDataIsStampedAndAnnounced)
{
    loadAB();
    QSignalSpy writes(&manager, &ProfileManager::sectionWrites);
    wait(manager.writeToolData("a", "tasbih", Json{{"n", 1}}));
    // The clock moves between the writes, so each section must carry its own time, 1500 ms apart.
    clock.advance(std::chrono::milliseconds(1500));
    wait(manager.writeToolData("a", "khatmahs", Json{{"plans", Json::array()}}));
    const qint64 start = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch();
    // The first write added "_sections" after tasbih, so khatmahs, added by the second write,
    // comes after the stamps.
    EXPECT_EQ(data("a"), Json::parse(QStringLiteral(R"({"tasbih":{"n":1},"_sections":{"tasbih":%1,"khatmahs":%2},)"
                                                    R"("khatmahs":{"plans":[]}})")
                                         .arg(start)
                                         .arg(start + 1500)
                                         .toStdString()));
    ASSERT_EQ(writes.count(), 2);
    // The first field is false because these are local writes, not results applied by account
    // sync.
    EXPECT_EQ(writes.at(0).at(0).value<SectionWriteEvent>(), (SectionWriteEvent{false, "a", "tasbih"}));
    EXPECT_EQ(writes.at(1).at(0).value<SectionWriteEvent>(), (SectionWriteEvent{false, "a", "khatmahs"}));
    EXPECT_EQ(wait(manager.readToolData("a", "tasbih")), (Json{{"n", 1}}));
    // A section that was never written reads as an empty object, not as an error.
    EXPECT_EQ(wait(manager.readToolData("a", "none")), Json::object());
}

TEST_F(ProfileManagerTest, NonObjectSectionsReadAsEmptyAndBadStampsAreDropped)
{
    loadAB();
    // The section is a list, and of the three stamps only tasbih's 7 is an integer.
    dir.write("a.data.json", R"({"quiz":[1,2],"_sections":{"quiz":"soon","reader":1.5,"tasbih":7}})");
    EXPECT_EQ(wait(manager.readToolData("a", "quiz")), Json::object());
    Json seen;
    // The transform's argument is copied out to show that the list reached it as an empty object.
    wait(manager.updateToolData("a", "quiz", [&](Json current) {
        seen = current;
        return Json{{"score", 3}};
    }));
    EXPECT_EQ(seen, Json::object());
    const Json stamps = data("a")["_sections"];
    // Two stamps remain: tasbih's 7 and the new one for quiz. The 1.5 of reader was dropped when
    // the map was rebuilt.
    EXPECT_EQ(stamps.size(), 2u);
    EXPECT_EQ(stamps["tasbih"], 7);
    EXPECT_TRUE(stamps["quiz"].is_number_integer());
}

// Updates issued back to back all land, each seeing the one before.
TEST_F(ProfileManagerTest, UpdateToolDataIsAtomic)
{
    loadAB();
    std::vector<QCoro::Task<>> tasks;
    // Odd rounds go to a and even ones to b, so each profile gets 8 increments and 8 sections of
    // its own.
    for (int i = 0; i < 16; ++i) {
        const QString profile = i % 2 ? "a" : "b";
        // The tasks are collected and awaited only after all have been issued. If two updates
        // started from the same stored value, one increment would be lost and the count would stay
        // below 8.
        tasks.push_back(manager.updateToolData(profile, "tasbih", [](Json current) {
            current["n"] = current.value("n", 0) + 1;
            return current;
        }));
        tasks.push_back(manager.writeToolData(profile, QStringLiteral("other%1").arg(i), Json{{"i", i}}));
    }
    for (auto& task : tasks)
        wait(std::move(task));
    EXPECT_EQ(wait(manager.readToolData("a", "tasbih"))["n"], 8);
    EXPECT_EQ(wait(manager.readToolData("b", "tasbih"))["n"], 8);
    // Nine stamps: tasbih and the 8 sections named other1 to other15 with odd numbers.
    EXPECT_EQ(data("a")["_sections"].size(), 9u);
}

TEST_F(ProfileManagerTest, FailedSectionWriteEmitsNothingAndTheChainGoesOn)
{
    loadAB();
    QSignalSpy writes(&manager, &ProfileManager::sectionWrites);
    // The transform throws inside the queued step, after the file was read and before anything is
    // marked or written.
    auto failing = manager.updateToolData("a", "quiz", [](Json) -> Json { throw std::runtime_error("bad transform"); });
    // Asked for before the failure is awaited, so this write shares the chain with the failed step
    // and must still run.
    auto next = manager.writeToolData("a", "quiz", Json{{"ok", true}});
    EXPECT_THROW(wait(std::move(failing)), std::runtime_error);
    wait(std::move(next));
    // The one signal belongs to the second write; the failed one announces nothing.
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(wait(manager.readToolData("a", "quiz")), (Json{{"ok", true}}));
}

// When neither copy of a file can be read, what it held is gone from the
// application: the user must hear which files now hold it. One damaged copy
// with a good one beside it loses nothing and is not reported.
TEST_F(ProfileManagerTest, LossesOfBothCopiesAreReportedWithTheirFiles)
{
    // The main index is cut off, and its backup is valid JSON of the wrong shape, so neither copy
    // can be used.
    dir.write("index.json", "{\"profiles\":[");
    dir.write("index.json.bak", "[1]");
    // Attached before load(), because the loss is found and reported while the index is being
    // read.
    QSignalSpy heard(&manager, &ProfileManager::dataLost);
    wait(manager.load(&store));
    const QString aside = dir.path("index.json.unreadable-20260301T120000000Z");
    const QString backupAside = dir.path("index.json.bak.unreadable-20260301T120000000Z");
    // Both damaged copies make a single report that names the two files.
    ASSERT_EQ(manager.losses().size(), 1);
    EXPECT_EQ(manager.losses()[0], (ProfileDataLoss{ProfileDataLoss::Kind::Index, {}, {aside, backupAside}}));
    // The damaged text {"profiles":[ has 13 characters, so the set-aside file holds all of it.
    EXPECT_EQ(QFile(aside).size(), 13);
    ASSERT_EQ(heard.count(), 1);
    EXPECT_EQ(heard[0][0].value<ProfileDataLoss>(), manager.losses()[0]);

    const QString id = manager.profiles().first().id;
    dir.write(id + ".data.json", "{\"tasbih\":");
    // The byte 0xff can't occur in valid UTF-8, so this backup is damaged in another way than the
    // cut-off main file.
    dir.write(id + ".data.json.bak", "\xff");
    // With both copies set aside the profile reads as empty instead of failing.
    EXPECT_EQ(wait(manager.readToolData(id, "tasbih")), Json::object());
    ASSERT_EQ(manager.losses().size(), 2);
    EXPECT_EQ(manager.losses()[1].kind, ProfileDataLoss::Kind::Data);
    EXPECT_EQ(manager.losses()[1].profileId, id);
    EXPECT_EQ(manager.losses()[1].files,
              (QStringList{dir.path(id + ".data.json.unreadable-20260301T120000000Z"),
                           dir.path(id + ".data.json.bak.unreadable-20260301T120000000Z")}));
    // Read again: nothing left to set aside, nothing more to report.
    wait(manager.readToolData(id, "tasbih"));
    EXPECT_EQ(heard.count(), 2);

    // A damaged copy with a good one beside it: the backup is one change older, so
    // the roll-back is told too.
    wait(manager.writeToolData(id, "tasbih", Json{{"n", 1}}));
    // The second write moves n = 1 into the backup, so the fallback below returns 1.
    wait(manager.writeToolData(id, "tasbih", Json{{"n", 2}}));
    dir.write(id + ".data.json", "{");
    EXPECT_EQ(wait(manager.readToolData(id, "tasbih")), (Json{{"n", 1}}));
    ASSERT_EQ(heard.count(), 3);
    // The fake clock has not moved, so the plain set-aside name is already taken by the earlier
    // file and this one gets the ending -1.
    EXPECT_EQ(heard[2][0].value<ProfileDataLoss>(),
              (ProfileDataLoss{ProfileDataLoss::Kind::RolledBack, id,
                               {dir.path(id + ".data.json.unreadable-20260301T120000000Z-1")}}));
    // The damaged file was moved away by the first read, so another read has nothing new to
    // report.
    wait(manager.readToolData(id, "tasbih"));
    EXPECT_EQ(heard.count(), 3);
}

// A deletion is committed by the index write that follows it; a backup restored
// after damage to the index must not bring the profile back, nor make it active.
TEST_F(ProfileManagerTest, ADeletedProfileStaysDeletedWhenTheIndexComesBackFromItsBackup)
{
    loadAB();
    wait(manager.writeToolData("a", "tasbih", Json{{"n", 1}}));
    EXPECT_TRUE(wait(manager.deleteProfile("a")));
    // With the main index cut off, the restart depends on the backup. It names only b because
    // deleteProfile() writes the index twice; after a single write the backup would still list a.
    dir.write("index.json", "{\"profiles\":[");

    ProfileStore again(dir.path(), clock);
    ProfileManager restarted(clock);
    wait(restarted.load(&again));
    QStringList restored;
    for (const ProfileModel& profile : restarted.profiles())
        restored << profile.id;
    EXPECT_EQ(restored, QStringList{"b"});
    EXPECT_EQ(restarted.activeId(), QString("b"));
    // Falling back to the index's backup is not reported as a loss here.
    EXPECT_TRUE(restarted.losses().isEmpty());
}

// A data file that cannot be read is never replaced by a write of one section.
TEST_F(ProfileManagerTest, UnreadableDataFileIsNotOverwritten)
{
    loadAB();
    // The data file exists but can't be opened. Taking that for an empty file would make the next
    // write replace every other section.
    ASSERT_TRUE(test::makeSocketFile(dir.path("a.data.json")));
    EXPECT_THROW(wait(manager.writeToolData("a", "quiz", Json::object())), FileSystemError);
    EXPECT_THROW(wait(manager.readToolData("a", "quiz")), FileSystemError);
    EXPECT_EQ(QFileInfo(dir.path("a.data.json")).size(), 0);
    // The path still holds the socket and not a regular file, so the failed write did not put a
    // new file in its place.
    EXPECT_FALSE(QFileInfo(dir.path("a.data.json")).isFile());
}

TEST_F(ProfileManagerTest, SectionsUseStampsElseTheFileTime)
{
    loadAB();
    // A profile without a data file has no sections.
    EXPECT_TRUE(wait(manager.sections("a")).empty());
    // Only quiz has a stamp, so reader must fall back to the time of the file.
    dir.write("a.data.json", R"({"quiz":{"s":1},"reader":[],"_sections":{"quiz":42}})");
    const QDateTime fileTime = QDateTime(QDate(2025, 6, 1), QTime(10, 0, 0, 250), Qt::UTC);
    QFile file(dir.path("a.data.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The time is set by hand, with 250 ms in it, so the check also shows that the milliseconds
    // are kept.
    ASSERT_TRUE(file.setFileTime(fileTime, QFileDevice::FileModificationTime));
    file.close();
    const std::map<QString, SyncedSection> sections = wait(manager.sections("a"));
    // The file has three keys, but the stamp map is not a section and is left out.
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections.at("quiz"), (SyncedSection{42, Json{{"s", 1}}}));
    // The list is returned as stored, where readToolData() would give an empty object.
    EXPECT_EQ(sections.at("reader"), (SyncedSection{fileTime.toMSecsSinceEpoch(), Json::array()}));
}

TEST_F(ProfileManagerTest, ApplySyncedNewerWins)
{
    loadAB();
    dir.write("a.data.json", R"({"quiz":{"local":true},"_sections":{"quiz":100}})");
    QSignalSpy changed(&manager, &ProfileManager::changed);
    QSignalSpy writes(&manager, &ProfileManager::sectionWrites);

    // An equal time keeps the local section; a missing section takes any time above 0.
    QSet<QString> adopted = wait(manager.applySynced(
        "a", {{"quiz", {100, Json{{"remote", true}}}}, {"tasbih", {1, nullptr}}, {"zakat", {0, Json{{"z", 1}}}}}));
    EXPECT_EQ(adopted, QSet<QString>{"tasbih"});
    EXPECT_EQ(data("a")["quiz"], (Json{{"local", true}}));
    // An incoming null is adopted as a value; the key is present, unlike zakat's.
    EXPECT_TRUE(data("a")["tasbih"].is_null());
    EXPECT_FALSE(data("a").contains("zakat"));
    // The revision rises once for each call that adopts something for the active profile, not once
    // for each section.
    EXPECT_EQ(manager.dataRevision(), 1);
    EXPECT_EQ(changed.count(), 1);

    // One millisecond later than the local 100 is enough.
    adopted = wait(manager.applySynced("a", {{"quiz", {101, Json{{"remote", true}}}}}));
    EXPECT_EQ(adopted, QSet<QString>{"quiz"});
    const std::map<QString, SyncedSection> sections = wait(manager.sections("a"));
    EXPECT_EQ(sections.at("quiz"), (SyncedSection{101, Json{{"remote", true}}}));
    // The section keeps the incoming time 1; a stamp from the local clock would make this copy
    // look newer than the one it came from.
    EXPECT_EQ(sections.at("tasbih").updatedAt, 1);

    // Another profile's data changes no revision.
    wait(manager.applySynced("b", {{"quiz", {5, Json::object()}}}));
    // Still 2, from the two calls on a: profile b is not active, so its new data raises no
    // revision and sends no changed().
    EXPECT_EQ(manager.dataRevision(), 2);
    EXPECT_EQ(changed.count(), 2);
    // Adopted sections are never announced as writes.
    EXPECT_EQ(writes.count(), 0);
}

TEST_F(ProfileManagerTest, ApplyAccountChangesOnlyWhatItsTextChanges)
{
    loadAB();
    wait(manager.writeToolData("a", "quiz", Json{{"x", 1}, {"y", 2}}));
    const Json stampsBefore = data("a")["_sections"];
    // The clock moves on, so a stamp renewed without need would differ from the one saved above.
    clock.advance(std::chrono::seconds(5));
    QSignalSpy writes(&manager, &ProfileManager::sectionWrites);
    QSignalSpy changed(&manager, &ProfileManager::changed);

    // A transform that returns its input leaves the text equal, so there is no stamp, signal or
    // new revision.
    QSet<QString> result = wait(manager.applyAccount("a", {{"quiz", [](Json current) { return current; }}}));
    EXPECT_TRUE(result.isEmpty());
    EXPECT_EQ(data("a")["_sections"], stampsBefore);
    EXPECT_EQ(writes.count(), 0);
    EXPECT_EQ(manager.dataRevision(), 0);

    // The first transform creates a section; the second returns the same values in another key
    // order, which counts as a change because texts are compared.
    result = wait(manager.applyAccount("a", {{"tasbih", [](Json) { return Json{{"n", 9}}; }},
                                            {"quiz", [](Json) { return Json{{"y", 2}, {"x", 1}}; }}}));
    EXPECT_EQ(result, (QSet<QString>{"quiz", "tasbih"}));
    ASSERT_EQ(writes.count(), 2);
    // Signals follow the order of the transforms, and the first field is true because the change
    // came from the account.
    EXPECT_EQ(writes.at(0).at(0).value<SectionWriteEvent>(), (SectionWriteEvent{true, "a", "tasbih"}));
    EXPECT_EQ(writes.at(1).at(0).value<SectionWriteEvent>(), (SectionWriteEvent{true, "a", "quiz"}));
    EXPECT_EQ(jsonText(data("a")["quiz"]), R"({"y":2,"x":1})");
    EXPECT_EQ(data("a")["_sections"]["quiz"], clock.nowMs());
    // Two sections changed in one call, yet the revision rises by one.
    EXPECT_EQ(manager.dataRevision(), 1);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(ProfileManagerTest, ExportThenImportRoundTrip)
{
    loadAB();
    wait(manager.writeToolData("b", "tasbih", Json{{"n", 33}}));
    // A minute passes so that the two sections carry different stamps, which the import must keep
    // apart.
    clock.advance(std::chrono::minutes(1));
    // An integer, a fraction and a string, so the round trip covers values of different types.
    wait(manager.writeToolData("b", "khatmahs", Json{{"plans", {1, 2.5, "x"}}}));
    const Json exported = wait(manager.exportDocument(manager.profiles()[1]));
    const QByteArray text = jsonBytes(exported);

    QSignalSpy changed(&manager, &ProfileManager::changed);
    // The same text is imported twice; each import must get an id of its own, different from b and
    // from the other.
    const ProfileModel first = wait(manager.importDocument(text));
    const ProfileModel second = wait(manager.importDocument(text));
    EXPECT_NE(first.id, "b");
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(first.name, "B");
    EXPECT_EQ(first.role, ProfileRole::Teacher);
    EXPECT_EQ(first.gender, ProfileGender::Female);
    // The creation time comes from the document, not from the moment of the import.
    EXPECT_EQ(first.createdAt, manager.profiles()[1].createdAt);
    EXPECT_EQ(ids(), (QStringList{"a", "b", first.id, second.id}));
    // Importing does not switch the active profile.
    EXPECT_EQ(manager.activeId(), QString("a"));
    EXPECT_EQ(changed.count(), 2);
    // Sections and their stamps come back byte for byte.
    EXPECT_EQ(dir.read(first.id + ".data.json"), dir.read("b.data.json"));
    EXPECT_EQ(wait(manager.sections(first.id)), wait(manager.sections("b")));
    EXPECT_EQ(wait(store.readIndex()).profiles, manager.profiles());
}

TEST_F(ProfileManagerTest, ImportOfABadDocumentAddsNothing)
{
    loadAB();
    // A document of another kind; the next one is valid JSON but not even an object.
    EXPECT_THROW(wait(manager.importDocument(R"({"kind":"other"})")), ProfileFormatError);
    EXPECT_THROW(wait(manager.importDocument("[]")), ProfileFormatError);
    // Parsing throws before an id is taken or a file is written, so the list is unchanged.
    EXPECT_EQ(ids(), (QStringList{"a", "b"}));
}

TEST_F(ProfileManagerTest, DisposeReleasesListeners)
{
    loadAB();
    QSignalSpy writes(&manager, &ProfileManager::sectionWrites);
    // The spy is a listener too, so it is cut off with the rest. The write below still has to
    // succeed; only its signal reaches nobody.
    manager.dispose();
    wait(manager.writeToolData("a", "quiz", Json::object()));
    EXPECT_EQ(writes.count(), 0);
}

} // namespace
} // namespace zorva::profile_manager_test
