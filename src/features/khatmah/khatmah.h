#pragma once
// Khatmahs: plans to read the whole Quran, or chosen surahs of it, in a number
// of days, and the record of them that a profile keeps in its "khatmahs" tool
// data. The values are plain and immutable in use: a change makes a new value.
// Their derived figures (portions, progress, today's goal) are computed afresh
// by the plan arithmetic (khatmah_plan.h) on every call.

#include "utils/json.h"

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace zorva {

inline constexpr int kKhatmahPages = 604;

// A section with a value of the wrong type: the whole read fails.
class KhatmahFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class KhatmahPlan { even, sahaba, surahs, parts };
enum class KhatmahUnit { juz, hizb, quarter };

QString toName(KhatmahPlan plan);
QString toName(KhatmahUnit unit);
// Exact names, case included.
std::optional<KhatmahPlan> khatmahPlanFromName(QStringView name);
std::optional<KhatmahUnit> khatmahUnitFromName(QStringView name);
// The quarters (rub' al-hizb) in one unit: 8, 4 or 1.
int khatmahUnitQuarters(KhatmahUnit unit);
// 30, 60 or 240.
int khatmahUnitCount(KhatmahUnit unit);

struct KhatmahRound {
    qint64 start = 0;
    qint64 done = 0;
    Json toJson() const;
    static KhatmahRound fromJson(const Json& object);
    bool operator==(const KhatmahRound&) const = default;
};

struct KhatmahUnitRange {
    KhatmahUnit unit = KhatmahUnit::juz;
    int first = 1;
    int last = 1;
    bool operator==(const KhatmahUnitRange&) const = default;
};

// One day's portion of a plan.
struct KhatmahWird {
    int number = 1;
    int firstPage = 1;
    int lastPage = 1;
    std::optional<KhatmahUnitRange> units; // parts plans only
    int pages() const { return lastPage - firstPage + 1; }
    bool operator==(const KhatmahWird&) const = default;
};

// Consecutive pages, both ends included.
struct KhatmahRun {
    int firstPage = 1;
    int lastPage = 1;
    QString toString() const;
    bool operator==(const KhatmahRun&) const = default;
};

struct SahabaPortion {
    int number = 1;
    int firstSurah = 1;
    int lastSurah = 1;
    int firstPage = 1;
    int lastPage = 1;
    int pages() const { return lastPage - firstPage + 1; }
    bool operator==(const SahabaPortion&) const = default;
};

struct Khatmah {
    QString id;
    QString name;
    int targetDays = 30;
    qint64 startMillis = 0;
    qint64 doneMillis = 0;
    std::vector<KhatmahRound> rounds;
    // The last page reached; it counts as read.
    int currentPage = 1;
    int ayahUq = 0;
    int completions = 0;
    qint64 openedMillis = 0;
    int startPage = 1;
    QString todayKey;
    // The page reached before the reading of the day `todayKey` began.
    int dayStartPage = 0;
    bool done = false;
    // Minute of the local day of the daily reminder; -1 for none.
    int reminderMinutes = 1200;
    KhatmahPlan plan = KhatmahPlan::even;
    std::vector<int> surahs;
    KhatmahUnit unit = KhatmahUnit::juz;

    Json toJson() const;
    // Throws KhatmahFormatError for a present, non-null value of a type its key does not take.
    static Khatmah fromJson(const Json& object);
    bool operator==(const Khatmah&) const = default;

    // Derived figures (khatmah_plan.cpp).
    std::vector<KhatmahRun> allRuns() const;
    std::vector<KhatmahRun> runs() const;
    std::vector<KhatmahWird> wirds() const;
    int wirdCount() const;
    int totalPages() const;
    int finalPage() const;
    double progress() const;
    int pagesLeft() const;
    int pagesToday() const;
    std::optional<SahabaPortion> sahabaPortion() const;
    int sahabaPagesDone() const;
    std::optional<KhatmahWird> partsWird() const;
    int dailyGoal() const;
    int goalPagesDone() const;
    int elapsedDaysAt(const QDateTime& now) const;
    int wirdsDoneIn(const std::vector<KhatmahWird>& wirds) const;
};

// The content of the section "khatmahs".
struct KhatmahRecord {
    std::vector<Khatmah> khatmahs; // newest first
    qint64 archivedRounds = 0;
    Json khairDaily = Json::object();

    qint64 completedCount() const;
    KhatmahRecord withKhatmahs(std::vector<Khatmah> list, std::optional<qint64> archived = std::nullopt) const;
    KhatmahRecord replacing(const QString& id, const std::function<Khatmah(const Khatmah&)>& change) const;
    KhatmahRecord stamped(const QDateTime& time) const;

    Json toJson() const;
    // Throws KhatmahFormatError when a khatmah object holds a wrongly typed value.
    static KhatmahRecord fromJson(const Json& section);
    bool operator==(const KhatmahRecord&) const = default;
};

} // namespace zorva
