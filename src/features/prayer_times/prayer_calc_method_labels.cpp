#include "features/prayer_times/prayer_calc_method_labels.h"

#include "utils/arabic_digits.h"

#include <QLocale>

#include <array>
#include <cmath>

namespace zorva {

namespace {

struct MethodTexts {
    const char* english;
    const char* arabic;
};

// In the declaration order of PrayerCalcMethod.
constexpr std::array<MethodTexts, 23> kMethodTexts{{
    {"Umm al-Qura, Makkah", "أم القرى — مكة المكرمة"},
    {"Muslim World League", "رابطة العالم الإسلامي"},
    {"Egyptian General Authority of Survey", "الهيئة المصرية العامة للمساحة"},
    {"University of Islamic Sciences, Karachi", "جامعة العلوم الإسلامية — كراتشي"},
    {"United Arab Emirates — General Authority of Islamic Affairs and Endowments",
     "الإمارات · الهيئة العامة للشؤون الإسلامية والأوقاف"},
    {"Kuwait", "الكويت"},
    {"Qatar", "قطر"},
    {"Oman", "سلطنة عُمان"},
    {"Bahrain — Supreme Council for Islamic Affairs", "البحرين · المجلس الأعلى للشؤون الإسلامية"},
    {"Morocco — Ministry of Habous and Islamic Affairs", "المغرب · وزارة الأوقاف والشؤون الإسلامية"},
    {"Algeria — Ministry of Religious Affairs and Endowments", "الجزائر · وزارة الشؤون الدينية والأوقاف"},
    {"Libya — General Authority of Awqaf and Islamic Affairs", "ليبيا · الهيئة العامة للأوقاف والشؤون الإسلامية"},
    {"Tunisia — Ministry of Religious Affairs", "تونس · وزارة الشؤون الدينية"},
    {"Jordan — Ministry of Awqaf and Islamic Affairs", "الأردن · وزارة الأوقاف والشؤون والمقدسات الإسلامية"},
    {"Syria — Ministry of Awqaf", "سوريا · وزارة الأوقاف"},
    {"Iraq — Sunni Endowment Office", "العراق · ديوان الوقف السني"},
    {"Singapore", "سنغافورة"},
    {"Malaysia — JAKIM (Department of Islamic Development)", "ماليزيا · إدارة التنمية الإسلامية (JAKIM)"},
    {"Indonesia — Ministry of Religious Affairs (Kemenag)", "إندونيسيا · وزارة الشؤون الدينية (Kemenag)"},
    {"Diyanet — Türkiye", "ديانت — تركيا"},
    {"Moonsighting Committee", "لجنة رؤية الهلال"},
    {"ISNA — North America", "الجمعية الإسلامية لأمريكا الشمالية (ISNA)"},
    {"Institute of Geophysics, University of Tehran", "معهد الجيوفيزياء — جامعة طهران"},
}};

QString ishaMinutes(int n, bool english)
{
    if (english)
        return n == 1 ? QStringLiteral("Isha 1 min after Maghrib")
                      : QStringLiteral("Isha ") + QString::number(n) + QStringLiteral(" min after Maghrib");
    if (n == 1)
        return QStringLiteral("العشاء دقيقة بعد المغرب");
    if (n == 2)
        return QStringLiteral("العشاء دقيقتين بعد المغرب");
    const int rest = n % 100;
    if (rest >= 3 && rest <= 10)
        return QStringLiteral("العشاء ") + QString::number(n) + QStringLiteral(" دقائق بعد المغرب");
    return QStringLiteral("العشاء ") + QString::number(n) + QStringLiteral(" دقيقة بعد المغرب");
}

} // namespace

QString PrayerCalcMethodLabels::label(prayercalc::PrayerCalcMethod method, bool english)
{
    const std::size_t index = std::size_t(method);
    if (index >= kMethodTexts.size())
        return QString();
    return QString::fromUtf8(english ? kMethodTexts[index].english : kMethodTexts[index].arabic);
}

QString PrayerCalcMethodLabels::angle(std::optional<double> value, bool arabicDigitsWanted)
{
    if (!value)
        return QStringLiteral("—");
    const QString text = *value == std::round(*value)
                             ? QString::number(qint64(std::round(*value)))
                             : QString::number(*value, 'g', QLocale::FloatingPointShortest);
    return arabicDigits(text, arabicDigitsWanted);
}

QString PrayerCalcMethodLabels::paramsLabel(prayercalc::PrayerCalcMethod method, bool english, bool arabicDigitsWanted)
{
    return paramsLabel(prayercalc::parameters(method), english, arabicDigitsWanted);
}

QString PrayerCalcMethodLabels::paramsLabel(const prayercalc::CalculationParameters& params, bool english,
                                            bool arabicDigitsWanted)
{
    const QString isha = params.ishaInterval > 0
                             ? arabicDigits(ishaMinutes(params.ishaInterval, english), arabicDigitsWanted)
                             : (english ? QStringLiteral("Isha ") : QStringLiteral("العشاء "))
                                   + angle(params.ishaAngle, arabicDigitsWanted) + QStringLiteral("°");
    const QString fajr = (english ? QStringLiteral("Fajr ") : QStringLiteral("الفجر "))
                         + angle(params.fajrAngle, arabicDigitsWanted) + QStringLiteral("°");
    return fajr + QStringLiteral(" · ") + isha;
}

} // namespace zorva
