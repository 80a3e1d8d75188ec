// The student's teachers list against the loopback eduTasmee model on the fake
// clock: a request from a teacher card through its confirmation to the waiting
// card, the poll of the waiting request and the call screen it opens once, the
// way back and quitting while a request waits, a refused request and a cooldown,
// the greeting with the notice and a nudge, a change of gender in the details,
// and the parts of the cards that depend on the numbers.

#include "features/read_teacher/read_teachers_screen.h"

#include "content/live/read_teacher_service.h"
#include "features/read_teacher/read_teachers_cards.h"
#include "l10n/app_localizations.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "services/app_exit_tasks.h"
#include "support/dialogs.h"
#include "support/log_capture.h"
#include "support/notice_window.h"
#include "support/screen_test.h"
#include "support/tasmee_world.h"
#include "support/temp_dir.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QDir>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::TasmeeWorld;
using test::wait;
using namespace std::chrono_literals;

// Spins the Qt event loop until the condition holds, or gives up after 20 s of real time and
// returns false. The server answers in real time while the clock is a fake one, so each test waits
// on a condition here and not on a fixed delay.
bool readListEventually(const std::function<bool()>& done) { return QTest::qWaitFor(done, 20000); }

// Holds what one test needs: the signed-in service, a profile store in a temporary folder, its own
// exit tasks and a window with a navigator. The screen under test belongs to the window's
// navigator, so the fixture only watches it through a QPointer.
class ReadTeachersScreenTest : public test::ScreenTest {
protected:
    void SetUp() override
    {
        test::ScreenTest::SetUp();
        w.signInBoth();
        service = std::make_shared<ReadTeacherService>(*w.student);
        // The profiles must be loaded before the next line, since the store is bound to the active
        // profile's id.
        wait(profiles.load(&files));
        store.emplace(profiles, profiles.activeId().value());
        window = std::make_unique<test::NoticeWindow>();
        // The test parameter is the layout direction, so every test body runs once per direction
        // and picks its expected words through text().
        window->setLayoutDirection(GetParam());
        window->resize(640, 820);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new ZorvaNavigator;
        // An empty page beneath the screen gives "back" somewhere to return to.
        navigator->setHome(new QWidget);
        layout->addWidget(navigator);
        window->setAutoFillBackground(true);
        window->show();
        test::settle();
    }
    void TearDown() override
    {
        screen = nullptr;
        // The window takes the screen down with it. This has to happen before the fixture's
        // members are destroyed, because the screen holds references to the clock and to the exit
        // tasks and shares the service.
        window.reset();
        test::drain();
        test::ScreenTest::TearDown();
    }

    // Gives the Arabic words when the test runs right to left and the English ones otherwise.
    // Expected texts are spelled out this way where the wording itself is tested; elsewhere t()
    // supplies them.
    QString text(const char* english, const char* arabic) const
    {
        return rtl() ? QString::fromUtf8(arabic) : QString::fromUtf8(english);
    }
    const AppLocalizations& t() const { return AppLocalizations::of(); }

    // The screen, pushed as the entry screen pushes it, after its first load.
    ReadTeachersScreen& open(ReadStudent student = {ReadGender::male, QStringLiteral("Amina")},
                             bool noticeSeen = true)
    {
        // Marks today's notice as read, by the local date of the fake clock, so that no notice
        // window covers the list. The greeting test passes false to get the real first visit.
        if (noticeSeen)
            wait(store->markNoticeRead(w.world.clock.now().toLocalTime().date()));
        ReadTeachersOptions options;
        // The fixture's own exit tasks replace the application's, so a test can check whether a
        // withdraw is registered and run the quit by itself.
        options.exitTasks = &exits;
        // Stands in for the real call screen: it records the request, pushes an empty page and
        // completes only when that page closes. The screen counts as in a call for that whole
        // time, which is how the tests control the length of a call.
        options.openCall = [this](QWidget* context, std::shared_ptr<ReadTeacherService> used,
                                  ReadRequest request) -> QCoro::Task<> {
            opened << request;
            EXPECT_EQ(used, service);
            auto* page = new QWidget;
            callPage = page;
            QCoro::Task<> showing = ZorvaNavigator::of(context)->pushAndWait(page, QStringLiteral("read-teacher-call"));
            co_await std::move(showing);
        };
        // Records the gender it was asked for, so a test can tell whether the screen passed the
        // current one or the one it was opened with.
        options.history = [this](std::shared_ptr<ReadTeacherService> used, ReadGender gender) -> QWidget* {
            EXPECT_EQ(used, service);
            historyFor << gender;
            return new QWidget;
        };
        screen = new ReadTeachersScreen(service, *store, ReadTrack::quran, student, std::nullopt, w.world.clock,
                                        options);
        navigator->push(screen, QStringLiteral("read-teacher-list"));
        // Either outcome of the first load ends the wait: a list, or an error. Without the second
        // half, opening against a closed server would run into the 20 s limit.
        EXPECT_TRUE(readListEventually([this] { return screen->teachers().has_value() || screen->error(); }));
        test::settle();
        return *screen;
    }
    // Moves the clock and lets every answer that woke come back.
    void pass(std::chrono::milliseconds step)
    {
        // Advancing the clock fires the timers that are due, but their calls go to the server in
        // real time. The settling that follows brings those answers back before the test looks at
        // the screen.
        w.world.clock.advanceAndSettle(step);
        settleServer();
    }
    // Every call the timers started has come back: each has a connection of its
    // own, so a later round trip of the test's says nothing about them.
    void settleServer() { ASSERT_TRUE(w.world.server.settleCalls()); }
    // Looks a child up by its object name; null when the screen is closed or has no such child.
    // Tests ask again after each change and keep no pointer, because the screen rebuilds its
    // parts.
    template <typename T = QWidget>
    T* find(const char* name) const
    {
        return screen ? screen->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    // Needs an open screen: unlike find(), it does not check for a closed one.
    QList<ZorvaButton*> requestButtons() const
    {
        return screen->findChildren<ZorvaButton*>(QStringLiteral("readTeacherRequest"));
    }
    // The text of a label the user could see. It is empty both when the label is missing and when
    // it is hidden, so comparing with it checks presence, visibility and words together.
    QString shownIn(const char* name) const
    {
        auto* label = find<ZorvaText>(name);
        return label && label->isVisibleTo(window.get()) ? label->text() : QString();
    }
    void click(QWidget* widget)
    {
        // A null widget fails the test and returns from this helper only; the calling test carries
        // on with its next line.
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton);
        test::settle();
    }
    void pressInDialog(const char* name)
    {
        // Waits for the button and not just for some dialog, so one dialog can follow another
        // without the press landing in the wrong one. The button is then looked up afresh, as the
        // dialog on top may have changed during the wait.
        ASSERT_TRUE(readListEventually([this, name] {
            ZorvaDialog* dialog = test::topDialog(window.get());
            return dialog && dialog->findChild<QAbstractButton*>(QString::fromLatin1(name));
        })) << name;
        click(test::topDialog(window.get())->findChild<QAbstractButton*>(QString::fromLatin1(name)));
    }
    // Empty when no dialog is up or when the top one lacks this label. That makes a non-empty
    // result usable as the condition for "this kind of dialog is now showing".
    QString dialogText(const char* name) const
    {
        ZorvaDialog* dialog = test::topDialog(window.get());
        auto* label = dialog ? dialog->findChild<ZorvaText*>(QString::fromLatin1(name)) : nullptr;
        return label ? label->text() : QString();
    }
    void shoot(const QString& name) const
    {
        // Pictures are saved only when the environment variable names a folder. The direction goes
        // into the file name, for example read_teachers_list_ar.png, so the two runs do not
        // overwrite each other.
        const QString shots = qEnvironmentVariable("ZORVA_SHOTS_DIR");
        if (!shots.isEmpty())
            window->grab().save(QDir(shots).filePath(name + (rtl() ? u"_ar.png"_qs : u"_en.png"_qs)));
    }
    // The student sends a request to the listed teacher and it lands in the queue.
    void sendRequest()
    {
        // Exactly one teacher must be listed, or first() could press the button of another one.
        ASSERT_EQ(requestButtons().size(), 1);
        click(requestButtons().first());
        pressInDialog("readConfirmSend");
        // Waits for the screen to know of the request, not merely for the server to have it, so
        // callers can use the waiting card and the exit task at once.
        ASSERT_TRUE(readListEventually([this] { return screen->pending(); }));
        test::settle();
    }
    int ops(const char* op) const { return w.tasmee.opCount(QString::fromLatin1(op)); }
    // The server has seen exactly `count` of `op` once the answers have settled.
    bool reaches(const char* op, int count)
    {
        (void)readListEventually([this, op, count] { return ops(op) >= count; });
        // Reaching the count is not enough: a surplus call could still be on its way. Settling
        // first and then comparing for equality catches a timer that asked twice. A timeout of the
        // wait above needs no check, as the comparison fails then too.
        settleServer();
        return ops(op) == count;
    }

    // Must stay ahead of the members below: files, profiles and exits are built with its clock,
    // and members are destroyed in reverse order, so the clock outlives them.
    TasmeeWorld w;
    std::shared_ptr<ReadTeacherService> service;
    test::TempDir dir;
    ProfileStore files{dir.path(), w.world.clock};
    ProfileManager profiles{w.world.clock};
    std::optional<ReadTeacherStore> store;
    AppExitTasks exits{w.world.clock};
    std::unique_ptr<test::NoticeWindow> window;
    ZorvaNavigator* navigator = nullptr;
    // Turns null when the navigator deletes the page. The tests use isNull() as the sign that the
    // screen has really closed.
    QPointer<ReadTeachersScreen> screen;
    QPointer<QWidget> callPage;
    QList<ReadRequest> opened;
    QList<ReadGender> historyFor;
};

TEST_P(ReadTeachersScreenTest, ARequestGoesThroughItsConfirmationIntoTheQueue)
{
    // Twelve sessions and two ratings summing to 9, an average of 4.5, give the card both its
    // sessions line and its stars.
    w.tasmee.teacher(TasmeeWorld::kTeacher)->sessions = 12;
    w.tasmee.teacher(TasmeeWorld::kTeacher)->ratingCount = 2;
    w.tasmee.teacher(TasmeeWorld::kTeacher)->ratingSum = 9;
    open();
    EXPECT_EQ(find<ReadTeachersBanner>("readBanner")->title(),
              text("1 teacher available now", "معلم واحد متاح الآن"));
    // The banner's count is a live region.
    EXPECT_EQ(find<ZorvaText>("readBannerTitle")->accessibleName(), text("1 teacher available now", "معلم واحد متاح الآن"));
    EXPECT_EQ(screen->bannerRegion().said(), text("1 teacher available now", "معلم واحد متاح الآن"));
    // Kept to show later that sending a request does not make the screen reader repeat an
    // unchanged count.
    const int bannerReadings = screen->bannerRegion().readings();
    EXPECT_EQ(shownIn("readTeacherName"), u"Bilal"_qs);
    EXPECT_EQ(shownIn("readTeacherSessions"), text("12 sessions completed", "١٢ جلسة مكتملة"));
    EXPECT_NE(find("readTeacherStars"), nullptr);
    // Nobody waits for this teacher yet, so the card has no queue line at all, not one saying
    // zero.
    EXPECT_EQ(find("readTeacherQueue"), nullptr);
    EXPECT_TRUE(exits.isEmpty());
    shoot(u"read_teachers_list"_qs);

    // "Not now" sends nothing.
    click(requestButtons().first());
    pressInDialog("readConfirmNotNow");
    EXPECT_EQ(ops("request"), 0);

    click(requestButtons().first());
    // Only waits and does not press, so the texts of the confirmation can be checked while it is
    // up.
    ASSERT_TRUE(readListEventually([this] { return test::topDialog(window.get()) != nullptr; }));
    EXPECT_EQ(dialogText("readConfirmTitle"), text("Send a request to Bilal?", "إرسال طلب إلى Bilal؟"));
    EXPECT_EQ(dialogText("readConfirmAhead"), text("Nobody is ahead of you.", "لا أحد قبلك في الانتظار."));
    EXPECT_EQ(dialogText("readConfirmState"),
              text("Free right now — they should be able to call you back shortly.",
                   "متفرّغ الآن — غالبًا سيتصل بك قريبًا."));
    shoot(u"read_teachers_confirm"_qs);
    pressInDialog("readConfirmSend");
    ASSERT_TRUE(readListEventually([this] { return screen->pending(); }));
    test::settle();

    ASSERT_EQ(w.tasmee.requests().size(), 1);
    EXPECT_EQ(w.tasmee.requests().first().studentName, u"Amina"_qs);
    EXPECT_EQ(w.tasmee.requests().first().teacherUid, TasmeeWorld::kTeacher);
    ASSERT_FALSE(window->notices.isEmpty());
    EXPECT_EQ(window->notices.last(), t().readListSentMale());
    EXPECT_EQ(shownIn("readQueuedTitle"), text("Waiting for Bilal", "بانتظار Bilal"));
    EXPECT_EQ(shownIn("readQueuedMessage"), t().readQueuedFreeMale());
    // So is the waiting card's message: read out as the request waits, once, whatever refreshes follow.
    EXPECT_EQ(screen->queuedRegion().said(), t().readQueuedFreeMale());
    EXPECT_EQ(find<ZorvaText>("readQueuedMessage")->accessibleName(), t().readQueuedFreeMale());
    EXPECT_EQ(screen->queuedRegion().readings(), 1);
    EXPECT_EQ(screen->bannerRegion().readings(), bannerReadings) << "the count stayed the same";
    // First in the queue: no place to show.
    EXPECT_EQ(find("readQueuedPosition"), nullptr);
    // The one waiting is the student's own request: the teacher's card counts it, while the
    // waiting card shows no place for the first in line.
    EXPECT_EQ(shownIn("readTeacherQueue"), text("1 waiting in queue", "طلب واحد في الانتظار"));
    ASSERT_EQ(requestButtons().size(), 1);
    // While a request waits the button stays on the card but is disabled, and the student's
    // details are locked as well.
    EXPECT_FALSE(requestButtons().first()->isEnabled());
    EXPECT_FALSE(find<QAbstractButton>("readListMyDetails")->isEnabled());
    // The exit task exists just as long as there is a waiting request to withdraw; before the
    // request the same check found it empty.
    EXPECT_FALSE(exits.isEmpty());
    shoot(u"read_teachers_waiting"_qs);
}

TEST_P(ReadTeachersScreenTest, TheWaitingRequestIsPolledAndTheCallOpensOnce)
{
    open();
    // Calls are counted from here on as differences, so the test does not depend on how many the
    // opening itself made.
    const int listedAtOpen = ops("teachers");
    pass(4s);
    EXPECT_EQ(ops("state"), 0) << "nothing waits, nothing is polled";
    // 4 s and 6 s together make the 10 s refresh period, so exactly one more list call is due.
    pass(6s);
    EXPECT_TRUE(reaches("teachers", listedAtOpen + 1)) << "the list every ten seconds";

    sendRequest();
    const int polledBefore = ops("state");
    pass(4s);
    EXPECT_TRUE(reaches("state", polledBefore + 1));
    pass(4s);
    EXPECT_TRUE(reaches("state", polledBefore + 2));
    EXPECT_TRUE(opened.isEmpty());

    // The teacher calls back; the next poll sees it ringing.
    w.tasmee.requests().first().status = u"ringing"_qs;
    // The model is changed directly, as if the teacher had answered at this moment. The screen
    // cannot know before its next poll, 4 s on.
    w.tasmee.requests().first().respondedAt = w.world.clock.nowMs();
    pass(4s);
    ASSERT_TRUE(readListEventually([this] { return !opened.isEmpty(); }));
    test::settle();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().id, w.tasmee.requests().first().id);
    EXPECT_EQ(opened.first().status, ReadStatus::ringing);
    EXPECT_TRUE(screen->inCall());
    EXPECT_EQ(navigator->routeNames().last(), u"read-teacher-call"_qs);
    EXPECT_TRUE(exits.isEmpty()) << "a ringing request is the call's to end, not the list's to withdraw";

    // While the call screen is up, nothing is asked and nothing opens again.
    const int listed = ops("teachers");
    const int polled = ops("state");
    // 12 s is longer than the 10 s refresh period and spans three poll periods of 4 s, so either
    // timer would show up in the counts if it still ran during a call.
    pass(12s);
    settleServer();
    EXPECT_EQ(ops("teachers"), listed);
    EXPECT_EQ(ops("state"), polled);
    EXPECT_EQ(opened.size(), 1);

    // The call ends; closing its screen brings the list back.
    w.tasmee.requests().first().status = u"ended"_qs;
    // Removing the page completes the pushAndWait in the call opener, and with it the screen's own
    // wait for the call to end.
    navigator->removeRoute(callPage);
    ASSERT_TRUE(readListEventually([this] { return !screen->inCall(); }));
    // The clock has not moved since the call page closed, so this one list call comes from the end
    // of the call and not from the refresh period.
    EXPECT_TRUE(reaches("teachers", listed + 1));
    ASSERT_TRUE(readListEventually([this] { return !screen->pending() && screen->mine().has_value(); }));
    EXPECT_FALSE(screen->pending());
    EXPECT_TRUE(screen->mayRequest());
    EXPECT_EQ(opened.size(), 1);
}

TEST_P(ReadTeachersScreenTest, BackAsksWhileARequestWaitsAndLeavingWithdrawsIt)
{
    open();
    sendRequest();
    auto* back = screen->findChild<QAbstractButton*>(QStringLiteral("pageBack"));
    click(back);
    ASSERT_TRUE(readListEventually([this] { return test::topDialog(window.get()) != nullptr; }));
    shoot(u"read_teachers_leave"_qs);
    pressInDialog("readLeaveStay");
    EXPECT_EQ(navigator->top(), screen.data());
    EXPECT_EQ(ops("withdraw"), 0);

    // Escape must take the same path as the back button, question included.
    QTest::keyClick(screen, Qt::Key_Escape);
    pressInDialog("readLeaveWithdraw");
    ASSERT_TRUE(readListEventually([this] { return screen.isNull(); }));
    EXPECT_EQ(ops("withdraw"), 1);
    EXPECT_EQ(w.tasmee.requests().first().status, u"cancelled"_qs);
    // Once the request is withdrawn, nothing may be left behind for the quit to withdraw again.
    EXPECT_TRUE(exits.isEmpty());

    // A withdraw that fails keeps the student on the page, told why.
    open();
    sendRequest();
    // Sending the requests has already shown notices, so only a growing count proves that the
    // failure was told.
    const int noticesBefore = int(window->notices.size());
    // The fault hits the next call to the function, whichever that is. It is set after the request
    // was sent, and the fake clock stands still, so no poll or refresh can use it up before the
    // withdraw.
    w.world.server.failNext(QStringLiteral("eduTasmee"), test::LiveGatewayServer::Fault::internal());
    click(screen->findChild<QAbstractButton*>(QStringLiteral("pageBack")));
    pressInDialog("readLeaveWithdraw");
    ASSERT_TRUE(readListEventually([this, noticesBefore] { return window->notices.size() > noticesBefore; }));
    test::settle();
    ASSERT_FALSE(screen.isNull());
    EXPECT_TRUE(screen->pending());
    // The screen must drop its leaving state after the failure, or the student could not try
    // again. The request still waits, so its exit task stays registered too.
    EXPECT_FALSE(screen->leaving());
    EXPECT_FALSE(exits.isEmpty());

    // Closed some other way, the page sends nothing and leaves the request to the server.
    const int withdrawals = ops("withdraw");
    // Takes the page away without going through leave(), so nobody is asked and nothing is
    // withdrawn. The exit task still has to go with the page that registered it.
    navigator->removeRoute(screen);
    test::settle();
    settleServer();
    EXPECT_TRUE(exits.isEmpty());
    EXPECT_EQ(ops("withdraw"), withdrawals);
    // last() is the second request; the first one was cancelled earlier in this test.
    EXPECT_EQ(w.tasmee.requests().last().status, u"pending"_qs);
}

TEST_P(ReadTeachersScreenTest, QuittingWhileARequestWaitsWithdrawsItAndBackWithoutOneClosesAtOnce)
{
    open();
    sendRequest();
    // The id is kept so that the request can be found in the model after the quit has withdrawn
    // it.
    const QString id = w.tasmee.requests().first().id;
    // Closing the page alone leaves the request with the server; the quit withdraws it.
    wait(exits.run());
    settleServer();
    EXPECT_EQ(w.tasmee.request(id)->status, u"cancelled"_qs);

    // The poll finds it gone and the list is free again; back then just closes.
    pass(4s);
    // The withdraw came from the exit task, and the screen learns of it from the poll 4 s later.
    ASSERT_TRUE(readListEventually([this] { return !screen->pending(); }));
    click(screen->findChild<QAbstractButton*>(QStringLiteral("pageBack")));
    ASSERT_TRUE(readListEventually([this] { return screen.isNull(); }));
    EXPECT_EQ(test::topDialog(window.get()), nullptr);
    // The single withdraw is the one the quit sent. Going back without a waiting request adds none
    // and shows no question.
    EXPECT_EQ(ops("withdraw"), 1);
}

TEST_P(ReadTeachersScreenTest, ARefusedRequestSaysWhyAndACooldownCountsDown)
{
    // With a daily quota of nothing, the very first request is refused.
    w.tasmee.setDailyQuota(0);
    open();
    click(requestButtons().first());
    pressInDialog("readConfirmSend");
    // Waits for both sides: the server has seen the request, and the screen has finished with the
    // answer. The notice is there to check only after the second.
    ASSERT_TRUE(readListEventually([this] { return ops("request") == 1 && !screen->requesting(); }));
    ASSERT_FALSE(window->notices.isEmpty());
    EXPECT_EQ(window->notices.last(), t().readErrorQuota());
    EXPECT_FALSE(screen->pending());

    // The server now keeps the student waiting 65 s before the next request.
    // (asked at the next refresh, ten seconds on).
    w.tasmee.setCooldown(TasmeeWorld::kStudent, w.world.clock.nowMs() + 75'000);
    // The cooldown ends 75 s from now and the refresh takes place after 10 s, which leaves the 65
    // s shown as 1:05.
    pass(10s);
    ASSERT_TRUE(readListEventually([this] { return find("readCooldownCard") != nullptr; }));
    auto* card = find<ReadCooldownCard>("readCooldownCard");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->text(), text("You can send a new request in 1:05", "يمكنك الطلب مجددًا بعد ١:٠٥"));
    ASSERT_EQ(requestButtons().size(), 1);
    EXPECT_FALSE(requestButtons().first()->isEnabled());
    shoot(u"read_teachers_cooldown"_qs);
    // One second of clock time is enough to change the text to 1:04: the countdown runs on the
    // screen's own timer and needs no server call.
    w.world.clock.advanceAndSettle(1s);
    EXPECT_EQ(find<ReadCooldownCard>("readCooldownCard")->text(),
              text("You can send a new request in 1:04", "يمكنك الطلب مجددًا بعد ١:٠٤"));
    // One second at a time, so the countdown ticks at each step as it would for a user. These 64 s
    // and the one before use up the 65 s that were left. Refresh periods pass in between as well,
    // which is why the calls are settled afterwards.
    for (int second = 0; second < 64; ++second)
        w.world.clock.advanceAndSettle(1s);
    settleServer();
    ASSERT_TRUE(readListEventually([this] { return find("readCooldownCard") == nullptr; }));
    ASSERT_EQ(requestButtons().size(), 1);
    EXPECT_TRUE(requestButtons().first()->isEnabled());
}

TEST_P(ReadTeachersScreenTest, AWithdrawTheServerRefusesCountsAsDone)
{
    open();
    sendRequest();
    // The teacher declined it a moment ago; the list has not seen that yet.
    w.tasmee.requests().first().status = u"declined"_qs;
    // Starts only after the request was sent, so the captured lines belong to the withdraw.
    test::LogCapture log;
    click(find("readQueuedCancel"));
    ASSERT_TRUE(readListEventually([this] { return !screen->pending(); }));
    // The refusal goes to the log and not to the student, since the request is gone either way.
    // The last notice is therefore still the one about sending, if there is one.
    EXPECT_FALSE(log.linesStartingWith(u"[read-teacher] withdraw: ReadRefused(withdrawn)"_qs).isEmpty())
        << log.lines().join(u'\n').toStdString();
    EXPECT_TRUE(window->notices.isEmpty() || window->notices.last() == t().readListSentMale());
    EXPECT_TRUE(screen->mayRequest());
}

TEST_P(ReadTeachersScreenTest, APollAnswerForARequestWithdrawnMeanwhileIsIgnored)
{
    using Fault = test::LiveGatewayServer::Fault;
    open();
    sendRequest();
    // The poll goes out; its answer (still waiting) is held back a moment.
    const int polled = ops("state");
    // The fault is taken by the next call, which is the poll fired by the line below. Its answer
    // then arrives at least 300 ms late.
    w.world.server.failNext(QStringLiteral("eduTasmee"), Fault::slowFirstByte(300));
    // Advances the clock without settling the server. pass() would wait for the held answer and
    // leave no gap for the withdraw.
    w.world.clock.advanceAndSettle(4s);
    // The poll must have reached the server before the withdraw is sent; only then does its late
    // answer still say that the request waits.
    ASSERT_TRUE(readListEventually([this, polled] { return ops("state") == polled + 1; }));
    click(find("readQueuedCancel"));
    ASSERT_TRUE(readListEventually([this] { return ops("withdraw") == 1 && !screen->pending(); }));
    // A probe held back longer than the poll's answer comes back after it.
    w.world.server.failNext(QStringLiteral("eduTasmee"), Fault::slowFirstByte(600));
    settleServer();
    // The late answer must not bring the request back: neither as pending, nor as a card, nor as
    // an exit task that would withdraw it a second time at the quit.
    EXPECT_FALSE(screen->pending());
    EXPECT_EQ(find("readQueuedCard"), nullptr);
    EXPECT_TRUE(exits.isEmpty());
}

TEST_P(ReadTeachersScreenTest, TheGreetingShowsTheNoticeThenTheNudge)
{
    test::TasmeeFunctions::Teacher away{u"uid-away"_qs, u"Sami"_qs, u"male"_qs, {u"quran"_qs}};
    // Right gender and right track, but not on line, so this teacher can send a nudge without
    // being in the list.
    away.online = false;
    w.tasmee.addTeacher(away);
    w.tasmee.setNudge(TasmeeWorld::kStudent, u"nudge-1"_qs, away);
    open({ReadGender::male, u"Amina"_qs}, false);
    ASSERT_TRUE(readListEventually([this] { return test::topDialog(window.get()) != nullptr; }));
    // The day is stored while the notice is still up.
    EXPECT_TRUE(wait(store->noticeReadOn(w.world.clock.now().toLocalTime().date())));
    // The notice and the nudge share this title label, so its text tells which of the two is up.
    EXPECT_EQ(dialogText("readWindowTitle"), text("Please note", "تنبيه"));
    pressInDialog("readNoticeOk");
    ASSERT_TRUE(readListEventually([this] { return !dialogText("readWindowTitle").isEmpty(); }));
    EXPECT_EQ(dialogText("readWindowTitle"), text("A teacher wants to reconnect", "معلم يرغب بمعاودة التواصل"));
    // Sami is not on line: "Request now" only dismisses the nudge.
    pressInDialog("readNudgeNow");
    settleServer();
    EXPECT_EQ(ops("dismissNudge"), 1);
    EXPECT_EQ(test::topDialog(window.get()), nullptr);
    EXPECT_EQ(ops("request"), 0);

    // Reopened the same day with a nudge from a listed teacher: no notice, and
    // "Request now" goes to that teacher's confirmation.
    navigator->removeRoute(screen);
    test::settle();
    // A new nudge, this time from the teacher who is in the list, so "Request now" has someone to
    // send to.
    w.tasmee.setNudge(TasmeeWorld::kStudent, u"nudge-2"_qs, *w.tasmee.teacher(TasmeeWorld::kTeacher));
    // Again without marking the notice as read: what keeps it away now is the day stored during
    // the first visit.
    open({ReadGender::male, u"Amina"_qs}, false);
    ASSERT_TRUE(readListEventually([this] { return !dialogText("readWindowTitle").isEmpty(); }));
    EXPECT_EQ(dialogText("readWindowTitle"), text("A teacher wants to reconnect", "معلم يرغب بمعاودة التواصل"));
    pressInDialog("readNudgeNow");
    ASSERT_TRUE(readListEventually([this] { return !dialogText("readConfirmTitle").isEmpty(); }));
    EXPECT_EQ(dialogText("readConfirmTitle"), text("Send a request to Bilal?", "إرسال طلب إلى Bilal؟"));
    pressInDialog("readConfirmSend");
    ASSERT_TRUE(readListEventually([this] { return screen->pending(); }));
    // The second nudge is dismissed as well, even though it led to a request.
    EXPECT_EQ(ops("dismissNudge"), 2);
}

TEST_P(ReadTeachersScreenTest, AChangedGenderReloadsTheListAndANewNameKeepsIt)
{
    // Listed for female students only, so the male list still holds one teacher and the change of
    // gender swaps one name for the other.
    w.tasmee.addTeacher({u"uid-huda"_qs, u"Huda"_qs, u"female"_qs, {u"quran"_qs}});
    open();
    ASSERT_EQ(screen->teachers()->size(), 1);
    EXPECT_EQ(screen->teachers()->first().name, u"Bilal"_qs);

    const int listed = ops("teachers");
    click(find("readListMyDetails"));
    ASSERT_TRUE(readListEventually([this] { return test::topDialog(window.get()) != nullptr; }));
    auto* name = test::topDialog(window.get())->findChild<QLineEdit*>(QStringLiteral("readDetailsName"));
    ASSERT_NE(name, nullptr);
    // Typing replaces the selected old name; without the selection the new one would be added to
    // it.
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Amina Ali"));
    pressInDialog("readDetailsSave");
    ASSERT_TRUE(readListEventually([this] { return screen->student().name == u"Amina Ali"_qs; }));
    EXPECT_TRUE(screen->teachers().has_value());
    // The name does not decide which teachers are listed, so changing it alone keeps the list and
    // sends no list call.
    EXPECT_EQ(ops("teachers"), listed);

    click(find("readListMyDetails"));
    pressInDialog("readDetailsFemale");
    pressInDialog("readDetailsSave");
    ASSERT_TRUE(readListEventually([this] { return screen->student().gender == ReadGender::female; }));
    // A change of gender clears the list at once, so having one again means that the new one has
    // come.
    ASSERT_TRUE(readListEventually([this] { return screen->teachers().has_value(); }));
    test::settle();
    ASSERT_EQ(screen->teachers()->size(), 1);
    EXPECT_EQ(screen->teachers()->first().name, u"Huda"_qs);
    // The name from the first edit and the gender from the second are both stored: saving one must
    // not put the other back.
    EXPECT_EQ(wait(store->student()), (ReadStudent{ReadGender::female, u"Amina Ali"_qs}));
    auto* title = find<ZorvaText>("pageTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), text("Quran Teachers", "معلمات القرآن"));
    EXPECT_EQ(find<ReadTeachersBanner>("readBanner")->title(),
              text("1 teacher available now", "معلمة واحدة متاحة الآن"));
    shoot(u"read_teachers_female"_qs);

    // The past sessions open for the gender the student has now.
    click(find("readListPastSessions"));
    EXPECT_EQ(historyFor, QList<ReadGender>{ReadGender::female});
    EXPECT_EQ(navigator->routeNames().last(), u"read-teacher-history"_qs);
}

TEST_P(ReadTeachersScreenTest, AFailedRefreshKeepsTheListUnderItsErrorWithARetry)
{
    // Closed before the screen opens, so the first load fails and there is no earlier list to fall
    // back on.
    w.tasmee.setClosed(true);
    open();
    EXPECT_FALSE(screen->teachers().has_value());
    EXPECT_EQ(shownIn("readInlineErrorText"), t().readErrorMaintenance());
    EXPECT_EQ(find("readTeacherCard"), nullptr);
    shoot(u"read_teachers_error"_qs);

    w.tasmee.setClosed(false);
    // The retry asks at once; the clock does not move here.
    click(find("readInlineErrorRetry"));
    ASSERT_TRUE(readListEventually([this] { return screen->teachers().has_value(); }));
    test::settle();
    EXPECT_EQ(find("readInlineError"), nullptr);

    // A later failure leaves the list that was there, with the error above it.
    w.tasmee.setClosed(true);
    pass(10s);
    ASSERT_TRUE(readListEventually([this] { return bool(screen->error()); }));
    test::settle();
    EXPECT_NE(find("readInlineError"), nullptr);
    // The teacher's card from the last good answer stays in place while the error is shown.
    EXPECT_EQ(screen->findChildren<ReadTeacherCard*>().size(), 1);

    // No teacher on line at all.
    w.tasmee.setClosed(false);
    // The list call succeeds again but comes back empty, which is a different state from the
    // failure above: no error, an empty message and a banner that says so.
    w.tasmee.teacher(TasmeeWorld::kTeacher)->online = false;
    pass(10s);
    ASSERT_TRUE(readListEventually([this] { return find("readTeachersEmpty") != nullptr; }));
    test::settle();
    EXPECT_EQ(shownIn("readEmptyTitle"), text("No teachers are available right now", "لا يوجد معلمون متاحون الآن"));
    EXPECT_EQ(find<ReadTeachersBanner>("readBanner")->title(),
              text("No teachers available right now", "لا يوجد معلم متاح الآن"));
    EXPECT_EQ(screen->bannerRegion().said(), text("No teachers available right now", "لا يوجد معلم متاح الآن"));
    // Title and hint are joined by a space into one sentence group, used both as the accessible
    // name and as what the live region reads out.
    const QString empty = text("No teachers are available right now", "لا يوجد معلمون متاحون الآن") + u' '
                          + text("Teachers open up at different times of day — try again a little later.",
                                 "يفتح المعلمون التسميع في أوقات مختلفة من اليوم — جرّب بعد قليل.");
    EXPECT_EQ(find("readTeachersEmpty")->accessibleName(), empty);
    EXPECT_EQ(screen->emptyRegion().said(), empty);
    const int emptyReadings = screen->emptyRegion().readings();
    EXPECT_EQ(emptyReadings, 1);
    pass(10s);
    test::settle();
    EXPECT_EQ(screen->emptyRegion().readings(), emptyReadings) << "a refresh with no change is not read again";
    shoot(u"read_teachers_empty"_qs);
}

TEST_P(ReadTeachersScreenTest, TheCardsShowOnlyWhatTheNumbersCallFor)
{
    // Plain card: no rating, no sessions, nobody waiting.
    ReadTeacher plain;
    plain.uid = u"a"_qs;
    plain.name = u"Bilal"_qs;
    // Without a request callback the card still has its button, but disabled.
    ReadTeacherCard bare(plain, false, {});
    EXPECT_EQ(bare.findChild<QWidget*>(QStringLiteral("readTeacherMeta")), nullptr);
    EXPECT_EQ(bare.findChild<QWidget*>(QStringLiteral("readTeacherQueue")), nullptr);
    EXPECT_FALSE(bare.findChild<ZorvaButton*>(QStringLiteral("readTeacherRequest"))->isEnabled());
    // With the flag for a request under way, the button is gone altogether and a sending sign
    // takes its place, so a second press is impossible.
    ReadTeacherCard sending(plain, true, [] {});
    EXPECT_EQ(sending.findChild<ZorvaButton*>(QStringLiteral("readTeacherRequest")), nullptr);
    EXPECT_NE(sending.findChild<QWidget*>(QStringLiteral("readTeacherSending")), nullptr);

    ReadRequest request;
    request.id = u"r"_qs;
    request.teacherName = u"Huda"_qs;
    request.gender = ReadGender::female;
    const ReadStudent student{ReadGender::female, u"Amina"_qs};
    // Positions 0 and 1 show no place in the queue; from 2 on there is someone ahead and the
    // number is shown.
    for (const qint64 position : {0, 1, 2}) {
        request.position = position;
        ReadQueuedCard card(request, student, true, {});
        auto* box = card.findChild<ZorvaText*>(QStringLiteral("readQueuedPositionText"));
        if (position < 2) {
            EXPECT_EQ(box, nullptr) << position;
        } else {
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text(), text("You're number 2 in the queue", "أنت رقم ٢ في قائمة الانتظار"));
        }
        // The third argument of the card selects the busy wording here, and the wording is the
        // same at every position.
        EXPECT_EQ(card.findChild<ZorvaText*>(QStringLiteral("readQueuedMessage"))->text(), t().readQueuedBusyFemale());
    }

    // The counts cover the Arabic plural forms: 1 and 2 have words of their own without a digit, 3
    // to 10 take the plural, and 11 takes the singular again. Larger numbers go by their last two
    // digits: 103 reads like 3, 111 like 11, and 200, ending in 00, takes the singular.
    const struct {
        qint64 sessions;
        const char* english;
        const char* arabic;
    } counts[] = {
        {1, "1 session completed", "جلسة واحدة مكتملة"},   {2, "2 sessions completed", "جلستان مكتملتان"},
        {3, "3 sessions completed", "٣ جلسات مكتملة"},     {10, "10 sessions completed", "١٠ جلسات مكتملة"},
        {11, "11 sessions completed", "١١ جلسة مكتملة"},   {103, "103 sessions completed", "١٠٣ جلسات مكتملة"},
        {111, "111 sessions completed", "١١١ جلسة مكتملة"}, {200, "200 sessions completed", "٢٠٠ جلسة مكتملة"},
    };
    for (const auto& entry : counts)
        EXPECT_EQ(readSessionsText(t(), entry.sessions), text(entry.english, entry.arabic)) << entry.sessions;
}

// Instantiates the whole suite for both layout directions, which is where GetParam() in SetUp gets
// its value.
ZORVA_IN_BOTH_DIRECTIONS(ReadTeachersScreenTest);

} // namespace
} // namespace zorva
