/*
 * Feeds microphone states to an AppShell through a scripted host and checks what MicrophonePrivacy
 * makes of them and how often it asks for a prompt. Two tests build their own object; the last
 * uses the process-wide instance, whose state outlives the test, so it has to leave no shell
 * installed.
 */
#include "platform/microphone_privacy.h"

#include "platform/app_shell.h"
#include "support/fake_host.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::FakeHost;

// Waits for the app end to answer, so the shell holds the state before the next check.
void reportMicrophone(FakeHost& host, const QString& state)
{
    test::wait(host.callApp(QStringLiteral("state"), QVariantMap{{QStringLiteral("microphone"), state}}));
}

TEST(MicrophonePrivacyTest, UndeterminedAsksTheHostOnceAndAllows)
{
    FakeHost host;
    host.reply(QStringLiteral("requestMicrophone"), QVariant());
    AppShell shell(host.appEnd());
    shell.initialize({});
    MicrophonePrivacy privacy(shell);
    EXPECT_FALSE(privacy.asked());
    // No state was reported, yet a request is expected: the shell has to start out as
    // undetermined.
    EXPECT_EQ(privacy.check(), MicrophoneAccess::Allowed);
    EXPECT_EQ(privacy.check(), MicrophoneAccess::Allowed);
    EXPECT_TRUE(privacy.asked());
    // Every queued call has reached the host once the event queue is empty.
    test::settle();
    EXPECT_EQ(host.count(QStringLiteral("requestMicrophone")), 1);
}

TEST(MicrophonePrivacyTest, ReportedStatesMapToAccess)
{
    struct Case {
        const char* state;
        MicrophoneAccess access;
    };
    // An unknown state gives Allowed just as authorized does, which leaves the decision to opening
    // the device.
    const Case cases[] = {
        {"authorized", MicrophoneAccess::Allowed},
        {"denied", MicrophoneAccess::DeniedForUser},
        {"restricted", MicrophoneAccess::DeniedForDevice},
        {"something new", MicrophoneAccess::Allowed},
    };
    for (const Case& c : cases) {
        FakeHost host;
        AppShell shell(host.appEnd());
        shell.initialize({});
        reportMicrophone(host, QString::fromLatin1(c.state));
        MicrophonePrivacy privacy(shell);
        EXPECT_EQ(privacy.check(), c.access) << c.state;
        test::settle();
        EXPECT_EQ(host.count(QStringLiteral("requestMicrophone")), 0) << "only an undecided state prompts";
    }
}

TEST(MicrophonePrivacyTest, TheProcessCheckWorksWithoutAShellAndFollowsOneInstalledLater)
{
    // A program whose entry point installs no shell: unknown, so the device is tried.
    ASSERT_FALSE(AppShell::hasInstance());
    EXPECT_EQ(MicrophonePrivacy::instance().check(), MicrophoneAccess::Allowed);
    EXPECT_FALSE(MicrophonePrivacy::instance().asked()) << "no host to ask";

    FakeHost host;
    AppShell shell(host.appEnd());
    shell.initialize({});
    reportMicrophone(host, QStringLiteral("denied"));
    AppShell::installInstance(&shell);
    // The result is stored and compared after the shell is taken out again, because the shell is a
    // local and the installed pointer must not outlive it.
    const MicrophoneAccess installed = MicrophonePrivacy::instance().check();
    AppShell::installInstance(nullptr);
    EXPECT_EQ(installed, MicrophoneAccess::DeniedForUser);
    EXPECT_EQ(MicrophonePrivacy::instance().check(), MicrophoneAccess::Allowed);
}

} // namespace
} // namespace zorva
