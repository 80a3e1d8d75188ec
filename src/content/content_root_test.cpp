/*
 * Checks ContentRoot and the ContentWatch built on it against temporary user, machine and asset
 * folders. Most tests lay files down, scan the registry if packs are involved, and ask the root;
 * one reads the assets of the actual build instead. Pack changes show only after a scan, while
 * machine folders and assets are seen by the root at once, and several tests rest on that
 * difference. The watch tests add change signals and kept answers, so they attach a spy before
 * making a change and ask again after it.
 */
#include "content/content_root.h"

#include "base/gzip.h"
#include "content/content_id.h"
#include "content/content_registry.h"
#include "content/content_watch.h"
#include "support/pack_builder.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "utils/build_info.h"

#include <QSignalSpy>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace zorva {
namespace {

class ContentRootTest : public ::testing::Test {
protected:
    // Declared in the order they depend on each other: the folder, the paths in it, the registry
    // over the paths, then the root over all of them.
    test::TempDir dir;
    ContentPaths paths = ContentPaths::under(dir.path(QStringLiteral("user")), dir.path(QStringLiteral("machine")));
    ContentRegistry registry{paths};
    // Only the public half of this key pair is kept, so no test can sign a pack that this root
    // would verify. Packs for it are laid down directly by placePack.
    ContentRoot root{paths, registry, test::TestKeyPair::generate().publicHex, dir.path(QStringLiteral("assets"))};

    // An installed pack folder holding the given files.
    void placePack(const QString& id, const QStringList& provides, const QList<test::TestPackFile>& files)
    {
        // The folder is named after the id, because a scan rejects a pack whose folder and
        // manifest disagree.
        const QString folder = paths.packDir(id);
        for (const test::TestPackFile& file : files)
            dir.write(QDir(folder).filePath(file.path), file.bytes);
        // The declared prefixes and the files are independent of each other, so a test can declare
        // a prefix with no file behind it.
        ContentRegistry::markInstalled(folder, PackManifest::fromBytes(jsonBytes(test::manifestJson(id, QStringLiteral("1"), provides, files))));
    }
};

TEST_F(ContentRootTest, PackagedContentWithNothingInstalled)
{
    dir.write(QStringLiteral("assets/packages/mushafcore/assets/jsons/quranV4.json.gz"), "quran bytes");
    test::wait(registry.scan());
    EXPECT_EQ(test::wait(root.read(QStringLiteral("quran/data/quran.json.gz"))), QByteArray("quran bytes"));
    // "quran" has single files in the asset table but is no packaged prefix, so an id missing from
    // the table has nowhere else to be found.
    EXPECT_EQ(test::wait(root.read(QStringLiteral("quran/data/other.json"))), std::nullopt);
    // An id under the packaged prefix is located only where the folder carries it:
    // what it lacks is not installed, not unreadable.
    EXPECT_FALSE(root.has(QStringLiteral("library/books/x.json")));
    // The first "assets" is the root given to the fixture, the second is the start of the asset
    // path "assets/content/data". No scan is needed for the new file to be seen.
    dir.write(QStringLiteral("assets/assets/content/data/books/x.json"), "book bytes");
    // std::get throws if the id was located as a local file, so this checks the kind of reference
    // as well as its path.
    EXPECT_EQ(std::get<BundledContent>(*root.locate(QStringLiteral("library/books/x.json"))).assetPath,
              QStringLiteral("assets/content/data/books/x.json"));
    EXPECT_EQ(test::wait(root.read(QStringLiteral("library/books/x.json"))), QByteArray("book bytes"));
    EXPECT_FALSE(root.has(QStringLiteral("library/books/y.json")));
    // The bare prefix has nothing after it to look up and is not a content id of its own.
    EXPECT_FALSE(root.has(QStringLiteral("library")));
    // A packaged file this build does not carry is not located.
    EXPECT_FALSE(root.has(QStringLiteral("tafsir/en.json.gz")));
    dir.write(QStringLiteral("assets/packages/mushafcore/assets/en.json.gz"), "translation bytes");
    EXPECT_EQ(std::get<BundledContent>(*root.locate(QStringLiteral("tafsir/en.json.gz"))).assetPath,
              QStringLiteral("packages/mushafcore/assets/en.json.gz"));
}

// The reader's packaged content ids reach the assets set-up generated in this build.
TEST(ContentRootPackagedAssets, ReaderDataOfThisBuild)
{
    test::TempDir dir;
    // The user and machine folders are empty, so whatever is read below can only come from the
    // packaged assets.
    ContentPaths paths = ContentPaths::under(dir.path(QStringLiteral("user")), dir.path(QStringLiteral("machine")));
    ContentRegistry registry{paths};
    ContentRoot root{paths, registry, test::TestKeyPair::generate().publicHex,
                     QString::fromUtf8(buildinfo::packagedAssetsDir())};
    test::wait(registry.scan());

    // list tells whether the top level is an array or an object, and entries is the number of
    // elements or members at that level; nested values are not counted.
    struct Expected {
        const char* id;
        bool list;
        size_t entries;
    };
    // The size of the ayah-info list is written as a sum: 2 * 8 + 602 * 15 = 16 + 9030 = 9046.
    for (const Expected& e : {Expected{"quran/data/quran.json.gz", false, 3}, Expected{"quran/data/surah-names.json.gz", false, 3},
                              Expected{"quran/data/pages.json.gz", false, 83664},
                              Expected{"quran/data/ayah-info.json.gz", true, 2 * 8 + 602 * 15},
                              Expected{"quran/data/words.json.gz", false, 83664}, Expected{"tafsir/en.json.gz", false, 6236}}) {
        const std::optional<QByteArray> bytes = test::wait(root.read(QString::fromLatin1(e.id)));
        // Fatal, since the bytes are dereferenced next; the first asset that is missing ends the
        // test with a hint on how to make it.
        ASSERT_TRUE(bytes) << e.id << ": run scripts/setup.sh to generate the assets";
        // Only counted here: the plain (unordered) parser reads the large files quickly.
        const QByteArray text = gunzip(*bytes).value_or(QByteArray());
        // If gunzip fails the text is empty, and parsing it throws, which GoogleTest reports as a
        // failure of this test.
        const nlohmann::json value = nlohmann::json::parse(text.constData(), text.constData() + text.size());
        EXPECT_EQ(value.is_array(), e.list) << e.id;
        EXPECT_EQ(value.size(), e.entries) << e.id;
    }
}

TEST_F(ContentRootTest, InvalidIdsAreNeverAnError)
{
    dir.write(QStringLiteral("user/secret.txt"), "secret");
    // The ids hold a step to the parent folder, a leading slash, no characters at all, and a
    // capital letter. Each has to give the same plain nothing as a file that is not there, with no
    // exception.
    for (const QString& id : {QStringLiteral("../secret.txt"), QStringLiteral("/etc/passwd"), QString(), QStringLiteral("Quran/x")}) {
        EXPECT_FALSE(root.has(id));
        EXPECT_EQ(test::wait(root.read(id)), std::nullopt);
    }
    // The prefix methods do not go through locate, so they are checked on their own.
    EXPECT_FALSE(root.providesPrefix(QStringLiteral("..")));
    EXPECT_EQ(root.baseDirectoryFor(QStringLiteral("../user")), std::nullopt);
}

TEST_F(ContentRootTest, SmallestPackIdWinsWhateverItProvides)
{
    // The pack with the larger id is placed first and declares the wider prefix, so neither the
    // order of placing nor the breadth of the declaration can explain why a.pack wins.
    placePack(QStringLiteral("b.pack"), {QStringLiteral("quran")}, {{QStringLiteral("quran/x.txt"), "from b"}});
    placePack(QStringLiteral("a.pack"), {QStringLiteral("quran/x.txt")}, {{QStringLiteral("quran/x.txt"), "from a"}});
    test::wait(registry.scan());
    EXPECT_EQ(test::wait(root.read(QStringLiteral("quran/x.txt"))), QByteArray("from a"));

    // Deleted behind the registry's back: the next source answers.
    QDir(paths.packDir(QStringLiteral("a.pack"))).removeRecursively();
    // No scan has run, so the registry still lists a.pack. The root finds its file gone and moves
    // on to b.pack.
    EXPECT_EQ(test::wait(root.read(QStringLiteral("quran/x.txt"))), QByteArray("from b"));
    QDir(paths.packDir(QStringLiteral("b.pack"))).removeRecursively();
    EXPECT_FALSE(root.has(QStringLiteral("quran/x.txt")));
}

TEST_F(ContentRootTest, ProvidesPrefix)
{
    // The scan finds no packs, so the answers up to the first placePack come from packaged files
    // alone.
    test::wait(registry.scan());
    // Packaged content counts only where this build carries its files.
    for (const char* prefix : {"quran", "tafsir", "library"})
        EXPECT_FALSE(root.providesPrefix(QString::fromLatin1(prefix))) << prefix;
    dir.write(QStringLiteral("assets/packages/mushafcore/assets/jsons/quranV4.json.gz"), "quran bytes");
    dir.write(QStringLiteral("assets/packages/mushafcore/assets/en.json.gz"), "translation bytes");
    dir.write(QStringLiteral("assets/assets/content/data/hijri_calendar.json"), "{}");
    // The asset id "quran/data/quran.json.gz" lies under "quran" and under "quran/data", so one
    // file answers for both.
    EXPECT_TRUE(root.providesPrefix(QStringLiteral("quran")));
    EXPECT_TRUE(root.providesPrefix(QStringLiteral("quran/data")));
    EXPECT_TRUE(root.providesPrefix(QStringLiteral("tafsir")));
    // A few packaged library files are no library: the library needs its pack.
    EXPECT_FALSE(root.providesPrefix(QStringLiteral("library")));
    EXPECT_FALSE(root.providesPrefix(QStringLiteral("library/hadith/bukhari")));
    // The prefix may name a single packaged file; what counts is that it lies below "library".
    EXPECT_TRUE(root.providesPrefix(QStringLiteral("library/hijri_calendar.json")));
    EXPECT_FALSE(root.providesPrefix(QStringLiteral("word/info")));
    EXPECT_FALSE(root.isAvailable(ContentFeature::wordInfo));
    EXPECT_TRUE(root.isAvailable(ContentFeature::mushafReader));
    EXPECT_FALSE(root.providesPrefix(QString()));

    // Neither pack holds any files: declaring the prefix is enough to provide it.
    placePack(QStringLiteral("word.info"), {QStringLiteral("word/info")}, {});
    placePack(QStringLiteral("mushaf.madinah1405"), {QStringLiteral("mushaf/madinah1405")}, {});
    // Needed before the checks below, because declared prefixes are known only from the last scan.
    test::wait(registry.scan());
    EXPECT_TRUE(root.isAvailable(ContentFeature::wordInfo));
    EXPECT_TRUE(root.isAvailable(ContentFeature::mushafMadinah1405));
    // A pack that declares "mushaf/madinah1405" does not provide the parent "mushaf". Packaged
    // files differ here, as they do answer for the folders above them.
    EXPECT_FALSE(root.providesPrefix(QStringLiteral("mushaf")));

    EXPECT_FALSE(root.isAvailable(ContentFeature::hadith));
    // An empty folder is enough, and it counts without a scan because the machine content is
    // looked up at each call.
    QDir().mkpath(QDir(paths.machineContent).filePath(QStringLiteral("hadith")));
    EXPECT_TRUE(root.isAvailable(ContentFeature::hadith));

    // The pack declares the bare prefix "library", which the packaged files could not provide by
    // themselves.
    placePack(QStringLiteral("library.base"), {QStringLiteral("library")}, {});
    test::wait(registry.scan());
    EXPECT_TRUE(root.isAvailable(ContentFeature::library));
}

TEST_F(ContentRootTest, BaseDirectoryForMachineContent)
{
    EXPECT_EQ(root.baseDirectoryFor(QStringLiteral("audio/reciter")), std::nullopt);
    const QString folder = QDir(paths.machineContent).filePath(QStringLiteral("audio/reciter"));
    QDir().mkpath(folder);
    // The same question as before, now answered with the folder's path; no scan lies between the
    // two.
    EXPECT_EQ(root.baseDirectoryFor(QStringLiteral("audio/reciter")), folder);
}

TEST_F(ContentRootTest, FeatureTable)
{
    // Pins the length of the list, so a feature added to it has to be counted here too.
    EXPECT_EQ(allContentFeatures().size(), 19);
    int base = 0;
    for (ContentFeature feature : allContentFeatures()) {
        // An invalid prefix would never match the machine content folder, as providesPrefix checks
        // validity before looking there.
        EXPECT_TRUE(ContentId::isValid(contentFeaturePrefix(feature))) << int(feature);
        base += isBaseContentFeature(feature) ? 1 : 0;
    }
    // The five are mushafReader, tafsir, wordInfo, hadith and library.
    EXPECT_EQ(base, 5);
    EXPECT_EQ(contentFeaturePrefix(ContentFeature::hadithNineBooks), QStringLiteral("hadith/nine-books"));
    // Only the start is compared, which leaves the audio tafsir's id free to change.
    EXPECT_TRUE(contentFeaturePrefix(ContentFeature::audioTafsir).startsWith(QStringLiteral("audio/tafsir/")));
    for (const auto& [id, asset] : ContentRoot::packagedAssets())
        EXPECT_TRUE(ContentId::isValid(id)) << id.toStdString();
}

// Machine content laid out by hand, as an administrator or a package does while the
// program runs: the content watch tells of each folder that appears or goes on the
// way to a prefix asked, and the answer asked again follows; folders made one at a
// time are each watched in their turn.
TEST(ContentWatchTest, AFolderThatAppearsOrGoesOnTheWayToAPrefixAskedIsTold)
{
    // One change to the machine content, and the answer expected after it.
    struct Step {
        const char* what;
        QString make;   // made with its parents, when not empty
        QString remove; // removed with what it holds, when not empty
        // A change can be told while the answer stays the same: in the deep case the first two
        // folders each give a signal, yet the prefix is provided only when the third appears.
        bool provided;
    };
    struct Case {
        const char* name;
        QString prefix;
        QStringList before; // folders under the machine content folder before the prefix is asked
        bool providedBefore;
        QList<Step> steps;
    };
    // The entry "." makes just the machine content folder itself, where an empty list leaves even
    // that one missing. In the last case the removed "library" takes "library/hadith" with it, so
    // the prefix goes although it was not named in the step.
    const QList<Case> cases = {
        {"no machine folder at all", QStringLiteral("library"), {}, false,
         {{"the whole way at once", QStringLiteral("library"), {}, true}}},
        {"a deep prefix whose folders come one by one", QStringLiteral("library/hadith/nine"), {QStringLiteral(".")},
         false,
         {{"its top folder", QStringLiteral("library"), {}, false},
          {"the next", QStringLiteral("library/hadith"), {}, false},
          {"the prefix's own", QStringLiteral("library/hadith/nine"), {}, true}}},
        {"a prefix that was there", QStringLiteral("quran"), {QStringLiteral("quran")}, true,
         {{"removed", {}, QStringLiteral("quran"), false}, {"laid down again", QStringLiteral("quran"), {}, true}}},
        {"a folder above the prefix removed", QStringLiteral("library/hadith"), {QStringLiteral("library/hadith")},
         true, {{"its parent removed", {}, QStringLiteral("library"), false}}},
    };
    const test::TestKeyPair key = test::TestKeyPair::generate();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own tree, registry and root, so folders left by one cannot answer for
        // the next.
        test::TempDir dir;
        const ContentPaths paths =
            ContentPaths::under(dir.path(QStringLiteral("user")), dir.path(QStringLiteral("machine")));
        ContentRegistry registry{paths};
        ContentRoot root{paths, registry, key.publicHex, dir.path(QStringLiteral("assets"))};
        const auto machine = [&](const QString& folder) { return ContentId::pathIn(paths.machineContent, folder); };
        // Made before the watch exists, so these folders are its starting state and not changes to
        // be told.
        for (const QString& folder : c.before)
            ASSERT_TRUE(QDir().mkpath(machine(folder)));
        ContentWatch watch{root};
        // More than a check of the starting state: asking is what makes the watch follow the way
        // to this prefix.
        EXPECT_EQ(watch.providesPrefix(c.prefix), c.providedBefore);
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.what);
            // A new spy for each step, so a late count from the step before cannot pass for this
            // one. It is in place before the folder is touched.
            QSignalSpy told(&watch, &Observable::changed);
            if (!step.make.isEmpty())
                ASSERT_TRUE(QDir().mkpath(machine(step.make)));
            if (!step.remove.isEmpty())
                ASSERT_TRUE(QDir(machine(step.remove)).removeRecursively());
            // The wait runs the event loop, through which file system notifications arrive, and
            // returns as soon as one signal comes; the five seconds are only the upper limit.
            ASSERT_TRUE(told.wait(5000)) << "the change was not told";
            // Asking again also renews the watching, which the next step depends on when a folder
            // has just appeared on the way.
            EXPECT_EQ(watch.providesPrefix(c.prefix), step.provided);
        }
    }
}

// A pack installed or removed through the root is told by the registry's scan,
// which the watch passes on; asking again watches nothing more, and while nothing
// changes nothing is told.
TEST_F(ContentRootTest, TheContentWatchTellsOfPacksAndOfNothingElseAtRest)
{
    ContentWatch watch{root};
    // This folder makes "quran" provided for the checks at rest further down.
    ASSERT_TRUE(QDir().mkpath(ContentId::pathIn(paths.machineContent, QStringLiteral("quran"))));
    EXPECT_FALSE(watch.providesPrefix(QStringLiteral("library")));
    const QList<test::TestPackFile> files = {{QStringLiteral("library/books/one.json"), "{}"}};
    const test::TestKeyPair key = test::TestKeyPair::generate();
    // A second root that holds the public half of the key the pack is signed with, which the
    // fixture's root lacks. Both share one registry, so the watch on the first root still hears of
    // packs installed through the second.
    ContentRoot signedBy{paths, registry, key.publicHex, dir.path(QStringLiteral("assets"))};
    const Json manifest =
        test::manifestJson(QStringLiteral("library_pack"), QStringLiteral("1"), {QStringLiteral("library")}, files);
    const QString pack = dir.write(QStringLiteral("library.pack"), test::signedPack(key, manifest, files));
    QSignalSpy told(&watch, &Observable::changed);
    // Fatal, because the checks on the signal and the prefix mean nothing unless the install
    // succeeded.
    ASSERT_TRUE(std::holds_alternative<PackInstalled>(
        test::wait(signedBy.installPack(pack, QStringLiteral("1.4.2+57")))));
    // At least one signal is asked for, not an exact number, so an install may tell more than
    // once.
    EXPECT_GE(told.count(), 1) << "the install was not told";
    EXPECT_TRUE(watch.providesPrefix(QStringLiteral("library")));
    // Cleared so that the signals of the install are not counted for the removal.
    told.clear();
    test::wait(signedBy.uninstallPack(QStringLiteral("library_pack")));
    EXPECT_GE(told.count(), 1) << "the removal was not told";
    EXPECT_FALSE(watch.providesPrefix(QStringLiteral("library")));

    told.clear();
    // Asks for one prefix that is provided and one that is not, several times over, since a
    // missing folder is where repeated asking could pile up watches.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(watch.providesPrefix(QStringLiteral("quran")));
        EXPECT_FALSE(watch.providesPrefix(QStringLiteral("library")));
    }
    // A single entry after all the asking: the same folder is not listed twice, and the path is
    // compared in its cleaned form.
    EXPECT_EQ(watch.watchedFolders(), QStringList{QDir::cleanPath(paths.machineContent)});
    EXPECT_FALSE(told.wait(300));
    // The wait notices only signals that come while it runs; the count also covers those emitted
    // during the loop before it.
    EXPECT_EQ(told.count(), 0);
}

// The watch's answers are kept until it tells of a change: asked at every tick, it
// looks at nothing. A packaged file that appears, which nothing watches (the
// program's own assets do not change while it runs), is seen only after a change.
TEST_F(ContentRootTest, TheContentWatchKeepsItsAnswersUntilAChange)
{
    ContentWatch watch{root};
    const QString id = QStringLiteral("library/hijri_calendar.json");
    // These first two questions fix the negative answers that the watch then keeps. The same
    // string serves once as a file's id and once as a prefix.
    EXPECT_FALSE(watch.has(id));
    EXPECT_FALSE(watch.providesPrefix(id));
    dir.write(QStringLiteral("assets/assets/content/data/hijri_calendar.json"), "{}");
    // The root looks at the disk each time and finds the new file, so the false from the watch
    // just below can only be a kept answer.
    ASSERT_TRUE(root.has(id));
    EXPECT_FALSE(watch.has(id)) << "the watch looked again with nothing told";
    EXPECT_FALSE(watch.providesPrefix(id));
    QSignalSpy told(&watch, &Observable::changed);
    // The change has no bearing on the file asked about, and it still makes the watch drop what it
    // kept. The new machine folder is empty, so the answers that follow come from the packaged
    // file.
    ASSERT_TRUE(QDir().mkpath(ContentId::pathIn(paths.machineContent, QStringLiteral("library"))));
    ASSERT_TRUE(told.wait(5000));
    EXPECT_TRUE(watch.has(id));
    EXPECT_TRUE(watch.providesPrefix(id));
}

} // namespace
} // namespace zorva
