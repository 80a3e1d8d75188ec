/*
 * Maps progress values to what the user sees: localized words, colours and icon names. Tables
 * indexed by tier or by badge value hold the colours and pointers to localization methods, which
 * are called on the language the caller picks. braemToastFor builds on the rank and badge lookups
 * to choose one message out of everything a step earned.
 */
#include "features/braem/braem_display.h"

#include "l10n/app_localizations.h"
#include "utils/arabic_digits.h"

#include <algorithm>
#include <array>

namespace zorva {

QColor braemAccent(bool darkTheme) { return darkTheme ? QColor(0x9B, 0x8C, 0xFF) : QColor(0x6C, 0x5C, 0xE7); }

BraemTrackInfo braemTrackInfo(bool english, BraemTrack track)
{
    const AppLocalizations& l10n = AppLocalizations::forLanguage(english);
    switch (track) {
    case BraemTrack::shortSurahs: return {l10n.braemTrackShortTitle(), l10n.braemTrackShortAbout()};
    case BraemTrack::ammaInOrder: return {l10n.braemTrackAmmaTitle(), l10n.braemTrackAmmaAbout()};
    case BraemTrack::fullMushaf: break;
    }
    return {l10n.braemTrackFullTitle(), l10n.braemTrackFullAbout()};
}

QColor braemRankColor(int tier)
{
    // The entries carry no alpha byte; QColor::fromRgb ignores it and makes the colours opaque.
    // Clamping gives tier -1 the first colour and tier 9 the last.
    static const std::array<QRgb, 7> colors{0x6BAA5B, 0x3F9E8C, 0x3F7C8C, 0x6E5B96, 0x9C6B8E, 0xC08A3E, 0xC9A24B};
    return QColor::fromRgb(colors[static_cast<size_t>(std::clamp(tier, 0, 6))]);
}

QString braemRankLabel(bool english, int tier, BraemGender gender)
{
    // Member pointers let one table serve both languages: the text is fetched when the label is
    // asked for, so it follows `english`.
    struct Label {
        QString (AppLocalizations::*male)() const;
        QString (AppLocalizations::*female)() const;
    };
    static const std::array<Label, 7> labels{{
        {&AppLocalizations::braemRankBeginner, &AppLocalizations::braemRankBeginnerFemale},
        {&AppLocalizations::braemRankStudent, &AppLocalizations::braemRankStudentFemale},
        {&AppLocalizations::braemRankLover, &AppLocalizations::braemRankLoverFemale},
        {&AppLocalizations::braemRankCompanion, &AppLocalizations::braemRankCompanionFemale},
        {&AppLocalizations::braemRankLight, &AppLocalizations::braemRankLightFemale},
        {&AppLocalizations::braemRankPeople, &AppLocalizations::braemRankPeopleFemale},
        {&AppLocalizations::braemRankRoleModel, &AppLocalizations::braemRankRoleModelFemale},
    }};
    // Any tier outside 0..6 takes the last label, so 7 reads the same as 6.
    const Label& label = labels[static_cast<size_t>(tier >= 0 && tier <= 6 ? tier : 6)];
    const AppLocalizations& l10n = AppLocalizations::forLanguage(english);
    return (l10n.*(gender == BraemGender::male ? label.male : label.female))();
}

BraemBadgeInfo braemBadgeInfo(bool english, BraemBadge badge)
{
    struct Info {
        const char16_t* icon;
        QString (AppLocalizations::*label)() const;
    };
    // One entry for each badge in the enum's order, since the badge's value is the index; a badge
    // added in the middle of BraemBadge needs its row at the same place.
    static const std::array<Info, kBraemBadgeCount> infos{{
        {u"auto_stories", &AppLocalizations::braemBadgeFirstPage},
        {u"bookmark_added", &AppLocalizations::braemBadgeFirstJuz},
        {u"brightness_2", &AppLocalizations::braemBadgeQuarter},
        {u"brightness_6", &AppLocalizations::braemBadgeHalf},
        {u"brightness_5", &AppLocalizations::braemBadgeThreeQuarters},
        {u"local_fire_department", &AppLocalizations::braemBadgeWeek},
        {u"whatshot", &AppLocalizations::braemBadgeMonth},
        {u"workspace_premium", &AppLocalizations::braemBadgeKhatmah},
        {u"auto_stories", &AppLocalizations::braemBadgeFirstSurah},
        {u"filter_9_plus", &AppLocalizations::braemBadgeTenSurahs},
        {u"bookmark_added", &AppLocalizations::braemBadgeJuzAmma},
        {u"bookmarks", &AppLocalizations::braemBadgeJuzTabarak},
    }};
    const Info& info = infos[static_cast<size_t>(badge)];
    return {QString::fromUtf16(info.icon), (AppLocalizations::forLanguage(english).*info.label)()};
}

std::optional<BraemToast> braemToastFor(bool english, bool darkTheme, const BraemProgress& progress)
{
    // The checks run from the biggest win down and return at the first hit. A last page with 101
    // stars and a new khatmah badge shows the khatmah message alone.
    if (progress.khatmah)
        return BraemToast{u"workspace_premium"_qs, kBraemStarColor,
                          AppLocalizations::forLanguage(english).braemQuranDone(), std::nullopt, true};
    if (progress.trackDone)
        return BraemToast{u"workspace_premium"_qs, kBraemStarColor,
                          AppLocalizations::forLanguage(english).braemPathDone(), std::nullopt, true};
    if (progress.newRank)
        return BraemToast{u"military_tech"_qs, braemRankColor(*progress.newRank),
                          AppLocalizations::forLanguage(english).braemNewRank(),
                          braemRankLabel(english, *progress.newRank, progress.child.gender), true};
    if (!progress.newBadges.empty()) {
        // front() is the lowest badge by enum value, because braemReward collects them in that
        // order: with firstPage and streakWeek it is firstPage.
        const BraemBadgeInfo info = braemBadgeInfo(english, progress.newBadges.front());
        return BraemToast{info.icon, braemAccent(darkTheme), AppLocalizations::forLanguage(english).braemNewBadge(), info.label,
                          true};
    }
    // Stars alone are the one case that leaves `big` false.
    if (progress.stars >= 1)
        return BraemToast{u"star"_qs, kBraemStarColor, u"+"_qs + arabicDigits(progress.stars, !english), std::nullopt,
                          false};
    return std::nullopt;
}

} // namespace zorva
