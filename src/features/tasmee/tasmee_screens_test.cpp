// The tasmee hub, log and session screens over real profiles in a temporary
// folder, the bar over a stand-in reader, and the label helpers, in both directions.

#include "features/tasmee/tasmee_bar.h"
#include "features/tasmee/tasmee_controller.h"
#include "features/tasmee/tasmee_fakes_test.h"
#include "features/tasmee/tasmee_finish_dialog.h"
#include "features/tasmee/tasmee_screens.h"
#include "features/tasmee/tasmee_session_controller.h"
#include "features/tasmee/tasmee_session_store.h"
#include "features/tasmee/tasmee_session_strip.h"

#include "base_ui/zorva_dialog.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "support/dialogs.h"
#include "support/fake_clock.h"
#include "support/fake_tool_data.h"
#include "support/scoped_time_zone.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "support/window_screen_test.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_stat_strip.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QRegularExpression>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Makes a session of one second whose score follows from the counts: 100 words with 40 marks score
// 60. The id is derived from the start time, so a second call with the same start gives the same
// id, and two sessions in one test need different starts.
TasmeeSession tasmeeFixture(qint64 from, std::vector<int> pages, int words, int marks, int takes = 0)
{
    TasmeeSession s;
    s.id = makeTasmeeSessionId(from * 1000);
    s.from = from;
    s.to = from + 1000;
    s.pages = std::move(pages);
    s.words = words;
    // The marks fall on different words of one ayah and carry no text.
    for (int i = 0; i < marks; ++i)
        s.marks.push_back({2, 255, i + 1, {}});
    // The takes only name files, none is written to disk. At 65,400 ms each of them shows as 1:05.
    for (int i = 0; i < takes; ++i)
        s.takes.push_back({s.id + u'_' + QString::number(i) + u".m4a"_qs, from, 65'400});
    return s;
}

TEST(TasmeeLabelsTest, DatesPagesLengthsAndWeakestPages)
{
    // The formatter converts to local time, so the zone is fixed to get the same result on every
    // machine.
    test::ScopedTimeZone zone("UTC");
    const QDateTime march(QDate(2024, 3, 5), QTime(9, 7), Qt::LocalTime);
    EXPECT_EQ(formatTasmeeDate(march, false), u"2024/03/05  09:07");
    EXPECT_EQ(formatTasmeeDate(march, true), u"٢٠٢٤/٠٣/٠٥  ٠٩:٠٧");

    // The words of a label come from the installed language, while the digits follow the flag that
    // is passed in; the checks have to set both.
    installAppLocalizations(QLocale(u"en"_qs));
    // The pages are out of order on purpose: the label has to find the smallest and largest
    // itself.
    EXPECT_EQ(tasmeePagesLabel({7, 5, 6}, false), u"Pages 5–7");
    EXPECT_EQ(tasmeePagesLabel({5}, false), u"Page 5");
    EXPECT_EQ(tasmeePagesLabel({}, false), u"No pages");
    installAppLocalizations(QLocale(u"ar"_qs));
    EXPECT_EQ(tasmeePagesLabel({12, 3}, true), u"الصفحات ٣–١٢");

    EXPECT_EQ(tasmeeTakeLength(65'400, false), u"1:05");
    // One millisecond short of a minute must not be rounded up to 1:00.
    EXPECT_EQ(tasmeeTakeLength(59'999, false), u"0:59");
    EXPECT_EQ(tasmeeTakeLength(0, false), u"");
    EXPECT_EQ(tasmeeTakeLength(65'400, true), u"١:٠٥");

    // Scores 60 and 71 on page 12 average 65.5, up to 66; page 30 scored 65.
    const std::vector<TasmeeSession> sessions = {tasmeeFixture(3, {12}, 100, 40), tasmeeFixture(2, {30}, 100, 35),
                                                 tasmeeFixture(1, {12}, 100, 29)};
    EXPECT_EQ(tasmeeWeakestPages(sessions), (std::vector<TasmeeWeakPage>{{65, 30}, {66, 12}}));
    // Equal averages in page order; at most three; one page alone gives none.
    const std::vector<TasmeeSession> many = {tasmeeFixture(1, {9, 4, 7, 2}, 100, 10), tasmeeFixture(2, {1}, 100, 50)};
    // Page 1 scored 50, and pages 2, 4, 7 and 9 share the 90 of the first session. Sorted by
    // average and then by page they stand as 1, 2, 4, 7, 9, and the cut to three drops 7 and 9.
    EXPECT_EQ(tasmeeWeakestPages(many), (std::vector<TasmeeWeakPage>{{50, 1}, {90, 2}, {90, 4}}));
    // Two sessions, but only one distinct page between them, so there is no ranking.
    EXPECT_TRUE(tasmeeWeakestPages({tasmeeFixture(1, {5}, 10, 1), tasmeeFixture(2, {5}, 10, 2)}).empty());

    // 84 and 85 average 84.5, shown as 85; 100, 85 and 70 average 85.
    EXPECT_EQ(tasmeeAverageScore({tasmeeFixture(1, {1}, 100, 16), tasmeeFixture(2, {1}, 100, 15)}), 85);
    EXPECT_EQ(tasmeeAverageScore({tasmeeFixture(1, {1}, 100, 0), tasmeeFixture(2, {1}, 100, 15),
                                  tasmeeFixture(3, {1}, 100, 30)}),
              85);
    // An empty list must not lead to a division by zero.
    EXPECT_EQ(tasmeeAverageScore({}), 0);
}

class TasmeeScreensTest : public test::WindowScreenTest {
protected:
    void SetUp() override
    {
        WindowScreenTest::SetUp();
        // The profiles have to be loaded before a test saves a session or opens a screen, since
        // both go through the store of this manager.
        test::wait(profiles.load(&profileStore));
    }
    void TearDown() override
    {
        // The screens hold a plain pointer to the profile manager, so the window goes first and
        // the pending work is run while the fixture's members still exist. The members themselves
        // are destroyed only after TearDown.
        window.reset();
        test::settle();
        WindowScreenTest::TearDown();
    }

    // No recorder maker is set, so takes are listed but can't be played; the test that needs
    // playback adds one of its own.
    TasmeeScreenServices services()
    {
        TasmeeScreenServices s;
        s.profiles = &profiles;
        // Stands in for the mushaf: it counts the call and finishes at once, as if the drill had
        // been closed immediately.
        s.openDrill = [this](QWidget*) -> QCoro::Task<> {
            ++drills;
            co_return;
        };
        return s;
    }
    // Saves through a store of its own. An open screen is not told about it, so the tests call
    // load() afterwards.
    void put(const TasmeeSession& session) { test::wait(TasmeeSessionStore(profiles).save(session)); }

    // Puts the screen into a navigator because the log looks one up from its own place in the
    // widget tree when it opens a session. It returns once the first load has finished, so callers
    // can look for widgets straight away.
    template <typename Screen>
    Screen* open(Screen* screen, QSize size = QSize(900, 900))
    {
        auto* navigator = new ZorvaNavigator;
        navigator->setHome(screen, u"tasmee"_qs);
        showInWindow(navigator, {}, size);
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and can't be
        // used in a function that returns one.
        EXPECT_TRUE(QTest::qWaitFor([screen] { return !screen->loading(); }, 5000));
        test::settle();
        return screen;
    }

    static QString textOf(const QWidget* root, const char* name)
    {
        const auto* text = root->findChild<ZorvaText*>(QString::fromLatin1(name));
        // A widget that isn't there gives a readable marker, so the comparison fails with a
        // message and not with a null pointer.
        return text ? text->text() : u"<none>"_qs;
    }

    // The order matters: the store is built on the folder and the clock, and the manager on the
    // clock, so these two have to be constructed first and destroyed last.
    test::TempDir dir;
    test::FakeClock clock{QDateTime(QDate(2026, 3, 10), QTime(12, 0))};
    ProfileStore profileStore{dir.path(), clock};
    ProfileManager profiles{clock};
    int drills = 0;
};

TEST_P(TasmeeScreensTest, TheHubSumsTheSessionsAndLeadsToTheDrill)
{
    TasmeeHubScreen* hub = open(new TasmeeHubScreen(services()));
    // Nothing has been saved yet, so the hub must leave out the figures.
    EXPECT_EQ(hub->findChild<ZorvaStatStrip*>(), nullptr);
    auto* start = hub->findChild<ZorvaActionTile*>(u"tasmeeStartDrill"_qs);
    ASSERT_NE(start, nullptr);
    // No Arabic word inside an English title.
    EXPECT_EQ(start->titleText()->text(), en("Start Tasmee", "ابدأ التسميع"));
    shootBothThemes(u"tasmee_hub_empty"_qs);

    // These score 70, 85 and 100, which average 85. The one with the latest start scored 100 and
    // has to appear as the last session.
    put(tasmeeFixture(1000, {3}, 100, 30));
    put(tasmeeFixture(2000, {4}, 100, 15));
    put(tasmeeFixture(3000, {5}, 100, 0));
    test::wait(hub->load());
    test::settle();
    auto* strip = hub->findChild<ZorvaStatStrip*>(u"tasmeeStats"_qs);
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(strip->stats().size(), 3);
    EXPECT_EQ(strip->stats()[0].value, en("3", "٣"));
    EXPECT_EQ(strip->stats()[1].value, en("85%", "٨٥٪"));
    EXPECT_EQ(strip->stats()[1].color, ZorvaEduTheme::successOn(hub->palette()));
    EXPECT_EQ(strip->stats()[2].value, en("100%", "١٠٠٪"));
    shootBothThemes(u"tasmee_hub"_qs);

    // Looked up again, because load() built a new body and the tile found at the beginning belongs
    // to the old one.
    start = hub->findChild<ZorvaActionTile*>(u"tasmeeStartDrill"_qs);
    QTest::mouseClick(start->tapArea(), Qt::LeftButton);
    // The tap starts a coroutine, so the test waits for the count and does not read it at once.
    EXPECT_TRUE(QTest::qWaitFor([this] { return drills == 1; }, 5000));
}

TEST_P(TasmeeScreensTest, TheLogNamesTheWeakestPagesAndOpensASession)
{
    TasmeeLogScreen* log = open(new TasmeeLogScreen(services()));
    EXPECT_NE(log->findChild<QWidget*>(u"tasmeeEmptyLog"_qs), nullptr);
    shootBothThemes(u"tasmee_log_empty"_qs);

    put(tasmeeFixture(1000, {12}, 100, 40));
    put(tasmeeFixture(2000, {30}, 100, 35));
    put(tasmeeFixture(3000, {12, 13}, 100, 3, 2));
    test::wait(log->load());
    test::settle();
    // Page 30 (65) before page 12 (60 and 97: 78.5, up to 79) and page 13 (97).
    const QWidget* weakest = log->findChild<QWidget*>(u"tasmeeWeakestPages"_qs);
    ASSERT_NE(weakest, nullptr);
    // Only direct children are searched, so the texts inside a chip are left out, and their order
    // shows how the pages were ranked.
    const QList<QWidget*> chips = weakest->findChildren<QWidget*>(QRegularExpression(u"^tasmeeWeakPage-"_qs),
                                                                  Qt::FindDirectChildrenOnly);
    QStringList order;
    for (const QWidget* chip : chips)
        order << chip->objectName();
    EXPECT_EQ(order, (QStringList{u"tasmeeWeakPage-30"_qs, u"tasmeeWeakPage-12"_qs, u"tasmeeWeakPage-13"_qs}));
    // Built again only for its id, which is the same as that of the saved session because the
    // start time is the same.
    const TasmeeSession newest = tasmeeFixture(3000, {12, 13}, 100, 3, 2);
    auto* tile = log->findChild<ZorvaActionTile*>(u"tasmeeSession-"_qs + newest.id);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->titleText()->text(), en("Pages 12–13", "الصفحات ١٢–١٣"));
    // Only the end is compared: the line begins with a date in local time, which depends on the
    // machine's zone.
    EXPECT_TRUE(tile->subtitleText()->text().endsWith(en("3 wrong", "٣ خطأ"))) << tile->subtitleText()->text().toStdString();
    shootBothThemes(u"tasmee_log"_qs);

    test::settle();
    // The shots in both themes can change the palette and so rebuild the list, which would leave
    // the earlier pointer on a tile that is gone.
    tile = log->findChild<ZorvaActionTile*>(u"tasmeeSession-"_qs + newest.id);
    ASSERT_NE(tile, nullptr);
    QTest::mouseClick(tile->tapArea(), Qt::LeftButton);
    TasmeeSessionScreen* screen = nullptr;
    // The page is pushed by a coroutine and then loads its session in another, so the test waits
    // for both the page and the end of its loading.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            screen = window->findChild<TasmeeSessionScreen*>();
            return screen && !screen->loading();
        },
        5000));
    test::settle();
    EXPECT_EQ(textOf(screen, "tasmeeSessionScore"), en("97%", "٩٧٪"));
    // The tile is there although the file of the take was never written: a take is looked up on
    // disk when it is tapped, not when it is listed.
    EXPECT_NE(screen->findChild<ZorvaActionTile*>(u"tasmeeTake-2"_qs), nullptr);
    shootBothThemes(u"tasmee_session"_qs);
    test::settle();

    // Deleting asks first, closes the page and the log no longer lists it.
    auto* remove = screen->findChild<QAbstractButton*>(u"tasmeeDeleteSession"_qs);
    ASSERT_NE(remove, nullptr);
    remove->click();
    ZorvaDialog* ask = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (ask = test::topDialog(window.get())) != nullptr; }, 5000));
    const QList<ZorvaButton*> buttons = ask->findChildren<ZorvaButton*>();
    // Cancel comes first and the deletion second, and the checks below rely on that order.
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[1]->text(), en("Delete session", "حذف الجلسة"));
    buttons[1]->click();
    // Going from three sessions to two shows the whole chain: the file is removed, the page
    // closes, and the log, which was waiting for that, loads again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log->sessions().size() == 2; }, 5000));
}

TEST_P(TasmeeScreensTest, ASessionWhoseTakesWerePrunedKeepsItsScoreAndMarks)
{
    // One wrong word out of 20 leaves 19 right, which is 95%. There are no takes, as after their
    // audio has been dropped.
    TasmeeSession pruned = tasmeeFixture(1000, {7}, 20, 1);
    pruned.marks[0].text.clear();
    pruned.note = u"Review the ending"_qs;
    put(pruned);
    TasmeeSessionScreen* screen = open(new TasmeeSessionScreen(services(), pruned.id));
    EXPECT_EQ(textOf(screen, "tasmeeSessionScore"), en("95%", "٩٥٪"));
    EXPECT_EQ(textOf(screen, "tasmeeNoRecording"),
              en("No recording kept — the audio was dropped to save disk space; the score and marks remain.",
                 "لا تسجيل محفوظ — حُذف الصوت لتوفير مساحة القرص، والدرجة والعلامات باقية."));
    // A mark without text shows its place as title and under it.
    const QWidget* marks = screen->findChild<QWidget*>(u"tasmeeMarks"_qs);
    ASSERT_NE(marks, nullptr);
    const QList<ZorvaText*> lines = marks->findChildren<ZorvaText*>();
    // One mark gives exactly two texts, the title and the place under it.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0]->text(), en("Surah 2 · ayah 255", "سورة ٢، آية ٢٥٥"));
    EXPECT_EQ(lines[1]->text(), lines[0]->text());
    EXPECT_EQ(textOf(screen, "tasmeeSessionNote"), u"Review the ending");
    shootBothThemes(u"tasmee_session_pruned"_qs);

    // An id that was never saved takes the same way through load() as a session deleted in the
    // meantime.
    TasmeeSessionScreen* missing = open(new TasmeeSessionScreen(services(), u"ts-gone"_qs));
    EXPECT_EQ(textOf(missing, "tasmeeSessionMissing"), en("This session no longer exists.", "لم تعد هذه الجلسة موجودة."));
    // Without a session the bar must not offer to delete it.
    EXPECT_EQ(missing->findChild<QAbstractButton*>(u"tasmeeDeleteSession"_qs), nullptr);
}

TEST_P(TasmeeScreensTest, TakeTilesPlayAndStopAsOneAndSayWhenAFileIsGone)
{
    const TasmeeSession session = tasmeeFixture(1000, {7}, 20, 0, 2);
    put(session);
    const TasmeeSessionStore store(profiles);
    {
        // Only the first take gets a file; the second stays without one for the last part of the
        // test. The block ends the life of the QFile, which closes it and writes its content out
        // before the screen looks for it.
        QFile kept(*store.takeFile(session.takes[0].file));
        // Opening for writing does not create folders, so the folder has to be made first.
        ASSERT_TRUE(QDir().mkpath(*store.ensureAudioDir()));
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
        kept.write("take");
    }
    // Only watches the recorder, which the screen owns; the pointer is good as long as that screen
    // exists.
    test::FakeTasmeeRecorder* recorder = nullptr;
    TasmeeScreenServices withRecorder = services();
    withRecorder.makeRecorder = [&recorder](QString id, TasmeeSessionStore sessions) {
        auto made = std::make_unique<test::FakeTasmeeRecorder>(id, sessions);
        recorder = made.get();
        return std::unique_ptr<TasmeeRecorder>(std::move(made));
    };
    TasmeeSessionScreen* screen = open(new TasmeeSessionScreen(withRecorder, session.id));
    ASSERT_NE(recorder, nullptr) << "the screen makes a recorder once the session is found";
    // Each rebuild makes new tiles while old ones may still wait to be deleted, so the visible
    // tile is looked up again each time and no pointer is kept.
    const auto tile = [screen](int n) {
        ZorvaActionTile* found = nullptr;
        for (ZorvaActionTile* t : screen->findChildren<ZorvaActionTile*>(u"tasmeeTake-"_qs + QString::number(n)))
            if (t->isVisible())
                found = t;
        return found;
    };
    // The cast is unchecked and relies on the session page putting a ZorvaIconView at the end of
    // each take tile.
    const auto iconOf = [](ZorvaActionTile* t) { return static_cast<ZorvaIconView*>(t->trailingElement())->name(); };
    ASSERT_TRUE(tile(1) && tile(2));
    EXPECT_EQ(tile(1)->titleText()->text(), en("Take 1", "التسجيل ١"));
    EXPECT_EQ(tile(2)->subtitleText()->text(), en("1:05", "١:٠٥"));
    EXPECT_EQ(iconOf(tile(2)), u"play_arrow");

    QTest::mouseClick(tile(1)->tapArea(), Qt::LeftButton);
    // The first tile was tapped, but the second is examined: the page has one playing state, and
    // it must show on every tile.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile(2) && iconOf(tile(2)) == u"stop"; }, 5000))
        << "while a take plays every tile offers to stop";
    EXPECT_EQ(recorder->played, std::vector<QString>{session.takes[0].file});
    // Tapping the other tile during playback must stop the first take and not switch to the
    // second.
    QTest::mouseClick(tile(2)->tapArea(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder->state() == TasmeeRecorderState::idle; }, 5000));
    EXPECT_EQ(recorder->played.size(), 1u) << "the tap stopped the playing take and started none";
    EXPECT_TRUE(window->notices.isEmpty());

    // Lets the rebuild after the stop go through. A tile built during playback would take the next
    // tap as another stop.
    test::settle();
    QTest::mouseClick(tile(2)->tapArea(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->notices.isEmpty(); }, 5000));
    EXPECT_EQ(window->notices, QStringList{en("This take's recording is no longer on this computer.",
                                               "لم يعد هذا التسجيل محفوظًا على هذا الجهاز.")});
    // Still one played take: the tap on the second tile ended in the notice before it reached the
    // recorder.
    EXPECT_EQ(recorder->played.size(), 1u);
    EXPECT_EQ(recorder->state(), TasmeeRecorderState::idle);
}

TEST_P(TasmeeScreensTest, TheBarCountsRevealsAndRunsASessionToTheLog)
{
    // The bar takes ownership of the reader further down, so a plain pointer is kept to steer it
    // from the test.
    auto owned = std::make_unique<test::FakeTasmeeReader>();
    test::FakeTasmeeReader* reader = owned.get();
    // The page has 7 ayahs and 100 words. The count runs up to the 7, and with 100 words each
    // mistake costs exactly one point.
    reader->ayahs = {{50, 7}};
    reader->words = {{50, 100}};
    reader->page = 50;
    reader->spellings.insert(mushafcore::WordRef{2, 255, 1}, u"word"_qs);
    TasmeeBarServices services;
    services.profiles = &profiles;
    services.clock = &clock;
    // Gathers the words reported as mistakes, to check at the end that the one click was reported
    // once.
    std::vector<mushafcore::WordRef> mistakes;
    services.markMistake = [&mistakes](mushafcore::WordRef word) -> QCoro::Task<> {
        mistakes.push_back(word);
        co_return;
    };
    services.makeRecorder = [](QString id, TasmeeSessionStore store) {
        return std::unique_ptr<TasmeeRecorder>(std::make_unique<test::FakeTasmeeRecorder>(id, store));
    };
    auto* holder = new QWidget;
    holder->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(holder);
    column->addStretch(1);
    auto* bar = new TasmeeBar(std::move(owned), services, QColor(0x1B, 0x4D, 0x3E), QColor(0xFA, 0xF7, 0xEF, 235));
    column->addWidget(bar);
    showInWindow(holder, {}, QSize(760, 360));
    test::settle();

    // Held left to right, so that in Arabic too the revealed count stands first.
    EXPECT_EQ(bar->countText(), u"\u202D"_qs + en("0 / 7", "٠ / ٧") + u"\u202C"_qs);
    // With nothing revealed there is nothing to hide, so only the step forward is enabled; the
    // checks below go to the other end, where all is revealed.
    EXPECT_FALSE(bar->button(u"tasmeeHideLast"_qs)->isEnabled());
    EXPECT_TRUE(bar->button(u"tasmeeRevealNext"_qs)->isEnabled());
    bar->button(u"tasmeeRevealNext"_qs)->click();
    EXPECT_EQ(bar->countText(), u"\u202D"_qs + en("1 / 7", "١ / ٧") + u"\u202C"_qs);
    EXPECT_TRUE(bar->button(u"tasmeeHideLast"_qs)->isEnabled());
    reader->revealAll();
    EXPECT_FALSE(bar->button(u"tasmeeRevealNext"_qs)->isEnabled());
    shootBothThemes(u"tasmee_bar"_qs);

    bar->button(u"tasmeeSession"_qs)->click();
    ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->strip() != nullptr; }, 5000));
    EXPECT_EQ(bar->strip()->chipTexts(), (QStringList{en("100", "١٠٠"), en("0 wrong", "٠ خطأ")}));
    // Starting a session starts recording too: the strip offers to stop, and listening appears
    // only after a take has been finished.
    ASSERT_NE(bar->strip()->action(u"tasmeeStopRecording"_qs), nullptr);
    EXPECT_EQ(bar->strip()->action(u"tasmeeStopRecording"_qs)->color(), ZorvaEduTheme::errorOn(bar->palette()));
    EXPECT_EQ(bar->strip()->action(u"tasmeeListen"_qs), nullptr);
    reader->click(mushafcore::WordRef{2, 255, 1});
    // The strip's texts change some time after the click, so the test waits until the second chip
    // no longer shows zero in either language.
    ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->strip() && bar->strip()->chipTexts().value(1) != u"0 wrong"
                                                                && bar->strip()->chipTexts().value(1) != u"٠ خطأ"; },
                                5000));
    EXPECT_EQ(bar->strip()->chipTexts(), (QStringList{en("99", "٩٩"), en("1 wrong", "١ خطأ")}));
    bar->strip()->action(u"tasmeeStopRecording"_qs)->click();
    // The strip is fetched anew at each check, as it may be replaced when the recorder changes
    // state.
    ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->strip() && bar->strip()->action(u"tasmeeListen"_qs); }, 5000));
    EXPECT_EQ(bar->strip()->chipTexts().value(2), en("1 takes", "١ تسجيل"));
    shootBothThemes(u"tasmee_bar_session"_qs);

    // Closing the finish dialog without saving keeps the session.
    bar->button(u"tasmeeSession"_qs)->click();
    ZorvaDialog* finish = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (finish = test::topDialog(window.get())) != nullptr; }, 5000));
    auto* content = qobject_cast<TasmeeFinishDialog*>(finish->content());
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->scoreText()->text(), en("99%", "٩٩٪"));
    EXPECT_EQ(content->gradeText()->text(), en("Excellent", "ممتاز"));
    ASSERT_NE(content->takesText(), nullptr);
    shootBothThemes(u"tasmee_finish"_qs);
    content->cancelButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return test::topDialog(window.get()) == nullptr; }, 5000));
    EXPECT_TRUE(bar->session().running());

    bar->button(u"tasmeeSession"_qs)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return (finish = test::topDialog(window.get())) != nullptr; }, 5000));
    content = qobject_cast<TasmeeFinishDialog*>(finish->content());
    ASSERT_NE(content, nullptr);
    // The spaces around the note are there to be trimmed; the saved session is compared without
    // them.
    content->noteField()->setPlainText(u"  the last ayah  "_qs);
    content->saveButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bar->session().running(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->notices.size() == 1; }, 5000));
    EXPECT_EQ(window->notices.value(0), en("Session saved to the log.", "حُفظت الجلسة في سجل التسميع."));
    // Read back through a new store, so the check covers what was really saved and not what the
    // bar holds in memory.
    const std::vector<TasmeeSession> saved = test::wait(TasmeeSessionStore(profiles).list());
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].note, u"the last ayah");
    EXPECT_EQ(saved[0].score(), 99);
    EXPECT_EQ(mistakes.size(), 1u);
    EXPECT_TRUE(QTest::qWaitFor([bar] { return bar->strip() == nullptr; }, 5000));
}

TEST_P(TasmeeScreensTest, OptionsChooseTheIntervalAndTheMoveOn)
{
    // Reader and data are declared before the controller that works on them, so they are destroyed
    // after it.
    test::FakeTasmeeReader reader;
    test::FakeToolData data;
    data.active = u"p1"_qs;
    TasmeeController controller(reader, data);
    auto* dialog = new TasmeeOptionsDialog(controller, {});
    showInWindow(dialog, Qt::AlignTop, QSize(520, 520));
    QList<ZorvaChoiceChip*> chips = dialog->intervalChips();
    ASSERT_EQ(chips.size(), 5);
    EXPECT_EQ(chips[1]->text(), en("5 s", "٥ ثانية"));
    EXPECT_TRUE(chips[1]->isChecked());
    // The timer is started first, so that the choice of a new interval has to reach a timer that
    // is already running.
    controller.startTimer();
    chips[2]->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.intervalSeconds() == 8; }, 5000));
    // The interval is chosen in seconds and the timer works in milliseconds, so 8 becomes 8000.
    EXPECT_EQ(controller.timerIntervalMs(), 8000);
    EXPECT_TRUE(chips[2]->isChecked());
    // The chips exclude each other: choosing one has to clear the one set before.
    EXPECT_FALSE(chips[1]->isChecked());
    dialog->autoNextSwitch()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.autoNextPage(); }, 5000));
    // Both choices have to end up together in the active profile's entry, the second without
    // losing the first.
    EXPECT_EQ(data.stored(u"p1"_qs, u"tasmee"_qs), Json::parse(R"({"timerSeconds": 8, "autoNextPage": false})"));
    shootBothThemes(u"tasmee_options"_qs);
}

// Runs each TEST_P above once left to right and once right to left. The label test is a plain TEST
// and runs once, switching the language itself.
INSTANTIATE_TEST_SUITE_P(Directions, TasmeeScreensTest, ::testing::Values(Qt::LeftToRight, Qt::RightToLeft),
                         test::directionName);

} // namespace
} // namespace zorva
