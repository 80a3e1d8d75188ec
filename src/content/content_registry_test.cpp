/*
 * Lays pack folders down in a temporary user and machine tree, scans them, and checks what the
 * registry reports as installed, rejected and provided. The place helper builds a pack through
 * markInstalled, while the refusal test writes marker and manifest files by hand to get broken
 * ones. Placed packs are checked only after scan has been waited for, since the answers come from
 * the last scan.
 */
#include "content/content_registry.h"

#include "support/pack_builder.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace zorva {
namespace {

class ContentRegistryTest : public ::testing::Test {
protected:
    // The order of these members matters: paths is built from dir and registry from paths, and C++
    // initializes members in the order they are declared.
    test::TempDir dir;
    ContentPaths paths = ContentPaths::under(dir.path(QStringLiteral("user")), dir.path(QStringLiteral("machine")));
    ContentRegistry registry{paths};

    // A pack folder as the installer leaves it.
    void place(const QString& packsFolder, const QString& folderName, const QString& id, const QString& version,
               const QStringList& provides = {QStringLiteral("quran")})
    {
        // The manifest takes its id from a separate parameter, so a test can give the folder one
        // name and the manifest another.
        const PackManifest manifest =
            PackManifest::fromBytes(jsonBytes(test::manifestJson(id, version, provides, {})));
        const QString folder = QDir(packsFolder).filePath(folderName);
        QDir().mkpath(folder);
        ContentRegistry::markInstalled(folder, manifest);
    }
};

TEST_F(ContentRegistryTest, EmptyWhenNoFolderExistsAndStillNotifies)
{
    // The spy is attached before the scan, as it records only signals emitted after it is made.
    QSignalSpy changed(&registry, &Observable::changed);
    test::wait(registry.scan());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(registry.installed().isEmpty());
    EXPECT_TRUE(registry.rejected().isEmpty());
}

TEST_F(ContentRegistryTest, ScansBothFoldersAndSortsById)
{
    // The packs are placed out of order and in both trees. The expected order adhkar, hadith,
    // word.info puts the machine pack between two user packs, so the sorting runs across both
    // folders and not within each.
    place(paths.packs, QStringLiteral("word.info"), QStringLiteral("word.info"), QStringLiteral("1"), {QStringLiteral("word/info")});
    place(paths.packs, QStringLiteral("adhkar"), QStringLiteral("adhkar"), QStringLiteral("1"), {QStringLiteral("audio/adhkar")});
    place(paths.machinePacks, QStringLiteral("hadith"), QStringLiteral("hadith"), QStringLiteral("2"), {QStringLiteral("hadith")});
    test::wait(registry.scan());

    const QList<InstalledPack> installed = registry.installed();
    // A fatal check, because the lines below index into the list.
    ASSERT_EQ(installed.size(), 3);
    EXPECT_EQ(installed[0].manifest.id, QStringLiteral("adhkar"));
    EXPECT_EQ(installed[1].manifest.id, QStringLiteral("hadith"));
    EXPECT_TRUE(installed[1].machineWide);
    EXPECT_EQ(installed[2].manifest.id, QStringLiteral("word.info"));
    EXPECT_FALSE(installed[2].machineWide);
    EXPECT_EQ(installed[2].directory, QDir(paths.packs).filePath(QStringLiteral("word.info")));
    // A declared prefix is matched exactly: with "word/info" declared, neither its parent "word"
    // nor a path below it is provided.
    EXPECT_TRUE(registry.provides(QStringLiteral("word/info")));
    EXPECT_FALSE(registry.provides(QStringLiteral("word")));
    EXPECT_FALSE(registry.provides(QStringLiteral("word/info/x")));
}

TEST_F(ContentRegistryTest, UserCopyReplacesMachineCopy)
{
    // The two copies declare different prefixes, so the checks below can tell replacing from
    // merging: "quran/old" has to vanish along with the machine copy.
    place(paths.machinePacks, QStringLiteral("quran.x"), QStringLiteral("quran.x"), QStringLiteral("1.0"),
          {QStringLiteral("quran/old")});
    place(paths.packs, QStringLiteral("quran.x"), QStringLiteral("quran.x"), QStringLiteral("2.0"), {QStringLiteral("quran/new")});
    test::wait(registry.scan());
    const std::optional<InstalledPack> pack = registry.packById(QStringLiteral("quran.x"));
    ASSERT_TRUE(pack);
    EXPECT_FALSE(pack->machineWide);
    EXPECT_EQ(pack->manifest.version, QStringLiteral("2.0"));
    EXPECT_EQ(registry.installed().size(), 1);
    EXPECT_TRUE(registry.provides(QStringLiteral("quran/new")));
    EXPECT_FALSE(registry.provides(QStringLiteral("quran/old")));
}

TEST_F(ContentRegistryTest, RefusedAndSkippedFolders)
{
    // A folder with no marker is passed over in silence, neither installed nor rejected.
    QDir().mkpath(QDir(paths.packs).filePath(QStringLiteral("staging.like")));
    dir.write(QStringLiteral("user/packs/no.manifest/.installed"), "{}");
    dir.write(QStringLiteral("user/packs/bad.json/.installed"), "{}");
    dir.write(QStringLiteral("user/packs/bad.json/.manifest.json"), "{broken");
    place(paths.packs, QStringLiteral("named.wrong"), QStringLiteral("named.right"), QStringLiteral("1"));
    dir.write(QStringLiteral("user/packs/stray-file"), "not a folder");
    test::wait(registry.scan());

    EXPECT_TRUE(registry.installed().isEmpty());
    const QMap<QString, QString> rejected = registry.rejected();
    // Five entries were laid down. The three with a marker are rejected with a reason; the folder
    // without one and the stray file do not appear.
    EXPECT_EQ(rejected.size(), 3);
    EXPECT_EQ(rejected.value(QStringLiteral("no.manifest")),
              QStringLiteral("installed marker present but the manifest is missing"));
    // Only the fixed start of the message is compared, so the detail after the colon may vary.
    EXPECT_TRUE(rejected.value(QStringLiteral("bad.json")).startsWith(QStringLiteral("manifest is not valid UTF-8 JSON: ")));
    EXPECT_EQ(rejected.value(QStringLiteral("named.wrong")),
              QStringLiteral("the pack directory is named \"named.wrong\" but its manifest says \"named.right\""));
    EXPECT_FALSE(rejected.contains(QStringLiteral("staging.like")));
}

TEST_F(ContentRegistryTest, MarkInstalledWritesManifestThenMarker)
{
    const QString folder = dir.path(QStringLiteral("p"));
    QDir().mkpath(folder);
    const PackManifest manifest = PackManifest::fromBytes(
        jsonBytes(test::manifestJson(QStringLiteral("p"), QStringLiteral("3.1"), {QStringLiteral("quran")}, {})));
    ContentRegistry::markInstalled(folder, manifest);
    EXPECT_EQ(PackManifest::fromBytes(dir.read(QStringLiteral("p/.manifest.json"))), manifest);
    // The marker holds just the id and version; the full manifest is in the file beside it.
    EXPECT_EQ(parseJson(dir.read(QStringLiteral("p/.installed"))), (Json{{"id", "p"}, {"version", "3.1"}}));
}

} // namespace
} // namespace zorva
