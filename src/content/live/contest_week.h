#pragma once
// The weekly contest's fixed calendar, kept in UTC+3 with no daylight saving: a
// week starts on Friday 00:00 UTC+3 (Thursday 21:00 UTC), its contest is open for
// six days and closes on Thursday 00:00 UTC+3; that Thursday has no open contest.
// Pure: every operation takes the instant it works on.

#include <QDateTime>
#include <QString>

#include <optional>

namespace zorva {

class ContestWeek {
public:
    static constexpr qint64 kOpenSeconds = 6 * 24 * 3600;
    static constexpr qint64 kWeekSeconds = 7 * 24 * 3600;

    // The week that holds the instant (converted to UTC first).
    static ContestWeek of(const QDateTime& instant);
    // The calendar close that follows the instant: this week's while the instant
    // lies before it, else the next week's.
    static QDateTime closeAfter(const QDateTime& instant);

    // The Friday's UTC+3 date, "2024-12-27": the weekId of every request.
    const QString& key() const { return m_key; }
    const QDateTime& start() const { return m_start; }
    const QDateTime& opensAt() const { return m_opensAt; }
    const QDateTime& closesAt() const { return m_closesAt; }

    // opensAt included, closesAt excluded.
    bool isOpenAt(const QDateTime& instant) const;
    // Calendar weeks, never server times.
    ContestWeek next() const;
    ContestWeek previous() const;
    // The server's times over the calendar's; an omitted one keeps its value.
    ContestWeek within(std::optional<QDateTime> opensAt, std::optional<QDateTime> closesAt) const;

    // Weeks are the same week when their keys match, whatever their times.
    bool operator==(const ContestWeek& other) const { return m_key == other.m_key; }

private:
    ContestWeek() = default;

    QString m_key;
    QDateTime m_start;
    QDateTime m_opensAt;
    QDateTime m_closesAt;
};

} // namespace zorva
