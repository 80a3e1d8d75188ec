#pragma once
// What the window's close button and a quit request do. Closing hides the window
// and keeps the application running for alerts and reminders, unless the user
// turned that off or an exit task holds the application; then, as on every quit,
// the window bounds are saved and the exit tasks run (within their 4 s) before
// the window closes and the host program ends. Put away, the application stops
// the reader's recitation.

#include "widgets/root_chain_link.h"
#include "platform/desktop_window.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QPointer>

#include <functional>

namespace mushafcore {
class AudioCtrl;
}

namespace zorva {

class AppExitTasks;
class AppShell;
class BackgroundMode;
class KeepRunningChoice;

class WindowLifecycle : public RootChainLink {
    Q_OBJECT
public:
    struct Services {
        DesktopWindow& window;
        AppShell& shell;
        AppExitTasks& exitTasks;
        BackgroundMode& background;
        KeepRunningChoice& keepRunning;
        DesktopWindow::WriteBool writeBool;
        DesktopWindow::WriteDouble writeDouble;
        // The recitation that stops when the application is put away; empty: the
        // process's recitation controller, when one was installed.
        std::function<mushafcore::AudioCtrl*()> recitation = {};
    };

    explicit WindowLifecycle(Services services, QWidget* parent = nullptr);
    ~WindowLifecycle() override;

    // The close button.
    void onWindowClose();
    // The orderly quit: bounds and exit tasks together, then the window closes,
    // whatever happened to them.
    QCoro::Task<> quit();
    void reveal();
    // The window hidden in the background, or the platform's report that the
    // application was hidden or suspended, stops the recitation.
    void didChangeAppLifecycleState(Qt::ApplicationState state);

    bool isQuitting() const { return m_quitting; }

private:
    QCoro::Task<> persistBounds();

    Services m_services;
    // The host may end the shell before the window that holds this link: the
    // shell's callbacks are only cleared while it still exists.
    QPointer<AppShell> m_shellAlive;
    QMetaObject::Connection m_closeConnection;
    QMetaObject::Connection m_restoreConnection;
    bool m_quitting = false;
};

} // namespace zorva
