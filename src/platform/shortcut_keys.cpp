/*
 * Builds shortcut descriptions, writes their labels and turns them into live QShortcut objects.
 * primary() makes the activator that the label functions and install() take, and nothing is stored
 * between calls.
 */
#include "platform/shortcut_keys.h"

#include <QGuiApplication>
#include <QShortcut>

namespace zorva {

ShortcutActivator ShortcutKeys::primary(Qt::Key key, bool shift, bool includeRepeats)
{
    Qt::KeyboardModifiers modifiers = Qt::ControlModifier;
    if (shift)
        modifiers |= Qt::ShiftModifier;
    return ShortcutActivator{QKeyCombination(modifiers, key), includeRepeats};
}

QString ShortcutKeys::label(const ShortcutActivator& activator)
{
#ifdef Q_OS_MACOS
    return macSymbols(activator);
#else
    return keyNames(activator);
#endif
}

QString ShortcutKeys::keyNames(const ShortcutActivator& activator)
{
    return activator.sequence().toString(QKeySequence::NativeText);
}

QString ShortcutKeys::macSymbols(const ShortcutActivator& activator)
{
    const Qt::KeyboardModifiers modifiers = activator.combination.keyboardModifiers();
    QString text;
    // The order of these four tests is the order of the symbols, whatever order the flags were
    // combined in.
    if (modifiers & Qt::MetaModifier)
        text += QChar(0x2303); // ⌃
    if (modifiers & Qt::AltModifier)
        text += QChar(0x2325); // ⌥
    if (modifiers & Qt::ShiftModifier)
        text += QChar(0x21E7); // ⇧
    if (modifiers & Qt::ControlModifier)
        text += QChar(0x2318); // ⌘
    // Only the bare key is formatted, since its modifiers are already written: Ctrl+Shift+S gives
    // "⇧⌘" and then "S".
    return text + QKeySequence(activator.combination.key()).toString(QKeySequence::NativeText);
}

bool ShortcutKeys::isPrimaryPressed()
{
    // Asks for the state at this moment, while keyboardModifiers() would give the one known from
    // the last event.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

QShortcut* ShortcutKeys::install(const ShortcutActivator& activator, QWidget* parent)
{
    auto* shortcut = new QShortcut(activator.sequence(), parent);
    // QShortcut repeats by default, so an activator with includeRepeats false depends on this
    // call.
    shortcut->setAutoRepeat(activator.includeRepeats);
    return shortcut;
}

} // namespace zorva
