// zorva_host: owns the window and answers the host channel, then hands over to
// the application library.

#include "app/app_main.h"
#include "host_window.h"
#include "linux_host.h"
#include "platform/method_channel.h"
#include "terminate_handshake.h"

#include <QApplication>
#include <QSessionManager>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zorva Duvirirar"));
    QApplication::setOrganizationName(QStringLiteral("Zorva"));
    QApplication::setApplicationVersion(QStringLiteral(ZORVA_VERSION));
    // Hiding the window does not end the program: the application decides when to
    // quit, and the program ends when the window has really closed.
    QApplication::setQuitOnLastWindowClosed(false);

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();

    zorva::host::HostWindow window;
    QObject::connect(&window, &zorva::host::HostWindow::closed, &application, &QCoreApplication::quit,
                     Qt::QueuedConnection);

    zorva::HostChannel channel;
    zorva::host::LinuxHost host(channel.host(), window, arguments);

    zorva::host::TerminateHandshake handshake(channel.host());
    handshake.watchSignals();
    QObject::connect(&handshake, &zorva::host::TerminateHandshake::terminateNow, &application,
                     &QCoreApplication::quit, Qt::QueuedConnection);
    // Logging out: the application saves its state through its own orderly quit.
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &handshake,
                     [&handshake](QSessionManager&) { handshake.request(); });

    zorva::startApp(arguments, channel, window);
    return application.exec();
}
