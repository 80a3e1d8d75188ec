// The qiyam mushaf over the generated Quran text, on the fake clock, with the
// profiles in memory and no recitation (its driver has tests of its own).

#include "features/qiyam/qiyam_mushaf_screen.h"

#include "base_ui/zorva_dialog.h"
#include "support/fake_clock.h"
#include "support/fake_tool_data.h"
#include "support/interface_language.h"
#include "support/wait.h"
#include "utils/json.h"

#include "mushafcore/quran_ctrl.h"
#include "mushafcore/qiyam_recitation.h"
#include "mushafcore/surah_state.h"
#include "mushafcore/testing/generated_reader.h"
#include "mushafcore/testing/recitation_fixture.h"
#include "mushafcore/ui/qiyam_flow_view.h"
#include "mushafcore/ui/surah_info_window.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Each service callback built in open() captures the fixture and reads or writes its members when
// it is called. A test therefore changes pick or answer after opening, and the screen, a local of
// the test body, is destroyed before the members it reaches through those callbacks.
class QiyamMushafScreenTest : public mushafcore::test::GeneratedQuranFixture {
protected:
    // Settling before the return lets the asynchronous load run to its end, so a test can check
    // state() and view() straight away. A stored section has to be in place before this call,
    // because the load reads it.
    std::unique_ptr<QiyamMushafScreen> open(std::optional<int> start = std::nullopt,
                                            mushafcore::QiyamRecitation* recitation = nullptr)
    {
        QiyamMushafServices services;
        services.recitation = recitation;
        services.profiles = &tools;
        services.ctrl = &mushafcore::QuranCtrl::instance();
        services.clock = &clock;
        // Only ayah 300 has a page. For the others 0 is below 1, which means no page, so a 44 in
        // the page line can come only from ayah 300.
        services.pageOf = [](int uq) { return uq == 300 ? 44 : 0; };
        // Keeps just the last request, so a release from the screen's destructor can still be read
        // here after the screen is gone.
        services.keepAwake = [this](bool on) { awake = on; };
        services.pickSurah = [this](QWidget*, int current) -> QCoro::Task<std::optional<int>> {
            indexOpenedAt = current;
            co_return pick;
        };
        // Records what the screen would have put in the dialog, then returns the prepared answer.
        // An answer left empty acts as a dialog closed without a choice.
        services.editMark = [this](QWidget*, std::optional<int> existing, int proposed)
            -> QCoro::Task<std::optional<std::pair<QString, int>>> {
            offered = {existing, proposed};
            co_return answer;
        };
        auto screen = std::make_unique<QiyamMushafScreen>(services.resolved(), start);
        screen->resize(700, 800);
        screen->show();
        test::settle();
        return screen;
    }
    Json stored() const { return tools.stored(QStringLiteral("p1"), QiyamStore::kSection); }
    // Puts the section straight into the fake's map instead of going through the screen's own
    // writing path.
    void store(const char* json) { tools.sections[{QStringLiteral("p1"), QiyamStore::kSection}] = parseJson(QByteArray(json)); }

    test::FakeToolData tools;
    test::FakeClock clock;
    bool awake = false;
    int indexOpenedAt = 0;
    std::optional<int> pick;
    std::pair<std::optional<int>, int> offered;
    std::optional<std::pair<QString, int>> answer;
};

TEST_F(QiyamMushafScreenTest, OpensAtTheStoredPlaceWithTheStoredSizeAndHoldsTheDisplay)
{
    store(R"({"ayah": 300, "fontSize": 48, "scrollSpeed": 0.9, "introSeen": true})");
    auto screen = open();
    ASSERT_EQ(screen->state(), u"ready");
    EXPECT_EQ(screen->currentAyah(), 300);
    EXPECT_TRUE(awake);
    ASSERT_NE(screen->view(), nullptr);
    EXPECT_EQ(screen->view()->params().startAyah, 300);
    EXPECT_DOUBLE_EQ(screen->view()->params().fontSize, 48);
    // 48 is the upper end of the size range, so only the way down stays open.
    EXPECT_FALSE(screen->largerButton()->isEnabled());
    EXPECT_TRUE(screen->smallerButton()->isEnabled());
    // The number may be drawn with Western or Arabic-Indic digits, depending on the interface
    // language, so either form is accepted.
    EXPECT_TRUE(screen->pageLine().contains(u"44") || screen->pageLine().contains(QStringLiteral("٤٤")));
    screen.reset();
    EXPECT_FALSE(awake);
}

TEST_F(QiyamMushafScreenTest, AStartAyahBecomesThePlaceAndAFailedLoadOffersTryAgain)
{
    // Only reads fail. The start ayah is written all the same, which is why 5673 is already stored
    // below although the screen ends up "failed".
    tools.failReads = true;
    auto screen = open(5673);
    EXPECT_EQ(screen->state(), u"failed");
    EXPECT_EQ(stored()["ayah"], 5673);
    tools.failReads = false;
    auto* retry = screen->findChild<QAbstractButton*>(QStringLiteral("qiyamRetry"));
    ASSERT_NE(retry, nullptr);
    // The retry happens inside the same screen and nothing is passed in again, so the requested
    // ayah has to survive the failed load.
    retry->click();
    test::settle();
    EXPECT_EQ(screen->currentAyah(), 5673);
}

TEST_F(QiyamMushafScreenTest, TextSizeStepsReplaceTheViewAndAreStored)
{
    // One step above the lower limit: 20 minus kFontStep (2) gives 18, where the smaller button
    // goes off.
    store(R"({"ayah": 20, "fontSize": 20, "introSeen": true})");
    auto screen = open();
    // Kept only to compare addresses. It must not be dereferenced after the click, since the view
    // is replaced.
    const mushafcore::QuranQiyamView* first = screen->view();
    screen->smallerButton()->click();
    EXPECT_DOUBLE_EQ(screen->fontSize(), 18);
    EXPECT_FALSE(screen->smallerButton()->isEnabled());
    EXPECT_NE(screen->view(), first);
    // The replacement starts at the current ayah, so a change of size doesn't lose the place.
    EXPECT_EQ(screen->view()->params().startAyah, 20);
    // The size changes during the click, but its write is asynchronous and needs the event loop
    // before it shows in the store.
    test::settle();
    EXPECT_EQ(stored()["fontSize"], 18.0);
    // click() does nothing on a disabled button, so the size stays at 18.
    screen->smallerButton()->click();
    EXPECT_DOUBLE_EQ(screen->fontSize(), 18);
}

TEST_F(QiyamMushafScreenTest, ThePlaceIsWrittenOnceThreeSecondsAfterTheFirstChangeWithTheNewest)
{
    // No ayah is stored at first, so the key stays absent until the place timer writes it.
    store(R"({"introSeen": true})");
    auto screen = open();
    // Calling the view's callback directly stands for scrolling. This first change at 0 s starts
    // the 3 s delay; 11 and 12 at 2 s replace the pending place without restarting it. The write
    // thus falls at 3 s with 12, where a restarted timer would wait until 5 s.
    screen->view()->params().onAyahChanged(10);
    clock.advanceAndSettle(std::chrono::milliseconds(2000));
    screen->view()->params().onAyahChanged(11);
    screen->view()->params().onAyahChanged(12);
    EXPECT_FALSE(stored().contains("ayah"));
    const int before = tools.updates;
    clock.advanceAndSettle(std::chrono::milliseconds(1000));
    EXPECT_EQ(stored()["ayah"], 12);
    // The three changes end in a single write, so scrolling doesn't cost one update per ayah.
    EXPECT_EQ(tools.updates, before + 1);
    EXPECT_FALSE(screen->placeTimerRunning());
    // Leaving the application writes the pending place at once.
    screen->view()->params().onAyahChanged(40);
    // The clock isn't advanced here, so 40 can reach the store only through the immediate write
    // and not through the timer.
    screen->applicationLeft();
    test::settle();
    EXPECT_EQ(stored()["ayah"], 40);
}

TEST_F(QiyamMushafScreenTest, TheIndexJumpsToTheSurahStartWithANewView)
{
    store(R"({"ayah": 300, "introSeen": true})");
    auto screen = open();
    pick = 36;
    const int generation = screen->viewGeneration();
    screen->indexButton()->click();
    test::settle();
    // The index opens at the surah of the current place: surahs 1 and 2 hold 7 + 286 = 293 ayahs,
    // so ayah 300 is the seventh of surah 3.
    EXPECT_EQ(indexOpenedAt, 3);
    // The ayah number within the surah comes first and the surah second: ayah 1 of surah 36.
    const int yaSin = mushafcore::QuranCtrl::instance().resolveAyahUq(1, 36);
    EXPECT_EQ(screen->currentAyah(), yaSin);
    // The jump raises the generation, which is half of the view's identity next to the font size.
    // That forces a new view even though the size is unchanged.
    EXPECT_EQ(screen->viewGeneration(), generation + 1);
    EXPECT_EQ(screen->view()->params().startAyah, yaSin);
    // Stored without advancing the clock: a jump doesn't wait for the 3 s place delay.
    EXPECT_EQ(stored()["ayah"], yaSin);
}

TEST_F(QiyamMushafScreenTest, AutoScrollShowsTheSpeedBarAndTheSliderStoresItsPace)
{
    store(R"({"introSeen": true})");
    auto screen = open();
    EXPECT_FALSE(screen->speedBar()->isVisible());
    screen->autoScrollButton()->click();
    EXPECT_TRUE(screen->autoScroll());
    EXPECT_TRUE(screen->speedBar()->isVisible());
    // The speed bar and the auto-scroll button take turns; the button is hidden while the bar is
    // shown.
    EXPECT_FALSE(screen->autoScrollButton()->isVisible());
    EXPECT_TRUE(screen->view()->params().autoScroll);
    // One slider step is 0.05 of speed, so 18 gives 0.9. The view has the new pace at once, and
    // the store has it after settling.
    screen->speedSlider()->setValue(18);
    EXPECT_NEAR(screen->view()->params().scrollSpeed, 0.9, 1e-9);
    test::settle();
    EXPECT_NEAR(stored()["scrollSpeed"].get<double>(), 0.9, 1e-9);
    // The end of the text ends auto-scroll.
    screen->view()->params().onReachedEnd();
    EXPECT_FALSE(screen->autoScroll());
    EXPECT_FALSE(screen->speedBar()->isVisible());
}

TEST_F(QiyamMushafScreenTest, RakahMarksAreProposedSavedRemovedAndFillTheMenu)
{
    // Each key is the ayah that ends a rak'ah and each value is the rak'ah's number.
    store(R"({"introSeen": true, "rakaat": {"20": 1, "45": 2}})");
    auto screen = open();
    EXPECT_EQ(screen->view()->params().rakaaMarks, (QMap<int, int>{{20, 1}, {45, 2}}));
    answer = std::make_pair(QStringLiteral("save"), 5);
    test::wait(screen->editRakaa(60));
    // Ayah 60 has no mark yet, and rak'ahs 1 and 2 end before it, so 3 is proposed. The dialog's
    // answer of 5 is what gets saved: the proposal is only a default.
    EXPECT_EQ(offered, (std::pair<std::optional<int>, int>{std::nullopt, 3}));
    EXPECT_EQ(screen->view()->params().rakaaMarks.value(60), 5);
    EXPECT_EQ(stored()["rakaat"].dump(), R"({"20":1,"45":2,"60":5})");

    answer = std::make_pair(QStringLiteral("remove"), 2);
    test::wait(screen->editRakaa(45));
    // For an ayah already marked, its own number 2 is both the existing and the proposed one.
    EXPECT_EQ(offered, (std::pair<std::optional<int>, int>{2, 2}));
    EXPECT_EQ(stored()["rakaat"].dump(), R"({"20":1,"60":5})");

    QStringList entries;
    // The menu is asked for again after each change, because its entries depend on the marks at
    // that moment.
    for (QAction* action : screen->optionsMenu()->actions())
        entries << action->objectName();
    EXPECT_EQ(entries, (QStringList{u"qiyamStopAtRakaa"_qs, u"qiyamClearRakaat"_qs, u"qiyamHowItWorks"_qs}));
    test::wait(screen->clearRakaat());
    EXPECT_TRUE(screen->view()->params().rakaaMarks.isEmpty());
    entries.clear();
    for (QAction* action : screen->optionsMenu()->actions())
        entries << action->objectName();
    // With no marks left there is nothing to stop at or to clear, so both of those entries go.
    EXPECT_EQ(entries, QStringList{u"qiyamHowItWorks"_qs});
}

// A recitation already under way when the screen opens, on the fake player: the
// screen follows it, arms the stop at the rak'ah's end and lets go of it on close.
TEST_F(QiyamMushafScreenTest, ARecitationUnderWayIsFollowedAndStoppedAtTheRakahEnd)
{
    mushafcore::testing::RecitationRig rig;
    // The order of declaration matters: the rig outlives the driver that points to its controller,
    // and the screen, created last, goes first.
    mushafcore::QiyamRecitation driver([&rig] { return &rig.ctrl; });
    mushafcore::SurahState& state = rig.ctrl.state();
    state.surahMode = false;
    // Set before the screen exists, so the screen has to pick up the running recitation from its
    // present state and not from a change signal.
    state.currentAyahUQ.set(30);
    state.playing.set(true);
    store(R"({"introSeen": true, "rakaat": {"20": 1, "45": 2, "90": 3}})");

    auto screen = open(5673, &driver);
    // The start ayah is stored, but the screen opens at the ayah being recited.
    EXPECT_EQ(stored()["ayah"], 5673);
    EXPECT_EQ(screen->currentAyah(), 30);
    // The stop is the first marked end not yet passed: at ayah 30 the mark at 20 is behind, so 45
    // is next.
    EXPECT_EQ(state.pauseAfterAyahUQ, 45);
    EXPECT_EQ(screen->view()->params().recitingAyah, 30);
    // Reports of the top ayah change nothing while an ayah is recited.
    screen->view()->params().onAyahChanged(100);
    EXPECT_EQ(screen->currentAyah(), 30);

    // The recitation moves on: the place follows within 3 s and the stop moves to the next end.
    state.currentAyahUQ.set(46);
    EXPECT_EQ(screen->currentAyah(), 46);
    EXPECT_EQ(state.pauseAfterAyahUQ, 90);
    clock.advanceAndSettle(std::chrono::milliseconds(3000));
    EXPECT_EQ(stored()["ayah"], 46);

    // A drag leaves the following and offers the way back.
    screen->view()->params().onUserScroll();
    EXPECT_FALSE(screen->following());
    EXPECT_TRUE(screen->backToRecitedButton()->isVisible());
    screen->backToRecitedButton()->click();
    EXPECT_TRUE(screen->following());
    EXPECT_FALSE(screen->backToRecitedButton()->isVisible());

    // The rak'ah's end is told, remembered for the next play; switching the stop off clears it.
    ASSERT_TRUE(state.onPauseMark);
    QStringList said;
    QObject::connect(screen.get(), &QiyamMushafScreen::said, [&said](const QString& text) { said << text; });
    // Calls the hook the player would call on reaching the armed ayah. The recited ayah itself
    // stays at 46.
    state.onPauseMark(90);
    EXPECT_EQ(screen->endedRakaa(), 90);
    EXPECT_EQ(said.size(), 1);
    screen->setStopAtRakaa(false);
    EXPECT_EQ(state.pauseAfterAyahUQ, std::nullopt);
    screen->setStopAtRakaa(true);
    // Arming again starts from the recited ayah, still 46, and so finds 90 once more.
    EXPECT_EQ(state.pauseAfterAyahUQ, 90);

    // Closing must clear both the stop and the hook, since the player's state outlives the screen
    // and would otherwise call into a destroyed object. The recitation itself plays on.
    screen.reset();
    EXPECT_EQ(state.pauseAfterAyahUQ, std::nullopt);
    EXPECT_FALSE(state.onPauseMark);
    EXPECT_TRUE(state.playing.get());
}

// The reciter's name on the strip is in the interface's language, as in the rest of
// the program: Latin letters in English, the Arabic name in Arabic.
TEST_F(QiyamMushafScreenTest, TheReciterNameIsInTheInterfacesLanguage)
{
    mushafcore::testing::RecitationRig rig;
    mushafcore::QiyamRecitation driver([&rig] { return &rig.ctrl; });
    store(R"({"introSeen": true})");
    const auto hasArabicLetter = [](const QString& text) {
        // The script test alone could also match marks or signs, so a character must be a letter
        // as well.
        return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Arabic && c.isLetter(); });
    };
    for (const char* language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        test::useInterfaceLanguage(QString::fromLatin1(language));
        auto screen = open(std::nullopt, &driver);
        auto* name = screen->findChild<QWidget*>(u"qiyamReaderName"_qs);
        auto* block = screen->findChild<QAbstractButton*>(u"qiyamReciterBlock"_qs);
        ASSERT_NE(name, nullptr);
        ASSERT_NE(block, nullptr);
        const QString shown = block->accessibleName();
        ASSERT_FALSE(shown.isEmpty());
        // Checks both directions: Arabic letters must appear for "ar" and must be absent for "en".
        EXPECT_EQ(hasArabicLetter(shown), QByteArray(language) == "ar") << shown.toStdString();
    }
    test::useInterfaceLanguage(QStringLiteral("ar"));
}

// The strip's reciter block is one button announced by the reciter's name with the
// "Change reciter" hint; clicking it opens the reader's ayah reciter picker.
TEST_F(QiyamMushafScreenTest, TheReciterBlockOpensTheReciterPicker)
{
    mushafcore::testing::RecitationRig rig;
    mushafcore::QiyamRecitation driver([&rig] { return &rig.ctrl; });
    store(R"({"introSeen": true})");
    auto screen = open(std::nullopt, &driver);
    auto* block = screen->findChild<QAbstractButton*>(u"qiyamReciterBlock"_qs);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->accessibleName(), driver.readerName());
    EXPECT_FALSE(block->accessibleDescription().isEmpty());
    EXPECT_EQ(block->accessibleDescription(), block->toolTip());
    // Nothing is open before the click, so the one dialog found afterwards is the one it opened.
    EXPECT_TRUE(ZorvaDialog::openOver(screen.get()).isEmpty());

    QTest::mouseClick(block, Qt::LeftButton);
    test::settle();
    const QList<ZorvaDialog*> shown = ZorvaDialog::openOver(screen.get());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_NE(shown.first()->findChild<QWidget*>(u"reciterPicker"_qs), nullptr);
    // A picture is saved only when the environment names a folder; an ordinary run writes nothing.
    if (const QString shots = qEnvironmentVariable("ZORVA_SHOTS_DIR"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        screen->grab().save(QDir(shots).filePath(u"qiyam_reciter_picker.png"_qs));
    }
    // Dismissing and settling here lets the dialog finish closing while the screen under it still
    // exists.
    shown.first()->dismiss();
    test::settle();
}

// In the flowing text a surah's banner is a tap target: the pointer turns into a
// hand over it and a click opens the surah's information, where a click on the
// text beside it does not.
TEST_F(QiyamMushafScreenTest, ASurahBannerOpensTheSurahsInformation)
{
    // The surah list has to be loaded first, because the expected name at the end is read from it.
    test::wait(mushafcore::QuranCtrl::instance().fetchSurahs());
    store(R"({"introSeen": true})");
    auto screen = open(8); // the first ayah of surah 2
    ASSERT_EQ(screen->state(), u"ready");
    mushafcore::QuranQiyamView* view = screen->view();
    ASSERT_NE(view, nullptr);
    const std::optional<QRectF> banner = view->bannerRectInView(2);
    ASSERT_TRUE(banner.has_value());
    const QPoint over = banner->center().toPoint();
    ASSERT_TRUE(view->rect().contains(over)) << "the banner of the opening surah is in view";

    QTest::mouseMove(view, over);
    test::settle();
    EXPECT_EQ(view->cursor().shape(), Qt::PointingHandCursor);
    // Beside the banner, in the margin, the text has no target.
    const QPoint beside(int(banner->left()) / 2, over.y());
    QTest::mouseMove(view, beside);
    test::settle();
    EXPECT_NE(view->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(view, Qt::LeftButton, {}, beside);
    test::settle();
    EXPECT_TRUE(ZorvaDialog::openOver(screen.get()).isEmpty());

    QTest::mouseClick(view, Qt::LeftButton, {}, over);
    test::settle();
    const QList<ZorvaDialog*> shown = ZorvaDialog::openOver(screen.get());
    ASSERT_EQ(shown.size(), 1) << "the banner's click opened nothing";
    auto* info = shown.first()->findChild<mushafcore::SurahInfoWindow*>();
    ASSERT_NE(info, nullptr);
    // The list counts from 0, so index 1 is surah 2.
    EXPECT_EQ(info->findChild<QLabel*>(u"surahInfoName"_qs)->text(),
              mushafcore::QuranCtrl::instance().surahNames.get().at(1).name);
    shown.first()->dismiss();
    test::settle();
}

} // namespace
} // namespace zorva
