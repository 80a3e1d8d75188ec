/*
 * Checks that the text is three dotted numbers, a plus and a build number, such as 1.2.3+45, and
 * stays the same.
 */
#include "utils/app_version.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace zorva {
namespace {

TEST(AppVersionTest, VersionPlusBuildNumber)
{
    const QString version = AppVersion::resolve();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\+\\d+$")).match(version).hasMatch())
        << version.toStdString();
    EXPECT_EQ(AppVersion::resolve(), version);
}

} // namespace
} // namespace zorva
