/*
 * Checks the texts that describe the host system by calling their accessors on English and Arabic
 * catalogue objects built on the spot, so no language has to be installed first and the tests
 * don't depend on each other's order. Some checks compare whole sentences character by character.
 * Others only look for words that must or must not occur, which leaves the rest of the wording
 * free to change.
 */
#include "l10n/app_localizations.h"

#include <gtest/gtest.h>

namespace host_strings_test {

using namespace zorva;

namespace {
// Comparing std::string lets a failed EXPECT_EQ print both texts in readable form.
std::string s(const QString& text) { return text.toStdString(); }
}

TEST(HostStrings, EachCatalogueGivesItsOwnLanguage)
{
    const AppLocalizationsEn en;
    const AppLocalizationsAr ar;
    EXPECT_EQ(s(en.notifStartupForHost()), "Open at login");
    EXPECT_EQ(s(ar.notifStartupForHost()), s(QStringLiteral(u"الفتح عند تسجيل الدخول")));
    // The system's name stays in Latin letters inside the Arabic text.
    EXPECT_EQ(s(ar.readTeacherMicTitleForHost()), s(QStringLiteral(u"macOS يمنع الميكروفون")));
    EXPECT_EQ(s(ar.prayerMushafMicDefaultForHost()), s(QStringLiteral(u"الافتراضي في خادم الصوت")));
    EXPECT_EQ(s(en.readTeacherMicUserForHost()),
              "Turn on \"Zorva Desktop\" in: System Settings → Privacy & Security → Microphone.");
    // This desktop shows the prayer clock in the tray icon's tooltip.
    EXPECT_EQ(s(en.settingsTaskbarPrayerClockForHost()), "Next prayer on the tray icon");
    // The hint is pinned in full, so rewording it in the catalogue means changing this expectation
    // too.
    EXPECT_EQ(s(ar.settingsTaskbarPrayerClockHintForHost()),
              s(QStringLiteral(u"اسم الصلاة القادمة والعدّ التنازلي في تلميح أيقونة علبة النظام")));
}

// A missing microphone, a recording that cannot start and the default input are
// what this desktop has: a sound server's input devices, and no permission to grant.
TEST(HostStrings, TheMicrophoneTextsSpeakOfThisDesktop)
{
    const AppLocalizationsEn en;
    const AppLocalizationsAr ar;
    const QString texts[] = {en.voiceSearchNoMicrophoneForHost(), en.prayerMushafNoMicrophoneForHost(),
                             en.memRecordNoPermissionForHost(),    en.prayerMushafMicDefaultForHost(),
                             ar.voiceSearchNoMicrophoneForHost(), ar.prayerMushafNoMicrophoneForHost(),
                             ar.memRecordNoPermissionForHost(),    ar.prayerMushafMicDefaultForHost()};
    // Eight texts against four phrases make 32 checks. Each text is tested for the phrases of both
    // languages, so a Latin "macOS" inside an Arabic sentence is caught as well.
    for (const QString& text : texts)
        for (const QString& foreign : {QStringLiteral("macOS"), QStringLiteral("Privacy & Security"),
                                       QStringLiteral(u"الخصوصية والأمان"), QStringLiteral("System Settings")})
            EXPECT_FALSE(text.contains(foreign)) << s(text);
}

TEST(HostStrings, TheAlertAndReminderNotesSpeakOfThisDesktop)
{
    const AppLocalizationsEn en;
    const AppLocalizationsAr ar;
    // The app lives in the tray and notifies through the desktop here, not a Mac's menu bar.
    const QString notes[] = {en.prayerAlertsInAppNoteForHost(), en.notifInAppNoteForHost(),
                             en.notifKeepRunningHintForHost(),  ar.prayerAlertsInAppNoteForHost(),
                             ar.notifInAppNoteForHost(),         ar.notifKeepRunningHintForHost()};
    for (const QString& note : notes) {
        // The search is case-sensitive by default, so "Mac" doesn't trip over an ordinary word
        // such as "machine".
        for (const QString& foreign : {QStringLiteral("Mac"), QStringLiteral("menu bar"), QStringLiteral(u"شريط القوائم")})
            EXPECT_FALSE(note.contains(foreign)) << s(note);
        // One condition serves both languages: an English note satisfies it with "tray", an Arabic
        // one with its own phrase for the system tray.
        EXPECT_TRUE(note.contains(QStringLiteral("tray")) || note.contains(QStringLiteral(u"علبة النظام"))) << s(note);
    }
    EXPECT_TRUE(en.notifInAppNoteForHost().contains(QStringLiteral("desktop notification")));
    EXPECT_TRUE(ar.prayerAlertsInAppNoteForHost().contains(QStringLiteral(u"إشعارًا على سطح المكتب")));
}

TEST(HostStrings, FirewallNoteEndsWithThePort)
{
    const AppLocalizationsEn en;
    const AppLocalizationsAr ar;
    // The match is exact down to the curly apostrophe in "computer’s"; typing a straight one in
    // the catalogue would fail here.
    EXPECT_EQ(s(en.liveClassFirewallNoteForHost(QStringLiteral("47611"))),
              "If students cannot reach you, allow incoming connections for Zorva through this computer’s firewall "
              "(port 47611).");
    EXPECT_EQ(s(ar.liveClassFirewallNoteForHost(QStringLiteral("47611"))),
              s(QStringLiteral(u"إن لم يصل الطلاب فاسمح لزورفا بالاتصالات الواردة في جدار حماية هذا الجهاز "
                               u"(المنفذ 47611).")));
    // The firewall here is the desktop's, not a Mac's.
    for (const QString& hint : {en.lanPublishFirewallHintForHost(), ar.lanPublishFirewallHintForHost(),
                                en.liveClassFirewallNoteForHost(QStringLiteral("1")),
                                ar.liveClassFirewallNoteForHost(QStringLiteral("1"))})
        EXPECT_FALSE(hint.contains(QStringLiteral("Mac")) || hint.contains(QStringLiteral("System Settings")) ||
                     hint.contains(QStringLiteral(u"إعدادات النظام")))
            << s(hint);
}

TEST(HostStrings, NotificationsBlockedCard)
{
    // The catalogue object is a temporary that is gone after this statement. The returned texts
    // are QStrings of their own, so they can still be read below.
    const auto en = AppLocalizationsEn().notifBlockedForHost();
    const auto ar = AppLocalizationsAr().notifBlockedForHost();
    // ASSERT, not EXPECT: it ends the test when either card is empty, because reading the fields
    // of an empty optional below would be undefined behaviour.
    ASSERT_TRUE(en && ar);
    EXPECT_EQ(s(en->title), "No notification service answers on this computer");
    EXPECT_EQ(s(en->body), "Prayer alerts and reminders can't reach you while the window is closed. Start your "
                           "desktop's notification service (a notification daemon), then come back to Zorva or "
                           "press Check again.");
    EXPECT_EQ(s(en->button), "Open Settings");
    EXPECT_EQ(s(ar->title), s(QStringLiteral(u"لا تجيب أي خدمة إشعارات على هذا الجهاز")));
    // The Arabic body puts the label to press in «», while the English one writes it without
    // quotation marks.
    EXPECT_EQ(s(ar->body), s(QStringLiteral(u"لن تصلك تنبيهات الصلاة والتذكيرات والنافذة مغلقة. شغّل خدمة الإشعارات "
                                            u"في سطح المكتب (برنامج عرض الإشعارات)، ثم عد إلى زورفا أو اضغط «تحقّق مجددًا».")));
    EXPECT_EQ(s(ar->button), s(QStringLiteral(u"افتح الإعدادات")));
}

} // namespace host_strings_test
