#include "platform/update_installer.h"

#include "platform/mac_bundle.h"

#include <QDebug>

namespace zorva {

bool UpdateInstaller::start(const QString& archive)
{
    Q_UNUSED(archive);
    if (!MacBundle::current()) {
        qDebug().noquote() << QStringLiteral("update installer: the app is not running from a bundle");
        return false;
    }
    // The swap needs ditto, codesign, spctl and osascript, which only macOS has.
    qDebug().noquote() << QStringLiteral("update installer not started: this system cannot replace an application bundle");
    return false;
}

} // namespace zorva
