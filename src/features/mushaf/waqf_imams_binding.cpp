/*
 * Connects the reader's static waqf slots to the catalogue. Attaching detaches first, so one
 * connection and one set of slots are in force at a time. The slots and the listener hold a plain
 * pointer to the catalogue, which has to outlive them.
 */
#include "features/mushaf/waqf_imams_binding.h"

#include "content/content_registry.h"
#include "features/mushaf/waqf_imams_catalog.h"
#include "features/mushaf/waqf_imams_window.h"
#include "l10n/app_localizations.h"

#include "mushafcore/reader_hosts.h"

namespace zorva {

WaqfImamsBinding::~WaqfImamsBinding()
{
    QObject::disconnect(m_listening);
}

WaqfImamsBinding& WaqfImamsBinding::instance()
{
    static WaqfImamsBinding binding(WaqfImamsCatalog::instance());
    return binding;
}

void WaqfImamsBinding::attach(const ContentRoot* root, ContentRegistry* registry)
{
    detach();
    m_catalog.setContentRoot(root);
    // Without a registry the slots are still filled, but nothing releases the cache when packs
    // change.
    if (registry) {
        WaqfImamsCatalog* catalog = &m_catalog;
        // The registry is also the connection's context, so Qt drops the connection when the
        // registry is destroyed.
        m_listening = QObject::connect(registry, &Observable::changed, registry, [catalog] { catalog->release(); });
        m_registry = registry;
    }
    using mushafcore::WaqfImamsHost;
    WaqfImamsCatalog* catalog = &m_catalog;
    WaqfImamsHost::countFor = [catalog](int surah, int ayah) { return catalog->countFor(surah, ayah); };
    WaqfImamsHost::open = [](QWidget* context, int surah, int ayah) { return openWaqfImams(context, surah, ayah); };
    // Texts are fetched on each call and not stored at attach.
    WaqfImamsHost::labels = [](QWidget*) {
        const AppLocalizations& l10n = AppLocalizations::of();
        mushafcore::AyahCountLabels labels;
        labels.countLabel = [](int count) { return waqf_texts::menuHas(count); };
        labels.noneLabel = l10n.waqfImams();
        labels.loadingLabel = l10n.waqfImamsLoading();
        labels.title = l10n.waqfImams();
        return labels;
    };
}

void WaqfImamsBinding::detach()
{
    QObject::disconnect(m_listening);
    m_listening = {};
    m_registry = nullptr;
    mushafcore::WaqfImamsHost::clear();
}

} // namespace zorva
