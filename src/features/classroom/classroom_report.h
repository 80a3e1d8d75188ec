#pragma once
// The follow-up figures per student, mostly from each student's latest
// submission, and their CSV export for a spreadsheet.

#include "features/classroom/classroom_records.h"

#include <QString>

#include <optional>
#include <vector>

namespace zorva {

struct StudentReport {
    static constexpr int kWorstWords = 5;

    RosterStudent student;
    QString halaqaName;
    int issuedCount = 0;
    int doneCount = 0;
    int sessionCount = 0;
    int sessionAverage = 0;
    int gradeAverage = 0;
    qint64 lastSubmissionMillis = 0;
    std::vector<SubmittedMistake> worstWords;
    std::optional<qint64> pagesLast7Days;

    int completionPercent() const;
    std::optional<QDateTime> lastActivity() const;
    bool operator==(const StudentReport&) const = default;
};

namespace ClassroomReport {
// One report per student in roster order; with a group id, its students only.
std::vector<StudentReport> build(const std::vector<Assignment>& assignments, const std::vector<Grade>& grades,
                                 const std::optional<QString>& halaqaId, const std::vector<Halaqa>& halaqat,
                                 const std::vector<RosterStudent>& students, const std::vector<Submission>& submissions);
// Starts with U+FEFF; every line ends with one line feed; texts always quoted.
QString toCsv(const std::vector<StudentReport>& reports);
} // namespace ClassroomReport

} // namespace zorva
