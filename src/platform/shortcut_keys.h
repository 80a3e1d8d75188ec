#pragma once
// Shortcuts on the primary modifier (Command on a Mac keyboard, Ctrl here), and
// their hint labels in the Mac symbol order. Following Qt's own convention,
// Qt::ControlModifier is the primary key and Qt::MetaModifier the Control key
// of a Mac keyboard.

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
    // "⌃⌥⇧⌘" as held, then the key's label: Ctrl+Shift+S reads "⇧⌘S".
    static QString label(const ShortcutActivator& activator);
    // Whether the primary key is held down now.
    static bool isPrimaryPressed();
    // A shortcut on `parent` (which owns it) that honours the activator's repeat rule.
    static QShortcut* install(const ShortcutActivator& activator, QWidget* parent);
};

} // namespace zorva
