// zorva_ui_flow: the host program with a scripted user. It starts the
// application exactly as zorva_host does (same window, host channel and start-up)
// and then acts on its screens the way a person would, by clicking the controls
// they see and pressing their keys, saving a picture of the window after each
// step. Run on an X server with a fresh home folder (scripts/ui-flow.sh):
//
//   zorva_ui_flow first-run <pictures folder>   welcome, then settings: font, English, dark
//   zorva_ui_flow restart <pictures folder>     the choices of the first run are still there
//   zorva_ui_flow profiles <pictures folder>    create, rename, switch, export, import, delete
//
// It prints one line per step and ends with 0 when every check held.

#include "app/app_main.h"
#include "app/home/home_corner_buttons.h"
#include "app/home/home_shell.h"
#include "features/profile/profile_picker.h"
#include "features/profile/profile_window.h"
#include "features/settings/legal_document.h"
#include "features/settings/settings_window.h"
#include "features/welcome/welcome_window.h"
#include "host_window.h"
#include "linux_host.h"
#include "platform/method_channel.h"
#include "profiles/profile_manager.h"
#include "services/app_settings.h"
#include "terminate_handshake.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>

using namespace zorva;

namespace {

// Raised by check() alone. Any value above 0 makes the program end with 1, whatever the event loop
// returned.
int g_failures = 0;
QString g_pictures;
int g_picture = 0;

void say(const QString& line)
{
    std::printf("ui flow: %s\n", qPrintable(line));
    // Flushed at once, so the steps so far can be read even when the process ends abnormally while
    // its output goes to a pipe.
    std::fflush(stdout);
}

// A failed check is counted and the flow goes on, so callers that need the object they checked
// must still test it for null.
void check(bool condition, const QString& what)
{
    if (!condition)
        ++g_failures;
    say((condition ? QStringLiteral("ok     ") : QStringLiteral("FAILED ")) + what);
}

// Runs the event loop while it tests the condition again and again; false means the time ran out.
// The condition must therefore cope with widgets that do not exist yet.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 20000)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// Waits the full time with the event loop running, unlike waitFor(), which returns as soon as its
// condition holds.
void settle(int ms = 400)
{
    QTest::qWait(ms);
}

QWidget* mainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<host::HostWindow*>(widget))
            return widget;
    return nullptr;
}

void picture(const QString& name)
{
    QWidget* window = mainWindow();
    if (!window)
        return;
    // The number is padded to two digits and raised before use: the third picture, named
    // "home-ar", becomes "03-home-ar.png". Without a window the method has returned already, so no
    // number is skipped.
    const QString file = QStringLiteral("%1/%2-%3.png").arg(g_pictures).arg(++g_picture, 2, 10, QLatin1Char('0')).arg(name);
    window->grab().save(file);
    say(QStringLiteral("picture ") + file);
}

ZorvaDialog* topDialog()
{
    const QList<ZorvaDialog*> open = ZorvaDialog::openOver(mainWindow());
    // The last entry is taken as the dialog on top, the one that a person's clicks and keys would
    // reach.
    return open.isEmpty() ? nullptr : open.last();
}

template <typename T>
T* shown()
{
    // Null means either that no dialog is open or that the top one holds another kind of content.
    // The pointer is borrowed from the dialog, so callers ask again after steps that may close or
    // replace it.
    ZorvaDialog* dialog = topDialog();
    return dialog ? qobject_cast<T*>(dialog->content()) : nullptr;
}

template <typename T>
T* waitShown(const QString& what)
{
    T* found = nullptr;
    // The assignment inside the condition keeps the last result, so a timeout leaves null here.
    // The check below records that, and the caller receives the null.
    waitFor([&] { return (found = shown<T>()) != nullptr; });
    check(found != nullptr, what + QStringLiteral(" is shown"));
    settle();
    return found;
}

// A real click in the middle of a control, as the window system delivers it.
void click(QAbstractButton* button, const QString& what)
{
    // Hidden or disabled buttons count as failures, but the click is still sent; a null button is
    // the one case that stops here.
    check(button && button->isVisible() && button->isEnabled(), QStringLiteral("can click ") + what);
    if (!button)
        return;
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    settle();
}

HomeShell* home()
{
    QWidget* window = mainWindow();
    return window ? window->findChild<HomeShell*>() : nullptr;
}

void pressSettingsShortcut()
{
    QWidget* window = mainWindow();
    // Qt matches a window's shortcuts only while that window is active, so it is activated before
    // the key is sent.
    QApplication::setActiveWindow(window);
    QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
    settle();
}

void closeTopDialog()
{
    if (ZorvaDialog* dialog = topDialog()) {
        // Escape goes to the widget with the focus inside the dialog, as a real key press would,
        // or to the dialog when none has it. With no dialog open nothing happens; whether the
        // dialog closed is left for the caller to check.
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Escape);
        settle();
    }
}

void quitFromTheMenu()
{
    // The main window must exist. The item is recognised by its Ctrl+Q shortcut and not by its
    // text, which depends on the interface language. Only the direct entries of the bar's menus
    // are searched, not deeper submenus.
    QWidget* window = mainWindow();
    for (QMenuBar* bar : window->findChildren<QMenuBar*>())
        for (QAction* menu : bar->actions())
            if (menu->menu())
                for (QAction* item : menu->menu()->actions())
                    if (item->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_Q)) {
                        say(QStringLiteral("quitting through ") + item->text());
                        item->trigger();
                        // Stops at the first match, so quit is triggered once per call even if
                        // several menus hold such an item.
                        return;
                    }
    check(false, QStringLiteral("the menu has a quit item"));
    // Without a quit item nothing would close the window, so the event loop is ended directly.
    QCoreApplication::exit(1);
}

void waitForHome()
{
    // The null tests come first because the home screen may not be built when the first test runs.
    // Callers go on even when this times out; the failure is counted.
    check(waitFor([] { return mainWindow() && mainWindow()->isVisible() && home() && home()->isVisible(); }),
          QStringLiteral("the home screen is shown"));
    settle(1500);
}

// Scrolls the settings down to a legal row and opens its document; Escape closes it.
void showLegalDocumentFrom(SettingsWindow* settings, QAbstractButton* row, const QString& name)
{
    // The row may lie below the visible part of the scroll area, and both the picture and the
    // click need it in view.
    if (auto* scroll = settings->findChild<QScrollArea*>())
        scroll->ensureWidgetVisible(row);
    settle();
    picture(QStringLiteral("settings-about-") + AppSettings::instance().languageCode());
    click(row, name);
    if (!waitShown<LegalDocumentWindow>(QStringLiteral("the legal document")))
        return;
    settle(600);
    // The same name describes the click above and names this picture's file.
    picture(name);
    closeTopDialog();
    check(shown<LegalDocumentWindow>() == nullptr, QStringLiteral("Escape closes the legal document"));
}

// Through the welcome pages in Arabic, to the home screen.
bool welcome()
{
    waitForHome();
    auto* welcome = waitShown<WelcomeWindow>(QStringLiteral("the welcome"));
    // This is the sole way to a false result. Failed checks further down still end in true, so a
    // caller that cares about them reads g_failures too.
    if (!welcome)
        return false;
    check(welcome->step() == WelcomeWindow::Step::Language, QStringLiteral("the welcome starts at the language page"));
    picture(QStringLiteral("welcome-language-ar"));
    click(welcome->continueButton(), QStringLiteral("Continue (language)"));
    // Fetched again after each click, because moving on may have replaced the dialog's content and
    // left the old pointer dangling.
    welcome = shown<WelcomeWindow>();
    check(welcome && welcome->step() == WelcomeWindow::Step::Greeting, QStringLiteral("the greeting follows"));
    picture(QStringLiteral("welcome-greeting-ar"));
    click(welcome->continueButton(), QStringLiteral("Continue (greeting)"));
    welcome = shown<WelcomeWindow>();
    check(welcome && welcome->step() == WelcomeWindow::Step::SignIn, QStringLiteral("the last page follows"));
    check(!welcome->guestButton()->isEnabled(), QStringLiteral("guest is closed before agreeing"));
    // Not sent through click(), which aims at the middle: this one lands 8 pixels from the left
    // edge, at half the height. The agreed() check below tells whether it took effect.
    QTest::mouseClick(welcome->agreementBox(), Qt::LeftButton, {}, QPoint(8, welcome->agreementBox()->height() / 2));
    settle();
    check(welcome->agreed(), QStringLiteral("the agreement is checked"));
    picture(QStringLiteral("welcome-agreement-ar"));
    click(welcome->guestButton(), QStringLiteral("Continue as guest"));
    check(waitFor([] { return topDialog() == nullptr; }), QStringLiteral("the welcome closed"));
    picture(QStringLiteral("home-ar"));
    return true;
}

// Leaves Almarai, English and the dark palette behind, which are the values restart() expects to
// find. A change to the choices here needs the same change there.
void firstRun()
{
    if (!welcome())
        return;

    // The settings window from the application menu's shortcut.
    pressSettingsShortcut();
    auto* settings = waitShown<SettingsWindow>(QStringLiteral("the settings window (Ctrl+,)"));
    if (!settings)
        return;
    picture(QStringLiteral("settings-ar"));
    showLegalDocumentFrom(settings, settings->termsRow(), QStringLiteral("terms-ar"));
    // The legal document was opened and closed in between, so the settings pointer is taken anew.
    settings = shown<SettingsWindow>();
    // Choices are picked by position, here and for the language and palette below. The check after
    // each one catches a changed order of the segments or swatches.
    click(settings->fontSelector()->segment(1), QStringLiteral("the Almarai font"));
    check(AppSettings::instance().font() == AppFont::Almarai, QStringLiteral("the font is Almarai"));
    picture(QStringLiteral("settings-ar-almarai"));
    closeTopDialog();
    picture(QStringLiteral("home-ar-almarai"));

    pressSettingsShortcut();
    settings = waitShown<SettingsWindow>(QStringLiteral("the settings window again"));
    click(settings->languageSelector()->segment(1), QStringLiteral("English"));
    // Comes on top of the 400 ms that click() has waited already, to let the new language reach
    // the whole interface before it is checked.
    settle(600);
    check(AppSettings::instance().languageCode() == QLatin1String("en"), QStringLiteral("the interface is English"));
    check(mainWindow()->windowTitle() == QLatin1String("Zorva"), QStringLiteral("the window title is English"));
    check(home()->layoutDirection() == Qt::LeftToRight, QStringLiteral("the home screen runs left to right"));
    picture(QStringLiteral("settings-en"));
    settings = shown<SettingsWindow>();
    // value() gives null when there are fewer than seven swatches, so click() records a failure
    // instead of reading past the end.
    click(settings->swatches().value(6), QStringLiteral("the dark palette"));
    settle(600);
    check(AppSettings::instance().palette() == ZorvaPalette::Dark, QStringLiteral("the palette is dark"));
    picture(QStringLiteral("settings-en-dark"));
    showLegalDocumentFrom(settings, settings->privacyRow(), QStringLiteral("privacy-en-dark"));
    closeTopDialog();
    picture(QStringLiteral("home-en-dark"));
    quitFromTheMenu();
}

// Has to run on the home folder that a complete first-run left behind.
void restart()
{
    waitForHome();
    // The absence of a dialog cannot be waited for, only given time. With the 1.5 s in
    // waitForHome() a late welcome has 3 s to appear before the next check.
    settle(1500);
    check(topDialog() == nullptr, QStringLiteral("no welcome after it was finished"));
    const AppSettings& settings = AppSettings::instance();
    check(settings.languageCode() == QLatin1String("en"), QStringLiteral("English was kept"));
    check(settings.palette() == ZorvaPalette::Dark, QStringLiteral("the dark palette was kept"));
    check(settings.font() == AppFont::Almarai, QStringLiteral("the Almarai font was kept"));
    check(home()->layoutDirection() == Qt::LeftToRight, QStringLiteral("the home screen runs left to right"));
    picture(QStringLiteral("restart-home-en-dark"));
    quitFromTheMenu();
}

// Answers the file dialog that the next action opens with `path`.
void answerFileDialog(const QString& path)
{
    // Call this before the click that opens the dialog: a modal file dialog can run its own event
    // loop and hold that click until it closes. The timer keeps firing inside that loop and finds
    // the dialog there.
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, path] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) {
                // Deleted later and not at once, because this lambda is running from the timer's
                // own signal.
                poll->deleteLater();
                // As a person does: the whole path typed into the name field, then Enter.
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                // "fileNameEdit" is the object name inside Qt's own file dialog; a native dialog
                // offers no such child widget.
                check(name != nullptr, QStringLiteral("the file dialog has a name field"));
                if (!name) {
                    // An unanswered dialog would stay open and keep the flow waiting, so it is
                    // dismissed.
                    dialog->reject();
                    return;
                }
                name->setText(path);
                QTest::keyClick(name, Qt::Key_Return);
                say(QStringLiteral("file dialog answered with ") + path);
                return;
            }
    });
    poll->start(100);
}

// Expects a home folder where the welcome is finished and one profile exists. The number of
// profiles runs 1, then 2 after creating, 3 after importing, and back to 1 after two deletions, so
// a step that fails early upsets the counts after it.
void profiles()
{
    waitForHome();
    ProfileManager& manager = ProfileManager::instance();
    click(home()->cornerButton(QStringLiteral("profile")), QStringLiteral("the profile button"));
    auto* picker = waitShown<ProfilePickerDialog>(QStringLiteral("the profile picker"));
    if (!picker)
        return;
    // A null deleteButton is how a row shows that deletion is not offered; the same test closes
    // the flow at the end.
    check(picker->rows().size() == 1 && picker->rows()[0].deleteButton == nullptr,
          QStringLiteral("one profile, which cannot be deleted"));
    picture(QStringLiteral("profiles-one-") + AppSettings::instance().languageCode());

    // The profile window with its statistics, from the picker's footer.
    click(picker->yourProfileButton(), QStringLiteral("Your profile"));
    if (waitShown<ProfileWindow>(QStringLiteral("the profile window"))) {
        settle(800);
        picture(QStringLiteral("profiles-window-") + AppSettings::instance().languageCode());
        closeTopDialog();
    }
    // Closing the profile window must lead back to the picker, and the earlier pointer may be
    // stale by now.
    picker = waitShown<ProfilePickerDialog>(QStringLiteral("the picker after the profile window"));
    if (!picker)
        return;

    click(picker->newProfileButton(), QStringLiteral("New profile"));
    auto* form = waitShown<ProfileFormDialog>(QStringLiteral("the new profile form"));
    QTest::keyClicks(form->nameField(), QStringLiteral("Sara"));
    click(form->femaleChip(), QStringLiteral("Female"));
    picture(QStringLiteral("profiles-create-form-") + AppSettings::instance().languageCode());
    click(form->submitButton(), QStringLiteral("Create"));
    auto* signIn = waitShown<ProfileSignInDialog>(QStringLiteral("the sign-in dialog"));
    picture(QStringLiteral("profiles-sign-in-") + AppSettings::instance().languageCode());
    // Takes the way without an account, so the flow goes on with a local profile and needs no
    // sign-in.
    click(signIn->noAccountButton(), QStringLiteral("No account"));
    picker = waitShown<ProfilePickerDialog>(QStringLiteral("the picker again"));
    check(manager.profiles().size() == 2, QStringLiteral("two profiles"));

    // Row 1 is the second one, the profile just created.
    click(picker->rows()[1].rename, QStringLiteral("Rename"));
    form = waitShown<ProfileFormDialog>(QStringLiteral("the rename form"));
    // Selecting everything makes the typed text replace "Sara"; otherwise it would be added to the
    // old name.
    form->nameField()->selectAll();
    QTest::keyClicks(form->nameField(), QStringLiteral("Sara K"));
    // The rename is sent with Enter, while the creation above used the button, so both ways of
    // submitting the form are exercised.
    QTest::keyClick(form->nameField(), Qt::Key_Return);
    settle();
    check(manager.profiles()[1].name == QLatin1String("Sara K"), QStringLiteral("renamed to Sara K"));

    picker = waitShown<ProfilePickerDialog>(QStringLiteral("the picker after renaming"));
    click(picker->rows()[1].row, QStringLiteral("the row of Sara K"));
    check(manager.activeProfile() && manager.activeProfile()->name == QLatin1String("Sara K"),
          QStringLiteral("Sara K is active"));
    picture(QStringLiteral("profiles-switched-") + AppSettings::instance().languageCode());

    const QString file = QDir(g_pictures).filePath(QStringLiteral("sara.zorvaprofile"));
    // A file left by an earlier run would satisfy the exists check below without any export, and
    // could make the dialog ask about overwriting.
    QFile::remove(file);
    // Armed before the Export click, which may not return until the dialog is answered.
    answerFileDialog(file);
    picker = shown<ProfilePickerDialog>();
    click(picker->rows()[1].exportButton, QStringLiteral("Export"));
    check(waitFor([&] { return QFile::exists(file); }, 10000), QStringLiteral("the profile file was written"));
    // A file exists from the moment it is opened for writing, so a little time passes before it is
    // read back.
    settle();

    // Imports the file just exported, while its source profile still exists: the result must be an
    // additional profile, not a replacement.
    answerFileDialog(file);
    picker = shown<ProfilePickerDialog>();
    click(picker->importButton(), QStringLiteral("Import a file"));
    check(waitFor([&] { return manager.profiles().size() == 3; }, 10000), QStringLiteral("imported as a third profile"));
    // value() returns an empty profile when the import failed, so this becomes a failed check and
    // not an access out of range.
    check(manager.profiles().value(2).name == QLatin1String("Sara K"), QStringLiteral("the imported profile is Sara K"));
    settle();
    picture(QStringLiteral("profiles-imported-") + AppSettings::instance().languageCode());

    // Deletes from the end: with three rows, the first round takes index 2 and the second index 1,
    // which leaves the first profile.
    for (int round = 0; round < 2; ++round) {
        picker = waitShown<ProfilePickerDialog>(QStringLiteral("the picker before deleting"));
        const int rows = int(picker->rows().size());
        click(picker->rows()[rows - 1].deleteButton, QStringLiteral("Delete"));
        settle();
        ZorvaDialog* confirmation = topDialog();
        // The button is found by its object name, independent of the language. If no confirmation
        // opened, remove is null and click() counts the failure.
        QPushButton* remove = confirmation ? confirmation->findChild<QPushButton*>(QStringLiteral("confirmDelete")) : nullptr;
        if (round == 0)
            picture(QStringLiteral("profiles-delete-confirmation-") + AppSettings::instance().languageCode());
        click(remove, QStringLiteral("Delete (confirmed)"));
        // rows was read before the click, so the expected count is one less than what the picker
        // showed then.
        check(waitFor([&] { return int(manager.profiles().size()) == rows - 1; }, 10000),
              QStringLiteral("a profile was deleted"));
    }
    picker = waitShown<ProfilePickerDialog>(QStringLiteral("the picker with one profile"));
    check(picker->rows().size() == 1 && picker->rows()[0].deleteButton == nullptr,
          QStringLiteral("the last profile cannot be deleted"));
    picture(QStringLiteral("profiles-last-one-") + AppSettings::instance().languageCode());
    closeTopDialog();
    quitFromTheMenu();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // Qt derives its default settings and data locations from these names, so they are set before
    // the application starts and reads anything.
    QApplication::setApplicationName(QStringLiteral("Zorva Duvirirar"));
    QApplication::setOrganizationName(QStringLiteral("Zorva"));
    QApplication::setApplicationVersion(QStringLiteral(ZORVA_VERSION));
    // The program ends through the window's closed signal, connected below, and not because Qt
    // sees the last window go.
    QApplication::setQuitOnLastWindowClosed(false);

    const QStringList arguments = QApplication::arguments();
    // The program's own name counts as the first argument, so a mode and a folder make three.
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: zorva_ui_flow first-run|welcome|restart|profiles <pictures folder>\n");
        return 2;
    }
    const QString mode = arguments[1];
    g_pictures = arguments[2];
    QDir().mkpath(g_pictures);

    // The channel outlives the window: the application's widgets reach the shell's services until they are gone.
    HostChannel channel;
    host::HostWindow window;
    QObject::connect(&window, &host::HostWindow::closed, &application, &QCoreApplication::quit, Qt::QueuedConnection);
    host::LinuxHost host(channel.host(), window, {});
    host::TerminateHandshake handshake(channel.host());
    QObject::connect(&handshake, &host::TerminateHandshake::terminateNow, &application, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    startApp({}, channel, window);

    // Runs once exec() has started. The whole flow stays inside this one call, and its waits keep
    // the application's events going.
    QTimer::singleShot(0, &application, [mode] {
        say(QStringLiteral("mode ") + mode);
        if (mode == QLatin1String("first-run"))
            firstRun();
        else if (mode == QLatin1String("restart"))
            restart();
        else if (mode == QLatin1String("welcome")) {
            // When welcome() returns true but checks have failed, quitting is left to the common
            // test below.
            if (welcome() && g_failures == 0)
                quitFromTheMenu();
        }
        else if (mode == QLatin1String("profiles"))
            profiles();
        else
            check(false, QStringLiteral("a known mode"));
        // A flow that returned early on a failure has not asked to quit yet, so it is done here as
        // long as there is a window.
        if (g_failures > 0 && mainWindow())
            quitFromTheMenu();
    });
    // The program ends when the application's orderly quit has closed the window.
    QTimer::singleShot(180000, &application, [] {
        // Three minutes after the start. The flow's waits process timers too, so this can fire in
        // the middle of a step.
        check(false, QStringLiteral("the flow ended in time"));
        QCoreApplication::exit(1);
    });
    const int code = application.exec();
    say(QStringLiteral("%1 failed checks").arg(g_failures));
    // Failed checks win over an orderly quit, whose code would be 0.
    return g_failures > 0 ? 1 : code;
}
