#pragma once
// A content root over temporary folders into which tests install the
// Arabic-language document in a pack signed with a key of their own, as the
// application installs packs.

#include "features/arabic_language/arabic_language.h"
#include "support/signed_pack_root.h"

namespace zorva::test {

class ArabicLanguagePackRoot {
public:
    ContentRoot& root() { return m_packs.root(); }

    // A pack whose one file is the document; true when it installed.
    bool install(const QByteArray& document)
    {
        return m_packs.install(QStringLiteral("library.arabic"), {QStringLiteral("library")},
                               {{ArabicLanguage::kContentId, document}});
    }

    bool uninstall() { return m_packs.uninstall(QStringLiteral("library.arabic")); }

private:
    SignedPackRoot m_packs;
};

} // namespace zorva::test
