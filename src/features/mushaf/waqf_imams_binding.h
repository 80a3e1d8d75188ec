#pragma once
// Brings the imams' stops into the reader: fills the reader's waqf-imams slots
// and drops the catalogue's cache whenever the installed packs change.

#include <QMetaObject>
#include <QPointer>

namespace zorva {

class ContentRegistry;
class ContentRoot;
class WaqfImamsCatalog;

class WaqfImamsBinding {
public:
    explicit WaqfImamsBinding(WaqfImamsCatalog& catalog) : m_catalog(catalog) {}
    ~WaqfImamsBinding();
    static WaqfImamsBinding& instance();

    // A second attach replaces the first; it never listens twice.
    void attach(const ContentRoot* root, ContentRegistry* registry);
    // Stops listening and empties the slots.
    void detach();
    ContentRegistry* registry() const { return m_registry; }

private:
    WaqfImamsCatalog& m_catalog;
    QPointer<ContentRegistry> m_registry;
    QMetaObject::Connection m_listening;
};

} // namespace zorva
