/*
 * Builds both menus once with untitled items and records each action beside the member function
 * that gives its title, so a language change only has to run the titling again. The wrapped child
 * sits under the menu bar in this widget's layout. Window actions go to the DesktopWindow,
 * quitting and the application actions to the AppShell. The settings item and the shortcut share
 * one method, which needs a navigator and an opener set beforehand to show anything.
 */
#include "app/mac_menu_bar.h"

#include "base/async.h"
#include "l10n/app_localizations.h"
#include "platform/app_shell.h"
#include "platform/desktop_window.h"
#include "widgets/zorva_navigator.h"

#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QVBoxLayout>

namespace zorva {

MacMenuBar::MacMenuBar(AppShell& shell, DesktopWindow& window, QWidget* parent)
    : QWidget(parent), m_shell(shell), m_window(window), m_menuBar(new QMenuBar(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(m_menuBar);
    // Bound here for the whole window, so it answers while the menu is closed. Qt reads Qt::CTRL
    // as the Command key on a Mac.
    auto* settings = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma), this);
    settings->setContext(Qt::WindowShortcut);
    connect(settings, &QShortcut::activated, this, &MacMenuBar::openSettings);
    // Must come before retranslate(), which uses the menu pointers that are null until build() has
    // set them.
    build();
    retranslate();
}

// The bar is made without a parent, so the caller has to place it in a window or delete it.
MacMenuBar* MacMenuBar::wrap(QWidget* child, ZorvaNavigator* navigator, AppShell& shell, DesktopWindow& window)
{
    auto* bar = new MacMenuBar(shell, window);
    bar->setNavigator(navigator);
    bar->setChild(child);
    return bar;
}

void MacMenuBar::setChild(QWidget* child)
{
    // The layout makes this widget the child's parent. A second call would add another widget
    // below the first, not replace it.
    layout()->addWidget(child);
}

void MacMenuBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void MacMenuBar::build()
{
    // Appends to m_items in the order of the calls; the text stays empty until retranslate() fills
    // it.
    const auto item = [this](QMenu* menu, QString (AppLocalizations::*title)() const, const QKeySequence& keys,
                             auto run) {
        QAction* action = menu->addAction(QString(), keys, this, run);
        m_items.append({action, title});
    };
    m_appMenu = m_menuBar->addMenu(QString());
    m_windowMenu = m_menuBar->addMenu(QString());
    // Both platform branches below use these; the zoom action is titled Zoom on a Mac and Maximize
    // elsewhere.
    const auto quit = [this] { m_shell.quit(); };
    const auto minimize = [this] { m_window.minimize(); };
    const auto zoom = [this] { m_window.toggleZoom(); };
#ifdef Q_OS_MACOS
    // The inner lambda copies the action because it runs long after this call has returned.
    const auto act = [this](MacAppAction action) {
        return [this, action] { fireAndForget(m_shell.performMacAction(action), QStringLiteral("app shell: appAction")); };
    };
    item(m_appMenu, &AppLocalizations::menuAbout, {}, act(MacAppAction::About));
    m_appMenu->addSeparator();
    item(m_appMenu, &AppLocalizations::menuSettings, {}, [this] { openSettings(); });
    m_appMenu->addSeparator();
    item(m_appMenu, &AppLocalizations::menuHide, QKeySequence(Qt::CTRL | Qt::Key_H), act(MacAppAction::Hide));
    item(m_appMenu, &AppLocalizations::menuHideOthers, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_H),
         act(MacAppAction::HideOthers));
    item(m_appMenu, &AppLocalizations::menuShowAll, {}, act(MacAppAction::ShowAll));
    m_appMenu->addSeparator();
    item(m_appMenu, &AppLocalizations::menuQuit, QKeySequence(Qt::CTRL | Qt::Key_Q), quit);
    item(m_windowMenu, &AppLocalizations::menuMinimize, QKeySequence(Qt::CTRL | Qt::Key_M), minimize);
    item(m_windowMenu, &AppLocalizations::menuZoom, {}, zoom);
#else
    // These desktops hide no applications and zoom no windows: the menu holds what a
    // program's own menu holds here. The settings item shows the shortcut bound around
    // the child; it answers only inside the open menu, so the two never compete.
    item(m_appMenu, &AppLocalizations::menuSettings, {}, [this] { openSettings(); });
    // last() is the settings item just added, so these two lines have to follow it directly.
    m_items.last().action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    m_items.last().action->setShortcutContext(Qt::WidgetShortcut);
    item(m_appMenu, &AppLocalizations::menuAbout, {}, [this] {
        fireAndForget(m_shell.performMacAction(MacAppAction::About), QStringLiteral("app shell: appAction"));
    });
    m_appMenu->addSeparator();
    item(m_appMenu, &AppLocalizations::menuQuit, QKeySequence(Qt::CTRL | Qt::Key_Q), quit);
    item(m_windowMenu, &AppLocalizations::menuMinimize, QKeySequence(Qt::CTRL | Qt::Key_M), minimize);
    item(m_windowMenu, &AppLocalizations::menuMaximize, {}, zoom);
#endif
}

void MacMenuBar::retranslate()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    m_appMenu->setTitle(l10n.appName());
    m_windowMenu->setTitle(l10n.menuWindow());
    for (const Item& entry : std::as_const(m_items)) {
        QString text = (l10n.*entry.title)();
        // The menu draws what follows a tab as the item's keys. Given it here, isolated
        // left to right, the keys read "Ctrl+," in a right-to-left menu too, where the
        // menu's own text of them would show ",+Ctrl".
        const QKeySequence keys = entry.action->shortcut();
        // U+2066 opens the left-to-right isolate and U+2069 closes it. An item without keys gets
        // no tab at all.
        if (!keys.isEmpty())
            text += u'\t' + QChar(0x2066) + keys.toString(QKeySequence::NativeText) + QChar(0x2069);
        // The text is made from the title afresh each time, so repeated language changes never
        // pile up keys.
        entry.action->setText(text);
    }
}

// Cuts off the keys that retranslate() put after the tab: "Quit", tab, "Ctrl+Q" gives "Quit".
QStringList MacMenuBar::itemTitles() const
{
    QStringList titles;
    for (const QMenu* menu : {m_appMenu, m_windowMenu})
        for (const QAction* action : menu->actions())
            if (!action->isSeparator())
                titles << action->text().section(u'\t', 0, 0);
    return titles;
}

// Brings the window forward first, then calls the opener. The QPointer turns null when the
// navigator is destroyed, and calling an unset std::function would throw, so in either case only
// the first step happens.
void MacMenuBar::openSettings()
{
    m_shell.open();
    if (m_navigator && m_settingsOpener)
        m_settingsOpener(*m_navigator);
}

} // namespace zorva
