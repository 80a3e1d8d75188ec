/*
 * Checks which host methods WindowAttention causes, in which order, and how it reports the window
 * state. A fake host stands at the other end of the shell and records the calls.
 */
#include "platform/window_attention.h"

#include "platform/app_shell.h"
#include "support/fake_host.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::FakeHost;

TEST(WindowAttentionTest, SummonAsksForAttentionThenNotifies)
{
    FakeHost host;
    host.reply(QStringLiteral("requestAttention"), QVariant());
    host.reply(QStringLiteral("notify"), QVariant());
    AppShell shell(host.appEnd());
    WindowAttention attention(shell);
    test::wait(attention.summon(QStringLiteral("Call"), QStringLiteral("A student is calling")));
    // Comparing the whole list fixes the order and also rules out extra calls.
    EXPECT_EQ(host.methods(), (QStringList{QStringLiteral("requestAttention"), QStringLiteral("notify")}));
    // The notification travels as a map, from which the body is picked out.
    EXPECT_EQ(host.calls(QStringLiteral("notify")).first().argument.toMap().value(QStringLiteral("body")).toString(),
              QStringLiteral("A student is calling"));
}

TEST(WindowAttentionTest, DismissCancelsThenClearsEvenWithoutAHost)
{
    FakeHost host;
    AppShell shell(host.appEnd());
    WindowAttention attention(shell);
    // Neither method is answered: the notification is still cleared after the failed cancel.
    test::wait(attention.dismiss());
    EXPECT_EQ(host.methods(), (QStringList{QStringLiteral("cancelAttention"), QStringLiteral("clearNotification")}));
}

TEST(WindowAttentionTest, IsInFrontFollowsTheHostState)
{
    FakeHost host;
    AppShell shell(host.appEnd());
    shell.initialize({});
    WindowAttention attention(shell);
    // Before any state message the answer is empty, which is kept apart from a known false.
    EXPECT_EQ(attention.isInFront(), std::nullopt);
    // The host calls the app here, the reverse of the other tests, and the wait lets the message
    // be handled before the next check.
    test::wait(host.callApp(QStringLiteral("state"), QVariantMap{{QStringLiteral("front"), false}}));
    EXPECT_EQ(attention.isInFront(), std::optional<bool>(false));
}

} // namespace
} // namespace zorva
