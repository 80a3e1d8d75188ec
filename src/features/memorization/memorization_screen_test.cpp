// The memorization schedule screen: which view shows when, the whole creation
// of a plan through the pace prompt and the start picker, the dashboard's
// finish rule, and the texts the dashboard builds from a plan, checked against
// wordings and figures written out by hand.

#include "features/memorization/memorization_screen.h"

#include "features/memorization/memorization_record_transport.h"

#include "mushafcore/testing/fake_media_backend.h"
#include "mushafcore/testing/manual_playback_clock.h"

#include "support/dialogs.h"
#include "support/fake_clock.h"
#include "support/fake_tool_data.h"
#include "support/shown_widgets.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "support/window_screen_test.h"
#include "base/async.h"
#include "utils/json.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_text.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Drives a real screen in a test window against in-memory profile data and a fixed clock. A test
// stores plans first and shows the screen next, since the screen reads them while it loads; it
// then clicks or calls the screen, lets the event loop run, and compares widgets, plans and stored
// JSON. Widgets are looked up again after a redraw, because the screen rebuilds its views.
class MemorizationScreenTest : public test::WindowScreenTest {
protected:
    // Returns once the screen has loaded, so plans meant for it must be stored before this call.
    MemorizationScreen* showScreen(MemorizationRecorderMaker makeRecorder = {})
    {
        auto* screen = new MemorizationScreen(
            data, clock,
            [this](QWidget*, int page) -> QCoro::Task<> {
                // Logs the page in place of opening the mushaf; tests read the log to see which
                // steps led there and in what order.
                openedPages.push_back(page);
                co_return;
            },
            std::move(makeRecorder));
        showInWindow(screen, {}, QSize(900, 1100));
        // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function that returns
        // void. A load that takes over five seconds is recorded as a failure and the test goes on.
        EXPECT_TRUE(QTest::qWaitFor([screen] { return !screen->loading(); }, 5000));
        test::settle();
        return screen;
    }

    // Waits up to five seconds for a dialog of type T on top and returns null if none comes, so
    // callers assert the result. A top dialog of another type counts as not found yet, which lets
    // a test wait across the change from one prompt to the next.
    template <typename T>
    T* waitForDialog()
    {
        T* found = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                // findChild looks at descendants only, so the cast covers the case where the
                // dialog's content is itself the T.
                if (ZorvaDialog* dialog = test::topDialog(window.get()))
                    found = dialog->content()->findChild<T*>() ? dialog->content()->findChild<T*>()
                                                                 : qobject_cast<T*>(dialog->content());
                return found != nullptr;
            },
            5000);
        return found;
    }

    // Replaces the whole memorization section of profile p1, the profile the tests later read back
    // from.
    void storePlans(const char* json) { data.sections[{u"p1"_qs, MemorizationStore::kSection}] = parseJson(json); }

    test::FakeToolData data;
    // The finish test expects this date in the plan's log, so changing it here means changing it
    // there.
    test::FakeClock clock{QDateTime(QDate(2024, 3, 5), QTime(9, 0))};
    std::vector<int> openedPages;
    test::TempDir assets;
};

TEST_P(MemorizationScreenTest, SetupWithoutPlansAndListWithThem)
{
    MemorizationScreen* screen = showScreen();
    EXPECT_TRUE(test::shownOne<QWidget>(screen, u"memSetup"_qs));
    EXPECT_FALSE(test::shownOne<ZorvaButton>(screen, u"memNewPlan"_qs));
    shootBothThemes(u"memorization_setup"_qs);
    // The first screen has already loaded an empty section; a fresh one is needed to read the
    // plans stored next.
    window.reset();

    storePlans(R"({"plans":[{"id":"a","name":"","pace":"halfPage","startPage":1,"completed":3},
                              {"id":"b","name":"Evening","pace":"page","order":"descendingJuz","startPage":582,"completed":604}]})");
    screen = showScreen();
    const QList<ZorvaActionTile*> tiles = test::shownAll<ZorvaActionTile>(screen, u"memPlanTile"_qs);
    ASSERT_EQ(tiles.size(), 2);
    // Plan a has an empty name, so its tile is titled with the name of its pace.
    EXPECT_EQ(tiles[0]->titleText()->text(), en("Half a page a day", "نصف وجه في اليوم"));
    // The total counts portions, not pages: 604 pages at two halves each make 1208.
    EXPECT_EQ(tiles[0]->subtitleText()->text(), en("Half a page a day · 3 of 1208", "نصف وجه في اليوم، ٣ من ١٢٠٨"));
    EXPECT_EQ(tiles[1]->subtitleText()->text(), en("A page a day · downwards · 604 of 604", "وجه في اليوم، نزولًا، ٦٠٤ من ٦٠٤"));
    shootBothThemes(u"memorization_list"_qs);

    // With plans present the setup is reached on request, and going back returns to the list
    // instead of leaving the screen.
    screen->newPlan();
    test::settle();
    EXPECT_TRUE(test::shownOne<QWidget>(screen, u"memSetup"_qs));
    screen->goBack();
    test::settle();
    EXPECT_FALSE(screen->creating());
    EXPECT_EQ(test::shownAll<ZorvaActionTile>(screen, u"memPlanTile"_qs).size(), 2);

    // A finished plan opens on its finished view; the empty name titles the screen by default.
    screen->openPlanId(u"b"_qs);
    test::settle();
    EXPECT_TRUE(test::shownOne<QWidget>(screen, u"memFinished"_qs));
    screen->openPlanId(u"a"_qs);
    test::settle();
    EXPECT_EQ(test::shownOne<ZorvaText>(screen, u"pageTitle"_qs)->text(), en("Memorization Schedule", "جدول الحفظ"));
    // Three halves are done: both halves of page 1 and the first of page 2. Today's portion is
    // therefore the second half of page 2.
    EXPECT_EQ(test::shownOne<ZorvaText>(screen, u"memPortion"_qs)->text(),
              en("Half-page 2 — Second half · Juz 1", "نصف صفحة ٢ — النصف الثاني، الجزء ١"));
}

TEST_P(MemorizationScreenTest, TwoPagesADayDownFromJuzAmmaOpensOnItsFirstDay)
{
    MemorizationScreen* screen = showScreen();
    // The task stays suspended until the prompt and the picker are answered. The test has to
    // answer them itself, so it starts the task without waiting for it.
    fireAndForget(screen->choosePace(MemorizationPace::pages), u"test create"_qs);
    MemNumberPrompt* prompt = waitForDialog<MemNumberPrompt>();
    ASSERT_TRUE(prompt);
    struct Typed {
        const char* text;
        std::optional<int> value;
    };
    // Covers both ends of the range 1 to 20, the values just outside it, a fraction and an empty
    // field. The second entry is a digit outside ASCII that must still read as 7.
    for (const Typed& typed : {Typed{"7", 7}, {"\xd9\xa7", 7}, {"20", 20}, {"0", {}}, {"21", {}}, {"2.5", {}}, {"", {}}}) {
        prompt->field()->setText(QString::fromUtf8(typed.text));
        EXPECT_EQ(prompt->value(), typed.value) << typed.text;
        EXPECT_EQ(prompt->confirmButton()->isEnabled(), typed.value.has_value()) << typed.text;
        // 604 pages at 7 a day is 86.3, and the begun day counts as a whole one, which gives 87.
        if (typed.value == 7) {
            EXPECT_EQ(prompt->hintText()->text(), en("Finishes in about 87 days", "يكتمل تقريبًا خلال ٨٧ يومًا"));
        }
        // Compared after trimming, so a hint made of blanks passes as no hint.
        if (!typed.value) {
            EXPECT_EQ(prompt->hintText()->text().trimmed(), QString()) << typed.text;
        }
    }
    prompt->field()->setText(u"2"_qs);
    // Return must submit as the confirm button does; the creation then goes on to the start
    // picker.
    QTest::keyClick(prompt->field(), Qt::Key_Return);

    MemStartPicker* picker = waitForDialog<MemStartPicker>();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->listedJuz().front(), 1);
    picker->setOrder(MemorizationOrder::descendingJuz);
    test::settle();
    // The list follows the direction, so a plan going down offers juz 30 first.
    EXPECT_EQ(picker->listedJuz().front(), 30);
    shootBothThemes(u"memorization_start_picker"_qs);
    // Closes the picker with the direction and the first page of juz 30, which is 582.
    picker->chooseJuz(30);

    // The plan is saved asynchronously after the picker closes, so the test polls until the screen
    // has opened it.
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->openPlan() != nullptr; }, 5000));
    const MemorizationPlan& plan = *screen->openPlan();
    EXPECT_EQ(plan.name, en("2 pages a day", "وجهان في اليوم"));
    EXPECT_EQ(plan.startPage, 582);
    EXPECT_EQ(plan.order, MemorizationOrder::descendingJuz);
    EXPECT_EQ(plan.perDay, 2);
    test::settle();
    EXPECT_EQ(test::shownOne<ZorvaText>(screen, u"memPortion"_qs)->text(),
              en("Pages 582–583 · Juz 30", "الصفحات ٥٨٢–٥٨٣، الجزء ٣٠"));
    // More than 604 / 2 = 302, because going down, a portion does not run on from one juz into
    // another. Juz 30 has 23 pages, 582 to 604, and takes 12 days, the last with a single page;
    // other juz with an odd page count add a day in the same way.
    EXPECT_EQ(test::shownOne<ZorvaText>(screen, u"memCounter"_qs)->text(), en("1 of 305", "١ من ٣٠٥"));
    // The first day has nothing before it to repeat, link or review.
    for (const char* absent : {"memStep_repeat", "memStep_link", "memStep_review"})
        EXPECT_FALSE(test::shownOne<ZorvaActionTile>(screen, QLatin1String(absent))) << absent;
    shootBothThemes(u"memorization_dashboard"_qs);
    // Reads the profile data and not the screen, to show that the new plan was saved and is not
    // just held in memory.
    const Json stored = data.stored(u"p1"_qs, MemorizationStore::kSection)["plans"];
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["perDay"], 2);
}

TEST_P(MemorizationScreenTest, FinishWaitsForMemorizeAndMovesOn)
{
    // One step is already ticked, so the test can tell a finish that needs memorize from one that
    // is content with any step.
    storePlans(R"({"plans":[{"id":"a","name":"Mine","pace":"page","startPage":1,"completed":0,"steps":["listen"]}]})");
    MemorizationScreen* screen = showScreen();
    screen->openPlanId(u"a"_qs);
    test::settle();
    auto* finish = test::shownOne<ZorvaButton>(screen, u"memFinish"_qs);
    ASSERT_TRUE(finish);
    EXPECT_FALSE(finish->isEnabled());
    // The checkbox ticks the step, while the tile's tap area opens the page; the two must stay
    // separate.
    test::shownOne<ZorvaActionTile>(screen, u"memStep_memorize"_qs)->findChild<QCheckBox*>()->click();
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->openPlan()->todaySteps.contains(MemStep::memorize); }, 5000));
    test::settle();
    // Ticking a step can redraw the dashboard, so the button is fetched again instead of using the
    // earlier pointer.
    finish = test::shownOne<ZorvaButton>(screen, u"memFinish"_qs);
    ASSERT_TRUE(finish->isEnabled());
    finish->click();
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->openPlan()->completed == 1; }, 5000));
    EXPECT_EQ(window->notices, QStringList{en("Well done — keep going!", "بارك الله فيك، استمر!")});
    const Json stored = data.stored(u"p1"_qs, MemorizationStore::kSection)["plans"][0];
    EXPECT_EQ(stored["completed"], 1);
    // Finishing clears the ticked steps for the next portion, including the listen step that was
    // stored at the start.
    EXPECT_EQ(stored["steps"], Json::array());
    // The day logged comes from the injected clock, not from the system date.
    EXPECT_EQ(stored["log"], parseJson(R"(["2024-03-05"])"));
    test::settle();
    // With one portion done there is something to repeat and link, so these steps appear now.
    EXPECT_TRUE(test::shownOne<ZorvaActionTile>(screen, u"memStep_repeat"_qs));
    EXPECT_TRUE(test::shownOne<ZorvaActionTile>(screen, u"memStep_link"_qs));
    test::shownOne<ZorvaActionTile>(screen, u"memStep_repeat"_qs)->tapArea()->click();
    test::settle();
    // Repeat opens page 1, the portion just finished, although the plan itself has moved on to
    // page 2.
    EXPECT_EQ(openedPages, std::vector<int>{1});
}

TEST(MemFirstAyah, TheStartAyahOfThePageElseItsFirst)
{
    const auto ayah = [](int surah, int numberInSurah, int number) {
        mushafcore::AyahModel made;
        made.surahNumber = surah;
        made.numberInSurah = numberInSurah;
        made.number = number;
        return made;
    };
    // Unique numbers run on through the surahs: the first surah has 7 ayat, so 2:25 is number 32.
    // The case values below follow from this.
    const std::vector<mushafcore::AyahModel> page = {ayah(2, 25, 32), ayah(2, 26, 33), ayah(2, 27, 34)};
    // The third case has a matching ayah number in another surah and must fall back to the first
    // ayah, 32; it would catch a lookup that ignores the surah. An empty page gives no ayah even
    // with a start.
    const struct {
        const char* name;
        std::vector<mushafcore::AyahModel> ayahs;
        std::optional<MemAyahPosition> start;
        std::optional<int> expected;
    } cases[] = {
        {"no start", page, std::nullopt, 32},
        {"the start on the page", page, MemAyahPosition{2, 26}, 33},
        {"same number, other surah", page, MemAyahPosition{3, 26}, 32},
        {"a page with no ayah", {}, MemAyahPosition{2, 26}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<mushafcore::AyahModel> found = memFirstAyah(c.ayahs, c.start);
        EXPECT_EQ(found ? std::optional<int>(found->number) : std::nullopt, c.expected);
    }
}

TEST_P(MemorizationScreenTest, TheTafsirStepShowsThePortionsTafsirElseOpensThePage)
{
    storePlans(R"({"plans":[{"id":"p_a","name":"A","pace":"page","startPage":5,"completed":0}]})");
    MemorizationScreen* screen = showScreen();
    struct Shown {
        int numberInSurah, number, pageIndex;
        // EXPECT_EQ on the vectors needs the elements to be comparable.
        bool operator==(const Shown&) const = default;
    };
    std::vector<Shown> shown;
    bool failTafsir = false;
    MemReaderFacade facade;
    facade.pageAyahs = [](int page) {
        std::vector<mushafcore::AyahModel> ayahs;
        // Other pages have no ayah, so a step that asked for the wrong page would end in the
        // mushaf and not show a tafsir.
        if (page == 5)
            for (int n = 1; n <= 3; ++n) {
                mushafcore::AyahModel made;
                made.surahNumber = 2;
                made.numberInSurah = 29 + n;
                made.number = 36 + n;
                ayahs.push_back(made);
            }
        return ayahs;
    };
    facade.showTafsir = [&](QWidget*, int numberInSurah, int number, bool, int pageIndex) -> QCoro::Task<> {
        // Thrown inside the coroutine, so the error is kept in the task and reaches the screen
        // when it awaits it, not at the call itself.
        if (failTafsir)
            throw std::runtime_error("no tafsir");
        shown.push_back({numberInSurah, number, pageIndex});
        co_return;
    };
    // Takes the place of the facade the screen was built with, so it must be set before a step is
    // tapped.
    screen->setReaderFacade(std::move(facade));
    screen->openPlanId(u"p_a"_qs);
    test::settle();
    ZorvaActionTile* tafsir = test::shownOne<ZorvaActionTile>(screen, u"memStep_tafsir"_qs);
    ASSERT_TRUE(tafsir);
    tafsir->tapArea()->click();
    test::settle();
    // The first ayah of page 5 is 2:30 with unique number 36 + 1 = 37. The page index is 0-based,
    // hence 4.
    EXPECT_EQ(shown, (std::vector<Shown>{{30, 37, 4}}));
    EXPECT_TRUE(openedPages.empty());

    // A tafsir that cannot be shown leaves the learner at the page in the mushaf.
    failTafsir = true;
    test::shownOne<ZorvaActionTile>(screen, u"memStep_tafsir"_qs)->tapArea()->click();
    test::settle();
    EXPECT_EQ(openedPages, std::vector<int>{5});
    // The other steps still open the mushaf at their page.
    test::shownOne<ZorvaActionTile>(screen, u"memStep_memorize"_qs)->tapArea()->click();
    test::settle();
    EXPECT_EQ(openedPages, (std::vector<int>{5, 5}));
    // Neither the failed tafsir nor the memorize step added an entry, so the count stays at the
    // first success.
    EXPECT_EQ(shown.size(), 1u);
}

TEST_P(MemorizationScreenTest, TheListenStepRecitesFromThePortionWithItsControlsUntilTheRecitationEnds)
{
    using namespace std::chrono_literals;
    // The plan's portion is the second quarter of hizb 1: it starts at 2:26 on page 5.
    storePlans(R"({"plans":[{"id":"p_a","name":"A","pace":"hizbQuarter","startPage":1,"completed":1}]})");
    MemorizationScreen* screen = showScreen();
    // Playback time moves only when the test advances this clock, so the end of the recitation
    // comes at a chosen moment.
    mushafcore::testing::ManualPlaybackClock playerClock;
    mushafcore::testing::FakeMediaBackend player{playerClock};
    const QUrl recitation = QUrl::fromLocalFile(u"/recitations/ayah.mp3"_qs);
    player.script(recitation, mushafcore::testing::FakeMedia{3s});
    std::vector<std::pair<int, bool>> played; // unique number, single ayah
    bool failPlay = false;
    bool flagCleared = false;
    int pageOfAyat = 0;
    MemReaderFacade facade;
    facade.pageAyahs = [&](int page) {
        pageOfAyat = page;
        std::vector<mushafcore::AyahModel> ayahs;
        // The page begins one ayah before the portion's start at 2:26. Starting from the page's
        // first ayah would play 32 instead of 7 + 26 = 33, so the two can be told apart.
        for (int n = 25; n <= 29; ++n) {
            mushafcore::AyahModel made;
            made.surahNumber = 2;
            made.numberInSurah = n;
            made.number = 7 + n;
            ayahs.push_back(made);
        }
        return ayahs;
    };
    facade.playAyah = [&](QWidget*, int number, bool single) -> QCoro::Task<> {
        if (failPlay)
            throw std::runtime_error("no reciter");
        played.emplace_back(number, single);
        // The list and the opening task are named locals, so both stay alive in the coroutine's
        // frame until the player has opened.
        const QList<QUrl> items{recitation};
        QCoro::Task<> opening = player.open(items);
        co_await std::move(opening);
        player.play();
    };
    facade.player = [&]() -> mushafcore::MediaBackend* { return &player; };
    facade.clearPlaying = [&] { flagCleared = true; };
    screen->setReaderFacade(std::move(facade));
    screen->openPlanId(u"p_a"_qs);
    test::settle();
    // Looks the row up anew on each call, as a redraw may replace it. Controls that are missing
    // and controls that are hidden both come back as null.
    const auto controls = [screen]() -> MemListenTransport* {
        ZorvaActionTile* row = test::shownOne<ZorvaActionTile>(screen, u"memStep_listen"_qs);
        MemListenTransport* transport = row ? row->findChild<MemListenTransport*>() : nullptr;
        return transport && transport->isVisible() ? transport : nullptr;
    };
    const auto enabledOf = [](MemListenTransport* transport) {
        QStringList names;
        for (MemTransportButton* b : transport->buttons())
            if (b->isEnabled())
                names << b->objectName();
        return names;
    };
    const auto tapListen = [screen] {
        test::shownOne<ZorvaActionTile>(screen, u"memStep_listen"_qs)->tapArea()->click();
        test::settle();
    };
    const auto playFor = [&](std::chrono::milliseconds span) {
        // Time advances in steps of 100 ms with events handled in between, so the player's changes
        // reach the screen as they would during real playback.
        for (auto done = 0ms; done < span; done += 100ms) {
            playerClock.advance(100ms);
            QCoreApplication::processEvents();
        }
        test::settle();
    };
    ASSERT_FALSE(controls());

    // The recitation starts at the portion's first ayah and goes on past it.
    tapListen();
    // False for the single-ayah flag means the recitation continues with the ayat after 33.
    EXPECT_EQ(played, (std::vector<std::pair<int, bool>>{{33, false}}));
    // The page asked for is that of the current portion, not the plan's start page, which is 1.
    EXPECT_EQ(pageOfAyat, 5);
    EXPECT_TRUE(openedPages.empty());
    ASSERT_TRUE(screen->listening());
    ASSERT_TRUE(controls());
    EXPECT_EQ(enabledOf(controls()), (QStringList{u"memListenStop"_qs, u"memListenPause"_qs}));
    for (MemTransportButton* b : controls()->buttons())
        EXPECT_FALSE(b->label().isEmpty());

    // A pause keeps the controls, with Resume in place of Pause.
    controls()->button(u"memListenPause"_qs)->click();
    test::settle();
    EXPECT_FALSE(player.playing());
    // Time passing while paused must not be taken for the end of the recitation, which would
    // remove the controls.
    playFor(500ms);
    ASSERT_TRUE(controls());
    EXPECT_EQ(enabledOf(controls()), (QStringList{u"memListenStop"_qs, u"memListenResume"_qs}));
    controls()->button(u"memListenResume"_qs)->click();
    test::settle();
    EXPECT_TRUE(player.playing());

    // The recitation's own end takes the controls away.
    playFor(4s);
    // No time had passed before the pause, so all 3 seconds were left to play; 4 seconds go past
    // the end.
    EXPECT_FALSE(screen->listening());
    EXPECT_FALSE(controls());

    // Stop clears the controller's flag, stops the player and ends listening.
    tapListen();
    ASSERT_TRUE(controls());
    controls()->button(u"memListenStop"_qs)->click();
    test::settle();
    EXPECT_TRUE(flagCleared);
    EXPECT_EQ(player.processingState(), mushafcore::ProcessingState::idle);
    EXPECT_FALSE(screen->listening());
    EXPECT_FALSE(controls());

    // A recitation that cannot start leaves the learner at the page in the mushaf.
    failPlay = true;
    tapListen();
    EXPECT_FALSE(screen->listening());
    EXPECT_FALSE(controls());
    // The page opened is the portion's, page 5, as for a tafsir that cannot be shown.
    EXPECT_EQ(openedPages, std::vector<int>{5});
}

TEST_P(MemorizationScreenTest, TheRecordStepCarriesTheOpenPlansRecordControls)
{
    // The slash in the third id matters: recordings are kept in files named after the plan, so
    // that plan gets no recorder.
    storePlans(R"({"plans":[{"id":"p_a","name":"A","pace":"page","startPage":5,"completed":0},
                              {"id":"p_b","name":"B","pace":"page","startPage":9,"completed":0},
                              {"id":"p/c","name":"C","pace":"page","startPage":9,"completed":0}]})");
    const auto transportIn = [](MemorizationScreen* screen) -> MemRecordTransport* {
        ZorvaActionTile* row = test::shownOne<ZorvaActionTile>(screen, u"memStep_record"_qs);
        return row ? row->findChild<MemRecordTransport*>() : nullptr;
    };
    const auto labelsOf = [](MemRecordTransport* transport) {
        QStringList labels;
        for (MemTransportButton* b : transport->buttons())
            labels << b->label();
        return labels;
    };

    // Without a way to record, the step has no controls.
    MemorizationScreen* screen = showScreen();
    screen->openPlanId(u"p_a"_qs);
    test::settle();
    EXPECT_TRUE(test::shownOne<ZorvaActionTile>(screen, u"memStep_record"_qs));
    EXPECT_FALSE(transportIn(screen));
    EXPECT_FALSE(screen->recorder());
    window.reset();

    const QString folder = QDir(assets.path()).filePath(u"p1"_qs);
    QStringList made;
    // Logs each request as plan@profile, which shows both when a recorder is made and for whom.
    screen = showScreen([&](const QString& plan, const QString& profile) {
        made << plan + u"@"_qs + profile;
        return std::make_unique<MemorizationRecorder>(plan, profile, [&folder](const QString&) { return folder; });
    });
    EXPECT_TRUE(made.isEmpty()) << "no recorder before a plan opens";
    screen->openPlanId(u"p_a"_qs);
    test::settle();
    EXPECT_EQ(made, QStringList{u"p_a@p1"_qs});
    MemRecordTransport* transport = transportIn(screen);
    ASSERT_TRUE(transport);
    EXPECT_EQ(labelsOf(transport), QStringList{en("Record", "تسجيل")});
    shootBothThemes(u"memorization_record_step"_qs);

    // The row's body opens the mushaf at its page; only the controls record.
    test::shownOne<ZorvaActionTile>(screen, u"memStep_record"_qs)->tapArea()->click();
    test::settle();
    EXPECT_EQ(openedPages, std::vector<int>{5});
    // The tap on the row must not start a recording as a side effect.
    EXPECT_EQ(screen->recorder()->state(), MemorizationRecordingState::idle);

    // Another plan: the first recorder goes, the new one finds the plan's recording.
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        // Written before plan p_b is opened, so its new recorder has a finished recording to find
        // under the plan's id.
        QFile kept(QDir(folder).filePath(u"p_b.m4a"_qs));
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
        kept.write("recorded before");
    }
    // A QPointer turns null when its object is deleted, which makes the disposal visible without
    // touching a dead recorder.
    QPointer<MemorizationRecorder> first = screen->recorder();
    screen->openPlanId(u"p_b"_qs);
    test::settle();
    EXPECT_FALSE(first) << "opening a plan disposes the previous recorder";
    EXPECT_EQ(made, (QStringList{u"p_a@p1"_qs, u"p_b@p1"_qs}));
    transport = transportIn(screen);
    ASSERT_TRUE(transport);
    // Listen and Delete are offered because a recording exists; plan p_a had none and showed
    // Record alone.
    EXPECT_EQ(labelsOf(transport), (QStringList{en("Record", "تسجيل"), en("Listen", "استماع"),
                                                en("Delete recording", "حذف التسجيل")}));
    shootBothThemes(u"memorization_record_step_kept"_qs);
    // The theme's change redrew the dashboard.
    test::settle();
    transport = transportIn(screen);
    ASSERT_TRUE(transport);
    QTest::mouseClick(transport->button(u"memRecordDelete"_qs), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(QDir(folder).filePath(u"p_b.m4a"_qs)); }, 5000));
    // The same transport is read again without a new lookup: it updates its buttons itself once
    // the file is gone.
    EXPECT_EQ(labelsOf(transport), QStringList{en("Record", "تسجيل")});

    // A plan whose id is no safe file name records nothing; closing the plan lets the recorder go.
    screen->openPlanId(u"p/c"_qs);
    test::settle();
    EXPECT_FALSE(screen->recorder());
    EXPECT_FALSE(transportIn(screen));
    screen->openPlanId(u"p_a"_qs);
    first = screen->recorder();
    screen->openPlanId(std::nullopt);
    // No event loop runs between closing the plan and this check, so the recorder must be gone by
    // the time openPlanId returns.
    EXPECT_FALSE(first);
}

TEST_P(MemorizationScreenTest, RenameKeepsTheDialogOpenForABlankName)
{
    showInWindow(new QWidget, {}, QSize(700, 500));
    // Opened directly, without a screen or a plan, since the dialog only takes a name and closes
    // with one.
    ZorvaDialog* dialog = ZorvaDialog::open(window.get(), [](ZorvaDialog&) { return new MemRenameDialog(u"Old"_qs); });
    auto* rename = waitForDialog<MemRenameDialog>();
    ASSERT_TRUE(rename);
    EXPECT_EQ(rename->field()->text(), u"Old"_qs);
    rename->field()->setText(u"   "_qs);
    rename->submit();
    // Three spaces are blank after trimming, so submitting leaves the dialog open for another try.
    EXPECT_FALSE(dialog->isClosed());
    rename->field()->setText(QString(60, QLatin1Char('x')));
    // The field itself cuts 60 characters down to 40, even for text set from code.
    EXPECT_EQ(rename->field()->text().size(), 40);
    rename->field()->setText(u"  Evening  "_qs);
    rename->submit();
    ASSERT_TRUE(dialog->closedWith());
    // The dialog closes with the trimmed name, so the spaces never reach the plan.
    EXPECT_EQ(dialog->closedWith()->toString(), u"Evening"_qs);
}

// Each prompt asks for one value, so typing goes straight into its field: the
// keys below go to whatever has the focus, as a user's would.
TEST_P(MemorizationScreenTest, EveryPromptTakesTheTypingAsItOpens)
{
    const auto typeIntoFocus = [](const QString& text) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused);
        QTest::keyClicks(focused, text);
    };
    MemorizationScreen* screen = showScreen();
    // Goes through the tile with the mouse, as a user would, because a direct call to choosePace
    // could leave the focus different.
    QTest::mouseClick(test::shownOne<ZorvaActionTile>(screen, u"memPaceCustom"_qs)->tapArea(), Qt::LeftButton);
    MemNumberPrompt* perDay = waitForDialog<MemNumberPrompt>();
    ASSERT_TRUE(perDay);
    EXPECT_EQ(QApplication::focusWidget(), perDay->field());
    typeIntoFocus(u"3"_qs);
    EXPECT_EQ(perDay->value(), 3);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    MemStartPicker* picker = waitForDialog<MemStartPicker>();
    ASSERT_TRUE(picker);
    QTest::mouseClick(test::shownOne<ZorvaButton>(picker, u"memExactPage"_qs), Qt::LeftButton);
    MemNumberPrompt* exact = nullptr;
    // The exact-page prompt has the same type as the earlier pace prompt, so finding one is not
    // enough: the test polls until it gets a different object.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            exact = waitForDialog<MemNumberPrompt>();
            return exact && exact != perDay;
        },
        5000));
    EXPECT_EQ(QApplication::focusWidget(), exact->field());
    typeIntoFocus(u"50"_qs);
    EXPECT_EQ(exact->value(), 50);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->openPlan() != nullptr; }, 5000));
    test::settle();

    // The rename dialog, from the plan's menu: the field holds the name and takes the keys.
    QTest::mouseClick(test::shownOne<QAbstractButton>(screen, u"memPlanMenu"_qs), Qt::LeftButton);
    QMenu* menu = nullptr;
    // The menu is a popup and not a child dialog, so it is found through the application; the
    // assignment inside the condition keeps the pointer for later.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }, 5000));
    QAction* renameAction = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == en("Rename", "إعادة تسمية"))
            renameAction = action;
    ASSERT_TRUE(renameAction);
    // Clicks at the entry's position in the menu, so the action runs the way a real click would
    // run it.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(renameAction).center());
    MemRenameDialog* rename = waitForDialog<MemRenameDialog>();
    ASSERT_TRUE(rename);
    EXPECT_EQ(QApplication::focusWidget(), rename->field());
    // The field opens with the old name, and selecting it makes the typed text replace the name
    // instead of adding to it.
    rename->field()->selectAll();
    typeIntoFocus(u"Dawn"_qs);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->openPlan() && screen->openPlan()->name == u"Dawn"_qs; }, 5000));
}

TEST_P(MemorizationScreenTest, DashboardTextsFollowThePlan)
{
    const auto plan = [](MemorizationPace pace, int perDay, int completed, int start = 1) {
        MemorizationPlan p;
        p.pace = pace;
        p.perDay = perDay;
        p.completed = completed;
        p.startPage = start;
        return p;
    };
    // Seven halves fill pages 1 to 3 and the first half of page 4, which leaves the second half of
    // page 4.
    EXPECT_EQ(memPortionLabel(plan(MemorizationPace::halfPage, 1, 7)),
              en("Half-page 4 — Second half · Juz 1", "نصف صفحة ٤ — النصف الثاني، الجزء ١"));
    // Each juz holds two hizbs, so hizb 12 closes juz 6. The quarter spans three pages, so the
    // label names a range.
    EXPECT_EQ(memPortionLabel(plan(MemorizationPace::hizbQuarter, 1, 0, 119)),
              en("Quarter 4 of ḥizb 12 · Pages 119–121 · Juz 6", "الربع ٤ من الحزب ١٢، الصفحات ١١٩–١٢١، الجزء ٦"));
    // At 1 to 1.5 minutes a page, three pages take 3 to 4.5 minutes, and the upper end is shown
    // rounded up to 5.
    EXPECT_EQ(memPacingHint(plan(MemorizationPace::pages, 3, 0)),
              en("Recite today's portion within 3–5 min", "سمِّع ورد اليوم خلال من ٣ إلى ٥ د"));
    EXPECT_EQ(memPacingHint(plan(MemorizationPace::pages, 1, 0)),
              en("Recite the portion within 1 to 1.5 minutes", "سمِّع الوجه خلال دقيقة إلى دقيقة ونصف"));
    // Thirteen pages are done. The review stops at 12 because page 13 is the latest portion, which
    // has its own repeat step.
    EXPECT_EQ(memStepHint(MemStep::review, plan(MemorizationPace::page, 1, 13), 10),
              en("Review pages 10–12", "راجع الصفحات ١٠–١٢"));
    // Starting at 582 and going down, 28 pages are the 23 of juz 30 and then 562 to 566 of juz 29.
    // They are not one run of page numbers, so the hint gives a count and not a range.
    MemorizationPlan down = plan(MemorizationPace::page, 1, 28, 582);
    down.order = MemorizationOrder::descendingJuz;
    EXPECT_EQ(memStepHint(MemStep::review, down, 563),
              en("Review 5 pages of what you have memorized", "راجع ٥ أوجه ممّا حفظت"));
    // The Arabic noun changes its form with the number, so 11 needs a wording of its own, unlike
    // the dual used for 2.
    EXPECT_EQ(memPaceName(MemorizationPace::pages, 11), en("11 pages a day", "١١ وجهًا في اليوم"));
    // Pages 21 and 22 sit on either side of the first juz boundary, and 0, which is no page, falls
    // back to juz 1.
    for (const auto& [page, juz] : std::vector<std::pair<int, int>>{{21, 1}, {22, 2}, {604, 30}, {0, 1}})
        EXPECT_EQ(memJuzForHint(page), juz) << page;

    struct Pace {
        int seconds;
        bool running;
        MemPacingStatus status;
    };
    // Both ends of the window count as on pace, so 60 and 90 pass and 91 is over. The stopped case
    // at 90 shows that a paused stopwatch is still judged by its time.
    for (const Pace& c : {Pace{0, false, MemPacingStatus::waiting}, {0, true, MemPacingStatus::waiting},
                          {59, true, MemPacingStatus::waiting}, {60, true, MemPacingStatus::onPace},
                          {90, false, MemPacingStatus::onPace}, {91, true, MemPacingStatus::overPace}})
        EXPECT_EQ(memPacingStatus(c.seconds, c.running, 60, 90), c.status) << c.seconds;
}

// Runs each TEST_P once left to right and once right to left; the MemFirstAyah test is a plain
// TEST and runs once.
INSTANTIATE_TEST_SUITE_P(Directions, MemorizationScreenTest, ::testing::Values(Qt::LeftToRight, Qt::RightToLeft),
                         test::directionName);

} // namespace
} // namespace zorva
