/*
 * Prints through qDebug with quoting off; both placeholders are filled in one pass, so a "%2"
 * inside a name stays literal.
 */
#include "quran/reader_log.h"

#include <QDebug>

namespace mushafcore {

void readerLog(const QString& name, const QString& line)
{
    qDebug().noquote() << QStringLiteral("[%1] %2").arg(name, line);
}

} // namespace mushafcore
