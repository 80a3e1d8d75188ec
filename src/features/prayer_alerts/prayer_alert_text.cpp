#include "features/prayer_alerts/prayer_alert_text.h"

#include "features/prayer_times/prayer_format.h"
#include "l10n/app_localizations.h"
#include "utils/arabic_digits.h"

#include <algorithm>

namespace zorva {

namespace {

// Arabic counted forms without zero or many forms: 1 one, 2 two, n mod 100 in 3..10 few, the rest other.
QString arabicCounted(int n, const char* one, const char* two, const char* few, const char* other)
{
    const int rest = n % 100;
    const char* form = n == 1 ? one : n == 2 ? two : (rest >= 3 && rest <= 10) ? few : other;
    return QString::fromUtf8(form).arg(n);
}

QString englishCounted(int n, const char* one, const char* other)
{
    return n == 1 ? QString::fromUtf8(one) : QString::fromUtf8(other).arg(n);
}

} // namespace

int prayerAlertRank(PrayerAlertKind kind)
{
    switch (kind) {
    case PrayerAlertKind::adhan: return 0;
    case PrayerAlertKind::iqamah: return 1;
    case PrayerAlertKind::preAdhan: return 2;
    case PrayerAlertKind::marker: return 3;
    case PrayerAlertKind::asrIkhtiyar: return 4;
    case PrayerAlertKind::windowEnd: return 5;
    case PrayerAlertKind::postAdhan: return 6;
    }
    return 7;
}

bool rankAlerts(const PrayerAlert& a, const PrayerAlert& b)
{
    return prayerAlertRank(a.kind) < prayerAlertRank(b.kind);
}

void sortByRank(std::vector<PrayerAlert>& alerts)
{
    std::stable_sort(alerts.begin(), alerts.end(), rankAlerts);
}

QString prayerAlertName(const AppLocalizations& l10n, PrayerEvent event, bool friday)
{
    return l10n.prayerFullName(event == PrayerEvent::dhuhr && friday ? QStringLiteral("jumua") : toName(event));
}

PrayerAlertText prayerAlertText(const AppLocalizations& l10n, const PrayerAlert& alert, const QString& languageCode)
{
    const bool en = l10n.isEnglish();
    const QString name = prayerAlertName(l10n, alert.event, alert.friday());
    const int n = alert.n;
    const auto shaped = [&languageCode](const QString& text) {
        return languageCode == QLatin1String("ar") ? shapeArabicDigits(text) : text;
    };
    switch (alert.kind) {
    case PrayerAlertKind::adhan:
        return en ? PrayerAlertText{QStringLiteral("It's time for ") + name,
                                    QStringLiteral("Hayya ʿala aṣ-ṣalāh, hayya ʿala al-falāḥ")}
                  : PrayerAlertText{QStringLiteral("حان الآن وقت ") + name, QStringLiteral("حيّ على الصلاة، حيّ على الفلاح")};
    case PrayerAlertKind::preAdhan:
        return en ? PrayerAlertText{name + QStringLiteral(" is near"),
                                    shaped(englishCounted(n, "In 1 minute", "In %1 minutes"))}
                  : PrayerAlertText{QStringLiteral("اقترب وقت ") + name,
                                    shaped(arabicCounted(n, "بعد دقيقة", "بعد دقيقتين", "بعد %1 دقائق", "بعد %1 دقيقة"))};
    case PrayerAlertKind::postAdhan:
        return en ? PrayerAlertText{QStringLiteral("Have you prayed ") + name + QStringLiteral("?"),
                                    shaped(englishCounted(n, "1 minute since the adhan", "%1 minutes since the adhan"))}
                  : PrayerAlertText{QStringLiteral("هل صليت ") + name + QStringLiteral("؟"),
                                    shaped(arabicCounted(n, "مضت دقيقة على الأذان", "مضت دقيقتان على الأذان",
                                                         "مضت %1 دقائق على الأذان", "مضت %1 دقيقة على الأذان"))};
    case PrayerAlertKind::iqamah:
        return en ? PrayerAlertText{QStringLiteral("Iqamah reminder — ") + name, QStringLiteral("Get ready for the iqamah")}
                  : PrayerAlertText{QStringLiteral("تذكير الإقامة — ") + name, QStringLiteral("استعد لإقامة الصلاة")};
    case PrayerAlertKind::windowEnd:
        return en ? PrayerAlertText{name + QStringLiteral(" time is ending"),
                                    shaped(englishCounted(n, "1 minute left until the time ends",
                                                          "%1 minutes left until the time ends"))}
                  : PrayerAlertText{QStringLiteral("اقترب خروج وقت ") + name,
                                    shaped(arabicCounted(n, "باقي دقيقة على خروج الوقت", "باقي دقيقتان على خروج الوقت",
                                                         "باقي %1 دقائق على خروج الوقت", "باقي %1 دقيقة على خروج الوقت"))};
    case PrayerAlertKind::asrIkhtiyar:
        return en ? PrayerAlertText{QStringLiteral("Asr preferred time is ending"),
                                    shaped(englishCounted(n, "1 minute left until the time of necessity",
                                                          "%1 minutes left until the time of necessity"))}
                  : PrayerAlertText{QStringLiteral("اقترب انتهاء وقت الاختيار للعصر"),
                                    shaped(arabicCounted(n, "باقي دقيقة على دخول وقت الضرورة",
                                                         "باقي دقيقتان على دخول وقت الضرورة",
                                                         "باقي %1 دقائق على دخول وقت الضرورة",
                                                         "باقي %1 دقيقة على دخول وقت الضرورة"))};
    case PrayerAlertKind::marker: {
        const QString clock = formatClock(alert.time, languageCode);
        return en ? PrayerAlertText{name, QStringLiteral("It began at ") + clock}
                  : PrayerAlertText{name, QStringLiteral("دخل وقته الساعة ") + clock};
    }
    }
    return {};
}

} // namespace zorva
