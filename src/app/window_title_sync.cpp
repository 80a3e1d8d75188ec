/*
 * Sets the title at construction and again on a LanguageChange event, passing it to the window
 * only when the translated name differs from the last one set.
 */
#include "app/window_title_sync.h"

#include "l10n/app_localizations.h"
#include "platform/desktop_window.h"

#include <QEvent>

namespace zorva {

WindowTitleSync::WindowTitleSync(DesktopWindow& window, QWidget* parent) : RootChainLink(parent), m_window(window)
{
    apply();
}

void WindowTitleSync::changeEvent(QEvent* event)
{
    RootChainLink::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        apply();
}

void WindowTitleSync::apply()
{
    const QString title = AppLocalizations::of().appName();
    // m_lastTitle holds no value before the first call, so the first title gets through even if it
    // is empty.
    if (m_lastTitle == title)
        return;
    m_lastTitle = title;
    m_window.setTitle(title);
}

} // namespace zorva
