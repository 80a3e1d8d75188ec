/*
 * Reduces what the status item needs to one string and calls the host only when that string
 * differs from the last one. The constructor, the keep-running choice and language or direction
 * events can therefore all call apply freely, even when one language switch raises two events.
 */
#include "app/shell_sync.h"

#include "app/keep_running_choice.h"
#include "base/async.h"
#include "l10n/app_localizations.h"
#include "platform/app_shell.h"

#include <QEvent>

namespace zorva {

ShellSync::ShellSync(AppShell& shell, KeepRunningChoice& keepRunning, QWidget* parent)
    : RootChainLink(parent), m_shell(shell), m_keepRunning(keepRunning)
{
    connect(&m_keepRunning, &Observable::changed, this, &ShellSync::apply);
    apply();
}

void ShellSync::changeEvent(QEvent* event)
{
    RootChainLink::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange)
        apply();
}

void ShellSync::apply()
{
    // Without keep-running the item is still wanted after a login start, or the
    // hidden application could not be reached at all.
    const bool tray = m_keepRunning.keepsRunning() || m_shell.launchedAtLogin();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const AppLocalizations& l10n = AppLocalizations::of();
    const QString tooltip = l10n.appName();
    const QString open = l10n.shellOpen();
    const QString quit = l10n.shellQuit();
    // In English, left to right and with the item wanted, this gives "true|false|Zorva|Open
    // Zorva|Quit".
    const QString signature = QStringList{tray ? QStringLiteral("true") : QStringLiteral("false"),
                                          rtl ? QStringLiteral("true") : QStringLiteral("false"), tooltip, open, quit}
                                  .join(QLatin1Char('|'));
    if (signature == m_lastSignature)
        return;
    // Stored before the call goes out, so another trigger that arrives while the host is still
    // answering does not send the same state twice.
    m_lastSignature = signature;
    fireAndForget(m_shell.configure(open, quit, rtl, tooltip, tray), QStringLiteral("app shell: configure"));
}

} // namespace zorva
