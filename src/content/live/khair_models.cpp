/*
 * Turns JSON answers into the group, member, invitation and preview records. Private helpers look
 * up a field, check its kind and fall back to a default, so the public readers can be chained over
 * missing or malformed objects. Reading runs from the outside in: a group reads its members, a
 * member reads its person and its stats, and a stat is interpreted according to its item. Names
 * are turned back into enumerators by comparing them with what toName writes, so the two
 * directions cannot drift apart.
 */
#include "content/live/khair_models.h"

#include <cmath>
#include <limits>

namespace zorva {

namespace {

// One shared null that outlives all callers, so khairField can return a reference even when there
// is nothing to refer to.
const Json& khairNullJson()
{
    static const Json empty;
    return empty;
}

// The result refers into the given object or to the shared null, so it is valid only as long as
// that object lives. Null is not an object, so looking up a field of a missing field gives null
// again: with no "me", its "share" also reads as null.
const Json& khairField(const Json& object, const char* key)
{
    if (!object.is_object())
        return khairNullJson();
    const auto found = object.find(key);
    return found == object.end() ? khairNullJson() : *found;
}

// A number is not converted to text: an id of 5 reads as empty, which makes khairHasId reject the
// element.
QString khairText(const Json& object, const char* key)
{
    const Json& value = khairField(object, key);
    return value.is_string() ? fromStd(value.get<std::string>()) : QString();
}

// A number truncated toward zero; nothing for any other kind.
std::optional<qint64> khairWholeOf(const Json& value)
{
    if (value.is_number_integer()) {
        // An unsigned value above the signed range would wrap to a negative number;
        // 9223372036854775808 becomes 9223372036854775807 instead.
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::numeric_limits<qint64>::max();
        return value.get<qint64>();
    }
    if (value.is_number_float()) {
        const double number = std::trunc(value.get<double>());
        // NaN fails both comparisons below, and converting it to an integer is undefined, so it
        // has to be caught first.
        if (std::isnan(number))
            return 0;
        // The bound lies a little under 2^63 (about 9.223e18), so whatever passes both checks fits
        // the cast. Infinities end at the limits too.
        if (number >= 9.2e18)
            return std::numeric_limits<qint64>::max();
        if (number <= -9.2e18)
            return std::numeric_limits<qint64>::min();
        return qint64(number);
    }
    return std::nullopt;
}

// Missing, wrong kind and a real 0 are indistinguishable here; a caller that must tell them apart
// checks the field itself, as KhairList::fromJson does for "pending".
qint64 khairWhole(const Json& object, const char* key)
{
    return khairWholeOf(khairField(object, key)).value_or(0);
}

// Clamps rather than narrows: 3000000000 reads as 2147483647, not as a negative count.
int khairSmallWhole(const Json& object, const char* key)
{
    const qint64 whole = khairWhole(object, key);
    return int(std::clamp<qint64>(whole, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool khairFlag(const Json& object, const char* key)
{
    const Json& value = khairField(object, key);
    return value.is_boolean() && value.get<bool>();
}

// Both possible results outlive the call, so a range-for may loop directly over the returned
// reference.
const Json& khairList(const Json& object, const char* key)
{
    static const Json emptyList = Json::array();
    const Json& value = khairField(object, key);
    return value.is_array() ? value : emptyList;
}

bool khairHasId(const Json& value, const char* key)
{
    return value.is_object() && !khairText(value, key).isEmpty();
}

} // namespace

// The name lookup and the share request both walk this list. A new enumerator left out here would
// be dropped from shares and stats without an error.
const QList<KhairItem>& khairItems()
{
    static const QList<KhairItem> items{KhairItem::khatmahs, KhairItem::khatmah, KhairItem::pages, KhairItem::time,
                                        KhairItem::streak,   KhairItem::wird,    KhairItem::adhkar, KhairItem::said,
                                        KhairItem::tasbih,   KhairItem::quiz};
    return items;
}

const QList<KhairPeriod>& khairPeriods()
{
    static const QList<KhairPeriod> periods{KhairPeriod::week, KhairPeriod::month, KhairPeriod::all};
    return periods;
}

QString toName(KhairItem item)
{
    switch (item) {
    case KhairItem::khatmahs: return QStringLiteral("khatmahs");
    case KhairItem::khatmah: return QStringLiteral("khatmah");
    case KhairItem::pages: return QStringLiteral("pages");
    case KhairItem::time: return QStringLiteral("time");
    case KhairItem::streak: return QStringLiteral("streak");
    case KhairItem::wird: return QStringLiteral("wird");
    case KhairItem::adhkar: return QStringLiteral("adhkar");
    case KhairItem::said: return QStringLiteral("said");
    case KhairItem::tasbih: return QStringLiteral("tasbih");
    case KhairItem::quiz: return QStringLiteral("quiz");
    }
    // Reached only by a value outside the enumeration, since each enumerator returns above.
    return QStringLiteral("pages");
}

QString toName(KhairPeriod period)
{
    switch (period) {
    case KhairPeriod::week: return QStringLiteral("week");
    case KhairPeriod::month: return QStringLiteral("month");
    case KhairPeriod::all: return QStringLiteral("all");
    }
    return QStringLiteral("week");
}

QString toName(KhairPreviewStatus status)
{
    switch (status) {
    case KhairPreviewStatus::member: return QStringLiteral("member");
    case KhairPreviewStatus::invited: return QStringLiteral("invited");
    case KhairPreviewStatus::none: return QStringLiteral("none");
    }
    return QStringLiteral("none");
}

// The match is exact and case-sensitive: "pages" is found, "Pages" is not.
std::optional<KhairItem> khairItemFromName(const QString& name)
{
    for (KhairItem item : khairItems())
        if (toName(item) == name)
            return item;
    return std::nullopt;
}

std::optional<KhairPeriod> khairPeriodFromName(const QString& name)
{
    for (KhairPeriod period : khairPeriods())
        if (toName(period) == name)
            return period;
    return std::nullopt;
}

// The result is a set ordered by the enumeration, so duplicates collapse and the order of the list
// is lost: ["quiz", "pages", "quiz"] gives pages, quiz.
KhairItemSet khairItemSetOf(const Json& value)
{
    KhairItemSet items;
    if (!value.is_array())
        return items;
    for (const Json& element : value) {
        if (!element.is_string())
            continue;
        if (const auto item = khairItemFromName(fromStd(element.get<std::string>())))
            items.insert(*item);
    }
    return items;
}

// A value that is not an object gives a person with three empty texts; dropping such a person is
// left to the caller.
KhairPerson KhairPerson::fromJson(const Json& value)
{
    return {khairText(value, "key"), khairText(value, "name"), khairText(value, "handle")};
}

QList<KhairPerson> KhairPerson::listOf(const Json& answer)
{
    QList<KhairPerson> people;
    for (const Json& element : khairList(answer, "items")) {
        KhairPerson person = fromJson(element);
        if (!person.key.isEmpty())
            people.append(std::move(person));
    }
    return people;
}

KhairList KhairList::fromJson(const Json& answer)
{
    KhairList list;
    list.ready = khairFlag(answer, "ready");
    for (const Json& element : khairList(answer, "groups")) {
        if (!khairHasId(element, "id"))
            continue;
        list.groups.append({khairText(element, "id"), khairText(element, "name"), khairSmallWhole(element, "count"),
                            khairFlag(element, "isOwner")});
    }
    for (const Json& element : khairList(answer, "invites")) {
        if (!khairHasId(element, "groupId"))
            continue;
        list.invites.append({khairText(element, "groupId"), khairText(element, "groupName"),
                             KhairPerson::fromJson(khairField(element, "from"))});
    }
    // This has to follow the invites loop, because the fallback counts the invitations that were
    // kept. With three entries, one of them lacking a "groupId", and no numeric "pending", the
    // result is 2. A numeric "pending" wins even if it disagrees with the list.
    const Json& pending = khairField(answer, "pending");
    list.pending = pending.is_number() ? khairSmallWhole(answer, "pending") : int(list.invites.size());
    return list;
}

// Which fields get filled depends on the item, and "value" is the main number in each case. For
// the items read as objects, a missing number inside the object becomes 0, not an empty optional.
std::optional<KhairValue> KhairValue::fromJson(KhairItem item, const Json& value)
{
    KhairValue read;
    switch (item) {
    case KhairItem::wird:
        if (!value.is_object())
            return std::nullopt;
        // The day count is both the main number and the detail: {"days": 6} sets value and days to
        // 6.
        read.value = khairWhole(value, "days");
        read.today = khairFlag(value, "today");
        read.days = khairWhole(value, "days");
        return read;
    case KhairItem::adhkar:
        if (!value.is_object())
            return std::nullopt;
        read.value = khairWhole(value, "sets");
        read.days = khairWhole(value, "days");
        read.sets = khairWhole(value, "sets");
        // Elements that are not text are skipped one by one, so one bad element does not cost the
        // others.
        for (const Json& set : khairList(value, "today"))
            if (set.is_string())
                read.todaySets.append(fromStd(set.get<std::string>()));
        return read;
    case KhairItem::quiz:
        if (!value.is_object())
            return std::nullopt;
        read.value = khairWhole(value, "points");
        read.streak = khairWhole(value, "streak");
        return read;
    case KhairItem::khatmah:
        // No open khatmah: an entry without a number.
        if (value.is_null())
            return read;
        // An open khatmah is a plain number, so anything but null follows the rule of the
        // remaining items.
        [[fallthrough]];
    default:
        if (!value.is_number())
            return std::nullopt;
        // The check above guarantees a result here. Fractions are cut: 125.9 is stored as 125.
        read.value = khairWholeOf(value);
        return read;
    }
}

std::optional<KhairMember> KhairMember::fromJson(const Json& value)
{
    if (!khairHasId(value, "uid"))
        return std::nullopt;
    KhairMember member;
    member.uid = khairText(value, "uid");
    // The person's key, name and handle lie beside "uid" in the same object, so the whole member
    // is passed on. An empty key does not reject the member.
    member.person = KhairPerson::fromJson(value);
    member.isOwner = khairFlag(value, "isOwner");
    member.paused = khairFlag(value, "paused");
    member.share = khairItemSetOf(khairField(value, "share"));
    const Json& stats = khairField(value, "stats");
    if (stats.is_object()) {
        for (auto entry = stats.begin(); entry != stats.end(); ++entry) {
            const auto item = khairItemFromName(fromStd(entry.key()));
            // Unknown names and values the item refuses are left out of the map, so an absent key
            // means no readable number, while a khatmah entry without a value means none is open.
            if (!item)
                continue;
            if (auto read = KhairValue::fromJson(*item, entry.value()))
                member.stats.insert(*item, std::move(*read));
        }
    }
    return member;
}

std::optional<KhairGroup> KhairGroup::fromAnswer(const Json& answer)
{
    const Json& object = khairField(answer, "group");
    if (!khairHasId(object, "id"))
        return std::nullopt;
    KhairGroup group;
    group.id = khairText(object, "id");
    group.name = khairText(object, "name");
    group.isOwner = khairFlag(object, "isOwner");
    const qint64 max = khairWhole(object, "max");
    // Zero, negative, missing and non-numeric limits all give the default of 15. Truncation comes
    // first, so 0.5 becomes 0 and then 15, while 12.7 gives 12.
    group.max = max > 0 ? int(std::min<qint64>(max, std::numeric_limits<int>::max())) : kDefaultMax;
    const Json& me = khairField(object, "me");
    group.share = khairItemSetOf(khairField(me, "share"));
    group.paused = khairFlag(me, "paused");
    for (const Json& element : khairList(object, "members"))
        if (auto member = KhairMember::fromJson(element))
            group.members.append(std::move(*member));
    // Unlike the members above, these are not filtered: an element without a key, or one that is
    // not an object, still adds a person.
    for (const Json& element : khairList(object, "invited"))
        group.invited.append(KhairPerson::fromJson(element));
    return group;
}

std::optional<KhairPreview> KhairPreview::fromAnswer(const Json& answer)
{
    const Json& object = khairField(answer, "preview");
    if (!khairHasId(object, "groupId"))
        return std::nullopt;
    KhairPreview preview;
    preview.groupId = khairText(object, "groupId");
    preview.name = khairText(object, "name");
    preview.ownerName = khairText(object, "ownerName");
    preview.count = khairSmallWhole(object, "count");
    const QString status = khairText(object, "status");
    // An unknown or missing status reads as none, so a new word in the answer does not reject the
    // preview.
    preview.status = status == u"member"    ? KhairPreviewStatus::member
                     : status == u"invited" ? KhairPreviewStatus::invited
                                            : KhairPreviewStatus::none;
    return preview;
}

} // namespace zorva
