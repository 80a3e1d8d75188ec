// The teacher application form: which picked files it attaches and what it
// says about the others, the checks before sending, the progress of the upload
// and what a refusal leaves on screen. The service is the real one against the
// loopback eduTasmee; only the storage PUT is the test's, so that the test can
// hold it half way.

#include "features/read_teacher/read_teacher_apply.h"

#include "content/live/read_teacher_service.h"
#include "support/gate.h"
#include "support/http_test_server.h"
#include "support/pipe_answerer.h"
#include "support/screen_test.h"
#include "support/tasmee_world.h"
#include "support/temp_dir.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_text.h"

#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace zorva {
namespace {

using test::TasmeeWorld;
using test::wait;

// 10 * 1024 * 1024 = 10485760 bytes, the largest size the form accepts.
constexpr qint64 kTenMiB = 10 * 1024 * 1024;

// Holds one form over a real service, with the pick, the upload and the two callbacks answered by
// the fixture. A test sets nextPick, failPick or holdUploads before it acts, then reads what came
// of it in the form, in uploaded, filed and reloads, or in the requests that w recorded.
class ReadTeacherApplyTest : public test::ScreenTest {
protected:
    void SetUp() override
    {
        test::ScreenTest::SetUp();
        w.signInBoth();
        // Stands in for the storage upload and reports twice, at half and at full size. With
        // holdUploads set it stops before each report, so a test must open the gate twice to let
        // one document through.
        ReadTeacherService::Upload upload = [this](QUrl, QString path, QString, QList<std::pair<QString, QString>>,
                                                   std::function<void(qint64)> sent) -> QCoro::Task<> {
            // Recorded before the first gate, so a test can wait for this entry to know that the
            // upload has begun and nothing has been reported.
            uploaded << QFileInfo(path).fileName();
            const qint64 size = QFileInfo(path).size();
            if (holdUploads) {
                test::Gate* gate = uploadGate.get();
                co_await qCoro(gate, &test::Gate::opened);
            }
            sent(size / 2);
            if (holdUploads) {
                test::Gate* gate = uploadGate.get();
                co_await qCoro(gate, &test::Gate::opened);
            }
            sent(size);
        };
        service = std::make_unique<ReadTeacherService>(*w.student, w.uploadingTo(std::move(upload)));
        window = showWindow(QSize(520, 900));
        window->setAutoFillBackground(true);
    }
    void TearDown() override
    {
        // The form is a child of the window but owned by the unique_ptr, so it has to go first;
        // the window would otherwise delete it and the pointer would delete it again. The service
        // goes after the form, which holds a reference to it.
        form.reset();
        test::drain();
        window.reset();
        service.reset();
        test::ScreenTest::TearDown();
    }
    // The default name has extra spaces, so that each test opening the form this way starts from a
    // name that needs cleaning.
    void open(ReadStudent initial = {ReadGender::female, QStringLiteral("  Maryam   Saleh ")})
    {
        ReadApplicationForm::Inputs inputs;
        inputs.initial = std::move(initial);
        inputs.pick = [this](QWidget*) -> QCoro::Task<QStringList> {
            // Thrown inside the coroutine, so it surfaces where add() awaits the pick and lands in
            // its catch block.
            if (failPick)
                throw std::runtime_error("the dialog could not open");
            co_return nextPick;
        };
        inputs.filed = [this](ReadApplication application) { filed << application; };
        // Only counts. The form is not closed by it, so submit() runs on to its end.
        inputs.reload = [this]() -> QCoro::Task<> {
            ++reloads;
            co_return;
        };
        form = std::make_unique<ReadApplicationForm>(*service, std::move(inputs), window.get());
        form->setGeometry(0, 0, window->width(), window->height());
        form->show();
        test::settle();
    }
    // Creates a file of exactly `size` bytes. At most four are written and resize does the rest,
    // so a file of 10 MiB costs little; with size 0 nothing is written. The same header goes into
    // images and text files, as the form looks only at name and size.
    QString file(const QString& name, qint64 size)
    {
        const QString path = QDir(folder.path()).filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("%PDF", size >= 4 ? 4 : size);
        EXPECT_TRUE(out.resize(size));
        return path;
    }
    QStringList names() const
    {
        QStringList shown;
        for (const QString& path : form->documents())
            shown << QFileInfo(path).fileName();
        return shown;
    }
    // Calls add() directly and not through the button, so it also works when three documents are
    // attached and the button is hidden. Settling afterwards lets the rows marked with deleteLater
    // go before a test counts widgets.
    void pick(QStringList paths)
    {
        nextPick = std::move(paths);
        wait(form->add());
        test::settle();
    }
    // Returns an empty string for a hidden label, so tests compare what the user sees and not a
    // text left in the widget.
    QString shownMessage() const
    {
        auto* label = form->findChild<ZorvaText*>(QStringLiteral("readApplyMessage"));
        return label && label->isVisible() ? label->text() : QString();
    }
    // Picks the expected wording for the direction the test runs in; the Arabic strings also check
    // the Arabic digits of the limit.
    QString text(const char* english, const char* arabic) const
    {
        return rtl() ? QString::fromUtf8(arabic) : QString::fromUtf8(english);
    }
    QString tooLarge() const
    {
        return text("This file is too large. It must be smaller than 10 MB.", "هذا الملف كبير جدًا. يجب أن يكون أقل من ١٠ ميغابايت.");
    }
    QString wrongType() const
    {
        return text("Only a PDF or an image of up to 10 MB is accepted.", "يُقبل ملف PDF أو صورة فقط، بحجم حتى ١٠ ميغابايت.");
    }
    // Saves a picture only when ZORVA_SHOTS_DIR is set; otherwise it just settles the window. The
    // suffix keeps the two directions from overwriting each other.
    void shoot(const QString& name) const
    {
        test::settle();
        const QString shots = qEnvironmentVariable("ZORVA_SHOTS_DIR");
        if (!shots.isEmpty())
            window->grab().save(QDir(shots).filePath(name + (rtl() ? u"_ar.png"_qs : u"_en.png"_qs)));
    }

    TasmeeWorld w;
    test::TempDir folder;
    std::unique_ptr<ReadTeacherService> service;
    std::unique_ptr<QWidget> window;
    // Declared after window and service, so that it would also be destroyed before them if the
    // members were released in their own order.
    std::unique_ptr<ReadApplicationForm> form;
    QStringList nextPick;
    QStringList uploaded;
    QList<ReadApplication> filed;
    int reloads = 0;
    bool failPick = false;
    bool holdUploads = false;
    std::unique_ptr<test::Gate> uploadGate = std::make_unique<test::Gate>();
};

TEST_P(ReadTeacherApplyTest, PickedFilesAreAttachedUpToThreeWithinTheSizeAndTypeLimits)
{
    open();
    EXPECT_EQ(form->nameField()->text(), u"Maryam Saleh"_qs) << "the first name is cleaned";
    const QString exact = file(u"exact.pdf"_qs, kTenMiB);
    const QString over = file(u"over.png"_qs, kTenMiB + 1);
    const QString notes = file(u"notes.txt"_qs, 10);
    // The upper-case extension checks that the type does not depend on the case of the name.
    const QString a = file(u"a.JPG"_qs, 10);
    const QString b = file(u"b.webp"_qs, 10);
    const QString c = file(u"c.heic"_qs, 10);
    const QString d = file(u"d.jpeg"_qs, 10);

    struct Case {
        const char* what;
        QStringList pick;
        QStringList attached;
        QString message;
    };
    // The cases share one form and run in order, each starting from the documents and message the
    // one before left. In the fifth, notes.txt and over.png are refused and a.JPG makes two
    // attached; in the sixth, b.webp fills the third place and the other two are not looked at.
    const std::vector<Case> cases{
        {"one byte over the limit is refused", {over}, {}, tooLarge()},
        {"exactly 10 MiB is attached, and a clean pick clears the message", {exact}, {u"exact.pdf"_qs}, {}},
        {"another type is refused", {notes}, {u"exact.pdf"_qs}, wrongType()},
        {"a cancelled pick adds nothing and clears the message", {}, {u"exact.pdf"_qs}, {}},
        {"too large wins over the wrong type", {notes, over, a}, {u"exact.pdf"_qs, u"a.JPG"_qs}, tooLarge()},
        {"the pick stops at three; the rest goes silently", {b, c, d}, {u"exact.pdf"_qs, u"a.JPG"_qs, u"b.webp"_qs}, {}},
    };
    for (const Case& c : cases) {
        pick(c.pick);
        EXPECT_EQ(names(), c.attached) << c.what;
        EXPECT_EQ(shownMessage(), c.message) << c.what;
    }
    EXPECT_FALSE(form->addButton()->isVisible()) << "no Add with three attached";
    // exact.pdf gives the one PDF icon, a.JPG and b.webp the two image icons. A row left over from
    // an earlier refresh would raise these counts.
    EXPECT_EQ(form->findChildren<QWidget*>(u"readApplyPdfIcon"_qs).size(), 1);
    EXPECT_EQ(form->findChildren<QWidget*>(u"readApplyImageIcon"_qs).size(), 2);
    shoot(u"read_apply_three"_qs);

    // With no free place the loop ends before the size check, so a file that would otherwise be
    // refused leaves no message.
    pick({over});
    EXPECT_EQ(shownMessage(), QString()) << "with three attached nothing more is looked at";
    pick({notes});
    ASSERT_EQ(shownMessage(), QString());
    form->remove(0);
    test::settle();
    EXPECT_EQ(names(), (QStringList{u"a.JPG"_qs, u"b.webp"_qs}));
    EXPECT_TRUE(form->addButton()->isVisible());
}

TEST_P(ReadTeacherApplyTest, PickingFiveWithNoneAttachedTakesTheFirstThreeAcceptable)
{
    open();
    // 1.txt is refused without using up a place, files 2 to 4 fill all three, and 5.pdf is never
    // reached. The message about 1.txt appears although the form is now full.
    pick({file(u"1.txt"_qs, 5), file(u"2.pdf"_qs, 5), file(u"3.png"_qs, 5), file(u"4.pdf"_qs, 5),
          file(u"5.pdf"_qs, 5)});
    EXPECT_EQ(names(), (QStringList{u"2.pdf"_qs, u"3.png"_qs, u"4.pdf"_qs}));
    EXPECT_EQ(shownMessage(), wrongType());
    form->remove(2);
    test::settle();
    EXPECT_EQ(shownMessage(), wrongType()) << "removing a document keeps the message";
}

TEST_P(ReadTeacherApplyTest, AFailedPickChangesNothing)
{
    open();
    // A message is put up first, because a failed pick has to be told from an empty one: an empty
    // pick would clear it.
    pick({file(u"notes.txt"_qs, 5)});
    ASSERT_EQ(shownMessage(), wrongType());
    failPick = true;
    pick({});
    EXPECT_EQ(shownMessage(), wrongType()) << "the message of the last pick stays";
    EXPECT_TRUE(form->documents().isEmpty());
}

TEST_P(ReadTeacherApplyTest, NothingIsSentWithoutANameOrADocument)
{
    // Both the name and the documents are missing, so the first message also shows that the name
    // is checked first.
    open({ReadGender::male, QStringLiteral("   ")});
    wait(form->submit());
    test::settle();
    EXPECT_EQ(shownMessage(), text("Enter the name students will see", "اكتب الاسم الذي يظهر لمن يقرأ عليك"));
    form->nameField()->setText(u"Bilal"_qs);
    wait(form->submit());
    test::settle();
    EXPECT_EQ(shownMessage(), text("Attach at least one document", "أرفق مستندًا واحدًا على الأقل"));
    // Counted on the server's side: neither attempt got as far as starting an application.
    EXPECT_EQ(w.tasmee.opCount(u"applyBegin"_qs), 0);
    shoot(u"read_apply_empty"_qs);
}

TEST_P(ReadTeacherApplyTest, SendingShowsAMovingBarUntilTheFirstReportThenTheFraction)
{
    open();
    pick({file(u"degree.pdf"_qs, 1000)});
    // The form opens with female already chosen, so this click also checks that clicking the
    // chosen chip does not undo it. The track does change, from the default quran to mutoon.
    QTest::mouseClick(form->findChild<QAbstractButton*>(u"readApplyFemale"_qs), Qt::LeftButton);
    QTest::mouseClick(form->findChild<QAbstractButton*>(u"readApplyMutoon"_qs), Qt::LeftButton);
    // The field holds 28 characters; the cleaning collapses the spaces in them.
    form->nameField()->setText(u"  Maryam  bint Ahmad al-Qurashiyya of Makkah"_qs);
    // Set before the click, since the upload reads it as soon as it starts.
    holdUploads = true;
    QTest::mouseClick(form->sendButton(), Qt::LeftButton);
    // At this point the upload stands at its first gate: sending has begun, but no progress has
    // come in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return uploaded.size() == 1; }, 20000));
    test::settle();
    EXPECT_TRUE(form->sending());
    EXPECT_FALSE(form->sendButton()->isVisible());
    EXPECT_FALSE(form->nameField()->isEnabled());
    EXPECT_EQ(form->progressBar()->maximum(), 0) << "no value before the first report";
    shoot(u"read_apply_sending"_qs);

    // Releases the first report only: 500 of 1000 bytes give 0.5 and a bar value of 500. The
    // upload then waits at the second gate, which keeps the half-way state still for the checks.
    uploadGate->open();
    test::settle();
    EXPECT_DOUBLE_EQ(form->progress(), 0.5);
    EXPECT_EQ(form->progressBar()->maximum(), 1000);
    EXPECT_EQ(form->progressBar()->value(), 500);

    uploadGate->open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return filed.size() == 1; }, 20000));
    const Json sent = w.tasmee.applications().value(TasmeeWorld::kStudent);
    // The field cuts the text after "al-Qura", its 28th character. Cleaning then drops the two
    // leading spaces and one of the doubled ones, which leaves 25.
    EXPECT_EQ(sent.value("name", std::string()), "Maryam bint Ahmad al-Qura");
    EXPECT_EQ(sent.value("gender", std::string()), "female");
    EXPECT_EQ(sent.value("track", std::string()), "mutoon");
    EXPECT_EQ(filed.first().status, ReadApplicationStatus::pending);
}

TEST_P(ReadTeacherApplyTest, RefusalsKeepTheDocumentsAndSayWhatTheyMean)
{
    open();
    // An empty file passes the pick; sending refuses it as a bad file.
    pick({file(u"empty.pdf"_qs, 0)});
    ASSERT_EQ(names(), QStringList{u"empty.pdf"_qs});
    // The pick let the file through because 0 is not above the limit and the name ends in .pdf, so
    // the refusal comes from the service. The form words it like a refused pick.
    wait(form->submit());
    test::settle();
    EXPECT_EQ(shownMessage(), wrongType());
    EXPECT_EQ(names(), QStringList{u"empty.pdf"_qs});
    EXPECT_FALSE(form->sending());

    // An application already on file: the gate reloads, the form stays as it was, with no message.
    form->remove(0);
    pick({file(u"good.pdf"_qs, 100)});
    Json onFile = Json::object();
    onFile["status"] = "pending";
    // Makes the service refuse with a reason that the form answers by a reload and not by a
    // message.
    w.tasmee.setApplication(TasmeeWorld::kStudent, onFile);
    wait(form->submit());
    test::settle();
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(shownMessage(), QString());
    // The document is still attached, which the last part of the test uses to send again without
    // another pick.
    EXPECT_EQ(names(), QStringList{u"good.pdf"_qs});
    EXPECT_TRUE(filed.isEmpty());

    // Anything else reads as the service's error text.
    w.tasmee.setApplication(TasmeeWorld::kStudent, std::nullopt);
    // Fails a single call, so the error reaches the form as a plain failure with no refusal
    // reason.
    w.world.server.failNext(u"eduTasmee"_qs, test::LiveGatewayServer::Fault::internal(), 1);
    wait(form->submit());
    test::settle();
    EXPECT_FALSE(shownMessage().isEmpty());
    EXPECT_NE(shownMessage(), wrongType());
    // Still 1 from the step before: an ordinary error does not reload.
    EXPECT_EQ(reloads, 1);
}

// Sent by the service's own upload, to a TLS storage server on 127.0.0.1 that
// this client alone trusts: a document that is a pipe by the time its turn comes
// (the one before it is being received) is refused as a file of the wrong kind,
// at once, with nothing of it sent and nothing filed.
TEST_P(ReadTeacherApplyTest, ADocumentThatIsAPipeWhenItsTurnComesIsRefusedOnScreen)
{
    const test::TestCertificate tls = test::TestCertificate::generate();
    test::HttpTestServer storage{tls};
    const QString degree = file(u"degree.pdf"_qs, 100);
    const QString second = file(u"id.pdf"_qs, 200);
    // Runs while the first document, whose path ends in "/0", is being received. Swapping the
    // second file for a named pipe only now means that it was a regular file of 200 bytes when it
    // was picked and when sending began.
    storage.setFallback([&](const test::HttpRequest& request) {
        if (request.path.endsWith("/0")) {
            QFile::remove(second);
            EXPECT_EQ(::mkfifo(QFile::encodeName(second).constData(), 0600), 0);
        }
        return test::HttpResponse::text(200, "");
    });
    w.tasmee.setUploadBase(storage.url(u"/bucket/"_qs, u"localhost"_qs));
    ReadTeacherService::Options options;
    options.uploadHosts = {u"localhost"_qs};
    options.uploadClients = [certificate = tls.certificate] { return test::clientTrusting(certificate); };
    // Replaces the service from SetUp, whose upload is the fixture's, with one that uploads by
    // itself. This has to happen before open(), because the form keeps a reference to the service
    // it is given.
    service = std::make_unique<ReadTeacherService>(*w.student, options);
    open();
    pick({degree, second});
    ASSERT_EQ(names(), (QStringList{u"degree.pdf"_qs, u"id.pdf"_qs}));
    // Started before the click, so that it is in place by the time the file turns into a pipe. It
    // reports at the end whether the pipe was ever opened for reading.
    test::PipeAnswerer answerer(second, QByteArray(200, 'p'));
    QTest::mouseClick(form->sendButton(), Qt::LeftButton);
    // Opening a pipe for reading normally blocks until a writer comes, so an upload that tried it
    // could hang; the time limit turns that into a failed test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->sending(); }, 10000)) << "the upload waits on the pipe";
    test::settle();
    EXPECT_EQ(shownMessage(), wrongType());
    EXPECT_EQ(names(), (QStringList{u"degree.pdf"_qs, u"id.pdf"_qs})) << "the documents stay attached";
    EXPECT_TRUE(form->sendButton()->isVisible());
    EXPECT_FALSE(answerer.stopAndTellWhetherAReaderCame()) << "the pipe was opened for reading";
    // Only the PUT of degree.pdf arrived. As the second document failed, the application as a
    // whole was not filed, although the first had been stored.
    EXPECT_EQ(storage.requests().size(), 1) << "the first document only";
    EXPECT_EQ(w.tasmee.opCount(u"applyFile"_qs), 0);
    EXPECT_TRUE(filed.isEmpty());
}

// TEST_P bodies run only once their suite is instantiated, which happens here. Each test above
// runs in both directions, and rtl() tells it which one it is in.
ZORVA_IN_BOTH_DIRECTIONS(ReadTeacherApplyTest);

} // namespace
} // namespace zorva
