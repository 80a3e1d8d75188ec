/*
 * Runs a real MethodChannel with both ends in one process: the test installs a handler on the host
 * end, calls from the app end and lets the event loop carry both directions. It checks how each
 * form of reply reaches the caller, and that the caller's wait ends when the handler drops the
 * call or the channel is destroyed.
 */
#include "platform/method_channel.h"

#include "base/async.h"
#include "support/wait.h"

#include <QCoroTask>
#include <gtest/gtest.h>

namespace zorva {
namespace {

TEST(MethodChannelTest, RepliesArriveThroughTheEventLoopInEveryForm)
{
    MethodChannel channel(QStringLiteral("test/channel"));
    int handled = 0;
    channel.host().setHandler([&handled](const QString& method, const QVariant& argument,
                                         MethodChannelEnd::Responder reply) {
        ++handled;
        if (method == QLatin1String("echo"))
            reply(argument);
        else if (method == QLatin1String("fail"))
            reply(ChannelError{QStringLiteral("bad"), QStringLiteral("it broke"), 7});
        else if (method == QLatin1String("drop"))
            return; // never answers
        else
            reply(ChannelNotImplemented{});
    });
    // The coroutine starts at once but just queues the call before it suspends, so the handler
    // runs when wait turns the event loop.
    auto task = channel.app().invoke(QStringLiteral("echo"), 42);
    EXPECT_EQ(handled, 0) << "the call reached the other end before the event loop ran";
    EXPECT_EQ(std::get<QVariant>(test::wait(std::move(task))), QVariant(42));
    EXPECT_EQ(handled, 1);

    try {
        test::wait(channel.app().invokeMethod(QStringLiteral("fail")));
        ADD_FAILURE() << "no exception";
    } catch (const PlatformException& e) {
        EXPECT_EQ(e.error().code, QStringLiteral("bad"));
        EXPECT_STREQ(e.what(), "PlatformException(bad, it broke, 7)");
    }
    EXPECT_THROW(test::wait(channel.app().invokeMethod(QStringLiteral("other"))), MissingPluginException);
    // A handler that drops the call without answering still ends the caller's wait.
    EXPECT_THROW(test::wait(channel.app().invokeMethod(QStringLiteral("drop"))), PlatformException);
}

// Both flags must outlive the channel, because the coroutine writes abandoned while the channel's
// destructor is running.
QCoro::Task<> callAndRecord(MethodChannelEnd& end, bool& resumed, bool& abandoned)
{
    try {
        co_await end.invokeMethod(QStringLiteral("x"));
        resumed = true;
    } catch (const WaitAbandoned&) {
        abandoned = true;
    }
}

TEST(MethodChannelTest, ACallInFlightWhenItsEndGoesEndsAbandonedAndItsLateReplyResumesNobody)
{
    bool resumed = false;
    bool abandoned = false;
    {
        MethodChannel channel(QStringLiteral("test/channel"));
        channel.host().setHandler([](const QString&, const QVariant&, MethodChannelEnd::Responder reply) {
            reply(QVariant(1));
        });
        callAndRecord(channel.app(), resumed, abandoned);
        // Deliver the call to the host, whose reply is now queued, then destroy the channel.
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(abandoned);
    }
    EXPECT_TRUE(abandoned) << "the caller's wait ends with its channel end, at once";
    // The host's reply was queued before the destruction. Its PendingCall went with the unwound
    // coroutine, so running the queue now must resume nothing.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(resumed);
}

} // namespace
} // namespace zorva
