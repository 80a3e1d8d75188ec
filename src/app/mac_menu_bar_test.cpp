// The menu bar's settings item and its shortcut, over the application's own
// opener of the settings window.

#include "app/mac_menu_bar.h"

#include "base/async.h"
#include "base_ui/zorva_dialog.h"
#include "features/settings/settings_window.h"
#include "l10n/app_localizations.h"
#include "platform/app_shell.h"
#include "platform/desktop_window.h"
#include "support/fake_host.h"
#include "support/screen_services.h"
#include "support/screen_test.h"
#include "widgets/zorva_navigator.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace zorva {
namespace {

class MacMenuBarTest : public test::ScreenTest {
protected:
    void SetUp() override
    {
        test::ScreenTest::SetUp();
        services = std::make_unique<test::ScreenServices>(rtl() ? u"ar"_qs : u"en"_qs);
        services->follow();
    }
    void TearDown() override
    {
        window.reset();
        services.reset();
        test::ScreenTest::TearDown();
    }

    std::unique_ptr<test::ScreenServices> services;
    std::unique_ptr<QWidget> window;
};

TEST_P(MacMenuBarTest, TheMenuAndItsShortcutOpenTheWindowOnce)
{
    test::FakeHost host;
    AppShell shell(host.appEnd());
    window = showWindow(QSize(1200, 900));
    DesktopWindow desktop(*window, DesktopWindow::Displays{}, [] { return true; });
    auto* navigator = new ZorvaNavigator;
    navigator->setHome(new QWidget);
    MacMenuBar* menu = MacMenuBar::wrap(navigator, navigator, shell, desktop);
    menu->setParent(window.get());
    menu->setGeometry(window->rect());
    menu->show();
    int opened = 0;
    menu->setSettingsOpener([&opened](ZorvaNavigator& on) {
        ++opened;
        fireAndForget(openSettings(&on), u"settings"_qs);
    });
    QApplication::setActiveWindow(window.get());
    QTest::keyClick(window.get(), Qt::Key_Comma, Qt::ControlModifier);
    test::settle();
    menu->openSettings();
    test::settle();
    EXPECT_EQ(opened, 2);
    const QList<ZorvaDialog*> open = ZorvaDialog::openOver(window.get());
    ASSERT_EQ(open.size(), 1);
    EXPECT_NE(qobject_cast<SettingsWindow*>(open.first()->content()), nullptr);
    EXPECT_EQ(open.first()->surface()->width(), SettingsWindow::kMaxWidth);
    open.first()->dismiss();
    test::settle();
}

// Off a Mac the menus hold what a program's menus hold on this desktop: nothing to
// hide other programs or show them all, in the interface language.
TEST_P(MacMenuBarTest, TheMenusFollowThisDesktop)
{
    test::FakeHost host;
    AppShell shell(host.appEnd());
    window = showWindow(QSize(800, 600));
    DesktopWindow desktop(*window, DesktopWindow::Displays{}, [] { return true; });
    MacMenuBar bar(shell, desktop, window.get());
    const AppLocalizations& l10n = AppLocalizations::of();
    const QStringList titles = bar.itemTitles();
#ifdef Q_OS_MACOS
    EXPECT_TRUE(titles.contains(l10n.menuHideOthers()));
#else
    EXPECT_EQ(titles, (QStringList{l10n.menuSettings(), l10n.menuAbout(), l10n.menuQuit(), l10n.menuMinimize(),
                                   l10n.menuMaximize()}));
    EXPECT_EQ(titles.first(), AppLocalizations::forLanguage(!rtl()).menuSettings());
    for (const QString& mac : {l10n.menuHide(), l10n.menuHideOthers(), l10n.menuShowAll()}) {
        EXPECT_FALSE(titles.contains(mac)) << mac.toStdString();
    }
    QStringList keys;
    for (const QAction* action : bar.menuBar()->actions().first()->menu()->actions())
        if (!action->isSeparator())
            keys << action->shortcut().toString(QKeySequence::PortableText);
    EXPECT_EQ(keys, (QStringList{u"Ctrl+,"_qs, QString(), u"Ctrl+Q"_qs}));
#endif
}

// The keys beside an item read "Ctrl+," in either direction: laid out in the menu's
// direction, the "C" stands left of the ",".
TEST_P(MacMenuBarTest, AnItemsKeysReadLeftToRight)
{
    test::FakeHost host;
    AppShell shell(host.appEnd());
    window = showWindow(QSize(800, 600));
    DesktopWindow desktop(*window, DesktopWindow::Displays{}, [] { return true; });
    MacMenuBar bar(shell, desktop, window.get());
    QMenu* menu = bar.menuBar()->actions().first()->menu();
    ASSERT_EQ(menu->layoutDirection(), rtl() ? Qt::RightToLeft : Qt::LeftToRight);
    const QAction* settings = menu->actions().first();
    ASSERT_FALSE(settings->shortcut().isEmpty());
    // What the menu draws as the keys: the text after a tab, else the shortcut's own text.
    const QString shown = settings->text().contains(u'\t') ? settings->text().section(u'\t', 1)
                                                            : settings->shortcut().toString(QKeySequence::NativeText);
    QTextLayout layout(shown, menu->font());
    QTextOption option;
    option.setTextDirection(menu->layoutDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const qsizetype c = shown.indexOf(u'C');
    const qsizetype comma = shown.indexOf(u',');
    ASSERT_GE(c, 0);
    ASSERT_GE(comma, 0);
    // Cursor places inside the run ("C|trl", "+|,"), where a place has one position.
    EXPECT_LT(layout.lineAt(0).cursorToX(int(c) + 1), layout.lineAt(0).cursorToX(int(comma))) << shown.toStdString();
}

ZORVA_IN_BOTH_DIRECTIONS(MacMenuBarTest);

} // namespace
} // namespace zorva
