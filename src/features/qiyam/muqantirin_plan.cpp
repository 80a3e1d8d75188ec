/*
 * Holds a night reading plan as a list of surah ranges, at most one per surah, and works out
 * totals, shortcuts and the starting ayah from it. Every change goes through put() or remove(),
 * and the public editing calls return a changed copy, leaving the plan they were called on as it
 * was. Ranges are checked or clamped against the caller's verse counts, where surah s sits at
 * index s - 1.
 */
#include "features/qiyam/muqantirin_plan.h"

#include <algorithm>

namespace zorva {

int firstSurah(MuqantirinShortcut shortcut)
{
    switch (shortcut) {
    case MuqantirinShortcut::amma: return 78;
    case MuqantirinShortcut::tabarakAmma: return 67;
    case MuqantirinShortcut::baqarahAalImran: return 2;
    }
    // Reached only by a value outside the three enumerators.
    return 1;
}

int lastSurah(MuqantirinShortcut shortcut)
{
    return shortcut == MuqantirinShortcut::baqarahAalImran ? 3 : 114;
}

// Skips bad entries one by one and keeps the rest, so a damaged store still gives a plan.
MuqantirinPlan MuqantirinPlan::fromJson(const Json& json, const VerseCounts& counts)
{
    MuqantirinPlan plan;
    if (!json.is_object())
        return plan;
    for (const auto& [key, value] : json.items()) {
        // At most four digits keeps std::stoi from throwing or overflowing. "9999" converts and is
        // then turned away by the surah range check.
        if (key.empty() || key.size() > 4 || !std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const int surah = std::stoi(key);
        if (surah < 1 || surah > int(counts.size()))
            continue;
        if (!value.is_array() || value.size() != 2)
            continue;
        const auto from = jsonIntegral<int>(value[0]);
        const auto to = jsonIntegral<int>(value[1]);
        if (!from || !to || *from < 1 || *to < *from || *to > counts[surah - 1])
            continue;
        plan.put({surah, *from, *to});
    }
    return plan;
}

Json MuqantirinPlan::toJson() const
{
    Json out = Json::object();
    for (const QiyamPortion& portion : m_order)
        out[std::to_string(portion.surah)] = Json::array({portion.fromAyah, portion.toAyah});
    return out;
}

MuqantirinPlan MuqantirinPlan::of(MuqantirinShortcut shortcut, const VerseCounts& counts)
{
    MuqantirinPlan plan;
    // Also stops at the end of `counts`, so a shorter table gives a shorter plan instead of a read
    // past its end.
    for (int s = firstSurah(shortcut); s <= lastSurah(shortcut) && s <= int(counts.size()); ++s)
        plan.put({s, 1, counts[s - 1]});
    return plan;
}

int MuqantirinPlan::total() const
{
    int sum = 0;
    for (const QiyamPortion& portion : m_order)
        sum += portion.toAyah - portion.fromAyah + 1;
    return sum;
}

int MuqantirinPlan::remaining() const
{
    return std::clamp(kGoal - total(), 0, kGoal);
}

// Sorts a copy; m_order itself stays in the order in which surahs were added.
std::vector<QiyamPortion> MuqantirinPlan::portions() const
{
    std::vector<QiyamPortion> sorted = m_order;
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.surah < b.surah; });
    return sorted;
}

// Order does not matter. With equal sizes and one portion per surah, finding every wanted portion
// here means the two sets are the same; a narrowed range breaks the match.
bool MuqantirinPlan::matches(MuqantirinShortcut shortcut, const VerseCounts& counts) const
{
    const MuqantirinPlan wanted = of(shortcut, counts);
    if (wanted.m_order.size() != m_order.size())
        return false;
    return std::all_of(wanted.m_order.begin(), wanted.m_order.end(),
                       [this](const QiyamPortion& portion) { return portionOf(portion.surah) == portion; });
}

std::optional<QiyamPortion> MuqantirinPlan::portionOf(int surah) const
{
    for (const QiyamPortion& portion : m_order) {
        if (portion.surah == surah)
            return portion;
    }
    return std::nullopt;
}

MuqantirinPlan MuqantirinPlan::toggle(int surah, const VerseCounts& counts) const
{
    MuqantirinPlan next = *this;
    // A chosen surah is removed whatever its range, so toggling twice brings back the full surah,
    // not a narrowed one.
    if (portionOf(surah))
        next.remove(surah);
    else if (surah >= 1 && surah <= int(counts.size()))
        next.put({surah, 1, counts[surah - 1]});
    return next;
}

MuqantirinPlan MuqantirinPlan::withRange(int surah, int from, int to, const VerseCounts& counts) const
{
    if (surah < 1 || surah > int(counts.size()))
        return *this;
    const int count = counts[surah - 1];
    const int f = std::clamp(from, 1, count);
    // The lower bound is f, not 1, so the range never turns backwards. With 7 ayahs, from 10 and
    // to 3 become 7 and 7.
    const int t = std::clamp(to, f, count);
    MuqantirinPlan next = *this;
    next.put({surah, f, t});
    return next;
}

// Gives the 1-based position of the first ayah counted from surah 1. If surah 1 has 7 ayahs, a
// plan starting at 2:5 gives 5 + 7 = 12.
std::optional<int> MuqantirinPlan::startAyahUq(const VerseCounts& counts) const
{
    if (isEmpty())
        return std::nullopt;
    const QiyamPortion first = portions().front();
    int uq = first.fromAyah;
    for (int s = 1; s < first.surah; ++s)
        uq += counts[s - 1];
    return uq;
}

// Replaces a held surah in its place, so changing a range does not move it in m_order, and the
// one-portion-per-surah rule holds.
void MuqantirinPlan::put(QiyamPortion portion)
{
    for (QiyamPortion& held : m_order) {
        if (held.surah == portion.surah) {
            held = portion;
            return;
        }
    }
    m_order.push_back(portion);
}

void MuqantirinPlan::remove(int surah)
{
    std::erase_if(m_order, [surah](const QiyamPortion& portion) { return portion.surah == surah; });
}

// Walks the milestones from the last to the first, so when one step passes several, the one listed
// latest is returned. Reaching a milestone exactly counts as crossing it, starting on it does not,
// and a falling total gives nothing.
std::optional<int> crossedMilestone(int before, int after)
{
    for (auto it = std::rbegin(kMuqantirinMilestones); it != std::rend(kMuqantirinMilestones); ++it) {
        if (after >= *it && before < *it)
            return *it;
    }
    return std::nullopt;
}

} // namespace zorva
