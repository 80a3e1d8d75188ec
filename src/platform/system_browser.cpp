/*
 * Refuses an address that is not https with a host, then asks the host for openUrl through the app
 * shell.
 */
#include "platform/system_browser.h"

#include "platform/app_shell.h"

#include <QUrl>

namespace zorva {

namespace {
QCoro::Task<bool> openChecked(AppShell& shell, QVariantMap arguments)
{
    const QVariant answer = co_await shell.invokeMac(QStringLiteral("openUrl"), arguments);
    // An answer of any other type, such as an empty variant, counts as not opened.
    co_return answer.typeId() == QMetaType::Bool && answer.toBool();
}
} // namespace

bool SystemBrowser::accepts(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

// Not a coroutine itself, so the throw happens at the call, not when the task is awaited.
QCoro::Task<bool> SystemBrowser::open(const QString& address)
{
    if (!accepts(address))
        throw ArgumentError(QStringLiteral("address"), QStringLiteral("not an https address"));
    return openChecked(m_shell, QVariantMap{{QStringLiteral("url"), address}});
}

} // namespace zorva
