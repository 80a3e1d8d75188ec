#include "app/content_startup.h"

#include "app/startup_context.h"
#include "app/startup_report.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "support/pack_builder.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

TEST(ContentStartupTest, ScansMachineThenUserPacksAndBuildsTheRoot)
{
    test::TempDir dir;
    const ContentPaths paths = ContentPaths::under(dir.path(QStringLiteral("user")), dir.path(QStringLiteral("machine")));
    for (const auto& [folder, version] : {std::pair{paths.machinePacks, "1"}, std::pair{paths.packs, "2"}}) {
        const QString pack = QDir(folder).filePath(QStringLiteral("word.info"));
        dir.write(QDir(pack).filePath(QStringLiteral("word/info/1.json")), version);
        ContentRegistry::markInstalled(pack, PackManifest::fromBytes(jsonBytes(test::manifestJson(
                                                 QStringLiteral("word.info"), QString::fromLatin1(version),
                                                 {QStringLiteral("word/info")}, {{QStringLiteral("word/info/1.json"), version}}))));
    }
    StartupReport report;
    StartupContext context;
    test::wait(startContent(report, context, paths, QStringLiteral("04ab")));

    EXPECT_TRUE(report.isHealthy());
    ASSERT_TRUE(context.contentRegistry && context.contentRoot);
    EXPECT_EQ(context.contentPaths, paths);
    EXPECT_FALSE(context.contentRegistry->packById(QStringLiteral("word.info"))->machineWide);
    EXPECT_EQ(test::wait(context.contentRoot->read(QStringLiteral("word/info/1.json"))), QByteArray("2"));
    EXPECT_EQ(context.contentRoot->verificationKey(), QStringLiteral("04ab"));
}

} // namespace
} // namespace zorva
