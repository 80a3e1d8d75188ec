#pragma once
// Shortcuts on the primary modifier (Command on a Mac keyboard, Ctrl here), and
// their hint labels as the desktop writes them: the Mac's symbols in their order
// on a Mac ("⇧⌘S"), the key names joined by "+" elsewhere ("Ctrl+Shift+S", as Qt's
// own menus show them). Following Qt's own convention, Qt::ControlModifier is the
// primary key and Qt::MetaModifier the Control key of a Mac keyboard.

#include <QKeyCombination>
#include <QKeySequence>
#include <QString>

class QShortcut;
class QWidget;

namespace zorva {

struct ShortcutActivator {
    QKeyCombination combination;
    // Whether a held key that repeats triggers again.
    bool includeRepeats = true;

    QKeySequence sequence() const { return QKeySequence(combination); }
    bool operator==(const ShortcutActivator&) const = default;
};

class ShortcutKeys {
public:
    static ShortcutActivator primary(Qt::Key key, bool shift = false, bool includeRepeats = true);
    // The label on this desktop: macSymbols() on a Mac, else keyNames().
    static QString label(const ShortcutActivator& activator);
    // "⌃⌥⇧⌘" as held, then the key's label: Ctrl+Shift+S reads "⇧⌘S".
    static QString macSymbols(const ShortcutActivator& activator);
    // The modifiers' and the key's names joined by "+": "Ctrl+Shift+S".
    static QString keyNames(const ShortcutActivator& activator);
    // Whether the primary key is held down now.
    static bool isPrimaryPressed();
    // A shortcut on `parent` (which owns it) that honours the activator's repeat rule.
    static QShortcut* install(const ShortcutActivator& activator, QWidget* parent);
};

} // namespace zorva
