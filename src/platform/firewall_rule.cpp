/*
 * Builds the firewall command as text, for a bundle on macOS and for a TCP port elsewhere.
 */
#include "platform/firewall_rule.h"

#include "platform/mac_bundle.h"

namespace zorva {

QString FirewallRule::commandFor()
{
#ifdef Q_OS_MACOS
    return commandFor(MacBundle::current());
#else
    return desktopCommandFor();
#endif
}

QString FirewallRule::desktopCommandFor(quint16 port)
{
    return QStringLiteral("sudo ufw allow %1/tcp").arg(port);
}

QString FirewallRule::commandFor(const std::optional<QString>& bundle)
{
    const QString tool = QString::fromLatin1(kTool);
    // The default path contains a space, so unquoted the shell would split it in two.
    const QString quoted = MacBundle::shellQuoted(bundle.value_or(QString::fromUtf8(kDefaultBundle)));
    // With && the unblocking runs only if adding succeeded.
    return QStringLiteral("sudo ") + tool + QStringLiteral(" --add ") + quoted + QStringLiteral(" && sudo ") + tool
        + QStringLiteral(" --unblockapp ") + quoted;
}

} // namespace zorva
