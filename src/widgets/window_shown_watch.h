#pragma once
// Whether a widget's window is on screen: shown, not minimised, and the
// application not hidden or suspended. Qt on X11 never reports the application
// hidden: hiding or minimising the window only makes it inactive, as another
// window taking the focus does. So the window's own visibility and state are
// followed, and the application's state where the platform reports one.

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace zorva {

class WindowShownWatch : public QObject {
    Q_OBJECT
public:
    // `widget` may still be on its way into a window: the watch follows the window
    // it is in whenever it is shown. Without a widget only the application counts.
    WindowShownWatch(QWidget* widget, QObject* parent);

    bool isShown() const { return m_shown; }

signals:
    void shownChanged(bool shown);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    void recheck();
    bool shownNow() const;

    QPointer<QWidget> m_widget;
    QPointer<QWidget> m_window;
    bool m_shown = false;
    bool m_recheckQueued = false;
};

} // namespace zorva
