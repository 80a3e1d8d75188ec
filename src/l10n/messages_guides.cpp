// Messages of the worship guides and tools: the night reading plan's goal and
// the animals due in the zakat on livestock.

#include "l10n/app_localizations.h"

namespace zorva {

// The Arabic opens with the preposition من, so the noun stands in the genitive: 2 reads من آيتين,
// where topicalVerses has آيتان. A bare verse count can't be put in its place.
QString AppLocalizations::muqantirinGoal(int count) const
{
    return plural(count,
        {.one = u"of 1 verse", .other = u"of {count} verses"},
        {.one = u"من آية واحدة", .two = u"من آيتين", .few = u"من {count} آيات", .other = u"من {count} آية"});
}

QString AppLocalizations::zakatSheepCount(int count) const
{
    // With no .many set, 11 to 99 take .other just as 100 does: 5 gives 5 شياه, 40 gives 40 شاة.
    return plural(count,
        {.one = u"1 sheep", .other = u"{count} sheep"},
        {.one = u"شاة", .two = u"شاتان", .few = u"{count} شياه", .other = u"{count} شاة"});
}

QString AppLocalizations::zakatBintMakhadCount(int count) const
{
    // The Arabic sets .one and .other alone, so 3 puts its digits before the plural noun: 3 بنات
    // مخاض.
    return plural(count,
        {.one = u"1 bint makhad", .other = u"{count} bint makhad"},
        {.one = u"بنت مخاض", .other = u"{count} بنات مخاض"});
}

QString AppLocalizations::zakatBintLabunCount(int count) const
{
    // The dual loses its final nun before لبون, hence بنتا and not بنتان.
    return plural(count,
        {.one = u"1 bint labun", .other = u"{count} bint labun"},
        {.one = u"بنت لبون", .two = u"بنتا لبون", .few = u"{count} بنات لبون", .other = u"{count} بنت لبون"});
}

QString AppLocalizations::zakatHiqqaCount(int count) const
{
    return plural(count,
        {.one = u"1 hiqqah", .other = u"{count} hiqqah"},
        {.one = u"حقة", .two = u"حقتان", .few = u"{count} حقاق", .other = u"{count} حقة"});
}

QString AppLocalizations::zakatJadhaaCount(int count) const
{
    return plural(count,
        {.one = u"1 jadha'ah", .other = u"{count} jadha'ah"},
        {.one = u"جذعة", .other = u"{count} جذعات"});
}

QString AppLocalizations::zakatTabiCount(int count) const
{
    // Arabic names both sexes in .one, .two and .other, while .few covers them with the single
    // plural تبيعات: 3 gives 3 تبيعات.
    return plural(count,
        {.one = u"1 tabi' (male or female)", .other = u"{count} tabi' (male or female)"},
        {.one = u"تبيع أو تبيعة", .two = u"تبيعان أو تبيعتان", .few = u"{count} تبيعات",
         .other = u"{count} تبيعًا أو تبيعة"});
}

QString AppLocalizations::zakatMusinnaCount(int count) const
{
    return plural(count,
        {.one = u"1 musinnah", .other = u"{count} musinnah"},
        {.one = u"مسنة", .two = u"مسنتان", .few = u"{count} مسنات", .other = u"{count} مسنة"});
}

} // namespace zorva
