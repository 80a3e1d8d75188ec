/*
 * Writes a bracketed log name and its message to Qt's debug output.
 */
#include "audio/audio_log.h"

#include <QDebug>

namespace mushafcore {

void audioLog(const QString& name, const QString& line)
{
    // One arg() call fills both places, so a "%2" inside name stays literal.
    qDebug().noquote() << QStringLiteral("[%1] %2").arg(name, line);
}

} // namespace mushafcore
