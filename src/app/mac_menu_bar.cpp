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
    auto* settings = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma), this);
    settings->setContext(Qt::WindowShortcut);
    connect(settings, &QShortcut::activated, this, &MacMenuBar::openSettings);
    build();
    retranslate();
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
        retranslate();
}

void MacMenuBar::build()
{
    const auto act = [this](MacAppAction action) {
        return [this, action] { fireAndForget(m_shell.performMacAction(action), QStringLiteral("app shell: appAction")); };
    };
    m_appMenu = m_menuBar->addMenu(QString());
    m_items << m_appMenu->addAction(QString(), this, act(MacAppAction::About));
    m_appMenu->addSeparator();
    m_items << m_appMenu->addAction(QString(), this, &MacMenuBar::openSettings);
    m_appMenu->addSeparator();
    m_items << m_appMenu->addAction(QString(), QKeySequence(Qt::CTRL | Qt::Key_H), this, act(MacAppAction::Hide));
    m_items << m_appMenu->addAction(QString(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_H), this,
                                    act(MacAppAction::HideOthers));
    m_items << m_appMenu->addAction(QString(), this, act(MacAppAction::ShowAll));
    m_appMenu->addSeparator();
    m_items << m_appMenu->addAction(QString(), QKeySequence(Qt::CTRL | Qt::Key_Q), this, [this] { m_shell.quit(); });

    m_windowMenu = m_menuBar->addMenu(QString());
    m_items << m_windowMenu->addAction(QString(), QKeySequence(Qt::CTRL | Qt::Key_M), this,
                                       [this] { m_window.minimize(); });
    m_items << m_windowMenu->addAction(QString(), this, [this] { m_window.toggleZoom(); });
}

void MacMenuBar::retranslate()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    m_appMenu->setTitle(l10n.appName());
    m_windowMenu->setTitle(l10n.menuWindow());
    const QStringList titles{l10n.menuAbout(),      l10n.menuSettings(), l10n.menuHide(),
                             l10n.menuHideOthers(), l10n.menuShowAll(),  l10n.menuQuit(),
                             l10n.menuMinimize(),   l10n.menuZoom()};
    for (qsizetype i = 0; i < m_items.size(); ++i)
        m_items[i]->setText(titles[i]);
}

void MacMenuBar::openSettings()
{
    m_shell.open();
    if (m_navigator && m_settingsOpener)
        m_settingsOpener(*m_navigator);
}

} // namespace zorva
