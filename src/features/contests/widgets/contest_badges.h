#pragma once
// The badge catalogue of the weekly contest. The server decides which badges a
// player earned and names them by id; this table gives each known id its icon,
// tier (and so colour), shelf group, label and, for the prize badges, the place.
// An id the table does not hold is shown nowhere.

#include <QColor>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

class QPalette;

namespace zorva {

class AppLocalizations;

enum class ContestBadgeTier { gold, silver, bronze, emerald };
// The shelf sections, in this order.
enum class ContestBadgeGroup { prize, world, city, mastery, streak, total };

// "ContestBadgeTier.gold", "ContestBadgeGroup.prize" ...
QString toName(ContestBadgeTier tier);
QString toName(ContestBadgeGroup group);

// Gold follows the light or dark scheme, emerald is the scheme's primary.
QColor contestTierColor(ContestBadgeTier tier, const QPalette& context);
// Place 1 gold, 2 silver, any other bronze.
ContestBadgeTier contestPlaceTier(int place);

struct ContestBadge {
    QString id;
    QString icon; // Material icon name
    ContestBadgeTier tier = ContestBadgeTier::emerald;
    ContestBadgeGroup group = ContestBadgeGroup::total;
    std::optional<int> place; // the three prize badges only
    std::function<QString(const AppLocalizations&)> label;

    QColor color(const QPalette& context) const { return contestTierColor(tier, context); }
};

// The 25 badges in display order.
const QList<ContestBadge>& contestBadges();
// The first badge with that id, or null.
const ContestBadge* contestBadge(const QString& id);
// Catalogue badges with a count above 0.
int contestEarnedBadges(const QMap<QString, int>& counts);

// "1st place", "2nd place", and "3rd place" for any other value.
QString contestPrizePlaceLabel(const AppLocalizations& l10n, int place);

} // namespace zorva
