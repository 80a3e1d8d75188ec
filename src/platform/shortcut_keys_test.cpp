/*
 * Checks the path from primary() through the labels to an installed QShortcut. The label tests run
 * over tables that pair an activator with its expected text, and the last test needs a widget to
 * own its shortcuts.
 */
#include "platform/shortcut_keys.h"

#include <QShortcut>
#include <QWidget>
#include <gtest/gtest.h>

namespace zorva {
namespace {

TEST(ShortcutKeysTest, PrimaryUsesTheCommandKeyWithOptionalShift)
{
    const ShortcutActivator plain = ShortcutKeys::primary(Qt::Key_F);
    EXPECT_EQ(plain.combination, QKeyCombination(Qt::ControlModifier, Qt::Key_F));
    EXPECT_TRUE(plain.includeRepeats);
    const ShortcutActivator shifted = ShortcutKeys::primary(Qt::Key_S, true, false);
    EXPECT_EQ(shifted.combination, QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_S));
    EXPECT_FALSE(shifted.includeRepeats);
    // The sequence must equal one written with Qt's own key constants, since install() hands it to
    // QShortcut.
    EXPECT_EQ(shifted.sequence(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
}

TEST(ShortcutKeysTest, MacSymbolsInOrder)
{
    struct Case {
        QKeyCombination combination;
        const char* label;
    };
    // The cases cover two modifiers, one modifier with a punctuation key, all four at once to fix
    // their full order, and one without the primary key.
    const Case cases[] = {
        {QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_S), "⇧⌘S"},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_Comma), "⌘,"},
        {QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier, Qt::Key_K),
         "⌃⌥⇧⌘K"},
        {QKeyCombination(Qt::AltModifier, Qt::Key_1), "⌥1"},
    };
    // The inner braces build a ShortcutActivator from the combination alone; the repeat flag keeps
    // its default and has no effect on the label.
    for (const Case& c : cases)
        EXPECT_EQ(ShortcutKeys::macSymbols({c.combination}), QString::fromUtf8(c.label)) << c.label;
    EXPECT_EQ(ShortcutKeys::macSymbols(ShortcutKeys::primary(Qt::Key_Comma)), QString::fromUtf8("⌘,"));
}

// Off a Mac the labels are the key names Qt's own menus show, Ctrl for the primary key.
TEST(ShortcutKeysTest, LabelsOnThisDesktopNameTheKeys)
{
    struct Case {
        ShortcutActivator activator;
        const char* label;
    };
    // The last case skips primary(), so it shows that a shortcut without Ctrl gets no "Ctrl" in
    // its name.
    const Case cases[] = {
        {ShortcutKeys::primary(Qt::Key_S, true), "Ctrl+Shift+S"},
        {ShortcutKeys::primary(Qt::Key_F), "Ctrl+F"},
        {ShortcutKeys::primary(Qt::Key_Comma), "Ctrl+,"},
        {{QKeyCombination(Qt::AltModifier, Qt::Key_1)}, "Alt+1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShortcutKeys::keyNames(c.activator), QString::fromLatin1(c.label)) << c.label;
#ifndef Q_OS_MACOS
        // label() picks macSymbols() on a Mac, where these texts would not match, so it is
        // compared elsewhere only.
        EXPECT_EQ(ShortcutKeys::label(c.activator), QString::fromLatin1(c.label)) << c.label;
#endif
    }
}

TEST(ShortcutKeysTest, InstalledShortcutFollowsTheRepeatRule)
{
    QWidget owner;
    // Both false arguments matter: the first leaves Shift out, the second turns repeating off. The
    // next shortcut relies on the default, which repeats.
    QShortcut* once = ShortcutKeys::install(ShortcutKeys::primary(Qt::Key_P, false, false), &owner);
    QShortcut* repeating = ShortcutKeys::install(ShortcutKeys::primary(Qt::Key_N), &owner);
    // The parent deletes its shortcuts, so the test frees neither pointer.
    EXPECT_EQ(once->parent(), &owner);
    EXPECT_FALSE(once->autoRepeat());
    EXPECT_TRUE(repeating->autoRepeat());
    EXPECT_EQ(once->key(), QKeySequence(Qt::CTRL | Qt::Key_P));
    // Reads the current keyboard state, so it expects that Ctrl is not held while the test runs.
    EXPECT_FALSE(ShortcutKeys::isPrimaryPressed());
}

} // namespace
} // namespace zorva
