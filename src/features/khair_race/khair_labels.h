#pragma once
// features/khair_race/ holds the race in good deeds' screens: the race screen
// with the app-link host, a group's screen, the invitation windows and dot, and
// the dialogs and small components they share. This header holds what they say:
// the refusal texts, the labels and icons of items and periods, how a member's
// numbers are put into words, and the ranking of a group's members for one item.
// All of it is computed from loaded records; nothing here calls the server.

#include "content/live/khair_models.h"
#include "content/live/khair_service.h"

#include <QList>
#include <QString>

#include <optional>

namespace zorva {

class AppLocalizations;

QString khairRefusalText(const AppLocalizations& l10n, KhairRefusal refusal);
QString khairItemLabel(const AppLocalizations& l10n, KhairItem item);
// A Material icon name.
QString khairItemIcon(KhairItem item);
QString khairPeriodLabel(const AppLocalizations& l10n, KhairPeriod period);

// `arabicDigits` shapes the digits of the result (the interface is Arabic).
std::optional<QString> khairValueText(const AppLocalizations& l10n, KhairItem item,
                                      const std::optional<KhairValue>& value, bool arabicDigits);
// The distance between two numbers of one item; reading time rounds up to minutes.
QString khairGapText(const AppLocalizations& l10n, KhairItem item, qint64 difference, bool arabicDigits);
std::optional<QString> khairDetailText(const AppLocalizations& l10n, KhairItem item,
                                       const std::optional<KhairValue>& value, bool arabicDigits);

// One member's line in the standings: place from 1, none for those without a number.
struct KhairStanding {
    KhairMember member;
    std::optional<int> place;
    std::optional<KhairValue> value;
};

// Those with a number for the item first, highest first (ties share a place and
// keep the group's order), then everyone else in the group's order.
QList<KhairStanding> khairStandings(const KhairGroup& group, KhairItem item);

// The encouragement line for me, or nothing when there is nothing to say.
std::optional<QString> khairEncouragement(const AppLocalizations& l10n, const QList<KhairStanding>& standings,
                                          KhairItem item, const std::optional<QString>& myUid, bool arabicDigits);

// The member's name, with "(You)" for me.
QString khairNameOf(const AppLocalizations& l10n, const KhairMember& member, bool isMe);

} // namespace zorva
