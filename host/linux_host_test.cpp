#include "linux_host.h"

#include "support/wait.h"

#include <QMainWindow>
#include <gtest/gtest.h>

namespace zorva::host {
namespace {

struct HostFixture {
    QMainWindow window;
    HostChannel channel;
    LinuxHost host{channel.host(), window, {}};

    ChannelReply call(const QString& method, const QVariant& argument = {})
    {
        return test::wait(channel.app().invoke(method, argument));
    }
};

TEST(LinuxHostTest, OpenUrlRefusesEverythingButHttpsWithAHost)
{
    HostFixture f;
    for (const char* address : {"http://example.org", "file:///etc/passwd", "https:///nohost", "javascript:x"}) {
        const ChannelReply reply = f.call(QStringLiteral("openUrl"),
                                          QVariantMap{{QStringLiteral("url"), QString::fromLatin1(address)}});
        ASSERT_TRUE(std::holds_alternative<QVariant>(reply)) << address;
        EXPECT_EQ(std::get<QVariant>(reply), QVariant(false)) << address;
    }
    const ChannelReply missing = f.call(QStringLiteral("openUrl"));
    EXPECT_EQ(std::get<QVariant>(missing), QVariant(false));
}

TEST(LinuxHostTest, AttentionIsAskedAndTakenBack)
{
    HostFixture f;
    f.window.show();
    EXPECT_TRUE(std::holds_alternative<QVariant>(f.call(QStringLiteral("requestAttention"))));
    EXPECT_TRUE(std::holds_alternative<QVariant>(f.call(QStringLiteral("cancelAttention"))));
}

TEST(LinuxHostTest, DisplayHoldIsNotAnswered)
{
    HostFixture f;
    EXPECT_TRUE(std::holds_alternative<ChannelNotImplemented>(
        f.call(QStringLiteral("holdDisplay"), QVariantMap{{QStringLiteral("token"), 1}})));
    EXPECT_TRUE(std::holds_alternative<ChannelNotImplemented>(f.call(QStringLiteral("releaseDisplay"))));
}

TEST(LinuxHostTest, NotificationStatusIsAuthorizedOrNotAnswered)
{
    HostFixture f;
    const ChannelReply reply = f.call(QStringLiteral("notificationStatus"));
    if (std::holds_alternative<QVariant>(reply))
        EXPECT_EQ(std::get<QVariant>(reply), QVariant(QStringLiteral("authorized")));
    else
        EXPECT_TRUE(std::holds_alternative<ChannelNotImplemented>(reply));
    // Without a service a notification is not answered either; clearing none is always fine.
    EXPECT_TRUE(std::holds_alternative<QVariant>(f.call(QStringLiteral("clearNotification"))));
}

} // namespace
} // namespace zorva::host
