#pragma once
// A content root over temporary folders with a fresh signing key, into which a
// test installs a signed pack of guide files with placeholder texts.

#include "content/content_registry.h"
#include "content/content_root.h"
#include "support/pack_builder.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <memory>

namespace zorva::test {

struct GuidePackRoot {
    GuidePackRoot()
        : key(TestKeyPair::generate()),
          paths(ContentPaths::under(dir.path(QStringLiteral("user")), dir.path(QStringLiteral("machine")))),
          registry(std::make_unique<ContentRegistry>(paths)),
          root(std::make_unique<ContentRoot>(paths, *registry, key.publicHex, dir.path(QStringLiteral("assets"))))
    {
        wait(registry->scan());
    }

    // True when the pack installed.
    bool install(const QList<TestPackFile>& files, const QString& version = QStringLiteral("1.0.0"))
    {
        const Json manifest = manifestJson(QStringLiteral("guides.test"), version, {QStringLiteral("library")}, files);
        const QString pack =
            dir.write(QStringLiteral("guides-%1.zorvapack").arg(version), signedPack(key, manifest, files));
        return std::holds_alternative<PackInstalled>(wait(root->installPack(pack, QStringLiteral("1.0.0"))));
    }

    TempDir dir;
    TestKeyPair key;
    ContentPaths paths;
    std::unique_ptr<ContentRegistry> registry;
    std::unique_ptr<ContentRoot> root;
};

} // namespace zorva::test
