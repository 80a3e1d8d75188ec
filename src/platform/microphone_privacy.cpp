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
    static MicrophonePrivacy privacy(AppShell::instance());
    return privacy;
}

MicrophoneAccess MicrophonePrivacy::check()
{
    const QString state = m_shell.macMicrophone();
    if (state == QLatin1String("undetermined") && !m_asked) {
        m_asked = true;
        fireAndForget(m_shell.call(QStringLiteral("requestMicrophone")), QStringLiteral("app shell: requestMicrophone"));
    }
    if (state == QLatin1String("denied"))
        return MicrophoneAccess::DeniedForUser;
    if (state == QLatin1String("restricted"))
        return MicrophoneAccess::DeniedForDevice;
    return MicrophoneAccess::Allowed;
}

} // namespace zorva
