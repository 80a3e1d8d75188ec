// The tracker page, its dialogs and cards over a store on tool data held in
// memory: ticking and the celebrations, the excuse control, the empty list,
// the customise dialog and the editor, the count dialog, the figures window and
// the month grid. Pictures of each in both languages and both themes go to
// $ZORVA_SHOTS_DIR when it is set.

#include "features/worship_tracker/worship_customize.h"
#include "features/worship_tracker/worship_day_board.h"
#include "features/worship_tracker/worship_history.h"
#include "features/worship_tracker/worship_labels.h"
#include "features/worship_tracker/worship_tracker_screen.h"
#include "features/worship_tracker/worship_widgets.h"

#include "l10n/app_localizations.h"
#include "support/dialogs.h"
#include "support/fake_clock.h"
#include "support/fake_tool_data.h"
#include "support/shown_colour.h"
#include "support/wait.h"
#include "support/window_screen_test.h"
#include "base/async.h"
#include "widgets/motion.h"
#include "widgets/zorva_animation.h"
#include "widgets/zorva_choice.h"
#include "base_ui/zorva_dialog.h"
#include "widgets/zorva_stat_strip.h"
#include "widgets/notice_bar.h"
#include "widgets/zorva_text.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"

#include <QAccessible>
#include <QPixmap>
#include <QImage>
#include <QLabel>
#include <QScopeGuard>
#include <QLineEdit>
#include <QTest>

namespace zorva {
namespace {

// A coroutine of its own with the pages as a value, not a capturing lambda.
QCoro::Task<std::map<QString, int>> screenPages(std::map<QString, int> pages)
{
    // The parameter lives in the coroutine's own frame, so the map stays valid after the lambda
    // that started it has returned.
    co_return pages;
}

// A Wednesday.
const QDateTime kScreenNow(QDate(2024, 3, 20), QTime(9, 0));
// Has to follow kScreenNow: globals of one source file are initialised in the order in which they
// are defined.
const QDate kScreenToday = kScreenNow.date();

// Starts from the 23 fixed ids and takes out the named ones, so two names leave 21 hidden. A
// misspelt name takes out nothing and its worship stays hidden. The user's own worships are not in
// the set, as hiding does not apply to them.
WorshipIdSet screenHiddenBut(std::initializer_list<const char*> shown)
{
    WorshipIdSet hidden;
    for (const QString& id : WorshipIds::fixed())
        hidden.insert(id);
    for (const char* id : shown)
        hidden.erase(QString::fromLatin1(id));
    return hidden;
}

// The shown widget of that name: a redraw leaves the old one hidden until it is deleted.
template <typename T = QWidget>
T* shownChild(const QWidget* root, const QString& name)
{
    // Visibility is judged relative to the window, so the window itself need not be on screen. The
    // result is null when nothing matches, and it goes stale at the next redraw, so tests look a
    // widget up again after each change.
    for (T* child : root->findChildren<T*>(name))
        if (child->isVisibleTo(root->window()))
            return child;
    return nullptr;
}

// Runs the real screen and store over data held in memory. A test usually calls store(), then
// open(), then clicks and looks widgets up again. The data outlives window.reset(), so a second
// open() in the same test reads what the first screen saved.
class WorshipScreensTest : public test::WindowScreenTest {
protected:
    void TearDown() override
    {
        // The screen holds references to the data and the clock, and its callbacks capture the
        // fixture. Those members die before the base class's window would, so the window has to go
        // first.
        window.reset();
        WindowScreenTest::TearDown();
    }
    void store(const WorshipRecord& record)
    {
        // The record goes in as JSON, so the screen gets it through the same reading path as saved
        // data, including the 400-day pruning at the fixed time.
        data.sections[{u"p1"_qs, WorshipTrackerStore::kSection}] = record.toJson(kScreenNow);
    }
    // The callbacks capture the fixture, so they read `female` and `pages` when they are called
    // and not when the screen is built.
    WorshipTrackerScreen* open(bool isFemale = false)
    {
        female = isFemale;
        WorshipTrackerStore::Sources sources;
        sources.pages = [this](QString) { return screenPages(pages); };
        auto* screen = new WorshipTrackerScreen(data, clock, sources, [this] { return female; });
        // No worship counts as passed, so ending an excuse during a test leaves no partial day and
        // does not depend on prayer times.
        screen->setPassedAt([](const QDateTime&) { return WorshipIdSet{}; });
        showInWindow(screen, {}, QSize(1100, 900));
        // Gives the loading started by the screen time to finish; tests still assert loaded()
        // before they rely on the content.
        test::settle();
        return screen;
    }
    // Tracked since the Monday, with only fajr, asr and asr's adhkar shown.
    WorshipTrackerScreen* openFajrAsrAndItsAdhkar()
    {
        WorshipRecord record;
        record.settings.since = u"2024-03-18"_qs;
        // Three items are left today: one in the fajr section and two in asr's. A single tick is
        // therefore a third of the day, and asr's section needs both of its items.
        record.settings.hidden = screenHiddenBut({"fajr", "asr", "adhkar_asr"});
        store(record);
        return open();
    }
    // An ASSERT in a helper returns from the helper alone, so when the button is missing the test
    // is marked failed but its body goes on.
    void click(QWidget* root, const QString& name)
    {
        auto* button = shownChild<QAbstractButton>(root, name);
        ASSERT_NE(button, nullptr) << qPrintable(name);
        button->click();
        test::settle();
    }
    // The names come in the order of the actions, so comparing the lists checks the order as well.
    QStringList actionNames(WorshipTrackerScreen* screen) const
    {
        QStringList names;
        for (QAbstractButton* b : screen->actions())
            names << b->objectName();
        return names;
    }
    // The theme is set on the whole application and would reach later tests, so it goes back to
    // the light one at the end. The picture names gain "_dark" for the second shot.
    void shootBoth(const QString& name)
    {
        test::settle();
        shoot(name);
        ZorvaEduTheme::themeDataFor(ZorvaPalette::Dark).applyTo(*qApp);
        test::settle();
        shoot(name + QStringLiteral("_dark"));
        ZorvaEduTheme::themeDataFor(ZorvaPalette::Zorva).applyTo(*qApp);
        test::settle();
    }

    test::FakeClock clock{kScreenNow};
    test::FakeToolData data;
    std::map<QString, int> pages;
    bool female = false;
};

// The celebration as the window's notice bar shows it: a sparkle in the gold accent before
// the words, in both themes, replacing the notice on show; a plain notice after it has none.
TEST_P(WorshipScreensTest, TheCelebrationCarriesAGoldSparkle)
{
    WorshipRecord record;
    record.settings.since = u"2024-03-18"_qs;
    record.settings.hidden = screenHiddenBut({"fajr", "asr"});
    store(record);
    WorshipTrackerScreen* screen = open();
    ASSERT_TRUE(screen->store().loaded());
    // A real bar instead of the window's recorded notices, since the icon and the layout are what
    // is checked here. The window is its parent and deletes it, which is why the locator must not
    // outlive this test.
    auto* bar = new NoticeBar(window.get());
    NoticeHost::setLocator([bar](const QWidget*) { return bar; });
    // Whatever happens below, later tests find no locator to this window's bar.
    const auto restore = qScopeGuard([] {
        NoticeHost::setLocator({});
        ZorvaEduTheme::themeDataFor(ZorvaPalette::Zorva).applyTo(*qApp);
    });
    const struct {
        ZorvaPalette palette;
        QRgb gold;
        const char* name;
    } themes[] = {{ZorvaPalette::Zorva, 0xFFC9A24B, "light"}, {ZorvaPalette::Dark, 0xFFD8B86A, "dark"}};
    for (const auto& theme : themes) {
        SCOPED_TRACE(theme.name);
        ZorvaEduTheme::themeDataFor(theme.palette).applyTo(*qApp);
        test::settle();
        // A notice is already showing when the celebration arrives, so the checks below also prove
        // that it is replaced.
        bar->showNotice(u"an earlier notice"_qs);
        // Asr alone completes its section; fajr then completes the day, and the words checked
        // below are those of the second notice.
        click(screen, u"prayer-asr"_qs);
        click(screen, u"prayer-fajr"_qs);
        ASSERT_TRUE(bar->isShowingNotice());
        EXPECT_EQ(bar->currentText(), en("Masha'Allah! Everything on today's list is done.",
                                         "ما شاء الله، أتممتَ قائمة اليوم كلّها."));
        QLabel* icon = bar->iconLabel();
        ASSERT_TRUE(icon->isVisibleTo(bar));
        // Drawn with the size and pixel ratio of the label and converted to the same format as the
        // seen image, so the comparison can be exact and a wrong shade of gold fails it.
        const QImage expected =
            ZorvaIcons::pixmap(u"auto_awesome"_qs, QColor::fromRgba(theme.gold), icon->width(), ZorvaIconStyle::Rounded,
                               icon->devicePixelRatioF())
                .toImage()
                .convertToFormat(QImage::Format_ARGB32);
        // Two null images compare equal, so a missing icon would otherwise pass the next check.
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(icon->pixmap().toImage().convertToFormat(QImage::Format_ARGB32), expected);
        QLabel* words = nullptr;
        // The label with the words is found by its text, leaving out the icon's label.
        for (QLabel* label : bar->findChildren<QLabel*>())
            if (label != icon && label->text() == bar->currentText())
                words = label;
        ASSERT_NE(words, nullptr);
        const int iconX = icon->geometry().center().x();
        const int wordsX = words->geometry().center().x();
        // The start of a line is the right side in a right-to-left layout, so the comparison flips
        // with the direction.
        EXPECT_TRUE(rtl() ? iconX > wordsX : iconX < wordsX) << "at the start of the line";
        shoot(QStringLiteral("worship_celebration_%1").arg(QLatin1String(theme.name)));
        // Unticked again for the next theme.
        click(screen, u"prayer-fajr"_qs);
        click(screen, u"prayer-asr"_qs);
        // The same bar is used again, so this checks that the icon is hidden once the celebration
        // has been replaced.
        bar->showNotice(u"a plain notice"_qs);
        EXPECT_FALSE(icon->isVisibleTo(bar)) << "a plain notice has no sparkle";
    }
}

TEST_P(WorshipScreensTest, TickingCelebratesWhatBecomesCompleteToday)
{
    WorshipTrackerScreen* screen = openFajrAsrAndItsAdhkar();
    ASSERT_TRUE(screen->store().loaded());
    EXPECT_TRUE(window->notices.isEmpty()) << "opening celebrates nothing";

    // One of asr's two items: the section and the day are both still open, so no notice may
    // appear.
    click(screen, u"prayer-asr"_qs);
    EXPECT_EQ(screen->store().loggedOn(kScreenToday).count(u"asr"_qs), 1u);
    EXPECT_TRUE(window->notices.isEmpty()) << "asr's section still lacks its adhkar";
    click(screen, u"chip-adhkar_asr"_qs);
    // The adhkar close asr's section, while fajr is still missing from the day, so the message
    // names the section.
    ASSERT_EQ(window->notices.size(), 1);
    EXPECT_EQ(window->notices.last(), en("Masha'Allah! Asr complete.", "ما شاء الله، أتممتَ العصر."));
    click(screen, u"prayer-fajr"_qs);
    ASSERT_EQ(window->notices.size(), 2);
    EXPECT_EQ(window->notices.last(), en("Masha'Allah! Everything on today's list is done.",
                                         "ما شاء الله، أتممتَ قائمة اليوم كلّها."))
        << "the whole day wins over the fajr section it also completed";
    // Taking the tick away shows nothing, but it makes the day incomplete again, so the next click
    // is a fresh completion.
    click(screen, u"prayer-fajr"_qs);
    EXPECT_EQ(window->notices.size(), 2);
    click(screen, u"prayer-fajr"_qs);
    EXPECT_EQ(window->notices.size(), 3) << "unticking and ticking again celebrates again";

    auto* strip = shownChild<ZorvaStatStrip>(screen, u"worshipStats"_qs);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->stats()[0].value, rtl() ? QString::fromUtf8("١٠٠٪") : u"100%"_qs);
    // Just the planned prayers count: with three of the five hidden, the total is 2.
    EXPECT_EQ(strip->stats()[1].value, rtl() ? QString::fromUtf8("٢ / ٢") : u"2 / 2"_qs);
    EXPECT_EQ(strip->stats().size(), 3) << "the Quran portion is hidden";
    shootBoth(u"worship_tracker_done"_qs);
}

// A card that becomes complete takes its tint and border over 300 ms on an
// ease-out curve, from the look the card before the rebuild showed; unticking
// fades it back.
TEST_P(WorshipScreensTest, ACardThatBecomesCompleteFadesToItsDoneLook)
{
    WorshipTrackerScreen* screen = openFajrAsrAndItsAdhkar();
    ASSERT_TRUE(screen->store().loaded());
    // Looks the card up by its title each time, because a tick rebuilds the board and leaves the
    // former card hidden.
    const auto prayers = [&]() -> WorshipBoardCard* {
        for (WorshipBoardCard* card : screen->findChildren<WorshipBoardCard*>())
            if (card->isVisibleTo(screen) && card->title() == en("The five prayers", "الصلوات الخمس"))
                return card;
        return nullptr;
    };
    ASSERT_NE(prayers(), nullptr);
    EXPECT_EQ(prayers()->doneShare(), 0.0);
    QTest::mouseClick(shownChild<QAbstractButton>(screen, u"prayer-asr"_qs), Qt::LeftButton);
    test::settle();
    QTest::mouseClick(shownChild<QAbstractButton>(screen, u"prayer-fajr"_qs), Qt::LeftButton);
    test::settle();
    WorshipBoardCard* card = prayers();
    ASSERT_NE(card, nullptr);
    // Fajr and asr are the card's whole content. Asr's adhkar are still open but belong to another
    // card.
    ASSERT_TRUE(card->isComplete());
    EXPECT_EQ(card->doneShare(), 0.0) << "the rebuilt card starts from the look before";
    // A quarter of the time in, an ease-out curve has gone more than half the way (1 - 0.75³).
    ZorvaAnimationController::advanceClock(WorshipBoardCard::kDoneMs / 4);
    // At a quarter of the time the curve stands at 1 - 0.421875, about 0.58. A linear fade would
    // be at 0.25 and fail the lower bound.
    EXPECT_GT(card->doneShare(), 0.5);
    EXPECT_LT(card->doneShare(), 0.65);
    // A full duration on top of the quarter goes past the end, so the share must have settled at
    // exactly 1 and not just near it.
    ZorvaAnimationController::advanceClock(WorshipBoardCard::kDoneMs);
    EXPECT_EQ(card->doneShare(), 1.0);
    // The border has reached the primary colour.
    const QImage seen = card->grab().toImage();
    // The middle of the top pixel row lies on the border, away from the corners.
    EXPECT_EQ(seen.pixelColor(card->width() / 2, 0).rgb(), ZorvaScheme::of(*card).primary.rgb());

    QTest::mouseClick(shownChild<QAbstractButton>(screen, u"prayer-fajr"_qs), Qt::LeftButton);
    test::settle();
    card = prayers();
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->isComplete());
    // The fade back has the same rule as the fade in: the new card takes over the share its
    // predecessor had, so there is no jump on the rebuild.
    EXPECT_EQ(card->doneShare(), 1.0) << "fading back starts from the done look";
    ZorvaAnimationController::advanceClock(WorshipBoardCard::kDoneMs + 20);
    EXPECT_EQ(card->doneShare(), 0.0);
}

// A ticked prayer's background fades in over 200 ms, from what the tile before
// the rebuild showed.
TEST_P(WorshipScreensTest, ATickedPrayersBackgroundFadesIn)
{
    WorshipTrackerScreen* screen = openFajrAsrAndItsAdhkar();
    ASSERT_TRUE(screen->store().loaded());
    // Inside the tile, clear of its badge and name.
    const auto edge = [](const QWidget* tile) { return QPoint(3, tile->height() / 2); };
    QWidget* asr = shownChild<QWidget>(screen, u"prayer-asr"_qs);
    ASSERT_NE(asr, nullptr);
    // Taken before the click; it is the colour the rebuilt tile has to start from.
    const QColor before = test::shownColour(asr, edge(asr));
    QTest::mouseClick(shownChild<QAbstractButton>(screen, u"prayer-asr"_qs), Qt::LeftButton);
    test::settle();
    asr = shownChild<QWidget>(screen, u"prayer-asr"_qs);
    ASSERT_NE(asr, nullptr);
    EXPECT_EQ(test::shownColour(asr, edge(asr)), before) << "the rebuilt tile starts from the old background";
    ZorvaAnimationController::advanceClock(100);
    const QColor halfway = test::shownColour(asr, edge(asr));
    // 100 + 120 ms is past the 200 ms of the fade, so this is the final colour.
    ZorvaAnimationController::advanceClock(120);
    const QColor done = test::shownColour(asr, edge(asr));
    // With equal end colours the share between them would mean nothing, so the difference is
    // checked first.
    EXPECT_NE(done, before);
    const double share = test::shareAlong(halfway, before, done);
    // The bounds are wide on purpose of the measure: a share read from rounded colour values is
    // coarse, and the check is that the colour is between its ends, not which curve it follows.
    EXPECT_GT(share, 0.25) << qPrintable(halfway.name());
    EXPECT_LT(share, 0.75) << qPrintable(halfway.name());
}

// A ticked chip moves to its done look in three parts: the background over
// 200 ms, the tick's circle over 220 ms, and the check mark scaling in over
// 320 ms on an elastic curve, which passes its full size before it settles.
TEST_P(WorshipScreensTest, ATickedChipsBackgroundTickAndCheckMoveIn)
{
    WorshipTrackerScreen* screen = openFajrAsrAndItsAdhkar();
    ASSERT_TRUE(screen->store().loaded());
    QTest::mouseClick(shownChild<QAbstractButton>(screen, u"chip-adhkar_asr"_qs), Qt::LeftButton);
    test::settle();
    auto* chip = shownChild<WorshipChip>(screen, u"chip-adhkar_asr"_qs);
    ASSERT_NE(chip, nullptr);
    ASSERT_TRUE(chip->isDone());
    EXPECT_EQ(chip->backgroundShare(), 0.0) << "the rebuilt chip starts from the look before";
    EXPECT_EQ(chip->tickShare(), 0.0);
    EXPECT_EQ(chip->checkScale(), 0.0);
    // The overshoot lasts a short while, so the largest scale is tracked over all steps instead of
    // being sampled at one moment.
    double largest = 0;
    struct Seen {
        int at;
        double background;
        double tick;
    };
    QList<Seen> seen;
    // Steps of 10 ms up to 340, which is past the longest of the three moves (320 ms), so each of
    // them has ended by then.
    for (int at = 10; at <= 340; at += 10) {
        ZorvaAnimationController::advanceClock(10);
        largest = std::max(largest, chip->checkScale());
        seen.append({at, chip->backgroundShare(), chip->tickShare()});
    }
    // Linear moves: halfway at half their time, done at their end.
    for (const Seen& s : seen) {
        if (s.at == 100) {
            // A 10 ms step is 0.05 of the 200 ms, so a tolerance of 0.06 allows for being off by
            // one step.
            EXPECT_NEAR(s.background, 0.5, 0.06);
        }
        if (s.at == 110) {
            EXPECT_NEAR(s.tick, 0.5, 0.06);
        }
        if (s.at == 200) {
            // At 200 ms the tick is at 200 / 220, about 0.91; were it tied to the background's
            // duration it would already be full.
            EXPECT_LT(s.tick, 1.0) << "the tick takes longer than the background";
        }
        // Checked from one step after the nominal end, so a move that settles a moment late does
        // not fail.
        if (s.at >= 210) {
            EXPECT_EQ(s.background, 1.0);
        }
        if (s.at >= 230) {
            EXPECT_EQ(s.tick, 1.0);
        }
    }
    EXPECT_GT(largest, 1.0) << "an elastic check overshoots";
    EXPECT_EQ(chip->checkScale(), 1.0);
}

// One of the user's own worships, ticked in its row: the tick's circle fills
// over 220 ms from what the row before the rebuild showed.
TEST_P(WorshipScreensTest, ATickedRowsTickFillsIn)
{
    WorshipRecord record;
    record.settings.since = u"2024-03-18"_qs;
    record.settings.hidden = screenHiddenBut({"fajr"});
    record.customs = {{u"c_1"_qs, u"One"_qs, u"2024-03-01"_qs, 1, {}}};
    store(record);
    WorshipTrackerScreen* screen = open();
    ASSERT_TRUE(screen->store().loaded());
    // The lookup goes through the row, then the mark inside it, and gives null when either is
    // missing, so the asserts below can report it.
    const auto mark = [&]() -> QWidget* {
        QWidget* row = shownChild<QWidget>(screen, u"mine-c_1"_qs);
        return row ? shownChild<QWidget>(row, u"mineMark"_qs) : nullptr;
    };
    // Inside the circle, clear of the check mark.
    const QPoint inside(8, 18);
    ASSERT_NE(mark(), nullptr);
    const QColor before = test::shownColour(mark(), inside);
    // The click goes to the button inside the row; the row widget itself is not the target.
    QTest::mouseClick(shownChild<QAbstractButton>(shownChild<QWidget>(screen, u"mine-c_1"_qs), u"mineTap"_qs), Qt::LeftButton);
    test::settle();
    ASSERT_NE(mark(), nullptr);
    EXPECT_EQ(test::shownColour(mark(), inside), before) << "the rebuilt row starts from the old tick";
    ZorvaAnimationController::advanceClock(110);
    const QColor halfway = test::shownColour(mark(), inside);
    // 110 + 230 ms is well past the 220 ms, so the circle has its final colour, the scheme's
    // primary.
    ZorvaAnimationController::advanceClock(230);
    const QColor done = test::shownColour(mark(), inside);
    EXPECT_EQ(done.rgb(), ZorvaScheme::of(*mark()).primary.rgb());
    const double share = test::shareAlong(halfway, before, done);
    EXPECT_GT(share, 0.3) << qPrintable(halfway.name());
    EXPECT_LT(share, 0.7) << qPrintable(halfway.name());
}

TEST_P(WorshipScreensTest, TodaysMonthCellTakesItsNewColourOverAFadeWhenAPrayerIsTicked)
{
    WorshipTrackerScreen* screen = openFajrAsrAndItsAdhkar();
    ASSERT_TRUE(screen->store().loaded());
    const QString todayCell = u"month-day-2024-03-20"_qs;
    // Inside the circle, below the day's number.
    const auto inside = [](const QWidget* cell) {
        // The circle is taken as 4 pixels smaller than the cell's shorter side. A third of that
        // diameter below the centre is still inside it, since the radius is half.
        const int side = std::min(cell->width(), cell->height()) - 4;
        return QPoint(cell->width() / 2, cell->height() / 2 + side / 3);
    };
    QWidget* cell = shownChild<QWidget>(screen, todayCell);
    ASSERT_NE(cell, nullptr);
    // The colour of a day with nothing done, used both as the start of the fade and as the goal of
    // the unticking.
    const QColor nothing = test::shownColour(cell, inside(cell));

    auto* asr = shownChild<QAbstractButton>(screen, u"prayer-asr"_qs);
    ASSERT_NE(asr, nullptr);
    QTest::mouseClick(asr, Qt::LeftButton);
    test::settle();
    ASSERT_EQ(screen->store().loggedOn(kScreenToday).count(u"asr"_qs), 1u);
    cell = shownChild<QWidget>(screen, todayCell);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(test::shownColour(cell, inside(cell)), nothing) << "the rebuilt cell starts from the old colour";
    ZorvaAnimationController::advanceClock(WorshipMonthCard::kColourMs / 2);
    const QColor halfway = test::shownColour(cell, inside(cell));
    shoot(u"worship_month_cell_fading"_qs);
    // 20 ms beyond the second half make sure that the fade has ended.
    ZorvaAnimationController::advanceClock(WorshipMonthCard::kColourMs / 2 + 20);
    const QColor third = test::shownColour(cell, inside(cell));
    // A third of the day done: a third of the way from the faint divider to the brand fill.
    const QColor brand = ZorvaEduTheme::brandFillOn(cell->palette());
    // The lower bound is well under a third, as it only has to show that the colour moved clearly
    // towards the brand fill and not just changed.
    EXPECT_GT(test::shareAlong(third, nothing, brand), 0.15) << qPrintable(third.name());
    const double share = test::shareAlong(halfway, nothing, third);
    EXPECT_GT(share, 0.25) << qPrintable(halfway.name());
    EXPECT_LT(share, 0.75) << qPrintable(halfway.name());
    shoot(u"worship_month_cell_faded"_qs);

    // Unticking goes back, at once while motion is reduced.
    Motion::instance().setReduceMotion(true);
    QTest::mouseClick(shownChild<QAbstractButton>(screen, u"prayer-asr"_qs), Qt::LeftButton);
    test::settle();
    cell = shownChild<QWidget>(screen, todayCell);
    ASSERT_NE(cell, nullptr);
    // The animation clock is not advanced after this click: with reduced motion the old colour has
    // to be there at once.
    EXPECT_EQ(test::shownColour(cell, inside(cell)), nothing);
}

TEST_P(WorshipScreensTest, TheExcuseControlIsOfferedToWomenAndWhileAnExcuseRuns)
{
    WorshipTrackerScreen* screen = open(false);
    // Without an excuse running, the toggle is not offered on a man's screen at all, rather than
    // shown disabled.
    EXPECT_EQ(actionNames(screen), (QStringList{u"customizeList"_qs, u"addWorship"_qs}));
    // Closes the first screen before the next one opens on the same data.
    window.reset();

    screen = open(true);
    EXPECT_EQ(actionNames(screen), (QStringList{u"excuseToggle"_qs, u"customizeList"_qs, u"addWorship"_qs}));
    // The switch on the page belongs to a running excuse, so it is still absent here, although the
    // toggle is offered.
    EXPECT_EQ(shownChild<QWidget>(screen, u"worshipExcuseSwitch"_qs), nullptr);
    shootBoth(u"worship_tracker"_qs);
    click(screen, u"excuseToggle"_qs);
    EXPECT_TRUE(screen->store().settings().excuse.isOpen());
    // Every excusable worship of today left the board; what cannot be excused stays.
    const QStringList left = [&] {
        QStringList ids;
        for (const WorshipPlanItem& item : worshipPlanItems(screen->store().planOn(kScreenToday, false)))
            ids << item.id;
        return ids;
    }();
    // Three of the four ids that cannot be excused. The fourth, fast_ramadan, is not due on this
    // day.
    EXPECT_EQ(left, (QStringList{u"adhkar_morning"_qs, u"adhkar_evening"_qs, u"quran_wird"_qs}));
    ASSERT_NE(shownChild<QWidget>(screen, u"worshipExcuseSwitch"_qs), nullptr);
    shootBoth(u"worship_tracker_excuse"_qs);
    window.reset();

    // A man's record with an excuse synchronised from elsewhere can still end it.
    screen = open(false);
    // The excuse opened above was saved to the fixture's data, which stands in for one that
    // arrived from elsewhere.
    EXPECT_EQ(actionNames(screen).first(), u"excuseToggle");
    EXPECT_TRUE(screen->actions().first()->isChecked());
    click(screen, u"excuseToggle"_qs);
    EXPECT_FALSE(screen->store().settings().excuse.isOpen());
    // Once the excuse has ended, the reason to offer the toggle on this screen is gone, so it
    // leaves the actions.
    EXPECT_TRUE(actionNames(screen).indexOf(u"excuseToggle"_qs) < 0);
}

TEST_P(WorshipScreensTest, AnEmptyPlanShowsTheNoticeUnlessTheExcuseEmptiedIt)
{
    WorshipRecord record;
    record.settings.since = u"2024-03-20"_qs;
    // No name is given, so the 23 fixed ids are all hidden and the plan is empty by the user's own
    // choice.
    record.settings.hidden = screenHiddenBut({});
    store(record);
    WorshipTrackerScreen* screen = open(true);
    EXPECT_NE(shownChild<QWidget>(screen, u"worshipEmptyList"_qs), nullptr);
    EXPECT_EQ(shownChild<QWidget>(screen, u"worshipDayBoard"_qs), nullptr);
    window.reset();

    // Two prayers are shown, and the excuse running since yesterday takes both out. The plan is
    // empty again, but for a reason that passes, so the switch appears instead of the notice.
    record.settings.hidden = screenHiddenBut({"fajr", "dhuhr"});
    record.settings.excuse.openSince = u"2024-03-19"_qs;
    store(record);
    screen = open(true);
    EXPECT_EQ(shownChild<QWidget>(screen, u"worshipEmptyList"_qs), nullptr);
    EXPECT_EQ(shownChild<QWidget>(screen, u"worshipDayBoard"_qs), nullptr);
    EXPECT_NE(shownChild<QWidget>(screen, u"worshipExcuseSwitch"_qs), nullptr);
}

TEST_P(WorshipScreensTest, TheDayDialogCorrectsAPastDayAndItsExcuse)
{
    WorshipRecord record;
    record.settings.since = u"2024-03-01"_qs;
    record = record.withCount(kScreenToday.addDays(-2), u"dhuhr"_qs, 1);
    store(record);
    WorshipTrackerScreen* screen = open(true);
    // Started without waiting for its result, because the test has to work with the dialog while
    // it is open.
    fireAndForget(screen->openDay(kScreenToday.addDays(-2)), u"day"_qs);
    test::settle();
    ZorvaDialog* dialog = test::topDialog(window.get());
    ASSERT_NE(dialog, nullptr);
    auto* share = shownChild<ZorvaText>(dialog, u"dayShare"_qs);
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(share->text(), en("Completed: 5%", "نسبة الإنجاز: ٥٪")) << "1 of 20 items";
    shootBoth(u"worship_day_dialog"_qs);

    auto* excuse = shownChild<QWidget>(dialog, u"worshipExcuseSwitch"_qs);
    ASSERT_NE(excuse, nullptr);
    excuse->findChild<QAbstractButton*>()->click();
    test::settle();
    // Asks about the day itself: the change has to reach the store, not just the dialog.
    EXPECT_TRUE(screen->store().settings().excuse.covers(kScreenToday.addDays(-2)));
    EXPECT_FALSE(screen->store().settings().excuse.isOpen()) << "a past day is excused alone";
    // Fetched again after the change, so that the checks below look at the dialog now on top.
    dialog = test::topDialog(window.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(shownChild<QWidget>(dialog, u"prayer-dhuhr"_qs), nullptr) << "ticked before the excuse: kept";
    // Fajr was not logged on that day, so the excuse takes it out, while the logged dhuhr stays.
    EXPECT_EQ(shownChild<QWidget>(dialog, u"prayer-fajr"_qs), nullptr);
    click(dialog, u"dayClose"_qs);
}

TEST_P(WorshipScreensTest, CustomiseHidesStepsPagesAndOrdersOwnWorships)
{
    WorshipRecord record;
    record.settings.since = u"2024-03-20"_qs;
    // The lowest allowed portion, so the button for fewer pages has to start disabled.
    record.settings.wirdPages = 1;
    record.customs = {{u"c_1"_qs, u"One"_qs, u"2024-03-01"_qs, 1, {}}};
    store(record);
    WorshipTrackerScreen* screen = open();
    click(screen, u"customizeList"_qs);
    ZorvaDialog* dialog = test::topDialog(window.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(shownChild<QAbstractButton>(dialog, u"pagesFewer"_qs)->isEnabled());
    auto* row = shownChild<QWidget>(dialog, u"custom-c_1"_qs);
    ASSERT_NE(row, nullptr);
    // With a single worship the row is both first and last, so it can move neither way.
    EXPECT_FALSE(shownChild<QAbstractButton>(row, u"moveUp"_qs)->isEnabled());
    EXPECT_FALSE(shownChild<QAbstractButton>(row, u"moveDown"_qs)->isEnabled());
    shootBoth(u"worship_customize"_qs);

    // The button stands for showing the worship, so a click on it while it is on adds witr to the
    // hidden ids.
    shownChild<QAbstractButton>(dialog, u"show-witr"_qs)->click();
    test::settle();
    EXPECT_TRUE(screen->store().settings().hidden.count(u"witr"_qs));
    dialog = test::topDialog(window.get());
    shownChild<QAbstractButton>(dialog, u"pagesMore"_qs)->click();
    test::settle();
    EXPECT_EQ(screen->store().settings().wirdPages, 2);
    // Checks the saved JSON too, as the settings in memory would change even if the write had
    // failed.
    EXPECT_EQ(data.stored(u"p1"_qs, WorshipTrackerStore::kSection)["settings"]["wird"], 2);
    dialog = test::topDialog(window.get());
    // At 2 pages there is room to go down again, so the button follows the value.
    EXPECT_TRUE(shownChild<QAbstractButton>(dialog, u"pagesFewer"_qs)->isEnabled());
    click(dialog, u"customizeClose"_qs);
}

// What a screen reader meets: the customise dialog's and the cards' titles are
// headings; the month grid's weekday letters are skipped.
TEST_P(WorshipScreensTest, ScreenReadersMeetHeadingsAndSkipTheWeekdayLetters)
{
    WorshipRecord record;
    record.settings.since = u"2024-03-01"_qs;
    record.customs = {{u"c_1"_qs, u"One"_qs, u"2024-03-01"_qs, 1, {}}};
    store(record);
    WorshipTrackerScreen* screen = open();
    // Like shownChild, but gives every visible match, because several titles share one object name
    // and the checks count them.
    const auto shown = [](const QWidget* root, const QString& name) {
        QList<QWidget*> found;
        for (QWidget* w : root->findChildren<QWidget*>(name))
            if (w->isVisibleTo(root->window()))
                found << w;
        return found;
    };
    const auto role = [](QWidget* w) { return QAccessible::queryAccessibleInterface(w)->role(); };
    const QList<QWidget*> panels = shown(screen, u"panelTitle"_qs);
    EXPECT_EQ(panels.size(), 3) << "week, figures, month";
    for (QWidget* title : panels)
        EXPECT_EQ(role(title), QAccessible::Heading) << qPrintable(title->accessibleName());
    // The day board's cards are headed too, each by its title.
    const QList<QWidget*> cardTitles = shown(screen, u"boardCardTitle"_qs);
    EXPECT_FALSE(cardTitles.isEmpty());
    for (QWidget* title : cardTitles) {
        EXPECT_EQ(role(title), QAccessible::Heading) << qPrintable(title->accessibleName());
        // A heading without a name would be announced as an empty heading, so the role alone is
        // not enough.
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(title)->text(QAccessible::Name).isEmpty());
    }
    const QList<QWidget*> weekdays = shown(screen, u"monthWeekday"_qs);
    ASSERT_EQ(weekdays.size(), 7);
    for (QWidget* name : weekdays) {
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(name);
        // The letters stay visible on screen; just their accessible interface reports them as
        // hidden and gives no name.
        EXPECT_TRUE(reader->state().invisible);
        EXPECT_TRUE(reader->text(QAccessible::Name).isEmpty());
    }
    // A day cell next to them is still read.
    QWidget* cell = shownChild<QWidget>(screen, u"month-day-2024-03-20"_qs);
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(cell)->state().invisible);

    click(screen, u"customizeList"_qs);
    ZorvaDialog* dialog = test::topDialog(window.get());
    ASSERT_NE(dialog, nullptr);
    QStringList headings;
    for (QWidget* heading : shown(dialog, u"customizeHeading"_qs)) {
        EXPECT_EQ(role(heading), QAccessible::Heading);
        headings << QAccessible::queryAccessibleInterface(heading)->text(QAccessible::Name);
    }
    const AppLocalizations& t = AppLocalizations::of();
    // Eleven sections from the fast to the Quran, the daily portion and my worships.
    ASSERT_EQ(headings.size(), 13) << qPrintable(headings.join(u" | "_qs));
    EXPECT_EQ(headings[11], t.worshipDailyPortion());
    EXPECT_EQ(headings[12], t.worshipSectionMine());
    click(dialog, u"customizeClose"_qs);
}

TEST_P(WorshipScreensTest, TheEditorValidatesNamesCountsAndDays)
{
    // Qt numbers Sunday as 7, while worshipWeekOrder takes 0 for it; the remainder turns 7 into 0
    // and leaves the other days alone.
    int firstDay = int(worship_ui::locale().firstDayOfWeek()) % 7;
    auto* editor = new CustomWorshipEditor(std::nullopt, [] { return kScreenNow; });
    showInWindow(editor, Qt::AlignTop, QSize(560, 640));
    editor->nameField()->setText(u"   "_qs);
    // A name of spaces is empty after trimming, so nothing is returned and the error shows
    // instead.
    EXPECT_FALSE(editor->save());
    EXPECT_TRUE(editor->nameError());
    QTest::keyClick(editor->nameField(), Qt::Key_A);
    EXPECT_FALSE(editor->nameError()) << "typing clears the error";
    shootBoth(u"worship_editor"_qs);

    // Choosing the seven days one by one ends in the same value as "every day", an empty set, so
    // that one meaning is not stored in two forms.
    for (ZorvaChoiceChip* chip : editor->dayChips())
        chip->click();
    EXPECT_TRUE(editor->weekdays().empty()) << "all seven days are every day";
    EXPECT_TRUE(editor->everyDayChip()->isChecked());
    // From "every day", one click on a chip selects that day alone; it does not take it out of the
    // seven.
    editor->dayChips()[0]->click();
    EXPECT_EQ(editor->weekdays(), (std::set<int>{worshipWeekOrder(firstDay).first()}));

    // Empty and 0 become 1, and 9999 is capped at 1000, the range the stored record uses too. The
    // digits may be Arabic-Indic or Persian.
    struct Case {
        const char* typed;
        int times;
    } cases[] = {{"", 1}, {"0", 1}, {"٢٥", 25}, {"۱۲", 12}, {"9999", 1000}, {"7", 7}};
    for (const Case& c : cases) {
        editor->nameField()->setText(u"  Mulk  "_qs);
        editor->timesField()->setText(QString::fromUtf8(c.typed));
        const std::optional<CustomWorship> saved = editor->save();
        ASSERT_TRUE(saved) << c.typed;
        EXPECT_EQ(saved->timesADay, c.times) << c.typed;
        // Stored without the spaces typed around it.
        EXPECT_EQ(saved->name, u"Mulk");
        EXPECT_EQ(saved->start, u"2024-03-20");
        // The id is the clock's milliseconds times 1000, and since the clock is fixed here it is
        // the same for each case. With a real clock, two worships saved in one millisecond would
        // get equal ids.
        EXPECT_EQ(saved->id, u"c_"_qs + QString::number(kScreenNow.toMSecsSinceEpoch() * 1000));
    }

    const CustomWorship existing{u"c_9"_qs, u"Old"_qs, u"2023-01-01"_qs, 3, {5}};
    auto* edit = new CustomWorshipEditor(existing, [] { return kScreenNow; });
    showInWindow(edit, Qt::AlignTop, QSize(560, 640));
    EXPECT_EQ(edit->timesField()->text(), u"3");
    edit->nameField()->setText(u"New"_qs);
    const std::optional<CustomWorship> saved = edit->save();
    ASSERT_TRUE(saved);
    // Editing keeps the id, so the log entries still belong to the worship, and keeps the start
    // day, so earlier days stay due.
    EXPECT_EQ(saved->id, u"c_9");
    EXPECT_EQ(saved->start, u"2023-01-01");
    EXPECT_EQ(saved->weekdays, (std::set<int>{5}));
}

TEST(WorshipLabels, FridayDhuhrWeekOrderCountsAndMonthCells)
{
    const AppLocalizations& en = AppLocalizations::forLanguage(true);
    const QDate friday(2024, 3, 22);
    EXPECT_EQ(worshipSectionTitle(en, WorshipSection::dhuhr, friday, false), u"Jumu'ah");
    // The flag in the last argument keeps the name Dhuhr even on a Friday.
    EXPECT_EQ(worshipSectionTitle(en, WorshipSection::dhuhr, friday, true), u"Dhuhr");
    EXPECT_EQ(worshipSectionTitle(en, WorshipSection::dhuhr, friday.addDays(1), false), u"Dhuhr");
    EXPECT_EQ(worshipChipLabel(en, u"sunnah_dhuhr_before"_qs, false, friday, nullptr, false), u"Before Jumu'ah");
    // With no day context there is no fast to name, so the general title is used; with one, the
    // title follows the first fast in the list.
    EXPECT_EQ(worshipItemTitle(en, u"fast_sunnah"_qs, false, friday, false, nullptr), u"Voluntary fast");
    WorshipDayContext day;
    day.fasts = {{WorshipFastKind::whiteDay, 13, u"White"_qs}, {WorshipFastKind::monday, 13, u"Monday"_qs}};
    EXPECT_EQ(worshipItemTitle(en, u"fast_sunnah"_qs, false, friday, false, &day), u"I fasted day 13 of the White Days");
    // The first fast gives the title and the second is shown beside it, so the order of the list
    // matters.
    EXPECT_EQ(worshipSecondFast(day), u"Monday"_qs);
    // Without a stored worship to give the name, the id itself is the title.
    EXPECT_EQ(worshipItemTitle(en, u"c_17"_qs, false, friday, false, nullptr), u"c_17");

    EXPECT_EQ(worshipWeekOrder(6), (QList<int>{6, 7, 1, 2, 3, 4, 5}));
    // The argument counts Sunday as 0, the result uses Qt's 7. Both 0 and 6 wrap around the end of
    // the week.
    EXPECT_EQ(worshipWeekOrder(0), (QList<int>{7, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(worshipWeekOrder(1), (QList<int>{1, 2, 3, 4, 5, 6, 7}));

    // `leading` is the number of blank cells before the 1st. In a week that starts on Saturday, a
    // month beginning on Friday has six days ahead of it; one beginning on Saturday has none.
    struct Month {
        QDate first;
        int firstDayIndex;
        int leading;
    } months[] = {
        {QDate(2024, 6, 1), 6, 0},  // begins on a Saturday, Saturday first
        {QDate(2024, 3, 1), 6, 6},  // begins on a Friday, Saturday first
        {QDate(2024, 3, 1), 1, 4},  // Friday, Monday first
        {QDate(2024, 4, 1), 1, 0},  // Monday, Monday first
        {QDate(2024, 9, 1), 0, 0},  // Sunday, Sunday first
        {QDate(2024, 9, 1), 1, 6},  // Sunday, Monday first
    };
    for (const Month& m : months)
        EXPECT_EQ(worshipMonthLeadingCells(m.first, m.firstDayIndex), m.leading) << qPrintable(m.first.toString());

    // The second argument is the upper limit, so a typed 50 gives 33. Text that is no number and
    // negative numbers both give 0.
    struct Typed {
        const char* text;
        int count;
    } typed[] = {{"", 0}, {"x", 0}, {"٥٠", 33}, {"12", 12}, {"-3", 0}};
    for (const Typed& t : typed)
        EXPECT_EQ(worshipTypedCount(QString::fromUtf8(t.text), 33), t.count) << t.text;
}

TEST_P(WorshipScreensTest, FiguresCoverTheTrackedDaysUpToAYear)
{
    struct Case {
        QString since;
        QDate start;
    } cases[] = {
        {u"2024-03-18"_qs, QDate(2024, 3, 18)},
        {u"2022-03-20"_qs, kScreenToday.addDays(-365)},
    };
    for (const Case& c : cases) {
        WorshipRecord record;
        record.settings.since = c.since;
        // One excused day lies inside both ranges and one before them, so a count of 1 shows that
        // days outside the range are left out.
        record.settings.excuse.days = {u"2024-03-19"_qs, u"2020-01-01"_qs};
        record = record.withCount(kScreenToday.addDays(-1), u"fajr"_qs, 1);
        store(record);
        WorshipTrackerScreen* screen = open();
        const WorshipFigures f = screen->figuresFor(kScreenToday, u"en"_qs);
        EXPECT_EQ(f.start, c.start);
        EXPECT_EQ(f.excusedDays, 1);
        // Both ends count: from the 18th to the 20th are 3 days.
        const int days = int(c.start.daysTo(kScreenToday)) + 1;
        // Yesterday was excused, so its fajr stayed while the other four prayers left its plan.
        EXPECT_EQ(f.prayers.due, 5 * (days - 1) - 4) << days;
        EXPECT_EQ(f.prayers.prayed, 1);
        const int computed = screen->figuresComputed();
        // Called for its effect on the counter alone; the same day and language have to be
        // answered from the cache.
        screen->figuresFor(kScreenToday, u"en"_qs);
        EXPECT_EQ(screen->figuresComputed(), computed) << "cached while nothing changed";
        test::wait(screen->store().setCount(kScreenToday, u"isha"_qs, 1));
        // A change in the store has to drop the cached figures: isha now counts beside yesterday's
        // fajr.
        EXPECT_EQ(screen->figuresFor(kScreenToday, u"en"_qs).prayers.prayed, 2);
        window.reset();
    }
}

TEST_P(WorshipScreensTest, TheWeekAveragesOnlyDaysWithAPlan)
{
    const WorshipPlan one = {{WorshipSection::fajr, {{u"fajr"_qs, WorshipKind::prayer, 1}}}};
    // Supplies log and plan for each day asked about. One day of the week has a plan; the others
    // return both empty.
    const WorshipWeekFigures week = worshipWeekFigures(kScreenToday, [&](const QDate& d) {
        if (d == kScreenToday.addDays(-3))
            return std::pair<WorshipDayLog, WorshipPlan>{{{u"fajr"_qs, 1}}, one};
        return std::pair<WorshipDayLog, WorshipPlan>{{}, {}};
    });
    // The average is over the one planned day. Taken over seven days it would be 1/7.
    EXPECT_DOUBLE_EQ(week.overall, 1.0);
    EXPECT_EQ(week.prayersDone, 1);
    EXPECT_EQ(week.prayersTotal, 1);
    // Seven values with today last, so the day three days ago sits at index 3. Days without a plan
    // show 0 here although they are left out of the average.
    EXPECT_EQ(week.values, (QList<double>{0, 0, 0, 1, 0, 0, 0}));
}

// Runs each TEST_P once per layout direction; the plain TEST for the labels needs no window and
// runs once.
INSTANTIATE_TEST_SUITE_P(Directions, WorshipScreensTest, ::testing::Values(Qt::LeftToRight, Qt::RightToLeft),
                         test::directionName);

} // namespace
} // namespace zorva
