/*
 * Works out the follow-up figures for each student and writes them as CSV. build matches the lists
 * by student id: issued assignments and grades are taken over the whole lists, while sessions,
 * finished work, worst words and weekly pages come from the student's newest submission alone.
 * toCsv turns the finished reports into rows and asks each for its percentage and last activity.
 * Nothing is kept between calls, and the reports hold copies, so they outlive the lists they were
 * built from.
 */
#include "features/classroom/classroom_report.h"

#include "profiles/profile_model.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace zorva {

namespace {

// Doubles the quotes inside before adding the outer pair, as CSV readers expect: a"b becomes
// "a""b". The text is taken by value, so the caller's copy stays as it was.
QString reportQuoted(QString text)
{
    text.replace(u'"', u"\"\""_qs);
    return u'"' + text + u'"';
}

// A word without its text is named by its numbers: s 2, a 255, w 3 and n 4 give 2:255:3(4). With
// the text w6 and n 5 it is w6(5).
QString reportWord(const SubmittedMistake& mistake)
{
    const QString word = mistake.t.isEmpty() ? QString::number(mistake.s) + u':' + QString::number(mistake.a) + u':' +
                                                   QString::number(mistake.w)
                                             : mistake.t;
    return word + u'(' + QString::number(mistake.n) + u')';
}

} // namespace

int StudentReport::completionPercent() const
{
    // Nothing issued counts as 0 percent and keeps the division below from having a zero divisor.
    if (issuedCount == 0)
        return 0;
    // 2 done of 3 issued is 66.67 and gives 67.
    return int(std::llround(double(doneCount) * 100.0 / double(issuedCount)));
}

std::optional<QDateTime> StudentReport::lastActivity() const
{
    // 0 is the value a report keeps when the student has sent nothing; without this test such a
    // student would seem last active in 1970.
    if (lastSubmissionMillis == 0)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(lastSubmissionMillis);
}

std::vector<StudentReport> ClassroomReport::build(const std::vector<Assignment>& assignments,
                                                  const std::vector<Grade>& grades,
                                                  const std::optional<QString>& halaqaId,
                                                  const std::vector<Halaqa>& halaqat,
                                                  const std::vector<RosterStudent>& students,
                                                  const std::vector<Submission>& submissions)
{
    QHash<QString, QString> groupNames;
    for (const Halaqa& halaqa : halaqat)
        groupNames.insert(halaqa.id, halaqa.name);
    std::vector<StudentReport> reports;
    for (const RosterStudent& student : students) {
        if (halaqaId && student.halaqaId != *halaqaId)
            continue;
        StudentReport report;
        report.student = student;
        // value() gives an empty text for an id that is not in the hash, so a student whose group
        // is gone, or who has none, is shown without a group.
        report.halaqaName = groupNames.value(student.halaqaId);
        QSet<QString> theirs;
        for (const Assignment& assignment : assignments) {
            if (assignment.studentId == student.id) {
                ++report.issuedCount;
                theirs.insert(assignment.id);
            }
        }
        std::vector<qint64> marks;
        for (const Grade& grade : grades) {
            if (grade.studentId == student.id)
                marks.push_back(grade.score);
        }
        report.gradeAverage = classroomRoundedMean(marks);
        const Submission* latest = nullptr;
        for (const Submission& submission : submissions) {
            // The comparison is strict, so of two submissions with equal times the one earlier in
            // the list is used. The pointer leads into the caller's list, which must not change
            // during the loop.
            if (submission.studentId == student.id && (!latest || submission.at > latest->at))
                latest = &submission;
        }
        if (latest) {
            report.sessionCount = int(latest->sessions.size());
            report.sessionAverage = latest->averageScore();
            for (const QString& id : latest->done) {
                // Only ids among this student's issued assignments count, so a tick for a deleted
                // assignment adds nothing.
                if (theirs.contains(id))
                    ++report.doneCount;
            }
            report.worstWords = latest->mistakes;
            // Highest count first. The sort is stable, so words missed equally often keep the
            // submission's order and the export does not vary between runs.
            std::stable_sort(report.worstWords.begin(), report.worstWords.end(),
                             [](const SubmittedMistake& a, const SubmittedMistake& b) { return a.n > b.n; });
            // resize would also lengthen a shorter list, filling it with blank mistakes, so it
            // runs only when there are more than five.
            if (report.worstWords.size() > size_t(StudentReport::kWorstWords))
                report.worstWords.resize(size_t(StudentReport::kWorstWords));
            report.lastSubmissionMillis = latest->at;
            report.pagesLast7Days = latest->week;
        }
        // A student who never sent anything still gets a report, with zeros and no date.
        reports.push_back(std::move(report));
    }
    return reports;
}

QString ClassroomReport::toCsv(const std::vector<StudentReport>& reports)
{
    // In UTF-8 this mark becomes the bytes EF BB BF, by which spreadsheet programs tell that
    // Arabic names are UTF-8.
    QString csv = QChar(0xFEFF);
    // These eleven headings must keep the order of the eleven fields below.
    csv += u"student,halaqa,assignments_issued,assignments_done,completion_percent,sessions,average_session_score,"
           u"average_grade,last_activity,pages_last_7_days,worst_words\n"_qs;
    for (const StudentReport& report : reports) {
        QStringList words;
        for (const SubmittedMistake& mistake : report.worstWords)
            words << reportWord(mistake);
        const std::optional<QDateTime> last = report.lastActivity();
        // Unknown weekly pages leave an empty cell, which a reader can tell from 0.
        const QStringList fields{
            reportQuoted(report.student.name),
            reportQuoted(report.halaqaName),
            QString::number(report.issuedCount),
            QString::number(report.doneCount),
            QString::number(report.completionPercent()),
            QString::number(report.sessionCount),
            QString::number(report.sessionAverage),
            QString::number(report.gradeAverage),
            reportQuoted(last ? localIsoText(*last) : QString()),
            report.pagesLast7Days ? QString::number(*report.pagesLast7Days) : QString(),
            reportQuoted(words.join(u' ')),
        };
        csv += fields.join(u',') + u'\n';
    }
    return csv;
}

} // namespace zorva
