/*
 * Tests the address rule on its own, then open() against a fake host that records the calls it
 * gets and gives scripted answers. Each test that opens something builds the host first, the shell
 * on the host's app end, and the browser on the shell, since each holds on to the one before.
 */
#include "platform/system_browser.h"

#include "platform/app_shell.h"
#include "support/fake_host.h"
#include "support/wait.h"
#include "utils/argument_error.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::FakeHost;

TEST(SystemBrowserTest, AcceptsOnlyHttpsWithAHost)
{
    struct Case {
        const char* address;
        bool accepted;
    };
    const Case cases[] = {
        {"https://example.org/sign-in?x=1", true},
        {"HTTPS://example.org", true},
        {"http://example.org", false},
        {"https://", false},
        {"https:///path-only", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"zorvaeducation://open", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SystemBrowser::accepts(QString::fromLatin1(c.address)), c.accepted) << c.address;
}

TEST(SystemBrowserTest, OpenRefusesOtherAddressesWithoutCallingTheHost)
{
    FakeHost host;
    AppShell shell(host.appEnd());
    SystemBrowser browser(shell);
    for (const char* address : {"http://example.org", "https:///nohost"}) {
        try {
            test::wait(browser.open(QString::fromLatin1(address)));
            // Reached when nothing was thrown; without it an accepted address would pass the test
            // silently.
            ADD_FAILURE() << "accepted " << address;
        } catch (const ArgumentError& error) {
            // The one argument error of the code base, thrown without a value.
            EXPECT_EQ(error.name(), QStringLiteral("address"));
            EXPECT_STREQ(error.what(), "not an https address");
            EXPECT_TRUE(error.value().isEmpty());
        }
    }
    // The refusal comes before the shell is used, so the host has seen no method at all.
    EXPECT_TRUE(host.methods().isEmpty());
}

TEST(SystemBrowserTest, OpenYieldsTheHostAnswerAndFalseWithoutOne)
{
    const QString address = QStringLiteral("https://example.org/a b");
    FakeHost host;
    host.reply(QStringLiteral("openUrl"), true);
    AppShell shell(host.appEnd());
    SystemBrowser browser(shell);
    EXPECT_TRUE(test::wait(browser.open(QStringLiteral("https://example.org/page"))));
    EXPECT_EQ(host.calls(QStringLiteral("openUrl")).first().argument,
              QVariant(QVariantMap{{QStringLiteral("url"), QStringLiteral("https://example.org/page")}}));

    // An empty answer is not a bool, so it reads as not opened.
    host.reply(QStringLiteral("openUrl"), QVariant());
    EXPECT_FALSE(test::wait(browser.open(QStringLiteral("https://example.org/page"))));
    // With the host gone the task still yields false and does not throw.
    host.disconnectHost();
    EXPECT_FALSE(test::wait(browser.open(QStringLiteral("https://example.org/page"))));
}

} // namespace
} // namespace zorva
