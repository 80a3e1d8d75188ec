// The hadith screens in both directions over a signed pack of placeholder
// collections: chapter names and summaries, the jump window, the reader's keys
// and save toggle, the library's search delay and filter, and removing the last
// saved hadith. Pictures of each screen go to $ZORVA_SHOTS_DIR when it is set.

#include "features/library/hadith/hadith_components.h"
#include "features/library/hadith/hadith_reader_screen.h"
#include "features/library/hadith/hadith_reading_store.h"
#include "features/library/hadith/hadith_screen.h"

#include "base/async.h"
#include "base_ui/zorva_dialog.h"
#include "l10n/app_localizations.h"
#include "widgets/zorva_action_tile.h"
#include "services/app_exit_tasks.h"
#include "support/fake_clock.h"
#include "support/fake_tool_data.h"
#include "support/hadith_collections.h"
#include "support/signed_pack_root.h"
#include "support/window_screen_test.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_selectable_text.h"
#include "widgets/zorva_text.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using namespace std::chrono_literals;

class HadithScreensTest : public test::WindowScreenTest {
protected:
    HadithScreensTest() : exitTasks(clock), store(exitTasks, clock) {}

    void SetUp() override
    {
        WindowScreenTest::SetUp();
        ASSERT_TRUE(packs.install(QStringLiteral("hadith.fixture"), {QStringLiteral("hadith")},
                                  {{test::hadithFileId(QStringLiteral("velkor")),
                                    test::placeholderCollection({.id = QStringLiteral("velkor"), .count = 40})},
                                   {test::hadithFileId(QStringLiteral("muslim")),
                                    test::placeholderCollection({.id = QStringLiteral("muslim"), .count = 30})}}));
        test::wait(service.load(packs.root()));
        test::wait(store.attach(profiles));
    }
    void TearDown() override
    {
        window.reset();
        test::drain();
        WindowScreenTest::TearDown();
    }

    HadithReaderScreen* openReader(const Hadith& hadith)
    {
        auto* reader = new HadithReaderScreen(hadith, {&service, &store, &packs.root()});
        showInWindow(reader);
        test::settle();
        return reader;
    }
    HadithScreenServices screenServices()
    {
        HadithScreenServices services{&service, &store, &packs.root(), &clock};
        services.openReader = [this](QWidget*, Hadith hadith) { opened.append(hadith); };
        services.openSaved = [](QWidget*) {};
        return services;
    }
    static void press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                      bool repeat = false)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), repeat);
        QApplication::sendEvent(target, &event);
        test::settle();
    }

    test::FakeClock clock;
    AppExitTasks exitTasks;
    test::FakeToolData profiles;
    HadithReadingStore store;
    test::SignedPackRoot packs;
    HadithService service;
    QList<Hadith> opened;
};

TEST_P(HadithScreensTest, ChapterNamesAndSummariesFollowTheLanguage)
{
    const AppLocalizations& t = AppLocalizations::of();
    const bool arabic = rtl();
    HadithChapter run{HadithBook::velkor, 3, QStringLiteral(u"عنوان"), QString(), 0, 1, 1, 1};
    EXPECT_EQ(hadithChapterName(t, run, arabic), QStringLiteral(u"عنوان")); // its only title, in English too
    run.arabic.clear();
    run.id = 0;
    EXPECT_EQ(hadithChapterName(t, run, arabic), en("Introduction", "المقدمة"));
    run.id = 7;
    EXPECT_EQ(hadithChapterName(t, run, arabic), en("Book 7", "الكتاب ٧"));
    const std::vector<std::pair<int, const char*>> arabicStarts = {
        {1, "حديث واحد"}, {2, "حديثان"}, {5, "٥ أحاديث"}, {11, "١١ حديثًا"}, {100, "١٠٠ حديث"}};
    for (const auto& [count, start] : arabicStarts) {
        run.count = count;
        run.toNumber = 100;
        const QString summary = hadithChapterSummary(t, run, arabic);
        if (arabic)
            EXPECT_TRUE(summary.startsWith(QString::fromUtf8(start))) << summary.toStdString();
        else
            EXPECT_TRUE(summary.startsWith(count == 1 ? QStringLiteral("1 hadith ·") : QString::number(count) + QStringLiteral(" hadiths")))
                << summary.toStdString();
    }
}

TEST_P(HadithScreensTest, TheJumpWindowFindsANumberInEitherDigits)
{
    auto* jump = new HadithJumpWindow(service, {HadithBook::velkor, HadithBook::muslim}, HadithBook::muslim);
    showInWindow(jump, Qt::AlignTop, QSize(560, 420));
    ASSERT_EQ(jump->chips().size(), 2);
    EXPECT_TRUE(jump->chips()[1]->isChecked());
    EXPECT_EQ(jump->field()->placeholderText(), en("1 to 30", "من ١ إلى ٣٠"));
    jump->field()->setText(QStringLiteral("31"));
    jump->submit();
    EXPECT_EQ(jump->error(), en("Enter a number from 1 to 30", "اكتب رقمًا من ١ إلى ٣٠"));
    shoot(QStringLiteral("hadith_jump_error"));
    QTest::keyClick(jump->field(), Qt::Key_Backspace);
    EXPECT_FALSE(jump->error().has_value());
    jump->chooseBook(HadithBook::velkor);
    EXPECT_EQ(jump->field()->placeholderText(), en("1 to 40", "من ١ إلى ٤٠"));

    // Through the dialog: "٢٥" closes it with hadith 25.
    auto* home = new QWidget;
    showInWindow(home);
    std::optional<Hadith> found;
    bool done = false;
    auto asking = [&]() -> QCoro::Task<> {
        const QList<HadithBook> offered{HadithBook::muslim};
        QCoro::Task<std::optional<Hadith>> jumping = showHadithJump(home, service, offered, HadithBook::muslim);
        found = co_await std::move(jumping);
        done = true;
    };
    fireAndForget(asking(), QStringLiteral("jump"));
    test::settle();
    auto* window = qobject_cast<HadithJumpWindow*>(ZorvaDialog::openOver(this->window.get()).last()->content());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->chips().isEmpty()); // one collection offered: no chips
    window->field()->setText(QStringLiteral(u"٢٥"));
    QTest::keyClick(window->field(), Qt::Key_Return);
    test::settle();
    ASSERT_TRUE(done);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->key(), QStringLiteral("muslim/25"));
}

TEST_P(HadithScreensTest, TheReaderStepsInTheReadingDirectionAndSavesOnce)
{
    HadithReaderScreen* reader = openReader(*service.find(HadithBook::velkor, 1));
    ASSERT_TRUE(reader->isReady());
    EXPECT_EQ(reader->listSize(), 40);
    EXPECT_FALSE(reader->previousButton()->isEnabled());
    EXPECT_TRUE(reader->nextButton()->isEnabled());
    EXPECT_EQ(reader->numberLine()->text(), en("Hadith 1 · 1 of 10 in this book", "حديث رقم ١، ١ من ١٠ في هذا الكتاب"));
    // The first hadith is recorded as the place once the screen shows.
    EXPECT_EQ(store.lastRead().at(HadithBook::velkor), 1);
    QWidget* area = reader->readingArea();
    press(area, Qt::Key_PageUp);
    EXPECT_EQ(reader->position(), 0);
    // Next is Left in a right-to-left layout and Right in a left-to-right one.
    press(area, rtl() ? Qt::Key_Left : Qt::Key_Right);
    EXPECT_EQ(reader->current()->idInBook, 2);
    press(area, rtl() ? Qt::Key_Right : Qt::Key_Left);
    EXPECT_EQ(reader->current()->idInBook, 1);
    for (int i = 0; i < 3; ++i)
        press(area, Qt::Key_PageDown, Qt::NoModifier, i > 0);
    EXPECT_EQ(reader->current()->idInBook, 4);
    EXPECT_EQ(store.lastRead().at(HadithBook::velkor), 4);
    shoot(QStringLiteral("hadith_reader"));

    // ⌘D held down toggles once (an odd number of repeats could hide toggles that cancel out).
    press(area, Qt::Key_D, Qt::ControlModifier);
    for (int i = 0; i < 3; ++i)
        press(area, Qt::Key_D, Qt::ControlModifier, true);
    test::settle();
    EXPECT_EQ(store.saved(), QStringList{QStringLiteral("velkor/4")});
    ASSERT_FALSE(window->notices.isEmpty());
    EXPECT_EQ(window->notices.last(), en("Saved to “Saved hadiths”", "حُفظ الحديث في «المحفوظة»"));
    EXPECT_TRUE(reader->saveButton()->toolTip().startsWith(en("Remove from saved  (Ctrl+D)", "إزالة من المحفوظة  (Ctrl+D)")));

    // The last hadith: Page Down does nothing and Next is off.
    reader->go(39);
    EXPECT_FALSE(reader->nextButton()->isEnabled());
    press(area, Qt::Key_PageDown);
    EXPECT_EQ(reader->position(), 39);
    // Closing writes the place at once.
    window.reset();
    test::settle();
    EXPECT_EQ(profiles.stored(QStringLiteral("p1"), HadithReadingStore::kSection)["lastRead"], (Json{{"velkor", 40}}));
}

TEST_P(HadithScreensTest, AHadithItsCollectionLacksIsReadAlone)
{
    const Hadith stray{HadithBook::muslim, 999, QString(), QStringLiteral("Placeholder stray entry"), std::nullopt};
    HadithReaderScreen* reader = openReader(stray);
    ASSERT_TRUE(reader->isReady());
    EXPECT_EQ(reader->listSize(), 1);
    EXPECT_FALSE(reader->previousButton()->isEnabled());
    EXPECT_FALSE(reader->nextButton()->isEnabled());
    EXPECT_EQ(reader->headerTitle()->text(), HadithBookX::name(HadithBook::muslim, rtl()));
    EXPECT_FALSE(reader->arabicText()->isVisibleTo(reader));
    EXPECT_TRUE(reader->englishText()->isVisibleTo(reader));
    // With no profile the save cannot be kept, and the reader says so.
    profiles.switchTo(std::nullopt);
    test::settle();
    test::wait(reader->toggleSaved());
    EXPECT_EQ(window->notices.last(), en("Couldn't save the change. Please try again.", "تعذّر حفظ التغيير. حاول مرة أخرى."));
}

TEST_P(HadithScreensTest, TheLibrarySearchesOnce180msAfterTheLastKey)
{
    auto* screen = new HadithScreen(screenServices());
    showInWindow(screen);
    test::settle();
    ASSERT_TRUE(screen->isReady());
    const int before = screen->searchesRun();
    shoot(QStringLiteral("hadith_library"));
    screen->searchField()->setText(QStringLiteral(u"١"));
    clock.advanceAndSettle(100ms);
    screen->searchField()->setText(QStringLiteral(u"١٢"));
    clock.advanceAndSettle(179ms);
    EXPECT_EQ(screen->searchesRun(), before);
    clock.advanceAndSettle(1ms);
    EXPECT_EQ(screen->searchesRun(), before + 1);
    ASSERT_EQ(screen->results().size(), 2);
    EXPECT_EQ(screen->results()[1].key(), QStringLiteral("muslim/12"));
    auto* count = screen->listContent()->findChild<ZorvaText*>(QStringLiteral("hadithResultCount"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->text(), en("2 results", "٢ نتيجة"));
    shoot(QStringLiteral("hadith_library_search"));
    // The filter searches again at once, in its collection only.
    QTest::mouseClick(screen->filterChips()[2], Qt::LeftButton);
    EXPECT_EQ(screen->filter(), HadithBook::muslim);
    ASSERT_EQ(screen->results().size(), 1);
    EXPECT_EQ(screen->results()[0].book, HadithBook::muslim);
    test::settle();
    auto* tile = screen->listContent()->findChild<HadithTile*>();
    ASSERT_NE(tile, nullptr);
    QTest::mouseClick(tile->tapArea(), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].key(), QStringLiteral("muslim/12"));
}

// Tiles are made a page at a time; scrolling to the end brings the rest, each
// result once and in order.
TEST_P(HadithScreensTest, EveryResultComesIntoTheListAsItIsScrolled)
{
    auto* screen = new HadithScreen(screenServices());
    showInWindow(screen);
    test::settle();
    screen->searchField()->setText(QStringLiteral("common"));
    clock.advanceAndSettle(HadithScreen::kSearchDelay);
    ASSERT_EQ(screen->results().size(), 70);
    const auto tiles = [screen] {
        QStringList keys;
        for (const HadithTile* tile : screen->listContent()->findChildren<HadithTile*>())
            if (tile->isVisible())
                keys.append(tile->hadith().key());
        return keys;
    };
    const int first = int(tiles().size());
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 70);
    auto* scroll = qobject_cast<QScrollArea*>(screen->listContent()->parentWidget()->parentWidget());
    ASSERT_NE(scroll, nullptr);
    for (int round = 0; round < 70 && tiles().size() < 70; ++round) {
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        test::settle();
    }
    QStringList expected;
    for (const Hadith& hadith : screen->results())
        expected.append(hadith.key());
    EXPECT_EQ(tiles(), expected);
}

// A word typed into the field lists its results; each result's text is laid out
// only at the widths that break it differently, not again for each box around it
// that asks at its own natural width (which made a common word's list take
// several frames).
TEST_P(HadithScreensTest, AResultsTextIsLaidOutOnceForAllTheBoxesAroundIt)
{
    auto* screen = new HadithScreen(screenServices());
    showInWindow(screen);
    test::settle();
    screen->searchField()->setFocus();
    QTest::keyClicks(screen->searchField(), QStringLiteral("common"));
    clock.advanceAndSettle(HadithScreen::kSearchDelay);
    ASSERT_EQ(screen->results().size(), 70);
    int shown = 0;
    for (const HadithTile* tile : screen->listContent()->findChildren<HadithTile*>()) {
        if (!tile->isVisible())
            continue;
        auto* body = tile->findChild<ZorvaText*>(QStringLiteral("hadithTileText"));
        ASSERT_NE(body, nullptr);
        SCOPED_TRACE(tile->hadith().key().toStdString());
        // Unbounded, at its natural width, and at the width it was given.
        EXPECT_LE(body->layoutsMade(), 3);
        EXPECT_EQ(body->height(), body->heightForWidth(body->width()));
        ++shown;
    }
    EXPECT_GT(shown, 0);
}

// The key's own frame makes the tiles down to the view's bottom; the page below it
// follows once that frame is out, and scrolling still brings every result.
TEST_P(HadithScreensTest, AWordsResultsFillTheViewFirstAndThePageBelowItAfter)
{
    auto* screen = new HadithScreen(screenServices());
    // Tall enough that one batch of tiles leaves the view's bottom empty.
    showInWindow(screen, {}, QSize(700, 1500));
    test::settle();
    screen->searchField()->setFocus();
    QTest::keyClicks(screen->searchField(), QStringLiteral("common"));
    clock.advanceAndSettle(HadithScreen::kSearchDelay);
    ASSERT_EQ(screen->results().size(), 70);
    auto* scroll = qobject_cast<QScrollArea*>(screen->listContent()->parentWidget()->parentWidget());
    ASSERT_NE(scroll, nullptr);
    const QScrollBar* bar = scroll->verticalScrollBar();
    const int view = scroll->viewport()->height();
    const auto tiles = [screen] { return screen->listContent()->findChildren<HadithTile*>(); };
    const int first = int(tiles().size());
    ASSERT_LT(first, 70);
    EXPECT_GT(bar->maximum(), 0) << "the first tiles reach past the view's bottom";
    // The last batch was wanted: its first tile starts inside the view.
    const int batch = 8;
    ASSERT_GE(first, batch);
    const HadithTile* lastBatch = tiles()[first - batch];
    EXPECT_LT(lastBatch->mapTo(screen->listContent(), QPoint()).y(), view) << first << " tiles";

    clock.advanceAndSettle(HadithScreen::kResultsAheadDelay);
    EXPECT_GT(int(tiles().size()), first);
    EXPECT_TRUE(tiles().size() == 70 || bar->maximum() - bar->value() > view) << "the page below the view is ready";
}

TEST_P(HadithScreensTest, TheBrowseListContinuesAndCountsWhatIsSaved)
{
    store.setLastRead(*service.find(HadithBook::muslim, 7));
    test::wait(store.toggleSaved(*service.find(HadithBook::velkor, 3)));
    // A saved key of a number no collection holds is neither counted nor listed.
    profiles.applyAccount(HadithReadingStore::kSection,
                          Json{{"lastRead", {{"muslim", 7}, {"velkor", 500}}}, {"saved", {"velkor/3", "velkor/500"}}});
    test::settle();
    auto* screen = new HadithScreen(screenServices());
    showInWindow(screen);
    test::settle();
    const QList<HadithTile*> continuing = screen->listContent()->findChildren<HadithTile*>(QStringLiteral("hadithContinueTile"));
    ASSERT_EQ(continuing.size(), 1);
    EXPECT_EQ(continuing[0]->hadith().key(), QStringLiteral("muslim/7"));
    auto* savedCount = screen->savedEntry()->findChild<ZorvaText*>(QStringLiteral("hadithSavedCount"));
    ASSERT_NE(savedCount, nullptr);
    EXPECT_EQ(savedCount->text(), en("1", "١"));
    EXPECT_EQ(screen->listContent()->findChildren<HadithChapterTile*>().size(), 4 + 3);
    shoot(QStringLiteral("hadith_library_browse"));

    auto* saved = new HadithSavedScreen(screenServices());
    showInWindow(saved);
    test::settle();
    ASSERT_EQ(saved->shown().size(), 1);
    shoot(QStringLiteral("hadith_saved"));
    test::wait(saved->remove(saved->shown()[0]));
    test::settle();
    EXPECT_TRUE(saved->shown().isEmpty());
    ASSERT_NE(saved->emptyMessage(), nullptr);
    // The stray key stays stored.
    EXPECT_EQ(store.saved(), QStringList{QStringLiteral("velkor/500")});
}

ZORVA_IN_BOTH_DIRECTIONS(HadithScreensTest);

} // namespace
} // namespace zorva
