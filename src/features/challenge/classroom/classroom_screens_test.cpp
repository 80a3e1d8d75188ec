/*
 * Runs the teacher's and the students' screens of the classroom game against a live classroom
 * service on loopback, once for each layout direction. The host screen works on the service's own
 * game controller, while student screens reach the same controller by polling over the network.
 * Two kinds of time are in play: the game's phases follow a fake clock that the tests advance and
 * tick by hand, but polls and replies take real time. A change made on the teacher's side is
 * therefore waited for before a student's screen is checked.
 */
#include "features/challenge/classroom/classroom_game_host_screen.h"
#include "features/challenge/classroom/classroom_game_student_screen.h"
#include "features/classroom/live/live_classroom_client.h"

#include "base/async.h"
#include "features/challenge/challenge_question_card.h"
#include "features/challenge/challenge_widgets.h"
#include "features/challenge/classroom/classroom_game.h"
#include "features/challenge/classroom/classroom_game_host_opener.h"
#include "features/classroom/live/live_classroom_screen.h"
#include "features/challenge/local/challenge_bank.h"
#include "features/content_status/content_missing.h"
#include "l10n/app_localizations.h"
#include "features/contests/widgets/contest_components.h"
#include "support/challenge_bank_fixture.h"
#include "support/fake_clock.h"
#include "support/live_classroom_teacher.h"
#include "support/shown_texts.h"
#include "support/signed_pack_root.h"
#include "support/window_screen_test.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace zorva {
namespace {

using namespace std::chrono_literals;
using test::settle;

// Holds the teacher's service and the windows of the students. The host screen goes into the base
// class's window, each student into a window of its own.
class ClassroomGameScreensTest : public test::WindowScreenTest {
protected:
    void SetUp() override
    {
        WindowScreenTest::SetUp();
        // The form starts as a student who never joined a lesson sees it.
        LiveClassroomClient::forgetLastJoined();
        const std::vector<ChallengeQuestion> questions =
            test::challengeQuestions({{ChallengeCategory::quran, {{1, 8}}}});
        // The roster has two students, and their ids are the ones the tests join with. The game
        // lives inside this service, so the controller below is only borrowed from it.
        teacher = std::make_unique<test::LiveClassroomTeacher>(
            clock, std::vector<std::pair<QString, QString>>{{QStringLiteral("s-amal"), QStringLiteral("Amal")},
                                                            {QStringLiteral("s-badr"), QStringLiteral("Badr")}});
        controller = &teacher->service().game();
        // Set before any test opens a game, so that open() draws from these eight easy Quran
        // questions.
        controller->setLoader(test::challengeBankLoader(questions));
    }

    // The order matters: student screens go first because they poll the teacher, and the teacher
    // goes last because it owns the controller the host screen refers to.
    void TearDown() override
    {
        students.clear();
        WindowScreenTest::TearDown();
        teacher.reset();
    }

    // Makes a student's screen in its own window. The returned pointer belongs to that window,
    // which is kept in `students`, so it is valid until TearDown().
    ClassroomGameStudentScreen* student(const QString& id, const QString& name)
    {
        auto holder = std::make_unique<QWidget>();
        // This window has no parent to take a direction from, so it is given the one under test.
        holder->setLayoutDirection(GetParam());
        holder->resize(700, 800);
        auto* layout = new QVBoxLayout(holder.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // The id source always answers, so the screen starts at the form to connect and not at the
        // page that asks for the teacher's file.
        auto* screen = new ClassroomGameStudentScreen([id] { return std::optional<QString>(id); }, name, clock);
        layout->addWidget(screen);
        holder->show();
        students.push_back(std::move(holder));
        return screen;
    }

    // Fills in the form and joins as Enter in the code field would. It returns before the first
    // poll is sure to be answered, so callers wait for its effect.
    static void joinWith(ClassroomGameStudentScreen* screen, const QString& address, const QString& port,
                         const QString& code)
    {
        screen->addressField()->setText(address);
        screen->portField()->setText(port);
        screen->codeField()->setText(code);
        emit screen->codeField()->returnPressed();
        settle();
    }

    // Saves a picture only when ZORVA_SHOTS_DIR is set. The index is the order of the student()
    // calls, 0 for the first.
    void shootStudent(size_t index, const QString& name) const
    {
        if (qEnvironmentVariableIsEmpty("ZORVA_SHOTS_DIR"))
            return;
        students[index]->grab().save(qEnvironmentVariable("ZORVA_SHOTS_DIR") + u'/' + name
                                     + (rtl() ? QStringLiteral("_ar.png") : QStringLiteral("_en.png")));
    }

    // Declared first and so destroyed last, after the teacher and the screens that were given it.
    test::FakeClock clock;
    std::unique_ptr<test::LiveClassroomTeacher> teacher;
    // Borrowed from the teacher's service; it must not be used after the teacher is reset.
    ClassroomGameController* controller = nullptr;
    std::vector<std::unique_ptr<QWidget>> students;
};

// Plays a full game of five questions through the three screens. Amal answers right by key and
// Badr wrong by mouse each time, so the result is 5 to 0 with no tie-break.
TEST_P(ClassroomGameScreensTest, TheTeacherRunsAGameForTwoStudentsOnLoopback)
{
    auto* host = new ClassroomGameHostScreen(*controller);
    showInWindow(host, {}, QSize(1000, 800));
    settle();
    host->setCategory(ChallengeCategory::quran);
    host->setCount(5);
    shoot(QStringLiteral("classroom_host_setup"));
    // The game opens asynchronously, so the click is followed by a wait for the controller to have
    // one.
    QTest::mouseClick(host->openButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->game() != nullptr; }, 5000));
    settle();
    ASSERT_NE(host->startButton(), nullptr);
    // The lobby is empty, and a start needs two seats.
    EXPECT_FALSE(host->startButton()->isEnabled());

    ClassroomGameStudentScreen* amal = student(QStringLiteral("s-amal"), QStringLiteral("Amal"));
    ClassroomGameStudentScreen* badr = student(QStringLiteral("s-badr"), QStringLiteral("Badr"));
    // The port is filled in before the student types anything.
    EXPECT_EQ(amal->portField()->text(), QStringLiteral("47611"));
    // Port 0 is refused by the form itself: the screen does not count as joined, and the student
    // can correct it and try again.
    joinWith(amal, QStringLiteral("127.0.0.1"), QStringLiteral("0"), teacher->code());
    EXPECT_FALSE(amal->joined());
    EXPECT_EQ(amal->error(), en("That address or port cannot be used.", "العنوان أو المنفذ غير صحيح."));
    const QString port = QString::number(teacher->port());
    // The spaces around the address are on purpose: they must not stop a student from joining.
    joinWith(amal, QStringLiteral(" 127.0.0.1 "), port, teacher->code());
    joinWith(badr, QStringLiteral("127.0.0.1"), port, teacher->code());
    // Seats are taken by the students' polls, not by the join itself, so they appear a little
    // later.
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->game()->seats().size() == 2; }, 10000));
    settle();
    EXPECT_TRUE(host->startButton()->isEnabled());
    EXPECT_EQ(test::shownTextsIn(host, "hostPlayers", window.get()),
              QStringList{en("Players (2/60)", "اللاعبون (٢/٦٠)")});
    shoot(QStringLiteral("classroom_host_lobby"));
    QTest::mouseClick(host->startButton(), Qt::LeftButton);
    settle();

    for (int round = 0; round < 5; ++round) {
        // Both screens must have read this round before anyone answers, or the key could fall on
        // the card of the round before. The default -1 matches no round when the view has none.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return amal->card() && badr->card() && amal->lastView()
                && amal->lastView()->value("round", -1) == round && badr->lastView()->value("round", -1) == round;
        }, 10000)) << round;
        EXPECT_EQ(host->answeredText(), en("0 of 2 answered", "أجاب ٠ من ٢"));
        // Taken from the controller, because a student's view is not asked for the right choice
        // before the reveal.
        const int right = controller->game()->currentQuestion()->correctIndex;
        amal->setFocus();
        // The keys count from 1 and the choices from 0: a right choice of 1 is key 2.
        QTest::keyClick(amal, Qt::Key(Qt::Key_1 + right));
        // The next choice, going round at the end: after 3 comes (3 + 1) % 4 = 0, which is key 1.
        QTest::keyClick(amal, Qt::Key(Qt::Key_1 + (right + 1) % 4)); // a second key sends nothing
        ASSERT_TRUE(QTest::qWaitFor([&] { return controller->game()->answeredCount() == 1; }, 10000));
        settle();
        // Still one answer after the second key, so Amal's first one stands.
        EXPECT_EQ(host->answeredText(), en("1 of 2 answered", "أجاب ١ من ٢"));
        if (round == 0) {
            shoot(QStringLiteral("classroom_host_question"));
            shootStudent(0, QStringLiteral("classroom_student_waiting"));
        }
        ASSERT_NE(badr->card(), nullptr);
        // A wrong choice, and the last answer awaited, so it brings the reveal at once without the
        // 15 s running out.
        QTest::mouseClick(badr->card()->choiceButton((right + 1) % 4), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return controller->game()->revealing(); }, 10000));
        // The controller reveals first and the students learn it with their next poll, hence a
        // second wait.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return amal->lastView()->value("revealing", false) && badr->lastView()->value("revealing", false);
        }, 10000));
        settle();
        EXPECT_EQ(test::shownTextsIn(students[0].get(), "studentVerdict", students[0].get()),
                  QStringList{en("Correct", "إجابة صحيحة")});
        EXPECT_EQ(test::shownTextsIn(students[1].get(), "studentVerdict", students[1].get()),
                  QStringList{en("Wrong", "إجابة خاطئة")});
        if (round == 0) {
            shoot(QStringLiteral("classroom_host_reveal"));
            shootStudent(1, QStringLiteral("classroom_student_reveal"));
        }
        // Ends the 5 s reveal. The clock is a fake one, so the controller is ticked by hand to
        // notice it.
        clock.advance(5s);
        controller->tick();
        settle();
    }
    ASSERT_EQ(controller->game()->status(), ClassroomGameStatus::finished);
    // The fifth reveal was the last, and the students see the end only with their next poll.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return amal->lastView()->value("status", Json()) == "finished"
            && badr->lastView()->value("status", Json()) == "finished";
    }, 10000));
    settle();
    // Only results on show count, since findChildren() also returns hidden ones.
    const auto headlines = [](QWidget* root) {
        QStringList out;
        for (ChallengeResult* result : root->findChildren<ChallengeResult*>())
            if (result->isVisibleTo(root))
                out << result->headline();
        return out;
    };
    // The same result reads differently by who looks: the winner is told so, while the other
    // student and the teacher see the winner's name.
    EXPECT_EQ(headlines(students[0].get()), QStringList{en("You won!", "فزت!")});
    EXPECT_EQ(headlines(students[1].get()), QStringList{en("The winner: Amal", "الفائز: Amal")});
    EXPECT_EQ(headlines(window.get()), QStringList{en("The winner: Amal", "الفائز: Amal")});
    shoot(QStringLiteral("classroom_host_result"));
    shootStudent(0, QStringLiteral("classroom_student_result"));

    QTest::mouseClick(host->findChild<ChallengeResult*>()->actionButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(controller->game(), nullptr) << "New contest drops the game";
}

// Seats the students through the service directly, with no student screens, so that no poll sends
// a name of its own in between.
TEST_P(ClassroomGameScreensTest, TheLobbyFollowsJoinsAndRenamesInPlace)
{
    auto* host = new ClassroomGameHostScreen(*controller);
    showInWindow(host, {}, QSize(1000, 800));
    ASSERT_TRUE(test::wait(controller->open(ChallengeCategory::quran, 5, ChallengeLevel::easy)));
    settle();
    // The names on the seat chips that are visible, in the order findChildren() gives them.
    const auto chips = [&] {
        QStringList out;
        for (ZorvaChoiceChip* chip : host->findChildren<ZorvaChoiceChip*>(QStringLiteral("hostSeat")))
            if (chip->isVisibleTo(window.get()))
                out << chip->text();
        return out;
    };
    const auto waitNoteShown = [&] {
        return test::shownTextsIn(host, "challengeNote", window.get())
            .contains(en("Waiting for at least one more player.", "بانتظار لاعب آخر على الأقل."));
    };
    // With one seat the host shows the chip and the waiting note, and the start stays disabled.
    ASSERT_TRUE(test::wait(teacher->service().gameStateFor(QStringLiteral("s-amal"), QStringLiteral("Amal"))));
    settle();
    EXPECT_EQ(chips(), QStringList{QStringLiteral("Amal")});
    EXPECT_FALSE(host->startButton()->isEnabled());
    EXPECT_TRUE(waitNoteShown());
    // No name sent: the roster's; then Amal's computer sends another name.
    ASSERT_TRUE(test::wait(teacher->service().gameStateFor(QStringLiteral("s-badr"), QString())));
    ASSERT_TRUE(test::wait(teacher->service().gameStateFor(QStringLiteral("s-amal"), QStringLiteral("Amal K."))));
    settle();
    // The new name stands in the first place: a rename changes the chip's text and neither moves
    // nor doubles the seat.
    EXPECT_EQ(chips(), (QStringList{QStringLiteral("Amal K."), QStringLiteral("Badr")}));
    EXPECT_EQ(test::shownTextsIn(host, "hostPlayers", window.get()),
              QStringList{en("Players (2/60)", "اللاعبون (٢/٦٠)")});
    EXPECT_TRUE(host->startButton()->isEnabled());
    EXPECT_FALSE(waitNoteShown());
}

// Checks that the reveal updates the widgets already on the page and does not build new ones, even
// though the two students change places.
TEST_P(ClassroomGameScreensTest, TheRevealKeepsTheQuestionAndTheBoardsRows)
{
    auto* host = new ClassroomGameHostScreen(*controller);
    showInWindow(host, {}, QSize(1000, 800));
    ASSERT_TRUE(test::wait(controller->open(ChallengeCategory::quran, 5, ChallengeLevel::easy)));
    ASSERT_TRUE(test::wait(teacher->service().gameStateFor(QStringLiteral("s-amal"), QStringLiteral("Amal"))));
    ASSERT_TRUE(test::wait(teacher->service().gameStateFor(QStringLiteral("s-badr"), QStringLiteral("Badr"))));
    ASSERT_TRUE(controller->start());
    settle();
    // The rows as the teacher sees them, top to bottom.
    const auto rows = [&] {
        // The cast below relies on the object name alone, so no other kind of widget may carry it.
        QList<ChallengeScoreRow*> out;
        // The row has no meta-object of its own: find it by its name.
        for (QWidget* row : host->findChildren<QWidget*>(QStringLiteral("challengeScoreRow")))
            if (row->isVisibleTo(window.get()))
                out << static_cast<ChallengeScoreRow*>(row);
        // findChildren() follows the order of the children, which need not be the order on the
        // page, so the rows are sorted by their height in the window.
        std::sort(out.begin(), out.end(), [&](QWidget* a, QWidget* b) {
            return a->mapTo(window.get(), QPoint()).y() < b->mapTo(window.get(), QPoint()).y();
        });
        return out;
    };
    const auto shownIn = [&](const QList<ChallengeScoreRow*>& list, const char* name) {
        QStringList out;
        for (ChallengeScoreRow* row : list)
            out << test::shownTextsIn(row, name, window.get());
        return out;
    };
    const QList<ChallengeScoreRow*> before = rows();
    ASSERT_EQ(before.size(), 2);
    EXPECT_EQ(shownIn(before, "challengeScoreName"), (QStringList{QStringLiteral("Amal"), QStringLiteral("Badr")}));
    // A QPointer turns null when its row is destroyed. A plain pointer could not show this, as a
    // new row may get the old one's address.
    QList<QPointer<ChallengeScoreRow>> kept;
    for (ChallengeScoreRow* row : before)
        kept << row;

    const QPointer<ChallengeQuestionCard> card = host->findChild<ChallengeQuestionCard*>();
    ASSERT_NE(card, nullptr);

    // Badr alone answers right: the reveal puts Badr first.
    const int round = controller->game()->round();
    const int right = controller->game()->currentQuestion()->correctIndex;
    EXPECT_EQ(card->choiceButton(right)->state(), ContestChoiceState::idle);
    // Amal's wrong answer comes first and leaves the question open; Badr's is the last one awaited
    // and brings the reveal.
    ASSERT_TRUE(controller->answer(QStringLiteral("s-amal"), round, (right + 1) % 4));
    ASSERT_TRUE(controller->answer(QStringLiteral("s-badr"), round, right));
    ASSERT_TRUE(controller->game()->revealing());
    settle();
    const QList<ChallengeScoreRow*> after = rows();
    ASSERT_EQ(after.size(), 2);
    for (const QPointer<ChallengeScoreRow>& row : kept)
        EXPECT_TRUE(row && after.contains(row.data())) << "a row was made again";
    // The rows stay where they are and swap their contents: the one that showed Amal now shows
    // Badr.
    EXPECT_EQ(after.first(), kept.first().data()) << "the top row stays the top row, with the new leader in it";
    EXPECT_EQ(shownIn(after, "challengeScoreName"), (QStringList{QStringLiteral("Badr"), QStringLiteral("Amal")}));
    EXPECT_EQ((QStringList{after[0]->name(), after[1]->name()}), (QStringList{QStringLiteral("Badr"), QStringLiteral("Amal")}));
    const QStringList scores = shownIn(after, "challengeScoreValue");
    ASSERT_EQ(scores.size(), 2);
    EXPECT_EQ(scores[1], en("0", "٠"));
    // Badr has the point and Amal none, so the two values must differ.
    EXPECT_NE(scores[0], scores[1]);
    QList<int> ranks;
    for (ChallengeScoreRow* row : after)
        ranks << row->findChild<ContestRankBadge*>()->rank();
    // The ranks belong to the places, so they still read 1 and 2 from the top after the swap.
    EXPECT_EQ(ranks, (QList<int>{1, 2}));

    // The question asked is the one revealed: the same card marks the right choice.
    ASSERT_TRUE(card) << "the question card was made again";
    EXPECT_TRUE(card->isVisibleTo(window.get()));
    // The card was idle on this choice before the reveal, so the mark was set on the existing
    // button.
    EXPECT_EQ(card->choiceButton(right)->state(), ContestChoiceState::right);
    // Amal picked this one, but the teacher's card does not mark a student's wrong choice.
    EXPECT_EQ(card->choiceButton((right + 1) % 4)->state(), ContestChoiceState::idle);
    EXPECT_EQ(test::shownTextsIn(host, "hostSource", window.get()).size(), 1);
    EXPECT_TRUE(test::shownTextsIn(host, "hostSeconds", window.get()).isEmpty()) << "the clock is gone";
}

// Goes in by the live classroom's own page: start a lesson, open the game from its button, then
// leave it. This screen has a service of its own, apart from the fixture's teacher.
TEST_P(ClassroomGameScreensTest, TheLiveClassroomOpensTheHostScreenOverItsOwnGame)
{
    auto* navigator = new ZorvaNavigator;
    showInWindow(navigator, {}, QSize(1000, 800));
    // A page beneath the lesson, so that the lesson is pushed like any other route.
    navigator->setHome(new QWidget);
    // Port 0 lets the system pick a free one, so the test does not clash with a server already
    // running. The key is made once and captured, so each call hands out the same identity.
    auto* page = new LiveClassroomScreen(teacher->profiles(), clock,
                                         LanServerOptions{.address = QHostAddress(QStringLiteral("127.0.0.1")), .port = 0},
                                         [key = DeviceIdentity::generate()]() -> QCoro::Task<DeviceIdentity> { co_return key; },
                                         liveClassroomOpeners());
    fireAndForget(navigator->pushAndWait(page, QStringLiteral("classroom-live")), QStringLiteral("test"));
    settle();
    page->sessionButton()->click();
    // The session starts asynchronously; the page must also be done with its work before its game
    // button is used.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->service().isRunning() && !page->busy(); }, 10000));
    settle();
    // This service is not the one set up by the fixture, so it needs the question loader as well,
    // before the game is opened.
    page->service().game().setLoader(
        test::challengeBankLoader(test::challengeQuestions({{ChallengeCategory::quran, {{1, 8}}}})));
    page->gameButton()->click();
    settle();
    // The route names are listed from the bottom up, so the last one is the page on top.
    EXPECT_EQ(navigator->routeNames().value(navigator->depth() - 1), kClassroomGameHostRoute);
    auto* host = qobject_cast<ClassroomGameHostScreen*>(navigator->top());
    ASSERT_NE(host, nullptr);
    // Opened through the host screen but looked for in the lesson's service, which shows that both
    // use the same controller.
    host->openGame();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->service().game().game() != nullptr; }, 10000))
        << "the game opened is the lesson's own";
    // Leaving the game's page ends the game; the lesson goes on.
    host->requestClose();
    settle();
    EXPECT_EQ(page->service().game().game(), nullptr);
    EXPECT_EQ(navigator->top(), page);
    EXPECT_TRUE(page->service().isRunning());
}

// Both games begin at round 0. If the student's screen kept the round it had sent in the first
// game, round 0 of the second would look answered already and its choices would stay locked.
TEST_P(ClassroomGameScreensTest, ANewGameIsNotHeldBackByTheRoundSentInTheLastOne)
{
    ClassroomGameStudentScreen* amal = student(QStringLiteral("s-amal"), QStringLiteral("Amal"));
    ClassroomGameStudentScreen* badr = student(QStringLiteral("s-badr"), QStringLiteral("Badr"));
    for (int game = 0; game < 2; ++game) {
        ASSERT_TRUE(test::wait(controller->open(ChallengeCategory::quran, 5, ChallengeLevel::easy)));
        // The students join once only. In the second game they take their seats because their
        // polling never stopped.
        if (game == 0) {
            joinWith(amal, QStringLiteral("127.0.0.1"), QString::number(teacher->port()),
                     teacher->code());
            joinWith(badr, QStringLiteral("127.0.0.1"), QString::number(teacher->port()),
                     teacher->code());
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return controller->game()->seats().size() == 2; }, 10000)) << game;
        ASSERT_TRUE(controller->start());
        // The status is checked as well as the card, since a view of the lobby has no question to
        // answer.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return amal->lastView() && amal->lastView()->value("status", Json()) == "playing" && amal->card();
        }, 10000)) << game;
        settle();
        EXPECT_TRUE(amal->card()->choiceButton(0)->isEnabled()) << game;
        amal->setFocus();
        // Amal alone answers, so the question is still open when the teacher closes the game.
        QTest::keyClick(amal, Qt::Key_1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return controller->game()->answeredCount() == 1; }, 10000)) << game;
        // The teacher drops the game mid-question and opens the next.
        controller->close();
        // Waits until Amal's screen has seen that there is no game. Otherwise the next turn could
        // go by the old view, and the screen would not have noticed the change of game.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !amal->lastView().has_value(); }, 10000));
    }
}

// The form lets an empty code through, and the refusal comes back from the teacher as the answer
// to a poll.
TEST_P(ClassroomGameScreensTest, AWrongCodeShowsTheTeachersRefusalAndPollingGoesOn)
{
    ASSERT_TRUE(test::wait(controller->open(ChallengeCategory::quran, 5, ChallengeLevel::easy)));
    ClassroomGameStudentScreen* amal = student(QStringLiteral("s-amal"), QStringLiteral("Amal"));
    joinWith(amal, QStringLiteral("127.0.0.1"), QString::number(teacher->port()), QString());
    ASSERT_TRUE(amal->joined()) << "an empty code is the teacher's to refuse";
    ASSERT_TRUE(QTest::qWaitFor([&] { return amal->error().has_value(); }, 10000));
    EXPECT_EQ(*amal->error(), en("The pairing code is incorrect.", "رمز الاقتران غير صحيح."));
    settle();
    // The error must be on the page too, not just kept by the screen.
    QStringList shown;
    for (ZorvaText* text : students[0]->findChildren<ZorvaText*>())
        if (text->isVisibleTo(students[0].get()))
            shown << text->text();
    EXPECT_TRUE(shown.contains(*amal->error()));
    // A poll that is refused takes no seat, even with a student id that is on the roster.
    EXPECT_EQ(controller->game()->seats().size(), 0);
}

TEST_P(ClassroomGameScreensTest, WithoutAStudentIdTheStudentIsToldToImportFirst)
{
    // The source gives an empty string and not a missing value; the screen treats it as no id.
    auto* screen = new ClassroomGameStudentScreen([] { return std::optional<QString>(QString()); }, QString(), clock);
    showInWindow(screen);
    settle();
    QStringList shown;
    for (ZorvaText* text : window->findChildren<ZorvaText*>())
        if (text->isVisibleTo(window.get()))
            shown << text->text();
    EXPECT_TRUE(shown.contains(en("Import your teacher's assignment file first.", "استورد ملف الواجبات من معلّمك أولًا.")));
    // The form is not built at all without an id, so its fields are null.
    EXPECT_EQ(screen->addressField(), nullptr);
}

// Without the teacher's file, "In class" brings it the two ways My work does.
TEST_P(ClassroomGameScreensTest, WithoutAStudentIdTheFileCanBeBroughtFromHere)
{
    auto* screen = new ClassroomGameStudentScreen([] { return std::optional<QString>(QString()); }, QString(), clock);
    // Notes which way was asked for at each press, and its size tells the first try from the
    // second.
    std::vector<bool> asked;
    screen->setBringWork([&asked](QWidget*, bool overNetwork) -> QCoro::Task<std::optional<QString>> {
        asked.push_back(overNetwork);
        // The first try brings nothing (cancelled); the second brings the file.
        if (asked.size() == 1)
            co_return std::nullopt;
        co_return QStringLiteral("s-amal");
    });
    showInWindow(screen);
    settle();
    ASSERT_NE(screen->importButton(), nullptr);
    ASSERT_NE(screen->overNetworkButton(), nullptr);
    EXPECT_EQ(screen->importButton()->text(), en("Import assignments", "استيراد الواجبات"));
    EXPECT_EQ(screen->overNetworkButton()->text(), en("Get over the network", "استلام عبر الشبكة"));
    EXPECT_EQ(test::shownTextsIn(screen, "studentNoWork", window.get()),
              QStringList{en("Import your teacher's assignment file first.", "استورد ملف الواجبات من معلّمك أولًا.")});
    shoot(QStringLiteral("classroom_student_no_work"));
    // The first press asks over the network and gets nothing, so the page must stay and still
    // offer both ways.
    QTest::mouseClick(screen->overNetworkButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(screen->addressField(), nullptr) << "still no file";
    QTest::mouseClick(screen->importButton(), Qt::LeftButton);
    // The file arrives through a coroutine, so the form takes the page's place a little after the
    // click.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->addressField() != nullptr; }, 5000));
    // One entry for each press, in order: the network first, then the file.
    EXPECT_EQ(asked, (std::vector<bool>{true, false}));
    EXPECT_EQ(screen->importButton(), nullptr);
}

// The host's page reads the banks through the content root: not installed, it
// offers the pack in place of a game that cannot open.
TEST_P(ClassroomGameScreensTest, TheHostOffersTheBanksWhenTheyAreNotInstalled)
{
    test::SignedPackRoot packs;
    // The content root is what the screen asks whether the banks are there; the other tests leave
    // it out.
    auto* host = new ClassroomGameHostScreen(*controller, &packs.root());
    showInWindow(host, {}, QSize(1000, 800));
    settle();
    EXPECT_TRUE(host->banksMissing());
    // With the banks missing there is no way to open a game, so the button is absent and not
    // merely disabled.
    EXPECT_EQ(host->openButton(), nullptr);
    auto* missing = host->findChild<ContentNotInstalledView*>();
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->installButton()->isVisibleTo(window.get()));
    // The banks by name, not the page's title.
    EXPECT_EQ(missing->messageText()->text(), AppLocalizations::of().challengeBanksMissing());
    EXPECT_TRUE(missing->messageText()->text().contains(AppLocalizations::of().isEnglish() ? u"question banks"_qs
                                                                                           : u"بنوك الأسئلة"_qs));
    shoot(QStringLiteral("classroom_host_no_banks"));

    // The banks are written to a temporary folder first, only to read their bytes back into the
    // pack.
    test::TempDir banks;
    test::writeChallengeBanks(banks, 6);
    // Both banks go into one pack, each under its own id.
    ASSERT_TRUE(packs.install(QStringLiteral("challenge.banks"), {QStringLiteral("library")},
                              {{QString::fromLatin1(kChallengeQuranBankId), banks.read(QLatin1String(kChallengeQuranBankPath))},
                               {QString::fromLatin1(kChallengeShariaBankId), banks.read(QLatin1String(kChallengeShariaBankPath))}}));
    // The page that is already open must notice the installation and bring back its button,
    // without being made again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->openButton() != nullptr; }, 10000));
    EXPECT_FALSE(host->banksMissing());
    QTest::mouseClick(host->openButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->game() != nullptr; }, 5000));
}

// TEST_P bodies run only when the suite is instantiated, so this line is what gives each test
// above its two layout directions.
ZORVA_IN_BOTH_DIRECTIONS(ClassroomGameScreensTest);

} // namespace
} // namespace zorva
