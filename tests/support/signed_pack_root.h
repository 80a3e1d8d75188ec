#pragma once
// A content root over temporary folders into which tests install packs signed
// with a key of their own, as the application installs packs.

#include "content/content_registry.h"
#include "content/content_root.h"
#include "support/pack_builder.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <variant>

namespace zorva::test {

class SignedPackRoot {
public:
    // Packaged assets are read from that folder of the temporary folder.
    explicit SignedPackRoot(const QString& assetsFolder = QStringLiteral("no-assets"))
        : m_key(TestKeyPair::generate()),
          m_paths(ContentPaths::under(m_dir.path(QStringLiteral("user")), m_dir.path(QStringLiteral("machine")))),
          m_registry(m_paths), m_root(m_paths, m_registry, m_key.publicHex, m_dir.path(assetsFolder))
    {
        wait(m_registry.scan());
    }

    ContentRoot& root() { return m_root; }
    ContentRegistry& registry() { return m_registry; }
    TempDir& dir() { return m_dir; }
    // The key the root trusts, to sign packs installed some other way.
    const TestKeyPair& key() const { return m_key; }
    const TempDir& dir() const { return m_dir; }

    // A pack of these files that declares `provides`; true when it installed.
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
