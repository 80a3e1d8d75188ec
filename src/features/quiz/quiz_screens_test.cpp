// The quiz's round screen and hub over fixture questions and a real profile store.
#include "features/quiz/quiz_hub_screen.h"
#include "features/quiz/quiz_round_screen.h"
#include "features/quiz/quiz_store.h"

#include "base_ui/zorva_dialog.h"
#include "l10n/app_localizations.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "support/interface_language.h"
#include "support/fake_clock.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/wait.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_fonts.h"
#include "utils/json.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_stat_strip.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace quiz_screens_test {

// Delivers pending deleteLater calls and queued events, so that a lookup by object name afterwards
// sees the widgets that are really there. It returns after six passes whether or not asynchronous
// work has finished, so checks on stored data wait with qWaitFor as well.
void settleQuiz()
{
    // Several passes are made because handling one event may post another or release a further
    // widget. DeferredDelete has to be sent by name: outside a running event loop processEvents
    // leaves such events in the queue.
    for (int i = 0; i < 6; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// Placeholder ayat over two juz, five per surah.
std::vector<QuizVerse> quizFixture()
{
    // The running number goes from 1 to 60. Surahs 1 to 6 fall in juz 7 and the rest in juz 30, so
    // surah 7, ayah 1 has number 31 and lies in juz 30. The closing flag is true for the fifth
    // ayah of a surah.
    std::vector<QuizVerse> verses;
    int number = 0;
    for (int surah = 1; surah <= 12; ++surah)
        for (int ayah = 1; ayah <= 5; ++ayah) {
            ++number;
            verses.push_back({surah, QStringLiteral("Surah %1").arg(surah), ayah, number,
                              QStringLiteral("Fixture text %1").arg(number), surah <= 6 ? 7 : 30, number, ayah == 5});
        }
    return verses;
}

// Gives each test its own temporary profile directory, a fixed clock and a QuizStore over a loaded
// profile. The helpers press widgets by object name, as a user would, and read results back from
// the profile data instead of through the store under test.
class QuizScreensTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Language comes before any screen is built, because the tests compare exact English
        // labels. The id is read only after the load has been waited for; value() throws if there
        // is no active profile.
        ZorvaFonts::registerPackaged();
        setLanguage(QStringLiteral("en"));
        test::wait(profiles.load(&profileStore));
        id = profiles.activeId().value();
    }
    void TearDown() override
    {
        // The interface language and the application palette outlive a test, so both are set again
        // here. The screenshot test applies a theme to qApp, which would otherwise colour whatever
        // runs next.
        setLanguage(QStringLiteral("ar"));
        qApp->setPalette(QPalette());
    }
    static void setLanguage(const QString& language) { test::useInterfaceLanguage(language); }
    // Reads the section anew at every call, so it can be polled inside qWaitFor until a write has
    // landed.
    Json section() { return test::wait(profiles.readToolData(id, QuizStore::kSection)); }
    void click(QWidget& root, const QString& name)
    {
        // The ASSERT leaves only this helper when the button is missing: the failure is recorded,
        // but the calling test goes on with its next statement.
        auto* button = root.findChild<QAbstractButton*>(name);
        ASSERT_TRUE(button) << name.toStdString();
        button->click();
        settleQuiz();
    }
    // Answers question `index` of the screen rightly or wrongly, then moves on.
    void answer(QuizRoundScreen& screen, bool right)
    {
        // Works from the fixture's questions, which must be the same list the screen was given. It
        // only presses a choice; the question stays in place until the test presses quizNext.
        const int index = screen.index();
        int pick = questions[size_t(index)].correctIndex;
        // Takes the option after the right one and wraps at the end: with four options and the
        // right one at 3, the pick is 0. This needs at least two options, or the pick would be the
        // right one again.
        if (!right)
            pick = (pick + 1) % int(questions[size_t(index)].options.size());
        click(screen, QStringLiteral("quizChoice_%1").arg(pick));
    }

    // Declaration order matters here. The profile store uses the directory and the clock, and the
    // quiz store keeps a reference to the profile manager, so each is built after what it depends
    // on and destroyed before it.
    test::TempDir dir;
    // Stands still at noon, so a round's date can't change halfway through a test. The daily test
    // expects exactly this day as its stored key.
    test::FakeClock clock{QDateTime(QDate(2026, 3, 10), QTime(12, 0))};
    ProfileStore profileStore{dir.path(), clock};
    ProfileManager profiles{clock};
    QuizStore store{profiles};
    QString id;
    std::vector<QuizQuestion> questions;
};

TEST_F(QuizScreensTest, ARoundScoresRunsAndRecordsItsResult)
{
    QuizEngine engine(quizFixture());
    // The fixed seed keeps the draw repeatable. The size check that follows guards the loop below,
    // which indexes ten scripted answers and ten expected totals.
    QuizRandom random(11);
    questions = engine.generate(QuizMode::whichJuz, quizFixture(), random);
    ASSERT_EQ(questions.size(), 10u);
    QuizRoundScreen screen(questions, QStringLiteral("Round"), false, [&] { return questions; }, store, clock.now().date());
    screen.resize(600, 900);
    screen.show();
    settleQuiz();

    // Right, right, right: 10 + 12 + 14. Wrong resets the run; the next right earns 10 again.
    const bool script[] = {true, true, true, false, true, false, false, false, false, true};
    // Running totals after each answer. The steps are 10, 12, 14, 0, 10, then four times 0, then
    // 10, which gives 56 with five right answers and a longest run of 3.
    const int expectedPoints[] = {10, 22, 36, 36, 46, 46, 46, 46, 46, 56};
    for (int i = 0; i < 10; ++i) {
        answer(screen, script[i]);
        // A second press changes nothing.
        const int before = screen.points();
        // The second press is on the right choice. After a wrong answer it would therefore show up
        // as extra points if a question could be corrected once answered.
        click(screen, QStringLiteral("quizChoice_%1").arg(questions[size_t(i)].correctIndex));
        EXPECT_EQ(screen.points(), before);
        EXPECT_EQ(screen.points(), expectedPoints[i]) << "after question " << i + 1;
        ASSERT_TRUE(screen.findChild<QWidget*>(QStringLiteral("quizReveal")));
        auto* next = screen.findChild<QAbstractButton*>(QStringLiteral("quizNext"));
        ASSERT_TRUE(next);
        // The last of the ten questions offers Finish in place of Next, under the same object
        // name, so the loop can press it without a special case.
        EXPECT_EQ(next->text(), i == 9 ? QStringLiteral("Finish") : QStringLiteral("Next"));
        if (i == 0) {
            EXPECT_EQ(screen.choiceState(questions[0].correctIndex), QuizRoundScreen::ChoiceState::correct);
            EXPECT_EQ(screen.choiceLabel(questions[0].correctIndex),
                      QStringLiteral("Juz %1").arg(questions[0].verse.juz));
        }
        click(screen, QStringLiteral("quizNext"));
    }
    EXPECT_EQ(screen.bestStreak(), 3);
    EXPECT_EQ(screen.correct(), 5);
    // The results are written by a coroutine after the last press, so the record mark appears some
    // time later. The profile starts without a stored best run, which makes this round's 3 a new
    // record.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.findChild<QWidget*>(QStringLiteral("quizNewRecord")) != nullptr; }, 5000));
    EXPECT_EQ(section()["points"], 56);
    EXPECT_EQ(section()["bestStreak"], 3);
    EXPECT_FALSE(section().contains("dailyStreak")) << "a mode round is not the daily challenge";
    const auto* verdict = screen.findChild<ZorvaText*>(QStringLiteral("quizVerdict"));
    ASSERT_TRUE(verdict);
    EXPECT_EQ(verdict->text(), QStringLiteral("Good! Keep it up")) << "5 of 10";

    // Play again: everything from zero, recorded again at its end.
    click(screen, QStringLiteral("quizPlayAgain"));
    // The next-round callback returns the same questions again, so it is the counters that show a
    // fresh round has begun.
    EXPECT_EQ(screen.points(), 0);
    EXPECT_EQ(screen.index(), 0);
    EXPECT_FALSE(screen.finished());
}

// "Which surah" offers the surahs by their names in the interface's language, and
// the right one is still the one marked right.
TEST_F(QuizScreensTest, WhichSurahNamesTheSurahsInTheInterfacesLanguage)
{
    // Gives each surah an Arabic and an English name that share the surah's number, so one can be
    // turned into the other when the expected labels are built.
    std::vector<QuizVerse> verses = quizFixture();
    for (QuizVerse& verse : verses) {
        verse.surahName = QStringLiteral("الاسم %1").arg(verse.surah);
        verse.surahEnglishName = QStringLiteral("Name %1").arg(verse.surah);
    }
    QuizEngine engine(verses);
    QuizRandom random(5);
    // The questions are drawn once, before the language loop. Both passes show the same options,
    // so a difference in labels comes from the screen and not from the draw.
    questions = engine.generate(QuizMode::whichSurah, verses, random);
    ASSERT_FALSE(questions.empty());
    // Collects the choices' texts in option order. A missing choice adds nothing, which leaves the
    // list short and makes the comparison fail.
    const auto labels = [](QWidget& screen) {
        QStringList shown;
        for (int i = 0; i < 4; ++i)
            if (auto* choice = screen.findChild<QWidget*>(QStringLiteral("quizChoice_%1").arg(i)))
                for (ZorvaText* text : choice->findChildren<ZorvaText*>())
                    shown << text->text();
        return shown;
    };
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        setLanguage(language);
        QuizRoundScreen screen(questions, QStringLiteral("Round"), false, [&] { return questions; }, store,
                               clock.now().date());
        screen.resize(600, 900);
        screen.show();
        settleQuiz();
        const QuizQuestion& first = questions.front();
        QStringList expected;
        // The options hold the Arabic names. For English, section(u' ', 1) keeps what follows the
        // first space, so the option for surah 3 becomes "Name 3"; in Arabic the option is
        // expected unchanged.
        for (const QString& option : first.options)
            expected << (language == u"en" ? QStringLiteral("Name ") + option.section(u' ', 1) : option);
        EXPECT_EQ(labels(screen), expected);
        // The choice is made by index while its label is translated, so this checks that scoring
        // doesn't depend on the text shown.
        click(screen, QStringLiteral("quizChoice_%1").arg(first.correctIndex));
        EXPECT_GT(screen.points(), 0) << "the right surah, named in English, was not taken as right";
    }
}

TEST_F(QuizScreensTest, ADailyRoundAllWrongStillCompletesTheDay)
{
    QuizEngine engine(quizFixture());
    questions = engine.dailyChallenge(QDate(2026, 3, 10));
    // Two questions are enough to reach the end of the round. The empty next-round callback passed
    // below goes with the missing play-again button checked at the end.
    questions.resize(2);
    QuizRoundScreen screen(questions, QStringLiteral("Daily"), true, {}, store, clock.now().date());
    screen.show();
    settleQuiz();
    for (int i = 0; i < 2; ++i) {
        answer(screen, false);
        click(screen, QStringLiteral("quizNext"));
    }
    // Polls the stored section, since the daily streak is written asynchronously. A day counts as
    // completed by finishing the round, not by answering rightly.
    ASSERT_TRUE(QTest::qWaitFor([&] { return section().contains("dailyStreak"); }, 5000));
    settleQuiz();
    EXPECT_EQ(section()["points"], 0);
    // A best run of 0 doesn't beat the missing figure, which reads as 0, so recordBestStreak
    // returns without creating the key.
    EXPECT_FALSE(section().contains("bestStreak"));
    EXPECT_EQ(section()["dailyLastDate"], "2026-03-10");
    EXPECT_FALSE(screen.findChild<QWidget*>(QStringLiteral("quizPlayAgain")));
    EXPECT_FALSE(screen.findChild<QWidget*>(QStringLiteral("quizNewRecord")));
    const auto* verdict = screen.findChild<ZorvaText*>(QStringLiteral("quizVerdict"));
    ASSERT_TRUE(verdict);
    EXPECT_EQ(verdict->text(), QStringLiteral("That's alright, try again"));
}

TEST_F(QuizScreensTest, ResultPercentRoundsHalvesAway)
{
    // 1 of 8 is 12.5 and goes up to 13, while 1 of 3 goes down to 33. With 0 of 0 the result must
    // be 0, without a division by zero.
    const struct {
        int correct, total, percent;
    } cases[] = {{8, 10, 80}, {5, 10, 50}, {4, 10, 40}, {1, 8, 13}, {1, 3, 33}, {2, 3, 67}, {0, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(QuizRoundScreen::percent(c.correct, c.total), c.percent) << c.correct << "/" << c.total;
}

TEST_F(QuizScreensTest, TheHubShowsFiguresAndKeepsTheChosenScope)
{
    // The figures are stored before the hub exists, so its first read already finds them.
    test::wait(profiles.writeToolData(id, QuizStore::kSection, Json{{"points", 499}, {"dailyStreak", 3}, {"bestStreak", 4}}));
    ZorvaNavigator navigator;
    auto* hub = new QuizScreen(store, clock, [] () -> QCoro::Task<QuizCorpus::Verses> {
        co_return std::make_shared<const std::vector<QuizVerse>>(quizFixture());
    });
    navigator.setHome(hub);
    navigator.resize(700, 1000);
    navigator.show();
    // Both conditions are needed: the hub's body can appear before its figures have been read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return hub->body() == QuizScreen::Body::hub && hub->points() == 499; }, 5000));
    settleQuiz();
    auto* stats = hub->findChild<ZorvaStatStrip*>(QStringLiteral("quizStats"));
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->stats()[2].value, QStringLiteral("Reader"));
    EXPECT_TRUE(hub->findChild<ZorvaText*>(QStringLiteral("quizDailyStreak")));

    // Juz 7 from the chooser: selected, stored, and a which-juz round asks only about it.
    QCoro::Task<> choosing = hub->chooseJuz();
    // chooseJuz is already running and waits for a choice. The button is looked up from the
    // window, because the chooser need not be a child of the hub.
    QAbstractButton* seventh = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (seventh = hub->window()->findChild<QAbstractButton*>(QStringLiteral("quizJuz_7"))) != nullptr; }, 5000));
    seventh->click();
    // The task can be waited for only after the press; waiting earlier would hold the test on a
    // choice nobody makes.
    test::wait(std::move(choosing));
    settleQuiz();
    EXPECT_EQ(hub->scope(), QuizScope::chosen(7));
    auto* chip = hub->findChild<ZorvaChoiceChip*>(QStringLiteral("quizScopeJuz"));
    ASSERT_TRUE(chip);
    EXPECT_TRUE(chip->isChecked());
    EXPECT_EQ(chip->text(), QStringLiteral("Juz 7"));
    // A chosen juz is stored as its own number. The default of 0, which stands for juz Amma, keeps
    // the poll going while the key is absent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return section().value("scope", 0) == 7; }, 5000));
    for (const QuizQuestion& q : hub->engine()->round(QuizMode::whichJuz, hub->scope()))
        EXPECT_EQ(q.verse.juz, 7);

    // The daily challenge of one date is the same questions however often it is opened.
    EXPECT_EQ(hub->engine()->dailyChallenge(QDate(2026, 3, 10)), QuizEngine(quizFixture()).dailyChallenge(QDate(2026, 3, 10)));

    // A round opened from the hub: its result reaches the hub's figures when it closes.
    QCoro::Task<> playing = hub->startMode(QuizMode::whichSurah);
    QuizRoundScreen* round = nullptr;
    // The cast gives null while the hub itself is on top, so the wait ends once the round has been
    // pushed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (round = qobject_cast<QuizRoundScreen*>(navigator.top())) != nullptr; }, 5000));
    // Attached before the first answer, because the signal may come during the last next().
    QSignalSpy recorded(round, &QuizRoundScreen::recorded);
    for (int i = 0; i < round->questionCount(); ++i) {
        // Always picks the first option, right or wrong, so the points earned are read from the
        // round and not assumed.
        round->answer(0);
        round->next();
    }
    ASSERT_TRUE(round->finished());
    // wait() notices only signals still to come, so the count is checked first in case the
    // recording has already finished.
    ASSERT_TRUE(recorded.count() > 0 || recorded.wait(5000));
    // Read before Done is pressed, since the round may be gone once it has closed.
    const int earned = round->points();
    click(*round, QStringLiteral("quizDone"));
    // The task ends after the round closes. The hub's points are then compared without polling, so
    // they must be up to date by that moment.
    test::wait(std::move(playing));
    EXPECT_EQ(hub->points(), 499 + earned);

    // Reopened, the hub shows the stored scope.
    QuizScreen again(store, clock, [] () -> QCoro::Task<QuizCorpus::Verses> {
        co_return std::make_shared<const std::vector<QuizVerse>>(quizFixture());
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return again.body() == QuizScreen::Body::hub; }, 5000));
    EXPECT_EQ(again.scope(), QuizScope::chosen(7));
    // The figures may come in before a signal spy could be attached, so the test waits
    // for the figures themselves; the store outlives the reads only once they are in.
    EXPECT_TRUE(QTest::qWaitFor([&] { return again.points() == 499 + earned; }, 5000));
}

TEST_F(QuizScreensTest, AHubWhoseCorpusFailsOffersRetry)
{
    // Counts the loader's calls: the first throws and leads to the failed body, the second
    // delivers the verses. The throw happens inside a coroutine, so it reaches the hub when the
    // task is awaited.
    int tries = 0;
    QuizScreen hub(store, clock, [&tries]() -> QCoro::Task<QuizCorpus::Verses> {
        if (++tries == 1)
            throw std::runtime_error("no Quran model");
        co_return std::make_shared<const std::vector<QuizVerse>>(quizFixture());
    });
    QSignalSpy stats(&hub, &QuizScreen::statsChanged);
    hub.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return hub.body() == QuizScreen::Body::failed; }, 5000));
    hub.retry();
    ASSERT_TRUE(QTest::qWaitFor([&] { return hub.body() == QuizScreen::Body::hub; }, 5000));
    // The figures are read after the hub shows; the profile store they read from must
    // outlive those reads, so the test ends only once they are in.
    EXPECT_TRUE(stats.count() > 0 || stats.wait(5000));
}

// Pictures for a person to look at: <build>/screenshots/quiz_*.png.
TEST_F(QuizScreensTest, Screenshots)
{
    test::wait(profiles.writeToolData(id, QuizStore::kSection, Json{{"points", 120}, {"dailyStreak", 2}, {"bestStreak", 5}}));
    // The leading :: takes test from the global namespace, whatever a nearer namespace of that
    // name holds.
    const QString folder = ::test::buildDir() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        for (const bool dark : {false, true}) {
            setLanguage(language);
            if (dark)
                ZorvaEduTheme::themeDataFor(ZorvaPalette::Dark).applyTo(*qApp);
            // Language and theme go into the file name, for example quiz_hub_en_dark.png, so the
            // four combinations don't overwrite each other.
            const QString suffix = language + u'_' + (dark ? QStringLiteral("dark") : QStringLiteral("light"));
            QuizScreen hub(store, clock, [] () -> QCoro::Task<QuizCorpus::Verses> {
                co_return std::make_shared<const std::vector<QuizVerse>>(quizFixture());
            });
            hub.resize(720, 1100);
            hub.show();
            ASSERT_TRUE(QTest::qWaitFor([&] { return hub.body() == QuizScreen::Body::hub && hub.points() == 120; }, 5000));
            settleQuiz();
            EXPECT_TRUE(hub.grab().save(folder + QStringLiteral("/quiz_hub_") + suffix + QStringLiteral(".png")));
            QuizEngine engine(quizFixture());
            QuizRandom random(5);
            questions = engine.generate(QuizMode::whichSurah, quizFixture(), random);
            QuizRoundScreen round(questions, QStringLiteral("Round"), false, [&] { return questions; }, store, clock.now().date());
            round.resize(720, 1100);
            round.show();
            settleQuiz();
            // A wrong answer puts both the mistaken choice and the right one into the picture,
            // along with the revealed answer.
            answer(round, false);
            EXPECT_TRUE(round.grab().save(folder + QStringLiteral("/quiz_round_") + suffix + QStringLiteral(".png")));
        }
    }
}

} // namespace quiz_screens_test
} // namespace zorva
