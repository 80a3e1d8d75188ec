// The menu bar's settings item and its shortcut, over the application's own
// opener of the settings window.

#include "app/mac_menu_bar.h"

#include "features/settings/settings_window.h"
#include "platform/app_shell.h"
#include "platform/desktop_window.h"
#include "support/fake_host.h"
#include "support/screen_services.h"
#include "support/screen_test.h"
#include "utils/async.h"
#include "widgets/zorva_dialog.h"
#include "widgets/zorva_navigator.h"

#include <QApplication>
#include <QTest>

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

ZORVA_IN_BOTH_DIRECTIONS(MacMenuBarTest);

} // namespace
} // namespace zorva
