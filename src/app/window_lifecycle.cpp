#include "app/window_lifecycle.h"

#include "app/background_mode.h"
#include "app/keep_running_choice.h"
#include "base/async.h"
#include "base/log.h"
#include "platform/app_shell.h"
#include "services/app_exit_tasks.h"

#include "mushafcore/audio_ctrl.h"

#include <QGuiApplication>

namespace zorva {

WindowLifecycle::WindowLifecycle(Services services, QWidget* parent)
    : RootChainLink(parent), m_services(std::move(services)), m_shellAlive(&m_services.shell)
{
    DesktopWindow& window = m_services.window;
    m_closeConnection = connect(&window, &DesktopWindow::closeRequested, this, &WindowLifecycle::onWindowClose);
    // Without a tray the background window waits minimised; taking it back from the task bar is an "open".
    m_restoreConnection = connect(&window, &DesktopWindow::restoredByUser, this, &WindowLifecycle::reveal);
    window.setPreventClose(true);
    m_services.shell.setOnOpen([this] { reveal(); });
    m_services.shell.setOnQuit([this] { fireAndForget(quit(), QStringLiteral("app exit")); });
    // Qt on X11 never reports the application hidden: hiding the window in the
    // background is what puts it away there.
    connect(&m_services.background.concealed(), &Observable::changed, this, [this] {
        if (m_services.background.isConcealed())
            didChangeAppLifecycleState(Qt::ApplicationHidden);
    });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &WindowLifecycle::didChangeAppLifecycleState);
    if (m_services.shell.launchedAtLogin())
        m_services.background.conceal();
}

WindowLifecycle::~WindowLifecycle()
{
    disconnect(m_closeConnection);
    disconnect(m_restoreConnection);
    if (m_shellAlive) {
        m_services.shell.setOnOpen({});
        m_services.shell.setOnQuit({});
    }
}

void WindowLifecycle::onWindowClose()
{
    if (m_services.keepRunning.keepsRunning() && m_services.exitTasks.isEmpty()) {
        // The bounds are read at once, before the window hides.
        fireAndForget(persistBounds(), QStringLiteral("app exit"));
        m_services.window.conceal();
        m_services.background.conceal();
        return;
    }
    fireAndForget(quit(), QStringLiteral("app exit"));
}

QCoro::Task<> WindowLifecycle::quit()
{
    m_quitting = true;
    DesktopWindow* window = &m_services.window;
    // Both start now and run side by side; a hidden window's bounds were saved when it hid.
    std::optional<QCoro::Task<>> bounds;
    if (window->isVisible())
        bounds.emplace(persistBounds());
    QCoro::Task<> exitTasks = m_services.exitTasks.run();
    try {
        if (bounds)
            co_await std::move(*bounds);
        co_await std::move(exitTasks);
    } catch (...) {
        logLine(QStringLiteral("app exit: ") + errorText(std::current_exception()));
    }
    window->close();
}

void WindowLifecycle::didChangeAppLifecycleState(Qt::ApplicationState state)
{
    if (state != Qt::ApplicationHidden && state != Qt::ApplicationSuspended)
        return;
    if (mushafcore::AudioCtrl* recitation =
            m_services.recitation ? m_services.recitation() : mushafcore::AudioCtrl::instance())
        recitation->didChangeAppLifecycleState();
}

void WindowLifecycle::reveal()
{
    m_services.background.reveal();
    m_services.window.reveal();
}

QCoro::Task<> WindowLifecycle::persistBounds()
{
    std::exception_ptr failure;
    try {
        co_await m_services.window.persistBounds(m_services.writeBool, m_services.writeDouble);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        logLine(QStringLiteral("window bounds not saved: ") + errorText(failure));
}

} // namespace zorva
