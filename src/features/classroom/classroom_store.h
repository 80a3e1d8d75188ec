#pragma once
// The teacher's class in the active profile's tool-data section "classroom":
// roster, groups, issued assignments, received submissions and grades. The store
// holds nothing; every change is one read-modify-write of the whole section on
// the profiles' write chain, so changes land one at a time in call order, and
// an import decides and writes in that same turn.

#include "features/classroom/classroom_records.h"

#include <QCoroTask>

namespace zorva {

class ProfileToolData;

class ClassroomStore {
public:
    static inline const QString kSection = QStringLiteral("classroom");

    explicit ClassroomStore(ProfileToolData& profiles) : m_profiles(profiles) {}

    QCoro::Task<std::vector<RosterStudent>> roster() const;
    QCoro::Task<std::vector<Halaqa>> halaqat() const;
    // Newest `issued` first.
    QCoro::Task<std::vector<Assignment>> assignmentsIssued() const;
    // Newest `at` first.
    QCoro::Task<std::vector<Submission>> submissions() const;
    QCoro::Task<std::vector<Grade>> grades() const;

    // Each replaces the record with the same id in place, or appends it.
    QCoro::Task<> saveStudent(RosterStudent student) const;
    QCoro::Task<> saveHalaqa(Halaqa halaqa) const;
    QCoro::Task<> saveAssignment(Assignment assignment) const;
    QCoro::Task<> saveGrade(Grade grade) const;

    // Removes the student with their assignments, submissions and grades.
    QCoro::Task<> deleteStudent(QString id) const;
    // Removes the group; its students stay, in no group.
    QCoro::Task<> deleteHalaqa(QString id) const;
    // Removes only the assignment: its grades and the students' copies stay.
    QCoro::Task<> deleteAssignment(QString id) const;

    // At most this many submissions wait for one student; the oldest go first.
    static constexpr int kMaxPendingPerStudent = 20;

    // Files a submission signed by `publicKeyHex` when that is the student's
    // key on file; one signed by another key is refused. While the student has
    // no key on file, the submission waits (awaitingConfirmation) and nothing is
    // pinned: only the teacher's trustDevice pins a key.
    QCoro::Task<SubmissionImportResult> importSubmission(Submission submission, QString publicKeyHex) const;

    // The computers whose work waits, in the roster's order, newest key first.
    QCoro::Task<std::vector<PendingDevice>> pendingDevices() const;
    // Pins the key for the student (when none is on file yet) and files the
    // work it signed; the student's other waiting work goes. The number filed;
    // 0 when another key is on file by now.
    QCoro::Task<int> trustDevice(QString studentId, QString publicKeyHex) const;
    // Drops the work that key signed for the student.
    QCoro::Task<> refuseDevice(QString studentId, QString publicKeyHex) const;

    // The decision of an import on a section as stored; `section` is changed
    // only when the submission is accepted or set to wait.
    static SubmissionImportResult importInto(Json& section, const Submission& submission, const QString& publicKeyHex);

private:
    QCoro::Task<Json> section() const;
    QCoro::Task<> update(std::function<void(Json&)> change) const;

    ProfileToolData& m_profiles;
};

} // namespace zorva
