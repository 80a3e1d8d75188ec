/*
 * Checks the reward toast and the two reading bars without a profile or storage. Progress records
 * are built by hand and passed to braemToastFor, so the reward engine is not run here. The bars
 * are driven through value objects instead: a new child or a changed ready flag is set, and the
 * labels, fractions and the finish button are read back straight after.
 */
#include "features/braem/braem_bars.h"
#include "features/braem/braem_display.h"

#include "l10n/app_localizations.h"

#include <QAbstractButton>
#include <QLocale>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Leaves the rest of the child at its defaults, since braemToastFor reads no child field but the
// gender, for the rank label.
BraemProgress braemStepOf(int stars, std::vector<BraemBadge> badges = {}, std::optional<int> rank = std::nullopt,
                          bool khatmah = false, bool trackDone = false, BraemGender gender = BraemGender::male)
{
    BraemProgress progress;
    progress.child.gender = gender;
    progress.stars = stars;
    progress.newBadges = std::move(badges);
    progress.newRank = rank;
    progress.khatmah = khatmah;
    progress.trackDone = trackDone;
    return progress;
}

TEST(BraemDisplayTest, AStepShowsOneToastTheBiggestWinFirst)
{
    // An empty title means that no toast at all is expected for the row.
    struct Case {
        const char* what;
        BraemProgress progress;
        bool english;
        std::optional<QString> title;
        std::optional<QString> subtitle;
        bool big;
    };
    const std::vector<Case> cases{
        {"khatmah over rank and badge", braemStepOf(101, {BraemBadge::khatmah}, 6, true), true,
         u"You finished the whole Quran!"_qs, std::nullopt, true},
        {"finished track", braemStepOf(26, {BraemBadge::amma}, std::nullopt, false, true), false,
         u"أتممت المسار كاملًا!"_qs, std::nullopt, true},
        {"rank over badge, a girl in Arabic", braemStepOf(7, {BraemBadge::firstSurah}, 2, false, false, BraemGender::female),
         false, u"رتبة جديدة!"_qs, u"محبة القرآن"_qs, true},
        {"rank in English", braemStepOf(7, {}, 2, false, false, BraemGender::female), true, u"New rank!"_qs,
         u"Quran Lover"_qs, true},
        {"badge", braemStepOf(21, {BraemBadge::juzOne, BraemBadge::firstPage}), true, u"New badge"_qs, u"First Juz'"_qs,
         true},
        {"stars only, Arabic digits", braemStepOf(6), false, u"+٦"_qs, std::nullopt, false},
        {"stars only, English", braemStepOf(6), true, u"+6"_qs, std::nullopt, false},
        {"nothing earned", braemStepOf(0), true, std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        const std::optional<BraemToast> toast = braemToastFor(c.english, false, c.progress);
        // Asserts rather than expects, because a toast without an expected title would make the
        // next lines dereference an empty optional.
        ASSERT_EQ(toast.has_value(), c.title.has_value()) << c.what;
        if (!toast)
            continue;
        EXPECT_EQ(toast->title, *c.title) << c.what;
        EXPECT_EQ(toast->subtitle, c.subtitle) << c.what;
        EXPECT_EQ(toast->big, c.big) << c.what;
    }
    // Tiers outside 0..6 land on the nearest colour; tier 7 takes the label of tier 6.
    EXPECT_EQ(braemRankColor(-1), QColor(0x6B, 0xAA, 0x5B));
    EXPECT_EQ(braemRankColor(9), QColor(0xC9, 0xA2, 0x4B));
    EXPECT_EQ(braemRankLabel(false, 7, BraemGender::male), u"قدوة القرآن");
    EXPECT_EQ(braemRankLabel(true, 7, BraemGender::female), u"Role Model of the Quran");
}

TEST(BraemBarsTest, TheGoalBarCountsTodayUpToTheGoalAndTheSurahBarFollowsItsValues)
{
    installAppLocalizations(QLocale(u"en"_qs));
    BraemChild pages;
    pages.currentPage = 15;
    pages.dayStartPage = 10;
    pages.dailyGoal = 2;
    BraemChild surahs;
    surahs.track = BraemTrack::shortSurahs;
    surahs.dailyGoal = 3;
    // Surah 1 was read before today, so the day's count starts at 1 - 1 = 0 and the next surah of
    // the track is 114.
    surahs.readSurahs = {1};
    surahs.dayStartSurahs = 1;

    BraemChildValue child(std::nullopt);
    BraemReadyValue ready(false);
    BraemGoalBar goal(&child);
    int finished = 0;
    BraemSurahBar bar(&child, &ready, [&finished] { ++finished; }, [](int n) { return u"Surah %1"_qs.arg(n); });
    bar.resize(600, 200);
    EXPECT_EQ(goal.label(), QString());
    EXPECT_EQ(goal.sizeHint(), QSize(0, 0));
    EXPECT_EQ(bar.finishButton(), nullptr);

    child.setValue(pages);
    // Page 15 from a start at 10 makes five pages, shown as 2 because the goal caps the count. The
    // marks around the digits force left-to-right order.
    EXPECT_EQ(goal.label(), u"\u202D" "2 / 2" "\u202C"_qs);
    EXPECT_DOUBLE_EQ(goal.fraction(), 1.0);
    EXPECT_EQ(bar.finishButton(), nullptr) << "the whole mushaf has no surah bar";

    child.setValue(surahs);
    EXPECT_EQ(goal.label(), u"\u202D" "0 / 3" "\u202C"_qs);
    EXPECT_DOUBLE_EQ(goal.fraction(), 0.0);
    EXPECT_EQ(bar.title(), u"Surah 114");
    QAbstractButton* button = bar.finishButton();
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->text(), u"Read to the end of the surah");
    // The button pointer fetched before is used on, so the flag has to enable the button in place.
    ready.setValue(true);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->text(), u"I finished the surah");
    button->click();
    EXPECT_EQ(finished, 1);

    // With all 49 surahs read nextSurah has none left, so the finish button goes away and the
    // title tells of the end.
    for (int surah : braemTrackSurahs(BraemTrack::shortSurahs))
        surahs.readSurahs.insert(surah);
    child.setValue(surahs);
    EXPECT_EQ(bar.title(), u"You finished the whole path!");
    EXPECT_EQ(bar.finishButton(), nullptr);

    installAppLocalizations(QLocale(u"ar"_qs));
    child.setValue(pages);
    EXPECT_EQ(goal.label(), u"\u202D" "٢ / ٢" "\u202C"_qs);
}

} // namespace
} // namespace zorva
