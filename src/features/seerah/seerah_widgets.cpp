/*
 * Turns the sirah tables' fixed ids into interface-language wording and gives content digits the
 * form the locale reads. Each function asks AppLocalizations::of() again when called and keeps
 * nothing, so after a language change a caller has to fetch its strings anew.
 */
#include "features/seerah/seerah_widgets.h"

#include "l10n/app_localizations.h"
#include "utils/arabic_digits.h"

namespace zorva {

QString seerahShaped(const QString& text)
{
    // The decision rests on the installed localization's locale name being exactly "ar".
    return AppLocalizations::of().localeName() == u"ar" ? shapeArabicDigits(text) : text;
}

QString seerahTableTitle(const QString& id)
{
    const AppLocalizations& t = AppLocalizations::of();
    if (id == u"wives")
        return t.seerahWives();
    if (id == u"children")
        return t.seerahChildren();
    if (id == u"grandchildren")
        return t.seerahGrandchildren();
    if (id == u"concubines")
        return t.seerahConcubines();
    if (id == u"battles")
        return t.seerahBattles();
    return id;
}

QStringList seerahTableColumns(const QString& id)
{
    const AppLocalizations& t = AppLocalizations::of();
    if (id == u"wives")
        return {t.seerahColMarried(), t.seerahColDied()};
    if (id == u"children" || id == u"grandchildren")
        return {t.seerahColMother(), t.seerahColBorn(), t.seerahColDied()};
    if (id == u"concubines")
        return {t.seerahColTaken(), t.seerahColDied()};
    if (id == u"battles")
        return {t.seerahColDate()};
    return {};
}

QString seerahPageLabel(const QStringList& pages)
{
    if (pages.isEmpty())
        return {};
    // First and last as they appear, not the lowest and highest.
    const QString span = pages.size() == 1 ? pages.front() : pages.front() + u'–' + pages.back();
    // Only the span goes through the digit shaping; the prefix is joined as the localization gives
    // it. Pages "14" and "12" in that order give "14–12".
    return AppLocalizations::of().seerahPagePrefix() + seerahShaped(span);
}

} // namespace zorva
