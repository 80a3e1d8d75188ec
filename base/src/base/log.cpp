#include "base/log.h"

#include <QDebug>

namespace zorva {

void logLine(const QString& line)
{
    qDebug().noquote() << line;
}

} // namespace zorva
