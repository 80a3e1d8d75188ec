#include "base/scratch_folder.h"

#include <QDir>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace zorva {
namespace {

// Clips and artwork go to the user's own cache, never to the temporary folder that
// every account on the machine shares.
TEST(ScratchFolder, IsInTheUsersCacheNotTheSharedTemporaryFolder)
{
    const QString folder = scratchFolder();
    const QString userCache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    ASSERT_FALSE(userCache.isEmpty());
    EXPECT_TRUE(folder.startsWith(userCache + QLatin1Char('/'))) << folder.toStdString();
    EXPECT_NE(QDir(folder).absolutePath(), QDir(QDir::tempPath()).absolutePath());
}

} // namespace
} // namespace zorva
