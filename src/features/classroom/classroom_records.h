#pragma once
// The classroom's records: the teacher's roster, groups (halaqat), issued
// assignments, received submissions and grades. They are values read from and
// written to JSON; the same Assignment and Submission travel inside the signed
// courier files, so their key order is fixed and their readers are lenient
// (integers truncated or parsed from text, missing texts empty) while a record
// without its required fields is refused as a whole.

#include "utils/json.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace zorva {

struct RosterStudent {
    QString id;
    QString name;
    // "" when the student is in no group.
    QString halaqaId;
    // The student's computer key, pinned when the teacher first trusts the
    // computer that signed the student's work.
    QString publicKeyHex;
    qint64 lastSubmissionMillis = 0;

    Json toJson() const;
    static std::optional<RosterStudent> fromJson(const Json& value);
    bool operator==(const RosterStudent&) const = default;
};

struct Halaqa {
    QString id;
    QString name;

    Json toJson() const;
    static std::optional<Halaqa> fromJson(const Json& value);
    bool operator==(const Halaqa&) const = default;
};

struct Assignment {
    QString id;
    QString teacher;
    QString studentId;
    QString studentName;
    QString title;
    qint64 from = 1;
    qint64 to = 1;
    qint64 issued = 0;
    // 0: no deadline.
    qint64 due = 0;
    QString note;

    std::optional<QDateTime> dueAt() const;
    bool isOverdue(qint64 nowMillis) const { return due != 0 && due < nowMillis; }
    // What a student's copy compares: the fields the teacher can edit.
    bool sameWork(const Assignment& other) const;

    Json toJson() const;
    static std::optional<Assignment> fromJson(const Json& value);
    bool operator==(const Assignment&) const = default;
};

struct SubmittedSession {
    QString id;
    qint64 at = 0;
    std::vector<int> pages;
    qint64 words = 0;
    qint64 mistakes = 0;
    // 0..100.
    int score = 0;
    QString note;

    Json toJson() const;
    static std::optional<SubmittedSession> fromJson(const Json& value);
    bool operator==(const SubmittedSession&) const = default;
};

struct SubmittedMistake {
    qint64 s = 0;
    qint64 a = 0;
    qint64 w = 0;
    QString t;
    // At least 1.
    qint64 n = 1;

    Json toJson() const;
    static std::optional<SubmittedMistake> fromJson(const Json& value);
    bool operator==(const SubmittedMistake&) const = default;
};

// What a submission from a student's computer may carry in the texts the
// teacher's screens draw; past them the file is refused whole.
inline constexpr int kMaxSubmittedId = 128;
inline constexpr int kMaxSubmittedName = 100;
inline constexpr int kMaxSubmittedWord = 100;

struct Submission {
    QString id;
    QString studentId;
    QString studentName;
    qint64 at = 0;
    std::vector<QString> done;
    std::vector<SubmittedSession> sessions;
    std::vector<SubmittedMistake> mistakes;
    // The key that signed the file; "" inside the file itself.
    QString key;
    // Pages read in the last 7 days, when the student's computer knew them.
    std::optional<qint64> week;

    QDateTime submittedAt() const;
    // The sessions' mean score, halves away from zero; 0 without sessions.
    int averageScore() const;
    // Its ids, the student's name and the missed words within the caps above.
    bool withinLimits() const;

    Json toJson() const;
    static std::optional<Submission> fromJson(const Json& value);
    bool operator==(const Submission&) const = default;
};

struct Grade {
    QString studentId;
    QString assignmentId;
    QString sessionId;
    // 0..100.
    int score = 0;
    QString note;
    qint64 at = 0;

    // At most one grade is kept per identity.
    QString id() const;

    Json toJson() const;
    static std::optional<Grade> fromJson(const Json& value);
    bool operator==(const Grade&) const = default;
};

// awaitingConfirmation: the student has no computer on file yet; the work waits
// among the pending submissions until the teacher trusts or refuses its key.
enum class SubmissionImportOutcome { accepted, duplicate, unknownStudent, identityMismatch, awaitingConfirmation };

struct SubmissionImportResult {
    SubmissionImportOutcome outcome = SubmissionImportOutcome::unknownStudent;
    QString studentName;
    bool operator==(const SubmissionImportResult&) const = default;
};

// A computer not yet on file whose work waits for the teacher: one per student and key.
struct PendingDevice {
    QString studentId;
    // The roster's name.
    QString studentName;
    QString publicKeyHex;
    // The name the student's computer put on the work.
    QString sentName;
    int waiting = 0;
    // The newest waiting submission's "at".
    qint64 latestAt = 0;
    bool operator==(const PendingDevice&) const = default;
};

// Reads a stored list: entries that are not objects, and records that are
// refused, are left out. A value that is not a list is an empty list.
template <typename Record>
std::vector<Record> classroomListOf(const Json& list)
{
    std::vector<Record> out;
    if (!list.is_array())
        return out;
    for (const Json& entry : list) {
        if (!entry.is_object())
            continue;
        if (std::optional<Record> record = Record::fromJson(entry))
            out.push_back(std::move(*record));
    }
    return out;
}

template <typename Record>
Json classroomJsonOf(const std::vector<Record>& records)
{
    Json list = Json::array();
    for (const Record& record : records)
        list.push_back(record.toJson());
    return list;
}

// The mean of the values, rounded to the nearest integer with halves away from zero; 0 when empty.
int classroomRoundedMean(const std::vector<qint64>& values);

} // namespace zorva
