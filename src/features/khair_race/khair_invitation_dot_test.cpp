// The home card's race dot: shown while invitations wait for the active profile's
// account, one server check for every dot of that account, none for cards
// without the race.
#include "features/khair_race/khair_invitation_dot.h"

#include "content/live/khair_invitations.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "support/account_screens.h"
#include "support/khair_functions.h"
#include "support/temp_dir.h"

#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Two cards in one window show the race for the same signed-in account, so the server's "pending"
// steps can be counted across both dots. The waiting count is then set to zero on the client, and
// the first dot has to hide.
TEST(KhairInvitationDotTest, ShowsWhileInvitationsWaitAndChecksOncePerAccount)
{
    test::TempDir dir;
    test::FakeClock clock;
    ProfileStore store(dir.path(u"profiles"_qs), clock);
    ProfileManager profiles(clock);
    test::wait(profiles.load(&store));
    test::AccountScreens live(profiles);
    test::KhairFunctions khair(live.server);
    khair.addPerson({test::AccountScreens::kAminaUid, u"k-amina"_qs, u"Amina"_qs, u"amina"_qs});
    khair.addPerson({u"uid-owner"_qs, u"k-owner"_qs, u"Owner"_qs, u"owner"_qs});
    // This single invitation is what the account has waiting; without it neither dot would have a
    // reason to show.
    khair.addGroup(u"uid-owner"_qs, u"Family"_qs).invited.append(test::AccountScreens::kAminaUid);
    live.signIn(profiles.activeId().value(), test::AccountScreens::kAminaUid);
    KhairInvitations invitations(live.clock);

    // Declared after the profiles and the invitations, so at the end of the test the window and
    // its cards are destroyed first, while the objects the dots hold references to still exist.
    QWidget window;
    window.resize(400, 300);
    auto* card = new QWidget(&window);
    card->setGeometry(0, 0, 200, 150);
    auto* other = new QWidget(&window);
    other->setGeometry(200, 0, 200, 150);
    KhairInvitationDot* dot = KhairInvitationDot::place(card, {u"worship_tracker"_qs, u"khair_race"_qs},
                                                        live.accounts.get(), profiles, invitations, {});
    // Size 20, top -10, no start and an end of -10, while the first dot takes the defaults of size
    // 26, top 12 and start 46.
    KhairInvitationDot* second = KhairInvitationDot::place(other, {u"khair_race"_qs}, live.accounts.get(), profiles,
                                                           invitations, {20, -10, std::nullopt, -10, {}});
    EXPECT_EQ(KhairInvitationDot::place(other, {u"quran"_qs}, live.accounts.get(), profiles, invitations, {}), nullptr);
    ASSERT_TRUE(dot && second);
    window.show();
    // The dots show only once the check has been answered, so the event loop has to run before the
    // steps are counted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dot->isVisible() && second->isVisible(); }, 10000));
    EXPECT_EQ(khair.steps().count(u"pending"_qs), 1) << "both dots share one check";
    EXPECT_EQ(dot->size(), QSize(26, 26));
    EXPECT_EQ(second->size(), QSize(20, 20));

    // The invitation is answered elsewhere; the race screen's list says so.
    invitations.set(test::AccountScreens::kAminaUid, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dot->isVisible(); }, 5000));
    test::drain();
}

} // namespace
} // namespace zorva
