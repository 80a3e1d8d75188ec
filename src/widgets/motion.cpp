/*
 * Keeps the two process-wide motion switches and notifies only when one really changes. The
 * desktop's setting arrives later through a helper process, so a caller sees the old value until
 * the event loop has handled the answer.
 */
#include "widgets/motion.h"

#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

namespace zorva {

Motion& Motion::instance()
{
    static Motion motion;
    return motion;
}

void Motion::setReduceMotion(bool reduce)
{
    if (reduce == m_reduceMotion)
        return;
    m_reduceMotion = reduce;
    notifyChanged();
}

void Motion::setTickersEnabled(bool enabled)
{
    if (enabled == m_tickersEnabled)
        return;
    m_tickersEnabled = enabled;
    notifyChanged();
}

void Motion::readDesktopSetting()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (program.isEmpty())
        return;
    auto* process = new QProcess(&instance());
    QObject::connect(process, &QProcess::finished, process, [process](int code, QProcess::ExitStatus status) {
        const QByteArray answer = process->readAllStandardOutput().trimmed();
        // The setting says that animations are on, the switch that they are off, hence the
        // inversion; any other answer changes nothing.
        if (status == QProcess::NormalExit && code == 0 && (answer == "true" || answer == "false"))
            instance().setReduceMotion(answer == "false");
        process->deleteLater();
    });
    // A program that fails to start never emits finished, so its process object is freed here.
    QObject::connect(process, &QProcess::errorOccurred, process, [process] { process->deleteLater(); });
    process->start(program, {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
                             QStringLiteral("enable-animations")});
}

} // namespace zorva
