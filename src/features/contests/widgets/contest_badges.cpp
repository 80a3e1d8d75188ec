/*
 * Builds a fixed table of badges and answers questions about it: lookup by id, how many were
 * earned, and the colour, tier and label of a badge. The table is made once, on the first call of
 * contestBadges(), and the lookup and the count both walk that same list. Labels are stored as
 * functions, so their text is made only when a caller passes in a language.
 */
#include "features/contests/widgets/contest_badges.h"

#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/zorva_style.h"

namespace zorva {

namespace {

using ContestBadgeLabel = QString (AppLocalizations::*)() const;

// Takes a pointer to a label method and not a finished string: the lambda calls it on the l10n
// given later, so one shared table serves each language. The ids and icon names passed in are
// plain ASCII, which fromLatin1 reads unchanged.
ContestBadge contestFixedBadge(const char* id, const char* icon, ContestBadgeTier tier, ContestBadgeGroup group,
                               ContestBadgeLabel label, std::optional<int> place = std::nullopt)
{
    return ContestBadge{QString::fromLatin1(id), QString::fromLatin1(icon), tier, group, place,
                        [label](const AppLocalizations& l10n) { return (l10n.*label)(); }};
}

QList<ContestBadge> contestBuildCatalogue()
{
    using T = ContestBadgeTier;
    using G = ContestBadgeGroup;
    // Append order is display order, and the groups must follow the order of the enum. A new badge
    // belongs beside others of its group, and the total of 25 changes with it.
    QList<ContestBadge> all;
    // These ids have no underscore, "prize1" to "prize3", unlike "world_1". The lambda copies
    // place, because it runs long after the loop variable is gone.
    for (int place = 1; place <= 3; ++place)
        all.append(ContestBadge{QStringLiteral("prize%1").arg(place), QStringLiteral("emoji_events"),
                                contestPlaceTier(place), G::prize, place,
                                [place](const AppLocalizations& l10n) { return contestPrizePlaceLabel(l10n, place); }});
    all.append(contestFixedBadge("world_1", "public", T::gold, G::world, &AppLocalizations::contestBadgeWorld1));
    all.append(contestFixedBadge("world_2", "public", T::silver, G::world, &AppLocalizations::contestBadgeWorld2));
    all.append(contestFixedBadge("world_3", "public", T::bronze, G::world, &AppLocalizations::contestBadgeWorld3));
    all.append(contestFixedBadge("world_top10", "military_tech", T::gold, G::world,
                                 &AppLocalizations::contestBadgeWorldTop10));
    all.append(contestFixedBadge("world_top100", "military_tech", T::emerald, G::world,
                                 &AppLocalizations::contestBadgeWorldTop100));
    all.append(contestFixedBadge("city_1", "location_city", T::gold, G::city, &AppLocalizations::contestBadgeCity1));
    all.append(contestFixedBadge("city_2", "location_city", T::silver, G::city, &AppLocalizations::contestBadgeCity2));
    all.append(contestFixedBadge("city_3", "location_city", T::bronze, G::city, &AppLocalizations::contestBadgeCity3));
    all.append(contestFixedBadge("city_top10", "apartment", T::emerald, G::city,
                                 &AppLocalizations::contestBadgeCityTop10));
    all.append(contestFixedBadge("perfect", "workspace_premium", T::gold, G::mastery,
                                 &AppLocalizations::contestBadgePerfect));
    all.append(contestFixedBadge("hard_all", "psychology", T::gold, G::mastery, &AppLocalizations::contestBadgeHardAll));
    all.append(contestFixedBadge("swift", "bolt", T::emerald, G::mastery, &AppLocalizations::contestBadgeSwift));
    for (const int weeks : {3, 5, 10, 25, 52}) {
        // Bronze for 3 and 5 weeks, silver for 10, gold for 25 and 52.
        const T tier = weeks < 10 ? T::bronze : weeks < 25 ? T::silver : T::gold;
        all.append(ContestBadge{QStringLiteral("streak_%1").arg(weeks), QStringLiteral("local_fire_department"), tier,
                                G::streak, std::nullopt,
                                [weeks](const AppLocalizations& l10n) { return l10n.contestStreakBadge(weeks); }});
    }
    // Belongs to the total group, so it comes after the streaks and opens the run that total_10
    // continues.
    all.append(contestFixedBadge("first", "flag", T::emerald, G::total, &AppLocalizations::contestBadgeFirst));
    for (const int contests : {10, 25, 50, 100}) {
        // The steps differ from those of the streaks: 10 is bronze here, 25 silver, 50 and 100
        // gold.
        const T tier = contests < 25 ? T::bronze : contests < 50 ? T::silver : T::gold;
        all.append(ContestBadge{QStringLiteral("total_%1").arg(contests), QStringLiteral("event_available"), tier,
                                G::total, std::nullopt,
                                [contests](const AppLocalizations& l10n) { return l10n.contestTotalBadge(contests); }});
    }
    return all;
}

} // namespace

QString toName(ContestBadgeTier tier)
{
    // With no default case, a compiler can warn when a new enumerator is left out. A value outside
    // the enum falls through to a null string.
    switch (tier) {
    case ContestBadgeTier::gold: return QStringLiteral("ContestBadgeTier.gold");
    case ContestBadgeTier::silver: return QStringLiteral("ContestBadgeTier.silver");
    case ContestBadgeTier::bronze: return QStringLiteral("ContestBadgeTier.bronze");
    case ContestBadgeTier::emerald: return QStringLiteral("ContestBadgeTier.emerald");
    }
    return {};
}

QString toName(ContestBadgeGroup group)
{
    switch (group) {
    case ContestBadgeGroup::prize: return QStringLiteral("ContestBadgeGroup.prize");
    case ContestBadgeGroup::world: return QStringLiteral("ContestBadgeGroup.world");
    case ContestBadgeGroup::city: return QStringLiteral("ContestBadgeGroup.city");
    case ContestBadgeGroup::mastery: return QStringLiteral("ContestBadgeGroup.mastery");
    case ContestBadgeGroup::streak: return QStringLiteral("ContestBadgeGroup.streak");
    case ContestBadgeGroup::total: return QStringLiteral("ContestBadgeGroup.total");
    }
    return {};
}

QColor contestTierColor(ContestBadgeTier tier, const QPalette& context)
{
    // Silver and bronze are fixed opaque colours that ignore the palette, so a caller has to ask
    // again after a theme change only for gold and emerald. A value outside the enum gives an
    // invalid QColor.
    switch (tier) {
    case ContestBadgeTier::gold: return ZorvaEduTheme::goldOn(context);
    case ContestBadgeTier::silver: return QColor::fromRgba(0xFF8E9AA6);
    case ContestBadgeTier::bronze: return QColor::fromRgba(0xFFB0703A);
    case ContestBadgeTier::emerald: return ZorvaScheme(context).primary;
    }
    return {};
}

ContestBadgeTier contestPlaceTier(int place)
{
    return place == 1 ? ContestBadgeTier::gold : place == 2 ? ContestBadgeTier::silver : ContestBadgeTier::bronze;
}

const QList<ContestBadge>& contestBadges()
{
    // A function-local static is initialised once, even with several threads calling. The list is
    // const and not rebuilt, so references and pointers into it hold until the program shuts down.
    static const QList<ContestBadge> catalogue = contestBuildCatalogue();
    return catalogue;
}

const ContestBadge* contestBadge(const QString& id)
{
    // An exact, case-sensitive match by linear scan. The pointer leads into the shared table, so
    // the caller must not delete it.
    for (const ContestBadge& badge : contestBadges())
        if (badge.id == id)
            return &badge;
    return nullptr;
}

int contestEarnedBadges(const QMap<QString, int>& counts)
{
    // Walks the table and not the map, so ids it does not know add nothing. A badge won four times
    // still counts once: {first: 4, swift: 0} gives 1.
    int earned = 0;
    for (const ContestBadge& badge : contestBadges())
        if (counts.value(badge.id, 0) > 0)
            ++earned;
    return earned;
}

QString contestPrizePlaceLabel(const AppLocalizations& l10n, int place)
{
    if (place == 1)
        return l10n.contestPlace1();
    if (place == 2)
        return l10n.contestPlace2();
    return l10n.contestPlace3();
}

} // namespace zorva
