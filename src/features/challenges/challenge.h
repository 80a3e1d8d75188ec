#pragma once
// Personal challenges: small daily commitments checked in each day. Three are
// built in; the user adds their own, with or without named parts. Every
// check-in of a part earns points, which give a level; completing every part
// of a day counts toward the challenge's streak, best streak and total.

#include "utils/json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace zorva {

enum class ChallengeKind { fajr, mosque, adhkarAfterPrayer, custom };

struct Challenge {
    QString id;
    ChallengeKind kind = ChallengeKind::custom;
    bool builtIn = false;
    QString title;
    QStringList parts;

    bool operator==(const Challenge&) const = default;
    int partCount() const { return parts.isEmpty() ? 1 : int(parts.size()); }
    Json toJson() const;
    // One of the user's own; none unless it has an id and a title with a non-blank character.
    static std::optional<Challenge> customFromJson(const Json& value);
    static const std::vector<Challenge>& builtIns();
};

struct ChallengeProgress {
    bool s = false;
    QString d;
    std::set<int> p;
    QString l;
    qint64 k = 0;
    qint64 b = 0;
    qint64 t = 0;

    bool operator==(const ChallengeProgress&) const = default;
    Json toJson() const;
    static ChallengeProgress fromJson(const Json& value);
    std::set<int> doneOn(const QString& dayKey) const;
    bool isCompleteOn(const QString& dayKey, int partCount) const;
    // The streak to show: k when the last completed day is today or yesterday, else 0.
    qint64 streakOn(const QDateTime& now) const;
};

struct ChallengeCheckIn {
    bool completedToday = false;
    std::optional<int> newLevel;
    bool operator==(const ChallengeCheckIn&) const = default;
};

struct ChallengesRecord {
    std::vector<Challenge> customs;
    // Kept in the order the ids were hidden.
    QStringList hidden;
    std::map<QString, ChallengeProgress> progress;
    qint64 points = 0;

    bool operator==(const ChallengesRecord&) const = default;
    Json toJson() const;
    static ChallengesRecord fromJson(const Json& value);

    ChallengeProgress progressOf(const QString& id) const;
    ChallengesRecord withCustom(const Challenge& challenge) const;
    ChallengesRecord withoutCustom(const QString& id) const;
    ChallengesRecord withHidden(const QString& id) const;
    ChallengesRecord withNoneHidden() const;
    std::pair<ChallengeCheckIn, ChallengesRecord> toggled(const QString& id, int part, int partCount,
                                                          const QDateTime& now) const;
};

// 0..4: the highest of the thresholds 0, 100, 300, 700 and 1500 the points reach.
int challengeLevelForPoints(qint64 points);

} // namespace zorva
