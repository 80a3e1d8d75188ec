// The read-to-a-teacher client against the loopback gateway's eduTasmee model:
// the request object of each op, the token rule, the refusals each failure
// becomes, the answers the client refuses, and the teacher application's checks
// and uploads (to a TLS storage server on 127.0.0.1 that the test's client alone
// trusts).
#include "content/live/read_teacher_service.h"

#include "support/http_test_server.h"
#include "support/pipe_answerer.h"
#include "support/tasmee_world.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <sys/stat.h>

namespace zorva {
namespace {

using test::wait;
using Fault = test::LiveGatewayServer::Fault;
using test::TasmeeWorld;

// Runs a task and returns its failure as text, or an empty string when it succeeds, so that one
// EXPECT_EQ covers both outcomes. The task's value is dropped, which lets the helper serve
// operations with and without a result. The std::exception branch must stay last: ReadRefused
// derives from it, and a broader handler placed first would take what the narrower ones are for.
template <typename T>
QCoro::Task<QString> readFailureOf(QCoro::Task<T> task)
{
    try {
        co_await std::move(task);
    } catch (const ReadRefused& refused) {
        co_return refused.toString();
    } catch (const LiveGatewayException& error) {
        co_return error.toString();
    } catch (const std::exception& error) {
        // Failures of other types come out as their bare what() text with no type name before it,
        // like "a request without an id" in the desk case below.
        co_return QString::fromUtf8(error.what());
    }
    co_return QString();
}

// The result text is spliced in as it stands, so it must be valid JSON: {"requestId":""} is
// answered as {"result":{"requestId":""}}. With status 200 the gateway reports no error, and a
// failure can come only from how the client reads the answer.
Fault readResultFault(const char* result) { return Fault::raw(200, QByteArray(R"({"result":)") + result + "}"); }

// Both people are signed in before each test. Googletest builds a new fixture per test, so the
// counts and indexes taken from calls() start afresh each time.
class ReadTeacherServiceTest : public ::testing::Test {
protected:
    TasmeeWorld w;
    void SetUp() override { w.signInBoth(); }
    // Only calls of this one function are listed, oldest first; requests to anything else do not
    // shift the counts.
    QList<test::LiveGatewayServer::Call> calls() const { return w.world.server.calls(u"eduTasmee"_qs); }
};

// One request is taken through its whole life by two clients on the same server. The model keeps
// the state between calls, so the steps depend on their order: the ticket is asked for after the
// answer, and the rating comes after the end.
TEST_F(ReadTeacherServiceTest, OperationsSendTheirArgumentsThenOpAndReadTheModel)
{
    ReadTeacherService student(*w.student);
    ReadTeacherService teacher(*w.teacher);
    const QList<ReadTeacher> teachers = wait(student.teachers(ReadGender::male, ReadTrack::quran));
    // An assertion that stops the test, because teachers[0] is read right after it.
    ASSERT_EQ(teachers.size(), 1);
    const QString id = wait(student.request(teachers[0], ReadTrack::quran, u"Amina"_qs));
    // The comparison is on the text, so the order of the keys counts too: the arguments as the
    // operation lists them, then "op" at the end.
    EXPECT_EQ(jsonText(calls().last().data),
              uR"({"teacherUid":"uid-bilal","track":"quran","gender":"male","studentName":"Amina","op":"request"})"_qs);
    EXPECT_TRUE(calls().last().bearer.has_value());

    const ReadDesk desk = wait(teacher.desk(true));
    ASSERT_EQ(desk.queue.size(), 1);
    EXPECT_EQ(desk.queue[0].id, id);
    wait(teacher.call(id));
    EXPECT_EQ(wait(student.state(id)).status, ReadStatus::ringing);
    wait(student.answer(id));
    const TasmeeCallTicket ticket = wait(student.ticket(id));
    EXPECT_EQ(ticket.channel, u"ch-"_qs + id);
    EXPECT_EQ(ticket.uid, 1);
    EXPECT_EQ(ticket.peerUid, 2) << "the ticket names the one peer";
    wait(teacher.markActive(id));
    wait(teacher.end(id));
    wait(student.rate(id, 5));
    EXPECT_EQ(wait(student.history(false)).size(), 1);
    EXPECT_EQ(wait(teacher.recent()).size(), 1);
    // The newest call is the recent() made on the line above. That operation takes no argument, so
    // the limit of 2 comes from the client itself.
    EXPECT_EQ(jsonText(calls().last().data), uR"({"limit":2,"op":"recent"})"_qs);
    // A request can be rated once. The second try is refused even though it brings a different
    // number of stars.
    EXPECT_EQ(wait(readFailureOf(student.rate(id, 4))), u"ReadRefused(rated): eduTasmee: rated"_qs);
    // This is a static function, so nothing is sent. The "op" that stood first in the arguments is
    // gone, and the operation's own stands last.
    EXPECT_EQ(jsonText(ReadTeacherService::requestObject(u"end"_qs, parseJson(R"({"op":"x","requestId":"r"})"))),
              uR"({"requestId":"r","op":"end"})"_qs)
        << "an op among the arguments gives way to the operation's own";
}

TEST_F(ReadTeacherServiceTest, AnUnauthenticatedRefusalIsRetriedOnceThenSignsOut)
{
    ReadTeacherService student(*w.student);
    const Fault unauthenticated = Fault::raw(401, R"({"error":{"status":"UNAUTHENTICATED","message":"stale"}})");
    // One fault is queued: the first attempt uses it up and the retry reaches the model, which
    // gives the two calls counted below.
    w.world.server.failNext(u"eduTasmee"_qs, unauthenticated, 1);
    EXPECT_FALSE(wait(student.config()).desktopOff);
    EXPECT_EQ(calls().size(), 2);
    EXPECT_TRUE(w.student->account().has_value());

    // With two faults the retry is refused as well. There is no third attempt; the session is
    // signed out and the caller gets ZorvaSignedOut in place of the gateway's refusal.
    w.world.server.failNext(u"eduTasmee"_qs, unauthenticated, 2);
    EXPECT_EQ(wait(readFailureOf(student.config())), QString::fromUtf8(ZorvaSignedOut().what()));
    EXPECT_FALSE(w.student->account().has_value()) << "signed out before the caller heard";
}

TEST_F(ReadTeacherServiceTest, RefusalsWithAReasonBecomeReadRefused)
{
    ReadTeacherService student(*w.student);
    // The failure text carries the exception's type name, so it also settles which of the two
    // catch branches a case is meant to reach.
    struct Case {
        const char* name;
        QByteArray body;
        QString failure;
        std::optional<qint64> until;
        bool desktopOff;
    };
    // Wraps a details object, given as JSON text, in a refusal whose status and message never
    // change. The cases therefore differ in their details alone.
    const auto refusal = [](const char* details) {
        return QByteArray(R"({"error":{"status":"FAILED_PRECONDITION","message":"no","details":)") + details + "}}";
    };
    // An unrecognised reason still gives ReadRefused, with `other`; a missing reason leaves the
    // gateway's LiveRefused as it was. A fractional time loses its fraction (1767225600000.7 reads
    // as 1767225600000), and desktopOff counts only as a JSON true, so the text "true" reads as
    // false.
    const Case cases[] = {
        {"a named reason", refusal(R"({"reason":"quota"})"), u"ReadRefused(quota): eduTasmee: no"_qs, {}, false},
        {"an unknown reason", refusal(R"({"reason":"weather"})"), u"ReadRefused(other): eduTasmee: no"_qs, {}, false},
        {"a time and the flag as text", refusal(R"({"reason":"cooldown","until":1767225600000.7,"desktopOff":"true"})"),
         u"ReadRefused(cooldown): eduTasmee: no"_qs, 1767225600000, false},
        {"the flag", refusal(R"({"reason":"closed","desktopOff":true})"), u"ReadRefused(closed): eduTasmee: no"_qs, {},
         true},
        {"no reason", refusal(R"({"why":"quota"})"), u"LiveRefused(FAILED_PRECONDITION): eduTasmee: no"_qs, {}, false},
    };
    for (const Case& c : cases) {
        w.world.server.failNext(u"eduTasmee"_qs, Fault::raw(400, c.body));
        // The exception is caught here and not through readFailureOf, because the time and the
        // flag have to be read from the object itself.
        try {
            wait(student.mine());
            // Reached only when the call succeeded, which would otherwise pass without a single
            // check.
            ADD_FAILURE() << c.name;
        } catch (const ReadRefused& refused) {
            EXPECT_EQ(refused.toString(), c.failure) << c.name;
            // Both sides become optional milliseconds, so that a refusal without a time compares
            // equal to a case that expects none.
            EXPECT_EQ(refused.until() ? std::optional<qint64>(refused.until()->toMSecsSinceEpoch()) : std::nullopt,
                      c.until)
                << c.name;
            EXPECT_EQ(refused.desktopOff(), c.desktopOff) << c.name;
        } catch (const LiveRefused& refused) {
            // A case that should have become ReadRefused but lands here fails on the type name at
            // the start of the text.
            EXPECT_EQ(refused.toString(), c.failure) << c.name;
        }
    }
}

TEST_F(ReadTeacherServiceTest, AnswersTheClientCannotUseAreRefused)
{
    ReadTeacherService student(*w.student);
    const ReadTeacher bilal{TasmeeWorld::kTeacher, u"Bilal"_qs, ReadGender::male, false, 0, {}};
    // A function and not a ready task: QCoro tasks start running when they are created, so tasks
    // stored in the table would send their calls before the loop had set the fault for them.
    struct Case {
        const char* result;
        std::function<QCoro::Task<QString>()> run;
        QString failure;
    };
    // An empty id counts as no id, and a uid given as text or a null token spoils the whole
    // ticket. One queue entry without an id fails the whole desk answer, although the entry before
    // it is good; it is not skipped.
    const Case cases[] = {
        {R"({"requestId":""})", [&] { return readFailureOf(student.request(bilal, ReadTrack::quran, u"A"_qs)); },
         u"LiveUnavailable: eduTasmee request: no id"_qs},
        {R"({"appId":"a","token":"t","channel":"c","uid":"42"})", [&] { return readFailureOf(student.ticket(u"r"_qs)); },
         u"LiveUnavailable: eduTasmee ticket: malformed"_qs},
        {R"({"appId":"a","token":null,"channel":"c","uid":42})", [&] { return readFailureOf(student.ticket(u"r"_qs)); },
         u"LiveUnavailable: eduTasmee ticket: malformed"_qs},
        {R"({"queue":[{"id":"a"},{}]})", [&] { return readFailureOf(student.desk(false)); },
         u"a request without an id"_qs},
    };
    for (const Case& c : cases) {
        w.world.server.failNext(u"eduTasmee"_qs, readResultFault(c.result));
        EXPECT_EQ(wait(c.run()), c.failure) << c.result;
    }
    // The counterpart of the text "42" above: a number written with a fraction part of zero is
    // still a usable uid.
    w.world.server.failNext(u"eduTasmee"_qs, readResultFault(R"({"appId":"a","token":"t","channel":"c","uid":42.0})"));
    EXPECT_EQ(wait(student.ticket(u"r"_qs)).uid, 42);
}

// --- the teacher application ---

class ReadApplyTest : public ReadTeacherServiceTest {
protected:
    // The base step comes first, as the applications are made by the teacher it signs in. The
    // upload base makes the model hand out addresses on the test's storage server, under the name
    // "localhost", which is the very name the allow-list in options() holds.
    void SetUp() override
    {
        ReadTeacherServiceTest::SetUp();
        storage.setFallback([this](const test::HttpRequest& request) {
            if (request.method != "PUT")
                return test::HttpResponse::text(405, "no");
            // The status is read at each request, so a test can change storageStatus between two
            // applications.
            return test::HttpResponse::text(storageStatus, "");
        });
        w.tasmee.setUploadBase(storage.url(u"/bucket/"_qs, u"localhost"_qs));
    }
    ReadTeacherService::Options options() const
    {
        ReadTeacherService::Options o;
        o.uploadHosts = {u"localhost"_qs};
        // The certificate is copied into the factory, which therefore does not depend on the
        // fixture's member when the service calls it later.
        o.uploadClients = [certificate = tls.certificate] { return test::clientTrusting(certificate); };
        return o;
    }
    // Writes `size` bytes of 'd' under any name. Such files pass as PDF or PNG in the tests below,
    // so the client judges a document by its name and size, not by its content. The open is
    // checked with EXPECT because ASSERT cannot be used in a function that returns a value.
    QString file(const QString& name, qint64 size)
    {
        const QString path = dir.path() + u"/"_qs + name;
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(size, 'd'));
        return path;
    }
    // The empty function passed for progress shows that a caller may leave it out. The service is
    // held by reference and must outlive the returned task.
    QCoro::Task<QString> applyWith(ReadTeacherService& service, QList<ReadDocument> documents)
    {
        return readFailureOf(service.apply(std::move(documents), ReadGender::male, u"Bilal"_qs, {}, ReadTrack::quran));
    }
    QStringList putPaths() const
    {
        QStringList paths;
        for (const test::HttpRequest& request : storage.requests())
            paths << QString::fromUtf8(request.path);
        return paths;
    }

    // Must be declared before `storage`, whose initialiser uses it: members are initialised in the
    // order of their declaration.
    test::TestCertificate tls = test::TestCertificate::generate();
    test::HttpTestServer storage{tls};
    test::TempDir dir;
    int storageStatus = 200;
};

TEST_F(ReadApplyTest, DocumentsAreCheckedBeforeAnyCall)
{
    ReadTeacherService service(*w.teacher, options());
    const QString pdf = file(u"a.pdf"_qs, 10);
    struct Case {
        const char* name;
        QList<ReadDocument> documents;
        QString failure; // empty: accepted
    };
    // Each case breaks one rule. The four documents are the same valid file, so only their number
    // can be at fault, and "no extension" puts a good file first to show that later ones are
    // checked too. The message gives the file's name without its folder.
    const Case cases[] = {
        {"no document", {}, u"ReadRefused(badFile): one to three documents"_qs},
        {"four documents", {{pdf}, {pdf}, {pdf}, {pdf}}, u"ReadRefused(badFile): one to three documents"_qs},
        {"no extension", {{pdf}, {file(u"scan"_qs, 10)}}, u"ReadRefused(badFile): scan"_qs},
        {"a type not taken", {{file(u"a.gif"_qs, 10)}}, u"ReadRefused(badFile): a.gif"_qs},
        {"an empty file", {{file(u"e.png"_qs, 0)}}, u"ReadRefused(badFile): e.png"_qs},
        {"a missing file", {{dir.path() + u"/gone.pdf"_qs}}, u"ReadRefused(badFile): gone.pdf"_qs},
        {"one byte over 10 MiB", {{file(u"big.jpg"_qs, ReadTeacherService::kMaxDocumentBytes + 1)}},
         u"ReadRefused(badFile): big.jpg"_qs},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wait(applyWith(service, c.documents)), c.failure) << c.name;
    EXPECT_EQ(calls().size(), 0) << "refused on the client";

    // The limit is inclusive: 10485760 bytes pass here, while 10485761 were refused above. The
    // extension matches in any case, yet the name is sent as it was written.
    const QString upper = file(u"Degree.PDF"_qs, ReadTeacherService::kMaxDocumentBytes);
    EXPECT_EQ(wait(applyWith(service, {{upper}})), QString()) << "exactly 10 MiB, an upper-case extension";
    // applyBegin and applyFile. The upload between them goes to the storage server and is not
    // among these calls.
    ASSERT_EQ(calls().size(), 2);
    EXPECT_EQ(jsonText(calls()[0].data),
              uR"({"files":[{"name":"Degree.PDF","size":10485760,"contentType":"application/pdf"}],"op":"applyBegin"})"_qs);
    // The batch from the answer to applyBegin is what ties the filing to the files already sent.
    EXPECT_EQ(jsonText(calls()[1].data), uR"({"batch":"b1","name":"Bilal","gender":"male","track":"quran","op":"applyFile"})"_qs);
    ASSERT_EQ(storage.requests().size(), 1);
    const test::HttpRequest& put = storage.requests()[0];
    EXPECT_EQ(put.body.size(), ReadTeacherService::kMaxDocumentBytes);
    EXPECT_EQ(put.header("content-type"), "application/pdf");
    EXPECT_EQ(put.header("x-goog-meta-batch"), "b1");
    EXPECT_EQ(put.header("x-goog-content-length-range"), "0,10485760");
    EXPECT_EQ(ReadTeacherService::documentExtensions(),
              (QStringList{u"pdf"_qs, u"jpg"_qs, u"jpeg"_qs, u"png"_qs, u"webp"_qs, u"heic"_qs}));
}

TEST_F(ReadApplyTest, UploadEntriesThatCannotBeTrustedSendNothing)
{
    ReadTeacherService service(*w.teacher, options());
    const QList<ReadDocument> two{{file(u"a.pdf"_qs, 10)}, {file(u"b.png"_qs, 20)}};
    // A working address on the allowed host, so an upload that wrongly went out would show in
    // storage.requests().
    const std::string good = storage.url(u"/bucket/x"_qs, u"localhost"_qs).toString().toStdString();
    const auto entry = [](std::string url, const char* type, Json headers) {
        Json e = Json::object();
        e["url"] = url;
        e["contentType"] = type;
        e["headers"] = std::move(headers);
        return e;
    };
    const Json signedHeaders = parseJson(R"({"x-goog-meta-batch":"b"})");
    struct Case {
        const char* name;
        Json uploads;
        QString failure;
    };
    // The files are a PDF and then a PNG, and each case spoils one thing about the answer. One
    // header outside the signed set is enough to refuse an entry, even beside an acceptable one.
    // The http case uses the allowed host, so only the scheme is at fault, and it has a message of
    // its own.
    const Case cases[] = {
        {"one entry for two files", Json::array({entry(good, "application/pdf", signedHeaders)}),
         u"LiveUnavailable: eduTasmee applyBegin: malformed"_qs},
        {"a header that is not signed",
         Json::array({entry(good, "application/pdf", parseJson(R"({"x-goog-a":"1","authorization":"x"})")),
                      entry(good, "image/png", signedHeaders)}),
         u"LiveUnavailable: eduTasmee applyBegin: bad upload"_qs},
        {"no headers", Json::array({entry(good, "application/pdf", Json::object()), entry(good, "image/png", signedHeaders)}),
         u"LiveUnavailable: eduTasmee applyBegin: bad upload"_qs},
        {"another content type",
         Json::array({entry(good, "image/png", signedHeaders), entry(good, "image/png", signedHeaders)}),
         u"LiveUnavailable: eduTasmee applyBegin: bad upload"_qs},
        {"a host off the allow-list",
         Json::array({entry(storage.url(u"/bucket/x"_qs, u"127.0.0.1"_qs).toString().toStdString(), "application/pdf",
                            signedHeaders),
                      entry(good, "image/png", signedHeaders)}),
         u"LiveUnavailable: eduTasmee applyBegin: bad upload"_qs},
        {"http", Json::array({entry("http://localhost:9/bucket/x", "application/pdf", signedHeaders),
                              entry(good, "image/png", signedHeaders)}),
         u"LiveUnavailable: upload address is not https"_qs},
    };
    for (const Case& c : cases) {
        w.tasmee.setUploadsOverride(c.uploads);
        EXPECT_EQ(wait(applyWith(service, two)), c.failure) << c.name;
    }
    // Holds over all the cases together. Where there are two entries the bad one comes first, and
    // the good one after it is not sent either.
    EXPECT_TRUE(storage.requests().isEmpty());
    EXPECT_EQ(w.tasmee.opCount(u"applyFile"_qs), 0);
}

TEST_F(ReadApplyTest, ProgressRunsOverAllBytesAndARefusedUploadFilesNothing)
{
    ReadTeacherService service(*w.teacher, options());
    // The sizes set the expected steps: 100 of 400 bytes is 0.25 after the first file, and 400 of
    // 400 is 1 after the second.
    const QList<ReadDocument> two{{file(u"a.pdf"_qs, 100)}, {file(u"b.webp"_qs, 300)}};
    QList<double> progress;
    const ReadApplication application = wait(service.apply(
        two, ReadGender::female, u"  Name "_qs, [&progress](double p) { progress << p; }, ReadTrack::mutoon));
    EXPECT_EQ(application.track, ReadTrack::mutoon);
    EXPECT_EQ(application.gender, ReadGender::female);
    EXPECT_EQ(jsonString(calls().last().data, "name"), u"  Name "_qs) << "the name is sent unchanged";
    ASSERT_GE(progress.size(), 3);
    // An exact comparison is fine here, since 0.25 has an exact binary form.
    EXPECT_TRUE(progress.contains(0.25)) << "the first file ends at a quarter";
    EXPECT_DOUBLE_EQ(progress.last(), 1.0);
    EXPECT_DOUBLE_EQ(progress[progress.size() - 2], 1.0) << "the end of the uploads, then once more once filed";
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(putPaths(), (QStringList{u"/bucket/b1/0"_qs, u"/bucket/b1/1"_qs}));

    // The application just filed is taken back first, so that the next failure can come only from
    // the storage server's 403.
    wait(service.withdrawApplication());
    storageStatus = 403;
    progress.clear();
    EXPECT_EQ(wait(readFailureOf(service.apply(two, ReadGender::female, u"N"_qs, [&progress](double p) { progress << p; },
                                               ReadTrack::quran))),
              u"LiveUnavailable: upload: HTTP 403"_qs);
    EXPECT_EQ(w.tasmee.opCount(u"applyFile"_qs), 1) << "only the first application was filed";
    // Two uploads from the first application and one from the second; the storage server's list is
    // never cleared.
    EXPECT_EQ(storage.requests().size(), 3) << "the second file is not sent after the first was refused";
}

// A document is checked when the application starts and sent only once the
// documents before it went out: what stands at its place by then is sent only
// when it is a plain file within the limit, or a link of the person's to one. A
// pipe there would hold the upload, or send whatever a writer puts in it.
TEST_F(ReadApplyTest, ADocumentThatIsNoPlainFileWhenItsTurnComesIsNotSent)
{
    ReadTeacherService service(*w.teacher, options());
    const QString first = file(u"a.pdf"_qs, 10);
    const QString second = dir.path(u"b.png"_qs);
    const QString elsewhere = dir.path(u"elsewhere"_qs);
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString elsewherePipe = elsewhere + u"/pipe.png"_qs;
    // Holds 30 bytes of 'e', unlike the 'd' of file(), so the received body tells which file was
    // sent.
    const QString elsewhereFile = elsewhere + u"/scan.png"_qs;
    {
        QFile out(elsewhereFile);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(30, 'e'));
    }
    // Put in place of the second document while the first is being received.
    std::function<void()> replaceSecond;
    // Takes the place of the fixture's handler. The address of the first document ends in "/0",
    // and the swap is done before that upload is answered. The client thus finds the replacement
    // when it turns to the second document, after the check at the start has already passed on the
    // plain file.
    storage.setFallback([&](const test::HttpRequest& request) {
        if (request.path.endsWith("/0") && replaceSecond) {
            // The place must be empty first: mkfifo and QFile::link both fail on a path that
            // exists.
            QFile::remove(second);
            replaceSecond();
        }
        return test::HttpResponse::text(200, "");
    });
    // The ASSERT leaves only this lambda, not the test.
    const auto pipeAt = [](const QString& at) { ASSERT_EQ(::mkfifo(QFile::encodeName(at).constData(), 0600), 0); };
    struct Case {
        const char* name;
        std::function<void()> replace;
        QString pipe; // where a reader would find the planted bytes
    };
    // A link is judged by what it leads to, so one to a pipe is refused like the pipe itself. The
    // last case passes the size check at the start with 20 bytes and is over the limit by the time
    // it is sent.
    const Case refused[] = {
        {"a pipe", [&] { pipeAt(second); }, second},
        {"a link to a pipe elsewhere",
         [&] {
             pipeAt(elsewherePipe);
             ASSERT_TRUE(QFile::link(elsewherePipe, second));
         },
         elsewherePipe},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(second)); }, QString()},
        {"a file grown past the limit",
         [&] {
             QFile grown(second);
             ASSERT_TRUE(grown.open(QIODevice::WriteOnly));
             ASSERT_TRUE(grown.resize(ReadTeacherService::kMaxDocumentBytes + 1));
         },
         QString()},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        // What the case before left may be a folder, which only the recursive removal takes away,
        // or a pipe, link or file, which only QFile::remove does.
        QDir(second).removeRecursively();
        QFile::remove(second);
        QFile::remove(elsewherePipe);
        // A valid document again, so that the check at the start passes and the refusal comes from
        // the later one.
        file(u"b.png"_qs, 20);
        wait(service.withdrawApplication());
        // Both counts run on through the loop, so each case is measured by its difference.
        const qsizetype sentBefore = storage.requests().size();
        const int filedBefore = w.tasmee.opCount(u"applyFile"_qs);
        replaceSecond = c.replace;
        std::optional<test::PipeAnswerer> answerer;
        // Set up before the application starts, when the pipe is not there yet. The 20 bytes equal
        // the size of the document being replaced, so their length alone would not give them away.
        if (!c.pipe.isEmpty())
            answerer.emplace(c.pipe, QByteArray(20, 'p'));
        // The refusal names the document as it was picked, even when the link leads to a file of
        // another name.
        EXPECT_EQ(wait(applyWith(service, {{first}, {second}})), u"ReadRefused(badFile): b.png"_qs);
        if (answerer)
            EXPECT_FALSE(answerer->stopAndTellWhetherAReaderCame()) << "the pipe was opened for reading";
        EXPECT_EQ(storage.requests().size(), sentBefore + 1) << "the first document only";
        EXPECT_EQ(w.tasmee.opCount(u"applyFile"_qs), filedBefore) << "nothing is filed";
    }

    // The person's own link to a document kept elsewhere sends that document.
    QDir(second).removeRecursively();
    QFile::remove(second);
    ASSERT_TRUE(QFile::link(elsewhereFile, second));
    wait(service.withdrawApplication());
    // With no replacement set, the handler leaves the link in place. It is then a link both at the
    // first check and when its turn comes.
    replaceSecond = nullptr;
    const int filedBefore = w.tasmee.opCount(u"applyFile"_qs);
    EXPECT_EQ(wait(applyWith(service, {{first}, {second}})), QString());
    // The body is the target's 30 bytes, so the link was followed.
    EXPECT_EQ(storage.requests().last().body, QByteArray(30, 'e'));
    EXPECT_EQ(w.tasmee.opCount(u"applyFile"_qs), filedBefore + 1);
}

} // namespace
} // namespace zorva
