/*
 * Checks the navigator through real widgets: which navigator a dialog's content finds, what pushes
 * and removals do to the stack and its observers, and when a waiting coroutine resumes. Journal
 * writes observer calls down as strings so that their order can be compared in one go, and page()
 * makes labelled pages that can be told apart by object name.
 */
#include "widgets/zorva_navigator.h"

#include "base_ui/zorva_dialog.h"
#include "support/fake_clock.h"
#include "support/print_qt.h"
#include "support/wait.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace zorva {
namespace {

struct Journal : NavigatorObserver {
    QStringList events;
    void didPush(ZorvaNavigator& navigator, QWidget* page) override
    {
        events << QStringLiteral("push ") + navigator.routeName(page);
    }
    void didRemove(ZorvaNavigator&, QWidget* page) override
    {
        // Uses the object name because the route is already off the stack and routeName() would
        // return an empty string. The page pointer is null when the page was deleted from outside.
        events << QStringLiteral("remove ") + (page ? page->objectName() : QStringLiteral("?"));
    }
};

QWidget* page(const QString& name)
{
    auto* widget = new QLabel(name);
    widget->setObjectName(name);
    return widget;
}

// A dialog over the window pushes onto the navigator of the page that opened it,
// also when it was opened from another dialog; one opened over the bare window has none.
TEST(ZorvaNavigatorTest, ADialogFindsTheNavigatorOfThePageThatOpenedIt)
{
    QWidget window;
    window.resize(900, 700);
    auto* navigator = new ZorvaNavigator(&window);
    navigator->setGeometry(window.rect());
    QWidget* home = page(QStringLiteral("home"));
    navigator->setHome(home);
    window.show();
    const ZorvaDialog::Builder label = [](ZorvaDialog&) -> QWidget* { return new QLabel(QStringLiteral("dialog")); };

    ZorvaDialog* fromPage = ZorvaDialog::open(home, label, {});
    EXPECT_EQ(ZorvaNavigator::of(fromPage->content()), navigator);
    ZorvaDialog* fromDialog = ZorvaDialog::open(fromPage->content(), label, {});
    ZorvaNavigator* found = ZorvaNavigator::of(fromDialog->content());
    ASSERT_EQ(found, navigator);
    ZorvaDialog* overWindow = ZorvaDialog::open(&window, label, {});
    // The window itself lies in no navigator, although it contains one: the search goes outwards
    // from the context, not into children.
    EXPECT_EQ(ZorvaNavigator::of(overWindow->content()), nullptr);

    // The push lands on the stack under the dialog.
    found->push(page(QStringLiteral("pushed")), QStringLiteral("contests"));
    EXPECT_EQ(navigator->routeNames(), (QStringList{QStringLiteral("/"), QStringLiteral("contests")}));
    // The dialogs go before the window on the stack does, newest first, so each is deleted before
    // what it was opened over.
    delete overWindow;
    delete fromDialog;
    delete fromPage;
}

TEST(ZorvaNavigatorTest, PushesCoverAndPopsUncoverButTheHomeStays)
{
    ZorvaNavigator navigator;
    // Declared after the navigator, so destroyed before it while still registered. That works
    // because the navigator's destructor calls no observer.
    Journal journal;
    navigator.addObserver(&journal);
    QWidget* home = page(QStringLiteral("home"));
    navigator.setHome(home);
    QWidget* a = page(QStringLiteral("a"));
    navigator.push(a, QStringLiteral("quran"));
    EXPECT_EQ(navigator.top(), a);
    EXPECT_EQ(ZorvaNavigator::of(a), &navigator);
    navigator.push(page(QStringLiteral("b")), QStringLiteral("mushaf"));
    EXPECT_EQ(navigator.routeNames(), (QStringList{QStringLiteral("/"), QStringLiteral("quran"), QStringLiteral("mushaf")}));

    EXPECT_TRUE(navigator.pop());
    EXPECT_EQ(navigator.top(), a);
    // Page a is on top again after the pop, so this removes the top route by its page and leaves
    // only the home route.
    EXPECT_TRUE(navigator.removeRoute(a));
    EXPECT_FALSE(navigator.removeRoute(home)) << "the home route is never removed";
    EXPECT_FALSE(navigator.pop());
    EXPECT_EQ(navigator.depth(), 1);
    EXPECT_EQ(navigator.top(), home);
    // Pushes are logged by route name and removals by object name, so the page pushed as "quran"
    // is removed as "a". The refused calls on the home route add no entry.
    EXPECT_EQ(journal.events, (QStringList{QStringLiteral("push /"), QStringLiteral("push quran"),
                                           QStringLiteral("push mushaf"), QStringLiteral("remove b"),
                                           QStringLiteral("remove a")}));
}

TEST(ZorvaNavigatorTest, AWaitedPageCompletesWhenItLeavesAndADeletedPageLeavesTheStack)
{
    ZorvaNavigator navigator;
    navigator.setHome(page(QStringLiteral("home")));
    bool closed = false;
    // The lambda holds the reference captures that the coroutine uses after resuming, so it must
    // live until the coroutine has finished.
    auto open = [&]() -> QCoro::Task<> {
        co_await navigator.pushAndWait(page(QStringLiteral("settings")), QStringLiteral("settings"));
        closed = true;
    };
    // A QCoro task starts running when called, so the page is pushed here although the returned
    // task is dropped. The coroutine then stays suspended until the page leaves.
    open();
    test::settle();
    EXPECT_FALSE(closed);
    navigator.pop();
    test::settle();
    EXPECT_TRUE(closed);

    QWidget* doomed = page(QStringLiteral("doomed"));
    navigator.push(doomed, QStringLiteral("doomed"));
    // The destroyed signal is handled within the delete, so the depth is back to 1 on the next
    // line without any settling.
    delete doomed;
    EXPECT_EQ(navigator.depth(), 1);
}

} // namespace
} // namespace zorva
