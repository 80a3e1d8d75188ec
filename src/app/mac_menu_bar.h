#pragma once
// The application menu and the Window menu, in the interface language, with
// Ctrl+, for the settings window. On a Mac: About, Settings…, Hide, Hide Others,
// Show All, Quit; Minimize, Zoom. Elsewhere what a program's menu holds there:
// Settings…, About, Quit; Minimize, Maximize. On desktops with a global menu bar
// the menus go there; elsewhere they sit at the top of the window.

#include <QPointer>
#include <QWidget>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;

namespace zorva {

class AppLocalizations;
class AppShell;
class DesktopWindow;
class ZorvaNavigator;

class MacMenuBar : public QWidget {
    Q_OBJECT
public:
    // Opens the settings window over the navigator's screen.
    using SettingsOpener = std::function<void(ZorvaNavigator& navigator)>;

    MacMenuBar(AppShell& shell, DesktopWindow& window, QWidget* parent = nullptr);

    // Wraps `child`, which shows the navigator.
    static MacMenuBar* wrap(QWidget* child, ZorvaNavigator* navigator, AppShell& shell, DesktopWindow& window);

    void setNavigator(ZorvaNavigator* navigator) { m_navigator = navigator; }
    // Until the settings window is provided, the menu item only brings the window forward.
    void setSettingsOpener(SettingsOpener opener) { m_settingsOpener = std::move(opener); }
    void setChild(QWidget* child);

    QMenuBar* menuBar() const { return m_menuBar; }
    // The items' titles in menu order, both menus.
    QStringList itemTitles() const;
    void openSettings();

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();
    // Puts every title in the interface language.
    void retranslate();

    AppShell& m_shell;
    DesktopWindow& m_window;
    QMenuBar* m_menuBar;
    QMenu* m_appMenu = nullptr;
    QMenu* m_windowMenu = nullptr;
    struct Item {
        QAction* action;
        QString (AppLocalizations::*title)() const;
    };
    // The items in menu order, to be titled by retranslate().
    QList<Item> m_items;
    QPointer<ZorvaNavigator> m_navigator;
    SettingsOpener m_settingsOpener;
};

} // namespace zorva
