/*
 * Emits closed() only once the base class has accepted the close event.
 */
#include "host_window.h"

#include <QCloseEvent>

namespace zorva::host {

void HostWindow::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}

} // namespace zorva::host
