/*
 * Runs DisplayKeepAwake through a real AppShell against a fake host and checks which messages
 * arrive and with which token. Sending does not wait, so each test lets the event loop run before
 * it looks at the host.
 */
#include "platform/display_keep_awake.h"

#include "platform/app_shell.h"
#include "support/fake_host.h"
#include "support/wait.h"

#include <QTest>
#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::FakeHost;

TEST(DisplayKeepAwakeTest, HoldTwiceReleaseOnceSendsOnePairWithOneToken)
{
    FakeHost host;
    host.reply(QStringLiteral("holdDisplay"), QVariant());
    host.reply(QStringLiteral("releaseDisplay"), QVariant());
    AppShell shell(host.appEnd());
    DisplayKeepAwake keep(shell, QString::fromLatin1(DisplayKeepAwake::kPrayerMushafReason));
    keep.hold();
    keep.hold();
    ASSERT_TRUE(keep.token());
    const qint64 token = *keep.token();
    keep.release();
    keep.release();
    EXPECT_FALSE(keep.isHeld());
    // Every queued call has reached the host once the event queue is empty.
    test::settle();
    // The exact list shows that the second hold and the second release sent nothing, and that the
    // hold came first.
    EXPECT_EQ(host.methods(), (QStringList{QStringLiteral("holdDisplay"), QStringLiteral("releaseDisplay")}));
    const QVariantMap held = host.calls(QStringLiteral("holdDisplay")).first().argument.toMap();
    EXPECT_EQ(held.value(QStringLiteral("token")).toLongLong(), token);
    EXPECT_EQ(held.value(QStringLiteral("reason")).toString(), QStringLiteral("Zorva Desktop: prayer mushaf"));
    EXPECT_EQ(host.calls(QStringLiteral("releaseDisplay")).first().argument.toMap().value(QStringLiteral("token")),
              QVariant(token));
}

TEST(DisplayKeepAwakeTest, EveryHoldTakesTheNextNumberAndOwnersReleaseOnDestruction)
{
    FakeHost host;
    AppShell shell(host.appEnd());
    std::optional<qint64> first;
    {
        // The inner block ends this owner's life while the shell it refers to still stands, so the
        // destructor can send its release.
        DisplayKeepAwake call(shell, QString::fromLatin1(DisplayKeepAwake::kRecitationCallReason));
        call.hold();
        first = call.token();
        call.release();
        call.hold();
        ASSERT_TRUE(call.token());
        // Compared with the first token, not a fixed number, because the counter is shared by the
        // whole process and other tests advance it.
        EXPECT_EQ(*call.token(), *first + 1);
    }
    // Two releases: the explicit one for the first token and the destructor's for the second.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.count(QStringLiteral("releaseDisplay")) == 2; }, 20000));
    EXPECT_EQ(host.calls(QStringLiteral("releaseDisplay")).last().argument.toMap().value(QStringLiteral("token")),
              QVariant(*first + 1));
}

} // namespace
} // namespace zorva
