/*
 * Builds, signs and installs a small pack through the given root, then lets a test overwrite one
 * of its JSON files on disk. The install has to come first, because the rewrite finds the file
 * through the registry's record of the pack.
 */
#pragma once
// Test-only: a signed "waqf.imams" pack installed through a content root, and
// its files changed behind the catalogue's back.

#include "content/content_registry.h"
#include "content/content_root.h"
#include "support/pack_builder.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QFile>

#include <gtest/gtest.h>

namespace zorva::test {

inline void installWaqfPack(const TempDir& dir, const TestKeyPair& key, ContentRoot& root,
                            const QList<TestPackFile>& files)
{
    const Json manifest = manifestJson(QStringLiteral("waqf.imams"), QStringLiteral("1.0.0"),
                                       {QStringLiteral("waqf/imams")}, files);
    const QString pack = dir.write(QStringLiteral("waqf.zorvapack"), signedPack(key, manifest, files));
    // A fatal assertion returns only from this helper; the calling test runs on unless it checks
    // for the failure itself.
    ASSERT_TRUE(std::holds_alternative<PackInstalled>(wait(root.installPack(pack, QStringLiteral("1.0.0")))));
}

inline void rewriteWaqfFile(const ContentRegistry& registry, const QString& id, const QByteArray& bytes)
{
    const std::optional<InstalledPack> pack = registry.packById(QStringLiteral("waqf.imams"));
    ASSERT_TRUE(pack);
    QFile file(pack->directory + QStringLiteral("/waqf/imams/") + id + QStringLiteral(".json"));
    // Truncating drops the old bytes, so a shorter replacement leaves no tail behind.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace zorva::test
