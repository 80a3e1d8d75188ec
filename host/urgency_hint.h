#pragma once
// Asking the user to come to the window: the window manager's urgency hint (the
// ICCCM WM_HINTS flag that task bars and docks show), on an X11 desktop.

class QWidget;

namespace zorva::host {

// Sets or clears the hint on the window's native window; false where the desktop
// is not an X11 one.
bool setUrgencyHint(QWidget& window, bool urgent);

} // namespace zorva::host
