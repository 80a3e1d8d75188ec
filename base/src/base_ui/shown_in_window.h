#pragma once
// Finding the window a widget is shown in, also for a widget drawn on a
// graphics scene (whose proxy makes it a top-level of its own): dialogs and the
// navigator open over the real window, never inside a scaled scene.

class QWidget;

namespace zorva {

// The widget that shows `widget`: its parent, or for a top-level widget held by
// a graphics proxy, the first view of that scene.
QWidget* shownIn(const QWidget* widget);
// The window that shows `widget`, across graphics scenes.
QWidget* shownInWindow(const QWidget* widget);

} // namespace zorva
