#include "services/reader_storage.h"

#include "services/key_value_box.h"
#include "support/fake_clock.h"
#include "support/hostile_json.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::wait;

class ReaderStorageTest : public ::testing::Test {
protected:
    ReaderStorage make()
    {
        return ReaderStorage(appData.path(), [this] { return documents.path(); }, clock);
    }
    QStringList boxFolderFiles() const
    {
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
    EXPECT_EQ(boxFolderFiles(), QStringList{});
    EXPECT_TRUE(log.linesStartingWith("Reader storage:").isEmpty());
}

TEST_F(ReaderStorageTest, BoxKeepsItsValuesAcrossStarts)
{
    {
        ReaderStorage storage = make();
        wait(storage.initialize());
        wait(storage.box()->put("lastPage", 604));
        wait(storage.box()->put("bookmarks", Json::array({1, 2})));
        wait(storage.box()->put("gone", true));
        wait(storage.box()->remove("gone"));
    }
    ReaderStorage again = make();
    wait(again.initialize());
    EXPECT_EQ(again.box()->get("lastPage"), Json(604));
    EXPECT_EQ(again.box()->get("bookmarks"), Json::array({1, 2}));
    EXPECT_EQ(again.box()->get("gone"), std::nullopt);
    EXPECT_EQ(again.box()->keys(), (QStringList{"lastPage", "bookmarks"}));
}

TEST_F(ReaderStorageTest, LegacyCandidatesTable)
{
    struct Case {
        const char* main;    // nullptr: no file
        const char* backup;  // nullptr: no file
        std::optional<QByteArray> migrated;
        QStringList logs;
    };
    const Case cases[] = {
        {R"({"lastPage":3})", R"({"lastPage":2})", QByteArray(R"({"lastPage":3})"), {}},
        // A damaged main file: the backup's content becomes the box.
        {"{\"lastPage\":", R"({"lastPage": 2 })", QByteArray(R"({"lastPage": 2 })"),
         {"Reader storage: invalid legacy copy: "}},
        // A main file that is no object is passed over without a word.
        {"[1,2]", R"({"lastPage":2})", QByteArray(R"({"lastPage":2})"), {}},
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
        log.clear();
        ReaderStorage storage(rowData.path(), [&] { return rowDocuments.path(); }, clock);
        wait(storage.initialize());
        if (c.migrated) {
            EXPECT_EQ(rowData.read("reader/quran_reader.json"), *c.migrated);
            EXPECT_EQ(storage.box()->get("lastPage"), parseJson(*c.migrated)["lastPage"]);
        } else {
            EXPECT_FALSE(rowData.exists("reader/quran_reader.json"));
            EXPECT_TRUE(storage.box()->keys().isEmpty());
        }
        EXPECT_FALSE(rowData.exists("reader/quran_reader.json.migrating"));
        const QStringList lines = log.linesStartingWith("Reader storage:");
        ASSERT_EQ(lines.size(), c.logs.size());
        for (int i = 0; i < lines.size(); ++i)
            EXPECT_TRUE(lines[i].startsWith(c.logs[i])) << lines[i].toStdString();
        // The legacy files stay where they were.
        EXPECT_EQ(rowDocuments.exists("quran_reader.json"), c.main != nullptr);
    }
}

TEST_F(ReaderStorageTest, ABoxWritesNothingBeforeItIsOpen)
{
    KeyValueBox box(appData.path("reader"), ReaderStorage::kBoxFile, clock);
    EXPECT_THROW(wait(box.put("lastPage", 1)), std::logic_error);
    EXPECT_FALSE(appData.exists("reader/quran_reader.json"));
    wait(box.open());
    wait(box.put("lastPage", 1));
    EXPECT_EQ(appData.read("reader/quran_reader.json"), R"({"lastPage":1})");
}

TEST_F(ReaderStorageTest, AnExistingBoxIgnoresNewerLegacyFiles)
{
    appData.write("reader/quran_reader.json", R"({"lastPage":10})");
    documents.write("quran_reader.json", R"({"lastPage":99})");
    ReaderStorage storage = make();
    wait(storage.initialize());
    EXPECT_EQ(storage.box()->get("lastPage"), Json(10));
    EXPECT_EQ(appData.read("reader/quran_reader.json"), R"({"lastPage":10})");
}

TEST_F(ReaderStorageTest, UnavailableLegacyPlacesAreLoggedAndPassedOver)
{
    ReaderStorage noDocuments(appData.path(), []() -> QString { throw std::runtime_error("no documents"); }, clock);
    wait(noDocuments.initialize());
    EXPECT_EQ(log.linesStartingWith("Reader storage: legacy directory unavailable: no documents").size(), 1);
    EXPECT_NE(noDocuments.box(), nullptr);

    test::TempDir other;
    QDir(documents.path()).mkpath("quran_reader.json");  // cannot be read as a file
    documents.write("quran_reader.json.bak", R"({"lastPage":5})");
    ReaderStorage storage(other.path(), [this] { return documents.path(); }, clock);
    wait(storage.initialize());
    EXPECT_EQ(log.linesStartingWith("Reader storage: legacy copy unavailable: ").size(), 1);
    EXPECT_EQ(storage.box()->get("lastPage"), Json(5));
}

TEST_F(ReaderStorageTest, FolderThatCannotBeMadeFailsTheCall)
{
    appData.write("reader", "a file where the folder goes");
    ReaderStorage storage = make();
    EXPECT_THROW(wait(storage.initialize()), std::exception);
    EXPECT_EQ(storage.box(), nullptr);
}

// A hostile legacy main file is passed over for the good legacy backup; a
// hostile box is set aside for its own backup. Neither stops the reader's step.
TEST_F(ReaderStorageTest, HostileLegacyFilesAndBoxesTakeTheirDamagedFilePaths)
{
    QList<test::HostileDocument> boxDamage = test::hostileDocuments(R"({"lastPage":7})");
    boxDamage << test::HostileDocument{"an array", "[7]"};
    for (const test::HostileDocument& document : boxDamage) {
        SCOPED_TRACE(document.name);
        test::TempDir rowData;
        test::TempDir rowDocuments;
        rowDocuments.write("quran_reader.json", document.bytes);
        rowDocuments.write("quran_reader.json.bak", R"({"lastPage":5})");
        ReaderStorage legacy(rowData.path(), [&] { return rowDocuments.path(); }, clock);
        EXPECT_NO_THROW(wait(legacy.initialize()));
        EXPECT_EQ(legacy.box()->get("lastPage"), Json(5));

        test::TempDir boxData;
        boxData.write("reader/quran_reader.json", document.bytes);
        boxData.write("reader/quran_reader.json.bak", R"({"lastPage":6})");
        ReaderStorage box(boxData.path(), [&] { return rowDocuments.path(); }, clock);
        EXPECT_NO_THROW(wait(box.initialize()));
        EXPECT_EQ(box.box()->get("lastPage"), Json(6));
        EXPECT_EQ(boxData.read("reader/quran_reader.json.unreadable-20260301T120000000Z"), document.bytes);
        // The next write keeps the good copy as the backup, never the damaged one.
        wait(box.box()->put("lastPage", 8));
        EXPECT_EQ(boxData.read("reader/quran_reader.json.bak"), R"({"lastPage":6})");
    }
}

TEST_F(ReaderStorageTest, OpeningTheBoxClearsLeftoversOfKilledWrites)
{
    appData.write("reader/quran_reader.json", R"({"lastPage":10})");
    appData.write("reader/quran_reader.json.tmp", R"({"lastPage":1)");
    appData.write("reader/quran_reader.json.bak.seed", R"({)");
    ReaderStorage storage = make();
    wait(storage.initialize());
    EXPECT_EQ(boxFolderFiles(), (QStringList{"quran_reader.json", "quran_reader.json.bak"}));
}

} // namespace
} // namespace zorva
