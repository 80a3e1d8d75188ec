#pragma once
// What every scripted user flow stands on: checks that count failures, waits for what
// an action brings about, pictures of the window, and the few ways into the screens
// that all flows share. A flow of its own lives in a file of this folder and names
// itself with ZORVA_UI_FLOW; scripts/ui-flow.sh runs it in a chain of its own, after
// the welcome, with a fresh home folder.

#include "app/home/category_window.h"
#include "app/home/home_shell.h"
#include "app/home/service_card.h"
#include "base_ui/zorva_dialog.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_navigator.h"

#include <QApplication>
#include <QCoroTask>
#include <QAbstractButton>
#include <QTest>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>

class QAbstractButton;

namespace zorva {
class ZorvaAccounts;
namespace test {
class LiveGatewayServer;
}
class ContentRoot;
class HomeShell;
class MushafScreen;
class ZorvaNavigator;
namespace host {
class FlowClock;
}
}

namespace mushafcore {
class AyahMenuDialog;
struct WordRef;
}

namespace flow {

using zorva::ZorvaDialog;

extern int g_failures;

void say(const QString& line);
void check(bool condition, const QString& what);
// What an action brings about is awaited, never assumed after a fixed pause: a
// sanitized build beside a full parallel test run takes many times longer than a
// plain one on a quiet machine. The limit only bounds a failure: a wait ends as soon
// as its condition holds, and a cold start of every chain at once on a loaded machine
// has taken over 20 s to show the home screen.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 60000);
void checkSoon(const std::function<bool()>& condition, const std::function<QString()>& what);
void settle(int ms = 400);
QWidget* mainWindow();
// Saves the window as the user sees it, numbered in the flow's pictures folder.
void picture(const QString& name);
ZorvaDialog* topDialog();
// A real click in the middle of a control, once it shows and takes clicks.
void click(QAbstractButton* button, const QString& what);
zorva::HomeShell* home();
zorva::ZorvaNavigator* homeNavigator();
void closeTopDialog();
// The settings window through its shortcut (Ctrl+,), as a user opens it.
void pressSettingsShortcut();
void quitFromTheMenu();
// Answers the file dialog that the next action opens with `path`, typed as a person types it.
void answerFileDialog(const QString& path);
void waitForHome();
// Turns the interface to `lang` when it is not already, and lets the screens settle.
void useLanguage(const QString& lang);
// Points the root's account sessions at a loopback gateway and its sign-in page,
// opened in `openBrowser`.
void useLoopbackGateway(zorva::ZorvaAccounts& accounts, const zorva::test::LiveGatewayServer& server,
                        std::function<QCoro::Task<bool>(QString)> openBrowser);
// The same for the root's sessions, then the active profile's session once it has
// read its file; none (with a failed check) when there is no such session.
zorva::ZorvaAccountSession* loopbackSession(const zorva::test::LiveGatewayServer& server,
                                            std::function<QCoro::Task<bool>(QString)> openBrowser);
// The browser a loopback sign-in opens: its page signs `uid` in on `server` for the
// handle its address carries. `server` outlives the flow.
std::function<QCoro::Task<bool>(QString)> browserSigningIn(zorva::test::LiveGatewayServer& server, QString uid);
// Pops every pushed page.
void backToHome();
// Through the welcome pages in Arabic, to the home screen.
bool welcome();
// The interface's language code.
QString lang();
// The clock of the application's root services (reminders and the stores behind
// them): a flow moves it forward to bring what is due, rather than waiting.
zorva::host::FlowClock& appClock();
// The content root the application hands down to its window (checked), where a flow
// places the packs it needs; null when it is missing.
zorva::ContentRoot* contentRoot();

// The mushaf screen once the reader shows it, its first pages typeset.
zorva::MushafScreen* openMushafScreen();
// Through the home screen's Quran opener, the moment card's "continue reading" half.
zorva::MushafScreen* openMushafFromHome();
// The ayah menu of the first word that a right click down the middle of the shown
// page finds, from `from` (a fraction of the page's height) on; null when none opens.
mushafcore::AyahMenuDialog* openAyahMenuOnShownPage(double from = 1.0 / 3);
// A real click on a word of the shown page, where the window shows it; false
// (with a failed check) when it does not.
bool clickWordOnShownPage(const mushafcore::WordRef& word);

// The content of the dialog on top, when it is a T.
template <typename T>
T* shown()
{
    ZorvaDialog* dialog = topDialog();
    return dialog ? qobject_cast<T*>(dialog->content()) : nullptr;
}

template <typename T>
T* waitShown(const QString& what)
{
    T* found = nullptr;
    waitFor([&] { return (found = shown<T>()) != nullptr; });
    check(found != nullptr, what + QStringLiteral(" is shown"));
    settle();
    return found;
}

template <typename T>
T* visibleWidget(const std::function<bool(T*)>& accept = {})
{
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* found = qobject_cast<T*>(widget); found && found->isVisible() && (!accept || accept(found)))
            return found;
    return nullptr;
}

// The first visible widget of type T that `accept` takes, once it is there.
template <typename T>
T* awaitWidget(const std::function<bool(T*)>& accept = {}, int timeoutMs = 20000)
{
    T* found = nullptr;
    waitFor([&] { return (found = visibleWidget<T>(accept)) != nullptr; }, timeoutMs);
    return found;
}

// The page a home feature opens, through its category's window when the
// category holds more than that feature; null when it does not come.
template <typename T>
T* openFromHome(const QString& id)
{
    zorva::ServiceCard* holder = nullptr;
    int index = -1;
    for (zorva::ServiceCard* card : home()->serviceCards())
        for (int i = 0; i < int(card->features().size()); ++i)
            if (card->features()[size_t(i)].id == id && !holder) {
                holder = card;
                index = i;
            }
    check(holder != nullptr, QStringLiteral("a home category holds ") + id);
    if (!holder)
        return nullptr;
    QTest::mouseClick(holder->tapArea(), Qt::LeftButton);
    if (holder->features().size() > 1) {
        auto* category = waitShown<zorva::CategoryWindow>(QStringLiteral("the category window of ") + id);
        if (!category)
            return nullptr;
        QTest::mouseClick(category->tiles().at(index)->tapArea(), Qt::LeftButton);
    }
    zorva::ZorvaNavigator* navigator = homeNavigator();
    T* top = nullptr;
    waitFor([&] { return (top = navigator ? qobject_cast<T*>(navigator->top()) : nullptr) != nullptr; });
    return top;
}

// The home navigator's top page once it is a T; null when none comes.
template <typename T>
T* topPage()
{
    T* top = nullptr;
    waitFor([&] { return (top = homeNavigator() ? qobject_cast<T*>(homeNavigator()->top()) : nullptr) != nullptr; });
    return top;
}

// The shown button of that name under `root`; a redraw leaves the old one hidden for a moment.
inline QAbstractButton* shownButton(QWidget* root, const QString& name)
{
    QAbstractButton* found = nullptr;
    waitFor([&] {
        for (QAbstractButton* b : root->findChildren<QAbstractButton*>(name))
            if (b->isVisible() && b->isEnabled())
                return (found = b) != nullptr;
        return false;
    });
    return found;
}

// Flows in files of their own, by the name the command line gives.
std::map<QString, std::function<void()>>& registeredFlows();

struct FlowRegistration {
    FlowRegistration(const char* name, std::function<void()> run) { registeredFlows()[QString::fromUtf8(name)] = std::move(run); }
};

} // namespace flow

// Registers `function` as the flow `name`. The flow ends by quitting the application
// (quitFromTheMenu), as a user would.
#define ZORVA_UI_FLOW(name, function) \
    static const ::flow::FlowRegistration zorvaUiFlowRegistration_##function{name, function}
