#pragma once
// A content root over temporary folders, with a verification key of the test's
// own, into which tests install signed packs as the application installs them.

#include "content/content_registry.h"
#include "content/content_root.h"
#include "support/pack_builder.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <variant>

namespace zorva::test {

class SignedPackRoot {
public:
    SignedPackRoot()
        : m_key(TestKeyPair::generate()),
          m_paths(ContentPaths::under(m_dir.path(QStringLiteral("user")), m_dir.path(QStringLiteral("machine")))),
          m_registry(m_paths), m_root(m_paths, m_registry, m_key.publicHex, m_dir.path(QStringLiteral("no-assets")))
    {
        wait(m_registry.scan());
    }

    ContentRoot& root() { return m_root; }
    ContentRegistry& registry() { return m_registry; }
    const TempDir& dir() const { return m_dir; }

    // True when the pack installed.
    bool install(const QString& packId, const QStringList& provides, const QList<TestPackFile>& files)
    {
        const Json manifest = manifestJson(packId, QStringLiteral("1.0.0"), provides, files);
        const QString pack = m_dir.write(packId + QStringLiteral(".zorvapack"), signedPack(m_key, manifest, files));
        return std::holds_alternative<PackInstalled>(wait(m_root.installPack(pack, QStringLiteral("1.0.0"))));
    }

    bool uninstall(const QString& packId)
    {
        return !std::holds_alternative<PackInstallFailed>(wait(m_root.uninstallPack(packId)));
    }

private:
    TempDir m_dir;
    TestKeyPair m_key;
    ContentPaths m_paths;
    ContentRegistry m_registry;
    ContentRoot m_root;
};

} // namespace zorva::test
