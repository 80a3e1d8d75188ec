// zorva_host: owns the window and answers the host channel, then hands over to
// the application library.

#include "app/app_main.h"
#include "linux_host.h"
#include "platform/method_channel.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zorva Duvirirar"));
    QApplication::setOrganizationName(QStringLiteral("Zorva"));
    QApplication::setApplicationVersion(QStringLiteral(ZORVA_VERSION));
    // The window closing does not end the program: the application decides when to quit.
    QApplication::setQuitOnLastWindowClosed(false);

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Zorva Duvirirar"));
    window.resize(1280, 800);

    zorva::HostChannel channel;
    zorva::host::LinuxHost host(channel.host(), window, arguments);
    zorva::startApp(arguments, channel, window);
    return application.exec();
}
