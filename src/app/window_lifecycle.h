#pragma once
// What the window's close button and a quit request do. Closing hides the window
// and keeps the application running for alerts and reminders, unless the user
// turned that off or an exit task holds the application; then, as on every quit,
// the window bounds are saved and the exit tasks run (within their 4 s) before
// the window closes and the host program ends.

#include "widgets/root_chain_link.h"
#include "platform/desktop_window.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QPointer>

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
    };

    explicit WindowLifecycle(Services services, QWidget* parent = nullptr);
    ~WindowLifecycle() override;

    // The close button.
    void onWindowClose();
    // The orderly quit: bounds and exit tasks together, then the window closes,
    // whatever happened to them.
    QCoro::Task<> quit();
    void reveal();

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
