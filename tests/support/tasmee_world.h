#pragma once
// What the read-to-a-teacher tests stand on: the two accounts' world with the
// eduTasmee model on the session world's clock, Amina as the student and Bilal as
// the teacher.

#include "content/live/read_teacher_service.h"
#include "support/tasmee_functions.h"
#include "support/two_account_world.h"

namespace zorva::test {

class TasmeeWorld : public TwoAccountWorld {
public:
    static inline const QString kStudent = QStringLiteral("uid-amina");
    static inline const QString kTeacher = QStringLiteral("uid-bilal");

    TasmeeWorld()
    {
        tasmee.addTeacher({kTeacher, QStringLiteral("Bilal"), QStringLiteral("male"), {QStringLiteral("quran")}});
    }
    ~TasmeeWorld() { release(); }

    // A request of the student to the teacher, in `status`.
    TasmeeFunctions::Request& requestIn(const QString& status)
    {
        TasmeeFunctions::Request request;
        request.status = status;
        request.studentUid = kStudent;
        request.studentName = QStringLiteral("Amina");
        request.teacherUid = kTeacher;
        request.teacherName = QStringLiteral("Bilal");
        return tasmee.addRequest(request);
    }

    // Service options whose application documents go to `upload` in place of
    // a storage server.
    ReadTeacherService::Options uploadingTo(ReadTeacherService::Upload upload)
    {
        tasmee.setUploadBase(QUrl(QStringLiteral("https://localhost/upload/")));
        ReadTeacherService::Options options;
        options.uploadHosts = {QStringLiteral("localhost")};
        options.upload = std::move(upload);
        return options;
    }

    TasmeeFunctions tasmee{world.server, &world.clock};
    // The student's and the teacher's names for the base's two.
    TempDir& studentFolder = aminaFolder;
    TempDir& teacherFolder = bilalFolder;
    std::unique_ptr<ZorvaAccountSession>& student = amina;
    std::unique_ptr<ZorvaAccountSession>& teacher = bilal;
};

} // namespace zorva::test
