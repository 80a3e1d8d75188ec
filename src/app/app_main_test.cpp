#include "app/app_main.h"

#include "app/startup_context.h"
#include "platform/app_shell.h"
#include "support/fake_host.h"
#include "utils/clock.h"

#include <QMainWindow>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace zorva {
namespace {

// A step's name, and whether it runs guarded.
using Entry = std::pair<std::string, bool>;

// Later steps read what earlier ones loaded, so the order is the contract. The
// table is the start-up order as the application's design gives it, with the
// unguarded stages named as this build groups them.
TEST(StartupSequenceTest, StepsComeInTheirOrderAndTheRootIsMadeInTheWindowStep)
{
    test::FakeHost host;
    AppShell shell{host.appEnd()};
    QMainWindow window;
    StartupContext context;

    std::vector<Entry> entries;
    for (const StartupEntry& entry : startupSequence(shell, window, context, Clock::system())) {
        ASSERT_TRUE(entry.action) << entry.name.toStdString();
        entries.emplace_back(entry.name.toStdString(), entry.guarded);
    }
    const std::vector<Entry> expected{
        {"shell", true},
        {"data protection", true},
        {"settings", true},
        {"prayer times", true},
        {"prayer alerts", true},
        {"prayer sounds", true},
        {"dashboard sounds", true},
        {"notification center", true},
        // Folders, registry ("content registry" is a step of its own inside) and content root.
        {"content", false},
        {"profiles", true},
        {"reader content", false},
        {"reader", true},
        // Screens only: wired after the reader's start, whether it started or not.
        {"reader chrome", false},
        {"word mistakes", true},
        {"reader profile", true},
        {"ayah notes", true},
        {"tadabbur", true},
        {"hadith reading", true},
        {"device identity", true},
        // Unguarded, and only once the reader has started: the reader's slots, then
        // the published reciters, the streams, the players' places, the tafsir packs.
        {"reader bindings", false},
        {"dashboard reciters", true},
        {"reciter streams", false},
        {"recitation targets", false},
        {"tafsir packs", false},
        {"tajweed lessons", true},
        {"donation campaign", true},
        {"app updates", true},
        {"announcements", true},
        // Makes the root and shows the window: nothing comes after it.
        {"window", true},
    };
    EXPECT_EQ(entries, expected);
    // Building the list starts nothing: no host call has been made.
    EXPECT_TRUE(host.calls().isEmpty());
    EXPECT_EQ(window.centralWidget(), nullptr);
}

} // namespace
} // namespace zorva
