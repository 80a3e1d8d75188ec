// The badge catalogue: its size and order, which badges carry a place, the tiers
// and the plural-aware labels of the numbered badges (their Arabic form checked
// against ICU's CLDR categories), and ids the table does not know.
#include "features/contests/widgets/contest_badges.h"

#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <unicode/unistr.h>

#include <memory>

namespace zorva {
namespace {

// Checks the table as a whole, then the lookup and the count that rest on it.
TEST(ContestBadgesTest, TheCatalogueHoldsTwentyFiveBadgesAndOnlyPrizeBadgesHaveAPlace)
{
    const QList<ContestBadge>& all = contestBadges();
    // Fatal on a mismatch, since the checks by position below assume a full table.
    ASSERT_EQ(all.size(), 25);
    QStringList ids;
    for (const ContestBadge& badge : all) {
        // Ids must be unique: contestBadge() returns the first match, so a second badge with the
        // same id could not be reached.
        EXPECT_FALSE(ids.contains(badge.id)) << badge.id.toStdString();
        ids.append(badge.id);
        // Comparing two booleans checks both directions: a prize badge without a place fails, and
        // so does any other badge with one.
        EXPECT_EQ(badge.place.has_value(), badge.group == ContestBadgeGroup::prize) << badge.id.toStdString();
    }
    EXPECT_EQ(ids.mid(0, 4), (QStringList{u"prize1"_qs, u"prize2"_qs, u"prize3"_qs, u"world_1"_qs}));
    // Position 15 is the first streak: 3 prize, 5 world, 4 city and 3 mastery badges come before
    // it. The ten ids from there run to the end of the table.
    EXPECT_EQ(ids.mid(15, 10), (QStringList{u"streak_3"_qs, u"streak_5"_qs, u"streak_10"_qs, u"streak_25"_qs,
                                            u"streak_52"_qs, u"first"_qs, u"total_10"_qs, u"total_25"_qs,
                                            u"total_50"_qs, u"total_100"_qs}));
    // The groups come in shelf order through the table.
    for (qsizetype i = 1; i < all.size(); ++i)
        EXPECT_LE(int(all[i - 1].group), int(all[i].group)) << all[i].id.toStdString();
    EXPECT_EQ(contestBadge(u"prize2"_qs)->place, 2);
    EXPECT_EQ(contestBadge(u"future_badge"_qs), nullptr);
    // Only "first" counts: the table does not hold "future_badge", and "swift" has a count of 0.
    EXPECT_EQ(contestEarnedBadges({{u"first"_qs, 1}, {u"future_badge"_qs, 4}, {u"swift"_qs, 0}}), 1);
}

TEST(ContestBadgesTest, NumberedBadgesTakeTheirTierAndPluralForm)
{
    // The flag picks English when true and Arabic when false.
    const AppLocalizations& ar = AppLocalizations::forLanguage(false);
    const AppLocalizations& en = AppLocalizations::forLanguage(true);
    struct Case {
        const char* id;
        ContestBadgeTier tier;
        const char16_t* english;
        const char16_t* arabic;
    };
    // The numbered rows cover each streak and total badge, so both sides of each tier step are
    // checked. They also cross the Arabic plural forms: 3 to 10 take one noun form, 25 and 52
    // another. The last two rows take a fixed label and a prize label through the same path.
    const Case cases[] = {
        {"streak_3", ContestBadgeTier::bronze, u"3 weeks in a row", u"3 أسابيع متتالية"},
        {"streak_5", ContestBadgeTier::bronze, u"5 weeks in a row", u"5 أسابيع متتالية"},
        {"streak_10", ContestBadgeTier::silver, u"10 weeks in a row", u"10 أسابيع متتالية"},
        {"streak_25", ContestBadgeTier::gold, u"25 weeks in a row", u"25 أسبوعًا متتاليًا"},
        {"streak_52", ContestBadgeTier::gold, u"52 weeks in a row", u"52 أسبوعًا متتاليًا"},
        {"total_10", ContestBadgeTier::bronze, u"10 contests", u"10 مشاركات"},
        {"total_25", ContestBadgeTier::silver, u"25 contests", u"25 مشاركة"},
        {"total_50", ContestBadgeTier::gold, u"50 contests", u"50 مشاركة"},
        {"total_100", ContestBadgeTier::gold, u"100 contests", u"100 مشاركة"},
        {"world_top100", ContestBadgeTier::emerald, u"World top 100", u"من المئة الأوائل عالميًا"},
        {"prize3", ContestBadgeTier::bronze, u"3rd place", u"المركز الثالث"},
    };
    for (const Case& c : cases) {
        const ContestBadge* badge = contestBadge(QString::fromLatin1(c.id));
        // Fatal, because the next lines dereference the pointer.
        ASSERT_NE(badge, nullptr) << c.id;
        EXPECT_EQ(badge->tier, c.tier) << c.id;
        EXPECT_EQ(badge->label(en), QString::fromUtf16(c.english)) << c.id;
        EXPECT_EQ(badge->label(ar), QString::fromUtf16(c.arabic)) << c.id;
    }

    // The Arabic "few" form is exactly ICU's "few" category, across the numbers a
    // streak could ever be labelled with.
    UErrorCode status = U_ZERO_ERROR;
    // The factory hands over ownership, hence the unique_ptr. The rules may be used only once the
    // status has been checked.
    std::unique_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(icu::Locale("ar"), status));
    ASSERT_TRUE(U_SUCCESS(status));
    // Starts at 3 because Arabic has separate forms for 1 and 2. Going past 200 matters, since
    // "few" depends on the last two digits: 103 to 110 and 203 to 210 are "few" again, while 100
    // to 102 are not. A rule that only tested for n up to 10 would first fail at 103.
    for (int n = 3; n <= 210; ++n) {
        // Declared inside the loop because toUTF8String appends to the string it is given.
        std::string category;
        rules->select(n).toUTF8String(category);
        // Equality catches both errors, a "few" ending where ICU has another category and a
        // missing one where ICU says "few".
        EXPECT_EQ(ar.contestStreakBadge(n).endsWith(u"أسابيع متتالية"), category == "few") << n;
        EXPECT_EQ(ar.contestTotalBadge(n).endsWith(u"مشاركات"), category == "few") << n;
    }
}

TEST(ContestBadgesTest, PlaceLabelsAndTierColours)
{
    const AppLocalizations& en = AppLocalizations::forLanguage(true);
    EXPECT_EQ(contestPrizePlaceLabel(en, 1), u"1st place");
    EXPECT_EQ(contestPrizePlaceLabel(en, 2), u"2nd place");
    // Besides the real third place, 0 and 4 show that out-of-range places fall back to the same
    // label.
    for (const int other : {0, 3, 4})
        EXPECT_EQ(contestPrizePlaceLabel(en, other), u"3rd place") << other;
    const QPalette palette = qApp->palette();
    // Gold depends on the palette, so it is compared with the theme's own answer; silver and
    // bronze are compared with constants, alpha included.
    EXPECT_EQ(contestTierColor(ContestBadgeTier::gold, palette), ZorvaEduTheme::goldOn(palette));
    EXPECT_EQ(contestTierColor(ContestBadgeTier::silver, palette).rgba(), 0xFF8E9AA6u);
    EXPECT_EQ(contestTierColor(ContestBadgeTier::bronze, palette).rgba(), 0xFFB0703Au);
    EXPECT_EQ(toName(ContestBadgeTier::emerald), u"ContestBadgeTier.emerald");
    EXPECT_EQ(toName(ContestBadgeGroup::streak), u"ContestBadgeGroup.streak");
}

} // namespace
} // namespace zorva
