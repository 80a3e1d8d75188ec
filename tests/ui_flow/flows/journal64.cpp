// The personal journal as a user meets it: from the home screen's adhkar category,
// a dua and a task written in their composers; the application's clock moved past
// the task's time brings the due-task dialog; a passcode set, the journal closed and opened again, one
// wrong code, then the right one.

#include "flows/flow_support.h"
#include "flow_clock.h"

#include "app/home/category_window.h"
#include "app/home/home_shell.h"
#include "app/home/service_card.h"
#include "features/journal/journal_reminder_dialog.h"
#include "features/journal/personal_dua_journal_screen.h"
#include "features/journal/personal_dua_pin_pad.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_navigator.h"

#include <QCalendarWidget>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

namespace flow::journal64_flow {

using namespace zorva;

namespace {

// Finds the journal by its feature id, taps through to it and returns the live screen, or null
// when no card holds it or the category window doesn't show. The flow calls this twice. The final
// wait accepts whichever journal is live and visible, so an earlier one must be gone before the
// second call.
PersonalDuaJournalScreen* openJournalFromHome()
{
    ServiceCard* holder = nullptr;
    int index = -1;
    // There is no break, so the `!holder` test is what keeps the first match. The index is the
    // feature's place on its card: a journal listed third gives 2.
    for (ServiceCard* card : home()->serviceCards())
        for (int i = 0; i < int(card->features().size()); ++i)
            if (card->features()[size_t(i)].id == QLatin1String("personal_duas") && !holder) {
                holder = card;
                index = i;
            }
    check(holder != nullptr, QStringLiteral("a home category holds the journal"));
    if (!holder)
        return nullptr;
    QTest::mouseClick(holder->tapArea(), Qt::LeftButton);
    // The category window is expected only when the card holds several features. With a single
    // feature, the tap on the card must lead to the journal by itself.
    if (holder->features().size() > 1) {
        auto* category = waitShown<CategoryWindow>(QStringLiteral("the adhkar category's window"));
        if (!category)
            return nullptr;
        // Tiles are taken to stand in the same order as the card's features, so the index found
        // there picks the tile here.
        QTest::mouseClick(category->tiles().at(index)->tapArea(), Qt::LeftButton);
    }
    PersonalDuaJournalScreen* screen = nullptr;
    check(waitFor([&] { return (screen = PersonalDuaJournalScreen::live()) && screen->isVisible(); }),
          QStringLiteral("the journal screen opens"));
    return screen;
}

// Looks up the top dialog afresh at each poll, so it can be called right after a click that brings
// up another dialog. The child must match both the type and the object name.
template <typename T>
T* inDialog(const char* name)
{
    T* found = nullptr;
    waitFor([&] {
        ZorvaDialog* dialog = topDialog();
        return dialog && (found = dialog->findChild<T*>(QString::fromLatin1(name))) && found->isVisible();
    });
    check(found != nullptr, QStringLiteral("the dialog shows ") + QString::fromLatin1(name));
    return found;
}

// Enters a code by clicking the pad's keys: "2468" clicks 2, 4, 6, 8 and then confirm.
void typeCode(const char* code)
{
    PersonalDuaPinPad* pad = nullptr;
    // Calls follow one another closely, so a pad that is closed, disabled or still busy with the
    // previous code is passed over until one can take digits.
    waitFor([&] { return (pad = visibleWidget<PersonalDuaPinPad>([](PersonalDuaPinPad* p) {
                              return p->isEnabled() && !p->isBusy() && !p->isClosed();
                          })) != nullptr; });
    check(pad != nullptr, QStringLiteral("a passcode pad is shown"));
    if (!pad)
        return;
    for (const char* c = code; *c; ++c)
        click(pad->key(QString(QChar(*c))), QStringLiteral("a digit key"));
    click(pad->key(QStringLiteral("confirm")), QStringLiteral("the confirm key"));
}

void journal64Flow()
{
    waitForHome();
    PersonalDuaJournalScreen* screen = openJournalFromHome();
    if (!screen)
        return;
    picture(QStringLiteral("journal-empty"));

    // A dua.
    click(screen->findChild<ZorvaButton*>(QStringLiteral("journalAdd")), QStringLiteral("Add a dua"));
    if (auto* text = inDialog<QPlainTextEdit>("journalDuaText"))
        QTest::keyClicks(text, QStringLiteral("placeholder dua"));
    picture(QStringLiteral("dua-composer"));
    click(inDialog<ZorvaButton>("journalDuaSave"), QStringLiteral("Save"));
    checkSoon([&] { return screen->findChild<QWidget*>(QStringLiteral("journalDuaLine")) != nullptr; },
              [] { return QStringLiteral("the dua is listed"); });
    picture(QStringLiteral("duas"));

    // A task due three minutes from now on the application's clock: nothing until
    // the clock is moved past its time, then the due-task dialog.
    using namespace std::chrono_literals;
    // Read from the application's clock, which is the one advanced below. Date and time both come
    // from this value, so a start at 23:58 gives 00:01 on the next day.
    const QDateTime dueAt = appClock().now().addSecs(180);
    auto* tabs = screen->findChild<QTabBar*>(QStringLiteral("journalTabs"));
    check(tabs != nullptr, QStringLiteral("the journal shows its tabs"));
    if (!tabs)
        return;
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    // The add button has the same object name for duas and tasks, so the tab must have changed
    // before it is clicked.
    checkSoon([&] { return screen->tab() == PersonalJournalTab::tasks; }, [] { return QStringLiteral("the tasks tab shows"); });
    click(screen->findChild<ZorvaButton*>(QStringLiteral("journalAdd")), QStringLiteral("Add task"));
    if (auto* text = inDialog<QPlainTextEdit>("journalTaskText"))
        QTest::keyClicks(text, QStringLiteral("placeholder task"));
    click(inDialog<ZorvaButton>("journalDuePick"), QStringLiteral("Pick a date"));
    if (auto* calendar = inDialog<QCalendarWidget>("journalDatePicker"))
        calendar->setSelectedDate(dueAt.date());
    click(inDialog<ZorvaButton>("journalDateOk"), QStringLiteral("OK on the date"));
    // Seconds are dropped: at 10:00:40 dueAt is 10:03:40 and 10:03 is entered. The task therefore
    // lies between two and three minutes ahead.
    if (auto* time = inDialog<QTimeEdit>("journalTimePicker"))
        time->setTime(QTime(dueAt.time().hour(), dueAt.time().minute()));
    click(inDialog<ZorvaButton>("journalTimeOk"), QStringLiteral("OK on the time"));
    picture(QStringLiteral("task-composer"));
    click(inDialog<ZorvaButton>("journalTaskSave"), QStringLiteral("Save the task"));
    checkSoon([] { return topDialog() == nullptr; }, [] { return QStringLiteral("the task composer closes"); });
    // Gives a reminder that fires too early time to appear; checked at once, its absence would
    // prove little.
    settle(1500);
    check(shown<JournalReminderDialog>() == nullptr, QStringLiteral("no due-task dialog before the task's time"));
    // With the due time at most three minutes ahead, five minutes puts the clock at least two
    // minutes past it.
    appClock().advance(5min);
    JournalReminderDialog* due = nullptr;
    check(waitFor([&] { return (due = shown<JournalReminderDialog>()) != nullptr; }),
          QStringLiteral("moving the clock past the task's time brings the due-task dialog"));
    if (due) {
        settle();
        picture(QStringLiteral("due-task"));
        click(due->findChild<ZorvaButton*>(QStringLiteral("journalReminderClose")), QStringLiteral("Later"));
    }
    checkSoon([] { return topDialog() == nullptr; }, [] { return QStringLiteral("the due-task dialog closes"); });
    picture(QStringLiteral("tasks"));

    // A passcode.
    click(screen->findChild<QToolButton*>(QStringLiteral("journalLock")), QStringLiteral("Journal lock"));
    click(inDialog<ZorvaButton>("journalSetCode"), QStringLiteral("Set a passcode"));
    typeCode("2468");
    // The new code is entered a second time before the dialogs are expected to close.
    typeCode("2468");
    checkSoon([] { return topDialog() == nullptr; }, [] { return QStringLiteral("the passcode dialogs close"); });
    settle();

    // Closed and opened again: it asks for the passcode.
    ZorvaNavigator* navigator = homeNavigator();
    if (auto* back = screen->findChild<ZorvaInkWell*>(QStringLiteral("pageBack")))
        QTest::mouseClick(back, Qt::LeftButton);
    // Until the old screen is gone, reopening could return it instead of a newly locked one. The
    // old pointer must not be used after this wait; it is reassigned below.
    checkSoon([&] { return PersonalDuaJournalScreen::live() == nullptr; },
              [] { return QStringLiteral("the journal screen closes"); });
    (void)navigator;
    screen = openJournalFromHome();
    if (!screen)
        return;
    checkSoon([&] { return screen->view() == QLatin1String("locked"); }, [] { return QStringLiteral("the journal is locked"); });
    picture(QStringLiteral("locked"));
    typeCode("1111");
    // The pad is looked up again at each poll, and an answer counts once it is idle with some
    // status text. The wording isn't compared.
    checkSoon(
        [] {
            auto* pad = visibleWidget<PersonalDuaPinPad>();
            return pad && !pad->isBusy() && !pad->statusText().isEmpty();
        },
        [] { return QStringLiteral("a wrong passcode is answered"); });
    picture(QStringLiteral("wrong-code"));
    // Goes in after the refusal, so this also shows that one wrong code leaves the pad usable.
    typeCode("2468");
    checkSoon([&] { return screen->view() == QLatin1String("open"); }, [] { return QStringLiteral("the right passcode opens it"); });
    picture(QStringLiteral("unlocked"));
    quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("journal64", journal64Flow);

} // namespace flow::journal64_flow
