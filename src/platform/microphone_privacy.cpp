/*
 * Turns the microphone state last reported to the AppShell into a MicrophoneAccess without waiting
 * for the host. For an undecided user, check also sends one prompt request, whose outcome shows in
 * a later check.
 */
#include "platform/microphone_privacy.h"

#include "base/async.h"
#include "platform/app_shell.h"

namespace zorva {

QString toName(MicrophoneAccess access)
{
    switch (access) {
    case MicrophoneAccess::Allowed: return QStringLiteral("allowed");
    case MicrophoneAccess::DeniedForUser: return QStringLiteral("deniedForUser");
    case MicrophoneAccess::DeniedForDevice: return QStringLiteral("deniedForDevice");
    case MicrophoneAccess::DeniedForDesktopApps: return QStringLiteral("deniedForDesktopApps");
    }
    return {};
}

MicrophonePrivacy& MicrophonePrivacy::instance()
{
    static MicrophonePrivacy privacy;
    return privacy;
}

AppShell* MicrophonePrivacy::shell() const
{
    // A shell given at construction wins. The installed one is looked up on each call, so
    // installing or removing it later takes effect.
    if (m_shell)
        return m_shell;
    return AppShell::hasInstance() ? &AppShell::instance() : nullptr;
}

MicrophoneAccess MicrophonePrivacy::check()
{
    AppShell* host = shell();
    if (!host)
        return MicrophoneAccess::Allowed;
    const QString state = host->macMicrophone();
    if (state == QLatin1String("undetermined") && !m_asked) {
        // Set before the request goes out, so that checks made while the user decides do not send
        // another.
        m_asked = true;
        fireAndForget(host->call(QStringLiteral("requestMicrophone")), QStringLiteral("app shell: requestMicrophone"));
    }
    if (state == QLatin1String("denied"))
        return MicrophoneAccess::DeniedForUser;
    if (state == QLatin1String("restricted"))
        return MicrophoneAccess::DeniedForDevice;
    return MicrophoneAccess::Allowed;
}

} // namespace zorva
