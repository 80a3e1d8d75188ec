#pragma once
// The khair daily snapshot: a small summary of a profile's khatmah activity
// that travels inside the "khatmahs" section for account sync. Its JSON has a
// fixed key order ({"v": 1, "w": {day: 1}, "k": {id: {"p": percent, "at": ms}}}),
// so two snapshots with the same content have the same text.

#include "features/khatmah/khatmah.h"
#include "utils/json.h"

#include <QDateTime>

#include <map>
#include <set>
#include <vector>

namespace zorva {

class KhairDaily {
public:
    static constexpr int kMaxDays = 800;

    struct Entry {
        qint64 at = 0;
        int percent = 0;
        bool operator==(const Entry&) const = default;
    };

    // The canonical snapshot of any value.
    static Json read(const Json& value);
    static Json stamped(const Json& snapshot, const std::vector<Khatmah>& khatmahs, const QDateTime& now);
    static Json merge(const Json& a, const Json& b);
    // Whether the khatmah's wird counts as done on the local day of `day`.
    static bool wirdDoneToday(const Khatmah& khatmah, const QDateTime& day);

private:
    static Json shaped(const std::set<std::string>& days, const std::map<std::string, Entry>& khatmahs);
    static std::set<std::string> daysOf(const Json& snapshot);
    static std::map<std::string, Entry> khatmahsOf(const Json& snapshot);
};

} // namespace zorva
