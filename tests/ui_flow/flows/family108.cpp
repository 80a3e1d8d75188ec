// The family challenge as its users meet it. From the home screen's tile: the
// four doors, and the hot-seat door without installed banks. Then a hot-seat game
// over a placeholder bank played by keys: two names typed, started, every
// question answered with the number keys and moved on with Enter, to the result.
// Then a classroom game on loopback: the teacher's screen and two students'
// screens side by side, against the teacher's LAN server. In Arabic, then English.

#include "flows/flow_support.h"

#include "features/challenge/challenge_question_card.h"
#include "features/challenge/challenge_screen.h"
#include "features/challenge/classroom/classroom_game.h"
#include "features/challenge/classroom/classroom_game_host_opener.h"
#include "features/challenge/classroom/classroom_game_host_screen.h"
#include "features/challenge/classroom/classroom_game_student_screen.h"
#include "features/challenge/local/local_play_screen.h"
#include "features/challenge/local/local_setup_screen.h"
#include "flow_clock.h"
#include "support/challenge_bank_fixture.h"
#include "support/live_classroom_teacher.h"
#include "support/wait.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_navigator.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QTest>

namespace family108_flow {

using namespace zorva;

namespace {

// The key goes straight to the given widget. The short settle lets the screen act on it before the
// caller reads the state or sends the next key.
void pressKey(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(target, key, modifiers);
    flow::settle(60);
}

// Starts from home and ends there, so it can run once per language. It drives the screens with
// keys and clicks but reads turn, answer and result from the game object behind them, which lets
// it pick right and wrong choices on purpose.
void hotSeat(const QString& lang, const zorva::test::TempDir& banks)
{
    auto* entry = flow::openFromHome<ChallengeScreen>(u"family_contest"_qs);
    flow::check(entry != nullptr, u"Zorva Challenge opens from home (%1)"_qs.arg(lang));
    if (!entry)
        return;
    flow::settle();
    flow::picture(u"challenge-doors-"_qs + lang);
    flow::click(flow::shownButton(entry, u"challengeDoorLocal"_qs), u"Play on this computer"_qs);
    auto* packaged = flow::topPage<LocalSetupScreen>();
    flow::check(packaged && flow::waitFor([&] { return packaged->findChild<QWidget*>(u"contentNotInstalled"_qs) != nullptr; }),
                u"without installed banks the setup says so and offers the pack"_qs);
    flow::settle();
    flow::picture(u"challenge-no-bank-"_qs + lang);
    flow::homeNavigator()->pop();
    flow::settle(200);

    // The placeholder bank stands where the makers' banks would be installed.
    auto* setup = new LocalSetupScreen(banks.path());
    flow::homeNavigator()->push(setup, u"challenge-local"_qs);
    // nameField() is waited for as well, since the typing below uses it without a test.
    flow::check(flow::waitFor([&] { return setup->loaded() && setup->nameField(); }), u"the setup loads the bank"_qs);
    for (const QString& name : {u"Amal"_qs, u"Badr"_qs}) {
        setup->nameField()->setFocus();
        QTest::keyClicks(setup->nameField(), name);
        pressKey(setup->nameField(), Qt::Key_Return);
    }
    flow::check(setup->players() == QStringList{u"Amal"_qs, u"Badr"_qs}, u"two contestants typed with Enter"_qs);
    flow::settle();
    flow::picture(u"challenge-setup-"_qs + lang);
    setup->setCount(5);
    flow::settle(100);
    flow::click(setup->startButton(), u"Start the contest"_qs);
    auto* play = flow::topPage<LocalPlayScreen>();
    flow::check(play != nullptr, u"the game opens"_qs);
    if (!play)
        return;
    flow::settle();
    flow::picture(u"challenge-question-"_qs + lang);
    int turns = 0;
    // The limit of 40 turns ends the loop if the game does not finish; the check after it then
    // fails instead of the flow hanging.
    while (!play->game().finished() && turns < 40) {
        // Amal always knows; Badr misses every other question.
        const int right = play->game().current().correctIndex;
        const bool amal = play->game().turnName() == u"Amal"_qs;
        // The condition covers both players, as || binds before ?:. With turns alternating from
        // Amal, Badr plays turns 1, 3, 5, 7 and is right on 1 and 5, where turns % 4 is 1. A miss
        // takes the next choice, wrapping round: right 3 gives (3 + 1) % 4 = 0.
        const int choice = amal || turns % 4 == 1 ? right : (right + 1) % 4;
        // Choices count from 0 and keys from 1: choice 2 is sent as the key 3.
        pressKey(play, Qt::Key(Qt::Key_1 + choice));
        // Taken between the answer and Enter, while the answered question still stands.
        if (turns == 1)
            flow::picture(u"challenge-answered-"_qs + lang);
        pressKey(play, Qt::Key_Return);
        ++turns;
    }
    flow::check(play->game().finished() && play->result() != nullptr, u"the game ends with its result"_qs);
    flow::check(play->game().winners() == QStringList{u"Amal"_qs}, u"Amal wins"_qs);
    flow::settle();
    flow::picture(u"challenge-result-"_qs + lang);
    flow::click(play->result()->actionButton(), u"New contest"_qs);
    // Compared by address: the same setup screen pushed above must be on top again, not a new one
    // like it.
    flow::check(flow::waitFor([&] { return flow::homeNavigator()->top() == setup; }),
                u"New contest leads back to the setup with the same names"_qs);
    flow::homeNavigator()->popToHome();
    flow::settle(200);
}

// The teacher's screen and two students' screens side by side.
struct ClassroomStage {
    // The layout makes the three screens children of the page, so the pointers here hold only as
    // long as the page does.
    QWidget* page = nullptr;
    ClassroomGameHostScreen* host = nullptr;
    ClassroomGameStudentScreen* students[2] = {nullptr, nullptr};
};

// Builds the page without a parent; the caller pushes it. The student ids made here,
// flow-student-0 and flow-student-1, must be those of the roster in family108, in the same order
// as the names.
ClassroomStage classroomStage(ClassroomGameController& controller)
{
    ClassroomStage stage;
    stage.page = new QWidget;
    auto* row = new QHBoxLayout(stage.page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    stage.host = new ClassroomGameHostScreen(controller);
    row->addWidget(stage.host, 3);
    const QString names[] = {u"Amal"_qs, u"Badr"_qs};
    for (int i = 0; i < 2; ++i) {
        const QString id = u"flow-student-"_qs + QString::number(i);
        stage.students[i] = new ClassroomGameStudentScreen([id] { return std::optional<QString>(id); }, names[i],
                                                           flow::appClock());
        row->addWidget(stage.students[i], 2);
    }
    return stage;
}

// Teacher and students run in one process: the students' screens reach the game through the port
// and code typed into them, while the controller is read directly to know the right answer and
// what has arrived. A student's screen may lag behind the controller's state, so what it shows is
// awaited separately.
void classroom(const QString& lang, ClassroomGameController& controller, quint16 port, const QString& code)
{
    ClassroomStage stage = classroomStage(controller);
    flow::homeNavigator()->push(stage.page, kClassroomGameHostRoute);
    flow::settle();
    stage.host->setCategory(ChallengeCategory::quran);
    stage.host->setCount(5);
    flow::click(stage.host->openButton(), u"Open the game to students"_qs);
    flow::check(flow::waitFor([&] { return controller.game() != nullptr; }), u"the game opens to students"_qs);
    for (ClassroomGameStudentScreen* student : stage.students) {
        student->addressField()->setText(u"127.0.0.1"_qs);
        student->portField()->setText(QString::number(port));
        student->codeField()->setFocus();
        // The form shows the place of the last lesson joined: this one's code replaces it.
        student->codeField()->clear();
        QTest::keyClicks(student->codeField(), code);
        pressKey(student->codeField(), Qt::Key_Return);
    }
    flow::check(flow::waitFor([&] { return controller.game()->seats().size() == 2; }),
                u"both students are seated from their screens"_qs);
    flow::settle();
    flow::picture(u"classroom-lobby-"_qs + lang);
    flow::click(stage.host->startButton(), u"Start the contest"_qs);
    for (int round = 0; round < 5; ++round) {
        // Teacher and students must all be on this round before a key is sent; otherwise it could
        // land on the previous question. The default -1 matches no round from 0 to 4, so a view
        // without the field keeps the wait going.
        flow::check(flow::waitFor([&] {
                        return controller.game()->round() == round && stage.students[0]->card()
                            && stage.students[1]->card() && stage.students[0]->lastView()
                            && stage.students[0]->lastView()->value("round", -1) == round
                            && stage.students[1]->lastView()->value("round", -1) == round;
                    }),
                    u"question %1 reaches both students"_qs.arg(round + 1));
        const int right = controller.game()->currentQuestion()->correctIndex;
        stage.students[0]->setFocus();
        pressKey(stage.students[0], Qt::Key(Qt::Key_1 + right));
        // Waiting for the count of 1 before Badr clicks ties this answer to Amal's key.
        flow::check(flow::waitFor([&] { return controller.game()->answeredCount() == 1; }), u"Amal's key answers"_qs);
        if (round == 0) {
            flow::settle();
            flow::picture(u"classroom-question-"_qs + lang);
        }
        // Badr is wrong in each round, by the same step as in the hot seat, and clicks where Amal
        // types, so both ways of answering are used.
        if (ContestChoiceButton* wrong = stage.students[1]->card()->choiceButton((right + 1) % 4))
            flow::click(wrong, u"Badr's choice"_qs);
        flow::check(flow::waitFor([&] { return controller.game()->revealing(); }), u"both answered: the reveal"_qs);
        if (round == 0) {
            flow::check(flow::waitFor([&] { return stage.students[1]->lastView()->value("revealing", false); }),
                        u"the reveal reaches the students"_qs);
            flow::settle();
            flow::picture(u"classroom-reveal-"_qs + lang);
        }
        // The reveal shows five seconds by the program's clock.
        flow::appClock().advance(std::chrono::seconds(5));
        // Runs after the clock has moved: this takes the game out of the reveal, to the next
        // question or, after the fifth, to its end. The check below the loop reads the finished
        // status without waiting for it.
        controller.tick();
    }
    flow::check(controller.game()->status() == ClassroomGameStatus::finished, u"the game is over"_qs);
    flow::check(flow::waitFor([&] {
                    // With a Json default, value() converts nothing: a status that is missing or
                    // not a string just compares unequal, and the wait goes on.
                    return stage.students[0]->lastView()->value("status", Json()) == "finished"
                        && stage.students[1]->lastView()->value("status", Json()) == "finished";
                }),
                u"both students see the result"_qs);
    flow::settle();
    flow::picture(u"classroom-result-"_qs + lang);
    // The controller is the teacher's and serves the next language too, so this game is closed
    // here, before the page that shows it goes.
    controller.close();
    flow::homeNavigator()->popToHome();
    flow::settle(200);
}

void family108()
{
    flow::waitForHome();
    zorva::test::TempDir banks;
    zorva::test::writeChallengeBanks(banks, 6);
    const std::vector<ChallengeQuestion> questions =
        zorva::test::challengeQuestions({{ChallengeCategory::quran, {{1, 8}}}});
    // The teacher's live classroom, whose roster holds both students.
    std::unique_ptr<zorva::test::LiveClassroomTeacher> teacher;
    // A failed start must not cost the hot-seat part: the error is said, the check below counts
    // it, and the loop skips the classroom. The reset also drops a teacher that was built before
    // setLoader failed.
    try {
        teacher = std::make_unique<zorva::test::LiveClassroomTeacher>(
            flow::appClock(), std::vector<std::pair<QString, QString>>{{u"flow-student-0"_qs, u"Amal"_qs},
                                                                       {u"flow-student-1"_qs, u"Badr"_qs}});
        teacher->service().game().setLoader(zorva::test::challengeBankLoader(questions));
    } catch (const std::exception& error) {
        flow::say(u"the live classroom did not start: "_qs + QString::fromUtf8(error.what()));
        teacher.reset();
    }
    flow::check(teacher && teacher->port() != 0, u"the teacher's live classroom listens on loopback"_qs);
    for (const QString& lang : {u"ar"_qs, u"en"_qs}) {
        flow::useLanguage(lang);
        hotSeat(lang, banks);
        if (teacher)
            classroom(lang, teacher->service().game(), teacher->port(), teacher->code());
    }
    // Torn down before the application quits, since it was built on the application's clock.
    teacher.reset();
    flow::quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("family108", family108);

} // namespace family108_flow
