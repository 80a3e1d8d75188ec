// The hub, the lesson screen and the reader binding over fixture lessons (neutral
// placeholder text), a real profile store and a recitation that only reports.
#include "features/tasmee/tasmee_session_bar.h"
#include "features/tajweed/tajweed_lessons_binding.h"
#include "features/tajweed/tajweed_screens.h"

#include "l10n/app_localizations.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "support/fake_clock.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_fonts.h"
#include "utils/arabic_digits.h"
#include "utils/observable.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_stat_strip.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QApplication>
#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zorva {
namespace tajweed_screens_test {

// The text holds an English entry and no Arabic one, so tests that switch to Arabic compare the
// application's own strings and not lesson texts.
TajweedText plain(const QString& english)
{
    return TajweedText{{{QStringLiteral("en"), english}}};
}

// Title and summary are derived from the id, so lesson "a" reads "Lesson a" and "Summary a", which
// the screen tests compare. Passing 0 questions gives a lesson that has no drill.
TajweedLesson fixtureLesson(const QString& id, int rule, int questions = 1, std::vector<TajweedExample> examples = {})
{
    TajweedLesson lesson;
    lesson.id = id;
    lesson.ruleIndex = rule;
    lesson.title = plain(QStringLiteral("Lesson ") + id);
    lesson.summary = plain(QStringLiteral("Summary ") + id);
    lesson.body = {plain(u"Placeholder paragraph one."_qs), plain(u"Placeholder paragraph two."_qs)};
    lesson.examples = std::move(examples);
    for (int q = 0; q < questions; ++q)
        lesson.questions.push_back({plain(u"Prompt"_qs), {plain(u"A"_qs), plain(u"B"_qs)}, 0});
    return lesson;
}

// Screens built in a test body hold closures over this fixture. Being locals of the body, they are
// destroyed before the fixture's members, so those closures stay valid for as long as a screen can
// call them.
class TajweedScreensTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZorvaFonts::registerPackaged();
        setLanguage(QStringLiteral("en"));
        // The profiles have to be loaded before the next line asks for the active one; value()
        // throws when there is none.
        test::wait(profiles.load(&store));
        id = profiles.activeId().value();
        // Rules 1 and 2 have a colour in services() and 42 has none. Lesson c also has no
        // questions, so it covers both the colour fallback and the missing drill button.
        lessons = {fixtureLesson(u"a"_qs, 1), fixtureLesson(u"b"_qs, 2), fixtureLesson(u"c"_qs, 42, 0)};
    }
    // Language, layout direction and palette belong to the whole process, so a test that switched
    // them must not leave them changed for the next one.
    void TearDown() override { setLanguage(QStringLiteral("ar")); }
    // Call it before building a screen: the tests construct their screens after the switch and
    // expect the texts in the new language.
    static void setLanguage(const QString& language)
    {
        installAppLocalizations(QLocale(language));
        ZorvaEduTheme::setLanguage(language);
        ZorvaEduTheme::applyLayoutDirection();
        ZorvaEduTheme::themeDataFor(ZorvaPalette::Zorva).applyTo(*qApp);
    }
    // Writes the stored section directly, so a test can start from several scores without
    // recording each one. It replaces the section with just these scores, and has to run before
    // the screen loads them.
    void putBest(const Json& best)
    {
        test::wait(profiles.writeToolData(id, TajweedProgressStore::kSection, Json{{"best", best}}));
    }
    // Ayah 1:1 is in the reader, 1:2 is not.
    TajweedServices services()
    {
        // drawAyah stays empty, which makes the example cards show the ayah as plain text that
        // textOf() can read. openMushaf is empty too; calling an empty std::function throws, so a
        // test that opens the mushaf must set it first.
        TajweedServices s;
        // A copy spelled out: GCC 12 moves a member named alone in co_return.
        s.lessons = [this]() -> QCoro::Task<TajweedLessons> { co_return TajweedLessons(lessons); };
        // Hands out the fixture's own store, so a score recorded by openDrill or openLesson below
        // is what the screen finds when it loads again.
        s.progress = [this]() -> TajweedProgressStore& { return progress; };
        s.ruleColours = [] { return std::vector<std::pair<int, QColor>>{{1, QColor(0xFE, 0xC1, 0xE2)}, {2, QColor(0xFE, 0x7D, 0x03)}}; };
        s.ayah = [](int surah, int ayah) -> std::optional<mushafcore::AyahModel> {
            if (surah != 1 || ayah > 1)
                return std::nullopt;
            mushafcore::AyahModel model;
            // With surah 1 as the sole surah served, the number in the surah can double as the
            // unique number. Example 1:1 therefore reaches playAyah as 1.
            model.number = ayah;
            model.numberInSurah = ayah;
            model.surahNumber = surah;
            model.ayaTextEmlaey = u"placeholder ayah"_qs;
            return model;
        };
        // Records the request even when it then reports that nothing started. It leaves the
        // player's state alone; the tests move that by hand to act out a recitation.
        s.playAyah = [this](QWidget*, int uq) -> QCoro::Task<bool> {
            played.append(uq);
            co_return reciterInstalled;
        };
        s.stopRecitation = [this] { ++stops; };
        s.followPlayer = [this](QObject* receiver, std::function<void(mushafcore::ProcessingState)> onState) {
            // The receiver is the connection's context, so Qt drops the connection when the screen
            // is destroyed. Nothing is reported at connect time, just later changes.
            return QObject::connect(&player, &Observable::changed, receiver,
                                    [this, onState] { onState(player.value()); });
        };
        s.openDrill = [this](QWidget*, TajweedLesson lesson) -> QCoro::Task<> {
            // The drill scored 90 before it closed.
            QCoro::Task<int> recording = progress.recordScore(lesson.id, 90);
            // The task ends after the score is recorded, so a screen that awaits it and then
            // reloads reads 90. The task is moved because QCoro tasks cannot be copied.
            co_await std::move(recording);
        };
        s.openLesson = [this](QWidget*, QString opened) -> QCoro::Task<> {
            QCoro::Task<int> recording = progress.recordScore(opened, 100);
            co_await std::move(recording);
        };
        return s;
    }
    template <typename Screen>
    void waitLoaded(Screen& screen)
    {
        // A screen that has already finished would not emit again and the wait would run into its
        // ten seconds, hence the check of loading(). A failed ASSERT here leaves this helper, not
        // the calling test.
        QSignalSpy loaded(&screen, &Screen::loaded);
        if (screen.loading()) {
            ASSERT_TRUE(loaded.wait(10000));
        }
        // Widgets handed to deleteLater() remain findable until this event is delivered. Flushing
        // it keeps findChild() from returning a widget of replaced content.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Gives an empty string both for a missing text and for a hidden one. isVisibleTo() asks about
    // visibility relative to the root, so it works although the tests do not show the screen.
    static QString textOf(QWidget& root, const QString& name)
    {
        auto* text = root.findChild<ZorvaText*>(name);
        return text && text->isVisibleTo(&root) ? text->text() : QString();
    }
    // Writes an image when ZORVA_SHOTS_DIR names a folder; in an ordinary run it does nothing.
    void shot(QWidget& screen, const QString& name)
    {
        const QString dir = qEnvironmentVariable("ZORVA_SHOTS_DIR");
        if (dir.isEmpty())
            return;
        QDir().mkpath(dir);
        screen.grab().save(dir + u'/' + name + QStringLiteral(".png"));
    }

    // The order of these members matters: the store needs the folder and the clock, the profiles
    // need the clock, and the progress store needs the profiles. They are built top down and
    // destroyed in reverse.
    test::TempDir dir;
    test::FakeClock clock{QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC)};
    ProfileStore store{dir.path(), clock};
    ProfileManager profiles{clock};
    TajweedProgressStore progress{profiles, clock};
    QString id;
    // Copied out each time a screen asks for its lessons, so a test changes this list before it
    // builds the screen.
    TajweedLessons lessons;
    // Unique numbers in the order they were requested, including requests for which no recitation
    // started.
    QList<int> played;
    int stops = 0;
    bool reciterInstalled = true;
    // The recitation player's processing state.
    ObservableValue<mushafcore::ProcessingState> player{mushafcore::ProcessingState::idle};
};

TEST(TajweedHubFiguresTest, MasteredLessonsAndTheAverageCountUnscoredLessonsAsZero)
{
    const TajweedLessons three = {fixtureLesson(u"a"_qs, 1), fixtureLesson(u"b"_qs, 2), fixtureLesson(u"c"_qs, 3)};
    // (100 + 80 + 0) / 3 = 60. Lesson b counts as mastered because kTajweedMastered, 80, is itself
    // included.
    EXPECT_EQ(tajweedHubFigures(three, {{u"a"_qs, 100}, {u"b"_qs, 80}}), (TajweedHubFigures{3, 2, 60}));
    // A 79 falls just short of mastered. The score of "gone" belongs to no lesson and is left out:
    // (79 + 80 + 0) / 3 = 53.
    EXPECT_EQ(tajweedHubFigures(three, {{u"a"_qs, 79}, {u"b"_qs, 80}, {u"gone"_qs, 100}}), (TajweedHubFigures{3, 1, 53}));
    EXPECT_EQ(tajweedHubFigures({fixtureLesson(u"a"_qs, 1), fixtureLesson(u"b"_qs, 2)}, {{u"a"_qs, 75}}),
              (TajweedHubFigures{2, 0, 38})) << "37.5 rounds up";
    // With no lessons the average must be 0 without dividing by the count, even though a score is
    // stored.
    EXPECT_EQ(tajweedHubFigures({}, {{u"a"_qs, 100}}), (TajweedHubFigures{0, 0, 0}));
}

TEST_F(TajweedScreensTest, GradesColourScoresByTheirBands)
{
    const QPalette palette = qApp->palette();
    const QColor success = ZorvaEduTheme::successOn(palette);
    const QColor amber = ZorvaEduTheme::amberOn(palette);
    const QColor error = ZorvaEduTheme::errorOn(palette);
    // Each pair holds the top and bottom score of one band, so moving a boundary by one point
    // breaks a case: 85 is still very good, 84 is good.
    const std::vector<std::tuple<int, TasmeeGrade, QColor>> cases = {
        {100, TasmeeGrade::excellent, success}, {95, TasmeeGrade::excellent, success},
        {94, TasmeeGrade::veryGood, success},   {85, TasmeeGrade::veryGood, success},
        {84, TasmeeGrade::good, amber},         {70, TasmeeGrade::good, amber},
        {69, TasmeeGrade::needsReview, error},  {0, TasmeeGrade::needsReview, error},
    };
    for (const auto& [percent, grade, colour] : cases) {
        EXPECT_EQ(tasmeeGradeOf(percent), grade) << percent;
        EXPECT_EQ(tasmeeGradeColor(tasmeeGradeOf(percent), palette), colour) << percent;
    }
    // If amber matched either neighbour, the table above could pass without the good band being
    // told apart.
    EXPECT_NE(amber, success);
    EXPECT_NE(amber, error);
}

TEST_F(TajweedScreensTest, TheHubShowsEveryLessonWithItsColourAndScoreAndReloadsAfterALesson)
{
    // Lesson c is left without a score, so the strip should show 3 lessons, 2 mastered and (100 +
    // 80 + 0) / 3 = 60%.
    putBest(Json{{"a", 100}, {"b", 80}});
    TajweedHubScreen hub(services());
    hub.resize(900, 1100);
    waitLoaded(hub);
    auto* strip = hub.findChild<ZorvaStatStrip*>(u"tajweedFigures"_qs);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->stats().value(0).value, u"3"_qs);
    EXPECT_EQ(strip->stats().value(1).value, u"2"_qs);
    EXPECT_EQ(strip->stats().value(2).value, u"60%"_qs);
    EXPECT_EQ(strip->stats().value(2).color, ZorvaEduTheme::errorOn(hub.palette())) << "60% needs review";
    const QList<ZorvaActionTile*> tiles = hub.findChildren<ZorvaActionTile*>();
    ASSERT_EQ(tiles.size(), 3);
    auto* unscored = hub.findChild<ZorvaActionTile*>(u"tajweedLesson_c"_qs);
    ASSERT_NE(unscored, nullptr);
    EXPECT_EQ(textOf(*unscored, u"tajweedBadge"_qs), u"Not attempted"_qs);
    auto* swatches = unscored->findChildren<QWidget*>(u"tajweedSwatch"_qs).value(0);
    ASSERT_NE(swatches, nullptr);
    // Rule 42 is not in the reader's table: the swatch is the primary colour.
    EXPECT_EQ(swatches->grab().toImage().pixelColor(22, 22), ZorvaScheme(hub.palette()).primary);
    auto* first = hub.findChild<ZorvaActionTile*>(u"tajweedLesson_a"_qs);
    // Pixel 22,22 is the middle of a swatch of kSwatch = 44, away from its edges. The colour is
    // the one services() gives for rule 1.
    EXPECT_EQ(first->findChild<QWidget*>(u"tajweedSwatch"_qs)->grab().toImage().pixelColor(22, 22),
              QColor(0xFE, 0xC1, 0xE2));
    shot(hub, u"tajweed_hub_en"_qs);

    // Opening lesson c (which the stand-in scores 100) brings its new badge.
    QSignalSpy loaded(&hub, &TajweedHubScreen::loaded);
    // The click runs openLesson, which records 100 for c, and the hub then loads again. The spy is
    // set up beforehand so that the signal cannot be missed.
    unscored->tapArea()->click();
    ASSERT_TRUE(loaded.wait(10000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The tile is looked up afresh because the reload may have deleted the one that was clicked.
    auto* reloaded = hub.findChild<ZorvaActionTile*>(u"tajweedLesson_c"_qs);
    ASSERT_NE(reloaded, nullptr) << hub.findChildren<ZorvaActionTile*>().size();
    EXPECT_EQ(textOf(*reloaded, u"tajweedBadge"_qs), u"100%"_qs);
    EXPECT_EQ(hub.findChild<ZorvaStatStrip*>(u"tajweedFigures"_qs)->stats().value(1).value, u"3"_qs);
}

TEST_F(TajweedScreensTest, TheHubWithoutLessonsShowsZeroFigures)
{
    // Emptied before the hub is built, as the hub fetches its lessons while loading.
    lessons.clear();
    setLanguage(u"ar"_qs);
    TajweedHubScreen hub(services());
    waitLoaded(hub);
    auto* strip = hub.findChild<ZorvaStatStrip*>(u"tajweedFigures"_qs);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->stats().value(0).value, u"٠"_qs);
    EXPECT_EQ(strip->stats().value(2).value, arabicPercent(0, true));
    EXPECT_TRUE(hub.findChildren<ZorvaActionTile*>().isEmpty());
    EXPECT_FALSE(textOf(hub, u"tajweedIntro"_qs).isEmpty());
}

TEST_F(TajweedScreensTest, TheLessonShowsItsDrillEntryAndTheBestAfterADrill)
{
    // services() knows ayah 1:1 but returns nothing for 1:2, so one card shows the ayah with its
    // buttons and the other shows the notice without any.
    lessons[0].examples = {{1, 1, plain(u"placeholder note"_qs)}, {1, 2, plain(u"missing"_qs)}};
    TajweedLessonScreen screen(u"a"_qs, services());
    screen.resize(900, 1400);
    waitLoaded(screen);
    EXPECT_EQ(textOf(screen, u"pageTitle"_qs), u"Lesson a"_qs);
    EXPECT_EQ(textOf(screen, u"tajweedSummary"_qs), u"Summary a"_qs);
    EXPECT_TRUE(textOf(screen, u"tajweedBestSoFar"_qs).isEmpty()) << "no score yet: only the start button";
    ASSERT_NE(screen.findChild<ZorvaButton*>(u"tajweedStartDrill"_qs), nullptr);
    auto* available = screen.findChild<QWidget*>(u"tajweedExample_0"_qs);
    auto* missing = screen.findChild<QWidget*>(u"tajweedExample_1"_qs);
    ASSERT_TRUE(available && missing);
    EXPECT_EQ(textOf(*available, u"tajweedExampleAyah"_qs), u"placeholder ayah"_qs);
    EXPECT_EQ(available->findChildren<ZorvaButton*>().size(), 2);
    EXPECT_EQ(textOf(*missing, u"tajweedExampleUnavailable"_qs), u"The ayah text is not available right now."_qs);
    EXPECT_TRUE(missing->findChildren<ZorvaButton*>().isEmpty());
    shot(screen, u"tajweed_lesson_en"_qs);

    // Created after the first load has finished, so the signal it catches is the reload that
    // follows the drill.
    QSignalSpy loaded(&screen, &TajweedLessonScreen::loaded);
    screen.findChild<ZorvaButton*>(u"tajweedStartDrill"_qs)->click();
    ASSERT_TRUE(loaded.wait(10000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(textOf(screen, u"tajweedBestSoFar"_qs), u"Best so far: 90%"_qs);
}

TEST_F(TajweedScreensTest, LessonsWithoutQuestionsOrThatAreGoneShowNoDrill)
{
    // Lesson c has no questions: the start button is absent while the rest of the lesson still
    // shows.
    TajweedLessonScreen noDrill(u"c"_qs, services());
    waitLoaded(noDrill);
    EXPECT_EQ(noDrill.findChild<ZorvaButton*>(u"tajweedStartDrill"_qs), nullptr);
    EXPECT_FALSE(textOf(noDrill, u"tajweedSummary"_qs).isEmpty());

    setLanguage(u"ar"_qs);
    // An id that is not in the list still finishes loading; the screen shows a notice under the
    // general tajweed title.
    TajweedLessonScreen gone(u"removed"_qs, services());
    waitLoaded(gone);
    EXPECT_EQ(textOf(gone, u"tajweedLessonGone"_qs), u"لم يعد هذا الدرس موجودًا."_qs);
    EXPECT_EQ(textOf(gone, u"pageTitle"_qs), u"أحكام التجويد"_qs);
}

TEST_F(TajweedScreensTest, OneExamplePlaysAtATimeAndTheButtonFollowsThePlayer)
{
    using mushafcore::ProcessingState;
    // Both cards carry unique number 1, so they share the value that playing() reports.
    lessons[0].examples = {{1, 1, plain(u"one"_qs)}, {1, 1, plain(u"the same ayah again"_qs)}};
    TajweedLessonScreen screen(u"a"_qs, services());
    waitLoaded(screen);
    // These pointers are used to the end of the test, so a change of the playing state has to
    // update the buttons in place and not rebuild the cards.
    const QList<ZorvaButton*> listen = screen.findChildren<ZorvaButton*>(u"tajweedListen"_qs);
    ASSERT_EQ(listen.size(), 2);
    listen[0]->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(played, (QList<int>{1}));
    EXPECT_EQ(screen.playing(), 1);
    EXPECT_EQ(listen[0]->text(), u"Stop"_qs);
    // A completion before the playback started is not the end of this ayah.
    player.setValue(ProcessingState::completed);
    EXPECT_EQ(screen.playing(), 1);
    // Loading and ready show that playback is under way, which is what lets the next completed
    // count as the end. The expectations follow without an event loop turn, so the state must
    // reach the screen within setValue().
    player.setValue(ProcessingState::loading);
    player.setValue(ProcessingState::ready);
    player.setValue(ProcessingState::completed);
    EXPECT_FALSE(screen.playing().has_value()) << "the ayah ended by itself";
    EXPECT_EQ(listen[0]->text(), u"Listen"_qs);

    // The player still stands at completed from the previous run; a new start must not take that
    // old state for its own end.
    listen[0]->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(screen.playing(), 1);
    // Compared with a count taken just before the click, since earlier steps may have stopped the
    // recitation too.
    const int stopsBefore = stops;
    listen[0]->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(screen.playing().has_value()) << "Stop on the playing example stops it";
    EXPECT_GT(stops, stopsBefore);
    EXPECT_EQ(listen[0]->text(), u"Listen"_qs);

    // With no reciter to play it, the button stays "Listen".
    reciterInstalled = false;
    listen[1]->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(played.last(), 1);
    EXPECT_FALSE(screen.playing().has_value());
    EXPECT_EQ(listen[1]->text(), u"Listen"_qs);
}

TEST_F(TajweedScreensTest, TheBindingOpensTheLaterLessonOfARuleAndClearsTheSlotWithoutLessons)
{
    QStringList opened;
    int indexes = 0;
    // The callbacks refer to the two locals above, which are declared first so that they outlive
    // the binding.
    TajweedLessonsBinding binding([&](QWidget*, QString lesson) { opened.append(lesson); }, [&](QWidget*) { ++indexes; });
    TajweedLessonService service;
    // Two lessons share rule 5, and the third gives its rule as the string "2", which is expected
    // to be read as the number 2.
    const QByteArray document = R"({"lessons": [{"id": "first", "ruleIndex": 5}, {"id": "second", "ruleIndex": 5},
                                                {"id": "other", "ruleIndex": "2"}]})";
    // The closure owns the document that the coroutine reads. It is a temporary that lives to the
    // end of this statement, and test::wait() finishes the task within it.
    test::wait(binding.attach(service, [document]() -> QCoro::Task<std::optional<QByteArray>> { co_return document; }));
    EXPECT_EQ(mushafcore::TajweedLessons::delegate, &binding);
    EXPECT_TRUE(binding.hasLessonFor(5));
    EXPECT_TRUE(binding.hasLessonFor(2));
    EXPECT_FALSE(binding.hasLessonFor(3));
    binding.openLesson(nullptr, 5);
    // Rule 3 has no lesson, so this call must open nothing; the list checked below holds just
    // "second".
    binding.openLesson(nullptr, 3);
    binding.openLessonList(nullptr);
    EXPECT_EQ(opened, QStringList{u"second"_qs});
    EXPECT_EQ(indexes, 1);

    TajweedLessonService empty;
    // The slot still points at the binding from the first attach, so this one has to clear it
    // actively.
    test::wait(binding.attach(empty, []() -> QCoro::Task<std::optional<QByteArray>> { co_return QByteArray("{}"); }));
    EXPECT_EQ(mushafcore::TajweedLessons::delegate, nullptr) << "without lessons the reader offers none";

    TajweedLessonService broken;
    // Here "lessons" is a string instead of a list. The error passes through the task and
    // test::wait() to the caller, and the slot stays empty.
    EXPECT_THROW(test::wait(binding.attach(broken, []() -> QCoro::Task<std::optional<QByteArray>> {
                     co_return QByteArray(R"({"lessons": "all"})");
                 })),
                 TajweedTypeError);
    EXPECT_EQ(mushafcore::TajweedLessons::delegate, nullptr);
}

} // namespace tajweed_screens_test
} // namespace zorva
