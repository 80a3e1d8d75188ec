#pragma once
// What a khatmah hands the mushaf screen to read in a session: where it starts,
// how a reached page is stored back, and the plan's daily portions for the
// portion-done toast.

#include <QCoroTask>
#include <QMap>

#include <functional>
#include <optional>
#include <vector>

namespace zorva {

struct KhatmahWirdNotice {
    QMap<int, int> endPages; // last page of a portion -> its 1-based number
    int count = 0;

    // From the last pages of the plan's portions in order; a later portion ending on the same page wins.
    static KhatmahWirdNotice of(const std::vector<int>& portionEndPages);
    std::optional<int> numberEndingOn(int page) const;
    // "Portion n of count done", or the full-khatmah text for the last portion.
    static QString textFor(int number, int count, bool english, bool arabicDigits);
};

struct MushafReadingSession {
    int startPage = 1; // 1-based
    std::function<QCoro::Task<>(int page)> onPage;
    std::optional<KhatmahWirdNotice> wirdNotice;
};

} // namespace zorva
