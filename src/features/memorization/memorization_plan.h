#pragma once
// A memorization plan: one learner's way through the 604 printed pages, cut into
// portions by a pace and taken forward or juz by juz downwards, with everything
// the dashboard derives from it (portion pages, review slice, link window, pacing
// and streaks). An immutable value; every quantity is computed on demand.

#include "utils/json_fwd.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace zorva {

enum class MemorizationPace { page, halfPage, hizbQuarter, pages };
enum class MemorizationOrder { forward, descendingJuz };
enum class MemStep { repeat, memorize, listen, tafsir, record, link, review };

QString toName(MemorizationPace pace);
QString toName(MemorizationOrder order);
QString toName(MemStep step);

struct MemIndexRange {
    int first = 0;
    int last = 0;
    bool operator==(const MemIndexRange&) const = default;
};

struct MemPageRange {
    int start = 1;
    int end = 1;
    bool operator==(const MemPageRange&) const = default;
};

struct MemAyahPosition {
    int surah = 1;
    int ayah = 1;
    bool operator==(const MemAyahPosition&) const = default;
};

struct MemStreakStats {
    int best = 0;
    int current = 0;
    int activeDays = 0;
    bool operator==(const MemStreakStats&) const = default;
};

// Juz 1..30 of a printed page: the latest juz starting on or before it.
int memJuzOfPage(int page);
int memJuzFirstPage(int juz);
int memJuzLastPage(int juz);
// Quarter rows (0-based q): first and last printed page on which its ayat stand.
MemPageRange memQuarterPages(int quarter);
MemAyahPosition memQuarterStartAyah(int quarter);

// Plan ids end up in file names (the plan's recording), so only these are used
// for anything outside the section: letters, digits, "_" and "-", 1..64 of them.
bool isSafePlanId(const QString& id);

class MemorizationPlan {
public:
    QString id;
    QString name;
    MemorizationPace pace = MemorizationPace::page;
    int perDay = 1;
    int startPage = 1;
    MemorizationOrder order = MemorizationOrder::forward;
    int completed = 0;
    std::set<MemStep> todaySteps;
    QStringList log;

    // Throws std::runtime_error for a value of the wrong JSON type. A map without
    // an id takes `idWhenMissing`, or a fresh random id when that is empty.
    static MemorizationPlan fromJson(const Json& map, const QString& idWhenMissing = {});
    Json toJson() const;
    MemorizationPlan copyWith(std::optional<QString> name, std::optional<int> completed = {},
                              std::optional<std::set<MemStep>> todaySteps = {},
                              std::optional<QStringList> log = {}) const;

    int totalPages() const;
    int pageAtIndex(int index) const;
    int indexOfPage(int page) const;
    static int quarterAtPage(int page);
    static int quarterStartPageFor(int page);
    int totalPortions() const;
    MemIndexRange portionIndices(int portion) const;
    int pageIndex() const;
    int currentPage() const;
    std::optional<int> previousPage() const;
    int currentPortionPages() const;
    MemPageRange currentPortionPrintedPages() const;
    std::optional<int> currentQuarter() const;
    std::optional<MemAyahPosition> currentStartAyah() const;
    std::optional<MemIndexRange> reviewSliceIndices() const;
    std::optional<MemPageRange> reviewSlice() const;
    int reviewSliceLength() const;
    bool reviewSliceIsContiguous() const;
    int linkStartPage() const;
    std::pair<int, int> pacingSeconds() const;
    bool isFinished() const;
    // Whether the portion spans several pages (a quarter, or more than one page a day).
    bool isMultiPage() const;
    MemStreakStats streakStats(const QDate& today) const;

private:
    int heldPerDay() const;
    int heldStart() const;
    std::vector<MemIndexRange> pageDays() const;
    std::vector<int> quarters() const;
    int currentPortion() const;
};

} // namespace zorva
