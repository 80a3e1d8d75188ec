#pragma once
// The night reading plan: per surah, the chosen range of verses, counted
// toward 10, 100 and 1000 verses. Every change makes a new plan; the surahs'
// verse counts are passed in (`counts[s - 1]` for surah s).

#include "utils/json.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace zorva {

using VerseCounts = std::vector<int>;

struct QiyamPortion {
    int surah = 0;
    int fromAyah = 1;
    int toAyah = 1;
    bool operator==(const QiyamPortion&) const = default;
};

enum class MuqantirinShortcut { amma, tabarakAmma, baqarahAalImran };
inline constexpr MuqantirinShortcut kMuqantirinShortcuts[] = {
    MuqantirinShortcut::amma, MuqantirinShortcut::tabarakAmma, MuqantirinShortcut::baqarahAalImran};
int firstSurah(MuqantirinShortcut shortcut);
int lastSurah(MuqantirinShortcut shortcut);

inline constexpr int kMuqantirinMilestones[] = {10, 100, 1000};

class MuqantirinPlan {
public:
    static constexpr int kGoal = 1000;

    MuqantirinPlan() = default;
    static MuqantirinPlan fromJson(const Json& json, const VerseCounts& counts);
    Json toJson() const;
    static MuqantirinPlan of(MuqantirinShortcut shortcut, const VerseCounts& counts);

    int total() const;
    int goal() const { return kGoal; }
    int remaining() const;
    // By surah number.
    std::vector<QiyamPortion> portions() const;
    bool isEmpty() const { return m_order.empty(); }
    bool matches(MuqantirinShortcut shortcut, const VerseCounts& counts) const;
    std::optional<QiyamPortion> portionOf(int surah) const;

    MuqantirinPlan toggle(int surah, const VerseCounts& counts) const;
    MuqantirinPlan withRange(int surah, int from, int to, const VerseCounts& counts) const;
    // The Quran-wide number (from 1) of the first chosen verse.
    std::optional<int> startAyahUq(const VerseCounts& counts) const;

    bool operator==(const MuqantirinPlan&) const = default;

private:
    void put(QiyamPortion portion);
    void remove(int surah);

    // Insertion order decides only the order of the stored members.
    std::vector<QiyamPortion> m_order;
};

// The largest milestone a change from `before` to `after` verses crosses upward.
std::optional<int> crossedMilestone(int before, int after);

} // namespace zorva
