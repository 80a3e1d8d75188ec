/*
 * Changes one bit of a window's WM_HINTS by reading the property, editing the flags and writing
 * the whole structure back, so hints set by others survive.
 */
#include "urgency_hint.h"

#include <QGuiApplication>
#include <QWidget>

// Xlib's macros (None, Bool, Status ...) must not reach Qt's headers: they come last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace zorva::host {

namespace {
Display* x11Display()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}
} // namespace

bool setUrgencyHint(QWidget& window, bool urgent)
{
    Display* display = x11Display();
    if (!display)
        return false;
    const ::Window id = ::Window(window.winId());
    XWMHints* current = XGetWMHints(display, id);
    // Stays zeroed when the window has no hints yet, since XGetWMHints then returns null.
    XWMHints hints{};
    if (current) {
        hints = *current;
        XFree(current);
    }
    if (urgent)
        hints.flags |= XUrgencyHint;
    else
        hints.flags &= ~XUrgencyHint;
    XSetWMHints(display, id, &hints);
    XFlush(display);
    return true;
}

} // namespace zorva::host
