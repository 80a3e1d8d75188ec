/*
 * Checks the text produced by three helpers: the bundle lookup with its shell quoting, the
 * firewall commands, and the machine-wide folder. The cases are mostly plain strings, so the paths
 * in them need not exist. The exceptions are MacBundle::current() and commandFor() without an
 * argument, whose results depend on where the tests run.
 */
#include "platform/firewall_rule.h"
#include "platform/install_location.h"
#include "platform/mac_bundle.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

TEST(MacBundleTest, ContainingNeedsTheBundleLayout)
{
    struct Case {
        const char* executable;
        std::optional<QString> bundle;
    };
    // After two rows that match, the refusals break one level at a time: the case of .app, then
    // MacOS, then Contents. The last two paths lack the layout altogether or have nothing above
    // MacOS.
    const Case cases[] = {
        {"/Applications/Zorva Duvirirar.app/Contents/MacOS/Zorva Duvirirar", QStringLiteral("/Applications/Zorva Duvirirar.app")},
        {"/Users/t/Apps/Z.app/Contents/MacOS/z", QStringLiteral("/Users/t/Apps/Z.app")},
        {"/Applications/Z.App/Contents/MacOS/z", std::nullopt},
        {"/Applications/Z.app/Contents/Resources/z", std::nullopt},
        {"/Applications/Z.app/Other/MacOS/z", std::nullopt},
        {"/usr/bin/zorva_host", std::nullopt},
        {"/MacOS/z", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MacBundle::containing(QString::fromUtf8(c.executable)), c.bundle) << c.executable;
    // The tests do not run from a bundle.
    EXPECT_EQ(MacBundle::current(), std::nullopt);
}

TEST(MacBundleTest, ShellQuotingEscapesSingleQuotes)
{
    EXPECT_EQ(MacBundle::shellQuoted(QStringLiteral("/Applications/Teacher's Apps/Zorva Duvirirar.app")),
              QStringLiteral("'/Applications/Teacher'\\''s Apps/Zorva Duvirirar.app'"));
    // Empty text must still give a pair of quotes, or the argument would vanish from the command
    // line.
    EXPECT_EQ(MacBundle::shellQuoted(QString()), QStringLiteral("''"));
    // Inside single quotes the shell expands neither $( ) nor backticks, so they pass unchanged.
    EXPECT_EQ(MacBundle::shellQuoted(QStringLiteral("$(rm -rf ~) `x`")), QStringLiteral("'$(rm -rf ~) `x`'"));
}

TEST(FirewallRuleTest, CommandQuotesTheBundleOrFallsBackToTheDefault)
{
    EXPECT_EQ(FirewallRule::commandFor(std::nullopt),
              QStringLiteral("sudo /usr/libexec/ApplicationFirewall/socketfilterfw --add '/Applications/Zorva Duvirirar.app'"
                             " && sudo /usr/libexec/ApplicationFirewall/socketfilterfw --unblockapp"
                             " '/Applications/Zorva Duvirirar.app'"));
    // The path stands in both halves of the command, so the quote in it has to be escaped twice.
    EXPECT_EQ(FirewallRule::commandFor(QStringLiteral("/Users/t/It's.app")),
              QStringLiteral("sudo /usr/libexec/ApplicationFirewall/socketfilterfw --add '/Users/t/It'\\''s.app'"
                             " && sudo /usr/libexec/ApplicationFirewall/socketfilterfw --unblockapp '/Users/t/It'\\''s.app'"));
}

TEST(FirewallRuleTest, OffMacOSTheDesktopFirewallOpensTheSharingPort)
{
    EXPECT_EQ(FirewallRule::desktopCommandFor(), QStringLiteral("sudo ufw allow 47611/tcp"));
    EXPECT_EQ(FirewallRule::desktopCommandFor(5000), QStringLiteral("sudo ufw allow 5000/tcp"));
#ifdef Q_OS_MACOS
    EXPECT_EQ(FirewallRule::commandFor(), FirewallRule::commandFor(MacBundle::current()));
#else
    EXPECT_EQ(FirewallRule::commandFor(), FirewallRule::desktopCommandFor());
#endif
}

TEST(InstallLocationTest, MachineFolderKeepsTheLastComponent)
{
    EXPECT_EQ(InstallLocation::machineFolder(QStringLiteral("/Users/t/Library/Application Support/Zorva Duvirirar")),
              QStringLiteral("/Library/Application Support/Zorva Duvirirar"));
    // The trailing slash must not count as an empty last component.
    EXPECT_EQ(InstallLocation::machineFolder(QStringLiteral("/home/t/.local/share/zorva/")),
              QStringLiteral("/Library/Application Support/zorva"));
}

} // namespace
} // namespace zorva
