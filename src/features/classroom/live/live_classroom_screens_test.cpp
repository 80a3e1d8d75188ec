#include "base/async.h"
#include "features/challenge/classroom/classroom_game.h"
#include "features/challenge/classroom/classroom_game_host_screen.h"
#include "features/classroom/classroom_hub_screen.h"
#include "features/classroom/classroom_store.h"
#include "features/classroom/classroom_ui.h"
#include "features/classroom/classroom_courier_service.h"
#include "features/classroom/classroom_records.h"
#include "features/classroom/courier_document.h"
#include "features/classroom/device_identity.h"
#include "features/classroom/live/classroom_chat_screen.h"
#include "features/classroom/live/live_classroom_client.h"
#include "features/classroom/live/live_classroom_screen.h"
#include "features/classroom/live/live_tasmee_screen.h"
#include "features/classroom/live/student_inbox_service.h"
#include "features/classroom/live/student_lan_dialog.h"
#include "features/classroom/my_work_screen.h"
#include "features/classroom/student_work_store.h"
#include "features/lan/pairing_code.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "services/app_settings.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_stat_strip.h"
#include "widgets/zorva_text.h"

#include "support/contrast.h"
#include "support/challenge_bank_fixture.h"
#include "support/dialogs.h"
#include "support/fake_clock.h"
#include "support/lan_http_probe.h"
#include "support/lan_room_filler.h"
#include "support/notice_window.h"
#include "support/pipe_answerer.h"
#include "support/screen_test.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/wait.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRect>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoroSignal>

#include <algorithm>

#include <sys/stat.h>

namespace zorva::live_classroom_screens_test {
namespace {

constexpr int kWaitMs = 20'000;

// Written here from the digits themselves, not through the app's helper.
QString easternDigits(QString text)
{
    for (QChar& c : text)
        if (c >= u'0' && c <= u'9')
            c = QChar(0x0660 + (c.unicode() - u'0'));
    return text;
}

// The teacher's computer (a roster of two, one assignment each) and the
// student's, in one window; the teacher's page serves on 127.0.0.1.
class LiveClassroomScreensTest : public test::ScreenTest {
protected:
    void SetUp() override
    {
        test::ScreenTest::SetUp();
        // Each test's student types in (or is shown) its own teacher's place.
        LiveClassroomClient::forgetLastJoined();
        test::wait(teacherProfiles.load(&teacherStore));
        const ProfileModel t =
            test::wait(teacherProfiles.createProfile(u"Ustadh"_qs, ProfileRole::Teacher, ProfileGender::Male));
        test::wait(teacherProfiles.switchActiveProfile(t.id));
        const ClassroomStore classroom(teacherProfiles);
        test::wait(classroom.saveStudent(RosterStudent{u"st_1"_qs, u"Amal"_qs, {}, {}, 0}));
        test::wait(classroom.saveStudent(RosterStudent{u"st_2"_qs, u"Badr"_qs, {}, {}, 0}));
        for (const auto& [id, student, name] : {std::tuple{u"as_1"_qs, u"st_1"_qs, u"Amal"_qs},
                                                std::tuple{u"as_2"_qs, u"st_2"_qs, u"Badr"_qs}}) {
            Assignment work;
            work.id = id;
            work.teacher = u"Ustadh"_qs;
            work.studentId = student;
            work.studentName = name;
            work.title = u"Pages"_qs;
            work.from = 3;
            work.to = 4;
            work.issued = clock.nowMs();
            test::wait(classroom.saveAssignment(work));
        }
        test::wait(studentProfiles.load(&studentStore));
        const ProfileModel s =
            test::wait(studentProfiles.createProfile(u"Talib"_qs, ProfileRole::Student, ProfileGender::Male));
        test::wait(studentProfiles.switchActiveProfile(s.id));
        window.setLayoutDirection(GetParam());
        window.resize(900, 1100);
        navigator = new ZorvaNavigator(&window);
        navigator->resize(window.size());
        navigator->setHome(new QWidget);
        window.show();
        ClassroomFiles handed;
        handed.open = [this](QWidget*, QString, QString extensions, bool) -> QCoro::Task<QStringList> {
            offeredExtensions = extensions;
            co_return picked.isEmpty() ? QStringList() : QStringList{picked};
        };
        new HandedDown<ClassroomFiles>(handed, navigator);
        test::settle();
    }

    void TearDown() override
    {
        for (ZorvaDialog* open : ZorvaDialog::openOver(&window))
            open->dismiss();
        navigator->popToHome();
        test::drain();
        test::ScreenTest::TearDown();
    }

    QString en(const char* english, const char* arabic) const
    {
        return rtl() ? QString::fromUtf8(arabic) : QString::fromUtf8(english);
    }

    LiveClassroomScreen* openTeacherPage(LiveClassroomService::IdentitySource identity = {},
                                         ZorvaNavigator* into = nullptr)
    {
        if (!identity)
            identity = [key = teacherKey]() -> QCoro::Task<DeviceIdentity> { co_return key; };
        auto* page = new LiveClassroomScreen(
            teacherProfiles, clock, LanServerOptions{.address = QHostAddress(u"127.0.0.1"_qs), .port = 0},
            std::move(identity), liveClassroomOpeners());
        fireAndForget((into ? into : navigator)->pushAndWait(page, u"classroom-live"_qs), u"test"_qs);
        test::settle();
        return page;
    }

    void startSession(LiveClassroomScreen* page)
    {
        page->sessionButton()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->service().isRunning() && !page->busy(); }, kWaitMs));
        test::settle();
    }

    // What the student types: the page's own address, port and code.
    void typeIn(QLineEdit* address, QLineEdit* port, QLineEdit* code, const LiveClassroomService& service)
    {
        address->setText(u" 127.0.0.1 "_qs);
        port->setText(QString::number(*service.port()));
        // As the teacher's page shows it, in the page's digits.
        code->setText(LiveClassroomScreen::codeText(service.code()));
    }

    // The student's profile as an imported assignment file leaves it: paired, with its roster id.
    void importAssignmentFor(LiveClassroomService& service, const QString& studentId)
    {
        const std::optional<QString> document = test::wait(service.assignmentDocumentFor(studentId));
        ASSERT_TRUE(document.has_value());
        const DeviceIdentity identity = test::wait(DeviceIdentity::open());
        const ClassroomCourierService courier(identity, studentProfiles, clock);
        const AssignmentFileOutcome outcome = test::wait(courier.importAssignmentFile(*document));
        ASSERT_TRUE(std::holds_alternative<AssignmentImportResult>(outcome));
    }

    // The result lands in a slot of the dialog's own, which outlives this test
    // when the dialog closes only as the window goes.
    StudentLanDialog* openDialog(StudentLanMode mode)
    {
        dialogResult = std::make_shared<DialogSlot>();
        fireAndForget(
            [](QWidget* context, ProfileManager& profiles, StudentLanMode mode,
               std::shared_ptr<DialogSlot> out) -> QCoro::Task<> {
                QCoro::Task<std::optional<StudentLanResult>> showing = showStudentLanDialog(context, profiles, mode);
                *out = co_await std::move(showing);
            }(navigator->top(), studentProfiles, mode, dialogResult),
            u"test"_qs);
        test::settle();
        ZorvaDialog* top = test::topDialog(&window);
        auto* dialog = top ? qobject_cast<StudentLanDialog*>(top->content()) : nullptr;
        if (dialog) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->isLoaded(); }, kWaitMs));
        }
        return dialog;
    }

    void settleDialog(StudentLanDialog* dialog, ZorvaButton* button)
    {
        QSignalSpy settled(dialog, &StudentLanDialog::settled);
        button->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return settled.count() > 0; }, kWaitMs));
        test::settle();
    }

    // Presses the button of the dialog on top that reads `label`; false when there is none.
    bool pressInTopDialog(const QString& label)
    {
        ZorvaDialog* top = test::topDialog(&window);
        if (!top)
            return false;
        for (auto* button : top->content()->findChildren<QPushButton*>())
            if (button->text() == label) {
                button->click();
                return true;
            }
        return false;
    }

    static QStringList texts(const QWidget* root, const char* name)
    {
        QStringList out;
        for (const ZorvaText* text : root->findChildren<ZorvaText*>(QString::fromLatin1(name)))
            if (text->isVisibleTo(root))
                out << text->text();
        return out;
    }

    // The visible texts of that name from the top of the page down, as they are seen.
    static QStringList textsDown(const QWidget* root, const char* name)
    {
        QList<const ZorvaText*> shown;
        for (const ZorvaText* text : root->findChildren<ZorvaText*>(QString::fromLatin1(name)))
            if (text->isVisibleTo(root))
                shown << text;
        std::stable_sort(shown.begin(), shown.end(), [root](const ZorvaText* a, const ZorvaText* b) {
            return a->mapTo(root, QPoint()).y() < b->mapTo(root, QPoint()).y();
        });
        QStringList out;
        for (const ZorvaText* text : shown)
            out << text->text();
        return out;
    }

    void shoot(const char* name)
    {
        test::settle();
        window.grab().save(::test::screenshotPath(
            QStringLiteral("live_classroom_%1_%2.png").arg(QLatin1String(name), rtl() ? u"ar"_qs : u"en"_qs)));
        const QString shots = qEnvironmentVariable("ZORVA_SHOTS_DIR");
        if (!shots.isEmpty())
            window.grab().save(shots + QStringLiteral("/live_classroom_%1_%2.png").arg(QLatin1String(name), rtl() ? u"ar"_qs : u"en"_qs));
    }

    test::TempDir teacherDir;
    test::TempDir studentDir;
    test::TempDir files;
    test::FakeClock clock{QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC)};
    ProfileStore teacherStore{teacherDir.path(), clock};
    ProfileManager teacherProfiles{clock};
    ProfileStore studentStore{studentDir.path(), clock};
    ProfileManager studentProfiles{clock};
    DeviceIdentity teacherKey = DeviceIdentity::generate();
    test::NoticeWindow window;
    ZorvaNavigator* navigator = nullptr;
    QString picked;
    QString offeredExtensions;
    using DialogSlot = std::optional<std::optional<StudentLanResult>>;
    std::shared_ptr<DialogSlot> dialogResult = std::make_shared<DialogSlot>();
};

TEST_P(LiveClassroomScreensTest, TheCodeIsAlwaysSixDigitsInThePagesDigits)
{
    struct Case {
        std::optional<QString> code;
        const char* shown;
    };
    const Case cases[] = {{u"012345"_qs, "012345"}, {u"7"_qs, "000007"}, {u"x1"_qs, "000000"}, {std::nullopt, "000000"}};
    for (const Case& c : cases) {
        const QString expected = rtl() ? easternDigits(QString::fromLatin1(c.shown)) : QString::fromLatin1(c.shown);
        EXPECT_EQ(LiveClassroomScreen::codeText(c.code), expected) << c.shown;
    }
}

TEST_P(LiveClassroomScreensTest, TheHubsLiveClassroomTileOpensTheTeachersPage)
{
    auto* hub = new ClassroomHubScreen(teacherProfiles, AppSettings::instance());
    QSignalSpy loaded(hub, &ClassroomHubScreen::loaded);
    fireAndForget(navigator->pushAndWait(hub, u"classroom"_qs), u"test"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !hub->loading(); }, kWaitMs));
    ZorvaActionTile* live = nullptr;
    for (ZorvaActionTile* tile : hub->tiles())
        if (tile->titleText()->text() == en("Live classroom", "الفصل المباشر"))
            live = tile;
    ASSERT_NE(live, nullptr);
    live->tapArea()->click();
    test::settle();
    EXPECT_NE(qobject_cast<LiveClassroomScreen*>(navigator->top()), nullptr);
    EXPECT_EQ(navigator->routeNames().last(), u"classroom-live"_qs);
    EXPECT_TRUE(test::topDialog(&window) == nullptr) << "not the not-available notice";
}

TEST_P(LiveClassroomScreensTest, TheSessionStartsOnceShowsWhatToTypeAndEnds)
{
    // The key is handed over only when the test says: the start is still running at the second press.
    QTimer keyGate;
    keyGate.setSingleShot(true);
    LiveClassroomScreen* page = openTeacherPage([&keyGate, key = teacherKey]() -> QCoro::Task<DeviceIdentity> {
        co_await qCoro(&keyGate, &QTimer::timeout);
        co_return key;
    });
    EXPECT_EQ(page->sessionButton()->text(), en("Start the session", "بدء الجلسة"));
    EXPECT_FALSE(page->gameButton()->isVisibleTo(page));
    const QString firewall = texts(page, "liveRoomFirewall").join(u"");
    EXPECT_TRUE(firewall.contains(rtl() ? easternDigits(u"47611"_qs) : u"47611"_qs)) << firewall.toStdString();

    // Two presses before the first has ended: one start, not a start and a stop.
    page->sessionButton()->click();
    ASSERT_TRUE(page->busy());
    fireAndForget(page->toggle(), u"test"_qs);
    page->sessionButton()->click();
    keyGate.start(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->busy(); }, kWaitMs));
    test::settle();
    ASSERT_TRUE(page->service().isRunning());
    EXPECT_EQ(page->sessionButton()->text(), en("End the session", "إنهاء الجلسة"));
    auto* code = page->findChild<QLabel*>(u"liveRoomCode"_qs);
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->text(), LiveClassroomScreen::codeText(page->service().code()));
    EXPECT_EQ(code->text().size(), 6);
    EXPECT_EQ(code->textFormat(), Qt::PlainText);
    {
        // The code reads on its card as the large text it is (3:1), measured on the window.
        QWidget* shown = code->window();
        const QImage picture = shown->grab().toImage();
        const QRect at(code->mapTo(shown, QPoint(0, 0)) * picture.devicePixelRatio(), code->size() * picture.devicePixelRatio());
        const ::test::DrawnInk drawn = ::test::drawnInk(picture, at.adjusted(1, 1, -1, -1));
        EXPECT_GE(drawn.ratio, 3.0) << drawn.ink.name().toStdString() << " on " << drawn.ground.name().toStdString();
    }
    const QStringList chips = texts(page, "liveRoomAddress");
    QStringList expected;
    for (const QString& address : page->service().addresses())
        expected << address + u":"_qs + QString::number(*page->service().port());
    EXPECT_EQ(chips, expected);
    EXPECT_EQ(texts(page, "liveRoomNoAddress").isEmpty(), !expected.isEmpty());
    EXPECT_EQ(texts(page, "liveRoomStopsAt").size(), 1);
    EXPECT_TRUE(page->gameButton()->isVisibleTo(page));
    const auto* queue = page->findChild<TasmeeQueuePanel*>();
    ASSERT_NE(queue, nullptr);
    EXPECT_TRUE(queue->isVisibleTo(page));
    EXPECT_EQ(page->findChild<QWidget*>(u"liveRoomFiles"_qs), nullptr) << "no files panel before the first file";
    const auto* empty = page->findChild<ClassroomEmptyState*>();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->titleText()->text(), en("Nobody has joined yet", "لا أحد متصل بعد"));
    shoot("teacher_started");
    page->gameButton()->click();
    test::settle();
    EXPECT_EQ(navigator->routeNames().last(), u"challenge-classroom-host"_qs);
    navigator->pop();
    test::settle();

    page->sessionButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->busy(); }, kWaitMs));
    test::settle();
    EXPECT_FALSE(page->service().isRunning());
    EXPECT_EQ(page->sessionButton()->text(), en("Start the session", "بدء الجلسة"));
    EXPECT_FALSE(page->chatField()->isVisibleTo(page));
}

// The closing time reads like the program's other clocks: twelve-hour, with the
// morning or evening mark, in the page's digits; never a date and a 24-hour time.
TEST_P(LiveClassroomScreensTest, TheClosingTimeReadsAsTheProgramsOtherClocks)
{
    struct Case {
        QTime started;
        const char* english;
        const char* arabic;
    };
    // The session closes four hours after it starts (local time is UTC here, and
    // the expected texts below are spelled out by hand).
    const Case cases[] = {
        {QTime(12, 0), "4:00 PM", "٤:٠٠ م"},
        {QTime(21, 5), "1:05 AM", "١:٠٥ ص"},
        {QTime(8, 30), "12:30 PM", "١٢:٣٠ م"},
        {QTime(20, 45), "12:45 AM", "١٢:٤٥ ص"},
    };
    if (QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC).toLocalTime().time() != QTime(12, 0))
        GTEST_SKIP() << "the expected clocks are written for a machine on UTC";
    LiveClassroomScreen* page = openTeacherPage();
    for (const Case& c : cases) {
        clock.setNow(QDateTime(QDate(2026, 3, 1), c.started, Qt::UTC));
        startSession(page);
        const QString time = QString::fromUtf8(rtl() ? c.arabic : c.english);
        EXPECT_EQ(texts(page, "liveRoomStopsAt"),
                  QStringList{en("The session closes itself at ", "تنتهي الجلسة تلقائيًّا في ") + time})
            << c.english;
        if (c.started == QTime(12, 0))
            shoot("closing_time");
        page->sessionButton()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page->busy(); }, kWaitMs));
        test::settle();
        ASSERT_FALSE(page->service().isRunning());
    }
}

TEST_P(LiveClassroomScreensTest, AStartThatFailsSaysWhyAndLeavesThePageIdle)
{
    // Another session holds the port first.
    LiveClassroomService holder(teacherProfiles, clock, LanServerOptions{.address = QHostAddress(u"127.0.0.1"_qs), .port = 0},
                                [key = teacherKey]() -> QCoro::Task<DeviceIdentity> { co_return key; });
    test::wait(holder.start());
    auto* page = new LiveClassroomScreen(
        teacherProfiles, clock, LanServerOptions{.address = QHostAddress(u"127.0.0.1"_qs), .port = *holder.port()},
        [key = teacherKey]() -> QCoro::Task<DeviceIdentity> { co_return key; });
    fireAndForget(navigator->pushAndWait(page, u"classroom-live"_qs), u"test"_qs);
    test::settle();
    page->sessionButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->busy(); }, kWaitMs));
    test::settle();
    EXPECT_FALSE(page->service().isRunning());
    ASSERT_TRUE(page->error().has_value());
    EXPECT_EQ(texts(page, "liveRoomError"), QStringList{*page->error()});
    EXPECT_EQ(page->sessionButton()->text(), en("Start the session", "بدء الجلسة"));
    holder.stop();
}

// A student who typed wrong codes until the teacher's computer made them wait
// reads, in the dialog, how long to wait, and gets in with the right code once
// the wait is over.
TEST_P(LiveClassroomScreensTest, AStudentLockedOutForWrongCodesIsToldHowLongToWaitAndGetsInAfter)
{
    LiveClassroomScreen* page = openTeacherPage();
    startSession(page);
    LiveClassroomService& service = page->service();
    StudentLanDialog* dialog = openDialog(StudentLanMode::receive);
    ASSERT_NE(dialog, nullptr);
    typeIn(dialog->addressField(), dialog->portField(), dialog->codeField(), service);
    const QString code = *service.code();
    dialog->codeField()->setText(code == u"000000" ? u"111111"_qs : u"000000"_qs);
    for (int i = 0; i < PairingGuard::kFreeAttempts; ++i) {
        settleDialog(dialog, dialog->rosterButton());
        EXPECT_EQ(dialog->error(), en("The pairing code is incorrect.", "رمز الاقتران غير صحيح.")) << i;
    }
    dialog->codeField()->setText(code);
    settleDialog(dialog, dialog->rosterButton());
    const QString wait = en("Too many wrong pairing codes were tried. Try again in a minute, and check the code with the "
                            "teacher.",
                            "جُرِّبت رموز اقتران خاطئة كثيرة. حاول مجددًا بعد دقيقة، وتحقّق من الرمز مع المعلّم.");
    EXPECT_EQ(dialog->error(), wait);
    auto* shown = dialog->findChild<ZorvaText*>(u"studentLanError"_qs);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisibleTo(dialog));
    EXPECT_EQ(shown->text(), wait);
    EXPECT_FALSE(dialog->rosterChoice()->isVisibleTo(dialog));
    shoot("student_dialog_locked_out");

    // The wait is over: the same button, the same code, and the roster comes.
    clock.advanceAndSettle(std::chrono::seconds(30));
    ASSERT_TRUE(dialog->rosterButton()->isEnabled());
    QSignalSpy settled(dialog, &StudentLanDialog::settled);
    QTest::mouseClick(dialog->rosterButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled.count() > 0; }, kWaitMs));
    test::settle();
    EXPECT_EQ(dialog->error(), std::nullopt);
    EXPECT_TRUE(dialog->rosterChoice()->isVisibleTo(dialog));
    EXPECT_EQ(dialog->rosterChoice()->count(), 2);
}

TEST_P(LiveClassroomScreensTest, AStudentFetchesAndHandsInOverTheNetworkAndTheTeacherCanFreeTheName)
{
    LiveClassroomScreen* page = openTeacherPage();
    startSession(page);
    LiveClassroomService& service = page->service();

    // A profile no file has named yet: the roster first, the first name preselected.
    StudentLanDialog* dialog = openDialog(StudentLanMode::receive);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->rosterButton()->isVisible());
    EXPECT_FALSE(dialog->actionButton()->isEnabled());
    typeIn(dialog->addressField(), dialog->portField(), dialog->codeField(), service);
    settleDialog(dialog, dialog->rosterButton());
    ASSERT_TRUE(dialog->rosterChoice()->isVisible());
    ASSERT_EQ(dialog->rosterChoice()->count(), 2);
    EXPECT_EQ(dialog->studentId(), u"st_1"_qs);
    EXPECT_TRUE(dialog->actionButton()->isEnabled());
    dialog->rosterChoice()->setCurrentIndex(1);
    emit dialog->rosterChoice()->activated(1);
    EXPECT_EQ(dialog->studentId(), u"st_2"_qs);
    shoot("student_dialog");
    dialog->actionButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogResult->has_value(); }, kWaitMs));
    ASSERT_TRUE(dialogResult->value().has_value());
    EXPECT_EQ((**dialogResult)->message, en("Your assignments arrived.", "وصلت واجباتك من المعلّم."));
    EXPECT_EQ(test::wait(StudentWorkStore(studentProfiles).studentId()), u"st_2"_qs);
    const std::vector<Assignment> mine = test::wait(StudentWorkStore(studentProfiles).assignments());
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0].id, u"as_2"_qs) << "Badr's work, not Amal's";

    // Joining puts the student on the teacher's page, under the roster's name.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service.presence().empty(); }, kWaitMs));
    test::settle();
    EXPECT_EQ(texts(page, "liveRoomPresenceName"), QStringList{u"Badr"_qs});
    EXPECT_EQ(texts(page, "liveRoomPresenceState"), QStringList{en("Connected", "متصل")});
    EXPECT_EQ(texts(page, "liveRoomSeatName"), QStringList{u"Badr"_qs});

    // Sending: no roster section, and the place typed for the fetch is already there.
    dialog = openDialog(StudentLanMode::send);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->rosterChoice()->isVisibleTo(dialog));
    EXPECT_FALSE(dialog->rosterButton()->isVisibleTo(dialog));
    EXPECT_EQ(dialog->codeField()->text(), *service.code());
    dialog->actionButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogResult->has_value(); }, kWaitMs));
    ASSERT_TRUE(dialogResult->value().has_value());
    // This computer is not on file for Badr yet: the work waits for the teacher.
    const QString fingerprint = DeviceIdentity::kept()->fingerprint();
    EXPECT_EQ((**dialogResult)->message,
              fillIn(en("Your work reached your teacher's computer. It counts once your teacher trusts this computer "
                        "(fingerprint {fingerprint}).",
                        "وصل عملك إلى جهاز المعلّم، ويُحتسب حين يعتمد المعلّم هذا الجهاز (البصمة {fingerprint})."),
                     {{u"fingerprint", fingerprint}}));
    test::settle();
    EXPECT_EQ(service.received(), 0);
    auto* devices = page->findChild<ClassroomDevicesPanel*>();
    ASSERT_NE(devices, nullptr);
    EXPECT_EQ(texts(devices, "classroomDeviceStudent"), QStringList{u"Badr"_qs});
    ASSERT_EQ(texts(devices, "classroomDeviceDetail").size(), 1);
    EXPECT_TRUE(texts(devices, "classroomDeviceDetail")[0].contains(fingerprint));
    shoot("teacher_new_device");
    devices->trustButtons()[0]->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.received() == 1; }, kWaitMs));
    test::settle();
    EXPECT_EQ(page->findChild<ClassroomDevicesPanel*>(), nullptr);
    EXPECT_EQ(test::wait(ClassroomStore(teacherProfiles).roster())[1].publicKeyHex, DeviceIdentity::kept()->publicKey);
    ASSERT_EQ(texts(page, "liveRoomPresenceState").size(), 1);
    EXPECT_TRUE(texts(page, "liveRoomPresenceState")[0].startsWith(en("Submitted ", "سلّم ")));
    shoot("teacher_student_in");

    // Freeing the name: asked first, then the student's computer is out.
    auto* free = page->findChild<ZorvaButton*>(u"liveRoomFreeSeat"_qs);
    ASSERT_NE(free, nullptr);
    free->click();
    test::settle();
    ASSERT_TRUE(pressInTopDialog(en("Free", "تحرير")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.seats().empty(); }, kWaitMs));
    test::settle();
    EXPECT_TRUE(texts(page, "liveRoomSeatName").isEmpty());
    EXPECT_TRUE(service.presence().empty());
}

TEST_P(LiveClassroomScreensTest, TheDialogSaysWhatIsWrongAndKeepsTheFields)
{
    LiveClassroomScreen* page = openTeacherPage();
    startSession(page);
    StudentLanDialog* dialog = openDialog(StudentLanMode::receive);
    ASSERT_NE(dialog, nullptr);
    const QString unusable = en("That address or port cannot be used.", "العنوان أو المنفذ غير صحيح.");
    const std::pair<const char*, const char*> places[] = {{"127.0.0.1", "0"}, {"127.0.0.1", "-5"}, {"127.0.0.1", "ab"},
                                                          {"   ", "47611"}};
    for (const auto& [address, port] : places) {
        dialog->addressField()->setText(QString::fromLatin1(address));
        dialog->portField()->setText(QString::fromLatin1(port));
        settleDialog(dialog, dialog->rosterButton());
        EXPECT_EQ(dialog->error(), unusable) << address << " " << port;
    }
    // A wrong code: the client's words, and the fields stay as typed.
    typeIn(dialog->addressField(), dialog->portField(), dialog->codeField(), page->service());
    const QString wrong = *page->service().code() == u"000000" ? u"111111"_qs : u"000000"_qs;
    dialog->codeField()->setText(wrong);
    settleDialog(dialog, dialog->rosterButton());
    EXPECT_EQ(dialog->error(), en("The pairing code is incorrect.", "رمز الاقتران غير صحيح."));
    EXPECT_EQ(texts(dialog, "studentLanError"), QStringList{*dialog->error()});
    EXPECT_EQ(dialog->codeField()->text(), wrong);
    EXPECT_FALSE(dialog->actionButton()->isEnabled()) << "no name chosen yet";
    shoot("student_dialog_error");
    dialog->cancelButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogResult->has_value(); }, kWaitMs));
    EXPECT_FALSE(dialogResult->value().has_value());

    // Sending before any assignment file was imported.
    dialog = openDialog(StudentLanMode::send);
    ASSERT_NE(dialog, nullptr);
    typeIn(dialog->addressField(), dialog->portField(), dialog->codeField(), page->service());
    dialog->portField()->setText(u"0"_qs);
    settleDialog(dialog, dialog->actionButton());
    EXPECT_EQ(dialog->error(), unusable);
    dialog->portField()->setText(QString::number(*page->service().port()));
    settleDialog(dialog, dialog->actionButton());
    EXPECT_EQ(dialog->error(), en("Import your teacher's assignment file first.", "استورد ملف الواجبات من معلّمك أولًا."));
    EXPECT_FALSE(dialogResult->has_value()) << "the dialog stays open";
}

TEST_P(LiveClassroomScreensTest, AnEmptyRosterKeepsTheActionClosed)
{
    const ClassroomStore classroom(teacherProfiles);
    test::wait(classroom.deleteStudent(u"st_1"_qs));
    test::wait(classroom.deleteStudent(u"st_2"_qs));
    LiveClassroomScreen* page = openTeacherPage();
    startSession(page);
    StudentLanDialog* dialog = openDialog(StudentLanMode::receive);
    ASSERT_NE(dialog, nullptr);
    typeIn(dialog->addressField(), dialog->portField(), dialog->codeField(), page->service());
    settleDialog(dialog, dialog->rosterButton());
    EXPECT_EQ(texts(dialog, "studentLanRosterEmpty"), QStringList{en("This teacher's roster is empty.", "كشف هذا المعلّم فارغ.")});
    EXPECT_FALSE(dialog->actionButton()->isEnabled());
}

TEST_P(LiveClassroomScreensTest, TheChatFormRefusesWhatCannotBeUsed)
{
    auto* chat = new ClassroomChatScreen(studentProfiles);
    fireAndForget(navigator->pushAndWait(chat, u"classroom-chat"_qs), u"test"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat->isLoaded(); }, kWaitMs));
    const QString unusable = en("That address or port cannot be used.", "العنوان أو المنفذ غير صحيح.");
    const std::pair<const char*, const char*> places[] = {{"127.0.0.1", "0"}, {"127.0.0.1", "-1"}, {"127.0.0.1", "4x"},
                                                          {"  ", "47611"}};
    for (const auto& [address, port] : places) {
        chat->addressField()->setText(QString::fromLatin1(address));
        chat->portField()->setText(QString::fromLatin1(port));
        test::wait(chat->join());
        EXPECT_EQ(chat->error(), unusable) << address << " " << port;
    }
    chat->addressField()->setText(u"127.0.0.1"_qs);
    chat->portField()->setText(u"47611"_qs);
    test::wait(chat->join());
    EXPECT_EQ(chat->error(), en("Import your teacher's assignment file first.", "استورد ملف الواجبات من معلّمك أولًا."));
    EXPECT_FALSE(chat->joined());
}

// Once the lesson's files have reached the teacher's limit, a file within its own
// limit is refused, and the student reads which limit it met.
TEST_P(LiveClassroomScreensTest, AFileTheLessonHasNoRoomLeftForSaysWhichLimitItMet)
{
    LiveClassroomScreen* page = openTeacherPage();
    startSession(page);
    LiveClassroomService& service = page->service();
    importAssignmentFor(service, u"st_2"_qs);
    // Files from the class have taken the lesson's 200 MB.
    const QByteArray sent(classroom_attachments::kMaxFileBytes, 'z');
    for (qint64 i = 0; i < classroom_attachments::kMaxSessionBytes / classroom_attachments::kMaxFileBytes; ++i)
        ASSERT_EQ(test::wait(service.acceptAttachment(sent, u"f.pdf"_qs, u"st_1"_qs)), AttachmentOutcome::accepted);

    auto* chat = new ClassroomChatScreen(studentProfiles);
    fireAndForget(navigator->pushAndWait(chat, u"classroom-chat"_qs), u"test"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat->isLoaded(); }, kWaitMs));
    typeIn(chat->addressField(), chat->portField(), chat->codeField(), service);
    test::wait(chat->join());
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat->inbox() != nullptr; }, kWaitMs));
    QFile notes(files.path(u"notes.pdf"_qs));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly) && notes.resize(classroom_attachments::kMaxFileBytes));
    notes.close();
    picked = notes.fileName();
    QSignalSpy attached(chat, &ClassroomChatScreen::attached);
    QTest::mouseClick(chat->attachButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return attached.count() > 0; }, kWaitMs));
    const QString message = en("The teacher's computer takes 200 MB of files in one lesson, and this lesson has reached "
                               "that limit.",
                               "يستقبل جهاز المعلّم ٢٠٠ ميغابايت من الملفات في الدرس الواحد، وقد بلغ هذا الدرس ذلك "
                               "الحدّ.");
    EXPECT_EQ(attached[0][0].toString(), message);
    EXPECT_EQ(window.notices.last(), message);
    EXPECT_EQ(service.attachmentBytes(), classroom_attachments::kMaxSessionBytes);
    test::settle();
    shoot("chat_lesson_full");
}

// While other students' submissions under way fill the teacher's room for
// bodies, a file the student attaches is answered busy; after the client's few
// tries the student reads that the teacher's computer is busy.
TEST_P(LiveClassroomScreensTest, AFileSentWhileTheTeacherIsBusyTellsTheStudentToTryAgain)
{
    LiveClassroomScreen* page = openTeacherPage();
    startSession(page);
    LiveClassroomService& service = page->service();
    importAssignmentFor(service, u"st_2"_qs);
    const ClassroomStore classroom(teacherProfiles);
    const qint64 places = LanServerOptions{}.bodyRoomBytes / kMaxCourierFileBytes;
    QList<QByteArray> tokens;
    for (qint64 i = 0; i < places; ++i) {
        const QString id = u"st_f%1"_qs.arg(i);
        test::wait(classroom.saveStudent(RosterStudent{id, u"Filler"_qs, {}, {}, 0}));
        const auto joined = test::wait(service.join(id, u"127.0.0.%1"_qs.arg(10 + i)));
        ASSERT_TRUE(std::holds_alternative<QString>(joined));
        tokens << std::get<QString>(joined).toLatin1();
    }

    auto* chat = new ClassroomChatScreen(studentProfiles);
    fireAndForget(navigator->pushAndWait(chat, u"classroom-chat"_qs), u"test"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat->isLoaded(); }, kWaitMs));
    typeIn(chat->addressField(), chat->portField(), chat->codeField(), service);
    test::wait(chat->join());
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat->inbox() != nullptr; }, kWaitMs));
    QFile notes(files.path(u"notes.pdf"_qs));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write(QByteArray(64 * 1024, 'p'));
    notes.close();
    picked = notes.fileName();

    test::LanRoomFiller filler(*service.port(), *service.code(), tokens, kMaxCourierFileBytes);
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.bodyRoom().takenBytes == places * kMaxCourierFileBytes; }, kWaitMs));
    const int busy = service.bodyRoom().busyAnswers;
    QSignalSpy attached(chat, &ClassroomChatScreen::attached);
    QTest::mouseClick(chat->attachButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return attached.count() > 0; }, kWaitMs));
    const QString message =
        en("The teacher's computer is busy — try again in a moment.", "جهاز المعلّم مشغول الآن — أعد المحاولة بعد لحظات.");
    EXPECT_EQ(attached[0][0].toString(), message);
    EXPECT_EQ(window.notices.last(), message);
    EXPECT_EQ(service.bodyRoom().busyAnswers - busy, 1 + LiveClassroomClient::kBusyRetries);
    EXPECT_TRUE(service.attachments().empty());
    EXPECT_TRUE(chat->attachButton()->isEnabled()) << "the student may try again";
    test::settle();
    shoot("chat_teacher_busy");
}

TEST_P(LiveClassroomScreensTest, TheLessonChatCarriesBothWaysAndFilesArriveOnTheTeachersPage)
{
    LiveClassroomScreen* page = openTeacherPage();
    startSession(page);
    LiveClassroomService& service = page->service();
    importAssignmentFor(service, u"st_2"_qs);

    auto* chat = new ClassroomChatScreen(studentProfiles);
    fireAndForget(navigator->pushAndWait(chat, u"classroom-chat"_qs), u"test"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat->isLoaded(); }, kWaitMs));
    // A wrong code first: the chat view, still connecting, with the client's words.
    typeIn(chat->addressField(), chat->portField(), chat->codeField(), service);
    chat->codeField()->setText(*service.code() == u"000000" ? u"111111"_qs : u"000000"_qs);
    test::wait(chat->join());
    ASSERT_TRUE(chat->joined());
    test::settle();
    EXPECT_EQ(texts(chat, "chatEmptyLine"), QStringList{en("Connecting to your teacher…", "جارٍ الاتصال بجهاز المعلّم…")});
    EXPECT_EQ(texts(chat, "chatError"), QStringList{en("The pairing code is incorrect.", "رمز الاقتران غير صحيح.")});
    EXPECT_EQ(chat->inbox(), nullptr);
    shoot("chat_wrong_code");
    navigator->pop();
    test::settle();

    chat = new ClassroomChatScreen(studentProfiles);
    fireAndForget(navigator->pushAndWait(chat, u"classroom-chat"_qs), u"test"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat->isLoaded(); }, kWaitMs));
    typeIn(chat->addressField(), chat->portField(), chat->codeField(), service);
    // What the teacher says: to everyone, to this student, to another.
    service.say(u"<b>welcome</b>"_qs, {});
    service.say(u"for Badr"_qs, u"st_2"_qs);
    service.say(u"for Amal"_qs, u"st_1"_qs);
    test::wait(chat->join());
    ASSERT_NE(chat->inbox(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat->inbox()->messages().size() == 2; }, kWaitMs));
    test::settle();
    EXPECT_EQ(texts(chat, "chatBubbleText"), (QStringList{u"<b>welcome</b>"_qs, u"for Badr"_qs}))
        << "markup shown as typed; Amal's message stays hers";
    EXPECT_FALSE(chat->chatError().has_value());

    // The student writes; the teacher's page shows the line.
    chat->messageField()->setText(u"salam"_qs);
    QTest::keyClick(chat->messageField(), Qt::Key_Return);
    EXPECT_TRUE(chat->messageField()->text().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.messages().size() == 4; }, kWaitMs));
    test::settle();
    const QStringList lines = texts(page, "liveRoomChatLine");
    ASSERT_EQ(lines.size(), 4);
    // The teacher reads the roster's name, not the name of the student's profile.
    EXPECT_TRUE(lines[3].startsWith(u"Badr: salam"_qs)) << lines[3].toStdString();

    // A turn notice shows by its kind, not by its own text.
    service.setHandRaised(u"127.0.0.1"_qs, true, u"st_2"_qs, u"Badr"_qs);
    ASSERT_TRUE(test::wait(service.grantFloor(u"st_2"_qs)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chat->inbox()->notices().empty(); }, kWaitMs));
    test::settle();
    EXPECT_EQ(texts(chat, "chatNoticeLine"), QStringList{en("It is your turn to recite.", "حان دورك في التسميع.")});

    // Files: a PDF reaches the teacher; a program is refused unsent; one byte past 8 MiB is not read.
    QFile pdf(files.path(u"notes.pdf"_qs));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write(QByteArray(1000, 'p'));
    pdf.close();
    QFile program(files.path(u"tool.exe"_qs));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("MZ");
    program.close();
    QFile big(files.path(u"big.png"_qs));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(classroom_attachments::kMaxFileBytes + 1));
    big.close();
    struct Case {
        QString path;
        QString message;
        bool travels = false;
    };
    const Case cases[] = {
        {pdf.fileName(), en("Your file reached your teacher.", "وصل الملف إلى جهاز المعلّم."), true},
        {program.fileName(), en("That file type is not allowed — images, PDF and audio only.",
                                "نوع الملف غير مسموح — الصور والـPDF والصوت فقط.")},
        {big.fileName(), rtl() ? u"الملف كبير — الحدّ ٨ ميغابايت."_qs : u"That file is too big — the limit is 8 MB."_qs},
    };
    for (const Case& c : cases) {
        picked = c.path;
        QSignalSpy attached(chat, &ClassroomChatScreen::attached);
        chat->attachButton()->click();
        if (c.travels) {
            EXPECT_FALSE(chat->attachButton()->isEnabled()) << "one upload at a time";
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return attached.count() > 0; }, kWaitMs));
        EXPECT_EQ(attached[0][0].toString(), c.message);
        EXPECT_EQ(window.notices.last(), c.message);
        EXPECT_TRUE(chat->attachButton()->isEnabled());
    }
    EXPECT_TRUE(offeredExtensions.contains(u"pdf"_qs));
    EXPECT_EQ(service.attachments().size(), 1u);
    test::settle();
    EXPECT_EQ(texts(page, "liveRoomFileName").size(), 1);
    EXPECT_TRUE(texts(page, "liveRoomFileName")[0].endsWith(u"notes.pdf"_qs));
    EXPECT_EQ(texts(page, "liveRoomFilesKept"), QStringList{rtl() ? u"محفوظة على هذا الجهاز فقط، ٠ ميغابايت"_qs
                                                                  : u"Kept on this machine only · 0 MB"_qs});
    shoot("chat_joined");
    navigator->pop();
    test::settle();
    shoot("teacher_chat");
}

// What the student picks is sent only when it is a plain file: a link they made
// to one is followed, a pipe is refused unopened (it would hold the screen for
// ever), and a file past the limit is not sent, whatever stands in front of it.
TEST_P(LiveClassroomScreensTest, OnlyAPlainFileTheStudentPicksIsSentAndWithinItsLimit)
{
    LiveClassroomScreen* page = openTeacherPage();
    startSession(page);
    LiveClassroomService& service = page->service();
    importAssignmentFor(service, u"st_2"_qs);
    auto* chat = new ClassroomChatScreen(studentProfiles);
    fireAndForget(navigator->pushAndWait(chat, u"classroom-chat"_qs), u"test"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat->isLoaded(); }, kWaitMs));
    typeIn(chat->addressField(), chat->portField(), chat->codeField(), service);
    test::wait(chat->join());
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat->inbox() != nullptr; }, kWaitMs));

    const QString notes = files.write(u"notes.pdf"_qs, QByteArray(1000, 'p'));
    const QString big = files.write(u"big.png"_qs, QByteArray(1, 'b'));
    ASSERT_TRUE(QFile::resize(big, classroom_attachments::kMaxFileBytes + 1));
    ASSERT_TRUE(QFile::link(notes, files.path(u"link.pdf"_qs)));
    ASSERT_TRUE(QFile::link(big, files.path(u"bigLink.png"_qs)));
    ASSERT_EQ(::mkfifo(QFile::encodeName(files.path(u"pipe.pdf"_qs)).constData(), 0600), 0);
    const QString tooBig = rtl() ? u"الملف كبير — الحدّ ٨ ميغابايت."_qs : u"That file is too big — the limit is 8 MB."_qs;
    struct Case {
        QString name;
        QString message;
        size_t arrived = 0;
    };
    const Case cases[] = {
        {u"pipe.pdf"_qs, en("That file type is not allowed — images, PDF and audio only.",
                            "نوع الملف غير مسموح — الصور والـPDF والصوت فقط."), 0},
        {u"link.pdf"_qs, en("Your file reached your teacher.", "وصل الملف إلى جهاز المعلّم."), 1},
        {u"bigLink.png"_qs, tooBig, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        picked = files.path(c.name);
        test::PipeAnswerer answerer(picked, QByteArray(200, 'x'));
        QSignalSpy attached(chat, &ClassroomChatScreen::attached);
        QTest::mouseClick(chat->attachButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return attached.count() > 0; }, kWaitMs)) << "the screen waits on the file";
        EXPECT_EQ(attached[0][0].toString(), c.message);
        EXPECT_EQ(window.notices.last(), c.message);
        EXPECT_TRUE(chat->attachButton()->isEnabled());
        EXPECT_FALSE(answerer.stopAndTellWhetherAReaderCame()) << "the pipe was opened for reading";
        const std::vector<ReceivedAttachment> arrived = service.attachments();
        ASSERT_EQ(arrived.size(), c.arrived) << "what reached the teacher";
        if (c.arrived > 0)
            EXPECT_TRUE(arrived.back().fileName.endsWith(u"link.pdf"_qs)) << arrived.back().fileName.toStdString();
    }
}

// The page counts who is there as it lists them: a student in the chat, who
// never said hello, is connected; one whose computer went quiet still holds
// their name, so nobody is said to be missing.
TEST_P(LiveClassroomScreensTest, TheCountsFollowTheStudentsTheListShows)
{
    LiveClassroomScreen* page = openTeacherPage();
    startSession(page);
    LiveClassroomService& service = page->service();
    const auto connected = [&] {
        const auto* strip = page->findChild<ZorvaStatStrip*>(u"liveRoomStats"_qs);
        return strip ? strip->valueText(0)->text() : QString();
    };
    EXPECT_EQ(connected(), en("0", "٠"));
    ASSERT_NE(page->findChild<ClassroomEmptyState*>(), nullptr);

    LiveClassroomClient amal(u"127.0.0.1"_qs, *service.port(), *service.code());
    test::wait(amal.join(u"st_1"_qs, u"Talib"_qs, u"pc-1"_qs));
    StudentInboxService chat(amal, u"st_1"_qs, u"Talib"_qs);
    test::wait(chat.start());
    test::wait(chat.send(u"here"_qs));
    test::settle();
    EXPECT_EQ(connected(), en("1", "١"));
    EXPECT_EQ(page->findChild<ClassroomEmptyState*>(), nullptr) << "nobody? one student is listed";
    EXPECT_EQ(texts(page, "liveRoomPresenceName"), QStringList{u"Amal"_qs});
    ASSERT_EQ(texts(page, "liveRoomChatLine").size(), 1);
    EXPECT_TRUE(texts(page, "liveRoomChatLine")[0].startsWith(u"Amal: here"_qs));
    shoot("teacher_counts");

    // Quiet for longer than a student stays listed: not connected, but the name is still taken.
    chat.stopPolling();
    clock.advance(std::chrono::seconds(LiveClassroomService::kPresenceSeconds + 1));
    service.ageOutPresence();
    test::settle();
    EXPECT_EQ(connected(), en("0", "٠"));
    EXPECT_TRUE(texts(page, "liveRoomPresenceName").isEmpty());
    EXPECT_EQ(texts(page, "liveRoomSeatName"), QStringList{u"Amal"_qs});
    EXPECT_EQ(page->findChild<ClassroomEmptyState*>(), nullptr);
    // Polling again is being there again.
    test::wait(chat.poll());
    test::settle();
    EXPECT_EQ(connected(), en("1", "١"));
}

// Codes guessed from many computers: the page says so beside the code, as long
// as that session runs.
TEST_P(LiveClassroomScreensTest, ManyWrongCodesAreShownBesideTheCode)
{
    LiveClassroomScreen* page = openTeacherPage();
    startSession(page);
    LiveClassroomService& service = page->service();
    EXPECT_EQ(page->findChild<QWidget*>(u"liveRoomGuessWarning"_qs), nullptr);
    const QString wrong = *service.code() == u"000000" ? u"111111"_qs : u"000000"_qs;
    const QList<test::LanProbeRequest> guesses =
        test::lanWrongCodeGuesses(u"/classroom/roster"_qs, wrong, 10, PairingGuard::kFreeAttempts, 6);
    test::lanProbe(*service.port(), guesses);
    test::settle();
    auto* warning = page->findChild<QWidget*>(u"liveRoomGuessWarning"_qs);
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(warning->isVisibleTo(page));
    QStringList said;
    for (const ZorvaText* text : warning->findChildren<ZorvaText*>())
        said << text->text();
    EXPECT_EQ(said, QStringList{AppLocalizations::of().liveRoomManyWrongCodes()});
    shoot("teacher_guessed");
    page->sessionButton()->click();
    test::settle();
    startSession(page);
    EXPECT_EQ(page->findChild<QWidget*>(u"liveRoomGuessWarning"_qs), nullptr) << "a new code starts untold";
}

// Leaving the page ends the lesson: while a session runs the teacher is asked
// first, and staying keeps every student connected.
TEST_P(LiveClassroomScreensTest, LeavingARunningSessionAsksFirst)
{
    LiveClassroomScreen* page = openTeacherPage();
    auto* back = page->findChild<QAbstractButton*>(u"pageBack"_qs);
    ASSERT_NE(back, nullptr);
    startSession(page);
    back->click();
    test::settle();
    ZorvaDialog* asked = test::topDialog(&window);
    ASSERT_NE(asked, nullptr);
    QStringList said;
    for (const ZorvaText* text : asked->content()->findChildren<ZorvaText*>())
        said << text->text();
    EXPECT_TRUE(said.contains(en("End the lesson?", "إنهاء الدرس؟"))) << said.join(u'|').toStdString();
    shoot("teacher_leave");
    asked->dismiss();
    test::settle();
    EXPECT_EQ(navigator->top(), page) << "staying keeps the page";
    EXPECT_TRUE(page->service().isRunning());

    back->click();
    test::settle();
    ASSERT_TRUE(pressInTopDialog(en("End the session", "إنهاء الجلسة")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return navigator->depth() == 1; }, kWaitMs));

    // Idle, the page is left at once.
    page = openTeacherPage();
    page->findChild<QAbstractButton*>(u"pageBack"_qs)->click();
    test::settle();
    EXPECT_EQ(test::topDialog(&window), nullptr);
    EXPECT_EQ(navigator->depth(), 1);
}

// Paired once, the student's other screens need not be told the place again.
TEST_P(LiveClassroomScreensTest, TheChatKnowsThePlaceTheStudentJoinedFrom)
{
    LiveClassroomScreen* page = openTeacherPage();
    startSession(page);
    LiveClassroomService& service = page->service();
    StudentLanDialog* dialog = openDialog(StudentLanMode::receive);
    ASSERT_NE(dialog, nullptr);
    typeIn(dialog->addressField(), dialog->portField(), dialog->codeField(), service);
    settleDialog(dialog, dialog->rosterButton());
    dialog->actionButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogResult->has_value(); }, kWaitMs));

    auto* chat = new ClassroomChatScreen(studentProfiles);
    fireAndForget(navigator->pushAndWait(chat, u"classroom-chat"_qs), u"test"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat->isLoaded(); }, kWaitMs));
    EXPECT_EQ(chat->addressField()->text(), u"127.0.0.1"_qs);
    EXPECT_EQ(chat->portField()->text(), QString::number(*service.port()));
    EXPECT_EQ(chat->codeField()->text(), *service.code());
    shoot("chat_known_place");
    test::wait(chat->join());
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat->inbox() && chat->inbox()->connected(); }, kWaitMs));
    EXPECT_FALSE(chat->chatError().has_value());
}

TEST_P(LiveClassroomScreensTest, AnAbsentRecipientStaysChosenAndStillGetsTheMessage)
{
    LiveClassroomScreen* page = openTeacherPage();
    startSession(page);
    LiveClassroomService& service = page->service();
    service.notePresence(u"pc-1"_qs, u"st_1"_qs, u"Amal"_qs);
    service.notePresence(u"pc-2"_qs, u"st_2"_qs, u"Badr"_qs);
    test::settle();
    QComboBox* to = page->recipientChoice();
    ASSERT_EQ(to->count(), 3);
    EXPECT_EQ(to->itemText(0), en("The whole class", "كل الفصل"));
    const int badr = to->findData(u"st_2"_qs);
    ASSERT_GE(badr, 0);
    to->setCurrentIndex(badr);

    // Amal is seen again; Badr is not, and ages out.
    clock.advance(std::chrono::seconds(15));
    service.notePresence(u"pc-1"_qs, u"st_1"_qs, u"Amal again"_qs);
    clock.advance(std::chrono::seconds(10));
    service.ageOutPresence();
    test::settle();
    EXPECT_EQ(texts(page, "liveRoomPresenceName"), QStringList{u"Amal"_qs}) << "the first hello's name stays";
    EXPECT_EQ(to->currentData().toString(), u"st_2"_qs);
    page->chatField()->setText(u"are you there?"_qs);
    QTest::keyClick(page->chatField(), Qt::Key_Return);
    ASSERT_EQ(service.messages().size(), 1u);
    EXPECT_EQ(service.messages()[0].studentId, u"st_2"_qs);
    EXPECT_EQ(service.messages()[0].scope, ChatScope::direct);
    EXPECT_TRUE(page->chatField()->text().isEmpty());
    EXPECT_EQ(to->currentData().toString(), u"st_2"_qs) << "the recipient stays chosen";
    to->setCurrentIndex(0);
    page->chatField()->setText(u"   "_qs);
    page->sendChat();
    EXPECT_EQ(service.messages().size(), 1u) << "blank text makes no message";
    EXPECT_TRUE(page->chatField()->text().isEmpty());
}

TEST_P(LiveClassroomScreensTest, MyWorksNetworkActionsOpenOnceTheProfileIsPaired)
{
    LiveClassroomScreen* page = openTeacherPage();
    startSession(page);
    auto* work = new MyWorkScreen(studentProfiles, [](QWidget*, int) -> QCoro::Task<> { co_return; });
    QSignalSpy loaded(work, &MyWorkScreen::loaded);
    fireAndForget(navigator->pushAndWait(work, u"my-work"_qs), u"test"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !work->loading(); }, kWaitMs));
    EXPECT_TRUE(work->getOverLanButton()->isEnabled());
    EXPECT_TRUE(work->importButton()->isEnabled());
    for (ZorvaButton* pairedOnly : {work->chatButton(), work->liveTasmeeButton(), work->sendOverLanButton(), work->sendButton()})
        EXPECT_FALSE(pairedOnly->isEnabled()) << pairedOnly->text().toStdString();

    QSignalSpy finished(work, &MyWorkScreen::finished);
    work->getOverLanButton()->click();
    test::settle();
    ZorvaDialog* top = test::topDialog(&window);
    ASSERT_NE(top, nullptr);
    auto* dialog = qobject_cast<StudentLanDialog*>(top->content());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->mode(), StudentLanMode::receive);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->isLoaded(); }, kWaitMs));
    typeIn(dialog->addressField(), dialog->portField(), dialog->codeField(), page->service());
    settleDialog(dialog, dialog->rosterButton());
    dialog->actionButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() > 0; }, kWaitMs));
    const QString arrived = en("Your assignments arrived.", "وصلت واجباتك من المعلّم.");
    EXPECT_EQ(finished[0][0].toString(), arrived);
    EXPECT_TRUE(window.notices.contains(arrived));
    EXPECT_EQ(work->assignments().size(), 1u) << "the list is loaded again";
    for (ZorvaButton* button : {work->chatButton(), work->liveTasmeeButton(), work->sendOverLanButton(), work->sendButton()})
        EXPECT_TRUE(button->isEnabled()) << button->text().toStdString();
    shoot("my_work_paired");

    work->chatButton()->click();
    test::settle();
    EXPECT_NE(qobject_cast<ClassroomChatScreen*>(navigator->top()), nullptr);
    navigator->pop();
    test::settle();
    work->liveTasmeeButton()->click();
    test::settle();
    EXPECT_NE(qobject_cast<LiveTasmeeScreen*>(navigator->top()), nullptr) << "the application's own live tasmee";
}

// A class arriving at once: sixty hellos, the chat and two hands of one turn of
// the event loop show together in one refresh, in the service's order; in the
// next turn the oldest messages pass the cap and half the class goes quiet.
// The waiting students' chips wrap: 8 apart in a row, 4 between rows.
TEST_P(LiveClassroomScreensTest, TheWaitingChipsWrapFourApartFromRowToRow)
{
    LiveClassroomScreen* page = openTeacherPage();
    startSession(page);
    LiveClassroomService& service = page->service();
    for (int i = 1; i <= 14; ++i)
        service.setHandRaised(u"127.0.0.1"_qs, true, u"st_w%1"_qs.arg(i), u"Student %1"_qs.arg(i));
    test::settle();
    auto* box = page->findChild<QWidget*>(u"tasmeeQueueChips"_qs);
    ASSERT_NE(box, nullptr);
    QList<QRect> chips;
    for (const QAbstractButton* chip : box->findChildren<QAbstractButton*>(u"tasmeeQueueChip"_qs))
        if (chip->isVisibleTo(page))
            chips << chip->geometry();
    ASSERT_EQ(chips.size(), 14);
    std::sort(chips.begin(), chips.end(), [](const QRect& a, const QRect& b) {
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    ASSERT_GT(chips.last().top(), chips.first().top()) << "fourteen chips wrap onto a second row";
    ASSERT_EQ(chips[1].top(), chips[0].top());
    EXPECT_EQ(chips[1].left() - (chips[0].right() + 1), 8) << "the gap beside a chip";
    const auto next = std::find_if(chips.begin(), chips.end(), [&](const QRect& r) { return r.top() > chips[0].top(); });
    ASSERT_NE(next, chips.end());
    EXPECT_EQ(next->top() - (chips[0].bottom() + 1), 4) << "the gap between rows of chips";
    box->grab().save(::test::screenshotPath(QStringLiteral("tasmee_queue_chips_%1.png").arg(rtl() ? u"ar"_qs : u"en"_qs)));
}

TEST_P(LiveClassroomScreensTest, ABurstOfChangesShowsWhollyInOneRefresh)
{
    LiveClassroomScreen* page = openTeacherPage();
    startSession(page);
    LiveClassroomService& service = page->service();
    constexpr int kClass = 60;
    const int before = page->refreshes();
    QStringList present;
    for (int i = 1; i <= kClass; ++i) {
        clock.advance(std::chrono::milliseconds(100));
        service.notePresence(u"pc-%1"_qs.arg(i), u"st_x%1"_qs.arg(i), u"Student %1"_qs.arg(i));
        present.prepend(u"Student %1"_qs.arg(i));
    }
    service.postStudentMessage(u"Student 3"_qs, u"st_x3"_qs, u"first"_qs);
    service.say(u"second"_qs, {});
    service.postStudentMessage(u"Student 7"_qs, u"st_x7"_qs, u"third"_qs);
    service.setHandRaised(u"127.0.0.1"_qs, true, u"st_x9"_qs, u"Student 9"_qs);
    service.setHandRaised(u"127.0.0.1"_qs, true, u"st_x4"_qs, u"Student 4"_qs);
    test::settle();
    EXPECT_EQ(page->refreshes() - before, 1);
    EXPECT_EQ(textsDown(page, "liveRoomPresenceName"), present) << "most recently seen first";
    const auto* strip = page->findChild<ZorvaStatStrip*>(u"liveRoomStats"_qs);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->valueText(0)->text(), en("60", "٦٠"));
    QStringList lines = textsDown(page, "liveRoomChatLine");
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(u"Student 3: first  "_qs)) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(u": second  "_qs)) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(u"Student 7: third  "_qs)) << lines[2].toStdString();
    QStringList hands;
    for (const QAbstractButton* chip : page->findChildren<QAbstractButton*>(u"tasmeeQueueChip"_qs))
        if (chip->isVisibleTo(page))
            hands << chip->text();
    EXPECT_EQ(hands, (QStringList{u"Student 9"_qs, u"Student 4"_qs})) << "in the order raised";
    QComboBox* to = page->recipientChoice();
    ASSERT_EQ(to->count(), kClass + 1);
    EXPECT_EQ(to->itemText(1), u"Student 60"_qs);
    EXPECT_EQ(to->itemData(kClass).toString(), u"st_x1"_qs);
    shoot("teacher_sixty");
    auto* scroll = page->findChild<QScrollArea*>(u"liveRoomChatScroll"_qs);
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), scroll->verticalScrollBar()->maximum()) << "the newest line in view";
    // All sixty cards, below the fold of the window.
    const QList<QWidget*> cards = page->findChildren<QWidget*>(u"liveRoomPresence"_qs);
    ASSERT_FALSE(cards.isEmpty());
    cards.first()->parentWidget()->grab().save(::test::screenshotPath(
        QStringLiteral("live_classroom_teacher_sixty_cards_%1.png").arg(rtl() ? u"ar"_qs : u"en"_qs)));

    // The students seen in the first three seconds go quiet; one of them comes
    // back; the teacher writes past the cap of the chat.
    clock.advance(std::chrono::milliseconds(LiveClassroomService::kPresenceSeconds * 1000 - 2950));
    service.notePresence(u"pc-5"_qs, u"st_x5"_qs, u"Student 5"_qs);
    service.ageOutPresence();
    for (int n = 1; n <= classroom_limits::kMaxMessages; ++n)
        service.say(u"note %1"_qs.arg(n), {});
    const int second = page->refreshes();
    test::settle();
    EXPECT_EQ(page->refreshes() - second, 1);
    QStringList left{u"Student 5"_qs};
    for (int i = kClass; i > 30; --i)
        left << u"Student %1"_qs.arg(i);
    EXPECT_EQ(textsDown(page, "liveRoomPresenceName"), left);
    strip = page->findChild<ZorvaStatStrip*>(u"liveRoomStats"_qs);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->valueText(0)->text(), en("31", "٣١"));
    lines = textsDown(page, "liveRoomChatLine");
    ASSERT_EQ(lines.size(), classroom_limits::kMaxMessages);
    for (int n = 1; n <= classroom_limits::kMaxMessages; ++n)
        ASSERT_TRUE(lines[n - 1].contains(u": note %1  "_qs.arg(n))) << n << ": " << lines[n - 1].toStdString();
    EXPECT_EQ(to->count(), 32);
}

// A turn of changes leaves every card, line and seat that did not change the
// widget it was: only what is new or changed is made.
TEST_P(LiveClassroomScreensTest, ABurstRemakesOnlyWhatChanged)
{
    const DeviceIdentity chadiKey = DeviceIdentity::generate();
    test::wait(ClassroomStore(teacherProfiles)
                   .saveStudent(RosterStudent{u"st_3"_qs, u"Chadi"_qs, {}, chadiKey.publicKey, 0}));
    LiveClassroomScreen* page = openTeacherPage();
    startSession(page);
    LiveClassroomService& service = page->service();
    for (const QString& id : {u"st_1"_qs, u"st_2"_qs, u"st_3"_qs})
        ASSERT_TRUE(std::holds_alternative<QString>(test::wait(service.join(id, u"127.0.0.1"_qs, u"pc"_qs))));
    service.say(u"hello class"_qs, {});
    service.postStudentMessage(u"Amal"_qs, u"st_1"_qs, u"salam"_qs);
    test::settle();
    const auto cardsByName = [&] {
        QHash<QString, QPointer<QWidget>> out;
        for (QWidget* card : page->findChildren<QWidget*>(u"liveRoomPresence"_qs))
            if (card->isVisibleTo(page))
                out.insert(card->findChild<ZorvaText*>(u"liveRoomPresenceName"_qs)->text(), card);
        return out;
    };
    const auto visible = [&](const char* name) {
        QList<QPointer<ZorvaText>> out;
        for (ZorvaText* text : page->findChildren<ZorvaText*>(QString::fromLatin1(name)))
            if (text->isVisibleTo(page))
                out << text;
        return out;
    };
    const QHash<QString, QPointer<QWidget>> cards = cardsByName();
    const QList<QPointer<ZorvaText>> lines = visible("liveRoomChatLine");
    const QList<QPointer<ZorvaText>> seats = visible("liveRoomSeatName");
    ASSERT_EQ(cards.size(), 3);
    ASSERT_EQ(lines.size(), 2);
    ASSERT_EQ(seats.size(), 3);

    // Chadi hands in work, Dina says hello, Badr and the teacher write.
    Submission work;
    work.id = u"sub_1"_qs;
    work.studentId = u"st_3"_qs;
    work.studentName = u"Chadi"_qs;
    work.at = clock.nowMs();
    const QString document =
        CourierDocument::issue(chadiKey, u"Chadi"_qs, CourierKind::submission, work.toJson(), clock).encode();
    ASSERT_EQ(test::wait(service.acceptSubmission(document, u"st_3"_qs, u"127.0.0.1"_qs)),
              ClassroomSubmitOutcome::accepted);
    service.notePresence(u"pc-4"_qs, u"st_4"_qs, u"Dina"_qs);
    service.postStudentMessage(u"Badr"_qs, u"st_2"_qs, u"here"_qs);
    service.say(u"well done"_qs, {});
    test::settle();

    const QHash<QString, QPointer<QWidget>> now = cardsByName();
    ASSERT_EQ(now.size(), 4);
    for (const QString& name : {u"Amal"_qs, u"Badr"_qs}) {
        EXPECT_NE(cards[name], nullptr) << name.toStdString() << "'s card was made again";
        EXPECT_EQ(now[name], cards[name]) << name.toStdString();
    }
    ASSERT_NE(cards[u"Chadi"_qs], nullptr);
    EXPECT_EQ(now[u"Chadi"_qs], cards[u"Chadi"_qs]) << "the card of the work handed in changes in place";
    ASSERT_NE(now[u"Chadi"_qs], nullptr);
    EXPECT_TRUE(now[u"Chadi"_qs]->findChild<ZorvaText*>(u"liveRoomPresenceState"_qs)->text().startsWith(
        en("Submitted ", "سلّم ")));
    ASSERT_NE(now[u"Chadi"_qs]->findChild<ZorvaIconView*>(), nullptr);
    EXPECT_EQ(now[u"Chadi"_qs]->findChild<ZorvaIconView*>()->name(), u"check_circle"_qs);
    EXPECT_EQ(now[u"Amal"_qs]->findChild<ZorvaIconView*>()->name(), u"radio_button_checked"_qs);
    ASSERT_NE(now[u"Dina"_qs], nullptr);
    const QList<QPointer<ZorvaText>> linesNow = visible("liveRoomChatLine");
    ASSERT_EQ(linesNow.size(), 4);
    EXPECT_EQ(linesNow.mid(0, 2), lines) << "the lines already shown stay";
    EXPECT_TRUE(linesNow[2]->text().startsWith(u"Badr: here"_qs));
    EXPECT_EQ(visible("liveRoomSeatName"), seats) << "nobody took or left a seat";
    EXPECT_TRUE(std::all_of(seats.begin(), seats.end(), [](const QPointer<ZorvaText>& seat) { return !seat.isNull(); }));
}

// Students saying hello keep the cards they have: a turn that changes nothing
// leaves every card where it was, a student seen again goes to the top with the
// same card and only the cards above its old place move down, and the counts
// change in the same strip. The page below the cards makes room for all of them.
TEST_P(LiveClassroomScreensTest, AStudentSeenAgainMovesTheirOwnCardToTheTop)
{
    LiveClassroomScreen* page = openTeacherPage();
    startSession(page);
    LiveClassroomService& service = page->service();
    const auto hello = [&](int i) {
        clock.advance(std::chrono::milliseconds(500));
        service.notePresence(u"pc-%1"_qs.arg(i), u"st_m%1"_qs.arg(i), u"Student %1"_qs.arg(i));
    };
    for (int i = 1; i <= 5; ++i)
        hello(i);
    test::settle();
    const auto names = [](const QStringList& numbers) {
        QStringList out;
        for (const QString& n : numbers)
            out << u"Student "_qs + n;
        return out;
    };
    ASSERT_EQ(textsDown(page, "liveRoomPresenceName"), names({u"5"_qs, u"4"_qs, u"3"_qs, u"2"_qs, u"1"_qs}));
    // Each card and where it stands in the list of cards.
    struct Shown {
        QPointer<QWidget> card;
        QRect at;
    };
    const auto bottomOnPage = [&](const Shown& shown) { return shown.card->mapTo(page, QPoint(0, shown.at.height())).y(); };
    const auto shownNow = [&] {
        QHash<QString, Shown> out;
        for (QWidget* card : page->findChildren<QWidget*>(u"liveRoomPresence"_qs))
            if (card->isVisibleTo(page))
                out.insert(card->findChild<ZorvaText*>(u"liveRoomPresenceName"_qs)->text(), Shown{card, card->geometry()});
        return out;
    };
    const QHash<QString, Shown> first = shownNow();
    ASSERT_EQ(first.size(), 5);
    auto* strip = page->findChild<ZorvaStatStrip*>(u"liveRoomStats"_qs);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->valueText(0)->text(), en("5", "٥"));
    // One card under another, as wide as the list, 8 apart.
    QList<QRect> down;
    for (const QString& name : names({u"5"_qs, u"4"_qs, u"3"_qs, u"2"_qs, u"1"_qs}))
        down << first[name].at;
    for (int i = 1; i < down.size(); ++i) {
        EXPECT_EQ(down[i].top(), down[i - 1].bottom() + 1 + 8) << i;
        EXPECT_EQ(down[i].left(), down[0].left()) << i;
        EXPECT_EQ(down[i].width(), down[0].width()) << i;
    }
    EXPECT_GT(down[0].width(), 400) << "the cards take the page's width";
    EXPECT_GT(down[0].height(), 20);
    const auto* firewall = page->findChild<ZorvaText*>(u"liveRoomFirewall"_qs);
    ASSERT_NE(firewall, nullptr);
    EXPECT_GT(firewall->mapTo(page, QPoint()).y(), bottomOnPage(first[u"Student 1"_qs]))
        << "the note stays below the last card";

    // A turn that changes no card: the teacher writes.
    const int before = page->refreshes();
    service.say(u"salam"_qs, {});
    test::settle();
    ASSERT_GT(page->refreshes(), before);
    const QHash<QString, Shown> same = shownNow();
    for (auto it = first.begin(); it != first.end(); ++it) {
        EXPECT_EQ(same[it.key()].card, it->card) << it.key().toStdString();
        EXPECT_EQ(same[it.key()].at, it->at) << it.key().toStdString();
    }

    // Student 2 says hello again; Student 6 joins.
    hello(2);
    test::settle();
    ASSERT_EQ(textsDown(page, "liveRoomPresenceName"), names({u"2"_qs, u"5"_qs, u"4"_qs, u"3"_qs, u"1"_qs}));
    const QHash<QString, Shown> moved = shownNow();
    for (auto it = first.begin(); it != first.end(); ++it)
        EXPECT_EQ(moved[it.key()].card, it->card) << it.key().toStdString() << "'s card was made again";
    EXPECT_EQ(moved[u"Student 2"_qs].at, first[u"Student 5"_qs].at) << "at the top";
    EXPECT_EQ(moved[u"Student 5"_qs].at, first[u"Student 4"_qs].at);
    EXPECT_EQ(moved[u"Student 3"_qs].at, first[u"Student 2"_qs].at);
    EXPECT_EQ(moved[u"Student 1"_qs].at, first[u"Student 1"_qs].at) << "below the old place nothing moved";
    hello(6);
    test::settle();
    EXPECT_EQ(textsDown(page, "liveRoomPresenceName"),
              names({u"6"_qs, u"2"_qs, u"5"_qs, u"4"_qs, u"3"_qs, u"1"_qs}));
    EXPECT_EQ(shownNow()[u"Student 2"_qs].card, first[u"Student 2"_qs].card);
    EXPECT_EQ(page->findChild<ZorvaStatStrip*>(u"liveRoomStats"_qs), strip) << "the counts change in place";
    EXPECT_EQ(strip->valueText(0)->text(), en("6", "٦"));
    EXPECT_GT(firewall->mapTo(page, QPoint()).y(), bottomOnPage(shownNow()[u"Student 1"_qs]));
    shoot("teacher_moved");
}

// The teacher closes the window while the game's host screen stands over the
// page with a game open: the page ends the session as it goes, and nothing is
// built again for the game's end into the window being taken apart.
TEST_P(LiveClassroomScreensTest, ClosingTheWindowOverAnOpenGameEndsTheSessionCleanly)
{
    auto* own = new QWidget;
    own->setLayoutDirection(GetParam());
    auto* shown = new ZorvaNavigator(own);
    auto* fill = new QVBoxLayout(own);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(shown);
    shown->setHome(new QWidget);
    own->resize(900, 1100);
    own->show();
    LiveClassroomScreen* page = openTeacherPage({}, shown);
    startSession(page);
    ClassroomGameController& game = page->service().game();
    game.setLoader(test::challengeBankLoader(test::challengeQuestions({{ChallengeCategory::quran, {{1, 8}}}})));
    QTest::mouseClick(page->gameButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return qobject_cast<ClassroomGameHostScreen*>(shown->top()); }, kWaitMs));
    auto* host = qobject_cast<ClassroomGameHostScreen*>(shown->top());
    host->setCategory(ChallengeCategory::quran);
    host->setCount(5);
    host->openGame();
    ASSERT_TRUE(QTest::qWaitFor([&] { return game.game() != nullptr; }, kWaitMs));
    test::settle();
    const quint16 port = *page->service().port();
    QPointer<LiveClassroomScreen> pageGone(page);
    QPointer<ClassroomGameHostScreen> hostGone(host);
    delete own;
    EXPECT_TRUE(pageGone.isNull());
    EXPECT_TRUE(hostGone.isNull());
    test::drain();
    QTcpSocket probe;
    probe.connectToHost(QHostAddress(u"127.0.0.1"_qs), port);
    EXPECT_FALSE(probe.waitForConnected(1000)) << "the session ended with the page";
}

ZORVA_IN_BOTH_DIRECTIONS(LiveClassroomScreensTest);

} // namespace
} // namespace zorva::live_classroom_screens_test
