/*
 * Turns a content width into the word "reading" or "grid", and streams it to QDebug behind the
 * enum's name.
 */
#include "theme/zorva_content_width.h"

namespace zorva {

QString toName(ZorvaContentWidth width)
{
    return width == ZorvaContentWidth::Reading ? QStringLiteral("reading") : QStringLiteral("grid");
}

QDebug operator<<(QDebug debug, ZorvaContentWidth width)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << "ZorvaContentWidth." << toName(width);
    return debug;
}

} // namespace zorva
