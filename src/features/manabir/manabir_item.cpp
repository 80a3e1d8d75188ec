/*
 * Turns feed JSON into ManabirItem values and chooses which of them a shelf shows. An object
 * lacking a required field is rejected whole, while an unusable picture or aspect is just left
 * out. Shelves are worked out on each call from the full list and the caller's time, so an expired
 * item drops out without being removed from the list.
 */
#include "features/manabir/manabir_item.h"

#include "content/feeds/feed_snapshot.h"

#include <algorithm>
#include <cmath>

namespace zorva {

namespace {

std::optional<ManabirKind> manabirKindFromName(const std::optional<QString>& name)
{
    // A missing name equals none of these and falls through to nullopt, as does "Course" with a
    // capital; fromJson() then rejects the item.
    if (name == u"course")
        return ManabirKind::course;
    if (name == u"live")
        return ManabirKind::live;
    if (name == u"notice")
        return ManabirKind::notice;
    return std::nullopt;
}

// Earlier first; an item with the time before one without.
int manabirCompareTimes(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b)
{
    if (a && b)
        return *a < *b ? -1 : (*b < *a ? 1 : 0);
    if (a)
        return -1;
    if (b)
        return 1;
    return 0;
}

} // namespace

std::optional<ManabirItem> ManabirItem::fromJson(const Json& object)
{
    if (!object.is_object())
        return std::nullopt;
    ManabirItem item;
    const std::optional<QString> id = feed::text(object, "id");
    // Exact, neither trimmed nor folded.
    const std::optional<ManabirKind> kind = manabirKindFromName(jsonString(object, "kind"));
    const std::optional<QString> title = feed::text(object, "title");
    const std::optional<QUrl> url = feed::https(object, "url");
    if (!id || !kind || !title || !url)
        return std::nullopt;
    item.id = *id;
    item.kind = *kind;
    item.title = *title;
    item.url = *url;
    // A course's body is ignored even when present; a live item may lack one, a notice may not.
    if (*kind != ManabirKind::course)
        item.body = feed::text(object, "body");
    if (*kind == ManabirKind::notice && !item.body)
        return std::nullopt;
    item.presenter = feed::text(object, "presenter");
    const std::optional<QString> link = jsonString(object, "linkKind");
    // Unlike an unknown kind, an unknown or missing link kind does not cost the item: it becomes
    // details.
    item.linkKind = link == u"register" ? ManabirLinkKind::register_
                    : link == u"host"   ? ManabirLinkKind::host
                                        : ManabirLinkKind::details;
    item.startsAt = feed::date(object, "startsAt");
    item.expiresAt = feed::date(object, "expiresAt");
    if (const std::optional<QString> picture = feed::text(object, "picture"); picture && isThumbnailName(*picture))
        item.picture = picture;
    // A number in quotes is not a number here and is left out, like one beyond the limits.
    if (const auto aspect = object.find("pictureAspect"); aspect != object.end() && aspect->is_number()) {
        const double value = aspect->get<double>();
        if (std::isfinite(value) && value >= kMinAspect && value <= kMaxAspect)
            item.pictureAspect = value;
    }
    return item;
}

std::vector<ManabirItem> manabirShelf(const std::vector<ManabirItem>& items, ManabirKind kind, const QDateTime& now)
{
    std::vector<ManabirItem> shelf;
    for (const ManabirItem& item : items)
        // An item is gone at its expiry exactly.
        if (item.kind == kind && (!item.expiresAt || *item.expiresAt > now))
            shelf.push_back(item);
    // Only notices are sorted, the other kinds keep the order of the list. Expiries of none, 20:00
    // and 18:00 come out as 18:00, 20:00, none; equal ones go by start time, and full ties stay in
    // list order.
    if (kind == ManabirKind::notice)
        std::stable_sort(shelf.begin(), shelf.end(), [](const ManabirItem& a, const ManabirItem& b) {
            const int byExpiry = manabirCompareTimes(a.expiresAt, b.expiresAt);
            return byExpiry != 0 ? byExpiry < 0 : manabirCompareTimes(a.startsAt, b.startsAt) < 0;
        });
    return shelf;
}

ManabirKind manabirShownShelf(const std::vector<ManabirItem>& items, std::optional<ManabirKind> chosen, const QDateTime& now)
{
    // The user's choice wins even when that shelf is empty.
    if (chosen)
        return *chosen;
    for (const ManabirKind kind : {ManabirKind::course, ManabirKind::live, ManabirKind::notice})
        if (!manabirShelf(items, kind, now).empty())
            return kind;
    return ManabirKind::course;
}

std::optional<QString> manabirHostLabel(const QUrl& url)
{
    const QString host = url.host().toLower();
    // The leading dot admits subdomains but not a longer name that merely ends in the same
    // letters.
    if (host == u"youtu.be" || host == u"youtube.com" || host.endsWith(QLatin1String(".youtube.com")))
        return std::nullopt;
    if (host.startsWith(QLatin1String("www.")))
        return host.mid(4);
    return host;
}

} // namespace zorva
