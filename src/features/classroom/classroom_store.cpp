/*
 * Keeps the teacher's class as lists inside one JSON section and turns each operation into either
 * a read of that section or a change function handed to `update`. Changes decode a list, edit it
 * and encode it back, and since they may run twice they capture their arguments by value and set
 * results instead of accumulating them. Incoming work passes through `importInto`, which files it
 * under a student's pinned key or parks it in "pending"; `trustDevice` later replays the parked
 * work through the same function once the key is pinned.
 */
#include "features/classroom/classroom_store.h"

#include "features/classroom/classroom_section.h"
#include "profiles/profile_tool_data.h"

#include <algorithm>

namespace zorva {

namespace {

// A missing key reads as an empty list, so a new section needs no setup. Entries the record reader
// refuses are absent from the result, and writing that result back removes them from storage too.
template <typename Record>
std::vector<Record> classroomRead(const Json& section, const char* key)
{
    const auto found = section.find(key);
    return found == section.end() ? std::vector<Record>() : classroomListOf<Record>(*found);
}

// Replaces the record that `same` picks, in its place, or appends.
template <typename Record, typename Same>
void classroomUpsert(Json& section, const char* key, const Record& record, Same same)
{
    std::vector<Record> list = classroomRead<Record>(section, key);
    // Only the first match is replaced, and it keeps its position, so an edit does not reorder the
    // list.
    const auto found = std::find_if(list.begin(), list.end(), same);
    if (found != list.end())
        *found = record;
    else
        list.push_back(record);
    section[key] = classroomJsonOf(list);
}

// The key is written back even when nothing matched. On a section without that key this adds one,
// which counts as a difference and causes a write.
template <typename Record, typename Drop>
void classroomRemoveWhere(Json& section, const char* key, Drop drop)
{
    std::vector<Record> list = classroomRead<Record>(section, key);
    list.erase(std::remove_if(list.begin(), list.end(), drop), list.end());
    section[key] = classroomJsonOf(list);
}

} // namespace

QCoro::Task<Json> ClassroomStore::section() const
{
    QCoro::Task<Json> reading = readActiveSection(m_profiles, kSection);
    Json stored = co_await std::move(reading);
    co_return stored;
}

QCoro::Task<> ClassroomStore::update(std::function<void(Json&)> change) const
{
    QCoro::Task<> changing = changeActiveSection(m_profiles, kSection, std::move(change));
    co_await std::move(changing);
}

QCoro::Task<std::vector<RosterStudent>> ClassroomStore::roster() const
{
    const Json stored = co_await section();
    co_return classroomRead<RosterStudent>(stored, "students");
}

QCoro::Task<std::vector<Halaqa>> ClassroomStore::halaqat() const
{
    const Json stored = co_await section();
    co_return classroomRead<Halaqa>(stored, "halaqat");
}

QCoro::Task<std::vector<Assignment>> ClassroomStore::assignmentsIssued() const
{
    const Json stored = co_await section();
    std::vector<Assignment> list = classroomRead<Assignment>(stored, "assignments");
    // The sort is stable, so assignments issued at the same time keep their stored order.
    std::stable_sort(list.begin(), list.end(), [](const Assignment& a, const Assignment& b) { return a.issued > b.issued; });
    co_return list;
}

QCoro::Task<std::vector<Submission>> ClassroomStore::submissions() const
{
    const Json stored = co_await section();
    std::vector<Submission> list = classroomRead<Submission>(stored, "submissions");
    std::stable_sort(list.begin(), list.end(), [](const Submission& a, const Submission& b) { return a.at > b.at; });
    co_return list;
}

QCoro::Task<std::vector<Grade>> ClassroomStore::grades() const
{
    const Json stored = co_await section();
    co_return classroomRead<Grade>(stored, "grades");
}

// The whole record is replaced, `publicKeyHex` and `lastSubmissionMillis` included. An edit has to
// start from the stored record, or it clears the pinned key and the newest time.
QCoro::Task<> ClassroomStore::saveStudent(RosterStudent student) const
{
    std::function<void(Json&)> change = [student](Json& s) {
        classroomUpsert(s, "students", student, [&](const RosterStudent& r) { return r.id == student.id; });
    };
    QCoro::Task<> changing = update(std::move(change));
    co_await std::move(changing);
}

QCoro::Task<> ClassroomStore::saveHalaqa(Halaqa halaqa) const
{
    std::function<void(Json&)> change = [halaqa](Json& s) {
        classroomUpsert(s, "halaqat", halaqa, [&](const Halaqa& r) { return r.id == halaqa.id; });
    };
    QCoro::Task<> changing = update(std::move(change));
    co_await std::move(changing);
}

QCoro::Task<> ClassroomStore::saveAssignment(Assignment assignment) const
{
    std::function<void(Json&)> change = [assignment](Json& s) {
        classroomUpsert(s, "assignments", assignment, [&](const Assignment& r) { return r.id == assignment.id; });
    };
    QCoro::Task<> changing = update(std::move(change));
    co_await std::move(changing);
}

QCoro::Task<> ClassroomStore::saveGrade(Grade grade) const
{
    std::function<void(Json&)> change = [grade](Json& s) {
        // A grade's identity is derived from its fields, for example "s:s:x" for student s and
        // session x. Grading the same work again therefore replaces the earlier grade.
        const QString identity = grade.id();
        classroomUpsert(s, "grades", grade, [&](const Grade& r) { return r.id() == identity; });
    };
    QCoro::Task<> changing = update(std::move(change));
    co_await std::move(changing);
}

// All lists are edited in one change, so the stored section does not pass through a state where
// the student is gone but their work remains.
QCoro::Task<> ClassroomStore::deleteStudent(QString id) const
{
    std::function<void(Json&)> change = [id](Json& s) {
        classroomRemoveWhere<RosterStudent>(s, "students", [&](const RosterStudent& r) { return r.id == id; });
        classroomRemoveWhere<Assignment>(s, "assignments", [&](const Assignment& r) { return r.studentId == id; });
        classroomRemoveWhere<Submission>(s, "submissions", [&](const Submission& r) { return r.studentId == id; });
        classroomRemoveWhere<Grade>(s, "grades", [&](const Grade& r) { return r.studentId == id; });
        // The check keeps an empty "pending" out of a section that had none, because the removal
        // would write the key regardless.
        if (s.contains("pending"))
            classroomRemoveWhere<Submission>(s, "pending", [&](const Submission& r) { return r.studentId == id; });
    };
    QCoro::Task<> changing = update(std::move(change));
    co_await std::move(changing);
}

// The group and its members' references go in the same write, so no stored roster points at the
// group just removed.
QCoro::Task<> ClassroomStore::deleteHalaqa(QString id) const
{
    std::function<void(Json&)> change = [id](Json& s) {
        classroomRemoveWhere<Halaqa>(s, "halaqat", [&](const Halaqa& r) { return r.id == id; });
        std::vector<RosterStudent> students = classroomRead<RosterStudent>(s, "students");
        bool changed = false;
        for (RosterStudent& student : students) {
            if (student.halaqaId == id) {
                student.halaqaId.clear();
                changed = true;
            }
        }
        // An untouched roster keeps its stored form, unreadable entries included.
        if (changed)
            s["students"] = classroomJsonOf(students);
    };
    QCoro::Task<> changing = update(std::move(change));
    co_await std::move(changing);
}

QCoro::Task<> ClassroomStore::deleteAssignment(QString id) const
{
    std::function<void(Json&)> change = [id](Json& s) {
        classroomRemoveWhere<Assignment>(s, "assignments", [&](const Assignment& r) { return r.id == id; });
    };
    QCoro::Task<> changing = update(std::move(change));
    co_await std::move(changing);
}

namespace {

// Files the submission signed by the student's key and keeps the newest time.
void classroomFile(Json& section, std::vector<RosterStudent>& students, RosterStudent& student,
                   Submission submission, const QString& publicKeyHex)
{
    std::vector<Submission> received = classroomRead<Submission>(section, "submissions");
    // `student` must be an element of `students`: the time is set through the reference and stored
    // when the list is written below. With 900 on file, a submission from 100 leaves 900.
    student.lastSubmissionMillis = std::max(student.lastSubmissionMillis, submission.at);
    // The key passed in replaces whatever key the submission carried.
    submission.key = publicKeyHex;
    received.push_back(std::move(submission));
    section["submissions"] = classroomJsonOf(received);
    section["students"] = classroomJsonOf(students);
}

} // namespace

// The checks run from roster to key to duplicate, and each refusal returns before `section` is
// touched, so the caller sees no difference and writes nothing. A known id signed by the wrong key
// is thus reported as a mismatch, not as a duplicate. An unknown student is answered with the name
// from the submission, since the roster has none to offer.
SubmissionImportResult ClassroomStore::importInto(Json& section, const Submission& submission, const QString& publicKeyHex)
{
    std::vector<RosterStudent> students = classroomRead<RosterStudent>(section, "students");
    const auto student = std::find_if(students.begin(), students.end(),
                                      [&](const RosterStudent& r) { return r.id == submission.studentId; });
    if (student == students.end())
        return {SubmissionImportOutcome::unknownStudent, submission.studentName};
    if (!student->publicKeyHex.isEmpty() && student->publicKeyHex != publicKeyHex)
        return {SubmissionImportOutcome::identityMismatch, student->name};
    std::vector<Submission> received = classroomRead<Submission>(section, "submissions");
    if (std::any_of(received.begin(), received.end(), [&](const Submission& r) { return r.id == submission.id; }))
        return {SubmissionImportOutcome::duplicate, student->name};
    if (student->publicKeyHex.isEmpty()) {
        // No computer on file: whoever signed this is not trusted until the teacher says so.
        std::vector<Submission> pending = classroomRead<Submission>(section, "pending");
        // Sending the same file again replaces its waiting entry and moves it to the end, which
        // alters nothing if it was already last. The same id signed by another key stays as an
        // entry of its own.
        std::erase_if(pending, [&](const Submission& r) { return r.id == submission.id && r.key == publicKeyHex; });
        Submission waiting = submission;
        waiting.key = publicKeyHex;
        pending.push_back(std::move(waiting));
        int kept = 0;
        // Walks from the latest arrival backwards and counts only this student's entries, since
        // `++kept` is reached only when the student matches. With 21 waiting, the first to arrive
        // is counted as 21, exceeds 20 and has its id blanked as a mark for the erase below. Age
        // here is the order of arrival, not `at`.
        for (auto it = pending.rbegin(); it != pending.rend(); ++it)
            if (it->studentId == submission.studentId && ++kept > kMaxPendingPerStudent)
                it->id.clear();
        std::erase_if(pending, [](const Submission& r) { return r.id.isEmpty(); });
        section["pending"] = classroomJsonOf(pending);
        return {SubmissionImportOutcome::awaitingConfirmation, student->name};
    }
    classroomFile(section, students, *student, submission, publicKeyHex);
    return {SubmissionImportOutcome::accepted, student->name};
}

// Groups waiting work by student and then by key, giving one entry per computer. The outer loop
// follows the roster, so waiting work whose student is not on it does not appear.
QCoro::Task<std::vector<PendingDevice>> ClassroomStore::pendingDevices() const
{
    const Json stored = co_await section();
    const std::vector<RosterStudent> students = classroomRead<RosterStudent>(stored, "students");
    const std::vector<Submission> pending = classroomRead<Submission>(stored, "pending");
    std::vector<PendingDevice> out;
    for (const RosterStudent& student : students) {
        std::vector<PendingDevice> theirs;
        for (const Submission& waiting : pending) {
            if (waiting.studentId != student.id)
                continue;
            auto device = std::find_if(theirs.begin(), theirs.end(),
                                       [&](const PendingDevice& d) { return d.publicKeyHex == waiting.key; });
            if (device == theirs.end()) {
                theirs.push_back(PendingDevice{student.id, student.name, waiting.key, waiting.studentName, 0, 0});
                // `push_back` may move the vector's storage, so the iterator is taken afresh from
                // the new end.
                device = theirs.end() - 1;
            }
            ++device->waiting;
            // The name shown is the one sent with the newest work, and on equal times the later
            // stored entry wins. Submissions at 500 and 600 from one key give `waiting` 2 and
            // `latestAt` 600.
            if (waiting.at >= device->latestAt) {
                device->latestAt = waiting.at;
                device->sentName = waiting.studentName;
            }
        }
        std::stable_sort(theirs.begin(), theirs.end(),
                         [](const PendingDevice& a, const PendingDevice& b) { return a.latestAt > b.latestAt; });
        out.insert(out.end(), theirs.begin(), theirs.end());
    }
    co_return out;
}

QCoro::Task<int> ClassroomStore::trustDevice(QString studentId, QString publicKeyHex) const
{
    // The change is copied into function objects and runs later, so the count comes back through
    // shared storage that each copy points to.
    auto filed = std::make_shared<int>(0);
    if (!m_profiles.activeId())
        co_return 0;
    // The change runs more than once (to see whether it changes anything, then
    // on the write): the count is set, never added to.
    std::function<void(Json&)> change = [filed, studentId, publicKeyHex](Json& s) {
        int count = 0;
        // This is a snapshot: the loop below files from it, and what remains of it replaces
        // "pending" at the end.
        std::vector<Submission> pending = classroomRead<Submission>(s, "pending");
        std::vector<RosterStudent> students = classroomRead<RosterStudent>(s, "students");
        const auto student = std::find_if(students.begin(), students.end(),
                                          [&](const RosterStudent& r) { return r.id == studentId; });
        if (student != students.end() && (student->publicKeyHex.isEmpty() || student->publicKeyHex == publicKeyHex)) {
            // The key has to be stored in `s` before the loop, because `importInto` reads the
            // roster again from there. With the key still empty it would park each submission once
            // more and the count would stay 0. A submission whose id is already filed comes back
            // as a duplicate and is not counted.
            student->publicKeyHex = publicKeyHex;
            s["students"] = classroomJsonOf(students);
            for (const Submission& waiting : pending)
                if (waiting.studentId == studentId && waiting.key == publicKeyHex &&
                    importInto(s, waiting, publicKeyHex).outcome == SubmissionImportOutcome::accepted)
                    ++count;
        }
        *filed = count;
        // What another key signed for this student can no longer be filed.
        std::erase_if(pending, [&](const Submission& r) { return r.studentId == studentId; });
        // Runs even when another key was on file and nothing was filed, so the student's waiting
        // work is cleared in that case too.
        s["pending"] = classroomJsonOf(pending);
    };
    QCoro::Task<> changing = update(std::move(change));
    co_await std::move(changing);
    const int count = *filed;
    co_return count;
}

// The roster is left alone, so refusing a key does not block it: later work it signs for a student
// without a key waits again.
QCoro::Task<> ClassroomStore::refuseDevice(QString studentId, QString publicKeyHex) const
{
    std::function<void(Json&)> change = [studentId, publicKeyHex](Json& s) {
        classroomRemoveWhere<Submission>(
            s, "pending", [&](const Submission& r) { return r.studentId == studentId && r.key == publicKeyHex; });
    };
    QCoro::Task<> changing = update(std::move(change));
    co_await std::move(changing);
}

QCoro::Task<SubmissionImportResult> ClassroomStore::importSubmission(Submission submission, QString publicKeyHex) const
{
    // Each run of the change overwrites the result. For a refusal the trial run's answer stands;
    // for a written import the answer comes from the run that made the write, on the section as it
    // was then. Without an active profile the default result is returned.
    auto result = std::make_shared<SubmissionImportResult>();
    if (!m_profiles.activeId())
        co_return *result;
    std::function<void(Json&)> change = [result, submission, publicKeyHex](Json& s) {
        *result = importInto(s, submission, publicKeyHex);
    };
    QCoro::Task<> changing = update(std::move(change));
    co_await std::move(changing);
    const SubmissionImportResult out = *result;
    co_return out;
}

} // namespace zorva
