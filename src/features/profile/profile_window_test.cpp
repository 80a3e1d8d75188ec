// The profile window over a real profile manager: the name field and its Save
// button, gender, the delete button, the headline counts, and following the
// active profile and replaced data.

#include "features/profile/profile_window.h"

#include "features/contests/contest_banner.h"
#include "features/profile/quran_stats/quran_stats_section.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "support/dialogs.h"
#include "support/fake_clock.h"
#include "support/screen_test.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/wait.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_stat_strip.h"
#include "widgets/zorva_text.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::wait;

class ProfileWindowTest : public test::ScreenTest {
protected:
    void SetUp() override
    {
        test::ScreenTest::SetUp();
        wait(manager.load(&store));
        id = manager.activeId().value();
        window = showWindow(QSize(1100, 900));
    }
    void TearDown() override
    {
        profileWindow = nullptr;
        window.reset();
        test::ScreenTest::TearDown();
    }
    ProfileWindow& open()
    {
        profileWindow = new ProfileWindow(manager, clock, ProfileFileDialogs{}, window.get());
        profileWindow->setGeometry(0, 0, 640, 880);
        profileWindow->show();
        test::settle();
        return *profileWindow;
    }
    // The counts once every read has answered.
    QStringList counts() const
    {
        (void)QTest::qWaitFor([this] {
            for (const ZorvaStat& stat : profileWindow->countsStrip()->stats())
                if (stat.value == QString(QChar(0x2026)))
                    return false;
            return true;
        }, 20000);
        QStringList values;
        for (const ZorvaStat& stat : profileWindow->countsStrip()->stats())
            values << stat.value;
        return values;
    }

    test::TempDir dir;
    test::FakeClock clock{QDateTime(QDate(2024, 3, 13), QTime(12, 0))};
    ProfileStore store{dir.path(), clock};
    ProfileManager manager{clock};
    QString id;
    std::unique_ptr<QWidget> window;
    ProfileWindow* profileWindow = nullptr;
};

TEST_P(ProfileWindowTest, TheDefaultNameLeavesTheFieldEmptyAndSaveOff)
{
    ProfileWindow& shown = open();
    EXPECT_EQ(shown.nameField()->text(), QString());
    EXPECT_FALSE(shown.saveButton()->isEnabled());
    EXPECT_EQ(shown.displayName()->text(), rtl() ? u"الملف الأول"_qs : u"First profile"_qs);
    QTest::keyClicks(shown.nameField(), u"Huda"_qs);
    EXPECT_TRUE(shown.saveButton()->isEnabled());
    QTest::keyClick(shown.nameField(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.displayName()->text() == u"Huda"_qs; }, 20000));
    EXPECT_EQ(manager.activeProfile()->name, u"Huda"_qs);
    // The current name again, or blanks only: Save stays off, Return does nothing.
    EXPECT_FALSE(shown.saveButton()->isEnabled());
    shown.nameField()->setText(u"   "_qs);
    EXPECT_FALSE(shown.saveButton()->isEnabled());
    QTest::keyClick(shown.nameField(), Qt::Key_Return);
    test::settle();
    EXPECT_EQ(manager.activeProfile()->name, u"Huda"_qs);
}

TEST_P(ProfileWindowTest, GenderAndTheDeleteButton)
{
    ProfileWindow& shown = open();
    EXPECT_EQ(shown.deleteButton(), nullptr);
    shown.genderSelector()->segment(1)->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.genderSelector() && shown.genderSelector()->selected() == 1; }, 20000));
    EXPECT_EQ(manager.activeProfile()->gender, ProfileGender::Female);
    wait(manager.createProfile(u"Second"_qs, ProfileRole::Student, ProfileGender::Male));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.deleteButton() != nullptr; }, 20000));
}

// The delete and export buttons keep to the end edge, 8 apart, 24 under the
// scrolling page; in a window too narrow for both they stand under each other.
// The contest banner comes 24 after the reading statistics.
TEST_P(ProfileWindowTest, TheActionsWrapUnderEachOtherWhenNarrow)
{
    wait(manager.createProfile(u"Second"_qs, ProfileRole::Student, ProfileGender::Male));
    ProfileWindow& shown = open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.deleteButton() != nullptr; }, 20000));
    test::settle();
    const auto place = [&shown](QWidget* widget) { return QRect(widget->mapTo(&shown, QPoint(0, 0)), widget->size()); };
    const auto endGap = [&](const QRect& r) { return rtl() ? r.left() : shown.width() - 1 - r.right(); };
    QRect remove = place(shown.deleteButton());
    QRect share = place(shown.exportButton());
    EXPECT_EQ(remove.center().y(), share.center().y()) << "side by side in a wide window";
    EXPECT_EQ(rtl() ? remove.left() - (share.right() + 1) : share.left() - (remove.right() + 1), 8);
    EXPECT_EQ(endGap(share), 24);
    auto* scroll = shown.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(std::min(remove.top(), share.top()) - (place(scroll).bottom() + 1), 24);
    auto* banner = shown.findChild<ContestBanner*>();
    auto* section = shown.findChild<QuranStatsSection*>();
    ASSERT_NE(banner, nullptr);
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(banner->mapTo(&shown, QPoint(0, 0)).y() - (place(section).bottom() + 1), 24);
    shown.grab().save(::test::screenshotPath(u"profile_window_actions_wide_%1.png"_qs.arg(rtl() ? u"ar"_qs : u"en"_qs)));

    profileWindow->setGeometry(0, 0, 260, 880);
    test::settle();
    remove = place(shown.deleteButton());
    share = place(shown.exportButton());
    EXPECT_EQ(share.top() - (remove.bottom() + 1), 8) << "the export button under the delete button";
    EXPECT_EQ(endGap(remove), 24);
    EXPECT_EQ(endGap(share), 24);
    EXPECT_LE(share.bottom(), shown.height() - 1);
    shown.grab().save(::test::screenshotPath(u"profile_window_actions_narrow_%1.png"_qs.arg(rtl() ? u"ar"_qs : u"en"_qs)));
}

TEST_P(ProfileWindowTest, CountsFollowTheActiveProfileAndSyncedData)
{
    wait(manager.writeToolData(id, u"readingLog"_qs, parseJson(R"({"carryPages":906})")));
    wait(manager.writeToolData(id, u"tasbih"_qs, parseJson(R"({"lifetime":1200})")));
    wait(manager.writeToolData(id, u"stats"_qs, parseJson(R"({"adhkarSaid":5})")));
    wait(manager.writeToolData(id, u"khatmahs"_qs, parseJson(R"({"archivedRounds":2})")));
    ProfileWindow& shown = open();
    // 906 pages are a mushaf and a half.
    EXPECT_EQ(counts(), rtl() ? QStringList({"٢", "١٫٥", "١٢٠٠", "٥"}) : QStringList({"2", "1.5", "1200", "5"}));
    const int follows = shown.follows();

    const ProfileModel other = wait(manager.createProfile(u"Other"_qs, ProfileRole::Student, ProfileGender::Male));
    test::settle();
    EXPECT_EQ(shown.follows(), follows);
    wait(manager.switchActiveProfile(other.id));
    test::settle();
    ASSERT_EQ(shown.follows(), follows + 1);
    EXPECT_EQ(shown.followedProfile(), other.id);
    EXPECT_EQ(shown.nameField()->text(), u"Other"_qs);
    EXPECT_EQ(counts(), rtl() ? QStringList({"٠", "٠", "٠", "٠"}) : QStringList({"0", "0", "0", "0"}));
    EXPECT_EQ(shown.statsSection()->profileId(), other.id);

    // Account sync replacing the active profile's data: everything is read again.
    wait(manager.applySynced(other.id, {{u"tasbih"_qs, SyncedSection{clock.nowMs() + 1000, parseJson(R"({"lifetime":7})")}}}));
    test::settle();
    EXPECT_EQ(shown.follows(), follows + 2);
    EXPECT_EQ(counts()[2], rtl() ? u"٧"_qs : u"7"_qs);
}

ZORVA_IN_BOTH_DIRECTIONS(ProfileWindowTest);

} // namespace
} // namespace zorva
