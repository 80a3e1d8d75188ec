/*
 * Drives a ProfileStore over real files in a temporary folder: a test writes raw bytes under the
 * names the store uses, runs a read or write to its end with `wait`, then checks the result, the
 * files left behind and, in several tests, the losses told to the listener. Damage follows one
 * path throughout: the bad file is set aside under a stamped name, the backup or the readable
 * remains take its place, and the next write must keep that sound state as the new backup. The
 * set-aside names can be written out in full because the stamp comes from a fake clock. Table
 * tests give each row its own folder and store, so nothing kept from one row reaches the next.
 */
#include "profiles/profile_store.h"

#include "services/safe_json_file.h"
#include "support/fake_clock.h"
#include "support/hostile_json.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace zorva::profile_store_test {
namespace {

using test::wait;

// Gives each test a fresh folder, clock and store. gtest builds a new fixture object per test, so
// the entries a store remembers from its last readIndex never cross from one test to another.
class ProfileStoreTest : public ::testing::Test {
protected:
    test::TempDir dir;
    test::FakeClock clock;
    // Members are built in the order they are declared and destroyed in reverse. The store takes
    // the folder's path and keeps a reference to the clock, so `dir` and `clock` must stay above
    // it.
    ProfileStore store{dir.path(), clock};
    test::LogCapture log;
};

// The export test pastes this text into the exact string it expects, so its key order, its lack of
// spaces and its milliseconds must match what ProfileModel::toJson gives. A change here that only
// looks cosmetic breaks that test.
const char* kEntryA = R"({"id":"a","name":"A","role":"teacher","gender":"female","createdAt":"2025-01-05T08:15:02.045"})";
// Has no gender, unlike the entry above, yet must still read. The round-trip test therefore takes
// the expected form of this profile from toJson and not from this text.
const char* kEntryB = R"({"id":"b","name":"B","role":"admin","createdAt":"2025-01-06T08:15:02.045"})";

TEST_F(ProfileStoreTest, IndexRoundTripsInOrderWithItsFormat)
{
    const ProfileModel a = ProfileModel::fromJson(Json::parse(kEntryA));
    const ProfileModel b = ProfileModel::fromJson(Json::parse(kEntryB));
    // Written as b, then a, the reverse of id order, so a store that sorted its list would fail
    // the checks on the file and on the list read back.
    wait(store.writeIndex({b, a}, QString("a")));
    EXPECT_EQ(parseJson(dir.read("index.json")),
              Json::parse(QStringLiteral(R"({"formatVersion":1,"profiles":[%1,%2],"activeId":"a"})")
                              .arg(QString::fromUtf8(jsonBytes(b.toJson())), QString::fromUtf8(kEntryA))
                              .toStdString()));
    const ProfileIndex index = wait(store.readIndex());
    EXPECT_EQ(index.profiles, (QList<ProfileModel>{b, a}));
    EXPECT_EQ(index.activeId, QString("a"));
    // No active profile is a valid state: the empty optional is stored as a JSON null, which the
    // index format allows beside a text.
    wait(store.writeIndex({a}, std::nullopt));
    EXPECT_EQ(parseJson(dir.read("index.json"))["activeId"], nullptr);
}

TEST_F(ProfileStoreTest, ReadIndexTable)
{
    // `ids` are the readable profiles in file order. `skipped` counts single entries left out, so
    // it stays 0 when the whole file is refused: there the list is empty because the file was set
    // aside, not because entries were passed over.
    struct Case {
        QByteArray index;  // empty: no file
        QStringList ids;
        std::optional<QString> activeId;
        int skipped;
    };
    // Two rows mark the borders. An activeId of "z" that names no listed profile is handed back as
    // it stands, since it has the right type, while an activeId of 7 condemns the whole file. In
    // the row with two skips, {"id":"x","name":"X"} lacks createdAt and 7 is no object; a and b
    // around them still read.
    const Case cases[] = {
        {{}, {}, std::nullopt, 0},
        // A wrong shape is damage: set aside, and with no backup nothing is left.
        // Every list this app writes has "profiles": one without is emptied.
        {R"({"formatVersion":1,"activeId":"b"})", {}, std::nullopt, 0},
        {"{}", {}, std::nullopt, 0},
        {R"({"profiles":"many","activeId":"a"})", {}, std::nullopt, 0},
        {R"({"profiles":{},"activeId":"a"})", {}, std::nullopt, 0},
        {QByteArray("{\"profiles\":[") + kEntryA + "],\"activeId\":7}", {}, std::nullopt, 0},
        {QByteArray("{\"profiles\":[") + kEntryA + "," + kEntryB + "],\"activeId\":\"z\"}", {"a", "b"}, QString("z"), 0},
        // One damaged entry is left out alone.
        {QByteArray("{\"profiles\":[") + kEntryA + R"(,{"id":"x","name":"X"},7,)" + kEntryB + "]}",
         {"a", "b"},
         std::nullopt,
         2},
        {"[1,2]", {}, std::nullopt, 0},
        {"{broken", {}, std::nullopt, 0},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(row);
        // `row` is raised here, so the write below uses row - 1 to reach the same folder. The
        // first row writes no index at all: a missing file is an empty list, not an error.
        ProfileStore rowStore(dir.path(QString::number(row++)), clock);
        if (!c.index.isEmpty())
            dir.write(QString::number(row - 1) + "/index.json", c.index);
        const ProfileIndex index = wait(rowStore.readIndex());
        QStringList ids;
        for (const ProfileModel& profile : index.profiles)
            ids << profile.id;
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(index.activeId, c.activeId);
        EXPECT_EQ(index.skippedEntries, c.skipped);
    }
    // Counted over the whole table: two lines, both from the one row with two bad entries. Files
    // refused as a whole must not log under this prefix.
    EXPECT_EQ(log.linesStartingWith("profiles: index entry left out: ").size(), 2);
}

// A readable but wrong list never hides a profile whose data file is there.
TEST_F(ProfileStoreTest, AWrongListIsRebuiltFromTheDataFilesAndTheUserIsTold)
{
    QList<ProfileDataLoss> losses;
    const QByteArray good = QByteArray("{\"formatVersion\":1,\"profiles\":[") + kEntryA + "," + kEntryB + "]}";
    // `rebuilt` is true where at least one profile has to be found by its data file. A list that
    // comes back complete from its backup is no rebuild, so the user must not be told of one.
    struct Case {
        const char* why;
        QByteArray index;
        QByteArray backup; // empty: none
        QStringList ids;
        QStringList names;
        bool rebuilt;
    };
    // The fourth row mixes both ways: a reads from its entry, while b's createdAt is a number, so
    // b is added back through b.data.json under the name its entry still holds. In the last row
    // the name is 5, not a text, so the placeholder name is used.
    const Case cases[] = {
        {"an emptied list comes back from its backup, which stays as it was", "{}", good, {"a", "b"}, {"A", "B"},
         false},
        {"an emptied list with no backup is rebuilt from the data files", "{}", {}, {"a", "b"},
         {kRecoveredProfileName, kRecoveredProfileName}, true},
        {"a list that names none of them", R"({"formatVersion":1,"profiles":[]})", {}, {"a", "b"},
         {kRecoveredProfileName, kRecoveredProfileName}, true},
        {"an entry of the wrong type keeps its name when it has one",
         QByteArray("{\"formatVersion\":1,\"profiles\":[") + kEntryA + R"(,{"id":"b","name":"B","createdAt":7}]})",
         {}, {"a", "b"}, {"A", "B"}, true},
        {"an entry with no usable name", R"({"formatVersion":1,"profiles":[{"id":"a","name":5},7]})", {},
         {"a", "b"}, {kRecoveredProfileName, kRecoveredProfileName}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        test::TempDir folder;
        ProfileStore caseStore(folder.path(), clock);
        // `losses` outlives the store of each case and is cleared before the files are written, so
        // what it holds after readIndex belongs to this case alone.
        caseStore.setLossListener([&losses](const ProfileDataLoss& loss) { losses.append(loss); });
        losses.clear();
        folder.write("a.data.json", R"({"tasbih":{"n":1}})");
        folder.write("b.data.json", R"({"quiz":{}})");
        folder.write("c.data.json", "{broken"); // not readable: left for readData's own rules
        folder.write("index.json", c.index);
        if (!c.backup.isEmpty())
            folder.write("index.json.bak", c.backup);
        const ProfileIndex index = wait(caseStore.readIndex());
        QStringList ids;
        QStringList names;
        for (const ProfileModel& profile : index.profiles) {
            ids << profile.id;
            names << profile.name;
        }
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(names, c.names);
        // The name "A" shows up only where a's own entry was read, so taking it off leaves the
        // profiles found by data file: 2 - 1 = 1 for the row where b alone is recovered, 2 - 0 = 2
        // where neither entry reads. The row restored from its backup expects 0.
        EXPECT_EQ(index.recovered, c.rebuilt ? int(c.ids.size()) - int(c.names.count("A")) : 0);
        // Searches for the one kind instead of counting losses, because a list set aside without a
        // backup can be reported as a loss of its own beside the rebuild.
        const bool told = std::any_of(losses.begin(), losses.end(), [](const ProfileDataLoss& loss) {
            return loss.kind == ProfileDataLoss::Kind::IndexRebuilt;
        });
        EXPECT_EQ(told, c.rebuilt);
        if (!c.backup.isEmpty()) {
            EXPECT_EQ(folder.read("index.json.bak"), c.backup);
        }
        // Written back, the list names them all, and reads again without a rebuild.
        wait(caseStore.writeIndex(index.profiles, index.activeId));
        // The write turns the former index into the backup. Two profiles here show that this was
        // the restored list; had the emptied "{}" been carried over, the only good copy would be
        // gone after the first save.
        if (!c.backup.isEmpty()) {
            EXPECT_EQ(parseJson(folder.read("index.json.bak"))["profiles"].size(), 2u);
        }
        // Drops the losses of the first read, so the empty list checked below speaks for the
        // second read: a rebuild is told once, not at each start.
        losses.clear();
        const ProfileIndex again = wait(caseStore.readIndex());
        EXPECT_EQ(again.profiles, index.profiles);
        EXPECT_EQ(again.recovered, 0);
        EXPECT_TRUE(losses.isEmpty());
    }
}

// A name of any length can be in the file; the list holds it capped, whether the
// entry reads or only its name is left to a profile found by its data file.
TEST_F(ProfileStoreTest, AHugeStoredNameIsReadCapped)
{
    // 1 << 20 is 1,048,576 characters, far more than a name may have when it is typed in; a file
    // edited or made elsewhere can still hold it.
    const std::string huge(1 << 20, 'n');
    const Json readable{{"id", "a"}, {"name", huge}, {"createdAt", "2025-01-05T08:15:02.045"}};
    // The numeric createdAt makes the entry unreadable while its id and name stay usable. With
    // b.data.json written below, b comes back by the recovery path, which takes the name from the
    // raw entry and so has to cap it as well.
    const Json unreadable{{"id", "b"}, {"name", huge}, {"createdAt", 7}};
    dir.write("index.json", jsonBytes(Json{{"formatVersion", 1}, {"profiles", Json::array({readable, unreadable})}}));
    dir.write("b.data.json", "{}");
    const ProfileIndex index = wait(store.readIndex());
    // Stops the test here if the count is wrong, since the lines below index into the list.
    ASSERT_EQ(index.profiles.size(), 2);
    EXPECT_EQ(index.profiles[0].id, "a");
    EXPECT_EQ(index.profiles[0].name, QString(kMaxProfileNameLength, u'n'));
    EXPECT_EQ(index.profiles[1].id, "b");
    EXPECT_EQ(index.profiles[1].name, QString(kMaxProfileNameLength, u'n'));
}

TEST_F(ProfileStoreTest, UnreadableIndexOrDataFailsInsteadOfReadingAsEmpty)
{
    // A file where the profiles folder should be: neither file can be read at all.
    dir.write("plain", "not a folder");
    // The parent of this folder is a plain file, so the path cannot be opened or created. That
    // must stay distinct from a file that is merely missing, which reads as empty: a caller that
    // took this for "no profiles" could write an empty list over the real one later.
    ProfileStore unreadable(dir.path("plain/profiles"), clock);
    EXPECT_THROW(wait(unreadable.readIndex()), FileSystemError);
    EXPECT_THROW(wait(unreadable.readData("p")), FileSystemError);
}

// A folder in place of a file is no file of the profiles: set aside like damage,
// its backup used.
TEST_F(ProfileStoreTest, AFolderInPlaceOfAFileGivesWayToItsBackup)
{
    // Makes a directory called index.json. It exists but has no bytes to read, so without the rule
    // tested here it would look like a passing read error and throw at each start.
    QDir(dir.path()).mkpath("index.json");
    dir.write("index.json.bak", QByteArray("{\"formatVersion\":1,\"profiles\":[") + kEntryA + "],\"activeId\":\"a\"}");
    const ProfileIndex index = wait(store.readIndex());
    ASSERT_EQ(index.profiles.size(), 1);
    EXPECT_EQ(index.activeId, QString("a"));
    // The directory itself is moved aside, so whatever it contains is kept. The stamp is the fake
    // clock's time, down to the millisecond.
    EXPECT_TRUE(QFileInfo(dir.path("index.json.unreadable-20260301T120000000Z")).isDir());
    QDir(dir.path()).mkpath("a.data.json");
    // The backup has no "_sections" either, but its one value is an object, which is enough to be
    // taken for a data file.
    dir.write("a.data.json.bak", R"({"tasbih":{"n":3}})");
    EXPECT_EQ(wait(store.readData("a")), (Json{{"tasbih", {{"n", 3}}}}));
}

TEST_F(ProfileStoreTest, DataThatIsNoObjectReadsAsEmpty)
{
    // Valid JSON of the wrong shape, with no backup to fall back on. The result is an empty
    // object, the same as for the profile below that has no file, so callers can add sections
    // without checking the type first.
    dir.write("p.data.json", "[1,2,3]");
    EXPECT_EQ(wait(store.readData("p")), Json::object());
    EXPECT_EQ(wait(store.readData("missing")), Json::object());
    wait(store.writeData("p", Json{{"tasbih", {{"n", 1}}}}));
    EXPECT_EQ(wait(store.readData("p")), (Json{{"tasbih", {{"n", 1}}}}));
    EXPECT_TRUE(store.dataModified("p").has_value());
    EXPECT_FALSE(store.dataModified("missing").has_value());
}

TEST_F(ProfileStoreTest, IdsThatCouldLeaveTheFolderAreRefused)
{
    // The id becomes part of a file name, so these cover the empty id, a step to the parent
    // folder, both kinds of separator and a leading dot. Each is refused before a path is formed.
    for (const char* id : {"", "../x", "a/b", ".hidden", "..", "a\\b"})
        EXPECT_THROW(store.dataFile(id), std::invalid_argument) << id;
    // readData is a coroutine, so its exception comes out of `wait`. The type matters: a refused
    // id is std::invalid_argument, not the FileSystemError of a file that cannot be read.
    EXPECT_THROW(wait(store.readData("../../etc/x")), std::invalid_argument);
    EXPECT_EQ(store.assetDir("p"), dir.path("p.assets"));
}

TEST_F(ProfileStoreTest, NewIdsAreBase36TimeAndRandomPart)
{
    // Milliseconds times 1000, written in base 36. At the fake time of 1 March 2026, 12:00 UTC
    // that is 1,772,366,400,000,000, which takes 10 digits; with at most 7 for the random part an
    // id has no more than 17 characters.
    const QString prefix = QString::number(clock.nowMs() * 1000, 36);
    const QString first = store.newProfileId();
    const QString second = store.newProfileId();
    EXPECT_TRUE(first.startsWith(prefix));
    EXPECT_TRUE(QRegularExpression("^[0-9a-z]+$").match(first).hasMatch());
    EXPECT_LE(first.size() - prefix.size(), 7);  // 2^32 - 1 is "1z141z3" in base 36
    // The clock stands still between the two calls, so both ids share the prefix and differ by the
    // random part alone.
    EXPECT_NE(first, second);
}

TEST_F(ProfileStoreTest, DeleteProfileFilesKeepsSetAsideFilesAndOtherProfiles)
{
    // The set-aside file carries p's id as a prefix too, so deletion has to go by the exact
    // companion names and not by everything that starts with "p.data.json".
    for (const char* name : {"p.data.json", "p.data.json.bak", "p.data.json.unreadable-x", "q.data.json"})
        dir.write(name, "{}");
    wait(store.deleteProfileFiles("p"));
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    left.sort();
    EXPECT_EQ(left, (QStringList{"p.data.json.unreadable-x", "q.data.json"}));

    // A file two levels down: the assets folder has to go with all it contains, and the listing
    // below includes directories so that an emptied folder left behind would show.
    dir.write("q.assets/recordings/one.m4a", "x");
    wait(store.deleteProfileFiles("q"));
    left = QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_EQ(left, QStringList{"p.data.json.unreadable-x"});
}

TEST_F(ProfileStoreTest, ParseImportDocumentTable)
{
    const QString notAProfile = QStringLiteral("Not a زورفا profile file.");
    // `error` is the whole message expected, and `data` counts only for rows that parse. No row
    // carries a formatVersion, so the parser has to accept a document without one.
    struct Case {
        QByteArray text;
        std::optional<QString> error;  // nothing: parses
        Json data;
    };
    const QByteArray profile = kEntryA;
    // 100,000 nested arrays, well formed but far past the depth the decoder accepts. A shorter row
    // below shows that 300 levels are refused as well.
    const QByteArray deepText = QByteArray(100000, '[') + QByteArray(100000, ']');
    // Stores the text as a JSON string inside a section. jsonBytes escapes it, so the outer
    // document is sound whatever the text holds, and a refusal can come only from decoding the
    // inner text.
    const auto withSection = [&](const char* section, const char* key, const QByteArray& text) {
        const Json document{{"kind", "zorvaDoderudazProfile"},
                            {"profile", Json::parse(profile.toStdString())},
                            {"data", {{section, {{key, text.toStdString()}}}}}};
        return jsonBytes(document);
    };
    const auto withReader = [&](const char* key, const QByteArray& text) { return withSection("reader", key, text); };
    // Missing or wrongly typed data gives an empty object, whereas a wrong kind or a profile that
    // is no object refuses the document. A profile object lacking a field gets its own message
    // instead. The inner check goes by section and key: the same deep text is refused as a
    // reader's bookmarks but kept as the text of a note, which is not read as JSON. A bookmarks
    // list is followed one level further, into the strings it holds.
    const Case cases[] = {
        {R"({"kind":"zorvaDoderudazProfile","profile":)" + profile + R"(,"data":{"x":{"a":1},"_sections":{"x":5}}})",
         std::nullopt, Json::parse(R"({"x":{"a":1},"_sections":{"x":5}})")},
        {R"({"kind":"zorvaDoderudazProfile","profile":)" + profile + "}", std::nullopt, Json::object()},
        {R"({"kind":"zorvaDoderudazProfile","profile":)" + profile + R"(,"data":[1]})", std::nullopt, Json::object()},
        {R"({"kind":"other","profile":)" + profile + "}", notAProfile, {}},
        {R"({"profile":)" + profile + "}", notAProfile, {}},
        {R"({"kind":"zorvaDoderudazProfile","profile":"a"})", notAProfile, {}},
        {"[" + profile + "]", notAProfile, {}},
        {"not json", notAProfile, {}},
        {R"({"kind":"zorvaDoderudazProfile","profile":{"id":"a","name":"n"}})",
         QString("a profile needs the texts id, name and createdAt"), {}},
        // JSON texts inside string fields pass the outer decoder as plain strings;
        // written as they came, they were refused at every start.
        {withReader("bookmarks", deepText), notAProfile, {}},
        {withReader("stoppedAyahs", deepText), notAProfile, {}},
        {withReader("bookmarks", "[\"" + QByteArray(300, '[') + QByteArray(300, ']') + "\"]"), notAProfile, {}},
        {withReader("bookmarks", "[\"{\\\"id\\\":1}\", 1e400]"), notAProfile, {}},
        {withSection("stats", "adhkarSets", "{\"a\":\"2026-03-01\"} x"), notAProfile, {}},
        // Texts that decode stay, whatever their shape: their readers judge it.
        {withReader("bookmarks", "[\"{\\\"id\\\":1}\", 5, \"{}\"]"), std::nullopt,
         Json{{"reader", {{"bookmarks", "[\"{\\\"id\\\":1}\", 5, \"{}\"]"}}}}},
        {withSection("notes", "text", deepText), std::nullopt, Json{{"notes", {{"text", deepText.toStdString()}}}}},
    };
    for (const Case& c : cases) {
        // The deep rows are over 200,000 bytes long, so the trace shows only the start of each.
        SCOPED_TRACE(c.text.left(200).toStdString());
        // Both ways out are checked: a row that should fail but parses is caught by the
        // EXPECT_FALSE, and a row that should parse but throws is compared with a text no error
        // has, so the real message appears in the failure.
        try {
            const ProfileDocument document = ProfileStore::parseImportDocument(c.text);
            EXPECT_FALSE(c.error.has_value());
            EXPECT_EQ(document.profile.id, "a");
            EXPECT_EQ(document.data, c.data);
        } catch (const ProfileFormatError& error) {
            EXPECT_EQ(QString::fromUtf8(error.what()), c.error.value_or("<no error expected>"));
        }
    }
}

TEST_F(ProfileStoreTest, ExportDocumentHoldsTheWholeDataFile)
{
    const ProfileModel a = ProfileModel::fromJson(Json::parse(kEntryA));
    dir.write("a.data.json", R"({"tasbih":{"n":3},"_sections":{"tasbih":12}})");
    const Json document = wait(store.buildExportDocument(a));
    // Compares text, not parsed values, so the key order of the document is part of the format.
    // The "_sections" stamps travel with the data.
    EXPECT_EQ(jsonText(document), QStringLiteral(R"({"formatVersion":1,"kind":"zorvaDoderudazProfile","profile":)") +
                                      QString::fromUtf8(kEntryA) +
                                      R"(,"data":{"tasbih":{"n":3},"_sections":{"tasbih":12}}})");
}

// A damaged index, whether it does not decode or has the wrong shape, comes back
// from its backup instead of reading as "no profiles"; a damaged data file comes
// back from its backup instead of reading as empty.
TEST_F(ProfileStoreTest, DamagedOrWrongShapedIndexAndDataAreRestoredFromTheirBackups)
{
    // Names one profile and an active id, so a result that came from a wrong-shaped file, with an
    // empty list or no active id, cannot pass for the restored one.
    const QByteArray good = QByteArray("{\"formatVersion\":1,\"profiles\":[") + kEntryA + "],\"activeId\":\"a\"}";
    QList<test::HostileDocument> damaged = test::hostileDocuments(good);
    damaged << test::HostileDocument{"profiles as an object", R"({"profiles":{},"activeId":null})"}
            << test::HostileDocument{"profiles as a text", R"({"profiles":"a"})"}
            << test::HostileDocument{"an active id of another type", R"({"profiles":[],"activeId":[]})"}
            << test::HostileDocument{"an array", "[]"};
    int row = 0;
    for (const test::HostileDocument& document : damaged) {
        SCOPED_TRACE(document.name);
        const QString folder = QString::number(row++);
        dir.write(folder + "/index.json", document.bytes);
        dir.write(folder + "/index.json.bak", good);
        ProfileStore rowStore(dir.path(folder), clock);
        const ProfileIndex index = wait(rowStore.readIndex());
        ASSERT_EQ(index.profiles.size(), 1);
        EXPECT_EQ(index.profiles[0].id, "a");
        EXPECT_EQ(index.activeId, QString("a"));
        // Byte for byte: the backup is put back as it was, not decoded and written anew, and the
        // damaged bytes stay readable under the set-aside name.
        EXPECT_EQ(dir.read(folder + "/index.json"), good);
        EXPECT_EQ(dir.read(folder + "/index.json.unreadable-20260301T120000000Z"), document.bytes);
    }

    // The damaged files derive from n = 5 and the backup holds n = 4, so a 4 proves where the
    // value came from. `row` keeps counting from the loop above, which keeps these folders apart
    // from the index folders.
    QList<test::HostileDocument> damagedData = test::hostileDocuments(R"({"tasbih":{"n":5}})");
    damagedData << test::HostileDocument{"an array", "[]"};
    for (const test::HostileDocument& document : damagedData) {
        SCOPED_TRACE(document.name);
        const QString folder = QString::number(row++);
        dir.write(folder + "/a.data.json", document.bytes);
        dir.write(folder + "/a.data.json.bak", R"({"tasbih":{"n":4}})");
        ProfileStore rowStore(dir.path(folder), clock);
        EXPECT_EQ(wait(rowStore.readData("a")), (Json{{"tasbih", {{"n", 4}}}}));
        EXPECT_EQ(dir.read(folder + "/a.data.json.unreadable-20260301T120000000Z"), document.bytes);
    }
}

// A data file damaged inside one section keeps every other section at its latest
// state; the damaged section goes back to the backup's state (and stamp) or is
// gone, the damaged file is kept word for word, and the loss names the sections.
// Damage to the file's outline still rolls the whole file back, and that is told.
TEST_F(ProfileStoreTest, OneUnreadableSectionCostsThatSectionAlone)
{
    // The backup's stamps are 20 and 21 and those of the damaged files 30 to 34, so each stamp in
    // an expected result tells which file its section was taken from.
    const QByteArray backup =
        R"({"tasbih":{"n":4},"personalJournal":{"duas":[1]},"_sections":{"tasbih":20,"personalJournal":21}})";
    struct Case {
        const char* name;
        QByteArray main;
        bool withBackup;
        Json expected;
        ProfileDataLoss::Kind kind;
        QStringList restored;
        QStringList dropped;
    };
    // In the third row tasbih has malformed bytes and returns from the backup as n = 4 with stamp
    // 20; zakat is in no backup, so it goes along with its stamp 33; stats still reads and keeps
    // 34. personalJournal is absent from the damaged file but present in the backup: it comes back
    // with stamp 21 and is not named in the loss. The last row lacks its closing brace, so no
    // section can be told apart and the backup is used whole.
    const Case cases[] = {
        {"a number beyond a double in one section",
         R"({"tasbih":{"n":5},"personalJournal":{"duas":[1,2],"x":1e400},"khatmahs":{"k":2},)"
         R"("_sections":{"tasbih":30,"personalJournal":31,"khatmahs":32}})",
         true,
         Json::parse(R"({"tasbih":{"n":5},"personalJournal":{"duas":[1]},"_sections":{"tasbih":30,)"
                     R"("personalJournal":21,"khatmahs":32},"khatmahs":{"k":2}})"),
         ProfileDataLoss::Kind::Sections, {"personalJournal"}, {}},
        {"no backup: the section is gone, its stamp with it",
         R"({"tasbih":{"n":5},"khatmahs":{"k":1e999},"_sections":{"tasbih":30,"khatmahs":32}})",
         false, Json::parse(R"({"tasbih":{"n":5},"_sections":{"tasbih":30}})"),
         ProfileDataLoss::Kind::Sections, {}, {"khatmahs"}},
        {"malformed UTF-8 and a 400-digit number in two sections",
         "{\"tasbih\":{\"t\":\"\xC0\xAF\"},\"zakat\":{\"z\":1" + QByteArray(400, '0') +
             "},\"stats\":{\"s\":1},\"_sections\":{\"tasbih\":30,\"zakat\":33,\"stats\":34}}",
         true,
         Json::parse(R"({"tasbih":{"n":4},"personalJournal":{"duas":[1]},"_sections":{"tasbih":20,)"
                     R"("personalJournal":21,"stats":34},"stats":{"s":1}})"),
         ProfileDataLoss::Kind::Sections, {"tasbih"}, {"zakat"}},
        {"a truncated file rolls back whole",
         R"({"tasbih":{"n":5},"_sections":{"tasbih":30})", true, Json::parse(backup),
         ProfileDataLoss::Kind::RolledBack, {}, {}},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = QString::number(row++);
        dir.write(folder + "/a.data.json", c.main);
        if (c.withBackup)
            dir.write(folder + "/a.data.json.bak", backup);
        ProfileStore rowStore(dir.path(folder), clock);
        QList<ProfileDataLoss> losses;
        rowStore.setLossListener([&losses](const ProfileDataLoss& loss) { losses << loss; });
        EXPECT_EQ(wait(rowStore.readData("a")), c.expected);
        const QString aside = dir.path(folder + "/a.data.json.unreadable-20260301T120000000Z");
        EXPECT_EQ(dir.read(folder + "/a.data.json.unreadable-20260301T120000000Z"), c.main);
        ASSERT_EQ(losses.size(), 1);
        // Checks the full report: one loss for the file, however many sections it names, with the
        // full path of the set-aside copy so the user can find it.
        EXPECT_EQ(losses[0], (ProfileDataLoss{c.kind, "a", {aside}, c.restored, c.dropped}));
        // What was kept is a sound file now: read again, nothing more is lost, and
        // the next write keeps it, not the damaged file, as the backup.
        EXPECT_EQ(wait(rowStore.readData("a")), c.expected);
        EXPECT_EQ(losses.size(), 1);
        // The write pushes the current file into the backup's place. The check after it shows that
        // this is the repaired content; otherwise the next damage would restore the broken file.
        wait(rowStore.writeData("a", Json{{"tasbih", {{"n", 9}}}, {"_sections", {{"tasbih", 40}}}}));
        EXPECT_EQ(parseJson(dir.read(folder + "/a.data.json.bak")), c.expected);
    }
}

// A file that decodes but is not a data file (another store's file, or JSON with
// none of a data file's marks), or a link to one, is set aside like a damaged
// file: the backup comes back, and stays the backup after the next write.
TEST_F(ProfileStoreTest, AStandInFileOrALinkIsNotTakenForTheData)
{
    const QByteArray backup = R"({"tasbih":{"n":4},"_sections":{"tasbih":20}})";
    // Each of these decodes as an object but has no "_sections" and at least one top-level value
    // that is no object, such as formatVersion 1 in the store's own index. That is what tells them
    // from a data file.
    const QByteArray strangers[] = {
        R"({"name":"some package","version":"1.0.0"})",
        R"({"app.locale":"en","window.maximized":true})",
        R"({"last_page":12,"bookmarks":[1,2]})",
        R"({"formatVersion":1,"profiles":[],"activeId":null})",
    };
    int row = 0;
    for (const QByteArray& stranger : strangers) {
        for (const bool asLink : {false, true}) {
            SCOPED_TRACE(stranger.toStdString() + (asLink ? " (a link to it)" : ""));
            const QString folder = QString::number(row++);
            // Placed beside the row's folder, not in it, so the link leads out of the store's
            // folder to a file that belongs to something else.
            const QString other = dir.write(folder + "-other.json", stranger);
            if (asLink) {
                // Creating a link does not create its parent folder, so that has to exist first.
                QDir().mkpath(dir.path(folder));
                ASSERT_TRUE(QFile::link(other, dir.path(folder + "/a.data.json")));
            } else {
                dir.write(folder + "/a.data.json", stranger);
            }
            dir.write(folder + "/a.data.json.bak", backup);
            ProfileStore rowStore(dir.path(folder), clock);
            QList<ProfileDataLoss> losses;
            rowStore.setLossListener([&losses](const ProfileDataLoss& loss) { losses << loss; });
            EXPECT_EQ(wait(rowStore.readData("a")), parseJson(backup));
            const QString aside = dir.path(folder + "/a.data.json.unreadable-20260301T120000000Z");
            // The link itself is moved aside, not a copy of what it points to, so the file it
            // names stays where it is.
            EXPECT_EQ(QFileInfo(aside).isSymLink(), asLink);
            EXPECT_EQ(losses.size(), 1);
            wait(rowStore.writeData("a", Json{{"tasbih", {{"n", 5}}}, {"_sections", {{"tasbih", 30}}}}));
            // The restored backup, not the stranger, was the current file at the time of the
            // write, so the backup keeps its bytes. The write also leaves a plain file where the
            // link stood.
            EXPECT_EQ(dir.read(folder + "/a.data.json.bak"), backup);
            EXPECT_FALSE(QFileInfo(dir.path(folder + "/a.data.json")).isSymLink());
            // The file a link named is never written through.
            EXPECT_EQ(dir.read(folder + "-other.json"), stranger);
        }
    }
}

// An entry this version cannot read stays in the index, where it stood, through
// every rewrite: its profile and data file are never orphaned.
TEST_F(ProfileStoreTest, UnreadableEntriesAreKeptVerbatimOnEveryRewrite)
{
    // createdAt is a text but no date, which makes the entry unreadable. Its "extra" object has z
    // before a, so the byte comparison below also catches a rewrite that sorts keys or drops
    // unknown ones.
    const QByteArray future = R"({"id":"x","name":"X","createdAt":"in the year 3000","extra":{"z":1,"a":[true]}})";
    dir.write("index.json", QByteArray("{\"formatVersion\":1,\"profiles\":[") + kEntryA + "," + future + "," + kEntryB +
                                ",7],\"activeId\":\"a\"}");
    const ProfileIndex index = wait(store.readIndex());
    ASSERT_EQ(index.profiles.size(), 2);
    EXPECT_EQ(index.skippedEntries, 2);
    const ProfileModel c{"c", "C", ProfileRole::Student, ProfileGender::Male, clock.now()};

    // The store remembers from readIndex which readable profile each bad entry followed: this one
    // follows a, and the 7 follows b. Writing a, b, c therefore gives a, the entry, b, 7, c. The
    // caller passes just the profiles and need not know of the others.
    wait(store.writeIndex({index.profiles[0], index.profiles[1], c}, QString("c")));
    Json profiles = parseJson(dir.read("index.json"))["profiles"];
    ASSERT_EQ(profiles.size(), 5u);
    EXPECT_EQ(profiles[0]["id"], "a");
    EXPECT_EQ(jsonBytes(profiles[1]), future);
    EXPECT_EQ(profiles[2]["id"], "b");
    EXPECT_EQ(profiles[3], 7);
    EXPECT_EQ(profiles[4]["id"], "c");

    // The profile an entry followed is gone: the entry is still kept, at the end.
    wait(store.writeIndex({index.profiles[1], c}, QString("c")));
    profiles = parseJson(dir.read("index.json"))["profiles"];
    ASSERT_EQ(profiles.size(), 4u);
    EXPECT_EQ(profiles[0]["id"], "b");
    EXPECT_EQ(profiles[1], 7);
    EXPECT_EQ(profiles[2]["id"], "c");
    EXPECT_EQ(jsonBytes(profiles[3]), future);
}

TEST_F(ProfileStoreTest, LeftoversOfKilledWritesAreRemovedFromTheFolder)
{
    // gone.data.json.tmp has no data file beside it, as when a first write was cut short, and is
    // still removed. notes.txt.tmp ends the same way but belongs to no file of the store, so the
    // ending alone must not decide.
    for (const char* name : {"index.json", "index.json.tmp", "index.json.bak.seed", "p.data.json", "p.data.json.tmp",
                             "p.data.json.bak.tmp", "gone.data.json.tmp", "p.data.json.unreadable-x", "notes.txt.tmp"})
        dir.write(name, "{}");
    dir.write("p.assets/take.json.tmp", "{}");
    wait(store.removeLeftovers());
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    left.sort();
    EXPECT_EQ(left, (QStringList{"index.json", "notes.txt.tmp", "p.assets", "p.data.json", "p.data.json.unreadable-x"}));
    EXPECT_TRUE(dir.exists("p.assets/take.json.tmp"));  // the features' own files are theirs
}

} // namespace
} // namespace zorva::profile_store_test
