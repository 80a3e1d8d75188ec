#pragma once
// Work that must not compete with a window's first frame: work on the thread pool
// started while the frame is still being painted takes the cores that the painting
// and the display server need, and the frame goes out later. It is started once the
// window has painted for the first time, when the event loop is back from that paint
// (and so from handing the frame to the display), or at once for a window that is
// not shown, which has no first frame to wait for.

#include <QWidget>

#include <functional>

namespace zorva {

// Runs `work` once, after the first paint of `window` (a top-level widget) from now
// on, or at once when the window is not visible. Nothing runs if the window goes
// before that paint.
void afterFirstPaint(QWidget& window, std::function<void()> work);

} // namespace zorva
