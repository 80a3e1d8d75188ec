// zorva_ui_flow: the host program with a scripted user. It starts the
// application exactly as zorva_host does (same window, host channel and start-up)
// and then acts on its screens the way a person would, by clicking the controls
// they see and pressing their keys, saving a picture of the window after each
// step. Run on an X server with a fresh home folder (scripts/ui-flow.sh):
//
//   zorva_ui_flow first-run <pictures folder>   welcome, then settings: font, English, dark
//   zorva_ui_flow restart <pictures folder>     the choices of the first run are still there
//   zorva_ui_flow profiles <pictures folder>    create, rename, switch, export, import, delete
//   zorva_ui_flow mushaf <pictures folder>      the reader from the home screen: every display mode, keys,
//                                               wheel, drag, the lamp, three window sizes
//   zorva_ui_flow mushaf-restart <folder>       the reader opens again at the page it was left on
//   zorva_ui_flow reader-tools <folder>         the ayah menu (copy, image), search, index and page slider,
//                                               the reader settings and a surah's information
//
// It prints one line per step and ends with 0 when every check held.

#include "app/app_main.h"
#include "app/home/category_window.h"
#include "app/home/home_corner_buttons.h"
#include "app/home/home_shell.h"
#include "app/home/moment_card.h"
#include "app/home/patterned_card.h"
#include "app/home/prayer_card.h"
#include "app/home/service_card.h"
#include "base_ui/zorva_dialog.h"
#include "base/async.h"
#include "content/live/zorva_accounts.h"
#include "services/app_settings.h"
#include "support/live_gateway_server.h"
#include "support/sync_functions.h"
#include "content/content_root.h"
#include "content/download/content_downloader.h"
#include "content/update/app_updates.h"
#include "widgets/handed_down.h"
#include "features/announcements/announcements_window.h"
#include "content/live/announcements.h"
#include "content/live/live_gateway.h"
#include "features/app_update/app_update_window.h"
#include "features/khatmah/khatmah_create_window.h"
#include "features/khatmah/khatmah_list_view.h"
#include "features/khatmah/khatmah_progress_screen.h"
#include "features/khatmah/khatmah_store.h"
#include "features/mushaf/mushaf_screen.h"
#include "features/mushaf/quran_entry_screen.h"
#include "features/prayer_alerts/prayer_alerts_panel.h"
#include "features/prayer_times/city_picker.h"
#include "features/prayer_times/prayer_settings_window.h"
#include "l10n/app_localizations.h"
#include "mushafcore/auto_scroll_ctrl.h"
#include "mushafcore/auto_scroll_state.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_library.h"
#include "mushafcore/quran_reader_theme.h"
#include "mushafcore/reader_selection.h"
#include "mushafcore/reader_texts.h"
#include "mushafcore/ui/ayah_menu_dialog.h"
#include "mushafcore/ui/bookmarks_tab.h"
#include "mushafcore/ui/default_page_view.h"
#include "mushafcore/ui/index_tab.h"
#include "mushafcore/ui/mushaf_pull_chain.h"
#include "mushafcore/ui/page_jump_slider.h"
#include "mushafcore/ui/page_view_build.h"
#include "mushafcore/ui/patched_preload_page_view.h"
#include "mushafcore/ui/quran_library_screen.h"
#include "mushafcore/ui/reader_settings_window.h"
#include "mushafcore/ui/search_tab.h"
#include "mushafcore/ui/surah_info_window.h"
#include "platform/pcm_player_plugin.h"
#include "services/settings_store.h"
#include "support/http_test_server.h"
#include "support/release_note.h"
#include "utils/app_version.h"
#include "utils/arabic_digits.h"
#include "utils/build_info.h"
#include "utils/clock.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_text.h"
#include "features/mushaf/reader_bars.h"
#include "features/account/profile_sign_in.h"
#include "features/profile/profile_picker.h"
#include "features/profile/profile_window.h"
#include "features/profile/quran_stats/quran_stats_section.h"
#include "features/settings/legal_document.h"
#include "features/settings/settings_window.h"
#include "features/welcome/welcome_window.h"
#include "flows/flow_support.h"
#include "flow_clock.h"
#include "host_window.h"
#include "linux_host.h"
#include "platform/method_channel.h"
#include "profiles/profile_manager.h"
#include "services/app_settings.h"
#include "single_instance.h"
#include "terminate_handshake.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_navigator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QPointer>
#include <QScrollArea>
#include <QElapsedTimer>
#include <QListView>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <set>
#include <QWheelEvent>
#include <QTimer>

#include <cstdio>
#include <functional>

using namespace zorva;

namespace flow {

int g_failures = 0;
QString g_pictures;

zorva::host::FlowClock& appClock()
{
    // Never destroyed: sleeps of the root's services may still be parked on it when
    // the application object is gone, and its timer must not outlive the loop.
    static auto* clock = new zorva::host::FlowClock;
    return *clock;
}
int g_picture = 0;

void say(const QString& line)
{
    std::printf("ui flow: %s\n", qPrintable(line));
    std::fflush(stdout);
}

void check(bool condition, const QString& what)
{
    if (!condition)
        ++g_failures;
    say((condition ? QStringLiteral("ok     ") : QStringLiteral("FAILED ")) + what);
}

// Set once the flow's limit has passed: every wait then gives up at once, so the flow
// runs to its end through its failed checks, which tell what it was waiting for,
// instead of waiting on until the test is killed with nothing said.
bool g_outOfTime = false;

// What an action brings about is awaited, never assumed after a fixed pause: a
// sanitized build beside a full parallel test run takes many times longer than a
// plain one on a quiet machine.
bool waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    bool held = false;
    // Ends early only when out of time; whether the condition held is what counts.
    const bool ended = QTest::qWaitFor([&] { return (held = condition()) || g_outOfTime; }, timeoutMs);
    return ended && held;
}

// A check of what an action brings about, awaited; the message, which tells what was
// shown, is made after the wait.
void checkSoon(const std::function<bool()>& condition, const std::function<QString()>& what)
{
    const bool held = waitFor(condition);
    check(held, what());
}

void settle(int ms)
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

zorva::ContentRoot* contentRoot()
{
    zorva::ContentRoot* root = zorva::handedDown<zorva::ContentRoot*>(mainWindow()).value_or(nullptr);
    check(root != nullptr, QStringLiteral("the content root is there"));
    return root;
}

void picture(const QString& name)
{
    QWidget* window = mainWindow();
    if (!window)
        return;
    const QString file = QStringLiteral("%1/%2-%3.png").arg(g_pictures).arg(++g_picture, 2, 10, QLatin1Char('0')).arg(name);
    // Every dialog, the reader's too, is drawn inside the main window. Written at
    // zlib's fastest level (quality 80): the default level took twice the time for a
    // file a sixth smaller, on every one of the flows' few hundred pictures.
    window->grab().save(file, "PNG", 80);
    say(QStringLiteral("picture ") + file);
}

ZorvaDialog* topDialog()
{
    const QList<ZorvaDialog*> open = ZorvaDialog::openOver(mainWindow());
    return open.isEmpty() ? nullptr : open.last();
}

// A real click in the middle of a control, as the window system delivers it, once the
// control shows and takes clicks: a list that was just rebuilt shows its rows a moment later.
void click(QAbstractButton* button, const QString& what)
{
    const QPointer<QAbstractButton> target(button);
    waitFor([&] { return !target || (target->isVisible() && target->isEnabled()); });
    check(target && target->isVisible() && target->isEnabled(), QStringLiteral("can click ") + what);
    if (!target)
        return;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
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
    QApplication::setActiveWindow(window);
    QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
    settle();
}

void closeTopDialog()
{
    if (ZorvaDialog* dialog = topDialog()) {
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Escape);
        settle();
    }
}

void quitFromTheMenu()
{
    QWidget* window = mainWindow();
    for (QMenuBar* bar : window->findChildren<QMenuBar*>())
        for (QAction* menu : bar->actions())
            if (menu->menu())
                for (QAction* item : menu->menu()->actions())
                    if (item->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_Q)) {
                        say(QStringLiteral("quitting through ") + item->text());
                        item->trigger();
                        return;
                    }
    check(false, QStringLiteral("the menu has a quit item"));
    QCoreApplication::exit(1);
}

void waitForHome()
{
    check(waitFor([] { return mainWindow() && mainWindow()->isVisible() && home() && home()->isVisible(); }),
          QStringLiteral("the home screen is shown"));
    settle(1500);
}

void useLanguage(const QString& lang)
{
    if (zorva::AppSettings::instance().languageCode() == lang)
        return;
    zorva::fireAndForget(zorva::AppSettings::instance().setLocale(QLocale(lang)), QStringLiteral("flow language"));
    check(waitFor([&] { return zorva::AppSettings::instance().languageCode() == lang; }),
          QStringLiteral("the interface is ") + lang);
    settle(600);
}

void useLoopbackGateway(zorva::ZorvaAccounts& accounts, const zorva::test::LiveGatewayServer& server,
                        std::function<QCoro::Task<bool>(QString)> openBrowser)
{
    zorva::ZorvaSessionServices services = accounts.services();
    services.functionsAddress = server.base();
    services.signInPage = server.signInPage();
    services.openBrowser = std::move(openBrowser);
    accounts.setServices(services);
}

zorva::ZorvaAccountSession* loopbackSession(const zorva::test::LiveGatewayServer& server,
                                            std::function<QCoro::Task<bool>(QString)> openBrowser)
{
    zorva::ZorvaAccounts* accounts = zorva::handedDown<zorva::ZorvaAccounts*>(mainWindow()).value_or(nullptr);
    check(accounts != nullptr, QStringLiteral("the root hands down the account sessions"));
    if (!accounts)
        return nullptr;
    useLoopbackGateway(*accounts, server, std::move(openBrowser));
    const auto profile = zorva::ProfileManager::instance().activeProfile();
    zorva::ZorvaAccountSession* session = profile ? &accounts->of(profile->id) : nullptr;
    check(session && waitFor([&] { return session->loaded(); }), QStringLiteral("the session has read its file"));
    return session;
}

namespace {

QCoro::Task<bool> signInOnPage(zorva::test::LiveGatewayServer* server, QString uid, QString address)
{
    server->completeSignIn(QUrlQuery(QUrl(address)).queryItemValue(QStringLiteral("handle")), uid);
    co_return true;
}

} // namespace

std::function<QCoro::Task<bool>(QString)> browserSigningIn(zorva::test::LiveGatewayServer& server, QString uid)
{
    return [server = &server, uid = std::move(uid)](QString address) {
        return signInOnPage(server, uid, std::move(address));
    };
}

void backToHome()
{
    if (zorva::ZorvaNavigator* navigator = homeNavigator())
        navigator->popToHome();
    settle();
}

std::map<QString, std::function<void()>>& registeredFlows()
{
    static std::map<QString, std::function<void()>> flows;
    return flows;
}

MushafScreen* openMushafScreen()
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(home());
    MushafScreen* screen = nullptr;
    check(waitFor([&] { return (screen = navigator ? qobject_cast<MushafScreen*>(navigator->top()) : nullptr); }),
          QStringLiteral("the mushaf is shown"));
    // The first pages typeset once the page font is read.
    settle(2500);
    return screen;
}

// The home screen's Quran opener: the moment card's "continue reading" half.
MushafScreen* openMushafFromHome()
{
    MomentCard* moment = nullptr;
    if (home())
        for (PatternedCard* card : home()->bandCards())
            if (auto* found = qobject_cast<MomentCard*>(card->child()))
                moment = found;
    check(moment != nullptr, QStringLiteral("the home screen shows the moment card"));
    if (!moment)
        return nullptr;
    QTest::mouseClick(moment->readingHalf(), Qt::LeftButton, {}, moment->readingHalf()->rect().center());
    return openMushafScreen();
}

void answerFileDialog(const QString& path)
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, path] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) {
                poll->deleteLater();
                // As a person does: the whole path typed into the name field, then Enter.
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                check(name != nullptr, QStringLiteral("the file dialog has a name field"));
                if (!name) {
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

} // namespace flow

using namespace flow;

namespace {

// Scrolls the settings down to a legal row and opens its document; Escape closes it.
void showLegalDocumentFrom(SettingsWindow* settings, QAbstractButton* row, const QString& name)
{
    if (auto* scroll = settings->findChild<QScrollArea*>())
        scroll->ensureWidgetVisible(row);
    settle();
    picture(QStringLiteral("settings-about-") + AppSettings::instance().languageCode());
    click(row, name);
    if (!waitShown<LegalDocumentWindow>(QStringLiteral("the legal document")))
        return;
    settle(600);
    picture(name);
    closeTopDialog();
    check(shown<LegalDocumentWindow>() == nullptr, QStringLiteral("Escape closes the legal document"));
}

// Through the welcome pages in Arabic, to the home screen.
} // namespace

bool flow::welcome()
{
    waitForHome();
    auto* welcome = waitShown<WelcomeWindow>(QStringLiteral("the welcome"));
    if (!welcome)
        return false;
    check(welcome->step() == WelcomeWindow::Step::Language, QStringLiteral("the welcome starts at the language page"));
    picture(QStringLiteral("welcome-language-ar"));
    click(welcome->continueButton(), QStringLiteral("Continue (language)"));
    welcome = shown<WelcomeWindow>();
    check(welcome && welcome->step() == WelcomeWindow::Step::Greeting, QStringLiteral("the greeting follows"));
    picture(QStringLiteral("welcome-greeting-ar"));
    click(welcome->continueButton(), QStringLiteral("Continue (greeting)"));
    welcome = shown<WelcomeWindow>();
    check(welcome && welcome->step() == WelcomeWindow::Step::SignIn, QStringLiteral("the last page follows"));
    check(!welcome->guestButton()->isEnabled(), QStringLiteral("guest is closed before agreeing"));
    QTest::mouseClick(welcome->agreementBox(), Qt::LeftButton, {}, QPoint(8, welcome->agreementBox()->height() / 2));
    settle();
    check(welcome->agreed(), QStringLiteral("the agreement is checked"));
    picture(QStringLiteral("welcome-agreement-ar"));
    click(welcome->guestButton(), QStringLiteral("Continue as guest"));
    check(waitFor([] { return topDialog() == nullptr; }), QStringLiteral("the welcome closed"));
    picture(QStringLiteral("home-ar"));
    return true;
}

namespace {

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
    settings = shown<SettingsWindow>();
    click(settings->fontSelector()->segment(1), QStringLiteral("the Almarai font"));
    check(AppSettings::instance().font() == AppFont::Almarai, QStringLiteral("the font is Almarai"));
    check(QFontInfo(qApp->font()).family() == QLatin1String("Almarai"),
          QStringLiteral("the interface is drawn in Almarai itself, not a stand-in"));
    picture(QStringLiteral("settings-ar-almarai"));
    closeTopDialog();
    picture(QStringLiteral("home-ar-almarai"));

    pressSettingsShortcut();
    settings = waitShown<SettingsWindow>(QStringLiteral("the settings window again"));
    click(settings->languageSelector()->segment(1), QStringLiteral("English"));
    settle(600);
    check(AppSettings::instance().languageCode() == QLatin1String("en"), QStringLiteral("the interface is English"));
    check(mainWindow()->windowTitle() == QLatin1String("Zorva"), QStringLiteral("the window title is English"));
    check(QFontInfo(qApp->font()).family() == QLatin1String("Zain"), QStringLiteral("English is drawn in Zain"));
    check(home()->layoutDirection() == Qt::LeftToRight, QStringLiteral("the home screen runs left to right"));
    picture(QStringLiteral("settings-en"));
    settings = shown<SettingsWindow>();
    click(settings->swatches().value(6), QStringLiteral("the dark palette"));
    settle(600);
    check(AppSettings::instance().palette() == ZorvaPalette::Dark, QStringLiteral("the palette is dark"));
    picture(QStringLiteral("settings-en-dark"));
    showLegalDocumentFrom(settings, settings->privacyRow(), QStringLiteral("privacy-en-dark"));
    closeTopDialog();
    picture(QStringLiteral("home-en-dark"));
    quitFromTheMenu();
}

void restart()
{
    waitForHome();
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

void profiles()
{
    waitForHome();
    ProfileManager& manager = ProfileManager::instance();
    click(home()->cornerButton(QStringLiteral("profile")), QStringLiteral("the profile button"));
    auto* picker = waitShown<ProfilePickerDialog>(QStringLiteral("the profile picker"));
    if (!picker)
        return;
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
    click(signIn->noAccountButton(), QStringLiteral("No account"));
    picker = waitShown<ProfilePickerDialog>(QStringLiteral("the picker again"));
    check(manager.profiles().size() == 2, QStringLiteral("two profiles"));

    click(picker->rows()[1].rename, QStringLiteral("Rename"));
    form = waitShown<ProfileFormDialog>(QStringLiteral("the rename form"));
    form->nameField()->selectAll();
    QTest::keyClicks(form->nameField(), QStringLiteral("Sara K"));
    QTest::keyClick(form->nameField(), Qt::Key_Return);
    check(waitFor([&] { return manager.profiles().size() > 1 && manager.profiles()[1].name == QLatin1String("Sara K"); }), QStringLiteral("renamed to Sara K"));

    picker = waitShown<ProfilePickerDialog>(QStringLiteral("the picker after renaming"));
    // The picker makes its rows anew after the rename: the row to click is the one with the new name.
    waitFor([&] {
        return picker->rows().size() > 1 && picker->rows()[1].name->text() == QLatin1String("Sara K")
               && picker->rows()[1].row->isVisible();
    });
    click(picker->rows()[1].row, QStringLiteral("the row of Sara K"));
    check(waitFor([&] { return manager.activeProfile() && manager.activeProfile()->name == QLatin1String("Sara K"); }), QStringLiteral("Sara K is active"));
    picture(QStringLiteral("profiles-switched-") + AppSettings::instance().languageCode());

    const QString file = QDir(g_pictures).filePath(QStringLiteral("sara.zorvaprofile"));
    QFile::remove(file);
    answerFileDialog(file);
    picker = shown<ProfilePickerDialog>();
    click(picker->rows()[1].exportButton, QStringLiteral("Export"));
    check(waitFor([&] { return QFile::exists(file); }), QStringLiteral("the profile file was written"));
    settle();

    answerFileDialog(file);
    picker = shown<ProfilePickerDialog>();
    click(picker->importButton(), QStringLiteral("Import a file"));
    check(waitFor([&] { return manager.profiles().size() == 3; }), QStringLiteral("imported as a third profile"));
    check(manager.profiles().value(2).name == QLatin1String("Sara K"), QStringLiteral("the imported profile is Sara K"));
    settle();
    picture(QStringLiteral("profiles-imported-") + AppSettings::instance().languageCode());

    for (int round = 0; round < 2; ++round) {
        picker = waitShown<ProfilePickerDialog>(QStringLiteral("the picker before deleting"));
        const int rows = int(picker->rows().size());
        click(picker->rows()[rows - 1].deleteButton, QStringLiteral("Delete"));
        settle();
        ZorvaDialog* confirmation = topDialog();
        QPushButton* remove = confirmation ? confirmation->findChild<QPushButton*>(QStringLiteral("confirmDelete")) : nullptr;
        if (round == 0)
            picture(QStringLiteral("profiles-delete-confirmation-") + AppSettings::instance().languageCode());
        click(remove, QStringLiteral("Delete (confirmed)"));
        // The manager drops the profile from its list before its files and index are
        // written, and tells the picker only then: the next round must see the rows
        // of the list after the deletion, not a stale row of the one just deleted.
        check(waitFor([&] {
                  ProfilePickerDialog* redrawn = shown<ProfilePickerDialog>();
                  return int(manager.profiles().size()) == rows - 1 && redrawn && int(redrawn->rows().size()) == rows - 1;
              }),
              QStringLiteral("a profile was deleted"));
    }
    picker = waitShown<ProfilePickerDialog>(QStringLiteral("the picker with one profile"));
    // The picker redraws its rows after the manager's change, not with it.
    check(waitFor([&] {
              picker = shown<ProfilePickerDialog>();
              return picker && picker->rows().size() == 1 && picker->rows()[0].deleteButton == nullptr;
          }),
          QStringLiteral("the last profile cannot be deleted"));
    picture(QStringLiteral("profiles-last-one-") + AppSettings::instance().languageCode());
    closeTopDialog();
    quitFromTheMenu();
}

// --- the mushaf

mushafcore::QuranCtrl& reader() { return mushafcore::QuranLibrary::quranCtrl(); }
int currentPage() { return reader().state().currentPage.get(); }
std::optional<int> storedLastPage()
{
    try {
        return reader().repository().getLastPage();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

mushafcore::PatchedPreloadPageView* pagedList(MushafScreen* screen)
{
    auto* view = qobject_cast<mushafcore::ReaderPagedView*>(screen->reader()->pageView());
    return view ? view->pageView() : nullptr;
}

// Input that comes while a page still turns is dropped, as a reader expects of a fast
// double press, so every key, wheel and drag waits for the reader to be at rest first:
// as long as a sanitized build on a loaded machine may take.
void waitForRestingReader()
{
    waitFor([] { return !reader().turnInProgress(); }, 15000);
}

void pressKey(MushafScreen* screen, Qt::Key key)
{
    waitForRestingReader();
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : screen;
    QTest::keyClick(target, key);
    settle(700);
}

// One wheel movement of `eighths` 1/8 degree steps down, over the middle of the
// reader, handed from the widget under the pointer up to its parents until one
// takes it, as the window system's wheel events travel (synthetic ones do not).
void wheel(MushafScreen* screen, int eighths)
{
    waitForRestingReader();
    QWidget* target = screen->reader()->pageView();
    const QPoint centre = target->rect().center();
    QWidget* under = target->childAt(centre) ? target->childAt(centre) : target;
    for (QWidget* w = under; w; w = w->parentWidget()) {
        const QPointF at = w->mapFromGlobal(target->mapToGlobal(QPointF(centre)));
        QWheelEvent event(at, w->mapToGlobal(at), QPoint(), QPoint(0, -eighths), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        event.ignore();
        QApplication::sendEvent(w, &event);
        if (event.isAccepted() || w == screen)
            break;
    }
    settle(700);
}

// A slow drag of the page by a share of its width, as a hand does it, held still
// before the release so that it does not fling. Each event carries its time, as
// the window system's do.
void drag(MushafScreen* screen, double share)
{
    mushafcore::PatchedPreloadPageView* list = pagedList(screen);
    if (!list)
        return;
    waitForRestingReader();
    QElapsedTimer clock;
    clock.start();
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), QPointF(list->mapToGlobal(at)), Qt::LeftButton, buttons, Qt::NoModifier);
        event.setTimestamp(quint64(clock.elapsed()) + 1);
        QApplication::sendEvent(list, &event);
    };
    const QPoint from = list->rect().center();
    const int dx = int(share * list->width());
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    constexpr int kSteps = 30;
    for (int step = 1; step <= kSteps; ++step) {
        QTest::qWait(20);
        send(QEvent::MouseMove, from + QPoint(dx * step / kSteps, 0), Qt::LeftButton);
    }
    QTest::qWait(300);
    send(QEvent::MouseMove, from + QPoint(dx, 0), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, from + QPoint(dx, 0), Qt::NoButton);
    settle(1200);
}

// A click on the chain's pull, where the chain widget itself answers.
void pullChain(mushafcore::MushafPullChain* chain)
{
    const QPoint centre = chain->touchBox().center();
    QWidget* target = chain->childAt(centre) ? chain->childAt(centre) : chain;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(chain, centre));
    settle(2200);
}

void resizeWindow(QSize size)
{
    QWidget* window = mainWindow();
    window->showNormal();
    window->resize(size);
    settle(900);
}

QString kindName(mushafcore::ReaderViewKind kind)
{
    switch (kind) {
    case mushafcore::ReaderViewKind::autoScroll: return QStringLiteral("auto-scroll");
    case mushafcore::ReaderViewKind::defaultPaged: return QStringLiteral("default");
    case mushafcore::ReaderViewKind::verticalChain: return QStringLiteral("vertical chain");
    case mushafcore::ReaderViewKind::singleScrollable: return QStringLiteral("single scrollable");
    case mushafcore::ReaderViewKind::dualPage: return QStringLiteral("two pages");
    case mushafcore::ReaderViewKind::ayahWithTafsirInline: return QStringLiteral("ayah with tafsir");
    case mushafcore::ReaderViewKind::quranWithTafsirSide: return QStringLiteral("tafsir beside");
    }
    return {};
}

void expectView(MushafScreen* screen, mushafcore::ReaderViewKind kind, const QString& when)
{
    checkSoon([&] { return screen->reader()->choice().kind == kind; }, [&] {
        return when + QStringLiteral(": the ") + kindName(kind) + QStringLiteral(" view shows (")
               + kindName(screen->reader()->choice().kind) + QLatin1Char(')');
    });
}

void expectPage(int page, const QString& after)
{
    // A turn moves the current page when its animation ends.
    checkSoon([page] { return currentPage() == page; },
              [&] { return after + QStringLiteral(": page %1 (shown %2)").arg(page).arg(currentPage()); });
    check(waitFor([page] { return storedLastPage() == page; }), after + QStringLiteral(": the stored last page follows"));
}

void mushaf()
{
    waitForHome();
    const QString language = AppSettings::instance().languageCode();
    const QString dark = ZorvaEduTheme::specFor(AppSettings::instance().palette()).dark ? u"-dark"_qs : QString();
    const QString suffix = language + dark;
    resizeWindow(QSize(1600, 1000));
    const std::optional<int> storedBefore = storedLastPage();
    MushafScreen* screen = openMushafFromHome();
    if (!screen)
        return;
    reader().setPageFlow(mushafcore::PageFlow::spread);
    settle();
    expectView(screen, mushafcore::ReaderViewKind::dualPage, QStringLiteral("a wide window with the spread flow"));
    // A spread is known by its odd, right-hand page.
    const int opened = currentPage() - (currentPage() + 1) % 2;
    check(opened == storedBefore.value_or(1) - (storedBefore.value_or(1) + 1) % 2,
          QStringLiteral("the mushaf opens on the spread of the stored page (%1)").arg(currentPage()));
    picture(QStringLiteral("mushaf-spread-") + suffix);

    // The next page lies to the left, as in a printed mushaf.
    pressKey(screen, Qt::Key_Left);
    expectPage(opened + 2, QStringLiteral("the left arrow in the spread"));
    pressKey(screen, Qt::Key_Right);
    expectPage(opened, QStringLiteral("the right arrow in the spread"));
    pressKey(screen, Qt::Key_Left);
    expectPage(opened + 2, QStringLiteral("the left arrow again"));
    picture(QStringLiteral("mushaf-spread-next-") + suffix);

    // The lamp: pulled, the reader goes dark (or light) and the room follows.
    const bool wasDark = mushafcore::QuranReaderTheme::instance().isDarkPage();
    mushafcore::MushafPullChain* chain = screen->pullChain();
    check(chain && chain->isVisible(), QStringLiteral("the pull chain hangs beside the book"));
    if (chain && chain->isVisible()) {
        pullChain(chain);
        check(waitFor([&] { return mushafcore::QuranReaderTheme::instance().isDarkPage() != wasDark; }), QStringLiteral("pulling the chain switches the reader's palette"));
        picture(QStringLiteral("mushaf-spread-lamp-") + suffix);
        pullChain(chain);
        check(waitFor([&] { return mushafcore::QuranReaderTheme::instance().isDarkPage() == wasDark; }), QStringLiteral("pulling it again switches back"));
    }

    // One page at a time.
    reader().setPageFlow(mushafcore::PageFlow::horizontal);
    settle();
    expectView(screen, mushafcore::ReaderViewKind::defaultPaged, QStringLiteral("the horizontal flow"));
    picture(QStringLiteral("mushaf-single-") + suffix);
    int page = currentPage();
    pressKey(screen, Qt::Key_Left);
    expectPage(page + 1, QStringLiteral("the left arrow"));
    wheel(screen, 120);
    expectPage(page + 2, QStringLiteral("one wheel notch"));
    wheel(screen, 32);
    expectPage(page + 2, QStringLiteral("a wheel movement under a notch"));
    wheel(screen, -120);
    expectPage(page + 1, QStringLiteral("one wheel notch up"));
    // Right to left: the content dragged to the right shows the next page.
    drag(screen, 0.3);
    expectPage(page + 1, QStringLiteral("a drag short of half-way"));
    drag(screen, 0.6);
    expectPage(page + 2, QStringLiteral("a drag past half-way"));
    drag(screen, -0.6);
    expectPage(page + 1, QStringLiteral("a drag back past half-way"));

    // The pages chained downwards.
    reader().setPageFlow(mushafcore::PageFlow::vertical);
    settle();
    expectView(screen, mushafcore::ReaderViewKind::verticalChain, QStringLiteral("the vertical flow"));
    page = currentPage();
    wheel(screen, 120);
    expectPage(page + 1, QStringLiteral("one wheel notch in the chain"));
    picture(QStringLiteral("mushaf-vertical-") + suffix);

    // Auto-scroll replaces the view; paused, its speed panel shows with the chrome.
    mushafcore::AutoScrollCtrl& autoScroll = mushafcore::AutoScrollCtrl::instance();
    autoScroll.startAutoScroll(currentPage());
    settle(1200);
    expectView(screen, mushafcore::ReaderViewKind::autoScroll, QStringLiteral("auto-scroll"));
    autoScroll.pauseAutoScroll();
    reader().isShowControl.set(true);
    settle(600);
    check(waitFor([&] { return screen->reader()->overlayShown(); }), QStringLiteral("the paused auto-scroll shows its panel"));
    picture(QStringLiteral("mushaf-auto-scroll-paused-") + suffix);
    autoScroll.stopAutoScroll();
    reader().isShowControl.set(false);
    settle(900);
    expectView(screen, mushafcore::ReaderViewKind::verticalChain, QStringLiteral("auto-scroll stopped"));

    // Three windows (the main window is at least 1024 wide, so every one of them
    // holds a spread): the spread flow shows two pages, the horizontal flow one.
    for (const QSize size : {QSize(1600, 1000), QSize(1024, 1300), QSize(1200, 640)}) {
        resizeWindow(size);
        const QSize inside = screen->reader()->size();
        const QString window = QStringLiteral("a %1x%2 window (reader %3x%4)")
                                   .arg(size.width()).arg(size.height()).arg(inside.width()).arg(inside.height());
        reader().setPageFlow(mushafcore::PageFlow::spread);
        settle(900);
        expectView(screen, mushafcore::ReaderViewKind::dualPage, window + QStringLiteral(", spread flow"));
        picture(QStringLiteral("mushaf-%1x%2-spread-").arg(size.width()).arg(size.height()) + suffix);
        reader().setPageFlow(mushafcore::PageFlow::horizontal);
        settle(900);
        expectView(screen, mushafcore::ReaderViewKind::defaultPaged, window + QStringLiteral(", horizontal flow"));
        picture(QStringLiteral("mushaf-%1x%2-single-").arg(size.width()).arg(size.height()) + suffix);
    }
    reader().setPageFlow(mushafcore::PageFlow::spread);
    resizeWindow(QSize(1600, 1000));

    // Escape goes back to the home screen.
    pressKey(screen, Qt::Key_Escape);
    check(waitFor([] { return ZorvaNavigator::of(home()) && ZorvaNavigator::of(home())->depth() == 1; }),
          QStringLiteral("Escape closes the mushaf"));
    say(QStringLiteral("left the mushaf on page %1").arg(currentPage()));
    quitFromTheMenu();
}

// The profile window from the profile button, as a person reaches it; the
// statistics are checked once their read has finished.
QuranStatsSection* openProfileStatistics()
{
    click(home()->cornerButton(QStringLiteral("profile")), QStringLiteral("the profile button"));
    auto* picker = waitShown<ProfilePickerDialog>(QStringLiteral("the profile picker"));
    if (!picker)
        return nullptr;
    click(picker->yourProfileButton(), QStringLiteral("Your profile"));
    auto* window = waitShown<ProfileWindow>(QStringLiteral("the profile window"));
    if (!window)
        return nullptr;
    check(waitFor([window] { return window->statsSection() && !window->statsSection()->cardTitles().isEmpty(); }),
          QStringLiteral("the profile window's statistics were read"));
    settle(800);
    return window->statsSection();
}

void mushafRestart()
{
    waitForHome();
    // The pages turned in the last run are in the profile's statistics.
    if (QuranStatsSection* stats = openProfileStatistics()) {
        check(stats->findText(QStringLiteral("statsNotRead")) == nullptr,
              QStringLiteral("the statistics show the reading of the last run"));
        check(stats->findText(QStringLiteral("statsBestDay")) != nullptr,
              QStringLiteral("the statistics name a best day of reading"));
        picture(QStringLiteral("profile-statistics-after-reading"));
        closeTopDialog();
        if (topDialog())
            closeTopDialog();
    }
    const std::optional<int> stored = storedLastPage();
    check(stored && *stored > 1, QStringLiteral("a last page was stored before the restart"));
    MushafScreen* screen = openMushafFromHome();
    if (!screen)
        return;
    check(stored && currentPage() == *stored,
          QStringLiteral("the mushaf opens on the stored page %1 (shown %2)").arg(stored.value_or(0)).arg(currentPage()));
    picture(QStringLiteral("mushaf-restart"));
    pressKey(screen, Qt::Key_Escape);
    quitFromTheMenu();
}


// --- the Quran entry screen: from the home screen's Quran category, its read card
// back into the mushaf, and the other editions, offered while no catalog is loaded

// The Quran entry screen from the home screen's Quran category.
QuranEntryScreen* openQuranEntryFromHome()
{
    ServiceCard* quranCategory = nullptr;
    int quranIndex = -1;
    for (ServiceCard* card : home()->serviceCards())
        for (int i = 0; i < int(card->features().size()); ++i)
            if (card->features()[size_t(i)].id == QLatin1String("quran") && !quranCategory) {
                quranCategory = card;
                quranIndex = i;
            }
    check(quranCategory != nullptr, QStringLiteral("a home category holds the Quran"));
    if (!quranCategory)
        return nullptr;
    QTest::mouseClick(quranCategory->tapArea(), Qt::LeftButton);
    if (quranCategory->features().size() > 1) {
        auto* category = waitShown<CategoryWindow>(QStringLiteral("the Quran category's window"));
        if (!category)
            return nullptr;
        QTest::mouseClick(category->tiles().at(quranIndex)->tapArea(), Qt::LeftButton);
    }
    ZorvaNavigator* navigator = ZorvaNavigator::of(home());
    QuranEntryScreen* entry = nullptr;
    check(waitFor([&] { return (entry = navigator ? qobject_cast<QuranEntryScreen*>(navigator->top()) : nullptr); }),
          QStringLiteral("the Quran feature opens the entry screen"));
    return entry;
}

void quranEntry()
{
    waitForHome();
    const QString suffix = AppSettings::instance().languageCode()
                           + (ZorvaEduTheme::specFor(AppSettings::instance().palette()).dark ? u"-dark"_qs : QString());
    QuranEntryScreen* entry = openQuranEntryFromHome();
    if (!entry)
        return;
    ZorvaNavigator* navigator = ZorvaNavigator::of(home());
    check(waitFor([&] { return entry->readCard() && entry->readCard()->isVisible(); }), QStringLiteral("the entry screen offers to read the mushaf"));
    check(waitFor([&] { return entry->lastPage().has_value(); }), QStringLiteral("the entry screen knows the last page read"));
    if (entry->lastPage())
        check(entry->readCard()->subtitleText()
                  && entry->readCard()->subtitleText()->text().contains(
                      fillIn(AppLocalizations::of().editionIndexPage(),
                             {{u"page", arabicDigits(*entry->lastPage(), !AppLocalizations::of().isEnglish())}})),
              QStringLiteral("the read card says where the reading stopped: ")
                  + (entry->readCard()->subtitleText() ? entry->readCard()->subtitleText()->text() : QString()));
    picture(QStringLiteral("quran-entry-") + suffix);

    // No download catalog is loaded, so every edition is offered with its download card.
    check(entry->editionsCard() && entry->editionsCard()->isVisible(), QStringLiteral("the other editions are offered"));
    if (entry->editionsCard()) {
        QTest::mouseClick(entry->editionsCard()->tapArea(), Qt::LeftButton);
        OtherEditionsScreen* editions = nullptr;
        check(waitFor([&] { return (editions = qobject_cast<OtherEditionsScreen*>(navigator->top())); }),
              QStringLiteral("the other editions screen opens"));
        if (editions) {
            checkSoon([&] { return editions->shownEditions().size() == 4; }, [&] {
                return QStringLiteral("four editions are listed (%1)").arg(editions->shownEditions().join(u','));
            });
            for (const QString& id : editions->shownEditions())
                check(!editions->isInstalledCard(id), QStringLiteral("%1 is offered for download").arg(id));
            picture(QStringLiteral("quran-other-editions-") + suffix);
            auto* back = editions->findChild<QAbstractButton*>(QStringLiteral("pageBack"));
            check(back != nullptr, QStringLiteral("the editions screen has a back button"));
            if (back)
                QTest::mouseClick(back, Qt::LeftButton);
            check(waitFor([&] { return navigator->top() == entry; }), QStringLiteral("Back goes to the entry screen"));
        }
    }

    // The read card opens the mushaf at the stored page; closing it comes back here.
    const std::optional<int> stored = entry->lastPage();
    QTest::mouseClick(entry->readCard()->tapArea(), Qt::LeftButton);
    MushafScreen* screen = openMushafScreen();
    if (!screen)
        return;
    check(!stored || currentPage() == *stored || currentPage() == *stored - 1 || currentPage() == *stored + 1,
          QStringLiteral("the mushaf opens at the stored page %1 (shown %2)").arg(stored.value_or(0)).arg(currentPage()));
    pressKey(screen, Qt::Key_Left);
    settle(600);
    // Escape closes the mushaf, which deletes itself: it is not touched after.
    pressKey(screen, Qt::Key_Escape);
    check(waitFor([&] { return navigator->top() == entry; }), QStringLiteral("closing the mushaf comes back to the entry screen"));
    checkSoon(
        [&] {
            const std::optional<int> storedNow = storedLastPage();
            return storedNow && storedNow != stored && entry->lastPage() == storedNow;
        },
        [&] {
            return QStringLiteral("the read card follows the page read last (stored %1, card %2)")
                .arg(storedLastPage().value_or(0))
                .arg(entry->lastPage().value_or(0));
        });
    picture(QStringLiteral("quran-entry-after-reading-") + suffix);
    quitFromTheMenu();
}

// --- the reader's tools: the ayah menu, search, the index with its page slider,
// the settings window and a surah's information, each as a user reaches it

} // namespace

QString flow::lang() { return AppSettings::instance().languageCode(); }

namespace {
// The label the flow types for its first bookmark, in the interface's language.
QString bookmarkLabel() { return lang() == QLatin1String("ar") ? u"قبل النوم"_qs : u"Before sleep"_qs; }

// A button of the mushaf's bars, by what it says to a screen reader.
void barButton(const QString& name)
{
    auto* button = awaitWidget<ReaderBarButton>([&](ReaderBarButton* b) { return b->accessibleName() == name; });
    check(button != nullptr, QStringLiteral("the bar shows ") + name);
    if (button)
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    settle(800);
}

ZorvaDialog* awaitDialog(const QString& name)
{
    return awaitWidget<ZorvaDialog>([&](ZorvaDialog* d) { return d->objectName() == name; });
}

mushafcore::PageViewBuild* shownPage()
{
    const int index = currentPage() - 1;
    return visibleWidget<mushafcore::PageViewBuild>(
        [&](mushafcore::PageViewBuild* page) { return page->pageIndex() == index && page->isReady(); });
}

// A right click down the middle of the shown page, from `from` (a fraction of its
// height) on, until one lands on a word.
// The menu of the first ayah down the page from `from` that is not in `skip`:
// where the page sits under the bars depends on what ran before, so a fixed
// height can land twice on one long ayah.
mushafcore::AyahMenuDialog* openAyahMenu(double from = 1.0 / 3, const std::set<int>& skip = {})
{
    mushafcore::PageViewBuild* page = nullptr;
    waitFor([&] { return (page = shownPage()) != nullptr; });
    check(page != nullptr, QStringLiteral("the shown page is drawn"));
    if (!page)
        return nullptr;
    for (int y = int(page->height() * from); y < page->height() * 5 / 6; y += 14) {
        const QPoint at(page->width() / 2, y);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, page->mapToGlobal(at));
        QApplication::sendEvent(page, &event);
        // A click between words opens nothing, so each try waits only a little.
        auto* menu = awaitWidget<mushafcore::AyahMenuDialog>({}, 1500);
        if (!menu)
            continue;
        const std::vector<int>& selected = reader().selection().selectedAyahs();
        if (selected.empty() || !skip.contains(selected.front()))
            return menu;
        menu->close();
        waitFor([] { return visibleWidget<mushafcore::AyahMenuDialog>() == nullptr; }, 3000);
        settle(300);
    }
    check(false, QStringLiteral("a right click on a word opens the ayah menu"));
    return nullptr;
}

} // namespace

mushafcore::AyahMenuDialog* flow::openAyahMenuOnShownPage(double from) { return openAyahMenu(from); }

bool flow::clickWordOnShownPage(const mushafcore::WordRef& word)
{
    mushafcore::PageViewBuild* page = nullptr;
    waitFor([&] { return (page = shownPage()) != nullptr; });
    QWidget* window = page ? page->window() : nullptr;
    const QString what = QStringLiteral("a click on word %1 of %2:%3").arg(word.word).arg(word.surah).arg(word.ayah);
    for (int y = 0; window && y < page->height(); y += 3)
        for (int x = 0; x < page->width(); x += 3) {
            const std::optional<mushafcore::WordHit> hit = page->hitAt(QPointF(x, y));
            if (!hit || hit->role != mushafcore::PieceRole::word || !(hit->wordRef == word))
                continue;
            // Where the bars cover the page the click would be theirs.
            if (window->childAt(page->mapTo(window, QPoint(x, y))) != page)
                continue;
            QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(x, y));
            settle();
            return true;
        }
    check(false, what + QStringLiteral(" finds the word on the shown page"));
    return false;
}

namespace {

void closeReaderDialog(ZorvaDialog* dialog)
{
    if (dialog)
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Escape);
    settle(600);
}

void readerTools()
{
    waitForHome();
    MushafScreen* screen = openMushafFromHome();
    if (!screen)
        return;
    resizeWindow(QSize(1600, 1000));
    reader().setPageFlow(mushafcore::PageFlow::horizontal);
    settle(1200);
    const QString suffix = lang() + (mushafcore::QuranReaderTheme::instance().isDarkPage() ? u"-dark"_qs : QString());

    // The ayah menu; copy puts the ayah on the clipboard.
    const std::vector<mushafcore::AyahModel> onPage = mushafcore::QuranLibrary::getPageAyahsByPageNumber(currentPage());
    mushafcore::AyahMenuDialog* menu = openAyahMenu();
    if (menu) {
        picture(QStringLiteral("ayah-menu-") + suffix);
        QApplication::clipboard()->clear();
        check(menu->trigger(mushafcore::ql::ayahMenuCopy(lang())), QStringLiteral("the menu copies"));
        const auto holdsAnAyah = [&] {
            const QString copied = QApplication::clipboard()->text();
            for (const mushafcore::AyahModel& ayah : onPage)
                if (!ayah.text.isEmpty() && copied.contains(ayah.text.trimmed()))
                    return true;
            return false;
        };
        checkSoon(holdsAnAyah, [] {
            return QStringLiteral("the clipboard holds an ayah of the page: ") + QApplication::clipboard()->text().left(80);
        });
    }

    // The ayah's image, saved into the downloads folder.
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    QDir(downloads).removeRecursively();
    menu = openAyahMenu();
    if (menu && menu->trigger(mushafcore::ql::ayahMenuImage(lang()))) {
        ZorvaDialog* dialog = awaitDialog(QStringLiteral("verseImageDialog"));
        check(dialog != nullptr, QStringLiteral("the verse image window opens"));
        if (dialog) {
            settle(900);
            picture(QStringLiteral("verse-image-") + suffix);
            click(dialog->findChild<QPushButton*>(QStringLiteral("saveVerseImage")), QStringLiteral("Save image"));
            const auto saved = [&] {
                return QDir(downloads).entryList({QStringLiteral("zorva_verse_*.png")}, QDir::Files);
            };
            waitFor([&] { return !saved().isEmpty(); });
            const QStringList files = saved();
            check(files.size() == 1, QStringLiteral("one verse image in %1").arg(downloads));
            if (!files.isEmpty()) {
                QFile file(QDir(downloads).filePath(files[0]));
                file.open(QIODevice::ReadOnly);
                const QByteArray bytes = file.readAll();
                const QImage image = QImage::fromData(bytes, "PNG");
                check(bytes.startsWith("\x89PNG\r\n\x1a\n") && !image.isNull() && image.width() > 100,
                      QStringLiteral("the verse image is a PNG picture (%1 bytes)").arg(bytes.size()));
            }
            closeReaderDialog(visibleWidget<ZorvaDialog>([](ZorvaDialog* d) { return d->objectName() == u"verseImageDialog"_qs; }));
        }
    }

    // Three bookmarks, one of each colour on three ayahs, the yellow one with a
    // label; then the bookmarks from the bar.
    const std::vector<std::pair<QString, double>> colours = {
        {mushafcore::ql::ayahMenuYellow(lang()), 1.0 / 3},
        {mushafcore::ql::ayahMenuRed(lang()), 0.5},
        {mushafcore::ql::ayahMenuGreen(lang()), 2.0 / 3}};
    std::set<int> bookmarked;
    for (const auto& [colour, from] : colours) {
        menu = openAyahMenu(from, bookmarked);
        if (!menu)
            continue;
        if (!reader().selection().selectedAyahs().empty())
            bookmarked.insert(reader().selection().selectedAyahs().front());
        if (!menu->trigger(colour))
            continue;
        // A new bookmark asks for its label; an ayah that already holds one of the
        // colour asks first whether to replace it: keep the old one.
        const auto asking = [](ZorvaDialog* d) {
            return d->objectName() == u"askReplaceBookmark"_qs || d->objectName() == u"bookmarkLabelDialog"_qs;
        };
        if (ZorvaDialog* ask = awaitWidget<ZorvaDialog>(asking); ask && ask->objectName() == u"askReplaceBookmark"_qs) {
            settle();
            click(ask->findChild<QPushButton*>(QStringLiteral("bookmarkReplaceNo")), QStringLiteral("keep the old bookmark"));
        }
        ZorvaDialog* label = awaitDialog(QStringLiteral("bookmarkLabelDialog"));
        check(label != nullptr, QStringLiteral("a new bookmark asks for its label (") + colour + QLatin1Char(')'));
        if (label) {
            settle();
            const bool first = colour == colours.front().first;
            if (auto* field = label->findChild<QLineEdit*>(QStringLiteral("bookmarkLabelField")); field && first)
                field->setText(bookmarkLabel());
            if (first)
                picture(QStringLiteral("bookmark-label-") + suffix);
            click(label->findChild<QPushButton*>(QStringLiteral("bookmarkLabelSave")), QStringLiteral("Save label"));
            settle(800);
        }
        if (auto* hint = visibleWidget<ZorvaDialog>([](ZorvaDialog* d) { return d->objectName() == u"bookmarkHint"_qs; }))
            closeReaderDialog(hint);
    }
    barButton(AppLocalizations::of().mushafBarBookmarks());
    auto* bookmarks = awaitWidget<mushafcore::BookmarksTab>();
    check(bookmarks != nullptr, QStringLiteral("the bookmarks sheet opens"));
    if (bookmarks) {
        const auto groupHeaders = [&] { return bookmarks->findChildren<QWidget*>(QStringLiteral("bookmarkGroupHeader")); };
        checkSoon([&] { return groupHeaders().size() == 3; },
                  [&] { return QStringLiteral("the bookmarks show three colour groups (%1)").arg(groupHeaders().size()); });
        settle(600);
        const QList<QWidget*> headers = groupHeaders();
        // Each colour's group opens on a click of its header; the list is rebuilt
        // after each, so the headers are looked up again every time.
        for (int i = 0; i < int(headers.size()); ++i) {
            const QList<QWidget*> now = groupHeaders();
            if (i >= now.size())
                break;
            QTest::mouseClick(now[i], Qt::LeftButton, {}, now[i]->rect().center());
            settle(500);
        }
        const auto shownLabels = [&] {
            QStringList labels;
            for (QLabel* shownLabel : bookmarks->findChildren<QLabel*>(QStringLiteral("bookmarkLabel")))
                labels << shownLabel->text();
            return labels;
        };
        checkSoon([&] { return shownLabels().contains(bookmarkLabel()); }, [&] {
            return QStringLiteral("the bookmarks list the labelled bookmark: ") + shownLabels().join(QStringLiteral(", "));
        });
        picture(QStringLiteral("bookmarks-") + suffix);
        closeReaderDialog(ZorvaDialog::of(bookmarks));
    }

    // Search from the bar: type a word, open an ayah that holds it.
    barButton(AppLocalizations::of().mushafBarSearchMushaf());
    auto* search = awaitWidget<mushafcore::SearchTab>();
    check(search != nullptr, QStringLiteral("the search sheet opens"));
    if (search) {
        // Typed letter by letter into whatever has the focus, as an Arabic keyboard sends them.
        QWidget* typing = QApplication::focusWidget() ? QApplication::focusWidget() : search->field();
        for (const QChar letter : QStringLiteral("الرحمن")) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(letter));
            QApplication::sendEvent(typing, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(letter));
            QApplication::sendEvent(typing, &release);
        }
        check(search->field()->text() == QStringLiteral("الرحمن"), QStringLiteral("the typing reached the search field"));
        QAbstractButton* result = nullptr;
        waitFor([&] {
            for (QWidget* row : search->resultRows())
                if (!result && row->objectName().startsWith(QStringLiteral("ayahResult")))
                    result = qobject_cast<QAbstractButton*>(row);
            return result != nullptr;
        });
        settle(800);
        picture(QStringLiteral("search-") + suffix);
        check(result != nullptr, QStringLiteral("the search lists ayahs"));
        if (result) {
            const int uq = result->objectName().mid(10).toInt();
            int expectedPage = 0;
            for (const mushafcore::SurahModel& surah : reader().surahs())
                for (const mushafcore::AyahModel& ayah : surah.ayahs)
                    if (ayah.number == uq) {
                        expectedPage = ayah.page();
                        check(ayah.ayaTextEmlaey.contains(QStringLiteral("الرحمن")),
                              QStringLiteral("the first ayah found holds the word"));
                    }
            click(result, QStringLiteral("the first ayah found"));
            checkSoon([&] { return currentPage() == expectedPage; }, [&] {
                return QStringLiteral("the ayah's page %1 is shown (shown %2)").arg(expectedPage).arg(currentPage());
            });
            settle(800);
            const std::vector<int>& selected = reader().selection().selectedAyahs();
            check(std::find(selected.begin(), selected.end(), uq) != selected.end(),
                  QStringLiteral("the ayah found is selected"));
            picture(QStringLiteral("search-landed-") + suffix);
        }
    }

    // The index, then its pages with the jump slider: to page 300.
    barButton(AppLocalizations::of().mushafBarIndex());
    auto* index = awaitWidget<mushafcore::IndexTab>();
    check(index != nullptr, QStringLiteral("the index opens"));
    if (index) {
        picture(QStringLiteral("index-") + suffix);
        index->showSubTab(mushafcore::IndexTab::SubTab::pages);
        mushafcore::PageJumpSlider* slider = nullptr;
        waitFor([&] { return (slider = index->findChild<mushafcore::PageJumpSlider*>()) && slider->isVisible(); });
        settle(600);
        check(slider != nullptr, QStringLiteral("the pages show the jump slider"));
        if (slider) {
            QWidget* track = slider->track();
            // Drag the thumb a little at a time, as a hand would, the way that brings
            // the page nearer, then step to 300 exactly.
            QPoint at(track->width() / 2, track->height() / 2);
            QTest::mousePress(track, Qt::LeftButton, {}, at);
            int dx = 15;
            for (int i = 0; i < 120 && std::abs(slider->page() - 300) > 4; ++i) {
                const double before = std::abs(slider->page() - 300);
                at += QPoint(dx, 0);
                QMouseEvent move(QEvent::MouseMove, QPointF(at), track->mapToGlobal(QPointF(at)), Qt::NoButton,
                                 Qt::LeftButton, {});
                QApplication::sendEvent(track, &move);
                if (std::abs(slider->page() - 300) > before)
                    dx = -dx;
            }
            QTest::mouseRelease(track, Qt::LeftButton, {}, at);
            for (int i = 0; i < 10 && slider->shownPage() != 300; ++i)
                click(slider->findChild<QAbstractButton*>(
                          slider->shownPage() < 300 ? QStringLiteral("pageJumpPlus") : QStringLiteral("pageJumpMinus")),
                      QStringLiteral("a step of the slider"));
            picture(QStringLiteral("index-slider-") + suffix);
            click(slider->goButton(), QStringLiteral("Go"));
            checkSoon([] { return currentPage() == 300; },
                      [] { return QStringLiteral("the slider went to page 300 (shown %1)").arg(currentPage()); });
        }
    }

    // The reader's settings.
    barButton(AppLocalizations::of().mushafBarReaderSettings());
    auto* settingsWindow = awaitWidget<mushafcore::ReaderSettingsWindow>();
    check(settingsWindow != nullptr, QStringLiteral("the reader settings open"));
    if (settingsWindow) {
        settle(600);
        picture(QStringLiteral("reader-settings-") + suffix);
        closeReaderDialog(ZorvaDialog::of(settingsWindow));
    }

    // A surah's information from its banner: Al-Baqarah opens on page 2.
    mushafcore::QuranLibrary::jumpToPage(2);
    mushafcore::PageViewBuild* page = nullptr;
    waitFor([&] { return currentPage() == 2 && (page = shownPage()) != nullptr; });
    settle(800);
    page = shownPage();
    mushafcore::SurahInfoWindow* info = nullptr;
    for (int y = 6; page && y < page->height() / 3 && !info; y += 10) {
        const QPoint at(page->width() / 2, y);
        // The tap is answered inside the click: one off the banner opens nothing.
        QTest::mouseClick(page, Qt::LeftButton, {}, at);
        settle(300);
        info = visibleWidget<mushafcore::SurahInfoWindow>();
    }
    check(info != nullptr, QStringLiteral("a click on Al-Baqarah's banner opens its information"));
    if (info) {
        settle(600);
        picture(QStringLiteral("surah-info-") + suffix);
        closeReaderDialog(ZorvaDialog::of(info));
    }

    // Full screen, then Escape twice: the first leaves full screen, the second the mushaf.
    settle(600);
    pressKey(screen, Qt::Key_F11);
    check(waitFor([&] { return screen->isFullScreenRequested(); }), QStringLiteral("F11 puts the mushaf in full screen"));
    pressKey(screen, Qt::Key_Escape);
    check(waitFor([&] { return !screen->isFullScreenRequested() && ZorvaNavigator::of(home())->depth() > 1; }),
          QStringLiteral("Escape leaves full screen and keeps the mushaf open"));
    pressKey(screen, Qt::Key_Escape);
    check(waitFor([] { return ZorvaNavigator::of(home()) && ZorvaNavigator::of(home())->depth() == 1; }),
          QStringLiteral("a second Escape closes the mushaf"));
    quitFromTheMenu();
}

// --- the home screen's ways in: the update banner, the messages, the prayer card's alerts

// A content server on loopback whose signed release note offers a newer version,
// with the service over it in place of the build's own (whose server is a placeholder).
struct UpdateServer {
    zorva::test::HttpTestServer server;
    zorva::test::TestKeyPair key = zorva::test::TestKeyPair::generate();
    QTemporaryDir folder;
    std::unique_ptr<AppUpdates> updates;

    UpdateServer()
    {
        zorva::test::serveReleaseNote(server, key.privateHex, QStringLiteral("99.0.0"), QByteArray(256 * 1024, 'z'));
        AppUpdates::Services services;
        services.updatesFolder = folder.filePath(QStringLiteral(".updates"));
        services.makeDownloader = [this](QString at) {
            return std::make_unique<ContentDownloader>(std::move(at), server.url(QStringLiteral("/")),
                                                       std::chrono::seconds(2), &zorva::test::directClient,
                                                       ContentDownloader::FreeBytes{}, Clock::system());
        };
        services.runningVersion = [] { return AppVersion::resolve(); };
        services.startInstaller = [](QString) { return false; };
        services.quit = [] {};
        services.verificationKey = key.publicHex;
        services.readSetting = [](QString name) { return SettingsStore::instance().readString(name); };
        services.writeSetting = [](QString name, QString value) {
            return SettingsStore::instance().writeString(std::move(name), std::move(value));
        };
        updates = std::make_unique<AppUpdates>(std::move(services), Clock::system());
        AppUpdates::installInstance(updates.get());
    }
};

PrayerCard* homePrayerCard()
{
    if (home())
        for (PatternedCard* card : home()->bandCards())
            if (auto* found = qobject_cast<PrayerCard*>(card->child()))
                return found;
    return nullptr;
}

} // namespace

ZorvaNavigator* flow::homeNavigator() { return home() ? ZorvaNavigator::of(home()) : nullptr; }

namespace {

// Opens the alerts screen with a click on `opener`, looks at it, and goes back.
void alertsFrom(QAbstractButton* opener, const QString& what, const QString& name)
{
    click(opener, what);
    checkSoon([] { return homeNavigator() && qobject_cast<PrayerAlertsScreen*>(homeNavigator()->top()); },
              [&] { return what + QStringLiteral(" opens the prayer alerts screen"); });
    if (!homeNavigator() || !qobject_cast<PrayerAlertsScreen*>(homeNavigator()->top()))
        return;
    settle(800);
    picture(name);
    homeNavigator()->pop();
    checkSoon([] { return homeNavigator() && homeNavigator()->depth() == 1; },
              [] { return QStringLiteral("back on the home screen"); });
}

void homeReach()
{
    waitForHome();
    const QString suffix = AppSettings::instance().languageCode()
        + (ZorvaEduTheme::specFor(AppSettings::instance().palette()).dark ? u"-dark"_qs : QString());

    // The loopback server offers 99.0.0: the banner under the logo says so.
    AppUpdateBanner* banner = home() ? home()->updateBanner() : nullptr;
    check(banner != nullptr, QStringLiteral("the home screen has the update banner"));
    if (banner) {
        checkSoon([banner] { return banner->card()->isVisible(); },
                  [] { return QStringLiteral("the banner offers the newer version"); });
        picture(QStringLiteral("home-update-") + suffix);
        QTest::mouseClick(banner->card(), Qt::LeftButton, {}, banner->card()->rect().center());
        if (waitShown<AppUpdateWindow>(QStringLiteral("the update window from the banner"))) {
            settle(600);
            picture(QStringLiteral("update-window-") + suffix);
            closeTopDialog();
        }
    }

    QWidget* messages = home() ? home()->announcementsButton() : nullptr;
    check(messages && messages->isVisible(), QStringLiteral("the messages button is in the top bar"));
    if (messages) {
        QTest::mouseClick(messages, Qt::LeftButton, {}, messages->rect().center());
        if (waitShown<AnnouncementsWindow>(QStringLiteral("the messages window"))) {
            // Fetched from the loopback gateway that main() put in place.
            checkSoon([] {
                const QList<Announcement> held = AnnouncementsSource::app().held();
                return !held.isEmpty() && held.first().id == u"flow-1";
            }, [] { return QStringLiteral("the messages window holds the gateway's message"); });
            settle(600);
            picture(QStringLiteral("messages-") + suffix);
            closeTopDialog();
        }
    }

    // A first-time user picks the city from the card, then reaches the alerts.
    PrayerCard* card = homePrayerCard();
    check(card != nullptr, QStringLiteral("the home screen shows the prayer card"));
    if (!card)
        return;
    if (card->showsChooseCity()) {
        // The card's way to the city goes through the prayer settings, whose place row opens the picker.
        click(card->chooseCityButton(), QStringLiteral("choose the city"));
        auto* settings = waitShown<PrayerSettingsWindow>(QStringLiteral("the prayer settings"));
        if (!settings)
            return;
        click(settings->cityButton(), QStringLiteral("the city row"));
        auto* picker = waitShown<CityPicker>(QStringLiteral("the city picker"));
        if (!picker)
            return;
        // Typed letter by letter, as a keyboard of the interface's language sends them.
        const QString city = AppSettings::instance().languageCode() == QLatin1String("ar") ? QStringLiteral("مكة")
                                                                                          : QStringLiteral("mecc");
        for (const QChar letter : city) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(letter));
            QApplication::sendEvent(picker->searchField(), &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(letter));
            QApplication::sendEvent(picker->searchField(), &release);
        }
        // The whole catalogue loads first; under the sanitizers beside a parallel test run
        // that alone can take longer than an ordinary wait.
        check(waitFor([picker] { return !picker->rows().isEmpty(); }, 90000), QStringLiteral("the picker lists Mecca"));
        QTest::keyClick(picker->searchField(), Qt::Key_Return);
        checkSoon([] { return shown<PrayerSettingsWindow>() != nullptr; },
                  [] { return QStringLiteral("the picker closes onto the prayer settings"); });
        closeTopDialog();
        checkSoon([card] { return !card->showsChooseCity(); }, [] { return QStringLiteral("the card shows the day's times"); });
        settle(800);
        picture(QStringLiteral("home-city-") + suffix);
    }
    alertsFrom(card->tileButton(1), QStringLiteral("the dhuhr tile"), QStringLiteral("alerts-from-tile-") + suffix);
    alertsFrom(card->countdownPanel(), QStringLiteral("the countdown panel"), QStringLiteral("alerts-from-panel-") + suffix);
    quitFromTheMenu();
}

// --- what a screen reader reads of the mushaf

void readPageAloud(const QString& script)
{
    waitForHome();
    MushafScreen* screen = openMushafFromHome();
    if (!screen)
        return;
    reader().setPageFlow(mushafcore::PageFlow::horizontal);
    settle();
    // Page 3: al-Baqarah 6 to 16 in the Madinah print.
    reader().jumpToPage(2);
    expectPage(3, QStringLiteral("the jump to page 3"));
    settle(1500);
    picture(QStringLiteral("page-3"));

    QProcess screenReader;
    screenReader.setProcessChannelMode(QProcess::MergedChannels);
    // Debian's own Python, which the accessibility client package is for.
    screenReader.start(QStringLiteral("/usr/bin/python3"),
                 {script, QString::number(QCoreApplication::applicationPid()), QString::fromUtf8(buildinfo::npmDir()),
                  QStringLiteral("2"), QStringLiteral("6"), QStringLiteral("16")});
    // The reader asks this program over the accessibility bus: the event loop must run meanwhile.
    const bool finished = waitFor([&screenReader] { return screenReader.state() == QProcess::NotRunning; }, 270000);
    for (const QByteArray& line : screenReader.readAll().split('\n'))
        if (!line.isEmpty())
            say(QString::fromUtf8(line));
    check(finished && screenReader.exitStatus() == QProcess::NormalExit && screenReader.exitCode() == 0,
          QStringLiteral("a screen reader reads page 3's ayahs in order through AT-SPI"));
    if (!finished)
        screenReader.kill();
    quitFromTheMenu();
}

// --- khatmahs: one made with the defaults from the Quran screen's list, its first
// portion read in the mushaf, and the progress that follows


void khatmahs()
{
    waitForHome();
    const QString suffix = AppSettings::instance().languageCode()
                           + (ZorvaEduTheme::specFor(AppSettings::instance().palette()).dark ? u"-dark"_qs : QString());
    QuranEntryScreen* entry = openQuranEntryFromHome();
    if (!entry)
        return;
    ZorvaNavigator* navigator = ZorvaNavigator::of(home());
    KhatmahListView* list = nullptr;
    check(waitFor([&] { return (list = entry->findChild<KhatmahListView*>()) && list->newButton(); }),
          QStringLiteral("the Quran screen shows its khatmahs with a create button"));
    KhatmahStore* store = khatmahStoreFor(entry);
    check(store != nullptr, QStringLiteral("the root hands the khatmah store down"));
    if (!list || !store)
        return;
    const qsizetype before = store->record().khatmahs.size();
    if (auto* scroll = entry->findChild<QScrollArea*>())
        scroll->ensureWidgetVisible(list->newButton());
    click(list->newButton(), QStringLiteral("New Khatmah"));
    auto* create = waitShown<CreateKhatmahWindow>(QStringLiteral("the create khatmah window"));
    if (!create)
        return;
    check(create->plan() == KhatmahPlan::even && create->dayCount() == 30 && create->startPage() == 1,
          QStringLiteral("the window opens on an even plan of 30 days from page 1"));
    picture(QStringLiteral("khatmah-create-") + suffix);
    click(create->createButton(), QStringLiteral("Start Khatmah"));
    checkSoon([&] { return qsizetype(store->record().khatmahs.size()) == before + 1 && list->tiles().size() == before + 1; },
              [&] { return QStringLiteral("the new khatmah is stored and listed (%1)").arg(list->tiles().size()); });
    if (list->tiles().isEmpty())
        return;
    const Khatmah made = store->record().khatmahs.front();
    check(made.targetDays == 30 && made.plan == KhatmahPlan::even && made.currentPage == 1,
          QStringLiteral("the khatmah has the window's defaults"));
    settle(600);
    picture(QStringLiteral("khatmah-list-") + suffix);

    auto* tile = qobject_cast<QAbstractButton*>(list->tiles().front());
    if (auto* scroll = entry->findChild<QScrollArea*>())
        scroll->ensureWidgetVisible(tile);
    click(tile, QStringLiteral("the khatmah's tile"));
    KhatmahProgressScreen* progress = nullptr;
    check(waitFor([&] { return (progress = qobject_cast<KhatmahProgressScreen*>(navigator->top())); }),
          QStringLiteral("the tile opens the progress screen"));
    if (!progress)
        return;
    settle(600);
    picture(QStringLiteral("khatmah-progress-") + suffix);
    const int firstEnd = made.wirds().front().lastPage;

    click(progress->findChild<QAbstractButton*>(QStringLiteral("khatmahContinueReading")),
          QStringLiteral("Continue reading"));
    MushafScreen* screen = openMushafScreen();
    if (!screen)
        return;
    check(currentPage() <= 2, QStringLiteral("the mushaf opens at the khatmah's page (shown %1)").arg(currentPage()));
    // The pages turn toward the end of the first portion; each page shown is recorded,
    // which may land a moment after the page turns on a busy machine.
    for (int i = 0; i < 40 && currentPage() < firstEnd; ++i)
        pressKey(screen, Qt::Key_Left);
    checkSoon([&] { return store->byId(made.id).value_or(made).currentPage >= firstEnd; }, [&] {
        return QStringLiteral("reading reached the end of the first portion (page %1 of %2, shown %3)")
            .arg(store->byId(made.id).value_or(made).currentPage)
            .arg(firstEnd)
            .arg(currentPage());
    });
    pressKey(screen, Qt::Key_Escape);
    check(waitFor([&] { return navigator->top() == progress; }), QStringLiteral("closing the mushaf comes back to the progress"));
    checkSoon([&] { return progress->checklist() && progress->checklist()->stats().size() == 3
                           && progress->checklist()->stats()[1] != progress->checklist()->stats()[2]
                           && store->byId(made.id)->progress() > 0; },
              [&] { return QStringLiteral("the first portion shows ticked (%1)")
                        .arg(progress->checklist() ? progress->checklist()->stats().join(u',') : QString()); });
    const std::optional<Khatmah> read = store->byId(made.id);
    check(read && read->openedMillis > 0, QStringLiteral("the opening of the reading was noted"));
    settle(600);
    picture(QStringLiteral("khatmah-progress-read-") + suffix);
    quitFromTheMenu();
}
} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zorva Duvirirar"));
    QApplication::setOrganizationName(QStringLiteral("Zorva"));
    QApplication::setApplicationVersion(QStringLiteral(ZORVA_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);

    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: zorva_ui_flow first-run|welcome|restart|profiles|mushaf|mushaf-restart|quran-entry|reader-tools|home-reach|read-page-aloud <pictures folder> [screen reader script]\n");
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
    // The race flow opens a link through the desktop: the program that link starts
    // hands it to this copy, as to a running zorva_host.
    std::unique_ptr<host::SingleInstance> single;
    if (mode == QLatin1String("khair93")) {
        single = std::make_unique<host::SingleInstance>(
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        single->claim();
        QObject::connect(single.get(), &host::SingleInstance::argumentsReceived, &host,
                         &host::LinuxHost::acceptForwarded);
    }
    host::TerminateHandshake handshake(channel.host());
    QObject::connect(&handshake, &host::TerminateHandshake::terminateNow, &application, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    // The messages are asked of a loopback gateway, never of the build's functions host
    // (a placeholder no flow can reach), from before start-up first asks for them.
    zorva::test::LiveGatewayServer announcementsGateway;
    zorva::test::SyncFunctions announcementsFunctions(announcementsGateway);
    announcementsFunctions.announcements = zorva::Json::array({zorva::Json{
        {"id", "flow-1"}, {"title", "Placeholder message"}, {"body", "Placeholder text of a message from the makers."},
        {"type", "info"}, {"createdAt", QDateTime::currentMSecsSinceEpoch()}}});
    Announcements announcements(LiveGateway(announcementsGateway.base(), std::chrono::seconds(15)), Clock::system(),
                                SettingsStore::instance());
    AnnouncementsSource::installApp(&announcements);
    // The update flow's content server takes the place of the build's before start-up asks for it.
    std::unique_ptr<UpdateServer> updateServer;
    if (mode == QLatin1String("home-reach"))
        updateServer = std::make_unique<UpdateServer>();
    // The voice link's speaker answers its channel for the whole run, as in zorva_host.
    PcmPlayerPlugin pcmPlayer(QFile::decodeName(buildinfo::pcmPlayerLibrary()));
    pcmPlayer.registerWith(pcmPlayerChannel().host());
    startApp({}, channel, window, flow::appClock());

    const QString extra = arguments.value(3);
    QTimer::singleShot(0, &application, [mode, extra] {
        say(QStringLiteral("mode ") + mode);
        if (mode == QLatin1String("first-run"))
            firstRun();
        else if (mode == QLatin1String("restart"))
            restart();
        else if (mode == QLatin1String("welcome")) {
            if (welcome() && g_failures == 0)
                quitFromTheMenu();
        }
        else if (mode == QLatin1String("profiles"))
            profiles();
        else if (mode == QLatin1String("mushaf"))
            mushaf();
        else if (mode == QLatin1String("mushaf-restart"))
            mushafRestart();
        else if (mode == QLatin1String("quran-entry"))
            quranEntry();
        else if (mode == QLatin1String("reader-tools"))
            readerTools();
        else if (mode == QLatin1String("home-reach"))
            homeReach();
        else if (mode == QLatin1String("read-page-aloud"))
            readPageAloud(extra);
        else if (mode == QLatin1String("khatmah"))
            khatmahs();
        else if (const auto found = registeredFlows().find(mode); found != registeredFlows().end())
            found->second();
        else
            check(false, QStringLiteral("a known mode"));
        if (g_failures > 0 && mainWindow())
            quitFromTheMenu();
    });
    // The program ends when the application's orderly quit has closed the window.
    // The limit only ends a flow that hangs: a sanitized build on a loaded machine
    // takes minutes over the longest flows.
    QTimer::singleShot(420000, &application, [] {
        check(false, QStringLiteral("the flow ended in time"));
        g_outOfTime = true;
        QCoreApplication::exit(1);
    });
    const int code = application.exec();
    endApp(window);
    AnnouncementsSource::installApp(nullptr);
    say(QStringLiteral("%1 failed checks").arg(g_failures));
    return g_failures > 0 ? 1 : code;
}
