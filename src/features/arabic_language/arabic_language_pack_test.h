#pragma once
// A content root over temporary folders into which tests install the
// Arabic-language document in a pack signed with a key of their own, as the
// application installs packs.

#include "content/content_registry.h"
#include "content/content_root.h"
#include "features/arabic_language/arabic_language.h"
#include "support/pack_builder.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <variant>

namespace zorva::test {

class ArabicLanguagePackRoot {
public:
    ArabicLanguagePackRoot()
        : m_key(TestKeyPair::generate()),
          m_paths(ContentPaths::under(m_dir.path(QStringLiteral("user")), m_dir.path(QStringLiteral("machine")))),
          m_registry(m_paths), m_root(m_paths, m_registry, m_key.publicHex, m_dir.path(QStringLiteral("no-assets")))
    {
        wait(m_registry.scan());
    }

    ContentRoot& root() { return m_root; }

    // A pack whose one file is the document; true when it installed.
    bool install(const QByteArray& document)
    {
        const QList<TestPackFile> files{{ArabicLanguage::kContentId, document}};
        const Json manifest = manifestJson(QStringLiteral("library.arabic"), QStringLiteral("1.0.0"),
                                           {QStringLiteral("library")}, files);
        const QString pack = m_dir.write(QStringLiteral("arabic.zorvapack"), signedPack(m_key, manifest, files));
        return std::holds_alternative<PackInstalled>(wait(m_root.installPack(pack, QStringLiteral("1.0.0"))));
    }

    bool uninstall()
    {
        return !std::holds_alternative<PackInstallFailed>(wait(m_root.uninstallPack(QStringLiteral("library.arabic"))));
    }

private:
    TempDir m_dir;
    TestKeyPair m_key;
    ContentPaths m_paths;
    ContentRegistry m_registry;
    ContentRoot m_root;
};

} // namespace zorva::test
