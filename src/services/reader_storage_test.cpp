/*
 * Runs ReaderStorage against temporary data and documents folders, covering first start,
 * migration, restarts and damaged or foreign files. Each test lays out files, runs initialize() to
 * its end with wait(), then checks the opened box, the files left on disk and the log lines.
 * Distinct last_page numbers tell which copy a value came from. A fake clock fixes the stamp in
 * the names of set-aside files, so the tests can spell those names out.
 */
#include "services/reader_storage.h"

#include "services/key_value_box.h"
#include "support/fake_clock.h"
#include "support/hostile_json.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::wait;

// GoogleTest builds a new fixture for each test, so folders and captured log lines do not carry
// over.
class ReaderStorageTest : public ::testing::Test {
protected:
    // ReaderStorage cannot be copied or moved; returning it as a temporary builds it directly in
    // the caller's variable. Its lambda holds the fixture's this pointer, so the storage must not
    // outlive the test.
    ReaderStorage make()
    {
        return ReaderStorage(appData.path(), [this] { return documents.path(); }, clock);
    }
    QStringList boxFolderFiles() const
    {
        // A folder that does not exist gives an empty list too, so the first-start test checks the
        // folder separately.
        QStringList names = QDir(appData.path("reader")).entryList(QDir::Files);
        names.sort();
        return names;
    }

    test::TempDir appData;
    test::TempDir documents;
    test::FakeClock clock;
    test::LogCapture log;
};

TEST_F(ReaderStorageTest, FirstStartWithoutLegacyFilesOpensAnEmptyBox)
{
    ReaderStorage storage = make();
    EXPECT_EQ(storage.box(), nullptr);
    wait(storage.initialize());
    ASSERT_NE(storage.box(), nullptr);
    EXPECT_TRUE(storage.box()->keys().isEmpty());
    EXPECT_TRUE(QFileInfo(appData.path("reader")).isDir());
    // Opening an empty box writes no file; the first put() or remove() creates it.
    EXPECT_EQ(boxFolderFiles(), QStringList{});
    EXPECT_TRUE(log.linesStartingWith("Reader storage:").isEmpty());
}

TEST_F(ReaderStorageTest, BoxKeepsItsValuesAcrossStarts)
{
    {
        // The inner scope destroys this storage before the next one opens, so the values checked
        // below can only come from disk.
        ReaderStorage storage = make();
        wait(storage.initialize());
        wait(storage.box()->put("last_page", 604));
        wait(storage.box()->put("bookmarks", Json::array({1, 2})));
        wait(storage.box()->put("PAGE_CURL", true));
        wait(storage.box()->remove("PAGE_CURL"));
    }
    ReaderStorage again = make();
    wait(again.initialize());
    EXPECT_EQ(again.box()->get("last_page"), Json(604));
    EXPECT_EQ(again.box()->get("bookmarks"), Json::array({1, 2}));
    EXPECT_EQ(again.box()->get("PAGE_CURL"), std::nullopt);
    // Keys come back in the order they were put, not sorted: "bookmarks" would otherwise come
    // first.
    EXPECT_EQ(again.box()->keys(), (QStringList{"last_page", "bookmarks"}));
}

TEST_F(ReaderStorageTest, LegacyCandidatesTable)
{
    struct Case {
        // These two are the legacy files of the row, migrated is the exact content expected in the
        // new box file, and logs holds the expected beginnings of the log lines, in order.
        const char* main;    // nullptr: no file
        const char* backup;  // nullptr: no file
        std::optional<QByteArray> migrated;
        QStringList logs;
    };
    // The odd spacing in the second row's backup shows that migration copies the bytes as they
    // are: encoding the value again would give {"last_page":2}.
    const Case cases[] = {
        {R"({"last_page":3})", R"({"last_page":2})", QByteArray(R"({"last_page":3})"), {}},
        // A damaged main file: the backup's content becomes the box.
        {"{\"last_page\":", R"({"last_page": 2 })", QByteArray(R"({"last_page": 2 })"),
         {"Reader storage: invalid legacy copy: "}},
        // A main file that is no object is passed over without a word.
        {"[1,2]", R"({"last_page":2})", QByteArray(R"({"last_page":2})"), {}},
        {"[1,2]", nullptr, std::nullopt, {}},
        {nullptr, "{broken", std::nullopt, {"Reader storage: invalid legacy copy: "}},
        {nullptr, nullptr, std::nullopt, {}},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(row++);
        test::TempDir rowData;
        test::TempDir rowDocuments;
        if (c.main)
            rowDocuments.write("quran_reader.json", c.main);
        if (c.backup)
            rowDocuments.write("quran_reader.json.bak", c.backup);
        // The log capture is shared by all rows, so lines of the previous row must go first.
        log.clear();
        ReaderStorage storage(rowData.path(), [&] { return rowDocuments.path(); }, clock);
        wait(storage.initialize());
        if (c.migrated) {
            EXPECT_EQ(rowData.read("reader/quran_reader.json"), *c.migrated);
            EXPECT_EQ(storage.box()->get("last_page"), parseJson(*c.migrated)["last_page"]);
        } else {
            // With no usable legacy copy nothing is written, and the box opens empty.
            EXPECT_FALSE(rowData.exists("reader/quran_reader.json"));
            EXPECT_TRUE(storage.box()->keys().isEmpty());
        }
        EXPECT_FALSE(rowData.exists("reader/quran_reader.json.migrating"));
        const QStringList lines = log.linesStartingWith("Reader storage:");
        // Must stop the test on a mismatch, because the loop below indexes c.logs by the position
        // in lines.
        ASSERT_EQ(lines.size(), c.logs.size());
        for (int i = 0; i < lines.size(); ++i)
            EXPECT_TRUE(lines[i].startsWith(c.logs[i])) << lines[i].toStdString();
        // The legacy files stay where they were.
        EXPECT_EQ(rowDocuments.exists("quran_reader.json"), c.main != nullptr);
    }
}

TEST_F(ReaderStorageTest, ABoxWritesNothingBeforeItIsOpen)
{
    // Built without a shape, so this box requires only an object on disk.
    KeyValueBox box(appData.path("reader"), ReaderStorage::kBoxFile, clock);
    // put() skips the change in memory when the box is closed, then save() throws; the exception
    // comes out of the awaited task.
    EXPECT_THROW(wait(box.put("last_page", 1)), std::logic_error);
    EXPECT_FALSE(appData.exists("reader/quran_reader.json"));
    wait(box.open());
    wait(box.put("last_page", 1));
    EXPECT_EQ(appData.read("reader/quran_reader.json"), R"({"last_page":1})");
}

// Migration depends only on whether a box file exists. Here 10 must win over the legacy 99, and
// opening must leave the file's bytes unchanged.
TEST_F(ReaderStorageTest, AnExistingBoxIgnoresNewerLegacyFiles)
{
    appData.write("reader/quran_reader.json", R"({"last_page":10})");
    documents.write("quran_reader.json", R"({"last_page":99})");
    ReaderStorage storage = make();
    wait(storage.initialize());
    EXPECT_EQ(storage.box()->get("last_page"), Json(10));
    EXPECT_EQ(appData.read("reader/quran_reader.json"), R"({"last_page":10})");
}

TEST_F(ReaderStorageTest, UnavailableLegacyPlacesAreLoggedAndPassedOver)
{
    // The exception is caught in readLegacy(), which logs it and reports no copy, so the step
    // completes with an empty box.
    ReaderStorage noDocuments(appData.path(), []() -> QString { throw std::runtime_error("no documents"); }, clock);
    wait(noDocuments.initialize());
    EXPECT_EQ(log.linesStartingWith("Reader storage: legacy directory unavailable: no documents").size(), 1);
    EXPECT_NE(noDocuments.box(), nullptr);

    test::TempDir other;
    // A folder under the main file's name is neither missing nor readable bytes: it is logged with
    // its refusal, and the backup's 5 is migrated.
    QDir(documents.path()).mkpath("quran_reader.json");  // no file at all
    documents.write("quran_reader.json.bak", R"({"last_page":5})");
    ReaderStorage storage(other.path(), [this] { return documents.path(); }, clock);
    wait(storage.initialize());
    EXPECT_EQ(log.linesStartingWith("Reader storage: legacy copy passed over (not a regular file): ").size(), 1);
    EXPECT_EQ(storage.box()->get("last_page"), Json(5));
}

TEST_F(ReaderStorageTest, FolderThatCannotBeMadeFailsTheCall)
{
    appData.write("reader", "a file where the folder goes");
    ReaderStorage storage = make();
    EXPECT_THROW(wait(storage.initialize()), std::exception);
    // m_opened is set only after the box has opened, so a failed step hands out no box.
    EXPECT_EQ(storage.box(), nullptr);
}

// A hostile legacy main file is passed over for the good legacy backup; a
// hostile box is set aside for its own backup. Neither stops the reader's step.
TEST_F(ReaderStorageTest, HostileLegacyFilesAndBoxesTakeTheirDamagedFilePaths)
{
    QList<test::HostileDocument> boxDamage = test::hostileDocuments(R"({"last_page":7})");
    // This one decodes without error, so only the check for an object can refuse it.
    boxDamage << test::HostileDocument{"an array", "[7]"};
    for (const test::HostileDocument& document : boxDamage) {
        SCOPED_TRACE(document.name);
        test::TempDir rowData;
        test::TempDir rowDocuments;
        rowDocuments.write("quran_reader.json", document.bytes);
        rowDocuments.write("quran_reader.json.bak", R"({"last_page":5})");
        ReaderStorage legacy(rowData.path(), [&] { return rowDocuments.path(); }, clock);
        EXPECT_NO_THROW(wait(legacy.initialize()));
        EXPECT_EQ(legacy.box()->get("last_page"), Json(5));

        test::TempDir boxData;
        // A box file is present this time, so the legacy folder, whose backup still holds 5, is
        // not consulted. The 6 below proves that the box's own backup was restored.
        boxData.write("reader/quran_reader.json", document.bytes);
        boxData.write("reader/quran_reader.json.bak", R"({"last_page":6})");
        ReaderStorage box(boxData.path(), [&] { return rowDocuments.path(); }, clock);
        EXPECT_NO_THROW(wait(box.initialize()));
        EXPECT_EQ(box.box()->get("last_page"), Json(6));
        // The damaged file is renamed with its bytes intact; the stamp is the fake clock's time.
        EXPECT_EQ(boxData.read("reader/quran_reader.json.unreadable-20260301T120000000Z"), document.bytes);
        // The next write keeps the good copy as the backup, never the damaged one.
        wait(box.box()->put("last_page", 8));
        EXPECT_EQ(boxData.read("reader/quran_reader.json.bak"), R"({"last_page":6})");
    }
}

// A file with none of the reader's keys (another store's file, any other JSON
// object), or a link to any JSON file, is not the box: it is set aside for the
// backup, which stays the backup after the next write. A legacy copy of that kind
// is passed over.
TEST_F(ReaderStorageTest, AStandInFileOrALinkIsNotTakenForTheBox)
{
    const QByteArray good = R"({"last_page":6})";
    // The first three decode as objects but hold none of the reader's keys. The last is a valid
    // box and matters only as the target of a link.
    const QByteArray strangers[] = {
        R"({"tasbih":{"n":4},"_sections":{"tasbih":20}})",
        R"({"app.locale":"en","window.maximized":true})",
        R"({"name":"some package","version":"1.0.0"})",
        good,
    };
    for (const QByteArray& stranger : strangers) {
        for (const bool asLink : {false, true}) {
            // As a regular file the good content simply is the box, so there is nothing to set
            // aside.
            if (!asLink && stranger == good)
                continue;
            SCOPED_TRACE(stranger.toStdString() + (asLink ? " (a link to it)" : ""));
            test::TempDir rowData;
            test::TempDir rowDocuments;
            // Lies in the documents folder under a name that readLegacy() does not look for, so it
            // cannot be migrated by itself.
            const QString other = rowDocuments.write("other.json", stranger);
            rowData.write("reader/quran_reader.json.bak", good);
            if (asLink)
                ASSERT_TRUE(QFile::link(other, rowData.path("reader/quran_reader.json")));
            else
                rowData.write("reader/quran_reader.json", stranger);
            ReaderStorage box(rowData.path(), [&] { return rowDocuments.path(); }, clock);
            wait(box.initialize());
            EXPECT_EQ(box.box()->keys(), QStringList{"last_page"});
            // Setting aside renames the link itself, so the entry with the stamp is still a link
            // in that case and a plain file in the other.
            EXPECT_EQ(QFileInfo(rowData.path("reader/quran_reader.json.unreadable-20260301T120000000Z")).isSymLink(),
                      asLink);
            wait(box.box()->put("last_page", 8));
            EXPECT_EQ(rowData.read("reader/quran_reader.json.bak"), good);
            // Neither setting the link aside nor the later put() may write through it into the
            // file it points to.
            EXPECT_EQ(rowDocuments.read("other.json"), stranger);

            // The same in the legacy folder: passed over for the legacy backup.
            test::TempDir legacyData;
            test::TempDir legacyDocuments;
            const QString legacyOther = legacyData.write("elsewhere.json", stranger);
            legacyDocuments.write("quran_reader.json.bak", good);
            if (asLink)
                ASSERT_TRUE(QFile::link(legacyOther, legacyDocuments.path("quran_reader.json")));
            else
                legacyDocuments.write("quran_reader.json", stranger);
            // No box file exists in legacyData, so initialize() does read the legacy folder here.
            // elsewhere.json sits beside the box folder, not in it.
            ReaderStorage legacy(legacyData.path(), [&] { return legacyDocuments.path(); }, clock);
            wait(legacy.initialize());
            EXPECT_EQ(legacy.box()->keys(), QStringList{"last_page"});
        }
    }
}

TEST_F(ReaderStorageTest, OpeningTheBoxClearsLeftoversOfKilledWrites)
{
    appData.write("reader/quran_reader.json", R"({"last_page":10})");
    // Both leftovers are cut-off JSON, as a write killed halfway would leave them.
    appData.write("reader/quran_reader.json.tmp", R"({"last_page":1)");
    appData.write("reader/quran_reader.json.bak.seed", R"({)");
    ReaderStorage storage = make();
    wait(storage.initialize());
    // The test wrote no .bak file: opening a good box that has no backup also creates one.
    EXPECT_EQ(boxFolderFiles(), (QStringList{"quran_reader.json", "quran_reader.json.bak"}));
}

} // namespace
} // namespace zorva
