/*
 * Holds the tracker's rules: which items a day has, how counts and excuses change, and how all of
 * it is read from and written to JSON. A WorshipRecord joins settings, custom worships and a log
 * keyed by day, and its changing methods return an altered copy instead of touching the original.
 * worshipPlanFor combines a day's context with settings, customs and counts into sections of
 * items, which worshipDayShare then turns into one fraction. Day keys are compared as text
 * throughout, so their text order has to match date order. Reading is lenient: values of the wrong
 * shape are skipped or fall back to defaults.
 */
#include "features/worship_tracker/worship_models.h"

#include "utils/day_key.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace zorva {

namespace {

// A stored number as an int, truncated toward zero and kept inside the int range.
std::optional<qint64> worshipTruncated(const Json& value)
{
    return jsonSaturated<int>(value, JsonWhole::Truncate);
}

// Elements that are not strings are skipped, and a value that is not an array gives an empty list,
// so one bad entry does not cost the others.
QStringList worshipTextElements(const Json& value)
{
    QStringList out;
    if (!value.is_array())
        return out;
    for (const Json& e : value)
        if (e.is_string())
            out.append(fromStd(e.get<std::string>()));
    return out;
}

// Null stands for both a missing key and a value that is not an object. The pointer leads into
// `object`, so it is valid only while that value lives unchanged.
const Json* worshipMember(const Json& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// A std::set iterates in sorted order, so equal sets always give the same array.
Json worshipKeyArray(const std::set<QString>& keys)
{
    Json out = Json::array();
    for (const QString& k : keys)
        out.push_back(toStd(k));
    return out;
}

} // namespace

// --- day keys ---

QString worshipDayKey(const QDate& date) { return dayKey(date); }

// Three integers are not enough: "2024-2-30" splits and parses well but is no real day, so it
// gives nullopt. An empty key has a single part and fails at the size test.
std::optional<QDate> worshipDayFromKey(const QString& key)
{
    const QStringList parts = key.split(QLatin1Char('-'));
    if (parts.size() != 3)
        return std::nullopt;
    int numbers[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        numbers[i] = parts[i].toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    const QDate date(numbers[0], numbers[1], numbers[2]);
    if (!date.isValid() || date.year() != numbers[0] || date.month() != numbers[1] || date.day() != numbers[2])
        return std::nullopt;
    return date;
}

// --- ids and sections ---

QList<WorshipSection> worshipSections()
{
    QList<WorshipSection> all;
    for (int i = 0; i < kWorshipSectionCount; ++i)
        all.append(WorshipSection(i));
    return all;
}

// The table is indexed by the enum's value, so its order must follow the order of WorshipSection.
// Five of the names also serve as prayer ids in worshipSectionTitle.
QString toName(WorshipSection section)
{
    static const char* const names[] = {"fast", "fajr",          "morningAdhkar", "duha",  "dhuhr", "asr",
                                        "maghrib", "eveningAdhkar", "isha",        "night", "quran", "mine"};
    return QString::fromLatin1(names[int(section)]);
}

// Also indexed by the enum's value; a new section needs its row at the matching place. The order
// inside a row is the order in which worshipPlanFor lists the items. The last row is empty because
// custom worships come from the record. The list is static, so the returned reference stays valid.
const QStringList& worshipSectionIds(WorshipSection section)
{
    static const QList<QStringList> ids = {
        {u"fast_ramadan"_qs, u"fast_sunnah"_qs},
        {u"sunnah_fajr_before"_qs, u"fajr"_qs, u"adhkar_fajr"_qs},
        {u"adhkar_morning"_qs},
        {u"duha"_qs},
        {u"sunnah_dhuhr_before"_qs, u"dhuhr"_qs, u"sunnah_dhuhr_after"_qs, u"adhkar_dhuhr"_qs},
        {u"asr"_qs, u"adhkar_asr"_qs},
        {u"maghrib"_qs, u"sunnah_maghrib_after"_qs, u"adhkar_maghrib"_qs},
        {u"adhkar_evening"_qs},
        {u"isha"_qs, u"sunnah_isha_after"_qs, u"adhkar_isha"_qs},
        {u"qiyam"_qs, u"witr"_qs},
        {u"quran_wird"_qs},
        {},
    };
    return ids[int(section)];
}

namespace WorshipIds {

// Built once, on first use, by joining the rows of worshipSectionIds in section order. Being
// listed here is what tells a built-in id from a custom one in kindOf, isExcusable and prayerOf.
const QStringList& fixed()
{
    static const QStringList all = [] {
        QStringList out;
        for (WorshipSection s : worshipSections())
            out += worshipSectionIds(s);
        return out;
    }();
    return all;
}

bool isPrayer(const QString& id)
{
    return id == u"fajr" || id == u"dhuhr" || id == u"asr" || id == u"maghrib" || id == u"isha";
}

bool isNight(const QString& id) { return id == u"qiyam" || id == u"witr"; }

WorshipKind kindOf(const QString& id)
{
    if (isPrayer(id))
        return WorshipKind::prayer;
    // The prefix is backed by a lookup in fixed(), so a custom id that merely begins with
    // "sunnah_" still ends up as custom.
    if (id.startsWith(u"sunnah_") && fixed().contains(id))
        return WorshipKind::sunnah;
    if (id == u"duha" || isNight(id))
        return WorshipKind::sunnah;
    if (id == u"fast_ramadan" || id == u"fast_sunnah")
        return WorshipKind::fast;
    if (id.startsWith(u"adhkar_") && fixed().contains(id))
        return WorshipKind::adhkar;
    if (id == u"quran_wird")
        return WorshipKind::quran;
    // Whatever is not built in counts as custom, so this never reports an unknown id.
    return WorshipKind::custom;
}

// The four ids named here stay due during an excuse. Custom ids are not in fixed(), so they are
// not excusable either.
bool isExcusable(const QString& id)
{
    if (id == u"fast_ramadan" || id == u"adhkar_morning" || id == u"adhkar_evening" || id == u"quran_wird")
        return false;
    return fixed().contains(id);
}

const QStringList& excusable()
{
    static const QStringList all = [] {
        QStringList out;
        for (const QString& id : fixed())
            if (isExcusable(id))
                out.append(id);
        return out;
    }();
    return all;
}

// Gives the prayer an accompanying item belongs to: "sunnah_dhuhr_after" gives "dhuhr". The
// prayers themselves give nullopt, as do "adhkar_morning", "duha" and the other built-in items
// that hang on no prayer.
std::optional<QString> prayerOf(const QString& id)
{
    if (!fixed().contains(id) || isPrayer(id))
        return std::nullopt;
    for (const char* prayer : {"fajr", "dhuhr", "asr", "maghrib", "isha"}) {
        const QString p = QString::fromLatin1(prayer);
        if (id == QStringLiteral("sunnah_") + p + QStringLiteral("_before")
            || id == QStringLiteral("sunnah_") + p + QStringLiteral("_after") || id == QStringLiteral("adhkar_") + p)
            return p;
    }
    return std::nullopt;
}

} // namespace WorshipIds

// --- excuse ---

const WorshipIdSet* WorshipExcuse::partialOn(const QString& key) const
{
    for (const auto& [k, ids] : partial)
        if (k == key)
            return &ids;
    return nullptr;
}

// Three short keys hold the state: "f" the start of an open excuse, empty when there is none, "d"
// the fully excused days and "p" the days with only some ids excused. fromJson reads the same
// keys, so the two change together.
Json WorshipExcuse::toJson() const
{
    Json p = Json::object();
    for (const auto& [key, ids] : partial)
        p[toStd(key)] = worshipKeyArray(ids);
    Json out = Json::object();
    out["f"] = toStd(openSince);
    out["d"] = worshipKeyArray(days);
    out["p"] = std::move(p);
    return out;
}

WorshipExcuse WorshipExcuse::fromJson(const Json& value)
{
    WorshipExcuse e;
    if (!value.is_object())
        return e;
    if (const Json* f = worshipMember(value, "f"); f && f->is_string()) {
        const QString key = fromStd(f->get<std::string>());
        // A text that is not a day key, the empty one of a closed excuse included, leaves
        // openSince at its default.
        if (isWorshipDayKey(key))
            e.openSince = key;
    }
    if (const Json* d = worshipMember(value, "d"))
        for (const QString& key : worshipTextElements(*d))
            if (isWorshipDayKey(key))
                e.days.insert(key);
    if (const Json* p = worshipMember(value, "p"); p && p->is_object()) {
        for (auto it = p->begin(); it != p->end(); ++it) {
            const QString key = fromStd(it.key());
            if (!isWorshipDayKey(key) || !it.value().is_array())
                continue;
            WorshipIdSet ids;
            // Ids that cannot be excused are dropped, and a day left with none gets no entry, so
            // each stored partial has at least one id.
            for (const QString& id : worshipTextElements(it.value()))
                if (WorshipIds::isExcusable(id))
                    ids.insert(id);
            if (!ids.empty())
                e.partial.emplace_back(key, std::move(ids));
        }
    }
    return e;
}

WorshipIdSet WorshipExcuse::idsOn(const QDate& date) const
{
    const QString key = worshipDayKey(date);
    // A full day wins over a partial one. An open excuse has no end yet, so it covers its first
    // day and every later one, future days too.
    if (days.count(key) || (!openSince.isEmpty() && openSince <= key)) {
        const QStringList& all = WorshipIds::excusable();
        return WorshipIdSet(all.begin(), all.end());
    }
    if (const WorshipIdSet* ids = partialOn(key))
        return *ids;
    return {};
}

namespace {

// Called wherever a day becomes wholly excused or loses its excuse, so that no old partial entry
// outlives the change.
void removeWorshipPartial(WorshipExcuse& e, const QString& key)
{
    std::erase_if(e.partial, [&](const auto& entry) { return entry.first == key; });
}

} // namespace

// The end is left out: from the 1st to the 4th gives the keys of the 1st, 2nd and 3rd. An invalid
// start, or one not before `to`, gives an empty list.
QStringList worshipKeysBetween(const QDate& from, const QDate& to)
{
    QStringList keys;
    for (QDate d = from; d.isValid() && d < to; d = d.addDays(1))
        keys.append(worshipDayKey(d));
    return keys;
}

WorshipExcuse WorshipExcuse::started(const QDate& today) const
{
    // Starting twice keeps the earlier start; otherwise the days since then would lose their
    // excuse.
    if (isOpen())
        return *this;
    WorshipExcuse e = *this;
    e.openSince = worshipDayKey(today);
    // The open excuse now covers all of today, so a partial entry for it has nothing to add.
    removeWorshipPartial(e, e.openSince);
    return e;
}

// Closes an open excuse. The days from its start up to yesterday become fully excused, while today
// keeps only the excusable ids among `passedIds`. Started on the 1st and ended on the 4th, it
// stores the 1st to the 3rd in `days` and the 4th in `partial`.
WorshipExcuse WorshipExcuse::ended(const QDate& today, const WorshipIdSet& passedIds) const
{
    if (!isOpen())
        return *this;
    WorshipExcuse e = *this;
    const std::optional<QDate> start = worshipDayFromKey(openSince);
    // With an unreadable start or one after today there are no past days to store, and the excuse
    // is merely closed.
    if (start && *start <= today) {
        for (const QString& key : worshipKeysBetween(*start, today))
            e.days.insert(key);
        const QString todayKey = worshipDayKey(today);
        WorshipIdSet kept;
        for (const QString& id : passedIds)
            if (WorshipIds::isExcusable(id))
                kept.insert(id);
        // With nothing to keep, today's entry is removed, not stored empty.
        if (kept.empty()) {
            removeWorshipPartial(e, todayKey);
        } else {
            // An existing entry is overwritten in place, because partialOn returns the first match
            // and a second entry for the same day would be ignored.
            bool replaced = false;
            for (auto& [key, ids] : e.partial)
                if (key == todayKey) {
                    ids = kept;
                    replaced = true;
                }
            if (!replaced)
                e.partial.emplace_back(todayKey, std::move(kept));
        }
    }
    e.openSince.clear();
    return e;
}

// Sets or clears the excuse of one whole day. A day after today leaves the record unchanged.
WorshipExcuse WorshipExcuse::marked(const QDate& date, bool excused, const QDate& today) const
{
    const QString key = worshipDayKey(date);
    const QString todayKey = worshipDayKey(today);
    if (key > todayKey)
        return *this;
    if (excused) {
        // Excusing today opens a running excuse, while excusing a past day stores just that day.
        if (key == todayKey)
            return started(today);
        WorshipExcuse e = *this;
        e.days.insert(key);
        removeWorshipPartial(e, key);
        return e;
    }
    WorshipExcuse e = *this;
    e.days.erase(key);
    removeWorshipPartial(e, key);
    const std::optional<QDate> start = worshipDayFromKey(e.openSince);
    // The day lies inside the open excuse, so the excuse is split around it. Open since the 1st,
    // with the 4th cleared on the 6th: the 1st to the 3rd go into `days` and the excuse stays open
    // from the 5th. If the cleared day is today, nothing stays open.
    if (start && e.openSince <= key) {
        for (const QString& k : worshipKeysBetween(*start, date))
            e.days.insert(k);
        e.openSince = key == todayKey ? QString() : worshipDayKey(date.addDays(1));
    }
    return e;
}

// Drops days before `minKey` and keeps that day itself. openSince stays even when it is older,
// because the excuse it starts is still running.
WorshipExcuse WorshipExcuse::pruned(const QString& minKey) const
{
    WorshipExcuse e;
    e.openSince = openSince;
    for (const QString& key : days)
        if (key >= minKey)
            e.days.insert(key);
    for (const auto& entry : partial)
        if (entry.first >= minKey)
            e.partial.push_back(entry);
    return e;
}

// --- settings and customs ---

Json WorshipSettings::toJson() const
{
    Json out = Json::object();
    out["since"] = toStd(since);
    out["hide"] = worshipKeyArray(hidden);
    Json o = Json::array();
    // Written as a list in its own order, unlike `hidden`, because the sequence is the
    // information.
    for (const QString& id : order)
        o.push_back(toStd(id));
    out["order"] = std::move(o);
    out["wird"] = wirdPages;
    out["ex"] = excuse.toJson();
    return out;
}

WorshipSettings WorshipSettings::fromJson(const Json& value)
{
    WorshipSettings s;
    if (!value.is_object())
        return s;
    if (const Json* since = worshipMember(value, "since"); since && since->is_string()) {
        const QString key = fromStd(since->get<std::string>());
        if (isWorshipDayKey(key))
            s.since = key;
    }
    if (const Json* hide = worshipMember(value, "hide"))
        for (const QString& id : worshipTextElements(*hide))
            s.hidden.insert(id);
    // Taken as stored, even with repeated or unknown ids; worshipCustomOrder sorts those out when
    // the order is used.
    if (const Json* order = worshipMember(value, "order"))
        s.order = worshipTextElements(*order);
    // A number outside 1 to 604 moves to the nearer end, so 0 becomes 1. A value that gives no
    // number leaves the default.
    if (const Json* wird = worshipMember(value, "wird"))
        if (const std::optional<qint64> n = worshipTruncated(*wird))
            s.wirdPages = int(std::clamp<qint64>(*n, 1, 604));
    if (const Json* ex = worshipMember(value, "ex"))
        s.excuse = WorshipExcuse::fromJson(*ex);
    return s;
}

// The id and the start day are kept: logged counts are filed under the id, so they still belong to
// the edited worship.
CustomWorship CustomWorship::copyWith(const QString& newName, int newTimes, const std::set<int>& newWeekdays) const
{
    CustomWorship c = *this;
    c.name = newName;
    c.timesADay = newTimes;
    c.weekdays = newWeekdays;
    return c;
}

Json CustomWorship::toJson() const
{
    Json out = Json::object();
    out["id"] = toStd(id);
    out["n"] = toStd(name);
    out["s"] = toStd(start);
    out["c"] = timesADay;
    Json w = Json::array();
    for (int d : weekdays)
        w.push_back(d);
    out["w"] = std::move(w);
    return out;
}

std::optional<CustomWorship> CustomWorship::fromJson(const Json& value)
{
    const Json* id = worshipMember(value, "id");
    const Json* name = worshipMember(value, "n");
    // Id and name are the only required members; without both as strings there is no worship to
    // build.
    if (!id || !id->is_string() || !name || !name->is_string())
        return std::nullopt;
    CustomWorship c;
    c.id = fromStd(id->get<std::string>());
    // Trimming comes before the emptiness test, so a name made only of spaces is refused as well.
    c.name = fromStd(name->get<std::string>()).trimmed();
    if (c.id.isEmpty() || c.name.isEmpty())
        return std::nullopt;
    if (const Json* s = worshipMember(value, "s"); s && s->is_string())
        c.start = fromStd(s->get<std::string>());
    qint64 times = 1;
    if (const Json* n = worshipMember(value, "c"))
        times = worshipTruncated(*n).value_or(1);
    // A daily target is at least 1, as WorshipPlanItem::share divides by it. A stored 0 becomes 1,
    // and 2.9 becomes 2.
    c.timesADay = int(std::clamp<qint64>(times, 1, 1000));
    if (const Json* w = worshipMember(value, "w"); w && w->is_array())
        for (const Json& e : *w)
            if (const auto day = jsonIntegral<int>(e, JsonWhole::Truncate); day && *day >= 1 && *day <= 7)
                c.weekdays.insert(*day);
    return c;
}

// --- record ---

const WorshipDayLog& WorshipRecord::loggedOn(const QDate& date) const
{
    static const WorshipDayLog none;
    const auto found = log.find(worshipDayKey(date));
    return found == log.end() ? none : found->second;
}

// Sets the count; it does not add to it. Zero or less removes the id, and a day left without ids
// is removed too, so the log holds no empty days or zero counts. fromJson keeps to the same rule.
WorshipRecord WorshipRecord::withCount(const QDate& date, const QString& id, int count) const
{
    WorshipRecord r = *this;
    const QString key = worshipDayKey(date);
    WorshipDayLog day = loggedOn(date);
    if (count > 0)
        day[id] = count;
    else
        day.erase(id);
    if (day.empty())
        r.log.erase(key);
    else
        r.log[key] = std::move(day);
    return r;
}

WorshipRecord WorshipRecord::withCustom(const CustomWorship& worship) const
{
    WorshipRecord r = *this;
    // A worship with a known id is replaced where it stands and so keeps its place; a new one goes
    // to the end.
    for (CustomWorship& c : r.customs)
        if (c.id == worship.id) {
            c = worship;
            return r;
        }
    r.customs.push_back(worship);
    return r;
}

// Removes the worship and its place in the order. Its logged counts go only when `eraseRecord` is
// set; otherwise they stay in the log under the id.
WorshipRecord WorshipRecord::withoutCustom(const QString& id, bool eraseRecord) const
{
    WorshipRecord r = *this;
    std::erase_if(r.customs, [&](const CustomWorship& c) { return c.id == id; });
    r.settings.order.removeAll(id);
    if (eraseRecord) {
        for (auto it = r.log.begin(); it != r.log.end();) {
            it->second.erase(id);
            // Erasing gives back the next iterator, so the loop must not advance again after a day
            // is removed.
            it = it->second.empty() ? r.log.erase(it) : std::next(it);
        }
    }
    return r;
}

WorshipRecord WorshipRecord::withCustomMoved(const QString& id, int delta) const
{
    // Moves within the complete order, since settings.order may lack worships that were never
    // placed. The complete list is then saved.
    QStringList order = worshipCustomOrder(settings, customs);
    const int from = int(order.indexOf(id));
    if (from < 0)
        return *this;
    // A move past either end stops there: in a list of three, index 2 with a delta of -5 goes to
    // 0. If the place does not change, the record is returned as it was.
    const int to = std::clamp(from + delta, 0, int(order.size()) - 1);
    if (to == from)
        return *this;
    order.move(from, to);
    WorshipRecord r = *this;
    r.settings.order = order;
    return r;
}

WorshipRecord WorshipRecord::withSettings(const WorshipSettings& s) const
{
    WorshipRecord r = *this;
    r.settings = s;
    return r;
}

Json WorshipRecord::toJson(const QDateTime& now) const
{
    // Days before this key are left out of the output, while the record in memory keeps them. The
    // cutoff day itself is written.
    const QString minKey = worshipDayKey(now.date().addDays(-kWorshipLogDays));
    Json custom = Json::array();
    for (const CustomWorship& c : customs)
        custom.push_back(c.toJson());
    Json days = Json::object();
    for (const auto& [key, counts] : log) {
        if (key < minKey)
            continue;
        Json day = Json::object();
        for (const auto& [id, count] : counts)
            day[toStd(id)] = count;
        days[toStd(key)] = std::move(day);
    }
    Json out = Json::object();
    out["settings"] = settings.toJson();
    out["custom"] = std::move(custom);
    out["log"] = std::move(days);
    return out;
}

WorshipRecord WorshipRecord::fromJson(const Json& value)
{
    WorshipRecord r;
    if (const Json* s = worshipMember(value, "settings"))
        r.settings = WorshipSettings::fromJson(*s);
    // Each worship is read by itself; one that cannot be read is left out and the rest still load.
    if (const Json* custom = worshipMember(value, "custom"); custom && custom->is_array())
        for (const Json& e : *custom)
            if (std::optional<CustomWorship> c = CustomWorship::fromJson(e))
                r.customs.push_back(std::move(*c));
    if (const Json* log = worshipMember(value, "log"); log && log->is_object()) {
        for (auto it = log->begin(); it != log->end(); ++it) {
            const QString key = fromStd(it.key());
            if (!isWorshipDayKey(key) || !it.value().is_object())
                continue;
            WorshipDayLog day;
            for (auto e = it.value().begin(); e != it.value().end(); ++e) {
                // A count below one after truncation (0.5) would be a day entry that counts nothing.
                const std::optional<qint64> n = worshipTruncated(e.value());
                if (n && *n >= 1)
                    day[fromStd(e.key())] = int(*n);
            }
            // A day whose counts were all dropped gets no entry, as in withCount.
            if (!day.empty())
                r.log[key] = std::move(day);
        }
    }
    return r;
}

// One shared record for the whole program; the reference stays valid, so nothing needs to be
// copied.
const WorshipRecord& WorshipRecord::empty()
{
    static const WorshipRecord none;
    return none;
}

// --- fasts ---

int WorshipFast::rank() const
{
    switch (kind) {
    case WorshipFastKind::arafah:
    case WorshipFastKind::ashura:
    case WorshipFastKind::tasua:
        return 0;
    case WorshipFastKind::whiteDay:
        return 1;
    case WorshipFastKind::monday:
    case WorshipFastKind::thursday:
        return 2;
    case WorshipFastKind::shawwal:
    case WorshipFastKind::dhulHijjah:
        return 3;
    case WorshipFastKind::other:
        break;
    }
    return 4;
}

// --- plan ---

double WorshipPlanItem::share(int count) const
{
    // Guards the division below. With a target of 4, a count of 3 gives 0.75 and a count of 5
    // gives 1, so extra counts cannot make up for another item.
    if (target < 1)
        return 0;
    return std::clamp(double(count) / target, 0.0, 1.0);
}

int worshipCount(const WorshipDayLog& logged, const QString& id)
{
    const auto found = logged.find(id);
    return found == logged.end() ? 0 : found->second;
}

bool WorshipPlanSection::completeIn(const WorshipDayLog& logged) const
{
    // True for a section without items too, but worshipPlanFor leaves such sections out of a plan.
    return std::all_of(items.begin(), items.end(),
                       [&](const WorshipPlanItem& item) { return worshipCount(logged, item.id) >= item.target; });
}

// First the saved order, without unknown or repeated ids, then the remaining customs in their own
// sequence. A saved x, b, b with customs a, b, c gives b, a, c.
QStringList worshipCustomOrder(const WorshipSettings& settings, const std::vector<CustomWorship>& customs)
{
    const auto exists = [&](const QString& id) {
        return std::any_of(customs.begin(), customs.end(), [&](const CustomWorship& c) { return c.id == id; });
    };
    QStringList out;
    for (const QString& id : settings.order)
        if (exists(id) && !out.contains(id))
            out.append(id);
    for (const CustomWorship& c : customs)
        if (!out.contains(c.id))
            out.append(c.id);
    return out;
}

// Builds the day's sections in enum order. Custom worships depend on start day and weekday,
// built-in items on hiding, excuses and fasting rules. The counts are needed only to keep excused
// items that were done anyway.
WorshipPlan worshipPlanFor(const WorshipDayContext& context, const WorshipSettings& settings,
                           const std::vector<CustomWorship>& customs, const WorshipDayLog& logged)
{
    WorshipPlan plan;
    const QString dayKey = worshipDayKey(context.date);
    const int weekday = context.date.dayOfWeek();
    for (WorshipSection section : worshipSections()) {
        WorshipPlanSection s{section, {}};
        if (section == WorshipSection::mine) {
            for (const QString& id : worshipCustomOrder(settings, customs)) {
                const auto c = std::find_if(customs.begin(), customs.end(),
                                            [&](const CustomWorship& w) { return w.id == id; });
                if (c == customs.end())
                    continue;
                // An empty start sets no lower limit; otherwise the worship appears from its start
                // day on, that day included.
                if (!c->start.isEmpty() && c->start > dayKey)
                    continue;
                if (c->weekdays.empty() || c->weekdays.count(weekday))
                    s.items.push_back({c->id, WorshipKind::custom, c->timesADay});
            }
        } else {
            for (const QString& id : worshipSectionIds(section)) {
                if (settings.hidden.count(id))
                    continue;
                // An excused item leaves the plan unless it was logged, so work already done still
                // shows and counts.
                if (context.excused.count(id) && worshipCount(logged, id) < 1)
                    continue;
                if (id == u"fast_ramadan" && !context.ramadan)
                    continue;
                // The voluntary fast appears only outside Ramadan, on a day that allows fasting
                // and has at least one fast to name.
                if (id == u"fast_sunnah" && (context.ramadan || context.noFastDay || context.fasts.isEmpty()))
                    continue;
                s.items.push_back({id, WorshipIds::kindOf(id), 1});
            }
        }
        if (!s.items.empty())
            plan.push_back(std::move(s));
    }
    return plan;
}

std::vector<WorshipPlanItem> worshipPlanItems(const WorshipPlan& plan)
{
    std::vector<WorshipPlanItem> items;
    for (const WorshipPlanSection& s : plan)
        items.insert(items.end(), s.items.begin(), s.items.end());
    return items;
}

// The mean of the item shares, each item weighing the same whatever its target. One item done and
// another at 3 of 6 give (1 + 0.5) / 2 = 0.75.
std::optional<double> worshipDayShare(const WorshipPlan& plan, const WorshipDayLog& logged)
{
    const std::vector<WorshipPlanItem> items = worshipPlanItems(plan);
    // Nullopt keeps a day with nothing planned apart from a day on which nothing was done, which
    // gives 0. It also avoids dividing by zero.
    if (items.empty())
        return std::nullopt;
    double sum = 0;
    for (const WorshipPlanItem& item : items)
        sum += item.share(worshipCount(logged, item.id));
    return sum / double(items.size());
}

} // namespace zorva
