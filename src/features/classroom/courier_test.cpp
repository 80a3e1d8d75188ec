/*
 * Checks courier documents, the device identity that signs them and the exchange of files between
 * a teacher's and a student's profile. The document tests sign a payload once, compare its text
 * and signature with the openssl tool, then alter the text and expect a particular rejection for
 * each change. The round-trip tests keep two data folders and two keys but one fake clock. Files
 * pass between the two sides as text, so state set by an earlier import, such as a pinned teacher
 * or a trusted key, decides what a later one yields and the steps inside a test cannot be
 * reordered. The last test checks the order in which a student's assignments are listed.
 */
#include "features/classroom/classroom_courier_service.h"
#include "features/classroom/classroom_store.h"
#include "features/classroom/courier_document.h"
#include "features/classroom/device_identity.h"
#include "content/pack_signature.h"
#include "features/mistakes/word_mistake_store.h"
#include "features/tasmee/tasmee_session_store.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"

#include "support/fake_clock.h"
#include "support/fake_tool_data.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Blocks for up to 30 seconds. A timeout or a failed start is recorded as a test failure, but the
// function still goes on to set the exit code and return what was printed.
QByteArray courierTestOpenssl(const QStringList& arguments, int* exitCode)
{
    QProcess process;
    process.start(QStringLiteral("openssl"), arguments);
    EXPECT_TRUE(process.waitForFinished(30000));
    *exitCode = process.exitCode();
    // Both streams are joined so that a search for the verdict does not depend on which one
    // openssl prints it to.
    return process.readAllStandardOutput() + process.readAllStandardError();
}

// Turns an unsigned big-endian number into a DER INTEGER, which is signed and must be as short as
// possible. So 00 00 7F becomes 7F, 80 becomes 00 80, and 00 80 stays as it is. The value must
// hold at least one byte.
QByteArray courierTestDerInteger(QByteArray value)
{
    // A leading zero goes only while the byte after it has its top bit clear; dropping the zero of
    // 00 80 would turn the number negative. The size check leaves a single 00 for zero.
    while (value.size() > 1 && value[0] == '\0' && !(quint8(value[1]) & 0x80))
        value.remove(0, 1);
    if (quint8(value[0]) & 0x80)
        value.prepend('\0');
    // The length is one byte, which DER allows up to 127. A 32-byte half of a signature grows to
    // 33 bytes at most, so it fits.
    return QByteArray("\x02", 1) + char(value.size()) + value;
}

// What openssl reads: a DER signature and a PEM key around the raw point.
void courierTestWriteForOpenssl(const test::TempDir& dir, const QByteArray& raw, const QString& publicHex)
{
    // The raw signature is r then s, 32 bytes each, and DER wants them as two separate integers.
    const QByteArray body = courierTestDerInteger(raw.left(32)) + courierTestDerInteger(raw.mid(32));
    // Two integers of at most 2 + 33 bytes make a body of at most 70, so the sequence's length
    // also fits in one byte.
    dir.write(u"sig.der"_qs, QByteArray("\x30", 1) + char(body.size()) + body);
    // The key's 130 hex digits decode to 65 bytes, which follow a fixed header. That header suits
    // a key of this size and form only.
    const QByteArray spki = QByteArray::fromHex("3059301306072a8648ce3d020106082a8648ce3d030107034200") +
                            QByteArray::fromHex(publicHex.toLatin1());
    dir.write(u"key.pem"_qs, "-----BEGIN PUBLIC KEY-----\n" + spki.toBase64() + "\n-----END PUBLIC KEY-----\n");
}

// Gives the reason a text is refused. An accepted text gives -1, which equals no enumerator, so a
// case that should have been refused fails its comparison instead of passing unnoticed.
CourierRejection rejectionOf(const QString& text, CourierKind kind)
{
    const CourierParseResult result = CourierDocument::parse(text, kind);
    const auto* rejected = std::get_if<CourierRejected>(&result);
    return rejected ? rejected->rejection : CourierRejection(-1);
}

// Members are initialised in the order they are declared, and each needs the ones above it: the
// document takes the clock, identity and payload, and the text takes the document. Each test gets
// a new fixture and so a new key pair.
class CourierDocumentTest : public ::testing::Test {
protected:
    test::FakeClock clock{QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC)};
    DeviceIdentity identity = DeviceIdentity::generate();
    // The payload gathers what an encoder could write in more than one way: a slash, quotes, a
    // backslash, control characters, non-Latin letters, and keys that are not in alphabetical
    // order, with z before a.
    Json payload = Json::parse(R"({"studentId":"st_1","name":"a/b \"q\" \\ \t\u0001 كلمة","list":[1,{"z":1,"a":2}]})");
    CourierDocument document =
        CourierDocument::issue(identity, u"Teacher Name"_qs, CourierKind::assignment, payload, clock);
    QString text = document.encode();
};

TEST_F(CourierDocumentTest, SignsTheExactTextAndOpensslAgrees)
{
    // The text form: keys in order, compact, the agreed escapes and nothing else.
    EXPECT_TRUE(text.startsWith(uR"({"formatVersion":1,"kind":"zorvaAssignment","issuerName":"Teacher Name","issuerPublicKey":")"_qs));
    EXPECT_TRUE(text.contains(uR"("payload":{"studentId":"st_1","name":"a/b \"q\" \\ \t\u0001 كلمة","list":[1,{"z":1,"a":2}]},"signature":")"_qs))
        << text.toStdString();
    EXPECT_EQ(document.issuedAt, clock.now().toMSecsSinceEpoch());
    ASSERT_EQ(document.signature.size(), 128);
    // Rebuilds the signed bytes from the file itself: everything before the signature member, with
    // a brace to close the object again. The position is looked up in the UTF-8 bytes, because the
    // Arabic letters take two bytes each and an index into the QString would cut too early.
    const QByteArray signedBytes = text.toUtf8().left(text.toUtf8().indexOf(",\"signature\":")) + '}';
    EXPECT_EQ(CourierDocument::signedBytes(document.kind, document.issuerName, document.issuerPublicKey,
                                           document.issuedAt, document.payload),
              signedBytes);

    // A computer without openssl fails here rather than skipping the check.
    ASSERT_FALSE(QStandardPaths::findExecutable(u"openssl"_qs).isEmpty()) << "openssl is needed";
    test::TempDir dir;
    courierTestWriteForOpenssl(dir, QByteArray::fromHex(document.signature.toLatin1()), identity.publicKey);
    dir.write(u"signed"_qs, signedBytes);
    // The replacement is made on a copy, since replace works in place and the unchanged bytes were
    // needed for the other file.
    dir.write(u"changed"_qs, QByteArray(signedBytes).replace("Teacher", "Teachers"));
    int exitCode = -1;
    // The arguments shared by both runs; the file to verify is appended last each time.
    const QStringList verify{u"dgst"_qs, u"-sha256"_qs, u"-verify"_qs, dir.path(u"key.pem"_qs), u"-signature"_qs,
                             dir.path(u"sig.der"_qs)};
    const QByteArray verdict = courierTestOpenssl(verify + QStringList{dir.path(u"signed"_qs)}, &exitCode);
    EXPECT_EQ(exitCode, 0) << verdict.toStdString();
    EXPECT_TRUE(verdict.contains("Verified OK"));
    // Same key and signature over altered bytes. Without this run, a command that reported success
    // for anything would pass the test.
    courierTestOpenssl(verify + QStringList{dir.path(u"changed"_qs)}, &exitCode);
    EXPECT_NE(exitCode, 0);

    const CourierParseResult parsed = CourierDocument::parse(text, CourierKind::assignment);
    ASSERT_TRUE(std::holds_alternative<CourierAccepted>(parsed));
    // The defaulted comparison covers every field, so the payload and signature must also survive
    // the trip through text.
    EXPECT_EQ(std::get<CourierAccepted>(parsed).document, document);
    EXPECT_EQ(std::get<CourierAccepted>(parsed).document.issuerFingerprint(), identity.fingerprint());
}

TEST_F(CourierDocumentTest, EveryDamageIsItsOwnRejection)
{
    // Parses the original text afresh, applies one change and encodes the result without signing
    // again. The old signature stays in place, so changes do not build up from case to case.
    const auto with = [&](const std::function<void(Json&)>& change) {
        Json object = parseJson(text.toUtf8());
        change(object);
        return jsonText(object);
    };
    // Edited as raw text, so the key order and escapes stay as they were and the value of the id
    // is all that differs.
    QString otherBytes = text;
    otherBytes.replace(u"st_1"_qs, u"st_2"_qs);
    struct Case {
        const char* what;
        QString text;
        CourierKind expected;
        CourierRejection rejection;
    };
    // Several cases, such as the time as text, also break the signature yet expect malformed, so
    // the form has to be checked before the signature. The other kind uses the untouched text: a
    // valid signature does not help a file given to the wrong import.
    const Case cases[] = {
        {"not JSON", u"{\"formatVersion\":"_qs, CourierKind::assignment, CourierRejection::malformed},
        {"not an object", u"[1]"_qs, CourierKind::assignment, CourierRejection::malformed},
        {"version 2", with([](Json& o) { o["formatVersion"] = 2; }), CourierKind::assignment, CourierRejection::unsupportedVersion},
        {"version as text", with([](Json& o) { o["formatVersion"] = "1"; }), CourierKind::assignment, CourierRejection::unsupportedVersion},
        {"no version", with([](Json& o) { o.erase("formatVersion"); }), CourierKind::assignment, CourierRejection::unsupportedVersion},
        {"the other kind", text, CourierKind::submission, CourierRejection::wrongKind},
        {"the extension as kind", with([](Json& o) { o["kind"] = "zorvaassign"; }), CourierKind::assignment, CourierRejection::malformed},
        {"short key", with([](Json& o) { o["issuerPublicKey"] = "04ab"; }), CourierKind::assignment, CourierRejection::malformed},
        {"time as text", with([](Json& o) { o["issuedAt"] = "5"; }), CourierKind::assignment, CourierRejection::malformed},
        {"payload a list", with([](Json& o) { o["payload"] = Json::array(); }), CourierKind::assignment, CourierRejection::malformed},
        {"signature not hex", with([](Json& o) { o["signature"] = "zz" + o["signature"].get<std::string>().substr(2); }),
         CourierKind::assignment, CourierRejection::malformed},
        {"payload changed", otherBytes, CourierKind::assignment, CourierRejection::badSignature},
        {"name changed", with([](Json& o) { o["issuerName"] = "Teacher name"; }), CourierKind::assignment, CourierRejection::badSignature},
        {"time changed", with([](Json& o) { o["issuedAt"] = o["issuedAt"].get<qint64>() + 1; }), CourierKind::assignment, CourierRejection::badSignature},
        {"payload keys reordered", with([](Json& o) {
             // Built as a new object so that name comes before studentId. The values are the same,
             // so the refusal comes from the order alone.
             Json reordered = Json::object();
             reordered["name"] = o["payload"]["name"];
             reordered["studentId"] = o["payload"]["studentId"];
             reordered["list"] = o["payload"]["list"];
             o["payload"] = reordered;
         }), CourierKind::assignment, CourierRejection::badSignature},
        {"nested keys reordered", with([](Json& o) { o["payload"]["list"][1] = Json::parse(R"({"a":2,"z":1})"); }),
         CourierKind::assignment, CourierRejection::badSignature},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rejectionOf(c.text, c.expected), c.rejection) << c.what;

    // White space between tokens is not signed; version 0 passes its check.
    EXPECT_TRUE(std::holds_alternative<CourierAccepted>(
        CourierDocument::parse(jsonText(parseJson(text.toUtf8()), 2), CourierKind::assignment)));
    // signedBytes takes no version, so changing the number from 1 to 0 leaves the signed content
    // as it was and the signature still holds.
    const QString zero = with([](Json& o) { o["formatVersion"] = 0; });
    EXPECT_TRUE(std::holds_alternative<CourierAccepted>(CourierDocument::parse(zero, CourierKind::assignment)));
}

TEST(DeviceIdentityTest, IsMadeOnceKeptPrivatelyAndReplacedWhenDamaged)
{
    test::TempDir dir;
    test::FakeClock clock;
    DeviceIdentity first;
    {
        // The keeper lives in its own block, so the later reads come from the file and not from
        // the identity this one holds in memory.
        DeviceIdentityKeeper keeper(dir.path(), clock);
        EXPECT_FALSE(keeper.held());
        // Two opens at once share one load: one key pair, one file.
        QCoro::Task<DeviceIdentity> a = keeper.open();
        QCoro::Task<DeviceIdentity> b = keeper.open();
        first = test::wait(std::move(a));
        EXPECT_EQ(test::wait(std::move(b)), first);
        EXPECT_EQ(keeper.held(), first);
    }
    EXPECT_EQ(first.privateKey.size(), 64);
    EXPECT_EQ(first.publicKey.size(), 130);
    EXPECT_EQ(PackSignature::publicKeyHexFor(first.privateKey), first.publicKey);
    const QString file = dir.path(DeviceIdentity::kFileName);
    // Masks out the owner's read and write bits, which Qt may report under both the Owner and User
    // names. Anything left would mean that the file can be executed or is open to others.
    EXPECT_EQ(QFile::permissions(file) & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFileDevice::Permissions());
    const Json stored = parseJson(dir.read(DeviceIdentity::kFileName));
    EXPECT_EQ(jsonText(stored), uR"({"formatVersion":1,"privateKey":")"_qs + first.privateKey +
                                    uR"(","publicKey":")"_qs + first.publicKey + u"\"}"_qs);

    // A later start reads the same identity.
    EXPECT_EQ(test::wait(DeviceIdentityKeeper(dir.path(), clock).open()), first);

    // A public key of the wrong length is a damaged file: a new identity replaces it.
    Json damaged = stored;
    // Cutting 130 digits to 128 leaves valid hex, so it is the length check of the file's shape
    // that refuses it.
    damaged["publicKey"] = first.publicKey.left(128);
    dir.write(DeviceIdentity::kFileName, jsonBytes(damaged));
    // A new identity is written twice, so the backup holds the same key. Left in place, it would
    // be restored and the old identity would come back instead of a new one.
    QFile::remove(dir.path(DeviceIdentity::kFileName + u".bak"_qs));
    const DeviceIdentity replaced = test::wait(DeviceIdentityKeeper(dir.path(), clock).open());
    EXPECT_NE(replaced.publicKey, first.publicKey);

    const QString fingerprint = DeviceIdentity::fingerprintOf(replaced.publicKey);
    EXPECT_TRUE(QRegularExpression(u"^[0-9A-F]{4}-[0-9A-F]{4}$"_qs).match(fingerprint).hasMatch()) << fingerprint.toStdString();
    // Over the hex text, not the key bytes: SHA-256("abc") begins BA7816BF.
    EXPECT_EQ(DeviceIdentity::fingerprintOf(u"abc"_qs), u"BA78-16BF");
}

// A teacher and a student, each with their own data folder.
class CourierRoundTripTest : public ::testing::Test {
protected:
    // Each side loads its store, creates a profile and makes it active before a test runs, because
    // the classroom and work stores reach their data through these profile managers.
    void SetUp() override
    {
        test::wait(teacherProfiles.load(&teacherStore));
        const ProfileModel t = test::wait(teacherProfiles.createProfile(u"Ustadh"_qs, ProfileRole::Teacher, ProfileGender::Male));
        test::wait(teacherProfiles.switchActiveProfile(t.id));
        test::wait(studentProfiles.load(&studentStore));
        const ProfileModel s = test::wait(studentProfiles.createProfile(u"Talib"_qs, ProfileRole::Student, ProfileGender::Male));
        test::wait(studentProfiles.switchActiveProfile(s.id));
    }
    void TearDown() override { test::drain(); }

    // The signing identity is a parameter, so a test can send the same teacher's data as if from
    // another computer.
    QString assignmentFile(const DeviceIdentity& identity, const RosterStudent& student)
    {
        return test::wait(ClassroomCourierService(identity, teacherProfiles, clock).buildAssignmentFile(student));
    }
    AssignmentFileOutcome studentImports(const QString& text)
    {
        // The service is a temporary, which lives to the end of the full expression. Waiting
        // inside that expression keeps it alive until the import has finished.
        return test::wait(ClassroomCourierService(studentKey, studentProfiles, clock).importAssignmentFile(text));
    }
    // Unwraps an outcome that should be a result. A rejection is recorded as a failure and gives a
    // default result, so the caller's comparison can go on without std::get throwing.
    static AssignmentImportResult result(const AssignmentFileOutcome& outcome)
    {
        EXPECT_TRUE(std::holds_alternative<AssignmentImportResult>(outcome));
        return std::holds_alternative<AssignmentImportResult>(outcome) ? std::get<AssignmentImportResult>(outcome)
                                                                       : AssignmentImportResult{};
    }

    // The order of these members matters: the folders and the clock come before the stores and
    // managers built from them, and are destroyed after them.
    test::TempDir teacherDir;
    test::TempDir studentDir;
    test::FakeClock clock{QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC)};
    ProfileStore teacherStore{teacherDir.path(), clock};
    ProfileManager teacherProfiles{clock};
    ProfileStore studentStore{studentDir.path(), clock};
    ProfileManager studentProfiles{clock};
    DeviceIdentity teacherKey = DeviceIdentity::generate();
    DeviceIdentity studentKey = DeviceIdentity::generate();
    ClassroomStore classroom{teacherProfiles};
    StudentWorkStore work{studentProfiles};
    RosterStudent student{u"st_1"_qs, u"Talib"_qs, {}, {}, 0};
};

TEST_F(CourierRoundTripTest, AssignmentImportOutcomes)
{
    test::wait(classroom.saveStudent(student));
    // A student with nothing set still gets a file; it carries nothing and pins nobody.
    EXPECT_EQ(result(studentImports(assignmentFile(teacherKey, student))).outcome, AssignmentImportOutcome::empty);
    EXPECT_TRUE(test::wait(work.teacher()).publicKeyHex.isEmpty());

    Assignment a1{u"as_1"_qs, u"Ustadh"_qs, student.id, student.name, u"First"_qs, 1, 5, 100, 0, {}};
    Assignment a2{u"as_2"_qs, u"Ustadh"_qs, student.id, student.name, {}, 6, 9, 200, 0, {}};
    test::wait(classroom.saveAssignment(a1));
    test::wait(classroom.saveAssignment(a2));
    const QString first = assignmentFile(teacherKey, student);
    // The two numbers count new and changed assignments: both are new here, so 2 and 0. This
    // import also pins the teacher's key, on which the checks below rest.
    EXPECT_EQ(result(studentImports(first)), (AssignmentImportResult{AssignmentImportOutcome::accepted, 2, 0, u"Ustadh"_qs}));
    EXPECT_EQ(test::wait(work.studentId()), student.id);
    EXPECT_EQ(test::wait(work.teacher()), (PairedTeacher{u"Ustadh"_qs, teacherKey.publicKey}));
    EXPECT_EQ(result(studentImports(first)).outcome, AssignmentImportOutcome::duplicate);

    // A new issue time or student name alone is no update; a new title is.
    a1.issued = 150;
    a1.studentName = u"Renamed"_qs;
    test::wait(classroom.saveAssignment(a1));
    EXPECT_EQ(result(studentImports(assignmentFile(teacherKey, student))).outcome, AssignmentImportOutcome::duplicate);
    a1.title = u"First, again"_qs;
    test::wait(classroom.saveAssignment(a1));
    EXPECT_EQ(result(studentImports(assignmentFile(teacherKey, student))),
              (AssignmentImportResult{AssignmentImportOutcome::updated, 0, 1, u"Ustadh"_qs}));
    a2.note = u"read slowly"_qs;
    test::wait(classroom.saveAssignment(a2));
    test::wait(classroom.saveAssignment({u"as_3"_qs, {}, student.id, {}, {}, 10, 10, 300, 0, {}}));
    // One new assignment and one changed note arrive together. Both are counted, and the outcome
    // is accepted rather than updated because something new came.
    EXPECT_EQ(result(studentImports(assignmentFile(teacherKey, student))),
              (AssignmentImportResult{AssignmentImportOutcome::accepted, 1, 1, u"Ustadh"_qs}));

    // Another computer's file names the pinned teacher and changes nothing.
    const QString stranger = assignmentFile(DeviceIdentity::generate(), student);
    EXPECT_EQ(result(studentImports(stranger)),
              (AssignmentImportResult{AssignmentImportOutcome::teacherMismatch, 0, 0, u"Ustadh"_qs}));
    EXPECT_EQ(test::wait(work.teacher()).publicKeyHex, teacherKey.publicKey);

    // The wrong kind, and a payload without a student id.
    const CourierDocument noStudent = CourierDocument::issue(teacherKey, u"Ustadh"_qs, CourierKind::assignment,
                                                             Json{{"assignments", Json::array()}}, clock);
    // The document is properly signed and of the right kind, so the refusal can only come from its
    // content.
    EXPECT_EQ(std::get<CourierFailure>(studentImports(noStudent.encode())).rejection, CourierRejection::badPayload);
    const std::optional<QString> submission =
        test::wait(ClassroomCourierService(studentKey, studentProfiles, clock).buildSubmissionFile());
    ASSERT_TRUE(submission);
    EXPECT_EQ(std::get<CourierFailure>(studentImports(*submission)).rejection, CourierRejection::wrongKind);

    // Unpaired: nothing to send until a teacher's file comes again, then any teacher is taken.
    test::wait(work.unpairTeacher());
    EXPECT_TRUE(test::wait(work.assignments()).empty());
    EXPECT_FALSE(test::wait(ClassroomCourierService(studentKey, studentProfiles, clock).buildSubmissionFile()));
    // The very text refused above is now taken, so the refusal hung on the pinned key and not on
    // anything in the file.
    EXPECT_EQ(result(studentImports(stranger)).outcome, AssignmentImportOutcome::accepted);
}

TEST_F(CourierRoundTripTest, WorkTravelsFromTeacherToStudentAndBack)
{
    test::wait(classroom.saveStudent(student));
    test::wait(classroom.saveAssignment({u"as_1"_qs, u"Ustadh"_qs, student.id, student.name, {}, 1, 5, 100, 0, {}}));
    result(studentImports(assignmentFile(teacherKey, student)));
    test::wait(work.setDone(u"as_1"_qs, true));

    TasmeeSession session;
    session.id = u"ts1"_qs;
    session.from = 1000;
    session.pages = {3, 4};
    session.words = 8;
    // One mark among 8 words leaves 7 of 8, or 87.5 percent; the file expected below carries 1
    // mistake and a score of 88.
    session.marks = {TasmeeMarkedWord{1, 2, 3, u"w"_qs}};
    session.note = u"ok"_qs;
    test::wait(TasmeeSessionStore(studentProfiles).save(session));
    WordMistakeStore mistakes(studentProfiles);
    // The numbers 2, 255 and 3 match the map key and become s, a and w in the file, and 4 becomes
    // n. The last number, 5, is not sent.
    test::wait(mistakes.write({{u"2:255:3"_qs, WordMistake{2, 255, 3, {}, 4, 5}}}));

    const ClassroomCourierService sender(studentKey, studentProfiles, clock);
    // There is a file to unwrap only because the import above paired the student with a teacher.
    const QString file = *test::wait(sender.buildSubmissionFile());
    const CourierDocument sent = std::get<CourierAccepted>(CourierDocument::parse(file, CourierKind::submission)).document;
    // The fake clock stands still until it is advanced, so this is the millisecond the file was
    // made at. It appears twice in the payload, as the time and as the end of the id.
    const qint64 at = clock.now().toMSecsSinceEpoch();
    EXPECT_EQ(jsonText(sent.payload),
              uR"({"id":"sub_st_1_)"_qs + QString::number(at) + uR"(","studentId":"st_1","studentName":"Talib","at":)"_qs +
                  QString::number(at) +
                  uR"(,"done":["as_1"],"sessions":[{"id":"ts1","at":1000,"pages":[3,4],"words":8,"mistakes":1,"score":88,"note":"ok"}],"mistakes":[{"s":2,"a":255,"w":3,"t":"","n":4}],"key":"","week":0})"_qs);

    const ClassroomCourierService receiver(teacherKey, teacherProfiles, clock);
    // The student's first file waits until the teacher trusts the computer that signed it.
    const auto imported = test::wait(receiver.importSubmissionFile(file));
    EXPECT_EQ(std::get<SubmissionFileResult>(imported),
              (SubmissionFileResult{u"Talib"_qs, {{SubmissionImportOutcome::awaitingConfirmation, u"Talib"_qs}}}));
    EXPECT_TRUE(test::wait(classroom.submissions()).empty());
    EXPECT_EQ(test::wait(classroom.trustDevice(student.id, studentKey.publicKey)), 1);
    // The same file now counts as a duplicate: trusting the computer has already let in the
    // submission that was waiting, which is the 1 returned above.
    EXPECT_EQ(std::get<SubmissionFileResult>(test::wait(receiver.importSubmissionFile(file))).results[0].outcome,
              SubmissionImportOutcome::duplicate);
    // A file made a millisecond later is new work.
    clock.advance(std::chrono::milliseconds(1));
    // The id ends in the millisecond, so moving the clock by one gives a new id and the file is no
    // duplicate.
    const QString later = *test::wait(sender.buildSubmissionFile());
    EXPECT_EQ(std::get<SubmissionFileResult>(test::wait(receiver.importSubmissionFile(later))).results[0].outcome,
              SubmissionImportOutcome::accepted);
    const std::vector<Submission> received = test::wait(classroom.submissions());
    // One submission came in through the trust step and one through the later file. The assertion
    // stops the test before an element is read from a shorter list.
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].key, studentKey.publicKey);
    EXPECT_EQ(test::wait(classroom.roster())[0].publicKeyHex, studentKey.publicKey);

    // Another computer signing for the same student is refused; an assignment file is the wrong kind.
    const QString impostor = *test::wait(ClassroomCourierService(DeviceIdentity::generate(), studentProfiles, clock).buildSubmissionFile());
    EXPECT_EQ(std::get<SubmissionFileResult>(test::wait(receiver.importSubmissionFile(impostor))).results[0].outcome,
              SubmissionImportOutcome::identityMismatch);
    EXPECT_EQ(std::get<CourierFailure>(test::wait(receiver.importSubmissionFile(assignmentFile(teacherKey, student)))).rejection,
              CourierRejection::wrongKind);
    const CourierDocument empty =
        CourierDocument::issue(studentKey, u"Talib"_qs, CourierKind::submission, Json{{"id", "x"}}, clock);
    EXPECT_EQ(std::get<CourierFailure>(test::wait(receiver.importSubmissionFile(empty.encode()))).rejection,
              CourierRejection::badPayload);
}

// A file may carry only names and words of the sizes a student's computer
// makes: a longer one would be drawn on the teacher's pages, so the file is refused.
TEST_F(CourierRoundTripTest, ASubmissionWithTextsPastTheirCapsIsRefused)
{
    test::wait(classroom.saveStudent(student));
    const ClassroomCourierService receiver(teacherKey, teacherProfiles, clock);
    struct Case {
        const char* what;
        std::function<void(Submission&)> change;
        QString signer;
        bool refused;
    };
    // Exactly at the limit. The first case uses it for both the student and the signer and must
    // pass; each refused case then goes one character over in a single field.
    const QString name(kMaxSubmittedName, u'n');
    const Case cases[] = {
        {"names at their caps", [&](Submission& s) { s.studentName = name; }, name, false},
        {"the student's name one past", [&](Submission& s) { s.studentName = name + u'n'; }, u"Talib"_qs, true},
        {"the signer's name one past", [](Submission&) {}, name + u'n', true},
        {"an id one past", [](Submission& s) { s.id = QString(kMaxSubmittedId + 1, u'i'); }, u"Talib"_qs, true},
        {"a done id one past", [](Submission& s) { s.done = {QString(kMaxSubmittedId + 1, u'd')}; }, u"Talib"_qs, true},
        {"a missed word one past",
         [](Submission& s) { s.mistakes = {SubmittedMistake{1, 1, 1, QString(kMaxSubmittedWord + 1, u'w'), 1}}; },
         u"Talib"_qs, true},
    };
    int made = 0;
    for (const Case& c : cases) {
        Submission work;
        // A new id for each case keeps them from being duplicates of one another. It is set before
        // the change runs, so the case about the id can overwrite it.
        work.id = u"sub_st_1_"_qs + QString::number(++made);
        work.studentId = student.id;
        work.studentName = u"Talib"_qs;
        c.change(work);
        // Signed after the change, so the signature is valid and a refusal must come from the
        // sizes.
        const QString file = CourierDocument::issue(studentKey, c.signer, CourierKind::submission, work.toJson(), clock).encode();
        const SubmissionFileOutcome outcome = test::wait(receiver.importSubmissionFile(file));
        // A passing case needs a result of some kind, not an accepted submission, since no key has
        // been trusted in this test.
        if (c.refused) {
            const auto* failure = std::get_if<CourierFailure>(&outcome);
            ASSERT_NE(failure, nullptr) << c.what;
            EXPECT_EQ(failure->rejection, CourierRejection::badPayload) << c.what;
        } else
            EXPECT_TRUE(std::holds_alternative<SubmissionFileResult>(outcome)) << c.what;
    }
}

TEST(StudentWorkStoreTest, ListsDeadlinesFirstThenNewestIssued)
{
    std::vector<Assignment> incoming;
    // Fills in just what the order depends on. A due time of 0 stands for no deadline.
    const auto add = [&](const char* id, qint64 issued, qint64 due) {
        incoming.push_back({QString::fromLatin1(id), {}, u"s"_qs, {}, {}, 1, 1, issued, due, {}});
    };
    // Added with and without deadlines in turn, so the expected order cannot come from simply
    // keeping the order of arrival.
    add("issued10", 10, 0);
    add("due5", 1, 5 * 86'400'000LL);
    add("issued20", 20, 0);
    add("due3", 2, 3 * 86'400'000LL);
    Json section = Json::object();
    // Writes the assignments straight into a section's JSON, which the fake data then serves for
    // the active profile, so no signed file or profile on disk is needed.
    StudentWorkStore::importInto(section, incoming, u"K"_qs, u"s"_qs, u"T"_qs);
    test::FakeToolData data;
    data.active = u"p"_qs;
    data.sections[{u"p"_qs, StudentWorkStore::kSection}] = section;
    QStringList order;
    for (const Assignment& a : test::wait(StudentWorkStore(data).assignments()))
        order << a.id;
    // Three days, 259,200,000 ms, comes before five, 432,000,000 ms. The zeros go last, though a
    // plain ascending sort would put them first, and among them issue time 20 precedes 10.
    EXPECT_EQ(order, (QStringList{u"due3"_qs, u"due5"_qs, u"issued20"_qs, u"issued10"_qs}));
}

} // namespace
} // namespace zorva
