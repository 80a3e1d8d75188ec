// The journal's screens over a store on profiles held in memory, in both
// directions: the locked screen and its code pad, the duas and tasks tabs with
// their composers, and the due-task reminder dialog. Pictures of each in both
// languages and both themes go to $ZORVA_SHOTS_DIR when it is set.

#include "features/journal/journal_feedback.h"
#include "features/journal/journal_reminder_dialog.h"
#include "features/journal/journal_tasks_view.h"
#include "features/journal/personal_dua_journal_screen.h"
#include "features/journal/personal_dua_pin_pad.h"
#include "features/journal/personal_journal_store.h"

#include "support/dialogs.h"
#include "theme/zorva_edu_theme.h"
#include "support/fake_clock.h"
#include "support/fake_tool_data.h"
#include "support/shown_colour.h"
#include "widgets/motion.h"
#include "widgets/zorva_animation.h"
#include "support/wait.h"
#include "support/window_screen_test.h"
#include "base/async.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_text.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <cstdlib>

namespace zorva {
namespace {

// The offsets in the tests count from this moment: 60 seconds earlier is 8:59 the same day, one
// day later is tomorrow.
const QDateTime kScreensNow(QDate(2026, 3, 10), QTime(9, 0));
// Cheap key derivations: the standard count costs about a second each under the
// sanitizers (the store's own tests check that the application seals at it).
constexpr int kScreensKeyIterations = 1000;

// Builds a store over fake data and a fake clock, shows a navigator in a window and hands the
// store down from that window. Tests reach the screens through the same entry functions as the
// application, then find widgets by object name. Each test runs once per layout direction, and the
// expected wording follows it.
class JournalScreensTest : public test::WindowScreenTest {
protected:
    void SetUp() override
    {
        WindowScreenTest::SetUp();
        store = std::make_unique<PersonalJournalStore>(data, clock, kScreensKeyIterations);
        // Lets the store finish its start before its state is read; with no passcode set it must
        // come up open.
        test::settle();
        ASSERT_TRUE(store->isOpen());
        navigator = new ZorvaNavigator;
        navigator->setHome(new QWidget);
        showInWindow(navigator, {}, QSize(900, 760));
        // The entry functions take only a context widget, so the store has to be reachable from
        // the window above it.
        new HandedDown<PersonalJournalStore*>(store.get(), window.get());
    }
    void TearDown() override
    {
        // The window goes first because its widgets still refer to the store; a dialog, for one,
        // keeps a reference to it and listens to its signal.
        WindowScreenTest::TearDown();
        store.reset();
    }
    PersonalDuaJournalScreen* open(PersonalJournalTab tab = PersonalJournalTab::duas)
    {
        // Not waited for: the test has to go on while the journal is showing. The screen is picked
        // up through live() once events have settled.
        fireAndForget(openPersonalJournal(navigator->top(), tab), u"test"_qs);
        test::settle();
        return PersonalDuaJournalScreen::live();
    }
    // The journal with one dua behind the passcode 1397, opened while locked.
    PersonalDuaJournalScreen* openLocked()
    {
        // The dua is added while the journal is open, then the passcode is set and the journal
        // locked, so something sealed is there to be found after unlocking.
        test::wait(store->addDua(u"placeholder"_qs, QString()));
        test::wait(store->enable(u"1397"_qs));
        store->lock();
        return open();
    }
    // The text shown under that name; rows being replaced are hidden first.
    QString textOf(const QWidget* root, const char* name) const
    {
        const QStringList texts = textsOf(root, name);
        return texts.isEmpty() ? QString() : texts.first();
    }
    QStringList textsOf(const QWidget* root, const char* name) const
    {
        // Rows waiting for deletion are still children, so visibility relative to root tells the
        // current ones apart. The order is that of findChildren, which the tests index into.
        QStringList texts;
        for (const ZorvaText* text : root->findChildren<ZorvaText*>(QString::fromLatin1(name)))
            if (text->isVisibleTo(root))
                texts << text->text();
        return texts;
    }
    template <typename T>
    T* visible(const QWidget* root, const char* name) const
    {
        // Null means that nothing of that name is showing, which the tests use to check absence as
        // well as presence.
        for (T* widget : root->findChildren<T*>(QString::fromLatin1(name)))
            if (widget->isVisibleTo(root))
                return widget;
        return nullptr;
    }
    void typeCode(QWidget* pad, const char* code)
    {
        // The character's distance from '0' gives the key: '7' makes Key_0 + 7, which is Key_7.
        // The keys go straight to the pad whatever has the focus, and Return then confirms.
        for (const char* c = code; *c; ++c)
            QTest::keyClick(pad, Qt::Key(Qt::Key_0 + (*c - '0')), Qt::NoModifier);
        QTest::keyClick(pad, Qt::Key_Return);
        test::settle();
    }
    void shootBoth(const QString& name)
    {
        test::settle();
        shoot(name);
        // The dark theme is applied to the whole application and then undone, so later colour
        // checks run under the Zorva palette. Either switch may make widgets again, so a pointer
        // taken before the call may need looking up afresh.
        ZorvaEduTheme::themeDataFor(ZorvaPalette::Dark).applyTo(*qApp);
        test::settle();
        shoot(name + QStringLiteral("_dark"));
        ZorvaEduTheme::themeDataFor(ZorvaPalette::Zorva).applyTo(*qApp);
        test::settle();
    }

    // Declared ahead of the store, which is built on the clock and the data and has to be
    // destroyed before them.
    test::FakeClock clock{kScreensNow};
    test::FakeToolData data;
    std::unique_ptr<PersonalJournalStore> store;
    ZorvaNavigator* navigator = nullptr;
};

// Follows one dua from an empty journal through the composer, the list, the answered mark and the
// category filter.
TEST_P(JournalScreensTest, DuasTabComposerAndFilter)
{
    PersonalDuaJournalScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->view(), u"open");
    EXPECT_NE(visible<QWidget>(screen, "journalEmpty"), nullptr);
    shootBoth(u"journal_empty"_qs);

    // A blank dua never reaches the store.
    visible<ZorvaButton>(screen, "journalAdd")->click();
    test::settle();
    auto* composer = visible<QWidget>(window.get(), "journalDuaComposer");
    ASSERT_NE(composer, nullptr);
    composer->findChild<QPlainTextEdit*>(u"journalDuaText"_qs)->setPlainText(u"   "_qs);
    composer->findChild<ZorvaButton*>(u"journalDuaSave"_qs)->click();
    test::settle();
    // The composer is still there with its message, and the update count of zero shows that
    // nothing was written.
    EXPECT_EQ(textOf(composer, "journalDuaError"), en("Write the dua first", "اكتب نص الدعاء أولاً"));
    EXPECT_EQ(data.updates, 0);
    composer->findChild<QPlainTextEdit*>(u"journalDuaText"_qs)->setPlainText(u"placeholder dua one"_qs);
    shootBoth(u"journal_composer"_qs);
    composer->findChild<ZorvaButton*>(u"journalDuaSave"_qs)->click();
    test::settle();
    // A successful save closes the composer by itself and leaves a notice in the window.
    EXPECT_EQ(test::topDialog(window.get()), nullptr);
    ASSERT_EQ(store->duas().size(), 1);
    EXPECT_EQ(window->notices.last(), en("Dua saved", "تم حفظ الدعاء"));

    // Saved through the store, not the screen, so the second line can appear only if the open
    // screen follows the store's changes.
    test::wait(store->saveDhikr(u"morning/1"_qs, u"نص محفوظ للتجربة"_qs, u"A saved title"_qs, u"A source"_qs,
                                u"A translation"_qs));
    test::settle();
    EXPECT_EQ(textsOf(screen, "journalDuaLine").size(), 2);
    // Both duas use the same object name, so the saved one is picked out by its text.
    const ZorvaText* saved = nullptr;
    for (const ZorvaText* line : screen->findChildren<ZorvaText*>(u"journalDuaLine"_qs))
        if (line->isVisibleTo(screen) && line->text() == u"نص محفوظ للتجربة")
            saved = line;
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->textDirection(), Qt::RightToLeft) << "a saved dhikr reads right to left in both languages";
    shootBoth(u"journal_duas"_qs);

    // Marked answered by its toggle, a dua is struck through in the success colour, its text keeping its own.
    const auto successPixels = [&](const QString& text) {
        // Gives -1 when no visible line has this text, so 0 means that the line is there without
        // the colour. A pixel counts when its red, green and blue differences add up to less than
        // 30: 10, 10 and 9 count, 10, 10 and 10 don't.
        for (ZorvaText* line : screen->findChildren<ZorvaText*>(u"journalDuaLine"_qs)) {
            if (!line->isVisibleTo(screen) || line->text() != text)
                continue;
            const QImage image = line->grab().toImage();
            const QColor success = ZorvaEduTheme::successOn(line->palette());
            int count = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    if (std::abs(c.red() - success.red()) + std::abs(c.green() - success.green()) +
                            std::abs(c.blue() - success.blue()) < 30)
                        ++count;
                }
            return count;
        }
        return -1;
    };
    // The starting point must be zero, or finding the colour after the click would prove nothing.
    EXPECT_EQ(successPixels(u"placeholder dua one"_qs), 0);
    QToolButton* toggle = nullptr;
    // The toggles share a name too. The right one is the button whose parent also holds the line
    // with the wanted text.
    for (QToolButton* button : screen->findChildren<QToolButton*>(u"journalAnswered"_qs))
        if (button->isVisibleTo(screen) && button->parentWidget()->findChild<ZorvaText*>(u"journalDuaLine"_qs) &&
            button->parentWidget()->findChild<ZorvaText*>(u"journalDuaLine"_qs)->text() == u"placeholder dua one"_qs)
            toggle = button;
    ASSERT_NE(toggle, nullptr);
    QTest::mouseClick(toggle, Qt::LeftButton);
    // The line is looked up and drawn again at each try, so the row may be replaced meanwhile. Two
    // duas must remain: marking one answered doesn't remove it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->duas().size() == 2 && successPixels(u"placeholder dua one"_qs) > 20; },
                                5000))
        << successPixels(u"placeholder dua one"_qs);
    shootBoth(u"journal_dua_answered"_qs);

    // A category without duas: the message and its way back to all.
    screen->findChild<QToolButton*>(u"journalFilter"_qs)->click();
    test::settle();
    auto* picker = visible<QWidget>(window.get(), "journalCategoryPicker");
    ASSERT_NE(picker, nullptr);
    picker->findChild<ZorvaButton*>(u"journalCategory_2"_qs)->click(); // "For the deceased"
    test::settle();
    // Neither dua is in this category, so the list gives way to the message.
    EXPECT_EQ(screen->filter(), u"deceased");
    auto* none = visible<QWidget>(screen, "journalNoDuasInCategory");
    ASSERT_NE(none, nullptr);
    none->findChild<QPushButton*>()->click();
    test::settle();
    // No value means no filter, and both lines are back.
    EXPECT_FALSE(screen->filter().has_value());
    EXPECT_EQ(textsOf(screen, "journalDuaLine").size(), 2);
}

TEST_P(JournalScreensTest, TasksTabProgressAndBar)
{
    // One task is a minute overdue, one is due tomorrow and one has no time.
    test::wait(store->addTask(u"first"_qs, kScreensNow.addSecs(-60)));
    test::wait(store->addTask(u"second"_qs, kScreensNow.addDays(1)));
    test::wait(store->addTask(u"third"_qs, std::nullopt));
    // The task without a time is the last in the store's list here, so it is the one marked done.
    test::wait(store->setTaskDone(store->tasks().last().id, true));
    PersonalDuaJournalScreen* screen = open(PersonalJournalTab::tasks);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->tab(), PersonalJournalTab::tasks);
    // The filter belongs to the duas tab and hides here, while the add button is shared and
    // changes its wording.
    EXPECT_FALSE(screen->findChild<QToolButton*>(u"journalFilter"_qs)->isVisibleTo(screen));
    EXPECT_EQ(screen->findChild<ZorvaButton*>(u"journalAdd"_qs)->text(), en("Add task", "أضف مهمّة"));
    EXPECT_EQ(textOf(screen, "journalProgressText"), en("1 of 3 done", "١ من ٣ منجزة"));
    const QStringList when = textsOf(screen, "journalTaskWhen");
    ASSERT_EQ(when.size(), 3);
    // Only the beginnings are compared, which leaves the clock time out. The overdue task comes
    // first, then the coming one, and the finished one last with the day it was done, since it
    // never had a due time.
    EXPECT_TRUE(when[0].startsWith(en("Overdue · Today ", "فات موعدها، اليوم "))) << when[0].toStdString();
    EXPECT_TRUE(when[1].startsWith(en("Tomorrow ", "غدًا "))) << when[1].toStdString();
    EXPECT_TRUE(when[2].startsWith(en("Done Today ", "أُنجزت اليوم "))) << when[2].toStdString();
    EXPECT_EQ(textsOf(screen, "journalSection"),
              (QStringList{en("To do · 2", "قيد الإنجاز، ٢"), en("Done · 1", "المنجزة، ١")}));
    shootBoth(u"journal_tasks"_qs);

    // Opening again turns the live screen; no second screen is pushed.
    const int depth = navigator->depth();
    open(PersonalJournalTab::duas);
    EXPECT_EQ(navigator->depth(), depth);
    EXPECT_EQ(screen->tab(), PersonalJournalTab::duas);
    EXPECT_TRUE(screen->findChild<QToolButton*>(u"journalFilter"_qs)->isVisibleTo(screen));
}

// The keyboard as a user has it: keys go where the focus is, not to the pad by name.
TEST_P(JournalScreensTest, TypedDigitsUnlockAndEnterStaysInTheJournal)
{
    test::wait(store->addDua(u"placeholder"_qs, QString()));
    test::wait(store->enable(u"1397"_qs));
    store->lock();
    // Qt reports a focus widget only for an active window, so without this the keys below would
    // have no target.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Opened from a focused tile, as the home screen does.
    auto* tile = new QPushButton(u"tile"_qs, navigator->top());
    tile->show();
    tile->setFocus();
    test::settle();
    // The focus must really be on the tile first. The journal then has to take it over by itself
    // when it opens.
    ASSERT_EQ(QApplication::focusWidget(), tile);
    PersonalDuaJournalScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->view(), u"locked");
    const int depth = navigator->depth();
    // The target is looked up for each key, because the focus may move between two of them. The
    // lambda returns nothing, as an ASSERT inside it requires.
    const auto typed = [&](Qt::Key key, const QString& text = QString()) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr) << "nothing has the keyboard";
        QTest::sendKeyEvent(QTest::KeyAction::Click, target, key, text, Qt::NoModifier);
        test::settle();
    };
    // Enter on an empty code neither leaves nor unlocks.
    typed(Qt::Key_Return);
    // The same depth and the same live screen show that Enter didn't leave, and the view shows
    // that it didn't unlock.
    EXPECT_EQ(navigator->depth(), depth);
    EXPECT_EQ(PersonalDuaJournalScreen::live(), screen);
    EXPECT_EQ(screen->view(), u"locked");
    auto* pad = visible<PersonalDuaPinPad>(screen, "journalPinPad");
    ASSERT_NE(pad, nullptr);
    // Key and text are both sent, as a real key press carries both.
    for (const char* digit : {"1", "3", "9"})
        typed(Qt::Key(Qt::Key_0 + (digit[0] - '0')), QString::fromLatin1(digit));
    EXPECT_EQ(pad->digits(), u"139");
    typed(Qt::Key_7, u"7"_qs);
    typed(Qt::Key_Return);
    // Unlocking derives a key, which may be slow, so the limit is generous and the wait ends as
    // soon as the view opens.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->view() == u"open"; }, 20000));
    EXPECT_EQ(navigator->depth(), depth);
}

// Measures the fade by colour, with the animation clock moved by hand so that the result doesn't
// depend on the machine's speed.
TEST_P(JournalScreensTest, PadDotsFillInOverAShortFadeInReadingOrder)
{
    PersonalDuaJournalScreen* screen = openLocked();
    ASSERT_EQ(screen->view(), u"locked");
    auto* pad = visible<PersonalDuaPinPad>(screen, "journalPinPad");
    ASSERT_NE(pad, nullptr);
    auto* dots = pad->findChild<QWidget*>(u"journalPinDots"_qs);
    ASSERT_NE(dots, nullptr);
    // Dots of 16 with 8 between them, centred in the strip; the first is the one
    // the reading starts from.
    const int row = PersonalDuaPinPad::kLength * 16 + (PersonalDuaPinPad::kLength - 1) * 8;
    const auto centre = [&](int i) {
        // The 8 is a dot's radius and 24 is one dot plus one gap. With four dots the row is 4 × 16
        // + 3 × 8 = 88 wide; in a strip of 200 the first centre lies at 56 + 8 = 64 and the second
        // at 88. Right to left the first is mirrored to 200 - 64 = 136.
        const int left = (dots->width() - row) / 2 + 8 + 24 * i;
        return QPoint(rtl() ? dots->width() - left : left, dots->height() / 2);
    };
    // Sampled before any digit is typed, as the zero end of the scale; the accent is the other
    // end.
    const QColor empty = test::shownColour(dots, centre(0));
    const QColor accent = ZorvaEduTheme::emeraldOn(dots->palette());
    // If the two ends looked alike, the shares measured below would mean nothing.
    ASSERT_GT(std::abs(test::shareAlong(empty, empty, accent) - 1), 0.5);

    QTest::mouseClick(pad->key(u"1"_qs), Qt::LeftButton);
    EXPECT_EQ(pad->digits(), u"1");
    // At 60 ms the fade must be under way but not over. The further 70 make 130 ms, by which time
    // it must be complete.
    ZorvaAnimationController::advanceClock(60);
    const double halfway = test::shareAlong(test::shownColour(dots, centre(0)), empty, accent);
    EXPECT_GT(halfway, 0.25) << "the first dot has started to fill";
    EXPECT_LT(halfway, 0.75) << "the first dot fills over a fade, not at once";
    // One digit may fill one dot only, so the second must stay at the empty colour.
    EXPECT_NEAR(test::shareAlong(test::shownColour(dots, centre(1)), empty, accent), 0, 0.05);
    ZorvaAnimationController::advanceClock(70);
    EXPECT_NEAR(test::shareAlong(test::shownColour(dots, centre(0)), empty, accent), 1, 0.05);
    EXPECT_NEAR(test::shareAlong(test::shownColour(dots, centre(1)), empty, accent), 0, 0.05);

    // Deleting empties it over the same fade.
    QTest::mouseClick(pad->key(u"delete"_qs), Qt::LeftButton);
    ZorvaAnimationController::advanceClock(60);
    const double emptying = test::shareAlong(test::shownColour(dots, centre(0)), empty, accent);
    EXPECT_GT(emptying, 0.25);
    EXPECT_LT(emptying, 0.75);
    ZorvaAnimationController::advanceClock(70);
    EXPECT_NEAR(test::shareAlong(test::shownColour(dots, centre(0)), empty, accent), 0, 0.05);

    // With motion reduced a dot fills at once.
    Motion::instance().setReduceMotion(true);
    QTest::mouseClick(pad->key(u"2"_qs), Qt::LeftButton);
    // No clock step lies between the click and this check, so a fade would still read as nearly
    // empty.
    EXPECT_NEAR(test::shareAlong(test::shownColour(dots, centre(0)), empty, accent), 1, 0.05);
}

// Takes the pad from an incomplete code through a wrong one and the wait after five failures to
// the right code.
TEST_P(JournalScreensTest, LockedScreenPadAndWait)
{
    PersonalDuaJournalScreen* screen = openLocked();
    ASSERT_EQ(screen->view(), u"locked");
    auto* pad = screen->findChild<PersonalDuaPinPad*>();
    ASSERT_NE(pad, nullptr);
    // There is nothing to lock while the journal is locked already.
    EXPECT_FALSE(screen->findChild<QToolButton*>(u"journalLock"_qs)->isVisibleTo(screen));
    shootBoth(u"journal_locked"_qs);
    // The palette changes of the pictures make the pad again.
    pad = visible<PersonalDuaPinPad>(screen, "journalPinPad");
    ASSERT_NE(pad, nullptr);

    // Three digits and Enter do nothing; a fifth digit is ignored.
    for (int d : {1, 2, 3})
        pad->press(d);
    QTest::keyClick(pad, Qt::Key_Return);
    test::settle();
    EXPECT_EQ(pad->digits(), u"123");
    // The confirm key stays off for a short code, and Return must do no more than that key.
    EXPECT_FALSE(pad->key(u"confirm"_qs)->isEnabled());
    pad->press(4);
    pad->press(5);
    EXPECT_EQ(pad->digits(), u"1234");
    // A typed Arabic-Indic digit counts.
    pad->deleteLast();
    // The event has no key code, so the digit can come only from its text. Deleting left 123, and
    // the Arabic-Indic three makes it 1233.
    QKeyEvent arabicThree(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(0x0663)));
    QCoreApplication::sendEvent(pad, &arabicThree);
    EXPECT_EQ(pad->digits(), u"1233");
    QTest::keyClick(pad, Qt::Key_Return);
    (void)QTest::qWaitFor([&] { return !pad->isBusy(); }, 20000);
    test::settle();
    // 1233 isn't the passcode: the pad empties for another try. This is the first of the five
    // failures.
    EXPECT_EQ(pad->digits(), QString());
    EXPECT_EQ(pad->statusText(), en("Wrong passcode", "رمز غير صحيح"));

    // Three more elsewhere, and the fifth on the pad brings the wait.
    for (int i = 0; i < 3; ++i)
        test::wait(store->unlock(u"0000"_qs));
    typeCode(pad, "0000");
    (void)QTest::qWaitFor([&] { return !pad->isBusy(); }, 20000);
    test::settle();
    // Pressed during the wait, this digit must be dropped.
    pad->press(1);
    EXPECT_TRUE(pad->statusText().startsWith(en("Too many attempts. Try again in ", "محاولات كثيرة، حاول بعد ")));
    EXPECT_EQ(pad->digits(), QString()) << "no digits during the wait";
    EXPECT_FALSE(pad->key(u"5"_qs)->isEnabled());
    shootBoth(u"journal_wait"_qs);
    pad = visible<PersonalDuaPinPad>(screen, "journalPinPad");
    ASSERT_NE(pad, nullptr);
    // Moves only the store's fake time. The pad notices at its next look, which comes in real
    // time, hence the polling below.
    clock.advance(std::chrono::seconds(31));
    // The pad looks at the clock once a second.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pad->key(u"5"_qs)->isEnabled(); }, 5000));
    typeCode(pad, "1397");
    (void)QTest::qWaitFor([&] { return screen->view() == u"open"; }, 20000);
    EXPECT_EQ(screen->view(), u"open");
    // The dua stored before locking is back, so the code opened the same journal.
    EXPECT_EQ(store->duas().size(), 1);
}

// Runs the dialog twice: with an open journal until its last task is done, then locked until it
// leads into the journal.
TEST_P(JournalScreensTest, ReminderDialogOpenAndLocked)
{
    test::wait(store->addTask(u"call back"_qs, kScreensNow.addSecs(-60)));
    test::wait(store->addTask(u"write"_qs, kScreensNow.addSecs(-120)));
    // The last hour covers both due times, one and two minutes ago.
    QList<JournalTaskReminder> due = store->remindersBetween(kScreensNow.addSecs(-3600), kScreensNow);
    ASSERT_EQ(due.size(), 2);
    fireAndForget(showJournalReminders(navigator, due), u"test"_qs);
    test::settle();
    auto* dialog = visible<JournalReminderDialog>(window.get(), "journalReminderDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(textOf(dialog, "journalReminderTitle"), en("Tasks not done yet", "مهامّ لم تُنجز بعد"));
    EXPECT_NE(visible<QWidget>(dialog, "journalReminderNote"), nullptr);
    // The texts are known and the journal is open, so the dialog has no need to offer the way to
    // the tasks.
    EXPECT_EQ(visible<QWidget>(dialog, "journalReminderOpen"), nullptr);
    shootBoth(u"journal_reminders"_qs);
    visible<ZorvaButton>(dialog, "journalReminderDone")->click();
    test::settle();
    // One task is left and it isn't a repeat, so the title turns to the singular.
    EXPECT_EQ(textOf(dialog, "journalReminderTitle"), en("A task isn't done yet", "مهمّة لم تُنجز بعد"));
    visible<ZorvaButton>(dialog, "journalReminderDone")->click();
    test::settle();
    EXPECT_EQ(test::topDialog(window.get()), nullptr) << "the last task done closes the dialog";
    // With both tasks done the store has no reminder left to give.
    EXPECT_TRUE(store->reminderDues().isEmpty());

    // Locked: the neutral text, no Done, and the way to the tasks.
    test::wait(store->addTask(u"secret"_qs, kScreensNow.addSecs(-60)));
    test::wait(store->enable(u"2222"_qs));
    store->lock();
    // The task was due at 60 seconds before now and the range starts at 30 before, so its due time
    // lies outside. What the range finds is the later repeat.
    due = store->remindersBetween(kScreensNow.addSecs(-30), kScreensNow.addSecs(3600));
    ASSERT_EQ(due.size(), 1);
    EXPECT_TRUE(due.first().isRepeat);
    fireAndForget(showJournalReminders(navigator, due), u"test"_qs);
    test::settle();
    dialog = visible<JournalReminderDialog>(window.get(), "journalReminderDialog");
    ASSERT_NE(dialog, nullptr);
    // A locked store gives the reminder without its text, and the card falls back to wording that
    // tells nothing about the task.
    EXPECT_EQ(textOf(dialog, "journalReminderText"),
              en("You have an unfinished task in your journal", "لديك مهمّة في دفترك الخاص لم تُنجز"));
    EXPECT_EQ(visible<QWidget>(dialog, "journalReminderDone"), nullptr);
    EXPECT_EQ(visible<QWidget>(dialog, "journalReminderNote"), nullptr) << "only a repeat";
    EXPECT_EQ(visible<ZorvaButton>(dialog, "journalReminderClose")->text(), en("Close", "إغلاق"));
    shootBoth(u"journal_reminders_locked"_qs);
    // Ends the dialog with true, and showJournalReminders goes on to open the journal.
    visible<ZorvaButton>(dialog, "journalReminderOpen")->click();
    test::settle();
    PersonalDuaJournalScreen* screen = PersonalDuaJournalScreen::live();
    ASSERT_NE(screen, nullptr);
    // Coming from a reminder doesn't get past the passcode.
    EXPECT_EQ(screen->view(), u"locked");
}

// Left to right runs with the English wording and right to left with the Arabic. The wording test
// below passes the language itself and runs once.
INSTANTIATE_TEST_SUITE_P(Directions, JournalScreensTest, ::testing::Values(Qt::LeftToRight, Qt::RightToLeft),
                         test::directionName);

TEST(JournalWording, RelativeDaysAndDates)
{
    // Midnight shows that calendar days count and not hours: 23:59 on the 11th is 47 hours 59
    // minutes ahead and still "Tomorrow", while 9:00 on the 8th is only 39 hours back and already
    // gets its date.
    const QDateTime now(QDate(2026, 3, 10), QTime(0, 0));
    struct Case {
        QDateTime time;
        const char* english;
        const char* arabic;
    };
    // The year appears only where it differs from that of now, as in the 2027 case. A null Arabic
    // text means that only the digits are checked for that case.
    const Case cases[] = {
        {QDateTime(QDate(2026, 3, 11), QTime(23, 59)), "Tomorrow 11:59 PM", "غدًا ١١:٥٩ م"},
        {QDateTime(QDate(2026, 3, 9), QTime(8, 5)), "Yesterday 8:05 AM", "أمس ٨:٠٥ ص"},
        {QDateTime(QDate(2026, 3, 12), QTime(0, 0)), "Thu, Mar 12 · 12:00 AM", nullptr},
        {QDateTime(QDate(2026, 3, 8), QTime(9, 0)), "Sun, Mar 8 · 9:00 AM", nullptr},
        {QDateTime(QDate(2027, 1, 2), QTime(9, 0)), "Sat, Jan 2, 2027 · 9:00 AM", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(journalWhen(c.time, now, true), QString::fromUtf8(c.english));
        const QString arabic = journalWhen(c.time, now, false);
        if (c.arabic) {
            EXPECT_EQ(arabic, QString::fromUtf8(c.arabic));
        }
        // isDigit is true for Arabic-Indic digits as well, so the bound of 128 singles out 0 to 9,
        // which Arabic wording must not contain.
        for (const QChar ch : arabic)
            EXPECT_FALSE(ch.isDigit() && ch.unicode() < 128) << arabic.toStdString();
    }
    EXPECT_TRUE(journalWhen(cases[2].time, now, false).contains(u"، "));
    // Unlike journalWhen, the date alone keeps its year even in the current one.
    EXPECT_EQ(journalDate(QDateTime(QDate(2026, 3, 1), QTime(9, 0)), true), u"Mar 1, 2026");
    // Part of a second rounds up: 899200 ms is 14 minutes 59.2 seconds and reads 15:00. Seconds
    // are padded to two digits and minutes aren't, so 61 seconds read 1:01.
    EXPECT_EQ(PersonalDuaPinPad::clockText(std::chrono::milliseconds(899200), false), u"15:00");
    EXPECT_EQ(PersonalDuaPinPad::clockText(std::chrono::milliseconds(61000), false), u"1:01");
    EXPECT_EQ(PersonalDuaPinPad::clockText(std::chrono::milliseconds(61000), true), u"١:٠١");
}

} // namespace
} // namespace zorva
