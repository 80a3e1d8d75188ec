#pragma once
// How the user counted: the recent counting sessions (newest first, at most
// 30), one summary per calendar day, and the all-time taps per entry key. The
// counter's store feeds it every tap and keeps it as the "history" member of
// the profile's "tasbih" section; the statistics read its snapshot.

#include "utils/json.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <map>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace zorva {

// A stored time beyond what a date can hold: the history cannot be read.
class TasbihFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Counts per key in the order the keys first came.
using TasbihCounts = std::vector<std::pair<QString, qint64>>;
void tasbihAdd(TasbihCounts& counts, const QString& key, qint64 amount);
qint64 tasbihCountOf(const TasbihCounts& counts, const QString& key);

struct TasbihDay {
    QString key;
    qint64 taps = 0;
    qint64 sessions = 0;
    qint64 seconds = 0;
    TasbihCounts byEntry;

    static std::optional<TasbihDay> fromJson(const QString& key, const Json& value);
    Json toJson() const;
    std::optional<QString> topEntry() const;
    bool operator==(const TasbihDay&) const = default;
};

struct TasbihSessionRecord {
    QString id;
    QString key;
    QString text;
    qint64 start = 0;              // ms since the epoch
    std::optional<qint64> end;     // none while open
    qint64 taps = 0;
    qint64 endCount = 0;
    qint64 goal = 0;
    qint64 seconds = 0;

    // Nothing for a record without its id, key or start; throws TasbihFormatError
    // for a time beyond what a date holds.
    static std::optional<TasbihSessionRecord> fromJson(const Json& value);
    Json toJson() const;
    bool operator==(const TasbihSessionRecord&) const = default;
};

struct TasbihStatsSnapshot {
    qint64 totalTaps = 0;
    qint64 sessions = 0;
    qint64 dailyAverage = 0;
    int currentStreak = 0;
    int longestStreak = 0;
    qint64 todayTaps = 0;
    int activeDays = 0;
    qint64 bestDay = 0;
    std::optional<QString> topKey;
    std::vector<std::pair<QDate, qint64>> week;
    bool operator==(const TasbihStatsSnapshot&) const = default;
};

class TasbihHistory {
public:
    static constexpr int kMaxSessions = 30;
    static constexpr int kDetailDays = 60;
    static constexpr int kMaxCreditSeconds = 12;

    std::vector<TasbihSessionRecord> sessions;
    std::map<QString, TasbihDay> days;
    TasbihCounts allTime;

    static TasbihHistory fromJson(const Json& value);
    Json toJson() const;

    static QString keyOf(const QDateTime& time);
    static std::optional<qint64> dayNumber(const QString& key);
    static std::optional<QDateTime> dateOf(const QString& key);
    static std::optional<QString> topOf(const TasbihCounts& counts);

    const TasbihSessionRecord* open() const;
    // `count`: the entry's count after the tap; `newId` gives a new session id.
    void recordTap(qint64 count, const QString& key, const std::function<QString()>& newId, const QDateTime& time,
                   qint64 goal, const QString& text);
    void updateOpenCount(const QString& key);
    void closeOpen(const QDateTime& time);
    std::optional<TasbihSessionRecord> reopen(const QString& id, const QDateTime& time);
    void forgetEntry(const QString& key, const QDateTime& time);
    void clear();

    TasbihStatsSnapshot snapshot(const QDateTime& now) const;

    bool operator==(const TasbihHistory& other) const
    {
        return sessions == other.sessions && days == other.days && allTime == other.allTime;
    }

private:
    void trim(const QDateTime& time);
    std::optional<qint64> m_lastTap;
};

} // namespace zorva
