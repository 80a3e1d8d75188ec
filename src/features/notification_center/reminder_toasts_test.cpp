#include "features/notification_center/reminder_toasts.h"

#include "support/fake_clock.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

using namespace std::chrono_literals;

QStringList toastIds(const ReminderToasts& toasts)
{
    QStringList ids;
    for (const ReminderToast& toast : toasts.shown())
        ids << toast.id;
    return ids;
}

TEST(ReminderToasts, AtMostThreeEachForTwentySeconds)
{
    test::FakeClock clock;
    ReminderToasts toasts(clock);
    for (const char* id : {"1", "2", "3", "4"})
        toasts.show(ReminderToast{id, "spa", id, {}, {}});
    EXPECT_EQ(toastIds(toasts), (QStringList{"2", "3", "4"}));
    EXPECT_EQ(toasts.runningTimers(), 3) << "the first one's timer went with it";

    clock.advanceAndSettle(10s);
    toasts.show(ReminderToast{"2", "spa", "again", {}, {}});
    EXPECT_EQ(toastIds(toasts), (QStringList{"3", "4", "2"})) << "a repeated id moves to the newest place";
    clock.advanceAndSettle(10s);
    EXPECT_EQ(toastIds(toasts), QStringList{"2"}) << "3 and 4 lived their 20 s; 2 started again";
    clock.advanceAndSettle(10s);
    EXPECT_EQ(toastIds(toasts), QStringList{});
    EXPECT_EQ(toasts.runningTimers(), 0);
}

TEST(ReminderToasts, DismissNotifiesOnlyWhenSomethingLeft)
{
    test::FakeClock clock;
    ReminderToasts toasts(clock);
    int changes = 0;
    QObject::connect(&toasts, &Observable::changed, [&changes] { ++changes; });
    toasts.show(ReminderToast{"a", "spa", "A", {}, {}});
    toasts.dismiss("missing");
    toasts.dismiss("a");
    toasts.dismiss("a");
    EXPECT_EQ(changes, 2);
    // The cancelled timer of a dismissed toast never removes a newer toast of that id.
    clock.advanceAndSettle(15s);
    toasts.show(ReminderToast{"a", "spa", "A", {}, {}});
    clock.advanceAndSettle(10s);
    EXPECT_EQ(toastIds(toasts), QStringList{"a"});
}

} // namespace
} // namespace zorva
