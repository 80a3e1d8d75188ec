// What stands at a stored file's place and is no file of its own (a pipe, a link
// to a file elsewhere, a folder) is never taken as the file's content by the
// readers of installed content and of items offered to the network: each treats
// it as it treats a file it cannot read, and none waits on the pipe.

#include "content/content_registry.h"
#include "content/content_root.h"
#include "features/lan/lan_item.h"
#include "support/pack_builder.h"
#include "support/pipe_answerer.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include <sys/stat.h>

namespace zorva {
namespace {

constexpr char kPlanted[] = "planted bytes";

TEST(StoredPlaceTest, APipeALinkOrAFolderAtAStoredFileIsNeverTakenAsItsContent)
{
    test::TempDir dir;
    const ContentPaths paths = ContentPaths::under(dir.path(QStringLiteral("user")), dir.path(QStringLiteral("machine")));
    ContentRegistry registry{paths};
    ContentRoot root{paths, registry, test::TestKeyPair::generate().publicHex, dir.path(QStringLiteral("assets"))};
    const QString foreign = dir.write(QStringLiteral("elsewhere/foreign"), kPlanted);
    const QString packFolder = paths.packDir(QStringLiteral("quran.a"));

    const struct {
        const char* name;
        QString path;
        std::function<void()> expectNotTaken;
        // A file the person picked may be a link of theirs, followed to a plain file.
        bool followsLinks = false;
    } sites[] = {
        {"an installed content file", QDir(packFolder).filePath(QStringLiteral("text/a.json")),
         [&] {
             EXPECT_EQ(root.readBytes(FileContent{QDir(packFolder).filePath(QStringLiteral("text/a.json"))}),
                       std::nullopt);
         }},
        {"an installed pack's manifest", QDir(packFolder).filePath(QLatin1String(ContentRegistry::kManifestFile)),
         [&] {
             dir.write(QDir(packFolder).filePath(QLatin1String(ContentRegistry::kInstalledMarker)), "");
             test::wait(registry.scan());
             EXPECT_TRUE(registry.installed().isEmpty());
             const QString reason = registry.rejected().value(QStringLiteral("quran.a"));
             EXPECT_TRUE(reason.startsWith(QStringLiteral("could not read the manifest: "))) << reason.toStdString();
         }},
        {"a file offered to the network", dir.path(QStringLiteral("lan/offer.zip")),
         [&] {
             EXPECT_THROW(test::wait(LanItem::fromFile(dir.path(QStringLiteral("lan/offer.zip")), LanItemKind::pack,
                                                       std::nullopt)),
                          std::runtime_error);
         },
         true},
    };
    const struct {
        const char* name;
        std::function<void(const QString&)> put;
        bool isLink = false;
    } places[] = {
        {"a pipe", [](const QString& at) { ASSERT_EQ(::mkfifo(QFile::encodeName(at).constData(), 0600), 0); }},
        {"a link to a file elsewhere", [&](const QString& at) { ASSERT_TRUE(QFile::link(foreign, at)); }, true},
        {"a folder", [](const QString& at) { ASSERT_TRUE(QDir().mkpath(at)); }},
    };
    for (const auto& site : sites) {
        for (const auto& place : places) {
            if (site.followsLinks && place.isLink)
                continue;
            SCOPED_TRACE(std::string(site.name) + " is " + place.name);
            QDir(packFolder).removeRecursively();
            QDir(dir.path(QStringLiteral("lan"))).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(QFileInfo(site.path).absolutePath()));
            place.put(site.path);
            test::PipeAnswerer answerer(site.path);
            site.expectNotTaken();
            EXPECT_FALSE(answerer.stopAndTellWhetherAReaderCame()) << "the pipe was opened for reading";
        }
    }
}

} // namespace
} // namespace zorva
