#pragma once
// Gives the similar-verse catalog its content root and, when the curated file
// is there at start-up, fills the reader's three similar-verse slots.

namespace zorva {

class ContentRoot;
class MutashabihatCatalog;

class MutashabihatBinding {
public:
    explicit MutashabihatBinding(MutashabihatCatalog& catalog) : m_catalog(catalog) {}
    static MutashabihatBinding& instance();

    // The file is looked for only here: a pack that brings it later counts from the next start.
    void attach(const ContentRoot* root);

private:
    MutashabihatCatalog& m_catalog;
};

} // namespace zorva
