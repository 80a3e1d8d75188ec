#include "features/braem/braem_display.h"

#include "utils/arabic_digits.h"

#include <algorithm>
#include <array>

namespace zorva {

namespace {

QString braemPick(bool english, const char16_t* englishText, const char16_t* arabic)
{
    return english ? QString::fromUtf16(englishText) : QString::fromUtf16(arabic);
}

} // namespace

QColor braemAccent(bool darkTheme) { return darkTheme ? QColor(0x9B, 0x8C, 0xFF) : QColor(0x6C, 0x5C, 0xE7); }

QColor braemRankColor(int tier)
{
    static const std::array<QRgb, 7> colors{0x6BAA5B, 0x3F9E8C, 0x3F7C8C, 0x6E5B96, 0x9C6B8E, 0xC08A3E, 0xC9A24B};
    return QColor::fromRgb(colors[static_cast<size_t>(std::clamp(tier, 0, 6))]);
}

QString braemRankLabel(bool english, int tier, BraemGender gender)
{
    struct Label {
        const char16_t* male;
        const char16_t* female;
        const char16_t* english;
    };
    static const std::array<Label, 7> labels{{
        {u"مبتدئ", u"مبتدئة", u"Beginner"},
        {u"طالب القرآن", u"طالبة القرآن", u"Quran Student"},
        {u"محب القرآن", u"محبة القرآن", u"Quran Lover"},
        {u"رفيق القرآن", u"رفيقة القرآن", u"Quran Companion"},
        {u"نور القرآن", u"نور القرآن", u"Light of the Quran"},
        {u"من أهل القرآن", u"من أهل القرآن", u"Of the People of the Quran"},
        {u"قدوة القرآن", u"قدوة القرآن", u"Role Model of the Quran"},
    }};
    const Label& label = labels[static_cast<size_t>(tier >= 0 && tier <= 6 ? tier : 6)];
    if (english)
        return QString::fromUtf16(label.english);
    return QString::fromUtf16(gender == BraemGender::male ? label.male : label.female);
}

BraemBadgeInfo braemBadgeInfo(bool english, BraemBadge badge)
{
    struct Info {
        const char16_t* icon;
        const char16_t* english;
        const char16_t* arabic;
    };
    static const std::array<Info, kBraemBadgeCount> infos{{
        {u"auto_stories", u"First Page", u"أول صفحة"},
        {u"bookmark_added", u"First Juz'", u"أول جزء"},
        {u"brightness_2", u"A Quarter", u"ربع المصحف"},
        {u"brightness_6", u"Halfway", u"نصف المصحف"},
        {u"brightness_5", u"Three Quarters", u"ثلاثة أرباع"},
        {u"local_fire_department", u"7-Day Streak", u"أسبوع متواصل"},
        {u"whatshot", u"30-Day Streak", u"شهر متواصل"},
        {u"workspace_premium", u"Full Khatmah", u"ختمة كاملة"},
        {u"auto_stories", u"First surah", u"أول سورة"},
        {u"filter_9_plus", u"Ten surahs", u"عشر سور"},
        {u"bookmark_added", u"Juz' 'Amma", u"جزء عمّ"},
        {u"bookmarks", u"Juz' Tabarak", u"جزء تبارك"},
    }};
    const Info& info = infos[static_cast<size_t>(badge)];
    return {QString::fromUtf16(info.icon), braemPick(english, info.english, info.arabic)};
}

std::optional<BraemToast> braemToastFor(bool english, bool darkTheme, const BraemProgress& progress)
{
    if (progress.khatmah)
        return BraemToast{u"workspace_premium"_qs, kBraemStarColor,
                          braemPick(english, u"You finished the whole Quran!", u"أتممت المصحف كاملًا!"), std::nullopt, true};
    if (progress.trackDone)
        return BraemToast{u"workspace_premium"_qs, kBraemStarColor,
                          braemPick(english, u"You finished the whole path!", u"أتممت المسار كاملًا!"), std::nullopt, true};
    if (progress.newRank)
        return BraemToast{u"military_tech"_qs, braemRankColor(*progress.newRank),
                          braemPick(english, u"New rank!", u"رتبة جديدة!"),
                          braemRankLabel(english, *progress.newRank, progress.child.gender), true};
    if (!progress.newBadges.empty()) {
        const BraemBadgeInfo info = braemBadgeInfo(english, progress.newBadges.front());
        return BraemToast{info.icon, braemAccent(darkTheme), braemPick(english, u"New badge", u"وسام جديد"), info.label,
                          true};
    }
    if (progress.stars >= 1)
        return BraemToast{u"star"_qs, kBraemStarColor, u"+"_qs + arabicDigits(progress.stars, !english), std::nullopt,
                          false};
    return std::nullopt;
}

} // namespace zorva
