/*
 * Keeps a person's daily challenges as plain values: reads them from JSON, works out a tick's
 * effect on streak, points and level, and writes them back. Reading is lenient, so a damaged entry
 * is skipped or replaced by a default and the rest survives. Changes never touch the record they
 * are called on; they return an altered copy, which the caller has to keep. Days are compared as
 * day keys, and nothing runs at midnight: ticks and streaks lapse because the stored key no longer
 * matches the day asked about.
 */
#include "features/challenges/challenge.h"

#include "utils/day_key.h"

#include <algorithm>
#include <cmath>

namespace zorva {

namespace {

// Points into `object`, so the result is valid only while that value lives unchanged. Null stands
// for a missing key and for a value that is no object.
const Json* challengeMember(const Json& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// Brings a stored count into 0 to 2147483648: missing or unusable values and negative ones become
// 0, larger ones the upper bound.
qint64 challengeCount(const Json* value)
{
    if (!value)
        return 0;
    return std::clamp<qint64>(jsonSaturated<qint64>(*value, JsonWhole::Truncate).value_or(0), 0, 2147483648LL);
}

// A missing member, one of another type and an empty string all come back empty, so a caller that
// must tell them apart has to look at the member itself.
QString challengeText(const Json* value) { return value && value->is_string() ? fromStd(value->get<std::string>()) : QString(); }

} // namespace

const std::vector<Challenge>& Challenge::builtIns()
{
    // Both lists are built on the first call and live until the program ends, so the returned
    // reference stays valid.
    static const QStringList five = {u"fajr"_qs, u"dhuhr"_qs, u"asr"_qs, u"maghrib"_qs, u"isha"_qs};
    static const std::vector<Challenge> all = {
        {u"seed_fajr"_qs, ChallengeKind::fajr, true, {}, {}},
        {u"seed_mosque"_qs, ChallengeKind::mosque, true, {}, five},
        {u"seed_adhkar"_qs, ChallengeKind::adhkarAfterPrayer, true, {}, five},
    };
    return all;
}

// The kind is not written, so this form suits custom challenges, which customFromJson reads back
// from the same three keys.
Json Challenge::toJson() const
{
    Json parts = Json::array();
    for (const QString& part : this->parts)
        parts.push_back(toStd(part));
    Json out = Json::object();
    out["id"] = toStd(id);
    out["title"] = toStd(title);
    out["parts"] = std::move(parts);
    return out;
}

std::optional<Challenge> Challenge::customFromJson(const Json& value)
{
    const QString id = challengeText(challengeMember(value, "id"));
    const Json* title = challengeMember(value, "title");
    if (id.isEmpty() || !title || !title->is_string())
        return std::nullopt;
    Challenge c;
    c.id = id;
    c.title = fromStd(title->get<std::string>()).trimmed();
    if (c.title.isEmpty())
        return std::nullopt;
    if (const Json* parts = challengeMember(value, "parts"); parts && parts->is_array())
        for (const Json& part : *parts)
            if (part.is_string()) {
                const QString trimmed = fromStd(part.get<std::string>()).trimmed();
                if (!trimmed.isEmpty())
                    c.parts.append(trimmed);
            }
    // A single part would be the same as the challenge itself, so a list needs at least two:
    // ["Read", " "] loses its blank entry, is left with one and ends up with none.
    if (c.parts.size() < 2)
        c.parts.clear();
    return c;
}

Json ChallengeProgress::toJson() const
{
    Json parts = Json::array();
    for (int i : p)
        parts.push_back(i);
    Json out = Json::object();
    out["s"] = s;
    out["d"] = toStd(d);
    out["p"] = std::move(parts);
    out["l"] = toStd(l);
    out["k"] = k;
    out["b"] = b;
    out["t"] = t;
    return out;
}

ChallengeProgress ChallengeProgress::fromJson(const Json& value)
{
    ChallengeProgress progress;
    if (!value.is_object())
        return progress;
    const Json* started = challengeMember(value, "s");
    progress.s = started && started->is_boolean() && started->get<bool>();
    progress.d = challengeText(challengeMember(value, "d"));
    // The sign is tested on the untruncated number, since -0.5 would otherwise pass as part 0.
    // That test comes second because get<double>() throws on a string. The set merges duplicates.
    if (const Json* parts = challengeMember(value, "p"); parts && parts->is_array())
        for (const Json& part : *parts)
            if (const auto number = jsonSaturated<int>(part, JsonWhole::Truncate); number && part.get<double>() >= 0)
                progress.p.insert(*number);
    progress.l = challengeText(challengeMember(value, "l"));
    progress.k = challengeCount(challengeMember(value, "k"));
    progress.b = challengeCount(challengeMember(value, "b"));
    progress.t = challengeCount(challengeMember(value, "t"));
    return progress;
}

// `p` belongs to the day in `d`; for another day nothing counts as done, which is how ticks start
// afresh without being cleared.
std::set<int> ChallengeProgress::doneOn(const QString& dayKey) const { return d == dayKey ? p : std::set<int>(); }

bool ChallengeProgress::isCompleteOn(const QString& dayKey, int partCount) const
{
    return int(doneOn(dayKey).size()) >= partCount;
}

// A streak survives until the end of the day after the last completion. With `l` on the 10th and
// `k` at 4 it reads 4 on the 10th and 11th and 0 from the 12th, though the stored `k` stays 4.
qint64 ChallengeProgress::streakOn(const QDateTime& now) const
{
    const QDate today = now.date();
    return l == dayKey(today) || l == dayKey(today.addDays(-1)) ? k : 0;
}

Json ChallengesRecord::toJson() const
{
    Json custom = Json::array();
    for (const Challenge& c : customs)
        custom.push_back(c.toJson());
    Json hiddenIds = Json::array();
    for (const QString& id : hidden)
        hiddenIds.push_back(toStd(id));
    Json progressOut = Json::object();
    for (const auto& [id, p] : progress)
        progressOut[toStd(id)] = p.toJson();
    Json out = Json::object();
    out["custom"] = std::move(custom);
    out["hidden"] = std::move(hiddenIds);
    out["progress"] = std::move(progressOut);
    out["points"] = points;
    return out;
}

ChallengesRecord ChallengesRecord::fromJson(const Json& value)
{
    ChallengesRecord r;
    if (const Json* custom = challengeMember(value, "custom"); custom && custom->is_array())
        for (const Json& e : *custom)
            if (std::optional<Challenge> c = Challenge::customFromJson(e))
                r.customs.push_back(std::move(*c));
    // An id is kept once, at its first place; empty ones and other types are skipped.
    if (const Json* hidden = challengeMember(value, "hidden"); hidden && hidden->is_array())
        for (const Json& e : *hidden)
            if (e.is_string() && !e.get<std::string>().empty() && !r.hidden.contains(fromStd(e.get<std::string>())))
                r.hidden.append(fromStd(e.get<std::string>()));
    if (const Json* progress = challengeMember(value, "progress"); progress && progress->is_object())
        for (auto it = progress->begin(); it != progress->end(); ++it)
            if (it.value().is_object())
                r.progress[fromStd(it.key())] = ChallengeProgress::fromJson(it.value());
    // is_number() has to come before get<double>(), which throws on other types. Zero, negative
    // and non-numeric values leave the default in place.
    if (const Json* points = challengeMember(value, "points"); points && points->is_number() && points->get<double>() > 0)
        r.points = std::min<qint64>(jsonSaturated<qint64>(*points, JsonWhole::Truncate).value_or(0), 9'000'000'000'000'000);
    return r;
}

ChallengeProgress ChallengesRecord::progressOf(const QString& id) const
{
    const auto found = progress.find(id);
    return found == progress.end() ? ChallengeProgress() : found->second;
}

ChallengesRecord ChallengesRecord::withCustom(const Challenge& challenge) const
{
    ChallengesRecord r = *this;
    r.customs.push_back(challenge);
    return r;
}

// Takes the progress along, so a later challenge with the same id would start from nothing; points
// already earned stay.
ChallengesRecord ChallengesRecord::withoutCustom(const QString& id) const
{
    ChallengesRecord r = *this;
    std::erase_if(r.customs, [&](const Challenge& c) { return c.id == id; });
    r.progress.erase(id);
    return r;
}

ChallengesRecord ChallengesRecord::withHidden(const QString& id) const
{
    ChallengesRecord r = *this;
    if (!r.hidden.contains(id))
        r.hidden.append(id);
    return r;
}

ChallengesRecord ChallengesRecord::withNoneHidden() const
{
    ChallengesRecord r = *this;
    r.hidden.clear();
    return r;
}

// Flips one part for today and returns what to announce together with the new record. `before`
// stays untouched while `after` is filled, as the streak rules need the old values.
std::pair<ChallengeCheckIn, ChallengesRecord> ChallengesRecord::toggled(const QString& id, int part, int partCount,
                                                                        const QDateTime& now) const
{
    const QString today = dayKey(now.date());
    const QString yesterday = dayKey(now.date().addDays(-1));
    const ChallengeProgress before = progressOf(id);
    std::set<int> done = before.doneOn(today);
    const bool wasIncomplete = int(done.size()) < partCount;
    const bool checking = !done.count(part);
    if (checking)
        done.insert(part);
    else
        done.erase(part);
    ChallengeProgress after = before;
    bool completed = false;
    // A day counts once: after completion `l` is today, so unticking and ticking again moves
    // points but not streak or total. With `l` on yesterday and `k` 4 the streak becomes 5; after
    // a gap it restarts at 1. Unticking does not take a completion back.
    if (int(done.size()) >= partCount && before.l != today) {
        after.k = before.l == yesterday ? before.k + 1 : 1;
        after.t = before.t + 1;
        after.b = std::max(before.b, after.k);
        after.l = today;
        completed = true;
    }
    after.s = true;
    after.d = today;
    after.p = done;
    ChallengesRecord r = *this;
    r.progress[id] = after;
    // Clamped at 0, so unticking with 3 points left gives 0, not -2.
    r.points = std::max<qint64>(0, points + (checking ? 5 : -5));
    const int oldLevel = challengeLevelForPoints(points);
    const int newLevel = challengeLevelForPoints(r.points);
    ChallengeCheckIn checkIn;
    // Stays false if enough parts were already done before this tick, for example after the part
    // count went down, even though the streak is brought up to date.
    checkIn.completedToday = wasIncomplete && completed;
    // Only a rise is reported: 95 to 100 points gives level 1, while falling back to 95 says
    // nothing.
    if (newLevel > oldLevel)
        checkIn.newLevel = newLevel;
    return {checkIn, r};
}

int challengeLevelForPoints(qint64 points)
{
    // Must stay ascending, as the last threshold reached wins, and the loop bound must match its
    // length. 99 points give level 0, 100 give 1, and 1500 or more give 4.
    static const qint64 thresholds[] = {0, 100, 300, 700, 1500};
    int level = 0;
    for (int i = 0; i < 5; ++i)
        if (points >= thresholds[i])
            level = i;
    return level;
}

} // namespace zorva
