#pragma once
// What the read-to-a-teacher tests stand on: the loopback gateway with the
// eduTasmee model on the session world's clock, a student (Amina) and a teacher
// (Bilal), each with a signed-in account session in a folder of its own.

#include "content/live/read_teacher_service.h"
#include "content/live/zorva_account.h"
#include "support/tasmee_functions.h"
#include "support/temp_dir.h"
#include "support/zorva_session_fixture.h"

#include <memory>

namespace zorva::test {

class TasmeeWorld {
public:
    static inline const QString kStudent = QStringLiteral("uid-amina");
    static inline const QString kTeacher = QStringLiteral("uid-bilal");

    TasmeeWorld()
    {
        world.server.addAccount({kTeacher, QStringLiteral("Bilal"), QStringLiteral("bilal@example.test"),
                                 QStringLiteral("google.com")});
        tasmee.addTeacher({kTeacher, QStringLiteral("Bilal"), QStringLiteral("male"), {QStringLiteral("quran")}});
    }
    ~TasmeeWorld()
    {
        student.reset();
        teacher.reset();
        drain();
    }

    std::unique_ptr<ZorvaAccountSession> signedIn(const QString& uid, const QString& folder)
    {
        return world.signedIn(uid, uid == kStudent ? QStringLiteral("Amina") : QStringLiteral("Bilal"), folder);
    }
    void signInBoth()
    {
        student = signedIn(kStudent, studentFolder.path());
        teacher = signedIn(kTeacher, teacherFolder.path());
    }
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

    ZorvaSessionWorld world;
    TasmeeFunctions tasmee{world.server, &world.clock};
    TempDir studentFolder;
    TempDir teacherFolder;
    std::unique_ptr<ZorvaAccountSession> student;
    std::unique_ptr<ZorvaAccountSession> teacher;
};

} // namespace zorva::test
