#pragma once
// The student's side of the classroom in the active profile's tool-data section
// "myWork": the assignments imported from the teacher's files, the ones ticked
// done, and the pairing with the teacher's computer (its key, the teacher's
// name, and this student's id on the teacher's roster). The first imported
// file pins the teacher's key; files signed by another key are refused until
// the student unpairs. Other parts of the app read studentId() to know who this
// student is on the teacher's roster.

#include "features/classroom/classroom_records.h"

#include <QCoroTask>
#include <QStringList>

namespace zorva {

class ProfileToolData;

enum class AssignmentImportOutcome { accepted, duplicate, updated, teacherMismatch, empty };

struct AssignmentImportResult {
    AssignmentImportOutcome outcome = AssignmentImportOutcome::empty;
    int added = 0;
    int updated = 0;
    QString teacherName;
    bool operator==(const AssignmentImportResult&) const = default;
};

struct PairedTeacher {
    QString name;
    QString publicKeyHex;
    bool operator==(const PairedTeacher&) const = default;
};

class StudentWorkStore {
public:
    static inline const QString kSection = QStringLiteral("myWork");

    explicit StudentWorkStore(ProfileToolData& profiles) : m_profiles(profiles) {}

    QCoro::Task<QString> studentId() const;
    QCoro::Task<PairedTeacher> teacher() const;
    // Those with a deadline first, earliest first; then the others, newest issued first.
    QCoro::Task<std::vector<Assignment>> assignments() const;
    // In stored order, without repeats.
    QCoro::Task<QStringList> doneIds() const;
    QCoro::Task<> setDone(QString id, bool done) const;
    QCoro::Task<AssignmentImportResult> importAssignments(std::vector<Assignment> incoming, QString teacherKeyHex,
                                                          QString studentId, QString teacherName) const;
    // Forgets the teacher, the student id, the assignments and the done marks.
    QCoro::Task<> unpairTeacher() const;

    // The decision of an import on a section as stored; `section` is changed
    // unless the outcome is empty or teacherMismatch.
    static AssignmentImportResult importInto(Json& section, const std::vector<Assignment>& incoming,
                                             const QString& teacherKeyHex, const QString& studentId,
                                             const QString& teacherName);

private:
    QCoro::Task<Json> section() const;
    QCoro::Task<> update(std::function<void(Json&)> change) const;

    ProfileToolData& m_profiles;
};

} // namespace zorva
