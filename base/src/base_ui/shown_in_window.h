#pragma once
// Finding the window a widget is shown in, also for a widget drawn on a
// graphics scene (whose proxy makes it a top-level of its own): dialogs and the
// navigator open over the real window, never inside a scaled scene.
//
// A surface shown over the window for some widget (a dialog, a window of its
// own) is not a child of that widget, so walking up its parents from inside it
// would skip everything between the window and the widget that opened it: the
// values the root hands down and the navigator among them. Such a surface keeps
// its opener, and the walk goes on from there.

class QWidget;

namespace zorva {

// The widget that shows `widget`: for a surface opened from a widget, that
// widget (or, once it is gone, the nearest widget it was reached through that
// lies outside every opened surface); otherwise its parent, or for a top-level
// widget held by a graphics proxy, the first view of that scene.
QWidget* shownIn(const QWidget* widget);
// The window that shows `widget`, across graphics scenes.
QWidget* shownInWindow(const QWidget* widget);

// Remembers that `surface` (a top-level widget, or a layer laid over a window)
// was opened from `opener`. Ignored when the opener is the surface, lies inside
// it, or is reached only through it.
void setOpenedFrom(QWidget* surface, QWidget* opener);

} // namespace zorva
