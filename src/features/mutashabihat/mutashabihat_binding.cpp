/*
 * Connects the reader's static similar-verse hooks to a catalog. Attaching hands over the root and
 * then either fills all three hooks or clears all three, so the reader does not meet a half-filled
 * set. Counts are fetched through the catalog when asked for.
 */
#include "features/mutashabihat/mutashabihat_binding.h"

#include "content/content_root.h"
#include "features/mutashabihat/mutashabihat_catalog.h"
#include "features/mutashabihat/mutashabihat_screen.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "utils/arabic_digits.h"

#include "mushafcore/reader_hosts.h"

namespace zorva {

MutashabihatBinding& MutashabihatBinding::instance()
{
    // The catalog's static is built first as this one's argument, and so is destroyed after it.
    static MutashabihatBinding binding(MutashabihatCatalog::instance());
    return binding;
}

void MutashabihatBinding::attach(const ContentRoot* root)
{
    // Passed on even when null, so the catalog does not keep an earlier root.
    m_catalog.setContentRoot(root);
    using mushafcore::MutashabihatHost;
    if (!root || !root->has(QString::fromLatin1(MutashabihatCatalog::kCuratedId))) {
        MutashabihatHost::countFor = nullptr;
        MutashabihatHost::open = nullptr;
        MutashabihatHost::labels = nullptr;
        return;
    }
    // The hooks capture the catalog, not this binding, so only the catalog has to outlive them.
    MutashabihatCatalog* catalog = &m_catalog;
    MutashabihatHost::countFor = [catalog](int surah, int ayah) { return catalog->countFor(surah, ayah); };
    MutashabihatHost::open = [](QWidget* context, int surah, int ayah) {
        return openMutashabihatList(context, {AyahRef{surah, ayah}}, AppLocalizations::of().mutashabihatAyahTitle(),
                                    true);
    };
    MutashabihatHost::labels = [](QWidget*) {
        const AppLocalizations& l10n = AppLocalizations::of();
        mushafcore::AyahCountLabels labels;
        labels.countLabel = [](int count) {
            // The language is read at each call, unlike the three texts below, which are fixed
            // when the labels are made.
            const bool arabic = AppLocalizations::of().localeName() == u"ar";
            return fillIn(AppLocalizations::of().mutashabihatAyahCount(), {{u"count", arabicDigits(count, arabic)}});
        };
        labels.noneLabel = l10n.mutashabihatAyahNone();
        labels.loadingLabel = l10n.mutashabihatAyahLoading();
        labels.title = l10n.mutashabihatAyahTitle();
        return labels;
    };
}

} // namespace zorva
