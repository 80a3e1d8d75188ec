/*
 * Connects the reader to this feature through the static hooks of TadabburHost. attach() loads the
 * configuration and installs the repository before it sets the hooks, and awaits the favourites
 * last. The hooks capture nothing and ask the singletons at each call, so a later change of state
 * shows without attaching again.
 */
#include "features/tadabbur/tadabbur_binding.h"

#include "features/tadabbur/tadabbur_favorites.h"
#include "features/tadabbur/tadabbur_repository.h"
#include "features/tadabbur/tadabbur_screens.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "mushafcore/reader_hosts.h"
#include "utils/arabic_digits.h"

namespace zorva {

mushafcore::AyahCountLabels TadabburBinding::labels()
{
    const AppLocalizations& t = AppLocalizations::of();
    mushafcore::AyahCountLabels labels;
    const QString pattern = t.tadabburAyahCount();
    const bool arabic = t.localeName() == u"ar";
    // Pattern and digit style are copied in, so the function keeps its language after a switch: 12
    // becomes ١٢ in Arabic and stays 12 in English.
    labels.countLabel = [pattern, arabic](int count) {
        return fillIn(pattern, {{u"count", arabicDigits(count, arabic)}});
    };
    labels.noneLabel = t.tadabburAyahNone();
    labels.loadingLabel = t.tadabburAyahLoading();
    labels.title = t.featTadabburTitle();
    return labels;
}

QCoro::Task<> TadabburBinding::attach(ProfileToolData& profiles)
{
    TadabburConfig::instance().load();
    TadabburRepository::instance().install();
    using mushafcore::TadabburHost;
    TadabburHost::enabled = [] { return std::optional<bool>(TadabburConfig::instance().enabled()); };
    TadabburHost::cachedCount = [](int surah, int ayah) {
        return TadabburRepository::instance().cachedCount(surah, ayah);
    };
    TadabburHost::open = [](QWidget* context, int surah, int ayah) {
        return openTadabburSurah(context, surah, ayah);
    };
    TadabburHost::labels = [](QWidget*) { return labels(); };
    co_await TadabburFavorites::instance().attach(profiles);
}

} // namespace zorva
