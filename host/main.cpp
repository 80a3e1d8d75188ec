// zorva_host: owns the window and answers the host channel, then hands over to
// the application library.

#include "app/app_main.h"
#include "base/heap_blocks.h"
#include "base/private_files.h"
#include "host_window.h"
#include "linux_host.h"
#include "platform/method_channel.h"
#include "platform/pcm_player_plugin.h"
#include "single_instance.h"
#include "terminate_handshake.h"
#include "utils/build_info.h"

#include <QApplication>
#include <QFile>
#include <QSessionManager>
#include <QStandardPaths>

int main(int argc, char* argv[])
{
    // Before anything is written: the user's files are theirs alone.
    zorva::keepNewFilesPrivate();
    zorva::handLargeBlocksBack();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zorva Duvirirar"));
    QApplication::setOrganizationName(QStringLiteral("Zorva"));
    QApplication::setApplicationVersion(QStringLiteral(ZORVA_VERSION));
    // Hiding the window does not end the program: the application decides when to
    // quit, and the program ends when the window has really closed.
    QApplication::setQuitOnLastWindowClosed(false);

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();

    // A second start hands its arguments (and so its link) to the copy that runs
    // and ends, before it touches any file.
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // A data folder made before folders were private is closed to other users now.
    zorva::makePrivateFolders(dataFolder);
    zorva::makeFolderPrivate(dataFolder);
    zorva::host::SingleInstance instance(dataFolder);
    if (!instance.claim())
        return instance.forward(arguments) ? 0 : 1;

    // The channel owns the application's shell, which the widgets inside the window
    // use until they are gone: it is made first so that it is destroyed last.
    zorva::HostChannel channel;
    zorva::host::HostWindow window;
    QObject::connect(&window, &zorva::host::HostWindow::closed, &application, &QCoreApplication::quit,
                     Qt::QueuedConnection);

    zorva::host::LinuxHost host(channel.host(), window, arguments);
    QObject::connect(&instance, &zorva::host::SingleInstance::argumentsReceived, &host,
                     &zorva::host::LinuxHost::acceptForwarded);

    zorva::host::TerminateHandshake handshake(channel.host());
    handshake.watchSignals();
    QObject::connect(&handshake, &zorva::host::TerminateHandshake::terminateNow, &application,
                     &QCoreApplication::quit, Qt::QueuedConnection);
    // Logging out: the application saves its state through its own orderly quit.
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &handshake,
                     [&handshake](QSessionManager&) { handshake.request(); });

    // The voice link's speaker answers its channel for the whole run.
    zorva::PcmPlayerPlugin pcmPlayer(QFile::decodeName(zorva::buildinfo::pcmPlayerLibrary()));
    pcmPlayer.registerWith(zorva::pcmPlayerChannel().host());

    zorva::startApp(arguments, channel, window);
    const int code = application.exec();
    zorva::endApp(window);
    return code;
}
