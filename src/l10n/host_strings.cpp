// The texts about the host system that take values; the plain ones are lines of
// texts/host_strings.def.

#include "l10n/app_localizations.h"

namespace zorva {

QString AppLocalizations::liveClassFirewallNoteForHost(const QString& port) const
{
    return fillIn(isEnglish() ? QStringView(u"If students cannot reach you, allow incoming connections for Zorva "
                                            u"through this computer’s firewall (port {port}).")
                              : QStringView(u"إن لم يصل الطلاب فاسمح لزورفا بالاتصالات الواردة في جدار حماية "
                                            u"هذا الجهاز (المنفذ {port})."),
                  {{u"port", port}});
}

std::optional<NotifBlockedTexts> AppLocalizations::notifBlockedForHost() const
{
    if (isEnglish()) {
        return NotifBlockedTexts{
            QStringLiteral("Zorva's notifications are turned off in the Mac's settings"),
            QStringLiteral("Prayer alerts and reminders can't reach you while the window is closed. Turn on Allow "
                           "notifications in: System Settings → Notifications → Zorva Desktop."),
            QStringLiteral("Open Settings"),
        };
    }
    return NotifBlockedTexts{
        QStringLiteral("إشعارات زورفا مقفلة في إعدادات ماك"),
        QStringLiteral("لن تصلك تنبيهات الصلاة والتذكيرات والنافذة مغلقة. فعّل «السماح بالإشعارات» من: "
                       "إعدادات النظام ← الإشعارات ← زورفا الحاسوب."),
        QStringLiteral("افتح الإعدادات"),
    };
}

} // namespace zorva
