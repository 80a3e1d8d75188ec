/*
 * Checks the keyboard table from both sides: synthetic key events go through intentFor, and each
 * intent's tooltip label is compared with what hintFor returns. The lookups are static and need no
 * window, focus or event loop, so events are built directly and passed in. Most of the weight lies
 * in a case table whose rows differ in key, modifiers or whether the tafsir panel shows. The
 * remaining tests cover the event type and which binding supplies the hint.
 */
#include "features/mushaf/mushaf_shortcuts.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// An empty expected value means the key must match nothing. The variant lets one table hold both
// page intents and panel scrolls.
struct KeyCase {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool tafsirSide;
    std::optional<MushafKeyAction> expected;
};

// Gives a failing row a readable name, such as "Ctrl+F (panel)". The default text format is the
// portable one, so the name is the same on every platform.
std::string describe(const KeyCase& c)
{
    return QKeySequence(QKeyCombination(c.modifiers, c.key)).toString().toStdString() + (c.tafsirSide ? " (panel)" : "");
}

TEST(MushafShortcutsTest, KeysMeanTheirIntentOnlyWithExactlyTheirModifiers)
{
    using Step = TafsirScroll::Step;
    const Qt::KeyboardModifiers none = Qt::NoModifier, cmd = Qt::ControlModifier, ctrl = Qt::MetaModifier,
                                shift = Qt::ShiftModifier;
    // Rows sharing a key show that modifiers are compared as a whole: F with cmd searches, with
    // cmd and ctrl toggles full screen, and with cmd and shift or with nothing does nothing. Plus
    // is listed with and without shift because on many layouts typing it needs shift, which the
    // event then reports.
    const KeyCase cases[] = {
        // Pages advance leftwards.
        {Qt::Key_Left, none, false, MushafIntent::NextPage},
        {Qt::Key_Right, none, false, MushafIntent::PreviousPage},
        {Qt::Key_PageDown, none, false, MushafIntent::NextPage},
        {Qt::Key_Down, none, false, MushafIntent::NextPage},
        {Qt::Key_Space, none, false, MushafIntent::TogglePlayback},
        {Qt::Key_PageUp, none, false, MushafIntent::PreviousPage},
        {Qt::Key_Up, none, false, MushafIntent::PreviousPage},
        {Qt::Key_F, cmd, false, MushafIntent::OpenSearch},
        {Qt::Key_G, cmd, false, MushafIntent::GoToPage},
        {Qt::Key_I, cmd, false, MushafIntent::OpenIndex},
        {Qt::Key_Comma, cmd, false, MushafIntent::OpenReaderSettings},
        {Qt::Key_F, cmd | ctrl, false, MushafIntent::ToggleFullScreen},
        {Qt::Key_F11, none, false, MushafIntent::ToggleFullScreen},
        {Qt::Key_Equal, cmd, false, MushafIntent::ZoomIn},
        {Qt::Key_Plus, cmd | shift, false, MushafIntent::ZoomIn},
        {Qt::Key_Plus, cmd, false, MushafIntent::ZoomIn},
        {Qt::Key_Minus, cmd, false, MushafIntent::ZoomOut},
        {Qt::Key_0, cmd, false, MushafIntent::ZoomToFit},
        {Qt::Key_0, none, false, std::nullopt},
        // Exact modifiers: an extra one matches nothing.
        {Qt::Key_Space, shift, false, std::nullopt},
        {Qt::Key_F, cmd | shift, false, std::nullopt},
        {Qt::Key_Left, shift, false, std::nullopt},
        {Qt::Key_F, none, false, std::nullopt},
        {Qt::Key_Escape, none, false, std::nullopt},
        // The panel takes the vertical keys; the horizontal ones still turn pages.
        {Qt::Key_Down, none, true, TafsirScroll{true, Step::line}},
        {Qt::Key_Up, none, true, TafsirScroll{false, Step::line}},
        {Qt::Key_PageDown, none, true, TafsirScroll{true, Step::page}},
        {Qt::Key_Space, none, true, TafsirScroll{true, Step::page}},
        {Qt::Key_PageUp, none, true, TafsirScroll{false, Step::page}},
        {Qt::Key_Space, shift, true, TafsirScroll{false, Step::page}},
        {Qt::Key_Left, none, true, MushafIntent::NextPage},
        {Qt::Key_Right, none, true, MushafIntent::PreviousPage},
        {Qt::Key_F, cmd, true, MushafIntent::OpenSearch},
    };
    for (const KeyCase& c : cases) {
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        // The comparison covers the kind of action as well as its value, so a page turn returned
        // where the panel should scroll fails too.
        EXPECT_EQ(MushafShortcuts::intentFor(press, c.tafsirSide), c.expected) << describe(c);
    }
}

TEST(MushafShortcutsTest, RepeatsCountAsPressesAndReleasesNeverMatch)
{
    // The last argument marks the event as auto-repeat; its type is still KeyPress, so a held key
    // keeps turning pages.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier, QString(), true);
    EXPECT_EQ(MushafShortcuts::intentFor(repeat), std::optional<MushafKeyAction>(MushafIntent::NextPage));
    // Same key and modifiers as the repeat above, so the event type alone accounts for the empty
    // result.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_PageDown, Qt::NoModifier);
    EXPECT_EQ(MushafShortcuts::intentFor(release), std::nullopt);
}

TEST(MushafShortcutsTest, HintsNameTheFirstBindingThePanelDoesNotClaim)
{
    // The key labels are Qt's own names for the keys.
    const QString pageDown = QKeySequence(Qt::Key_PageDown).toString(QKeySequence::NativeText);
    const QString pageUp = QKeySequence(Qt::Key_PageUp).toString(QKeySequence::NativeText);
    const QString left = QKeySequence(Qt::Key_Left).toString(QKeySequence::NativeText);
    const QString right = QKeySequence(Qt::Key_Right).toString(QKeySequence::NativeText);
    // Page Down, Down and Left all mean NextPage. The plain hint shows that Page Down is bound
    // first; with the panel open both vertical keys are claimed, which leaves Left. Intents whose
    // keys the panel leaves alone have the same label in both columns.
    const struct {
        MushafIntent intent;
        QString plain;
        QString panel;
    } cases[] = {
        {MushafIntent::NextPage, pageDown, left},
        {MushafIntent::PreviousPage, pageUp, right},
        {MushafIntent::OpenSearch, u"Ctrl+F"_qs, u"Ctrl+F"_qs},
        {MushafIntent::GoToPage, u"Ctrl+G"_qs, u"Ctrl+G"_qs},
        {MushafIntent::OpenIndex, u"Ctrl+I"_qs, u"Ctrl+I"_qs},
        {MushafIntent::OpenReaderSettings, u"Ctrl+,"_qs, u"Ctrl+,"_qs},
        {MushafIntent::ToggleFullScreen, u"F11"_qs, u"F11"_qs},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MushafShortcuts::hintFor(c.intent), c.plain) << c.plain.toStdString();
        EXPECT_EQ(MushafShortcuts::hintFor(c.intent, true), c.panel) << c.panel.toStdString();
    }
}

} // namespace
} // namespace zorva
