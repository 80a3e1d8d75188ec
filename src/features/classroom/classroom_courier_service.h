#pragma once
// Fills and reads the courier documents. On the teacher's computer: one signed
// assignment file per roster student, and the import of the students' signed
// submission files into the class. On the student's computer: the import of the
// teacher's assignment file into the work store, and the signed submission file
// made from the profile's tasmee sessions, word mistakes, ticked assignments
// and recent reading. The service holds nothing: make one per operation.

#include "features/classroom/classroom_records.h"
#include "features/classroom/courier_document.h"
#include "features/classroom/device_identity.h"
#include "features/classroom/student_work_store.h"

#include <QCoroTask>

#include <optional>
#include <variant>

namespace zorva {

class Clock;
class ProfileManager;

struct SubmissionFileResult {
    QString issuerName;
    std::vector<SubmissionImportResult> results;
    bool operator==(const SubmissionFileResult&) const = default;
};

struct CourierFailure {
    CourierRejection rejection = CourierRejection::malformed;
    bool operator==(const CourierFailure&) const = default;
};

using SubmissionFileOutcome = std::variant<SubmissionFileResult, CourierFailure>;
using AssignmentFileOutcome = std::variant<AssignmentImportResult, CourierFailure>;

class ClassroomCourierService {
public:
    ClassroomCourierService(DeviceIdentity identity, ProfileManager& profiles, Clock& clock);

    // Teacher: every assignment issued to the student, newest first; a student
    // with none still gets a file.
    QCoro::Task<QString> buildAssignmentFile(RosterStudent student) const;
    QCoro::Task<SubmissionFileOutcome> importSubmissionFile(QString text) const;

    // Student: none until a teacher's file has given this profile its student id.
    QCoro::Task<std::optional<QString>> buildSubmissionFile() const;
    QCoro::Task<AssignmentFileOutcome> importAssignmentFile(QString text) const;

private:
    QString senderName() const;

    DeviceIdentity m_identity;
    ProfileManager& m_profiles;
    Clock& m_clock;
};

} // namespace zorva
