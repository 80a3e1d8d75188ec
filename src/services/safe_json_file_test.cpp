/*
 * Checks SafeJsonFile and the safe_json helpers against real files in a temporary folder. A
 * typical test plants bytes on disk, runs a read, write or remove to its end with wait, then
 * compares the returned value, the bytes left behind, the folder listing and the captured log
 * lines. The fake clock fixes the time stamp in set-aside names, so a test can spell them out in
 * full. A few tests start two tasks before awaiting either, to show that work on one file runs in
 * the order it was asked for.
 */
#include "services/safe_json_file.h"
#include "utils/json.h"

#include "support/fake_clock.h"
#include "support/hostile_json.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

namespace zorva {
namespace {

using test::wait;

const QString kStamp = QStringLiteral("20260301T120000000Z");

class SafeJsonFileTest : public ::testing::Test {
protected:
    // Lists the files directly inside the folder, the temporary root by default. The sort puts '.'
    // before letters, so an expected list has doc.json.unreadable-x before doc.jsonAb12Cd.
    QStringList files(const QString& folder = {}) const
    {
        QStringList names = QDir(dir.path(folder)).entryList(QDir::Files);
        names.sort();
        return names;
    }

    test::TempDir dir;
    test::FakeClock clock;
    test::LogCapture log;
};

TEST_F(SafeJsonFileTest, FirstWriteCreatesFoldersAndNoBackupThenAReadSeedsOne)
{
    SafeJsonFile file(dir.path("a/b/doc.json"), clock);
    // Nothing existed before this write, so there is no earlier content to keep and no .bak
    // appears.
    wait(file.write(Json{{"n", 1}}));
    EXPECT_EQ(files("a/b"), QStringList{"doc.json"});
    EXPECT_EQ(dir.read("a/b/doc.json"), R"({"n":1})");

    const std::optional<Json> value = wait(SafeJsonFile(dir.path("a/b/doc.json"), clock).read());
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, (Json{{"n", 1}}));
    EXPECT_EQ(files("a/b"), (QStringList{"doc.json", "doc.json.bak"}));
    EXPECT_EQ(dir.read("a/b/doc.json.bak"), R"({"n":1})");
    EXPECT_EQ(file.backup(), dir.path("a/b/doc.json.bak"));
}

TEST_F(SafeJsonFileTest, EachWriteKeepsThePreviousContentAsTheBackup)
{
    SafeJsonFile file(dir.path("doc.json"), clock);
    wait(file.write(Json{{"v", "first"}}));
    wait(file.write(Json{{"v", "second"}}));
    // The backup is one step deep: after this write the main holds third, the backup holds second,
    // and first is in neither file.
    wait(file.write(Json{{"v", "third"}}));
    EXPECT_EQ(dir.read("doc.json"), R"({"v":"third"})");
    EXPECT_EQ(dir.read("doc.json.bak"), R"({"v":"second"})");
    EXPECT_EQ(files(), (QStringList{"doc.json", "doc.json.bak"}));
}

TEST_F(SafeJsonFileTest, WriteEncodesTheDocumentWhenCalled)
{
    Json document{{"v", 1}};
    // The SafeJsonFile is a temporary, destroyed at the end of this statement, so the task must
    // not depend on it. The JSON text is made during the call, so the change to document below
    // comes too late to reach the file.
    auto task = SafeJsonFile(dir.path("doc.json"), clock).write(document);
    document["v"] = 2;
    wait(std::move(task));
    EXPECT_EQ(dir.read("doc.json"), R"({"v":1})");
}

TEST_F(SafeJsonFileTest, KnownGoodMainBecomesTheBackupWithoutBeingDecoded)
{
    SafeJsonFile file(dir.path("doc.json"), clock);
    wait(file.write(Json{{"v", 1}}));
    // The file changes after the object's own write, which already counted it as good. The next
    // write therefore moves these bytes to the backup as they are; decoding them would have
    // failed.
    dir.write("doc.json", "changed behind our back");
    wait(file.write(Json{{"v", 2}}));
    EXPECT_EQ(dir.read("doc.json.bak"), "changed behind our back");
    EXPECT_EQ(dir.read("doc.json"), R"({"v":2})");
}

TEST_F(SafeJsonFileTest, WriteOverADamagedUnknownMainSetsItAsideAndKeepsTheBackup)
{
    dir.write("doc.json", "{\"v\":");
    dir.write("doc.json.bak", R"({"v":0})");
    // This object has neither read nor written the file, so the write has to check the main before
    // replacing it. Moving the truncated text to .bak would have destroyed the good {"v":0}.
    wait(SafeJsonFile(dir.path("doc.json"), clock).write(Json{{"v", 1}}));
    EXPECT_EQ(dir.read("doc.json"), R"({"v":1})");
    EXPECT_EQ(dir.read("doc.json.bak"), R"({"v":0})");
    EXPECT_EQ(dir.read("doc.json.unreadable-" + kStamp), "{\"v\":");
}

TEST_F(SafeJsonFileTest, BackToBackWritesOnTwoObjectsKeepTheirOrder)
{
    auto first = SafeJsonFile(dir.path("doc.json"), clock).write(Json{{"v", "first"}});
    // "./doc.json" is another spelling of the same file, so the order has to hold per file, not
    // per object or path text. Run the other way round, the main would end as first and the backup
    // as second.
    auto second = SafeJsonFile(dir.path("./doc.json"), clock).write(Json{{"v", "second"}});
    wait(std::move(first));
    wait(std::move(second));
    EXPECT_EQ(dir.read("doc.json"), R"({"v":"second"})");
    EXPECT_EQ(dir.read("doc.json.bak"), R"({"v":"first"})");
}

// Every row of the restore table, each on a fresh path.
TEST_F(SafeJsonFileTest, ReadRestoreTable)
{
    enum State { Good, Missing, Damaged };
    struct Row {
        State main;
        State backup;
        std::optional<Json> result;
        QByteArray mainAfter;  // empty: no main file
        bool mainSetAside;
        bool backupSetAside;
        QStringList logs;
    };
    const QByteArray good = R"({"from":"main"})";
    const QByteArray goodBackup = R"({"from":"backup"})";
    const QByteArray damaged = "{\"from\":\"main\"";  // truncated
    // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 is '(' and cannot continue it. The JSON
    // around it is well formed, so the encoding alone makes this text damaged.
    const QByteArray badUtf8 = "{\"from\":\"\xC3\x28\"}";
    const Json backupValue{{"from", "backup"}};
    const QString p = "doc.json";
    const Row rows[] = {
        {Good, Good, Json{{"from", "main"}}, good, false, false, {}},
        {Good, Damaged, Json{{"from", "main"}}, good, false, false, {}},
        {Missing, Missing, std::nullopt, {}, false, false, {}},
        {Missing, Good, backupValue, goodBackup, false, false, {"%1: restored from its backup"}},
        {Missing, Damaged, std::nullopt, {}, false, true, {"%1.bak: unreadable, set aside: "}},
        {Damaged, Good, backupValue, goodBackup, true, false,
         {"%1: unreadable, set aside: ", "%1: restored from its backup"}},
        {Damaged, Missing, std::nullopt, {}, true, false, {"%1: unreadable, set aside: "}},
        {Damaged, Damaged, std::nullopt, {}, true, true,
         {"%1: unreadable, set aside: ", "%1.bak: unreadable, set aside: "}},
    };
    int index = 0;
    for (const Row& row : rows) {
        const QString folder = QStringLiteral("row%1").arg(index++);
        const QString path = dir.path(folder + "/" + p);
        QDir().mkpath(dir.path(folder));
        // index was already advanced when the folder was named, so the damaged rows 5, 6 and 7 see
        // 6, 7 and 8 here and get badUtf8, damaged and badUtf8. Moving a row can change its kind
        // of damage.
        if (row.main != Missing)
            dir.write(folder + "/" + p, row.main == Good ? good : (index % 2 ? damaged : badUtf8));
        if (row.backup != Missing)
            dir.write(folder + "/" + p + ".bak", row.backup == Good ? goodBackup : damaged);
        log.clear();
        SCOPED_TRACE(folder.toStdString());

        const std::optional<Json> value = wait(SafeJsonFile(path, clock).read());

        EXPECT_EQ(value, row.result);
        EXPECT_EQ(dir.read(folder + "/" + p), row.mainAfter);
        EXPECT_EQ(dir.exists(folder + "/" + p + ".unreadable-" + kStamp), row.mainSetAside);
        EXPECT_EQ(dir.exists(folder + "/" + p + ".bak.unreadable-" + kStamp), row.backupSetAside);
        if (row.backup == Good) { // the backup itself stays
            EXPECT_EQ(dir.read(folder + "/" + p + ".bak"), goodBackup);
        }
        if (row.main == Good && row.backup == Damaged) { // an existing backup is not re-seeded
            EXPECT_EQ(dir.read(folder + "/" + p + ".bak"), damaged);
        }
        const QStringList lines = log.linesStartingWith(dir.path(folder));
        // ASSERT stops the test on a mismatch, because the loop below uses the line number as an
        // index into row.logs.
        ASSERT_EQ(lines.size(), row.logs.size()) << lines.join(" / ").toStdString();
        for (int i = 0; i < lines.size(); ++i)
            EXPECT_TRUE(lines[i].startsWith(row.logs[i].arg(path))) << lines[i].toStdString();
        EXPECT_FALSE(dir.exists(folder + "/" + p + ".tmp"));
    }
}

TEST_F(SafeJsonFileTest, RestoredMainIsGoodForLaterReadsAndWrites)
{
    dir.write("doc.json", "not json");
    dir.write("doc.json.bak", R"({"v":0})");
    SafeJsonFile file(dir.path("doc.json"), clock);
    EXPECT_EQ(wait(file.read()), (Json{{"v", 0}}));
    EXPECT_EQ(wait(file.read()), (Json{{"v", 0}}));
    // This write moves the restored main to the backup. Both held {"v":0}, so the backup reads as
    // before, and "not json" never gets there.
    wait(file.write(Json{{"v", 1}}));
    EXPECT_EQ(dir.read("doc.json.bak"), R"({"v":0})");
    EXPECT_EQ(wait(file.read()), (Json{{"v", 1}}));
}

TEST_F(SafeJsonFileTest, SetAsideNamesCountUpWhenTaken)
{
    // The plain stamped name and the one ending in -1 are taken, so the first bad file gets -2.
    // The clock stands still, so the second gets -3.
    dir.write("doc.json.unreadable-" + kStamp, "older");
    dir.write("doc.json.unreadable-" + kStamp + "-1", "older");
    dir.write("doc.json", "bad 1");
    SafeJsonFile file(dir.path("doc.json"), clock);
    EXPECT_EQ(wait(file.read()), std::nullopt);
    EXPECT_EQ(dir.read("doc.json.unreadable-" + kStamp + "-2"), "bad 1");
    dir.write("doc.json", "bad 2");
    EXPECT_EQ(wait(file.read()), std::nullopt);
    EXPECT_EQ(dir.read("doc.json.unreadable-" + kStamp + "-3"), "bad 2");
    // After 1045 ms the stamp reads 120001045 instead of 120000000. That name is free, so no
    // number is added.
    clock.advance(std::chrono::milliseconds(1045));
    dir.write("doc.json", "bad 3");
    EXPECT_EQ(wait(file.read()), std::nullopt);
    EXPECT_EQ(dir.read("doc.json.unreadable-20260301T120001045Z"), "bad 3");
}

TEST_F(SafeJsonFileTest, RemoveDeletesExactlyTheFiveFilesAndKeepsSetAsideOnes)
{
    // The first five names are the document, its backup and their staging files. The last two only
    // share the beginning of the name, so a removal by prefix would take too much.
    for (const char* name : {"doc.json", "doc.json.bak", "doc.json.tmp", "doc.json.bak.tmp", "doc.json.bak.seed",
                             "doc.json.unreadable-x", "doc.json.other"})
        dir.write(name, "{}");
    wait(SafeJsonFile(dir.path("doc.json"), clock).remove());
    EXPECT_EQ(files(), (QStringList{"doc.json.other", "doc.json.unreadable-x"}));
}

TEST_F(SafeJsonFileTest, ReadOfNothingReturnsNoneAndCreatesNothing)
{
    EXPECT_EQ(wait(SafeJsonFile(dir.path("none/doc.json"), clock).read()), std::nullopt);
    EXPECT_FALSE(dir.exists("none"));
}

TEST_F(SafeJsonFileTest, NonObjectDocumentsDecode)
{
    // No shape check is passed to the constructor, so an array is as good a document as an object.
    dir.write("doc.json", "[1,2]");
    EXPECT_EQ(wait(SafeJsonFile(dir.path("doc.json"), clock).read()), Json::parse("[1,2]"));
}

TEST_F(SafeJsonFileTest, UnreadableMainFailsTheReadAndSetsNothingAside)
{
    // The path runs through a plain file, so the lookup fails with an error other than a missing
    // file. That says nothing about the document, so the read throws instead of answering none or
    // setting something aside.
    dir.write("plain", "a file where a folder should be");
    EXPECT_THROW(wait(SafeJsonFile(dir.path("plain/doc.json"), clock).read()), FileSystemError);
    EXPECT_EQ(files(), QStringList{"plain"});
}

// What is no document file at all, or far too large to be one, is set aside
// unread, whether a read or a write meets it first, and the backup stays the
// document.
TEST_F(SafeJsonFileTest, AFolderAPipeOrAHugeFileInPlaceIsSetAsideAndTheBackupUsed)
{
    struct Case {
        const char* name;
        // An ASSERT inside a plant function returns from that lambda only: the failure is
        // reported, but the case goes on without its obstacle.
        std::function<void(const QString&)> plant;
        bool isDir;
    };
    const Case cases[] = {
        {"a folder", [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path + "/inside")); }, true},
        // A pipe no one writes to: opening it to read would wait for ever.
        {"a pipe", [](const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); },
         false},
        // Sparse: it takes no room on the disk, but claims one byte past the cap.
        {"a huge file",
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("{\"v\":\"");
             ASSERT_TRUE(file.resize(safe_json::kMaxDocumentBytes + 1));
         },
         false},
    };
    int row = 0;
    for (const Case& c : cases) {
        for (const bool readFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (readFirst ? ", read" : ", written over"));
            const QString folder = QStringLiteral("case%1").arg(row++);
            QDir().mkpath(dir.path(folder));
            const QString main = dir.path(folder + "/doc.json");
            c.plant(main);
            dir.write(folder + "/doc.json.bak", R"({"v":"backup"})");
            SafeJsonFile file(main, clock);
            if (readFirst) {
                log.clear();
                EXPECT_EQ(wait(file.read()), (Json{{"v", "backup"}}));
                EXPECT_EQ(dir.read(folder + "/doc.json"), R"({"v":"backup"})");
                EXPECT_EQ(log.linesStartingWith(main + ": unreadable, set aside: ").size(), 1);
            } else {
                // The obstacle must not be moved to .bak as if it were the previous content, since
                // that would replace the good backup.
                wait(file.write(Json{{"v", "new"}}));
                EXPECT_EQ(dir.read(folder + "/doc.json"), R"({"v":"new"})");
                EXPECT_EQ(dir.read(folder + "/doc.json.bak"), R"({"v":"backup"})");
            }
            // QFileInfo looks the entry up without opening it, so this check cannot hang on the
            // pipe. isDir shows that the folder was moved as a folder.
            const QFileInfo aside(main + ".unreadable-" + kStamp);
            EXPECT_TRUE(aside.exists() || aside.isSymLink());
            EXPECT_EQ(aside.isDir(), c.isDir);
        }
    }
}

TEST_F(SafeJsonFileTest, FailedWriteLeavesTheMainFileAndDoesNotStopTheQueue)
{
    SafeJsonFile file(dir.path("doc.json"), clock);
    wait(file.write(Json{{"v", 1}}));
    QDir().mkpath(dir.path("doc.json.tmp"));  // the staging file cannot be written
    // Both tasks are started before either is awaited, so the read queues behind a write that is
    // going to fail. The exception must reach only the write's own task, and the read must still
    // run and find 1.
    auto failing = file.write(Json{{"v", 2}});
    auto reading = file.read();
    EXPECT_THROW(wait(std::move(failing)), FileSystemError);
    EXPECT_EQ(wait(std::move(reading)), (Json{{"v", 1}}));
    QDir(dir.path("doc.json.tmp")).removeRecursively();
    wait(file.write(Json{{"v", 3}}));
    EXPECT_EQ(dir.read("doc.json"), R"({"v":3})");
}

// The first read of a file seeds its backup; that seed waits its turn, so a
// delete queued meanwhile is never undone by a late backup.
TEST_F(SafeJsonFileTest, SeedBackupRunsOnTheQueueAndCannotOutliveADelete)
{
    // A seed that comes too late would show only under some timings, so the sequence is repeated,
    // each round on a new file name.
    for (int round = 0; round < 20; ++round) {
        const QString name = QStringLiteral("doc%1.json").arg(round);
        dir.write(name, R"({"v":1})");
        SafeJsonFile file(dir.path(name), clock);
        auto reading = file.read();
        auto removing = file.remove();
        const std::optional<Json> value = wait(std::move(reading));
        wait(std::move(removing));
        EXPECT_FALSE(dir.exists(name + ".bak")) << round;
        EXPECT_FALSE(dir.exists(name)) << round;
        // A read that finds nothing passes too, but a value, if there is one, must be the whole
        // planted document.
        if (value) {
            EXPECT_EQ(*value, (Json{{"v", 1}}));
        }
    }
}

// A hostile main file takes the damaged-file path like any other: set aside,
// and the backup restored.
TEST_F(SafeJsonFileTest, HostileMainFilesAreSetAsideAndTheBackupRestored)
{
    int row = 0;
    for (const test::HostileDocument& hostile : test::hostileDocuments(R"({"v":"main"})")) {
        SCOPED_TRACE(hostile.name);
        const QString folder = QStringLiteral("hostile%1").arg(row++);
        dir.write(folder + "/doc.json", hostile.bytes);
        dir.write(folder + "/doc.json.bak", R"({"v":"backup"})");
        log.clear();
        EXPECT_EQ(wait(SafeJsonFile(dir.path(folder + "/doc.json"), clock).read()), (Json{{"v", "backup"}}));
        EXPECT_EQ(dir.read(folder + "/doc.json.unreadable-" + kStamp), hostile.bytes);
        EXPECT_EQ(dir.read(folder + "/doc.json"), R"({"v":"backup"})");
        EXPECT_EQ(log.linesStartingWith(dir.path(folder + "/doc.json: unreadable, set aside: ")).size(), 1);
    }
}

// A document that breaks its shape is damage too: it never becomes the backup.
TEST_F(SafeJsonFileTest, ADocumentOfTheWrongShapeIsDamage)
{
    dir.write("doc.json", "[1,2]");
    dir.write("doc.json.bak", R"({"v":0})");
    // [1,2] parses, so it is requireObject, run on the decoded document, that makes it damage and
    // supplies the reason in the log line.
    SafeJsonFile file(dir.path("doc.json"), clock, safe_json::requireObject);
    EXPECT_EQ(wait(file.read()), (Json{{"v", 0}}));
    EXPECT_EQ(dir.read("doc.json.unreadable-" + kStamp), "[1,2]");
    EXPECT_EQ(log.linesStartingWith(dir.path("doc.json: unreadable, set aside: not a JSON object")).size(), 1);

    // Written over without a read first: the wrong-shaped main is set aside, the good backup stays.
    dir.write("other.json", "\"text\"");
    dir.write("other.json.bak", R"({"v":1})");
    wait(SafeJsonFile(dir.path("other.json"), clock, safe_json::requireObject).write(Json{{"v", 2}}));
    EXPECT_EQ(dir.read("other.json.bak"), R"({"v":1})");
    EXPECT_EQ(dir.read("other.json.unreadable-" + kStamp), "\"text\"");
}

// What a read would refuse is never written, so it can never replace a good file.
TEST_F(SafeJsonFileTest, WritesThatAReadWouldRefuseFailAndChangeNothing)
{
    SafeJsonFile file(dir.path("doc.json"), clock, safe_json::requireObject);
    wait(file.write(Json{{"v", 1}}));
    // Three writes are refused: an array, an object nested too deep and a text over the size cap.
    // The absence of a .bak afterwards shows that none of them got as far as moving the main.
    EXPECT_THROW(wait(file.write(Json::array({1}))), std::invalid_argument);
    Json deep = Json::object();
    // The innermost {} is one level and each turn adds one, so this makes kMaxJsonDepth + 1
    // levels. With a cap of 2 it would give {"a":{"a":{}}}, three levels deep.
    for (int i = 0; i < kMaxJsonDepth; ++i)
        deep = Json{{"a", std::move(deep)}};
    EXPECT_THROW(wait(file.write(deep)), std::invalid_argument);
    // Two quotes and a member name more than the cap's worth of text.
    EXPECT_THROW(wait(file.write(Json{{"v", std::string(safe_json::kMaxDocumentBytes, 'x')}})), std::invalid_argument);
    EXPECT_EQ(dir.read("doc.json"), R"({"v":1})");
    EXPECT_FALSE(dir.exists("doc.json.bak"));
    // The deepest document a read takes is written.
    Json deepest = Json::object();
    // One turn fewer gives exactly kMaxJsonDepth levels. Writes and reads must agree at this edge,
    // or an accepted document could not be saved again.
    for (int i = 0; i < kMaxJsonDepth - 1; ++i)
        deepest = Json{{"a", std::move(deepest)}};
    wait(file.write(deepest));
    EXPECT_EQ(wait(file.read()), deepest);
}

TEST_F(SafeJsonFileTest, LeftoversOfKilledWritesAreRecognisedByName)
{
    struct Case {
        const char* name;
        std::optional<QString> document;
    };
    // A leftover ends in .tmp, .bak.tmp, .bak.seed, or a dot and six letters or digits. a1B2c has
    // only five characters and a1-2c3 has a hyphen, so neither matches. The document, its backup
    // and set-aside files must give nullopt, or a clean-up by this rule would delete them.
    const Case cases[] = {
        {"doc.json.tmp", QString("doc.json")},
        {"doc.json.bak.tmp", QString("doc.json")},
        {"doc.json.bak.seed", QString("doc.json")},
        {"settings.json.a1B2c3", QString("settings.json")},
        {"x.data.json.bak.tmp", QString("x.data.json")},
        {"doc.json", std::nullopt},
        {"doc.json.bak", std::nullopt},
        {"doc.json.unreadable-20260301T120000000Z", std::nullopt},
        {"settings.json.a1B2c", std::nullopt},
        {"settings.json.a1-2c3", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(safe_json::leftoverOf(c.name), c.document) << c.name;
}

TEST_F(SafeJsonFileTest, RemoveLeftoversTouchesOnlyThisDocumentsLeftovers)
{
    // Two near misses must stay: doc.jsonAb12Cd has no dot before its six characters, and
    // other.json.tmp belongs to another document.
    for (const char* name : {"doc.json", "doc.json.bak", "doc.json.tmp", "doc.json.bak.tmp", "doc.json.bak.seed",
                             "doc.json.Xy12z9", "doc.json.unreadable-x", "other.json.tmp", "doc.jsonAb12Cd"})
        dir.write(name, "{}");
    wait(SafeJsonFile(dir.path("doc.json"), clock).removeLeftovers());
    EXPECT_EQ(files(), (QStringList{"doc.json", "doc.json.bak", "doc.json.unreadable-x", "doc.jsonAb12Cd",
                                    "other.json.tmp"}));
}

// st_mode also carries the file type, so a private regular file reads as 0100600 and the mask
// 07777 leaves 0600. ASSERT cannot be used in a function that returns a value; if stat fails, the
// zeroed struct gives 0, which matches no expected mode.
mode_t storedModeOf(const QString& path)
{
    struct stat status {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status.st_mode & 07777;
}

// Settings, profiles and the reader's box are their user's alone, under the
// usual 022 mask too: the documents, their backups and the folders made for them.
TEST_F(SafeJsonFileTest, DocumentsBackupsAndTheirFoldersArePrivate)
{
    // The mask belongs to the whole process, so the old one is put back before the checks. Under
    // 022 a file created with 0666 would come out as 0644 and a folder created with 0777 as 0755,
    // which the checks would catch.
    const mode_t mask = ::umask(022);
    SafeJsonFile file(dir.path("data/profiles/a.data.json"), clock);
    wait(file.write(Json{{"v", 1}}));
    // The second write is the one that creates the .bak, whose mode is checked too.
    wait(file.write(Json{{"v", 2}}));
    safe_json::writeNow(dir.path("data/settings/settings.json"), "{}", false, clock.now(), nullptr);
    safe_json::writeNow(dir.path("data/settings/settings.json"), "{\"a\":1}", false, clock.now(), nullptr);
    ::umask(mask);
    for (const char* folder : {"data", "data/profiles", "data/settings"})
        EXPECT_EQ(storedModeOf(dir.path(folder)), mode_t(0700)) << folder;
    for (const char* document : {"data/profiles/a.data.json", "data/profiles/a.data.json.bak",
                                 "data/settings/settings.json", "data/settings/settings.json.bak"})
        EXPECT_EQ(storedModeOf(dir.path(document)), mode_t(0600)) << document;
}

} // namespace
} // namespace zorva
