#include "app/mac_menu_bar.h"

#include "l10n/app_localizations.h"
#include "platform/app_shell.h"
#include "platform/desktop_window.h"
#include "utils/async.h"
#include "widgets/zorva_navigator.h"

#include <QEvent>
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
    auto* settings = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma), this);
    settings->setContext(Qt::WindowShortcut);
    connect(settings, &QShortcut::activated, this, &MacMenuBar::openSettings);
    rebuild();
}

MacMenuBar* MacMenuBar::wrap(QWidget* child, ZorvaNavigator* navigator, AppShell& shell, DesktopWindow& window)
{
    auto* bar = new MacMenuBar(shell, window);
    bar->setNavigator(navigator);
    bar->setChild(child);
    return bar;
}

void MacMenuBar::setChild(QWidget* child)
{
    layout()->addWidget(child);
}

void MacMenuBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        rebuild();
}

void MacMenuBar::rebuild()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const auto act = [this](MacAppAction action) {
        return [this, action] { fireAndForget(m_shell.performMacAction(action), QStringLiteral("app shell: appAction")); };
    };
    m_menuBar->clear();

    QMenu* app = m_menuBar->addMenu(l10n.appName());
    app->addAction(l10n.menuAbout(), this, act(MacAppAction::About));
    app->addSeparator();
    app->addAction(l10n.menuSettings(), this, &MacMenuBar::openSettings);
    app->addSeparator();
    app->addAction(l10n.menuHide(), QKeySequence(Qt::CTRL | Qt::Key_H), this, act(MacAppAction::Hide));
    app->addAction(l10n.menuHideOthers(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_H), this,
                   act(MacAppAction::HideOthers));
    app->addAction(l10n.menuShowAll(), this, act(MacAppAction::ShowAll));
    app->addSeparator();
    app->addAction(l10n.menuQuit(), QKeySequence(Qt::CTRL | Qt::Key_Q), this, [this] { m_shell.quit(); });

    QMenu* window = m_menuBar->addMenu(l10n.menuWindow());
    window->addAction(l10n.menuMinimize(), QKeySequence(Qt::CTRL | Qt::Key_M), this, [this] { m_window.minimize(); });
    window->addAction(l10n.menuZoom(), this, [this] { m_window.toggleZoom(); });
}

void MacMenuBar::openSettings()
{
    m_shell.open();
    if (m_navigator && m_settingsOpener)
        m_settingsOpener(*m_navigator);
}

} // namespace zorva
