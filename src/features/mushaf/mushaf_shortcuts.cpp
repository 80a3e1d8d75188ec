/*
 * Maps key presses to reader actions through two tables, one for the page and one for the tafsir
 * side, and takes the hint for an intent from the same rows. With the tafsir side active, its
 * table is searched first and keys it does not claim fall through to the page table. Hints apply
 * the same precedence, so a key is not advertised for an intent it would not trigger. Row order in
 * the page table matters, because the first usable row supplies the hint.
 */
#include "features/mushaf/mushaf_shortcuts.h"

#include "platform/shortcut_keys.h"

#include <QKeyEvent>

namespace zorva {

namespace {

// The keypad modifier is left out, so Ctrl with the keypad's plus still matches the plain Ctrl and
// Plus row.
constexpr Qt::KeyboardModifiers kShortcutModifiers = Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier | Qt::ShiftModifier;

QKeyCombination shortcutCombo(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return QKeyCombination(modifiers, key);
}

bool sameShortcut(QKeyCombination a, QKeyCombination b)
{
    // The masked modifiers must be equal, not just contain the wanted ones: Ctrl+Shift+F does not
    // match the Ctrl+F row.
    return a.key() == b.key() && (a.keyboardModifiers() & kShortcutModifiers) == (b.keyboardModifiers() & kShortcutModifiers);
}

template <typename T>
std::optional<T> shortcutMatch(const std::vector<std::pair<QKeyCombination, T>>& table, QKeyCombination pressed)
{
    for (const auto& [activator, value] : table)
        if (sameShortcut(activator, pressed))
            return value;
    return std::nullopt;
}

} // namespace

const std::vector<std::pair<QKeyCombination, MushafIntent>>& MushafShortcuts::bindings()
{
    // Arrow Left is the next page: a mushaf's pages advance leftwards.
    static const std::vector<std::pair<QKeyCombination, MushafIntent>> table{
        {shortcutCombo(Qt::Key_PageDown), MushafIntent::NextPage},
        {shortcutCombo(Qt::Key_Left), MushafIntent::NextPage},
        {shortcutCombo(Qt::Key_Down), MushafIntent::NextPage},
        {shortcutCombo(Qt::Key_Space), MushafIntent::TogglePlayback},
        {shortcutCombo(Qt::Key_PageUp), MushafIntent::PreviousPage},
        {shortcutCombo(Qt::Key_Right), MushafIntent::PreviousPage},
        {shortcutCombo(Qt::Key_Up), MushafIntent::PreviousPage},
        {shortcutCombo(Qt::Key_F, Qt::ControlModifier), MushafIntent::OpenSearch},
        {shortcutCombo(Qt::Key_G, Qt::ControlModifier), MushafIntent::GoToPage},
        {shortcutCombo(Qt::Key_I, Qt::ControlModifier), MushafIntent::OpenIndex},
        {shortcutCombo(Qt::Key_Comma, Qt::ControlModifier), MushafIntent::OpenReaderSettings},
#ifdef Q_OS_MACOS
        {shortcutCombo(Qt::Key_F, Qt::ControlModifier | Qt::MetaModifier), MushafIntent::ToggleFullScreen},
        {shortcutCombo(Qt::Key_F11), MushafIntent::ToggleFullScreen},
#else
        // F11 is full screen on these desktops, so it comes first and gives the hint.
        {shortcutCombo(Qt::Key_F11), MushafIntent::ToggleFullScreen},
        {shortcutCombo(Qt::Key_F, Qt::ControlModifier | Qt::MetaModifier), MushafIntent::ToggleFullScreen},
#endif
        // Ctrl++ is Shift and = on most layouts; the keypad's plus comes without Shift.
        {shortcutCombo(Qt::Key_Equal, Qt::ControlModifier), MushafIntent::ZoomIn},
        {shortcutCombo(Qt::Key_Plus, Qt::ControlModifier), MushafIntent::ZoomIn},
        {shortcutCombo(Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier), MushafIntent::ZoomIn},
        {shortcutCombo(Qt::Key_Minus, Qt::ControlModifier), MushafIntent::ZoomOut},
        {shortcutCombo(Qt::Key_0, Qt::ControlModifier), MushafIntent::ZoomToFit},
    };
    return table;
}

// The flag is true for forward and false for back. Left and Right have no row here, so they still
// turn pages while this side is active.
const std::vector<std::pair<QKeyCombination, TafsirScroll>>& MushafShortcuts::tafsirSideBindings()
{
    using Step = TafsirScroll::Step;
    static const std::vector<std::pair<QKeyCombination, TafsirScroll>> table{
        {shortcutCombo(Qt::Key_Down), {true, Step::line}},      {shortcutCombo(Qt::Key_Up), {false, Step::line}},
        {shortcutCombo(Qt::Key_PageDown), {true, Step::page}},  {shortcutCombo(Qt::Key_Space), {true, Step::page}},
        {shortcutCombo(Qt::Key_PageUp), {false, Step::page}},   {shortcutCombo(Qt::Key_Space, Qt::ShiftModifier), {false, Step::page}},
    };
    return table;
}

std::optional<MushafKeyAction> MushafShortcuts::intentFor(const QKeyEvent& event, bool tafsirSide)
{
    // A QKeyEvent can also be a release or a shortcut override with the same combination; without
    // this test one press could act more than once.
    if (event.type() != QEvent::KeyPress)
        return std::nullopt;
    return intentFor(event.keyCombination(), tafsirSide);
}

std::optional<MushafKeyAction> MushafShortcuts::intentFor(QKeyCombination pressed, bool tafsirSide)
{
    // Down gives a line scroll when tafsirSide is true, but NextPage when it is false.
    if (tafsirSide)
        if (std::optional<TafsirScroll> scroll = shortcutMatch(tafsirSideBindings(), pressed))
            return *scroll;
    if (std::optional<MushafIntent> intent = shortcutMatch(bindings(), pressed))
        return *intent;
    return std::nullopt;
}

std::optional<QString> MushafShortcuts::hintFor(MushafIntent intent, bool tafsirSide)
{
    for (const auto& [activator, bound] : bindings()) {
        if (bound != intent)
            continue;
        // Skips keys the tafsir side takes over. For NextPage, PageDown is passed over and Left
        // gives the hint.
        if (tafsirSide && shortcutMatch(tafsirSideBindings(), activator))
            continue;
        return ShortcutKeys::label(ShortcutActivator{activator});
    }
    // Also reached when each key of the intent is taken over: TogglePlayback has only Space, so it
    // has no hint on the tafsir side.
    return std::nullopt;
}

} // namespace zorva
