/*
 * Turns race records into the words and the order the screens show, without keeping any state
 * between calls. khairStandings splits and sorts a group's members for one item, and its result
 * feeds khairEncouragement, which relies on that order to find who is just ahead. Number texts go
 * through khairUnits for the wording and then khairShaped for the digits, so a new item needs a
 * case in the former. A missing record gives no text at all, whereas a record that merely lacks a
 * number usually reads as zero.
 */
#include "features/khair_race/khair_labels.h"

#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "utils/arabic_digits.h"

#include <algorithm>
#include <limits>

namespace zorva {

namespace {

// The count texts take an int, so larger numbers stop at its limits instead of wrapping:
// 3,000,000,000 becomes 2,147,483,647, not a negative count.
int khairCountArg(qint64 n)
{
    return int(std::clamp<qint64>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Applied last, to the finished text, so digits that come from the translated pattern are shaped
// along with the number.
QString khairShaped(const QString& text, bool arabicDigits)
{
    return arabicDigits ? shapeArabicDigits(text) : text;
}

// The unit text of a number of the item.
QString khairUnits(const AppLocalizations& l10n, KhairItem item, qint64 n)
{
    // Expects the number in the unit displayed, so time must already be in minutes; khairValueText
    // and khairGapText each convert the seconds in their own way. With no default label, a
    // compiler that warns about unhandled enumerators can point out a new item here.
    switch (item) {
    case KhairItem::khatmahs: return l10n.khairValueKhatmahs(khairCountArg(n));
    case KhairItem::khatmah: return fillIn(l10n.khairPercent(), {{u"count", QString::number(n)}});
    case KhairItem::pages: return l10n.khairValuePages(khairCountArg(n));
    case KhairItem::time: return l10n.khairValueMinutes(khairCountArg(n));
    case KhairItem::streak:
    case KhairItem::wird: return l10n.khairValueDays(khairCountArg(n));
    case KhairItem::adhkar: return l10n.khairValueSets(khairCountArg(n));
    case KhairItem::said:
    case KhairItem::tasbih: return QString::number(n);
    case KhairItem::quiz: return l10n.khairValuePoints(khairCountArg(n));
    }
    return QString::number(n);
}

} // namespace

QString khairRefusalText(const AppLocalizations& l10n, KhairRefusal refusal)
{
    switch (refusal) {
    case KhairRefusal::account: return l10n.khairRefusedAccount();
    case KhairRefusal::setup: return l10n.khairRefusedSetup();
    case KhairRefusal::banned: return l10n.khairRefusedBanned();
    case KhairRefusal::name: return l10n.khairRefusedName();
    case KhairRefusal::gone: return l10n.khairRefusedGone();
    case KhairRefusal::notOwner: return l10n.khairRefusedNotOwner();
    case KhairRefusal::full: return l10n.khairRefusedFull();
    case KhairRefusal::member: return l10n.khairRefusedMember();
    case KhairRefusal::invited: return l10n.khairRefusedInvited();
    case KhairRefusal::blocked: return l10n.khairRefusedBlocked();
    case KhairRefusal::self: return l10n.khairRefusedSelf();
    case KhairRefusal::noAccount: return l10n.khairRefusedNoAccount();
    case KhairRefusal::code: return l10n.khairRefusedCode();
    case KhairRefusal::groups: return l10n.khairRefusedGroups();
    case KhairRefusal::limit: return l10n.khairRefusedLimit();
    case KhairRefusal::offline: return l10n.khairRefusedOffline();
    case KhairRefusal::items:
    case KhairRefusal::failed: return l10n.khairRefusedFailed();
    }
    // Reached only by a value outside the named refusals; the general failure text still gives the
    // user an answer.
    return l10n.khairRefusedFailed();
}

QString khairItemLabel(const AppLocalizations& l10n, KhairItem item)
{
    switch (item) {
    case KhairItem::khatmahs: return l10n.khairItemKhatmahs();
    case KhairItem::khatmah: return l10n.khairItemKhatmah();
    case KhairItem::pages: return l10n.khairItemPages();
    case KhairItem::time: return l10n.khairItemTime();
    case KhairItem::streak: return l10n.khairItemStreak();
    case KhairItem::wird: return l10n.khairItemWird();
    case KhairItem::adhkar: return l10n.khairItemAdhkar();
    case KhairItem::said: return l10n.khairItemSaid();
    case KhairItem::tasbih: return l10n.khairItemTasbih();
    case KhairItem::quiz: return l10n.khairItemQuiz();
    }
    return l10n.khairItemPages();
}

QString khairItemIcon(KhairItem item)
{
    switch (item) {
    case KhairItem::khatmahs: return QStringLiteral("menu_book");
    case KhairItem::khatmah: return QStringLiteral("auto_stories");
    case KhairItem::pages: return QStringLiteral("description");
    case KhairItem::time: return QStringLiteral("schedule");
    case KhairItem::streak: return QStringLiteral("local_fire_department");
    case KhairItem::wird: return QStringLiteral("task_alt");
    case KhairItem::adhkar: return QStringLiteral("wb_twilight");
    case KhairItem::said: return QStringLiteral("format_quote");
    case KhairItem::tasbih: return QStringLiteral("radio_button_checked");
    case KhairItem::quiz: return QStringLiteral("quiz");
    }
    return QStringLiteral("description");
}

QString khairPeriodLabel(const AppLocalizations& l10n, KhairPeriod period)
{
    switch (period) {
    case KhairPeriod::week: return l10n.khairPeriodWeek();
    case KhairPeriod::month: return l10n.khairPeriodMonth();
    case KhairPeriod::all: return l10n.khairPeriodAll();
    }
    return l10n.khairPeriodWeek();
}

// No record gives no text, which callers can tell apart from a zero. The number comes from a
// different field for some items: wird reads days and adhkar reads sets, while the ranking in
// khairStandings uses the value field for all of them.
std::optional<QString> khairValueText(const AppLocalizations& l10n, KhairItem item,
                                      const std::optional<KhairValue>& value, bool arabicDigits)
{
    if (!value)
        return std::nullopt;
    const qint64 n = value->value.value_or(0);
    QString text;
    switch (item) {
    case KhairItem::khatmah:
        // Here a missing number has its own meaning, that no khatmah is open, and must not read as
        // 0 percent.
        text = value->value ? khairUnits(l10n, item, n) : l10n.khairNoOpenKhatmah();
        break;
    // Whole minutes only, rounded down: 119 seconds shows as 1 minute.
    case KhairItem::time: text = khairUnits(l10n, item, n / 60); break;
    case KhairItem::wird: text = khairUnits(l10n, item, value->days.value_or(0)); break;
    case KhairItem::adhkar: text = khairUnits(l10n, item, value->sets.value_or(0)); break;
    default: text = khairUnits(l10n, item, n); break;
    }
    return khairShaped(text, arabicDigits);
}

// Adding 59 before dividing rounds up, so 60 seconds stays 1 minute (119 / 60) and 61 becomes 2
// (120 / 60). Any real gap in time therefore shows as at least one minute.
QString khairGapText(const AppLocalizations& l10n, KhairItem item, qint64 difference, bool arabicDigits)
{
    // 61 seconds behind is two minutes to catch up, not one.
    const qint64 shown = item == KhairItem::time ? (difference + 59) / 60 : difference;
    return khairShaped(khairUnits(l10n, item, shown), arabicDigits);
}

// The second line under a member's number. Only wird, adhkar and quiz have one; the other items
// return nothing, as does a missing record.
std::optional<QString> khairDetailText(const AppLocalizations& l10n, KhairItem item,
                                       const std::optional<KhairValue>& value, bool arabicDigits)
{
    if (!value)
        return std::nullopt;
    switch (item) {
    case KhairItem::wird: return value->today ? l10n.khairWirdDone() : l10n.khairWirdNotYet();
    case KhairItem::adhkar: {
        QStringList names;
        // A set key with no name in the current language gives an empty string and is left out,
        // which avoids a stray separator in the list.
        for (const QString& key : value->todaySets) {
            const QString name = l10n.adhkarSetName(key);
            if (!name.isEmpty())
                names.append(name);
        }
        if (!value->todaySets.isEmpty()) {
            const QString separator = l10n.isEnglish() ? QStringLiteral(", ") : QStringLiteral("، ");
            return fillIn(l10n.khairAdhkarToday(), {{u"sets", names.join(separator)}});
        }
        // With no sets recorded today, the line falls back to the number of days.
        return khairShaped(l10n.khairValueDays(khairCountArg(value->days.value_or(0))), arabicDigits);
    }
    case KhairItem::quiz:
        return khairShaped(l10n.khairQuizStreak(khairCountArg(value->streak.value_or(0))), arabicDigits);
    default: return std::nullopt;
    }
}

QList<KhairStanding> khairStandings(const KhairGroup& group, KhairItem item)
{
    QList<KhairStanding> ranked;
    QList<KhairStanding> rest;
    for (const KhairMember& member : group.members) {
        const auto found = member.stats.constFind(item);
        std::optional<KhairValue> value;
        if (found != member.stats.constEnd())
            value = *found;
        // Both levels are needed: a member may have a record for the item that holds no number.
        // Such a member goes to the unranked rest but keeps the record, so its text can still be
        // shown.
        if (value && value->value)
            ranked.append({member, std::nullopt, value});
        else
            rest.append({member, std::nullopt, value});
    }
    // A stable sort is what keeps tied members in the group's order; a plain sort could swap them
    // between calls.
    std::stable_sort(ranked.begin(), ranked.end(), [](const KhairStanding& a, const KhairStanding& b) {
        return *a.value->value > *b.value->value;
    });
    for (qsizetype i = 0; i < ranked.size(); ++i) {
        // A tie copies the place before it, which this upward loop has already set, and the next
        // lower number takes its position in the list: 50, 40, 40, 30 gives places 1, 2, 2, 4.
        const bool tied = i > 0 && *ranked[i].value->value == *ranked[i - 1].value->value;
        ranked[i].place = tied ? ranked[i - 1].place : std::optional<int>(int(i) + 1);
    }
    return ranked + rest;
}

// Needs the standings in the order khairStandings returns, highest first, because it takes the
// neighbour before me as the one to catch. Example for pages: with 120, 90 and my 75, the line
// names the member with 90 and a gap of 15.
std::optional<QString> khairEncouragement(const AppLocalizations& l10n, const QList<KhairStanding>& standings,
                                          KhairItem item, const std::optional<QString>& myUid, bool arabicDigits)
{
    // Points into the caller's list, which stays alive for the whole call, to avoid copying
    // members.
    QList<const KhairStanding*> ranked;
    for (const KhairStanding& standing : standings)
        if (!standing.member.paused && standing.value && standing.value->value)
            ranked.append(&standing);
    qsizetype mine = -1;
    for (qsizetype i = 0; i < ranked.size(); ++i)
        if (myUid && ranked[i]->member.uid == *myUid)
            mine = i;
    if (mine < 0 || (mine == 0 && ranked.size() < 2))
        return std::nullopt;
    const qint64 myNumber = *ranked[mine]->value->value;
    if (mine == 0)
        return *ranked[1]->value->value == myNumber ? l10n.khairNeckAndNeck() : l10n.khairInFront();
    const KhairStanding& ahead = *ranked[mine - 1];
    const qint64 gap = *ahead.value->value - myNumber;
    // The one ahead in the list may hold the same number as me, being there only by the group's
    // order; that is a tie, not a gap of zero.
    if (gap < 1)
        return l10n.khairNeckAndNeck();
    return fillIn(l10n.khairAheadOfYou(), {{u"name", khairNameOf(l10n, ahead.member, false)},
                                           {u"gap", khairGapText(l10n, item, gap, arabicDigits)}});
}

QString khairNameOf(const AppLocalizations& l10n, const KhairMember& member, bool isMe)
{
    return isMe ? fillIn(l10n.khairNameIsMe(), {{u"name", member.person.name}}) : member.person.name;
}

} // namespace zorva
