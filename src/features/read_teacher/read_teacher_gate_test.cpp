// The way into the teacher's side against the loopback eduTasmee: the cards
// and buttons of each standing, the minute's re-check of a pending
// application and the desk that replaces the cards once the account is a
// verified teacher (and gives way again when it is not), withdrawing, and
// filing through the form.

#include "features/read_teacher/read_teacher_gate.h"

#include "content/live/read_teacher_service.h"
#include "services/app_exit_tasks.h"
#include "support/dialogs.h"
#include "support/notice_window.h"
#include "support/screen_test.h"
#include "support/tasmee_world.h"
#include "support/temp_dir.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_text.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::TasmeeWorld;
using test::wait;
using namespace std::chrono_literals;

// Runs the event loop until the condition holds or 20 seconds have passed, returning as soon as it
// is true. The answers come back through that same event loop, so a plain sleep would never see
// them. A timeout returns false, which is why callers wrap it in ASSERT_TRUE.
bool readGateEventually(const std::function<bool()>& done)
{
    return QTest::qWaitFor(done, 20000);
}

// Builds an application as the model service keeps it. The name and gender differ on purpose from
// the identity open() suggests (Amina Student, male), so a form filled in from this record can be
// told from one filled in from the suggestion.
Json readGateApplication(const char* status, const char* reason = "")
{
    Json application = Json::object();
    application["status"] = status;
    application["name"] = "Maryam";
    application["gender"] = "female";
    application["track"] = "mutoon";
    application["declineReason"] = reason;
    // Noon UTC keeps the local date on February 10 from UTC-12 up to just short of UTC+12. The
    // cards show local dates, and the expected text names that day.
    application["createdAt"] = QDateTime(QDate(2026, 2, 10), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch();
    return application;
}

// Each test runs once per layout direction, which is the parameter. The student's and the
// teacher's services talk to one shared model world, so a test sets the account's state there,
// calls open(), and reads the result from the gate's named child widgets.
class ReadTeacherGateTest : public test::ScreenTest {
protected:
    void SetUp() override
    {
        test::ScreenTest::SetUp();
        w.signInBoth();
        // Stands in for the real upload: it reports the whole file as sent and finishes without
        // suspending. The 20-byte placeholder written further down would report 20 at once.
        const ReadTeacherService::Options o = w.uploadingTo(
            [](QUrl, QString path, QString, QList<std::pair<QString, QString>>,
               std::function<void(qint64)> sent) -> QCoro::Task<> {
                sent(QFileInfo(path).size());
                co_return;
            });
        studentService = std::make_shared<ReadTeacherService>(*w.student, o);
        teacherService = std::make_shared<ReadTeacherService>(*w.teacher, o);
        window = std::make_unique<test::NoticeWindow>();
        window->setLayoutDirection(GetParam());
        window->resize(520, 900);
        window->setAutoFillBackground(true);
        window->show();
    }
    void TearDown() override
    {
        // The gate is held by a unique_ptr and is also a child of the window. It has to go first:
        // a window destroyed before it would delete it as a child, and the pointer would then
        // delete it a second time.
        gate.reset();
        test::drain();
        window.reset();
        studentService.reset();
        teacherService.reset();
        test::ScreenTest::TearDown();
    }
    // Builds a gate on the given service and returns once its first load has answered, with either
    // a standing or a failure. Nothing here calls load(), since the gate asks by itself, so the
    // model's state and any injected fault must be in place beforehand.
    void open(const std::shared_ptr<ReadTeacherService>& service)
    {
        TeacherGateOptions options;
        // The gate shares the desk's clock, so the re-check period, left at its default of 60000
        // ms, passes only when a test advances this clock.
        options.desk.clock = &w.world.clock;
        options.desk.exitTasks = &exits;
        options.desk.microphone = [] { return MicrophoneAccess::Allowed; };
        options.desk.attention = CallAttention{[] { return true; }, [](QString, QString) {}, [] {}};
        // Reads nextPick when the form asks, not when the gate is built, so a test can choose the
        // files after open(). Left empty, this option would bring up the system's dialog.
        options.pickDocuments = [this](QWidget*) -> QCoro::Task<QStringList> { co_return nextPick; };
        gate = std::make_unique<TeacherGateScreen>(service, ReadStudent{ReadGender::male, u"Amina Student"_qs},
                                                   std::move(options), window.get());
        gate->setGeometry(window->rect());
        gate->show();
        ASSERT_TRUE(readGateEventually([this] { return gate->standing() || gate->failed(); }));
        test::settle();
    }
    // Looks for the label inside one card only, because the status card and the ban card both use
    // the name readGateReasonText. A missing card or label gives an empty string, so expecting an
    // empty string also covers "not shown at all".
    QString shown(const QString& card, const char* part) const
    {
        QWidget* box = gate->findChild<QWidget*>(card);
        auto* label = box ? box->findChild<ZorvaText*>(QString::fromLatin1(part)) : nullptr;
        return label ? label->text() : QString();
    }
    ZorvaButton* button(const char* name) const
    {
        return gate->findChild<ZorvaButton*>(QString::fromLatin1(name));
    }
    // Picks the expected wording by layout direction: Arabic for right to left, English otherwise.
    QString text(const char* english, const char* arabic) const
    {
        return rtl() ? QString::fromUtf8(arabic) : QString::fromUtf8(english);
    }
    // Counts the standing requests the model has served. Tests compare it with an earlier reading
    // to prove that a load did or did not happen.
    int standingCalls() const { return w.tasmee.opCount(u"standing"_qs); }
    // Saves a picture only when ZORVA_SHOTS_DIR is set, with the language in the name, such as
    // read_gate_invite_ar.png. Otherwise it only lets the window settle.
    void shoot(const QString& name) const
    {
        test::settle();
        const QString shots = qEnvironmentVariable("ZORVA_SHOTS_DIR");
        if (!shots.isEmpty())
            window->grab().save(QDir(shots).filePath(name + (rtl() ? u"_ar.png"_qs : u"_en.png"_qs)));
    }

    // Declared before exits, which is built on this world's clock. Members are destroyed in
    // reverse order, so the clock also outlives it.
    TasmeeWorld w;
    AppExitTasks exits{w.world.clock};
    test::TempDir folder;
    std::shared_ptr<ReadTeacherService> studentService;
    std::shared_ptr<ReadTeacherService> teacherService;
    std::unique_ptr<test::NoticeWindow> window;
    std::unique_ptr<TeacherGateScreen> gate;
    QStringList nextPick;
};

TEST_P(ReadTeacherGateTest, EachStandingShowsItsCardsAndOnlyTheActionThatFits)
{
    // Ban ends are taken from the test clock, three days ahead and one day behind, so whether a
    // ban still holds does not depend on the machine's date.
    const qint64 later = w.world.clock.now().addDays(3).toMSecsSinceEpoch();
    const qint64 earlier = w.world.clock.now().addDays(-1).toMSecsSinceEpoch();
    auto ban = [](qint64 until) {
        Json b = Json::object();
        b["until"] = until;
        b["reason"] = "Repeated blank documents";
        return b;
    };
    const QString apply = text("Apply and upload documents", "تقديم طلب ورفع المستندات");
    const QString again = text("Apply again", "إعادة التقديم");
    struct Case {
        const char* what;
        std::optional<Json> application;
        std::optional<Json> ban;
        QString title;  // of the first status card; empty: the invitation
        QString reason;
        QString applyLabel;  // empty: no apply button
        bool withdraw = false;
        bool banCard = false;
        const char* shot = nullptr;
    };
    // A ban in force takes away the action the status would otherwise offer: "declined and banned"
    // has no apply button and "pending and banned" has no withdraw button. Once the ban's end has
    // passed, "Apply again" is back and the ban card is gone.
    const std::vector<Case> cases{
        {"never applied", std::nullopt, std::nullopt, {}, {}, apply, false, false, "read_gate_invite"},
        {"pending", readGateApplication("pending"), std::nullopt,
         text("Your application is under review", "طلبك قيد المراجعة"), {}, {}, true, false, "read_gate_pending"},
        {"approved but not verified", readGateApplication("approved"), std::nullopt,
         text("This account is no longer an approved teacher.", "لم يعد هذا الحساب معلّمًا معتمدًا."), {}, {}, false,
         false},
        {"declined with a reason", readGateApplication("declined", "The scan is unreadable"), std::nullopt,
         text("Your application was not approved", "لم يُعتمد طلبك"), u"The scan is unreadable"_qs, again, false, false,
         "read_gate_declined"},
        {"declined without a reason", readGateApplication("declined"), std::nullopt,
         text("Your application was not approved", "لم يُعتمد طلبك"), {}, again, false, false},
        {"revoked", readGateApplication("revoked"), std::nullopt,
         text("Your teaching status was withdrawn", "أُوقف اعتمادك"), {}, again, false, false},
        {"declined and banned", readGateApplication("declined"), ban(later),
         text("Your application was not approved", "لم يُعتمد طلبك"), {}, {}, false, true, "read_gate_banned"},
        {"declined, the ban over", readGateApplication("declined"), ban(earlier),
         text("Your application was not approved", "لم يُعتمد طلبك"), {}, again, false, false},
        {"pending and banned", readGateApplication("pending"), ban(later),
         text("Your application is under review", "طلبك قيد المراجعة"), {}, {}, false, true},
    };
    for (const Case& c : cases) {
        // Both values are set for every case, so a nullopt clears what the case before left in the
        // model.
        w.tasmee.setApplication(TasmeeWorld::kStudent, c.application);
        w.tasmee.setApplyBan(TasmeeWorld::kStudent, c.ban);
        open(studentService);
        EXPECT_EQ(gate->desk(), nullptr) << c.what;
        EXPECT_EQ(gate->findChild<QWidget*>(u"readGateInvite"_qs) != nullptr, c.title.isEmpty()) << c.what;
        EXPECT_EQ(shown(u"readGateStatus"_qs, "readGateStatusTitle"), c.title) << c.what;
        EXPECT_EQ(shown(u"readGateStatus"_qs, "readGateReasonText"), c.reason) << c.what;
        // This search covers the whole gate, so the ban card's reason counts too. "Declined and
        // banned" has no decline reason of its own, yet a reason box is expected.
        EXPECT_EQ(gate->findChild<QWidget*>(u"readGateReason"_qs) != nullptr, !c.reason.isEmpty() || c.banCard)
            << c.what;
        ZorvaButton* applyButton = button("readGateApply");
        EXPECT_EQ(applyButton ? applyButton->text() : QString(), c.applyLabel) << c.what;
        EXPECT_EQ(button("readGateWithdraw") != nullptr, c.withdraw) << c.what;
        EXPECT_EQ(gate->findChild<QWidget*>(u"readGateBan"_qs) != nullptr, c.banCard) << c.what;
        EXPECT_EQ(shown(u"readGateBan"_qs, "readGateReasonText"),
                  c.banCard ? u"Repeated blank documents"_qs : QString())
            << c.what;
        EXPECT_EQ(shown(u"readGateStatus"_qs, "readGateFiledOn"),
                  c.application ? text("Filed on Feb 10, 2026", "أُرسل في ١٠ فبراير ٢٠٢٦") : QString())
            << c.what;
        // Only the application's status decides the re-check. "Pending and banned" therefore still
        // expects a running timer, while "approved but not verified" expects none.
        EXPECT_EQ(gate->rechecking(), c.application && c.application->value("status", std::string()) == "pending")
            << c.what;
        if (c.shot)
            shoot(QString::fromLatin1(c.shot));
        // The old gate, with any running re-check, goes before the next case changes the model.
        gate.reset();
        test::drain();
    }
}

TEST_P(ReadTeacherGateTest, APendingApplicationIsAskedAboutEveryMinuteUntilTheDeskOpens)
{
    w.tasmee.setApplication(TasmeeWorld::kStudent, readGateApplication("pending"));
    open(studentService);
    ASSERT_TRUE(gate->rechecking());
    const int first = standingCalls();
    // Stops one second short of the 60-second period; the single second that follows completes it,
    // which pins the period from both sides.
    w.world.clock.advanceAndSettle(59s);
    test::settle();
    EXPECT_EQ(standingCalls(), first) << "not before the minute";
    w.world.clock.advanceAndSettle(1s);
    // The timer is idle while its load runs and armed again by the answer.
    ASSERT_TRUE(readGateEventually([&] { return standingCalls() == first + 1 && gate->rechecking(); }));

    // A failed re-check changes nothing and is not repeated.
    w.world.server.failNext(u"eduTasmee"_qs, test::LiveGatewayServer::Fault::internal(), 1);
    // Counted at the server rather than with standingCalls(), so the failed request counts whether
    // or not it gets as far as the model.
    const int arrived = w.world.server.callCount(u"eduTasmee"_qs);
    w.world.clock.advanceAndSettle(60s);
    ASSERT_TRUE(readGateEventually([&] { return w.world.server.callCount(u"eduTasmee"_qs) > arrived; }));
    ASSERT_TRUE(readGateEventually([&] { return !gate->rechecking(); }));
    test::settle();
    const int afterFailure = w.world.server.callCount(u"eduTasmee"_qs);
    EXPECT_FALSE(gate->rechecking());
    // The earlier standing is kept, so the pending card stays up. failed() becomes true when the
    // first load fails, as another test here shows.
    EXPECT_FALSE(gate->failed());
    EXPECT_FALSE(shown(u"readGateStatus"_qs, "readGateStatusTitle").isEmpty());
    // Two full periods, so a timer left armed would have fired by now.
    w.world.clock.advanceAndSettle(120s);
    test::settle();
    EXPECT_EQ(w.world.server.callCount(u"eduTasmee"_qs), afterFailure) << "a failed re-check is not repeated";

    // Approved meanwhile: the next load shows the desk, with no re-check.
    w.tasmee.addTeacher({TasmeeWorld::kStudent, u"Maryam"_qs, u"female"_qs, {u"mutoon"_qs}});
    // Loaded by hand because the failed re-check left no timer to do it.
    wait(gate->load());
    test::settle();
    ASSERT_NE(gate->desk(), nullptr);
    EXPECT_FALSE(gate->rechecking());
    EXPECT_EQ(gate->findChild<QWidget*>(u"readGateStatus"_qs), nullptr);
    // The desk fetches its own data after the gate creates it, so its existence and its content
    // are awaited separately.
    ASSERT_TRUE(readGateEventually([&] { return gate->desk()->desk().has_value(); }));
    // The Arabic title is the feminine form, matching the teacher added above as female.
    EXPECT_EQ(gate->desk()->title(), text("Teacher dashboard", "لوحة المعلمة"));
}

TEST_P(ReadTeacherGateTest, ADeskThatLearnsTheAccountTeachesNoMoreGivesWayToTheCards)
{
    open(teacherService);
    ASSERT_NE(gate->desk(), nullptr);
    ASSERT_TRUE(readGateEventually([&] { return gate->desk()->desk().has_value(); }));
    shoot(u"read_gate_desk"_qs);
    const int polls = w.tasmee.opCount(u"desk"_qs);
    wait(gate->load());
    EXPECT_EQ(w.tasmee.opCount(u"desk"_qs), polls) << "a load that still says verified keeps the same desk";

    // Moving the record to another uid leaves the signed-in account without a teacher record. The
    // test calls no load() after this: advancing the clock lets the desk find out by itself and
    // the gate react.
    w.tasmee.teacher(TasmeeWorld::kTeacher)->uid = u"uid-moved"_qs;
    w.world.clock.advanceAndSettle(5s);
    ASSERT_TRUE(readGateEventually([&] { return gate->desk() == nullptr; }));
    test::settle();
    // This account has no application either, so the cards that return are the invitation.
    EXPECT_NE(gate->findChild<QWidget*>(u"readGateInvite"_qs), nullptr);
}

TEST_P(ReadTeacherGateTest, WithdrawingAsksFirstAndThenShowsTheInvitation)
{
    w.tasmee.setApplication(TasmeeWorld::kStudent, readGateApplication("pending"));
    open(studentService);
    // The first round answers No and the second Yes. The second click on the withdraw button also
    // proves that cancelling left the pending card in place.
    for (const bool yes : {false, true}) {
        QTest::mouseClick(button("readGateWithdraw"), Qt::LeftButton);
        ZorvaDialog* dialog = nullptr;
        ASSERT_TRUE(readGateEventually([&] { return (dialog = test::topDialog(window.get())) != nullptr; }));
        if (yes)
            shoot(u"read_gate_withdraw"_qs);
        QTest::mouseClick(dialog->findChild<ZorvaButton*>(yes ? u"readGateYes"_qs : u"readGateNo"_qs), Qt::LeftButton);
        test::settle();
    }
    ASSERT_TRUE(readGateEventually([&] { return gate->findChild<QWidget*>(u"readGateInvite"_qs) != nullptr; }));
    // One request over both rounds, so only the confirmed one was sent.
    EXPECT_EQ(w.tasmee.opCount(u"applyWithdraw"_qs), 1) << "Cancel sent nothing";
    EXPECT_EQ(window->notices, QStringList{text("Application withdrawn", "سُحب الطلب")});
    EXPECT_FALSE(gate->rechecking());
}

TEST_P(ReadTeacherGateTest, ApplyingAgainStartsFromTheLastApplicationAndFilingShowsThePendingCardAtOnce)
{
    w.tasmee.setApplication(TasmeeWorld::kStudent, readGateApplication("declined", "Blurred"));
    open(studentService);
    QTest::mouseClick(button("readGateApply"), Qt::LeftButton);
    test::settle();
    ASSERT_NE(gate->form(), nullptr);
    EXPECT_EQ(button("readGateApply"), nullptr) << "the apply button goes while the form is open";
    // These three answers come from the declined application and not from the identity passed to
    // open().
    EXPECT_EQ(gate->form()->nameField()->text(), u"Maryam"_qs);
    EXPECT_EQ(gate->form()->gender(), ReadGender::female);
    EXPECT_EQ(gate->form()->track(), ReadTrack::mutoon);

    const QString path = QDir(folder.path()).filePath(u"ijazah.pdf"_qs);
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("%PDF-1.4 placeholder");
    out.close();
    nextPick = {path};
    wait(gate->form()->add());
    test::settle();
    shoot(u"read_gate_form"_qs);

    // The model files one application per account: the declined one makes room.
    w.tasmee.setApplication(TasmeeWorld::kStudent, std::nullopt);
    // Read just before sending, so the checks below can tell a reload from the loads already made.
    const int loads = standingCalls();
    QTest::mouseClick(gate->form()->sendButton(), Qt::LeftButton);
    ZorvaDialog* dialog = nullptr;
    ASSERT_TRUE(readGateEventually([&] { return (dialog = test::topDialog(window.get())) != nullptr; }));
    test::settle();
    // Checked while the confirmation is still open: the form has closed and the pending card is up
    // without any new answer from the service.
    EXPECT_FALSE(gate->formOpen());
    EXPECT_EQ(shown(u"readGateStatus"_qs, "readGateStatusTitle"),
              text("Your application is under review", "طلبك قيد المراجعة"));
    EXPECT_EQ(standingCalls(), loads) << "no reload until the confirmation is closed";
    EXPECT_FALSE(gate->standing()->profile);
    shoot(u"read_gate_arrived"_qs);
    // Closing the confirmation triggers exactly one load, and its pending answer arms the minute's
    // re-check.
    QTest::mouseClick(dialog->findChild<ZorvaButton*>(u"readGateYes"_qs), Qt::LeftButton);
    ASSERT_TRUE(readGateEventually([&] { return standingCalls() == loads + 1 && gate->rechecking(); }));
}

TEST_P(ReadTeacherGateTest, AFailedFirstLoadOffersTryAgain)
{
    // Only one call fails, so the gate's first load meets the fault and the later try succeeds.
    w.world.server.failNext(u"eduTasmee"_qs, test::LiveGatewayServer::Fault::internal(), 1);
    open(studentService);
    ASSERT_TRUE(gate->failed());
    auto* message = gate->findChild<ZorvaMessage*>(u"readGateFailed"_qs);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->messageText()->text(),
              text("Couldn't check your application right now. Check your connection and try again.",
                   "تعذّر التحقق من حالة طلبك الآن. تحقّق من اتصالك ثم أعد المحاولة."));
    shoot(u"read_gate_failed"_qs);
    QTest::mouseClick(message->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(readGateEventually([&] { return gate->findChild<QWidget*>(u"readGateInvite"_qs) != nullptr; }));
    EXPECT_FALSE(gate->failed());
}

TEST_P(ReadTeacherGateTest, BackLeavesTheGateFromTheCardsAndFromTheDeskInsideIt)
{
    for (const bool teacher : {false, true}) {
        auto navigator = std::make_unique<ZorvaNavigator>(window.get());
        navigator->setGeometry(window->rect());
        // The home page makes the depth 1 and the gate pushed over it makes it 2, so a depth of 1
        // after the click means the gate itself was left.
        navigator->setHome(new QWidget);
        navigator->show();
        TeacherGateOptions options;
        options.desk.clock = &w.world.clock;
        options.desk.exitTasks = &exits;
        auto* page = new TeacherGateScreen(teacher ? teacherService : studentService, ReadStudent{}, options);
        navigator->push(page, u"read-teacher-gate"_qs);
        ASSERT_TRUE(readGateEventually([&] { return page->standing().has_value(); }));
        test::settle();
        ASSERT_EQ(page->desk() != nullptr, teacher);
        // The search is recursive, so it would also find a second back button if the gate and the
        // desk inside it each had one.
        QList<QAbstractButton*> backs = page->findChildren<QAbstractButton*>(u"pageBack"_qs);
        ASSERT_EQ(backs.size(), 1) << "the desk brings its own bar and the gate adds none";
        QTest::mouseClick(backs.first(), Qt::LeftButton);
        test::settle();
        EXPECT_EQ(navigator->depth(), 1) << (teacher ? "from the desk" : "from the cards");
        navigator.reset();
        test::drain();
    }
}

// Instantiates every test above for both layout directions; SetUp() applies the direction to the
// window.
ZORVA_IN_BOTH_DIRECTIONS(ReadTeacherGateTest);

} // namespace
} // namespace zorva
