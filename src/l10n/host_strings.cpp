// The texts about the host system that take values; the plain ones are lines of
// texts/host_strings.def.

#include "l10n/app_localizations.h"

namespace zorva {

// The port arrives as finished text and goes into the sentence unchanged, so the caller decides
// how its digits look: "47611" ends the English note with "(port 47611)."
QString AppLocalizations::liveClassFirewallNoteForHost(const QString& port) const
{
    return fillIn(isEnglish() ? QStringView(u"If students cannot reach you, allow incoming connections for Zorva "
                                            u"through this computer’s firewall (port {port}).")
                              : QStringView(u"إن لم يصل الطلاب فاسمح لزورفا بالاتصالات الواردة في جدار حماية "
                                            u"هذا الجهاز (المنفذ {port})."),
                  {{u"port", port}});
}

// On this desktop notifications are blocked where no notification service answers.
std::optional<NotifBlockedTexts> AppLocalizations::notifBlockedForHost() const
{
    // Both branches return a filled value, so on this host the optional is never empty. The three
    // strings fill title, body and button by position, and swapping two of them would still
    // compile. The body mentions "Check again" by its wording, so a change to that label has to be
    // repeated here in both languages.
    if (isEnglish()) {
        return NotifBlockedTexts{
            QStringLiteral("No notification service answers on this computer"),
            QStringLiteral("Prayer alerts and reminders can't reach you while the window is closed. Start your "
                           "desktop's notification service (a notification daemon), then come back to Zorva or "
                           "press Check again."),
            QStringLiteral("Open Settings"),
        };
    }
    return NotifBlockedTexts{
        QStringLiteral("لا تجيب أي خدمة إشعارات على هذا الجهاز"),
        QStringLiteral("لن تصلك تنبيهات الصلاة والتذكيرات والنافذة مغلقة. شغّل خدمة الإشعارات في سطح المكتب "
                       "(برنامج عرض الإشعارات)، ثم عد إلى زورفا أو اضغط «تحقّق مجددًا»."),
        QStringLiteral("افتح الإعدادات"),
    };
}

} // namespace zorva
