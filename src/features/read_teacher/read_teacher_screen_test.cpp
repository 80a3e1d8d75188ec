// The entry into read to a teacher against the loopback eduTasmee, in both
// languages: the sign-in card while no account is signed in, the door with its
// configuration (notice, open and closed tracks, the donation card), what a track
// card, the teachers' tile and the history button open, the student's details
// asked once before the first list, and a sign-out elsewhere closing what lies
// above the entry screen.

#include "features/read_teacher/read_teacher_screen.h"

#include "content/live/read_teacher_service.h"
#include "features/read_teacher/read_history_screen.h"
#include "features/read_teacher/read_teacher_components.h"
#include "features/read_teacher/read_teacher_door.h"
#include "features/read_teacher/read_teacher_gate.h"
#include "features/read_teacher/read_teachers_screen.h"
#include "features/read_teacher/widgets/donation_progress_bar.h"
#include "features/account/zorva_account_bar.h"
#include "features/account/zorva_sign_in.h"
#include "support/dialogs.h"
#include "support/fake_tool_data.h"
#include "support/notice_window.h"
#include "support/pictures.h"
#include "support/screen_test.h"
#include "support/sign_in_card_check.h"
#include "support/tasmee_world.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::wait;
using Fault = test::LiveGatewayServer::Fault;

// What a route was opened with.
struct ReadEntryOpened {
    QString route;
    // Set by the list maker only; entries for the gate and the history leave it empty.
    std::optional<ReadTrack> track;
    ReadStudent student;
    std::optional<QString> notice;
    // Filled by the history maker only; for the gate and the list the gender is inside student.
    ReadGender gender = ReadGender::male;
};

// Hosts a real entry screen in a navigator, with a test server behind the session and fake profile
// data behind the store. A test first chooses the session with signIn, signInAs or signedOut and
// then calls open, because the screen takes the session pointer when it is built. Unless the app's
// own screens are asked for, the route makers only record what they were given in opened and
// answer blank pages.
class ReadTeacherScreenTest : public test::ScreenTest {
protected:
    void SetUp() override
    {
        test::ScreenTest::SetUp();
        window = std::make_unique<test::NoticeWindow>();
        window->resize(760, 900);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new ZorvaNavigator;
        layout->addWidget(navigator);
        // The home page lies beneath the entry screen, so popping the screen leaves a valid stack
        // and the depth is two while the door is on top.
        navigator->setHome(new QWidget, u"/"_qs);
        window->show();
    }
    void TearDown() override
    {
        // The window holds the navigator and its pages, so they are destroyed while the session
        // they use still exists. Resetting the session first would take it away from under a
        // living screen.
        window.reset();
        test::drain();
        session.reset();
        test::ScreenTest::TearDown();
    }
    QString text(const char* english, const char* arabic) const
    {
        // The reading direction of the run stands for its language: right to left expects the
        // Arabic text.
        return rtl() ? QString::fromUtf8(arabic) : QString::fromUtf8(english);
    }
    void signIn()
    {
        // The account name Amina is what the later cases expect as the suggested student's name.
        session = w.world.signedIn(test::TasmeeWorld::kStudent, u"Amina"_qs, w.studentFolder.path());
    }
    // An account of its own, named so on the server too (a renewal brings the server's name).
    void signInAs(const QString& uid, const QString& name)
    {
        w.world.server.addAccount({uid, name, u"someone@example.test"_qs, u"google.com"_qs});
        session = w.world.signedIn(uid, name, w.studentFolder.path());
    }
    void signedOut()
    {
        // The session is loaded before the screen sees it, so the screen starts on the sign-in
        // card and not on the loading body.
        session = std::make_unique<ZorvaAccountSession>(test::TasmeeWorld::kStudent, w.studentFolder.path(),
                                                        w.world.services);
        wait(session->load());
    }
    ReadTeacherRoutes routes()
    {
        // The service options stay at their defaults. Each maker notes its arguments before
        // answering a page, so the size of opened is also the number of pages made.
        ReadTeacherRoutes made;
        // Only the object name tells these blank pages apart. They have no parent here, since the
        // navigator takes them once pushed.
        const auto page = [](const char* name) {
            auto* shown = new QWidget;
            shown->setObjectName(QString::fromLatin1(name));
            return shown;
        };
        made.teachers = [this, page](const ReadTeachersRequest& request) -> QWidget* {
            ReadEntryOpened entry;
            entry.route = u"read-teacher-list"_qs;
            entry.track = request.track;
            entry.student = request.student;
            entry.notice = request.notice;
            opened.append(entry);
            // screen is assigned in open before a tap can run a maker, so the makers may compare
            // with it. The list must get the very service and clock of the entry screen, not
            // others of the same kind.
            EXPECT_EQ(request.service, screen->service());
            EXPECT_EQ(request.clock, &w.world.clock);
            return page("teachersPage");
        };
        made.gate = [this, page](std::shared_ptr<ReadTeacherService> service, ReadStudent suggested) -> QWidget* {
            EXPECT_EQ(service, screen->service());
            ReadEntryOpened entry;
            entry.route = u"read-teacher-desk"_qs;
            entry.student = suggested;
            opened.append(entry);
            return page("gatePage");
        };
        made.history = [this, page](std::shared_ptr<ReadTeacherService>, ReadGender gender) -> QWidget* {
            ReadEntryOpened entry;
            entry.route = u"read-teacher-history"_qs;
            entry.gender = gender;
            opened.append(entry);
            return page("historyPage");
        };
        return made;
    }
    ReadTeacherScreen* open(ProfileGender gender = ProfileGender::Female, bool appScreens = false)
    {
        ProfileModel profile;
        // storedStudent and the sections set by the tests use the same id, so it has to match for
        // the store to find its data.
        profile.id = u"p1"_qs;
        profile.name = u"Amina"_qs;
        profile.gender = gender;
        // With no call to signIn or signedOut before it, the session pointer here would be null
        // and the screen would have no service.
        screen = new ReadTeacherScreen(profile, session.get(), data, w.world.clock,
                                       appScreens ? ReadTeacherRoutes::standard() : routes());
        navigator->push(screen, u"read-teacher"_qs);
        test::settle();
        return screen;
    }
    // Waits up to ten seconds for the door to stop loading, which includes ending in failure, so
    // callers still check which state it reached. Null means that the screen shows no door at all;
    // a timeout fails the expectation but still returns the door.
    ReadTeacherDoor* readyDoor()
    {
        auto* door = qobject_cast<ReadTeacherDoor*>(screen->door());
        EXPECT_NE(door, nullptr);
        if (!door)
            return nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return door->state() != ReadTeacherDoor::State::loading; }, 10000));
        return door;
    }
    // The outcome of the wait is dropped because the return value tells it: null after five
    // seconds without a dialog. A caller may therefore also use it for a dialog that need not
    // appear.
    ZorvaDialog* waitForDialog()
    {
        (void)QTest::qWaitFor([this] { return test::topDialog(window.get()) != nullptr; }, 5000);
        return test::topDialog(window.get());
    }
    // A missing dialog or label reads as an empty string, so a comparison with the expected text
    // fails instead of crashing.
    QString dialogText(const char* name) const
    {
        ZorvaDialog* dialog = test::topDialog(window.get());
        auto* label = dialog ? dialog->findChild<ZorvaText*>(QString::fromLatin1(name)) : nullptr;
        return label ? label->text() : QString();
    }
    // The assertions leave only this helper, not the test that called it, so a test goes on after
    // a missing button and has to check the effect of the press itself.
    void pressInDialog(const char* name)
    {
        ZorvaDialog* dialog = test::topDialog(window.get());
        ASSERT_NE(dialog, nullptr);
        auto* button = dialog->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        test::settle();
    }
    // Each run checks that the window shows something. The image is written only when
    // ZORVA_SHOTS_DIR names a folder, and the language suffix keeps the two runs from overwriting
    // each other.
    void picture(const QString& name)
    {
        test::drain();
        const QImage image = window->grab().toImage();
        EXPECT_TRUE(::test::showsContent(image)) << name.toStdString();
        const QString folder = qEnvironmentVariable("ZORVA_SHOTS_DIR");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        image.save(QDir(folder).filePath(name + (rtl() ? u"_ar.png"_qs : u"_en.png"_qs)));
    }
    // The answer always carries the notice. Without a donation the key is left out altogether
    // instead of being sent as null.
    static Json configAnswer(bool quran, bool mutoon, bool desktopOff, std::optional<Json> donate = std::nullopt)
    {
        Json answer = Json::object();
        answer["open"] = Json{{"quran", quran}, {"mutoon", mutoon}, {"desktopOff", desktopOff}};
        answer["notice"] = "Placeholder notice for the test.";
        if (donate)
            answer["donate"] = *donate;
        return answer;
    }
    Json storedStudent() const { return data.stored(u"p1"_qs, ReadTeacherStore::kSection); }

    // Members are destroyed in reverse order, so the world stays first: the session is built on
    // its services and must go before it.
    test::TasmeeWorld w;
    test::FakeToolData data;
    std::unique_ptr<ZorvaAccountSession> session;
    std::unique_ptr<test::NoticeWindow> window;
    ZorvaNavigator* navigator = nullptr;
    ReadTeacherScreen* screen = nullptr;
    QList<ReadEntryOpened> opened;
};

TEST_P(ReadTeacherScreenTest, WithoutAnAccountTheSignInCardShowsAndRetriesItsMethods)
{
    signedOut();
    // The fault is queued before the screen opens because the card asks for its methods by itself.
    // It hits one request only, which lets the retry below succeed.
    w.world.server.failNext(u"eduAuthProviders"_qs, Fault::internal());
    open();
    EXPECT_EQ(screen->body(), ReadTeacherScreen::Body::signIn);
    EXPECT_FALSE(screen->findChild<QAbstractButton*>(u"readHistory"_qs));
    auto* card = screen->findChild<ZorvaSignInCard*>();
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->showing() != ZorvaSignInCard::Showing::Loading; }, 10000));
    // The first wait ends on failure as well as on choices, so the kind is asserted before the
    // failure view is used.
    ASSERT_EQ(card->showing(), ZorvaSignInCard::Showing::Failure);
    EXPECT_EQ(card->failureView()->message(),
              text("Zorva's service cannot be reached right now. Try again shortly.",
                   "تعذّر الوصول إلى خدمة زورفا الآن. حاول بعد قليل."));
    QTest::mouseClick(card->failureView()->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->showing() == ZorvaSignInCard::Showing::Choices; }, 10000));
    // Two methods are what the test server offers; the queued fault must not leave them missing or
    // disabled after the retry.
    EXPECT_EQ(card->choices()->methodButtons().size(), 2);
    EXPECT_TRUE(card->choices()->methodsEnabled());
    EXPECT_EQ(card->findChild<ZorvaText*>(u"signInCardTitle"_qs)->text(),
              text("Sign in with your Zorva account", "سجّل الدخول بحساب زورفا"));
    picture(u"read_entry_sign_in"_qs);
    // Nothing of the service is asked before an account is there.
    EXPECT_EQ(w.tasmee.ops().size(), 0);
}

// As every feature that asks for an account shows it: the failures told whole,
// the methods the service offers.
TEST_P(ReadTeacherScreenTest, TheSignInCardTellsItsFailuresWholeAndShowsTheOfferedMethods)
{
    signedOut();
    // The server is prepared before the screen exists, since the card sends its first request on
    // opening.
    test::prepareSignInCard(w.world.server);
    open();
    // The shared check gets this feature's own card text and a prefix that keeps its pictures
    // apart from the others.
    test::checkSignInCard(screen, w.world.server, w.world.browserOpens, AppLocalizations::of().readSignInCardText(),
                          [this](const QString& name) { picture(name); }, u"read_entry_card"_qs);
}

TEST_P(ReadTeacherScreenTest, TheDoorShowsTheConfigurationOnceAndAClosedTrackShowsWhy)
{
    signIn();
    // The empty title makes the card fall back on its own wording, and 250 of 1,000 is a campaign
    // still running, so both the progress and the donate button are expected.
    Json donate{{"url", "https://donate.example.test/read"}, {"title", ""},
                {"progress", Json{{"target", 1000}, {"collected", 250}}}};
    // One track open and one closed puts both kinds of card on the same door. desktopOff is false,
    // so the closed one must give the plain maintenance text.
    w.tasmee.setConfigAnswer(configAnswer(true, false, false, donate));
    open();
    ReadTeacherDoor* door = readyDoor();
    ASSERT_NE(door, nullptr);
    ASSERT_EQ(door->state(), ReadTeacherDoor::State::ready);
    EXPECT_TRUE(screen->findChild<QAbstractButton*>(u"readHistory"_qs));
    auto* bar = qobject_cast<ZorvaAccountBar*>(door->accountBar());
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->labelText()->text().contains(u"Amina"_qs));
    auto* notice = door->findChild<ReadNoticeBar*>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(), u"Placeholder notice for the test."_qs);

    ReadTrackCard* quran = door->trackCard(ReadTrack::quran);
    ReadTrackCard* mutoon = door->trackCard(ReadTrack::mutoon);
    ASSERT_TRUE(quran && mutoon);
    EXPECT_TRUE(quran->isOpen());
    // An open card has no badge. The closed one has, and its accessible name also ends with the
    // word for maintenance, so a screen reader tells the same.
    EXPECT_EQ(quran->badge(), nullptr);
    EXPECT_EQ(quran->accessibleName(), text("Recite the Holy Quran", "تسميع القرآن الكريم"));
    EXPECT_FALSE(mutoon->isOpen());
    ASSERT_NE(mutoon->badge(), nullptr);
    EXPECT_EQ(mutoon->accessibleName(), text("Recite the scholarly texts (Mutoon) — Maintenance",
                                             "تسميع متون طالب العلم — صيانة"));
    ASSERT_NE(door->teacherTile(), nullptr);
    EXPECT_EQ(door->teacherTile()->titleText()->text(), text("Teacher dashboard", "لوحة المعلم"));

    ReadDonateCard* donation = door->donateCard();
    ASSERT_NE(donation, nullptr);
    EXPECT_EQ(donation->title(), text("Donate to the association", "تبرّع للجمعية"));
    EXPECT_TRUE(donation->showsProgress());
    EXPECT_NE(donation->donateButton(), nullptr);
    picture(u"read_entry_door"_qs);

    // The session's other notices leave the door and its configuration alone.
    emit session->changed();
    test::settle();
    // The same pointer together with a single config request shows that rebuild returned early: a
    // new door would have asked for its configuration again.
    EXPECT_EQ(screen->door(), door);
    EXPECT_EQ(w.tasmee.opCount(u"config"_qs), 1);

    // A closed track still answers a tap: with the maintenance window, and nothing opens.
    QTest::mouseClick(mutoon, Qt::LeftButton);
    ASSERT_NE(waitForDialog(), nullptr);
    EXPECT_EQ(dialogText("readMaintenanceTitle"),
              text("Recite the scholarly texts (Mutoon)", "تسميع متون طالب العلم"));
    EXPECT_EQ(dialogText("readMaintenanceText"),
              text("This section is under maintenance for now and will be back soon.",
                   "هذا القسم تحت الصيانة مؤقتًا، وسيعود قريبًا بإذن الله."));
    picture(u"read_entry_maintenance"_qs);
    pressInDialog("readMaintenanceOk");
    EXPECT_EQ(test::topDialog(window.get()), nullptr);
    // The maintenance path ends in openTrack before a maker is reached, so nothing is recorded and
    // the entry screen is still on top.
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(navigator->top(), screen);
}

TEST_P(ReadTeacherScreenTest, APausedServiceSaysSoAndAFailedLoadRetries)
{
    signIn();
    w.tasmee.setConfigAnswer(configAnswer(false, false, true));
    // The fault takes the door's first request, so the paused answer set above is only seen after
    // the retry.
    w.world.server.failNext(u"eduTasmee"_qs, Fault::internal());
    open();
    ReadTeacherDoor* door = readyDoor();
    ASSERT_NE(door, nullptr);
    ASSERT_EQ(door->state(), ReadTeacherDoor::State::failed);
    ASSERT_NE(door->failureView(), nullptr);
    EXPECT_EQ(door->failureView()->messageText()->text(),
              text("Zorva's service cannot be reached right now. Try again shortly.",
                   "تعذّر الوصول إلى خدمة زورفا الآن. حاول بعد قليل."));
    picture(u"read_entry_failed"_qs);
    QTest::mouseClick(door->failureView()->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return door->state() == ReadTeacherDoor::State::ready; }, 10000));
    // The refused first request never reached the model; the retry did.
    EXPECT_EQ(w.tasmee.opCount(u"config"_qs), 1);

    // Both tracks are closed in this answer too, but desktopOff is true, so the window must name
    // the pause on the computer and not the general maintenance.
    QTest::mouseClick(door->trackCard(ReadTrack::quran), Qt::LeftButton);
    ASSERT_NE(waitForDialog(), nullptr);
    EXPECT_EQ(dialogText("readMaintenanceText"),
              text("“Read to a Teacher” is paused on the computer for now; it still works in the Zorva app on the phone.",
                   "«اقرأ على معلم» متوقف مؤقتًا على الحاسب، ويعمل في تطبيق زورفا على الجوال."));
    pressInDialog("readMaintenanceOk");
    EXPECT_TRUE(opened.isEmpty());
}

TEST_P(ReadTeacherScreenTest, TheFirstListAsksTheStudentsDetailsOnceAndCancelOpensNothing)
{
    signIn();
    // The first profile's default name counts as no name.
    data.sections[{u"p1"_qs, ReadTeacherStore::kSection}] = Json{{"gender", "male"}, {"name", "الملف الأول"}};
    open();
    ReadTeacherDoor* door = readyDoor();
    ASSERT_NE(door, nullptr);

    QTest::mouseClick(door->trackCard(ReadTrack::quran), Qt::LeftButton);
    ASSERT_NE(waitForDialog(), nullptr);
    auto* name = test::topDialog(window.get())->findChild<QLineEdit*>(u"readDetailsName"_qs);
    ASSERT_NE(name, nullptr);
    // The account's name fills the field, which shows that the stored default was passed over and
    // suggestedStudent went on to the account.
    EXPECT_EQ(name->text(), u"Amina"_qs);
    picture(u"read_entry_details"_qs);
    pressInDialog("readDetailsCancel");
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(navigator->top(), screen);
    // Cancel ends openTrack before the save, so the old stored name is untouched and the next tap
    // asks again.
    EXPECT_EQ(storedStudent()["name"], "الملف الأول");

    QTest::mouseClick(door->trackCard(ReadTrack::quran), Qt::LeftButton);
    ASSERT_NE(waitForDialog(), nullptr);
    name = test::topDialog(window.get())->findChild<QLineEdit*>(u"readDetailsName"_qs);
    // Outer spaces go and the inner run becomes one: "  Amina   Saleh " is stored as "Amina
    // Saleh".
    name->setText(u"  Amina   Saleh "_qs);
    pressInDialog("readDetailsSave");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 10000));
    EXPECT_EQ(storedStudent()["name"], "Amina Saleh");
    // The store said male, but that entry did not count as a student, so the suggestion took the
    // gender of the profile, which open makes female by default.
    EXPECT_EQ(storedStudent()["gender"], "female");
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].route, u"read-teacher-list"_qs);
    EXPECT_EQ(opened[0].track, ReadTrack::quran);
    EXPECT_EQ(opened[0].student, (ReadStudent{ReadGender::female, u"Amina Saleh"_qs}));
    // This test sets no configuration answer of its own, and without a notice in it the request
    // carries none.
    EXPECT_EQ(opened[0].notice, std::nullopt);
    EXPECT_EQ(navigator->routeName(navigator->top()), u"read-teacher-list"_qs);

    // Back on the door, the list opens at once with the stored details.
    navigator->pop();
    // Closing the list ends the awaited push, which in turn clears the opening flag. That has to
    // finish before the next tap, or the tap would be refused.
    test::settle();
    QTest::mouseClick(door->trackCard(ReadTrack::mutoon), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 2; }, 10000));
    // The second track finds the saved student, so no details window may come up on the way to the
    // list.
    EXPECT_EQ(test::topDialog(window.get()), nullptr);
    EXPECT_EQ(opened[1].track, ReadTrack::mutoon);
    EXPECT_EQ(opened[1].student.name, u"Amina Saleh"_qs);
}

TEST_P(ReadTeacherScreenTest, TheSuggestedStudentComesFromTheStoreElseTheAccountElseNewUser)
{
    // The first row has its spaces cleaned. In the second, a name of one letter is not valid and
    // the new-user text steps in. In the third, the stored Huda wins over the account's Zaid, and
    // her stored gender over the male profile.
    const struct {
        const char* account;
        ProfileGender profile;
        std::optional<Json> stored;
        ReadGender gender;
        const char* english;
        const char* arabic;
    } cases[] = {
        {"  Zaid   Thabit ", ProfileGender::Male, std::nullopt, ReadGender::male, "Zaid Thabit", "Zaid Thabit"},
        {"Z", ProfileGender::Female, std::nullopt, ReadGender::female, "New user", "مستخدم جديد"},
        {"Zaid", ProfileGender::Male, Json{{"gender", "female"}, {"name", "Huda"}}, ReadGender::female, "Huda", "Huda"},
    };
    int serial = 0;
    for (const auto& entry : cases) {
        data.sections.clear();
        if (entry.stored)
            data.sections[{u"p1"_qs, ReadTeacherStore::kSection}] = *entry.stored;
        // The previous pass has popped its screen, so the pointer is cleared before the session
        // that screen used is destroyed.
        screen = nullptr;
        session.reset();
        // A new uid for each row gives the server a separate account, so one row's name cannot
        // come back in the next.
        signInAs(u"uid-case-"_qs + QString::number(++serial), QString::fromUtf8(entry.account));
        open(entry.profile);
        const ReadStudent suggested = wait(screen->suggestedStudent());
        EXPECT_EQ(suggested.gender, entry.gender) << entry.account;
        EXPECT_EQ(suggested.name, text(entry.english, entry.arabic)) << entry.account;
        // The screen has to be gone before the next pass resets the session, hence the pop and the
        // drain at the end of each pass.
        navigator->pop();
        test::drain();
    }
}

TEST_P(ReadTeacherScreenTest, TheTeachersTileOpensTheGateAndHistoryTheStudentsPastSessions)
{
    signIn();
    open(ProfileGender::Male);
    ReadTeacherDoor* door = readyDoor();
    ASSERT_NE(door, nullptr);
    // A second tap while the first is on its way opens nothing more.
    door->teacherTile()->tapArea()->click();
    door->teacherTile()->tapArea()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 10000));
    test::settle();
    EXPECT_EQ(opened.size(), 1);
    // Home, the entry screen and one desk make three; a second push would give four.
    EXPECT_EQ(navigator->depth(), 3);
    EXPECT_EQ(opened[0].route, u"read-teacher-desk"_qs);
    // The profile is male and nothing is stored, so the suggestion joins the profile's gender with
    // the account's name.
    EXPECT_EQ(opened[0].student, (ReadStudent{ReadGender::male, u"Amina"_qs}));
    EXPECT_EQ(navigator->routeName(navigator->top()), u"read-teacher-desk"_qs);
    // Nothing was stored for the teacher side.
    EXPECT_TRUE(storedStudent().empty());
    navigator->pop();
    // The opening flag is shared by the gate and the history, so the gate's task must finish
    // before the history button is pressed.
    test::settle();

    auto* history = screen->findChild<QAbstractButton*>(u"readHistory"_qs);
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->toolTip(), text("Past sessions", "الجلسات السابقة"));
    history->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 2; }, 10000));
    EXPECT_EQ(opened[1].route, u"read-teacher-history"_qs);
    // The history maker is given only a gender, here the one of the profile opened above.
    EXPECT_EQ(opened[1].gender, ReadGender::male);
    EXPECT_EQ(navigator->routeName(navigator->top()), u"read-teacher-history"_qs);
}

TEST_P(ReadTeacherScreenTest, ASignOutElsewhereClosesWhatLiesAboveAndSaysWhy)
{
    signIn();
    // A valid stored student lets the track open its list straight away, without the details
    // window in between.
    data.sections[{u"p1"_qs, ReadTeacherStore::kSection}] = Json{{"gender", "female"}, {"name", "Amina"}};
    open();
    ReadTeacherDoor* door = readyDoor();
    ASSERT_NE(door, nullptr);
    QTest::mouseClick(door->trackCard(ReadTrack::quran), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return navigator->top() != screen; }, 10000));
    // A window over the list goes too.
    ZorvaDialog::open(navigator->top(), [](ZorvaDialog&) { return new QWidget; });
    // The dialog must really be there before the sign-out; otherwise its absence afterwards would
    // prove nothing.
    ASSERT_NE(test::topDialog(window.get()), nullptr);

    // Ending the session directly, without using a control of the screen, stands in for a sign-out
    // made elsewhere.
    wait(session->signOut());
    test::settle();
    EXPECT_EQ(navigator->top(), screen);
    EXPECT_EQ(test::topDialog(window.get()), nullptr);
    // A dialog and a page were both closed, yet exactly one notice is expected: closeAbove speaks
    // once at its end, not once for each thing it closes.
    EXPECT_EQ(window->notices,
              QStringList{text("The sign-in is no longer valid on this computer. Sign in again.",
                               "لم يعد تسجيل الدخول صالحًا على هذا الجهاز، فسجّل الدخول من جديد.")});
    EXPECT_EQ(screen->body(), ReadTeacherScreen::Body::signIn);
    EXPECT_FALSE(screen->findChild<QAbstractButton*>(u"readHistory"_qs));
    picture(u"read_entry_signed_out"_qs);
}

TEST_P(ReadTeacherScreenTest, SigningOutOnTheDoorItselfSaysNothing)
{
    signIn();
    open();
    ASSERT_NE(readyDoor(), nullptr);
    wait(session->signOut());
    test::settle();
    EXPECT_EQ(screen->body(), ReadTeacherScreen::Body::signIn);
    // Neither a window nor a page lay above, so closeAbove leaves before reaching the notice,
    // while the body still changes to the sign-in card.
    EXPECT_TRUE(window->notices.isEmpty());
}

TEST_P(ReadTeacherScreenTest, TheAppsOwnScreensOpenFromTheDoorAndTalkToTheService)
{
    signIn();
    data.sections[{u"p1"_qs, ReadTeacherStore::kSection}] = Json{{"gender", "male"}, {"name", "Amina"}};
    // The second argument swaps the recording makers for ReadTeacherRoutes::standard(), so opened
    // stays empty here and the pages are recognised by their class.
    open(ProfileGender::Male, true);
    ReadTeacherDoor* door = readyDoor();
    ASSERT_NE(door, nullptr);

    QTest::mouseClick(door->trackCard(ReadTrack::quran), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return qobject_cast<ReadTeachersScreen*>(navigator->top()); }, 10000));
    auto* list = qobject_cast<ReadTeachersScreen*>(navigator->top());
    EXPECT_EQ(navigator->routeName(list), u"read-teacher-list"_qs);
    // The page is on top before its answer has come, so the list is waited for separately; reading
    // it earlier would find no value.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->teachers().has_value(); }, 10000));
    ASSERT_EQ(list->teachers()->size(), 1);
    EXPECT_EQ(list->teachers()->first().uid, test::TasmeeWorld::kTeacher);
    EXPECT_EQ(list->track(), ReadTrack::quran);
    // The day's safety notice greets the student over the list.
    if (waitForDialog())
        pressInDialog("readNoticeOk");
    picture(u"read_entry_list"_qs);
    navigator->pop();
    test::settle();

    door->teacherTile()->tapArea()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return qobject_cast<TeacherGateScreen*>(navigator->top()); }, 10000));
    auto* gate = qobject_cast<TeacherGateScreen*>(navigator->top());
    EXPECT_EQ(navigator->routeName(gate), u"read-teacher-desk"_qs);
    // An empty desk means something only after the standing has arrived; before that it would be
    // empty for each account. This account is a student's and gets no desk.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->standing().has_value(); }, 10000));
    EXPECT_EQ(gate->desk(), nullptr);
    picture(u"read_entry_gate"_qs);
    navigator->pop();
    test::settle();

    screen->findChild<QAbstractButton*>(u"readHistory"_qs)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return qobject_cast<ReadHistoryScreen*>(navigator->top()); }, 10000));
    auto* history = qobject_cast<ReadHistoryScreen*>(navigator->top());
    // From the entry screen the history has to open in the student's view.
    EXPECT_FALSE(history->asTeacher());
    // Both conditions are needed: the count shows that the request reached the server, and the end
    // of loading shows that the page is done with it.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return w.tasmee.opCount(u"history"_qs) >= 1 && !history->loading(); }, 10000));
    // Lower bounds are enough, since the point is that the real pages did ask the service, not how
    // often.
    EXPECT_GE(w.tasmee.opCount(u"standing"_qs), 1);
    EXPECT_GE(w.tasmee.opCount(u"teachers"_qs), 1);
}

TEST_P(ReadTeacherScreenTest, TheDonationCardFollowsItsProgress)
{
    // A missing or zero target gives no bar. 333 of 1,000 is 33% with 667 to go. From the target
    // upwards the percentage stays at 100, the remainder at 0, and the button makes way for the
    // completion text: 2,500 of 1,000 reads like 1,000 of 1,000 apart from the amount raised. 2 of
    // 3 is 66.67% and is cut to 66%, not rounded up.
    const struct {
        std::optional<qint64> target;
        std::optional<qint64> collected;
        const char* title;
        bool bar;
        bool button;
        const char* percent;
        const char* english;
        const char* arabic;
    } cases[] = {
        {std::nullopt, std::nullopt, "", false, true, "", "", ""},
        {0, 10, "Campaign", false, true, "", "", ""},
        {1000, 333, "Campaign", true, true, "33%", "333 SAR raised · 667 SAR to go", "اكتمل 333 ريال · المتبقي 667 ريال"},
        {1000, 1000, "Campaign", true, false, "100%", "1,000 SAR raised · 0 SAR to go", "اكتمل 1,000 ريال · المتبقي 0 ريال"},
        {1000, 2500, "Campaign", true, false, "100%", "2,500 SAR raised · 0 SAR to go", "اكتمل 2,500 ريال · المتبقي 0 ريال"},
        {3, 2, "Campaign", true, true, "66%", "2 SAR raised · 1 SAR to go", "اكتمل 2 ريال · المتبقي 1 ريال"},
    };
    // The cards of all rows are stacked in one column for a single picture, so the window is made
    // taller than in the other tests.
    window->resize(760, 1240);
    auto* holder = new QWidget(window.get());
    auto* column = new QVBoxLayout(holder);
    holder->resize(480, 1240);
    holder->show();
    for (const auto& entry : cases) {
        ReadDonation donation;
        donation.url = QUrl(u"https://donate.example.test/"_qs);
        // The row without a title sends three spaces instead, which shows that a blank title also
        // falls back on the default wording.
        if (*entry.title)
            donation.title = QString::fromUtf8(entry.title);
        else
            donation.title = u"   "_qs;
        donation.target = entry.target;
        donation.collected = entry.collected;
        auto* card = new ReadDonateCard(donation);
        column->addWidget(card);
        SCOPED_TRACE(entry.percent);
        EXPECT_EQ(card->title(), *entry.title ? QString::fromUtf8(entry.title)
                                              : text("Donate to the association", "تبرّع للجمعية"));
        EXPECT_EQ(card->showsProgress(), entry.bar);
        EXPECT_EQ(card->donateButton() != nullptr, entry.button);
        // The button and the completion text exclude each other: a card has exactly one of them.
        EXPECT_EQ(card->completeText() != nullptr, !entry.button);
        if (card->completeText()) {
            EXPECT_EQ(card->completeText()->text(),
                      text("The campaign is complete — may Allah reward you", "اكتملت الحملة، جزاكم الله خيرًا"));
        }
        if (card->donateButton()) {
            EXPECT_EQ(card->donateButton()->toolTip(),
                      text("The donation page opens in your browser and needs the internet.",
                           "تُفتح صفحة التبرّع في المتصفّح، وتحتاج إلى الإنترنت."));
        }
        auto* bar = card->findChild<DonationProgressBar*>();
        // Rows without a usable target must not create the bar widget at all, so the checks after
        // this one are skipped for them.
        EXPECT_EQ(bar != nullptr, entry.bar);
        if (!bar)
            continue;
        EXPECT_EQ(bar->percentText(), QString::fromLatin1(entry.percent));
        // Dropping the percent sign leaves the number shown, and the fill has to match that cut
        // value: for 2 of 3 it is 0.66, not 0.667, so bar and text agree.
        EXPECT_DOUBLE_EQ(bar->fill() * 100, QString::fromLatin1(entry.percent).chopped(1).toDouble());
        EXPECT_EQ(bar->amountsText(), text(entry.english, entry.arabic));
    }
    test::settle();
    picture(u"read_entry_donation"_qs);
}

TEST_P(ReadTeacherScreenTest, TheDonationBarIsReadAsOneSentence)
{
    DonationProgress progress;
    progress.target = 5000;
    progress.collected = 1250;
    // The bar is built without a window and is not shown, so its spoken text has to be ready after
    // construction.
    DonationProgressBar bar(progress);
    // 1,250 of 5,000 is 25%, and 5,000 less 1,250 leaves 3,750. The currency is written out in
    // English here, unlike the short form in the visible amounts.
    EXPECT_EQ(bar.accessibleName(), text("25% complete, 3,750 Saudi riyals remaining", "اكتمل 25%، المتبقي 3,750 ريال"));
}

// Runs the cases above once for each direction; rtl(), and with it each expected text and picture
// name, depends on this.
ZORVA_IN_BOTH_DIRECTIONS(ReadTeacherScreenTest);

} // namespace
} // namespace zorva
