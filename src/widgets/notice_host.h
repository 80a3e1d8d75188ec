#pragma once
// Where a screen's short notices go: the notice bar at the foot of the window.
// Components reach it through NoticeHost::of(widget); the window that owns the
// bar provides it, either by being a NoticeHost itself (any ancestor of the
// widget may be one) or through the locator it installs.

#include <QColor>
#include <QString>
#include <QtGlobal>

#include <functional>

class QWidget;

namespace zorva {

// A button on a notice: its label and what it does when pressed.
struct NoticeAction {
    QString label;
    std::function<void()> run;
};

class NoticeHost {
public:
    using Locator = std::function<NoticeHost*(const QWidget* context)>;

    virtual ~NoticeHost() = default;

    // Hides the notice on show, if any.
    virtual void hideCurrentNotice() = 0;
    // Shows a notice that goes away by itself after the usual time.
    virtual void showNotice(const QString& text) = 0;
    // The same with an icon of the icon set before the text, drawn in `tint`; a host
    // without icons shows the text alone.
    virtual void showIconNotice(const QString& icon, const QColor& tint, const QString& text)
    {
        Q_UNUSED(icon);
        Q_UNUSED(tint);
        showNotice(text);
    }
    // The same with a close icon beside the text; a host without one shows it plainly.
    virtual void showClosableNotice(const QString& text) { showNotice(text); }
    // A notice with a button, which stays until it is dismissed, its button pressed or
    // another notice shown; a host without buttons shows the text alone.
    virtual void showActionNotice(const QString& text, NoticeAction action)
    {
        Q_UNUSED(action);
        showNotice(text);
    }

    // The host nearest to `context`: the locator's answer when one is installed
    // and answers, else the nearest ancestor (or the widget) that is a host.
    static NoticeHost* of(const QWidget* context);
    // Installs the locator; an empty one removes it.
    static void setLocator(Locator locator);
};

} // namespace zorva
